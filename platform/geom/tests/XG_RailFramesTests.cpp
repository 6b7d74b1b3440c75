#include <gtest/gtest.h>

#include <cmath>

#include "XG_ArcCurve.h"
#include "XG_LineCurve.h"
#include "XG_PolylineCurve.h"
#include "XG_RailFrames.h"

namespace {

const XG_3dVector kUnset(XG_UNSET_VALUE, XG_UNSET_VALUE, XG_UNSET_VALUE);

// (a cos t, a sin t, b t): constant curvature and torsion, so its
// rotation-minimising frame is known in closed form.
class Helix : public XG_Curve {
 public:
  Helix(double a, double b, double turns) : a_(a), b_(b), end_(2 * XG_PI * turns) {}
  XG_Interval Domain() const override { return {0.0, end_}; }
  int Dimension() const override { return 3; }
  bool Evaluate(double t, int der_count, int stride, double* v, int) const override {
    for (int r = 0; r <= der_count; ++r) {
      double* out = v + r * stride;
      out[0] = a_ * std::cos(t + r * 0.5 * XG_PI);
      out[1] = a_ * std::sin(t + r * 0.5 * XG_PI);
      out[2] = r == 0 ? b_ * t : (r == 1 ? b_ : 0.0);
    }
    return true;
  }
  bool Trim(const XG_Interval&) override { return false; }
  bool Reverse() override { return false; }
  int GetNurbForm(XG_NurbsCurve&) const override { return 0; }

  // Frenet normal and binormal at t.
  XG_3dVector N(double t) const { return {-std::cos(t), -std::sin(t), 0.0}; }
  XG_3dVector B(double t) const {
    const double c = std::hypot(a_, b_);
    return {b_ * std::sin(t) / c, -b_ * std::cos(t) / c, a_ / c};
  }
  // Starting from the Frenet normal, the frame turns against the torsion:
  // angle -tau * s = -b t / sqrt(a^2 + b^2) from N towards B.
  XG_3dVector RotationMinimisingNormal(double t) const {
    const double theta = -b_ * t / std::hypot(a_, b_);
    return N(t) * std::cos(theta) + B(t) * std::sin(theta);
  }

 private:
  double a_, b_, end_;
};

void ExpectOrthonormalOnTheCurve(const XG_Curve& curve, double t, const XG_Plane& f) {
  EXPECT_NEAR(f.xaxis.Length(), 1.0, 1e-12);
  EXPECT_NEAR(f.yaxis.Length(), 1.0, 1e-12);
  EXPECT_NEAR(f.zaxis.Length(), 1.0, 1e-12);
  EXPECT_NEAR(XG_DotProduct(f.xaxis, f.yaxis), 0.0, 1e-12);
  EXPECT_NEAR(XG_DotProduct(f.yaxis, f.zaxis), 0.0, 1e-12);
  EXPECT_NEAR(XG_DotProduct(f.xaxis, f.zaxis), 0.0, 1e-12);
  EXPECT_LT((XG_CrossProduct(f.xaxis, f.yaxis) - f.zaxis).Length(), 1e-12);
  EXPECT_LT(f.origin.DistanceTo(curve.PointAt(t)), 1e-12);
  EXPECT_LT((f.xaxis - curve.TangentAt(t)).Length(), 1e-12);
}

XG_SimpleArray<double> Parameters(const XG_Interval& d, int count) {
  XG_SimpleArray<double> t;
  for (int i = 0; i <= count; ++i) t.Append(d.ParameterAt(static_cast<double>(i) / count));
  return t;
}

TEST(XG_RailFrames, FollowTheHelixWithoutTwist) {
  const Helix helix(2.0, 0.5, 2.0);
  const XG_SimpleArray<double> t = Parameters(helix.Domain(), 40);
  XG_SimpleArray<XG_Plane> frames;
  ASSERT_TRUE(XG_Get1RailFrames(helix, t, kUnset, frames));
  ASSERT_EQ(frames.Count(), t.Count());
  for (int i = 0; i < t.Count(); ++i) {
    SCOPED_TRACE(t[i]);
    ExpectOrthonormalOnTheCurve(helix, t[i], frames[i]);
    EXPECT_LT((frames[i].yaxis - helix.RotationMinimisingNormal(t[i])).Length(), 1e-9);
  }
  // The frame is a property of the curve, not of the parameters asked for:
  // the start, one parameter and the end give the same frames.
  XG_SimpleArray<double> sparse;
  sparse.Append(t[0]);
  sparse.Append(t[17]);
  sparse.Append(*t.Last());
  XG_SimpleArray<XG_Plane> few;
  ASSERT_TRUE(XG_Get1RailFrames(helix, sparse, kUnset, few));
  ASSERT_EQ(few.Count(), 3);
  EXPECT_LT((few[1].yaxis - frames[17].yaxis).Length(), 1e-9);
  EXPECT_LT((few[2].yaxis - frames.Last()->yaxis).Length(), 1e-9);
}

TEST(XG_RailFrames, NoRotationAboutTheTangentOnLinesAndPlanarCurves) {
  // Along a line and around a planar curve a rotation-minimising frame keeps a
  // fixed axis: the normal on a line, the binormal (plane normal) on a planar curve.
  const XG_LineCurve line(XG_3dPoint(0, 0, 0), XG_3dPoint(5, 1, 2));
  const XG_Plane tilted(XG_3dPoint(1, 2, 3), XG_3dVector(1, -1, 2));
  const XG_ArcCurve circle(XG_Circle(tilted, 3.0));
  XG_SimpleArray<XG_3dPoint> corner_points;
  for (const XG_3dPoint& p : {XG_3dPoint(0, 0, 0), XG_3dPoint(2, 0, 0), XG_3dPoint(2, 3, 0)})
    corner_points.Append(p);
  const XG_PolylineCurve corner(corner_points);
  struct Case {
    const char* what;
    const XG_Curve* curve;
    XG_3dVector start;
    XG_3dVector fixed;  // the axis keeps its angle to this (zero: the first y axis)
    bool y_axis;        // the y axis, else the z axis
  };
  const Case cases[] = {
      {"line, given start", &line, {0, 0, 1}, {0, 0, 0}, true},
      {"line, unset start", &line, kUnset, {0, 0, 0}, true},
      {"circle", &circle, kUnset, tilted.zaxis, false},
      {"circle, start out of its plane", &circle, {3, 0, 1}, tilted.zaxis, false},
      {"polyline corner in the xy plane", &corner, kUnset, {0, 0, 1}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const XG_SimpleArray<double> t = Parameters(k.curve->Domain(), 24);
    XG_SimpleArray<XG_Plane> frames;
    ASSERT_TRUE(XG_Get1RailFrames(*k.curve, t, k.start, frames));
    ASSERT_EQ(frames.Count(), t.Count());
    const XG_3dVector fixed = k.fixed.IsZero() ? frames[0].yaxis : k.fixed;
    const double angle = XG_DotProduct(k.y_axis ? frames[0].yaxis : frames[0].zaxis, fixed);
    for (int i = 0; i < t.Count(); ++i) {
      SCOPED_TRACE(t[i]);
      ExpectOrthonormalOnTheCurve(*k.curve, t[i], frames[i]);
      EXPECT_NEAR(XG_DotProduct(k.y_axis ? frames[i].yaxis : frames[i].zaxis, fixed), angle, 1e-9);
    }
    if (k.start.IsValid()) {
      // The first normal is the given direction made perpendicular to the tangent.
      const XG_3dVector expected =
          (k.start - frames[0].xaxis * XG_DotProduct(k.start, frames[0].xaxis)).UnitVector();
      EXPECT_LT((frames[0].yaxis - expected).Length(), 1e-12);
    }
  }
  // With no start direction, a circle's normal points at its centre.
  XG_SimpleArray<XG_Plane> frames;
  ASSERT_TRUE(XG_Get1RailFrames(circle, Parameters(circle.Domain(), 5), kUnset, frames));
  for (int i = 0; i < frames.Count(); ++i) {
    EXPECT_LT((frames[i].yaxis - (tilted.origin - frames[i].origin).UnitVector()).Length(), 1e-9);
  }
}

TEST(XG_RailFrames, RefusesParametersItCannotUse) {
  const XG_LineCurve line(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 0, 0));
  const double bad[][2] = {{0.5, 0.2}, {-0.1, 0.5}, {0.5, 1.5}, {0.5, NAN}};
  for (const auto& pair : bad) {
    XG_SimpleArray<double> t;
    t.Append(pair[0]);
    t.Append(pair[1]);
    XG_SimpleArray<XG_Plane> frames;
    frames.Append(XG_Plane());
    EXPECT_FALSE(XG_Get1RailFrames(line, t, kUnset, frames));
    EXPECT_EQ(frames.Count(), 0);
  }
  XG_SimpleArray<XG_Plane> frames;
  EXPECT_FALSE(XG_Get1RailFrames(line, XG_SimpleArray<double>(), kUnset, frames));
  // A curve that does not move has no tangent.
  EXPECT_FALSE(XG_Get1RailFrames(XG_LineCurve(XG_3dPoint(1, 1, 1), XG_3dPoint(1, 1, 1)),
                                 Parameters(XG_Interval(0, 1), 2), kUnset, frames));
}

}  // namespace
