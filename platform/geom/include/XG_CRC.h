#pragma once

// Checksums that can be chained: the result over one block is the seed for the next.

#include <cstddef>
#include <cstdint>

#include <win32/OrvexExport.h>

// CRC-32 as zlib computes it (reflected polynomial 0xEDB88320, with the complement
// taken on entry and on exit): XG_CRC32(0, n, p) == crc32(0, p, n).
ORVEX_EXPORT std::uint32_t XG_CRC32(std::uint32_t seed, std::size_t count, const void* bytes);

// CCITT CRC-16: polynomial 0x1021 (x^16 + x^12 + x^5 + 1), most significant bit first,
// no reflection and no final complement; the seed is the initial register. With seed 0
// this is the XMODEM variant, whose check value over "123456789" is 0x31C3.
ORVEX_EXPORT std::uint16_t XG_CRC16(std::uint16_t seed, std::size_t count, const void* bytes);
