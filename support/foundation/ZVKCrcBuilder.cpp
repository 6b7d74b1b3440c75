#include "ZVKCrcBuilder.h"

#include <array>

#include "CZVK_UTF.h"

namespace {

// Eight tables: table k gives the CRC of a byte followed by k zero bytes, so
// that eight bytes are folded in at once (the same CRC as byte by byte, some
// four times faster on the cache keys posing checksums at every evaluation).
using CrcTables = std::array<std::array<DWORD, 256>, 8>;

constexpr CrcTables MakeCrcTables() {
  CrcTables tables{};
  for (DWORD i = 0; i < 256; ++i) {
    DWORD c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][i] = c;
  }
  for (std::size_t k = 1; k < tables.size(); ++k) {
    for (DWORD i = 0; i < 256; ++i) {
      const DWORD c = tables[k - 1][i];
      tables[k][i] = tables[0][c & 0xFF] ^ (c >> 8);
    }
  }
  return tables;
}

constexpr CrcTables kCrcTables = MakeCrcTables();

}  // namespace

DWORD ZVKCrc32(const void* bytes, size_t count) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  const auto& t = kCrcTables;
  DWORD crc = 0xFFFFFFFFu;
  for (; count >= 8; count -= 8, p += 8) {
    // Little-endian words, assembled byte by byte: no alignment is assumed.
    const DWORD low = (static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
                       static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24) ^
                      crc;
    crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
          t[4][low >> 24] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; count > 0; --count, ++p) crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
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
