#pragma once

// Table entries (layers, block definitions, named views) are found by name
// without regard to case, as the host does.

#include <cwctype>

inline bool SameNameNoCase(const wchar_t* a, const wchar_t* b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (std::towlower(static_cast<wint_t>(*a)) != std::towlower(static_cast<wint_t>(*b))) {
      return false;
    }
  }
  return *a == *b;
}
