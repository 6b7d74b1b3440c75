/*
 * Describes a finite cylinder by a base circle and a signed height along the circle's normal, and
 * transforms it by moving both end circles and then measuring the height between them again.
 */
#include "XG_Cylinder.h"

#include <cmath>

#include "XG_Xform.h"

bool XG_Cylinder::Create(const XG_Circle& c, double h) {
  circle = c;
  height = h;
  return IsValid();
}

bool XG_Cylinder::IsValid() const {
  return circle.IsValid() && XG_IsValid(height) && height != 0.0;
}

XG_Circle XG_Cylinder::TopCircle() const {
  XG_Circle top = circle;
  top.plane.SetOrigin(circle.plane.origin + circle.plane.zaxis * height);
  return top;
}

bool XG_Cylinder::Transform(const XG_Xform& xform) {
  XG_Circle bottom = circle;
  XG_Circle top = TopCircle();
  if (!xform.IsValid() || !bottom.Transform(xform) || !top.Transform(xform)) return false;
  const XG_3dVector axis = top.plane.origin - bottom.plane.origin;
  const double h = axis.Length();
  // The sides must stay perpendicular to the base (no shear along the axis).
  if (!(h > 0.0) || XG_CrossProduct(axis, bottom.plane.zaxis).Length() > 1.0e-9 * h) return false;
  // The sign records on which side of the base the top lies: a height of -2 that is merely moved
  // gives a negative dot product, so -2 is stored again.
  height = XG_DotProduct(axis, bottom.plane.zaxis) > 0.0 ? h : -h;
  circle = bottom;
  return true;
}
