#pragma once

// What the curve graph's window tests share: GDI+ and virtual time for a
// case, a pop-up parent at the screen's origin (so client points of a control
// placed at 0,0 are screen points), and a graph control that writes down
// every hook in order as short texts ("OnPointMoved key 0.1 x") and answers
// the owner's questions as a case sets them.

#include <afx.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZVKQvCurveGraphCtrl.h"

namespace curve_graph_test {

using Log = std::vector<std::string>;

// "key 0.1" (curve 0, key 1), "in 0.1" / "out 0.1" for its handles.
std::string Describe(const ZVKQvCurveCtrl::CBasePoint* point);

class CRecordingGraph : public ZVKQvCurveCtrl::CGraphCtrl {
 public:
  Log m_log;
  // Selection changes (code 0) come often; a case that wants them says so.
  bool m_logSelection = false;
  bool m_canInsert = false;
  bool m_canDelete = false;

  Log TakeLog();

  // The protected state, for checks.
  using CGraph::m_currentPosition;
  using CGraph::m_rangeEnd;
  using CGraph::m_rangeStart;
  using CGraph::m_scaleX;
  using CGraph::m_scaleY;
  using CGraph::m_viewX;
  using CGraph::m_viewY;
  // Handles show the tangents times this (1 at first).
  void SetTangentScale(double scale) { m_tangentScale = scale; }
  int ListLineHeight() const { return m_listLineHeight; }
  int ListHeaderHeight() const { return m_listHeaderHeight; }
  bool LinkHot() const { return m_linkHot; }

  void OnBeginViewChange() override { m_log.push_back("OnBeginViewChange"); }
  void OnRangeChanged() override { m_log.push_back("OnRangeChanged"); }
  void OnEndViewChange() override { m_log.push_back("OnEndViewChange"); }
  void OnPointChanged(ZVKQvCurveCtrl::CBasePoint* point, int code) override;
  void OnPointDeleted(ZVKQvCurveCtrl::CBasePoint* point) override;
  void OnPointMoved(ZVKQvCurveCtrl::CBasePoint* point, double oldX, double oldY, int mask) override;
  void OnPointsAddedOrDeleted(ZVKQvCurveCtrl::CCurve* curve, int what) override;
  void OnBeginPointDrag() override { m_log.push_back("OnBeginPointDrag"); }
  void OnEndPointDrag() override { m_log.push_back("OnEndPointDrag"); }
  void OnBeginPositionDrag() override { m_log.push_back("OnBeginPositionDrag"); }
  void OnPositionChanged(double oldPosition, double newPosition) override;
  void OnEndPositionDrag(double position) override;
  void OnPointDoubleClicked(ZVKQvCurveCtrl::CBasePoint* point) override;
  void OnBeforeDragStep() override { m_log.push_back("OnBeforeDragStep"); }
  void OnAfterDragStep() override { m_log.push_back("OnAfterDragStep"); }
  void OnContextClick(POINT* clientPoint) override;
  bool CanInsertPoint() override { return m_canInsert; }
  bool CanDeletePoints() override { return m_canDelete; }
};

// GDI+, the virtual clock, no input held, and a control in a pop-up of its
// size at the screen's origin.
class CurveGraphWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The control, created as the curve editor creates it (child, visible,
  // client edge) over the whole pop-up.
  CRecordingGraph& Make(int width, int height);
  // A plot that shows x from x0 to x1 and y from y0 to y1 in the inner
  // rectangle, x limits without limit, y limits none.
  void ShowWorld(double x0, double x1, double y0, double y1);
  // The screen point of a world point on the control.
  POINT ScreenOf(double x, double y);
  // A curve with cardinal keys at the points.
  ZVKQvCurveCtrl::CCurve* AddCurve(std::initializer_list<XG_2dPoint> keys,
                                   COLORREF color = 0x804000, const wchar_t* name = L"");

  CWnd parent_;
  std::unique_ptr<CRecordingGraph> control_;
  ULONG_PTR gdiplusToken_ = 0;
  orvex::VirtualClockScope clock_{1000};
};

// Where the pictures go: the folder ORVEX_TEST_PICTURES names (a relative one
// from the source tree's root), kept for a person, else the test's
// temporary folder.
std::filesystem::path PictureFolder();

}  // namespace curve_graph_test
