#pragma once

// A right circular cone: the apex at the plane's origin, the base circle of the
// given radius centred at origin + height * z axis, in a plane parallel to it.

#include <win32/OrvexExport.h>

#include "XG_Circle.h"
#include "XG_Plane.h"

class XG_Xform;

class ORVEX_EXPORT XG_Cone {
 public:
  XG_Plane plane;
  double height = 1.0;
  double radius = 1.0;

  XG_Cone() = default;
  XG_Cone(const XG_Plane& p, double h, double r) { Create(p, h, r); }

  // Stores the values; true when they make a valid cone (non-zero height, radius > 0).
  bool Create(const XG_Plane& p, double h, double r);
  bool IsValid() const;
  const XG_3dPoint& ApexPoint() const { return plane.origin; }
  XG_3dPoint BaseCenter() const { return plane.origin + plane.zaxis * height; }
  const XG_3dVector& Axis() const { return plane.zaxis; }
  XG_Circle BaseCircle() const;
  // False (cone unchanged) when the transform does not keep it a right circular cone.
  bool Transform(const XG_Xform& xform);
};
