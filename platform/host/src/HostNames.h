#pragma once

// Table entries (layers, block definitions, named views) are found by name
// without regard to case, through the platform's one comparison without case
// (Unicode simple case folding), as the toolkit, the registry and CString
// compare.

#include <windows.h>

inline bool SameNameNoCase(const wchar_t* a, const wchar_t* b) {
  return orvex::CompareNoCase(a, b) == 0;
}
