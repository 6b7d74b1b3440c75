/*
 * Checks Base64 encoding and decoding through round trips and fixed pairs of bytes and text.
 * Encode replaces or extends a string according to its last argument. Decode returns a byte count;
 * with a null target it measures, otherwise it stops at the given size.
 */
#include "CZVKBase64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CZVKString.h"

namespace {

std::string Decoded(const wchar_t* text) {
  // Four characters give at most three bytes, so the text length is room enough; the extra byte
  // keeps the vector from being empty, when data() may be null.
  std::vector<BYTE> target(std::wcslen(text) + 1);
  const size_t n = CZVKBase64::Decode(target.data(), text, target.size());
  return std::string(target.begin(), target.begin() + static_cast<long>(n));
}

TEST(CZVKBase64, EncodesWithPaddingAndDecodesBack) {
  struct Case {
    const char* bytes;
    const wchar_t* text;
  } const cases[] = {
      {"", L""},
      {"f", L"Zg=="},
      {"fo", L"Zm8="},
      {"foo", L"Zm9v"},
      {"foob", L"Zm9vYg=="},
      {"fooba", L"Zm9vYmE="},
      {"foobar", L"Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    CZVKString text(L"old");
    ASSERT_TRUE(CZVKBase64::Encode(reinterpret_cast<const BYTE*>(c.bytes), std::strlen(c.bytes),
                                   text, false));
    EXPECT_STREQ(text.AsWide(), c.text);
    EXPECT_EQ(Decoded(c.text), c.bytes);
    EXPECT_EQ(CZVKBase64::Decode(nullptr, c.text, 0), std::strlen(c.bytes));
  }
}

TEST(CZVKBase64, EveryByteValueSurvives) {
  std::vector<BYTE> bytes(256 * 3);
  // 7 shares no factor with 256, so the 768 bytes hold each value three times, once at each place
  // of a three-byte group.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i * 7);
  CZVKString text;
  ASSERT_TRUE(CZVKBase64::Encode(bytes.data(), bytes.size(), text, false));
  std::vector<BYTE> back(bytes.size());
  EXPECT_EQ(CZVKBase64::Decode(back.data(), text.AsWide(), back.size()), bytes.size());
  EXPECT_EQ(back, bytes);
}

TEST(CZVKBase64, AppendFollowsTheCurrentText) {
  CZVKString text(L"data:");
  ASSERT_TRUE(CZVKBase64::Encode(reinterpret_cast<const BYTE*>("foo"), 3, text, true));
  EXPECT_STREQ(text.AsWide(), L"data:Zm9v");
  ASSERT_TRUE(CZVKBase64::Encode(reinterpret_cast<const BYTE*>("f"), 1, text, false));
  EXPECT_STREQ(text.AsWide(), L"Zg==");
}

TEST(CZVKBase64, DecodingSkipsCharactersOutsideTheAlphabet) {
  EXPECT_EQ(Decoded(L"Zm9v\r\nYm Fy"), "foobar");
  EXPECT_EQ(Decoded(L" Zm\t9vY\u00E9g==\n"), "foob");
  EXPECT_EQ(CZVKBase64::Decode(nullptr, L"Zm9v\r\n YmFy", 0), 6u);
  // An unpadded tail still gives its whole bytes.
  EXPECT_EQ(Decoded(L"Zm9vYg"), "foob");
  // Two tail characters hold 12 bits, one whole byte, and three hold two; a single one has 6 bits
  // and gives none.
  EXPECT_EQ(Decoded(L"Zm9vYmE"), "fooba");
  EXPECT_EQ(Decoded(L"Zm9vY"), "foo");
}

TEST(CZVKBase64, NeverWritesBeyondTheTargetSize) {
  const wchar_t* text = L"Zm9vYmFy";
  for (size_t size = 0; size <= 6; ++size) {
    SCOPED_TRACE(size);
    // The four extra bytes stand guard behind the target. Size 0 with a real target returns 0,
    // unlike the null target that asks for the full count.
    std::vector<BYTE> target(size + 4, 0xAA);
    EXPECT_EQ(CZVKBase64::Decode(target.data(), text, size), size);
    EXPECT_EQ(std::string(target.begin(), target.begin() + static_cast<long>(size)),
              std::string("foobar", size));
    for (size_t i = size; i < target.size(); ++i) EXPECT_EQ(target[i], 0xAA) << i;
  }
}

}  // namespace
