#pragma once

// Pictures of windows: a window painted with its children and its frame into
// a PNG file, as it would show on a screen.
//
// The window and its descendants with invalid regions are painted first (as
// UpdateWindow does), then its part of its top-level window's image is
// written out. A hidden window is painted as if it were shown.

#include <string>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

namespace orvex {

// False with the error set: ERROR_INVALID_WINDOW_HANDLE, or the error of
// writing the file.
ORVEX_EXPORT bool CaptureWindowToPng(HWND hwnd, const std::wstring& path);

// The top-level window whose title, else whose class name, is `name` (without
// regard to case), the most recently made first; else a child window with
// that title. Null when there is none.
ORVEX_EXPORT HWND FindWindowByTitleOrClass(const std::wstring& name);

}  // namespace orvex
