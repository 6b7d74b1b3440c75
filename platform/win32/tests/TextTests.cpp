/*
 * Checks the conversions between UTF-8 bytes and wide text, comparison without case, the UTF-16
 * codec and the bounded copy. ToWide and ToBytes measure first and convert second, so each text
 * sent through them also checks that both calls agree on the length. The tests are mostly tables
 * whose rows name themselves when they fail. Wide text holds one element for each code point, so
 * surrogate pairs matter only where 16-bit units come in.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Converts with the two-call pattern that callers use: measure, then convert.
std::wstring ToWide(const std::string& bytes, DWORD flags = 0, UINT codePage = CP_UTF8) {
  // The length is passed explicitly, so an embedded NUL is converted like any other character and
  // no terminator is counted.
  const int n = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()),
                                    nullptr, 0);
  // Zero is the failure result, and zero-length input is refused too, so an empty string also
  // comes back as this marker.
  if (n == 0) return L"<failed>";
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  EXPECT_EQ(n, MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()),
                                   out.data(), n));
  return out;
}

std::string ToBytes(const std::wstring& wide, DWORD flags = 0, UINT codePage = CP_UTF8) {
  const int n = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, nullptr);
  if (n == 0) return "<failed>";
  std::string out(static_cast<std::size_t>(n), '\0');
  EXPECT_EQ(n, WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()),
                                   out.data(), n, nullptr, nullptr));
  return out;
}

struct RoundTrip {
  const char* what;
  std::string utf8;
  std::wstring wide;
};

TEST(TextConversion, RoundTripsValidText) {
  // The embedded NUL is built with a count, as the literal alone would end at it.
  const std::vector<RoundTrip> cases = {
      {"ASCII", "Frame 42", L"Frame 42"},
      {"two-byte", "\xC3\xA9", L"\u00E9"},
      {"three-byte", "\xE2\x82\xAC", L"\u20AC"},
      {"outside the BMP", "\xF0\x9F\x98\x80", L"\U0001F600"},
      {"highest code point", "\xF4\x8F\xBF\xBF", L"\U0010FFFF"},
      {"embedded NUL", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
      {"mixed",
       "Stra\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x98\x80",
       L"Stra\u00DFe \u20AC \U0001F600"},
  };
  for (const auto& c : cases) {
    // The ANSI code page is UTF-8 here, so both must give the same result.
    for (UINT codePage : {CP_UTF8, CP_ACP}) {
      EXPECT_EQ(c.wide, ToWide(c.utf8, 0, codePage)) << c.what;
      EXPECT_EQ(c.utf8, ToBytes(c.wide, 0, codePage)) << c.what;
    }
  }
}

TEST(TextConversion, InvalidBytesBecomeReplacementCharacters) {
  // Bytes that cannot start or continue a character are replaced one by one, so ED A0 80 gives
  // three replacements. A beginning that was valid as far as it went is replaced as a whole: F0 9F
  // 98 before "x" gives one, and the "x" is kept.
  const std::vector<RoundTrip> cases = {
      {"stray continuation byte", "a\x80z", L"a\uFFFDz"},
      {"overlong form of '/'", "\xC0\xAF", L"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"truncated at the end", "ab\xE2\x82", L"ab\uFFFD"},
      {"truncated before ASCII",
       "\xF0\x9F\x98"
       "x",
       L"\uFFFDx"},
      {"invalid lead byte", "\xFF", L"\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.wide, ToWide(c.utf8)) << c.what;
    SetLastError(0);
    // With the strict flag the same bytes are refused already while measuring, when there is no
    // output at all.
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.utf8.data(),
                                     static_cast<int>(c.utf8.size()), nullptr, 0))
        << c.what;
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError()) << c.what;
  }
}

TEST(TextConversion, UnpairedSurrogatesHaveNoUtf8Form) {
  // A pair written as two units still stands for its character.
  EXPECT_EQ("\xF0\x9F\x98\x80", ToBytes(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}));
  // A low surrogate with no high one before it; by default it is written as U+FFFD, the three
  // bytes EF BF BD.
  const std::wstring lone{L'a', wchar_t(0xDC00), L'b'};
  EXPECT_EQ(
      "a\xEF\xBF\xBD"
      "b",
      ToBytes(lone));
  SetLastError(0);
  EXPECT_EQ(0, WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone.data(), 3, nullptr, 0,
                                   nullptr, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError());

  // The ANSI code page reports the replacement and takes a default character.
  char out[8] = {};
  BOOL usedDefault = FALSE;
  // The default character takes one byte where U+FFFD would take three, so the result is 3 bytes.
  EXPECT_EQ(3, WideCharToMultiByte(CP_ACP, 0, lone.data(), 3, out, sizeof out, "?", &usedDefault));
  // Counted input brings no terminator with it; the zeroed buffer supplies the one this comparison
  // needs.
  EXPECT_STREQ("a?b", out);
  EXPECT_TRUE(usedDefault);
}

TEST(TextConversion, TerminatedInputCountsItsTerminator) {
  wchar_t wide[8];
  // A length of -1 means the input runs to its terminator, which is converted and counted: the
  // euro sign, two letters and the terminator make 4.
  EXPECT_EQ(4, MultiByteToWideChar(CP_UTF8, 0,
                                   "\xE2\x82\xAC"
                                   "ab",
                                   -1, nullptr, 0));
  EXPECT_EQ(4, MultiByteToWideChar(CP_UTF8, 0,
                                   "\xE2\x82\xAC"
                                   "ab",
                                   -1, wide, 8));
  EXPECT_EQ(std::wstring(L"\u20AC"
                         L"ab"),
            wide);
  char bytes[8];
  // The euro sign takes 3 bytes, so 3 + 1 + 1 and the terminator make 6.
  EXPECT_EQ(6, WideCharToMultiByte(CP_UTF8, 0,
                                   L"\u20AC"
                                   L"ab",
                                   -1, bytes, 8, nullptr, nullptr));
  EXPECT_STREQ(
      "\xE2\x82\xAC"
      "ab",
      bytes);
}

TEST(TextConversion, RefusesBadArgumentsTheWindowsWay) {
  struct Case {
    const char* what;
    std::function<int()> call;
    LONG error;
  };
  // Both outputs are short on purpose: "abc" needs three elements and the euro sign three bytes,
  // while each has two.
  wchar_t wide[2];
  char bytes[2];
  BOOL used = FALSE;
  const std::vector<Case> cases = {
      {"zero-length input", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 2); },
       ERROR_INVALID_PARAMETER},
      {"null input", [&] { return MultiByteToWideChar(CP_UTF8, 0, nullptr, 1, wide, 2); },
       ERROR_INVALID_PARAMETER},
      {"output too small", [&] { return MultiByteToWideChar(CP_UTF8, 0, "abc", 3, wide, 2); },
       ERROR_INSUFFICIENT_BUFFER},
      {"flag UTF-8 does not take",
       [&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", 1, wide, 2); },
       ERROR_INVALID_FLAGS},
      {"narrow output too small",
       [&] { return WideCharToMultiByte(CP_UTF8, 0, L"\u20AC", 1, bytes, 2, nullptr, nullptr); },
       ERROR_INSUFFICIENT_BUFFER},
      {"default-character report with UTF-8",
       [&] { return WideCharToMultiByte(CP_UTF8, 0, L"a", 1, bytes, 2, nullptr, &used); },
       ERROR_INVALID_PARAMETER},
      {"length below -1",
       [&] { return WideCharToMultiByte(CP_UTF8, 0, L"a", -2, bytes, 2, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SetLastError(0);
    EXPECT_EQ(0, c.call()) << c.what;
    EXPECT_EQ(static_cast<DWORD>(c.error), GetLastError()) << c.what;
  }
}

TEST(TextConversionDeathTest, OtherCodePagesFailLoudly) {
  wchar_t wide[2];
  // An unsupported code page ends the process with a message naming the call, where a failure
  // result could go unnoticed.
  EXPECT_DEATH(MultiByteToWideChar(1252, 0, "a", 1, wide, 2), "MultiByteToWideChar");
}

}  // namespace

// Names without case: Unicode's simple case folding, one code point to one.
struct NoCaseCase {
  const char* what;
  std::wstring a;
  std::wstring b;
  // Negative, zero or positive for a before, equal to or after b.
  int order;  // of a against b, after folding
};

const std::vector<NoCaseCase>& NoCaseCases() {
  // Folding goes to small letters, which shows in the order: "a" (0x61) comes after "_" (0x5F),
  // whereas capital "A" (0x41) would come before it. One code point never becomes two, so the
  // sharp s (0xDF) is compared with a single "s" (0x73) and comes after it.
  static const std::vector<NoCaseCase> cases = {
      {"ASCII", L"Layer 01", L"LAYER 01", 0},
      {"Latin-1 accents", L"\u00E9b\u00E8ne", L"\u00C9B\u00C8NE", 0},
      {"Latin Extended-A pairs", L"\u0141\u00F3d\u017A", L"\u0142\u00D3D\u0179", 0},
      {"Greek final sigma", L"\u03C3\u03BF\u03C6\u03CC\u03C2", L"\u03A3\u039F\u03A6\u038C\u03A3",
       0},
      {"Cyrillic", L"\u041F\u0440\u0438\u0432\u0435\u0442", L"\u043F\u0420\u0418\u0412\u0415\u0422",
       0},
      {"Kelvin sign is k", L"\u212A", L"k", 0},
      {"long s is s", L"\u017F", L"S", 0},
      {"title-case digraph", L"\u01C5", L"\u01C4", 0},
      {"capital sharp s is sharp s", L"\u1E9E", L"\u00DF", 0},
      {"Cherokee folds to capitals", L"\uAB70\u13F8", L"\u13A0\u13F0", 0},
      {"outside the BMP", L"\U00010400\U0001E921", L"\U00010428\U0001E943", 0},
      {"sharp s is not ss (full folding only)", L"stra\u00DFe", L"STRASSE", 1},
      {"dotted capital I has no simple folding", L"\u0130", L"i", 1},
      {"letters before the underscore", L"a", L"_", 1},
      {"case does not decide the order", L"alpha", L"BETA", -1},
      {"a prefix comes first", L"Layer", L"layer 2", -1},
      {"different letters", L"\u00E9", L"E", 1},
  };
  return cases;
}

TEST(CaseFolding, CompareStringOrdinalIgnoringCaseFoldsEachCodePoint) {
  for (const NoCaseCase& c : NoCaseCases()) {
    SCOPED_TRACE(c.what);
    // Turns the sign used in the table into the result codes of the Windows call.
    const int expected =
        c.order < 0 ? CSTR_LESS_THAN : (c.order > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL);
    EXPECT_EQ(expected, CompareStringOrdinal(c.a.c_str(), -1, c.b.c_str(), -1, TRUE));
    // The codes for less, equal and greater are 1, 2 and 3, so 4 minus the code is the answer with
    // the operands swapped: 1 and 3 change places and 2 stays.
    EXPECT_EQ(4 - expected, CompareStringOrdinal(c.b.c_str(), -1, c.a.c_str(), -1, TRUE));
    EXPECT_EQ(c.order, orvex::CompareNoCase(c.a, c.b));
    // Two texts must fold to the same string exactly when they compare as equal, or lookups by
    // folded name and comparisons would disagree.
    EXPECT_EQ(orvex::FoldCase(c.a) == orvex::FoldCase(c.b), c.order == 0);
  }
}

TEST(CaseFolding, CompareStringOrdinalTakesCountsAndRefusesBadArguments) {
  struct Case {
    const char* what;
    std::wstring a;
    int countA;
    std::wstring b;
    int countB;
    BOOL ignoreCase;
    int expected;
  };
  // A count limits what is read, so "abcdef" with 3 equals "ABC". It also carries the comparison
  // past an embedded NUL, where "b" against "c" decides. Without the flag the code values count:
  // "a" (0x61) is greater than "A" (0x41).
  const std::vector<Case> cases = {
      {"case counts without the flag", L"abc", -1, L"ABC", -1, FALSE, CSTR_GREATER_THAN},
      {"equal text", L"abc", -1, L"abc", -1, FALSE, CSTR_EQUAL},
      {"counted prefix", L"abcdef", 3, L"ABC", -1, TRUE, CSTR_EQUAL},
      {"embedded terminator compared", std::wstring(L"a\0b", 3), 3, std::wstring(L"A\0c", 3), 3,
       TRUE, CSTR_LESS_THAN},
      {"empty counts", L"x", 0, L"", -1, TRUE, CSTR_EQUAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.expected,
              CompareStringOrdinal(c.a.data(), c.countA, c.b.data(), c.countB, c.ignoreCase));
  }
  SetLastError(0);
  EXPECT_EQ(0, CompareStringOrdinal(nullptr, -1, L"a", -1, TRUE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  SetLastError(0);
  // -1 is the one negative count with a meaning; -2 is refused.
  EXPECT_EQ(0, CompareStringOrdinal(L"a", -2, L"a", -1, TRUE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
}

TEST(CaseFolding, CodePointsWithoutAFoldingAreThemselves) {
  // U+00D7 lies among the accented capitals without being a letter, so a rule for that whole range
  // would wrongly change it. The last values are a surrogate, the highest code point and two
  // numbers outside Unicode, which also come back unchanged.
  for (const wchar_t c : {L'0', L'z', L'_', wchar_t(0x00D7), wchar_t(0x0131), wchar_t(0x3042),
                          wchar_t(0xD800), wchar_t(0x10FFFF), wchar_t(0x110000), wchar_t(-1)}) {
    EXPECT_EQ(c, orvex::FoldCase(c)) << static_cast<long>(c);
  }
}

TEST(Utf16Codec, PairsJoinAndLoneSurrogatesPassThrough) {
  struct Case {
    const char* what;
    std::wstring text;
    std::u16string units;
  };
  // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
  // give DE00. A lone surrogate is kept as it is, unlike in the UTF-8 conversion, so even broken
  // text survives the way there and back.
  const std::vector<Case> cases = {
      {"BMP", L"\u00E9\u20AC", u"\u00E9\u20AC"},
      {"outside the BMP", L"A\U0001F600", u"A\xD83D\xDE00"},
      {"lone high surrogate", std::wstring{L'a', wchar_t(0xD800)}, std::u16string{u'a', 0xD800}},
      {"lone low surrogate", std::wstring{wchar_t(0xDC00), L'b'}, std::u16string{0xDC00, u'b'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.units, orvex::ToUtf16(c.text));
    EXPECT_EQ(c.text, orvex::FromUtf16(c.units));
  }
  // No pair can express a value above U+10FFFF, so it is replaced. This cannot be undone, which is
  // why it stands outside the table that tests both directions.
  EXPECT_EQ(u"\xFFFD", orvex::ToUtf16(std::wstring(1, wchar_t(0x110000))));
}

TEST(CheckedCopy, WcsncpySCopiesTruncatesAndRefuses) {
  struct Case {
    const char* name;
    size_t size;
    const wchar_t* source;
    size_t count;
    errno_t result;
    const wchar_t* copied;
  };
  // The size includes the terminator, so "abc" needs 4. When the text does not fit, _TRUNCATE
  // keeps what does and reports STRUNCATE: size 3 leaves "ab". With a plain count nothing is cut
  // to fit: 5 characters into 3 places give ERANGE and an empty string.
  const Case cases[] = {
      {"fits", 8, L"abc", _TRUNCATE, 0, L"abc"},
      {"exactly fits", 4, L"abc", _TRUNCATE, 0, L"abc"},
      {"truncated", 3, L"abcdef", _TRUNCATE, STRUNCATE, L"ab"},
      {"count limits", 8, L"abcdef", 2, 0, L"ab"},
      {"count within room", 3, L"abcdef", 2, 0, L"ab"},
      {"too long without truncation", 3, L"abcdef", 5, ERANGE, L""},
      {"null source", 8, nullptr, _TRUNCATE, EINVAL, L""},
      {"empty source", 8, L"", _TRUNCATE, 0, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled without a terminator, so reading the buffer back relies on the call having written
    // one, also where it fails. No size in the table exceeds these 8 elements.
    wchar_t buffer[8] = {L'x', L'x', L'x', L'x', L'x', L'x', L'x', L'x'};
    EXPECT_EQ(wcsncpy_s(buffer, c.size, c.source, c.count), c.result);
    EXPECT_EQ(std::wstring(buffer), c.copied);
  }
  wchar_t buffer[4];
  EXPECT_EQ(wcsncpy_s(nullptr, 4, L"a", _TRUNCATE), EINVAL);
  // With a size of zero there is no room even for a terminator.
  EXPECT_EQ(wcsncpy_s(buffer, 0, L"a", _TRUNCATE), EINVAL);
  // The array form takes the array's size.
  EXPECT_EQ(wcsncpy_s(buffer, L"abcdef", _TRUNCATE), STRUNCATE);
  // Four elements leave room for three characters and the terminator.
  EXPECT_EQ(std::wstring(buffer), L"abc");
}
