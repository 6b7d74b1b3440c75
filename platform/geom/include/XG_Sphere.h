#pragma once

#include <win32/OrvexExport.h>

#include "XG_3dPoint.h"
#include "XG_3dVector.h"

class XG_Xform;

class ORVEX_EXPORT XG_Sphere {
 public:
  XG_3dPoint center;
  double radius = 1.0;

  XG_Sphere() = default;
  XG_Sphere(const XG_3dPoint& c, double r) { Create(c, r); }

  // Stores the values; true when they make a valid sphere (radius > 0).
  bool Create(const XG_3dPoint& c, double r);
  bool IsValid() const;
  const XG_3dPoint& Center() const { return center; }
  double Radius() const { return radius; }
  double Diameter() const { return 2.0 * radius; }
  // Longitude around the world z axis from +x, latitude from the equator (radians).
  XG_3dPoint PointAt(double longitude, double latitude) const;
  XG_3dVector NormalAt(double longitude, double latitude) const;
  // The nearest sphere point (for the centre itself, the north pole).
  XG_3dPoint ClosestPointTo(const XG_3dPoint& point) const;
  // False (sphere unchanged) when the transform does not scale all directions alike.
  bool Transform(const XG_Xform& xform);
};
