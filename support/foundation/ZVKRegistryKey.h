#pragma once

// Single registry values: text, 32-bit numbers and binary blocks. Every
// operation opens its own key under a root (HKEY_CURRENT_USER or
// HKEY_LOCAL_MACHINE), uses it and closes it again, so nothing stays open
// between calls and one object serves any number of keys. The operations do
// not need an object at all; they can be called on the class.
//
// Every operation answers true on success and false on any failure (missing
// key or value, access denied, oversize value); nothing is shown and nothing
// is thrown. A failed read leaves its out values as they were, except
// ReadDwordDefault and ReadBinary, which say what they set.
//
// Text is stored as REG_SZ without a terminator, in the registry's wide units.

#include <windows.h>

#include "CZVKString.h"
#include "mfc/CString.h"

class ZVKRegistryKey {
 public:
  // The longest text ReadString and ReadStringW read, in characters.
  static constexpr DWORD kMaxStringChars = 16383;

  ZVKRegistryKey() = default;
  ZVKRegistryKey(const ZVKRegistryKey&) = delete;
  ZVKRegistryKey& operator=(const ZVKRegistryKey&) = delete;

  // Creates the key when it is missing.
  static bool WriteString(HKEY root, const CZVKString& keyPath, const CZVKString& valueName,
                          const CZVKString& text);
  // The value's data up to its first null, whatever its type; false for data
  // longer than kMaxStringChars characters.
  static bool ReadString(HKEY root, const CZVKString& keyPath, const CZVKString& valueName,
                         CZVKString& text);
  // Up to 4 bytes of the value, whatever its type, as the low bytes of the
  // number (little-endian); false for a longer value.
  static bool ReadDword(HKEY root, const CZVKString& keyPath, const CZVKString& valueName,
                        DWORD& value);
  static bool WriteDword(HKEY root, const CZVKString& keyPath, const CZVKString& valueName,
                         DWORD value);
  // Reads the value; when that fails, sets value to the default, writes the
  // default (creating the key) and answers whether that write succeeded.
  static bool ReadDwordDefault(HKEY root, const CZVKString& keyPath, const CZVKString& valueName,
                               DWORD& value, DWORD defaultValue);
  static bool WriteBinary(HKEY root, const CZVKString& keyPath, const CZVKString& valueName,
                          const BYTE* bytes, DWORD count);
  // A value of any size into a new block from ZVKMalloc that the caller frees
  // with ZVKFree. count is set to 0 and block to null first; a value of 0
  // bytes succeeds with count 0 and a block of its own.
  static bool ReadBinary(HKEY root, const CZVKString& keyPath, const CZVKString& valueName,
                         BYTE*& block, DWORD& count);

  // The same on plain wide texts.
  static bool ReadStringW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, CString& text);
  static bool ReadDwordW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, int& value);
  static bool WriteDwordW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, DWORD value);
};
