#pragma once

#include <cassert>
#include <cmath>

#include "XG_Math.h"

class XG_2dVector {
 public:
  double x = 0.0;
  double y = 0.0;

  constexpr XG_2dVector() = default;
  constexpr XG_2dVector(double x_, double y_) : x(x_), y(y_) {}

  static const XG_2dVector ZeroVector;
  static const XG_2dVector XAxis;
  static const XG_2dVector YAxis;

  double& operator[](int i) {
    assert(i >= 0 && i < 2);
    return i == 0 ? x : y;
  }
  double operator[](int i) const {
    assert(i >= 0 && i < 2);
    return i == 0 ? x : y;
  }

  XG_2dVector& operator+=(const XG_2dVector& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  XG_2dVector& operator-=(const XG_2dVector& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  XG_2dVector& operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
  }
  XG_2dVector& operator/=(double s) { return *this *= 1.0 / s; }

  XG_2dVector operator-() const { return {-x, -y}; }
  XG_2dVector operator+(const XG_2dVector& v) const { return {x + v.x, y + v.y}; }
  XG_2dVector operator-(const XG_2dVector& v) const { return {x - v.x, y - v.y}; }
  XG_2dVector operator*(double s) const { return {x * s, y * s}; }
  XG_2dVector operator/(double s) const { return *this * (1.0 / s); }

  bool operator==(const XG_2dVector& v) const { return x == v.x && y == v.y; }
  bool operator!=(const XG_2dVector& v) const { return !(*this == v); }

  double LengthSquared() const { return x * x + y * y; }
  double Length() const { return std::hypot(x, y); }
  bool IsZero() const { return x == 0.0 && y == 0.0; }
  bool IsValid() const { return XG_IsValid(x) && XG_IsValid(y); }

  // Scales to length 1; a zero (or invalid) vector is left as it is and gives false.
  bool Unitize();
  // +1 parallel, -1 opposite, 0 neither (or a zero vector), within the angle in radians.
  int IsParallelTo(const XG_2dVector& v, double angleTolerance = XG_DEFAULT_ANGLE_TOLERANCE) const;
  bool IsPerpendicularTo(const XG_2dVector& v,
                         double angleTolerance = XG_DEFAULT_ANGLE_TOLERANCE) const;
  // Sets this to v turned a quarter turn counter-clockwise; false for a zero v.
  bool PerpendicularTo(const XG_2dVector& v);
};

inline constexpr XG_2dVector XG_2dVector::ZeroVector{0.0, 0.0};
inline constexpr XG_2dVector XG_2dVector::XAxis{1.0, 0.0};
inline constexpr XG_2dVector XG_2dVector::YAxis{0.0, 1.0};

inline XG_2dVector operator*(double s, const XG_2dVector& v) { return v * s; }
inline double XG_DotProduct(const XG_2dVector& a, const XG_2dVector& b) {
  return a.x * b.x + a.y * b.y;
}
// The z component of the 3-D cross product.
inline double XG_CrossProduct(const XG_2dVector& a, const XG_2dVector& b) {
  return a.x * b.y - a.y * b.x;
}

inline bool XG_2dVector::Unitize() {
  const double length = Length();
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  x /= length;
  y /= length;
  return true;
}

// The angle between the two directions, in [0, pi]; false when either is zero or invalid.
// Taken from both the sine and the cosine, so small angles stay accurate.
inline bool XG_AngleBetween(const XG_2dVector& v, const XG_2dVector& w, double* angle) {
  XG_2dVector a = v, b = w;
  if (!a.Unitize() || !b.Unitize()) return false;
  *angle = std::atan2(std::fabs(XG_CrossProduct(a, b)), XG_DotProduct(a, b));
  return true;
}

inline int XG_2dVector::IsParallelTo(const XG_2dVector& v, double angleTolerance) const {
  double angle = 0.0;
  if (!XG_AngleBetween(*this, v, &angle)) return 0;
  if (angle <= angleTolerance) return 1;
  if (angle >= XG_PI - angleTolerance) return -1;
  return 0;
}

inline bool XG_2dVector::IsPerpendicularTo(const XG_2dVector& v, double angleTolerance) const {
  double angle = 0.0;
  return XG_AngleBetween(*this, v, &angle) && std::fabs(angle - 0.5 * XG_PI) <= angleTolerance;
}

inline bool XG_2dVector::PerpendicularTo(const XG_2dVector& v) {
  if (v.IsZero()) return false;
  x = -v.y;
  y = v.x;
  return true;
}
