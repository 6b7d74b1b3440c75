/*
 * Builds circular arcs from a circle and a signed angle interval; the shorter Create forms end in
 * the one taking a plane, a radius and an interval, which stores its input before testing it.
 */
#include "XG_Arc.h"

#include <cmath>

namespace {

// A full turn, with room for the rounding of angles given in degrees.
constexpr double kFullTurn = 2.0 * XG_PI * (1.0 + 1.0e-12);

}  // namespace

bool XG_Arc::Create(const XG_Plane& p, double r, double angleRadians) {
  return Create(p, r, XG_Interval(0.0, angleRadians));
}

bool XG_Arc::Create(const XG_Plane& p, double r, const XG_Interval& angleRadians) {
  XG_Circle::Create(p, r);
  angle = angleRadians;
  return IsValid();
}

bool XG_Arc::Create(const XG_Circle& circle, double angleRadians) {
  return Create(circle.plane, circle.radius, XG_Interval(0.0, angleRadians));
}

bool XG_Arc::Create(const XG_Circle& circle, const XG_Interval& angleRadians) {
  return Create(circle.plane, circle.radius, angleRadians);
}

bool XG_Arc::IsValid() const {
  if (!XG_Circle::IsValid() || !angle.IsValid()) return false;
  const double span = std::fabs(angle.Length());
  // A zero sweep is refused but a negative one is not: from pi to 0 the arc runs clockwise with a
  // span of pi.
  return span > 0.0 && span <= kFullTurn;
}

double XG_Arc::AngleDegrees() const { return AngleRadians() * (180.0 / XG_PI); }

bool XG_Arc::IsCircle() const {
  // A clockwise full turn counts too, hence the inner fabs.
  return std::fabs(std::fabs(angle.Length()) - 2.0 * XG_PI) <= 2.0 * XG_PI * 1.0e-12;
}

double XG_Arc::Length() const { return std::fabs(angle.Length()) * std::fabs(radius); }
