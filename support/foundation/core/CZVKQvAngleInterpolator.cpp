#include "CZVKQvAngleInterpolator.h"

CZVKQvAngleInterpolator::CZVKQvAngleInterpolator(double period, double xMin, double xMax)
    : CZVKQv2dHermiteInterpolator(xMin, xMax, kUnboundedMin, kUnboundedMax), m_period(period) {}

XG_3dPoint CZVKQvAngleInterpolator::PointAt(double u) {
  return CZVKQv2dHermiteInterpolator::PointAt(u);
}

XG_3dPoint CZVKQvAngleInterpolator::PointAtLength(double s) {
  return CZVKQv2dHermiteInterpolator::PointAtLength(s);
}

double CZVKQvAngleInterpolator::Evaluate(double x) {
  return CZVKQv2dHermiteInterpolator::Evaluate(x);
}

std::uint32_t CZVKQvAngleInterpolator::DataCRC() const {
  return CZVKQv2dHermiteInterpolator::DataCRC();
}

void CZVKQvAngleInterpolator::AdjustPointsBeforeSegments() {}
