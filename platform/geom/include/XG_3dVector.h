#pragma once

#include <cassert>
#include <cmath>

#include "XG_2dVector.h"
#include "XG_Math.h"

class XG_3dVector {
 public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr XG_3dVector() = default;
  constexpr XG_3dVector(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  constexpr explicit XG_3dVector(const XG_2dVector& v) : x(v.x), y(v.y), z(0.0) {}

  static const XG_3dVector ZeroVector;
  static const XG_3dVector XAxis;
  static const XG_3dVector YAxis;
  static const XG_3dVector ZAxis;

  double& operator[](int i) {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }
  double operator[](int i) const {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }

  XG_3dVector& operator+=(const XG_3dVector& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  XG_3dVector& operator-=(const XG_3dVector& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  XG_3dVector& operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  XG_3dVector& operator/=(double s) { return *this *= 1.0 / s; }

  XG_3dVector operator-() const { return {-x, -y, -z}; }
  XG_3dVector operator+(const XG_3dVector& v) const { return {x + v.x, y + v.y, z + v.z}; }
  XG_3dVector operator-(const XG_3dVector& v) const { return {x - v.x, y - v.y, z - v.z}; }
  XG_3dVector operator*(double s) const { return {x * s, y * s, z * s}; }
  XG_3dVector operator/(double s) const { return *this * (1.0 / s); }

  bool operator==(const XG_3dVector& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const XG_3dVector& v) const { return !(*this == v); }

  double LengthSquared() const { return x * x + y * y + z * z; }
  double Length() const { return std::hypot(x, y, z); }
  bool IsZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }
  // Every component within the tolerance of zero.
  bool IsTiny(double tolerance = XG_ZERO_TOLERANCE) const {
    return std::fabs(x) <= tolerance && std::fabs(y) <= tolerance && std::fabs(z) <= tolerance;
  }
  bool IsUnitVector() const { return IsValid() && std::fabs(Length() - 1.0) <= 1.0e-12; }
  bool IsValid() const { return XG_IsValid(x) && XG_IsValid(y) && XG_IsValid(z); }

  // Scales to length 1; a zero (or invalid) vector is left as it is and gives false.
  bool Unitize();
  // A unit copy, or the zero vector when this cannot be unitized.
  XG_3dVector UnitVector() const {
    XG_3dVector u = *this;
    return u.Unitize() ? u : ZeroVector;
  }
  // +1 parallel, -1 opposite, 0 neither (or a zero vector), within the angle in radians.
  int IsParallelTo(const XG_3dVector& v, double angleTolerance = XG_DEFAULT_ANGLE_TOLERANCE) const;
  bool IsPerpendicularTo(const XG_3dVector& v,
                         double angleTolerance = XG_DEFAULT_ANGLE_TOLERANCE) const;
  // Sets this to a non-zero vector perpendicular to v; false for a zero v.
  bool PerpendicularTo(const XG_3dVector& v);
};

inline constexpr XG_3dVector XG_3dVector::ZeroVector{0.0, 0.0, 0.0};
inline constexpr XG_3dVector XG_3dVector::XAxis{1.0, 0.0, 0.0};
inline constexpr XG_3dVector XG_3dVector::YAxis{0.0, 1.0, 0.0};
inline constexpr XG_3dVector XG_3dVector::ZAxis{0.0, 0.0, 1.0};

inline XG_3dVector operator*(double s, const XG_3dVector& v) { return v * s; }
inline double XG_DotProduct(const XG_3dVector& a, const XG_3dVector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline XG_3dVector XG_CrossProduct(const XG_3dVector& a, const XG_3dVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline bool XG_3dVector::Unitize() {
  const double length = Length();
  if (!(length > 0.0) || !std::isfinite(length)) return false;
  x /= length;
  y /= length;
  z /= length;
  return true;
}

// The angle between the two directions, in [0, pi]; false when either is zero or invalid.
// Taken from both the sine and the cosine, so small angles stay accurate.
inline bool XG_AngleBetween(const XG_3dVector& v, const XG_3dVector& w, double* angle) {
  XG_3dVector a = v, b = w;
  if (!a.Unitize() || !b.Unitize()) return false;
  *angle = std::atan2(XG_CrossProduct(a, b).Length(), XG_DotProduct(a, b));
  return true;
}

inline int XG_3dVector::IsParallelTo(const XG_3dVector& v, double angleTolerance) const {
  double angle = 0.0;
  if (!XG_AngleBetween(*this, v, &angle)) return 0;
  if (angle <= angleTolerance) return 1;
  if (angle >= XG_PI - angleTolerance) return -1;
  return 0;
}

inline bool XG_3dVector::IsPerpendicularTo(const XG_3dVector& v, double angleTolerance) const {
  double angle = 0.0;
  return XG_AngleBetween(*this, v, &angle) && std::fabs(angle - 0.5 * XG_PI) <= angleTolerance;
}

inline bool XG_3dVector::PerpendicularTo(const XG_3dVector& v) {
  const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
  if (ax == 0.0 && ay == 0.0 && az == 0.0) return false;
  // Zero the smallest component and swap the other two: exact and never degenerate.
  if (ax <= ay && ax <= az) {
    *this = {0.0, -v.z, v.y};
  } else if (ay <= az) {
    *this = {-v.z, 0.0, v.x};
  } else {
    *this = {-v.y, v.x, 0.0};
  }
  return true;
}
