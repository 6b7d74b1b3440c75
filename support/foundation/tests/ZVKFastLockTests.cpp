#include "ZVKFastLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Threads that add to a plain counter under the lock, each step taking the
// re-entrant lock three levels deep, lose no step.
TEST(ZVKFastLockTest, LocksKeepCountersExactUnderContention) {
  constexpr int kThreads = 4;
  constexpr int kSteps = 20000;
  ZVKLock plain;
  ZVKRecursiveLock recursive;
  long plainCount = 0;
  long recursiveCount = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kSteps; ++i) {
        {
          ZVKLockScope<ZVKLock> scope(plain);
          ++plainCount;
        }
        ZVKLockScope<ZVKRecursiveLock> outer(recursive);
        ZVKLockScope<ZVKRecursiveLock> middle(recursive);
        {
          ZVKLockScope<ZVKRecursiveLock> inner(recursive);
          ++recursiveCount;
        }
        ++recursiveCount;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(plainCount, kThreads * kSteps);
  EXPECT_EQ(recursiveCount, 2L * kThreads * kSteps);
}

// A thread that holds the re-entrant lock, also taken again, keeps another
// thread out until it has given back every level.
TEST(ZVKFastLockTest, RecursiveLockIsHeldUntilEveryLevelIsGivenBack) {
  ZVKRecursiveLock lock;
  std::atomic<bool> entered{false};
  lock.Lock();
  lock.Lock();
  std::thread other([&] {
    ZVKLockScope<ZVKRecursiveLock> scope(lock);
    entered = true;
  });
  lock.Unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered);
  lock.Unlock();
  other.join();
  EXPECT_TRUE(entered);
}

}  // namespace
