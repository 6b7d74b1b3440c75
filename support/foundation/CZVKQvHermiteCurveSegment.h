#pragma once

// One cubic Hermite segment of a curve, and the chain of segments that a curve
// is built into. The same code serves function curves (two axes, x and y) and
// 3-D paths (three axes): arc length, the parameter at a length, the extremes
// for bounding boxes and the adaptive polyline for drawing.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "XG_3dPoint.h"
#include "XG_3dVector.h"
#include "XG_BoundingBox.h"
#include "XG_SimpleArray.h"

namespace ZVKQvHermite {

// Asks the memory for the cache line holding p, without waiting for it.
// Made so that the compiler keeps it: it takes a function that does nothing
// but __builtin_prefetch for one without effect and drops calls to it, and
// drops such fetches inlined under a condition too.
inline void FetchLine(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  asm volatile("" : : "r"(p) : "memory");
  __builtin_prefetch(p);
#endif
}

// A cubic c(t) = c[0] t^3 + c[1] t^2 + c[2] t + c[3].
inline double CubicValue(const double* c, double t) {
  return ((c[0] * t + c[1]) * t + c[2]) * t + c[3];
}
// The same cubic by powers of t (Estrin's scheme): two short chains side by
// side instead of Horner's one long one, for values that something waits on.
// It may round differently from CubicValue in the last place.
inline double CubicValueByPowers(const double* c, double t) {
  return (c[2] * t + c[3]) + (t * t) * (c[0] * t + c[1]);
}
// The segment of n strictly rising xs that holds x (the last x at or before
// it; xs[0] <= x < xs[n - 1]). A timeline walked tick by tick mostly asks in
// the segment `hint` or the next, which are tried first; else halving without
// jumps (the side x lies on is unpredictable), fetching both next middles
// ahead.
inline int RisingSegmentOf(const double* xs, int n, int hint, double x) {
  if (xs[hint] <= x && x < xs[hint + 1]) return hint;
  if (hint + 2 < n && xs[hint + 1] <= x && x < xs[hint + 2]) return hint + 1;
  int lo = 0;
  for (int length = n; length > 1;) {
    const int half = length / 2;
    __builtin_prefetch(xs + lo + half / 2);
    __builtin_prefetch(xs + lo + half + half / 2);
    lo = xs[lo + half] <= x ? lo + half : lo;
    length -= half;
  }
  return lo;
}
inline double CubicSlope(const double* c, double t) {
  return (3.0 * c[0] * t + 2.0 * c[1]) * t + c[2];
}

// The roots of c' (first the one the quadratic's minus sign gives, then the
// other); answers how many were written to `roots` (0 to 2).
int SlopeRoots(const double* c, double roots[2]);
// The root of c''; false when c is not truly cubic.
bool InflectionRoot(const double* c, double* root);

// Inverting a function curve's x(t): the t in [0, 1] at which the x cubic
// reaches x, x clamped to the cubic's values at t = 0 and t = 1.
//
// The halving search: halve the bracket of t until its x range is within
// kHalvingXTolerance (or 64 times, where a huge tick range runs out of
// digits), then step linearly between the brackets.
inline constexpr double kHalvingXTolerance = 1e-4;
double HalvingParameterAt(const double* xCubic, double x);

// The safeguarded Newton search of a segment whose x(t) rises strictly, built
// once per segment. It starts from a guess of t(x) by series reversion (the
// Lagrange inversion of x(t) to third order, a polynomial of degree 7 in x)
// and takes Newton steps inside a bracket of t, halving the bracket when a
// step leaves it or shrinks too slowly (Numerical Recipes' rtsafe). It stops
// at the first step whose own error bound, |x(t') - x| <= max|x''| (r / x'(t))^2 / 2
// for residual r, is within kNewtonXTolerance, a hundredth of the halving
// search's tolerance; so each answer lies within the halving search's
// tolerance of the halving search's. Segments where that cannot be relied on
// (x(t) not strictly rising, ticks so large that the tolerance nears their
// rounding, numbers that are not finite) keep the halving search, and so
// does a search that runs out of rounds. The inverse keeps no copy of the
// x cubic, which the segment holds: each call passes the cubic it was built
// from.
inline constexpr double kNewtonXTolerance = kHalvingXTolerance / 100.0;
struct XInverse {
  double guess[7];   // t0 = guess[0] d + guess[1] d^2 + ... + guess[6] d^7, d = x - x(0)
  double xEnd;       // x(1)
  double curvature;  // max |x''| over [0, 1]
  bool newton;       // false: the halving search answers

  static XInverse Of(const double* xCubic);
  double ParameterAt(const double* xCubic, double x) const {
    return newton ? NewtonParameterAt(xCubic, x) : HalvingParameterAt(xCubic, x);
  }
  // The Newton search itself; only for an inverse whose `newton` is set.
  double NewtonParameterAt(const double* xCubic, double x) const {
    double t;
    switch (FirstRound(xCubic, x, &t)) {
      case Round::kSure:
        return t;
      case Round::kCloser:
        return BracketedParameterAt(xCubic, x, t);
      case Round::kOutside:
        break;
    }
    return ClampedParameterAt(xCubic, x);
  }

 private:
  enum class Round {
    kSure,     // *t is the answer
    kCloser,   // x lies in the segment; *t, in [0, 1], is where the rounds go on
    kOutside,  // x or the guess lies outside the segment, or the step left it
  };
  // t0 = guess[0] d + ... + guess[6] d^7 by Estrin's scheme: shorter chains
  // than Horner's.
  double GuessAt(double d) const {
    const double* g = guess;
    const double d2 = d * d, d4 = d2 * d2;
    const double low = g[0] * d + d2 * (g[1] + g[2] * d);
    const double high = (g[3] + g[4] * d) + d2 * (g[5] + g[6] * d);
    return low + d4 * high;
  }
  // The round that nearly always answers, inline: one Newton step from the
  // guess, taken where x lies inside the segment and the guess inside [0, 1],
  // which leaves no clamp on the way from x to t. Nothing waits on more than
  // it must: x(t) - x and x'(t) are computed side by side, with powers of t
  // rather than Horner's chain (x(t) - x relative to x(0), as d is), and
  // 1 / x'(t) alongside x(t) - x. The checks are on the side, in one test
  // that the processor predicts. As x'(t) > 0 the step heads for the root,
  // so a step that stays inside [0, 1] stays inside the bracket that the
  // residual's sign would give. (A residual of 0 makes no step.)
  Round FirstRound(const double* c, double x, double* t) const {
    const double d = x - c[3];
    const double t0 = GuessAt(d);
    const double t02 = t0 * t0;
    const double r = (c[2] * t0 - d) + t02 * (c[1] + c[0] * t0);
    const double slope = (c[2] + 2.0 * c[1] * t0) + 3.0 * c[0] * t02;
    const double step = r * (1.0 / slope);
    const double next = t0 - step;
    *t = next;
    const bool inside = (d >= 0.0) & (x <= xEnd) & (t0 >= 0.0) & (t0 <= 1.0) & (next >= 0.0) &
                        (next <= 1.0) & (2.0 * std::fabs(step) <= 1.0);
    // Taylor: x(next) - x = x''(s) step^2 / 2 for some s between t0 and next.
    const bool sure = r * r * curvature <= 2.0 * kNewtonXTolerance * slope * slope;
    if (inside & sure) return Round::kSure;
    return inside ? Round::kCloser : Round::kOutside;
  }
  // The rounds with the bracket, for x inside the segment, from t in [0, 1].
  double BracketedParameterAt(const double* xCubic, double x, double t) const;
  // x clamped to the segment and the guess to [0, 1], then the bracketed rounds.
  double ClampedParameterAt(const double* xCubic, double x) const;
};

// The deepest level to which the drawing polyline refines a piece of curve.
// Sensible tolerances stop long before it; it keeps a zero, negative or NaN
// tolerance, or NaN coordinates, from refining without end.
inline constexpr int kMaxSampleDepth = 10;

}  // namespace ZVKQvHermite

template <int N>
struct CZVKQvHermiteCurveSegment {
  static_assert(N == 2 || N == 3, "function curves have two axes, paths three");

  // Per axis (x, y, and z for paths) the coefficients of t^3, t^2, t and 1, t in [0, 1].
  double m_cubic[N][4] = {};
  bool m_lengthCached = false;
  double m_length = 0.0;

  // The Hermite segment from p0 to p1 with tangents m0 and m1.
  static CZVKQvHermiteCurveSegment FromEnds(const XG_3dPoint& p0, const XG_3dPoint& p1,
                                            const XG_3dVector& m0, const XG_3dVector& m1);

  // A function curve's segment clamps t into [0, 1]; a path's answers the origin outside it.
  XG_3dPoint PointAt(double t) const;
  XG_3dVector DerivativeAt(double t) const;

  // Arc length from t = 0 to t (t in [0, 1]); the whole length is cached.
  double LengthUpTo(double t);
  // The parameter at which the arc length reaches s: ten bisection rounds and a linear step.
  double ParameterAtLength(double s);
  XG_3dPoint PointAtLength(double s) { return PointAt(ParameterAtLength(s)); }

  // Grows the box by the points where an axis turns inside the segment.
  void GrowByExtremes(XG_BoundingBox& box) const;

  // Sorted parameters of the adaptive polyline: 0, 1 and the refinement points between.
  void SampleParameters(double relativeTolerance, double absoluteTolerance,
                        std::vector<double>& parameters) const;
};

using CZVKQv2dHermiteCurveSegment = CZVKQvHermiteCurveSegment<2>;
using CZVKQv3dHermiteCurveSegment = CZVKQvHermiteCurveSegment<3>;

extern template struct CZVKQvHermiteCurveSegment<2>;
extern template struct CZVKQvHermiteCurveSegment<3>;

// The segments of a built curve with the running totals of their lengths, so
// that a length is found by binary search instead of a walk over the segments.
template <int N>
class CZVKQvHermiteSegmentChain {
 public:
  using Segment = CZVKQvHermiteCurveSegment<N>;

  void Clear() {
    m_segments.Empty();
    m_runningTotals.Empty();
  }
  bool Append(const Segment& segment) {
    m_runningTotals.Empty();
    return m_segments.Append(segment);
  }
  int Count() const { return m_segments.Count(); }
  Segment& operator[](int index) { return m_segments[index]; }
  const Segment& operator[](int index) const { return m_segments[index]; }

  // Length from the start to curve parameter u in [0, Count()]: the whole
  // segments before floor(u), then the selected one up to the fraction (the
  // last one whole at u = Count()). 0 outside that range or without segments.
  double LengthAt(double u);
  double TotalLength();
  // The first segment at whose end the running length reaches s, with the
  // length before it; -1 when no segment does.
  int SegmentAtLength(double s, double* lengthBefore);
  // The segment the last search found, or the next, with the length before
  // it, when s lies strictly between the running lengths at its ends (the
  // hint then moves there); else -1. Such an s lies strictly inside
  // (0, TotalLength()) and SegmentAtLength answers the same segment: a path
  // walked tick by tick stays in one or moves to the next, and the running
  // lengths elsewhere (the total included) are not read.
  int HintedSegmentAtLength(double s, double* lengthBefore) {
    const int count = m_runningTotals.Count();
    if (!m_totalsOrdered || count != m_segments.Count() + 1) return -1;
    for (int index = m_lengthHint; index < m_lengthHint + 2 && index + 1 < count; ++index) {
      const double before = m_runningTotals[index];
      if (before < s && s < m_runningTotals[index + 1]) {
        m_lengthHint = index;
        *lengthBefore = before;
        return index;
      }
    }
    return -1;
  }

  // The point at length s of a chain with segments: its start at or below
  // 0, its end at or past the whole length (or where no segment reaches s).
  auto PointAtLength(double s) {
    double before = 0.0;
    if (const int index = HintedSegmentAtLength(s, &before); index >= 0) {
      return m_segments[index].PointAtLength(s - before);
    }
    const int n = m_segments.Count();
    if (s <= 0.0) return m_segments[0].PointAt(0.0);
    if (s >= TotalLength()) return m_segments[n - 1].PointAt(1.0);
    const int index = SegmentAtLength(s, &before);
    if (index < 0) return m_segments[n - 1].PointAt(1.0);
    return m_segments[index].PointAtLength(s - before);
  }

  // What PointAtLength's hint will read, for a fetch-ahead: the running
  // lengths about the segment the last search found, then that segment and
  // the next, as addresses and sizes in bytes; answers how many (0 before
  // the lengths are summed).
  int HintedRanges(const void* (&at)[2], std::size_t (&bytes)[2]) const {
    const int count = m_runningTotals.Count();
    const int index = m_lengthHint;
    if (count != m_segments.Count() + 1 || index + 1 >= count) return 0;
    const int last = std::min(index + 3, count);
    at[0] = m_runningTotals.Array() + index;
    bytes[0] = static_cast<std::size_t>(last - index) * sizeof(double);
    at[1] = m_segments.Array() + index;
    bytes[1] = static_cast<std::size_t>(std::min(index + 2, count - 1) - index) * sizeof(Segment);
    return 2;
  }

  void GrowByExtremes(XG_BoundingBox& box) const;
  // Appends each segment's polyline points, skipping a point equal to the last one.
  void AppendSamples(XG_SimpleArray<XG_3dPoint>& points, double relativeTolerance,
                     double absoluteTolerance) const;

 private:
  void FillRunningTotals();

  XG_SimpleArray<Segment> m_segments;
  // Count() + 1 entries once filled: the length before segment i, then the total.
  XG_SimpleArray<double> m_runningTotals;
  // Whether the running totals never fall (no length is NaN), which the
  // hint relies on; and the segment SegmentAtLength found last.
  bool m_totalsOrdered = false;
  int m_lengthHint = 0;
};

extern template class CZVKQvHermiteSegmentChain<2>;
extern template class CZVKQvHermiteSegmentChain<3>;

// Appends the point unless it equals the last point of the array.
inline void ZVKQvAppendPolylinePoint(XG_SimpleArray<XG_3dPoint>& points, const XG_3dPoint& p) {
  const XG_3dPoint* last = points.Last();
  if (last == nullptr || *last != p) points.Append(p);
}
