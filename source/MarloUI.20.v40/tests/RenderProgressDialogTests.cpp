// The render progress window: its start time, the estimate and title after
// each frame, the bar above its 16-bit range, Stop, Pause and minimising; and
// the manager's render with it: the window passed to the core, kept after the
// render (and captured as it was left), a Stop after the third frame.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <ScopedTempFolder.h>
#include <XG_UUID.h>
#include <mfc/AfxModuleState.h>
#include <win32/Clock.h>
#include <win32/ImageFiles.h>
#include <win32/UserInput.h>
#include <win32/WindowCapture.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CMarloDocument.h"
#include "CMarloEventSink.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "UiManagerFixture.h"
#include "dialogs/CMarloRenderAnimationProgressDlg.h"

namespace {

using marloui_testing::UiManagerTest;

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

// The dialog as the manager makes it, with its start time shown at a chosen
// moment.
class ProgressDialog : public CMarloRenderAnimationProgressDlg {
 public:
  ProgressDialog() : CMarloRenderAnimationProgressDlg(kTemplateId, nullptr) {
    AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
    EXPECT_TRUE(Create(kTemplateId, nullptr));
  }
  using CMarloRenderAnimationProgressDlg::ShowStartTime;
  std::wstring Item(UINT id) const { return TextOf(::GetDlgItem(GetSafeHwnd(), id)); }
  std::wstring Title() const { return TextOf(GetSafeHwnd()); }
  int BarPosition() const {
    return static_cast<int>(::SendMessageW(::GetDlgItem(GetSafeHwnd(), 1016), PBM_GETPOS, 0, 0));
  }
  int BarUpperEnd() const {
    return static_cast<int>(
        ::SendMessageW(::GetDlgItem(GetSafeHwnd(), 1016), PBM_GETRANGE, FALSE, 0));
  }
};

// The process's time zone for the life of a scope.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) m_old = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    m_old.empty() ? unsetenv("TZ") : setenv("TZ", m_old.c_str(), 1);
    tzset();
  }

 private:
  std::string m_old;
};

using RenderProgress = UiManagerTest;

TEST_F(RenderProgress, TheTitleStartsAtZeroPercentAndTheStartTimeShowsHoursMinutesSeconds) {
  ProgressDialog dialog;
  EXPECT_EQ(L"0% Rendering", dialog.Title());
  EXPECT_NE(0, GetWindowLongPtrW(dialog.GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_NE(0, GetWindowLongPtrW(dialog.GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  const TimeZone utc("UTC0");
  struct Case {
    __time64_t now;
    const wchar_t* shown;
  };
  // 9:05:07 on the first day, and a time the conversion refuses.
  for (const Case c : {Case{9 * 3600 + 5 * 60 + 7, L"09:05:07"}, Case{-1, L"-1:-1:-1"}}) {
    dialog.ShowStartTime(c.now);
    EXPECT_EQ(c.shown, dialog.Item(1020));
  }
}

TEST_F(RenderProgress, EachFinishedFrameUpdatesTheBarTheEstimateAndThePercentage) {
  const orvex::VirtualClockScope clock(1000);
  struct Step {
    DWORD frameMs;
    const wchar_t* remaining;
    const wchar_t* title;
    const wchar_t* bar;
  };
  struct Case {
    int total;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      // 2.5 / 1 × 10 − 2.5 = 22.5 s.
      {10,
       {{2500, L"00 : 00 : 22", L"10% Rendering", L"1/10"},
        {1500, L"00 : 00 : 16", L"20% Rendering", L"2/10"}}},
      {3,
       {{1000, L"00 : 00 : 02", L"33% Rendering", L"1/3"},
        {1000, L"00 : 00 : 01", L"66% Rendering", L"2/3"},
        {1000, L"00 : 00 : 00", L"100% Rendering", L"3/3"}}},
      // An hour, a minute and a second are each shown in their place.
      {2, {{3661000, L"01 : 01 : 01", L"50% Rendering", L"1/2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total);
    ProgressDialog dialog;
    dialog.Start(c.total);
    EXPECT_EQ(c.total, dialog.BarUpperEnd());
    int frame = 0;
    for (const Step& step : c.steps) {
      dialog.FrameStarted(++frame, L"frame.png", 0.0);
      orvex::Clock::Advance(step.frameMs);
      dialog.FrameFinished(frame, L"frame.png", 0.0);
      EXPECT_EQ(step.remaining, dialog.Item(1021));
      EXPECT_EQ(step.title, dialog.Title());
      EXPECT_EQ(step.bar, dialog.Item(1016));
      EXPECT_EQ(frame, dialog.BarPosition());
    }
  }
}

TEST_F(RenderProgress, AFrameAcrossTheTickCountsWrapCountsItsRealDuration) {
  // 1 s before the 32-bit tick count wraps.
  const orvex::VirtualClockScope clock(0xFFFFFFFFull - 999);
  ProgressDialog dialog;
  dialog.Start(2);
  dialog.FrameStarted(1, L"frame.png", 0.0);
  orvex::Clock::Advance(3000);
  dialog.FrameFinished(1, L"frame.png", 0.0);
  EXPECT_EQ(L"00 : 00 : 03", dialog.Item(1021));
}

TEST_F(RenderProgress, MoreFramesThanTheBarsRangeHoldsAreScaledOntoIt) {
  const orvex::VirtualClockScope clock;
  ProgressDialog dialog;
  dialog.Start(131070);
  EXPECT_EQ(65535, dialog.BarUpperEnd());
  for (int frame = 1; frame <= 2; ++frame) {
    dialog.FrameStarted(frame, L"frame.png", 0.0);
    dialog.FrameFinished(frame, L"frame.png", 0.0);
  }
  EXPECT_EQ(1, dialog.BarPosition());
  EXPECT_EQ(L"2/131070", dialog.Item(1016));
  EXPECT_EQ(L"0% Rendering", dialog.Title());
}

TEST_F(RenderProgress, StopAndClosingTheWindowCancelTheRenderAndTheHostCommand) {
  struct Case {
    const char* how;
    bool destroy;
    bool ended;  // the render ended before
    bool hostCommandCancelled;
  };
  // The window of an ended render goes when the next render starts: there is
  // no command of the frame loop left to cancel, and nothing is printed.
  for (const Case c : {Case{"Stop", false, false, true}, Case{"window destroyed", true, false, true},
                       Case{"window of a finished render destroyed", true, true, false}}) {
    SCOPED_TRACE(c.how);
    ProgressDialog dialog;
    dialog.Start(5);
    if (c.ended) dialog.RenderFinished();
    EXPECT_FALSE(dialog.IsCanceled());
    OrvexApp().ClearPrintedText();
    if (c.destroy) {
      dialog.DestroyWindow();
    } else {
      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(200, BN_CLICKED),
                         reinterpret_cast<LPARAM>(::GetDlgItem(dialog.GetSafeHwnd(), 200)));
    }
    EXPECT_TRUE(dialog.IsCanceled());
    EXPECT_EQ(c.hostCommandCancelled,
              OrvexApp().PrintedText().find(L"_Cancel") != std::wstring::npos)
        << CZVKString(OrvexApp().PrintedText().c_str()).AsNarrow();
  }
}

TEST_F(RenderProgress, TheEndOfTheRenderEndsTheDialogButKeepsItsWindow) {
  for (const bool finished : {true, false}) {
    ProgressDialog dialog;
    dialog.Start(1);
    if (finished) {
      dialog.RenderFinished();
    } else {
      dialog.RenderCanceled();
    }
    EXPECT_TRUE(IsWindow(dialog.GetSafeHwnd()));
    EXPECT_FALSE(IsWindowVisible(dialog.GetSafeHwnd()));
  }
}

TEST_F(RenderProgress, PauseHidesTheDialogUntilItsMessageIsDismissed) {
  ProgressDialog dialog;
  bool hiddenWhileAsked = false;
  bool disabledWhileAsked = false;
  // Asked with nothing queued: the reader looks at the dialog meanwhile.
  orvex::SetUserInputReader([&](const orvex::UserQuestion&, std::wstring& answer) {
    hiddenWhileAsked = !IsWindowVisible(dialog.GetSafeHwnd());
    disabledWhileAsked = !IsWindowEnabled(dialog.GetSafeHwnd());
    answer = L"OK";
    return true;
  });
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(202, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(dialog.GetSafeHwnd(), 202)));
  const auto log = orvex::UserInputLog();
  ASSERT_FALSE(log.empty());
  const orvex::UserQuestion& box = log.back().question;
  EXPECT_EQ(orvex::UserQuestionKind::MessageBox, box.kind);
  EXPECT_EQ(L"Marlo", box.caption);
  EXPECT_EQ(MarloUI().LocalizedString(5101).AsWide(), box.text);
  EXPECT_TRUE(IsWindowVisible(dialog.GetSafeHwnd()));
  EXPECT_TRUE(IsWindowEnabled(dialog.GetSafeHwnd()));
  orvex::SetUserInputReader({});
  EXPECT_TRUE(hiddenWhileAsked);
  EXPECT_TRUE(disabledWhileAsked);
  EXPECT_FALSE(dialog.IsCanceled());
}

TEST_F(RenderProgress, MinimisingTheDialogMinimisesTheHostsMainWindow) {
  ProgressDialog dialog;
  ASSERT_FALSE(IsIconic(OrvexApp().MainWnd()));
  dialog.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(OrvexApp().MainWnd()));
  ShowWindow(OrvexApp().MainWnd(), SW_RESTORE);
}

// ---- The manager's render

// Ten frames of 64 x 36 by view capture into the folder, numbered from 0; a
// video of the given type when asked.
void SetUpRender(const std::filesystem::path& folder, bool video) {
  Marlo2SDK::CMarloDocument document;
  Marlo2SDK::IMarloAnimationProperties& p = *document.DocumentProperties()->AnimationProperties();
  p.SetOutputPath(folder.wstring().c_str());
  p.SetFilename(L"walk");
  p.SetImageTypeString(L"PNG");
  p.SetRenderer(XG_nil_uuid);
  p.SetWidth(64);
  p.SetHeight(36);
  p.SetStartTick(0);
  p.SetStopTick(99);
  p.SetFramesToRender(10);
  p.SetFrameChoice(1);
  p.SetFrameSuffix(0);
  p.SetOverwriteFiles(true);
  p.SetCreateVideo(video);
  p.SetVideoType(0);
}

std::vector<std::string> Files(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(RenderProgress, TheManagersRenderShowsTheProgressWindowAndKeepsItUntilTheNextRender) {
  const orvex::testing::ScopedTempFolder out("render-progress");
  SetUpRender(out.Path(), false);
  ASSERT_TRUE(MarloUI().RenderAnimation());
  HWND first = FindWindowW(nullptr, L"100% Rendering");
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(L"10/10", TextOf(GetDlgItem(first, 1016)));
  EXPECT_EQ(10u, Files(out.Path()).size());

  // Captured as it was left, as -_WindowCapture does after a render.
  std::filesystem::create_directories(MARLOUI_LOOK_DIR);
  const std::string picture = std::string(MARLOUI_LOOK_DIR) + "/progress-dialog.png";
  ASSERT_TRUE(orvex::CaptureWindowToPng(first, std::filesystem::path(picture).wstring()));
  orvex::DecodedImage image;
  std::string error;
  ASSERT_TRUE(orvex::ReadImageFile(picture, image, &error)) << error;
  RECT rect{};
  GetWindowRect(first, &rect);
  EXPECT_EQ(rect.right - rect.left, image.width);

  // The next render replaces it, and says nothing of the one it replaced.
  OrvexApp().ClearPrintedText();
  ASSERT_TRUE(MarloUI().RenderAnimation());
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(std::wstring::npos, OrvexApp().PrintedText().find(L"_Cancel"))
      << CZVKString(OrvexApp().PrintedText().c_str()).AsNarrow();
  EXPECT_NE(nullptr, FindWindowW(nullptr, L"100% Rendering"));
}

// Clicks Stop in the progress window once the third frame is written; the
// click is posted, as the mouse's is, and served between frames.
class StopAfterThirdFrame : public Marlo2SDK::CMarloEventSink {
 public:
  StopAfterThirdFrame() { RegisterSink(true); }
  ~StopAfterThirdFrame() override { RegisterSink(false); }
  void OnAnimationFrameWritten(const wchar_t*, const int& frame, const double&) override {
    if (frame != 3) return;
    HWND progress = FindWindowW(nullptr, L"30% Rendering");
    EXPECT_NE(nullptr, progress);
    PostMessageW(progress, WM_COMMAND, MAKEWPARAM(200, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(progress, 200)));
  }
  void OnEncodingWillStart() override { ++encodings; }
  int encodings = 0;
};

TEST_F(RenderProgress, StopAfterTheThirdFrameKeepsItsFramesAndStartsNoEncoder) {
  const orvex::testing::ScopedTempFolder out("render-stop");
  SetUpRender(out.Path(), true);
  std::ofstream(out.Path() / "walk.AVI") << "earlier video";
  StopAfterThirdFrame stop;
  OrvexApp().ClearPrintedText();
  EXPECT_FALSE(MarloUI().RenderAnimation());

  const std::wstring printed = OrvexApp().PrintedText();
  EXPECT_NE(std::wstring::npos, printed.find(L"Rendering the animation was canceled."));
  EXPECT_NE(std::wstring::npos, printed.find(L"_Cancel"));
  EXPECT_EQ((std::vector<std::string>{"walk.AVI", "walk_00.PNG", "walk_01.PNG", "walk_02.PNG"}),
            Files(out.Path()));
  EXPECT_EQ(0, stop.encodings);
  std::ifstream video(out.Path() / "walk.AVI");
  std::string content;
  std::getline(video, content);
  EXPECT_EQ("earlier video", content);
}

}  // namespace
