// The splitter bar: a drag clamped at its limits that comes back only past
// them, the stored position at the release, a refused move, SetPosition and
// the limits without notification, where the window lies, the hover fade
// tick by tick, the bar's colours and edge lines, its cursor; and
// splitter.png (a hovered bar beside a plain one) written into the folder
// ORVEX_TEST_PICTURES names (else into the test's temporary folder).

#include <afx.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/InputEvents.h>
#include <win32/WindowCapture.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CZVKSplitter.h"
#include "ControlsTestSupport.h"

namespace {

using controls_test::PixelOf;
using controls_test::Pump;
using Log = std::vector<std::string>;

// Writes the move hooks down in order and answers as the members say.
class CRecordingSplitter : public CZVKSplitter {
 public:
  explicit CRecordingSplitter(int orientation) : CZVKSplitter(orientation) {}

  Log m_log;
  bool m_allowMoves = true;
  std::optional<COLORREF> m_barColor;  // none: the base class's colour
  HCURSOR m_cursor = nullptr;
  int m_hoverDone = 0;

  Log TakeLog() { return std::exchange(m_log, {}); }
  int Stored() const { return m_position; }
  int HoverLevel() const { return m_hoverLevel; }
  bool Hovering() const { return m_hovering; }
  bool Dragging() const { return m_dragging; }
  void SetHoverLevel(int level) {
    m_hoverLevel = level;
    Invalidate();
  }

 protected:
  bool CanMoveBy(int delta, int position) override {
    m_log.push_back("CanMoveBy " + std::to_string(delta) + " " + std::to_string(position));
    return m_allowMoves;
  }
  void OnPositionChanged(int position) override {
    m_log.push_back("OnPositionChanged " + std::to_string(position));
  }
  void OnHoverAnimationDone() override { ++m_hoverDone; }
  HCURSOR GetBarCursor() override { return m_cursor; }
  COLORREF GetBarColor() override {
    return m_barColor.has_value() ? *m_barColor : CZVKSplitter::GetBarColor();
  }
};

// The colour shifted by k per channel, each kept within 0..255.
COLORREF Shift(COLORREF c, int k) {
  auto channel = [k](int v) { return std::clamp(v + k, 0, 255); };
  return RGB(channel(GetRValue(c)), channel(GetGValue(c)), channel(GetBValue(c)));
}

std::string Rgb(COLORREF c) {
  return "(" + std::to_string(GetRValue(c)) + ", " + std::to_string(GetGValue(c)) + ", " +
         std::to_string(GetBValue(c)) + ")";
}

// Where the pictures go: the folder ORVEX_TEST_PICTURES names (a relative
// one from the source tree's root), kept for a person to look at, else the
// test's temporary folder.
std::filesystem::path PictureFolder() {
  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  std::filesystem::path folder = named != nullptr && *named != '\0'
                                     ? std::filesystem::path(named)
                                     : std::filesystem::path(::testing::TempDir()) / "splitter";
  if (folder.is_relative()) folder = std::filesystem::path(ORVEX_SOURCE_DIR) / folder;
  std::filesystem::create_directories(folder);
  return folder;
}

// A 400 x 300 host at the screen's origin (so client points are screen
// points), virtual time, no input held.
class SplitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    orvex::input::ResetInput();
    host_.emplace();
  }
  void TearDown() override {
    host_.reset();
    orvex::input::ResetInput();
  }

  void Make(CRecordingSplitter& bar, int position = 200) {
    ASSERT_TRUE(bar.Create(&*host_, 2));
    bar.SetMinPosition(100);
    bar.SetMaxPosition(400);
    bar.SetPosition(position);
    Pump();
  }

  // The bar's window in the host's client coordinates.
  CRect Placed(CWnd& bar) {
    CRect rect;
    bar.GetWindowRect(&rect);
    host_->ScreenToClient(&rect);
    return rect;
  }

  // A screen point `along` the bar's direction of travel, across it in the
  // middle of the host.
  static POINT At(int along, bool vertical) {
    return vertical ? POINT{along, 150} : POINT{200, along};
  }

  static void MoveTo(POINT p) {
    orvex::input::MoveMouse(p);
    Pump();
  }
  static void Tick() {
    orvex::Clock::Advance(10);
    Pump();
  }

  orvex::VirtualClockScope clock_{1000};
  std::optional<controls_test::CHostWnd> host_;
};

// Limits 100..400, dragged from 200 to 50 and back: the bar stops at 100,
// the moves below report nothing, the way back moves it only once the mouse
// passes the point where it stopped; the release stores 100.
TEST_F(SplitterTest, ClampedDragStopsAndComesBackOnlyPastTheLimit) {
  for (const bool vertical : {true, false}) {
    SCOPED_TRACE(vertical ? "vertical bar" : "horizontal bar");
    CRecordingSplitter bar(vertical ? 1 : 0);
    Make(bar);
    auto edge = [&] { return vertical ? Placed(bar).left : Placed(bar).top; };
    ASSERT_EQ(200, edge());

    orvex::input::PressMouse(orvex::input::MouseButton::Left, At(203, vertical));
    Pump();
    ASSERT_TRUE(bar.Dragging());
    MoveTo(At(153, vertical));
    MoveTo(At(103, vertical));
    EXPECT_EQ(100, edge());
    MoveTo(At(53, vertical));
    EXPECT_EQ(100, edge()) << "the bar stops at the minimum";
    EXPECT_EQ(50, bar.Stored()) << "the stored position follows the mouse";
    EXPECT_EQ(100, bar.GetPosition());
    MoveTo(At(83, vertical));
    EXPECT_EQ(100, edge()) << "not yet back at the point where the bar stopped";
    MoveTo(At(113, vertical));
    EXPECT_EQ(110, edge());
    EXPECT_EQ((Log{"CanMoveBy -50 200", "OnPositionChanged 150", "CanMoveBy -50 150",
                   "OnPositionChanged 100", "CanMoveBy -50 100", "CanMoveBy 30 50",
                   "CanMoveBy 30 80", "OnPositionChanged 110"}),
              bar.TakeLog());

    // Released below the minimum: the run past the limit ends there.
    MoveTo(At(23, vertical));
    orvex::input::ReleaseMouse(orvex::input::MouseButton::Left, At(23, vertical));
    Pump();
    EXPECT_FALSE(bar.Dragging());
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_EQ(100, bar.Stored());
    EXPECT_EQ(100, bar.GetPosition());
    EXPECT_EQ((Log{"CanMoveBy -90 110", "OnPositionChanged 100"}), bar.TakeLog());

    // So the next drag moves the bar with its first step.
    orvex::input::PressMouse(orvex::input::MouseButton::Left, At(103, vertical));
    Pump();
    MoveTo(At(113, vertical));
    orvex::input::ReleaseMouse(orvex::input::MouseButton::Left, At(113, vertical));
    Pump();
    EXPECT_EQ((Log{"CanMoveBy 10 100", "OnPositionChanged 110"}), bar.TakeLog());
    EXPECT_EQ(110, edge());

    bar.DestroyWindow();
    orvex::input::ResetInput();
  }
}

// A refused move keeps the bar still and reports nothing; the next delta is
// measured from the refused point, not from where the drag began.
TEST_F(SplitterTest, RefusedMoveKeepsTheBarAndMeasuresOnFromThere) {
  CRecordingSplitter bar(1);
  Make(bar);
  orvex::input::PressMouse(orvex::input::MouseButton::Left, {203, 150});
  Pump();
  bar.m_allowMoves = false;
  MoveTo({223, 150});
  EXPECT_EQ(200, Placed(bar).left);
  EXPECT_EQ(200, bar.Stored());
  bar.m_allowMoves = true;
  MoveTo({233, 150});
  EXPECT_EQ(210, Placed(bar).left);
  EXPECT_EQ((Log{"CanMoveBy 20 200", "CanMoveBy 10 200", "OnPositionChanged 210"}),
            bar.TakeLog());
}

// Losing the capture mid-drag (another window takes it, or it is released
// under the bar) ends the drag where the bar stands: the run past the limit
// ends, and later moves with the button still down move nothing.
TEST_F(SplitterTest, LosingTheCaptureEndsTheDrag) {
  const struct {
    const char* name;
    bool toAnotherWindow;
  } cases[] = {{"taken by another window", true}, {"released", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRecordingSplitter bar(1);
    Make(bar);
    orvex::input::PressMouse(orvex::input::MouseButton::Left, {203, 150});
    Pump();
    MoveTo({53, 150});
    ASSERT_EQ(50, bar.Stored());
    bar.TakeLog();

    if (c.toAnotherWindow) {
      host_->SetCapture();
    } else {
      ::ReleaseCapture();
    }
    Pump();
    EXPECT_FALSE(bar.Dragging());
    EXPECT_EQ(100, bar.Stored()) << "the run past the limit ends";
    if (c.toAnotherWindow) ::ReleaseCapture();
    // Over the bar, the button still down.
    MoveTo({104, 150});
    EXPECT_EQ(100, Placed(bar).left);
    orvex::input::ReleaseMouse(orvex::input::MouseButton::Left, {104, 150});
    Pump();
    EXPECT_EQ(100, bar.GetPosition());
    EXPECT_EQ(Log{}, bar.TakeLog());
    bar.DestroyWindow();
    orvex::input::ResetInput();
  }
}

// SetPosition and the limits store clamped values, place the bar and never
// notify; negative limits count as 0.
TEST_F(SplitterTest, SetPositionAndLimitsClampWithoutNotifying) {
  CRecordingSplitter bar(1);
  Make(bar, 250);
  struct Row {
    const char* what;
    void (*apply)(CZVKSplitter&);
    int position;
  };
  const Row rows[] = {
      {"below the minimum", [](CZVKSplitter& s) { s.SetPosition(50); }, 100},
      {"above the maximum", [](CZVKSplitter& s) { s.SetPosition(500); }, 400},
      {"within", [](CZVKSplitter& s) { s.SetPosition(250); }, 250},
      {"minimum raised past it", [](CZVKSplitter& s) { s.SetMinPosition(300); }, 300},
      {"minimum negative", [](CZVKSplitter& s) { s.SetMinPosition(-7); }, 300},
      {"maximum -5", [](CZVKSplitter& s) { s.SetMaxPosition(-5); }, 0},
      {"kept at maximum 0", [](CZVKSplitter& s) { s.SetPosition(40); }, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.apply(bar);
    EXPECT_EQ(row.position, bar.GetPosition());
    EXPECT_EQ(row.position, bar.Stored());
    EXPECT_EQ(row.position, Placed(bar).left);
  }
  EXPECT_TRUE(bar.TakeLog().empty());
}

// The window spans the parent's client area across the bar, barWidth thick,
// and follows the parent's size when laid out again.
TEST_F(SplitterTest, WindowSpansTheParentAtItsPosition) {
  CRecordingSplitter across(1), down(0);
  Make(across, 120);
  Make(down, 150);
  EXPECT_EQ(CRect(120, 0, 126, 300), Placed(across));
  EXPECT_EQ(CRect(0, 150, 400, 156), Placed(down));
  EXPECT_EQ(6, across.GetBarWidth());

  across.SetBarWidth(10);
  host_->MoveWindow(0, 0, 500, 200);
  across.RecalcLayout();
  down.RecalcLayout();
  EXPECT_EQ(CRect(120, 0, 130, 200), Placed(across));
  EXPECT_EQ(CRect(0, 150, 500, 156), Placed(down));

  CRecordingSplitter orphan(1);
  EXPECT_FALSE(orphan.Create(nullptr, 2));
  EXPECT_EQ(nullptr, orphan.GetSafeHwnd());
}

// Hovering: the highlight waits at -20 and steps by 4 every 10 ms, first
// shows after 6 ticks, reaches its full 72 after 23 and stops there; leaving
// the bar puts it out, and coming back starts it again.
TEST_F(SplitterTest, HoverFadesInTickByTickAndOutOnLeaving) {
  CRecordingSplitter bar(1);
  Make(bar);
  const HWND hwnd = bar.GetSafeHwnd();
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  ASSERT_EQ(face, PixelOf(hwnd, 3, 150));

  MoveTo({203, 150});
  EXPECT_TRUE(bar.Hovering());
  EXPECT_EQ(-20, bar.HoverLevel());
  for (int tick = 1; tick <= 30; ++tick) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    Tick();
    const int level = std::min(-20 + 4 * tick, 72);
    ASSERT_EQ(level, bar.HoverLevel());
    EXPECT_EQ(tick >= 23 ? 1 : 0, bar.m_hoverDone);
    if (tick == 5 || tick == 6 || tick == 23 || tick == 30) {
      EXPECT_EQ(Rgb(Shift(face, -std::max(level, 0))), Rgb(PixelOf(hwnd, 3, 150)));
    }
    if (tick == 10) MoveTo({204, 150});  // moving over the bar does not restart the fade
  }

  MoveTo({50, 150});
  EXPECT_FALSE(bar.Hovering());
  EXPECT_EQ(0, bar.HoverLevel());
  EXPECT_EQ(Rgb(face), Rgb(PixelOf(hwnd, 3, 150)));
  Tick();
  EXPECT_EQ(0, bar.HoverLevel()) << "the fade's timer stopped";

  MoveTo({202, 150});
  EXPECT_TRUE(bar.Hovering());
  EXPECT_EQ(-20, bar.HoverLevel());
}

// The fill is the bar colour shifted by the hover level, at least 0: light
// bars (luma above 80) darken, dark ones lighten, channels kept in 0..255.
TEST_F(SplitterTest, LightBarsDarkenAndDarkBarsLighten) {
  struct Row {
    COLORREF bar;
    int level;
    COLORREF shown;
  };
  const Row rows[] = {
      {RGB(200, 200, 200), 72, RGB(128, 128, 128)},
      {RGB(90, 90, 90), 72, RGB(18, 18, 18)},
      {RGB(250, 10, 128), 72, RGB(178, 0, 56)},  // luma 95: darkens, clamped at 0
      {RGB(70, 70, 70), 72, RGB(142, 142, 142)},
      {RGB(240, 0, 0), 72, RGB(255, 72, 72)},    // luma 72: lightens, clamped at 255
      {RGB(200, 200, 200), -8, RGB(200, 200, 200)},
      {RGB(40, 40, 40), 4, RGB(44, 44, 44)},
  };
  CRecordingSplitter bar(1);
  Make(bar);
  for (const Row& row : rows) {
    SCOPED_TRACE(Rgb(row.bar) + " at " + std::to_string(row.level));
    bar.m_barColor = row.bar;
    bar.SetHoverLevel(row.level);
    EXPECT_EQ(Rgb(row.shown), Rgb(PixelOf(bar.GetSafeHwnd(), 3, 150)));
  }
}

// Edge lines: leading along the left or top edge, trailing along the right
// or bottom edge, none for colour 0.
TEST_F(SplitterTest, EdgeLinesFollowTheOrientation) {
  const COLORREF lead = RGB(0xAE, 0xAE, 0xAE), trail = RGB(0, 0, 200);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  for (const bool vertical : {true, false}) {
    SCOPED_TRACE(vertical ? "vertical bar" : "horizontal bar");
    CRecordingSplitter bar(vertical ? 1 : 0);
    Make(bar, 150);
    const HWND hwnd = bar.GetSafeHwnd();
    auto at = [&](int across) {
      return Rgb(vertical ? PixelOf(hwnd, across, 100) : PixelOf(hwnd, 100, across));
    };
    EXPECT_EQ(Rgb(face), at(0));
    EXPECT_EQ(Rgb(face), at(5));
    bar.SetLeadingEdgeColor(lead);
    bar.SetTrailingEdgeColor(trail);
    EXPECT_EQ(Rgb(lead), at(0));
    for (int i = 1; i < 5; ++i) EXPECT_EQ(Rgb(face), at(i)) << i;
    EXPECT_EQ(Rgb(trail), at(5));
    bar.SetLeadingEdgeColor(0);
    EXPECT_EQ(Rgb(face), at(0));
    bar.DestroyWindow();
  }
}

// The bar's cursor is set when the hook gives one; without one the message
// is answered FALSE and the cursor left alone.
TEST_F(SplitterTest, CursorComesFromTheHook) {
  CRecordingSplitter bar(1);
  Make(bar);
  const HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
  const HCURSOR sizing = ::LoadCursorW(nullptr, IDC_SIZEWE);
  ::SetCursor(arrow);
  const LPARAM mouseOver = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
  const WPARAM self = reinterpret_cast<WPARAM>(bar.GetSafeHwnd());
  EXPECT_EQ(FALSE, bar.SendMessage(WM_SETCURSOR, self, mouseOver));
  EXPECT_EQ(arrow, ::GetCursor());
  bar.m_cursor = sizing;
  EXPECT_EQ(TRUE, bar.SendMessage(WM_SETCURSOR, self, mouseOver));
  EXPECT_EQ(sizing, ::GetCursor());
}

// splitter.png: a bar hovered to full strength beside a plain one, both with
// the grey edge lines the editors give them, between white panes.
TEST_F(SplitterTest, PictureOfAHoveredBar) {
  CRecordingSplitter hovered(1), plain(1);
  Make(hovered, 130);
  Make(plain, 270);
  for (CRecordingSplitter* bar : {&hovered, &plain}) {
    bar->SetLeadingEdgeColor(0xAEAEAE);
    bar->SetTrailingEdgeColor(0xAEAEAE);
  }
  MoveTo({133, 150});
  for (int tick = 0; tick < 23; ++tick) Tick();
  ASSERT_EQ(72, hovered.HoverLevel());
  host_->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  Pump();
  host_->UpdateWindow();

  const std::filesystem::path file = PictureFolder() / "splitter.png";
  ASSERT_TRUE(orvex::CaptureWindowToPng(host_->GetSafeHwnd(), file.wstring())) << file;
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  std::cout << "splitter.png: " << file.string() << std::endl;

  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(Rgb(Shift(face, -72)), Rgb(PixelOf(hovered.GetSafeHwnd(), 3, 150)));
  EXPECT_EQ(Rgb(face), Rgb(PixelOf(plain.GetSafeHwnd(), 3, 150)));
  EXPECT_EQ(Rgb(RGB(255, 255, 255)), Rgb(PixelOf(host_->GetSafeHwnd(), 60, 150)));
}

}  // namespace
