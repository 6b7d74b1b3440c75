#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// ServeMessagesUntilIdle on the virtual clock: which timers it waits for,
// which tick on the way, and where the clock stands when it goes idle.

namespace {

// What ticked, as "name@time", in order.
std::vector<std::string> g_ticks;
// The names of the timers, by id (thread timers) or by window timer id.
std::map<UINT_PTR, std::string> g_names;
UINT g_chained_interval = 0;

void Record(UINT_PTR id) {
  g_ticks.push_back(g_names[id] + "@" + std::to_string(GetTickCount()));
}

void CALLBACK OneShot(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  KillTimer(hwnd, id);
  Record(id);
}

void CALLBACK Periodic(HWND, UINT, UINT_PTR id, DWORD) { Record(id); }

// Sets itself again on every tick, as a one-shot that re-arms itself would.
void CALLBACK Rearming(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  Record(id);
  SetTimer(hwnd, id, 100, Rearming);
}

// Leaves more work on a timer of its own, as a step of a batch does.
void CALLBACK Chaining(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  KillTimer(hwnd, id);
  Record(id);
  g_names[SetTimer(nullptr, 0, g_chained_interval, OneShot)] = "chained";
}

// Posts on its tick; the message must be served before the loop is idle.
void CALLBACK Posting(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  KillTimer(hwnd, id);
  Record(id);
  PostThreadMessageW(GetCurrentThreadId(), WM_APP + 7, 0, 0);
}

UINT_PTR Start(const char* name, UINT interval, TIMERPROC proc) {
  const UINT_PTR id = SetTimer(nullptr, 0, interval, proc);
  g_names[id] = name;
  return id;
}

// No timers of the tests, nothing posted, nothing recorded.
void Clear() {
  for (const auto& [id, name] : g_names) KillTimer(nullptr, id);
  g_ticks.clear();
  g_names.clear();
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// Each case starts with the virtual clock at 1000.
class IdleLoop : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }

  orvex::VirtualClockScope clock_{1000};
};

struct IdleCase {
  const char* what;
  std::function<void()> set;
  std::vector<std::string> ticks;
  ULONGLONG idle_at;
};

TEST(IdleLoopRuns, WaitForTimersSetSinceTheLastIdlePointUntilEachTickedOnce) {
  const IdleCase cases[] = {
      {"nothing set: idle at once", [] {}, {}, 1000},
      {"a one-shot of 100 ms", [] { Start("once", 100, OneShot); }, {"once@1100"}, 1100},
      {"a periodic timer ticks once and holds no more",
       [] { Start("tick", 300, Periodic); },
       {"tick@1300"},
       1300},
      {"the horizon itself holds", [] { Start("second", 1000, OneShot); }, {"second@2000"}, 2000},
      {"past the horizon nothing waits", [] { Start("splash", 1001, OneShot); }, {}, 1000},
      {"a periodic timer ticks on while a longer one holds",
       [] {
         Start("tick", 300, Periodic);
         Start("once", 1000, OneShot);
       },
       {"tick@1300", "tick@1600", "tick@1900", "once@2000"},
       2000},
      {"work left on a new timer by a tick is waited for",
       [] {
         g_chained_interval = 500;
         Start("first", 100, Chaining);
       },
       {"first@1100", "chained@1600"},
       1600},
      {"a new timer past the horizon is not",
       [] {
         g_chained_interval = 2000;
         Start("first", 100, Chaining);
       },
       {"first@1100"},
       1100},
      {"a timer that sets itself again ticks once", [] { Start("again", 100, Rearming); },
       {"again@1100"}, 1100},
      {"what a tick posts is served",
       [] { Start("post", 100, Posting); },
       {"post@1100"},
       1100},
  };
  for (const IdleCase& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    orvex::VirtualClockScope clock(1000);
    c.set();
    orvex::ServeMessagesUntilIdle();
    EXPECT_EQ(g_ticks, c.ticks);
    EXPECT_EQ(GetTickCount64(), c.idle_at);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, WM_TIMER - 1, PM_NOREMOVE));
    Clear();
  }
}

// A timer that was there at the last idle point holds no later loop, even
// before it ticked; set again, it does.
TEST_F(IdleLoop, OnlyTimersSetAfterTheIdlePointHoldTheNextLoop) {
  const UINT_PTR tick = Start("tick", 300, Periodic);
  orvex::ServeMessagesUntilIdle();
  ASSERT_EQ(g_ticks, std::vector<std::string>{"tick@1300"});
  orvex::ServeMessagesUntilIdle();
  EXPECT_EQ(GetTickCount64(), 1300u);

  const UINT_PTR splash = Start("splash", 2000, OneShot);
  orvex::ServeMessagesUntilIdle();
  EXPECT_EQ(GetTickCount64(), 1300u);
  // Due now, it ticks in the next loop without holding it.
  orvex::Clock::Advance(2000);
  orvex::ServeMessagesUntilIdle();
  EXPECT_EQ(g_ticks, (std::vector<std::string>{"tick@1300", "tick@3300", "splash@3300"}));
  EXPECT_EQ(GetTickCount64(), 3300u);

  ASSERT_EQ(SetTimer(nullptr, tick, 300, Periodic), tick);
  orvex::ServeMessagesUntilIdle();
  EXPECT_EQ(g_ticks.back(), "tick@3600");
  EXPECT_EQ(GetTickCount64(), 3600u);
  EXPECT_FALSE(KillTimer(nullptr, splash));
}

// Window timers hold the loop as thread timers do; a killed timer or a
// destroyed window holds nothing.
TEST_F(IdleLoop, WindowTimersHoldItUntilTheyTickOrGo) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"IdleLoopTestWindow";
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  g_names[7] = "window";
  ASSERT_EQ(SetTimer(window, 7, 250, OneShot), 7u);
  orvex::ServeMessagesUntilIdle();
  EXPECT_EQ(g_ticks, std::vector<std::string>{"window@1250"});

  ASSERT_EQ(SetTimer(window, 7, 250, OneShot), 7u);
  ASSERT_TRUE(KillTimer(window, 7));
  const UINT_PTR killed = Start("killed", 100, OneShot);
  ASSERT_TRUE(KillTimer(nullptr, killed));
  ASSERT_EQ(SetTimer(window, 8, 250, OneShot), 8u);
  DestroyWindow(window);
  orvex::ServeMessagesUntilIdle();
  EXPECT_EQ(GetTickCount64(), 1250u);
  EXPECT_EQ(g_ticks.size(), 1u);
}

// A quit request ends the loop at once and stays queued for the outer loop.
TEST_F(IdleLoop, AQuitRequestStopsItAndStaysQueued) {
  Start("once", 100, OneShot);
  PostQuitMessage(3);
  orvex::ServeMessagesUntilIdle();
  EXPECT_TRUE(g_ticks.empty());
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(IdleLoop, TellsHowLongUntilTheNextTimer) {
  EXPECT_EQ(orvex::MillisecondsToNextTimer(), INFINITE);
  const UINT_PTR splash = Start("splash", 2000, OneShot);
  Start("tick", 300, Periodic);
  EXPECT_EQ(orvex::MillisecondsToNextTimer(), 300u);
  orvex::Clock::Advance(500);
  EXPECT_EQ(orvex::MillisecondsToNextTimer(), 0u);
  KillTimer(nullptr, splash);
}

// On the real clock it waits the timer's time, and no longer.
TEST(IdleLoopRealClock, WaitsForADueTimerOnTheRealClock) {
  Clear();
  const ULONGLONG start = GetTickCount64();
  Start("once", 30, OneShot);
  orvex::ServeMessagesUntilIdle();
  const ULONGLONG waited = GetTickCount64() - start;
  EXPECT_EQ(g_ticks.size(), 1u);
  EXPECT_GE(waited, 30u);
  Clear();
}

}  // namespace
