#include "ZVKScratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// A type of its own per test, so that the counts are the test's.
struct Nested {
  std::vector<int> values;
};
struct PerThread {
  int mark = 0;
};

// Borrows one object at each depth down to `depth`, marking each with its
// depth; answers the objects seen, outermost first.
void BorrowDown(int depth, std::vector<Nested*>& seen) {
  if (depth == 0) return;
  const CZVKScratch<Nested> scratch;
  seen.push_back(&*scratch);
  scratch->values.assign(100, depth);
  BorrowDown(depth - 1, seen);
  // What a nested borrower did leaves this one's object alone.
  EXPECT_EQ(scratch->values.front(), depth);
}

}  // namespace

TEST(ZVKScratch, NestedBorrowersGetObjectsOfTheirOwnThatComeBackWithTheirRoom) {
  std::vector<Nested*> first;
  BorrowDown(3, first);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_NE(first[0], first[1]);
  EXPECT_NE(first[1], first[2]);
  EXPECT_NE(first[0], first[2]);
  EXPECT_EQ(CZVKScratch<Nested>::MadeCount(), 3u);

  // A warm walk as deep makes nothing, and finds the room of the last one.
  std::vector<Nested*> second;
  {
    const CZVKScratch<Nested> outer;
    EXPECT_GE(outer->values.capacity(), 100u);
    second.push_back(&*outer);
    BorrowDown(2, second);
  }
  EXPECT_EQ(CZVKScratch<Nested>::MadeCount(), 3u);
  for (Nested* object : second) {
    EXPECT_NE(std::find(first.begin(), first.end(), object), first.end());
  }
  // One deeper makes one more.
  std::vector<Nested*> deeper;
  BorrowDown(4, deeper);
  EXPECT_EQ(CZVKScratch<Nested>::MadeCount(), 4u);
}

TEST(ZVKScratch, EachThreadBorrowsFromItsOwnObjects) {
  PerThread* mine = nullptr;
  {
    const CZVKScratch<PerThread> scratch;
    scratch->mark = 1;
    mine = &*scratch;
  }
  PerThread* theirs = nullptr;
  std::size_t theirCount = 0;
  std::thread other([&] {
    const CZVKScratch<PerThread> scratch;
    theirs = &*scratch;
    theirCount = CZVKScratch<PerThread>::MadeCount();
  });
  other.join();
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(theirCount, 1u);
  EXPECT_EQ(CZVKScratch<PerThread>::MadeCount(), 1u);
  const CZVKScratch<PerThread> again;
  EXPECT_EQ(&*again, mine);
  EXPECT_EQ(again->mark, 1) << "a borrower gets what the last one left";
}
