#pragma once

// The function curve y(x) behind every tweened value: x the tick, y the value.
// The keys are kept sorted by x and at distinct x; the curve runs flat from the
// domain's start to the first key and from the last key to the domain's end.

#include <cstdint>
#include <random>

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
  std::uint32_t DataCRC() const override;
  bool SortPoints() override;
  void Rebuild() override;
  XG_3dPoint StartPoint() override;
  XG_3dPoint EndPoint() override;
  // An x inside the domain that no point holds yet, near the x asked for.
  double FreeX(double x, int tries) override;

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

  CZVKQvHermiteSegmentChain<2> m_segments;
  double m_xMin;
  double m_xMax;
  double m_yMin;
  double m_yMax;
  // Jitter for keys inserted at an x already taken. A source of its own leaves
  // the process-wide rand sequence alone and makes a curve's keys reproducible.
  std::minstd_rand m_jitter;
};
