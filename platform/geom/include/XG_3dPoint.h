/*
 * Represents locations in space, with operators that return a vector for point minus point and a
 * point for point plus or minus vector. Points also convert explicitly from 2-D points, from
 * vectors and from homogeneous points. That last conversion needs XG_4dPoint complete, while
 * XG_4dPoint.h needs this class complete, so each header forward-declares the other's class and
 * includes the other header only after its own class.
 */
#pragma once

#include <cassert>
#include <cmath>

#include "XG_2dPoint.h"
#include "XG_3dVector.h"
#include "XG_Math.h"

class XG_4dPoint;

class XG_3dPoint {
 public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr XG_3dPoint() = default;
  constexpr XG_3dPoint(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  constexpr explicit XG_3dPoint(const XG_2dPoint& p) : x(p.x), y(p.y), z(0.0) {}
  // Explicit, so a vector handed to a function expecting a point fails to compile instead of
  // silently becoming a location.
  constexpr explicit XG_3dPoint(const XG_3dVector& v) : x(v.x), y(v.y), z(v.z) {}
  // The homogeneous divide; a point at infinity (w = 0) keeps its x, y and z.
  explicit XG_3dPoint(const XG_4dPoint& p);

  static const XG_3dPoint Origin;
  static const XG_3dPoint UnsetPoint;

  double& operator[](int i) {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }
  double operator[](int i) const {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : (i == 1 ? y : z);
  }

  XG_3dPoint& operator+=(const XG_3dVector& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  XG_3dPoint& operator-=(const XG_3dVector& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  // Sums and scalings of points serve for averages and affine combinations.
  XG_3dPoint& operator+=(const XG_3dPoint& p) {
    x += p.x;
    y += p.y;
    z += p.z;
    return *this;
  }
  XG_3dPoint& operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  XG_3dPoint& operator/=(double s) { return *this *= 1.0 / s; }

  XG_3dPoint operator+(const XG_3dVector& v) const { return {x + v.x, y + v.y, z + v.z}; }
  XG_3dPoint operator-(const XG_3dVector& v) const { return {x - v.x, y - v.y, z - v.z}; }
  XG_3dVector operator-(const XG_3dPoint& p) const { return {x - p.x, y - p.y, z - p.z}; }
  XG_3dPoint operator+(const XG_3dPoint& p) const { return {x + p.x, y + p.y, z + p.z}; }
  XG_3dPoint operator*(double s) const { return {x * s, y * s, z * s}; }
  // Averaging (0, 0, 0) and (2, 4, 6) sums to (2, 4, 6), then scales by 1.0 / 2 to (1, 2, 3).
  XG_3dPoint operator/(double s) const { return *this * (1.0 / s); }

  bool operator==(const XG_3dPoint& p) const { return x == p.x && y == p.y && z == p.z; }
  bool operator!=(const XG_3dPoint& p) const { return !(*this == p); }

  // The three-argument hypot avoids overflow from squaring large differences.
  double DistanceTo(const XG_3dPoint& p) const { return std::hypot(x - p.x, y - p.y, z - p.z); }
  bool IsValid() const { return XG_IsValid(x) && XG_IsValid(y) && XG_IsValid(z); }
};

inline constexpr XG_3dPoint XG_3dPoint::Origin{0.0, 0.0, 0.0};
inline constexpr XG_3dPoint XG_3dPoint::UnsetPoint{XG_UNSET_VALUE, XG_UNSET_VALUE, XG_UNSET_VALUE};

inline XG_3dPoint operator*(double s, const XG_3dPoint& p) { return p * s; }
inline XG_3dPoint operator+(const XG_3dVector& v, const XG_3dPoint& p) { return p + v; }

#include "XG_4dPoint.h"

// Must stay below the include above, since reading p.w requires the full XG_4dPoint definition.
inline XG_3dPoint::XG_3dPoint(const XG_4dPoint& p) : x(p.x), y(p.y), z(p.z) {
  // Skipping w = 1 leaves the coordinates untouched; otherwise (2, 4, 6, 2) gives s = 0.5 and the
  // point (1, 2, 3).
  if (p.w != 0.0 && p.w != 1.0) {
    const double s = 1.0 / p.w;
    x *= s;
    y *= s;
    z *= s;
  }
}
