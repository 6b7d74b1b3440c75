// The timeline control's model without a window: the current tick and the
// displayed range, the limits, the modes, the view-change count, the strips
// list, the settings in the registry, and the paths that stop the process
// until input is built.

#include <afx.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TimelineTestSupport.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTickMarker.h"
#include "ZVKRegistryKey.h"

namespace {

using timeline_test::CRecordingTimeline;
using ZVKQvTimeline::CStrip;
using ZVKQvTimeline::CTimeline;
using Log = std::vector<std::string>;

// Display bounds are compared exactly: every case uses whole or half ticks.
struct Range {
  double start;
  double end;
};

// Returns both bounds from one GetDisplayRange call, so a test compares a start and an end that
// belong together.
Range DisplayRange(CTimeline& control) {
  Range range{};
  control.GetDisplayRange(range.start, range.end);
  return range;
}

constexpr UUID kStripA = {0x11111111, 0x1111, 0x1111, {1, 1, 1, 1, 1, 1, 1, 1}};
constexpr UUID kStripB = {0x22222222, 0x2222, 0x2222, {2, 2, 2, 2, 2, 2, 2, 2}};

// Gives each test a new control that never gets a window. The control logs its calls and reports
// by name. TakeLog hands over the entries so far and empties the log, while reading m_log directly
// leaves it as it is.
class TimelineModel : public ::testing::Test {
 protected:
  // Sets the range without a trace in the log.
  void StartWithRange(double start, double end) {
    // A changed range logs OnDisplayRangeChanged. Dropping that entry here lets a test compare its
    // log with only what it caused itself.
    control_.SetDisplayRange(start, end);
    control_.TakeLog();
  }

  CRecordingTimeline control_;
};

TEST_F(TimelineModel, StartsAtTickZeroShowingTicksZeroTo99) {
  const Range range = DisplayRange(control_);
  EXPECT_EQ(range.start, 0.0);
  EXPECT_EQ(range.end, 99.0);
  // Started at -1 so that the expected start of 0 can only come from GetLimits. The limits are a
  // separate pair from the displayed range, though both begin as 0 and 99.
  int start = -1, end = -1;
  control_.GetLimits(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 99);
  EXPECT_EQ(control_.LimitEnd(), 99);
  EXPECT_EQ(control_.CurrentTick(), 0.0);
  EXPECT_EQ(control_.MaximumTick(), 100000.0);
  EXPECT_EQ(control_.StripCount(), 0);
  EXPECT_TRUE(control_.ShowsRuler());
  EXPECT_TRUE(control_.ShowsSlider());
  EXPECT_TRUE(control_.ShowsSelectionTicks());
  EXPECT_TRUE(control_.ShowsFrameNumbers());
  EXPECT_FALSE(control_.IsCompactMode());
  EXPECT_FALSE(control_.IsScrollMode());
  EXPECT_FALSE(control_.IsAnimateMode());
  EXPECT_FALSE(control_.IsLoopMode());
  EXPECT_FALSE(control_.m_smoothSlider);
  EXPECT_EQ(control_.m_backgroundColor, 0xD2D2D2u);
  EXPECT_EQ(control_.m_sliderBandColor, 0xD2D2D2u);
  EXPECT_EQ(control_.m_animateBandColor, 0x0000ADu);
  EXPECT_EQ(control_.m_rulerColor, 0xAA9A87u);
  EXPECT_TRUE(control_.SelectionRect().IsRectNull());
  EXPECT_TRUE(control_.m_log.empty());
}

// Each row starts from a new control showing the given range at tick 0.
TEST(TimelineCurrentTick, SettersClampAndShiftTheRangeByWholeTicks) {
  // The two setters differ in what they do to the range. SetCurrentTick brings the tick into view,
  // while SetCurrentTickExact leaves the range alone even when the tick falls outside it.
  enum Call { kInt, kExact };
  struct Row {
    const char* what;
    Range before;
    Call call;
    double tick;
    bool notify;
    double current;
    Range after;
    Log log;
  };
  // The shift is the smallest whole number of ticks that brings the tick into view, and the width
  // stays. For 75 in 10..50 it is 25, giving 35..75. For 5 in 10.5..50.5 the distance is 5.5, so
  // it shifts by 6 to 4.5..44.5. For 200000 the tick is first clamped to 100000, then 0..99 moves
  // by 99901. When both are reported, the tick comes before the range.
  const Row rows[] = {
      {"negative becomes 0, range shifts left to start there",
       {10, 50},
       kInt,
       -5,
       false,
       0,
       {0, 40},
       {"SetCurrentTickExact", "OnDisplayRangeChanged"}},
      {"right of the range: the tick becomes the last visible",
       {10, 50},
       kInt,
       75,
       false,
       75,
       {35, 75},
       {"SetCurrentTickExact", "OnDisplayRangeChanged"}},
      {"one past the end shifts by one",
       {10, 50},
       kInt,
       51,
       false,
       51,
       {11, 51},
       {"SetCurrentTickExact", "OnDisplayRangeChanged"}},
      {"inside the range, on its ends: no shift",
       {10, 50},
       kInt,
       50,
       true,
       50,
       {10, 50},
       {"SetCurrentTickExact", "OnCurrentTickChanged 50 1"}},
      {"a fractional start shifts by whole ticks",
       {10.5, 50.5},
       kInt,
       5,
       false,
       5,
       {4.5, 44.5},
       {"SetCurrentTickExact", "OnDisplayRangeChanged"}},
      {"past the maximum: clamped, reason 1, the last ticks shown",
       {0, 99},
       kInt,
       200000,
       true,
       100000,
       {99901, 100000},
       {"SetCurrentTickExact", "OnCurrentTickChanged 100000 1", "OnDisplayRangeChanged"}},
      {"exact past the maximum: clamped, range stays",
       {0, 99},
       kExact,
       250000.5,
       true,
       100000,
       {0, 99},
       {"SetCurrentTickExact", "OnCurrentTickChanged 100000 1"}},
      {"exact keeps a fraction, reports it truncated",
       {0, 99},
       kExact,
       12.5,
       true,
       12.5,
       {0, 99},
       {"SetCurrentTickExact", "OnCurrentTickChanged 12 1"}},
      {"exact below 0 on tick 0 is no change",
       {0, 99},
       kExact,
       -3.5,
       true,
       0,
       {0, 99},
       {"SetCurrentTickExact"}},
      {"exact without notify reports nothing",
       {0, 99},
       kExact,
       40,
       false,
       40,
       {0, 99},
       {"SetCurrentTickExact"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new control per row puts the tick back to 0. The row that sets -3.5 depends on this: it
    // clamps to 0, which is no change only because the tick is 0 already.
    CRecordingTimeline control;
    control.SetDisplayRange(row.before.start, row.before.end);
    control.TakeLog();
    if (row.call == kInt) {
      // True is expected even where the tick is clamped or stays the same, so the result does not
      // tell a caller whether anything moved.
      EXPECT_TRUE(control.SetCurrentTick(static_cast<int>(row.tick), row.notify));
    } else {
      EXPECT_TRUE(control.SetCurrentTickExact(row.tick, row.notify));
    }
    EXPECT_EQ(control.CurrentTick(), row.current);
    const Range after = DisplayRange(control);
    EXPECT_EQ(after.start, row.after.start);
    EXPECT_EQ(after.end, row.after.end);
    EXPECT_EQ(control.TakeLog(), row.log);
  }
}

// A setter that finds the same tick still succeeds and still passes through SetCurrentTickExact,
// but sends no report. Hence three setter entries and one report for the three calls.
TEST_F(TimelineModel, TheSameTickTwiceIsReportedOnce) {
  EXPECT_TRUE(control_.SetCurrentTick(20, true));
  EXPECT_TRUE(control_.SetCurrentTick(20, true));
  EXPECT_TRUE(control_.SetCurrentTickExact(20.0, true));
  EXPECT_EQ(control_.TakeLog(), (Log{"SetCurrentTickExact", "OnCurrentTickChanged 20 1",
                                     "SetCurrentTickExact", "SetCurrentTickExact"}));
  // A fraction within the same whole tick is a change.
  EXPECT_TRUE(control_.SetCurrentTickExact(20.25, true));
  // The change is judged on the exact value but the report carries the truncated one, so a
  // receiver gets 20 a second time although the tick went from 20 to 20.25.
  EXPECT_EQ(control_.TakeLog(), (Log{"SetCurrentTickExact", "OnCurrentTickChanged 20 1"}));
}

// The log entry is the proof of forwarding: SetCurrentTickAsDouble has to reach the
// SetCurrentTickExact that the recording control overrides, or a derived control would miss calls
// made under the older name.
TEST_F(TimelineModel, OlderNamesForwardToTheVirtualSetters) {
  EXPECT_TRUE(control_.SetCurrentTickAsDouble(7.5, true));
  EXPECT_EQ(control_.CurrentTick(), 7.5);
  EXPECT_EQ(control_.TakeLog(), (Log{"SetCurrentTickExact", "OnCurrentTickChanged 7 1"}));
  control_.SetHorizontalScrollMode(true);
  EXPECT_TRUE(control_.IsScrollMode());
}

// The tick is cut off while the bounds go to the nearest whole number, with halves away from zero.
// So 12.9 gives 12, but 7.5 gives 8 and -2.5 gives -3. The width is the plain difference of the
// exact bounds, 99 for 0..99 and not 100.
TEST_F(TimelineModel, IntegerGettersTruncateTheTickAndRoundTheBounds) {
  struct Row {
    Range range;
    double tick;
    int startInt, endInt, tickInt;
  };
  const Row rows[] = {
      {{2.49, 7.5}, 12.9, 2, 8, 12},
      {{-2.5, 10.5}, 0.99, -3, 11, 0},
      {{0, 99}, 99.999, 0, 99, 99},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tick);
    control_.SetDisplayRange(row.range.start, row.range.end);
    // The exact setter is needed here. SetCurrentTick would drop the fraction and, for 12.9
    // outside 2.49..7.5, would also shift the range just set.
    control_.SetCurrentTickExact(row.tick, false);
    EXPECT_EQ(control_.DisplayStartInt(), row.startInt);
    EXPECT_EQ(control_.DisplayEndInt(), row.endInt);
    EXPECT_EQ(control_.CurrentTickInt(), row.tickInt);
    EXPECT_EQ(control_.DisplayWidth(), row.range.end - row.range.start);
  }
}

TEST_F(TimelineModel, DisplayRangePastTheMaximumShowsTheLastTicksAtTheSameWidth) {
  StartWithRange(0, 100);
  // The width that is kept is the one shown before the call, not the one asked for. The range was
  // 0..100, so the start becomes 100000 - 100 = 99900, and the requested start of 5 plays no part.
  control_.SetDisplayRange(5, 250000);
  Range range = DisplayRange(control_);
  EXPECT_EQ(range.start, 99900.0);
  EXPECT_EQ(range.end, 100000.0);
  EXPECT_EQ(control_.TakeLog(), Log{"OnDisplayRangeChanged"});

  // Bounds closer than 1e-10 are not stored and not reported.
  control_.SetDisplayRange(99900.0 + 1e-11, 100000.0 - 1e-11);
  EXPECT_TRUE(control_.TakeLog().empty());
  range = DisplayRange(control_);
  // An exact comparison can tell whether the near-equal start was stored. Doubles near 100000 lie
  // about 1.5e-11 apart, so adding 1e-11 rounds to the next one and does not vanish.
  EXPECT_EQ(range.start, 99900.0);
  // A difference of 1e-9 is a change, reported once for both bounds.
  control_.SetDisplayRange(10 + 1e-9, 20);
  // The end is 20 both times, so the second report comes from the start alone, which moves by 1e-9
  // and so by more than 1e-10.
  control_.SetDisplayRange(10, 20);
  EXPECT_EQ(control_.TakeLog(), (Log{"OnDisplayRangeChanged", "OnDisplayRangeChanged"}));
}

// The rows run in order on one control, each starting from the bounds the row before left behind.
TEST_F(TimelineModel, SingleBoundSettersCapAtTheMaximumAndReportChangesOnly) {
  struct Row {
    const char* what;
    bool start;
    double value;
    Range after;
    bool reported;
  };
  // A single bound is capped by itself and the other one never follows. Capping the start at
  // 100000 therefore leaves 100000..100000, a range of zero width, where SetDisplayRange would
  // have kept the width.
  const Row rows[] = {
      {"start moves", true, 10, {10, 99}, true},
      {"the same start again", true, 10 + 1e-11, {10, 99}, false},
      {"end moves", false, 50, {10, 50}, true},
      {"end above the maximum is capped", false, 300000, {10, 100000}, true},
      {"start above the maximum is capped", true, 300000, {100000, 100000}, true},
      {"start back down", true, 7, {7, 100000}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.start) {
      EXPECT_TRUE(control_.SetDisplayStart(row.value));
    } else {
      EXPECT_TRUE(control_.SetDisplayEnd(row.value));
    }
    const Range range = DisplayRange(control_);
    EXPECT_EQ(range.start, row.after.start);
    EXPECT_EQ(range.end, row.after.end);
    EXPECT_EQ(control_.TakeLog(), row.reported ? Log{"OnDisplayRangeChanged"} : Log{});
  }
  EXPECT_TRUE(control_.SetDisplayStartInt(3));
  EXPECT_TRUE(control_.SetDisplayEndInt(30));
  const Range range = DisplayRange(control_);
  EXPECT_EQ(range.start, 3.0);
  EXPECT_EQ(range.end, 30.0);
}

// A window that counts its paints.
class CPaintCounter : public CWnd {
 public:
  int m_paints = 0;
  CPaintCounter() {
    // The window has to be visible, because Windows sends no WM_PAINT to a hidden one and the
    // count would stay at 0.
    EXPECT_TRUE(CreateEx(0, AfxRegisterWndClass(0), L"PaintCounter", WS_POPUP | WS_VISIBLE,
                         CRect(0, 0, 50, 50), nullptr, 0));
    // Sends the first WM_PAINT at once, so the paint due from creation is already counted when a
    // test notes its starting number.
    UpdateWindow();
  }
  // Destroys the window while this class is still whole, before the CWnd destructor runs.
  ~CPaintCounter() override { DestroyWindow(); }

 protected:
  afx_msg void OnPaint() {
    // Constructing CPaintDC calls BeginPaint, which marks the window as painted. Without it
    // Windows would keep sending WM_PAINT and the count would mean nothing.
    CPaintDC dc(this);
    ++m_paints;
  }
  DECLARE_MESSAGE_MAP()
};

// Routes WM_PAINT to OnPaint. Without the entry the default handling would paint the window and
// m_paints would never rise.
BEGIN_MESSAGE_MAP(CPaintCounter, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(TimelineModel, OnlyTheRangeSetterDispatchesPendingPaints) {
  // Invalidate only marks the window, and its WM_PAINT waits until somebody dispatches it. The
  // test pumps no messages itself, so a higher count can only come from inside the control's
  // setters.
  CPaintCounter other;
  const int paints = other.m_paints;
  other.Invalidate();
  control_.SetDisplayStart(10);
  control_.SetDisplayEnd(60);
  EXPECT_EQ(other.m_paints, paints);
  control_.SetDisplayRange(10, 60);  // no change: no dispatch
  EXPECT_EQ(other.m_paints, paints);
  // This moves the range from 10..60 to 20..70. The paint pending since Invalidate is still
  // waiting, so exactly one is delivered before the call returns.
  control_.SetDisplayRange(20, 70);
  EXPECT_EQ(other.m_paints, paints + 1);
}

TEST_F(TimelineModel, SnapMakesTheTickWholeRoundingUpOnlyLeftOfCentreAfterAMove) {
  // The pan start tick is the initial current tick, 0, until a pan saves another.
  struct Row {
    double tick;
    int snapped;
  };
  // Rounding up takes three conditions together: left of the centre, a fraction of at least .05,
  // and more than 0.1 away from the pan start. 30.5 meets them and gives 31. 0.08 meets the first
  // two but lies only 0.08 from the pan start at 0, so it gives 0 and not 1.
  const Row rows[] = {
      {30.5, 31},   // left half, moved from 0: up from .05
      {30.04, 30},  // left half, but below .05
      {70.5, 70},   // right half: truncated
      {50.5, 50},   // the centre's right
      {0.08, 0},    // within 0.1 of the pan start: truncated
  };
  // Puts the centre at 50. The exact setter used in the loop does not move the range, so the
  // centre holds for all rows.
  StartWithRange(0, 100);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tick);
    control_.SetCurrentTickExact(row.tick, false);
    // Setting the tick logs SetCurrentTickExact even without a notification. Clearing it leaves
    // only what SnapCurrentTick does, which is to set the tick through the same virtual setter and
    // report it with reason 3.
    control_.TakeLog();
    control_.SnapCurrentTick();
    EXPECT_EQ(control_.CurrentTick(), row.snapped);
    EXPECT_EQ(
        control_.TakeLog(),
        (Log{"SetCurrentTickExact", "OnCurrentTickChanged " + std::to_string(row.snapped) + " 3"}));
  }
}

// Only the step from 0 to 1 reports a start and only the step from 1 to 0 reports an end. The log
// read after the first EndViewChange shows that the step from 2 to 1 is silent. A begin without
// its end would hold back the closing report.
TEST_F(TimelineModel, ViewChangesNestAndReportOnlyTheOutermost) {
  control_.BeginViewChange();
  control_.BeginViewChange();
  EXPECT_EQ(control_.ViewChangeCount(), 2);
  control_.EndViewChange();
  EXPECT_EQ(control_.TakeLog(), Log{"OnViewChangeStarted"});
  control_.EndViewChange();
  EXPECT_EQ(control_.ViewChangeCount(), 0);
  EXPECT_EQ(control_.TakeLog(), Log{"OnViewChangeEnded"});
}

// The start must be less than the end, so 10..10 is refused as well as 20..10, and a refusal
// leaves the earlier limits standing. Setting the same limits again is accepted. Limits may be
// negative, unlike the current tick.
TEST_F(TimelineModel, SetLimitsRefusesAnEmptyRangeAndReportsNothing) {
  struct Row {
    int start, end;
    bool accepted;
    int startAfter, endAfter;
  };
  const Row rows[] = {
      {10, 10, false, 0, 99}, {20, 10, false, 0, 99}, {10, 20, true, 10, 20},
      {10, 20, true, 10, 20}, {-5, 0, true, -5, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.start) + ".." + std::to_string(row.end));
    EXPECT_EQ(control_.SetLimits(row.start, row.end), row.accepted);
    int start = 0, end = 0;
    control_.GetLimits(start, end);
    EXPECT_EQ(start, row.startAfter);
    EXPECT_EQ(end, row.endAfter);
  }
  EXPECT_TRUE(control_.m_log.empty());
}

// The rows build on one another: a repeated value is silent only because the row before stored it.
// The ruler and slider start on, so for them switching off is the first change.
TEST_F(TimelineModel, LayoutModesReportOnlyAChange) {
  struct Row {
    const char* what;
    void (CTimeline::*set)(bool);
    bool value;
    Log log;
  };
  const Row rows[] = {
      {"compact on", &CTimeline::SetCompactMode, true, {"OnLayoutChanged"}},
      {"compact again", &CTimeline::SetCompactMode, true, {}},
      {"ruler off", &CTimeline::SetShowRuler, false, {"OnLayoutChanged"}},
      {"ruler off again", &CTimeline::SetShowRuler, false, {}},
      {"slider off", &CTimeline::SetShowSlider, false, {"OnLayoutChanged"}},
      {"slider on", &CTimeline::SetShowSlider, true, {"OnLayoutChanged"}},
      {"loop on", &CTimeline::SetLoopMode, true, {"OnLayoutChanged"}},
      {"loop on again", &CTimeline::SetLoopMode, true, {}},
      {"scroll mode only stores", &CTimeline::SetScrollMode, true, {}},
      {"selection ticks redraw only", &CTimeline::SetShowSelectionTicks, false, {}},
      {"animate mode redraws only", &CTimeline::SetAnimateMode, true, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    (control_.*row.set)(row.value);
    EXPECT_EQ(control_.TakeLog(), row.log);
  }
  // The silent setters left nothing in the log, so only these getters show that their values were
  // stored.
  EXPECT_TRUE(control_.IsCompactMode());
  EXPECT_FALSE(control_.ShowsRuler());
  EXPECT_TRUE(control_.ShowsSlider());
  EXPECT_TRUE(control_.IsLoopMode());
  EXPECT_TRUE(control_.IsScrollMode());
  EXPECT_FALSE(control_.ShowsSelectionTicks());
  EXPECT_TRUE(control_.IsAnimateMode());
}

TEST_F(TimelineModel, ScrollOffsetIsNeverNegative) {
  control_.SetScrollOffset(40);
  EXPECT_EQ(control_.ScrollOffset(), 40);
  control_.SetScrollOffset(-5);
  EXPECT_EQ(control_.ScrollOffset(), 0);
}

TEST_F(TimelineModel, StripsAreKeptInOrderWithTheirOwnRowKeys) {
  EXPECT_EQ(control_.GetStrip(0), nullptr);
  CStrip* a = control_.AddStrip(kStripA);
  CStrip* b = control_.AddStrip(kStripB);
  CStrip* again = control_.AddStrip(kStripA);  // a UUID twice is accepted
  // Stops the test here on a wrong count, because the lines below use the returned strips through
  // their pointers.
  ASSERT_EQ(control_.StripCount(), 3);
  EXPECT_EQ(control_.GetStrip(0), a);
  EXPECT_EQ(control_.GetStrip(1), b);
  EXPECT_EQ(control_.GetStrip(2), again);
  // Tries the first index beyond each end, -1 and the count itself. Both give null, so a caller
  // can probe an index without checking it first.
  EXPECT_EQ(control_.GetStrip(-1), nullptr);
  EXPECT_EQ(control_.GetStrip(control_.StripCount()), nullptr);
  // With the same UUID added twice, the lookup returns the strip added first. The later one is
  // still reachable by its index.
  EXPECT_EQ(control_.FindStrip(kStripA), a);
  EXPECT_EQ(control_.FindStrip(GUID{}), nullptr);
  EXPECT_EQ(a->RowKey(), 0);
  EXPECT_EQ(b->RowKey(), 1);
  EXPECT_EQ(again->RowKey(), 2);
  EXPECT_EQ(a->Control(), &control_);

  control_.DeleteAllStrips();
  EXPECT_EQ(control_.StripCount(), 0);
  // The counter goes on: row keys are never handed out twice.
  EXPECT_EQ(control_.AddStrip(kStripB)->RowKey(), 3);
}

// ---- Settings and the options commands

class TimelineSettings : public TimelineModel {
 protected:
  // Points the control at a key named after the running test, so tests do not see each other's
  // values. This has to happen before the control reads or stores a setting. Renaming a test also
  // changes its key.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    key_ = CZVKString(L"Software\\Tarrow\\Tests\\") + CZVKString(info->name());
    control_.m_registryKey = key_;
  }
  DWORD Stored(const wchar_t* name) {
    // 77 is a value no test stores, so a failed read cannot pass for a real 0, 1 or 2.
    DWORD value = 77;
    EXPECT_TRUE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, key_, name, value)) << name;
    return value;
  }

  CZVKString key_;
};

TEST_F(TimelineSettings, TheControlsOwnKeyIsVersion20WithoutX64) {
  // A separate control is needed because SetUp has already replaced the key of control_.
  CRecordingTimeline plain;
  EXPECT_EQ(std::wstring(plain.RegistryKeyPath().AsWide()),
            L"Software\\Tarrow\\Marlo\\Version 2.0");
}

// Frame numbers are on from construction, but the smooth slider starts off, so its being on here
// can only come from ReadSettings. A missing value counts as 1 and is also written back as 1.
TEST_F(TimelineSettings, MissingValuesAreWrittenWithOneAndTurnBothOn) {
  control_.ReadSettings();
  EXPECT_TRUE(control_.ShowsFrameNumbers());
  EXPECT_TRUE(control_.m_smoothSlider);
  EXPECT_EQ(Stored(L"ShowFrameNumbers"), 1u);
  EXPECT_EQ(Stored(L"SmoothSlider"), 1u);
}

TEST_F(TimelineSettings, OnlyAStoredOneTurnsASettingOn) {
  struct Row {
    DWORD frameNumbers, smooth;
    bool frameNumbersOn, smoothOn;
  };
  // The 2 shows that the test is for exactly 1 and not for non-zero. Both settings take both
  // states across the rows, so a read that left the old state in place would fail.
  const Row rows[] = {{0, 0, false, false}, {1, 0, true, false}, {2, 1, false, true}};
  for (const Row& row : rows) {
    // Joins the two stored values into one number for the failure message: 2 and 1 show as 21.
    SCOPED_TRACE(row.frameNumbers * 10 + row.smooth);
    ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, key_, L"ShowFrameNumbers", row.frameNumbers);
    ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, key_, L"SmoothSlider", row.smooth);
    control_.ReadSettings();
    EXPECT_EQ(control_.ShowsFrameNumbers(), row.frameNumbersOn);
    EXPECT_EQ(control_.m_smoothSlider, row.smoothOn);
    // Reading never rewrites a value that was there.
    EXPECT_EQ(Stored(L"ShowFrameNumbers"), row.frameNumbers);
    EXPECT_EQ(Stored(L"SmoothSlider"), row.smooth);
  }
}

// The result says whether the control handled the command. Settings are not read first, so the
// toggles start from the constructor's state: frame numbers on, smooth slider off.
TEST_F(TimelineSettings, OptionsCommandsToggleAndOnlyFrameNumbersAreStored) {
  EXPECT_TRUE(control_.OnOptionsCommand(CTimeline::kShowFrameNumbersCommand, 1, 12));
  EXPECT_FALSE(control_.ShowsFrameNumbers());
  EXPECT_EQ(Stored(L"ShowFrameNumbers"), 0u);
  EXPECT_TRUE(control_.OnOptionsCommand(CTimeline::kShowFrameNumbersCommand, 1, 12));
  EXPECT_TRUE(control_.ShowsFrameNumbers());
  EXPECT_EQ(Stored(L"ShowFrameNumbers"), 1u);

  EXPECT_TRUE(control_.OnOptionsCommand(CTimeline::kSmoothScrubbingCommand, 1, 12));
  EXPECT_TRUE(control_.m_smoothSlider);
  DWORD smooth = 77;
  // The toggle changed only the member. Nothing was written under SmoothSlider, so the read fails.
  EXPECT_FALSE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, key_, L"SmoothSlider", smooth));

  control_.SetScrollOffset(30);
  EXPECT_TRUE(control_.OnOptionsCommand(CTimeline::kResetHorizontalPositionCommand, 1, 12));
  EXPECT_EQ(control_.ScrollOffset(), 0);

  // Not the control's: left alone.
  for (int command : {0, 1, 4000, 4999, 5003}) {
    SCOPED_TRACE(command);
    EXPECT_FALSE(control_.OnOptionsCommand(command, 1, 12));
  }
  EXPECT_TRUE(control_.ShowsFrameNumbers());
  EXPECT_TRUE(control_.m_smoothSlider);
  // Covers all the commands above: neither the toggles nor the reset called a logged hook such as
  // OnLayoutChanged.
  EXPECT_TRUE(control_.m_log.empty());

  // The setter stores the value by itself, so a direct call persists just as the menu command
  // does.
  control_.SetShowFrameNumbers(false);
  EXPECT_EQ(Stored(L"ShowFrameNumbers"), 0u);
}

// An index outside 0..2 on either side yields a visible placeholder text, not an empty one. The &
// marks the access key in a Windows menu.
TEST_F(TimelineModel, OptionsMenuCaptionsByIndex) {
  const std::pair<int, const wchar_t*> rows[] = {{0, L"Show Frame &Numbers"},
                                                 {1, L"&Smooth Scrubbing"},
                                                 {2, L"&Reset Horizontal Position"},
                                                 {3, L"??Timeline??"},
                                                 {-1, L"??Timeline??"}};
  for (const auto& [index, caption] : rows) {
    EXPECT_EQ(std::wstring(control_.OptionsMenuText(index).AsWide()), caption) << index;
  }
}

// ---- What is not built yet stops the process, naming it.

using TimelineModelDeathTest = TimelineModel;

// googletest runs suites whose names end in DeathTest before the others. The call dies in a child
// process, and the pattern is matched against what that process wrote to stderr, so the test
// itself goes on.
TEST_F(TimelineModelDeathTest, TheMenuStopsLoudly) {
  EXPECT_DEATH(control_.AppendOptionsMenu(nullptr, 1, 4000, 0), "AppendOptionsMenu.*options menu");
}

// A marker's rectangle is a place in the window: asked before Create, it is
// a caller's broken rule.
TEST_F(TimelineModelDeathTest, AMarkersRectangleNeedsTheWindow) {
  CStrip* strip = control_.AddStrip(kStripA);
  // Adding a strip and a marker works without a window. Only asking for the marker's rectangle
  // needs one, so the setup stays outside the death check.
  ZVKQvTimeline::CTickMarker* marker = strip->AddTickMarker(5);
  CRect rect;
  EXPECT_DEATH(marker->GetRect(rect), "needs its window");
}

}  // namespace
