/*
 * Computes CRC-32 and CRC-16 a byte at a time from tables built at compile time. Passing one
 * call's result as the next call's seed continues the checksum over split data, and empty or null
 * input returns the seed.
 */
#include "XG_CRC.h"

#include <array>

namespace {

constexpr std::array<std::uint32_t, 256> MakeCrc32Table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // Works from the low bit: for n = 128, seven shifts give 1 and the eighth step gives
    // 0xEDB88320.
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> MakeCrc16Table() {
  std::array<std::uint16_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n << 8;
    // Works from bit 15; bits shifted above it stay in the wider c until the cast drops them. For
    // n = 1 the result is 0x1021.
    for (int k = 0; k < 8; ++k) c = (c & 0x8000u) ? (c << 1) ^ 0x1021u : c << 1;
    table[n] = static_cast<std::uint16_t>(c);
  }
  return table;
}

constexpr auto kCrc32Table = MakeCrc32Table();
constexpr auto kCrc16Table = MakeCrc16Table();

}  // namespace

std::uint32_t XG_CRC32(std::uint32_t seed, std::size_t count, const void* bytes) {
  if (count == 0 || bytes == nullptr) return seed;
  const auto* p = static_cast<const unsigned char*>(bytes);
  // Inverting here undoes the inversion on return, which is what makes chained calls work.
  std::uint32_t c = ~seed;
  while (count-- > 0) c = kCrc32Table[(c ^ *p++) & 0xFFu] ^ (c >> 8);
  return ~c;
}

std::uint16_t XG_CRC16(std::uint16_t seed, std::size_t count, const void* bytes) {
  if (count == 0 || bytes == nullptr) return seed;
  const auto* p = static_cast<const unsigned char*>(bytes);
  std::uint16_t c = seed;
  while (count-- > 0) {
    c = static_cast<std::uint16_t>((c << 8) ^ kCrc16Table[((c >> 8) ^ *p++) & 0xFFu]);
  }
  return c;
}
