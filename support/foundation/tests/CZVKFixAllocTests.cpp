#include "CZVKFixAlloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

bool Aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 16 == 0; }

struct GrowthCase {
  std::size_t size;
  int blocks;  // allocated in a fresh process
  int plexes;
  int nextPlexBlocks;
};

// Plex sizes run 32, 64, 128 ... and stop at 65536 / size blocks.
const GrowthCase kGrowth[] = {
    {256, 32, 1, 64},
    {256, 33, 2, 128},                       // plexes of 32 and 64
    {256, 32 + 64 + 128 + 256 + 1, 5, 256},  // after a plex of 256 blocks, still 256
    {1000, 32 + 64 + 1, 3, 65},
    {1024, 32 + 64 + 1, 3, 64},
    {1, 1, 1, 64},
};

// Runs in the child process: checks the bookkeeping of one size from a clean
// start and exits 0, or reports what differs and exits 1.
[[noreturn]] void CheckGrowth(const GrowthCase& c) {
  int failures = 0;
  auto expect = [&](const char* what, int actual, int expected) {
    if (actual != expected) {
      std::fprintf(stderr, "size %zu: %s is %d, expected %d\n", c.size, what, actual, expected);
      ++failures;
    }
  };
  expect("plexes before", CZVKFixAlloc::PlexCount(c.size), 0);
  expect("first plex", CZVKFixAlloc::NextPlexBlocks(c.size), 32);
  std::vector<char*> blocks;
  for (int i = 0; i < c.blocks; ++i) blocks.push_back(static_cast<char*>(CZVKFixAlloc::Alloc(c.size)));
  // The first plex hands out its blocks in order, each the size rounded up
  // to 16 bytes after the last: nothing lies between them.
  const auto stride = static_cast<int>((c.size + 15) / 16 * 16);
  for (int i = 1; i < std::min(c.blocks, 32); ++i) {
    expect("distance to the block before", static_cast<int>(blocks[i] - blocks[i - 1]), stride);
  }
  expect("plexes", CZVKFixAlloc::PlexCount(c.size), c.plexes);
  expect("next plex", CZVKFixAlloc::NextPlexBlocks(c.size), c.nextPlexBlocks);
  std::_Exit(failures == 0 ? 0 : 1);
}

TEST(CZVKFixAllocDeathTest, PlexesGrowGeometricallyUpTo64KiB) {
  // A re-executed child starts with an untouched table, whatever other tests
  // of this process have allocated.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const GrowthCase& c : kGrowth) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << ", blocks " << c.blocks);
    EXPECT_EXIT(CheckGrowth(c), testing::ExitedWithCode(0), "");
  }
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(CZVKFixAllocTest, BlocksAreAlignedDistinctAndReused) {
  // In and out of the table's range: 0 and above 1024 come from the heap.
  const std::size_t sizes[] = {0, 1, 7, 16, 17, 100, 256, 1000, 1024, 1025, 5000};
  for (std::size_t size : sizes) {
    SCOPED_TRACE(testing::Message() << "size " << size);
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 40; ++i) {  // more than the first plex holds
      auto* block = static_cast<unsigned char*>(CZVKFixAlloc::Alloc(size));
      ASSERT_NE(block, nullptr);
      EXPECT_TRUE(Aligned(block));
      std::memset(block, i, size);
      blocks.push_back(block);
    }
    for (int i = 0; i < 40; ++i) {
      for (std::size_t b = 0; b < size; ++b) {
        ASSERT_EQ(blocks[i][b], static_cast<unsigned char>(i)) << "block " << i << " overwritten";
      }
    }
    for (unsigned char* block : blocks) CZVKFixAlloc::Free(block);
  }
}

TEST(CZVKFixAllocTest, FreedBlockReturnsToItsOwnSize) {
  void* small = CZVKFixAlloc::Alloc(24);
  void* large = CZVKFixAlloc::Alloc(40);
  CZVKFixAlloc::Free(small);
  CZVKFixAlloc::Free(large);
  EXPECT_EQ(CZVKFixAlloc::Alloc(24), small);
  EXPECT_EQ(CZVKFixAlloc::Alloc(40), large);
  CZVKFixAlloc::Free(small);
  CZVKFixAlloc::Free(large);
  CZVKFixAlloc::Free(nullptr);
}

TEST(CZVKFixAllocTest, SizesOutsideTheTableHaveNoBookkeeping) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1025}, std::size_t{1} << 20}) {
    void* block = CZVKFixAlloc::Alloc(size);
    EXPECT_TRUE(Aligned(block));
    EXPECT_EQ(CZVKFixAlloc::PlexCount(size), 0);
    EXPECT_EQ(CZVKFixAlloc::NextPlexBlocks(size), 0);
    CZVKFixAlloc::Free(block);
  }
  // The block header must not wrap the size around.
  EXPECT_THROW(CZVKFixAlloc::Alloc(SIZE_MAX), std::bad_alloc);
}

// A block neither of a plex nor behind a heap header (one another copy of
// the library made, say) stops the process rather than free what it is not.
TEST(CZVKFixAllocDeathTest, FreeingABlockItDidNotMakeStops) {
  alignas(16) static unsigned char foreign[64] = {};
  EXPECT_DEATH(
      {
        ::setenv("ORVEX_DEBUG_OUTPUT", "1", 1);
        CZVKFixAlloc::Free(foreign + 16);
      },
      "freeing a block this allocator did not make");
}

// A batch takes a size's free list whole; the blocks it did not hand out,
// those it kept back, and those freed meanwhile are all handed out again
// later, none twice.
TEST(CZVKFixAllocTest, BatchHandsOutEveryBlockOnceAndGivesTheRestBack) {
  constexpr std::size_t kSize = 328;  // used by no other test
  std::vector<void*> freed;
  for (int i = 0; i < 50; ++i) freed.push_back(CZVKFixAlloc::Alloc(kSize));
  for (void* block : freed) CZVKFixAlloc::Free(block);

  std::vector<void*> fromBatch;
  void* outside = nullptr;
  {
    CZVKFixAlloc::Batch batch;
    for (int i = 0; i < 20; ++i) fromBatch.push_back(batch.Alloc(kSize));
    // Meanwhile the free list is empty for others, who get new blocks.
    outside = CZVKFixAlloc::Alloc(kSize);
    CZVKFixAlloc::Free(outside);
    batch.Free(fromBatch.back());
    fromBatch.pop_back();
    // Sizes outside the table pass through, and so do their blocks when the
    // batch frees them, whoever made them.
    void* large = batch.Alloc(5000);
    EXPECT_TRUE(Aligned(large));
    CZVKFixAlloc::Free(large);
    batch.Free(batch.Alloc(0));
    batch.Free(CZVKFixAlloc::Alloc(1025));
  }
  // More than the plexes so far hold (32, 64, 128 blocks): every block that
  // went back must come out again.
  std::vector<void*> after;
  for (int i = 0; i < 300; ++i) after.push_back(CZVKFixAlloc::Alloc(kSize));
  std::vector<void*> all = fromBatch;
  all.insert(all.end(), after.begin(), after.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  for (void* block : freed) {
    EXPECT_TRUE(std::find(all.begin(), all.end(), block) != all.end());
  }
  EXPECT_TRUE(std::find(after.begin(), after.end(), outside) != after.end());
  for (void* block : all) {
    EXPECT_TRUE(Aligned(block));
    CZVKFixAlloc::Free(block);
  }
}

// A thread's own free blocks go back to the shared lists when it ends: the
// next thread takes them without a new plex.
TEST(CZVKFixAllocTest, AThreadsKeptBlocksGoBackWhenItEnds) {
  constexpr std::size_t kSize = 472;  // used by no other test
  std::vector<void*> kept;
  std::thread([&] {
    for (int i = 0; i < 40; ++i) kept.push_back(CZVKFixAlloc::Alloc(kSize));
    for (void* block : kept) CZVKFixAlloc::Free(block);
  }).join();
  const int plexes = CZVKFixAlloc::PlexCount(kSize);
  // Another new thread, whose own lists are empty. The plexes so far hold at
  // least 96 blocks: 40 kept by the first thread, the rest never used.
  std::vector<void*> again;
  std::thread([&] {
    for (int i = 0; i < 96; ++i) again.push_back(CZVKFixAlloc::Alloc(kSize));
    for (void* block : again) CZVKFixAlloc::Free(block);
  }).join();
  EXPECT_EQ(CZVKFixAlloc::PlexCount(kSize), plexes);
  for (void* block : kept) {
    EXPECT_TRUE(std::find(again.begin(), again.end(), block) != again.end());
  }
  std::sort(again.begin(), again.end());
  EXPECT_EQ(std::adjacent_find(again.begin(), again.end()), again.end());
}

// Threads take blocks side by side and free each other's, more than a thread
// keeps; no block is handed out twice, none is lost, and the blocks written
// by one thread keep their contents while others work.
TEST(CZVKFixAllocTest, ThreadsShareBlocksWithoutHandingOneOutTwice) {
  constexpr std::size_t kSize = 488;  // used by no other test
  constexpr int kThreads = 4;
  constexpr int kBlocks = 1000;  // above the 64 KiB a thread keeps of the size
  std::vector<std::vector<unsigned char*>> taken(kThreads);
  std::vector<int> overwritten(kThreads, 0);
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < kBlocks; ++i) {
          auto* block = static_cast<unsigned char*>(CZVKFixAlloc::Alloc(kSize));
          std::memset(block, t + 1, kSize);
          taken[t].push_back(block);
        }
        for (unsigned char* block : taken[t]) {
          if (block[0] != t + 1 || block[kSize - 1] != t + 1) ++overwritten[t];
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  std::vector<void*> all;
  for (const auto& blocks : taken) all.insert(all.end(), blocks.begin(), blocks.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(overwritten[t], 0) << "thread " << t;

  // Each thread frees the next one's blocks, then ends.
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (unsigned char* block : taken[(t + 1) % kThreads]) CZVKFixAlloc::Free(block);
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  // Every block is free again in the shared lists: taking as many as there
  // were needs no new plex and gives back every one of them.
  // (on a new thread, whose own lists are empty)
  const int plexes = CZVKFixAlloc::PlexCount(kSize);
  std::vector<void*> again;
  std::thread([&] {
    for (int i = 0; i < kThreads * kBlocks; ++i) again.push_back(CZVKFixAlloc::Alloc(kSize));
    for (void* block : again) CZVKFixAlloc::Free(block);
  }).join();
  EXPECT_EQ(CZVKFixAlloc::PlexCount(kSize), plexes);
  std::sort(again.begin(), again.end());
  EXPECT_EQ(std::adjacent_find(again.begin(), again.end()), again.end());
  std::vector<void*> missing;
  std::set_difference(all.begin(), all.end(), again.begin(), again.end(),
                      std::back_inserter(missing));
  EXPECT_TRUE(missing.empty()) << missing.size() << " blocks did not come back";
}

// The line goes to the debugger output, which a child shows on standard error
// when asked to.
[[noreturn]] void EndProcessWithSwitch(bool free_at_exit) {
  ::setenv("ORVEX_DEBUG_OUTPUT", "1", 1);
  CZVKFixAlloc::Alloc(64);
  CZVKFixAlloc::SetFreeAtExit(free_at_exit);
  std::exit(0);
}

TEST(CZVKFixAllocDeathTest, EndOfProcessReportsTheSwitch) {
  EXPECT_TRUE(CZVKFixAlloc::FreeAtExit());
  EXPECT_EXIT(EndProcessWithSwitch(true), testing::ExitedWithCode(0),
              "\\*\\*\\*\\*\\*\\*\\*\\*\\*\\*\\*\\* ZVKFixedAllocator: Destroying PlexChain\n");
  EXPECT_EXIT(EndProcessWithSwitch(false), testing::ExitedWithCode(0),
              "\\*\\*\\*\\*\\*\\*\\*\\*\\*\\*\\*\\* ZVKFixedAllocator: NOT Destroying PlexChain - "
              "looks like a memory leak to the CRT, but it's not real\n");
  EXPECT_TRUE(CZVKFixAlloc::FreeAtExit());  // the children's switch stays theirs
}

}  // namespace
