// The wide string's extra operations and the four-double record.

#include <gtest/gtest.h>

#include "CZVKString.h"
#include "ZVKCrcBuilder.h"
#include "ZVKFourDoubles.h"

namespace {

TEST(CoreStringTest, CrcIsTheCrcOfTheUtf16BytesAnd4660WhenEmpty) {
  // A string never given a text and one built from an empty text must not differ.
  EXPECT_EQ(CZVKString().Crc(), 4660u);
  EXPECT_EQ(CZVKString(L"").Crc(), 4660u);
  // "ab" as UTF-16LE, and U+1F600 as its surrogate pair.
  const unsigned char ab[] = {'a', 0, 'b', 0};
  EXPECT_EQ(CZVKString(L"ab").Crc(), ZVKCrc32(ab, sizeof ab));
  const unsigned char pair[] = {0x3D, 0xD8, 0x00, 0xDE};
  // U+1F600 is D83D DE00 in UTF-16, and low byte first that is 3D D8 00 DE. This must hold also
  // where wchar_t stores the character in a single unit.
  EXPECT_EQ(CZVKString(L"\U0001F600").Crc(), ZVKCrc32(pair, sizeof pair));
  EXPECT_NE(CZVKString(L"ab").Crc(), CZVKString(L"ba").Crc());
}

TEST(CoreStringTest, HexOfAnsiGivesTwoUpperCaseDigitsPerByte) {
  struct Case {
    const wchar_t* text;
    const wchar_t* hex;
  };
  const Case cases[] = {
      {L"", L""},
      {L"AB", L"4142"},
      {L"\n\x7F", L"0A7F"},
      {L"\u00E9", L"C3A9"},  // two bytes in the ANSI code page (UTF-8)
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(CZVKString(c.text).HexOfAnsi().AsWide(), c.hex) << c.hex;
  }
}

TEST(CoreStringTest, FindCharAndFindCharFrom) {
  struct Case {
    char c;
    int start;
    int found;
  };
  const CZVKString text(L"a.b.c");
  // The text has the indices 0 to 4. The start itself is searched, so '.' from 1 gives 1. A start
  // at the length (5), beyond it (6) or below zero gives -1.
  const Case cases[] = {
      {'.', 0, 1},  {'.', 1, 1},  {'.', 2, 3},   {'.', 4, -1},
      {'a', 5, -1}, {'x', 0, -1}, {'.', -1, -1}, {'.', 6, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text.FindCharFrom(c.c, c.start), c.found) << c.c << " from " << c.start;
  }
  EXPECT_EQ(text.FindChar('c'), 4);
  EXPECT_EQ(CZVKString().FindChar('a'), -1);
}

TEST(CoreStringTest, AnsiReplaceAndAppend) {
  CZVKString text(L"a-b-c");
  // The result counts replacements, not characters: two dashes become two pairs and the text grows
  // from five to seven characters.
  EXPECT_EQ(text.ReplaceAnsi("-", "+="), 2);
  EXPECT_STREQ(text.AsWide(), L"a+=b+=c");
  EXPECT_EQ(text.ReplaceAnsi(nullptr, "x"), 0);
  text.AppendAnsi("\xC3\xA9!");
  text.AppendAnsi(nullptr);
  EXPECT_STREQ(text.AsWide(), L"a+=b+=c\u00E9!");
}

TEST(CoreStringTest, FourDoublesFromFloatsAndFourthValue) {
  const ZVKFourDoubles values(1.5f, -2.0f, 0.25f, 8.0f);
  // The four floats are exact in binary, so widening them to double loses nothing and plain
  // equality is right.
  EXPECT_EQ(values.First(), 1.5);
  EXPECT_EQ(values.Second(), -2.0);
  EXPECT_EQ(values.Third(), 0.25);
  EXPECT_EQ(values.Fourth(), 8.0);
  EXPECT_EQ(ZVKFourDoubles(1.0, 2.0, 3.0, 4.0).Fourth(), 4.0);
}

}  // namespace
