#include "XG_Circle.h"

#include <cmath>

#include "XG_Xform.h"

namespace {

// The common length of the plane's x and y axes under the transform, when the transform
// keeps them perpendicular and equally long (so a circle stays a circle); else 0.
double InPlaneScale(const XG_Xform& xform, const XG_Plane& plane) {
  const XG_3dPoint o = xform * plane.origin;
  const XG_3dVector x = xform * (plane.origin + plane.xaxis) - o;
  const XG_3dVector y = xform * (plane.origin + plane.yaxis) - o;
  const double lx = x.Length(), ly = y.Length();
  if (!(lx > 0.0) || !(ly > 0.0) || !std::isfinite(lx) || !std::isfinite(ly)) return 0.0;
  if (std::fabs(lx - ly) > 1.0e-9 * (lx + ly)) return 0.0;
  if (std::fabs(XG_DotProduct(x, y)) > 1.0e-9 * lx * ly) return 0.0;
  // A projective part would bend the circle into a conic unless it is constant.
  const double* w = xform[3];
  if (w[0] != 0.0 || w[1] != 0.0 || w[2] != 0.0) return 0.0;
  return 0.5 * (lx + ly);
}

}  // namespace

bool XG_Circle::Create(const XG_Plane& p, double r) {
  plane = p;
  radius = r;
  return IsValid();
}

bool XG_Circle::Create(const XG_3dPoint& center, double r) {
  plane = XG_Plane::World_xy;
  plane.SetOrigin(center);
  radius = r;
  return IsValid();
}

bool XG_Circle::IsValid() const { return XG_IsValid(radius) && radius > 0.0 && plane.IsValid(); }

double XG_Circle::Circumference() const { return 2.0 * XG_PI * std::fabs(radius); }

XG_3dPoint XG_Circle::PointAt(double angle) const {
  return plane.origin + plane.xaxis * (radius * std::cos(angle)) +
         plane.yaxis * (radius * std::sin(angle));
}

XG_3dVector XG_Circle::TangentAt(double angle) const {
  return plane.yaxis * std::cos(angle) - plane.xaxis * std::sin(angle);
}

bool XG_Circle::ClosestPointTo(const XG_3dPoint& point, double* angle) const {
  double s = 0.0, t = 0.0;
  if (!plane.ClosestPointTo(point, &s, &t)) return false;
  if (s == 0.0 && t == 0.0) return false;
  double a = std::atan2(t, s);
  if (a < 0.0) a += 2.0 * XG_PI;
  if (angle != nullptr) *angle = a;
  return true;
}

XG_3dPoint XG_Circle::ClosestPointTo(const XG_3dPoint& point) const {
  double a = 0.0;
  ClosestPointTo(point, &a);
  return PointAt(a);
}

bool XG_Circle::Transform(const XG_Xform& xform) {
  if (!xform.IsValid()) return false;
  const double scale = InPlaneScale(xform, plane);
  if (scale == 0.0) return false;
  XG_Plane moved = plane;
  if (!moved.Transform(xform)) return false;
  plane = moved;
  radius *= scale;
  return true;
}
