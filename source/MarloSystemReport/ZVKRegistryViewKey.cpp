/*
 * Opens registry keys and reads single values, each time with the view flag from ViewAccess added
 * to the access mask. Open leaves its key in m_key for an enumeration, while ReadString and
 * ReadDword go through Query, which opens and closes a key of its own, so a read between two
 * enumeration steps leaves the held key alone. The caller's variable is written only after the
 * query has succeeded.
 */
#include "ZVKRegistryViewKey.h"

#include <vector>

bool ZVKRegistryViewKey::Open(HKEY root, const wchar_t* path) {
  Close();
  m_index = 0;
  m_openError = ERROR_INVALID_PARAMETER;
  if (path == nullptr) return false;
  HKEY key = nullptr;
  m_openError =
      RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | ViewAccess(), &key);
  if (m_openError != ERROR_SUCCESS) return false;
  m_key = key;
  return true;
}

bool ZVKRegistryViewKey::Query(HKEY root, const wchar_t* path, const wchar_t* name, BYTE* data,
                               DWORD& size) {
  if (path == nullptr) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE | ViewAccess(), &key) != ERROR_SUCCESS)
    return false;
  const LONG status = RegQueryValueExW(key, name, nullptr, nullptr, data, &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) {
    OnQueryError(status);
    return false;
  }
  return true;
}

bool ZVKRegistryViewKey::ReadString(HKEY root, const wchar_t* path, const wchar_t* name,
                                    CZVKString& text) {
  // One unit more than is asked for, always zero: data stored without a
  // terminator still ends inside the buffer.
  std::vector<wchar_t> buffer(kMaxStringChars + 1, L'\0');
  DWORD size = kMaxStringChars * sizeof(wchar_t);
  if (!Query(root, path, name, reinterpret_cast<BYTE*>(buffer.data()), size)) return false;
  text = buffer.data();
  return true;
}

bool ZVKRegistryViewKey::ReadDword(HKEY root, const wchar_t* path, const wchar_t* name,
                                   int& value) {
  // Zeroed, so data shorter than four bytes leaves the high bytes zero: the single byte 05 gives
  // 5. The lowest byte comes first, and FF FF FF FF gives -1.
  BYTE bytes[4] = {};
  DWORD size = sizeof(bytes);
  if (!Query(root, path, name, bytes, size)) return false;
  const DWORD number = static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
                       (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
  value = static_cast<int>(number);
  return true;
}
