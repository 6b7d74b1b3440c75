/*
 * Checks CZVKTimer on a virtual clock, so that no test waits in real time. A test starts a timer,
 * advances the clock and calls Pump to dispatch the queued messages before it looks at the
 * recorded events. The cases cover restarting, stopping, ticks that arrive while OnTimer is still
 * running, and timers destroyed while they run.
 */
#include "CZVKTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Records its calls; OnTimer runs an optional body.
class RecordingTimer : public CZVKTimer {
 public:
  void OnTimer() override {
    events.push_back("tick");
    if (body) body();
  }
  void OnTimerWhileBusy() override { events.push_back("busy"); }

  std::vector<std::string> events;
  std::function<void()> body;
};

// Dispatches everything the queue has now.
int Pump() {
  int count = 0;
  MSG msg;
  // The null window takes messages for all windows of this thread, and messages queued during a
  // dispatch are taken by the same loop.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageW(&msg);
    ++count;
  }
  return count;
}

class Timer : public ::testing::Test {
 protected:
  // Messages left over from an earlier test would otherwise spoil the events or the counts.
  void SetUp() override { Pump(); }
  orvex::VirtualClockScope clock_{0};
};

using Events = std::vector<std::string>;

TEST_F(Timer, TicksAsTheVirtualClockAdvances) {
  RecordingTimer timer;
  EXPECT_FALSE(timer.IsRunning());
  ASSERT_TRUE(timer.Start(500));
  EXPECT_TRUE(timer.IsRunning());
  orvex::Clock::Advance(499);
  Pump();
  EXPECT_TRUE(timer.events.empty());
  orvex::Clock::Advance(1);
  Pump();
  EXPECT_EQ(Events{"tick"}, timer.events);
  orvex::Clock::Advance(500);
  Pump();
  EXPECT_EQ((Events{"tick", "tick"}), timer.events);
}

TEST_F(Timer, StartRestartsWithTheNewIntervalAndStopStops) {
  RecordingTimer timer;
  ASSERT_TRUE(timer.Start(100));
  orvex::Clock::Advance(90);
  ASSERT_TRUE(timer.Start(300));
  // The clock is now at 190 ms. The first interval would have ended at 100, but the restart at 90
  // moves the tick to 390.
  orvex::Clock::Advance(100);
  Pump();
  EXPECT_TRUE(timer.events.empty());
  orvex::Clock::Advance(200);
  Pump();
  EXPECT_EQ(Events{"tick"}, timer.events);

  EXPECT_TRUE(timer.Stop());
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_FALSE(timer.Stop());
  orvex::Clock::Advance(1000);
  Pump();
  EXPECT_EQ(Events{"tick"}, timer.events);
}

TEST_F(Timer, TicksDuringAModalLoopInsideOnTimerGoToOnTimerWhileBusy) {
  RecordingTimer timer;
  RecordingTimer other;
  // The first tick runs a modal loop for three intervals and more.
  int ticks = 0;
  timer.body = [&] {
    if (++ticks > 1) return;
    // The clock goes from 100 to 450 ms in steps of 10, past the ticks due at 200, 300 and 400.
    for (int i = 0; i < 35; ++i) {
      orvex::Clock::Advance(10);
      Pump();
    }
  };
  ASSERT_TRUE(timer.Start(100));
  ASSERT_TRUE(other.Start(100));
  orvex::Clock::Advance(100);
  Pump();
  EXPECT_EQ((Events{"tick", "busy", "busy", "busy"}), timer.events);
  // Another timer is not busy because this one is.
  EXPECT_EQ((Events{"tick", "tick", "tick", "tick"}), other.events);

  // Once OnTimer has returned, ticks reach it again.
  orvex::Clock::Advance(100);
  Pump();
  EXPECT_EQ((Events{"tick", "busy", "busy", "busy", "tick"}), timer.events);
}

// Deletes itself at its first tick.
class SelfDeletingTimer : public CZVKTimer {
 public:
  explicit SelfDeletingTimer(int& ticks) : m_ticks(ticks) {}
  void OnTimer() override {
    // The reference is copied out first, because m_ticks is gone after the delete.
    int& ticks = m_ticks;
    delete this;
    ++ticks;
  }

 private:
  int& m_ticks;
};

TEST_F(Timer, ATimerMayDeleteItselfInsideOnTimer) {
  int ticks = 0;
  auto* timer = new SelfDeletingTimer(ticks);
  ASSERT_TRUE(timer->Start(50));
  orvex::Clock::Advance(50);
  Pump();
  EXPECT_EQ(1, ticks);
  orvex::Clock::Advance(500);
  // A count of 0 shows that not even a stray message is left for the deleted timer.
  EXPECT_EQ(0, Pump());
}

TEST_F(Timer, ADestroyedTimerGetsNoMoreTicks) {
  {
    RecordingTimer timer;
    ASSERT_TRUE(timer.Start(100));
  }
  // The timer was still running when its scope ended, so its destruction alone has to end the
  // ticks.
  orvex::Clock::Advance(1000);
  EXPECT_EQ(0, Pump());
}

}  // namespace
