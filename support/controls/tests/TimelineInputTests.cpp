// The timeline control as a person uses it: presses, drags, releases, keys
// and the wheel injected as input events on the virtual clock, and what the
// owner hears of each, in order. Geometry comes from the layout functions
// (tested on their own), so these cases test the gestures, not the pixels.
//
// Widths are chosen for round numbers over the range 0..100: a client 512
// wide has 5 pixels per tick in the strips area (W = 500), one 524 wide has 4
// per tick on the slider (its mapping is 400 wide), and one 412 wide is the
// W = 400 of the wheel's example.

#include <afx.h>
#include <gdiplus.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/Input.h>
#include <win32/InputEvents.h>
#include <win32/UserInput.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "ControlsTestSupport.h"
#include "TimelineTestSupport.h"
#include "ZVKQvTimelineCLimitMarker.h"
#include "ZVKQvTimelineCPopUpEdit.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTickMarker.h"
#include "ZVKQvTimelineCTimeline.h"
#include "ZVKQvTimelineLayout.h"
#include "ZVKRegistryKey.h"
#include "ZVKWindowHelpers.h"

namespace {

using controls_test::Pump;
using timeline_test::Describe;
using ZVKQvTimeline::CLimitMarker;
using ZVKQvTimeline::CMarker;
using ZVKQvTimeline::CMarkerArray;
using ZVKQvTimeline::CStrip;
using ZVKQvTimeline::CTickMarker;
using ZVKQvTimeline::CTimeline;
namespace Layout = ZVKQvTimeline::Layout;
namespace input = orvex::input;
using Log = std::vector<std::string>;

// AddStrip gives this one id to the strip it makes, so a control holds a single strip at a time
// here. The table of drops calls DeleteAllStrips before each AddStrip for that reason.
constexpr UUID kStripA = {0x51515151, 0x5151, 0x5151, {5, 1, 5, 1, 5, 1, 5, 1}};

// %g drops trailing zeros, so a dragged tick of 12.0 logs as "12" and 12.5 as "12.5", which lets
// whole and fractional ticks share one format in the expected logs. It keeps six significant
// digits; a tick of 1000000 would come out in exponent form.
std::string Tick(double tick) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", tick);
  return text;
}

// A marker with the tick it is drawn at when that differs: "tick 20->30".
std::string DescribeMove(const CMarkerArray& markers) {
  // While the owner hears of a finished move, a marker still has its old Tick() and the drop
  // position in DrawnTick(), hence "tick 20->25". By the time copies are reported the tick is
  // stored, and plain Describe gives "tick 25 / tick 20".
  std::string text;
  for (int i = 0; i < markers.Count(); ++i) {
    if (i > 0) text += ", ";
    text += Describe(markers[i]);
    if (markers[i]->DrawnTick() != markers[i]->Tick())
      text += "->" + std::to_string(markers[i]->DrawnTick());
  }
  return text;
}

// Writes down the hooks of the gestures in order.
class CInputTimeline : public CTimeline {
 public:
  // One list for all hooks, so a comparison checks the order between different hooks as well as
  // their arguments.
  Log m_log;
  // Set by SetUp before the window exists, because Create already writes to this key.
  CZVKString m_registryKey;
  // Three different system cursors, so that comparing GetCursor() with a member tells the gestures
  // apart. LoadCursorW with a null instance returns shared handles, which need no DestroyCursor.
  HCURSOR m_dragOutCursor = ::LoadCursorW(nullptr, IDC_CROSS);
  HCURSOR m_panCursor = ::LoadCursorW(nullptr, IDC_SIZEWE);
  HCURSOR m_zoomCursor = ::LoadCursorW(nullptr, IDC_SIZENS);

  // Hands over the entries and leaves the log empty, so each check covers just what happened since
  // the last one. Tests also call it and drop the result, to forget what their own preparation
  // caused.
  Log TakeLog() { return std::exchange(m_log, {}); }

  HCURSOR DragOutCursor() override { return m_dragOutCursor; }
  HCURSOR PanCursor() override { return m_panCursor; }
  HCURSOR ZoomCursor() override { return m_zoomCursor; }
  CZVKString RegistryKeyPath() override { return m_registryKey; }

  // The reason is logged as its number. In the expected logs 0 comes from the step buttons and the
  // band walk, 1 from the end pieces and the entry box, 2 from a slider released on a new tick,
  // and 3 from a slider released where it began and from pans and wheel zooms.
  void OnCurrentTickChanged(int tick, int reason) override {
    m_log.push_back("OnCurrentTickChanged " + std::to_string(tick) + " " + std::to_string(reason));
  }
  void OnSliderDragStarted(double tick) override {
    m_log.push_back("OnSliderDragStarted " + Tick(tick));
  }
  void OnSliderDragged(double tick) override { m_log.push_back("OnSliderDragged " + Tick(tick)); }
  void OnSliderDragEnded() override { m_log.push_back("OnSliderDragEnded"); }
  void OnLimitChanged(int which, int oldTick, int newTick) override {
    m_log.push_back("OnLimitChanged " + std::to_string(which) + " " + std::to_string(oldTick) +
                    " " + std::to_string(newTick));
  }
  void OnLimitRangeDoubleClicked() override { m_log.push_back("OnLimitRangeDoubleClicked"); }
  void OnLimitDoubleClicked(int which, int tick) override {
    m_log.push_back("OnLimitDoubleClicked " + std::to_string(which) + " " + std::to_string(tick));
  }
  void OnLimitRangeContextMenu() override { m_log.push_back("OnLimitRangeContextMenu"); }
  void OnLimitContextMenu(int which, int tick) override {
    m_log.push_back("OnLimitContextMenu " + std::to_string(which) + " " + std::to_string(tick));
  }
  void OnEmptyDoubleClick() override { m_log.push_back("OnEmptyDoubleClick"); }
  void OnViewChangeStarted() override { m_log.push_back("OnViewChangeStarted"); }
  void OnViewChangeEnded() override { m_log.push_back("OnViewChangeEnded"); }
  // The array is not the current selection. A Ctrl click that adds tick 30 to tick 20 reports tick
  // 30 alone, while a plain click on another marker first reports every tick marker of the strip
  // and then the newly selected one. Use Selected() to see what is selected.
  void OnTickMarkerSelectionChanged(const CMarkerArray& markers) override {
    m_log.push_back("OnTickMarkerSelectionChanged " + Describe(markers));
  }
  void OnLimitMarkerSelectionChanged(const CMarkerArray& markers) override {
    m_log.push_back("OnLimitMarkerSelectionChanged " + Describe(markers));
  }
  void OnTickMarkersMoveStarted(const CMarkerArray& markers) override {
    m_log.push_back("OnTickMarkersMoveStarted " + Describe(markers));
  }
  void OnLimitMarkersMoveStarted(const CMarkerArray& markers) override {
    m_log.push_back("OnLimitMarkersMoveStarted " + Describe(markers));
  }
  // Each step of a drag reports moving; counted, not written down.
  void OnTickMarkersMoving(const CMarkerArray&) override { ++m_tickMoving; }
  void OnLimitMarkersMoving(const CMarkerArray&) override { ++m_limitMoving; }
  void OnTickMarkersMoved(const CMarkerArray& markers) override {
    m_log.push_back("OnTickMarkersMoved " + DescribeMove(markers));
  }
  void OnLimitMarkersMoved(const CMarkerArray& markers) override {
    m_log.push_back("OnLimitMarkersMoved " + DescribeMove(markers));
  }
  void OnTickMarkersDeleted(const CMarkerArray& markers) override {
    m_log.push_back("OnTickMarkersDeleted " + Describe(markers));
  }
  // Originals come first, already at their new ticks; the copies after the slash stand where the
  // originals were.
  void OnTickMarkersCopied(const CMarkerArray& originals, const CMarkerArray& copies) override {
    m_log.push_back("OnTickMarkersCopied " + Describe(originals) + " / " + Describe(copies));
  }
  void OnTickMarkersContextMenu(const CMarkerArray& markers) override {
    m_log.push_back("OnTickMarkersContextMenu " + Describe(markers));
  }
  void OnTickMarkersDoubleClicked(const CMarkerArray& markers) override {
    m_log.push_back("OnTickMarkersDoubleClicked " + Describe(markers));
  }
  // Called once for each marker, while it can still be described. For a marker dragged out it
  // follows OnTickMarkersDeleted, and for one that was dropped upon it follows OnTickMarkersMoved.
  void OnMarkerDeleting(CMarker* marker) override {
    m_log.push_back("OnMarkerDeleting " + Describe(marker));
  }

  // Lets a test show that a gesture never became a move, which the log cannot do because the
  // moving hooks write nothing there.
  int m_tickMoving = 0;
  int m_limitMoving = 0;
};

// Each helper injects one piece of input and then pumps, so the hooks it causes have run when it
// returns. Points are given in client coordinates and turned into screen coordinates by At.
// GoogleTest builds a new fixture for every test, so window, log and clock start afresh each time.
class TimelineInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // Painting runs as the gestures go, as it would on a screen.
    Gdiplus::GdiplusStartupInput gdiplus;
    // GDI+ has to be running before the control paints for the first time, and the token is needed
    // again for the shutdown.
    ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&gdiplusToken_, &gdiplus, nullptr));
    // The resets run at both ends of a test. A failed ASSERT leaves the test body at once, perhaps
    // with a button or Ctrl still down, but TearDown runs all the same.
    input::ResetInput();
    orvex::ResetUserInput();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The key ends in the name of the running test, so options stored by one test are not read by
    // another.
    control_.m_registryKey = CZVKString(L"Software\\Tarrow\\Tests\\") + CZVKString(info->name());
  }
  void TearDown() override {
    // The order matters: the strips go while their control exists, the child window before its
    // parent, and GDI+ last, since nothing may use it after the shutdown. The handle checks cover
    // a test that failed before its windows were created.
    control_.DeleteAllStrips();
    if (control_.GetSafeHwnd() != nullptr) control_.DestroyWindow();
    if (parent_.GetSafeHwnd() != nullptr) parent_.DestroyWindow();
    input::ResetInput();
    orvex::ResetUserInput();
    Gdiplus::GdiplusShutdown(gdiplusToken_);
  }

  // The control, clientWidth × 120 at the screen's origin, showing 0..100.
  void Make(int clientWidth) {
    // The parent reaches 40 pixels further right and 80 further down than the control. Drags that
    // leave the control at x 515 or 40 pixels below its bottom are therefore still over the
    // parent.
    ASSERT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0), L"Parent", WS_POPUP | WS_VISIBLE,
                                 CRect(0, 0, clientWidth + 40, 200), nullptr, 0));
    ASSERT_TRUE(control_.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, clientWidth, 120), &parent_, 1));
    // Range, focus and first paint are settled and the log emptied before the test begins, so
    // expected logs hold nothing from the set-up.
    control_.SetDisplayRange(0, 100);
    control_.SetFocus();
    Pump();
    control_.TakeLog();
  }
  // A strip with tick markers at the ticks; its limit markers hidden unless asked.
  CStrip* AddStrip(std::initializer_list<int> ticks, bool limitMarkers = false) {
    CStrip* strip = control_.AddStrip(kStripA);
    for (int tick : ticks) strip->AddTickMarker(tick);
    // Limit markers on show can be clicked and selected like tick markers, which the test with
    // dragged-out markers uses. The other tests want tick markers alone.
    if (!limitMarkers) strip->ShowLimitMarkers(false);
    Pump();
    control_.TakeLog();
    return strip;
  }

  // Screen coordinates of a client point; tests also compare them with GetCursorPos to see where
  // the control has put the pointer.
  POINT At(int x, int y) { return input::OnWindow(control_, x, y); }
  POINT At(CPoint point) { return At(point.x, point.y); }
  // Halves are cut off: a piece from 10 to 15 gives 12. That is still inside, as the right edge
  // does not belong to the rectangle.
  static CPoint Centre(const RECT& rect) {
    return CPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }
  // Asks for the rectangle as it is now. A drag or a scroll moves the marker, so ask again
  // afterwards, or keep the first point and count pixels from it as the drag tests do.
  CPoint MarkerPoint(const CMarker* marker) {
    CRect rect;
    marker->GetRect(rect);
    return Centre(rect);
  }
  // The slider travels with the current tick, so the rectangles hold only until the tick or the
  // range changes. Call this after SetCurrentTick, not before.
  Layout::SliderRects Slider() {
    CRect client;
    control_.GetClientRect(&client);
    double start = 0, end = 0;
    control_.GetDisplayRange(start, end);
    return Layout::GetSliderRects(
        Layout::SliderCentreX(control_.CurrentTick(), {start, end}, client), client);
  }
  // x of a tick in the strips area.
  int X(double tick) {
    CRect client;
    control_.GetClientRect(&client);
    double start = 0, end = 0;
    control_.GetDisplayRange(start, end);
    // Works from the range displayed at the moment of the call. With 0..100 in a client 512 wide,
    // X(35) - X(25) is 50.
    return Layout::TickToX(tick, {start, end}, client.Width());
  }
  // Lets the double-click time pass, so that a press is a press.
  void Settle() { Wait(600); }
  // The 600 ms pass before the button goes down, so a hold is counted from the press itself. They
  // pass for running timers too: a wheel burst would end here.
  void Press(CPoint point, input::MouseButton button = input::MouseButton::Left) {
    Settle();
    input::PressMouse(button, At(point));
    Pump();
  }
  // Leaves the buttons as they are, so between Press and Release this is a step of a drag.
  void MoveTo(CPoint point) {
    input::MoveMouse(At(point));
    Pump();
  }
  void Release(CPoint point, input::MouseButton button = input::MouseButton::Left) {
    input::ReleaseMouse(button, At(point));
    Pump();
  }
  // Ctrl goes down after the settling time and comes up only after the click has been pumped, so
  // the control handles both press and release with the key held.
  void Click(CPoint point, bool ctrl = false) {
    Settle();
    if (ctrl) input::PressKey(VK_CONTROL);
    input::Click(At(point));
    Pump();
    if (ctrl) input::ReleaseKey(VK_CONTROL);
    Pump();
  }
  void RightClick(CPoint point) {
    Settle();
    input::Click(At(point), input::MouseButton::Right);
    Pump();
  }
  // Moves the clock in one jump and pumps once afterwards. A repeating timer that fell due several
  // times in that jump acts once: the busy-owner test waits 200 ms and sees one step, not four.
  // Where every repeat counts, wait in pieces no longer than the interval.
  void Wait(ULONGLONG milliseconds) {
    orvex::Clock::Advance(milliseconds);
    Pump();
  }
  void Range(double& start, double& end) { control_.GetDisplayRange(start, end); }
  // An empty string means that nothing is selected. Tick markers come before limit markers, as in
  // "tick 20, start 10".
  std::string Selected() {
    CMarkerArray selected;
    control_.GetMarkers(ZVKQvTimeline::kFilterSelected, selected, ZVKQvTimeline::kAllMarkers);
    return Describe(selected);
  }
  // Keeps the order of the strip's array, which is not sorted by tick: moving 20 to 25 with a copy
  // left behind gives "25 50 20", the copy being added at the end.
  std::string Ticks(const CStrip* strip) {
    std::string text;
    for (int i = 0; i < strip->TickMarkers().Count(); ++i) {
      if (i > 0) text += " ";
      text += std::to_string(strip->TickMarkers()[i]->Tick());
    }
    return text;
  }

  ULONG_PTR gdiplusToken_ = 0;
  // Declared before the windows, so it is constructed before them and destroyed after them, and
  // the control spends its whole life on the virtual clock.
  orvex::VirtualClockScope clock_{1000};
  CWnd parent_;
  CInputTimeline control_;
};

// ---- Hit testing

TEST_F(TimelineInput, HitTestFollowsTheSliderAndTheBands) {
  Make(524);
  control_.SetCurrentTick(50, false);
  const Layout::SliderRects slider = Slider();
  struct Row {
    CPoint point;
    unsigned int code;
  };
  // Each row probes an edge. Left edges belong to a piece and right edges do not: rightEnd.right -
  // 1 is still 32, rightEnd.right is already 512. Downwards the slider band takes y 0 to 18, the
  // ruler 19 to 29 and the strips area the rest from 30. Points outside the client give 0.
  const Row rows[] = {
      {CPoint(slider.leftEnd.left, 5), 16},
      {CPoint(slider.leftButton.left, 5), 64},
      {CPoint(slider.centre.left, 5), 1},
      {CPoint(slider.rightButton.left, 5), 128},
      {CPoint(slider.rightEnd.right - 1, 5), 32},
      {CPoint(slider.leftEnd.left - 1, 5), 256},
      {CPoint(slider.rightEnd.right, 5), 512},
      {CPoint(10, 18), 256},
      {CPoint(10, 19), 0x10000000},
      {CPoint(10, 29), 0x10000000},
      {CPoint(10, 30), 0x80000000},
      {CPoint(523, 119), 0x80000000},
      {CPoint(524, 50), 0},
      {CPoint(-1, 50), 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(control_.HitTest(row.point), row.code) << row.point.x << "," << row.point.y;
  }
  // Without the bands everything is the strips area.
  control_.SetShowSlider(false);
  // With both bands hidden the strips area begins at the top, so a point that was on the slider's
  // centre now belongs to it.
  control_.SetShowRuler(false);
  EXPECT_EQ(control_.HitTest(CPoint(slider.centre.left, 5)), 0x80000000u);
}

// ---- The slider's buttons and the band beside it

TEST_F(TimelineInput, StepButtonsStepOnceForAClickAndRepeatWhileHeld) {
  Make(524);
  struct Row {
    const char* name;
    bool rightButton;
    ULONGLONG hold;  // milliseconds between press and release, in 10 ms steps
    int tick;
    Log log;
  };
  // The release adds a step of its own to those of the timer. Held for 300 ms the button steps at
  // 200, 250 and 300 and once more at the release: 50 + 3 + 1 = 54. At 190 ms the timer has not
  // fired yet, which leaves the one step of a plain click.
  const Row rows[] = {
      {"click back", false, 0, 49, {"OnCurrentTickChanged 49 0"}},
      {"click forward", true, 0, 51, {"OnCurrentTickChanged 51 0"}},
      {"held 190 ms", false, 190, 49, {"OnCurrentTickChanged 49 0"}},
      {"held 200 ms: a step at 200",
       false,
       200,
       48,
       {"OnCurrentTickChanged 49 0", "OnCurrentTickChanged 48 0"}},
      {"held 300 ms: then every 50",
       true,
       300,
       54,
       {"OnCurrentTickChanged 51 0", "OnCurrentTickChanged 52 0", "OnCurrentTickChanged 53 0",
        "OnCurrentTickChanged 54 0"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    control_.SetCurrentTick(50, false);
    control_.TakeLog();
    // Found again for each row, after the tick is back at 50, because the row before has moved the
    // slider and its buttons.
    const Layout::SliderRects slider = Slider();
    const CPoint point = Centre(row.rightButton ? slider.rightButton : slider.leftButton);
    Press(point);
    // Steps of 10 ms instead of one long wait, so that the expiries at 200, 250 and 300 ms are
    // each pumped separately.
    for (ULONGLONG waited = 0; waited < row.hold; waited += 10) Wait(10);
    Release(point);
    EXPECT_EQ(control_.CurrentTick(), row.tick);
    EXPECT_EQ(control_.TakeLog(), row.log);
    // Over: no timer steps on.
    Wait(500);
    // 500 ms is longer than both the first delay and the repeat interval, so a timer left running
    // would show here.
    EXPECT_TRUE(control_.TakeLog().empty());
  }
}

TEST_F(TimelineInput, AStepKeepsThePointerOnItsButton) {
  Make(524);
  control_.SetCurrentTick(50, false);
  const CPoint point = Centre(Slider().rightButton);
  Click(point);
  // One tick is 4 pixels of the slider's mapping: the pointer went along.
  POINT cursor{};
  ::GetCursorPos(&cursor);
  // The mapping is 400 pixels wide for 100 ticks, so one tick forward shifts slider and pointer by
  // 4 pixels.
  EXPECT_EQ(cursor.x, At(point).x + 4);
  // The button itself has moved by then. If the pointer stayed behind, repeated steps would slide
  // the button out from under it.
  EXPECT_EQ(control_.HitTest(CPoint(point.x + 4, point.y)), 128u);
}

// The band beside the slider repeats with the timing of the step buttons, 200 ms and then every
// 50, but five ticks at a time, and it does not go beyond the tick that was pressed.
TEST_F(TimelineInput, APressBesideTheSliderWalksByFiveAndStopsOnThePressedTick) {
  Make(524);
  control_.SetCurrentTick(10, false);
  control_.TakeLog();
  // 20 ticks right of the slider's tick, 80 pixels: in the band, off the slider.
  CRect client;
  control_.GetClientRect(&client);
  const int x = Layout::SliderCentreX(30, {0, 100}, client);
  ASSERT_EQ(control_.HitTest(CPoint(x, 5)), 512u);
  Press(CPoint(x, 5));
  struct Step {
    ULONGLONG wait;
    int tick;
  };
  // Nothing happens after 199 ms and the first step comes at 200. The last row is an expiry with
  // the slider already on tick 30: the tick stays, yet the owner is told again.
  const Step steps[] = {{199, 10}, {1, 15}, {50, 20}, {50, 25}, {50, 30}, {50, 30}};
  for (const Step& step : steps) {
    Wait(step.wait);
    EXPECT_EQ(control_.CurrentTick(), step.tick) << "after " << step.wait;
  }
  Release(CPoint(x, 5));
  EXPECT_EQ(control_.CurrentTick(), 30);
  const Log log = control_.TakeLog();
  // Six reports for four moves: the fifth is the timer expiring on tick 30 and the sixth is the
  // release, which steps here as it does on the buttons.
  const Log expected = {"OnCurrentTickChanged 15 0", "OnCurrentTickChanged 20 0",
                        "OnCurrentTickChanged 25 0", "OnCurrentTickChanged 30 0",
                        "OnCurrentTickChanged 30 0", "OnCurrentTickChanged 30 0"};
  EXPECT_EQ(log, expected);

  // And to the left the same way, from 40 to a press at 22.
  control_.SetCurrentTick(40, false);
  control_.TakeLog();
  // 22 is not a whole number of fives away from 40, so the last step has to be cut short: 35, 30
  // and 25 from the timer, then 22 instead of 20 from the release.
  const int left = Layout::SliderCentreX(22, {0, 100}, client);
  ASSERT_EQ(control_.HitTest(CPoint(left, 5)), 256u);
  Press(CPoint(left, 5));
  Wait(200);
  Wait(50);
  Wait(50);
  Release(CPoint(left, 5));
  EXPECT_EQ(control_.CurrentTick(), 22);
  const Log leftLog = {"OnCurrentTickChanged 35 0", "OnCurrentTickChanged 30 0",
                       "OnCurrentTickChanged 25 0", "OnCurrentTickChanged 22 0"};
  EXPECT_EQ(control_.TakeLog(), leftLog);
}

// Unlike the step buttons, the end pieces do nothing while held and act once when released. They
// go to the limits, here 10 and 60, not to the ends of the displayed range.
TEST_F(TimelineInput, EndPiecesJumpToTheLimitsAtTheRelease) {
  Make(524);
  ASSERT_TRUE(control_.SetLimits(10, 60));
  control_.SetCurrentTick(30, false);
  control_.TakeLog();
  const CPoint leftEnd = Centre(Slider().leftEnd);
  Press(leftEnd);
  EXPECT_EQ(control_.CurrentTick(), 30);  // nothing at the press
  Wait(300);
  EXPECT_EQ(control_.CurrentTick(), 30);  // and no repeat
  Release(leftEnd);
  EXPECT_EQ(control_.CurrentTick(), 10);
  // The slider now stands at tick 10, so the right end piece has to be looked up again.
  Click(Centre(Slider().rightEnd));
  EXPECT_EQ(control_.CurrentTick(), 60);
  const Log expected = {"OnCurrentTickChanged 10 1", "OnCurrentTickChanged 60 1"};
  EXPECT_EQ(control_.TakeLog(), expected);
}

// ---- Slider drags

TEST_F(TimelineInput, SliderDragsReportTicksAndTheReleaseRoundsToTheNearest) {
  struct Row {
    const char* name;
    bool smooth;
    std::vector<int> moves;  // pixels from the press, 4 per tick
    double dragged;          // the current tick before the release
    Log log;
  };
  // At 4 pixels per tick, 6 pixels are 1.5 ticks and 10 are 2.5. A smooth drag from 10 reports
  // 11.5 and 12.5, and the release rounds to 13. Without smoothness the fraction is cut off at
  // each step, giving 11 and 12. A move of -80 pixels would reach tick -10 and is held at 0.
  const Row rows[] = {
      {"smooth, 12.5 becomes 13",
       true,
       {6, 10},
       12.5,
       {"OnSliderDragStarted 10", "OnSliderDragged 11.5", "OnSliderDragged 12.5",
        "OnCurrentTickChanged 13 2", "OnSliderDragEnded"}},
      {"whole ticks only",
       false,
       {6, 10},
       12,
       {"OnSliderDragStarted 10", "OnSliderDragged 11", "OnSliderDragged 12",
        "OnCurrentTickChanged 12 2", "OnSliderDragEnded"}},
      {"back where it began",
       false,
       {9, 0},
       10,
       {"OnSliderDragStarted 10", "OnSliderDragged 12", "OnSliderDragged 10",
        "OnCurrentTickChanged 10 3", "OnSliderDragEnded"}},
      {"kept in the displayed range",
       false,
       {-80},
       0,
       {"OnSliderDragStarted 10", "OnSliderDragged 0", "OnCurrentTickChanged 0 2",
        "OnSliderDragEnded"}},
  };
  Make(524);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    control_.SetCurrentTick(10, false);
    // Set after Make, because Create deals with the stored option and would come between
    // otherwise.
    control_.m_smoothSlider = row.smooth;
    control_.TakeLog();
    const CPoint press = Centre(Slider().centre);
    Press(press);
    for (int move : row.moves) MoveTo(CPoint(press.x + move, press.y));
    EXPECT_TRUE(control_.IsSliderDragging());
    EXPECT_DOUBLE_EQ(control_.CurrentTick(), row.dragged);
    // Releases on the point of the last move, so the release adds no further drag step to the log.
    Release(CPoint(press.x + row.moves.back(), press.y));
    EXPECT_FALSE(control_.IsSliderDragging());
    EXPECT_EQ(control_.TakeLog(), row.log);
    EXPECT_EQ(control_.PopUpEdit(), nullptr);  // a drag is no click
  }
}

// ---- Limit drags

TEST_F(TimelineInput, LimitDragsStoreTheLimitsAtTheRelease) {
  struct Row {
    const char* name;
    int pressTick;  // where on the ruler, relative to the limits 10..60
    int pressOffset;
    int ticks;  // how far the pointer goes, 5 pixels per tick
    bool noRangeDrag;
    int start, end;
    Log log;
  };
  // An offset of -7 pixels from the start limit hits its handle, +7 from the end limit hits the
  // other one, and a press between them takes the whole range. A handle stops one tick short of
  // the opposite limit: 10 + 70 is cut to 59. A range drag keeps its width of 50, so moving it by
  // -30 stops at 0..50.
  const Row rows[] = {
      {"start handle", 10, -7, 5, false, 15, 60, {"OnLimitChanged 0 10 15"}},
      {"start past the end stops a tick before it",
       10,
       -7,
       70,
       false,
       59,
       60,
       {"OnLimitChanged 0 10 59"}},
      {"start below tick 0", 10, -7, -30, false, 0, 60, {"OnLimitChanged 0 10 0"}},
      {"end past the start stops a tick after it",
       60,
       7,
       -70,
       false,
       10,
       11,
       {"OnLimitChanged 1 60 11"}},
      {"the range keeps its width",
       35,
       0,
       5,
       false,
       15,
       65,
       {"OnLimitChanged 0 10 15", "OnLimitChanged 1 60 65"}},
      {"the range stops at tick 0, still as wide",
       35,
       0,
       -30,
       false,
       0,
       50,
       {"OnLimitChanged 0 10 0", "OnLimitChanged 1 60 50"}},
      {"no range drag", 35, 0, 5, true, 10, 60, {}},
      {"handles still move without range drags",
       60,
       7,
       5,
       true,
       10,
       65,
       {"OnLimitChanged 1 60 65"}},
      {"outside the limits nothing moves", 80, 0, 5, false, 10, 60, {}},
  };
  Make(512);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(control_.SetLimits(10, 60));
    control_.m_noRangeDrag = row.noRangeDrag;
    control_.TakeLog();
    // y 24 lies in the ruler, which spans 19 to 29; the 3 pixels added on the way down keep the
    // pointer inside it and must not affect the result.
    const CPoint press(X(row.pressTick) + row.pressOffset, 24);
    Press(press);
    // A halfway stop before the final position. The log must still hold one change from the old
    // limit straight to the new one, so a report made during the drag would fail the row.
    MoveTo(CPoint(press.x + row.ticks * 5 / 2, press.y));
    MoveTo(CPoint(press.x + row.ticks * 5, press.y + 3));
    Release(CPoint(press.x + row.ticks * 5, press.y + 3));
    int start = -1, end = -1;
    control_.GetLimits(start, end);
    EXPECT_EQ(start, row.start);
    EXPECT_EQ(end, row.end);
    EXPECT_EQ(control_.TakeLog(), row.log);
    // Zero means that no part of the limits is being dragged any more. It holds for rows where
    // nothing moved as well.
    EXPECT_EQ(control_.LimitDragPart(), 0);
  }
}

// ---- Selecting markers

TEST_F(TimelineInput, ClicksSelectAndCtrlClicksToggle) {
  Make(512);
  CStrip* strip = AddStrip({20, 30, 40});
  CTickMarker* m20 = strip->FindTickMarker(20);
  CTickMarker* m30 = strip->FindTickMarker(30);
  CTickMarker* m40 = strip->FindTickMarker(40);
  struct Row {
    const char* name;
    CTickMarker* marker;
    bool ctrl;
    const char* selected;
    Log log;
  };
  // Each row starts from the selection that the row before left behind, so the rows cannot be
  // reordered or run alone. The fourth click finds tick 30 already selected and reports nothing,
  // which is what allows a whole selection to be dragged by one of its markers.
  const Row rows[] = {
      {"click", m20, false, "tick 20", {"OnTickMarkerSelectionChanged tick 20"}},
      {"Ctrl click adds", m30, true, "tick 20, tick 30", {"OnTickMarkerSelectionChanged tick 30"}},
      {"Ctrl click removes", m20, true, "tick 30", {"OnTickMarkerSelectionChanged tick 20"}},
      {"click on a selected one keeps the selection", m30, false, "tick 30", {}},
      {"click on another selects it alone",
       m40,
       false,
       "tick 40",
       {"OnTickMarkerSelectionChanged tick 20, tick 30, tick 40",
        "OnTickMarkerSelectionChanged tick 40"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Click(MarkerPoint(row.marker), row.ctrl);
    EXPECT_EQ(Selected(), row.selected);
    EXPECT_EQ(control_.TakeLog(), row.log);
  }

  // A disabled marker is not there for a click: the press starts a band and
  // the selection goes.
  m20->SetEnabled(false);
  control_.TakeLog();
  Click(MarkerPoint(m20));
  EXPECT_FALSE(m20->IsSelected());
  EXPECT_EQ(Selected(), "");
}

// A band is a press on an empty place followed by a drag. The selection follows the band while it
// grows, and the hooks run at the release.
TEST_F(TimelineInput, ABandSelectsWhatItTouchesAndCtrlTogglesIt) {
  Make(512);
  CStrip* strip = AddStrip({20, 30, 40});
  const int y = MarkerPoint(strip->FindTickMarker(20)).y;
  const CPoint empty(X(25), 100);
  struct Row {
    const char* name;
    bool ctrl;
    const char* selected;
    Log log;
  };
  // From 20 selected; the band spans ticks 25..35 from below the markers.
  const Row rows[] = {
      {"plain band",
       false,
       "tick 30",
       {"OnTickMarkerSelectionChanged tick 20, tick 30, tick 40",
        "OnTickMarkerSelectionChanged tick 30"}},
      {"Ctrl band", true, "tick 20, tick 30", {"OnTickMarkerSelectionChanged tick 20, tick 30"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both rows start with tick 20 alone selected, whatever the row before left.
    control_.DeselectAllMarkers();
    Click(MarkerPoint(strip->FindTickMarker(20)));
    control_.TakeLog();
    if (row.ctrl) input::PressKey(VK_CONTROL);
    Press(empty);
    EXPECT_TRUE(control_.IsBandSelecting());
    MoveTo(CPoint(X(35), y));
    // Nothing is reported before the release.
    EXPECT_EQ(Selected(), row.selected);
    Release(CPoint(X(35), y));
    if (row.ctrl) input::ReleaseKey(VK_CONTROL);
    Pump();
    EXPECT_EQ(Selected(), row.selected);
    EXPECT_EQ(control_.TakeLog(), row.log);
  }

  // A Ctrl band over a selected marker deselects it and leaves the others.
  Click(MarkerPoint(strip->FindTickMarker(30)), true);  // 20 and 30 -> 20
  Click(MarkerPoint(strip->FindTickMarker(40)), true);  // -> 20, 40
  EXPECT_EQ(Selected(), "tick 20, tick 40");
  control_.TakeLog();
  input::PressKey(VK_CONTROL);
  // From 15 to 32 the band touches ticks 20 and 30 and toggles both: 20 was selected and goes, 30
  // was not and comes. Tick 40 lies outside and keeps its selection.
  Press(CPoint(X(15), 100));
  MoveTo(CPoint(X(32), y));
  Release(CPoint(X(32), y));
  input::ReleaseKey(VK_CONTROL);
  Pump();
  EXPECT_EQ(Selected(), "tick 30, tick 40");
}

// ---- Dragging markers

TEST_F(TimelineInput, DroppedMarkersMoveReplaceAndCopy) {
  struct Row {
    const char* name;
    std::initializer_list<int> ticks;
    std::initializer_list<int> selected;  // clicked, with Ctrl after the first
    int pressOn;                          // the marker the drag starts on
    int by;                               // ticks, 5 pixels each
    bool copyKey;                         // Ctrl pressed during the drag
    bool copyAtZero;
    const char* after;
    Log log;
  };
  // Five ticks are 25 pixels. A marker dropped on another replaces it, and the other is deleted
  // after the move is reported. The selection moves as one and is held back by its leftmost
  // marker: 5 and 10 moved by -10 go only 5 to the left, ending at 0 and 5 with their distance
  // kept. A copy takes the old tick of its original.
  const Row rows[] = {
      {"a move",
       {20, 50},
       {20},
       20,
       5,
       false,
       false,
       "25 50",
       {"OnTickMarkersMoveStarted tick 20", "OnTickMarkersMoved tick 20->25"}},
      {"onto another marker, which goes",
       {20, 30},
       {20},
       20,
       10,
       false,
       false,
       "30",
       {"OnTickMarkersMoveStarted tick 20", "OnTickMarkersMoved tick 20->30",
        "OnMarkerDeleting tick 30"}},
      {"with Ctrl a copy stays behind",
       {20, 50},
       {20},
       20,
       5,
       true,
       false,
       "25 50 20",
       {"OnTickMarkersMoveStarted tick 20", "OnTickMarkersMoved tick 20->25",
        "OnTickMarkersCopied tick 25 / tick 20"}},
      {"never left of tick 0",
       {5, 10},
       {5, 10},
       10,
       -10,
       false,
       false,
       "0 5",
       {"OnTickMarkersMoveStarted tick 5, tick 10", "OnTickMarkersMoved tick 5->0, tick 10->5"}},
      {"the owner copies at tick 0",
       {0, 50},
       {0},
       0,
       5,
       false,
       true,
       "5 50 0",
       {"OnTickMarkersMoveStarted tick 0", "OnTickMarkersMoved tick 0->5",
        "OnTickMarkersCopied tick 5 / tick 0"}},
  };
  Make(512);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Markers of the row before would otherwise still be there, and the new strip uses the same
    // id.
    control_.DeleteAllStrips();
    CStrip* strip = AddStrip(row.ticks);
    control_.m_copyMarkersAtTickZero = row.copyAtZero;
    bool first = true;
    // A plain first click selects its marker alone; the Ctrl clicks after it add the others.
    for (int tick : row.selected) {
      Click(MarkerPoint(strip->FindTickMarker(tick)), !first);
      first = false;
    }
    control_.TakeLog();
    const CPoint press = MarkerPoint(strip->FindTickMarker(row.pressOn));
    Press(press);
    // The first half of the way starts the drag. Ctrl may go down only after that, since with Ctrl
    // held at the press the click would toggle the marker's selection instead.
    MoveTo(CPoint(press.x + row.by * 5 / 2, press.y));
    if (row.copyKey) {
      input::PressKey(VK_CONTROL);
      Pump();
      EXPECT_TRUE(control_.IsCopyKeyHeld());
    }
    MoveTo(CPoint(press.x + row.by * 5, press.y));
    Release(CPoint(press.x + row.by * 5, press.y));
    // Ctrl comes up after the drop, because the key has to be held when the button is released for
    // the copy to be made.
    if (row.copyKey) input::ReleaseKey(VK_CONTROL);
    Pump();
    EXPECT_EQ(Ticks(strip), row.after);
    EXPECT_EQ(control_.TakeLog(), row.log);
    EXPECT_FALSE(control_.IsCopyKeyHeld());
    // The false expected here says that no marker still counts as moving once the drop is done.
    CMarkerArray moving;
    EXPECT_FALSE(
        control_.GetMarkers(ZVKQvTimeline::kFilterMoving, moving, ZVKQvTimeline::kAllMarkers));
  }
}

// A drag must go further than the system's drag distance to count; a move of exactly that distance
// does not. This keeps a click with an unsteady hand from shifting markers.
TEST_F(TimelineInput, AWiggleWithinTheDragDistanceMovesNothingAndReportsNothing) {
  Make(512);
  CStrip* strip = AddStrip({20});
  const CPoint press = MarkerPoint(strip->FindTickMarker(20));
  Press(press);
  // Drops the selection report of the press, so that an empty log at the end speaks for the drag
  // alone.
  control_.TakeLog();
  // Within the system's drag distance the markers follow, but nothing moves.
  MoveTo(CPoint(press.x + ::GetSystemMetrics(SM_CXDRAG), press.y));
  EXPECT_FALSE(strip->FindTickMarker(20)->IsMoving());
  Release(CPoint(press.x + ::GetSystemMetrics(SM_CXDRAG), press.y));
  EXPECT_EQ(Ticks(strip), "20");
  EXPECT_TRUE(control_.TakeLog().empty());
  EXPECT_EQ(control_.m_tickMoving, 0);
}

TEST_F(TimelineInput, DraggedOutTickMarkersAreDeletedAndLimitMarkersOnlyMove) {
  Make(512);
  CStrip* strip = AddStrip({20, 40}, true);
  ASSERT_TRUE(strip->SetLimits(10, 60));
  Click(MarkerPoint(strip->FindTickMarker(20)));
  // The drag takes a marker of each kind, since leaving the area deletes tick markers while limit
  // markers just move.
  Click(MarkerPoint(strip->StartLimitMarker()), true);
  ASSERT_EQ(Selected(), "tick 20, start 10");
  control_.TakeLog();
  CRect client;
  control_.GetClientRect(&client);
  // Both markers follow this one press: 25 pixels to the right are 5 ticks, so the start marker
  // ends at 15 even though the tick marker is deleted.
  const CPoint press = MarkerPoint(strip->FindTickMarker(20));
  Press(press);
  // 5 ticks right, 20 pixels below the strips area: still in.
  MoveTo(CPoint(press.x + 25, client.bottom + 19));
  EXPECT_FALSE(control_.IsDragOutCursorShown());
  // One pixel further: out, with the owner's cursor.
  MoveTo(CPoint(press.x + 25, client.bottom + 21));
  EXPECT_TRUE(control_.IsDragOutCursorShown());
  EXPECT_EQ(::GetCursor(), control_.m_dragOutCursor);
  Release(CPoint(press.x + 25, client.bottom + 21));
  EXPECT_FALSE(control_.IsDragOutCursorShown());
  EXPECT_NE(::GetCursor(), control_.m_dragOutCursor);
  EXPECT_EQ(Ticks(strip), "40");
  EXPECT_EQ(strip->StartLimitMarker()->Tick(), 15);
  // Both kinds report their start before either reports its end, and the deletion is reported
  // before the move of the limit marker.
  const Log expected = {"OnTickMarkersMoveStarted tick 20", "OnLimitMarkersMoveStarted start 10",
                        "OnTickMarkersDeleted tick 20", "OnMarkerDeleting tick 20",
                        "OnLimitMarkersMoved start 10->15"};
  EXPECT_EQ(control_.TakeLog(), expected);

  // Back inside before the release, nothing is deleted.
  Click(MarkerPoint(strip->FindTickMarker(40)));
  const CPoint again = MarkerPoint(strip->FindTickMarker(40));
  Press(again);
  MoveTo(CPoint(again.x, client.bottom + 40));
  EXPECT_TRUE(control_.IsDragOutCursorShown());
  // Whether markers are deleted depends on where the pointer is at the release, not on where it
  // has been. Ten pixels right of the press are 2 ticks, hence 42.
  MoveTo(CPoint(again.x + 10, again.y));
  EXPECT_FALSE(control_.IsDragOutCursorShown());
  Release(CPoint(again.x + 10, again.y));
  EXPECT_EQ(Ticks(strip), "42");
}

// While markers are held beyond the right edge a timer moves the view on by 3 % of its width,
// which is 3 ticks of 0..100. The interval gets 1 ms shorter with each scroll.
TEST_F(TimelineInput, MarkersDraggedPastTheRightEdgeScrollTheRange) {
  Make(512);
  CStrip* strip = AddStrip({90});
  Click(MarkerPoint(strip->FindTickMarker(90)));
  const CPoint press = MarkerPoint(strip->FindTickMarker(90));
  Press(press);
  // Right of the strips area, not yet dragged out.
  MoveTo(CPoint(515, press.y));
  double start = 0, end = 0;
  Range(start, end);
  EXPECT_EQ(start, 0.0);
  Wait(10);  // the first check, 3 % of the width
  Range(start, end);
  EXPECT_DOUBLE_EQ(start, 3.0);
  EXPECT_DOUBLE_EQ(end, 103.0);
  EXPECT_EQ(control_.AutoScrollInterval(), 99);
  // The interval stands at 99 ms after the first scroll, so 98 ms are not enough and one more
  // brings the second scroll, from 3 to 6.
  Wait(98);
  Range(start, end);
  EXPECT_DOUBLE_EQ(start, 3.0);
  Wait(1);
  Range(start, end);
  EXPECT_DOUBLE_EQ(start, 6.0);
  EXPECT_EQ(control_.AutoScrollInterval(), 98);
  // Back inside: no scrolling, the interval starts again.
  MoveTo(CPoint(400, press.y));
  // As long as the interval was before the pointer came back, so a scroll still pending would
  // show. The interval is back at 100 for the next time.
  Wait(98);
  Range(start, end);
  EXPECT_DOUBLE_EQ(start, 6.0);
  EXPECT_EQ(control_.AutoScrollInterval(), 100);
  Release(CPoint(400, press.y));
}

// ---- Double clicks and context menus

TEST_F(TimelineInput, DoubleClicksReachTheirHooks) {
  Make(512);
  ASSERT_TRUE(control_.SetLimits(10, 60));
  CStrip* strip = AddStrip({20, 40});
  struct Row {
    const char* name;
    CPoint point;
    Log log;
  };
  // The points are worked out before the loop, with the slider still where it was at the start.
  // The slider row moves it to the start limit, 10, and the rows after it do not use the slider.
  const Row rows[] = {
      {"range", CPoint(X(35), 24), {"OnLimitRangeDoubleClicked"}},
      {"start handle", CPoint(X(10) - 7, 24), {"OnLimitDoubleClicked 0 10"}},
      {"end handle", CPoint(X(60) + 7, 24), {"OnLimitDoubleClicked 1 60"}},
      // The first click jumps; the double click adds nothing on the slider.
      {"slider end", Centre(Slider().leftEnd), {"OnCurrentTickChanged 10 1"}},
      {"strips area, nothing selected", CPoint(X(80), 100), {"OnEmptyDoubleClick"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Sent without the settling time that Click has, hence the Settle at the end of each row: a
    // click too soon after the last could pair up with it.
    input::DoubleClick(At(row.point));
    Pump();
    EXPECT_EQ(control_.TakeLog(), row.log);
    Settle();  // no double click with the next row
  }
  // The first of the two clicks selects the marker, so the selection is reported before the double
  // click and the double click finds something selected.
  input::DoubleClick(At(MarkerPoint(strip->FindTickMarker(20))));
  Pump();
  const Log expected = {"OnTickMarkerSelectionChanged tick 20",
                        "OnTickMarkersDoubleClicked tick 20"};
  EXPECT_EQ(control_.TakeLog(), expected);
}

// The menu hook depends on what lies under the pointer: the selected markers, the limits range or
// one of the two limit handles. The limit hooks get the handle's index and its tick.
TEST_F(TimelineInput, RightClicksOnTheSelectionAndTheRulerAskForContextMenus) {
  Make(512);
  ASSERT_TRUE(control_.SetLimits(10, 60));
  CStrip* strip = AddStrip({20, 40});
  struct Row {
    const char* name;
    CPoint point;
    Log log;
  };
  // The right press selects the marker under it first.
  const Row rows[] = {
      {"marker",
       MarkerPoint(strip->FindTickMarker(20)),
       {"OnTickMarkerSelectionChanged tick 20", "OnTickMarkersContextMenu tick 20"}},
      {"range", CPoint(X(35), 24), {"OnLimitRangeContextMenu"}},
      {"start handle", CPoint(X(10) - 7, 24), {"OnLimitContextMenu 0 10"}},
      {"end handle", CPoint(X(60) + 7, 24), {"OnLimitContextMenu 1 60"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RightClick(row.point);
    EXPECT_EQ(control_.TakeLog(), row.log);
  }
  // The options menu was never asked.
  EXPECT_TRUE(orvex::UserInputLog().empty());
}

// ---- Right-button pan and zoom

TEST_F(TimelineInput, ARightDragPansPastSixPixelsThenSnaps) {
  Make(512);
  control_.SetCurrentTick(50, false);
  control_.TakeLog();
  const CPoint press(X(50), 100);
  Press(press, input::MouseButton::Right);
  EXPECT_EQ(::GetCursor(), control_.m_panCursor);
  // Exactly 6 pixels are still a click; the pan begins beyond that.
  MoveTo(CPoint(press.x - 6, press.y));
  double start = 0, end = 0;
  Range(start, end);
  EXPECT_EQ(start, 0.0);
  EXPECT_FALSE(control_.IsPanActive());
  // 10 pixels left: 2 ticks; the view follows the hand.
  MoveTo(CPoint(press.x - 10, press.y));
  EXPECT_TRUE(control_.IsPanActive());
  Range(start, end);
  // The whole way from the press counts, with the first 6 pixels included: 10 pixels at 5 per tick
  // make 2 ticks. A pan may also show ticks below 0, as the next move does: 15 pixels to the right
  // give -3..97.
  EXPECT_DOUBLE_EQ(start, 2.0);
  EXPECT_DOUBLE_EQ(end, 102.0);
  MoveTo(CPoint(press.x + 15, press.y));
  Range(start, end);
  EXPECT_DOUBLE_EQ(start, -3.0);
  EXPECT_DOUBLE_EQ(end, 97.0);
  // One view change stays open during the whole pan, however many moves it has. It must be back at
  // 0 after the release.
  EXPECT_EQ(control_.ViewChangeCount(), 1);
  // Ctrl switches to the zoom cursor and back while the button is down.
  input::PressKey(VK_CONTROL);
  Pump();
  EXPECT_EQ(::GetCursor(), control_.m_zoomCursor);
  input::ReleaseKey(VK_CONTROL);
  Pump();
  EXPECT_EQ(::GetCursor(), control_.m_panCursor);
  Release(CPoint(press.x + 15, press.y), input::MouseButton::Right);
  // The moves of the pan report no tick. Between start and end of the view change the owner hears
  // of the current tick once.
  const Log expected = {"OnViewChangeStarted", "OnCurrentTickChanged 50 3", "OnViewChangeEnded"};
  EXPECT_EQ(control_.TakeLog(), expected);
  EXPECT_EQ(control_.ViewChangeCount(), 0);
  EXPECT_TRUE(orvex::UserInputLog().empty());  // a pan is no menu click
}

// The tick may hold a fraction while the view moves, and the end of the pan makes it whole.
// Truncation is the rule; rounding up needs both a tick changed during the pan and a place in the
// left half of the view, as with 30.2 in 0..100, which gives 31, while 70.8 gives 70.
TEST_F(TimelineInput, APanEndsOnAWholeTickRoundedUpOnlyWhenTheTickMovedLeftOfCentre) {
  struct Row {
    const char* name;
    double before;  // the current tick when the pan begins
    double during;  // set by the owner while it runs (playback), or -1
    int after;
  };
  const Row rows[] = {
      {"unmoved: truncated", 50.4, -1, 50},
      {"moved, left half: rounded up from 0.05", 50.4, 30.2, 31},
      {"moved, right half: truncated", 50.4, 70.8, 70},
  };
  Make(512);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    control_.SetDisplayRange(0, 100);
    // The exact setter keeps the fraction that this test is about.
    control_.SetCurrentTickExact(row.before, false);
    control_.TakeLog();
    const CPoint press(X(50), 100);
    Press(press, input::MouseButton::Right);
    MoveTo(CPoint(press.x + 10, press.y));
    MoveTo(CPoint(press.x, press.y));  // and back: the range is 0..100 again
    if (row.during >= 0) control_.SetCurrentTickExact(row.during, false);
    Release(CPoint(press.x, press.y), input::MouseButton::Right);
    EXPECT_EQ(control_.CurrentTick(), row.after);
    const Log expected = {"OnViewChangeStarted",
                          "OnCurrentTickChanged " + std::to_string(row.after) + " 3",
                          "OnViewChangeEnded"};
    EXPECT_EQ(control_.TakeLog(), expected);
  }
}

// When the pointer leaves the client on one side it is put back in on the other, so a pan can go
// on without end. The jump itself must not count as movement.
TEST_F(TimelineInput, APanPastTheWindowsEdgeWrapsThePointerAndGoesOn) {
  Make(512);
  const CPoint press(20, 100);
  Press(press, input::MouseButton::Right);
  MoveTo(CPoint(10, 100));  // a pan, 2 ticks
  // 15 pixels further, left of the window: the pointer comes in on the right.
  MoveTo(CPoint(-5, 100));
  double start = 0, end = 0;
  Range(start, end);
  EXPECT_DOUBLE_EQ(start, 5.0);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  // -5 plus the client width of 512. Taken as a drag, those 512 pixels would shift the view by
  // about 102 ticks the other way.
  EXPECT_EQ(cursor.x, At(507, 100).x);
  // From there the pan goes on as if the window went on to the left.
  MoveTo(CPoint(502, 100));
  Range(start, end);
  // 5 pixels further left after the wrap make 30 pixels in all since the press at 20, that is 6
  // ticks.
  EXPECT_DOUBLE_EQ(start, 6.0);
  EXPECT_DOUBLE_EQ(end, 106.0);
  Release(CPoint(502, 100), input::MouseButton::Right);
}

TEST_F(TimelineInput, ARightDragWithCtrlZoomsAboutThePressedTick) {
  Make(512);
  const CPoint press(X(25), 100);
  // Ctrl is held before the press here, so the gesture starts as a zoom and shows the zoom cursor
  // at once.
  input::PressKey(VK_CONTROL);
  Pump();
  Press(press, input::MouseButton::Right);
  EXPECT_EQ(::GetCursor(), control_.m_zoomCursor);
  // 20 pixels right: d = -4 ticks, shared 1 : 3 about tick 25.
  MoveTo(CPoint(press.x + 20, press.y));
  double start = 0, end = 0;
  Range(start, end);
  // Tick 25 has a quarter of the range on its left, so of the 4 ticks taken away 1 goes from the
  // start and 3 from the end. In 1..97 it still lies at a quarter, 24 of 96, and so stays under
  // the pointer.
  EXPECT_NEAR(start, 1.0, 1e-9);
  EXPECT_NEAR(end, 97.0, 1e-9);
  Release(CPoint(press.x + 20, press.y), input::MouseButton::Right);
  input::ReleaseKey(VK_CONTROL);
  Pump();
}

// 50 pixels are far beyond the 6 that start a pan in the strips area, yet the range stays where it
// is. What the press hit decides about panning.
TEST_F(TimelineInput, ARightPressOutsideTheStripsAreaNeverPans) {
  Make(512);
  const CPoint press(X(35), 24);  // the ruler
  Press(press, input::MouseButton::Right);
  MoveTo(CPoint(press.x + 50, press.y));
  double start = 0, end = 0;
  Range(start, end);
  EXPECT_EQ(start, 0.0);
  Release(CPoint(press.x + 50, press.y), input::MouseButton::Right);
  // Still on the limits range: its context menu.
  const Log expected = {"OnLimitRangeContextMenu"};
  EXPECT_EQ(control_.TakeLog(), expected);
}

// ---- Wheel

TEST_F(TimelineInput, AWheelNotchZoomsAboutThePointerAndTheViewChangeEnds600MsLater) {
  Make(412);
  input::MoveMouse(At(X(50), 100));
  Pump();
  input::TurnWheel(WHEEL_DELTA);
  Pump();
  double start = 0, end = 0;
  Range(start, end);
  // One notch counts as 120 pixels. Of the 400 that show 100 ticks these are 30, and with the
  // pointer on the middle each side loses 15.
  EXPECT_DOUBLE_EQ(start, 15.0);
  EXPECT_DOUBLE_EQ(end, 85.0);
  Log expected = {"OnViewChangeStarted", "OnCurrentTickChanged 0 3"};
  EXPECT_EQ(control_.TakeLog(), expected);

  // One millisecond short of the end. The second notch starts the 600 ms again, so the view change
  // stays open for another 599 ms and no second start is reported.
  Wait(599);
  input::TurnWheel(-WHEEL_DELTA);  // a notch back, the same burst
  Pump();
  // 120 pixels of 15..85 are 21 ticks, shared about the middle.
  Range(start, end);
  // A notch back does not undo the notch before, because it is reckoned from the range now
  // displayed: 70 ticks grow by 21 to 91, not back to 100.
  EXPECT_NEAR(start, 4.5, 1e-9);
  EXPECT_NEAR(end, 95.5, 1e-9);
  Wait(599);
  expected = {"OnCurrentTickChanged 0 3"};
  EXPECT_EQ(control_.TakeLog(), expected);
  Wait(1);
  expected = {"OnViewChangeEnded"};
  EXPECT_EQ(control_.TakeLog(), expected);
  EXPECT_EQ(control_.ViewChangeCount(), 0);
}

// A notch that would go too far is dropped altogether and not shortened to fit: the range stays at
// exactly 0..2.5 instead of shrinking to 2 ticks.
TEST_F(TimelineInput, AWheelNotchThatWouldLeaveFewerThanTwoTicksDoesNothing) {
  Make(412);
  // 120 pixels of 0..2.5 are 0.75 ticks: 1.75 would be left.
  control_.SetDisplayRange(0, 2.5);
  input::MoveMouse(At(X(1.25), 100));
  Pump();
  input::TurnWheel(WHEEL_DELTA);
  Pump();
  double start = 0, end = 0;
  Range(start, end);
  EXPECT_EQ(start, 0.0);
  EXPECT_EQ(end, 2.5);
}

// Zooming out ends where every tick is on show: the range grows no wider
// than the maximum tick, keeping the tick under the pointer where it was;
// a right drag with Ctrl, the other zoom, stops there too.
TEST_F(TimelineInput, ZoomingOutStopsAtTheWidthOfEveryTick) {
  Make(412);
  const double widest = control_.MaximumTick();
  input::MoveMouse(At(X(25), 100));
  Pump();
  double start = 0, end = 0;
  // Each notch outwards multiplies the width by 1.3, so from 100 ticks a maximum of 100000 is
  // reached with the 27th. The many that follow push against the bound and must not get past it.
  for (int notch = 0; notch < 300; ++notch) {
    input::TurnWheel(-WHEEL_DELTA);
    Pump();
    Range(start, end);
    ASSERT_LE(end - start, widest) << "notch " << notch;
  }
  EXPECT_DOUBLE_EQ(widest, end - start);
  // Lets the view change of the wheel end before the other zoom begins.
  Wait(600);

  control_.SetDisplayRange(0, 90000);
  const CPoint press(X(45000), 100);
  input::PressKey(VK_CONTROL);
  Press(press, input::MouseButton::Right);
  for (int step = 1; step <= 20; ++step) {
    // 10 pixels are a fortieth of the width, 2250 ticks of 90000. Twenty such steps ask for far
    // more than the room left up to the maximum, so the bound is met within the drag.
    MoveTo(CPoint(press.x - 10 * step, press.y));
    Range(start, end);
    ASSERT_LE(end - start, widest) << "step " << step;
  }
  EXPECT_DOUBLE_EQ(widest, end - start);
  Release(CPoint(press.x - 200, press.y), input::MouseButton::Right);
  input::ReleaseKey(VK_CONTROL);
  Pump();
}

TEST_F(TimelineInput, TheWheelIsNotTakenWhileAButtonIsHeldOrInHorizontalScrollMode) {
  Make(412);
  const CPoint point(X(50), 100);
  input::MoveMouse(At(point));
  Press(point);
  input::TurnWheel(WHEEL_DELTA);
  Pump();
  Release(point);
  control_.SetScrollMode(true);
  input::TurnWheel(WHEEL_DELTA);
  Pump();
  double start = 0, end = 0;
  Range(start, end);
  EXPECT_EQ(start, 0.0);
  EXPECT_EQ(end, 100.0);
  control_.SetScrollMode(false);
}

// ---- Options menu

TEST_F(TimelineInput, TheOptionsMenuHoldsTheModesItems) {
  Make(512);
  struct Row {
    bool scrollMode, frameNumbers, smooth;
    std::vector<UINT> ids;
    std::vector<UINT> checked;
  };
  // Two sets of items exist: 5000 for frame numbers and 5001 for smooth scrubbing, each checked
  // when its option is on, or 5002 alone in scroll mode, where neither option gives a check mark.
  const Row rows[] = {
      {false, true, false, {5000, 5001}, {5000}},
      {false, false, true, {5000, 5001}, {5001}},
      {true, true, true, {5002}, {}},
  };
  for (const Row& row : rows) {
    // The three flags as decimal digits, so a failure traced with 10 is the row with frame numbers
    // only and 111 the row with everything on.
    SCOPED_TRACE(row.scrollMode * 100 + row.frameNumbers * 10 + row.smooth);
    control_.SetScrollMode(row.scrollMode);
    control_.SetShowFrameNumbers(row.frameNumbers);
    control_.m_smoothSlider = row.smooth;
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_TRUE(control_.AppendOptionsMenu(&menu, 1, 4000, 0));
    // An ASSERT, since the loop below uses the menu's count to index row.ids.
    ASSERT_EQ(menu.GetMenuItemCount(), static_cast<int>(row.ids.size()));
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      const UINT id = menu.GetMenuItemID(i);
      EXPECT_EQ(id, row.ids[i]);
      CString text;
      menu.GetMenuString(id, text, MF_BYCOMMAND);
      // The ids run on from 5000, so the id less 5000 is the index of the item's text.
      EXPECT_EQ(std::wstring(text.GetString()),
                std::wstring(control_.OptionsMenuText(static_cast<int>(id) - 5000).AsWide()));
      const bool checked = (menu.GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) != 0;
      EXPECT_EQ(checked, std::find(row.checked.begin(), row.checked.end(), id) != row.checked.end())
          << id;
    }
    menu.DestroyMenu();
  }
  control_.SetScrollMode(false);
  // Without a menu to fill the call reports failure.
  EXPECT_FALSE(control_.AppendOptionsMenu(nullptr, 1, 4000, 0));
}

// The answers are given by the test in place of a person. Each row goes on from the options the
// row before left: the first turns frame numbers off, the second turns smooth scrubbing on, and
// the third dismisses the menu and changes nothing.
TEST_F(TimelineInput, ARightClickOffTheMarkersShowsTheOptionsMenu) {
  Make(512);
  control_.SetShowFrameNumbers(true);
  control_.m_smoothSlider = false;
  const CPoint point(X(30), 100);
  struct Row {
    const wchar_t* answer;
    CPoint point;
    bool frameNumbers, smooth;
  };
  // Off the ruler, anywhere the press began: the strips area or the band
  // beside the slider.
  const Row rows[] = {
      {L"Show Frame Numbers", point, false, false},
      {L"Smooth Scrubbing", CPoint(400, 5), false, true},
      {L"0", point, false, true},  // dismissed
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.answer, row.answer + wcslen(row.answer)));
    // Queued before the click, because the menu opens and wants its answer while the click is
    // being handled.
    orvex::QueueUserTextAnswer(row.answer);
    RightClick(row.point);
    EXPECT_EQ(control_.ShowsFrameNumbers(), row.frameNumbers);
    EXPECT_EQ(control_.m_smoothSlider, row.smooth);
    // The press is over: the band is no longer drawn pressed.
    EXPECT_EQ(control_.PressHit(), 0);
  }
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  // One question for each row, the dismissed one included. An ASSERT, because the entries are
  // indexed below.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].question.kind, orvex::UserQuestionKind::PopupMenu);
  EXPECT_TRUE(log[0].answered);
  EXPECT_EQ(log[0].answer, 5000);
  EXPECT_EQ(log[1].answer, 5001);
  EXPECT_EQ(log[2].answer, 0);
  // The choice of frame numbers is stored at once, smooth scrubbing never.
  DWORD stored = 77;
  // The variable starts at 77, which is neither 0 nor 1, so a read that left it alone would not
  // pass for a stored value.
  EXPECT_TRUE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, control_.RegistryKeyPath(),
                                        L"ShowFrameNumbers", stored));
  EXPECT_EQ(stored, 0u);
  EXPECT_TRUE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, control_.RegistryKeyPath(),
                                        L"SmoothSlider", stored));
  EXPECT_EQ(stored, 1u);  // written with 1 by Create, when it was missing
}

// ---- Tick entry box

TEST_F(TimelineInput, TheEntryBoxSetsTheTypedTickRoundedOnce) {
  Make(524);
  struct Row {
    const wchar_t* typed;
    int tick;
    Log log;
  };
  // The rows run in order and each begins on the tick of the one before, which is why 12.4 after
  // 12 reports nothing. Reading stops at the comma, so "12,6" is 12; text without a number counts
  // as 0, while an empty box leaves the tick alone. Values outside the ticks are held at the ends:
  // -7 gives 0 and 250000 gives 100000.
  const Row rows[] = {
      {L"12.6", 13, {"OnCurrentTickChanged 13 1"}},
      {L"12,6", 12, {"OnCurrentTickChanged 12 1"}},
      {L"12.4", 12, {}},  // already there
      {L"", 12, {}},
      {L"abc", 0, {"OnCurrentTickChanged 0 1"}},
      {L"-7", 0, {}},
      {L"250000", 100000, {"OnCurrentTickChanged 100000 1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.typed, row.typed + wcslen(row.typed)));
    control_.TakeLog();
    // A press and release on the slider's centre without a drag opens the box.
    Click(Centre(Slider().centre));
    ZVKQvTimeline::CPopUpEdit* edit = control_.PopUpEdit();
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(::GetFocus(), edit->GetSafeHwnd());
    EXPECT_TRUE(edit->IsWindowVisible());
    // It shows the tick, all selected, so that typing replaces it.
    CString shown;
    edit->GetWindowText(shown);
    EXPECT_EQ(std::wstring(shown.GetString()),
              std::to_wstring(static_cast<int>(control_.CurrentTick())));
    int selStart = -1, selEnd = -1;
    edit->GetSel(selStart, selEnd);
    EXPECT_EQ(selStart, 0);
    EXPECT_EQ(selEnd, shown.GetLength());
    // Typing no characters would leave the old number standing in the box, so the empty case has
    // to clear the text itself.
    if (*row.typed == L'\0') {
      edit->SetWindowText(L"");
    } else {
      input::TypeText(row.typed);
    }
    // Enter commits, and the focus going back to the control commits again,
    // finding the tick set.
    input::TypeKey(VK_RETURN);
    Pump();
    EXPECT_FALSE(edit->IsWindowVisible());
    EXPECT_EQ(::GetFocus(), control_.GetSafeHwnd());
    EXPECT_EQ(control_.CurrentTick(), row.tick);
    // Two commits, yet at most one report: the second finds the tick already set.
    EXPECT_EQ(control_.TakeLog(), row.log);
    // Whatever the commit did to the range, the next row finds the slider in the same
    // surroundings.
    control_.SetDisplayRange(0, 100);
  }
}

// Leaving the box for another window counts as accepting the number, just as Enter does, and with
// the same reason 1. The box is hidden afterwards, not destroyed, so its pointer stays valid.
TEST_F(TimelineInput, TheEntryBoxCommitsWhenItLosesTheFocus) {
  Make(524);
  control_.SetCurrentTick(5, false);
  control_.TakeLog();
  Click(Centre(Slider().centre));
  ASSERT_NE(control_.PopUpEdit(), nullptr);
  // The old number is selected when the box opens, so these keys replace it instead of adding to
  // it.
  input::TypeText(L"40");
  Pump();
  parent_.SetFocus();
  Pump();
  EXPECT_EQ(control_.CurrentTick(), 40);
  const Log expected = {"OnCurrentTickChanged 40 1"};
  EXPECT_EQ(control_.TakeLog(), expected);
  EXPECT_FALSE(control_.PopUpEdit()->IsWindowVisible());
  // The box wants every key, so that a dialog leaves Enter to it.
  EXPECT_EQ(control_.PopUpEdit()->SendMessage(WM_GETDLGCODE),
            static_cast<LRESULT>(DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS));
}

TEST_F(TimelineInput, TheEntryBoxCoversTheSliderCentreInsideTheClientArea) {
  Make(524);
  control_.SetCurrentTick(0, false);
  Click(Centre(Slider().centre));
  ASSERT_NE(control_.PopUpEdit(), nullptr);
  CRect box;
  control_.PopUpEdit()->GetWindowRect(&box);
  // GetWindowRect gives screen coordinates, while the slider's rectangles are in those of the
  // client.
  control_.ScreenToClient(&box);
  const RECT centre = Slider().centre;
  EXPECT_EQ(box.left, centre.left);
  EXPECT_EQ(box.right, centre.right);
  EXPECT_EQ(box.top, 1);
  EXPECT_EQ(box.bottom, ZVKDialogUnitsToPixelsY(12, true) - 1);
  // A current tick right of the displayed range would put it outside.
  control_.SetFocus();
  Pump();
  // Tick 150 of a range that ends at 100 puts the slider's centre beyond the right edge of the
  // client.
  control_.SetCurrentTickExact(150, false);
  control_.ShowPopUpEdit();
  control_.PopUpEdit()->GetWindowRect(&box);
  control_.ScreenToClient(&box);
  // The box is pushed back until its right edge meets that of the client, 524, and keeps its full
  // width instead of being cut off.
  EXPECT_EQ(box.right, 524);
  EXPECT_EQ(box.Width(), centre.right - centre.left);
  EXPECT_TRUE(control_.PopUpEdit()->IsWindowVisible());
}

// ---- Playing

TEST_F(TimelineInput, WhilePlayingLeftPressesAreIgnored) {
  Make(524);
  control_.SetCurrentTick(50, false);
  control_.m_playing = true;
  control_.TakeLog();
  Click(Centre(Slider().rightButton));
  // The centre is tried as well as a button, since it would open the entry box. The pointer
  // checked below is still null, so the box was not even created.
  Click(Centre(Slider().centre));
  EXPECT_EQ(control_.CurrentTick(), 50);
  EXPECT_EQ(control_.PopUpEdit(), nullptr);
  EXPECT_TRUE(control_.TakeLog().empty());
  control_.m_playing = false;
}

// While the owner is busy the auto-repeat waits; the wheel's end does not.
TEST_F(TimelineInput, ABusyOwnerHoldsTheAutoRepeat) {
  Make(524);
  control_.SetCurrentTick(50, false);
  control_.TakeLog();
  const CPoint point = Centre(Slider().rightButton);
  Press(point);
  control_.m_busy = true;
  // Both waits cover times when the timer would have stepped. The steps missed while busy are
  // dropped, not saved up for later.
  Wait(200);
  Wait(50);
  EXPECT_EQ(control_.CurrentTick(), 50);
  control_.m_busy = false;
  // One jump of the clock and one pump make one step, to 51. The release then adds its own, as
  // after any hold, which gives 52.
  Wait(200);
  EXPECT_EQ(control_.CurrentTick(), 51);
  Release(point);
  EXPECT_EQ(control_.CurrentTick(), 52);
}

}  // namespace
