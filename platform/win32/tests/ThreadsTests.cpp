// Threads and events, their waits, and waits on the virtual clock: another
// thread's timed wait lasts until the test advances the clock past its end,
// and Advance returns once the threads it woke wait again.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

// Records the tick count each time it wakes, waiting `interval` on a stop
// event between records, until the event is set.
struct Ticker {
  explicit Ticker(DWORD interval) : interval(interval) {
    stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  }
  ~Ticker() { CloseHandle(stop); }

  static DWORD WINAPI Run(LPVOID self) {
    auto* ticker = static_cast<Ticker*>(self);
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(ticker->mutex);
        ticker->ticks.push_back(GetTickCount());
      }
      if (WaitForSingleObject(ticker->stop, ticker->interval) != WAIT_TIMEOUT) return 7;
    }
  }
  std::vector<DWORD> Ticks() {
    std::lock_guard<std::mutex> lock(mutex);
    return ticks;
  }

  DWORD interval;
  HANDLE stop;
  std::mutex mutex;
  std::vector<DWORD> ticks;
};

DWORD WINAPI WaitOnEvent(LPVOID event) {
  return WaitForSingleObject(static_cast<HANDLE>(event), INFINITE) == WAIT_OBJECT_0 ? 3 : 4;
}

TEST(Threads, AThreadIsSignalledWhenItEndsAndKeepsItsExitCode) {
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WaitOnEvent, go, 0, &id);
  ASSERT_NE(nullptr, thread);
  EXPECT_NE(0u, id);
  EXPECT_NE(GetCurrentThreadId(), id);

  DWORD code = 0;
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(thread, 0));
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(STILL_ACTIVE, code);

  ASSERT_TRUE(SetEvent(go));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, INFINITE));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 0));  // stays signalled
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(3u, code);

  EXPECT_TRUE(CloseHandle(thread));
  EXPECT_TRUE(CloseHandle(go));
  // Closed handles are recognised, not reached.
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(thread, 0));
  EXPECT_EQ(ERROR_INVALID_HANDLE, static_cast<LONG>(GetLastError()));
  EXPECT_FALSE(SetEvent(go));
  EXPECT_FALSE(CloseHandle(go));
}

TEST(Threads, ClosingTheHandleOfARunningThreadLetsItRunOn) {
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  struct Pair {
    HANDLE go, done;
  } pair{go, done};
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* handles = static_cast<Pair*>(p);
        WaitForSingleObject(handles->go, INFINITE);
        SetEvent(handles->done);
        return 0;
      },
      &pair, 0, nullptr);
  ASSERT_NE(nullptr, thread);
  EXPECT_TRUE(CloseHandle(thread));
  SetEvent(go);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(done, INFINITE));
  CloseHandle(go);
  CloseHandle(done);
}

TEST(Events, ManualAndAutoReset) {
  const struct {
    const char* name;
    BOOL manual;
    BOOL initial;
    // Results of three waits of 0 ms: after creation, after SetEvent, then
    // the next one.
    DWORD first, afterSet, next;
  } cases[] = {
      {"manual, unset", TRUE, FALSE, WAIT_TIMEOUT, WAIT_OBJECT_0, WAIT_OBJECT_0},
      {"manual, set", TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0, WAIT_OBJECT_0},
      // An auto-reset event releases one wait and is unset again.
      {"auto, unset", FALSE, FALSE, WAIT_TIMEOUT, WAIT_OBJECT_0, WAIT_TIMEOUT},
      {"auto, set", FALSE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0, WAIT_TIMEOUT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE event = CreateEvent(nullptr, c.manual, c.initial, nullptr);
    ASSERT_NE(nullptr, event);
    EXPECT_EQ(c.first, WaitForSingleObject(event, 0));
    ASSERT_TRUE(SetEvent(event));
    EXPECT_EQ(c.afterSet, WaitForSingleObject(event, 0));
    EXPECT_EQ(c.next, WaitForSingleObject(event, 0));
    ASSERT_TRUE(ResetEvent(event));
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(event, 0));
    EXPECT_TRUE(CloseHandle(event));
  }
}

TEST(Events, ATimedWaitOnTheRealClockRunsOut) {
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(event, 5));
  CloseHandle(event);
}

TEST(Events, AHandleOfAnotherKindIsRefused) {
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(reinterpret_cast<HANDLE>(0x7777), 0));
  EXPECT_EQ(ERROR_INVALID_HANDLE, static_cast<LONG>(GetLastError()));
  EXPECT_FALSE(SetEvent(nullptr));
  EXPECT_EQ(ERROR_INVALID_HANDLE, static_cast<LONG>(GetLastError()));
}

TEST(VirtualClockThreads, AnotherThreadWakesOnlyWhenTheClockPassesItsTime) {
  orvex::VirtualClockScope clock(0);
  Ticker ticker(10);
  HANDLE thread = CreateThread(nullptr, 0, Ticker::Run, &ticker, 0, nullptr);
  ASSERT_NE(nullptr, thread);

  // Advance first lets the new thread reach its wait, so its first record is
  // the start time.
  orvex::Clock::Advance(9);
  EXPECT_EQ(std::vector<DWORD>{0}, ticker.Ticks());
  orvex::Clock::Advance(1);
  EXPECT_EQ((std::vector<DWORD>{0, 10}), ticker.Ticks());
  // A long step wakes it once, at the time the clock then shows.
  orvex::Clock::Advance(25);
  EXPECT_EQ((std::vector<DWORD>{0, 10, 35}), ticker.Ticks());
  // The driving thread's own timed wait moves the clock like its Sleep.
  HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(never, 10));
  EXPECT_EQ((std::vector<DWORD>{0, 10, 35, 45}), ticker.Ticks());
  Sleep(10);
  EXPECT_EQ((std::vector<DWORD>{0, 10, 35, 45, 55}), ticker.Ticks());

  // Setting the event ends it without any time passing.
  SetEvent(ticker.stop);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, INFINITE));
  EXPECT_EQ(55u, GetTickCount());
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(7u, code);
  CloseHandle(thread);
  CloseHandle(never);
}

TEST(VirtualClockThreads, AnotherThreadsSleepWaitsForTheClock) {
  std::atomic<int> woke{0};
  HANDLE thread = nullptr;
  {
    orvex::VirtualClockScope clock(100);
    thread = CreateThread(
        nullptr, 0,
        [](LPVOID count) -> DWORD {
          Sleep(50);
          static_cast<std::atomic<int>*>(count)->fetch_add(1);
          Sleep(1000);
          static_cast<std::atomic<int>*>(count)->fetch_add(1);
          return 0;
        },
        &woke, 0, nullptr);
    orvex::Clock::Advance(49);
    EXPECT_EQ(0, woke.load());
    orvex::Clock::Advance(1);
    EXPECT_EQ(1, woke.load());
    EXPECT_EQ(150u, GetTickCount());
  }
  // Back on the real clock, a virtual wait ends: its time would never come.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, INFINITE));
  EXPECT_EQ(2, woke.load());
  CloseHandle(thread);
}

}  // namespace
