#pragma once

// A right circular cylinder: a base circle swept along its normal by the height
// (a negative height sweeps against the normal).

#include <win32/OrvexExport.h>

#include "XG_Circle.h"

class XG_Xform;

class ORVEX_EXPORT XG_Cylinder {
 public:
  XG_Circle circle;
  double height = 1.0;

  XG_Cylinder() = default;
  XG_Cylinder(const XG_Circle& c, double h) { Create(c, h); }

  // Stores the values; true when they make a valid cylinder (valid circle, non-zero height).
  bool Create(const XG_Circle& c, double h);
  bool IsValid() const;
  const XG_3dVector& Axis() const { return circle.plane.zaxis; }
  double Radius() const { return circle.radius; }
  double Height() const { return height; }
  const XG_Circle& BottomCircle() const { return circle; }
  XG_Circle TopCircle() const;
  // False (cylinder unchanged) when the transform does not keep it a right circular cylinder.
  bool Transform(const XG_Xform& xform);
};
