#pragma once

// The report's registry reader: keys and values through one registry view,
// the 32-bit or the 64-bit one, so that the report shows what a 32-bit and a
// 64-bit installation left behind. It holds at most one open key, which the
// enumeration walks (the support library's enumerators) and closes after its
// last name; the reads open and close keys of their own.

#include <windows.h>

#include "CZVKString.h"
#include "core/ZVKRegistryEnumerator.h"

class ZVKRegistryViewKey : public ZVKRegistryValueEnumerator {
 public:
  // The longest text ReadString takes, in characters (the 32766 bytes of
  // 16-bit text that the system's own reader allows).
  static constexpr DWORD kMaxStringChars = 16383;

  // 1: the 64-bit view; any other value the 32-bit view.
  explicit ZVKRegistryViewKey(int view) : m_view(view) {}

  // Closes a held key and opens root\path for its values and subkeys; the
  // system's code of a failure is kept (OpenError).
  bool Open(HKEY root, const wchar_t* path);
  // Why the last Open failed: ERROR_FILE_NOT_FOUND for a missing key;
  // ERROR_SUCCESS after one that succeeded.
  LONG OpenError() const { return m_openError; }
  // The value's data as text; false when the key or value is missing or the
  // data is longer than kMaxStringChars characters.
  bool ReadString(HKEY root, const wchar_t* path, const wchar_t* name, CZVKString& text);
  // Up to 4 bytes of the value as a number; false for longer data.
  bool ReadDword(HKEY root, const wchar_t* path, const wchar_t* name, int& value);

  int View() const { return m_view; }
  // The view's flag for RegOpenKeyExW.
  REGSAM ViewAccess() const { return m_view == 1 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY; }

 private:
  // A query that failed; nothing is reported.
  void OnQueryError(LONG /*status*/) {}
  bool Query(HKEY root, const wchar_t* path, const wchar_t* name, BYTE* data, DWORD& size);

  int m_view;
  LONG m_openError = ERROR_SUCCESS;
};
