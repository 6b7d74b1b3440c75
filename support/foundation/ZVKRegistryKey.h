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

  // Defined in the report program's library (zvk_foundation_report).
  // Reads the text; when it is missing, text = the default, which is written
  // (creating the key). True when the value was read or the default written.
  static bool ReadStringOrDefault(HKEY root, const CZVKString& keyPath, const CZVKString& valueName,
                                  CZVKString& text, const CZVKString& defaultText);
  static bool ReadStringOrDefaultW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, CString& text,
                                   LPCWSTR defaultText);
  // False when the key cannot be opened or the value is missing; type gets its type.
  static bool ValueExists(HKEY root, const CZVKString& keyPath, const CZVKString& valueName,
                          DWORD& type);
  static bool ValueExistsW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, DWORD& type);
  // REG_SZ with its end mark (an empty text for null).
  static bool WriteStringW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, LPCWSTR text);
  static bool WriteBinaryW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, const BYTE* bytes,
                           DWORD count);
  // A value of any size into a new block from the C runtime's heap (free());
  // size 0 and false on failure.
  static bool ReadBinaryW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, BYTE*& block,
                          DWORD& count);
  static bool DeleteValueW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName);
  // The values, then every subkey's tree, then the key; true when the key went.
  static bool DeleteTreeW(HKEY root, LPCWSTR keyPath);
  // Every value (type and data) and every subkey's tree of the source into the
  // target; a value the target has already stays unless overwrite is set.
  static bool CopyTree(HKEY sourceRoot, const CZVKString& sourceKey, HKEY targetRoot,
                       const CZVKString& targetKey, bool overwrite);
  static bool CopyTreeW(HKEY sourceRoot, LPCWSTR sourceKey, HKEY targetRoot, LPCWSTR targetKey,
                        bool overwrite);
};

// The DWORD "ZVKDebug" of HKEY_CURRENT_USER "Software\\Tarrow" exists and is not 0
// (report program's library).
bool ZVKIsDebugEnabled();
