// The graph's view without a window: the transforms both ways, zooms and
// their clamps, fits in each x fit mode, the range and the current position,
// the automatic grid step, and the rules of the axis numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ZVKHelpers.h"
#include "ZVKQvCurveModel.h"

namespace {

using ZVKQvCurveCtrl::CCurve;
using ZVKQvCurveCtrl::CGraph;
using ZVKQvCurveCtrl::kNoLimit;
using Log = std::vector<std::string>;

// Transforms are a few multiplications: they agree far inside this.
constexpr double kTight = 1e-9;

// A graph with a plot 540 x 440 at the origin: with the margins of 20 its
// inner rectangle is 20,20 .. 520,420, 500 by 400 pixels.
class CPlotGraph : public CGraph {
 public:
  RECT m_plot{0, 0, 540, 440};
  Log m_log;

  // Stands in for a window's client area. The pixel numbers in the tests below rest on this
  // rectangle and its margins, so another size changes nearly all of them.
  void GetPlotRect(RECT* rect) const override { *rect = m_plot; }
  void OnBeginViewChange() override { m_log.push_back("OnBeginViewChange"); }
  void OnRangeChanged() override { m_log.push_back("OnRangeChanged"); }
  void OnEndViewChange() override { m_log.push_back("OnEndViewChange"); }
  Log TakeLog() { return std::exchange(m_log, {}); }

  // Writes the view directly, without clamps, fits or hooks, so a test can start from values that
  // no zoom would give. A scale is one over the world units shown: 0.05 along x shows 20 units
  // over 500 pixels, or 25 pixels a unit.
  void SetView(double x, double y, double scaleX, double scaleY) {
    m_viewX = x;
    m_viewY = y;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
  }
  double ViewX() const { return m_viewX; }
  double ViewY() const { return m_viewY; }
  double ScaleX() const { return m_scaleX; }
  double ScaleY() const { return m_scaleY; }
  double RangeStart() const { return m_rangeStart; }
  double RangeEnd() const { return m_rangeEnd; }
  double Position() const { return m_currentPosition; }
};

TEST(CurveGraphView, ClientAndWorldRoundTrip) {
  struct Row {
    const char* what;
    double viewX, viewY, scaleX, scaleY;
    double px, py;  // client
    double wx, wy;  // world
  };
  // The rows follow px = 20 + (wx - viewX) * scaleX * 500 and py = 420 - (wy - viewY) * scaleY *
  // 400; y is subtracted because pixels grow downwards. For the last row, x = -30 is 50 pixels
  // left of the inner rectangle, a tenth of its width and so 2 of the 20 units shown: -10 - 2 =
  // -12. Points outside the plot are not clamped.
  const Row rows[] = {
      {"inner left-bottom", 0, 0, 1, 1, 20, 420, 0, 0},
      {"inner right-top", 0, 0, 1, 1, 520, 20, 1, 1},
      {"middle", 0, 0, 1, 1, 270, 220, 0.5, 0.5},
      {"shifted and scaled", -10, 5, 0.05, 0.1, 20, 420, -10, 5},
      {"shifted and scaled, far corner", -10, 5, 0.05, 0.1, 520, 20, 10, 15},
      {"left of the plot", -10, 5, 0.05, 0.1, -30, 460, -12, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CPlotGraph graph;
    graph.SetView(row.viewX, row.viewY, row.scaleX, row.scaleY);
    const XG_2dPoint world = graph.ClientToWorld(row.px, row.py);
    EXPECT_NEAR(row.wx, world.x, kTight);
    EXPECT_NEAR(row.wy, world.y, kTight);
    const XG_2dPoint back = graph.WorldToClient(world.x, world.y);
    EXPECT_NEAR(row.px, back.x, kTight);
    EXPECT_NEAR(row.py, back.y, kTight);
  }
  // Pixels round half away from zero.
  CPlotGraph graph;
  // At scale 1 a world x lands on 20 + 500 * x. The halves tell the rounding rules apart: rounding
  // to even would turn 270.5 into 270, and truncation or floor(v + 0.5) would turn -0.5 into 0.
  graph.SetView(0, 0, 1, 1);
  EXPECT_EQ(271, graph.WorldToPixel(0.501, 0).x);  // 270.5
  EXPECT_EQ(-1, graph.WorldToPixel(-0.041, 0).x);  // -0.5
  EXPECT_EQ(0, graph.WorldToPixel(-0.0399, 0).x);  // 0.05
}

TEST(CurveGraphView, ZoomAtClampsAndKeepsThePointUnderThePixel) {
  struct Row {
    double factorX, factorY;
    double scaleX, scaleY;
  };
  // Each scale starts at 1, is multiplied by its factor and is then held between 0.001 and 10, so
  // 100 gives 10 and 0 gives 0.001. The last row changes y alone.
  const Row rows[] = {
      {100, 100, 10, 10}, {0, 0, 0.001, 0.001}, {1.2, 1.2, 1.2, 1.2}, {1, 1 / 1.2, 1, 1 / 1.2},
  };
  const POINT pivot{145, 300};
  for (const Row& row : rows) {
    SCOPED_TRACE("factors " + std::to_string(row.factorX) + ", " + std::to_string(row.factorY));
    CPlotGraph graph;
    graph.SetView(-3, 2, 1, 1);
    // The pivot is world x -3 + 125 / 500 = -2.75 and y 2 + 120 / 400 = 2.3. The view has to be
    // shifted by the clamped scale: at scale 10 its left edge must be -2.75 - 0.25 / 10 = -2.775.
    // Shifting by the asked factor of 100 would let the point slip away from the pixel.
    const XG_2dPoint before = graph.ClientToWorld(pivot.x, pivot.y);
    graph.ZoomAt(row.factorX, row.factorY, pivot);
    EXPECT_NEAR(row.scaleX, graph.ScaleX(), kTight);
    EXPECT_NEAR(row.scaleY, graph.ScaleY(), kTight);
    const XG_2dPoint after = graph.ClientToWorld(pivot.x, pivot.y);
    EXPECT_NEAR(before.x, after.x, kTight);
    EXPECT_NEAR(before.y, after.y, kTight);
  }
}

// The x extent by fit mode: 0 the keys with their handles, 1 the x limits,
// 2 the range; y always the keys with their handles. Without keys the key
// extents are 0 to 0, widths clamp to 0.001 and scales become 1000.
TEST(CurveGraphView, FitViewTakesTheExtentOfEachXFitMode) {
  for (const bool withKeys : {false, true}) {
    for (const int mode : {0, 1, 2}) {
      SCOPED_TRACE(std::string(withKeys ? "keys" : "no keys") + ", mode " + std::to_string(mode));
      CPlotGraph graph;
      graph.SetXLimits(2, 12);
      graph.SetRange(5, 25);
      graph.SetXFitMode(mode);
      double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
      if (withKeys) {
        CCurve* curve = graph.AddCurve();
        curve->AddPoint(3, 2, ZVKQvCurveCtrl::kTangentCardinal);
        curve->AddPoint(7, -2, ZVKQvCurveCtrl::kTangentCardinal);
        curve->AddPoint(9, 4, ZVKQvCurveCtrl::kTangentCardinal);
        // Inverted extents, so that the first key replaces them whatever its sign; starting from 0
        // would wrongly pull 0 into the extent.
        xMin = yMin = 1e100;
        xMax = yMax = -1e100;
        for (int i = 0; i < curve->PointCount(); ++i) {
          ZVKQvCurveCtrl::CCurvePoint* key = curve->GetPoint(i);
          for (ZVKQvCurveCtrl::CBasePoint* p :
               {static_cast<ZVKQvCurveCtrl::CBasePoint*>(key),
                static_cast<ZVKQvCurveCtrl::CBasePoint*>(&key->m_inHandle),
                static_cast<ZVKQvCurveCtrl::CBasePoint*>(&key->m_outHandle)}) {
            // Handles widen x in mode 0 alone but y in every mode, so a steep handle still fits
            // vertically when x comes from the limits or the range.
            if (p == key || mode == 0) {
              xMin = std::min(xMin, p->GetWorldX());
              xMax = std::max(xMax, p->GetWorldX());
            }
            yMin = std::min(yMin, p->GetWorldY());
            yMax = std::max(yMax, p->GetWorldY());
          }
        }
      }
      // The limits or the range replace what the keys gave for x, with or without keys: 2 to 12
      // gives a scale of 0.1 and 5 to 25 gives 0.05.
      if (mode == 1) xMin = 2, xMax = 12;
      if (mode == 2) xMin = 5, xMax = 25;

      // No fit here yields -100 or 7, so finding them on y after the first call proves that axis
      // untouched. In the second argument 1 means x and 3 means both axes.
      graph.SetView(-100, -100, 7, 7);
      graph.FitView(true, 1);  // x only; no window, so no animation
      EXPECT_NEAR(1 / std::max(0.001, xMax - xMin), graph.ScaleX(), kTight);
      EXPECT_NEAR(xMin, graph.ViewX(), kTight);
      EXPECT_EQ(7, graph.ScaleY());
      EXPECT_EQ(-100, graph.ViewY());
      graph.FitView(false, 3);
      EXPECT_NEAR(1 / std::max(0.001, yMax - yMin), graph.ScaleY(), kTight);
      EXPECT_NEAR(yMin, graph.ViewY(), kTight);
      if (!withKeys) {
        EXPECT_EQ(1000, graph.ScaleY());
      }

      // The range start has to end at the left of the fitted extent in each mode. In mode 1 that
      // moves it from 5 to 2, while in mode 2 it is 5 already.
      graph.SetView(-100, -100, 7, 7);
      graph.FitViewKeepRange(false, 3);
      EXPECT_NEAR(xMin, graph.RangeStart(), kTight);
    }
  }
}

TEST(CurveGraphView, ZoomToRectanglesAndToTheKeys) {
  CPlotGraph graph;
  // The corners may come in either order: x 4 and 2 give a width of 2 and a left edge of 2. The
  // resulting y scale of 1000 also shows that this zoom is not held to ZoomAt's upper bound of 10.
  graph.ZoomToWorldRect(XG_2dPoint(4, 3), XG_2dPoint(2, 3));
  EXPECT_NEAR(0.5, graph.ScaleX(), kTight);
  EXPECT_NEAR(1000, graph.ScaleY(), kTight);  // the height clamps to 0.001
  EXPECT_EQ(2, graph.ViewX());
  EXPECT_EQ(3, graph.ViewY());

  graph.SetView(0, 0, 0.1, 0.1);  // 10 by 10 world units
  // Left and bottom become the new view origin: (120 - 20) / 500 * 10 = 2 and (420 - 320) / 400 *
  // 10 = 2.5. The rectangle is 3 by 2.5 units, which gives the two scales.
  graph.ZoomToPixelRect(RECT{120, 220, 270, 320});  // x 2 .. 5, y 2.5 .. 5
  EXPECT_NEAR(1 / 3.0, graph.ScaleX(), kTight);
  EXPECT_NEAR(1 / 2.5, graph.ScaleY(), kTight);
  EXPECT_NEAR(2, graph.ViewX(), kTight);
  EXPECT_NEAR(2.5, graph.ViewY(), kTight);

  graph.SetView(0, 0, 1, 1);
  // Without keys there is no extent to show: the call returns false and leaves the view as it was.
  // With them the expected view is the extent of the keys' own points, 4 by 20 units, with no
  // margin added.
  EXPECT_FALSE(graph.ZoomExtents());
  EXPECT_EQ(1, graph.ScaleX());
  CCurve* curve = graph.AddCurve();
  curve->AddPoint(-1, 10, ZVKQvCurveCtrl::kTangentCardinal);
  curve->AddPoint(3, 30, ZVKQvCurveCtrl::kTangentCardinal);
  EXPECT_TRUE(graph.ZoomExtents());
  EXPECT_NEAR(0.25, graph.ScaleX(), kTight);
  EXPECT_NEAR(0.05, graph.ScaleY(), kTight);
  EXPECT_EQ(-1, graph.ViewX());
  EXPECT_EQ(10, graph.ViewY());
}

// The position is raised to 0, then to the range start, then lowered to the
// range end.
TEST(CurveGraphView, CurrentPositionStaysInTheRangeAndAboveZero) {
  struct Row {
    double start, end, asked, position;
  };
  // The order of the three steps shows when the range lies below zero: in the last row -3 is
  // raised to 0 and then lowered to the end, -2, so the end wins over zero. In the row before it
  // zero lies inside the range and -1 stops there.
  const Row rows[] = {
      {2, 8, -1, 2}, {2, 8, 1, 2}, {2, 8, 5, 5}, {2, 8, 9, 8}, {-5, 5, -1, 0}, {-5, -2, -3, -2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("range " + std::to_string(row.start) + ".." + std::to_string(row.end) + ", " +
                 std::to_string(row.asked));
    CPlotGraph graph;
    graph.SetRange(row.start, row.end);
    graph.SetCurrentPosition(row.asked);
    EXPECT_EQ(row.position, graph.Position());
  }
  // The band: 6 pixels from the position's pixel - 3, between the margins.
  CPlotGraph graph;
  // A new graph shows 0 to 1, so 0.5 is pixel 20 + 250 = 270 and the band runs from 267 to 273.
  graph.SetCurrentPosition(0.5);
  const RECT band = graph.GetPositionCursorRect();
  EXPECT_EQ(267, band.left);
  EXPECT_EQ(273, band.right);
  EXPECT_EQ(20, band.top);
  EXPECT_EQ(420, band.bottom);
}

TEST(CurveGraphView, RangeEndsRefitAndPixelsReportOnlyChanges) {
  CPlotGraph graph;
  graph.SetXFitMode(2);
  graph.SetRange(0, 10);
  // Moves the view off the range's start, so that a refit would be seen as a jump from -1 back to
  // 0.
  graph.SetView(-1, 0, 1, 1);
  graph.SetRangeStart(1e-11);  // the same start: no fit
  EXPECT_EQ(-1, graph.ViewX());
  // In mode 2 a changed end fits the view again at once: 2 to 10 is 8 units wide, and after the
  // next change 2 to 6 is 4.
  graph.SetRangeStart(2);
  EXPECT_EQ(2, graph.ViewX());
  EXPECT_NEAR(1 / 8.0, graph.ScaleX(), kTight);
  graph.SetRangeEnd(6);
  EXPECT_NEAR(1 / 4.0, graph.ScaleX(), kTight);

  int x1 = 0, x2 = 0;
  graph.GetRangePixels(x1, x2);
  EXPECT_EQ(20, x1);
  EXPECT_EQ(520, x2);
  // Setting the range ends by value has called no view or range hook. Neither does the next call,
  // which passes the pixels the range already has and returns false.
  EXPECT_TRUE(graph.TakeLog().empty());
  EXPECT_FALSE(graph.SetRangeFromPixels(x1, x2));
  EXPECT_TRUE(graph.TakeLog().empty());
  // The view shows 2 to 6 over 500 pixels, so 145 is 2 + 125 / 500 * 4 = 3 and 395 is 2 + 375 /
  // 500 * 4 = 5.
  EXPECT_TRUE(graph.SetRangeFromPixels(145, 395));
  EXPECT_NEAR(3, graph.RangeStart(), kTight);
  EXPECT_NEAR(5, graph.RangeEnd(), kTight);
  EXPECT_EQ((Log{"OnBeginViewChange", "OnRangeChanged", "OnEndViewChange"}), graph.TakeLog());
}

// Whatever step the last call left, the next lands between 7 and 36 pixels,
// on both axes and for every graph (the step is shared).
TEST(CurveGraphView, AutoGridStepLandsBetween7And36Pixels) {
  struct Row {
    double widthX, heightY;  // world units shown over 500 and 400 pixels
  };
  // Neighbouring rows differ by orders of magnitude in both directions, so one call must be able
  // to move the step a long way. With 100 units over 500 pixels a fitting step lies between about
  // 1.4 and 7.2 units, with 100000 between about 1400 and 7200.
  const Row rows[] = {{100, 100}, {1, 0.5}, {100000, 3}, {0.002, 250}, {100, 100}};
  CPlotGraph other;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.widthX) + " by " + std::to_string(row.heightY));
    // A graph made for this row and one kept through all rows take turns, so each starts from a
    // step that another graph or axis left.
    for (CPlotGraph* graph : {new CPlotGraph, &other}) {
      graph->SetView(0, 0, 1 / row.widthX, 1 / row.heightY);
      const POINT origin = graph->WorldToPixel(0, 0);
      // Axis 0 is x and 1 is y. The distance is measured in rounded pixels, as a painted grid
      // would have it.
      const double x = graph->AutoGridStep(0);
      const int dx = std::abs(graph->WorldToPixel(x, -x).x - origin.x);
      EXPECT_GE(dx, 7);
      EXPECT_LE(dx, 36);
      const double y = graph->AutoGridStep(1);
      const int dy = std::abs(graph->WorldToPixel(y, -y).y - origin.y);
      EXPECT_GE(dy, 7);
      EXPECT_LE(dy, 36);
      if (graph != &other) delete graph;
    }
  }
  // A step that fits is kept, by this graph and by the next.
  CPlotGraph graph;
  graph.SetView(0, 0, 0.01, 0.01);
  const double step = graph.AutoGridStep(0);
  EXPECT_EQ(step, graph.AutoGridStep(0));
  other.SetView(0, 0, 0.01, 0.01);
  EXPECT_EQ(step, other.AutoGridStep(0)) << "one step for every graph";
}

TEST(CurveGraphView, AxisNumbersRoundToTenthsAndFollowTheLabelRules) {
  struct Rounding {
    double v, d;
  };
  // Halves go away from zero on both sides, as they do for pixels.
  for (const Rounding& r : {Rounding{0.04, 0}, Rounding{0.05, 0.1}, Rounding{-0.05, -0.1},
                            Rounding{-0.04, 0}, Rounding{1.26, 1.3}, Rounding{299.96, 300}}) {
    EXPECT_NEAR(r.d, CGraph::RoundToTenth(r.v), kTight) << r.v;
  }

  CPlotGraph graph;
  // Along x everything from 0 up is inside; along y only 0 to 10 is. That is why 1200 along x is
  // an inside label and 12 along y an outside one.
  graph.SetXLimits(0, kNoLimit);
  graph.SetYLimits(0, 10);
  const COLORREF whole = 0xFF7850;
  // Both blends start from colors of the running system, so they are computed here and not written
  // as fixed numbers.
  const COLORREF fraction = ZVKQvCurveCtrl::BlendColor(::GetSysColor(COLOR_WINDOW), 0.7);
  const COLORREF outside = ZVKQvCurveCtrl::BlendColor(graph.GetLimitShade(), 0.8);
  struct Row {
    double v;
    bool horizontal;
    const wchar_t* text;
    bool bold;
    COLORREF color;
    bool opaque;
  };
  // The value is rounded to a tenth before the rules apply: 299.96 is labelled like 300, and 9.96
  // like the whole number 10. The bold rows are the multiples of 100, and -200 stays bold outside
  // the limits. Being outside decides the color ahead of being a fraction, as -0.06 shows, and
  // makes the label not opaque.
  const Row rows[] = {
      {300, true, L"300", true, whole, true},
      {300.5, true, L"300.5", false, fraction, true},
      {350, true, L"350", false, whole, true},
      {299.96, true, L"300", true, whole, true},
      {0, true, L"0", true, whole, true},
      {1200, true, L"1200", true, whole, true},
      {-5, true, L"-5", false, outside, false},
      {-0.06, true, L"-0.1", false, outside, false},
      {12, false, L"12", false, outside, false},
      {-200, false, L"-200", true, outside, false},
      {9.96, false, L"10", false, whole, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.v) + (row.horizontal ? " along x" : " along y"));
    const CGraph::AxisLabel label = graph.GetAxisLabel(row.v, row.horizontal);
    EXPECT_STREQ(row.text, label.text.AsWide());
    EXPECT_EQ(row.bold, label.bold);
    EXPECT_EQ(row.color, label.color);
    EXPECT_EQ(row.opaque, label.opaque);
  }
  const COLORREF back = ::GetSysColor(COLOR_WINDOW), face = ::GetSysColor(COLOR_BTNFACE);
  // Each channel is averaged alone with integer division: 255 and 240 give 247. Averaging the
  // packed values would carry bits from one channel into the next.
  EXPECT_EQ(RGB((GetRValue(back) + GetRValue(face)) / 2, (GetGValue(back) + GetGValue(face)) / 2,
                (GetBValue(back) + GetBValue(face)) / 2),
            graph.GetLimitShade());
}

}  // namespace
