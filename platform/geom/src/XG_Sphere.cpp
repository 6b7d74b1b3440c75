/*
 * Evaluates a sphere by longitude and latitude in radians, finds the nearest point on it, and
 * carries it through transforms. PointAt scales the unit vector from NormalAt by the radius, so
 * the trigonometry is in one place. Create stores its arguments even when it returns false.
 */
#include "XG_Sphere.h"

#include <cmath>

#include "XG_Xform.h"

bool XG_Sphere::Create(const XG_3dPoint& c, double r) {
  center = c;
  radius = r;
  return IsValid();
}

bool XG_Sphere::IsValid() const { return center.IsValid() && XG_IsValid(radius) && radius > 0.0; }

XG_3dVector XG_Sphere::NormalAt(double longitude, double latitude) const {
  const double c = std::cos(latitude);
  return {c * std::cos(longitude), c * std::sin(longitude), std::sin(latitude)};
}

XG_3dPoint XG_Sphere::PointAt(double longitude, double latitude) const {
  return center + NormalAt(longitude, latitude) * radius;
}

XG_3dPoint XG_Sphere::ClosestPointTo(const XG_3dPoint& point) const {
  XG_3dVector v = point - center;
  // At the centre no direction is nearer than another, so the point on the +Z side is returned.
  if (!v.Unitize()) v = XG_3dVector::ZAxis;
  return center + v * radius;
}

bool XG_Sphere::Transform(const XG_Xform& xform) {
  if (!xform.IsValid()) return false;
  const double* w = xform[3];
  if (w[0] != 0.0 || w[1] != 0.0 || w[2] != 0.0 || w[3] == 0.0) return false;
  // The linear part must be a rotation (or mirror) times one scale: M^T M = s^2 I.
  const XG_3dVector c[3] = {xform * XG_3dVector::XAxis, xform * XG_3dVector::YAxis,
                            xform * XG_3dVector::ZAxis};
  const double s = c[0].Length();
  if (!(s > 0.0)) return false;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(c[i].Length() - s) > 1.0e-9 * s) return false;
    for (int j = i + 1; j < 3; ++j) {
      if (std::fabs(XG_DotProduct(c[i], c[j])) > 1.0e-9 * s * s) return false;
    }
  }
  center = xform * center;
  // With a linear scale of 3 and w = 2 the radius grows by 3 / 2 = 1.5.
  radius *= s / std::fabs(w[3]);
  return true;
}
