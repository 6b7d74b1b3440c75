/*
 * Tests the line, arc, polyline and NURBS curves against results known in advance: lengths,
 * closest points, tangents, closedness and the exactness of an arc's rational form. Small builders
 * supply the shapes, and the tests reach them mostly through the common curve interface, so one
 * table or loop covers several classes. Editing operations run on duplicates, which leaves the
 * source curve available as the reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "XG_ArcCurve.h"
#include "XG_LineCurve.h"
#include "XG_NurbsCurve.h"
#include "XG_PolylineCurve.h"
#include "XG_Xform.h"

namespace {

// A cubic over three spans with uneven knots, bent in all three directions.
XG_NurbsCurve Cubic() {
  // Order 4 with 6 vertices takes 4 + 6 - 2 = 8 knots. The domain is 0 to 3, with inner knots at
  // 0.7 and 2.
  XG_NurbsCurve c(3, false, 4, 6);
  const XG_3dPoint cv[6] = {{0, 0, 0}, {1, 3, 0}, {4, 4, 1}, {6, 0, 2}, {8, -2, 0}, {9, 1, 1}};
  for (int i = 0; i < 6; ++i) c.SetCV(i, cv[i]);
  const double knots[8] = {0, 0, 0, 0.7, 2, 3, 3, 3};
  for (int i = 0; i < 8; ++i) c.SetKnot(i, knots[i]);
  return c;
}

// The plane's normal (1, 2, 2) leans away from the axes and its origin is off zero, so a mix-up of
// coordinates can't cancel out.
XG_ArcCurve Circle(double radius) {
  XG_Plane plane(XG_3dPoint(1, -2, 3), XG_3dVector(1, 2, 2));
  return XG_ArcCurve(XG_Circle(plane, radius));
}

// Two legs of length 2. The parameter counts vertices: 0 at the start, 1 at the corner, 2 at the
// end, so 1.5 is the point (2, 1, 0).
XG_PolylineCurve LShape() {
  XG_SimpleArray<XG_3dPoint> points;
  points.Append(XG_3dPoint(0, 0, 0));
  points.Append(XG_3dPoint(2, 0, 0));
  points.Append(XG_3dPoint(2, 2, 0));
  return XG_PolylineCurve(points);
}

// Adds up chords between evenly spaced parameters, which gives a length that is never too long
// apart from rounding. On a smooth curve the shortfall drops with the square of the segment count,
// so 200000 segments leave it far below the tolerance used with it.
double PolylineLength(const XG_Curve& c, int segments) {
  const XG_Interval d = c.Domain();
  double sum = 0.0;
  XG_3dPoint prev = c.PointAt(d[0]);
  for (int i = 1; i <= segments; ++i) {
    const XG_3dPoint p = c.PointAt(d.ParameterAt(static_cast<double>(i) / segments));
    sum += p.DistanceTo(prev);
    prev = p;
  }
  return sum;
}

TEST(XG_ArcCurve, NurbsFormIsTheExactCircle) {
  XG_Plane plane(XG_3dPoint(1, -2, 3), XG_3dVector(1, 2, 2));
  const double pi = XG_PI;
  // A full turn, a quarter, two arcs that start off zero, and one whose interval decreases, from 2
  // to about -1.77.
  const XG_Interval angles[] = {
      {0, 2 * pi}, {0, 0.5 * pi}, {0.3, 0.3 + 0.75 * pi}, {-1, -1 + 1.5 * pi}, {2, 2 - 1.2 * pi}};
  for (const XG_Interval& angle : angles) {
    SCOPED_TRACE(angle.Length());
    XG_Arc arc;
    ASSERT_TRUE(arc.Create(plane, 2.5, angle));
    const XG_ArcCurve curve(arc);
    XG_NurbsCurve nurbs;
    ASSERT_EQ(curve.GetNurbForm(nurbs), 1);
    ASSERT_TRUE(nurbs.IsValid());
    // No polynomial curve traces a circular arc exactly, so the form has to carry weights; order 3
    // is the lowest that can do it.
    EXPECT_TRUE(nurbs.IsRational());
    EXPECT_EQ(nurbs.Order(), 3);
    EXPECT_EQ(nurbs.Domain(), curve.Domain());
    EXPECT_LT(nurbs.PointAtStart().DistanceTo(arc.StartPoint()), 1e-12);
    EXPECT_LT(nurbs.PointAtEnd().DistanceTo(arc.EndPoint()), 1e-12);
    // Closed exactly when the arc is a full circle, which only the first interval gives.
    EXPECT_EQ(nurbs.IsClosed(), arc.IsCircle());
    for (int i = 0; i <= 1000; ++i) {
      const XG_3dPoint p = nurbs.PointAt(nurbs.Domain().ParameterAt(i / 1000.0));
      // The right distance from the centre and no distance from the plane together put the point
      // on the circle; either one alone would also accept points off it.
      ASSERT_NEAR(p.DistanceTo(plane.origin), 2.5, 1e-12) << i;
      ASSERT_NEAR(plane.DistanceTo(p), 0.0, 1e-12) << i;
    }
    // The rational form runs the same way round and covers the same angles.
    double length = 0.0;
    ASSERT_TRUE(nurbs.GetLength(&length));
    EXPECT_NEAR(length, arc.Length(), 1e-8 * arc.Length());
  }
}

TEST(XG_Curve, LengthsOfALineACircleAndACubic) {
  const double r = 1.75;
  const XG_NurbsCurve cubic = Cubic();
  // NurbsCurve returns a new object that the caller owns.
  const std::unique_ptr<XG_NurbsCurve> circle_nurbs(Circle(r).NurbsCurve());
  ASSERT_NE(circle_nurbs, nullptr);
  struct Case {
    const char* what;
    const XG_Curve* curve;
    double expected;
  };
  // The ends differ by (3, 4, 12), so the length is exactly 13.
  const XG_LineCurve line(XG_3dPoint(1, 2, 3), XG_3dPoint(4, 6, 15));
  const XG_ArcCurve circle = Circle(r);
  const XG_PolylineCurve polyline = LShape();
  const Case cases[] = {
      {"line", &line, 13.0},
      {"circle", &circle, 2 * XG_PI * r},
      {"circle as rational NURBS", circle_nurbs.get(), 2 * XG_PI * r},
      {"polyline", &polyline, 4.0},
      {"cubic against a fine polyline", &cubic, PolylineLength(cubic, 200000)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    double length = 0.0;
    ASSERT_TRUE(k.curve->GetLength(&length));
    // The tolerance is relative, so long and short curves are held to the same number of digits.
    EXPECT_NEAR(length, k.expected, 1e-8 * k.expected);
  }
}

TEST(XG_Curve, NormalizedArcLengthPointInvertsTheLength) {
  const XG_NurbsCurve cubic = Cubic();
  const std::unique_ptr<XG_NurbsCurve> circle_nurbs(Circle(2).NurbsCurve());
  const XG_PolylineCurve polyline = LShape();
  const XG_Curve* curves[] = {&cubic, circle_nurbs.get(), &polyline};
  // Includes both ends and values close to them, where a search for the parameter has the least
  // room.
  const double fractions[] = {0.0, 1e-6, 0.1, 0.25, 0.5, 0.8, 0.999, 1.0};
  for (const XG_Curve* curve : curves) {
    double total = 0.0;
    ASSERT_TRUE(curve->GetLength(&total));
    for (double s : fractions) {
      SCOPED_TRACE(s);
      double t = 0.0;
      ASSERT_TRUE(curve->GetNormalizedArcLengthPoint(s, &t));
      double part = 0.0;
      // At fraction 0 there is no piece to trim out, so the parameter must equal the domain's
      // start exactly and the part stays 0.
      if (s > 0.0) {
        std::unique_ptr<XG_Curve> head(static_cast<XG_Curve*>(curve->Duplicate()));
        // Measures the result independently: the piece from the start to t must hold the fraction
        // s of the whole length.
        ASSERT_TRUE(head->Trim(XG_Interval(curve->Domain()[0], t)));
        ASSERT_TRUE(head->GetLength(&part));
      } else {
        EXPECT_EQ(t, curve->Domain()[0]);
      }
      EXPECT_NEAR(part / total, s, 1e-8);
    }
    double t = 0.0;
    EXPECT_FALSE(curve->GetNormalizedArcLengthPoint(1.5, &t));
    // Comparisons with NaN are false, so a range test written as s < 0 || s > 1 would let it
    // through.
    EXPECT_FALSE(curve->GetNormalizedArcLengthPoint(NAN, &t));
  }
  // On the polyline the half length is the corner.
  double t = 0.0;
  ASSERT_TRUE(polyline.GetNormalizedArcLengthPoint(0.5, &t));
  EXPECT_NEAR(t, 1.0, 1e-9);
}

TEST(XG_Curve, ClosestPoints) {
  const XG_LineCurve line(XG_3dPoint(0, 0, 0), XG_3dPoint(10, 0, 0));
  const XG_ArcCurve circle(XG_Circle(XG_3dPoint(0, 0, 0), 2.0));
  const XG_PolylineCurve polyline = LShape();
  struct Case {
    const char* what;
    const XG_Curve* curve;
    XG_3dPoint point;
    double expected_t;
  };
  // The expected parameters follow from the shapes. For the circle, (3, 3, 1) lies in the
  // direction of 45 degrees, hence a quarter of pi; (5, -1e-3, 0) lies 2e-4 radians before the
  // seam, so the answer belongs at the end of the domain and not at its start.
  const Case cases[] = {
      {"line inside", &line, {4, 3, 0}, 0.4},
      {"line before its start", &line, {-5, 1, 0}, 0.0},
      {"line after its end", &line, {12, -1, 7}, 1.0},
      {"circle", &circle, {3, 3, 1}, 0.25 * XG_PI},
      {"circle near angle zero", &circle, {5, -1e-3, 0}, 2 * XG_PI - 2e-4},
      {"polyline second leg", &polyline, {3, 1, 0}, 1.5},
      {"polyline corner", &polyline, {3, -1, 0}, 1.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    double t = -1.0;
    ASSERT_TRUE(k.curve->GetClosestPoint(k.point, &t));
    // Compares points rather than parameters, so the tolerance is a distance whatever the curve's
    // parametrisation.
    EXPECT_NEAR(k.curve->PointAt(t).DistanceTo(k.curve->PointAt(k.expected_t)), 0.0, 1e-7);
  }

  // A cubic: the answer is perpendicular and no denser sample is nearer.
  const XG_NurbsCurve cubic = Cubic();
  const XG_3dPoint points[] = {{3, 1, 5}, {5, 5, 0}, {-2, -2, 0}, {7, -1, 1}};
  for (const XG_3dPoint& p : points) {
    double t = 0.0;
    ASSERT_TRUE(cubic.GetClosestPoint(p, &t));
    const double d = cubic.PointAt(t).DistanceTo(p);
    // 3001 samples over the domain 0 to 3 guard against an answer that is only a local minimum.
    for (int i = 0; i <= 3000; ++i) ASSERT_GE(cubic.PointAt(i / 1000.0).DistanceTo(p), d - 1e-12);
    // At an end of the curve the nearest point need not be perpendicular, so only inner answers
    // are tested for it.
    if (t > 0.0 && t < 3.0) {
      const XG_3dVector tangent = cubic.TangentAt(t);
      EXPECT_NEAR(XG_DotProduct(cubic.PointAt(t) - p, tangent), 0.0, 1e-9);
    }
  }
  double t = 0.0;
  // The last argument limits the distance. The point is 3 away from the line, so a limit of 2
  // refuses it and 3.5 accepts it.
  EXPECT_FALSE(line.GetClosestPoint(XG_3dPoint(5, 3, 0), &t, 2.0));
  EXPECT_TRUE(line.GetClosestPoint(XG_3dPoint(5, 3, 0), &t, 3.5));
}

// A quadratic through the three control points over [0, 1].
XG_NurbsCurve Quadratic(const XG_3dPoint& a, const XG_3dPoint& b, const XG_3dPoint& c) {
  XG_NurbsCurve q(3, false, 3, 3);
  q.SetCV(0, a);
  q.SetCV(1, b);
  q.SetCV(2, c);
  // Order 3 with 3 vertices takes 3 + 3 - 2 = 4 knots.
  const double knots[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) q.SetKnot(i, knots[i]);
  return q;
}

TEST(XG_Curve, TangentsAreUnitAndHeadOnWhereTheSpeedVanishes) {
  const XG_ArcCurve circle(XG_Circle(XG_3dPoint(0, 0, 0), 2.0));
  const XG_LineCurve line(XG_3dPoint(1, 1, 1), XG_3dPoint(1, 4, 5));
  // Doubled control points stop the curve at one end; it still heads from
  // the start towards the far point, and arrives along the same line.
  const XG_NurbsCurve stillAtStart = Quadratic({0, 0, 0}, {0, 0, 0}, {4, 3, 0});
  const XG_NurbsCurve stillAtEnd = Quadratic({0, 0, 0}, {4, 3, 0}, {4, 3, 0});
  const struct {
    const char* what;
    const XG_Curve* curve;
    double t;
    XG_3dVector expected;
  } cases[] = {
      {"circle", &circle, 0.5 * XG_PI, {-1, 0, 0}},
      {"line", &line, 0.3, {0, 0.6, 0.8}},
      {"speed 0 at the start", &stillAtStart, 0.0, {0.8, 0.6, 0}},
      {"speed 0 at the end", &stillAtEnd, 1.0, {0.8, 0.6, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The length of the difference checks direction, sense and unit length in one number.
    EXPECT_LT((c.curve->TangentAt(c.t) - c.expected).Length(), 1e-12);
  }
  // A curve that never moves has no direction.
  const XG_NurbsCurve still = Quadratic({1, 2, 3}, {1, 2, 3}, {1, 2, 3});
  EXPECT_TRUE(still.TangentAt(0.5).IsZero());
}

// Each operation gets its own duplicate, so an earlier change can't hide in a later comparison.
TEST(XG_Curve, DuplicateTransformTrimAndReverseKeepTheGeometry) {
  XG_Xform xform;
  xform.Rotation(1.1, XG_3dVector(0, 1, 1), XG_3dPoint(2, 0, -1));
  XG_Xform scale;
  scale.Scale(XG_3dPoint(1, 1, 1), 2.5);
  // The product applies the rotation first and the scale second. The scale is the same in all
  // directions, as an uneven one would turn the arc into an ellipse.
  xform = scale * xform;

  XG_Arc arc;
  ASSERT_TRUE(arc.Create(XG_Plane(XG_3dPoint(1, 1, 0), XG_3dVector(0, 0, 1)), 3, 2.0));
  const XG_ArcCurve arc_curve(arc);
  const XG_LineCurve line(XG_3dPoint(1, 2, 3), XG_3dPoint(-3, 0, 2));
  const XG_PolylineCurve polyline = LShape();
  const XG_NurbsCurve cubic = Cubic();
  const XG_Curve* curves[] = {&arc_curve, &line, &polyline, &cubic};
  for (const XG_Curve* curve : curves) {
    SCOPED_TRACE(curve->ClassId()->ClassName());
    ASSERT_TRUE(curve->IsValid());
    const XG_Interval d = curve->Domain();

    std::unique_ptr<XG_Curve> copy(static_cast<XG_Curve*>(curve->Duplicate()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ClassId(), curve->ClassId());
    ASSERT_TRUE(copy->Transform(xform));
    // Ten additions of 0.1 come to slightly less than 1, so the loop takes eleven samples and the
    // last lies just inside the end of the domain.
    for (double s = 0.0; s <= 1.0; s += 0.1) {
      const double t = d.ParameterAt(s);
      EXPECT_LT(copy->PointAt(t).DistanceTo(xform * curve->PointAt(t)), 1e-12);
    }

    std::unique_ptr<XG_Curve> reversed(static_cast<XG_Curve*>(curve->Duplicate()));
    ASSERT_TRUE(reversed->Reverse());
    // Reversing negates the parameters as well as the direction. The polyline's domain 0 to 2
    // becomes -2 to 0, and its old point at 0.5 is then found at -0.5.
    EXPECT_EQ(reversed->Domain(), XG_Interval(-d[1], -d[0]));
    for (double s = 0.0; s <= 1.0; s += 0.1) {
      const double t = d.ParameterAt(s);
      EXPECT_LT(reversed->PointAt(-t).DistanceTo(curve->PointAt(t)), 1e-12);
    }

    std::unique_ptr<XG_Curve> part(static_cast<XG_Curve*>(curve->Duplicate()));
    // Trimming keeps the parameters, so the part and the source are compared at the same t. On the
    // polyline this leaves 0.4 to 1.4, with the corner at 1 still inside.
    const XG_Interval sub(d.ParameterAt(0.2), d.ParameterAt(0.7));
    ASSERT_TRUE(part->Trim(sub));
    EXPECT_EQ(part->Domain(), sub);
    for (double s = 0.0; s <= 1.0; s += 0.1) {
      const double t = sub.ParameterAt(s);
      EXPECT_LT(part->PointAt(t).DistanceTo(curve->PointAt(t)), 1e-12);
    }
    // An interval that starts before the curve's domain is refused rather than extended or
    // clipped.
    EXPECT_FALSE(part->Trim(XG_Interval(d[0] - 1.0, d[1])));

    // The NURBS form goes through the same points at the same parameters
    // (the arc's runs through them at another speed).
    std::unique_ptr<XG_NurbsCurve> nurbs(curve->NurbsCurve());
    ASSERT_NE(nurbs, nullptr);
    EXPECT_EQ(nurbs->Domain(), d);
    for (double s = 0.0; s <= 1.0; s += 0.1) {
      double t = 0.0;
      // Finding the nearest parameter first allows for the arc, whose NURBS form reaches the same
      // points at other parameters.
      ASSERT_TRUE(curve->GetClosestPoint(nurbs->PointAt(d.ParameterAt(s)), &t));
      EXPECT_LT(curve->PointAt(t).DistanceTo(nurbs->PointAt(d.ParameterAt(s))), 1e-12);
    }
    const XG_BoundingBox box = curve->BoundingBox();
    ASSERT_TRUE(box.IsValid());
    for (double s = 0.0; s <= 1.0; s += 0.01) {
      const XG_3dPoint p = curve->PointAt(d.ParameterAt(s));
      // Checks only that the box holds the curve, with a little slack for rounding; a box larger
      // than needed passes too.
      EXPECT_TRUE(p.x >= box.m_min.x - 1e-12 && p.x <= box.m_max.x + 1e-12 &&
                  p.y >= box.m_min.y - 1e-12 && p.y <= box.m_max.y + 1e-12 &&
                  p.z >= box.m_min.z - 1e-12 && p.z <= box.m_max.z + 1e-12);
    }
  }
}

TEST(XG_Curve, ClosedTest) {
  EXPECT_TRUE(Circle(1).IsClosed());
  // Three distinct corners, with the fourth point repeating the first; that repetition is what
  // closes the polyline.
  XG_SimpleArray<XG_3dPoint> square;
  for (const XG_3dPoint& p :
       {XG_3dPoint(0, 0, 0), XG_3dPoint(1, 0, 0), XG_3dPoint(1, 1, 0), XG_3dPoint(0, 0, 0)})
    square.Append(p);
  EXPECT_TRUE(XG_PolylineCurve(square).IsClosed());
  std::unique_ptr<XG_NurbsCurve> nurbs(Circle(1).NurbsCurve());
  EXPECT_TRUE(nurbs->IsClosed());
  EXPECT_FALSE(LShape().IsClosed());
  EXPECT_FALSE(Cubic().IsClosed());
}

}  // namespace
