#include "CZVKQv2dHermiteInterpolator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include "XG_CRC.h"

namespace {

using ZVKQvHermite::CubicValue;

int CompareByX(CZVKQvHermitePoint* const* a, CZVKQvHermitePoint* const* b) {
  const double xa = (*a)->m_position.x, xb = (*b)->m_position.x;
  if (xa < xb) return -1;
  if (xa > xb) return 1;
  return 0;
}

// Roots of a t^2 + b t + c, the smaller first; near-zero terms (within epsilon)
// make the equation linear or the root double.
int QuadraticRoots(double a, double b, double c, double epsilon, double roots[2]) {
  if (std::fabs(a) < epsilon) {
    if (std::fabs(b) < epsilon) return 0;
    roots[0] = -c / b;
    return 1;
  }
  const double discriminant = b * b - 4.0 * a * c;
  if (std::fabs(discriminant) < epsilon) {
    roots[0] = -b / (2.0 * a);
    return 1;
  }
  if (discriminant > 0.0) {
    const double root = std::sqrt(discriminant);
    roots[0] = (-b - root) / (2.0 * a);
    roots[1] = (-b + root) / (2.0 * a);
    if (roots[0] > roots[1]) std::swap(roots[0], roots[1]);
    return 2;
  }
  return 0;
}

// The padding keys at the domain's ends.
constexpr double kPaddingTension = 0.5;
constexpr double kPaddingPlateauThreshold = 0.1;

// 1 / (xb - xa) of a straight x(t) that the linear step may multiply by: 0
// where the step must divide (no extent, or none that a double can invert).
double StraightReciprocal(const double* cx, double xa, double xb) {
  if (cx[0] != 0.0 || cx[1] != 0.0 || !(xb != xa)) return 0.0;
  const double reciprocal = 1.0 / (xb - xa);
  return std::isfinite(reciprocal) && reciprocal != 0.0 ? reciprocal : 0.0;
}

}  // namespace

CZVKQv2dHermiteInterpolator::CZVKQv2dHermiteInterpolator(double xMin, double xMax, double yMin,
                                                         double yMax)
    : m_xMin(xMin), m_xMax(xMax), m_yMin(yMin), m_yMax(yMax) {}

void CZVKQv2dHermiteInterpolator::RemoveAllPoints() {
  CZVKQvHermiteInterpolator::RemoveAllPoints();
  m_segments.Clear();
  m_distinctX = true;
  m_ordered = 0;
  m_pendingX.clear();
  m_pendingEntered = 0;
  m_inserting = false;
  m_xs.clear();
  m_ys.clear();
  m_hint = 0;
  m_spans.clear();
  m_inverses.clear();
  m_level = false;
  // The jitter a new curve starts with.
  m_jitter.seed();
}

void CZVKQv2dHermiteInterpolator::Reset(double xMin, double xMax, double yMin, double yMax) {
  RemoveAllPoints();
  m_xMin = xMin;
  m_xMax = xMax;
  m_yMin = yMin;
  m_yMax = yMax;
}

bool CZVKQv2dHermiteInterpolator::SortPoints() {
  if (m_distinctX) {
    OrderPoints(m_points.Count());
    m_sorted = true;
    return true;
  }
  bool inOrder = true;
  for (int i = 1; i < m_points.Count() && inOrder; ++i) {
    inOrder = CompareByX(&m_points[i - 1], &m_points[i]) <= 0;
  }
  m_sorted = inOrder || m_points.QuickSort(CompareByX);
  return m_sorted;
}

void CZVKQv2dHermiteInterpolator::JoinOrderedPoints(int count) {
  const CZVKQvHermitePoint* const* points = m_points.Array();
  while (m_ordered < count && (m_ordered == 0 || points[m_ordered - 1]->m_position.x <
                                                     points[m_ordered]->m_position.x)) {
    ++m_ordered;
  }
}

void CZVKQv2dHermiteInterpolator::OrderPoints(int count) {
  // Keys mostly arrive in order: they join the ordered ones as they stand.
  JoinOrderedPoints(count);
  if (m_ordered >= count) return;
  CZVKQvHermitePoint** points = m_points.Array();
  // The rest sorted and merged in: no two x are alike, so this is the order
  // any sort gives.
  const auto byX = [](const CZVKQvHermitePoint* a, const CZVKQvHermitePoint* b) {
    return a->m_position.x < b->m_position.x;
  };
  std::sort(points + m_ordered, points + count, byX);
  std::inplace_merge(points, points + m_ordered, points + count, byX);
  m_ordered = count;
  if (m_pendingX.bucket_count() > 64) {
    std::unordered_set<double>().swap(m_pendingX);
  } else {
    m_pendingX.clear();
  }
  m_pendingEntered = m_ordered;
}

bool CZVKQv2dHermiteInterpolator::IsTaken(double x) {
  if (!m_distinctX) return IndexOfX(x) >= 0;
  const CZVKQvHermitePoint* const* points = m_points.Array();
  const CZVKQvHermitePoint* const* found = std::lower_bound(
      points, points + m_ordered, x,
      [](const CZVKQvHermitePoint* p, double value) { return p->m_position.x < value; });
  if (found != points + m_ordered && (*found)->m_position.x == x) return true;
  // The points not in order yet: in turn while they are few, by hash after.
  const int n = m_points.Count();
  constexpr int kFewPending = 8;
  if (n - m_ordered <= kFewPending) {
    for (int i = m_ordered; i < n; ++i) {
      if (points[i]->m_position.x == x) return true;
    }
    return false;
  }
  for (int i = std::max(m_pendingEntered, m_ordered); i < n; ++i) {
    m_pendingX.insert(points[i]->m_position.x);
  }
  m_pendingEntered = n;
  return m_pendingX.count(x) != 0;
}

int CZVKQv2dHermiteInterpolator::IndexOfX(double x) const {
  const int n = m_points.Count();
  int from = 0;
  if (m_distinctX) {
    // The ordered points hold an x at most once; the rest are searched in turn.
    const CZVKQvHermitePoint* const* points = m_points.Array();
    const CZVKQvHermitePoint* const* found = std::lower_bound(
        points, points + m_ordered, x,
        [](const CZVKQvHermitePoint* p, double value) { return p->m_position.x < value; });
    if (found != points + m_ordered && (*found)->m_position.x == x) {
      return static_cast<int>(found - points);
    }
    from = m_ordered;
  }
  for (int i = from; i < n; ++i) {
    if (m_points[i]->m_position.x == x) return i;
  }
  return -1;
}

double CZVKQv2dHermiteInterpolator::DistinctX(double x) {
  if (!m_distinctX) return CZVKQvHermiteInterpolator::DistinctX(x);
  // The points count as sorted here; they are put in order when a query or
  // the fingerprint looks at their order. Those that came in order join the
  // ordered ones at once.
  JoinOrderedPoints(m_points.Count());
  m_inserting = true;
  x = FreeX(x, 0);
  m_inserting = false;
  if (std::isnan(x) || IsTaken(x)) {
    // A NaN or a taken x: the general sort orders the points from now on,
    // starting from the order they have now.
    SortPoints();
    m_distinctX = false;
  }
  return x;
}

std::uint32_t CZVKQv2dHermiteInterpolator::DataCRC() const {
  std::uint32_t crc;
  const int n = m_points.Count();
  if (!m_distinctX || m_sorted || n - m_ordered <= 1) {
    crc = CZVKQvHermiteInterpolator::DataCRC();
  } else {
    // In the order the points have: all but the last inserted sorted, then
    // the last.
    std::vector<const CZVKQvHermitePoint*> order(m_points.Array(), m_points.Array() + n);
    std::sort(order.begin(), order.end() - 1,
              [](const CZVKQvHermitePoint* a, const CZVKQvHermitePoint* b) {
                return a->m_position.x < b->m_position.x;
              });
    crc = 0x354B1150u;
    for (const CZVKQvHermitePoint* point : order) crc = PointCRC(crc, *point);
  }
  for (double bound : {m_xMin, m_xMax, m_yMin, m_yMax}) crc = XG_CRC32(crc, sizeof bound, &bound);
  return crc;
}

XG_3dPoint CZVKQv2dHermiteInterpolator::StartPoint() {
  if (!m_sorted) SortPoints();
  const int n = m_points.Count();
  if (n == 0) return XG_3dPoint::Origin;
  const XG_3dPoint& p0 = m_points[0]->m_position;
  if (n == 1) return p0 - XG_3dVector::XAxis;
  return p0 - (m_points[1]->m_position - p0);
}

XG_3dPoint CZVKQv2dHermiteInterpolator::EndPoint() {
  if (!m_sorted) SortPoints();
  const int n = m_points.Count();
  if (n == 0) return XG_3dPoint::Origin;
  const XG_3dPoint& last = m_points[n - 1]->m_position;
  if (n == 1) return last + XG_3dVector::XAxis;
  return last + (last - m_points[n - 2]->m_position);
}

double CZVKQv2dHermiteInterpolator::FreeX(double x, int tries) {
  std::uniform_int_distribution<int> draw(0, 32767);
  for (;; ++tries) {
    if (x < m_xMin) x = m_xMin;
    if (x > m_xMax) x = m_xMax;
    if (!IsTaken(x)) return x;
    if (tries < 1000) {
      x += (draw(m_jitter) / 32767.0 - 0.5) * 1e-6;
      continue;
    }
    // The neighbours of the taken point in the order the points have: sorted
    // when an insertion asks, else all but the last inserted.
    if (m_distinctX) OrderPoints(m_inserting || m_sorted ? m_points.Count() : m_points.Count() - 1);
    const int taken = IndexOfX(x);
    if (taken > 0) return (m_points[taken - 1]->m_position.x + m_points[taken]->m_position.x) / 2.0;
    if (m_points.Count() == 1) return (m_xMin + m_xMax) / 2.0;
    return (m_points[0]->m_position.x + m_points[1]->m_position.x) / 2.0;
  }
}

void CZVKQv2dHermiteInterpolator::LimitTangentsToBounds(const XG_3dPoint& p0, const XG_3dPoint& p1,
                                                        XG_3dVector& m0, XG_3dVector& m1) const {
  const bool boundedBelow = m_yMin != kUnboundedMin;
  const bool boundedAbove = m_yMax != kUnboundedMax;
  auto fits = [&](double h) {
    const double a = 2.0 * (p0.y - p1.y) + h * m0.y + h * m1.y;
    const double b = 3.0 * (p1.y - p0.y) - 2.0 * h * m0.y - h * m1.y;
    const double c = h * m0.y;
    double low = std::min(p0.y, p1.y), high = std::max(p0.y, p1.y);
    double roots[2];
    const int n = QuadraticRoots(3.0 * a, 2.0 * b, c, 1e-12, roots);
    for (int i = 0; i < n; ++i) {
      const double t = roots[i];
      if (!(t > 0.0 && t < 1.0)) continue;
      const double y = ((a * t + b) * t + c) * t + p0.y;
      low = std::min(low, y);
      high = std::max(high, y);
    }
    return (!boundedBelow || low >= m_yMin) && (!boundedAbove || high <= m_yMax);
  };
  if (fits(1.0)) return;
  double lo = 0.0, hi = 1.0, h = 0.5;
  while (hi - lo >= 0.001) {
    if (fits(h)) {
      lo = h;
    } else {
      hi = h;
    }
    h = (lo + hi) / 2.0;
  }
  m0 *= lo;
  m1 *= lo;
}

void CZVKQv2dHermiteInterpolator::Rebuild() {
  if (!m_sorted) SortPoints();
  m_segments.Clear();

  // Pad the domain, so that the curve runs flat from its start to the first
  // key and from the last key to its end.
  auto pad = [this](double x, double y) {
    AddPoint(x, y, new CZVKQvCardinalSplineHermiteTangentGenerator(kPaddingTension),
             new CZVKQvCardinalSplineHermiteTangentGenerator(kPaddingTension), 0.0, 0.0, false,
             kPaddingPlateauThreshold);
    SortPoints();
  };
  if (m_points.Count() == 0) {
    const double m = (m_yMin + m_yMax) / 2.0;
    pad(m_xMin, m);
    pad(m_xMax, m);
  } else {
    if (m_points[0]->m_position.x != m_xMin) pad(m_xMin, m_points[0]->m_position.y);
    const XG_3dPoint& last = m_points[m_points.Count() - 1]->m_position;
    if (last.x != m_xMax) pad(m_xMax, last.y);
  }
  AdjustPointsBeforeSegments();

  const bool bounded = m_yMin != kUnboundedMin || m_yMax != kUnboundedMax;
  for (int i = 0; i + 1 < m_points.Count(); ++i) {
    const CZVKQvHermitePoint& from = *m_points[i];
    const CZVKQvHermitePoint& to = *m_points[i + 1];
    XG_3dPoint p0 = from.m_position, p1 = to.m_position;
    XG_3dVector m0 = OutgoingTangentAt(i), m1 = IncomingTangentAt(i + 1);

    // Steps: jump to the next value just after the key, or hold until the next key.
    if (from.m_outgoing != nullptr && from.m_outgoing->IsDiscontinuity()) {
      p0.y = p1.y;
      m0.y = m1.y = 0.0;
    } else if (to.m_incoming != nullptr && to.m_incoming->IsDiscontinuity()) {
      p1.y = p0.y;
      m0.y = m1.y = 0.0;
    }

    // Time runs forward at both ends of the segment.
    if (m0.x <= 0.0) m0.x = 1e-6;
    if (m1.x <= 0.0) m1.x = 1e-6;

    // Time must not run backwards inside the segment either: when x'(t) has its
    // later root in [0, 1), scale the tangents just below the largest factor at
    // which x(t) stays monotone. The root's denominator is tested itself, since
    // rounding can make it zero where the textbook guard is not.
    const double delta = p1.x - p0.x, a = m0.x, b = m1.x;
    const double denominator = 3.0 * (a + b) - 6.0 * delta;
    if (2.0 * p0.x - 2.0 * p1.x + a + b != 0.0 && denominator != 0.0) {
      const double d = (3.0 * delta - a - b) * (3.0 * delta - a - b) - a * b;
      if (d >= 0.0) {
        const double r = (std::sqrt(d) + 2.0 * a - 3.0 * delta + b) / denominator;
        const double q = (a + b) * (a + b) - a * b;
        if (r >= 0.0 && r < 1.0 && q > 0.0) {
          const double s = (std::sqrt(a * b) + a + b) * 3.0 * delta / q;
          if (std::isfinite(s)) {
            m0 *= 0.99 * s;
            m1 *= 0.99 * s;
          }
        }
      }
    }

    if (bounded) LimitTangentsToBounds(p0, p1, m0, m1);
    m_segments.Append(CZVKQv2dHermiteCurveSegment::FromEnds(p0, p1, m0, m1));
  }

  const int n = m_points.Count();
  m_xs.resize(n);
  m_ys.resize(n);
  for (int i = 0; i < n; ++i) {
    m_xs[i] = m_points[i]->m_position.x;
    m_ys[i] = m_points[i]->m_position.y;
  }
  m_spans.resize(m_segments.Count());
  m_inverses.clear();
  for (int i = 0; i < m_segments.Count(); ++i) {
    const double* cx = m_segments[i].m_cubic[0];
    Span& span = m_spans[i];
    span.xa = CubicValue(cx, 0.0);
    span.xb = CubicValue(cx, 1.0);
    span.reciprocal = StraightReciprocal(cx, span.xa, span.xb);
    span.inverse = -1;
    if (span.reciprocal == 0.0) {
      span.inverse = static_cast<int>(m_inverses.size());
      m_inverses.push_back(ZVKQvHermite::XInverse::Of(cx));
    }
    std::copy(m_segments[i].m_cubic[1], m_segments[i].m_cubic[1] + 4, span.y);
  }
  m_level = PointsAreLevel();
  m_hint = 0;
  m_built = true;
}

double CZVKQv2dHermiteInterpolator::SegmentParameterAt(const double* cx, double x) {
  // Evenly spaced keys with full-length tangents make x(t) a straight line:
  // the linear step between the first brackets, t = 0 and t = 1, is its root.
  const double xa = CubicValue(cx, 0.0), xb = CubicValue(cx, 1.0);
  const double reciprocal = StraightReciprocal(cx, xa, xb);
  if (reciprocal != 0.0) return (std::max(xa, std::min(x, xb)) - xa) * reciprocal;
  return ZVKQvHermite::XInverse::Of(cx).ParameterAt(cx, x);
}

bool CZVKQv2dHermiteInterpolator::PointsAreLevel() const {
  if (m_ys.empty()) return false;
  // A value of -0 could come out as +0 from the cubic; a value that is not a
  // number, or an x that is not (which makes t none), never compares.
  const double y = m_ys[0];
  if (!std::isfinite(y) || (y == 0.0 && std::signbit(y))) return false;
  for (std::size_t i = 0; i < m_xs.size(); ++i) {
    if (m_ys[i] != y || !std::isfinite(m_xs[i])) return false;
  }
  // With t in [0, 1], (0 t + y) + t^2 (0 t + 0) is y exactly.
  for (const Span& span : m_spans) {
    if (span.y[0] != 0.0 || span.y[1] != 0.0 || span.y[2] != 0.0 || span.y[3] != y) return false;
  }
  return true;
}

int CZVKQv2dHermiteInterpolator::SearchSegmentOf(double x) {
  const double* xs = m_xs.data();
  const int n = static_cast<int>(m_xs.size());
  if (m_distinctX) {
    // Strictly rising x: the segment holding x is the only one whatever the
    // search starts from, so it may start where the last one ended.
    const int lo = ZVKQvHermite::RisingSegmentOf(xs, n, m_hint, x);
    m_hint = lo;
    return xs[lo] == x ? -1 - lo : lo;
  }
  int lo = 0, hi = n - 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (x > xs[mid]) {
      lo = mid;
    } else if (x < xs[mid]) {
      hi = mid;
    } else {
      return -1 - mid;  // a key itself, or a NaN key that no search can pass
    }
  }
  return lo;
}

double CZVKQv2dHermiteInterpolator::Evaluate(double x) {
  if (m_points.Count() == 0) return 0.0;
  if (std::isnan(x)) return std::numeric_limits<double>::quiet_NaN();
  PrepareForQuery();
  return BuiltValueAt(x);
}

const CZVKQv2dHermiteCurveSegment& CZVKQv2dHermiteInterpolator::Segment(int index) {
  PrepareForQuery();
  return m_segments[index];
}

XG_3dPoint CZVKQv2dHermiteInterpolator::PointAt(double u) {
  PrepareForQuery();
  const int n = m_segments.Count();
  if (n == 0) return m_points.Count() > 0 ? m_points[0]->m_position : XG_3dPoint::Origin;
  if (std::isnan(u)) return XG_3dPoint::Origin;
  u = std::clamp(u, 0.0, static_cast<double>(n));
  if (u < n) {
    const int index = static_cast<int>(std::floor(u));
    return m_segments[index].PointAt(u - index);
  }
  return m_segments[n - 1].PointAt(1.0);
}

double CZVKQv2dHermiteInterpolator::LengthAt(double u) {
  PrepareForQuery();
  return m_segments.LengthAt(u);
}

XG_3dPoint CZVKQv2dHermiteInterpolator::PointAtLength(double s) {
  PrepareForQuery();
  const int n = m_segments.Count();
  if (n == 0) return m_points.Count() > 0 ? m_points[0]->m_position : XG_3dPoint::Origin;
  if (s < 0.0 || s > m_segments.TotalLength()) return XG_3dPoint::Origin;
  double before = 0.0;
  const int index = m_segments.SegmentAtLength(s, &before);
  if (index < 0) return m_segments[n - 1].PointAt(1.0);
  return m_segments[index].PointAtLength(s - before);
}

int CZVKQv2dHermiteInterpolator::Sample(XG_SimpleArray<XG_3dPoint>& points,
                                        double relativeTolerance, double absoluteTolerance) {
  return SampleChain(m_segments, points, relativeTolerance, absoluteTolerance);
}

XG_BoundingBox CZVKQv2dHermiteInterpolator::BoundingBox() { return ChainBoundingBox(m_segments); }
