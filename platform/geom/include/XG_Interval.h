#pragma once

// An interval of real numbers [t0, t1]; t0 may be larger than t1 (a decreasing
// interval, as a reversed domain or an arc that runs clockwise).

#include <cassert>
#include <cmath>

#include "XG_Math.h"

class XG_Interval {
 public:
  double m_t[2] = {0.0, 0.0};

  constexpr XG_Interval() = default;
  constexpr XG_Interval(double t0, double t1) : m_t{t0, t1} {}

  void Set(double t0, double t1) {
    m_t[0] = t0;
    m_t[1] = t1;
  }
  double& operator[](int i) {
    assert(i == 0 || i == 1);
    return m_t[i];
  }
  double operator[](int i) const {
    assert(i == 0 || i == 1);
    return m_t[i];
  }
  bool operator==(const XG_Interval& o) const { return m_t[0] == o.m_t[0] && m_t[1] == o.m_t[1]; }
  bool operator!=(const XG_Interval& o) const { return !(*this == o); }

  double Min() const { return m_t[0] <= m_t[1] ? m_t[0] : m_t[1]; }
  double Max() const { return m_t[0] <= m_t[1] ? m_t[1] : m_t[0]; }
  // Signed: t1 - t0.
  double Length() const { return m_t[1] - m_t[0]; }
  double Mid() const { return 0.5 * (m_t[0] + m_t[1]); }
  bool IsIncreasing() const { return m_t[0] < m_t[1] && IsValid(); }
  bool IsDecreasing() const { return m_t[0] > m_t[1] && IsValid(); }
  bool IsValid() const { return XG_IsValid(m_t[0]) && XG_IsValid(m_t[1]); }

  // The number at the fraction s: t0 at 0, t1 at 1.
  double ParameterAt(double s) const { return s == 1.0 ? m_t[1] : (1.0 - s) * m_t[0] + s * m_t[1]; }
  // The fraction of t, the inverse of ParameterAt; 0 for an interval of zero length.
  double NormalizedParameterAt(double t) const {
    const double length = Length();
    return length != 0.0 ? (t - m_t[0]) / length : 0.0;
  }
  // Between the ends, the ends included unless `open`.
  bool Includes(double t, bool open = false) const {
    return open ? (t > Min() && t < Max()) : (t >= Min() && t <= Max());
  }
  void Swap() {
    const double t = m_t[0];
    m_t[0] = m_t[1];
    m_t[1] = t;
  }
  // Swaps a decreasing interval; false for an invalid one or one of zero length.
  bool MakeIncreasing() {
    if (IsDecreasing()) Swap();
    return IsIncreasing();
  }
};
