/*
 * Joins consecutive points, in stored order, with cubic Hermite segments and answers queries by
 * parameter or by arc length. Rebuild turns the points and their tangents into the chain
 * m_segments. PointAt, LengthAt and PointAtLength call PrepareForQuery before they read that
 * chain, since it holds computed copies of the positions. Segment i covers the parameters from i
 * to i + 1.
 */
#include "CZVKQv3dHermiteInterpolator.h"

#include <cmath>

#include "XG_CRC.h"

bool CZVKQv3dHermiteInterpolator::SortPoints() {
  m_sorted = true;
  return true;
}

XG_3dPoint CZVKQv3dHermiteInterpolator::StartPoint() {
  const int n = m_points.Count();
  if (n == 0) return XG_3dPoint::Origin;
  const XG_3dPoint& p0 = m_points[0]->m_position;
  if (n == 1) return p0;
  // Mirrors the second point through the first: x of 2 and 5 give -1.
  return p0 - (m_points[1]->m_position - p0);
}

XG_3dPoint CZVKQv3dHermiteInterpolator::EndPoint() {
  const int n = m_points.Count();
  if (n == 0) return XG_3dPoint::Origin;
  const XG_3dPoint& last = m_points[n - 1]->m_position;
  if (n == 1) return last;
  return last + (last - m_points[n - 2]->m_position);
}

void CZVKQv3dHermiteInterpolator::RemoveAllPoints() {
  CZVKQvHermiteInterpolator::RemoveAllPoints();
  m_segments.Clear();
}

void CZVKQv3dHermiteInterpolator::Rebuild() {
  m_segments.Clear();
  for (int i = 0; i + 1 < m_points.Count(); ++i) {
    const CZVKQvHermitePoint& from = *m_points[i];
    const CZVKQvHermitePoint& to = *m_points[i + 1];
    XG_3dPoint p0 = from.m_position, p1 = to.m_position;
    XG_3dVector m0 = OutgoingTangentAt(i), m1 = IncomingTangentAt(i + 1);
    // A step on a path: the whole segment sits at one of its ends.
    if (from.m_outgoing != nullptr && from.m_outgoing->IsDiscontinuity()) {
      // An outgoing step is tested first, so it wins when both ends carry one: from x = 0 to x = 4
      // the segment stays at 4.
      p0 = p1;
      // With equal ends, a tangent left nonzero would still bend the cubic away from the point and
      // add length.
      m0 = m1 = XG_3dVector::ZeroVector;
    } else if (to.m_incoming != nullptr && to.m_incoming->IsDiscontinuity()) {
      p1 = p0;
      m0 = m1 = XG_3dVector::ZeroVector;
    }
    m_segments.Append(CZVKQv3dHermiteCurveSegment::FromEnds(p0, p1, m0, m1));
  }
  m_built = true;
}

std::uint32_t CZVKQv3dHermiteInterpolator::DataCRC() const {
  // Mixed in so that the fingerprint differs from the base class's over the same points.
  const std::uint32_t pathMark = 0xC321FB38u;
  return XG_CRC32(CZVKQvHermiteInterpolator::DataCRC(), sizeof pathMark, &pathMark);
}

XG_3dPoint CZVKQv3dHermiteInterpolator::PointAt(double u) {
  PrepareForQuery();
  const int n = m_segments.Count();
  if (n == 0) return m_points.Count() > 0 ? m_points[0]->m_position : XG_3dPoint::Origin;
  // Written as a negation so that a NaN u also gives the origin.
  if (!(u >= 0.0 && u <= n)) return XG_3dPoint::Origin;
  if (u < n) {
    // u = 2.25 reads segment 2 at t = 0.25.
    const int index = static_cast<int>(std::floor(u));
    return m_segments[index].PointAt(u - index);
  }
  // Here u equals n, which as an index would lie one past the last segment.
  return m_segments[n - 1].PointAt(1.0);
}

const CZVKQvHermiteSegmentChain<3>& CZVKQv3dHermiteInterpolator::Segments() {
  PrepareForQuery();
  return m_segments;
}

double CZVKQv3dHermiteInterpolator::LengthAt(double u) {
  PrepareForQuery();
  return m_segments.LengthAt(u);
}

XG_3dPoint CZVKQv3dHermiteInterpolator::PointAtLength(double s) {
  PrepareForQuery();
  if (m_segments.Count() > 0) return m_segments.PointAtLength(s);
  // A path of one point (or none) stands there.
  const int pointCount = m_points.Count();
  if (pointCount == 0) return XG_3dPoint::Origin;
  return m_points[s <= 0.0 ? 0 : pointCount - 1]->m_position;
}

int CZVKQv3dHermiteInterpolator::Sample(XG_SimpleArray<XG_3dPoint>& points,
                                        double relativeTolerance, double absoluteTolerance) {
  return SampleChain(m_segments, points, relativeTolerance, absoluteTolerance);
}

XG_BoundingBox CZVKQv3dHermiteInterpolator::BoundingBox() { return ChainBoundingBox(m_segments); }
