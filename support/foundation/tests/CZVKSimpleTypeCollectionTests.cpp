/*
 * Checks a small ordered collection of values that can report its first, largest and smallest
 * element and whether its elements are all equal. The queries return false and leave the out value
 * alone when there is nothing to report, so callers must test the result first. Numbers, bools and
 * variants are run through the same template, the variants without any ordering.
 */
#include "CZVKSimpleTypeCollection.h"

#include <CQvVukVariant.h>
#include <gtest/gtest.h>

#include <concepts>

namespace {

// The poison a refused call must leave in its out value.
constexpr double kUntouched = -12345.0;

TEST(CZVKSimpleTypeCollection, AnEmptyCollectionHasNoValueAndIsNotAllSame) {
  CZVKSimpleTypeCollection<double> values;
  // The three refused calls share this one variable, so a write by any of them shows in the last
  // check. Exact comparison is right because the constant is only stored, not computed with.
  double out = kUntouched;
  EXPECT_EQ(0, values.Count());
  EXPECT_TRUE(values.IsEmpty());
  EXPECT_FALSE(values.AllSame());
  EXPECT_FALSE(values.First(out));
  EXPECT_FALSE(values.Largest(out));
  EXPECT_FALSE(values.Smallest(out));
  EXPECT_EQ(kUntouched, out);
}

TEST(CZVKSimpleTypeCollection, KeepsTheOrderAddedAndReducesNumbers) {
  struct Case {
    const char* name;
    std::vector<int> added;
    bool allSame;
    int largest;
    int smallest;
  };
  const Case cases[] = {
      {"one", {4}, true, 4, 4},
      {"equal", {7, 7, 7}, true, 7, 7},
      {"differing", {3, -2, 9, 3}, false, 9, -2},
      // More than the initial capacity of ten.
      {"growing", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, false, 12, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CZVKSimpleTypeCollection<int> values;
    for (int v : c.added) values.Add(v);
    ASSERT_EQ(static_cast<int>(c.added.size()), values.Count());
    for (int i = 0; i < values.Count(); ++i) EXPECT_EQ(c.added[i], values.Element(i));
    int first = 0;
    int largest = 0;
    int smallest = 0;
    ASSERT_TRUE(values.First(first));
    ASSERT_TRUE(values.Largest(largest));
    ASSERT_TRUE(values.Smallest(smallest));
    EXPECT_EQ(c.added.front(), first);
    EXPECT_EQ(c.allSame, values.AllSame());
    EXPECT_EQ(c.largest, largest);
    EXPECT_EQ(c.smallest, smallest);
  }
}

TEST(CZVKSimpleTypeCollection, BoolsAndDoublesReduceToo) {
  CZVKSimpleTypeCollection<bool> flags;
  flags.Add(false);
  flags.Add(true);
  bool largest = false;
  ASSERT_TRUE(flags.Largest(largest));
  EXPECT_TRUE(largest);
  EXPECT_FALSE(flags.AllSame());

  CZVKSimpleTypeCollection<double> numbers;
  numbers.Add(0.5);
  numbers.Add(0.5);
  EXPECT_TRUE(numbers.AllSame());
  // A difference in the seventh decimal is enough: AllSame compares exactly and knows no
  // tolerance.
  numbers.Add(0.5000001);
  EXPECT_FALSE(numbers.AllSame());
}

TEST(CZVKSimpleTypeCollection, VariantsCompareExactlyAndHaveNoOrder) {
  // Fails the build if the variant ever gains a full ordering. The collection must compile for
  // such a type as long as Largest and Smallest aren't called on it.
  static_assert(!std::totally_ordered<CQvVukVariant>);
  CZVKSimpleTypeCollection<CQvVukVariant> values;
  values.Add(CQvVukVariant(XG_3dVector(1, 2, 3)));
  values.Add(CQvVukVariant(XG_3dVector(1, 2, 3)));
  EXPECT_TRUE(values.AllSame());
  CQvVukVariant first;
  ASSERT_TRUE(values.First(first));
  EXPECT_EQ(CQvVukVariant(XG_3dVector(1, 2, 3)), first);

  // Another type with the same numbers is another value.
  values.Add(CQvVukVariant(XG_4dPoint(1, 2, 3, 1)));
  EXPECT_FALSE(values.AllSame());
}

}  // namespace
