#pragma once

// A line segment from one point to another; parameter 0 at `from`, 1 at `to`.

#include <win32/OrvexExport.h>

#include "XG_3dPoint.h"
#include "XG_3dVector.h"

class XG_Xform;

class ORVEX_EXPORT XG_Line {
 public:
  XG_3dPoint from;
  XG_3dPoint to;

  XG_Line() = default;
  XG_Line(const XG_3dPoint& a, const XG_3dPoint& b) : from(a), to(b) {}

  XG_3dVector Direction() const { return to - from; }
  // The unit direction; the zero vector for a line of zero length.
  XG_3dVector Tangent() const { return Direction().UnitVector(); }
  double Length() const { return from.DistanceTo(to); }
  XG_3dPoint PointAt(double t) const;
  // The parameter of the point's foot on the infinite line; false for zero length.
  bool ClosestPointTo(const XG_3dPoint& point, double* t) const;
  // The nearest point of the infinite line (of the segment when `segmentOnly`).
  XG_3dPoint ClosestPointTo(const XG_3dPoint& point, bool segmentOnly = false) const;
  double DistanceTo(const XG_3dPoint& point, bool segmentOnly = false) const;
  // Both ends valid and apart.
  bool IsValid() const { return from.IsValid() && to.IsValid() && from != to; }
  bool Transform(const XG_Xform& xform);
  void Reverse() {
    const XG_3dPoint p = from;
    from = to;
    to = p;
  }
};
