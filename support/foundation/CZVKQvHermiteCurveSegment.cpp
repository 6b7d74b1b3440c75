#include "CZVKQvHermiteCurveSegment.h"

#include <algorithm>
#include <cmath>

namespace ZVKQvHermite {

int SlopeRoots(const double* c, double roots[2]) {
  const double a = c[0], b = c[1], k = c[2];
  if (a == 0.0) {
    if (b == 0.0) return 0;
    roots[0] = -k / (2.0 * b);
    return 1;
  }
  const double q = 4.0 * b * b - 12.0 * a * k;
  if (q < 0.0) return 0;
  const double root = std::sqrt(q);
  roots[0] = (-2.0 * b - root) / (6.0 * a);
  roots[1] = (root - 2.0 * b) / (6.0 * a);
  return 2;
}

bool InflectionRoot(const double* c, double* root) {
  if (c[0] == 0.0) return false;
  *root = -c[1] / (3.0 * c[0]);
  return true;
}

namespace {

// Enough halvings to reach the resolution of a double in t; a huge tick range
// cannot then keep the x search going for ever.
constexpr int kMaxHalvingRounds = 64;

// Beyond this many ticks from 0 the rounding of x(t) comes near the Newton
// search's tolerance (2^26 ticks: a unit in the last place is 1.5e-8).
constexpr double kNewtonXLimit = 67108864.0;

// Newton steps that double the correct digits and halvings that gain one bit
// each: a search still running after this many rounds is in trouble.
constexpr int kMaxNewtonRounds = 100;

// One halving of the bracket [lo, hi], whose ends have the values valueLo and
// valueHi: keeps the half that holds the wanted value, given the value at the
// middle. Selects rather than jumps, since which half holds it is a coin toss
// to the processor. True when the upper half was kept.
inline bool KeepHalf(double wanted, double middle, double valueAtMiddle, double& lo,
                     double& valueLo, double& hi, double& valueHi) {
  const bool above = wanted > valueAtMiddle;
  lo = above ? middle : lo;
  valueLo = above ? valueAtMiddle : valueLo;
  hi = above ? hi : middle;
  valueHi = above ? valueHi : valueAtMiddle;
  return above;
}

}  // namespace

double HalvingParameterAt(const double* cx, double x) {
  double xa = CubicValue(cx, 0.0), xb = CubicValue(cx, 1.0);
  x = std::max(xa, std::min(x, xb));
  double tl = 0.0, th = 1.0;
  // Each halving waits for x at its middle. Two are taken per turn: x at the
  // middle and at both middles the next halving may need, computed side by
  // side, then the halvings select. Same middles, same values, same answer as
  // one halving at a time.
  int round = 0;
  while (round < kMaxHalvingRounds && xb - xa > kHalvingXTolerance) {
    const double tm = (tl + th) / 2.0;
    const double below = (tl + tm) / 2.0, beyond = (tm + th) / 2.0;
    const double xm = CubicValue(cx, tm);
    const double xBelow = CubicValue(cx, below), xBeyond = CubicValue(cx, beyond);
    const bool above = KeepHalf(x, tm, xm, tl, xa, th, xb);
    if (!(++round < kMaxHalvingRounds && xb - xa > kHalvingXTolerance)) break;
    // The next middle is (tl + th) / 2 of the half just taken.
    KeepHalf(x, above ? beyond : below, above ? xBeyond : xBelow, tl, xa, th, xb);
    ++round;
  }
  return xb == xa ? (tl + th) / 2.0 : tl + (th - tl) * (x - xa) / (xb - xa);
}

XInverse XInverse::Of(const double* cx) {
  XInverse inverse;
  const double a = cx[0], b = cx[1];
  const double xa = CubicValue(cx, 0.0), xb = CubicValue(cx, 1.0);
  inverse.xEnd = xb;
  inverse.curvature = std::max(std::fabs(2.0 * b), std::fabs(6.0 * a + 2.0 * b));
  // x'(t) is a parabola: it is positive over [0, 1] when it is at both ends
  // and at its vertex, if that lies between.
  const double slope0 = CubicSlope(cx, 0.0), slope1 = CubicSlope(cx, 1.0);
  bool rising = slope0 > 0.0 && slope1 > 0.0 && xb > xa;
  if (rising && a != 0.0) {
    const double vertex = -b / (3.0 * a);
    if (vertex > 0.0 && vertex < 1.0) rising = CubicSlope(cx, vertex) > 0.0;
  }
  // The guess. With u = (x - x(0)) / w, w = x(1) - x(0), x(t) = x(0) + w (t + e(t))
  // for a cubic e that is 0 at both ends; Lagrange inversion gives
  // t = u - e + e e' - (e^3)'' / 6 + O(e^4), with e and its derivatives at u,
  // and (e^3)'' / 6 = e e'^2 + e^2 e'' / 2. Its coefficients in u, then in x - x(0).
  const double width = xb - xa;
  const double e[4] = {0.0, cx[2] / width - 1.0, b / width, a / width};
  const double e1[3] = {e[1], 2.0 * e[2], 3.0 * e[3]};
  const double e2[2] = {e1[1], 2.0 * e1[2]};
  double e1e1[5] = {}, ee[7] = {};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) e1e1[i + j] += e1[i] * e1[j];
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) ee[i + j] += e[i] * e[j];
  }
  double t[8] = {0.0, 1.0};
  for (int i = 0; i < 4; ++i) {
    t[i] -= e[i];
    for (int j = 0; j < 3; ++j) t[i + j] += e[i] * e1[j];
    for (int j = 0; j < 5; ++j) t[i + j] -= e[i] * e1e1[j];
  }
  for (int i = 0; i < 7; ++i) {
    for (int j = 0; j < 2 && i + j < 8; ++j) t[i + j] -= 0.5 * ee[i] * e2[j];
  }
  double scale = 1.0;
  for (int k = 1; k < 8; ++k) {
    scale /= width;
    inverse.guess[k - 1] = t[k] * scale;
  }
  bool finite = std::isfinite(inverse.curvature);
  for (double v : {cx[0], cx[1], cx[2], cx[3], xb}) finite = finite && std::isfinite(v);
  for (double v : inverse.guess) finite = finite && std::isfinite(v);
  inverse.newton = rising && finite && std::max(std::fabs(xa), std::fabs(xb)) <= kNewtonXLimit;
  return inverse;
}

double XInverse::ClampedParameterAt(const double* cubic, double x) const {
  x = std::max(cubic[3], std::min(x, xEnd));
  return BracketedParameterAt(cubic, x, std::clamp(GuessAt(x - cubic[3]), 0.0, 1.0));
}

double XInverse::BracketedParameterAt(const double* cubic, double x, double t) const {
  // x(t) rises over [0, 1], so the sign of x(t) - x tells on which side of
  // the root t lies: [lo, hi] always holds it.
  double lo = 0.0, hi = 1.0;
  double lastStep = 1.0, stepBefore = 1.0;
  for (int round = 0; round < kMaxNewtonRounds; ++round) {
    const double r = CubicValue(cubic, t) - x;
    const double slope = CubicSlope(cubic, t);
    if (r == 0.0) return t;
    if (r < 0.0) {
      lo = t;
    } else {
      hi = t;
    }
    const double step = r / slope;
    const double next = t - step;
    if (next >= lo && next <= hi && 2.0 * std::fabs(step) <= std::fabs(stepBefore)) {
      // Taylor: x(next) - x = x''(s) step^2 / 2 for some s between t and next.
      if (r * r * curvature <= 2.0 * kNewtonXTolerance * slope * slope) return next;
      stepBefore = lastStep;
      lastStep = step;
      t = next;
    } else {
      // The step left the bracket or gained too little: halve instead.
      const double middle = (lo + hi) / 2.0;
      stepBefore = lastStep;
      lastStep = t - middle;
      t = middle;
    }
  }
  return HalvingParameterAt(cubic, x);
}

}  // namespace ZVKQvHermite

namespace {

using ZVKQvHermite::CubicSlope;
using ZVKQvHermite::CubicValue;

// The halving rounds of the search for a length, before its linear step.
constexpr int kLengthRounds = 10;

bool StrictlyInside(double t, double low, double high) { return t > low && t < high; }

// Small sorts of a handful of parameters; no allocation.
void InsertionSort(double* values, int count) {
  for (int i = 1; i < count; ++i) {
    for (int j = i; j > 0 && values[j] < values[j - 1]; --j) std::swap(values[j], values[j - 1]);
  }
}

// Two doubles side by side: the quadrature's nodes come in pairs either side
// of the middle, and each lane does exactly what the one-at-a-time arithmetic
// does, so the sums are the same to the bit.
using DoublePair = double __attribute__((vector_size(16)));

// The speed (the length of the derivative) at the two parameters.
template <int N>
DoublePair SpeedPair(const double (&cubic)[N][4], DoublePair t) {
  DoublePair sum = {0.0, 0.0};
  for (int k = 0; k < N; ++k) {
    // CubicSlope, lane by lane.
    const DoublePair d = (3.0 * cubic[k][0] * t + 2.0 * cubic[k][1]) * t + cubic[k][2];
    sum += d * d;
  }
#if defined(__SSE2__)
  return __builtin_ia32_sqrtpd(sum);
#else
  return DoublePair{std::sqrt(sum[0]), std::sqrt(sum[1])};
#endif
}

// Six-point Gauss-Legendre quadrature of the speed over [a, b].
template <int N>
double IntegrateSpeed(const double (&cubic)[N][4], double a, double b) {
  static constexpr double kNodes[3] = {0.23861918, 0.66120939, 0.93246951};
  static constexpr double kWeights[3] = {0.46791393, 0.36076157, 0.17132449};
  const double h = (a + b) / 2.0, w = (b - a) / 2.0;
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double offset = kNodes[i] * w;
    const DoublePair speeds = SpeedPair<N>(cubic, DoublePair{h + offset, h - offset});
    sum += kWeights[i] * (speeds[0] + speeds[1]);
  }
  return w * sum;
}

// Cubics in the frame of their chord: axis 0 runs along the chord from 0, the
// other axes measure the distance across it.
template <int N>
struct ChordFrameCubics {
  double c[N][4];
  double chord;  // the chord's extent along axis 0 (its length, signed)
};

// Turns the vectors so that the chord points along +x: first in the xy plane,
// then for paths in the xz plane.
template <int N>
void TurnToChord(double (&chord)[N], double (&d0)[N], double (&d1)[N]) {
  for (int axis = 1; axis < N; ++axis) {
    if (chord[axis] == 0.0) continue;
    const double length = std::hypot(chord[0], chord[axis]);
    const double sine = chord[axis] / length, cosine = chord[0] / length;
    for (double* v : {chord, d0, d1}) {
      const double x = v[0], across = v[axis];
      v[0] = x * cosine + across * sine;
      v[axis] = across * cosine - x * sine;
    }
  }
}

template <int N>
ChordFrameCubics<N> ChordFrame(const double (&start)[N], const double (&end)[N],
                               const double (&startSlope)[N], const double (&endSlope)[N]) {
  double chord[N], d0[N], d1[N];
  for (int k = 0; k < N; ++k) {
    chord[k] = end[k] - start[k];
    d0[k] = startSlope[k];
    d1[k] = endSlope[k];
  }
  TurnToChord<N>(chord, d0, d1);
  // The turn leaves a straight piece with across components of rounding size;
  // they would add split points that mean nothing.
  for (double* v : {d0, d1}) {
    double size = 0.0;
    for (int k = 0; k < N; ++k) size += v[k] * v[k];
    const double noise = 1e-12 * std::sqrt(size);
    for (int k = 1; k < N; ++k) {
      if (std::fabs(v[k]) <= noise) v[k] = 0.0;
    }
  }
  ChordFrameCubics<N> frame;
  // The signed extent keeps the along-cubic right when the chord already lay
  // along -x and no turn was made.
  const double c = chord[0];
  frame.chord = c;
  frame.c[0][0] = d0[0] + d1[0] - 2.0 * c;
  frame.c[0][1] = 3.0 * c - 2.0 * d0[0] - d1[0];
  frame.c[0][2] = d0[0];
  frame.c[0][3] = 0.0;
  for (int k = 1; k < N; ++k) {
    frame.c[k][0] = d0[k] + d1[k];
    frame.c[k][1] = -2.0 * d0[k] - d1[k];
    frame.c[k][2] = d0[k];
    frame.c[k][3] = 0.0;
  }
  return frame;
}

// Appends to `out`, in the parameter space of `cubics`, the points that split
// [a, b] until every piece lies within the tolerances of its chord; a and b
// themselves are not appended.
template <int N>
void Refine(const double (&cubics)[N][4], double a, double b, double relativeTolerance,
            double absoluteTolerance, int depth, std::vector<double>& out) {
  const double span = b - a;
  double start[N], end[N], d0[N], d1[N];
  for (int k = 0; k < N; ++k) {
    start[k] = CubicValue(cubics[k], a);
    end[k] = CubicValue(cubics[k], b);
    d0[k] = CubicSlope(cubics[k], a) * span;
    d1[k] = CubicSlope(cubics[k], b) * span;
  }
  const ChordFrameCubics<N> sub = ChordFrame<N>(start, end, d0, d1);

  double bounds[2 * (N - 1) + 2];
  int count = 0;
  bounds[count++] = 0.0;
  double deviation = 0.0;
  for (int k = 1; k < N; ++k) {
    double roots[2];
    const int n = ZVKQvHermite::SlopeRoots(sub.c[k], roots);
    for (int i = 0; i < n; ++i) {
      if (!StrictlyInside(roots[i], 0.0, 1.0)) continue;
      const double d = std::fabs(CubicValue(sub.c[k], roots[i]));
      if (d > deviation) deviation = d;
      bounds[count++] = roots[i];
    }
  }
  if (deviation <= relativeTolerance * std::fabs(sub.chord) && deviation <= absoluteTolerance) {
    return;
  }
  bounds[count++] = 1.0;
  InsertionSort(bounds + 1, count - 2);

  for (int i = 0; i + 1 < count; ++i) {
    const double r = bounds[i], s = bounds[i + 1];
    if (depth < ZVKQvHermite::kMaxSampleDepth && r < s) {
      const size_t first = out.size();
      Refine<N>(sub.c, r, s, relativeTolerance, absoluteTolerance, depth + 1, out);
      for (size_t j = first; j < out.size(); ++j) out[j] = a + out[j] * span;
    }
    if (i + 2 < count) out.push_back(a + s * span);
  }
}

// The points where the quadrature's pieces meet: where an axis turns or
// inflects strictly inside (0, limit), unsorted; answers how many.
template <int N>
int PieceBreaks(const double (&cubic)[N][4], double limit, double* breaks) {
  int count = 0;
  for (int k = 0; k < N; ++k) {
    double roots[2];
    const int n = ZVKQvHermite::SlopeRoots(cubic[k], roots);
    for (int i = 0; i < n; ++i) {
      if (StrictlyInside(roots[i], 0.0, limit)) breaks[count++] = roots[i];
    }
    double inflection;
    if (ZVKQvHermite::InflectionRoot(cubic[k], &inflection) &&
        StrictlyInside(inflection, 0.0, limit)) {
      breaks[count++] = inflection;
    }
  }
  return count;
}

// The arc length from 0 to any t in (0, 1], summed exactly as LengthUpTo sums
// it: the breaks inside (0, 1) are found and sorted once, and the lengths of
// the whole pieces below t are summed as far as a query needs and kept, so
// that a search asking at many t integrates only the last piece each time.
template <int N>
class PieceLengths {
 public:
  explicit PieceLengths(const double (&cubic)[N][4]) : m_cubic(cubic) {
    m_count = PieceBreaks<N>(cubic, 1.0, m_breaks);
    InsertionSort(m_breaks, m_count);
  }
  double UpTo(double t) {
    int below = 0;
    while (below < m_count && m_breaks[below] < t) ++below;
    // The whole pieces below the first break at or beyond t, left to right;
    // equal breaks bound no piece.
    while (m_summed < below) {
      const double from = m_summed == 0 ? 0.0 : m_breaks[m_summed - 1];
      const double to = m_breaks[m_summed];
      m_before[m_summed + 1] =
          from != to ? m_before[m_summed] + IntegrateSpeed<N>(m_cubic, from, to)
                     : m_before[m_summed];
      ++m_summed;
    }
    const double from = below == 0 ? 0.0 : m_breaks[below - 1];
    return m_before[below] + IntegrateSpeed<N>(m_cubic, from, t);
  }

 private:
  const double (&m_cubic)[N][4];
  double m_breaks[3 * N];
  // m_before[i]: the length up to the i-th break (0 for the start), for
  // i <= m_summed.
  double m_before[3 * N + 1] = {0.0};
  int m_count = 0;
  int m_summed = 0;
};

}  // namespace

template <int N>
CZVKQvHermiteCurveSegment<N> CZVKQvHermiteCurveSegment<N>::FromEnds(const XG_3dPoint& p0,
                                                                    const XG_3dPoint& p1,
                                                                    const XG_3dVector& m0,
                                                                    const XG_3dVector& m1) {
  CZVKQvHermiteCurveSegment segment;
  for (int k = 0; k < N; ++k) {
    segment.m_cubic[k][0] = 2.0 * (p0[k] - p1[k]) + m0[k] + m1[k];
    segment.m_cubic[k][1] = 3.0 * (p1[k] - p0[k]) - 2.0 * m0[k] - m1[k];
    segment.m_cubic[k][2] = m0[k];
    segment.m_cubic[k][3] = p0[k];
  }
  return segment;
}

template <int N>
XG_3dPoint CZVKQvHermiteCurveSegment<N>::PointAt(double t) const {
  if constexpr (N == 2) {
    t = std::clamp(t, 0.0, 1.0);
    return {CubicValue(m_cubic[0], t), CubicValue(m_cubic[1], t), 0.0};
  } else {
    if (!(t >= 0.0 && t <= 1.0)) return XG_3dPoint::Origin;
    return {CubicValue(m_cubic[0], t), CubicValue(m_cubic[1], t), CubicValue(m_cubic[2], t)};
  }
}

template <int N>
XG_3dVector CZVKQvHermiteCurveSegment<N>::DerivativeAt(double t) const {
  XG_3dVector d;
  for (int k = 0; k < N; ++k) d[k] = CubicSlope(m_cubic[k], t);
  return d;
}

template <int N>
double CZVKQvHermiteCurveSegment<N>::LengthUpTo(double t) {
  if (!(t > 0.0)) return 0.0;
  const bool whole = t >= 1.0;
  if (whole) {
    if (m_lengthCached) return m_length;
    t = 1.0;
  }
  // Integrating piece by piece between the turning and inflection points keeps
  // the speed smooth inside each piece, where the quadrature is accurate.
  double breaks[2 + 3 * N];
  breaks[0] = 0.0;
  breaks[1] = t;
  const int count = 2 + PieceBreaks<N>(m_cubic, t, breaks + 2);
  InsertionSort(breaks, count);
  double length = 0.0;
  for (int i = 0; i + 1 < count; ++i) {
    if (breaks[i] != breaks[i + 1]) length += IntegrateSpeed<N>(m_cubic, breaks[i], breaks[i + 1]);
  }
  if (whole) {
    m_length = length;
    m_lengthCached = true;
  }
  return length;
}

template <int N>
double CZVKQvHermiteCurveSegment<N>::ParameterAtLength(double s) {
  const double total = LengthUpTo(1.0);
  if (s < 0.0) return 0.0;
  if (s > total) return 1.0;
  PieceLengths<N> lengths(m_cubic);
  double lo = 0.0, hi = 1.0, lengthLo = 0.0, lengthHi = total;
  // Each round waits for the length up to its middle. Two are taken per
  // turn: the lengths at the middle and at both middles the next round may
  // need are measured side by side, then the rounds select. Same middles,
  // same lengths, same answer as one round at a time.
  static_assert(kLengthRounds % 2 == 0, "two rounds a turn");
  for (int round = 0; round < kLengthRounds; round += 2) {
    const double mid = (lo + hi) / 2.0;
    const double below = (lo + mid) / 2.0, beyond = (mid + hi) / 2.0;
    const double length = lengths.UpTo(mid);
    const double lengthBelow = lengths.UpTo(below), lengthBeyond = lengths.UpTo(beyond);
    const bool above = ZVKQvHermite::KeepHalf(s, mid, length, lo, lengthLo, hi, lengthHi);
    // The next middle is (lo + hi) / 2 of the half just taken.
    ZVKQvHermite::KeepHalf(s, above ? beyond : below, above ? lengthBeyond : lengthBelow, lo,
                           lengthLo, hi, lengthHi);
  }
  if (lengthLo == lengthHi) return (lo + hi) / 2.0;
  return lo + (hi - lo) * (s - lengthLo) / (lengthHi - lengthLo);
}

template <int N>
void CZVKQvHermiteCurveSegment<N>::GrowByExtremes(XG_BoundingBox& box) const {
  for (int k = 0; k < N; ++k) {
    double roots[2];
    const int n = ZVKQvHermite::SlopeRoots(m_cubic[k], roots);
    for (int i = 0; i < n; ++i) {
      if (StrictlyInside(roots[i], 0.0, 1.0)) box.Grow(PointAt(roots[i]));
    }
  }
}

template <int N>
void CZVKQvHermiteCurveSegment<N>::SampleParameters(double relativeTolerance,
                                                    double absoluteTolerance,
                                                    std::vector<double>& parameters) const {
  double start[N], end[N], d0[N], d1[N];
  for (int k = 0; k < N; ++k) {
    start[k] = m_cubic[k][3];
    end[k] = m_cubic[k][0] + m_cubic[k][1] + m_cubic[k][2] + m_cubic[k][3];
    d0[k] = CubicSlope(m_cubic[k], 0.0);
    d1[k] = CubicSlope(m_cubic[k], 1.0);
  }
  const ChordFrameCubics<N> local = ChordFrame<N>(start, end, d0, d1);

  double bounds[2 * N + 2];
  int count = 0;
  bounds[count++] = 0.0;
  for (int k = 0; k < N; ++k) {
    double roots[2];
    const int n = ZVKQvHermite::SlopeRoots(local.c[k], roots);
    for (int i = 0; i < n; ++i) {
      if (StrictlyInside(roots[i], 0.0, 1.0)) bounds[count++] = roots[i];
    }
  }
  bounds[count++] = 1.0;
  InsertionSort(bounds + 1, count - 2);

  const size_t first = parameters.size();
  parameters.push_back(0.0);
  for (int i = 0; i + 1 < count; ++i) {
    if (bounds[i] < bounds[i + 1]) {
      Refine<N>(local.c, bounds[i], bounds[i + 1], relativeTolerance, absoluteTolerance, 0,
                parameters);
    }
    parameters.push_back(bounds[i + 1]);
  }
  // Rounding of the mapped parameters must not carry them off the segment.
  for (size_t i = first; i < parameters.size(); ++i) {
    parameters[i] = std::clamp(parameters[i], 0.0, 1.0);
  }
  std::sort(parameters.begin() + first, parameters.end());
}

template <int N>
void CZVKQvHermiteSegmentChain<N>::FillRunningTotals() {
  if (m_runningTotals.Count() == m_segments.Count() + 1) return;
  m_runningTotals.Empty();
  if (!m_runningTotals.Reserve(m_segments.Count() + 1)) return;
  double total = 0.0;
  m_runningTotals.Append(total);
  for (int i = 0; i < m_segments.Count(); ++i) {
    total += m_segments[i].LengthUpTo(1.0);
    m_runningTotals.Append(total);
  }
  // Lengths are sums of square roots: the total is NaN where one of them is.
  m_totalsOrdered = !std::isnan(total);
}

template <int N>
double CZVKQvHermiteSegmentChain<N>::LengthAt(double u) {
  const int n = m_segments.Count();
  if (n == 0 || !(u >= 0.0 && u <= n)) return 0.0;
  FillRunningTotals();
  if (m_runningTotals.Count() != n + 1) return 0.0;
  int index = static_cast<int>(std::floor(u));
  double t = u - index;
  if (index >= n) {
    index = n - 1;
    t = 1.0;
  }
  return m_runningTotals[index] + m_segments[index].LengthUpTo(t);
}

template <int N>
double CZVKQvHermiteSegmentChain<N>::TotalLength() {
  return LengthAt(m_segments.Count());
}

template <int N>
int CZVKQvHermiteSegmentChain<N>::SegmentAtLength(double s, double* lengthBefore) {
  const int n = m_segments.Count();
  FillRunningTotals();
  if (n == 0 || m_runningTotals.Count() != n + 1) return -1;
  // The running totals never fall, so the first segment whose end reaches s is
  // found by bisection.
  int lo = 0, hi = n;  // the answer lies in [lo, hi]; hi = n means none
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (m_runningTotals[mid + 1] >= s) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  if (lo >= n) return -1;
  *lengthBefore = m_runningTotals[lo];
  m_lengthHint = lo;
  return lo;
}

template <int N>
void CZVKQvHermiteSegmentChain<N>::GrowByExtremes(XG_BoundingBox& box) const {
  for (int i = 0; i < m_segments.Count(); ++i) m_segments[i].GrowByExtremes(box);
}

template <int N>
void CZVKQvHermiteSegmentChain<N>::AppendSamples(XG_SimpleArray<XG_3dPoint>& points,
                                                 double relativeTolerance,
                                                 double absoluteTolerance) const {
  std::vector<double> parameters;
  for (int i = 0; i < m_segments.Count(); ++i) {
    parameters.clear();
    m_segments[i].SampleParameters(relativeTolerance, absoluteTolerance, parameters);
    for (double t : parameters) ZVKQvAppendPolylinePoint(points, m_segments[i].PointAt(t));
  }
}

template struct CZVKQvHermiteCurveSegment<2>;
template struct CZVKQvHermiteCurveSegment<3>;
template class CZVKQvHermiteSegmentChain<2>;
template class CZVKQvHermiteSegmentChain<3>;
