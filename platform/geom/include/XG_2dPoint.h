/*
 * Keeps locations in the plane apart from displacements: subtracting two points gives an
 * XG_2dVector, while adding or subtracting a vector gives a point again. The coordinates are
 * public and nothing checks them on the way in, so a caller that needs usable numbers asks
 * IsValid. Comparison is exact, with no tolerance.
 */
#pragma once

#include <cassert>
#include <cmath>

#include "XG_2dVector.h"
#include "XG_Math.h"

class XG_2dPoint {
 public:
  double x = 0.0;
  double y = 0.0;

  constexpr XG_2dPoint() = default;
  constexpr XG_2dPoint(double x_, double y_) : x(x_), y(y_) {}
  constexpr explicit XG_2dPoint(const XG_2dVector& v) : x(v.x), y(v.y) {}

  static const XG_2dPoint Origin;
  static const XG_2dPoint UnsetPoint;

  double& operator[](int i) {
    assert(i >= 0 && i < 2);
    // With NDEBUG the assert is gone and any index other than 0 selects y.
    return i == 0 ? x : y;
  }
  double operator[](int i) const {
    assert(i >= 0 && i < 2);
    return i == 0 ? x : y;
  }

  XG_2dPoint& operator+=(const XG_2dVector& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  XG_2dPoint& operator-=(const XG_2dVector& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  // Sums and scalings of points serve for averages and affine combinations.
  XG_2dPoint& operator+=(const XG_2dPoint& p) {
    x += p.x;
    y += p.y;
    return *this;
  }
  XG_2dPoint& operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
  }
  // Scales by the reciprocal, so results may differ from true division in the last bit; s = 0
  // yields infinities or NaN, not an error.
  XG_2dPoint& operator/=(double s) { return *this *= 1.0 / s; }

  XG_2dPoint operator+(const XG_2dVector& v) const { return {x + v.x, y + v.y}; }
  XG_2dPoint operator-(const XG_2dVector& v) const { return {x - v.x, y - v.y}; }
  XG_2dVector operator-(const XG_2dPoint& p) const { return {x - p.x, y - p.y}; }
  XG_2dPoint operator+(const XG_2dPoint& p) const { return {x + p.x, y + p.y}; }
  XG_2dPoint operator*(double s) const { return {x * s, y * s}; }
  XG_2dPoint operator/(double s) const { return *this * (1.0 / s); }

  bool operator==(const XG_2dPoint& p) const { return x == p.x && y == p.y; }
  bool operator!=(const XG_2dPoint& p) const { return !(*this == p); }

  double DistanceTo(const XG_2dPoint& p) const { return std::hypot(x - p.x, y - p.y); }
  bool IsValid() const { return XG_IsValid(x) && XG_IsValid(y); }
};

// Defined out here because a constexpr object needs a complete type, which the class is not inside
// its own body.
inline constexpr XG_2dPoint XG_2dPoint::Origin{0.0, 0.0};
inline constexpr XG_2dPoint XG_2dPoint::UnsetPoint{XG_UNSET_VALUE, XG_UNSET_VALUE};

inline XG_2dPoint operator*(double s, const XG_2dPoint& p) { return p * s; }
