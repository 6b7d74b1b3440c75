/*
 * Reads and writes registry values as text, 32-bit numbers or raw bytes. Each operation opens its
 * own key with just the right it needs and closes it before returning, so no handle or state lives
 * between calls. The public methods turn their arguments into plain pointers and mostly go through
 * the shared Write and Query helpers; ReadBinary queries by itself because it must learn the size
 * first.
 */
#include "ZVKRegistryKey.h"

#include <vector>

#include "ZVKAllocator.h"

namespace {

// Closes the key on every path out of an operation.
class OpenKey {
 public:
  OpenKey() = default;
  ~OpenKey() { Close(); }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  // Never creates anything, so reading below a missing key simply fails.
  bool OpenForQuery(HKEY root, LPCWSTR path) {
    return RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE, &m_key) == ERROR_SUCCESS;
  }
  // Opens the key or creates it along with missing parents, so a first write needs no preparation.
  bool CreateForSet(HKEY root, LPCWSTR path) {
    return RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr,
                           &m_key, nullptr) == ERROR_SUCCESS;
  }
  void Close() {
    if (m_key != nullptr) RegCloseKey(m_key);
    // Cleared so that the destructor does not close the handle again after an early Close.
    m_key = nullptr;
  }
  HKEY Get() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

bool Write(HKEY root, LPCWSTR path, LPCWSTR name, DWORD type, const BYTE* bytes, DWORD count) {
  if (path == nullptr) return false;
  OpenKey key;
  if (!key.CreateForSet(root, path)) return false;
  return RegSetValueExW(key.Get(), name, 0, type, bytes, count) == ERROR_SUCCESS;
}

// The key is closed before the result is looked at.
bool Query(HKEY root, LPCWSTR path, LPCWSTR name, BYTE* data, DWORD& size) {
  // RegOpenKeyExW would take a null path for the root key itself and read the value from there.
  if (path == nullptr) return false;
  OpenKey key;
  if (!key.OpenForQuery(root, path)) return false;
  // `size` goes in as the room in `data` and comes back as the bytes stored. A value that does not
  // fit gives ERROR_MORE_DATA and so false.
  const LONG result = RegQueryValueExW(key.Get(), name, nullptr, nullptr, data, &size);
  key.Close();
  return result == ERROR_SUCCESS;
}

bool ReadText(HKEY root, LPCWSTR path, LPCWSTR name, std::vector<wchar_t>& text) {
  constexpr DWORD kBytes = ZVKRegistryKey::kMaxStringChars * sizeof(wchar_t);
  // One unit more than is asked for, always zero: a value stored without a
  // terminator still ends inside the buffer.
  text.assign(ZVKRegistryKey::kMaxStringChars + 1, L'\0');
  DWORD size = kBytes;
  return Query(root, path, name, reinterpret_cast<BYTE*>(text.data()), size) && size <= kBytes;
}

bool ReadNumber(HKEY root, LPCWSTR path, LPCWSTR name, DWORD& value) {
  // Zeroed because a shorter value fills only the low bytes: a single stored byte 5 reads as 5.
  BYTE bytes[4] = {};
  DWORD size = sizeof(bytes);
  if (!Query(root, path, name, bytes, size) || size > sizeof(bytes)) return false;
  // Low byte first, the reverse of WriteNumber: the bytes 34 12 00 00 (hex) give 0x1234. `value`
  // is left alone on failure.
  value = static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
          (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
  return true;
}

bool WriteNumber(HKEY root, LPCWSTR path, LPCWSTR name, DWORD value) {
  const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8),
                         static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 24)};
  return Write(root, path, name, REG_DWORD, bytes, sizeof(bytes));
}

}  // namespace

bool ZVKRegistryKey::WriteString(HKEY root, const CZVKString& keyPath, const CZVKString& valueName,
                                 const CZVKString& text) {
  return Write(root, keyPath.AsWide(), valueName.AsWide(), REG_SZ,
               reinterpret_cast<const BYTE*>(text.AsWide()),
               static_cast<DWORD>(text.Length()) * sizeof(wchar_t));
}

bool ZVKRegistryKey::ReadString(HKEY root, const CZVKString& keyPath, const CZVKString& valueName,
                                CZVKString& text) {
  std::vector<wchar_t> buffer;
  if (!ReadText(root, keyPath.AsWide(), valueName.AsWide(), buffer)) return false;
  // Copied up to the first zero, so the zeros that fill the rest of the buffer are dropped.
  text = buffer.data();
  return true;
}

bool ZVKRegistryKey::ReadDword(HKEY root, const CZVKString& keyPath, const CZVKString& valueName,
                               DWORD& value) {
  return ReadNumber(root, keyPath.AsWide(), valueName.AsWide(), value);
}

bool ZVKRegistryKey::WriteDword(HKEY root, const CZVKString& keyPath, const CZVKString& valueName,
                                DWORD value) {
  return WriteNumber(root, keyPath.AsWide(), valueName.AsWide(), value);
}

bool ZVKRegistryKey::ReadDwordDefault(HKEY root, const CZVKString& keyPath,
                                      const CZVKString& valueName, DWORD& value,
                                      DWORD defaultValue) {
  if (ReadDword(root, keyPath, valueName, value)) return true;
  // Intended: a missing setting is stored with its default at once, so the
  // registry shows every setting the program reads.
  value = defaultValue;
  // `value` already holds the default here, so false means only that it could not be stored.
  return WriteDword(root, keyPath, valueName, defaultValue);
}

bool ZVKRegistryKey::WriteBinary(HKEY root, const CZVKString& keyPath, const CZVKString& valueName,
                                 const BYTE* bytes, DWORD count) {
  // Null is accepted with a count of 0, which stores an empty value.
  if (bytes == nullptr && count != 0) return false;
  return Write(root, keyPath.AsWide(), valueName.AsWide(), REG_BINARY, bytes, count);
}

bool ZVKRegistryKey::ReadBinary(HKEY root, const CZVKString& keyPath, const CZVKString& valueName,
                                BYTE*& block, DWORD& count) {
  // Cleared first, so that every failure leaves the caller with null and 0.
  block = nullptr;
  count = 0;
  OpenKey key;
  if (!key.OpenForQuery(root, keyPath.AsWide())) return false;
  DWORD size = 0;
  // Without a buffer the call only reports the size of the value.
  if (RegQueryValueExW(key.Get(), valueName.AsWide(), nullptr, nullptr, nullptr, &size) !=
      ERROR_SUCCESS)
    return false;
  // At least one byte, so an empty value still gets a block the caller can free.
  BYTE* data = static_cast<BYTE*>(ZVKMalloc(size == 0 ? 1 : size));
  if (data == nullptr) return false;
  // The value may change between the two calls. If it shrank, `got` holds the smaller size that is
  // reported; if it grew, the second call fails and the block is freed.
  DWORD got = size;
  const LONG result = RegQueryValueExW(key.Get(), valueName.AsWide(), nullptr, nullptr, data, &got);
  key.Close();
  if (result != ERROR_SUCCESS) {
    ZVKFree(data);
    return false;
  }
  // The block passes to the caller, who must release it with ZVKFree, the counterpart of the
  // ZVKMalloc above.
  block = data;
  count = got;
  return true;
}

// The same read as ReadString for plain pointers; `text` keeps its content when the read fails.
bool ZVKRegistryKey::ReadStringW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, CString& text) {
  std::vector<wchar_t> buffer;
  if (!ReadText(root, keyPath, valueName, buffer)) return false;
  text = buffer.data();
  return true;
}

bool ZVKRegistryKey::ReadDwordW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, int& value) {
  DWORD number = 0;
  if (!ReadNumber(root, keyPath, valueName, number)) return false;
  // Keeps the 32 bits and reads them as signed: 0xFFFFFFFF becomes -1.
  value = static_cast<int>(number);
  return true;
}

// A negative int converted to DWORD by the caller comes back unchanged through ReadDwordW.
bool ZVKRegistryKey::WriteDwordW(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, DWORD value) {
  return WriteNumber(root, keyPath, valueName, value);
}
