/*
 * Pins down the behaviour of a wide string class and of the path, locale and number helpers around
 * it. A string starts on a shared read-only empty text with capacity 0, and gets a buffer of its
 * own when text or room is needed; later tests build on that for growth, for handing buffers over
 * and for editing from its own memory. Most edge cases are rows of tables, each run on a fresh
 * string. Indexes count wide units, null text mostly acts like empty text, and formatting must not
 * follow the current locale. Tag repair is checked through both the repaired text and the debugger
 * output.
 */
#include "CZVKString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string>

#include "CommaDecimalLocaleTest.h"
#include "ScopedTempFolder.h"
#include "ZVKAllocator.h"
#include "ZVKCLocale.h"
#include "ZVKFiles.h"

namespace {

// Gives a std::wstring so that comparisons are exact. The string's own == ignores case and would
// let a wrong case pass.
std::wstring Text(const CZVKString& s) { return s.AsWide(); }

// Growth

TEST(CZVKStringGrowth, CapacityFromEmptyFollowsTheGrowthRule) {
  struct Case {
    std::uint64_t request;
    bool exact;
    std::uint64_t capacity;
  } cases[] = {
      {0, false, 33},      {31, false, 33},         {32, false, 129},
      {1000, false, 4001}, {100000, false, 400001}, {100001, false, 110002},
      {0, true, 1},        {31, true, 32},          {100001, true, 100002},
  };
  // The capacity includes the terminator. Requests below 32 get 32 + 1; from there up to 100000 it
  // is four times the request plus one, so 32 gives 129; above that a tenth is added, so 100001
  // gives 110001 + 1 = 110002. An exact request gets just one unit more than asked.
  for (const Case& c : cases) {
    CZVKString s;
    EXPECT_EQ(s.Capacity(), 0u);
    s.Reserve(c.request, c.exact);
    EXPECT_EQ(s.Capacity(), c.capacity) << c.request << (c.exact ? " exact" : "");
    EXPECT_STREQ(s.AsWide(), L"");
  }
}

TEST(CZVKStringGrowth, EnoughRoomKeepsTheBufferAndGrowingKeepsTheText) {
  CZVKString s(L"abc");
  const wchar_t* buffer = s.AsWide();
  // 32 characters and the terminator just fit into 33 units, so the buffer stays. The next
  // request, 40, doesn't fit and gives 4 * 40 + 1 = 161.
  s.Reserve(32);
  EXPECT_EQ(s.AsWide(), buffer);
  EXPECT_EQ(s.Capacity(), 33u);
  s.Reserve(40);
  EXPECT_EQ(s.Capacity(), 161u);
  EXPECT_EQ(Text(s), L"abc");
  // Grow takes the number as it is, 500 + 1, without the growth rule that would give 2001.
  s.Grow(500);
  EXPECT_EQ(s.Capacity(), 501u);
  EXPECT_EQ(Text(s), L"abc");
}

TEST(CZVKStringGrowth, EqualOrEmptyAssignmentKeepsTheBuffer) {
  CZVKString s(L"same text");
  const wchar_t* buffer = s.AsWide();
  s.Set(L"same text");
  EXPECT_EQ(s.AsWide(), buffer);
  // Assigning empty text shortens the string but keeps its buffer. Length 0 therefore doesn't
  // imply capacity 0, as it does for a new string.
  s = L"";
  EXPECT_EQ(s.AsWide(), buffer);
  EXPECT_EQ(s.Length(), 0);
  EXPECT_EQ(s.Capacity(), 33u);
}

// The shared empty text is read-only memory: any write to it would crash here.
TEST(CZVKStringGrowth, EmptyStringsNeverWriteTheSharedText) {
  CZVKString s;
  s.Delete(0, 5);
  s.Truncate(0);
  s.TrimLeft();
  s.TrimRight();
  s.MakeUpper();
  s.NormalizeLineEnds();
  EXPECT_EQ(s.Replace(L"a", L"b"), 0);
  EXPECT_EQ(s.Remove(L'a'), 0);
  s.SetAnsiAt(0, 'x');
  // Capacity 0 after all these calls shows that none of them allocated a buffer just to find
  // nothing to do.
  EXPECT_EQ(s.Capacity(), 0u);

  // The caller may write through this pointer, so even a request for 0 characters must yield a
  // buffer of the string's own and not the shared text.
  wchar_t* own = s.GetBuffer(0);
  EXPECT_NE(own, CZVKString().AsWide());
  EXPECT_EQ(s.Capacity(), 33u);

  CZVKString empty;
  // The caller owns what Detach returns and releases it with ZVKFree. An empty string must
  // therefore hand out an allocated empty text, because the shared one can't be freed.
  wchar_t* detached = empty.Detach();
  EXPECT_STREQ(detached, L"");
  ZVKFree(detached);
}

TEST(CZVKStringGrowth, AttachAndDetachHandOverTheBuffer) {
  CZVKString s(L"hello");
  wchar_t* buffer = s.Detach();
  EXPECT_STREQ(buffer, L"hello");
  EXPECT_EQ(s.Capacity(), 0u);
  EXPECT_EQ(s.Length(), 0);

  CZVKString t;
  // From here t owns the buffer, which is why the test doesn't free it. Attach goes by the text
  // alone: 5 characters and the terminator make capacity 6, whatever the real size of the block.
  t.Attach(buffer);
  EXPECT_EQ(t.AsWide(), buffer);
  EXPECT_EQ(t.Length(), 5);
  EXPECT_EQ(t.Capacity(), 6u);
}

// Movable results

TEST(CZVKStringMovable, ResultsHandOverTheirBufferNamedStringsAreCopied) {
  CZVKString a(L"abc"), b(L"def");

  CZVKString sum = a + b;  // the result itself, still movable
  const wchar_t* buffer = sum.AsWide();
  CZVKString target(L"old");
  // The same address in the target proves that the buffer moved and wasn't copied. The source
  // falls back to the empty state with capacity 0.
  target = std::move(sum);
  EXPECT_EQ(target.AsWide(), buffer);
  EXPECT_EQ(Text(target), L"abcdef");
  EXPECT_EQ(Text(sum), L"");
  EXPECT_EQ(sum.Capacity(), 0u);

  CZVKString again = a + b;
  CZVKString constructed(std::move(again));
  EXPECT_EQ(Text(constructed), L"abcdef");
  EXPECT_EQ(again.Capacity(), 0u);

  // A named string, even one holding a result, is copied and stays intact.
  CZVKString named = a + b;
  CZVKString first, second;
  first = named;
  second = named;
  EXPECT_EQ(Text(named), L"abcdef");
  EXPECT_EQ(Text(first), L"abcdef");
  EXPECT_EQ(Text(second), L"abcdef");
  EXPECT_NE(first.AsWide(), named.AsWide());

  // Moving a string that is no result still copies.
  CZVKString plain(L"plain");
  // std::move alone doesn't empty the source: a string built from plain text is copied. Code must
  // not count on a moved-from string being empty.
  first = std::move(plain);
  EXPECT_EQ(Text(plain), L"plain");

  // Mid over the whole text is a movable copy.
  CZVKString whole = a.Mid(0, 10);
  buffer = whole.AsWide();
  EXPECT_NE(buffer, a.AsWide());
  first = std::move(whole);
  EXPECT_EQ(first.AsWide(), buffer);
  EXPECT_EQ(Text(a), L"abc");
}

TEST(CZVKStringMovable, OperatorPlusForms) {
  CZVKString s(L"mid");
  EXPECT_EQ(Text(s + CZVKString(L"!")), L"mid!");
  EXPECT_EQ(Text(s + L"dle"), L"middle");
  EXPECT_EQ(Text(s + L'x'), L"midx");
  EXPECT_EQ(Text(L'<' + s), L"<mid");
  EXPECT_EQ(Text(L"a " + s), L"a mid");
  // The cast picks the wide pointer form, and null adds nothing.
  EXPECT_EQ(Text(s + static_cast<const wchar_t*>(nullptr)), L"mid");
  EXPECT_EQ(Text(CZVKString() + CZVKString()), L"");
}

// Construction and narrow text

TEST(CZVKStringText, ConstructionTakesAtMostTheText) {
  const wchar_t shortText[] = {L'a', L'b', L'\0'};  // nothing readable behind it
  // The count is only an upper limit. The copy has to stop at the terminator after two characters,
  // since the array has just three units.
  CZVKString s(shortText, 100);
  EXPECT_EQ(Text(s), L"ab");
  EXPECT_EQ(s.Length(), 2);
  EXPECT_EQ(Text(CZVKString(L"abcdef", 3)), L"abc");
  EXPECT_EQ(Text(CZVKString(L"abc", 0)), L"");
  // A bare nullptr would fit both the wide and the narrow pointer constructor, so each cast picks
  // one.
  EXPECT_EQ(Text(CZVKString(static_cast<const wchar_t*>(nullptr))), L"");
  EXPECT_EQ(Text(CZVKString(static_cast<const char*>(nullptr))), L"");
  EXPECT_EQ(Text(CZVKString(L'x')), L"x");
  EXPECT_EQ(Text(CZVKString('y')), L"y");
  EXPECT_EQ(Text(CZVKString(CString(L"from mfc"))), L"from mfc");
  // An MFC string is taken as it stands by assignment and appending too.
  CZVKString fromMfc;
  fromMfc = CString(L"mfc");
  fromMfc += CString(L" and");
  fromMfc.Append(CString(L" more"));
  EXPECT_EQ(Text(fromMfc), L"mfc and more");

  CZVKString appended(L"x");
  appended.AppendCount(shortText, 50);
  EXPECT_EQ(Text(appended), L"xab");
}

TEST(CZVKStringText, SetAnsiCountsWideUnitsOfMultiByteText) {
  CZVKString s;
  // The literal is split before the e because a hex escape takes every hex digit that follows, and
  // \\x9Fe would be read as one escape.
  s.SetAnsi(
      "Gr\xC3\xBC\xC3\x9F"
      "e \xF0\x9F\x98\x80");  // "Grüße 😀": 11 bytes
  // Each character here takes one wide unit, the emoji too, which needs a wchar_t that can hold a
  // whole code point.
  EXPECT_EQ(s.Length(), 7);
  EXPECT_EQ(Text(s), L"Gr\u00FC\u00DFe \U0001F600");
  // The index counts wide units, not bytes. Unit 2 is U+00FC, stored in UTF-8 as C3 BC, and the
  // first byte is returned. Index 7 is the end of the text and gives the terminator, although byte
  // 7 of the UTF-8 text is a space.
  EXPECT_EQ(static_cast<unsigned char>(s.GetAnsiAt(2)), 0xC3u);
  EXPECT_EQ(s.GetAnsiAt(7), '\0');
  EXPECT_EQ(ZVKAnsiToWideChar('A'), L'A');
  EXPECT_EQ(ZVKWideToAnsiChar(L'A'), 'A');

  s.SetAnsiAt(0, 'K');
  s.SetAnsiAt(99, 'X');  // outside the text: nothing
  EXPECT_EQ(Text(s), L"Kr\u00FC\u00DFe \U0001F600");
}

TEST(CZVKStringText, NarrowCopyHoldsTheWholeUtf8Text) {
  // 3 units need 9 bytes, more than two bytes a unit.
  CZVKString s(L"\u00FC\u20AC\U0001F600");
  // The three characters need 2 + 3 + 4 = 9 bytes, so a buffer of two bytes a unit, 6 in all,
  // would cut the text.
  EXPECT_STREQ(s.AsNarrow(), "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80");
  const char* first = s.AsNarrow();
  EXPECT_EQ(s.AsNarrow(), first);  // unchanged text keeps its copy
  // Changing the text makes the narrow copy stale, so the pointer taken above must not be used
  // from here on.
  s += L"!";
  EXPECT_STREQ(s.AsNarrow(), "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80!");
  // The source belongs to the string being overwritten. SetAnsi has to finish reading it before it
  // drops or replaces that copy.
  s.SetAnsi(s.AsNarrow());  // from its own narrow copy
  EXPECT_EQ(Text(s), L"\u00FC\u20AC\U0001F600!");
}

// Access

TEST(CZVKStringAccess, PointerAtAndRightPointer) {
  CZVKString s(L"hello");
  struct Case {
    int index;
    // Index 5 is the terminator and still valid, so it yields the empty rest. An index outside 0
    // to 5 falls back to the start of the text instead of failing.
    const wchar_t* expected;
  } pointerAt[] = {{-1, L"hello"}, {0, L"hello"}, {2, L"llo"}, {5, L""}, {6, L"hello"}};
  for (const Case& c : pointerAt) EXPECT_STREQ(s.PointerAt(c.index), c.expected) << c.index;
  // Comparing addresses shows that the empty result really points to the end of this text and not
  // to some other empty text.
  EXPECT_EQ(s.PointerAt(5), s.AsWide() + 5);
  EXPECT_EQ(s.PointerAt(6), s.AsWide());

  // The count is clamped: zero or less gives the empty end, more than the length gives the whole
  // text.
  Case right[] = {{-3, L""}, {0, L""}, {2, L"lo"}, {5, L"hello"}, {9, L"hello"}};
  for (const Case& c : right) EXPECT_STREQ(s.RightPointer(c.index), c.expected) << c.index;
}

TEST(CZVKStringAccess, Mid) {
  CZVKString s(L"hello");
  struct Case {
    int index, count;
    const wchar_t* expected;
  } cases[] = {
      {1, 3, L"ell"}, {-2, 2, L"he"}, {3, 100, L"lo"}, {0, 5, L"hello"},
      {5, 1, L""},    {9, 1, L""},    {2, -1, L""},
  };
  // A negative index is moved to 0 without shortening the count, so (-2, 2) gives \"he\" and not
  // an empty text. A count that reaches past the end takes what is there.
  for (const Case& c : cases) {
    EXPECT_EQ(Text(s.Mid(c.index, c.count)), c.expected) << c.index << "," << c.count;
  }
  EXPECT_EQ(Text(s.Left(2)), L"he");
  EXPECT_EQ(Text(s.Left(-1)), L"");
}

// Comparison and search

TEST(CZVKStringSearch, ComparisonRules) {
  CZVKString s(L"Hello");
  EXPECT_EQ(s.Compare(L"Hello"), 0);
  // The result is only -1, 0 or 1, not a difference of characters: at the first mismatch l comes
  // before p, which gives -1.
  EXPECT_EQ(s.Compare(L"Help"), -1);
  EXPECT_EQ(s.Compare(L"Hell"), 1);
  EXPECT_EQ(s.Compare(nullptr), 1);
  EXPECT_EQ(CZVKString().Compare(nullptr), 0);
  // U+00E9 is 233 and z is 122, so the accented letter sorts behind.
  EXPECT_EQ(CZVKString(L"\u00E9").Compare(L"z"), 1);  // unsigned units
  EXPECT_EQ(s.CompareNoCase(L"hELLO"), 0);
  EXPECT_EQ(s.CompareNoCase(L"help"), -1);
  EXPECT_TRUE(s.EqualsNoCase(L"HELLO"));
  EXPECT_TRUE(s.NotEqualsNoCase(L"HELL"));
  // The == operator ignores case in both operand orders, while Compare doesn't. Use Compare where
  // case matters.
  EXPECT_TRUE(L"hello" == s);
  EXPECT_TRUE(s == L"HELLO");
  EXPECT_FALSE(s == L"help");
}

TEST(CZVKStringSearch, SearchRules) {
  CZVKString s(L"Hello");
  // Empty search text is treated differently by each method: StartsWithNoCase and EndsWith say no,
  // ContainsNoCase says yes, and Find returns the start position.
  EXPECT_FALSE(s.StartsWithNoCase(L""));
  EXPECT_FALSE(s.StartsWithNoCase(nullptr));
  EXPECT_TRUE(s.StartsWithNoCase(L"hEL"));
  EXPECT_FALSE(s.StartsWithNoCase(L"Hello!"));
  EXPECT_TRUE(s.ContainsNoCase(L""));
  EXPECT_TRUE(s.ContainsNoCase(L"ELL"));
  EXPECT_FALSE(s.ContainsNoCase(L"hey"));
  EXPECT_TRUE(s.EndsWith(L"llo"));
  EXPECT_FALSE(s.EndsWith(L"LLO"));
  EXPECT_FALSE(s.EndsWith(L""));
  EXPECT_FALSE(s.EndsWith(L"xHello"));
  EXPECT_EQ(s.ReverseFind(L'l'), 3);
  EXPECT_EQ(s.ReverseFind(L'z'), -1);
  // The earliest match in the string wins, not the order of the listed characters: the l at 2
  // comes before the o at 4.
  EXPECT_EQ(s.FindOneOf(L"zol"), 2);
  EXPECT_EQ(s.FindOneOf(L""), -1);
  EXPECT_EQ(s.FindOneOf(L"xyz"), -1);
  EXPECT_EQ(s.Count(L'l'), 2);

  EXPECT_EQ(s.Find(L"l"), 2);
  EXPECT_EQ(s.Find(L"lo"), 3);
  // The start position is itself searched, and the result counts from the beginning of the string,
  // not from the start position.
  EXPECT_EQ(s.Find(L"l", 3), 3);
  EXPECT_EQ(s.Find(L"l", 4), -1);
  EXPECT_EQ(s.Find(L"LL"), -1);
  EXPECT_EQ(s.Find(L"", 2), 2);
  EXPECT_EQ(s.Find(nullptr), 0);
  EXPECT_EQ(s.Find(L"H", -5), 0);   // start clamped to the text
  EXPECT_EQ(s.Find(L"o", 99), -1);  // never reads past the end
  EXPECT_EQ(s.GetAt(0), L'H');
  EXPECT_EQ(s.GetAt(4), L'o');
  EXPECT_EQ(s.GetAt(5), L'\0');
  EXPECT_EQ(s.GetAt(-1), L'\0');
}

// Editing

TEST(CZVKStringEdit, Replace) {
  struct Case {
    const wchar_t* text;
    const wchar_t* oldText;
    const wchar_t* newText;
    const wchar_t* expected;
    int count;
  } cases[] = {
      {L"a.b.c", L".", L"::", L"a::b::c", 2},
      {L"aXXbXX", L"XX", L"Y", L"aYbY", 2},
      {L"abcabc", L"bc", L"BC", L"aBCaBC", 2},
      {L"abab", L"ab", L"abab", L"abababab", 2},  // the replacement is not scanned again
      {L"aaa", L"a", L"aa", L"aaaaaa", 3},
      {L"abc", L"abc", L"", L"", 1},
      {L"a-b", L"-", nullptr, L"ab", 1},
      {L"hello", L"", L"x", L"hello", 0},
      {L"hello", nullptr, L"x", L"hello", 0},
      {L"hello", L"z", L"x", L"hello", 0},
      {L"", L"a", L"b", L"", 0},
  };
  // The returned count is the number of replacements made. Empty or null search text replaces
  // nothing, while a null replacement deletes each match.
  for (const Case& c : cases) {
    CZVKString s(c.text);
    EXPECT_EQ(s.Replace(c.oldText, c.newText), c.count) << c.text;
    EXPECT_EQ(Text(s), c.expected) << c.text;
    EXPECT_EQ(s.Length(), static_cast<int>(std::wcslen(c.expected)));
  }

  CZVKString many(std::wstring(1000, L'a').c_str());
  EXPECT_EQ(many.Replace(L"a", L"bc"), 1000);
  EXPECT_EQ(many.Length(), 2000);

  // Texts taken from the string itself survive its buffer moving.
  CZVKString own(L"abcabc");
  // The search text is the c inside the string's own buffer. The result has 2 + 40 + 2 + 40 = 84
  // characters, so the buffer has to grow while that pointer is still needed.
  EXPECT_EQ(own.Replace(own.RightPointer(1), std::wstring(40, L'-').c_str()), 2);
  EXPECT_EQ(Text(own), L"ab" + std::wstring(40, L'-') + L"ab" + std::wstring(40, L'-'));
}

TEST(CZVKStringEdit, DeleteAndFriendsStayInsideTheText) {
  struct Case {
    int index, count;
    const wchar_t* expected;
  } cases[] = {
      {1, 2, L"hlo"},  {3, 100, L"hel"}, {10, 2, L"hello"}, {5, 1, L"hello"},
      {-1, 2, L"llo"}, {0, 0, L"hello"}, {0, -3, L"hello"}, {0, 5, L""},
  };
  // As in Mid, a negative index is moved to 0 and the count kept, so (-1, 2) removes \"he\". A
  // start at or behind the end removes nothing, and a count that is too large stops at the end.
  for (const Case& c : cases) {
    CZVKString s(L"hello");
    s.Delete(c.index, c.count);
    EXPECT_EQ(Text(s), c.expected) << c.index << "," << c.count;
    EXPECT_EQ(s.Length(), static_cast<int>(std::wcslen(c.expected)));
  }

  CZVKString s(L"hello");
  // Unlike Delete, DeleteLeft doesn't clamp its count: 6 is more than the 5 characters present, so
  // the text stays whole.
  s.DeleteLeft(6);
  EXPECT_EQ(Text(s), L"hello");
  s.DeleteLeft(2);
  EXPECT_EQ(Text(s), L"llo");
  // Returns the new length, 3 + 2 = 5. An index behind the end, such as 99 below, inserts at the
  // end.
  EXPECT_EQ(s.InsertChars(1, L'*', 2), 5);
  EXPECT_EQ(Text(s), L"l**lo");
  EXPECT_EQ(s.InsertChars(99, L'!', 1), 6);
  EXPECT_EQ(Text(s), L"l**lo!");
  EXPECT_EQ(s.Remove(L'*'), 2);
  EXPECT_EQ(Text(s), L"llo!");
  EXPECT_EQ(s.RemoveAnsi('l'), 2);
  EXPECT_EQ(Text(s), L"o!");
  s.Truncate(1);
  EXPECT_EQ(Text(s), L"o");
  // Truncate only shortens; a length beyond the text changes nothing.
  s.Truncate(5);
  EXPECT_EQ(Text(s), L"o");
}

TEST(CZVKStringEdit, AppendFromItsOwnBuffer) {
  CZVKString s(L"0123456789012345678");
  // Source and target are the same buffer. Twice 19 characters no longer fit the first buffer of
  // 33 units, so the text must survive the move to a larger one.
  s.Append(s);
  EXPECT_EQ(Text(s), L"01234567890123456780123456789012345678");
  // From index 30 of 38 only 8 characters are left, so the count of 100 stops there and the length
  // becomes 46. The terminator and the null text appended next add nothing.
  s.AppendCount(s.PointerAt(30), 100);
  EXPECT_EQ(Text(s), L"0123456789012345678012345678901234567812345678");
  s.AppendChar(L'\0');
  s += static_cast<const wchar_t*>(nullptr);
  EXPECT_EQ(s.Length(), 46);
}

TEST(CZVKStringEdit, TrimmingAndLineEnds) {
  CZVKString s(L" \t\n text \r\n ");
  // Returns the number of characters removed: space, tab, newline, space.
  EXPECT_EQ(s.TrimLeft(), 4);
  s.TrimRight();
  EXPECT_EQ(Text(s), L"text");

  CZVKString chars(L"--+-a-b+--+");
  // An empty or null set of characters trims nothing; it doesn't stand for whitespace.
  chars.TrimLeftAny(L"");
  chars.TrimRightAny(nullptr);
  EXPECT_EQ(Text(chars), L"--+-a-b+--+");
  chars.TrimLeftAny(L"+-");
  // Only the last + goes, because the - before it ends the run. TrimRightAny then takes the rest
  // of the tail, and the - between a and b stays.
  chars.TrimRightChar(L'+');
  EXPECT_EQ(Text(chars), L"a-b+--");
  chars.TrimRightAny(L"-+");
  EXPECT_EQ(Text(chars), L"a-b");

  // A \\r\\n pair becomes one line end and a lone \\r becomes one as well. The closing \\n\\r is
  // no pair and gives two.
  CZVKString lines(L"a\r\nb\rc\n\r");
  lines.NormalizeLineEnds();
  EXPECT_EQ(Text(lines), L"a\nb\nc\n\n");

  CZVKString cased(L"Mixed \u00E4");
  cased.MakeUpper();
  EXPECT_EQ(Text(cased), L"MIXED \u00C4");
  cased.MakeLower();
  EXPECT_EQ(Text(cased), L"mixed \u00E4");
}

// Number tests

TEST(CZVKStringNumbers, IsNumber) {
  struct Case {
    const wchar_t* text;
    bool number;
  } cases[] = {
      {L"1,5", true},    {L"-2e3", true},   {L"+1.", true},    {L"  7  ", true},
      {L" \t ", true},   {L"1.5E-3", true}, {L"--1+", true},   {L"1 2", false},
      {L"1.2.3", false}, {L"1,2.3", false}, {L"1e2e3", false}, {L"1e2E3", false},
      {L"0x10", false},  {L"abc", false},   {L"", false},      {nullptr, false},
  };
  // The test is looser than a conversion: blanks alone pass, and so do stray signs as in \"--1+\".
  // A comma counts as the decimal point, and a second point, comma or exponent fails, as does a
  // blank between digits.
  for (const Case& c : cases) {
    EXPECT_EQ(CZVKString::IsNumber(c.text), c.number) << (c.text ? c.text : L"(null)");
  }
}

TEST(CZVKStringNumbers, ToIntReadsTheLeadingNumber) {
  const struct {
    const wchar_t* text;
    int value;
  } cases[] = {
      {L"42", 42},
      {L" -7x", -7},
      {L"+3", 3},
      {L"1.9", 1},
      {L"abc", 0},
      {L"", 0},
      {L"0x10", 0},
      {L"99999999999", INT_MAX},
      {L"-99999999999", INT_MIN},
  };
  // Reading stops at the first character that is no decimal digit, so \"0x10\" gives 0 and \"1.9\"
  // gives 1. Values outside the int range end at its limit and don't wrap.
  for (const auto& c : cases) EXPECT_EQ(CZVKString(c.text).ToInt(), c.value) << c.text;
}

TEST(CZVKStringNumbers, ToIntReadsOnlyTheFirst260Characters) {
  const struct {
    std::wstring text;
    int value;
  } cases[] = {
      {std::wstring(300, L'0') + L"7", 0},         {std::wstring(260, L'0') + L"7", 0},
      {std::wstring(259, L'0') + L"7", 7},         {std::wstring(258, L' ') + L"42", 42},
      {std::wstring(259, L' ') + L"42", 4},        {std::wstring(256, L' ') + L"-123456", -123},
      {std::wstring(257, L' ') + L"-123456", -12},
  };
  // Padding counts towards the limit. After 259 blanks only the 4 of \"42\" is character 260, so
  // the result is 4; after 256 blanks four characters remain, \"-123\".
  for (const auto& c : cases) {
    EXPECT_EQ(CZVKString(c.text.c_str()).ToInt(), c.value) << c.text.size() << " characters";
  }
}

TEST(CZVKStringText, ToCStringCopiesTheText) {
  const CZVKString s(L"t\u00e9xt");
  CString out(L"old");
  // The returned reference is the argument itself, so the call can be used inside an expression.
  // Its old content is replaced, also by an empty text.
  EXPECT_EQ(&s.ToCString(out), &out);
  EXPECT_EQ(std::wstring(out), L"t\u00e9xt");
  EXPECT_EQ(Text(s), L"t\u00e9xt");
  EXPECT_EQ(std::wstring(CZVKString().ToCString(out)), L"");
}

TEST(CZVKStringNumbers, IsNumberList) {
  struct Case {
    const wchar_t* text;
    int count;
    bool list;
  } cases[] = {
      {L"1,2", 2, true},     {L"1,2,", 2, true},  {L"1,2,any text", 2, true},
      {L" 1 , 2 ", 2, true}, {L"1,2,3", 3, true}, {L"5", 1, true},
      {L"1", 2, false},      {L"1,a", 2, false},  {L"1,2", 3, false},
      {L"1,,2", 3, false},   {L"", 1, false},     {L"1,2", 0, false},
  };
  // The count is a minimum: once that many numbers are found, what follows the next comma may be
  // any text. An empty field is no number, so \"1,,2\" fails for 3, and a count of 0 is refused.
  for (const Case& c : cases) {
    EXPECT_EQ(CZVKString(c.text).IsNumberList(c.count), c.list) << c.text << " / " << c.count;
  }
  EXPECT_TRUE(CZVKString(L"1,2").IsNumberList2());
  EXPECT_FALSE(CZVKString(L"1").IsNumberList2());
  EXPECT_TRUE(CZVKString(L"1,2,3").IsNumberList3());
  EXPECT_TRUE(CZVKString(L"1,2,3,4").IsNumberList4());
  EXPECT_TRUE(CZVKString(L"1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1").IsNumberList16());
  // Fifteen values, one short of what is needed.
  EXPECT_FALSE(CZVKString(L"1,0,0,0,0,1,0,0,0,0,1,0,0,0,0").IsNumberList16());
}

// Formatting

// The global locale writes a decimal comma while a case runs.
class CZVKStringCommaLocale : public orvex::testing::CommaDecimalLocaleTest {
 protected:
  // Formats with the standard library under the locale in force, as a contrast to the string's own
  // formatting.
  static std::wstring GlobalFormat(double value) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%.2f", value);
    return text;
  }
};

TEST_F(CZVKStringCommaLocale, FormattingUsesTheCLocale) {
  // Proves that the decimal comma is active. Without it the checks below would pass even if
  // formatting followed the current locale.
  ASSERT_EQ(GlobalFormat(3.14159), L"3,14");

  CZVKString s;
  EXPECT_TRUE(s.Format(L"%.2f", 3.14159));
  EXPECT_EQ(Text(s), L"3.14");
  // In a wide format %S takes wide text and %s narrow UTF-8 text. Swapping them makes the
  // formatter read an argument as the wrong type.
  EXPECT_TRUE(s.Format(L"%S|%s|%d|%.1f", L"wide \u00E9", "narrow \xC3\xBC", 42, 2.5));
  EXPECT_EQ(Text(s), L"wide \u00E9|narrow \u00FC|42|2.5");
  EXPECT_TRUE(s.FormatAnsi("%s=%.3f", "x", 0.5));
  EXPECT_EQ(Text(s), L"x=0.500");
  EXPECT_EQ(Text(ZVKFormat(L"%d;%S", -7, L"z")), L"-7;z");

  // The thread's locale is back after formatting.
  EXPECT_EQ(GlobalFormat(3.14159), L"3,14");

  // The shared "C" locale reads numbers alike.
  EXPECT_EQ(ZVKCLocale(), ZVKCLocale());
  EXPECT_EQ(strtod_l("2.75", nullptr, ZVKCLocale()), 2.75);
}

TEST_F(CZVKStringCommaLocale, NumberTextsUseTheCLocale) {
  struct Case {
    double value;
    bool asFloat;
    const wchar_t* expected;
  } cases[] = {
      {0.1, false, L"0.1"},     {0.1, true, L"0.1000"},  {1.0 / 3, false, L"0.333333333333333"},
      {-2.5, true, L"-2.5000"}, {1e20, false, L"1e+20"}, {3.4e38, true, nullptr},
  };
  for (const Case& c : cases) {
    CZVKString s;
    if (c.asFloat) {
      s.Set(static_cast<float>(c.value));
    } else {
      s.Set(c.value);
    }
    // The row without expected text is 3.4e38, whose four-decimal form has dozens of digits. Only
    // its length and the missing comma are checked, which still shows that the text is whole.
    if (c.expected != nullptr) {
      EXPECT_EQ(Text(s), c.expected);
    }
    EXPECT_EQ(s.Length(), static_cast<int>(std::wcslen(s.AsWide())));
    EXPECT_EQ(std::wcschr(s.AsWide(), L','), nullptr) << s.AsNarrow();
  }
  CZVKString s;
  // INT_MIN has no positive counterpart in int, so a conversion that negates first would overflow.
  s.Set(INT_MIN);
  EXPECT_EQ(Text(s), L"-2147483648");
}

TEST(CZVKStringFormat, OutputIsMeasuredAndMayUseTheStringItself) {
  std::wstring longText(5000, L'x');
  CZVKString s;
  // 5000 characters and two brackets make 5002, and the capacity is just one more: the output is
  // measured first and the buffer sized exactly.
  EXPECT_TRUE(s.Format(L"[%S]", longText.c_str()));
  EXPECT_EQ(s.Length(), 5002);
  EXPECT_EQ(s.Capacity(), 5003u);

  s.Set(L"self");
  // Both arguments point into the buffer that receives the result. The output has to be complete
  // before that buffer is overwritten or released.
  EXPECT_TRUE(s.Format(L"%S+%S", s.AsWide(), s.AsWide()));
  EXPECT_EQ(Text(s), L"self+self");

  // A narrow argument that is no UTF-8 cannot be formatted.
  EXPECT_FALSE(s.Format(L"%s", "bad \xFF"));
  EXPECT_EQ(Text(s), L"");
  EXPECT_FALSE(s.Format(nullptr));
}

// Paths

TEST(CZVKStringPath, PartsWithBothSeparators) {
  struct Case {
    const wchar_t* path;
    const wchar_t* folderOf;  // SetToFolderOf
    const wchar_t* folder;    // ZVKGetFolder
    const wchar_t* fileName;
    const wchar_t* title;
    const wchar_t* extension;
  } cases[] = {
      {L"C:\\dir\\file.txt", L"C:\\dir", L"C:\\dir", L"file.txt", L"file", L"txt"},
      {L"/home/u/file.tar.gz", L"/home/u", L"/home/u", L"file.tar.gz", L"file.tar", L"gz"},
      {L"/home/u/", L"/home", L"/home/u", L"", L"", L""},
      {L"C:\\dir\\", L"C:", L"C:\\dir", L"", L"", L""},
      {L"C:\\dir.d\\noext", L"C:\\dir.d", L"C:\\dir.d", L"noext", L"noext", L""},
      {L"mixed/dir\\f.c", L"mixed/dir", L"mixed/dir", L"f.c", L"f", L"c"},
      {L"file.txt", L"", L"", L"file.txt", L"file", L"txt"},
  };
  // The folder functions differ on a trailing separator: for \"/home/u/\" SetToFolderOf goes up to
  // \"/home\", while ZVKGetFolder only cuts the empty file name. The extension starts at the last
  // dot of the file name, so the dot in \"dir.d\" doesn't count.
  for (const Case& c : cases) {
    CZVKString folderOf(L"previous");
    folderOf.SetToFolderOf(c.path);
    EXPECT_EQ(Text(folderOf), c.folderOf) << c.path;
    EXPECT_EQ(std::wstring(ZVKGetFolder(c.path)), c.folder) << c.path;
    EXPECT_EQ(std::wstring(ZVKGetFileName(c.path)), c.fileName) << c.path;
    EXPECT_EQ(std::wstring(ZVKFileNamePartOfPath(c.path)), c.fileName) << c.path;
    EXPECT_EQ(std::wstring(ZVKGetFileTitle(c.path)), c.title) << c.path;
    EXPECT_EQ(Text(ZVKPathTitle(c.path)), c.title) << c.path;
    EXPECT_EQ(Text(ZVKPathExtension(c.path)), c.extension) << c.path;
  }
  EXPECT_EQ(std::wstring(ZVKGetFileName(nullptr)), L"");
  EXPECT_EQ(std::wstring(ZVKGetDriveLetter(L"C:\\dir")), L"C");
  EXPECT_EQ(std::wstring(ZVKGetDriveLetter(L"/home")), L"");
  // A single letter without the colon is no drive.
  EXPECT_EQ(std::wstring(ZVKGetDriveLetter(L"C")), L"");
}

TEST(CZVKStringPath, OneTrailingSeparatorIsRemoved) {
  struct Case {
    const wchar_t* path;
    const wchar_t* expected;
  } cases[] = {
      {L"C:\\dir\\", L"C:\\dir"}, {L"/a/b/", L"/a/b"}, {L"/a/b//", L"/a/b/"},
      {L"/a/b", L"/a/b"},         {L"", L""},
  };
  // The member, the copying function and the two in-place overloads must agree. Just one separator
  // goes, so \"/a/b//\" keeps its first.
  for (const Case& c : cases) {
    CZVKString s(c.path);
    s.RemoveTrailingBackslash();
    EXPECT_EQ(Text(s), c.expected) << c.path;
    EXPECT_EQ(Text(ZVKPathWithoutTrailingBackslash(c.path)), c.expected) << c.path;
    CString mfc(c.path);
    ZVKRemoveTrailingBackslash(mfc);
    EXPECT_EQ(std::wstring(mfc), c.expected) << c.path;
    CZVKString own(c.path);
    ZVKRemoveTrailingBackslash(own);
    EXPECT_EQ(Text(own), c.expected) << c.path;
  }
}

TEST(CZVKStringPath, TempFileNamesAndExistence) {
  orvex::testing::ScopedTempFolder folder;
  CZVKString s(folder.Wide().c_str());
  EXPECT_TRUE(s.IsExistingFolder());
  EXPECT_FALSE(s.IsExistingFile());
  // The string goes in as a folder and comes out as the path of a file in it. The file is also
  // created, as IsExistingFile shows below.
  ASSERT_TRUE(s.MakeTempFileNameIn(false));
  EXPECT_TRUE(ZVKGetFileName(s.AsWide()).Find(L"zvk") == 0) << s.AsNarrow();
  EXPECT_EQ(std::filesystem::path(s.AsWide()).parent_path(), folder.Path());
  EXPECT_TRUE(s.IsExistingFile());
  EXPECT_FALSE(s.IsExistingFolder());

  CZVKString missing(folder.Wide("missing").c_str());
  EXPECT_FALSE(missing.MakeTempFileNameIn(false));
  // A failed call leaves the string as it was, so the caller still has the folder name.
  EXPECT_EQ(std::wstring(missing.AsWide()), folder.Wide("missing"));
  EXPECT_FALSE(CZVKString().MakeTempFileNameIn(false));

  CZVKString temp;
  ASSERT_TRUE(temp.MakeTempFileName());
  EXPECT_TRUE(temp.IsExistingFile());
  // This file isn't made in the scoped folder above, so the test removes it itself.
  std::filesystem::remove(std::filesystem::path(temp.AsWide()));
}

TEST(CZVKStringPath, TimeStampText) {
  EXPECT_TRUE(CZVKString(L"2024.01.02_03:04:05").IsTimeStamp());
  EXPECT_FALSE(CZVKString(L"2024-01-02 03:04:05").IsTimeStamp());
}

// Tag repair

// Repairs the tag and returns the debugger output it wrote.
std::string Repair(CZVKString& tag) {
  // The capture must exist before the repair starts and be read before it goes out of scope.
  orvex::DebugOutputCapture capture;
  tag.RepairXmlTag();
  return capture.Text();
}

std::size_t CountLines(const std::string& text) {
  // Counts line ends, so a last line without one isn't counted.
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(CZVKStringXmlRepair, RebuildsTheAttributesThatCanBeMadeOut) {
  const struct {
    const wchar_t* tag;
    const wchar_t* repaired;
    const char* debugOutput;
  } cases[] = {
      // An attribute without its closing quote is dropped.
      {L"<a x=\"1\" y=\"2/>", L"<a x=\"1\"/>", ""},
      // Values are escaped again.
      {L"<a x=\"1 & 2\" y=\"/>", L"<a x=\"1 &amp; 2\"/>", ""},
      {L"<a x=\"&bad;\" y=\"2\"/>", L"<a x=\"&amp;bad;\" y=\"2\"/>", ""},
      {L"<a x=\"<'>\r\n\r\r\n\">", L"<a x=\"&lt;&apos;&gt;&#10;&#10;&#10;\">", ""},
      {L"<a x=\"1\" y=\"2\" <z/>", L"<a x=\"1\" y=\"2\"/>", ""},
      // A name that is no XML name is dropped and reported.
      {L"<a b.c=\"1\" d=\"2/>", L"<a/>", "Invalid XML tag syntax - b.c\n"},
      {L"<a -x=\"1\" y-z=\"2\" Zz_9=\"3\">", L"<a y-z=\"2\" Zz_9=\"3\">",
       "Invalid XML tag syntax - -x\n"},
      // A name runs back to the nearest space, over an earlier attribute.
      {L"<a x=\"1\"y=\"2\">", L"<a x=\"1\">", "Invalid XML tag syntax - x=\"1\"y\n"},
      // An empty name, or no quote right behind the '=', drops the attribute quietly.
      {L"<a x =\"1\" y= \"2\" z=3>", L"<a>", ""},
      // The tag's first character is never part of a name.
      {L"x=\"1\"", L"<x=\"1\">", ""},
      // Too short or without a name: kept as it is.
      {L"<", L"<", ""},
      {L"</>", L"</>", ""},
  };
  // In the row with b.c, the dot makes the first name invalid and d has no closing quote, so only
  // the bare tag is left, with its \"/>\" ending kept. In the row with line breaks, \\r\\n, \\r
  // and \\r\\n are three line ends and give three &#10;. An unknown entity such as &bad; is taken
  // as text, so its & is escaped.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.tag << "'");
    CZVKString tag(c.tag);
    EXPECT_EQ(Repair(tag), c.debugOutput);
    EXPECT_EQ(Text(tag), c.repaired);
  }
}

TEST(CZVKStringXmlRepair, ALargeTagReportsAFewBadNamesAndCountsTheRest) {
  // 60,000 '=' without a space: every name from the second '=' on runs back
  // over all the earlier ones.
  std::wstring run = L"<a ";
  // The names run to 60000 * 60000 = 3.6 billion characters together, so a repair that copied or
  // checked each one in full would be very slow.
  for (int i = 0; i < 60000; ++i) run += L"x=";
  run += L">";
  CZVKString tag(run.c_str());
  const std::string output = Repair(tag);
  EXPECT_EQ(Text(tag), L"<a>");
  // The first x is a valid name without a quoted value and is dropped quietly. That leaves 59999
  // bad names: three are written out and one line counts the other 59996.
  EXPECT_EQ(CountLines(output), 4u);
  EXPECT_EQ(output,
            "Invalid XML tag syntax - x=x\n"
            "Invalid XML tag syntax - x=x=x\n"
            "Invalid XML tag syntax - x=x=x=x\n"
            "Invalid XML tag syntax - 59996 more invalid names\n");

  // Good attributes among the bad ones all survive.
  std::wstring mixed = L"<a";
  std::wstring expected = L"<a";
  for (int i = 0; i < 20000; ++i) {
    // Each round adds one good attribute and one bad one. The bare & in the value must come back
    // as &amp;, and of the 20000 bad names three are shown and 19997 counted.
    mixed += L" k" + std::to_wstring(i) + L"=\"v&\" b.c=\"1\"";
    expected += L" k" + std::to_wstring(i) + L"=\"v&amp;\"";
  }
  mixed += L"/>";
  expected += L"/>";
  CZVKString many(mixed.c_str());
  const std::string manyOutput = Repair(many);
  EXPECT_EQ(Text(many), expected);
  EXPECT_EQ(manyOutput,
            "Invalid XML tag syntax - b.c\n"
            "Invalid XML tag syntax - b.c\n"
            "Invalid XML tag syntax - b.c\n"
            "Invalid XML tag syntax - 19997 more invalid names\n");
}

}  // namespace
