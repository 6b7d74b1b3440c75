#pragma once

// How the kit finds the files that contents name (texture pictures, videos).

#include <afx.h>
#include <win32/OrvexExport.h>

class COrvexDoc;

// The HKEY_CURRENT_USER key and value of the kit's search folders, ';'-separated.
inline constexpr const wchar_t* kQvVukSearchPathsKey = L"Software\\Orvex\\5.0\\RenderKit";
inline constexpr const wchar_t* kQvVukSearchPathsValue = L"SearchPaths";

// Looks for `file`: the path as given (a relative one against the current
// folder), then a relative path against the folder of the document's model
// file (when `doc` has one), then the file's name in each search folder in
// order. True with the full path of the first existing regular file in
// `found`; false, `found` emptied, for an empty or null text and when nothing
// exists. `doc` may be null.
ORVEX_EXPORT bool QvVukFindFile(const COrvexDoc* doc, const wchar_t* file, CString& found);
