#include "ZVKCrcBuilder.h"

#include <array>

#include "CZVK_UTF.h"

namespace {

constexpr std::array<DWORD, 256> MakeCrcTable() {
  std::array<DWORD, 256> table{};
  for (DWORD i = 0; i < 256; ++i) {
    DWORD c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<DWORD, 256> kCrcTable = MakeCrcTable();

}  // namespace

DWORD ZVKCrc32(const void* bytes, size_t count) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  DWORD crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < count; ++i) crc = kCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

ZVKCrcBuilder::ZVKCrcBuilder(size_t initialCapacity) : m_bytes(initialCapacity) {}

void ZVKCrcBuilder::AddBytes(const void* bytes, size_t count) {
  if (bytes != nullptr) m_bytes.Append(bytes, count);
}

void ZVKCrcBuilder::AddString(const wchar_t* text) {
  if (text == nullptr || *text == L'\0') {
    const unsigned char zero = 0;
    m_bytes.Append(&zero, 1);
    return;
  }
  for (; *text != L'\0'; ++text) {
    unsigned char unit[4];
    m_bytes.Append(unit, ZVKWideCharToUtf16LE(*text, unit));
  }
}

DWORD ZVKCrcBuilder::Crc() const { return ZVKCrc32(m_bytes.Data(), m_bytes.Count()); }
