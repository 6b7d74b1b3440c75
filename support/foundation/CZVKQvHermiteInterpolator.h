#pragma once

// The interpolation points shared by the Hermite function curve and the 3-D
// path, and their common base. A point owns its two tangent generators; the
// curve is built into segments lazily, on the first query after a change.

#include <cstdint>

#include "CZVKFixAlloc.h"
#include "CZVKQvHermiteCurveSegment.h"
#include "XG_3dPoint.h"
#include "XG_3dVector.h"
#include "XG_BoundingBox.h"
#include "XG_SimpleArray.h"
#include "ZVKQvHermiteTangentGenerators.h"

class CZVKQvHermiteInterpolator;

// Points are made and dropped with every rebuilt curve, so they come from the
// fixed-size allocator.
class CZVKQvHermitePoint {
 public:
  CZVKQvHermitePoint() = default;
  CZVKQvHermitePoint(const CZVKQvHermitePoint&) = delete;
  CZVKQvHermitePoint& operator=(const CZVKQvHermitePoint&) = delete;
  // Deletes both generators.
  ~CZVKQvHermitePoint();

  static void* operator new(std::size_t size) { return CZVKFixAlloc::Alloc(size); }
  static void operator delete(void* block) { CZVKFixAlloc::Free(block); }

  // For a function curve x is the tick, y the value and z 0.
  XG_3dPoint m_position;
  CZVKQvHermiteInterpolator* m_owner = nullptr;
  IZVKQvHermiteTangentGenerator* m_incoming = nullptr;  // owned; the segment ending here
  IZVKQvHermiteTangentGenerator* m_outgoing = nullptr;  // owned; the segment starting here
  std::int32_t m_id = 0;
  // The tangent's y is multiplied by (1 - ease).
  double m_easeIn = 0.0;
  double m_easeOut = 0.0;
  // Flatten the tangents' y where a neighbour lies level, within the threshold.
  bool m_plateau = false;
  double m_plateauThreshold = 0.0;
};

class CZVKQvHermiteInterpolator {
 public:
  CZVKQvHermiteInterpolator() = default;
  CZVKQvHermiteInterpolator(const CZVKQvHermiteInterpolator&) = delete;
  CZVKQvHermiteInterpolator& operator=(const CZVKQvHermiteInterpolator&) = delete;
  // Releases every point with its generators.
  virtual ~CZVKQvHermiteInterpolator();

  // Curve parameter u: the integer part picks the segment, the fraction is the
  // place in it; u equal to the segment count is the end of the last segment.
  virtual XG_3dPoint PointAt(double u) = 0;
  virtual double LengthAt(double u) = 0;
  virtual XG_3dPoint PointAtLength(double s) = 0;
  // Appends a polyline within the tolerances (relative to each chord, and
  // absolute) to the points; answers the segment count.
  virtual int Sample(XG_SimpleArray<XG_3dPoint>& points, double relativeTolerance,
                     double absoluteTolerance) = 0;
  virtual XG_BoundingBox BoundingBox() = 0;
  // Whether insertion moves a point off an x that another point holds.
  virtual bool RequiresDistinctX() const = 0;
  virtual double Evaluate(double x);
  // A fingerprint of the curve's definition.
  virtual std::uint32_t DataCRC() const;
  virtual bool SortPoints() = 0;
  virtual void Rebuild() = 0;
  // The virtual neighbours before the first and after the last point.
  virtual XG_3dPoint StartPoint() = 0;
  virtual XG_3dPoint EndPoint() = 0;
  virtual double FreeX(double x, int tries);

  // Takes over both generators (null means a zero tangent on that side) and
  // answers the new point's id. -1, with the generators deleted, when one
  // object is handed for both sides or memory runs out.
  int InsertPoint(double x, double y, double z, IZVKQvHermiteTangentGenerator* incoming,
                  IZVKQvHermiteTangentGenerator* outgoing, double easeIn, double easeOut,
                  bool plateau, double plateauThreshold);
  int AddPoint(double x, double y, IZVKQvHermiteTangentGenerator* incoming,
               IZVKQvHermiteTangentGenerator* outgoing, double easeIn, double easeOut, bool plateau,
               double plateauThreshold) {
    return InsertPoint(x, y, 0.0, incoming, outgoing, easeIn, easeOut, plateau, plateauThreshold);
  }

  // Deletes every point with its generators, keeping the room they took, so
  // that the curve is as new and filling it again allocates nothing.
  virtual void RemoveAllPoints();

  int PointCount() const { return m_points.Count(); }
  int SegmentCount() const { return m_points.Count() > 1 ? m_points.Count() - 1 : 0; }

  // The point with the given id; the origin or the zero vector for an id that
  // no point has. The tangents are those the segments use (generator, then
  // plateau or ease), before any step or monotone correction.
  XG_3dPoint PointPosition(int id) const;
  XG_3dVector PointIncomingTangent(int id);
  XG_3dVector PointOutgoingTangent(int id);

 protected:
  // The array index of the point with the id, or -1.
  int IndexOfId(int id) const;
  // Neighbours by array index: the next or previous point, or the virtual
  // neighbour at the ends. Sort before use.
  XG_3dPoint PreviousPosition(int index);
  XG_3dPoint NextPosition(int index);
  XG_3dVector IncomingTangentAt(int index);
  XG_3dVector OutgoingTangentAt(int index);
  // The x of a point about to be inserted, for a curve that requires distinct
  // x: the points sorted when they are not, then FreeX (x, 0).
  virtual double DistinctX(double x);
  // One point's part of the fingerprint.
  static std::uint32_t PointCRC(std::uint32_t crc, const CZVKQvHermitePoint& point);
  // Sorts when unsorted and rebuilds when not built: every query starts with it.
  void PrepareForQuery() {
    if (!m_sorted) SortPoints();
    if (!m_built) Rebuild();
  }

  // Sample and BoundingBox over the segment chain of the 2-D or 3-D form.
  template <class SegmentChain>
  int SampleChain(SegmentChain& segments, XG_SimpleArray<XG_3dPoint>& points,
                  double relativeTolerance, double absoluteTolerance) {
    if (m_points.Count() == 0) return 0;
    PrepareForQuery();
    ZVKQvAppendPolylinePoint(points, m_points[0]->m_position);
    segments.AppendSamples(points, relativeTolerance, absoluteTolerance);
    return segments.Count();
  }
  template <class SegmentChain>
  XG_BoundingBox ChainBoundingBox(SegmentChain& segments) {
    PrepareForQuery();
    XG_BoundingBox box;
    for (int i = 0; i < m_points.Count(); ++i) box.Grow(m_points[i]->m_position);
    segments.GrowByExtremes(box);
    return box;
  }

  XG_SimpleArray<CZVKQvHermitePoint*> m_points;  // owned, in insertion order until sorted
  // Points of earlier fillings, generators released, for the next ones: a
  // curve rebuilt from its keys again and again takes no point from the heap.
  XG_SimpleArray<CZVKQvHermitePoint*> m_sparePoints;  // owned
  bool m_sorted = false;
  bool m_built = false;
  std::int32_t m_nextId = 0;

 private:
  XG_3dVector AdjustedTangent(const CZVKQvHermitePoint& point, XG_3dVector tangent,
                              const XG_3dPoint& previous, const XG_3dPoint& next,
                              double ease) const;
};
