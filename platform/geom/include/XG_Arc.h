#pragma once

// A circular arc: a circle and the angle interval (radians) it spans. A decreasing
// interval runs clockwise around the plane's normal; the start point is always at
// the interval's first angle.

#include <win32/OrvexExport.h>

#include "XG_Circle.h"
#include "XG_Interval.h"

class ORVEX_EXPORT XG_Arc : public XG_Circle {
 public:
  XG_Interval angle{0.0, 2.0 * XG_PI};

  // The full unit circle in the world XY plane.
  XG_Arc() = default;

  // The creators store what they are given and answer whether it makes a valid arc:
  // a valid circle and an angle span of non-zero length at most a full turn.
  bool Create(const XG_Plane& p, double r, double angleRadians);
  bool Create(const XG_Plane& p, double r, const XG_Interval& angleRadians);
  bool Create(const XG_Circle& circle, double angleRadians);
  bool Create(const XG_Circle& circle, const XG_Interval& angleRadians);

  bool IsValid() const;
  const XG_Interval& AngleInterval() const { return angle; }
  double AngleRadians() const { return angle.Length(); }
  double AngleDegrees() const;
  bool IsCircle() const;
  double Length() const;
  XG_3dPoint StartPoint() const { return PointAt(angle[0]); }
  XG_3dPoint MidPoint() const { return PointAt(angle.Mid()); }
  XG_3dPoint EndPoint() const { return PointAt(angle[1]); }
};
