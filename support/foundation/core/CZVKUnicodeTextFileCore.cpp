#include <string>
#include <vector>

#include "CZVKString.h"
#include "CZVKUnicodeTextFile.h"
#include "CZVK_UTF.h"

bool CZVKUnicodeTextFile::ReadAll(CZVKString& text) {
  text.Set(L"");
  // The mark is not part of the text.
  if (GetPosition() == 0 && !ReadMark()) return false;
  const ULONGLONG position = GetPosition();
  const ULONGLONG length = GetLength();
  if (length <= position) return false;
  const ULONGLONG count = length - position;
  if (count > 0x7FFFFFF0ULL) return false;
  // Two spare zero bytes end the text in either encoding.
  std::vector<BYTE> bytes(static_cast<std::size_t>(count) + 2, 0);
  const UINT got = Read(bytes.data(), static_cast<UINT>(count));
  if (m_bUtf8) {
    CZVK_UTF utf;
    utf.SetUtf8(reinterpret_cast<const char*>(bytes.data()));
    text = utf.GetWide();
  } else {
    std::wstring wide;
    wide.reserve(got / 2);
    DWORD pendingHigh = 0;
    for (UINT i = 0; i + 1 < got; i += 2) {
      const DWORD unit = bytes[i] | (static_cast<DWORD>(bytes[i + 1]) << 8);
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
