/*
 * Exercises the string class: line ends, searching, comparison, editing in place, narrow-text
 * forms, automation strings, file names and the clipboard. The narrow literals are UTF-8, so an
 * accented letter takes two bytes there and one wchar_t in the string. Many editing calls change
 * the object and also return a number, which the tests check next to the text. The clipboard test
 * passes text through a real edit window in both directions.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CZVKString.h"
#include "mfc/CException.h"
#include "report/ZVKReportStrings.h"

namespace {

// A lone CR, a lone LF and a CR LF pair each become one pair, so CR CR LF gives two: the first CR
// stands alone, the rest is already a pair.
TEST(ReportString, NormalizeLineEndsToCrLf) {
  const struct {
    const wchar_t* text;
    const wchar_t* expected;
  } cases[] = {
      {L"a\rb\nc\r\n", L"a\r\nb\r\nc\r\n"},
      {L"\n\n", L"\r\n\r\n"},
      {L"\r\r\n", L"\r\n\r\n"},
      {L"plain", L"plain"},
      {L"", L""},
  };
  for (const auto& c : cases) {
    CZVKString s(c.text);
    s.NormalizeLineEndsToCrLf();
    EXPECT_STREQ(s.AsWide(), c.expected);
    EXPECT_EQ(s.GetLength(), static_cast<int>(std::wcslen(c.expected)));
  }
}

TEST(ReportString, SearchingAndComparing) {
  const CZVKString s(L"Report.TXT");
  EXPECT_EQ(s.FindChar(L'.', 0), 6);
  EXPECT_EQ(s.FindChar(L'T', 8), 9);
  EXPECT_EQ(s.FindChar(L'x', 0), -1);
  EXPECT_TRUE(s.Contains(L"rt.T"));
  EXPECT_FALSE(s.Contains(L"rt.t"));  // case-sensitive
  EXPECT_FALSE(s != L"report.txt");   // ignoring case
  EXPECT_TRUE(s != L"report.tx");
  EXPECT_FALSE(L"REPORT.txt" != s);
  EXPECT_TRUE(s < L"s");
  EXPECT_TRUE(s > L"Q");
  EXPECT_TRUE(s <= L"REPORT.TXT");
  EXPECT_TRUE(s >= L"report.txt");
  // The span stops at the first character outside the set: the small r after Repo.
  EXPECT_STREQ(s.SpanIncluding(L"Reop").AsWide(), L"Repo");
  EXPECT_STREQ(s.SpanExcluding(L".").AsWide(), L"Report");
  EXPECT_STREQ(CZVKString(L"A\x00e9").ToHex().AsWide(), L"004100E9");
}

TEST(ReportString, EditingInPlace) {
  CZVKString s(L"xxabx");
  // Trimming and replacing return the number of characters removed or changed, 0 when old and new
  // are equal; the inserts return the new length, first 3 + 2 = 5.
  EXPECT_EQ(s.TrimLeftChar(L'x'), 2);
  EXPECT_STREQ(s.AsWide(), L"abx");
  EXPECT_EQ(s.ReplaceChar(L'x', L'y'), 1);
  EXPECT_EQ(s.ReplaceChar(L'a', L'a'), 0);
  EXPECT_STREQ(s.AsWide(), L"aby");
  EXPECT_EQ(s.ReplaceAnsiChar('b', 'B'), 1);
  EXPECT_EQ(s.Insert(1, L"--"), 5);
  EXPECT_STREQ(s.AsWide(), L"a--By");
  // Positions outside the text are clamped: -4 inserts in front, 99 at the end.
  EXPECT_EQ(s.Insert(-4, L"<"), 6);
  EXPECT_EQ(s.InsertAnsi(99, ">"), 7);
  EXPECT_STREQ(s.AsWide(), L"<a--By>");
  CZVKString empty;
  EXPECT_EQ(empty.ReplaceChar(L'a', L'b'), 0);
  EXPECT_STREQ(empty.AsWide(), L"");
}

TEST(ReportString, AnsiForms) {
  CZVKString s(L"Flügel");
  EXPECT_EQ(s.CompareAnsi("Fl\xC3\xBCgel"), 0);
  EXPECT_NE(s.CompareAnsi("fl\xC3\xBCgel"), 0);
  // Ignoring case does not ignore the accent: u and ü differ.
  EXPECT_EQ(s.CompareNoCaseAnsi("FLUGEL") != 0, true);
  EXPECT_EQ(s.CompareNoCaseAnsi("fl\xC3\xBCGEL"), 0);
  EXPECT_FALSE(s.NotEqualsNoCaseAnsi("FL\xC3\xBCGEL"));
  EXPECT_LT(CZVKString(L"a").Collate(L"b"), 0);
  EXPECT_EQ(CZVKString(L"Abc").CollateNoCase(L"aBC"), 0);
  EXPECT_EQ(CZVKString(L"abc").CollateAnsi("abc"), 0);
  EXPECT_GT(CZVKString(L"B").CollateNoCaseAnsi("a"), 0);
  EXPECT_EQ(s.FindOneOfAnsi("g\xC3\xBC"), 2);
  CZVKString t(L"--x--");
  t.TrimLeftAnyAnsi("-");
  t.TrimRightAnyAnsi("-");
  EXPECT_STREQ(t.AsWide(), L"x");
  EXPECT_EQ(t.InsertCharsAnsi(0, '*', 2), 3);
  EXPECT_STREQ(t.AsWide(), L"**x");
  t.SetCountAnsi("abcdef", 3);
  EXPECT_STREQ(t.AsWide(), L"abc");
  EXPECT_STREQ(CZVKString(L"aab").SpanIncludingAnsi("a").AsWide(), L"aa");
  EXPECT_STREQ(CZVKString(L"aab").SpanExcludingAnsi("b").AsWide(), L"aa");

  char* buffer = t.AllocAnsiBuffer(8);
  ASSERT_NE(buffer, nullptr);
  // Writing to the buffer is half the job: SetFromAnsiCopy must follow to turn the bytes into the
  // string's text. 6 bytes and a terminator fit the 8, and 4 characters result.
  std::strcpy(buffer, "gr\xC3\xBC\xC3\x9F");
  t.SetFromAnsiCopy();
  EXPECT_STREQ(t.AsWide(), L"grüß");
}

TEST(ReportString, AutomationStrings) {
  const CZVKString s(L"Flügel");
  BSTR text = s.AllocSysString();
  EXPECT_EQ(SysStringLen(text), 6u);
  EXPECT_STREQ(text, L"Flügel");
  // SetSysString takes the address because it replaces the BSTR held there. The caller still owns
  // the result, and one SysFreeString at the end is enough.
  CZVKString(L"other").SetSysString(&text);
  EXPECT_STREQ(text, L"other");
  SysFreeString(text);
}

TEST(ReportString, RandomTextStaysInItsRange) {
  CZVKString s;
  s.SetRandom(500);
  ASSERT_EQ(s.GetLength(), 500);
  for (int i = 0; i < 500; ++i) {
    EXPECT_GE(s.GetAt(i), L' ');
    EXPECT_LE(s.GetAt(i), L'z');
  }
}

TEST(ReportString, FileNamesAndTheTempFolder) {
  EXPECT_TRUE(CZVKString(L"report (1).txt").IsValidFileName());
  for (const wchar_t* bad : {L"a\\b", L"a:b", L"a*", L"a?", L"a\"", L"a<", L"a>", L"a|", L"a/b"})
    EXPECT_FALSE(CZVKString(bad).IsValidFileName()) << bad;
  CZVKString temp;
  EXPECT_GT(temp.SetToTempFolder(), 0);
  EXPECT_GT(temp.GetLength(), 0);
  const wchar_t last = temp.GetAt(temp.GetLength() - 1);
  // The folder comes without a separator at its end, so a caller has to add one before a file
  // name.
  EXPECT_TRUE(last != L'/' && last != L'\\');
  EXPECT_STREQ(ZVKTempFolder().AsWide(), temp.AsWide());
}

TEST(ReportString, ClipboardRoundTripThroughAnEdit) {
  HWND parent = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
  // ES_AUTOHSCROLL lets the edit take text wider than its 150 pixels.
  HWND edit = CreateWindowExW(0, L"Edit", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 150, 20, parent,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);

  // The string onto the clipboard, pasted by the edit.
  EXPECT_TRUE(CZVKString(L"Flügel 1").CopyToClipboard(parent));
  SendMessageW(edit, WM_PASTE, 0, 0);
  wchar_t text[64];
  GetWindowTextW(edit, text, 64);
  EXPECT_STREQ(text, L"Flügel 1");

  // The edit's copy back into a string.
  SetWindowTextW(edit, L"from the edit");
  SendMessageW(edit, EM_SETSEL, 0, 4);
  SendMessageW(edit, WM_COPY, 0, 0);
  CZVKString pasted(L"old");
  EXPECT_TRUE(pasted.PasteFromClipboard(parent));
  EXPECT_STREQ(pasted.AsWide(), L"from");

  // Held open by someone else: both refuse and change nothing.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(CZVKString(L"x").CopyToClipboard(parent));
  EXPECT_FALSE(pasted.PasteFromClipboard(parent));
  EXPECT_STREQ(pasted.AsWide(), L"from");
  CloseClipboard();
  // Destroying the parent also destroys its child, the edit.
  DestroyWindow(parent);
}

}  // namespace
