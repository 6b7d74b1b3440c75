#pragma once

// The function curve y(x) behind every tweened value: x the tick, y the value.
// The keys are kept sorted by x and at distinct x; the curve runs flat from the
// domain's start to the first key and from the last key to the domain's end.

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_set>
#include <vector>

#include "CZVKQvHermiteCurveSegment.h"
#include "CZVKQvHermiteInterpolator.h"

class CZVKQv2dHermiteInterpolator : public CZVKQvHermiteInterpolator {
 public:
  // y bounds at these values mean unbounded.
  static constexpr double kUnboundedMin = -1.7976931348623157e308;
  static constexpr double kUnboundedMax = 1.7976931348623157e308;

  CZVKQv2dHermiteInterpolator(double xMin, double xMax, double yMin, double yMax);
  ~CZVKQv2dHermiteInterpolator() override = default;

  // u is clamped into [0, segment count]; without a segment the first point (or the origin).
  XG_3dPoint PointAt(double u) override;
  double LengthAt(double u) override;
  // The origin for a length outside [0, whole length].
  XG_3dPoint PointAtLength(double s) override;
  int Sample(XG_SimpleArray<XG_3dPoint>& points, double relativeTolerance,
             double absoluteTolerance) override;
  XG_BoundingBox BoundingBox() override;
  bool RequiresDistinctX() const override { return true; }
  // y at x; the end keys' values outside them, 0 without points, NaN for a NaN x.
  double Evaluate(double x) override;
  // What this class's Evaluate answers (a derived curve's Evaluate may answer
  // otherwise), inline once the curve is built: for callers that ask a kept
  // curve at tick after tick.
  double ValueAt(double x) {
    if (!m_built || !m_sorted || m_points.Count() == 0 || x != x) {
      return CZVKQv2dHermiteInterpolator::Evaluate(x);
    }
    return BuiltValueAt(x);
  }
  // Asks the memory for what ValueAt reads ahead of it, without waiting for
  // any of it: FetchAheadCurve the curve's own fields, then (once those have
  // come) FetchAheadSegment the sorted x and the segment the last search
  // found, and the next. A caller about to ask many curves takes each step
  // over all of them in turn, so that their fetches overlap instead of
  // following one another. Only hints: nothing is read but the curve's own
  // fields, and nothing changes.
  void FetchAheadCurve() const {
    ZVKQvHermite::FetchLine(this);
    ZVKQvHermite::FetchLine(&m_xs);
    ZVKQvHermite::FetchLine(&m_spans);
  }
  void FetchAheadSegment() const {
    // The hint is a segment of the built curve: below the span count, and
    // one past it is the end at most.
    if (static_cast<std::size_t>(m_hint) >= m_spans.size()) return;
    ZVKQvHermite::FetchLine(m_xs.data() + m_hint);
    ZVKQvHermite::FetchLine(m_spans.data() + m_hint);
    ZVKQvHermite::FetchLine(m_spans.data() + m_hint + 1);
  }
  // Whether the built curve is one value everywhere (its points' value, at
  // any x that is a number): every point at that value with flat tangents.
  // A curve without points is none (it is not built, and answers 0).
  bool IsLevel() {
    if (m_points.Count() == 0) return false;
    PrepareForQuery();
    return m_level;
  }
  // Keeps the domain and bounds; Reset gives new ones.
  void RemoveAllPoints() override;
  // As a new curve over the domain and bounds, keeping the room the points
  // took.
  void Reset(double xMin, double xMax, double yMin, double yMax);
  std::uint32_t DataCRC() const override;
  bool SortPoints() override;
  void Rebuild() override;
  XG_3dPoint StartPoint() override;
  XG_3dPoint EndPoint() override;
  // An x inside the domain that no point holds yet, near the x asked for.
  double FreeX(double x, int tries) override;

  // The parameter t in [0, 1] at which a segment's x cubic (coefficients of
  // t^3, t^2, t and 1) reaches x, x clamped to the segment's ends. Where x(t)
  // is linear in t the linear step between t = 0 and t = 1 gives the root at
  // once, multiplying by the reciprocal of the segment's x extent (within a
  // unit in the last place of the division); elsewhere the safeguarded Newton
  // search of ZVKQvHermite::XInverse, within the halving search's tolerance
  // of its answer, or the halving search itself where Newton's is not sure.
  // Evaluate answers what this answers for the segment holding x.
  static double SegmentParameterAt(const double* xCubic, double x);
  // The halving search (ZVKQvHermite::HalvingParameterAt), linear x(t) or not.
  static double BisectedSegmentParameterAt(const double* xCubic, double x) {
    return ZVKQvHermite::HalvingParameterAt(xCubic, x);
  }

  // Segment i of the built curve (built first when needed), i in [0, SegmentCount()).
  const CZVKQv2dHermiteCurveSegment& Segment(int index);

  double XMin() const { return m_xMin; }
  double XMax() const { return m_xMax; }
  double YMin() const { return m_yMin; }
  double YMax() const { return m_yMax; }

 protected:
  // Called by Rebuild after the domain ends are padded and before the segments
  // are built; a derived curve may adjust the stored points there.
  virtual void AdjustPointsBeforeSegments() {}

 private:
  void LimitTangentsToBounds(const XG_3dPoint& p0, const XG_3dPoint& p1, XG_3dVector& m0,
                             XG_3dVector& m1) const;
  double DistinctX(double x) override;
  // Counts the points after the ordered ones that continue their order as
  // ordered, up to count.
  void JoinOrderedPoints(int count);
  // Puts the points [0, count) in order (count at least the ordered ones).
  void OrderPoints(int count);
  // Whether a point lies at exactly x.
  bool IsTaken(double x);
  // The array index of the first point at exactly x, in array order; -1 for none.
  int IndexOfX(double x) const;
  // The segment in which x lies strictly inside, or -1 - k for x at point k;
  // x lies strictly between the first and the last point.
  int SegmentOf(double x) {
    // A timeline walked tick by tick mostly stays in the segment the last
    // search found: that one is tried inline.
    const int lo = m_hint;
    if (m_distinctX && m_xs[lo] < x && x < m_xs[lo + 1]) return lo;
    return SearchSegmentOf(x);
  }
  int SearchSegmentOf(double x);
  // The segment the last search found, or the next, when x lies strictly
  // inside it (the hint then moves there); else -1. Reads only those points.
  int NearSegmentOf(double x) {
    const int hint = m_hint;
    const int n = static_cast<int>(m_xs.size());
    if (!m_distinctX || hint + 1 >= n) return -1;
    const double* xs = m_xs.data();
    if (xs[hint] < x && x < xs[hint + 1]) return hint;
    if (hint + 2 < n && xs[hint + 1] < x && x < xs[hint + 2]) {
      m_hint = hint + 1;
      return hint + 1;
    }
    return -1;
  }
  // Whether the built curve's points and segments are one value everywhere.
  bool PointsAreLevel() const;
  // Evaluate's answer for x (a number) on the built curve.
  double BuiltValueAt(double x) {
    if (m_level) return m_ys[0];
    const int n = static_cast<int>(m_xs.size());
    // An x strictly inside the segment the last search found, or the next,
    // lies strictly between the end points too: their x, which lie elsewhere
    // in memory, are read only for an x beyond those two.
    int lo = NearSegmentOf(x);
    if (lo < 0) {
      if (x <= m_xs[0]) return m_ys[0];
      if (x >= m_xs[n - 1]) return m_ys[n - 1];
      lo = SegmentOf(x);
      if (lo < 0) return m_ys[-1 - lo];
    }
    if (lo >= static_cast<int>(m_spans.size())) return m_ys[lo];
    // Find t with x(t) = x, then y(t).
    const Span& span = m_spans[lo];
    double t;
    if (span.inverse < 0) {
      t = (std::max(span.xa, std::min(x, span.xb)) - span.xa) * span.reciprocal;
    } else {
      t = m_inverses[span.inverse].ParameterAt(m_segments[lo].m_cubic[0], x);
    }
    return ZVKQvHermite::CubicValueByPowers(span.y, t);
  }

  CZVKQvHermiteSegmentChain<2> m_segments;
  double m_xMin;
  double m_xMax;
  double m_yMin;
  double m_yMax;
  // While every x is a number and no two are alike, the points [0, m_ordered)
  // are in strictly rising order and the rest, inserted since, are put in
  // order only when a query or the fingerprint looks at the order: a taken x
  // is found by bisection and, among many points not in order yet, by hash.
  // As every insertion sorts first, the order the points have is all of them
  // sorted after a query, else all but the last inserted sorted, then the
  // last. A NaN or a repeated x leaves the points to the general sort from
  // then on.
  bool m_distinctX = true;
  int m_ordered = 0;
  std::unordered_set<double> m_pendingX;
  int m_pendingEntered = 0;  // the points below this index are in m_pendingX or ordered
  bool m_inserting = false;  // FreeX runs for an insertion
  // The built curve's points in sorted order, for the search of Evaluate, and
  // the segment the last search found: a timeline walked tick by tick stays in
  // it or moves to the next one.
  std::vector<double> m_xs;
  std::vector<double> m_ys;
  int m_hint = 0;
  // Per segment what the search for t and the value need, in one cache line:
  // x at t = 0 and t = 1, 1 / (xb - xa) where x(t) is a straight line
  // between different x, the y cubic, and else the index of the segment's
  // inverse of x(t) in m_inverses (-1 for a straight one).
  struct alignas(64) Span {
    double xa;
    double xb;
    double reciprocal;
    double y[4];
    int inverse;
  };
  std::vector<Span> m_spans;
  // The inverses of the curved x(t), built with the segments.
  std::vector<ZVKQvHermite::XInverse> m_inverses;
  // A curve through points of one value with flat tangents (a weighting that
  // every key shares) is that value everywhere: every y cubic is 0, 0, 0, y.
  bool m_level = false;
  // Jitter for keys inserted at an x already taken. A source of its own leaves
  // the process-wide rand sequence alone and makes a curve's keys reproducible.
  std::minstd_rand m_jitter;
};
