#pragma once

// Builds the filter text of a file dialog from (description, patterns)
// entries. Each entry adds its description, the shown patterns in
// parentheses (when there are any) and the pattern between two "|":
//   AddFilter(L"Bitmap", L"*.bmp");
//   AddFilter(L"Video", L"", L"*.avi;*.wmv");
// make "Bitmap (*.bmp)|*.bmp|Video|*.avi;*.wmv|".

#include <memory>

#include "CZVKDelimitedString.h"
#include "CZVKString.h"

class CZVKFileDialogFilter {
 public:
  CZVKFileDialogFilter() = default;
  CZVKFileDialogFilter(const CZVKFileDialogFilter&) = delete;
  CZVKFileDialogFilter& operator=(const CZVKFileDialogFilter&) = delete;

  // The pattern is the shown patterns when null. Null texts count as empty.
  void AddFilter(const wchar_t* description, const wchar_t* shownPatterns,
                 const wchar_t* pattern = nullptr);

  // A copy of the text, owned by the filter and valid until the next call or
  // the filter's end. For the dialog every "|" becomes a NUL, which makes the
  // NUL-separated list ending in two NULs that the system's file dialog
  // reads; a filter without entries gives an empty text (one NUL).
  const wchar_t* GetFilter(bool forDialog);

  // Every entry's pattern, duplicates kept, separated by ";".
  const CZVKSemicolonDelimitedString& Patterns() const { return m_patterns; }

 private:
  CZVKString m_text;
  CZVKSemicolonDelimitedString m_patterns;
  std::unique_ptr<wchar_t[]> m_buffer;
};
