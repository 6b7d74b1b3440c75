/*
 * Counts the calls that reach the installed allocation and release hooks while the C heap does the
 * real work.
 */
#include "ZVKAllocator.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

int g_allocations = 0;
int g_releases = 0;
void* CountingAllocate(std::size_t size) {
  ++g_allocations;
  return std::malloc(size);
}
void* CountingReallocate(void* memory, std::size_t size) { return std::realloc(memory, size); }
void CountingRelease(void* memory) {
  ++g_releases;
  std::free(memory);
}

}  // namespace

TEST(ZVKAllocator, HookReceivesEveryAllocationAndRelease) {
  ZVKSetAllocator({CountingAllocate, CountingReallocate, CountingRelease});
  void* memory = ZVKMalloc(8);
  memory = ZVKRealloc(memory, 64);
  std::memset(memory, 0, 64);
  ZVKFree(memory);
  // Freeing null must not reach the release hook, or g_releases would be 2 instead of 1.
  ZVKFree(nullptr);
  ZVKSetAllocator({std::malloc, std::realloc, std::free});
  EXPECT_EQ(g_allocations, 1);
  EXPECT_EQ(g_releases, 1);
}
