// The curve graph's model without a window: new keys, the interpolator, the
// selection rules of keys and handles, hit tests, moves by pixels and world
// units (snapping, handle locks, links, limits), the change reports and their
// order, bulk updates, removal and cloning.

#include <afx.h>
#include <gtest/gtest.h>
#include <win32/InputEvents.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "CZVKQv2dHermiteInterpolator.h"
#include "ZVKQvCurveModel.h"

namespace {

using namespace ZVKQvCurveCtrl;
using Log = std::vector<std::string>;

constexpr double kPi = 3.141592653589793;
// Positions that went through a pixel: one pixel is 0.01 world units here.
constexpr double kPixelTolerance = 1e-9;

// A graph whose plot is 440 x 240 pixels, so the inner rectangle is
// (20, 20)-(420, 220) and one world unit is 100 pixels both ways: world
// (x, y) lies at pixel (20 + 100 x, 220 - 100 y). No limits, and the
// interpolator's domain comes from the keys. Every notification is written
// down as a short text ("changed c0k1 5"); redraws are counted apart.
class RecordingGraph : public CGraph {
 public:
  RecordingGraph() {
    m_scaleX = 0.25;
    m_scaleY = 0.5;
    m_xFitMode = 0;
    m_xLower = m_xUpper = m_yLower = m_yUpper = kNoLimit;
  }

  Log TakeLog() {
    Log taken;
    taken.swap(log);
    return taken;
  }
  // "c0k1", "c0k1in", "c0k1out": curve and key index, and which handle.
  std::string Label(const CBasePoint* point) const {
    for (int c = 0; c < CurveCount(); ++c) {
      for (int k = 0; k < GetCurve(c)->PointCount(); ++k) {
        const CCurvePoint* key = GetCurve(c)->GetPoint(k);
        const std::string name = "c" + std::to_string(c) + "k" + std::to_string(k);
        if (point == key) return name;
        if (point == &key->m_inHandle) return name + "in";
        if (point == &key->m_outHandle) return name + "out";
      }
    }
    return "?";
  }
  void SetLimits(double xLower, double xUpper, double yLower, double yUpper) {
    m_xLower = xLower;
    m_xUpper = xUpper;
    m_yLower = yLower;
    m_yUpper = yUpper;
  }
  bool PointsMoved() const { return m_pointsMoved; }
  void GetYLimits(double& lower, double& upper) const {
    lower = m_yLower;
    upper = m_yUpper;
  }

  void OnRedraw(bool) override { ++redraws; }
  void OnCurvesChanged() override { log.push_back("curves changed"); }
  void OnPointChanged(CBasePoint* point, int code) override {
    log.push_back("changed " + Label(point) + " " + std::to_string(code));
    if (onPointChanged) onPointChanged(point);
  }
  void OnPointDeleted(CBasePoint* point) override { log.push_back("deleted " + Label(point)); }
  void OnPointMoved(CBasePoint* point, double oldX, double oldY, int mask) override {
    char text[96];
    std::snprintf(text, sizeof text, "moved %s from %g %g mask %d", Label(point).c_str(), oldX, oldY,
                  mask);
    log.push_back(text);
  }
  void OnPointsAddedOrDeleted(CCurve*, int what) override {
    log.push_back(what == 0 ? "added" : "deleted keys");
  }
  void GetPlotRect(RECT* rect) const override { *rect = RECT{0, 0, 440, 240}; }
  CBasePoint* GetDragPoint() const override { return dragPoint; }
  void OnPointRemoving(CCurvePoint* key) override {
    log.push_back("removing " + Label(key));
    if (dragPoint == key || dragPoint == &key->m_inHandle || dragPoint == &key->m_outHandle) {
      dragPoint = nullptr;
    }
  }

  Log log;
  int redraws = 0;
  CBasePoint* dragPoint = nullptr;
  std::function<void(CBasePoint*)> onPointChanged;
};

class CurveGraphModel : public ::testing::Test {
 protected:
  // A curve with keys at the points, all of the rule, the log emptied.
  CCurve* CurveWith(std::initializer_list<XG_2dPoint> points, int rule = kTangentCardinal) {
    CCurve* curve = graph.AddCurve();
    for (const XG_2dPoint& p : points) curve->AddPoint(p.x, p.y, rule);
    graph.TakeLog();
    return curve;
  }
  // Makes both handles of the key custom with the offsets, without a trace.
  static void MakeCustom(CCurvePoint* key, XG_2dPoint in, XG_2dPoint out) {
    key->m_inHandle.m_tangentType = key->m_outHandle.m_tangentType = kTangentCustom;
    key->m_inHandle.SetX(in.x);
    key->m_inHandle.SetY(in.y);
    key->m_outHandle.SetX(out.x);
    key->m_outHandle.SetY(out.y);
    key->MeasureHandles();
  }

  RecordingGraph graph;
};

TEST_F(CurveGraphModel, NewKeyHasItsHandlesAtPlusMinus007AndLockedHandles) {
  for (int rule = kTangentNone; rule <= kTangentStep; ++rule) {
    SCOPED_TRACE(rule);
    // A single key: no interpolator has placed the handles yet.
    CCurve* curve = graph.AddCurve();
    const CCurvePoint* key = curve->AddPoint(2.5, -1, rule);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->m_inHandle.GetWorldX(), 2.5 - 0.07);
    EXPECT_EQ(key->m_outHandle.GetWorldX(), 2.5 + 0.07);
    EXPECT_EQ(key->m_inHandle.GetWorldY(), -1);
    EXPECT_EQ(key->m_outHandle.GetWorldY(), -1);
    EXPECT_EQ(key->m_lengthRatio, 1.0);
    EXPECT_EQ(key->m_lockedAngle, kPi);
    EXPECT_TRUE(key->m_lockMagnitude && key->m_lockRotation);
    EXPECT_EQ(key->m_autoEaseThreshold, 0.1);
    for (const CTangentPoint* handle : {&key->m_inHandle, &key->m_outHandle}) {
      EXPECT_EQ(handle->GetTangentType(), rule);
      EXPECT_EQ(handle->GetKey(), key);
      EXPECT_EQ(handle->GetTension(), 0.2);
      EXPECT_EQ(handle->GetBias(), 1.0);
      EXPECT_EQ(handle->GetContinuity(), 0.5);
    }
  }
}

TEST_F(CurveGraphModel, CurveHasAnInterpolatorFromTwoKeys) {
  CCurve* curve = CurveWith({{0, 0}});
  EXPECT_EQ(curve->GetInterpolator(), nullptr);
  CCurvePoint* second = curve->AddPoint(1, 1, kTangentCardinal);
  ASSERT_NE(curve->GetInterpolator(), nullptr);
  EXPECT_EQ(curve->GetInterpolator()->PointCount(), 2);
  second->Select(kSelect);
  curve->DeleteSelectedPoints();
  EXPECT_EQ(curve->GetInterpolator(), nullptr);
  EXPECT_EQ(curve->PointCount(), 1);
}

TEST_F(CurveGraphModel, KeysAtOneXStayApartInArrayOrder) {
  CCurve* curve = CurveWith({{3, 0}, {3, 1}, {3, 2}, {1, 5}});
  CZVKQv2dHermiteInterpolator* curveOf = curve->GetInterpolator();
  ASSERT_NE(curveOf, nullptr);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const XG_3dPoint p = curveOf->PointPosition(curve->GetPoint(i)->GetKeyIndex());
    EXPECT_DOUBLE_EQ(p.x, 3 + i * 1e-8);
    EXPECT_EQ(p.y, i);
  }
  // The ends: the smallest and the largest x, the earlier key on a tie.
  EXPECT_EQ(curve->FirstPoint(), curve->GetPoint(3));
  EXPECT_EQ(curve->LastPoint(), curve->GetPoint(0));
}

TEST_F(CurveGraphModel, OnlyCustomHandlesAreSelectableAndEndHandlesNever) {
  CCurve* curve = CurveWith({{0, 0}, {1, 1}, {2, 0}});
  CCurvePoint* middle = curve->GetPoint(1);
  CTangentPoint& in = middle->m_inHandle;
  in.Select(kSelect);
  EXPECT_FALSE(in.IsSelected()) << "a cardinal handle";
  in.SetTangentType(kTangentCustom);
  in.Select(kSelect);
  EXPECT_TRUE(in.IsSelected());

  // Leaving the custom rule deselects the handle and selects its key.
  graph.TakeLog();
  in.SetTangentType(kTangentLinear);
  EXPECT_FALSE(in.IsSelected());
  EXPECT_TRUE(middle->IsSelected());
  EXPECT_EQ(graph.TakeLog(),
            (Log{"changed c0k1in 0", "changed c0k1 0", "changed c0k1in 5"}));

  // The in handle of the leftmost key and the out handle of the rightmost.
  for (CTangentPoint* end : {&curve->GetPoint(0)->m_inHandle, &curve->GetPoint(2)->m_outHandle}) {
    end->SetTangentType(kTangentCustom);
    EXPECT_TRUE(end->IsHiddenEndHandle());
    end->Select(kSelect);
    EXPECT_FALSE(end->IsSelected());
    EXPECT_FALSE(end->HitTest(graph.WorldToPixel(end->GetWorldX(), end->GetWorldY())));
  }
  EXPECT_FALSE(curve->GetPoint(0)->m_outHandle.IsHiddenEndHandle());
}

TEST_F(CurveGraphModel, HitTestsFindTheLastCurveFirstAndCustomHandlesOnly) {
  // Two keys on top of each other on two curves; a custom out handle.
  CCurve* below = CurveWith({{1, 1}, {3, 1}});
  CCurve* above = CurveWith({{1, 1}, {2, 0.5}});
  MakeCustom(below->GetPoint(0), {-0.5, 0}, {0.5, 0});
  const struct {
    const char* name;
    POINT pixel;
    std::string hit;  // empty: none
  } rows[] = {
      {"on both keys", {120, 120}, "c1k0"},
      {"within the tolerance", {124, 116}, "c1k0"},
      {"beyond it", {126, 120}, ""},
      {"custom handle", {170, 120}, "c0k0out"},
      {"cardinal handle of the other curve", graph.WorldToPixel(above->GetPoint(0)->m_outHandle.GetWorldX(),
                                                                 above->GetPoint(0)->m_outHandle.GetWorldY()),
       ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    XG_SimpleArray<CBasePoint*> hits;
    EXPECT_EQ(graph.HitTestAll(row.pixel, hits), !row.hit.empty());
    EXPECT_EQ(hits.Count(), row.hit.empty() ? 0 : 1);
    if (hits.Count() == 1) {
      EXPECT_EQ(graph.Label(hits[0]), row.hit);
    }
  }
  // A curve that is not editable is never hit.
  above->SetEditable(false);
  XG_SimpleArray<CBasePoint*> hits;
  ASSERT_TRUE(graph.HitTestAll(POINT{120, 120}, hits));
  EXPECT_EQ(graph.Label(hits[0]), "c0k0");
}

TEST_F(CurveGraphModel, HandleLocksKeepTheRatioAndTheMeasuredAngle) {
  const struct {
    const char* name;
    bool magnitude;
    bool rotation;
    XG_2dPoint move;  // of the in handle, from (-1, 0)
    XG_2dPoint out;   // where the out handle then is
  } rows[] = {
      // Measured: ratio |out| / |in| = 0.5, angle between them pi / 2.
      {"neither", false, false, {-1, -2}, {0, 0.5}},
      {"magnitude, twice as long", true, false, {-1, 0}, {0, 1}},
      {"magnitude", true, false, {-1, -2}, {0, 2 * std::sqrt(2.0) * 0.5}},
      {"rotation", false, true, {-1, -2}, {0.5 / std::sqrt(2.0), -0.5 / std::sqrt(2.0)}},
      {"both", true, true, {-1, -2}, {1, -1}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CCurve* curve = CurveWith({{0, 0}, {2, 0}, {4, 0}});
    CCurvePoint* key = curve->GetPoint(1);
    MakeCustom(key, {-1, 0}, {0, 0.5});
    EXPECT_DOUBLE_EQ(key->m_lengthRatio, 0.5);
    EXPECT_DOUBLE_EQ(key->m_lockedAngle, kPi / 2);
    key->m_lockMagnitude = row.magnitude;
    key->m_lockRotation = row.rotation;
    key->m_inHandle.MoveBy(row.move.x, row.move.y, false);
    EXPECT_NEAR(key->m_outHandle.m_x, row.out.x, 1e-12);
    EXPECT_NEAR(key->m_outHandle.m_y, row.out.y, 1e-12);
  }
}

TEST_F(CurveGraphModel, MeasuringHandlesThatRoundingPutsBeyondOppositeGivesPi) {
  CCurve* curve = CurveWith({{0, 0}, {2, 0}, {4, 0}});
  CCurvePoint* key = curve->GetPoint(1);
  const XG_2dPoint in{0.524560164915884, -0.9957878932977786};
  const XG_2dPoint out{-0.7299899183895359, 1.3857611987717329};
  // The case: the product of the two unit vectors comes out below -1.
  ASSERT_LT((in.x * out.x + in.y * out.y) / (std::hypot(in.x, in.y) * std::hypot(out.x, out.y)),
            -1.0);
  MakeCustom(key, in, out);
  EXPECT_EQ(key->m_lockedAngle, kPi);
  // The rotation lock then writes a number into the partner, not NaN.
  key->m_inHandle.MoveBy(0.1, 0, false);
  EXPECT_TRUE(std::isfinite(key->m_outHandle.m_x) && std::isfinite(key->m_outHandle.m_y));
}

TEST_F(CurveGraphModel, SnappedKeysLandOnWholeXWhileTheAnchorGoesOn) {
  graph.SetSnapX(1);
  CCurve* curve = CurveWith({{0.3, 0.5}});
  CCurvePoint* key = curve->GetPoint(0);
  key->Select(kSelect);
  const struct {
    int dx;
    double anchor;
    double x;
  } steps[] = {{30, 0.6, 1}, {30, 0.9, 1}, {30, 1.2, 1}, {30, 1.5, 2}, {-100, 0.5, 1}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.anchor);
    key->MoveBy(step.dx, 0, true);
    EXPECT_NEAR(key->m_anchorX, step.anchor, kPixelTolerance);
    EXPECT_NEAR(key->m_x, step.x, 1e-12);
    EXPECT_NEAR(key->m_y, 0.5, kPixelTolerance);
  }
  // Handles never snap to the grid; world moves are not snapped.
  key->MoveBy(0.25, 0, false);
  EXPECT_NEAR(key->m_x, 1.25, 1e-12);
}

TEST_F(CurveGraphModel, ShiftTurnsAHandleToTheNearestAngleStep) {
  CCurve* curve = CurveWith({{0, 0}, {2, 0}, {4, 0}});
  CCurvePoint* key = curve->GetPoint(1);
  MakeCustom(key, {-1, 0}, {1, 0});
  key->m_lockRotation = key->m_lockMagnitude = false;
  CTangentPoint& out = key->m_outHandle;
  out.Select(kSelect);
  orvex::input::PressKey(VK_SHIFT);
  // From (3, 0), 10 pixels up: an angle of about 5.7 degrees turns to 0.
  out.MoveBy(0, -10, true);
  EXPECT_NEAR(out.m_y, 0, 1e-12);
  EXPECT_NEAR(out.m_x, std::hypot(1, 0.1), kPixelTolerance);
  // 90 pixels further up from the anchor: about 42 degrees turns to 45.
  out.MoveBy(0, -80, true);
  EXPECT_NEAR(out.m_x, out.m_y, 1e-12);
  orvex::input::ResetInput();
}

TEST_F(CurveGraphModel, LinkingRefusesAListThatIsLinkedAlready) {
  CCurve* curve = CurveWith({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  CBasePoint* a = curve->GetPoint(0);
  CBasePoint* b = curve->GetPoint(1);
  CBasePoint* c = curve->GetPoint(2);
  CBasePoint* d = curve->GetPoint(3);
  XG_SimpleArray<CBasePoint*> linked;
  for (CBasePoint* p : {b, d}) linked.Append(p);
  ASSERT_TRUE(LinkPointsOnAxis(linked, kAxisX));
  const struct {
    const char* name;
    std::vector<CBasePoint*> points;
  } refused[] = {{"a next x link", {a, b, c}}, {"a point twice", {a, c, a}}};
  for (const auto& row : refused) {
    SCOPED_TRACE(row.name);
    XG_SimpleArray<CBasePoint*> list;
    for (CBasePoint* p : row.points) list.Append(p);
    EXPECT_FALSE(LinkPointsOnAxis(list, kAxisX));
    EXPECT_EQ(a->m_nextX, nullptr);
    EXPECT_EQ(c->m_prevX, nullptr);
    EXPECT_EQ(b->m_nextX, d);
  }
  XG_SimpleArray<CBasePoint*> list;
  for (CBasePoint* p : {a, c}) list.Append(p);
  ASSERT_TRUE(LinkPointsOnAxis(list, kAxisY));
  EXPECT_EQ(a->m_nextY, c);
  EXPECT_EQ(c->m_prevY, a);
  EXPECT_EQ(a->m_prevY, nullptr);
  c->Select(kSelect);
  EXPECT_TRUE(a->HasSelectedLink(kAxisY));
  EXPECT_FALSE(a->HasSelectedLink(kAxisX));
}

// A point that ends a chain (no next link) may be linked again; the point
// before it in the old chain lets go of it, so that removing it leaves no
// link to a deleted point on either side.
TEST_F(CurveGraphModel, LinkingTheEndOfAChainAgainLeavesNoLinkToIt) {
  CCurve* first = CurveWith({{0, 0}, {1, 0}});
  CCurve* second = CurveWith({{0, 1}, {1, 1}});
  CCurvePoint* a = first->GetPoint(0);
  CCurvePoint* b = first->GetPoint(1);
  CCurvePoint* c = second->GetPoint(0);
  auto link = [](std::initializer_list<CBasePoint*> points) {
    XG_SimpleArray<CBasePoint*> list;
    for (CBasePoint* p : points) list.Append(p);
    return LinkPointsOnAxis(list, kAxisX);
  };
  ASSERT_TRUE(link({a, b}));
  ASSERT_TRUE(link({c, b}));
  EXPECT_EQ(a->m_nextX, nullptr);
  EXPECT_EQ(b->m_prevX, c);
  EXPECT_EQ(c->m_nextX, b);
  b->Select(kSelect);
  first->DeleteSelectedPoints();
  ASSERT_EQ(first->PointCount(), 1);
  EXPECT_EQ(a->m_nextX, nullptr);
  EXPECT_EQ(c->m_nextX, nullptr);
}

TEST_F(CurveGraphModel, PropagatedMovesReachEachLinkedPointOnce) {
  const struct {
    const char* name;
    bool linkX;
    bool linkY;
    bool selectOthers;
    XG_2dPoint others;  // where the other two keys go from (1, 1)
  } rows[] = {
      // A point linked on both axes takes the whole move, selected or not.
      {"both axes", true, true, true, {1.5, 1.25}},
      {"x axis", true, false, false, {1.5, 1}},
      {"y axis", false, true, false, {1, 1.25}},
      {"selected points move by themselves", true, false, true, {1, 1}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    graph.RemoveAllCurves();
    XG_SimpleArray<CBasePoint*> keys;
    for (int c = 0; c < 3; ++c) keys.Append(CurveWith({{1, 1}, {5, 5}})->GetPoint(0));
    if (row.linkX) {
      ASSERT_TRUE(LinkPointsOnAxis(keys, kAxisX));
    }
    if (row.linkY) {
      ASSERT_TRUE(LinkPointsOnAxis(keys, kAxisY));
    }
    keys[1]->Select(kSelect);
    if (row.selectOthers) {
      keys[0]->Select(kSelect);
      keys[2]->Select(kSelect);
    }
    for (int c = 0; c < 3; ++c) graph.GetCurve(c)->MarkAllForMove();
    keys[1]->PropagateMove(0.5, 0.25, false);
    EXPECT_EQ(keys[1]->GetWorldX(), 1.5);
    EXPECT_EQ(keys[1]->GetWorldY(), 1.25);
    for (int i : {0, 2}) {
      EXPECT_EQ(keys[i]->GetWorldX(), row.others.x) << i;
      EXPECT_EQ(keys[i]->GetWorldY(), row.others.y) << i;
    }
  }
}

TEST_F(CurveGraphModel, ChangesAreReportedWithTheirCodes) {
  CCurve* curve = CurveWith({{0, 0}, {1, 1}, {2, 0}});
  CCurvePoint* key = curve->GetPoint(1);
  CTangentPoint& in = key->m_inHandle;
  const double nan = std::nan("");
  key->Select(kSelect);        // 0
  key->StoreDragStart();
  key->SetY(1.5);
  key->CommitMove();           // 1
  in.SetTension(0.4);          // 2
  in.SetBias(0.3);             // 3
  in.SetContinuity(0.1);       // 4
  in.SetTangentType(kTangentKochanekBartels);  // 5
  key->SetEaseIn(0.2);         // 6
  key->SetEaseOut(0.3);        // 7
  key->SetAutoEaseThreshold(0.5);  // 8
  key->SetAutoEase(true);      // 9
  // The same values again report nothing; NaN is never the same.
  key->Select(kSelect);
  in.SetTension(0.4);
  in.SetTangentType(kTangentKochanekBartels);
  key->SetEaseIn(0.2);
  key->SetAutoEase(true);
  key->SetEaseOut(nan);
  key->SetEaseOut(nan);
  EXPECT_EQ(graph.TakeLog(), (Log{
                                 "changed c0k1 0",
                                 "changed c0k1 1",
                                 "moved c0k1 from 1 1 mask 2",
                                 "changed c0k1in 2",
                                 "changed c0k1in 3",
                                 "changed c0k1in 4",
                                 "changed c0k1in 5",
                                 "changed c0k1 6",
                                 "changed c0k1 7",
                                 "changed c0k1 8",
                                 "changed c0k1 9",
                                 "changed c0k1 7",
                                 "changed c0k1 7",
                             }));
  EXPECT_TRUE(graph.PointsMoved());
}

TEST_F(CurveGraphModel, BulkUpdatesRebuildOnceAtTheEnd) {
  CCurve* curve = CurveWith({{0, 0}, {1, 1}});
  curve->BeginUpdate();
  curve->BeginUpdate();
  EXPECT_EQ(curve->GetInterpolator(), nullptr);
  for (int i = 2; i < 6; ++i) curve->AddPoint(i, i % 2, kTangentCardinal);
  curve->GetPoint(1)->SetEaseIn(0.5);
  curve->EndUpdate();
  EXPECT_EQ(curve->GetInterpolator(), nullptr) << "one update is still open";
  curve->EndUpdate();
  ASSERT_NE(curve->GetInterpolator(), nullptr);
  EXPECT_EQ(curve->GetInterpolator()->PointCount(), 6);
  EXPECT_EQ(graph.TakeLog(), (Log{"added", "added", "added", "added", "changed c0k1 6",
                                  "curves changed"}));
  curve->EndUpdate();
  EXPECT_EQ(graph.TakeLog(), Log{}) << "an unmatched end";
}

// Curves of several lengths and rules, the first two linked key by key.
void FillGraph(CGraph& graph) {
  const struct {
    int keys;
    int rule;
  } shapes[] = {{50, kTangentCardinal}, {20, kTangentLinear}, {2, kTangentStep},
                {35, kTangentKochanekBartels}};
  for (const auto& shape : shapes) {
    CCurve* curve = graph.AddCurve();
    curve->BeginUpdate();
    for (int i = 0; i < shape.keys; ++i) {
      curve->AddPoint(i * 0.25, std::sin(i * 0.7) * shape.keys, shape.rule);
    }
    curve->EndUpdate();
  }
  for (int i = 0; i < 20; ++i) {
    XG_SimpleArray<CBasePoint*> pair;
    pair.Append(graph.GetCurve(0)->GetPoint(i));
    pair.Append(graph.GetCurve(1)->GetPoint(i));
    LinkPointsOnAxis(pair, kAxisX);
  }
}

TEST_F(CurveGraphModel, CurvesMadeAfterRemovingAllAreBuiltAsInANewGraph) {
  RecordingGraph fresh;
  FillGraph(fresh);
  // Twice: the second time the curves take the interpolators of curves of
  // other lengths, which were filled before.
  for (int round = 0; round < 2; ++round) {
    FillGraph(graph);
    graph.RemoveAllCurves();
    EXPECT_EQ(graph.CurveCount(), 0);
  }
  FillGraph(graph);
  ASSERT_EQ(graph.CurveCount(), fresh.CurveCount());
  for (int c = 0; c < graph.CurveCount(); ++c) {
    SCOPED_TRACE(c);
    CCurve* mine = graph.GetCurve(c);
    CCurve* theirs = fresh.GetCurve(c);
    ASSERT_NE(mine->GetInterpolator(), nullptr);
    ASSERT_NE(theirs->GetInterpolator(), nullptr);
    for (int k = 0; k < mine->PointCount(); ++k) {
      const CCurvePoint* a = mine->GetPoint(k);
      const CCurvePoint* b = theirs->GetPoint(k);
      EXPECT_EQ(a->m_inHandle.m_x, b->m_inHandle.m_x) << k;
      EXPECT_EQ(a->m_inHandle.m_y, b->m_inHandle.m_y) << k;
      EXPECT_EQ(a->m_outHandle.m_x, b->m_outHandle.m_x) << k;
      EXPECT_EQ(a->m_outHandle.m_y, b->m_outHandle.m_y) << k;
    }
    for (double x = -1.0; x < 14.0; x += 0.37) {
      EXPECT_EQ(mine->GetInterpolator()->Evaluate(x), theirs->GetInterpolator()->Evaluate(x)) << x;
    }
  }
  // The links of the new curves are their own.
  EXPECT_EQ(graph.GetCurve(0)->GetPoint(3)->m_nextX, graph.GetCurve(1)->GetPoint(3));
  EXPECT_EQ(graph.GetCurve(1)->GetPoint(3)->m_prevX, graph.GetCurve(0)->GetPoint(3));
  EXPECT_EQ(graph.GetCurve(0)->GetPoint(30)->m_nextX, nullptr);
}

TEST_F(CurveGraphModel, ExtentsCoverKeysAndHandlesAsTheyAreNow) {
  CCurve* curve = CurveWith({{0, 0}, {1, 1}, {2, 0.5}});
  MakeCustom(curve->GetPoint(0), {-0.25, 0}, {0.25, 0});
  MakeCustom(curve->GetPoint(1), {-0.5, -2}, {0.75, 3});
  MakeCustom(curve->GetPoint(2), {-0.25, 1}, {0.25, -1});
  // Read once before the changes below, which it has to see.
  double xMin = 1e100, xMax = -1e100, yMin = 1e100, yMax = -1e100;
  curve->GrowExtent(false, xMin, xMax, yMin, yMax, true, true);
  curve->GetPoint(2)->SetX(5);
  curve->GetPoint(0)->SetY(-4);
  curve->GetPoint(1)->m_outHandle.SetX(1.5);
  const struct {
    bool onlyMoving, xHandles, yHandles;
    double xMin, xMax, yMin, yMax;
  } rows[] = {
      {false, false, false, 0, 5, -4, 1},
      {false, true, false, -0.25, 5.25, -4, 1},
      {false, false, true, 0, 5, -4, 4},
      {false, true, true, -0.25, 5.25, -4, 4},
      // Only the selected key (1) and what links to a selected point.
      {true, true, true, 0.5, 2.5, -1, 4},
  };
  curve->GetPoint(1)->Select(kSelect);
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.onlyMoving) + std::to_string(row.xHandles) +
                 std::to_string(row.yHandles));
    double xMin = 1e100, xMax = -1e100, yMin = 1e100, yMax = -1e100;
    curve->GrowExtent(row.onlyMoving, xMin, xMax, yMin, yMax, row.xHandles, row.yHandles);
    EXPECT_NEAR(xMin, row.xMin, 1e-12);
    EXPECT_NEAR(xMax, row.xMax, 1e-12);
    EXPECT_NEAR(yMin, row.yMin, 1e-12);
    EXPECT_NEAR(yMax, row.yMax, 1e-12);
  }
}

// A drag step by pixels over two curves: a dragged key, another selected key
// and a selected custom handle of an unselected key.
class CurveGraphDragStep : public CurveGraphModel {
 protected:
  void SetUp() override {
    first = CurveWith({{0.5, 1}, {1.5, 1.5}, {3, 1}});
    second = CurveWith({{0.2, 0.5}, {2, 0.5}, {3, 0.5}});
    MakeCustom(second->GetPoint(1), {-0.5, 0}, {0.5, 0});
    first->GetPoint(0)->Select(kSelect);
    first->GetPoint(1)->Select(kToggle);
    second->GetPoint(1)->m_outHandle.Select(kSelect);
    graph.dragPoint = first->GetPoint(0);
    graph.ResetAnchors();
    graph.TakeLog();
  }

  CCurve* first = nullptr;
  CCurve* second = nullptr;
};

TEST_F(CurveGraphDragStep, MovesEverySelectedPointAndReportsEachOnceInOrder) {
  // Each report finds the curve already built with every point of the step.
  graph.onPointChanged = [&](CBasePoint* point) {
    CCurve* curve = point->GetCurve();
    for (int i = 0; i < curve->PointCount(); ++i) {
      const CCurvePoint* key = curve->GetPoint(i);
      EXPECT_NEAR(curve->GetInterpolator()->PointPosition(key->GetKeyIndex()).x, key->m_x, 1e-7);
    }
  };
  graph.DragStep(10, -20);
  EXPECT_NEAR(first->GetPoint(0)->m_x, 0.6, kPixelTolerance);
  EXPECT_NEAR(first->GetPoint(0)->m_y, 1.2, kPixelTolerance);
  EXPECT_NEAR(first->GetPoint(1)->m_x, 1.6, kPixelTolerance);
  EXPECT_NEAR(first->GetPoint(1)->m_y, 1.7, kPixelTolerance);
  EXPECT_EQ(first->GetPoint(2)->m_x, 3);
  EXPECT_NEAR(second->GetPoint(1)->m_outHandle.m_x, 0.6, kPixelTolerance);
  EXPECT_NEAR(second->GetPoint(1)->m_outHandle.m_y, 0.2, kPixelTolerance);
  EXPECT_EQ(second->GetPoint(1)->m_x, 2) << "the handle's key stays";
  // The partner handle follows the locks and reports too.
  EXPECT_EQ(graph.TakeLog(), (Log{
                                 "changed c0k0 1",
                                 "moved c0k0 from 0.5 1 mask 3",
                                 "changed c0k1 1",
                                 "moved c0k1 from 1.5 1.5 mask 3",
                                 "changed c1k1in 1",
                                 "moved c1k1in from -0.5 0 mask 3",
                                 "changed c1k1out 1",
                                 "moved c1k1out from 0.5 0 mask 3",
                             }));
}

TEST_F(CurveGraphDragStep, LimitsStopTheKeysAndKeepTheirDistances) {
  graph.SetLimits(0, kNoLimit, kNoLimit, 1.6);
  graph.DragStep(-80, -20);
  // The dragged key stops at x = 0, the other key keeps its distance; the
  // highest moving key stops at y = 1.6.
  EXPECT_NEAR(first->GetPoint(0)->m_x, 0, kPixelTolerance);
  EXPECT_NEAR(first->GetPoint(1)->m_x, 1, kPixelTolerance);
  EXPECT_NEAR(first->GetPoint(1)->m_y, 1.6, kPixelTolerance);
  EXPECT_NEAR(first->GetPoint(0)->m_y, 1.1, kPixelTolerance);
  // The next step starts from the unclamped anchor.
  graph.DragStep(30, 0);
  EXPECT_NEAR(first->GetPoint(0)->m_x, 0, kPixelTolerance);
  graph.DragStep(60, 0);
  EXPECT_NEAR(first->GetPoint(0)->m_x, 0.6, kPixelTolerance);
}

TEST_F(CurveGraphDragStep, LinkedKeysOfCurvesWithoutASelectionMoveToo) {
  // A third curve, nothing selected on it: its key is linked on x after the
  // dragged key, its other key after a key of the second curve on y.
  CCurve* third = CurveWith({{0.5, 0}, {2, 0}});
  XG_SimpleArray<CBasePoint*> onX, onY;
  onX.Append(first->GetPoint(0));
  onX.Append(third->GetPoint(0));
  onY.Append(second->GetPoint(0));
  onY.Append(third->GetPoint(1));
  ASSERT_TRUE(LinkPointsOnAxis(onX, kAxisX));
  ASSERT_TRUE(LinkPointsOnAxis(onY, kAxisY));
  graph.DragStep(10, -20);
  EXPECT_NEAR(third->GetPoint(0)->m_x, 0.6, kPixelTolerance);
  EXPECT_EQ(third->GetPoint(0)->m_y, 0);
  EXPECT_EQ(third->GetPoint(1)->m_x, 2) << "its link's key did not move";
  EXPECT_EQ(third->GetPoint(1)->m_y, 0);
  const Log log = graph.TakeLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "changed c2k0 1"), log.end());
}

// A drag step compared with one that walks every curve of the graph: the
// moves, the limits' correction, the reports and their order are the same,
// while a curve that links do not connect to a moving point is left alone.
namespace linkedstep {

CCurve* AddCurveTo(RecordingGraph& graph, std::initializer_list<XG_2dPoint> points) {
  CCurve* curve = graph.AddCurve();
  for (const XG_2dPoint& p : points) curve->AddPoint(p.x, p.y, kTangentCardinal);
  return curve;
}

void Link(int axis, std::initializer_list<CBasePoint*> points) {
  XG_SimpleArray<CBasePoint*> list;
  for (CBasePoint* p : points) list.Append(p);
  ASSERT_TRUE(LinkPointsOnAxis(list, axis));
}

// A vector property's four curves as the curve editor makes them: x, y, z
// and a travel curve locked in y and not editable, the keys of one tick
// linked on x.
void AddVectorRow(RecordingGraph& graph, double offset) {
  CCurve* curves[4];
  for (int i = 0; i < 4; ++i) {
    curves[i] = AddCurveTo(graph, {{0, offset + i}, {1, offset + i + 0.5}, {2, offset + i},
                                   {3, offset + i + 0.25}, {4, offset + i}});
  }
  curves[3]->SetLockY(true);
  for (int k = 0; k < 5; ++k) {
    Link(kAxisX, {curves[0]->GetPoint(k), curves[1]->GetPoint(k), curves[2]->GetPoint(k),
                  curves[3]->GetPoint(k)});
  }
  curves[3]->SetEditable(false);
}

CCurvePoint* Key(RecordingGraph& graph, int curve, int key) { return graph.GetCurve(curve)->GetPoint(key); }

// Every curve takes part: each key marked and its start stored, the moving
// points listed curve by curve, moved, fitted into the limits and reported.
void FullWalkStep(RecordingGraph& graph, int dx, int dy) {
  XG_SimpleArray<CBasePoint*> moving;
  if (graph.dragPoint != nullptr) moving.Append(graph.dragPoint);
  for (int c = 0; c < graph.CurveCount(); ++c) {
    graph.GetCurve(c)->MarkAllForMove();
    graph.GetCurve(c)->StoreDragStartAll();
    graph.GetCurve(c)->CollectMovingPoints(graph.dragPoint, moving);
  }
  for (int i = 0; i < moving.Count(); ++i) moving[i]->PropagateMove(dx, dy, true);
  double xMin = 1e100, xMax = -1e100, yMin = 1e100, yMax = -1e100;
  for (int c = 0; c < graph.CurveCount(); ++c) {
    graph.GetCurve(c)->GrowExtent(true, xMin, xMax, yMin, yMax, false, false);
  }
  double limits[4];
  graph.GetXLimits(limits[0], limits[1]);
  graph.GetYLimits(limits[2], limits[3]);
  const auto correction = [](double lower, double upper, double min, double max) {
    if (lower != kNoLimit && min < lower) return lower - min;
    if (upper != kNoLimit && max > upper) return upper - max;
    return 0.0;
  };
  const double cx = correction(limits[0], limits[1], xMin, xMax);
  const double cy = correction(limits[2], limits[3], yMin, yMax);
  if (cx != 0 || cy != 0) {
    for (int c = 0; c < graph.CurveCount(); ++c) graph.GetCurve(c)->MarkAllForMove();
    for (int i = 0; i < moving.Count(); ++i) moving[i]->PropagateMove(cx, cy, false);
  }
  for (int c = 0; c < graph.CurveCount(); ++c) graph.GetCurve(c)->CommitMoveAll();
}

// Every key and handle position, curve by curve.
std::vector<double> Positions(const RecordingGraph& graph) {
  std::vector<double> all;
  for (int c = 0; c < graph.CurveCount(); ++c) {
    for (int k = 0; k < graph.GetCurve(c)->PointCount(); ++k) {
      const CCurvePoint* key = graph.GetCurve(c)->GetPoint(k);
      all.insert(all.end(), {key->m_x, key->m_y, key->m_inHandle.m_x, key->m_inHandle.m_y,
                             key->m_outHandle.m_x, key->m_outHandle.m_y});
    }
  }
  return all;
}

}  // namespace linkedstep

TEST_F(CurveGraphModel, DragStepsOverLinkedCurvesMoveAsAFullWalkAndSkipUnreachedCurves) {
  using namespace linkedstep;
  using Build = void (*)(RecordingGraph& graph);
  const struct {
    const char* name;
    Build build;         // curves, links, selection and the drag point
    Build between;       // a change between two steps; null: one step
    int dx, dy;
    std::vector<int> reported;   // curves whose points report a move
    std::vector<int> unreached;  // curves the (last) step leaves alone
  } rows[] = {
      {"the dragged row of three vector rows",
       [](RecordingGraph& g) {
         for (int r = 0; r < 3; ++r) AddVectorRow(g, 3.0 * r);
         Key(g, 0, 2)->Select(kSelect);
         g.dragPoint = Key(g, 0, 2);
       },
       nullptr, 10, -20, {0, 1, 2, 3}, {4, 5, 6, 7, 8, 9, 10, 11}},
      {"a second selection brings its row",
       [](RecordingGraph& g) {
         for (int r = 0; r < 3; ++r) AddVectorRow(g, 3.0 * r);
         Key(g, 0, 2)->Select(kSelect);
         Key(g, 9, 1)->Select(kSelect);
         g.dragPoint = Key(g, 0, 2);
       },
       nullptr, -10, 30, {0, 1, 2, 3, 8, 9, 10, 11}, {4, 5, 6, 7}},
      {"links across axes reach a curve without selection",
       [](RecordingGraph& g) {
         for (double c = 0; c < 4; ++c) AddCurveTo(g, {{0, c}, {1, c + 0.5}, {2, c}});
         Link(kAxisX, {Key(g, 0, 0), Key(g, 1, 0)});
         Link(kAxisY, {Key(g, 2, 0), Key(g, 0, 0)});
         // Another key of a reached curve leads on to a curve that stays.
         Link(kAxisY, {Key(g, 1, 2), Key(g, 3, 2)});
         Key(g, 0, 0)->Select(kSelect);
         g.dragPoint = Key(g, 0, 0);
       },
       nullptr, 10, -20, {0, 1, 2}, {3}},
      {"a key linked on both axes takes the whole move",
       [](RecordingGraph& g) {
         for (double c = 0; c < 3; ++c) AddCurveTo(g, {{0, c}, {1, c + 0.5}, {2, c}});
         Link(kAxisX, {Key(g, 0, 1), Key(g, 1, 1)});
         Link(kAxisY, {Key(g, 0, 1), Key(g, 1, 1)});
         Link(kAxisX, {Key(g, 2, 0), Key(g, 2, 2)});
         Key(g, 0, 1)->Select(kSelect);
         g.dragPoint = Key(g, 0, 1);
       },
       nullptr, 20, 10, {0, 1}, {2}},
      {"a dragged handle's link",
       [](RecordingGraph& g) {
         for (double c = 0; c < 3; ++c) AddCurveTo(g, {{0, c}, {1, c + 0.5}, {2, c}, {3, c}});
         CCurvePoint* key = Key(g, 0, 1);
         key->m_inHandle.m_tangentType = key->m_outHandle.m_tangentType = kTangentCustom;
         key->m_outHandle.Select(kSelect);
         Link(kAxisX, {&key->m_outHandle, Key(g, 1, 1)});
         Link(kAxisX, {Key(g, 2, 1), Key(g, 0, 2)});
         g.dragPoint = &key->m_outHandle;
       },
       nullptr, 10, -10, {0, 1}, {2}},
      {"a selected handle of a selected key joins the limits' fit",
       [](RecordingGraph& g) {
         for (int c = 0; c < 3; ++c) AddCurveTo(g, {{0, 1}, {1, 1.5}, {2, 1}, {3, 1}});
         Key(g, 1, 0)->SetY(3.5);
         CCurvePoint* key = Key(g, 0, 1);
         key->m_inHandle.m_tangentType = key->m_outHandle.m_tangentType = kTangentCustom;
         key->Select(kSelect);
         key->m_outHandle.Select(kSelect);
         // Above the limit: the step pulls every moving point down with it.
         Link(kAxisX, {&key->m_outHandle, Key(g, 1, 0)});
         Link(kAxisX, {Key(g, 2, 0), Key(g, 2, 3)});
         g.SetLimits(kNoLimit, kNoLimit, kNoLimit, 3);
         g.dragPoint = key;
       },
       nullptr, 10, -10, {0}, {2}},
      {"a removed key's neighbours stay linked",
       [](RecordingGraph& g) {
         for (double c = 0; c < 3; ++c) AddCurveTo(g, {{0, c}, {1, c + 0.5}, {2, c}});
         Link(kAxisX, {Key(g, 0, 0), Key(g, 1, 0), Key(g, 2, 0)});
         Key(g, 0, 0)->Select(kSelect);
         g.dragPoint = Key(g, 0, 0);
       },
       [](RecordingGraph& g) { g.GetCurve(1)->RemovePoint(Key(g, 1, 0)); },
       10, 10, {0, 2}, {1}},
      {"a removed link's curve is left",
       [](RecordingGraph& g) {
         for (double c = 0; c < 2; ++c) AddCurveTo(g, {{0, c}, {1, c + 0.5}, {2, c}});
         Link(kAxisX, {Key(g, 0, 1), Key(g, 1, 1)});
         Key(g, 0, 1)->Select(kSelect);
         g.dragPoint = Key(g, 0, 1);
       },
       [](RecordingGraph& g) { g.GetCurve(1)->RemovePoint(Key(g, 1, 1)); },
       -10, 0, {0}, {1}},
  };
  constexpr double kUntouched = -12345;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingGraph stepped, walked;
    for (RecordingGraph* g : {&stepped, &walked}) {
      row.build(*g);
      g->ResetAnchors();
      if (row.between != nullptr) {
        if (g == &stepped) {
          g->DragStep(row.dx, row.dy);
        } else {
          FullWalkStep(*g, row.dx, row.dy);
        }
        row.between(*g);
      }
      g->TakeLog();
    }
    for (int c : row.unreached) {
      for (int k = 0; k < stepped.GetCurve(c)->PointCount(); ++k) {
        Key(stepped, c, k)->m_dragStartX = kUntouched;
      }
    }
    stepped.DragStep(row.dx, row.dy);
    FullWalkStep(walked, row.dx, row.dy);
    EXPECT_EQ(Positions(stepped), Positions(walked));
    const Log log = stepped.TakeLog();
    EXPECT_EQ(log, walked.TakeLog());
    for (int c : row.reported) {
      const std::string prefix = "moved c" + std::to_string(c) + "k";
      EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                              [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }))
          << "curve " << c << " reports a move";
    }
    for (int c : row.unreached) {
      for (int k = 0; k < stepped.GetCurve(c)->PointCount(); ++k) {
        EXPECT_EQ(Key(stepped, c, k)->m_dragStartX, kUntouched) << "curve " << c << " key " << k;
      }
    }
    for (int c = 0; c < stepped.CurveCount(); ++c) {
      for (int k = 0; k < stepped.GetCurve(c)->PointCount(); ++k) {
        const CCurvePoint* key = Key(stepped, c, k);
        EXPECT_FALSE(key->m_stepReached || key->m_inHandle.m_stepReached || key->m_outHandle.m_stepReached)
            << "no mark outlives the step: curve " << c << " key " << k;
      }
    }
  }
}

TEST_F(CurveGraphModel, HandlesShowTheTangentsTheCurveUsesAndCustomOnesStay) {
  CCurve* curve = CurveWith({{0, 0}, {1, 1}, {2, 0}, {3, 2}});
  CCurvePoint* cardinal = curve->GetPoint(1);
  CZVKQv2dHermiteInterpolator* used = curve->GetInterpolator();
  const XG_3dVector in = used->PointIncomingTangent(cardinal->GetKeyIndex());
  const XG_3dVector out = used->PointOutgoingTangent(cardinal->GetKeyIndex());
  EXPECT_DOUBLE_EQ(cardinal->m_inHandle.m_x, -in.x);
  EXPECT_DOUBLE_EQ(cardinal->m_inHandle.m_y, -in.y);
  EXPECT_DOUBLE_EQ(cardinal->m_outHandle.m_x, out.x);
  EXPECT_DOUBLE_EQ(cardinal->m_outHandle.m_y, out.y);
  EXPECT_NE(cardinal->m_outHandle.m_x, 0.07) << "placed, not the first offset";

  // Custom handles hold the tangent: eases and rebuilds leave them as set,
  // and the curve takes them as they are (divided by the tangent scale).
  CCurvePoint* custom = curve->GetPoint(2);
  MakeCustom(custom, {-0.5, 0.25}, {0.4, -0.3});
  custom->SetEaseIn(0.5);
  custom->SetAutoEase(true);
  for (int i = 0; i < 3; ++i) curve->Rebuild();
  EXPECT_EQ(custom->m_inHandle.m_x, -0.5);
  EXPECT_EQ(custom->m_inHandle.m_y, 0.25);
  EXPECT_EQ(custom->m_outHandle.m_x, 0.4);
  EXPECT_EQ(custom->m_outHandle.m_y, -0.3);
  const XG_3dVector customOut = curve->GetInterpolator()->PointOutgoingTangent(custom->GetKeyIndex());
  EXPECT_DOUBLE_EQ(customOut.x, 0.4);

  // A last key removed and made again as it was (often at the same address)
  // is built like any new key.
  curve->RemovePoint(curve->GetPoint(3));
  CCurvePoint* again = curve->AddPoint(3, 2, kTangentCardinal);
  EXPECT_EQ(again->GetKeyIndex(), 3);
  EXPECT_DOUBLE_EQ(again->m_inHandle.m_x,
                   -curve->GetInterpolator()->PointIncomingTangent(again->GetKeyIndex()).x);
  EXPECT_NE(again->m_inHandle.m_x, -0.07);
}

// Keys removed here and there and added again, past the first few dozen:
// every key keeps its values and its own handles, in the order added.
TEST_F(CurveGraphModel, KeysRemovedAndAddedAgainKeepTheirValuesInOrder) {
  CCurve* curve = graph.AddCurve();
  std::vector<double> ys;
  for (int i = 0; i < 70; ++i) {
    curve->AddPoint(i, i * 0.5, kTangentCardinal);
    ys.push_back(i * 0.5);
  }
  for (int index : {69, 40, 16, 15, 0, 3}) {
    curve->RemovePoint(curve->GetPoint(index));
    ys.erase(ys.begin() + index);
  }
  for (int i = 0; i < 30; ++i) {
    curve->AddPoint(100 + i, -i, kTangentLinear);
    ys.push_back(-i);
  }
  ASSERT_EQ(curve->PointCount(), static_cast<int>(ys.size()));
  for (int i = 0; i < curve->PointCount(); ++i) {
    const CCurvePoint* key = curve->GetPoint(i);
    EXPECT_EQ(key->m_y, ys[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(key->m_inHandle.GetKey(), key) << i;
    EXPECT_EQ(key->m_outHandle.GetKey(), key) << i;
    EXPECT_EQ(key->m_outHandle.GetTangentType(), i < 64 ? kTangentCardinal : kTangentLinear) << i;
  }
  EXPECT_NE(curve->GetInterpolator(), nullptr);
}

TEST_F(CurveGraphModel, RemovingAKeyIsToldBeforeItGoesAndUnlinksIt) {
  // Curves leave the graph before their keys go, so their keys have no label then.
  const Log pair{"removing ?", "deleted ?"};
  Log everything;
  for (int i = 0; i < 5; ++i) everything.insert(everything.end(), pair.begin(), pair.end());
  const struct {
    const char* name;
    void (*remove)(RecordingGraph& graph);
    Log log;
  } rows[] = {
      {"delete selected", [](RecordingGraph& g) { g.DeleteSelected(); },
       {"removing c0k1", "deleted c0k1", "deleted keys"}},
      {"remove point",
       [](RecordingGraph& g) { g.GetCurve(0)->RemovePoint(g.GetCurve(0)->GetPoint(1)); },
       {"removing c0k1", "deleted c0k1"}},
      {"remove all curves", [](RecordingGraph& g) { g.RemoveAllCurves(); }, everything},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    graph.RemoveAllCurves();
    CCurve* curve = CurveWith({{0, 0}, {1, 1}, {2, 0}});
    CCurve* other = CurveWith({{1, 3}, {2, 3}});
    XG_SimpleArray<CBasePoint*> chain;
    chain.Append(other->GetPoint(0));
    chain.Append(curve->GetPoint(1));
    chain.Append(other->GetPoint(1));
    ASSERT_TRUE(LinkPointsOnAxis(chain, kAxisX));
    curve->GetPoint(1)->Select(kSelect);
    // The window's drag point: the removed key's handle.
    graph.dragPoint = &curve->GetPoint(1)->m_inHandle;
    graph.TakeLog();
    row.remove(graph);
    EXPECT_EQ(graph.TakeLog(), row.log);
    EXPECT_EQ(graph.dragPoint, nullptr);
    if (graph.CurveCount() == 2) {
      EXPECT_EQ(other->GetPoint(0)->m_nextX, other->GetPoint(1));
      EXPECT_EQ(other->GetPoint(1)->m_prevX, other->GetPoint(0));
    }
  }
}

TEST_F(CurveGraphModel, RectangleSelectionTogglesKeysAndHandlesOfEditableCurves) {
  CCurve* curve = CurveWith({{0, 0}, {1, 1}, {2, 0}, {3, 1}});
  CCurve* locked = CurveWith({{1, 1}, {2, 2}});
  locked->SetEditable(false);
  MakeCustom(curve->GetPoint(2), {-0.3, 0}, {0.3, 0});
  curve->GetPoint(2)->Select(kSelect);
  // Pixels x 100..270 hold keys 1 and 2 and key 2's handles.
  graph.SelectInRect(RECT{100, 60, 270, 240}, kToggle);
  EXPECT_TRUE(curve->GetPoint(1)->IsSelected());
  EXPECT_FALSE(curve->GetPoint(2)->IsSelected());
  EXPECT_TRUE(curve->GetPoint(2)->m_inHandle.IsSelected());
  EXPECT_TRUE(curve->GetPoint(2)->m_outHandle.IsSelected());
  EXPECT_FALSE(curve->GetPoint(0)->IsSelected() || curve->GetPoint(3)->IsSelected());
  EXPECT_EQ(locked->CountSelected(true), 0);
  EXPECT_EQ(graph.CountSelected(false), 1);
  EXPECT_EQ(graph.CountSelected(true), 3);
}

TEST_F(CurveGraphModel, ACurveThatIsNotEditableFadesAndLetsNothingGo) {
  const struct {
    COLORREF color;
    COLORREF faded;
  } rows[] = {{0x804000, RGB(89, 108, 128)}, {0x000000, RGB(89, 89, 89)}, {0xFFFFFF, RGB(166, 166, 166)}};
  for (const auto& row : rows) {
    CCurve* curve = CurveWith({{0, 0}, {1, 1}});
    curve->SetColor(row.color);
    EXPECT_EQ(curve->GetDisplayColor(), row.color);
    curve->GetPoint(0)->Select(kSelect);
    curve->SetEditable(false);
    EXPECT_EQ(curve->GetDisplayColor(), row.faded);
    EXPECT_EQ(curve->CountSelected(true), 0);
    EXPECT_EQ(curve->AddPoint(2, 2, kTangentLinear), nullptr);
    curve->GetPoint(0)->Select(kSelect);
    EXPECT_FALSE(curve->GetPoint(0)->IsSelected());
  }
}

TEST_F(CurveGraphModel, ClonesKeepTheUuidAndOwnTheirHandlesAndLinkUuids) {
  CCurve* curve = CurveWith({{0, 0}, {1, 1}});
  CCurvePoint* key = curve->GetPoint(1);
  key->m_tag = 42;
  key->LinkUuids()[CBasePoint::kLinkNextX] = curve->GetId();
  key->SetLinks(kAxisY, curve->GetPoint(0), nullptr);
  CCurvePoint* clone = key->Clone();
  EXPECT_EQ(clone->m_uuid, key->m_uuid);
  EXPECT_EQ(clone->m_tag, 42);
  EXPECT_EQ(clone->m_prevY, curve->GetPoint(0));
  EXPECT_EQ(clone->GetCurve(), curve);
  EXPECT_EQ(clone->m_inHandle.GetKey(), clone);
  EXPECT_EQ(clone->m_outHandle.GetPartner(), &clone->m_inHandle);
  ASSERT_NE(clone->m_linkUuids, key->m_linkUuids);
  EXPECT_EQ(clone->m_linkUuids[CBasePoint::kLinkNextX], curve->GetId());
  delete clone;
  EXPECT_EQ(graph.FindCurve(curve->GetId()), curve);
}

// A drag step rebuilds only the curves it heard changed. Each way of changing
// a curve between two steps must be heard: after RebuildIfChanged the curve
// gives what a full rebuild of its keys gives, and the change did show.
TEST_F(CurveGraphModel, EveryChangeBetweenDragStepsIsRebuilt) {
  struct Case {
    const char* name;
    std::function<void(CCurve*)> change;
  };
  const Case cases[] = {
      {"key y", [](CCurve* c) { c->GetPoint(1)->SetY(2); }},
      {"key x", [](CCurve* c) { c->GetPoint(1)->SetX(0.7); }},
      {"key written directly, then noted",
       [](CCurve* c) {
         c->GetPoint(2)->m_y = -1;
         c->NotePointsChanged();
       }},
      {"tangent type", [](CCurve* c) { c->GetPoint(1)->m_outHandle.SetTangentType(kTangentLinear); }},
      {"tension", [](CCurve* c) { c->GetPoint(1)->m_outHandle.SetTension(0.9); }},
      {"custom handle",
       [](CCurve* c) {
         MakeCustom(c->GetPoint(1), {-0.5, 0}, {0.5, 0});
       }},
      {"custom handle moved",
       [](CCurve* c) {
         MakeCustom(c->GetPoint(1), {-0.5, 0}, {0.5, 0});
         c->Rebuild();
         c->GetPoint(1)->m_outHandle.SetY(0.8);
       }},
      {"key added", [](CCurve* c) { c->AddPoint(2.5, 3, kTangentCardinal); }},
      {"key removed",
       [](CCurve* c) {
         c->GetPoint(1)->Select(kSelect);
         c->DeleteSelectedPoints();
       }},
      {"dragged by the graph",
       [](CCurve* c) {
         CGraph* graph = c->GetGraph();
         c->GetPoint(1)->Select(kSelect);
         graph->ResetAnchors();
         graph->DragStep(10, -30);
       }},
  };
  const double xs[] = {0.25, 0.5, 0.75, 1.25, 1.5, 1.75, 2.25, 2.5, 2.75};
  const auto sample = [&xs](CCurve* curve) {
    std::vector<double> ys;
    for (double x : xs) ys.push_back(curve->GetInterpolator()->Evaluate(x));
    return ys;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    graph.RemoveAllCurves();
    CCurve* other = CurveWith({{0, 1}, {3, 2}});
    CCurve* curve = CurveWith({{0, 0}, {1, 1}, {2, 0}, {3, 1}});
    ASSERT_NE(curve->GetInterpolator(), nullptr);
    const std::vector<double> before = sample(curve);
    const std::vector<double> otherBefore = sample(other);
    c.change(curve);
    curve->RebuildIfChanged();
    other->RebuildIfChanged();
    ASSERT_NE(curve->GetInterpolator(), nullptr);
    const std::vector<double> after = sample(curve);
    EXPECT_NE(after, before) << "the change shows on the curve";
    EXPECT_EQ(sample(other), otherBefore);
    curve->Rebuild();
    EXPECT_EQ(sample(curve), after) << "a full rebuild gives the same curve";
  }
}

// The graph's settings are read by every build: a change of them rebuilds
// a curve whose keys stayed as they were.
TEST_F(CurveGraphModel, GraphSettingsChangedBetweenDragStepsRebuildEveryCurve) {
  CCurve* curve = CurveWith({{0, 0}, {1, 1}, {2, 0}});
  ASSERT_NE(curve->GetInterpolator(), nullptr);
  graph.SetXLimits(-5, 7);
  EXPECT_EQ(curve->GetInterpolator()->XMin(), 0) << "the keys give the domain";
  // The fit mode changes without a rebuild of its own.
  graph.SetXFitMode(1);
  curve->RebuildIfChanged();
  ASSERT_NE(curve->GetInterpolator(), nullptr);
  EXPECT_EQ(curve->GetInterpolator()->XMin(), -5);
  EXPECT_NEAR(curve->GetInterpolator()->XMax(), 7, 1e-6);
}

}  // namespace
