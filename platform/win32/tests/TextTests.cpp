#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Converts with the two-call pattern that callers use: measure, then convert.
std::wstring ToWide(const std::string& bytes, DWORD flags = 0, UINT codePage = CP_UTF8) {
  const int n = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()),
                                    nullptr, 0);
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
    for (UINT codePage : {CP_UTF8, CP_ACP}) {
      EXPECT_EQ(c.wide, ToWide(c.utf8, 0, codePage)) << c.what;
      EXPECT_EQ(c.utf8, ToBytes(c.wide, 0, codePage)) << c.what;
    }
  }
}

TEST(TextConversion, InvalidBytesBecomeReplacementCharacters) {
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
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.utf8.data(),
                                     static_cast<int>(c.utf8.size()), nullptr, 0))
        << c.what;
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION), GetLastError()) << c.what;
  }
}

TEST(TextConversion, UnpairedSurrogatesHaveNoUtf8Form) {
  // A pair written as two units still stands for its character.
  EXPECT_EQ("\xF0\x9F\x98\x80", ToBytes(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}));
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
  EXPECT_EQ(3, WideCharToMultiByte(CP_ACP, 0, lone.data(), 3, out, sizeof out, "?", &usedDefault));
  EXPECT_STREQ("a?b", out);
  EXPECT_TRUE(usedDefault);
}

TEST(TextConversion, TerminatedInputCountsItsTerminator) {
  wchar_t wide[8];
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
  EXPECT_DEATH(MultiByteToWideChar(1252, 0, "a", 1, wide, 2), "MultiByteToWideChar");
}

}  // namespace
