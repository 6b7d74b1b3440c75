/*
 * Interpolates a periodic angle on top of the Hermite curve. Keys are unwrapped before the
 * segments are built, so the base class works on continuous values that may leave [0, period), and
 * each query wraps its result back.
 */
#include "CZVKQvAngleInterpolator.h"

#include "XG_CRC.h"
#include "ZVKNumbers.h"

CZVKQvAngleInterpolator::CZVKQvAngleInterpolator(double period, double xMin, double xMax)
    : CZVKQv2dHermiteInterpolator(xMin, xMax, kUnboundedMin, kUnboundedMax), m_period(period) {}

XG_3dPoint CZVKQvAngleInterpolator::PointAt(double u) {
  XG_3dPoint point = CZVKQv2dHermiteInterpolator::PointAt(u);
  point.y = WrapToRange(point.y, 0.0, m_period);
  return point;
}

XG_3dPoint CZVKQvAngleInterpolator::PointAtLength(double s) {
  XG_3dPoint point = CZVKQv2dHermiteInterpolator::PointAtLength(s);
  point.y = WrapToRange(point.y, 0.0, m_period);
  return point;
}

double CZVKQvAngleInterpolator::Evaluate(double x) {
  return WrapToRange(CZVKQv2dHermiteInterpolator::Evaluate(x), 0.0, m_period);
}

// The period is chained onto the base checksum, so equal curves with different periods are told
// apart.
std::uint32_t CZVKQvAngleInterpolator::DataCRC() const {
  const std::uint32_t crc = CZVKQv2dHermiteInterpolator::DataCRC();
  return XG_CRC32(crc, sizeof m_period, &m_period);
}

void CZVKQvAngleInterpolator::AdjustPointsBeforeSegments() {
  const double half = m_period / 2.0;
  // Must run in ascending order, since each window is centred on the already moved predecessor.
  // With period 360, keys 350 and 10 become 350 and 370.
  for (int i = 0; i + 1 < m_points.Count(); ++i) {
    const double previous = m_points[i]->m_position.y;
    double& y = m_points[i + 1]->m_position.y;
    y = WrapToRange(y, previous - half, previous + half);
  }
}
