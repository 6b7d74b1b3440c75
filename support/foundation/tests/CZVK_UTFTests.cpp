/*
 * Checks conversion between wide text and UTF-8 in both directions, and of single characters to
 * UTF-16LE. Text set in one form is read back in the other from the same object. Encoding is
 * strict and gives no bytes at all for text it cannot represent, while decoding accepts many
 * malformed sequences but must stop at the terminator.
 */
#include "CZVK_UTF.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "CZVKString.h"

namespace {

// Makes a failed conversion comparable and printable, since building a std::string from a null
// pointer is undefined.
std::string Bytes(const char* utf8) { return utf8 == nullptr ? std::string("<null>") : utf8; }

// A copy of the bytes in a heap block of exactly their size plus the
// terminator, so that the sanitizer sees any read beyond the end.
std::unique_ptr<char[]> Exact(const std::string& bytes) {
  auto block = std::make_unique<char[]>(bytes.size() + 1);
  std::memcpy(block.get(), bytes.c_str(), bytes.size() + 1);
  return block;
}

struct RoundTripCase {
  const wchar_t* wide;
  const char* utf8;
};

// The cases include both sides of a length change: U+07FF takes two bytes and U+0800 three. For
// U+00E9 the bits split into 00011 and 101001, giving C3 A9.
TEST(CZVK_UTF, WideToUtf8AndBack) {
  const RoundTripCase cases[] = {
      {L"A", "\x41"},
      {L"\u00E9", "\xC3\xA9"},
      {L"\u20AC", "\xE2\x82\xAC"},
      {L"\U0001F600", "\xF0\x9F\x98\x80"},
      {L"\x7F", "\x7F"},
      {L"\u07FF\u0800\uFFFF", "\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      {L"\U0010FFFD", "\xF4\x8F\xBF\xBD"},
      {L"A\u00E9\u20AC\U0001F600", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {L"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Bytes(c.utf8));
    CZVK_UTF utf;
    utf.SetWide(c.wide);
    EXPECT_EQ(Bytes(utf.GetUtf8()), c.utf8);
    EXPECT_EQ(utf.GetUtf8Length(), std::strlen(c.utf8));

    CZVK_UTF back;
    auto bytes = Exact(c.utf8);
    back.SetUtf8(bytes.get());
    EXPECT_STREQ(back.GetWide().AsWide(), c.wide);
  }
}

// 0xD83D carries 0x3D and 0xDE00 carries 0x200, so the character is 0x10000 + 0x3D * 0x400 + 0x200
// = 0x1F600.
TEST(CZVK_UTF, SurrogatePairInWideTextIsOneCharacter) {
  const wchar_t pair[] = {0xD83D, 0xDE00, 0};
  CZVK_UTF utf;
  utf.SetWide(pair);
  EXPECT_EQ(Bytes(utf.GetUtf8()), "\xF0\x9F\x98\x80");
}

// One bad character spoils the whole text: even the leading "a" is not delivered. The limit lies
// at U+10FFFD, which the round trip accepts.
TEST(CZVK_UTF, TextWithoutUtf8Form) {
  const wchar_t loneLow[] = {L'a', 0xDC00, L'b', 0};
  const wchar_t loneHighAtEnd[] = {L'a', 0xD800, 0};
  const wchar_t highBeforeLetter[] = {0xD800, L'A', 0};
  const wchar_t aboveLimit[] = {0x10FFFE, 0};
  const wchar_t beyondUnicode[] = {0x110000, 0};
  for (const wchar_t* text :
       {loneLow, loneHighAtEnd, highBeforeLetter, aboveLimit, beyondUnicode}) {
    CZVK_UTF utf;
    utf.SetWide(text);
    EXPECT_EQ(utf.GetUtf8(), nullptr) << std::hex << static_cast<unsigned>(text[1]);
    EXPECT_EQ(utf.GetUtf8Length(), 0u);
  }
}

struct DecodeCase {
  const char* name;
  std::string utf8;
  const wchar_t* wide;
};

// C3 29 decodes because only the low six bits of the second byte count: 3 * 64 + 0x29 = 0xE9. A
// cut sequence becomes one U+FFFD, but a surrogate or too large a value empties the text, "ok"
// included.
TEST(CZVK_UTF, DecodingIsLenientButNeverReadsPastTheEnd) {
  const DecodeCase cases[] = {
      {"overlong DEL", "\xC1\xBF", L"\x7F"},
      {"stray continuation byte", "\x80", L"\u0080"},
      {"continuation bytes not checked", "\xC3\x29", L"\u00E9"},
      {"cut after lead of two", "A\xC3", L"A\uFFFD"},
      {"cut after two of three", "\xE2\x82", L"\uFFFD"},
      {"cut after three of four", "xy\xF0\x9F\x98", L"xy\uFFFD"},
      {"encoded surrogate", "ok\xED\xA0\x80", L""},
      {"above U+10FFFD", "\xF4\x90\x80\x80", L""},
      {"nothing", "", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = Exact(c.utf8);
    CZVK_UTF utf;
    utf.SetWide(L"previous");
    utf.SetUtf8(bytes.get());
    EXPECT_STREQ(utf.GetWide().AsWide(), c.wide);
  }
}

TEST(CZVK_UTF, DerivedBytesLiveUntilTheTextChanges) {
  CZVK_UTF utf;
  utf.SetWide(L"\u00E9t\u00E9");
  const char* first = utf.GetUtf8();
  ASSERT_NE(first, nullptr);
  // Setting equal text must keep the derived bytes, or pointers already handed out would dangle.
  utf.SetWide(L"\u00E9t\u00E9");
  EXPECT_EQ(utf.GetUtf8(), first);
  // Its own bytes given back change nothing.
  utf.SetUtf8(first);
  EXPECT_EQ(utf.GetUtf8(), first);
  EXPECT_STREQ(utf.GetWide().AsWide(), L"\u00E9t\u00E9");

  utf.SetWide(L"hiver");
  EXPECT_EQ(Bytes(utf.GetUtf8()), "hiver");
  utf.SetWide(nullptr);
  EXPECT_EQ(Bytes(utf.GetUtf8()), "");
}

// 0x1F600 less 0x10000 splits into 0x3D and 0x200, giving D83D DE00, low byte first. Beyond
// 0x10FFFF the result is U+FFFD.
TEST(CZVK_UTF, WideCharToUtf16LE) {
  struct Case {
    wchar_t c;
    std::string bytes;
  } const cases[] = {
      {L'A', std::string("\x41\x00", 2)},
      {0x20AC, "\xAC\x20"},
      {0x1F600, std::string("\x3D\xD8\x00\xDE", 4)},
      {0x10FFFF, "\xFF\xDB\xFF\xDF"},
      {0x110000, "\xFD\xFF"},
  };
  for (const auto& c : cases) {
    unsigned char out[4];
    const size_t n = ZVKWideCharToUtf16LE(c.c, out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), c.bytes)
        << std::hex << static_cast<unsigned>(c.c);
  }
}

}  // namespace
