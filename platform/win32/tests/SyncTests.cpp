/*
 * Checks that critical sections and interlocked operations keep their Windows meaning when real
 * threads compete for them. Ownership is probed from a second thread, and the counting tests
 * compare a final total that lost updates would make smaller.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(CriticalSection, IsReentrantForItsOwner) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);
  EXPECT_TRUE(TryEnterCriticalSection(&section));
  EXPECT_EQ(3, section.RecursionCount);

  // Another thread cannot take it until the owner left as often as it entered.
  auto tryFromOtherThread = [&] {
    // The attempt needs its own thread, because the owner's would simply enter again. Joining at
    // once makes it finished before taken is read.
    BOOL taken = FALSE;
    std::thread([&] {
      taken = TryEnterCriticalSection(&section);
      if (taken) LeaveCriticalSection(&section);
    }).join();
    return taken;
  };
  LeaveCriticalSection(&section);
  LeaveCriticalSection(&section);
  // Three entries less two leaves keep one outstanding, so the section is still held.
  EXPECT_FALSE(tryFromOtherThread());
  LeaveCriticalSection(&section);
  EXPECT_TRUE(tryFromOtherThread());
  DeleteCriticalSection(&section);
}

TEST(CriticalSection, SerialisesThreads) {
  CRITICAL_SECTION section;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&section, 4000));
  long long counter = 0;  // deliberately not atomic: the section guards it
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20'000; ++i) {
        EnterCriticalSection(&section);
        // The second entry checks that the inner leave does not release the section early.
        EnterCriticalSection(&section);
        ++counter;
        LeaveCriticalSection(&section);
        LeaveCriticalSection(&section);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // 4 threads times 20'000 passes.
  EXPECT_EQ(80'000, counter);
  DeleteCriticalSection(&section);
}

TEST(CriticalSectionDeathTest, LeavingAnUnownedSectionAsserts) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  // The statement runs in a child process, so the section here stays unowned and can be deleted.
  EXPECT_DEATH(LeaveCriticalSection(&section), "left only by the thread that entered it");
  DeleteCriticalSection(&section);
}

TEST(Interlocked, ReturnsNewValuesAndOldOnExchange) {
  volatile LONG value = 0;
  EXPECT_EQ(1, InterlockedIncrement(&value));
  EXPECT_EQ(0, InterlockedDecrement(&value));
  EXPECT_EQ(-1, InterlockedDecrement(&value));
  EXPECT_EQ(-1, InterlockedExchange(&value, 42));
  EXPECT_EQ(42, value);

  volatile LONG shared = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10'000; ++i) {
        // Two up and one down leave +1 a pass: 4 threads times 10'000 passes make 40'000.
        InterlockedIncrement(&shared);
        InterlockedIncrement(&shared);
        InterlockedDecrement(&shared);
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(40'000, shared);
}

}  // namespace
