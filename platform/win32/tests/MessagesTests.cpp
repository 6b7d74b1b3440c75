/*
 * Exercises a thread's message queue: posted messages, the quit request and timers without a
 * window, and the order in which they are handed out. The fixture's cases run on a virtual clock,
 * so a timer falls due when the test advances that clock or when GetMessageW moves it while
 * waiting. Dispatching a timer message runs its procedure, which reports through a global list
 * that the fixture empties before each case. The last cases do without the fixture and look at
 * other threads' queues and at a timer killed while the process exits.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

namespace {

struct TimerCall {
  UINT message;
  UINT_PTR id;
  DWORD time;
};

// Global because a timer procedure receives no pointer of the caller's own through which it could
// reach the test.
std::vector<TimerCall> g_calls;

void CALLBACK RecordTimer(HWND, UINT message, UINT_PTR id, DWORD time) {
  g_calls.push_back({message, id, time});
}

// Each case starts with an empty queue, no calls recorded and the virtual
// clock at 1000; timers it sets are killed at the end.
class MessageQueue : public ::testing::Test {
 protected:
  // The queue belongs to the thread and outlives a test, so messages left by an earlier one are
  // thrown away first. The clock is already virtual here, as members are constructed before SetUp
  // runs.
  void SetUp() override {
    Drain();
    g_calls.clear();
  }
  void TearDown() override {
    // The result is ignored, since a test may already have killed its timer. Killing comes before
    // draining, so that the timers set through StartTimer are gone when the queue is emptied.
    for (UINT_PTR id : timers_) KillTimer(nullptr, id);
    Drain();
  }

  UINT_PTR StartTimer(UINT interval, TIMERPROC proc = RecordTimer) {
    // With no window and an id of 0, SetTimer picks a new id itself. It is remembered for
    // TearDown, so tests should set their timers through this method.
    const UINT_PTR id = SetTimer(nullptr, 0, interval, proc);
    EXPECT_NE(0u, id);
    timers_.push_back(id);
    return id;
  }

  // Takes and dispatches everything there is now; the messages taken.
  std::vector<UINT> Pump() {
    std::vector<UINT> taken;
    MSG msg;
    // The loop ends even with timers running: taking a tick starts the next interval, and the
    // virtual clock stands still meanwhile.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      taken.push_back(msg.message);
      DispatchMessageW(&msg);
    }
    return taken;
  }

  // Unlike Pump, this does not dispatch, so no timer procedure runs and g_calls stays as it is.
  static void Drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  orvex::VirtualClockScope clock_{1000};
  std::vector<UINT_PTR> timers_;
};

TEST_F(MessageQueue, PostedMessagesComeInOrderAndPeekCanLeaveThem) {
  const DWORD self = GetCurrentThreadId();
  ASSERT_TRUE(PostThreadMessageW(self, WM_USER + 1, 11, 111));
  ASSERT_TRUE(PostThreadMessageW(self, WM_USER + 2, 22, 222));
  ASSERT_TRUE(PostThreadMessageW(self, WM_APP, 33, 333));

  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(WM_USER + 1, msg.message);
  EXPECT_EQ(nullptr, msg.hwnd);
  // The time stamp comes from the virtual clock, which has not moved since the start.
  EXPECT_EQ(1000u, msg.time);

  // A filter takes the first message inside its range and leaves the others.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_APP, PM_REMOVE));
  EXPECT_EQ(WM_USER + 2, msg.message);
  EXPECT_EQ(22u, msg.wParam);
  EXPECT_EQ(222, msg.lParam);

  // The filtered read took the second message from the middle; the first and third must still come
  // out in their original order.
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(WM_USER + 1, msg.message);
  EXPECT_EQ(11u, msg.wParam);
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(WM_APP, msg.message);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, QuitComesAfterPostedMessagesAndBeforeTimersWhateverTheFilter) {
  StartTimer(100);
  orvex::Clock::Advance(100);
  // Requested before WM_USER is posted, yet delivered after it: the quit request is kept apart
  // from the posted messages and waits until none are left.
  PostQuitMessage(7);
  ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0));

  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(WM_USER, msg.message);
  // Peeking without removing leaves the quit request in place.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE));
  EXPECT_EQ(WM_QUIT, msg.message);
  // GetMessageW returns 0 for WM_QUIT, and this call also removes the request. The filter asks for
  // WM_USER alone but does not hold it back.
  EXPECT_FALSE(GetMessageW(&msg, nullptr, WM_USER, WM_USER));
  EXPECT_EQ(WM_QUIT, msg.message);
  EXPECT_EQ(7u, msg.wParam);
  // Taken once; the timer is next.
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(WM_TIMER, msg.message);
}

TEST_F(MessageQueue, TimersFireAsTheVirtualClockAdvances) {
  const UINT_PTR id = StartTimer(100);
  EXPECT_TRUE(Pump().empty());
  // Set at 1000, the timer is due at 1100: nothing comes at 1099, and the tick comes one
  // millisecond later.
  orvex::Clock::Advance(99);
  EXPECT_TRUE(Pump().empty());
  orvex::Clock::Advance(1);
  EXPECT_EQ(std::vector<UINT>{WM_TIMER}, Pump());
  ASSERT_EQ(1u, g_calls.size());
  EXPECT_EQ(WM_TIMER, g_calls[0].message);
  EXPECT_EQ(id, g_calls[0].id);
  EXPECT_EQ(1100u, g_calls[0].time);

  // Missed intervals give one tick, and the next interval starts when it is taken.
  orvex::Clock::Advance(350);
  // The clock went from 1100 to 1450, past three due times, and one tick is left of them. Taken at
  // 1450, it moves the next due time to 1550, so the 99 that follow are one short.
  EXPECT_EQ(std::vector<UINT>{WM_TIMER}, Pump());
  orvex::Clock::Advance(99);
  EXPECT_TRUE(Pump().empty());
  orvex::Clock::Advance(1);
  EXPECT_EQ(std::vector<UINT>{WM_TIMER}, Pump());
  EXPECT_EQ(3u, g_calls.size());
}

TEST_F(MessageQueue, PeekWithoutRemovingLeavesTheTimerDue) {
  StartTimer(50);
  orvex::Clock::Advance(50);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(WM_TIMER, msg.message);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(WM_TIMER, msg.message);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  // Filtered out, a due timer is not taken.
  orvex::Clock::Advance(50);
  // The tick taken at 1050 made the timer due again at 1100, which is now. The filter leaves it
  // waiting for the unfiltered call.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_APP, PM_REMOVE));
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, PostedMessagesComeBeforeDueTimersAndEarlierTimersFirst) {
  // The slower timer is set first, so the order below can't come from the order of creation. At
  // 1300 both are due, the fast one since 1100; once taken, it is next due at 1400 and the slow
  // one follows.
  const UINT_PTR slow = StartTimer(300);
  const UINT_PTR fast = StartTimer(100);
  orvex::Clock::Advance(300);
  ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0));
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(WM_USER, msg.message);
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(fast, msg.wParam);
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(slow, msg.wParam);
}

TEST_F(MessageQueue, GetMessageAdvancesTheVirtualClockToTheNextTimer) {
  const UINT_PTR id = StartTimer(250);
  MSG msg;
  // Nothing is queued and no one advances the clock, so the wait itself must move it from 1000 to
  // 1250 instead of blocking.
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(WM_TIMER, msg.message);
  EXPECT_EQ(id, msg.wParam);
  EXPECT_EQ(1250u, GetTickCount());
  EXPECT_EQ(1250u, msg.time);
}

TEST_F(MessageQueue, KillTimerStopsTicksAndStaleTicksReachNobody) {
  const UINT_PTR id = StartTimer(100);
  orvex::Clock::Advance(100);
  MSG msg;
  // The tick is taken while the timer lives and dispatched after its death; the procedure must not
  // run, even though the message is already out of the queue.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(KillTimer(nullptr, id));
  EXPECT_FALSE(KillTimer(nullptr, id));
  DispatchMessageW(&msg);
  EXPECT_TRUE(g_calls.empty());
  orvex::Clock::Advance(1000);
  EXPECT_TRUE(Pump().empty());

  // A posted WM_TIMER names no live timer: its lParam is never called.
  const UINT_PTR live = StartTimer(100);
  // The first message pairs a live id with an lParam that is no procedure, and calling it would
  // crash. The second pairs a real procedure with an unknown id, and calling it would show in
  // g_calls. The live timer itself is not due, as the clock stands still.
  ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_TIMER, live, 0x1234));
  ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_TIMER, 999999,
                                 reinterpret_cast<LPARAM>(&RecordTimer)));
  EXPECT_EQ((std::vector<UINT>{WM_TIMER, WM_TIMER}), Pump());
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(MessageQueue, SetTimerRestartsAnExistingIdAndKeepsIntervalsInBounds) {
  const UINT_PTR id = StartTimer(100);
  orvex::Clock::Advance(80);
  // Setting the same id again at 1080 moves the due time from 1100 to 1180. So nothing comes at
  // 1160, and the tick comes 20 later.
  EXPECT_EQ(id, SetTimer(nullptr, id, 100, RecordTimer));
  orvex::Clock::Advance(80);
  EXPECT_TRUE(Pump().empty());
  orvex::Clock::Advance(20);
  EXPECT_EQ(std::vector<UINT>{WM_TIMER}, Pump());

  // An interval of 0 would be due forever; it runs at the minimum instead.
  const UINT_PTR fast = StartTimer(0);
  // The first timer was taken at 1180 and is not due before 1280, so the tick expected below can
  // only be the new one's.
  EXPECT_NE(id, fast);
  orvex::Clock::Advance(USER_TIMER_MINIMUM - 1);
  EXPECT_TRUE(Pump().empty());
  orvex::Clock::Advance(1);
  EXPECT_EQ(std::vector<UINT>{WM_TIMER}, Pump());
}

TEST_F(MessageQueue, TimerWithoutProcedureIsDeliveredButCallsNothing) {
  const UINT_PTR id = StartTimer(100, nullptr);
  orvex::Clock::Advance(100);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(WM_TIMER, msg.message);
  EXPECT_EQ(id, msg.wParam);
  EXPECT_EQ(0, msg.lParam);
  EXPECT_EQ(0, DispatchMessageW(&msg));
}

TEST_F(MessageQueue, PumpPendingMessagesDispatchesWhatWaitsAndKeepsTheQuitRequest) {
  StartTimer(100);
  orvex::Clock::Advance(100);
  ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0));
  // The count covers both the posted message and the timer tick, and dispatching the tick ran its
  // procedure once.
  EXPECT_EQ(2, orvex::PumpPendingMessages());
  EXPECT_EQ(1u, g_calls.size());

  ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0));
  PostQuitMessage(4);
  // The quit request is neither counted nor consumed, so an outer message loop still sees it with
  // its exit code.
  EXPECT_EQ(1, orvex::PumpPendingMessages());
  MSG msg;
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(4u, msg.wParam);
}

TEST(MessageQueueThreads, PostingFromAnotherThreadWakesGetMessage) {
  std::promise<DWORD> started;
  std::vector<UINT> received;
  std::thread worker([&] {
    MSG msg;
    // Must come before the id is handed over: posting to a thread that has no queue yet fails.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    started.set_value(GetCurrentThreadId());
    while (GetMessageW(&msg, nullptr, 0, 0)) received.push_back(msg.message);
    // The exit code is appended after the messages, so the final 9 shows that the loop ended
    // through WM_QUIT.
    received.push_back(static_cast<UINT>(msg.wParam));
  });
  const DWORD id = started.get_future().get();
  EXPECT_NE(GetCurrentThreadId(), id);
  EXPECT_TRUE(PostThreadMessageW(id, WM_USER + 5, 0, 0));
  EXPECT_TRUE(PostThreadMessageW(id, WM_QUIT, 9, 0));
  // Joining also makes it valid to read received here, as the worker wrote to it without a lock.
  worker.join();
  EXPECT_EQ((std::vector<UINT>{WM_USER + 5, 9}), received);

  // The thread has ended, and its queue with it.
  EXPECT_FALSE(PostThreadMessageW(id, WM_USER, 0, 0));
  EXPECT_EQ(ERROR_INVALID_THREAD_ID, static_cast<LONG>(GetLastError()));
}

TEST(MessageQueueThreads, TimersBelongToTheThreadThatSetThem) {
  orvex::VirtualClockScope clock(0);
  UINT_PTR other = 0;
  std::thread([&] { other = SetTimer(nullptr, 0, 100, RecordTimer); }).join();
  ASSERT_NE(0u, other);
  // The id is known, but it was made by a thread that has since ended. This thread can neither
  // kill that timer nor receive its tick, though the clock passes the due time.
  EXPECT_FALSE(KillTimer(nullptr, other));
  orvex::Clock::Advance(100);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// A global object that stops its timer when it is destroyed (the UI plug-in object
// is one) runs after the main thread's thread-local objects are gone at exit; its
// thread's queue must still be the one that holds the timer.
TEST(MessageQueueDeathTest, StaticDestructorsAtExitStillFindTheThreadsQueue) {
  EXPECT_EXIT(
      {
        struct StopsAtExit {
          UINT_PTR id = 0;
          // The exit status carries the result out of the child process: 3 if the timer was found
          // and killed, 4 if not. A destructor can't change the status passed to std::exit, so it
          // ends the process itself.
          ~StopsAtExit() { std::_Exit(KillTimer(nullptr, id) ? 3 : 4); }
        };
        static StopsAtExit holder;
        holder.id = SetTimer(nullptr, 0, 100, RecordTimer);
        std::exit(0);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
