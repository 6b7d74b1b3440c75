/*
 * Treats two points as a line with parameter 0 at the first and 1 at the second; closest point and
 * distance both rest on one projection.
 */
#include "XG_Line.h"

#include "XG_Xform.h"

XG_3dPoint XG_Line::PointAt(double t) const {
  // Exact at both ends.
  if (t == 1.0) return to;
  return from + (to - from) * t;
}

bool XG_Line::ClosestPointTo(const XG_3dPoint& point, double* t) const {
  const XG_3dVector d = Direction();
  const double lengthSquared = d.LengthSquared();
  if (!(lengthSquared > 0.0) || !point.IsValid()) return false;
  if (t != nullptr) *t = XG_DotProduct(point - from, d) / lengthSquared;
  return true;
}

XG_3dPoint XG_Line::ClosestPointTo(const XG_3dPoint& point, bool segmentOnly) const {
  double t = 0.0;
  if (!ClosestPointTo(point, &t)) return from;
  // On a line from x = 0 to x = 10, a point at x = 15 gives t = 1.5, which the segment form cuts
  // to 1.
  if (segmentOnly) t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  return PointAt(t);
}

double XG_Line::DistanceTo(const XG_3dPoint& point, bool segmentOnly) const {
  return point.DistanceTo(ClosestPointTo(point, segmentOnly));
}

bool XG_Line::Transform(const XG_Xform& xform) {
  if (!xform.IsValid()) return false;
  from = xform * from;
  to = xform * to;
  return true;
}
