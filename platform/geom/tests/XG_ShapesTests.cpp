/*
 * Checks the basic shapes and the interval type against results small enough to work out by hand.
 * Each test builds its own objects on the stack, so the tests share nothing and can run in any
 * order. Inside a test the order does matter: one object is grown, transformed or created again in
 * place, and later expectations read what the earlier steps left. Most shapes are also given input
 * that has no meaningful result, such as a zero radius or a stretch that would bend a circle into
 * an ellipse, and must answer false.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "XG_Arc.h"
#include "XG_BoundingBox.h"
#include "XG_Circle.h"
#include "XG_Cone.h"
#include "XG_Cylinder.h"
#include "XG_Interval.h"
#include "XG_Line.h"
#include "XG_Plane.h"
#include "XG_Sphere.h"
#include "XG_Xform.h"

namespace {

// The tolerance bounds each coordinate on its own, not the distance between the points. A
// tolerance of 0.0 asks for equality.
void ExpectNear(const XG_3dPoint& a, const XG_3dPoint& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The axis runs through the origin. In a product the right-hand factor acts first, so
// Rotation(...) * s scales and then turns.
XG_Xform Rotation(double angle, const XG_3dVector& axis) {
  XG_Xform r;
  r.Rotation(angle, axis, XG_3dPoint::Origin);
  return r;
}

TEST(XG_BoundingBox, GrowsFromEmptyByPointsAndBoxes) {
  XG_BoundingBox box;
  EXPECT_FALSE(box.IsValid());
  box.Grow(XG_3dPoint::UnsetPoint);  // ignored
  EXPECT_FALSE(box.IsValid());
  box.Grow(XG_3dPoint(1, 2, 3));
  ASSERT_TRUE(box.IsValid());
  EXPECT_EQ(box.m_min, box.m_max);
  // Only the sides the point lies beyond move: x min drops from 1 to -1, y max rises from 2 to 5,
  // and z stays flat at 3.
  box.Grow(XG_3dPoint(-1, 5, 3));
  EXPECT_EQ(box.m_min, XG_3dPoint(-1, 2, 3));
  EXPECT_EQ(box.m_max, XG_3dPoint(1, 5, 3));
  EXPECT_EQ(box.Center(), XG_3dPoint(0, 3.5, 3));

  box.Grow(XG_BoundingBox());  // an empty box adds nothing
  EXPECT_EQ(box.m_max, XG_3dPoint(1, 5, 3));

  // The two corners are given out of order in x and y; the constructor sorts each axis by itself.
  const XG_BoundingBox other(XG_3dPoint(10, 0, 0), XG_3dPoint(0, -10, 4));
  EXPECT_EQ(other.m_min, XG_3dPoint(0, -10, 0));
  const XG_BoundingBox u = XG_BoundingBox::Union(box, other);
  EXPECT_EQ(u.m_min, XG_3dPoint(-1, -10, 0));
  EXPECT_EQ(u.m_max, XG_3dPoint(10, 5, 4));
  // An empty box must be neutral in a union. If its unset corners took part in the minimum and
  // maximum, they would spoil the result.
  EXPECT_EQ(XG_BoundingBox::Union(XG_BoundingBox(), other).m_min, other.m_min);
  EXPECT_FALSE(XG_BoundingBox::Union(XG_BoundingBox(), XG_BoundingBox()).IsValid());

  // The index works as three bits, one per axis, a set bit taking the maximum. Corner 5 is binary
  // 101: x and z from the maximum, y from the minimum.
  XG_3dPoint corners[8];
  u.GetCorners(corners);
  EXPECT_EQ(corners[0], u.m_min);
  EXPECT_EQ(corners[7], u.m_max);
  EXPECT_EQ(corners[5], XG_3dPoint(10, -10, 4));
  box.Empty();
  EXPECT_FALSE(box.IsValid());
}

TEST(XG_BoundingBox, TransformBoxesTheMovedCorners) {
  const XG_BoundingBox unit(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
  XG_BoundingBox turned = unit;
  // Turning by 45 degrees sends (1, 0) to (h, h), (0, 1) to (-h, h) and (1, 1) to (0, 2h). The new
  // box therefore spans -h to h in x and 0 to 2h in y, larger than the square it encloses.
  ASSERT_TRUE(turned.Transform(Rotation(XG_PI / 4, XG_3dVector::ZAxis)));
  const double h = std::sqrt(0.5);
  ExpectNear(turned.m_min, XG_3dPoint(-h, 0, 0), 1e-15);
  ExpectNear(turned.m_max, XG_3dPoint(h, 2 * h, 1), 1e-15);

  // Scaled by 2 about its centre, as the scene box is.
  XG_BoundingBox scaled = unit;
  XG_Xform s;
  // Each corner moves to twice its distance from 0.5: 0.5 + 2 * (0 - 0.5) = -0.5 and 0.5 + 2 * (1
  // - 0.5) = 1.5. These values are exact in binary, so plain equality holds.
  s.Scale(unit.Center(), 2.0);
  ASSERT_TRUE(scaled.Transform(s));
  EXPECT_EQ(scaled.m_min, XG_3dPoint(-0.5, -0.5, -0.5));
  EXPECT_EQ(scaled.m_max, XG_3dPoint(1.5, 1.5, 1.5));

  XG_BoundingBox empty;
  EXPECT_FALSE(empty.Transform(s));
  XG_BoundingBox kept = unit;
  // A refused transform must leave the box as it was.
  EXPECT_FALSE(kept.Transform(XG_Xform::ZeroTransformation));
  EXPECT_EQ(kept.m_max, unit.m_max);
}

TEST(XG_Plane, FramesEquationAndClosestPoint) {
  const XG_Plane p(XG_3dPoint(1, 2, 3), XG_3dVector(0, 0, -4));
  ASSERT_TRUE(p.IsValid());
  EXPECT_EQ(p.zaxis, XG_3dVector(0, 0, -1));
  // The normal has been scaled to unit length, so the value is a signed distance: (1 - 3) * -1 =
  // 2, positive on the side the normal points to.
  EXPECT_DOUBLE_EQ(p.ValueAt(XG_3dPoint(7, 7, 1)), 2.0);
  EXPECT_EQ(p.ClosestPointTo(XG_3dPoint(7, 7, 1)), XG_3dPoint(7, 7, 3));

  const XG_Plane tilted(XG_3dPoint(0, 0, 1), XG_3dVector(1, 1, 1));
  ASSERT_TRUE(tilted.IsValid());
  const XG_3dPoint q(4, -2, 9);
  const XG_3dPoint foot = tilted.ClosestPointTo(q);
  EXPECT_NEAR(tilted.ValueAt(foot), 0.0, 1e-14);
  EXPECT_NE((q - foot).IsParallelTo(tilted.zaxis), 0);
  double s = 0, t = 0;
  // This overload returns coordinates along the plane's own axes; feeding them to PointAt must
  // lead back to the same foot point.
  ASSERT_TRUE(tilted.ClosestPointTo(q, &s, &t));
  ExpectNear(tilted.PointAt(s, t), foot, 1e-14);

  XG_Plane bad;
  EXPECT_FALSE(bad.CreateFromNormal(XG_3dPoint::Origin, XG_3dVector::ZeroVector));
  // The second direction is a multiple of the first, so the two span no plane.
  EXPECT_FALSE(bad.CreateFromFrame(XG_3dPoint::Origin, XG_3dVector(1, 0, 0), XG_3dVector(2, 0, 0)));
  bad.yaxis = XG_3dVector(0, 2, 0);
  EXPECT_FALSE(bad.IsValid());
}

TEST(XG_Plane, TransformKeepsAValidFrame) {
  XG_Plane p(XG_3dPoint(1, 0, 0), XG_3dVector(1, 0, 0), XG_3dVector(0, 1, 0));
  XG_Xform shear;
  shear[0][1] = 2.0;  // x += 2y: the plane z = 0 stays z = 0
  // The y axis (0, 1, 0) becomes (2, 1, 0), no longer perpendicular to x. Transform has to rebuild
  // a unit, perpendicular frame instead of storing the moved axes.
  ASSERT_TRUE(p.Transform(shear));
  EXPECT_TRUE(p.IsValid());
  EXPECT_EQ(p.zaxis, XG_3dVector::ZAxis);
  EXPECT_FALSE(p.Transform(XG_Xform(0.0)));
}

TEST(XG_Arc, ConstructionSucceedsOnlyForARealArc) {
  const XG_Plane yz(XG_3dPoint::Origin, XG_3dVector::YAxis, XG_3dVector::ZAxis);
  // Radians per degree, because the intervals in the table hold radians.
  const double d = XG_PI / 180.0;
  const struct {
    const char* name;
    XG_Plane plane;
    double radius;
    XG_Interval angle;
    bool ok;
  } cases[] = {
      {"quarter", XG_Plane::World_xy, 2.0, {0, 90 * d}, true},
      {"full circle in degrees", XG_Plane::World_xy, 1.0, {-180 * d, 180 * d}, true},
      {"clockwise", yz, 0.5, {0, -180 * d}, true},
      {"zero span", XG_Plane::World_xy, 1.0, {1.0, 1.0}, false},
      {"more than a turn", XG_Plane::World_xy, 1.0, {0, 361 * d}, false},
      {"zero radius", XG_Plane::World_xy, 0.0, {0, 1}, false},
      {"negative radius", XG_Plane::World_xy, -1.0, {0, 1}, false},
      {"nan angle", XG_Plane::World_xy, 1.0, {0, std::nan("")}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XG_Arc arc;
    // The arc is new for each row, so no row can pass on what an earlier one left behind. IsValid
    // must agree with Create for accepted and refused input alike.
    EXPECT_EQ(arc.Create(c.plane, c.radius, c.angle), c.ok);
    EXPECT_EQ(arc.IsValid(), c.ok);
  }

  XG_Arc quarter;
  ASSERT_TRUE(quarter.Create(XG_Plane::World_xy, 2.0, XG_PI / 2));
  ExpectNear(quarter.StartPoint(), XG_3dPoint(2, 0, 0), 1e-15);
  ExpectNear(quarter.EndPoint(), XG_3dPoint(0, 2, 0), 1e-15);
  EXPECT_NEAR(quarter.AngleDegrees(), 90.0, 1e-12);
  // Radius times angle: 2 * pi/2 = pi.
  EXPECT_NEAR(quarter.Length(), XG_PI, 1e-15);

  // A decreasing interval runs clockwise: the start stays at the first angle.
  XG_Arc clockwise;
  // In this plane the first axis is world y and the second world z, so -90 degrees ends at -0.5 on
  // z. The length stays positive: 0.5 * pi/2 = pi/4.
  ASSERT_TRUE(clockwise.Create(yz, 0.5, XG_Interval(0, -XG_PI / 2)));
  ExpectNear(clockwise.StartPoint(), XG_3dPoint(0, 0.5, 0), 1e-15);
  ExpectNear(clockwise.EndPoint(), XG_3dPoint(0, 0, -0.5), 1e-15);
  EXPECT_NEAR(clockwise.Length(), XG_PI / 4, 1e-15);
}

TEST(XG_Circle, TransformKeepsCirclesAndRefusesStretches) {
  XG_Circle c(XG_3dPoint(1, 1, 0), 2.0);
  ASSERT_TRUE(c.IsValid());
  XG_Xform s;
  s.Scale(XG_3dPoint::Origin, 3.0);
  // A uniform scale and a rotation both keep a circle round; only the scale changes the radius, 2
  // * 3 = 6.
  ASSERT_TRUE(c.Transform(Rotation(0.3, XG_3dVector(1, 1, 0)) * s));
  EXPECT_NEAR(c.radius, 6.0, 1e-12);
  EXPECT_TRUE(c.IsValid());

  XG_Circle d(XG_3dPoint::Origin, 1.0);
  XG_Xform stretch;
  stretch.Scale(2.0, 1.0, 1.0);
  // Doubling x alone would give an ellipse, which the type cannot hold. The circle must keep its
  // old radius after the refusal.
  EXPECT_FALSE(d.Transform(stretch));
  EXPECT_EQ(d.radius, 1.0);
  // Stretching along the normal leaves a circle.
  stretch.Scale(1.0, 1.0, 5.0);
  EXPECT_TRUE(d.Transform(stretch));

  double angle = 0.0;
  // A point on the axis is equally far from the whole circle, so there is no single closest angle.
  EXPECT_FALSE(d.ClosestPointTo(XG_3dPoint(0, 0, 4), &angle));
  ASSERT_TRUE(d.ClosestPointTo(XG_3dPoint(0, -3, 4), &angle));
  // The point projects to (0, -3), and the angle comes back as 270 degrees rather than -90.
  EXPECT_NEAR(angle, 1.5 * XG_PI, 1e-15);
}

TEST(XG_Shapes, ConeCylinderSphereAndLine) {
  // The pivot tripod's cone: apex at the tip, base back towards the pivot.
  const XG_3dPoint tip(0, 0, 10);
  XG_Cone cone;
  // The arguments after the plane are height and radius: the base lies 0.8 along the downward
  // normal, at 10 - 0.8 = 9.2.
  ASSERT_TRUE(cone.Create(XG_Plane(tip, -XG_3dVector::ZAxis), 0.8, 0.4));
  EXPECT_EQ(cone.ApexPoint(), tip);
  ExpectNear(cone.BaseCenter(), XG_3dPoint(0, 0, 9.2), 1e-15);
  EXPECT_FALSE(cone.Create(XG_Plane::World_xy, 0.0, 1.0));

  XG_Cone moved;
  ASSERT_TRUE(moved.Create(XG_Plane(tip, -XG_3dVector::ZAxis), 0.8, 0.4));
  XG_Xform m;
  m.Scale(XG_3dPoint::Origin, -2.0);  // a mirror through the origin, scaled
  // The apex goes to 10 * -2 = -20 and the base to 9.2 * -2 = -18.4. The radius takes the size of
  // the factor without its sign: 0.4 * 2 = 0.8.
  ASSERT_TRUE(moved.Transform(m));
  ExpectNear(moved.ApexPoint(), XG_3dPoint(0, 0, -20), 1e-13);
  ExpectNear(moved.BaseCenter(), XG_3dPoint(0, 0, -18.4), 1e-13);
  EXPECT_NEAR(moved.radius, 0.8, 1e-13);

  // A negative height reaches against the normal.
  XG_Cylinder cylinder;
  ASSERT_TRUE(cylinder.Create(XG_Circle(XG_3dPoint(0, 0, 1), 0.25), -0.5));
  EXPECT_EQ(cylinder.TopCircle().Center(), XG_3dPoint(0, 0, 0.5));
  XG_Xform up;
  up.Translation(0, 0, 2);
  // The top centre rises from z = 0.5 to 2.5 first, then the quarter turn about y carries z onto
  // x.
  ASSERT_TRUE(cylinder.Transform(Rotation(XG_PI / 2, XG_3dVector::YAxis) * up));
  ExpectNear(cylinder.TopCircle().Center(), XG_3dPoint(2.5, 0, 0), 1e-15);
  EXPECT_FALSE(XG_Cylinder(XG_Circle(XG_3dPoint::Origin, 1.0), 0.0).IsValid());

  XG_Sphere sphere(XG_3dPoint(1, 0, 0), 2.0);
  ASSERT_TRUE(sphere.IsValid());
  ExpectNear(sphere.ClosestPointTo(XG_3dPoint(1, 0, 9)), XG_3dPoint(1, 0, 2), 0.0);
  XG_Xform twice;
  twice.Scale(XG_3dPoint::Origin, 2.0);
  ASSERT_TRUE(sphere.Transform(twice));
  EXPECT_EQ(sphere.center, XG_3dPoint(2, 0, 0));
  EXPECT_EQ(sphere.radius, 4.0);
  XG_Xform squash;
  squash.Scale(1.0, 1.0, 0.5);
  // Squashing one axis would make an ellipsoid, so the sphere refuses it.
  EXPECT_FALSE(sphere.Transform(squash));
  EXPECT_FALSE(XG_Sphere(XG_3dPoint::Origin, -1.0).IsValid());

  const XG_Line line(XG_3dPoint(0, 0, 0), XG_3dPoint(2, 0, 0));
  double t = 0;
  ASSERT_TRUE(line.ClosestPointTo(XG_3dPoint(3, 1, 0), &t));
  // The parameter is not limited to the segment: x = 3 on a line of length 2 gives 1.5. Passing
  // true below clamps the result to the end point.
  EXPECT_EQ(t, 1.5);
  EXPECT_EQ(line.ClosestPointTo(XG_3dPoint(3, 1, 0), true), XG_3dPoint(2, 0, 0));
  EXPECT_EQ(line.DistanceTo(XG_3dPoint(1, 5, 0)), 5.0);
  // Equal end points give no direction to project on.
  EXPECT_FALSE(XG_Line(XG_3dPoint(1, 1, 1), XG_3dPoint(1, 1, 1)).ClosestPointTo(XG_3dPoint(), &t));
}

TEST(XG_Interval, ParametersAndDirection) {
  XG_Interval i(4.0, 2.0);
  EXPECT_TRUE(i.IsDecreasing());
  EXPECT_EQ(i.Length(), -2.0);
  EXPECT_EQ(i.Min(), 2.0);
  // Parameters follow the interval's direction: 4 + 0.25 * (2 - 4) = 3.5, and
  // NormalizedParameterAt undoes it.
  EXPECT_EQ(i.ParameterAt(0.25), 3.5);
  EXPECT_EQ(i.NormalizedParameterAt(3.5), 0.25);
  EXPECT_TRUE(i.Includes(2.0));
  // The second argument asks for the open interval, which leaves out the ends.
  EXPECT_FALSE(i.Includes(2.0, true));
  ASSERT_TRUE(i.MakeIncreasing());
  EXPECT_EQ(i, XG_Interval(2.0, 4.0));
  XG_Interval point(1.0, 1.0);
  EXPECT_FALSE(point.MakeIncreasing());
  // A zero length would mean dividing by zero; the answer is 0 instead.
  EXPECT_EQ(point.NormalizedParameterAt(1.0), 0.0);
}

}  // namespace
