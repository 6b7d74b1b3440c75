#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "EventLog.h"
#include "TestCommands.h"

namespace {

using host_test::TestCommand;

GUID CommandId(unsigned char n) {
  return GUID{0x8A0E3F52, 0x17C9, 0x4D6B, {0x90, 0x2E, 0, 0, 0, 0, 0, n}};
}

// What a window-less timer of the command saw when it fired. A timer
// procedure takes no context, so the one timer of a test reports here.
struct Fired {
  int count = 0;
  ULONGLONG tick = 0;
  // Questions asked of the user-input source by then.
  std::size_t questions = 0;
  // What the timer runs, if anything.
  const wchar_t* script = nullptr;
  bool script_result = false;
};
Fired g_fired;

void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  ++g_fired.count;
  g_fired.tick = GetTickCount64();
  g_fired.questions = orvex::UserInputLog().size();
  if (g_fired.script != nullptr) g_fired.script_result = OrvexApp().RunScript(g_fired.script, 0);
}

// A command that starts a 500 ms timer, as a plug-in does at its begin, and
// then waits in a point getter.
class WaitingGetterTest : public ::testing::Test {
 protected:
  WaitingGetterTest() {
    orvex::ResetUserInput();
    g_fired = Fired();
  }
  ~WaitingGetterTest() override { orvex::ResetUserInput(); }

  orvex::VirtualClockScope clock_;
  orvex::testing::OrvexHostFixture host_;
  std::vector<std::wstring> log_;
  TestCommand wait_{CommandId(1), L"TestWait", [this](const COrvexCommandContext&) {
                      SetTimer(nullptr, 0, 500, &OnTimer);
                      COrvexGetPoint get;
                      get.SetCommandPrompt(L"Point");
                      const bool got = get.GetPoint() == COrvexGet::point;
                      log_.push_back(got ? L"point" : L"cancel");
                      return got ? COrvexCommand::success : COrvexCommand::cancel;
                    }};
};

// A pause answer lets its time pass with the timers served: the timer fires
// inside the command, at its time and not before.
TEST_F(WaitingGetterTest, APauseLetsATimerFireInsideTheCommand) {
  orvex::QueueUserPause(499);
  orvex::QueueUserPause(1);
  orvex::QueueUserTextAnswer(L"1,2,3");
  ASSERT_TRUE(OrvexApp().RunScript(L"_TestWait", 0));
  EXPECT_EQ(log_, std::vector<std::wstring>{L"point"});
  EXPECT_EQ(g_fired.count, 1);
  EXPECT_EQ(g_fired.tick, 500u);
  // Not during the first pause (499 ms): during the second.
  EXPECT_EQ(g_fired.questions, 2u);
  const std::vector<orvex::UserAnswerRecord> asked = orvex::UserInputLog();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_TRUE(asked[0].paused);
  EXPECT_EQ(asked[0].pause, 499u);
  EXPECT_EQ(asked[0].textAnswer, L"<pause 499>");
  EXPECT_EQ(asked[2].textAnswer, L"1,2,3");
}

// A getter that asks the user-input source serves the waiting messages
// first: a timer already due fires before the question.
TEST_F(WaitingGetterTest, ATimerDueFiresBeforeTheGetterAsks) {
  TestCommand due(CommandId(2), L"TestDue", [](const COrvexCommandContext&) {
    SetTimer(nullptr, 0, 10, &OnTimer);
    orvex::Clock::Advance(10);
    COrvexGetPoint get;
    return get.GetPoint() == COrvexGet::point ? COrvexCommand::success : COrvexCommand::cancel;
  });
  orvex::QueueUserTextAnswer(L"0,0,0");
  ASSERT_TRUE(OrvexApp().RunScript(L"_TestDue", 0));
  EXPECT_EQ(g_fired.count, 1);
  EXPECT_EQ(g_fired.questions, 0u);
}

// A '!' script from the timer cancels the waiting command: its getter stops
// waiting and takes no further answer, the command ends with cancel, and the
// script's command runs afterwards, not nested.
TEST_F(WaitingGetterTest, ABangScriptFromATimerCancelsTheWaitingGetterAndRunsAfterIt) {
  int stand_in_depth = -1;
  ULONGLONG stand_in_tick = 0;
  TestCommand stand_in(CommandId(3), L"TestStandIn", [&](const COrvexCommandContext&) {
    stand_in_depth = OrvexApp().InCommand();
    stand_in_tick = GetTickCount64();
    return COrvexCommand::success;
  });
  struct Results : COrvexEventWatcher {
    std::vector<std::wstring> lines;
    void OnBeginCommand(const COrvexCommand& command, const COrvexCommandContext&) override {
      lines.push_back(L"begin " + std::wstring(command.EnglishCommandName()));
    }
    void OnEndCommand(const COrvexCommand& command, const COrvexCommandContext&,
                      int result) override {
      lines.push_back(L"end " + std::wstring(command.EnglishCommandName()) + L" " +
                      std::to_wstring(result));
    }
  } events;
  events.Register();
  events.Enable();
  g_fired.script = L"!_TestStandIn";
  orvex::QueueUserPause(499);
  orvex::QueueUserPause(1000);
  orvex::QueueUserTextAnswer(L"1,2,3");

  EXPECT_TRUE(OrvexApp().RunScript(L"_TestWait", 0));
  EXPECT_TRUE(g_fired.script_result) << "the script is taken, to run after the command";
  EXPECT_EQ(log_, std::vector<std::wstring>{L"cancel"});
  const std::vector<std::wstring> expected{L"begin TestWait", L"end TestWait 1",
                                           L"begin TestStandIn", L"end TestStandIn 0"};
  EXPECT_EQ(events.lines, expected);
  EXPECT_EQ(stand_in_depth, 1);
  // The pause is cut short by the cancel: no time passes after the script.
  EXPECT_EQ(stand_in_tick, 500u);
  EXPECT_EQ(orvex::QueuedUserAnswerCount(), 1u);
  EXPECT_EQ(OrvexApp().InCommand(), 0);
}

}  // namespace
