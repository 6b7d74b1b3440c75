#include <algorithm>
#include <string>
#include <vector>

#include "CZVKString.h"
#include "CZVKUnicodeTextFile.h"
#include "CZVK_UTF.h"

namespace {

// Reads go to the file in blocks of this many bytes; blocks that are looked
// at as they arrive are small enough to stay in the cache meanwhile.
constexpr UINT kReadBlock = 1u << 24;
constexpr UINT kWatchedReadBlock = 1u << 18;

}  // namespace

bool CZVKUnicodeTextFile::ReadAllBytes(std::unique_ptr<char[]>& bytes, std::size_t& count) {
  return ReadAllBytes(bytes, count, nullptr);
}

bool CZVKUnicodeTextFile::ReadAllBytes(
    std::unique_ptr<char[]>& bytes, std::size_t& count,
    const std::function<void(const char*, std::size_t)>& arrived) {
  bytes.reset();
  count = 0;
  // The mark is not part of the text.
  if (GetPosition() == 0 && !ReadMark()) return false;
  const ULONGLONG position = GetPosition();
  const ULONGLONG length = GetLength();
  if (length <= position) return false;
  if (length - position > 0x7FFFFFF0ULL) return false;
  const auto size = static_cast<std::size_t>(length - position);
  // Not cleared first: the file fills it.
  bytes.reset(new char[size + 1]);
  const UINT block = arrived ? kWatchedReadBlock : kReadBlock;
  while (count < size) {
    const UINT n = static_cast<UINT>(std::min<std::size_t>(size - count, block));
    const UINT read = Read(bytes.get() + count, n);
    if (read == 0) break;
    count += read;
    if (arrived) arrived(bytes.get(), count);
  }
  bytes[count] = '\0';
  return count > 0;
}

bool CZVKUnicodeTextFile::ReadAll(CZVKString& text) {
  text.Set(L"");
  std::unique_ptr<char[]> bytes;
  std::size_t count = 0;
  if (!ReadAllBytes(bytes, count)) return false;
  if (m_bUtf8) {
    CZVK_UTF utf;
    utf.SetUtf8(bytes.get());
    text = utf.GetWide();
  } else {
    std::wstring wide;
    wide.reserve(count / 2);
    DWORD pendingHigh = 0;
    for (std::size_t i = 0; i + 1 < count; i += 2) {
      const DWORD unit =
          static_cast<BYTE>(bytes[i]) | (static_cast<DWORD>(static_cast<BYTE>(bytes[i + 1])) << 8);
      if (unit == 0) break;
      if (pendingHigh != 0) {
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
          wide.push_back(
              static_cast<wchar_t>((((pendingHigh & 0x3FF) << 10) | (unit & 0x3FF)) + 0x10000));
          pendingHigh = 0;
          continue;
        }
        // Unpaired: kept as it stands.
        wide.push_back(static_cast<wchar_t>(pendingHigh));
        pendingHigh = 0;
      }
      if (unit >= 0xD800 && unit <= 0xDBFF)
        pendingHigh = unit;
      else
        wide.push_back(static_cast<wchar_t>(unit));
    }
    if (pendingHigh != 0) wide.push_back(static_cast<wchar_t>(pendingHigh));
    text = wide.c_str();
  }
  return text.Length() > 0;
}
