/*
 * Checks CString slicing, searching, comparing, conversion from UTF-8 and joining against literal
 * results.
 */
#include "mfc/CString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CString, SlicesClampToTheText) {
  const CString s(L"hello");
  // Out-of-range arguments shrink to what exists. In Mid(-2, 2) the start moves up to 0 and the
  // count stays 2, giving he; Mid(4, 9) has one character left, giving o.
  struct Case {
    CString slice;
    const wchar_t* expected;
  } cases[] = {
      {s.Left(2), L"he"},  {s.Left(9), L"hello"}, {s.Left(-1), L""},      {s.Mid(1, 3), L"ell"},
      {s.Mid(3), L"lo"},   {s.Mid(-2, 2), L"he"}, {s.Mid(4, 9), L"o"},    {s.Mid(7), L""},
      {s.Mid(1, -1), L""}, {s.Right(2), L"lo"},   {s.Right(9), L"hello"}, {s.Right(-1), L""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.slice.GetString(), c.expected);
}

TEST(CString, SearchAndCompare) {
  const CString s(L"a/b/c");
  EXPECT_EQ(s.Find(L'/'), 1);
  EXPECT_EQ(s.Find(L'/', 2), 3);
  EXPECT_EQ(s.Find(L'/', 9), -1);
  EXPECT_EQ(s.Find(L"b/c"), 2);
  EXPECT_EQ(s.Find(L"x"), -1);
  EXPECT_EQ(s.ReverseFind(L'/'), 3);
  EXPECT_EQ(s.ReverseFind(L'x'), -1);

  EXPECT_EQ(s.Compare(L"a/b/c"), 0);
  EXPECT_LT(s.Compare(L"a/c"), 0);
  EXPECT_EQ(CString(L"ABC").CompareNoCase(L"abc"), 0);
  EXPECT_TRUE(s == L"a/b/c");
  EXPECT_TRUE(L"a/b/c" == s);
  EXPECT_TRUE(s != CString(L"a"));
  EXPECT_TRUE(CString(L"a") < CString(L"b"));
}

TEST(CString, NarrowTextIsUtf8AndConcatenationJoins) {
  // The literal is split so that the hex escape doesn't swallow the e as another digit. Its 7
  // bytes decode to 5 characters, two of them from byte pairs.
  CString s(
      "Gr\xC3\xBC\xC3\x9F"
      "e");
  EXPECT_EQ(s.GetLength(), 5);
  EXPECT_STREQ(s.GetString(), L"Gr\u00FC\u00DFe");
  // The casts choose between the narrow and wide constructors; a bare nullptr would fit both.
  EXPECT_TRUE(CString(static_cast<LPCSTR>(nullptr)).IsEmpty());
  EXPECT_TRUE(CString(static_cast<LPCWSTR>(nullptr)).IsEmpty());

  CString joined = L"<" + CString(L"a") + L'-' + L"b";
  joined += L'>';
  EXPECT_STREQ(static_cast<LPCWSTR>(joined), L"<a-b>");
  EXPECT_EQ(std::wstring(CString(L"abcdef", 3)), L"abc");
}

}  // namespace
