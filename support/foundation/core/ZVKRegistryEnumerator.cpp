#include "ZVKRegistryEnumerator.h"

#include <vector>

ZVKRegistryKeyEnumerator::~ZVKRegistryKeyEnumerator() { Close(); }

void ZVKRegistryKeyEnumerator::Close() {
  if (m_key != nullptr) RegCloseKey(m_key);
  m_key = nullptr;
}

bool ZVKRegistryKeyEnumerator::Open(HKEY root, const wchar_t* path) {
  Close();
  m_index = 0;
  if (path == nullptr) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  m_key = key;
  return true;
}

bool ZVKRegistryKeyEnumerator::NextSubKeyName(CZVKString& name) {
  if (m_key == nullptr) return false;
  std::vector<wchar_t> buffer(kMaxNameChars + 1, L'\0');
  DWORD count = kMaxNameChars + 1;
  if (RegEnumKeyExW(m_key, m_index, buffer.data(), &count, nullptr, nullptr, nullptr, nullptr) !=
      ERROR_SUCCESS) {
    Close();
    return false;
  }
  name = buffer.data();
  ++m_index;
  return true;
}

bool ZVKRegistryValueEnumerator::NextValueName(CZVKString& name, DWORD& type) {
  if (m_key == nullptr) return false;
  std::vector<wchar_t> buffer(kMaxNameChars + 1, L'\0');
  DWORD count = kMaxNameChars + 1;
  DWORD valueType = REG_NONE;
  if (RegEnumValueW(m_key, m_index, buffer.data(), &count, nullptr, &valueType, nullptr, nullptr) !=
      ERROR_SUCCESS) {
    Close();
    return false;
  }
  name = buffer.data();
  type = valueType;
  ++m_index;
  return true;
}

bool ZVKRegistryDeleteValue(HKEY root, const wchar_t* path, const wchar_t* valueName) {
  if (path == nullptr) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  const LONG result = RegDeleteValueW(key, valueName);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

namespace {

// The first name that the enumeration gives at index 0, of values or subkeys.
bool FirstName(HKEY key, bool values, CZVKString& name) {
  std::vector<wchar_t> buffer(ZVKRegistryKeyEnumerator::kMaxNameChars + 1, L'\0');
  DWORD count = ZVKRegistryKeyEnumerator::kMaxNameChars + 1;
  const LONG result =
      values ? RegEnumValueW(key, 0, buffer.data(), &count, nullptr, nullptr, nullptr, nullptr)
             : RegEnumKeyExW(key, 0, buffer.data(), &count, nullptr, nullptr, nullptr, nullptr);
  if (result != ERROR_SUCCESS) return false;
  name = buffer.data();
  return true;
}

}  // namespace

bool ZVKRegistryDeleteKeyTree(HKEY root, const wchar_t* path) {
  if (path == nullptr || *path == L'\0') return false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  // Values first; a value that will not go ends the loop instead of repeating.
  CZVKString name;
  while (FirstName(key, true, name)) {
    if (RegDeleteValueW(key, name.AsWide()) != ERROR_SUCCESS) break;
  }
  // Then each subkey's tree, reopening the key so that the enumeration starts
  // again at the first subkey left. A subkey that cannot be deleted stops the
  // walk: it would come first again for ever, and the key cannot go anyway.
  CZVKString parent(path);
  parent.TrimRightChar(L'\\');
  bool subkeysGone = true;
  while (key != nullptr && FirstName(key, false, name)) {
    RegCloseKey(key);
    key = nullptr;
    const CZVKString subPath = parent + L"\\" + name;
    if (!ZVKRegistryDeleteKeyTree(root, subPath.AsWide())) {
      subkeysGone = false;
      break;
    }
    if (RegOpenKeyExW(root, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) key = nullptr;
  }
  if (key != nullptr) RegCloseKey(key);
  if (!subkeysGone) return false;
  return RegDeleteKeyW(root, path) == ERROR_SUCCESS;
}
