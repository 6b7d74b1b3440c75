#pragma once

// A homogeneous point: (x, y, z, w) stands for the Euclidean point (x/w, y/w, z/w).
// Rational curves and surfaces keep their weighted control vertices in this form.

#include <cassert>
#include <cmath>

#include "XG_Math.h"

class XG_3dPoint;

class XG_4dPoint {
 public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double w = 1.0;

  constexpr XG_4dPoint() = default;
  constexpr XG_4dPoint(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}
  // The Euclidean point with weight 1.
  explicit XG_4dPoint(const XG_3dPoint& p);

  double& operator[](int i) {
    assert(i >= 0 && i < 4);
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
  }
  double operator[](int i) const {
    assert(i >= 0 && i < 4);
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
  }

  XG_4dPoint& operator+=(const XG_4dPoint& p) {
    x += p.x;
    y += p.y;
    z += p.z;
    w += p.w;
    return *this;
  }
  XG_4dPoint& operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    w *= s;
    return *this;
  }
  XG_4dPoint operator+(const XG_4dPoint& p) const { return {x + p.x, y + p.y, z + p.z, w + p.w}; }
  XG_4dPoint operator-(const XG_4dPoint& p) const { return {x - p.x, y - p.y, z - p.z, w - p.w}; }
  XG_4dPoint operator*(double s) const { return {x * s, y * s, z * s, w * s}; }

  bool operator==(const XG_4dPoint& p) const {
    return x == p.x && y == p.y && z == p.z && w == p.w;
  }
  bool operator!=(const XG_4dPoint& p) const { return !(*this == p); }

  bool IsValid() const { return XG_IsValid(x) && XG_IsValid(y) && XG_IsValid(z) && XG_IsValid(w); }
};

inline XG_4dPoint operator*(double s, const XG_4dPoint& p) { return p * s; }

#include "XG_3dPoint.h"

inline XG_4dPoint::XG_4dPoint(const XG_3dPoint& p) : x(p.x), y(p.y), z(p.z), w(1.0) {}
