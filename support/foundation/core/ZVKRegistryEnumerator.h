#pragma once

// Walking the subkeys and values of a registry key, and deleting values and
// whole key trees.

#include <windows.h>

#include "CZVKString.h"

// Enumerates the names of a key's subkeys, one per call, in the registry's
// order. The key stays open from Open until the enumeration ends.
class ZVKRegistryKeyEnumerator {
 public:
  // The longest name the enumeration hands out, in characters.
  static constexpr DWORD kMaxNameChars = 32766;

  ZVKRegistryKeyEnumerator() = default;
  ZVKRegistryKeyEnumerator(const ZVKRegistryKeyEnumerator&) = delete;
  ZVKRegistryKeyEnumerator& operator=(const ZVKRegistryKeyEnumerator&) = delete;
  virtual ~ZVKRegistryKeyEnumerator();

  // Closes a key still open and starts again at the first name; false when the
  // key cannot be opened.
  bool Open(HKEY root, const wchar_t* path);
  // The next subkey name. At the end, or on any error, the key is closed and
  // the result is false.
  bool NextSubKeyName(CZVKString& name);

 protected:
  void Close();

  HKEY m_key = nullptr;
  DWORD m_index = 0;
};

// The same over a key's values; each name comes with the value's type.
class ZVKRegistryValueEnumerator : public ZVKRegistryKeyEnumerator {
 public:
  bool NextValueName(CZVKString& name, DWORD& type);
};

// Deletes one value; true on success.
bool ZVKRegistryDeleteValue(HKEY root, const wchar_t* path, const wchar_t* valueName);

// Deletes the key with its values and all its subkeys; true when the key itself
// was deleted. An empty path is refused, since it would name the whole hive.
bool ZVKRegistryDeleteKeyTree(HKEY root, const wchar_t* path);
