// Registry operations that only the report program's build carries.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ZVKRegistryKey.h"

namespace {

// Owns one registry key handle and closes it at the end of the scope. A failed open or create
// leaves the handle null, which callers test through the bool conversion before they use it.
class OpenKey {
 public:
  OpenKey(HKEY root, LPCWSTR path, REGSAM access) {
    if (RegOpenKeyExW(root, path, 0, access, &m_key) != ERROR_SUCCESS) m_key = nullptr;
  }
  // Created when missing.
  OpenKey(HKEY root, LPCWSTR path, REGSAM access, bool) {
    // The unnamed bool only selects this overload; its value is not read.
    if (RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &m_key,
                        nullptr) != ERROR_SUCCESS)
      m_key = nullptr;
  }
  ~OpenKey() {
    if (m_key != nullptr) RegCloseKey(m_key);
  }
  // Copying is barred because two owners would close the same handle twice.
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY get() const { return m_key; }
  explicit operator bool() const { return m_key != nullptr; }

 private:
  HKEY m_key = nullptr;
};

// Counted in characters with the ending null: a value name has at most 16,383 characters.
constexpr DWORD kLongestName = 16384;

// The value's type and data; false when it cannot be read.
bool ReadValue(HKEY key, LPCWSTR name, DWORD& type, std::vector<BYTE>& data) {
  // The first query asks only for the size, the second fetches the data. If the value grows in
  // between, the second query fails and the result is false; if it shrinks, the last resize drops
  // the unused tail.
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  data.resize(size);
  return RegQueryValueExW(key, name, nullptr, &type, data.empty() ? nullptr : data.data(), &size) ==
             ERROR_SUCCESS &&
         (data.resize(size), true);
}

// Merges one key into another, values first and then sub-keys by recursion. Target values that the
// source lacks stay. The result is false only when the source cannot be opened or the target
// cannot be created; a value that fails is passed over, and the results of the recursive calls are
// not used.
bool CopyKey(HKEY sourceRoot, LPCWSTR sourceKey, HKEY targetRoot, LPCWSTR targetKey,
             bool overwrite) {
  OpenKey source(sourceRoot, sourceKey, KEY_READ);
  if (!source) return false;
  OpenKey target(targetRoot, targetKey, KEY_SET_VALUE | KEY_READ, true);
  if (!target) return false;
  std::vector<wchar_t> name(kLongestName);
  for (DWORD i = 0;; ++i) {
    // Set again for each call, because the enumeration replaces it with the length of the name it
    // found.
    DWORD length = kLongestName;
    if (RegEnumValueW(source.get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadValue(source.get(), name.data(), type, data)) continue;
    // Without overwrite, a value already in the target wins, whatever its type or data.
    if (!overwrite &&
        RegQueryValueExW(target.get(), name.data(), nullptr, nullptr, nullptr, nullptr) ==
            ERROR_SUCCESS)
      continue;
    if (RegSetValueExW(target.get(), name.data(), 0, type, data.empty() ? nullptr : data.data(),
                       static_cast<DWORD>(data.size())) != ERROR_SUCCESS)
      OutputDebugStringW(L"Failed to write value\n");
  }
  for (DWORD i = 0;; ++i) {
    DWORD length = kLongestName;
    if (RegEnumKeyExW(source.get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    // The sub-key is named by its full path from the root, as the recursive call opens both sides
    // anew.
    const std::wstring from = std::wstring(sourceKey) + L"\\" + name.data();
    const std::wstring to = std::wstring(targetKey) + L"\\" + name.data();
    CopyKey(sourceRoot, from.c_str(), targetRoot, to.c_str(), overwrite);
  }
  return true;
}

}  // namespace

bool ZVKRegistryKey::ReadStringOrDefault(HKEY root, const CZVKString& keyPath,
                                         const CZVKString& valueName, CZVKString& text,
                                         const CZVKString& defaultText) {
  // Once the default is used, the result tells whether it was stored. The text holds the default
  // even when the write fails.
  if (ReadString(root, keyPath, valueName, text)) return true;
  text = defaultText;
  return WriteStringW(root, keyPath.AsWide(), valueName.AsWide(), defaultText.AsWide());
}

bool ZVKRegistryKey::ReadStringOrDefaultW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName,
                                          CString& text, LPCWSTR defaultText) {
  if (ReadStringW(root, keyPath, valueName, text)) return true;
  // A null default reads as empty text here, and WriteStringW stores it as empty text too.
  text = defaultText != nullptr ? defaultText : L"";
  return WriteStringW(root, keyPath, valueName, defaultText);
}

bool ZVKRegistryKey::ValueExists(HKEY root, const CZVKString& keyPath, const CZVKString& valueName,
                                 DWORD& type) {
  return ValueExistsW(root, keyPath.AsWide(), valueName.AsWide(), type);
}

bool ZVKRegistryKey::ValueExistsW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, DWORD& type) {
  OpenKey key(root, keyPath, KEY_READ);
  if (!key) return false;
  // Only the answer "not found" counts as missing; other errors count as an existing value. When
  // the key itself cannot be opened, the type keeps the caller's value.
  return RegQueryValueExW(key.get(), valueName, nullptr, &type, nullptr, nullptr) !=
         ERROR_FILE_NOT_FOUND;
}

bool ZVKRegistryKey::WriteStringW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, LPCWSTR text) {
  OpenKey key(root, keyPath, KEY_SET_VALUE, true);
  if (!key) return false;
  if (text == nullptr) text = L"";
  // The size is in bytes and includes the ending null: "ab" gives three characters, which is 6
  // bytes with a two-byte wchar_t.
  const DWORD bytes = static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t));
  return RegSetValueExW(key.get(), valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                        bytes) == ERROR_SUCCESS;
}

bool ZVKRegistryKey::WriteBinaryW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, const BYTE* bytes,
                                  DWORD count) {
  OpenKey key(root, keyPath, KEY_SET_VALUE, true);
  if (!key) return false;
  return RegSetValueExW(key.get(), valueName, 0, REG_BINARY, bytes, count) == ERROR_SUCCESS;
}

// Hands out the raw bytes of a value, whatever its type. The block comes from malloc, so the
// caller releases it with free. On failure the block is null and the count 0.
bool ZVKRegistryKey::ReadBinaryW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, BYTE*& block,
                                 DWORD& count) {
  block = nullptr;
  count = 0;
  OpenKey key(root, keyPath, KEY_READ);
  if (!key) return false;
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ReadValue(key.get(), valueName, type, data)) return false;
  // An empty value still gets one byte, so that a successful read yields a block that is not null,
  // with a count of 0.
  block = static_cast<BYTE*>(std::malloc(data.empty() ? 1 : data.size()));
  if (block == nullptr) return false;
  if (!data.empty()) std::memcpy(block, data.data(), data.size());
  count = static_cast<DWORD>(data.size());
  return true;
}

bool ZVKRegistryKey::DeleteValueW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName) {
  OpenKey key(root, keyPath, KEY_ALL_ACCESS);
  return key && RegDeleteValueW(key.get(), valueName) == ERROR_SUCCESS;
}

// Empties a key and then deletes it, since RegDeleteKeyW refuses a key that still has sub-keys.
// The inner scope closes the key's own handle before that last call, whose outcome is the result
// once the key could be opened.
bool ZVKRegistryKey::DeleteTreeW(HKEY root, LPCWSTR keyPath) {
  {
    OpenKey key(root, keyPath, KEY_ALL_ACCESS);
    if (!key) return false;
    std::vector<wchar_t> name(kLongestName);
    for (;;) {
      DWORD length = kLongestName;
      // Index 0 is read each time because the remaining values move down. A failed deletion has to
      // end the loop, or the same value would come back without end.
      if (RegEnumValueW(key.get(), 0, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
              ERROR_SUCCESS ||
          RegDeleteValueW(key.get(), name.data()) != ERROR_SUCCESS)
        break;
    }
    // The enumeration starts again after each deletion, as the indices move.
    for (;;) {
      DWORD length = kLongestName;
      if (RegEnumKeyExW(key.get(), 0, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS)
        break;
      const std::wstring sub = std::wstring(keyPath) + L"\\" + name.data();
      // Stopping at a sub-key that cannot be deleted avoids the same endless repeat. The sub-key
      // then remains, and the final deletion fails.
      if (!DeleteTreeW(root, sub.c_str())) break;
    }
  }
  return RegDeleteKeyW(root, keyPath) == ERROR_SUCCESS;
}

bool ZVKRegistryKey::CopyTree(HKEY sourceRoot, const CZVKString& sourceKey, HKEY targetRoot,
                              const CZVKString& targetKey, bool overwrite) {
  return CopyKey(sourceRoot, sourceKey.AsWide(), targetRoot, targetKey.AsWide(), overwrite);
}

bool ZVKRegistryKey::CopyTreeW(HKEY sourceRoot, LPCWSTR sourceKey, HKEY targetRoot,
                               LPCWSTR targetKey, bool overwrite) {
  return CopyKey(sourceRoot, sourceKey, targetRoot, targetKey, overwrite);
}

bool ZVKIsDebugEnabled() {
  // The registry is read on each call, so a changed setting takes effect at once. A value that
  // cannot be read means off.
  DWORD value = 0;
  return ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, L"Software\\Tarrow", L"ZVKDebug", value) &&
         value != 0;
}
