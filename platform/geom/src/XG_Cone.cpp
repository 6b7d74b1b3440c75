#include "XG_Cone.h"

#include <cmath>

#include "XG_Xform.h"

bool XG_Cone::Create(const XG_Plane& p, double h, double r) {
  plane = p;
  height = h;
  radius = r;
  return IsValid();
}

bool XG_Cone::IsValid() const {
  return plane.IsValid() && XG_IsValid(height) && height != 0.0 && XG_IsValid(radius) &&
         radius > 0.0;
}

XG_Circle XG_Cone::BaseCircle() const {
  XG_Plane base = plane;
  base.SetOrigin(BaseCenter());
  return XG_Circle(base, radius);
}

bool XG_Cone::Transform(const XG_Xform& xform) {
  // The base circle has to stay a circle and the axis has to stay perpendicular to it.
  XG_Circle base = BaseCircle();
  const double oldRadius = base.radius;
  if (!xform.IsValid() || !base.Transform(xform)) return false;
  const XG_3dPoint apex = xform * plane.origin;
  const XG_3dVector axis = base.plane.origin - apex;
  const double h = axis.Length();
  if (!(h > 0.0)) return false;
  const double expected = std::fabs(height) * base.radius / oldRadius;
  if (std::fabs(h - expected) > 1.0e-9 * expected) return false;
  if (XG_CrossProduct(axis, base.plane.zaxis).Length() > 1.0e-9 * h) return false;
  XG_Plane moved = base.plane;
  moved.SetOrigin(apex);
  // Keep the sign convention: the base lies at origin + height * z.
  height = XG_DotProduct(axis, moved.zaxis) > 0.0 ? h : -h;
  plane = moved;
  radius = base.radius;
  return true;
}
