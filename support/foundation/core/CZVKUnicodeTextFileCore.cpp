#include <algorithm>
#include <string>
#include <vector>

#include "CZVKString.h"
#include "CZVKUnicodeTextFile.h"
#include "CZVK_UTF.h"

namespace {

// Reads go to the file in blocks of this many bytes.
constexpr UINT kReadBlock = 1u << 24;

}  // namespace

bool CZVKUnicodeTextFile::ReadAllBytes(std::string& bytes) {
  bytes.clear();
  // The mark is not part of the text.
  if (GetPosition() == 0 && !ReadMark()) return false;
  const ULONGLONG position = GetPosition();
  const ULONGLONG length = GetLength();
  if (length <= position) return false;
  const ULONGLONG count = length - position;
  if (count > 0x7FFFFFF0ULL) return false;
  bytes.resize(static_cast<std::size_t>(count));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const UINT n = static_cast<UINT>(std::min<std::size_t>(bytes.size() - got, kReadBlock));
    const UINT read = Read(bytes.data() + got, n);
    if (read == 0) break;
    got += read;
  }
  bytes.resize(got);
  return got > 0;
}

bool CZVKUnicodeTextFile::ReadAll(CZVKString& text) {
  text.Set(L"");
  std::string bytes;
  if (!ReadAllBytes(bytes)) return false;
  if (m_bUtf8) {
    CZVK_UTF utf;
    utf.SetUtf8(bytes.c_str());
    text = utf.GetWide();
  } else {
    std::wstring wide;
    wide.reserve(bytes.size() / 2);
    DWORD pendingHigh = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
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
