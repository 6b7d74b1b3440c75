// The curve graph as a person uses it: presses, drags, releases, the wheel
// and keys injected as input events on the virtual clock, and what the owner
// hears of each, in order.
//
// The control is 544 x 444 with a client edge: its client area is 540 x 440,
// so with the margins of 20 (and the legend below) the world 0..10 shows 50
// pixels a unit across.

#include <afx.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/InputEvents.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "CurveGraphViewTestSupport.h"
#include "ZVKQvCurveModel.h"

namespace {

using controls_test::Pump;
using curve_graph_test::CRecordingGraph;
using curve_graph_test::CurveGraphWindowTest;
using curve_graph_test::Log;
using ZVKQvCurveCtrl::CBasePoint;
using ZVKQvCurveCtrl::CCurve;
using ZVKQvCurveCtrl::CCurvePoint;
using ZVKQvCurveCtrl::kNoLimit;
namespace input = orvex::input;

// World positions after pixel moves and clamps agree to rounding.
constexpr double kNear = 1e-9;
// Handles are placed from the curve, which keeps key i 1e-8 x i further right.
constexpr double kHandleNear = 1e-7;

class CurveGraphInput : public CurveGraphWindowTest {
 protected:
  // Keys at (2, 2), (5, 5) and (8, 2) on one curve; the world 0..10 by 0..10.
  CCurve* MakeGraph() {
    Make(544, 444);
    ShowWorld(0, 10, 0, 10);
    return AddCurve({{2, 2}, {5, 5}, {8, 2}});
  }
  HWND Hwnd() { return control_->GetSafeHwnd(); }
  POINT Client(int x, int y) { return input::OnWindow(Hwnd(), x, y); }
  POINT Offset(POINT p, int dx, int dy) { return POINT{p.x + dx, p.y + dy}; }

  void Press(POINT p, input::MouseButton button = input::MouseButton::Left) {
    input::MoveMouse(p);
    input::PressMouse(button, p);
    Pump();
  }
  void MoveTo(POINT p) {
    input::MoveMouse(p);
    Pump();
  }
  void Release(POINT p, input::MouseButton button = input::MouseButton::Left) {
    input::ReleaseMouse(button, p);
    Pump();
  }
  void Key(int vKey) {
    input::TypeKey(vKey);
    Pump();
  }
  // Only what the owner hears of a drag, selection changes left out.
  Log Take() { return control_->TakeLog(); }
};

void ExpectAt(const CBasePoint* p, double x, double y, double tolerance = kNear) {
  EXPECT_NEAR(x, p->GetWorldX(), tolerance);
  EXPECT_NEAR(y, p->GetWorldY(), tolerance);
}

// Pressing on a selected key of a multi-selection moves every selected key
// and the selected handles of keys that are not selected, together; pressing
// on a key that is not selected first drops the old selection.
TEST_F(CurveGraphInput, PressOnASelectedKeyMovesTheWholeSelection) {
  CCurve* curve = MakeGraph();
  CCurvePoint* k0 = curve->GetPoint(0);
  CCurvePoint* k1 = curve->GetPoint(1);
  CCurvePoint* k2 = curve->GetPoint(2);
  k2->m_inHandle.SetTangentType(ZVKQvCurveCtrl::kTangentCustom);
  k0->SelectWithHandles(ZVKQvCurveCtrl::kSelect, false);
  k1->SelectWithHandles(ZVKQvCurveCtrl::kSelect, false);
  k2->m_inHandle.Select(ZVKQvCurveCtrl::kSelect);
  ASSERT_TRUE(k2->m_inHandle.IsSelected());
  const double hx = k2->m_inHandle.GetWorldX(), hy = k2->m_inHandle.GetWorldY();
  Pump();
  Take();

  const POINT at = ScreenOf(5, 5);
  Press(at);
  MoveTo(Offset(at, 10, -8));  // +0.2, +0.2
  MoveTo(Offset(at, 20, -16));
  Release(Offset(at, 20, -16));
  ExpectAt(k0, 2.4, 2.4);
  ExpectAt(k1, 5.4, 5.4);
  ExpectAt(k2, 8, 2);
  ExpectAt(&k2->m_inHandle, hx + 0.4, hy + 0.4, kHandleNear);
  const Log step{"OnBeforeDragStep",
                 "OnPointChanged key 0.0 1", "OnPointMoved key 0.0 x y",
                 "OnPointChanged key 0.1 1", "OnPointMoved key 0.1 x y",
                 "OnPointChanged in 0.2 1", "OnPointMoved in 0.2 x y",
                 "OnAfterDragStep"};
  Log expected{"OnBeginPointDrag"};
  for (int i = 0; i < 2; ++i) expected.insert(expected.end(), step.begin(), step.end());
  expected.push_back("OnEndPointDrag");
  EXPECT_EQ(expected, Take());

  // A key that is not selected: the old selection goes first.
  control_->m_logSelection = true;
  Press(ScreenOf(8, 2));
  Release(ScreenOf(8, 2));
  EXPECT_EQ((Log{"OnPointChanged key 0.0 0", "OnPointChanged key 0.1 0",
                 "OnPointChanged in 0.2 0", "OnPointChanged key 0.2 0"}),
            Take());
  EXPECT_EQ(1, control_->CountSelected(true));
  EXPECT_TRUE(k2->IsSelected());
}

// Ctrl-clicking a selected key deselects it, and the drag then moves nothing
// and draws no band.
TEST_F(CurveGraphInput, CtrlClickDeselectsWithoutDragging) {
  CCurve* curve = MakeGraph();
  CCurvePoint* k1 = curve->GetPoint(1);
  k1->Select(ZVKQvCurveCtrl::kSelect);
  Take();
  input::PressKey(VK_CONTROL);
  const POINT at = ScreenOf(5, 5);
  Press(at);
  EXPECT_FALSE(k1->IsSelected());
  MoveTo(Offset(at, 30, 30));
  Release(Offset(at, 30, 30));
  input::ReleaseKey(VK_CONTROL);
  ExpectAt(k1, 5, 5);
  EXPECT_EQ(0, control_->CountSelected(true));
  EXPECT_TRUE(Take().empty());
}

// With the x limit 0 a dragged key stops at x = 0; a second selected key
// keeps its distance.
TEST_F(CurveGraphInput, DragBelowTheLowerXLimitStopsAtZero) {
  CCurve* curve = MakeGraph();
  control_->SetXLimits(0, kNoLimit);
  CCurvePoint* k0 = curve->GetPoint(0);
  CCurvePoint* k1 = curve->GetPoint(1);
  k0->Select(ZVKQvCurveCtrl::kSelect);
  k1->Select(ZVKQvCurveCtrl::kSelect);
  const POINT at = ScreenOf(2, 2);
  Press(at);
  MoveTo(Offset(at, -50, 0));   // x 1
  MoveTo(Offset(at, -200, 0));  // x -2: held at 0
  Release(Offset(at, -200, 0));
  ExpectAt(k0, 0, 2);
  ExpectAt(k1, 3, 5);
}

// A band must be wider and higher than 4 pixels: 4 by 10 does nothing, 5 by
// 5 toggles what its squares touch, and in zoom mode the band is zoomed to.
TEST_F(CurveGraphInput, RubberBandsSelectOrZoomOnlyPastFourPixels) {
  struct Row {
    const char* what;
    int dx, dy;  // the band's size, from 6 pixels up-left of the key
    bool zoomMode;
    bool selected;
    bool zoomed;
  };
  const Row rows[] = {
      {"4 by 10", 4, 10, false, false, false},
      {"5 by 5", 5, 5, false, true, false},
      {"zoom mode, 12 by 9", 12, 9, true, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CCurve* curve = MakeGraph();
    control_->SetZoomMode(row.zoomMode);
    const double scaleX = control_->m_scaleX;
    const POINT key = control_->WorldToPixel(5, 5);
    const POINT from = Client(key.x - 6, key.y - 6);
    Press(from);
    MoveTo(Offset(from, row.dx, row.dy));
    Release(Offset(from, row.dx, row.dy));
    EXPECT_EQ(row.selected, curve->GetPoint(1)->IsSelected());
    EXPECT_EQ(0, curve->CountSelected(true) - (row.selected ? 1 : 0)) << "handles stay out";
    if (row.zoomed) {
      EXPECT_NEAR(scaleX * 500 / 12, control_->m_scaleX, kNear);
      EXPECT_EQ((Log{"OnBeginViewChange", "OnRangeChanged", "OnEndViewChange"}), Take());
    } else {
      EXPECT_EQ(scaleX, control_->m_scaleX);
      EXPECT_TRUE(Take().empty());
    }
    control_.reset();
    parent_.DestroyWindow();
  }
}

// The right button: a click without movement is a context click and nothing
// else; a drag pans (the world under the pointer follows it), with Ctrl it
// zooms about the press point; both bracketed by the view-change hooks.
TEST_F(CurveGraphInput, RightButtonClicksPansAndZooms) {
  MakeGraph();
  const POINT at = ScreenOf(5, 5);
  const POINT client = control_->WorldToPixel(5, 5);
  Press(at, input::MouseButton::Right);
  Release(at, input::MouseButton::Right);
  EXPECT_EQ((Log{"OnContextClick " + std::to_string(client.x) + " " + std::to_string(client.y)}),
            Take());

  orvex::Clock::Advance(1000);  // not a double click
  Press(at, input::MouseButton::Right);
  MoveTo(Offset(at, 50, 40));  // one unit right and down
  MoveTo(Offset(at, 100, 80));
  Release(Offset(at, 100, 80), input::MouseButton::Right);
  EXPECT_NEAR(-2, control_->m_viewX, kNear);
  EXPECT_NEAR(2, control_->m_viewY, kNear);
  EXPECT_EQ((Log{"OnBeginViewChange", "OnRangeChanged", "OnRangeChanged", "OnEndViewChange"}),
            Take());

  // Ctrl: right and up zoom in, about the press point.
  const double scaleX = control_->m_scaleX, scaleY = control_->m_scaleY;
  const POINT centre = ScreenOf(5, 5);
  input::PressKey(VK_CONTROL);
  orvex::Clock::Advance(1000);
  Press(centre, input::MouseButton::Right);
  MoveTo(Offset(centre, 100, -50));
  Release(Offset(centre, 100, -50), input::MouseButton::Right);
  input::ReleaseKey(VK_CONTROL);
  EXPECT_NEAR(scaleX * 1.2, control_->m_scaleX, kNear);
  EXPECT_NEAR(scaleY * 1.1, control_->m_scaleY, kNear);
  const POINT kept = control_->WorldToPixel(5, 5);
  EXPECT_EQ(control_->WorldToPixel(5, 5).x, kept.x);
  EXPECT_EQ(input::OnWindow(Hwnd(), kept.x, kept.y).x, centre.x);
  EXPECT_EQ(input::OnWindow(Hwnd(), kept.x, kept.y).y, centre.y);
  const Log log = Take();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ("OnBeginViewChange", log.front());
  EXPECT_EQ("OnEndViewChange", log.back());
}

// While the right button pans, a cursor that leaves the window comes back
// from the other side, and the pan goes on from there.
TEST_F(CurveGraphInput, CursorWrapsDuringAPan) {
  MakeGraph();
  CRect window;
  control_->GetWindowRect(&window);
  const POINT start{window.left + 60, window.top + 200};
  Press(start, input::MouseButton::Right);
  const double viewX = control_->m_viewX;
  MoveTo(POINT{window.left - 10, start.y});  // 70 pixels left, out of the window
  POINT cursor;
  ::GetCursorPos(&cursor);
  EXPECT_EQ(window.left - 10 + window.Width(), cursor.x);
  EXPECT_NEAR(viewX + 70 / 50.0, control_->m_viewX, kNear);
  MoveTo(POINT{cursor.x - 50, cursor.y});  // 50 more to the left
  EXPECT_NEAR(viewX + 120 / 50.0, control_->m_viewX, kNear);
  Release(POINT{cursor.x - 50, cursor.y}, input::MouseButton::Right);
}

// One notch up zooms in by 1.2 about the pointer, down out by 1 / 1.2; with
// Ctrl only the y scale changes.
TEST_F(CurveGraphInput, WheelZoomsAboutThePointer) {
  struct Row {
    const char* what;
    int delta;
    bool control;
    double fx, fy;
  };
  const Row rows[] = {
      {"up", WHEEL_DELTA, false, 1.2, 1.2},
      {"down", -WHEEL_DELTA, false, 1 / 1.2, 1 / 1.2},
      {"up with Ctrl", WHEEL_DELTA, true, 1, 1.2},
  };
  MakeGraph();
  control_->SetFocus();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const POINT pointer = ScreenOf(3, 7);
    const POINT pixel = control_->WorldToPixel(3, 7);
    MoveTo(pointer);
    const double scaleX = control_->m_scaleX, scaleY = control_->m_scaleY;
    const XG_2dPoint under = control_->ClientToWorld(pixel.x, pixel.y);
    if (row.control) input::PressKey(VK_CONTROL);
    input::TurnWheel(row.delta);
    Pump();
    if (row.control) input::ReleaseKey(VK_CONTROL);
    EXPECT_NEAR(scaleX * row.fx, control_->m_scaleX, kNear);
    EXPECT_NEAR(scaleY * row.fy, control_->m_scaleY, kNear);
    const XG_2dPoint after = control_->ClientToWorld(pixel.x, pixel.y);
    EXPECT_NEAR(under.x, after.x, kNear);
    EXPECT_NEAR(under.y, after.y, kNear);
    const Log log = Take();
    const Log viewChange{"OnBeginViewChange", "OnRangeChanged", "OnEndViewChange"};
    EXPECT_EQ(row.control ? Log{} : viewChange, log);
  }
}

// Insert and Delete act only when the owner allows them; Insert only with
// exactly one curve. A double click on empty space inserts like Insert; on
// a selected key it tells the owner.
TEST_F(CurveGraphInput, InsertAndDeleteOnlyWhenTheOwnerAllows) {
  struct Row {
    const char* what;
    bool allow;
    bool secondCurve;
    std::function<void()> act;
    int keys;  // on the first curve afterwards
  };
  const auto insertKey = [this] { Key(VK_INSERT); };
  const auto deleteKey = [this] { Key(VK_DELETE); };
  const auto doubleClick = [this] {
    input::DoubleClick(ScreenOf(3, 7));
    Pump();
  };
  const Row rows[] = {
      {"Insert refused", false, false, insertKey, 3},
      {"Insert allowed", true, false, insertKey, 4},
      {"Insert with two curves", true, true, insertKey, 3},
      {"double click allowed", true, false, doubleClick, 4},
      {"double click refused", false, false, doubleClick, 3},
      {"Delete refused", false, false, deleteKey, 3},
      {"Delete allowed", true, false, deleteKey, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CCurve* curve = MakeGraph();
    if (row.secondCurve) AddCurve({{1, 1}, {9, 9}});
    curve->GetPoint(1)->Select(ZVKQvCurveCtrl::kSelect);
    control_->m_canInsert = control_->m_canDelete = row.allow;
    control_->SetFocus();
    MoveTo(ScreenOf(3, 7));
    row.act();
    EXPECT_EQ(row.keys, curve->PointCount());
    if (row.keys == 4) {
      CCurvePoint* added = curve->GetPoint(3);
      ExpectAt(added, 3, 7);
      EXPECT_TRUE(added->IsSelected());
      EXPECT_FALSE(added->m_outHandle.IsSelected());
      EXPECT_EQ(1, control_->CountSelected(true));
    }
    control_.reset();
    parent_.DestroyWindow();
  }

  CCurve* curve = MakeGraph();
  curve->GetPoint(1)->Select(ZVKQvCurveCtrl::kSelect);
  input::DoubleClick(ScreenOf(5, 5));
  Pump();
  input::DoubleClick(ScreenOf(8, 2));  // not selected: selected by the first click only
  Pump();
  const Log log = Take();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ("OnPointDoubleClicked key 0.1", log.front());
}

// Dragging the position cursor: it follows the pointer, is held at the range
// end, and the owner hears each change once.
TEST_F(CurveGraphInput, PositionCursorIsHeldAtTheRangeEnd) {
  MakeGraph();
  control_->SetRange(0, 6);
  control_->SetCurrentPosition(3);
  control_->ShowPositionCursor(true);
  Take();
  const POINT grab = ScreenOf(3, 5);
  Press(Offset(grab, 1, 0));
  MoveTo(Offset(grab, 51, 0));   // 4
  MoveTo(Offset(grab, 201, 0));  // 7: held at 6
  MoveTo(Offset(grab, 251, 0));  // 8: still 6
  Release(Offset(grab, 251, 0));
  EXPECT_EQ(6, control_->m_currentPosition);
  EXPECT_EQ((Log{"OnBeginPositionDrag", "OnPositionChanged 3 4", "OnPositionChanged 4 6",
                 "OnEndPositionDrag 6"}),
            Take());
}

// A press on the legend strip below the plot does nothing: no capture, no
// selection, no band.
TEST_F(CurveGraphInput, PressOnTheLegendStripDoesNothing) {
  CCurve* curve = MakeGraph();
  curve->GetPoint(1)->Select(ZVKQvCurveCtrl::kSelect);
  control_->m_logSelection = true;
  Take();
  CRect client;
  control_->GetClientRect(&client);
  const POINT strip = Client(300, client.bottom - 3);
  Press(strip);
  EXPECT_EQ(nullptr, ::GetCapture());
  MoveTo(Offset(strip, -40, -40));
  Release(Offset(strip, -40, -40));
  EXPECT_TRUE(curve->GetPoint(1)->IsSelected());
  EXPECT_TRUE(Take().empty());
}

// Removing the key being dragged (Delete where allowed, DeleteSelected,
// RemovePoint, RemoveAllCurves) lets go of it: the drag then moves nothing
// until the button is released, and nothing reads the freed key.
TEST_F(CurveGraphInput, RemovingTheDraggedKeyEndsWhatTheDragMoves) {
  struct Row {
    const char* what;
    std::function<void(CCurve*)> remove;
  };
  const Row rows[] = {
      {"Delete key", [this](CCurve*) { Key(VK_DELETE); }},
      {"DeleteSelected", [this](CCurve*) { control_->DeleteSelected(); }},
      {"RemovePoint",
       [](CCurve* curve) {
         curve->RemovePoint(curve->GetPoint(1));
         curve->Rebuild();
       }},
      {"RemoveAllCurves", [this](CCurve*) { control_->RemoveAllCurves(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CCurve* curve = MakeGraph();
    control_->m_canDelete = true;
    const POINT at = ScreenOf(5, 5);
    Press(at);
    MoveTo(Offset(at, 10, 0));
    ASSERT_NE(nullptr, control_->GetDragPoint());
    row.remove(curve);
    EXPECT_EQ(nullptr, control_->GetDragPoint());
    Take();
    MoveTo(Offset(at, 30, 20));
    MoveTo(Offset(at, 60, 40));
    Release(Offset(at, 60, 40));
    if (control_->GetCurve(0) != nullptr) {
      ExpectAt(curve->GetPoint(0), 2, 2);
      ExpectAt(curve->GetPoint(1), 8, 2);
    }
    for (const std::string& entry : Take()) {
      EXPECT_EQ(std::string::npos, entry.find("OnPointMoved")) << entry;
    }
    control_.reset();
    parent_.DestroyWindow();
  }
}

// The hand over a key, the position cursor or the link; the arrow elsewhere.
TEST_F(CurveGraphInput, CursorShowsWhatAPressWouldTake) {
  MakeGraph();
  control_->SetCurrentPosition(0.5);
  const HCURSOR hand = ::LoadCursorW(nullptr, IDC_HAND);
  const HCURSOR arrow = ::LoadCursorW(nullptr, IDC_ARROW);
  struct Row {
    const char* what;
    POINT at;
    HCURSOR cursor;
  };
  const RECT link = control_->GetLinkRect();
  const Row rows[] = {
      {"key", ScreenOf(5, 5), hand},
      {"position cursor", ScreenOf(0.5, 3), hand},
      {"link", Client((link.left + link.right) / 2, (link.top + link.bottom) / 2), hand},
      {"empty", ScreenOf(7, 8), arrow},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    MoveTo(row.at);
    EXPECT_EQ(row.cursor, ::GetCursor());
  }
}

}  // namespace
