// The IK progress display on the virtual clock: Escape held while its worker
// looks cancels, a short press between looks does not; deletion with and
// without a worker; the status-bar text at most every 100 ms with its
// spinner, and none before the solver has said what it runs.

#include <gtest/gtest.h>

#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <afx.h>
#include <windows.h>

#include <memory>
#include <string>

#include "CZVKString.h"
#include "base/LocalizedStrings.h"
#include "motion/CMarloIkProgressStatusbar.h"

namespace {

class IkProgressTest : public ::testing::Test {
 protected:
  IkProgressTest() { orvex::ReleaseAllKeys(); }
  ~IkProgressTest() override { orvex::ReleaseAllKeys(); }

  static std::wstring StatusPane() {
    return std::wstring(OrvexApp().StatusBarMessagePane().GetString());
  }
  // Text 304 as the display fills it.
  static std::wstring Expected(int chain, int chains, int sample, int samples,
                               const char* spinner) {
    const CZVKString pattern = LocalizedStrings().LookupString(304);
    CZVKString text;
    text.Format(pattern.AsWide(), chain, chains, sample, samples, spinner);
    return text.AsWide();
  }

  orvex::testing::OrvexHostFixture host;
  orvex::VirtualClockScope clock{0};
};

TEST_F(IkProgressTest, EscapeHeldAcrossALookCancels) {
  CMarloIkProgressStatusbar display;
  display.Start(1);
  // The worker has looked once and waits for its next look.
  orvex::Clock::Advance(CMarloIkProgressStatusbar::kPollMilliseconds);
  EXPECT_FALSE(display.IsCancelled());

  orvex::SetAsyncKeyDown(VK_ESCAPE, true);
  orvex::Clock::Advance(CMarloIkProgressStatusbar::kPollMilliseconds);
  orvex::SetAsyncKeyDown(VK_ESCAPE, false);
  EXPECT_TRUE(display.IsCancelled());
  // It stays cancelled.
  orvex::Clock::Advance(100);
  EXPECT_TRUE(display.IsCancelled());
}

TEST_F(IkProgressTest, APressBetweenLooksGoesUnnoticed) {
  CMarloIkProgressStatusbar display;
  display.Start(1);
  for (int look = 0; look < 5; ++look) {
    orvex::Clock::Advance(CMarloIkProgressStatusbar::kPollMilliseconds);
    orvex::SetAsyncKeyDown(VK_ESCAPE, true);
    orvex::SetAsyncKeyDown(VK_ESCAPE, false);
  }
  orvex::Clock::Advance(CMarloIkProgressStatusbar::kPollMilliseconds);
  EXPECT_FALSE(display.IsCancelled());
}

TEST_F(IkProgressTest, DeletionJoinsTheWorkerWithoutTheClockAndEmptiesThePane) {
  const struct {
    const char* name;
    bool start;
  } cases[] = {{"never started", false}, {"started", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DWORD before = GetTickCount();
    auto display = std::make_unique<CMarloIkProgressStatusbar>();
    EXPECT_EQ(1, CWaitCursor::AliveCount());
    if (c.start) {
      display->Start(2);
      EXPECT_TRUE(display->HasWorker());
    } else {
      EXPECT_FALSE(display->HasWorker());
    }
    OrvexApp().SetStatusBarMessagePane(L"left over");
    // No time passes: the worker, if any, ends on the stop event.
    display.reset();
    EXPECT_EQ(before, GetTickCount());
    EXPECT_EQ(L"", StatusPane());
    EXPECT_EQ(0, CWaitCursor::AliveCount());
  }
}

TEST_F(IkProgressTest, TheTextChangesAtMostEvery100Milliseconds) {
  CMarloIkProgressStatusbar display;
  display.Start(3);
  display.SetChain(2);
  display.SetSampleCount(100);
  display.SetSample(7);
  orvex::Clock::Advance(500);

  // Until both the iteration limit and the level count are known, nothing.
  display.SetIteration(1);
  EXPECT_EQ(L"", StatusPane());
  display.SetIterationLimit(13);
  display.SetIteration(2);
  EXPECT_EQ(L"", StatusPane());
  display.SetIterationLimit(0);
  display.SetPriorityLevelCount(2);
  display.SetIteration(3);
  EXPECT_EQ(L"", StatusPane());
  display.SetIterationLimit(13);

  const struct {
    DWORD advance;
    int sample;
    const char* spinner;  // null: the text stays as it was
  } steps[] = {
      {0, 7, "-"},      // 500 ms since the last update at 0
      {0, 8, nullptr},  // at once again: unchanged
      {99, 8, nullptr},
      {1, 8, "\\"},
      {100, 9, "|"},
      {250, 9, "/"},
      {100, 10, "-"},  // round again
      {50, 11, nullptr},
  };
  std::wstring shown;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.advance);
    orvex::Clock::Advance(step.advance);
    display.SetSample(step.sample);
    display.SetPriorityLevel(1);  // stored, not shown
    display.SetIteration(4);
    if (step.spinner != nullptr) shown = Expected(2, 3, step.sample, 100, step.spinner);
    EXPECT_EQ(shown, StatusPane());
  }
}

}  // namespace
