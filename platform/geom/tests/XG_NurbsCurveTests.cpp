/*
 * Unit tests for a NURBS curve: evaluation with derivatives, control vertices in weighted and
 * plain form, rejection of bad knots and sizes, and the rule that trimming, reversing and
 * transforming keep the shape. Two fixtures serve them, a clamped non-rational quadratic with
 * hand-computed values and an unclamped rational cubic. A curve stores order + vertex count - 2
 * knots, and its domain runs from knot[order - 2] to knot[vertex count - 1], counting from zero.
 * The editing tests compare a changed copy with an untouched original.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "XG_NurbsCurve.h"
#include "XG_Xform.h"

namespace {

// The tolerance applies to each coordinate separately, not to the length of the difference.
void ExpectNear(const XG_3dVector& a, const XG_3dVector& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectNear(const XG_3dPoint& a, const XG_3dPoint& b, double tolerance) {
  ExpectNear(a - XG_3dPoint::Origin, b - XG_3dPoint::Origin, tolerance);
}

// Quadratic over two spans: textbook knots 0 0 0 1 2 2 2, stored without the
// outermost pair.
XG_NurbsCurve TwoSpanQuadratic() {
  // Dimension 3, not rational, order 3 (degree 2), 4 control vertices, hence 3 + 4 - 2 = 5 knots
  // and the domain [knot[1], knot[3]] = [0, 2].
  XG_NurbsCurve c(3, false, 3, 4);
  const XG_3dPoint cv[4] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 1}};
  for (int i = 0; i < 4; ++i) c.SetCV(i, cv[i]);
  const double knots[5] = {0, 0, 1, 2, 2};
  for (int i = 0; i < 5; ++i) c.SetKnot(i, knots[i]);
  return c;
}

TEST(XG_NurbsCurve, EvaluatesAQuadraticAsComputedByHand) {
  // Basis on [0, 1]: (1-t)^2, 2t - 1.5t^2, 0.5t^2; on [1, 2] mirrored about t = 1.
  struct Case {
    double t;
    XG_3dPoint point;
    XG_3dVector d1;
  };
  // At t = 0.5 the basis is 0.25, 0.625, 0.125, so x = 0.625 * 1 + 0.125 * 3 = 1 and y = 0.625 * 2
  // + 0.125 * 2 = 1.5.
  const Case cases[] = {
      {0.0, {0, 0, 0}, {2, 4, 0}},       {0.5, {1, 1.5, 0}, {2, 2, 0}}, {1.0, {2, 2, 0}, {2, 0, 0}},
      {1.5, {3, 1.5, 0.25}, {2, -2, 1}}, {2.0, {4, 0, 1}, {2, -4, 2}},
  };
  const XG_NurbsCurve c = TwoSpanQuadratic();
  ASSERT_TRUE(c.IsValid());
  EXPECT_EQ(c.Domain(), XG_Interval(0, 2));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.t);
    XG_3dPoint p;
    XG_3dVector d1, d2;
    ASSERT_TRUE(c.Ev2Der(k.t, p, d1, d2));
    ExpectNear(p, k.point, 1e-14);
    ExpectNear(d1, k.d1, 1e-14);
    // The second derivative is constant on each span.
    ExpectNear(d2, k.t < 1.0 ? XG_3dVector(0, -4, 0) : XG_3dVector(0, -4, 2), 1e-13);
  }
  // At the knot the left-hand second derivative belongs to the first span.
  XG_3dPoint p;
  XG_3dVector d1, d2;
  // The last argument of -1 evaluates from the left. Without it, the loop above got the second
  // span's value at t = 1, whose z is 2 instead of 0.
  ASSERT_TRUE(c.Ev2Der(1.0, p, d1, d2, -1));
  ExpectNear(d2, XG_3dVector(0, -4, 0), 1e-13);
}

TEST(XG_NurbsCurve, ControlVerticesInHomogeneousAndEuclideanForm) {
  XG_NurbsCurve c = TwoSpanQuadratic();
  const XG_3dPoint before = c.PointAt(0.7);
  ASSERT_TRUE(c.MakeRational());
  EXPECT_EQ(c.CVSize(), 4);
  ExpectNear(c.PointAt(0.7), before, 1e-14);

  // Changing a weight rescales the stored coordinates so the vertex stays in place: (1, 2, 0) with
  // weight 2 is held as (2, 4, 0, 2).
  ASSERT_TRUE(c.SetWeight(1, 2.0));
  XG_4dPoint h;
  XG_3dPoint e;
  ASSERT_TRUE(c.GetCV(1, h));
  ASSERT_TRUE(c.GetCV(1, e));
  EXPECT_EQ(h, XG_4dPoint(2, 4, 0, 2));
  EXPECT_EQ(e, XG_3dPoint(1, 2, 0));
  // A Euclidean write keeps the weight; a homogeneous write sets it.
  ASSERT_TRUE(c.SetCV(1, XG_3dPoint(5, 6, 7)));
  ASSERT_TRUE(c.GetCV(1, h));
  EXPECT_EQ(h, XG_4dPoint(10, 12, 14, 2));
  ASSERT_TRUE(c.SetCV(1, XG_4dPoint(3, 3, 3, 3)));
  EXPECT_DOUBLE_EQ(c.Weight(1), 3.0);
  ASSERT_TRUE(c.GetCV(1, e));
  EXPECT_EQ(e, XG_3dPoint(1, 1, 1));

  EXPECT_FALSE(c.MakeNonRational());  // unequal weights
  EXPECT_FALSE(c.GetCV(4, e));
  EXPECT_FALSE(c.SetCV(-1, e));

  XG_NurbsCurve plain = TwoSpanQuadratic();
  // A non-rational curve has no room for a weight, so a homogeneous vertex is accepted only with
  // weight 1, and the curve does not turn rational by itself.
  EXPECT_FALSE(plain.SetCV(0, XG_4dPoint(1, 1, 1, 2)));
  EXPECT_TRUE(plain.SetCV(0, XG_4dPoint(1, 1, 1, 1)));
  EXPECT_FALSE(plain.IsRational());
}

TEST(XG_NurbsCurve, BadKnotVectorsAndSizesAreInvalid) {
  struct Case {
    const char* what;
    double knots[5];
  };
  const Case cases[] = {
      {"decreasing", {0, 0, 1, 0.5, 2}},
      {"empty domain", {0, 0, 0, 0, 0}},
      {"knot repeated order times", {0, 1, 1, 1, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    XG_NurbsCurve c = TwoSpanQuadratic();
    // SetKnot stores a finite value even when it is out of order with its neighbours; IsValid is
    // what judges the vector as a whole.
    for (int i = 0; i < 5; ++i) c.SetKnot(i, k.knots[i]);
    EXPECT_FALSE(c.IsValid());
  }
  XG_NurbsCurve c = TwoSpanQuadratic();
  EXPECT_FALSE(c.SetKnot(2, NAN));
  // Five knots take indices 0 to 4, so 5 is out of range.
  EXPECT_FALSE(c.SetKnot(5, 1.0));
  c.Destroy();
  EXPECT_FALSE(c.IsValid());
  EXPECT_FALSE(c.Create(3, false, 4, 3));  // fewer vertices than the order
  EXPECT_FALSE(c.Create(4, false, 2, 2));  // dimension
  EXPECT_FALSE(c.Create(3, false, 1, 2));  // order
  XG_NurbsCurve zero_weight = TwoSpanQuadratic();
  // Has to come before the next line, since slot 3 of a vertex holds the weight only in the
  // four-number form.
  zero_weight.MakeRational();
  zero_weight.CV(2)[3] = 0.0;
  EXPECT_FALSE(zero_weight.IsValid());
}

// A rational cubic whose knots are uniform and unclamped: the domain [2, 5]
// does not start or end on a full knot.
XG_NurbsCurve UnclampedRationalCubic() {
  // Order 4 with 6 vertices needs 8 knots, and with knot[i] = i the domain is [knot[2], knot[5]] =
  // [2, 5].
  XG_NurbsCurve c(3, true, 4, 6);
  for (int i = 0; i < 6; ++i) {
    c.SetCV(i, XG_3dPoint(i, (i * 7) % 5, i % 2));
    c.SetWeight(i, 1.0 + 0.3 * i);
  }
  for (int i = 0; i < 8; ++i) c.SetKnot(i, i);
  return c;
}

TEST(XG_NurbsCurve, TrimReverseAndTransformKeepTheGeometry) {
  // Fractions of the domain. On the quadratic they give a part across the inner knot at 1 (0.25 to
  // 1.75), parts ending and starting on that knot, a part inside one span (0.5 to 0.6), and the
  // whole curve.
  const double parts[][2] = {{0.125, 0.875}, {0, 0.5}, {0.5, 1}, {0.25, 0.3}, {0, 1}};
  for (const XG_NurbsCurve& original : {TwoSpanQuadratic(), UnclampedRationalCubic()}) {
    ASSERT_TRUE(original.IsValid());
    for (const auto& fractions : parts) {
      const XG_Interval part(original.Domain().ParameterAt(fractions[0]),
                             original.Domain().ParameterAt(fractions[1]));
      SCOPED_TRACE(part[0]);
      XG_NurbsCurve c = original;
      ASSERT_TRUE(c.Trim(part));
      EXPECT_TRUE(c.IsValid());
      EXPECT_EQ(c.Domain(), part);
      for (double s = 0.0; s <= 1.0; s += 0.125) {
        // Trimming keeps the parameterization, so both curves are compared at the same t.
        const double t = part.ParameterAt(s);
        ExpectNear(c.PointAt(t), original.PointAt(t), 1e-13);
      }
    }
  }
  const XG_NurbsCurve original = TwoSpanQuadratic();
  XG_NurbsCurve c = original;
  // Refused because 2.5 lies past the domain's end, and next because the interval decreases. Both
  // must leave c unchanged, as it is reversed and compared with the original below.
  EXPECT_FALSE(c.Trim(XG_Interval(1.5, 2.5)));
  EXPECT_FALSE(c.Trim(XG_Interval(1.5, 1.0)));

  ASSERT_TRUE(c.Reverse());
  // Reversing negates the parameter, so [0, 2] becomes [-2, 0] and the point at -t is the old
  // point at t.
  EXPECT_EQ(c.Domain(), XG_Interval(-2, 0));
  for (double t = 0.0; t <= 2.0; t += 0.25) ExpectNear(c.PointAt(-t), original.PointAt(t), 1e-14);

  XG_Xform move;
  move.Rotation(0.7, XG_3dVector(1, 1, 0), XG_3dPoint(1, 2, 3));
  c = original;
  c.MakeRational();
  // Unequal weights, together with a rotation centre away from the origin, check that the
  // translation part is scaled by each vertex's weight.
  c.SetWeight(2, 0.5);
  // The duplicate is a separate heap object that this test must delete; c stays unmoved as the
  // reference.
  XG_NurbsCurve* moved = c.Duplicate();
  ASSERT_NE(moved, nullptr);
  ASSERT_TRUE(moved->Transform(move));
  for (double t = 0.0; t <= 2.0; t += 0.25)
    ExpectNear(moved->PointAt(t), move * c.PointAt(t), 1e-13);
  delete moved;
}

}  // namespace
