/*
 * Checks that XG_MakeCurvePolyline turns curves into point lists that are close enough, not
 * wastefully dense, and untouched when the call fails. Curved input is judged in both directions:
 * the points must lie on the curve, and the densely probed curve must lie near the segments.
 * Straight input must return its own end points or corners, and unusable input must be refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "XG_ArcCurve.h"
#include "XG_CurvePolyline.h"
#include "XG_Line.h"
#include "XG_LineCurve.h"
#include "XG_NurbsCurve.h"
#include "XG_PolylineCurve.h"

namespace {

// The distance from a point to the nearest segment of the polyline.
double DistanceToPolyline(const XG_SimpleArray<XG_3dPoint>& points, const XG_3dPoint& p) {
  // With fewer than two points the result stays infinite, so a degenerate polyline fails the
  // tolerance check.
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i + 1 < points.Count(); ++i)
    best = std::min(best, XG_Line(points[i], points[i + 1]).DistanceTo(p, true));
  return best;
}

// A planar cubic with an inflection in its middle span: an S whose span
// midpoint sits on its chord.
XG_NurbsCurve SCurve() {
  // At the middle parameter the y value is (0 + 3*3 - 3*3 + 0) / 8 = 0, on the chord from (0,0,0)
  // to (3,0,0). A flatness test that looked only there would take the S for a straight line.
  XG_NurbsCurve c(3, false, 4, 4);
  const XG_3dPoint cv[4] = {{0, 0, 0}, {1, 3, 0}, {2, -3, 0}, {3, 0, 0}};
  for (int i = 0; i < 4; ++i) c.SetCV(i, cv[i]);
  c.MakeClampedUniformKnotVector();
  return c;
}

TEST(XG_CurvePolyline, StaysWithinTheChordToleranceOfTheCurve) {
  const XG_ArcCurve circle(XG_Circle(XG_3dPoint(1, 2, 3), 3.0));
  XG_NurbsCurve nurbs_circle;
  ASSERT_EQ(circle.GetNurbForm(nurbs_circle), 1);
  XG_Arc shallow;
  ASSERT_TRUE(shallow.Create(XG_Circle(XG_3dPoint(0, 0, 0), 10.0), 0.3));
  const XG_ArcCurve arc(shallow);
  struct Case {
    const char* name;
    // A reference, yet the SCurve() temporary in the table is safe to use: brace initialization
    // extends its life to that of the array.
    const XG_Curve& curve;
    int min_points;
  };
  const Case cases[] = {
      {"circle", circle, 30},
      {"circle as NURBS", nurbs_circle, 30},
      {"shallow arc", arc, 5},
      {"S-shaped cubic", SCurve(), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.curve.IsValid());
    // The call below relies on its default tolerance, so this bound matches only while that
    // default is the same constant.
    const double tolerance =
        XG_ChordTolerance(c.curve.BoundingBox(), XG_DefaultRelativeChordTolerance);
    XG_SimpleArray<XG_3dPoint> points;
    ASSERT_TRUE(XG_MakeCurvePolyline(c.curve, points));
    EXPECT_GE(points.Count(), c.min_points);
    EXPECT_LT(points.Count(), 2000);
    EXPECT_EQ(points[0], c.curve.PointAtStart());
    EXPECT_EQ(*points.Last(), c.curve.PointAtEnd());
    // Points on the curve, and the curve (densely probed) near the polyline.
    for (int i = 0; i < points.Count(); ++i) {
      double t = 0.0;
      ASSERT_TRUE(c.curve.GetClosestPoint(points[i], &t));
      EXPECT_LT(points[i].DistanceTo(c.curve.PointAt(t)), 1.0e-9);
    }
    const XG_Interval domain = c.curve.Domain();
    double worst = 0.0;
    for (int k = 0; k <= 4000; ++k)
      worst = std::max(worst, DistanceToPolyline(points, c.curve.PointAt(domain.ParameterAt(k / 4000.0))));
    EXPECT_LE(worst, tolerance);
    // Halving a segment cuts the chord error of a smooth curve to about a quarter. Starting near
    // the tolerance, one needless halving still passes, but two leave about a sixteenth and fail.
    EXPECT_GT(worst, tolerance / 8.0);  // and not refined far beyond it
  }
}

TEST(XG_CurvePolyline, StraightCurvesGiveTheirOwnPoints) {
  XG_SimpleArray<XG_3dPoint> points;
  ASSERT_TRUE(XG_MakeCurvePolyline(XG_LineCurve({1, 2, 3}, {4, 6, 3}), points));
  ASSERT_EQ(points.Count(), 2);
  EXPECT_EQ(points[0], XG_3dPoint(1, 2, 3));
  EXPECT_EQ(points[1], XG_3dPoint(4, 6, 3));

  XG_SimpleArray<XG_3dPoint> corners;
  for (const XG_3dPoint& p : {XG_3dPoint(0, 0, 0), XG_3dPoint(1, 0, 0), XG_3dPoint(1, 1, 0),
                              XG_3dPoint(0, 1, 2), XG_3dPoint(0, 0, 0)})
    corners.Append(p);
  // The array still holds the two points of the line, so a count of five also shows that old
  // contents are replaced. The repeated first corner that closes the loop must be kept.
  ASSERT_TRUE(XG_MakeCurvePolyline(XG_PolylineCurve(corners), points));
  ASSERT_EQ(points.Count(), corners.Count());
  for (int i = 0; i < corners.Count(); ++i) EXPECT_EQ(points[i], corners[i]);
}

TEST(XG_CurvePolyline, RefusesWhatCannotBeSampledAndLeavesTheOutputAlone) {
  XG_NurbsCurve not_finite = SCurve();
  // One bad coordinate in an otherwise usable curve is enough for refusal.
  not_finite.CV(1)[1] = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    const XG_Curve& curve;
    double relative_tolerance;
  };
  const Case cases[] = {
      {"empty curve", XG_NurbsCurve(), XG_DefaultRelativeChordTolerance},
      {"vertex not a number", not_finite, XG_DefaultRelativeChordTolerance},
      {"line of no length", XG_LineCurve({1, 1, 1}, {1, 1, 1}), XG_DefaultRelativeChordTolerance},
      {"zero tolerance", SCurve(), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XG_SimpleArray<XG_3dPoint> points;
    // A marker that must survive the failed call, which rules out clearing the output or filling
    // it before the input is known to be usable.
    points.Append(XG_3dPoint(7, 7, 7));
    EXPECT_FALSE(XG_MakeCurvePolyline(c.curve, points, c.relative_tolerance));
    ASSERT_EQ(points.Count(), 1);
    EXPECT_EQ(points[0], XG_3dPoint(7, 7, 7));
  }
}

}  // namespace
