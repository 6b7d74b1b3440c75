#pragma once

// A function curve of a periodic angle: keys are unwrapped so that consecutive
// angles never differ by more than half a period, the curve takes the shorter
// way between them, and every answer is wrapped back into [0, period).

#include <cstdint>

#include "CZVKQv2dHermiteInterpolator.h"

class CZVKQvAngleInterpolator : public CZVKQv2dHermiteInterpolator {
 public:
  // Over [xMin, xMax] with unbounded values.
  CZVKQvAngleInterpolator(double period, double xMin, double xMax);
  ~CZVKQvAngleInterpolator() override = default;

  XG_3dPoint PointAt(double u) override;
  XG_3dPoint PointAtLength(double s) override;
  double Evaluate(double x) override;
  std::uint32_t DataCRC() const override;

  double Period() const { return m_period; }

 protected:
  // The unwrapping step of the rebuild: each point's value is moved by whole
  // periods to within half a period of its (already moved) predecessor.
  void AdjustPointsBeforeSegments() override;

 private:
  double m_period;
};
