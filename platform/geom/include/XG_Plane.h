#pragma once

// A plane with a right-handed orthonormal frame: origin, x and y axes in the
// plane, z axis the normal. The equation a*x + b*y + c*z + d is kept in step
// with the frame: its value at a point is the signed distance along z.

#include <win32/OrvexExport.h>

#include "XG_3dPoint.h"
#include "XG_3dVector.h"

class XG_Xform;

class ORVEX_EXPORT XG_PlaneEquation {
 public:
  double a = 0.0, b = 0.0, c = 1.0, d = 0.0;

  double ValueAt(const XG_3dPoint& p) const { return a * p.x + b * p.y + c * p.z + d; }
};

class ORVEX_EXPORT XG_Plane {
 public:
  XG_3dPoint origin;
  XG_3dVector xaxis{1.0, 0.0, 0.0};
  XG_3dVector yaxis{0.0, 1.0, 0.0};
  XG_3dVector zaxis{0.0, 0.0, 1.0};
  XG_PlaneEquation plane_equation;

  // The world XY plane.
  XG_Plane() = default;
  // See CreateFromNormal; an unusable normal leaves the world XY plane through the origin.
  XG_Plane(const XG_3dPoint& origin, const XG_3dVector& normal);
  // See CreateFromFrame.
  XG_Plane(const XG_3dPoint& origin, const XG_3dVector& xDirection, const XG_3dVector& yDirection);

  static const XG_Plane World_xy;
  static const XG_Plane World_yz;
  static const XG_Plane World_zx;

  // The z axis along the normal, x and y chosen perpendicular to it; false for a zero normal.
  bool CreateFromNormal(const XG_3dPoint& origin, const XG_3dVector& normal);
  // x along xDirection, y the part of yDirection perpendicular to it; false when the two
  // directions are zero or parallel.
  bool CreateFromFrame(const XG_3dPoint& origin, const XG_3dVector& xDirection,
                       const XG_3dVector& yDirection);

  const XG_3dPoint& Origin() const { return origin; }
  const XG_3dVector& Xaxis() const { return xaxis; }
  const XG_3dVector& Yaxis() const { return yaxis; }
  const XG_3dVector& Zaxis() const { return zaxis; }
  const XG_3dVector& Normal() const { return zaxis; }
  void SetOrigin(const XG_3dPoint& point);
  // Recomputes the equation from the origin and the z axis.
  bool UpdateEquation();

  // Signed distance of the point along the normal.
  double ValueAt(const XG_3dPoint& point) const { return plane_equation.ValueAt(point); }
  XG_3dPoint PointAt(double s, double t) const { return origin + xaxis * s + yaxis * t; }
  XG_3dPoint PointAt(double s, double t, double c) const {
    return origin + xaxis * s + yaxis * t + zaxis * c;
  }
  // The foot of the perpendicular from the point.
  XG_3dPoint ClosestPointTo(const XG_3dPoint& point) const;
  // The frame coordinates of the point's foot: point's foot = PointAt(*s, *t).
  bool ClosestPointTo(const XG_3dPoint& point, double* s, double* t) const;
  double DistanceTo(const XG_3dPoint& point) const;

  // Orthonormal right-handed frame, valid origin and an equation that agrees.
  bool IsValid() const;
  // Turns the plane over: x and y swap, z reverses.
  void Flip();
  // False (plane unchanged) when the transformed frame is degenerate.
  bool Transform(const XG_Xform& xform);
};
