#pragma once

// A path through 3-D positions in the order they were inserted: the path of a
// moving value, travelled by arc length.

#include <cstdint>

#include "CZVKQvHermiteCurveSegment.h"
#include "CZVKQvHermiteInterpolator.h"

class CZVKQv3dHermiteInterpolator : public CZVKQvHermiteInterpolator {
 public:
  CZVKQv3dHermiteInterpolator() = default;
  ~CZVKQv3dHermiteInterpolator() override = default;

  // The origin for u outside [0, segment count]; without a segment the first
  // point (or the origin).
  XG_3dPoint PointAt(double u) override;
  double LengthAt(double u) override;
  // Lengths up to 0 give the start, lengths from the whole length on the end.
  XG_3dPoint PointAtLength(double s) override;
  int Sample(XG_SimpleArray<XG_3dPoint>& points, double relativeTolerance,
             double absoluteTolerance) override;
  XG_BoundingBox BoundingBox() override;
  bool RequiresDistinctX() const override { return false; }
  std::uint32_t DataCRC() const override;
  // Path points keep their insertion order.
  bool SortPoints() override;
  void Rebuild() override;
  XG_3dPoint StartPoint() override;
  XG_3dPoint EndPoint() override;
  void RemoveAllPoints() override;

  // The segments of the built path (built first when needed), with their
  // running lengths.
  const CZVKQvHermiteSegmentChain<3>& Segments();

 private:
  CZVKQvHermiteSegmentChain<3> m_segments;
};
