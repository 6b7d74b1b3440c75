// Playback of the timeline window on the virtual clock: the play pop-up is
// answered with pauses, during which its timer steps the animation; then its
// play button pauses, its stop button stops, Escape stops. Steps move in
// proportion to the time passed, loop modulo the range, and a play is one
// undo record.

#include <COrvexDoc.h>
#include <COrvexEventWatcher.h>
#include <COrvexUndoEventHandler.h>
#include <gdiplus.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/ImageFiles.h>
#include <win32/UserInput.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "TimelineTestSupport.h"
#include "UiManagerFixture.h"
#include "shell/CMarloUI.h"
#include "timeline/CMarloTimelineDlg.h"
#include "timeline/CMarloTimelineModalFakeDlg.h"

namespace {

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::IMarloDocumentProperties;

constexpr UINT kPlayButton = 1193;
constexpr UINT kStopButton = 1194;
// IK, fit and Animate.
constexpr UINT kLockedWhilePlaying[] = {1195, 1196, 1192};
constexpr int kForward = 0;
constexpr int kBackward = 1;
constexpr int kPingPong = 2;
// Ticks are sums of products of exact binary fractions and whole ticks; this
// only absorbs the rounding of those sums.
constexpr double kTickTolerance = 1e-9;

std::wstring Text(UINT id) { return MarloUI().LocalizedString(id).AsWide(); }

// The clock is virtual before the host and the window exist, so that every
// timer of the case runs on it; GDI+ is up for the control's painting.
class VirtualClockAndGdiplus : private marloui_testing::GdiplusSession {
 protected:
  orvex::VirtualClockScope clock{100000};
};

class TimelinePlayback : protected VirtualClockAndGdiplus,
                         public marloui_testing::UiManagerTest {
 protected:
  TimelinePlayback() {
    window = MarloUI().TimelineDlg();
    Settings(kForward, false);
  }
  ~TimelinePlayback() override {
    // Nothing a case queued is left for the next one.
    orvex::ResetUserInput();
  }

  // The range 0..100 played in 10 s unless a case says otherwise. The undo
  // records are counted from here.
  void Settings(int mode, bool looping, int tick = 0, int start = 0, int stop = 100,
                int length = 10) {
    {
      CMarloDocument document;
      IMarloDocumentProperties& p = *document.DocumentProperties();
      p.SetAnimationMode(mode);
      p.SetAnimationContinuous(looping);
      p.SetAnimationLength(length);
      p.AnimationProperties()->SetStartTick(start);
      p.AnimationProperties()->SetStopTick(stop);
      p.SetCurrentTick(tick);
    }
    records = host.Doc().UndoRecordCount();
  }

  static IMarloDocumentProperties& Properties(CMarloDocument& document) {
    return *document.DocumentProperties();
  }
  static double Tick() {
    CMarloDocument document;
    return Properties(document).CurrentTickAsDouble();
  }
  static bool Previewing() {
    CMarloDocument document;
    return Properties(document).PreviewMode();
  }

  // Plays with the pop-up answered by a pause of `ms`, then by the button
  // (none: the pop-up is expected to end by itself during the pause). The
  // tick read just before the button is pressed goes to `during`.
  void Play(DWORD ms, UINT button = 0, double* during = nullptr) {
    orvex::QueueUserPause(ms);
    if (button != 0) {
      orvex::QueueUserDialogActions([button, during](HWND) {
        if (during != nullptr) *during = Tick();
        return std::to_wstring(button);
      });
    }
    window->CheckPlayButton();
  }

  bool PlayButtonPressed() { return window->PlayButton().GetCheck() != 0; }
  int NewRecords() const { return host.Doc().UndoRecordCount() - records; }

  marloui_testing::UndoRecordKeeper keeper;
  CMarloTimelineDlg* window = nullptr;
  int records = 0;
};

TEST_F(TimelinePlayback, PlaysTheRangeInItsLengthAndPausesOnAWholeTick) {
  ASSERT_NE(nullptr, window);
  // 0..100 in 10 s: 10 ticks a second; ping-pong plays the range twice in
  // that time. The steps move at 76 ms, then every 132 ms: 1000 ms is the
  // eighth step, so a second's worth has passed exactly.
  struct Case {
    const char* what;
    int mode;
    double afterOneSecond;
  };
  const Case cases[] = {{"forward", kForward, 10.0}, {"ping-pong", kPingPong, 20.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings(c.mode, false);
    double during = -1;
    Play(1000, kPlayButton, &during);
    EXPECT_NEAR(c.afterOneSecond, during, kTickTolerance);
    EXPECT_EQ(c.afterOneSecond, Tick());
    // The slider followed the steps.
    EXPECT_EQ(c.afterOneSecond, window->CurrentTick());
    EXPECT_FALSE(PlayButtonPressed());
    EXPECT_FALSE(Previewing());
    EXPECT_EQ(nullptr, window->TransactionDocument());
    EXPECT_EQ(1, NewRecords());
    EXPECT_EQ(Text(4106), host.Doc().NewestUndoRecordName());
  }
}

TEST_F(TimelinePlayback, APauseRoundsTheTickAndTheNextPlayGoesOnFromThere) {
  ASSERT_NE(nullptr, window);
  // 300 ms: steps at 76 and 208 ms, 2.08 ticks; the pause rests on 2.
  double during = -1;
  Play(300, kPlayButton, &during);
  EXPECT_NEAR(2.08, during, kTickTolerance);
  EXPECT_EQ(2.0, Tick());
  Play(1000, kPlayButton);
  EXPECT_EQ(12.0, Tick());
  EXPECT_EQ(2, NewRecords());
}

TEST_F(TimelinePlayback, AStepMovesOnlyWhenMoreThan66MsPassed) {
  ASSERT_NE(nullptr, window);
  struct Case {
    const char* what;
    DWORD sinceStep;
    DWORD sinceEnd;
    double moved;
  };
  // Speed 10 ticks a second.
  const Case cases[] = {
      {"66 ms after the last step", 66, 66, 0.0},
      {"67 ms after the last step", 67, 67, 0.67},
      {"long after the step, but no later than the last timer call", 500, 0, 0.0},
      {"a second after the step", 1000, 10, 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->BeginTransaction(4106);
    Properties(*window->TransactionDocument()).SetPreviewMode(true);
    CMarloPlayState state;
    state.speed = 10;
    state.mode = kForward;
    state.currentTick = 20;
    state.startTick = 0;
    state.stopTick = 100;
    const DWORD now = GetTickCount();
    state.lastStepTime = now - c.sinceStep;
    state.lastEndTime = now - c.sinceEnd;
    EXPECT_TRUE(window->PlayStep(state));
    EXPECT_NEAR(20 + c.moved, state.currentTick, kTickTolerance);
    if (c.moved == 0) {
      EXPECT_EQ(now - c.sinceStep, state.lastStepTime);
    } else {
      EXPECT_EQ(now, state.lastStepTime);
      EXPECT_NEAR(20 + c.moved, Tick(), kTickTolerance);
    }
    Properties(*window->TransactionDocument()).SetPreviewMode(false);
    window->EndTransaction();
  }
}

TEST_F(TimelinePlayback, APlayAcrossTheMillisecondCounterWrapKeepsItsPace) {
  ASSERT_NE(nullptr, window);
  // Half a second before the 32-bit counter wraps (49.7 days).
  orvex::Clock::Advance(0x100000000ull - (orvex::Clock::Now() & 0xFFFFFFFFull) - 500);
  double during = -1;
  Play(1000, kPlayButton, &during);
  EXPECT_NEAR(10.0, during, kTickTolerance);
  EXPECT_LT(GetTickCount(), 1000u);
}

TEST_F(TimelinePlayback, ALoopingStepWrapsModuloTheRange) {
  ASSERT_NE(nullptr, window);
  Settings(kForward, true);
  struct Case {
    const char* what;
    int mode;
    double from;
    double speed;  // ticks a second; each step here is 100 ms
    double to;
  };
  const Case cases[] = {
      {"forward to 103.5", kForward, 99, 45, 3.5},
      {"backward to -2", kBackward, 1, 30, 98},
      {"forward past more than the range, to 310", kForward, 50, 2600, 10},
      {"backward past more than the range, to -210", kBackward, 50, 2600, 90},
      {"forward onto the stop tick stays", kForward, 99, 10, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->BeginTransaction(4106);
    Properties(*window->TransactionDocument()).SetPreviewMode(true);
    CMarloPlayState state;
    state.speed = c.speed;
    state.mode = c.mode;
    state.currentTick = c.from;
    state.startTick = 0;
    state.stopTick = 100;
    state.lastStepTime = GetTickCount() - 100;
    state.lastEndTime = state.lastStepTime;
    EXPECT_TRUE(window->PlayStep(state));
    EXPECT_NEAR(c.to, state.currentTick, kTickTolerance);
    EXPECT_NEAR(c.to, Tick(), kTickTolerance);
    Properties(*window->TransactionDocument()).SetPreviewMode(false);
    window->EndTransaction();
  }
}

TEST_F(TimelinePlayback, OnceThroughPausesAtTheStopTickAndStopReturnsToTheStart) {
  ASSERT_NE(nullptr, window);
  Settings(kForward, false, 0, 10, 100);
  // The pop-up ends itself at the stop tick; the pause takes no more time
  // and the button queued after it stays unused.
  orvex::QueueUserPause(20000);
  orvex::QueueUserTextAnswer(std::to_wstring(kStopButton));
  window->CheckPlayButton();
  EXPECT_EQ(1u, orvex::QueuedUserAnswerCount());
  orvex::ResetUserInput();
  EXPECT_EQ(100.0, Tick());
  EXPECT_FALSE(PlayButtonPressed());
  EXPECT_FALSE(Previewing());
  EXPECT_EQ(1, NewRecords());
  EXPECT_EQ(Text(4106), host.Doc().NewestUndoRecordName());

  window->OnStopButton();
  EXPECT_EQ(10.0, Tick());
  EXPECT_EQ(2, NewRecords());
  EXPECT_EQ(Text(4106), host.Doc().NewestUndoRecordName());
}

TEST_F(TimelinePlayback, AtTheStopTickAPlayWithoutLoopingStartsOverFromTheStart) {
  ASSERT_NE(nullptr, window);
  struct Case {
    const char* what;
    int mode;
    int tick;
    double afterOneSecond;
  };
  const Case cases[] = {{"forward at the stop tick", kForward, 100, 10},
                        {"backward at the start tick", kBackward, 0, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings(c.mode, false, c.tick);
    Play(1000, kPlayButton);
    EXPECT_EQ(c.afterOneSecond, Tick());
  }
}

TEST_F(TimelinePlayback, EscapeOrNoAnswerStopsAtTheStartTick) {
  ASSERT_NE(nullptr, window);
  struct Case {
    const char* what;
    bool escape;
  };
  const Case cases[] = {{"Escape in the pop-up", true}, {"nothing answers", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings(kForward, true, 50, 20, 100);
    orvex::QueueUserPause(500);
    if (c.escape) {
      orvex::QueueUserDialogActions([](HWND popUp) {
        PostMessageW(popUp, WM_KEYDOWN, VK_ESCAPE, 0);
        return std::wstring();
      });
    }
    window->CheckPlayButton();
    orvex::ResetUserInput();
    EXPECT_EQ(20.0, Tick());
    EXPECT_FALSE(PlayButtonPressed());
    EXPECT_FALSE(Previewing());
    EXPECT_EQ(1, NewRecords());
    EXPECT_EQ(Text(4106), host.Doc().NewestUndoRecordName());
  }
}

TEST_F(TimelinePlayback, PingPongTurnsAtTheStopTickAndStopResetsItsDirection) {
  ASSERT_NE(nullptr, window);
  Settings(kPingPong, false);
  // 20 ticks a second: past 100 at the step of 5092 ms, which turns at 100;
  // the last step before 6000 ms is at 5884, 15.84 ticks back.
  Play(6000, kPlayButton);
  EXPECT_EQ(84.0, Tick());
  // The direction lives on between plays.
  Play(1000, kPlayButton);
  EXPECT_EQ(64.0, Tick());
  // Stop returns to the start and the next play goes forward.
  window->OnStopButton();
  EXPECT_EQ(0.0, Tick());
  Play(1000, kPlayButton);
  EXPECT_EQ(20.0, Tick());
}

TEST_F(TimelinePlayback, PingPongWithoutLoopingPausesAtTheStartAndThenGoesForwardAgain) {
  ASSERT_NE(nullptr, window);
  Settings(kPingPong, false);
  Play(20000);
  EXPECT_EQ(0.0, Tick());
  EXPECT_FALSE(PlayButtonPressed());
  EXPECT_EQ(1, NewRecords());
  Play(1000, kPlayButton);
  EXPECT_EQ(20.0, Tick());
}

TEST_F(TimelinePlayback, PingPongLoopingTurnsAtBothEnds) {
  ASSERT_NE(nullptr, window);
  Settings(kPingPong, true);
  // Up in 5 s, down in 5 s, and up again: past 0 at the step of 10108 ms,
  // which turns at 0; 11032 is seven steps (924 ms) later.
  double during = -1;
  Play(11100, kPlayButton, &during);
  EXPECT_NEAR(18.48, during, kTickTolerance);
}

TEST_F(TimelinePlayback, ALengthOfZeroPlaysNothingAndRecordsNothing) {
  ASSERT_NE(nullptr, window);
  Settings(kForward, false, 30, 0, 100, 0);
  window->CheckPlayButton();
  EXPECT_FALSE(PlayButtonPressed());
  EXPECT_TRUE(orvex::UserInputLog().empty());
  EXPECT_EQ(30.0, Tick());
  EXPECT_EQ(0, NewRecords());
}

TEST_F(TimelinePlayback, ThePopUpLiesOverThePlayButtonWhileItPlays) {
  ASSERT_NE(nullptr, window);
  CRect button;
  window->PlayButton().GetWindowRect(&button);
  CRect popUp;
  bool previewing = false;
  bool windowButtonPressed = false;
  std::vector<bool> lockedEnabled;
  // Pictured for a person to look at, as a script's capture answer does.
  std::filesystem::create_directories(MARLOUI_LOOK_DIR);
  const std::string picture = std::string(MARLOUI_LOOK_DIR) + "/play-popup.png";
  std::filesystem::remove(picture);
  orvex::QueueUserTextAnswer(L"<capture " + std::filesystem::path(picture).wstring() + L">");
  orvex::QueueUserDialogActions([&](HWND dialog) {
    GetWindowRect(dialog, &popUp);
    previewing = Previewing();
    windowButtonPressed = PlayButtonPressed();
    for (UINT id : kLockedWhilePlaying) {
      lockedEnabled.push_back(window->GetDlgItem(id)->IsWindowEnabled() != FALSE);
    }
    return std::to_wstring(kStopButton);
  });
  window->CheckPlayButton();
  EXPECT_EQ(button.left, popUp.left);
  EXPECT_EQ(button.top, popUp.top);
  EXPECT_EQ(50, popUp.Width());
  EXPECT_EQ(25, popUp.Height());
  orvex::DecodedImage image;
  std::string error;
  ASSERT_TRUE(orvex::ReadImageFile(picture, image, &error)) << error;
  EXPECT_EQ(50, image.width);
  EXPECT_EQ(25, image.height);
  EXPECT_TRUE(previewing);
  EXPECT_TRUE(windowButtonPressed);
  EXPECT_EQ(std::vector<bool>(3, false), lockedEnabled);
  for (UINT id : kLockedWhilePlaying) EXPECT_TRUE(window->GetDlgItem(id)->IsWindowEnabled()) << id;
  EXPECT_FALSE(PlayButtonPressed());
  EXPECT_EQ(1, NewRecords());
}

TEST_F(TimelinePlayback, TheDirectionMenuSetsTheModeInItsOwnRecord) {
  ASSERT_NE(nullptr, window);
  struct Case {
    const char* what;
    const wchar_t* answer;  // null: the menu is dismissed
    LRESULT result;
    int mode;
  };
  const Case cases[] = {
      {"ping-pong by id", L"3", 1, kPingPong},
      {"backward by its text", L"Backward", 1, kBackward},
      {"dismissed", nullptr, 0, kBackward},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orvex::ResetUserInput();
    if (c.answer != nullptr) orvex::QueueUserTextAnswer(c.answer);
    const int before = host.Doc().UndoRecordCount();
    EXPECT_EQ(c.result, window->SendMessage(CMarloTimelineDlg::kPlayDirectionMenuMessage, 0, 0));
    CMarloDocument document;
    EXPECT_EQ(c.mode, Properties(document).AnimationMode());
    if (c.result == 1) {
      EXPECT_EQ(before + 1, host.Doc().UndoRecordCount());
      EXPECT_EQ(Text(4140), host.Doc().NewestUndoRecordName());
    }
    const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(orvex::UserQuestionKind::PopupMenu, log[0].question.kind);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), log[0].question.choices);
  }
}

TEST_F(TimelinePlayback, TheRightButtonOnThePlayButtonAsksForTheDirection) {
  ASSERT_NE(nullptr, window);
  Settings(kPingPong, false);
  orvex::QueueUserTextAnswer(L"1");
  window->PlayButton().SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
  CMarloDocument document;
  EXPECT_EQ(kForward, Properties(document).AnimationMode());
  ASSERT_EQ(1u, orvex::UserInputLog().size());
  EXPECT_EQ(orvex::UserQuestionKind::PopupMenu, orvex::UserInputLog()[0].question.kind);
  EXPECT_EQ(Text(4140), host.Doc().NewestUndoRecordName());
}

}  // namespace
