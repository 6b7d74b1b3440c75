#include <algorithm>
#include <string>
#include <vector>

#include <win32/Text.h>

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

std::wstring CZVKUnicodeTextFile::Utf16LEText(const char* bytes, std::size_t count) {
  std::u16string units;
  units.reserve(count / 2);
  for (std::size_t i = 0; i + 1 < count; i += 2) {
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return orvex::FromUtf16(units);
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
    text = Utf16LEText(bytes.get(), count).c_str();
  }
  return text.Length() > 0;
}
