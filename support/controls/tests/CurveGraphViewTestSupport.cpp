/*
 * Hosts a real graph control in a pop-up window and turns its hook calls into texts that a test
 * can compare. SetUp starts GDI+ and clears the input, Make then creates the windows, and
 * ShowWorld, AddCurve and ScreenOf work on the control Make left in control_, so they need it to
 * have run. Make, ShowWorld and AddCurve end by pumping messages and emptying the log, so a test's
 * log begins with its own actions.
 */
#include "CurveGraphViewTestSupport.h"

#include <gdiplus.h>
#include <win32/InputEvents.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "ControlsTestSupport.h"

namespace curve_graph_test {

using ZVKQvCurveCtrl::CBasePoint;
using ZVKQvCurveCtrl::CCurve;
using ZVKQvCurveCtrl::CCurvePoint;
using ZVKQvCurveCtrl::CGraph;
using ZVKQvCurveCtrl::CTangentPoint;

namespace {

// %g keeps six significant digits, so 0.1 + 0.2 is logged as "0.3" and expected texts need no
// rounding noise; 1234567 becomes "1.23457e+06".
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", v);
  return text;
}

}  // namespace

// Both indexes come from a linear search through the point's own curve and graph, so they are the
// places at the time of the call. A key that its curve no longer lists gets the index
// PointCount().
std::string Describe(const CBasePoint* point) {
  if (point == nullptr) return "none";
  const CCurve* curve = point->GetCurve();
  const CGraph* graph = curve->GetGraph();
  int curveIndex = 0;
  while (graph->GetCurve(curveIndex) != nullptr && graph->GetCurve(curveIndex) != curve) ++curveIndex;
  // IsKey decides which cast is valid. A handle is named after the key that owns it.
  const CCurvePoint* key = point->IsKey() ? static_cast<const CCurvePoint*>(point)
                                          : static_cast<const CTangentPoint*>(point)->GetKey();
  int keyIndex = 0;
  while (keyIndex < curve->PointCount() && curve->GetPoint(keyIndex) != key) ++keyIndex;
  const char* kind = point->IsKey() ? "key"
                     : static_cast<const CTangentPoint*>(point)->IsInHandle() ? "in"
                                                                               : "out";
  return std::string(kind) + " " + std::to_string(curveIndex) + "." + std::to_string(keyIndex);
}

// Leaves an empty log behind, so the next call returns just what was logged in between.
Log CRecordingGraph::TakeLog() { return std::exchange(m_log, {}); }

void CRecordingGraph::OnPointChanged(CBasePoint* point, int code) {
  if (code == ZVKQvCurveCtrl::kChangeSelection && !m_logSelection) return;
  m_log.push_back("OnPointChanged " + Describe(point) + " " + std::to_string(code));
}

void CRecordingGraph::OnPointDeleted(CBasePoint* point) {
  m_log.push_back("OnPointDeleted " + Describe(point));
}

// Bit 1 of the mask stands for x and bit 2 for y: a mask of 3 adds " x y". The old coordinates are
// not logged.
void CRecordingGraph::OnPointMoved(CBasePoint* point, double, double, int mask) {
  m_log.push_back("OnPointMoved " + Describe(point) + ((mask & 1) != 0 ? " x" : "") +
                  ((mask & 2) != 0 ? " y" : ""));
}

void CRecordingGraph::OnPointsAddedOrDeleted(CCurve*, int what) {
  m_log.push_back("OnPointsAddedOrDeleted " + std::to_string(what));
}

void CRecordingGraph::OnPositionChanged(double oldPosition, double newPosition) {
  m_log.push_back("OnPositionChanged " + Number(oldPosition) + " " + Number(newPosition));
}

void CRecordingGraph::OnEndPositionDrag(double position) {
  m_log.push_back("OnEndPositionDrag " + Number(position));
}

void CRecordingGraph::OnPointDoubleClicked(CBasePoint* point) {
  m_log.push_back("OnPointDoubleClicked " + Describe(point));
}

void CRecordingGraph::OnContextClick(POINT* clientPoint) {
  m_log.push_back("OnContextClick " + std::to_string(clientPoint->x) + " " +
                  std::to_string(clientPoint->y));
}

void CurveGraphWindowTest::SetUp() {
  Gdiplus::GdiplusStartupInput input;
  ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr));
  orvex::input::ResetInput();
}

// The order matters: the control goes before its parent window, and GDI+ is shut down last because
// its objects must be gone by then. A test may have destroyed the parent itself or never called
// Make, hence the handle check.
void CurveGraphWindowTest::TearDown() {
  control_.reset();
  if (parent_.GetSafeHwnd() != nullptr) parent_.DestroyWindow();
  orvex::input::ResetInput();
  Gdiplus::GdiplusShutdown(gdiplusToken_);
}

// To call this twice in one test, reset control_ and destroy the parent first, since a CWnd can
// hold one window at a time. The returned reference dies with control_.
CRecordingGraph& CurveGraphWindowTest::Make(int width, int height) {
  EXPECT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0), L"Curve graph parent",
                               WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0));
  control_ = std::make_unique<CRecordingGraph>();
  EXPECT_TRUE(control_->Create(&parent_, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE,
                               CRect(0, 0, width, height), 1));
  controls_test::Pump();
  control_->TakeLog();
  return *control_;
}

void CurveGraphWindowTest::ShowWorld(double x0, double x1, double y0, double y1) {
  control_->SetXLimits(ZVKQvCurveCtrl::kNoLimit, ZVKQvCurveCtrl::kNoLimit);
  control_->SetYLimits(ZVKQvCurveCtrl::kNoLimit, ZVKQvCurveCtrl::kNoLimit);
  // Mode 2 fits x to the range, so the range set next decides the x extent.
  control_->SetXFitMode(2);
  control_->SetRange(x0, x1);
  control_->ZoomToWorldRect(XG_2dPoint(x0, y0), XG_2dPoint(x1, y1));
  // The zoom kept the range's old pixels; the range is the shown world again.
  control_->SetRange(x0, x1);
  controls_test::Pump();
  control_->TakeLog();
}

// The world point is rounded to a whole pixel first, so the result can lie up to half a pixel
// beside it.
POINT CurveGraphWindowTest::ScreenOf(double x, double y) {
  const POINT p = control_->WorldToPixel(x, y);
  return orvex::input::OnWindow(control_->GetSafeHwnd(), p.x, p.y);
}

CCurve* CurveGraphWindowTest::AddCurve(std::initializer_list<XG_2dPoint> keys,
                                       COLORREF color, const wchar_t* name) {
  CCurve* curve = control_->AddCurve();
  curve->SetColor(color);
  curve->SetName(name);
  curve->BeginUpdate();
  for (const XG_2dPoint& key : keys) curve->AddPoint(key.x, key.y, ZVKQvCurveCtrl::kTangentCardinal);
  curve->EndUpdate();
  controls_test::Pump();
  control_->TakeLog();
  return curve;
}

std::filesystem::path PictureFolder() {
  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  // An empty variable counts as unset. A relative name such as "out" becomes ORVEX_SOURCE_DIR/out,
  // whatever the working directory is.
  std::filesystem::path folder = named != nullptr && *named != '\0'
                                     ? std::filesystem::path(named)
                                     : std::filesystem::path(::testing::TempDir()) / "curve-graph";
  if (folder.is_relative()) folder = std::filesystem::path(ORVEX_SOURCE_DIR) / folder;
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace curve_graph_test
