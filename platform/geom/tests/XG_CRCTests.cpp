#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "XG_CRC.h"

namespace {

TEST(XG_CRC32, MatchesZlibOnRandomBuffersAndWhenChained) {
  std::mt19937 random(12345);
  for (std::size_t size : {0u, 1u, 3u, 16u, 255u, 4096u, 100003u}) {
    std::vector<unsigned char> bytes(size);
    for (auto& b : bytes) b = static_cast<unsigned char>(random());
    const uLong expected = crc32(0L, bytes.data(), static_cast<uInt>(size));
    EXPECT_EQ(XG_CRC32(0, size, bytes.data()), expected) << size;

    // Chained over two pieces, and from a non-zero running value.
    const std::size_t cut = size / 3;
    EXPECT_EQ(XG_CRC32(XG_CRC32(0, cut, bytes.data()), size - cut, bytes.data() + cut), expected);
    const std::uint32_t seed = 0xC767D5BAu;
    EXPECT_EQ(XG_CRC32(seed, size, bytes.data()),
              size == 0 ? seed : crc32(seed, bytes.data(), static_cast<uInt>(size)));
  }
  EXPECT_EQ(XG_CRC32(0, 9, "123456789"), 0xCBF43926u);
  // No bytes leave the running value alone, so a chain may pass an empty block. (zlib
  // answers 0 for a null block instead: that is its way to ask for the initial value.)
  EXPECT_EQ(XG_CRC32(77, 0, nullptr), 77u);
}

TEST(XG_CRC16, CcittCheckValueAndChaining) {
  // Polynomial 0x1021, initial register 0: the check value of "123456789" is 0x31C3.
  EXPECT_EQ(XG_CRC16(0, 9, "123456789"), 0x31C3);
  EXPECT_EQ(XG_CRC16(XG_CRC16(0, 4, "1234"), 5, "56789"), 0x31C3);
  // With the register started at 0xFFFF the same routine gives the other common check value.
  EXPECT_EQ(XG_CRC16(0xFFFF, 9, "123456789"), 0x29B1);
  EXPECT_EQ(XG_CRC16(0x1234, 0, nullptr), 0x1234);
  // Four key bytes spread over the buckets (the low byte picks one of 256).
  std::vector<int> hits(256);
  for (std::uint32_t key = 0; key < 4096; ++key) ++hits[XG_CRC16(0, 4, &key) & 0xFF];
  for (int h : hits) EXPECT_EQ(h, 16);
}

}  // namespace
