#pragma once

// A circle in a plane: centre at the plane's origin, angle 0 along the plane's x
// axis, angles growing counter-clockwise around the plane's z axis.

#include <win32/OrvexExport.h>

#include "XG_Plane.h"

class XG_Xform;

class ORVEX_EXPORT XG_Circle {
 public:
  XG_Plane plane;
  double radius = 1.0;

  // Radius 1 in the world XY plane.
  XG_Circle() = default;
  XG_Circle(const XG_Plane& p, double r) { Create(p, r); }
  XG_Circle(const XG_3dPoint& center, double r) { Create(center, r); }

  // Stores the values; true when they make a valid circle.
  bool Create(const XG_Plane& p, double r);
  // Parallel to the world XY plane.
  bool Create(const XG_3dPoint& center, double r);

  bool IsValid() const;
  const XG_3dPoint& Center() const { return plane.origin; }
  const XG_3dVector& Normal() const { return plane.zaxis; }
  double Radius() const { return radius; }
  double Diameter() const { return 2.0 * radius; }
  double Circumference() const;

  XG_3dPoint PointAt(double angle) const;
  // Unit tangent in the direction of growing angle.
  XG_3dVector TangentAt(double angle) const;
  // The angle of the nearest circle point; false for the centre or its axis.
  bool ClosestPointTo(const XG_3dPoint& point, double* angle) const;
  // The nearest circle point (for a point on the axis, the point at angle 0).
  XG_3dPoint ClosestPointTo(const XG_3dPoint& point) const;

  // False (circle unchanged) when the transform does not keep the circle a circle.
  bool Transform(const XG_Xform& xform);
};
