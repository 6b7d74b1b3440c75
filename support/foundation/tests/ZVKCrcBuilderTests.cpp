#include "ZVKCrcBuilder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "CZVKSimpleByteArray.h"

namespace {

TEST(ZVKCrc32, StandardCheckValueAndZlib) {
  EXPECT_EQ(ZVKCrc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(ZVKCrc32("", 0), 0u);
  std::mt19937 random(20261214);
  for (size_t size : {1u, 3u, 255u, 4096u, 65537u}) {
    std::vector<Bytef> bytes(size);
    for (auto& b : bytes) b = static_cast<Bytef>(random());
    EXPECT_EQ(ZVKCrc32(bytes.data(), size),
              crc32(crc32(0, nullptr, 0), bytes.data(), static_cast<uInt>(size)))
        << size;
  }
  // Every start within a word and every length around the eight bytes
  // folded at once, the 128 bytes of a cache key among them.
  std::vector<Bytef> bytes(160);
  for (auto& b : bytes) b = static_cast<Bytef>(random());
  for (size_t start = 0; start < 8; ++start) {
    for (size_t size : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 127u, 128u, 129u, 151u}) {
      EXPECT_EQ(ZVKCrc32(bytes.data() + start, size),
                crc32(crc32(0, nullptr, 0), bytes.data() + start, static_cast<uInt>(size)))
          << start << " " << size;
    }
  }
}

TEST(ZVKCrcBuilder, CollectsBytesAndUtf16Text) {
  ZVKCrcBuilder pieces(4);
  pieces.AddBytes("1234", 4);
  pieces.AddBytes("56789", 5);
  EXPECT_EQ(pieces.Crc(), 0xCBF43926u);

  // Wide text counts as its UTF-16LE units, a pair for a character beyond U+FFFF.
  ZVKCrcBuilder text(4);
  text.AddString(L"A\u20AC\U0001F600");
  const unsigned char units[] = {0x41, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE};
  EXPECT_EQ(text.Crc(), ZVKCrc32(units, sizeof units));
}

TEST(ZVKCrcBuilder, EmptyTextCountsAsOneZeroByte) {
  ZVKCrcBuilder withEmpty(16), withMissing(16), withNothing(16);
  withEmpty.AddBytes("ab", 2);
  withEmpty.AddString(L"");
  withMissing.AddBytes("ab", 2);
  withMissing.AddString(nullptr);
  withNothing.AddBytes("ab", 2);
  EXPECT_NE(withEmpty.Crc(), withNothing.Crc());
  EXPECT_EQ(withEmpty.Crc(), withMissing.Crc());
  EXPECT_EQ(withEmpty.Crc(), ZVKCrc32("ab\0", 3));
}

// Callers quantise a double with the builder's factor before adding it:
// values nearest to the same multiple of 1/10000 share a key.
TEST(ZVKCrcBuilder, PrecisionQuantisesToTenThousandths) {
  auto key = [](double value) {
    ZVKCrcBuilder builder(8);
    const auto quantised = static_cast<std::int32_t>((value + 1e-10) * builder.Precision() + 0.5);
    builder.AddBytes(&quantised, sizeof quantised);
    return builder.Crc();
  };
  EXPECT_EQ(ZVKCrcBuilder(0).Precision(), 10000.0);
  EXPECT_EQ(key(0.12344), key(0.123449));
  EXPECT_EQ(key(0.12345), key(0.123549));
  EXPECT_NE(key(0.12344), key(0.12345));
  EXPECT_NE(key(10.0), key(10.0001));
}

TEST(CZVKSimpleByteArray, GrowthRule) {
  struct Case {
    size_t initial;
    size_t appended;
    size_t capacity;
  } const cases[] = {
      {10, 9, 10},   // fits
      {10, 10, 32},  // grows when the count reaches the capacity, too
      {10, 11, 32},  // 32 below 32
      {0, 5, 32},
      {10, 32, 128},             // 4n from 32
      {100, 100000, 400000},     // 4n up to 100000
      {200000, 200001, 210001},  // n + 10000 above
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.appended);
    CZVKSimpleByteArray array(c.initial);
    EXPECT_EQ(array.Capacity(), c.initial);
    std::vector<unsigned char> bytes(c.appended);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i);
    ASSERT_TRUE(array.Append(bytes.data(), bytes.size()));
    EXPECT_EQ(array.Capacity(), c.capacity);
    ASSERT_EQ(array.Count(), c.appended);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), array.Data()));
    // The spare byte behind the capacity can hold a terminator.
    array.Data()[array.Capacity()] = 0;
  }
}

TEST(CZVKSimpleByteArray, ExactReserveAndContentKeptWhileGrowing) {
  CZVKSimpleByteArray array(2);
  array.Reserve(50, true);
  EXPECT_EQ(array.Capacity(), 50u);
  for (int i = 0; i < 1000; ++i) {
    const unsigned char b = static_cast<unsigned char>(i);
    ASSERT_TRUE(array.Append(&b, 1));
  }
  ASSERT_EQ(array.Count(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(array.Data()[i], static_cast<unsigned char>(i));
}

}  // namespace
