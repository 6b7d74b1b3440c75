/*
 * Checks the two array templates, the wide string and the id helpers against hand-worked results,
 * std::sort and a count of live objects. The int tests flatten an array into a std::vector through
 * Contents so that order and length are compared in one step, while the class-array test relies on
 * Tracked to notice a lost or doubled element. Most tests stand alone, but two touch state that
 * outlives them: the static counters of Tracked and the process-wide numeric locale. The first is
 * therefore reset at the start of its test, and the second is put back after use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <random>
#include <vector>

#include "XG_ClassArray.h"
#include "XG_SimpleArray.h"
#include "XG_UUID.h"
#include "XG_UuidList.h"
#include "XG_wString.h"

namespace {

// Compares instead of subtracting, since a difference of two ints can overflow and flip the sign.
int CompareInts(const int* a, const int* b) { return *a < *b ? -1 : (*a > *b ? 1 : 0); }

std::vector<int> Contents(const XG_SimpleArray<int>& a) {
  return std::vector<int>(a.Array(), a.Array() + a.Count());
}

TEST(XG_SimpleArray, InsertRemoveAndGrowth) {
  XG_SimpleArray<int> a;
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.Last(), nullptr);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(a.Append(i));
  // Front, middle and end are covered: 10 goes before 0, 11 lands at index 3 between 1 and 2, and
  // index Count() is still valid and acts as an append. One step beyond either end is refused and
  // must leave the contents as they were.
  EXPECT_TRUE(a.Insert(0, 10));
  EXPECT_TRUE(a.Insert(3, 11));
  EXPECT_TRUE(a.Insert(a.Count(), 12));
  EXPECT_FALSE(a.Insert(-1, 13));
  EXPECT_FALSE(a.Insert(a.Count() + 1, 13));
  EXPECT_EQ(Contents(a), (std::vector<int>{10, 0, 1, 11, 2, 3, 4, 12}));
  EXPECT_TRUE(a.Remove(0));
  // Index 2 is where 11 sits once the leading 10 has gone, so the three removals leave exactly the
  // five values appended first.
  EXPECT_TRUE(a.Remove(2));
  EXPECT_TRUE(a.Remove(a.Count() - 1));
  EXPECT_FALSE(a.Remove(a.Count()));
  EXPECT_FALSE(a.Remove(-1));
  EXPECT_EQ(Contents(a), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(*a.Last(), 4);
  EXPECT_GE(a.Capacity(), a.Count());

  // Appending one of its own elements while the buffer moves.
  XG_SimpleArray<int> b;
  b.Append(7);
  for (int i = 0; i < 100; ++i) b.Append(b[0]);
  EXPECT_EQ(b.Count(), 101);
  EXPECT_EQ(std::count(b.Array(), b.Array() + b.Count(), 7), 101);
  // The source is the array's own buffer, which may have to be replaced to hold 101 more elements,
  // so the old block must stay readable until the copy is done.
  b.Append(b.Count(), b.Array());
  EXPECT_EQ(b.Count(), 202);

  ASSERT_TRUE(a.Reserve(1000));
  EXPECT_EQ(a.Capacity(), 1000);
  EXPECT_EQ(Contents(a), (std::vector<int>{0, 1, 2, 3, 4}));
  // Taken before Empty() so that the later check shows the copy has its own storage. Empty()
  // itself drops the elements but keeps the capacity of 1000.
  const XG_SimpleArray<int> copy = a;
  a.Empty();
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Capacity(), 1000);
  EXPECT_EQ(Contents(copy), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(XG_SimpleArray, QuickSortOrdersByTheCompareFunction) {
  std::mt19937 random(7);
  // Sizes 0 and 1 have nothing to sort, yet must still report success.
  for (int size : {0, 1, 2, 13, 100, 5000}) {
    XG_SimpleArray<int> a;
    std::vector<int> expected;
    for (int i = 0; i < size; ++i) {
      const int v = static_cast<int>(random() % 50);  // many equal keys
      a.Append(v);
      expected.push_back(v);
    }
    ASSERT_TRUE(a.QuickSort(CompareInts));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Contents(a), expected) << size;
  }
  // Already sorted and reversed input.
  XG_SimpleArray<int> r;
  for (int i = 3000; i > 0; --i) r.Append(i);
  ASSERT_TRUE(r.QuickSort(CompareInts));
  EXPECT_TRUE(std::is_sorted(r.Array(), r.Array() + r.Count()));

  EXPECT_FALSE(r.QuickSort(nullptr));

  // A compare function that is no order at all: some permutation, nothing lost.
  XG_SimpleArray<int> chaos;
  for (int i = 0; i < 1000; ++i) chaos.Append(i);
  // Static so that the lambda can use it without a capture; only a captureless lambda converts to
  // the plain function pointer that a compare function is.
  static std::mt19937 coin(3);
  // The remainder 0, 1 or 2 is shifted to -1, 0 or 1, so equal arguments may compare differently
  // from call to call. The sort must still end and stay inside the array.
  ASSERT_TRUE(
      chaos.QuickSort([](const int*, const int*) { return static_cast<int>(coin() % 3) - 1; }));
  std::vector<int> all = Contents(chaos);
  std::sort(all.begin(), all.end());
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(all[i], i);
}

// Counts constructions and destructions to check that each element lives exactly once.
struct Tracked {
  // Objects constructed and not yet destroyed, temporaries and moved-from objects included.
  static inline int alive = 0;
  static inline int constructed = 0;
  int value;
  std::vector<int> payload;  // a real owner: a bitwise move would double-free it

  explicit Tracked(int v = 0) : value(v), payload(3, v) { ++alive, ++constructed; }
  Tracked(const Tracked& o) : value(o.value), payload(o.payload) { ++alive, ++constructed; }
  // A moved-from object still has its destructor to run, so a move adds one to the count just as a
  // copy does.
  Tracked(Tracked&& o) noexcept : value(o.value), payload(std::move(o.payload)) {
    ++alive, ++constructed;
  }
  // Assignment starts and ends no lifetime, so the defaulted operators rightly leave the counters
  // alone.
  Tracked& operator=(const Tracked&) = default;
  Tracked& operator=(Tracked&&) = default;
  ~Tracked() { --alive; }
};

int CompareTracked(const Tracked* a, const Tracked* b) { return a->value - b->value; }

TEST(XG_ClassArray, ConstructsAndDestroysEachElementOnce) {
  Tracked::alive = 0;
  {
    // The inner block makes the arrays die before the final check that nothing is left alive.
    XG_ClassArray<Tracked> a;
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(a.Append(Tracked(40 - i)));
    EXPECT_EQ(Tracked::alive, 40);
    ASSERT_TRUE(a.Insert(10, Tracked(100)));
    // a[5] holds 35 and shifts to index 6 when the copy goes in front, hence the comparison of
    // a[0] with a[6] below. The value must be secured before the elements move.
    ASSERT_TRUE(a.Insert(0, a[5]));  // an element of its own
    ASSERT_TRUE(a.Append(a[0]));
    EXPECT_EQ(Tracked::alive, 43);
    EXPECT_EQ(a[0].value, a[6].value);
    ASSERT_TRUE(a.Remove(1));
    EXPECT_FALSE(a.Remove(a.Count()));
    EXPECT_EQ(Tracked::alive, 42);
    ASSERT_TRUE(a.QuickSort(CompareTracked));
    for (int i = 1; i < a.Count(); ++i) EXPECT_LE(a[i - 1].value, a[i].value);
    for (int i = 0; i < a.Count(); ++i) EXPECT_EQ(a[i].payload, std::vector<int>(3, a[i].value));

    XG_ClassArray<Tracked> copy = a;
    EXPECT_EQ(Tracked::alive, 84);
    copy.Empty();
    EXPECT_EQ(Tracked::alive, 42);
    // The total stays at 42, so the source may not keep live elements beside those handed over.
    XG_ClassArray<Tracked> moved = std::move(a);
    EXPECT_EQ(Tracked::alive, 42);
    EXPECT_EQ(moved.Last()->value, 100);
  }
  EXPECT_EQ(Tracked::alive, 0);
}

TEST(XG_wString, ConstructionConversionAndComparison) {
  const XG_wString empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_STREQ(empty.Array(), L"");
  EXPECT_STREQ(static_cast<const wchar_t*>(empty), L"");
  EXPECT_EQ(XG_wString(static_cast<const wchar_t*>(nullptr)).Length(), 0);

  // Narrow text is UTF-8; broken sequences become U+FFFD rather than vanishing.
  const struct {
    const char* narrow;
    const wchar_t* wide;
  } utf8[] = {{"Blocks", L"Blocks"},           {"caf\xC3\xA9", L"caf\u00E9"},
              {"\xE2\x82\xAC 5", L"\u20AC 5"}, {"\xF0\x9F\x98\x80", L"\U0001F600"},
              {"a\xFFz", L"a\uFFFDz"},         {"\xE2\x82", L"\uFFFD"},
              {"\xC0\xAF", L"\uFFFD\uFFFD"}};  // overlong "/": neither byte can start a character
  // A sequence cut short, E2 82, gives a single U+FFFD, while the overlong C0 AF gives two.
  for (const auto& c : utf8) EXPECT_STREQ(XG_wString(c.narrow).Array(), c.wide) << c.narrow;

  const XG_wString blocks(L"Blocks");
  EXPECT_EQ(blocks.Length(), 6);
  EXPECT_EQ(blocks[0], L'B');
  // Indexes outside the text, here the length itself and -1, read as the terminator instead of
  // failing.
  EXPECT_EQ(blocks[6], L'\0');
  EXPECT_EQ(blocks[-1], L'\0');
  EXPECT_TRUE(blocks == L"Blocks");
  EXPECT_TRUE(blocks != L"blocks");
  EXPECT_EQ(blocks.CompareNoCase(L"bLOCKS"), 0);
  EXPECT_TRUE(XG_wString(L"\u00C9T\u00C9").EqualsNoCase(L"\u00E9t\u00E9"));
  EXPECT_LT(blocks.CompareNoCase(L"blocksX"), 0);
  EXPECT_GT(blocks.CompareNoCase(nullptr), 0);
  EXPECT_LT(XG_wString(L"abc"), XG_wString(L"abd"));
  // The given length is only an upper limit: the text ends at the embedded null, after two of the
  // five characters.
  EXPECT_EQ(XG_wString(L"ab\0cd", 5).Length(), 2);
  EXPECT_EQ(XG_wString(L'-', 3), L"---");
}

TEST(XG_wString, AppendAndFormat) {
  XG_wString s(L"Object");
  s += L' ';
  s += XG_wString(L"12");
  EXPECT_EQ(s, L"Object 12");
  // "Object " is seven characters long, so the pointer reads "12" from the buffer being extended.
  // The assignment below likewise reads from the buffer it overwrites.
  s += s.Array() + 7;  // a piece of itself
  EXPECT_EQ(s, L"Object 1212");
  s = s.Array() + 7;
  EXPECT_EQ(s, L"1212");
  EXPECT_EQ(L"<" + s + L">", L"<1212>");

  // Numbers stay in the "C" form whatever the process locale says.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // A later setlocale call may overwrite the string it returned, so the name is copied before the
  // locale changes.
  const std::string saved = previous != nullptr ? previous : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  XG_wString f;
  ASSERT_TRUE(f.Format(L"%S %d", L"Objekt", 3));
  EXPECT_EQ(f, L"Objekt 3");
  // German number format would print 2,5000. Here %s takes narrow UTF-8, while %S above takes wide
  // text.
  ASSERT_TRUE(f.Format(L"%s=%.4f", "caf\xC3\xA9", 2.5));
  EXPECT_EQ(f, L"caf\u00E9=2.5000");
  std::setlocale(LC_NUMERIC, saved.c_str());

  // Longer than the first buffer.
  const XG_wString long_text(L'x', 5000);
  ASSERT_TRUE(f.Format(L"[%ls]", long_text.Array()));
  EXPECT_EQ(f.Length(), 5002);
  // Unlike the constructor, which substitutes U+FFFD, Format fails on broken UTF-8 and clears the
  // 5002 characters left from before.
  EXPECT_FALSE(f.Format(L"%s", "broken \xFF UTF-8"));
  EXPECT_TRUE(f.IsEmpty());
  EXPECT_FALSE(f.Format(nullptr));
  EXPECT_TRUE(f.IsEmpty());
}

TEST(XG_UUID, NilTextAndOrder) {
  EXPECT_TRUE(XG_UuidIsNil(XG_nil_uuid));
  XG_UUID id;
  ASSERT_TRUE(XG_CreateUuid(id));
  EXPECT_TRUE(XG_UuidIsNotNil(id));

  const struct {
    const wchar_t* text;
    bool ok;
  } cases[] = {{L"{5B52FFF0-CB44-4c85-88FD-2218F5731CB0}", true},
               {L"5b52fff0-cb44-4c85-88fd-2218f5731cb0", true},
               {L"{5B52FFF0-CB44-4c85-88FD-2218F5731CB0", false},
               {L"5B52FFF0CB444c8588FD2218F5731CB0", false},
               {L"", false},
               {nullptr, false}};
  for (const auto& c : cases) {
    // Starts as a non-nil id, so finding nil after a failed parse proves that the function reset
    // it. Braces are optional but must come in pairs, and the hyphens are required.
    XG_UUID parsed = id;
    EXPECT_EQ(XG_UuidFromString(c.text, parsed), c.ok);
    if (c.ok) {
      EXPECT_EQ(XG_UuidToString(parsed), L"5B52FFF0-CB44-4C85-88FD-2218F5731CB0");
    } else {
      EXPECT_TRUE(XG_UuidIsNil(parsed));
    }
  }
  XG_UUID back;
  ASSERT_TRUE(XG_UuidFromString(XG_UuidToString(id), back));
  EXPECT_EQ(XG_UuidCompare(back, id), 0);
  EXPECT_EQ(XG_UuidCompare(XG_nil_uuid, id), -XG_UuidCompare(id, XG_nil_uuid));
}

TEST(XG_UuidList, AddsEachIdOnceAndRemovesInPlace) {
  XG_UUID a{1, 0, 0, {0}}, b{2, 0, 0, {0}}, c{3, 0, 0, {0}};
  XG_UuidList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_FALSE(list.RemoveUuid(a));
  EXPECT_TRUE(list.AddUuid(a));
  EXPECT_TRUE(list.AddUuid(b));
  EXPECT_FALSE(list.AddUuid(a));
  EXPECT_TRUE(list.AddUuid(c));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_TRUE(list.Contains(b));
  EXPECT_TRUE(list.RemoveUuid(b));
  EXPECT_FALSE(list.Contains(b));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_TRUE(IsEqualGUID(list[0], a));
  // Removing b moves c down to index 1, so the order of adding survives a removal.
  EXPECT_TRUE(IsEqualGUID(list[1], c));
  list.Empty();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_FALSE(list.Contains(a));
}

}  // namespace
