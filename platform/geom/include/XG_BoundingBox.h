#pragma once

// An axis-aligned box. A box is valid when min <= max on every axis; the empty
// box is invalid, and growing an empty box by a point gives that point.

#include <win32/OrvexExport.h>

#include "XG_3dPoint.h"
#include "XG_3dVector.h"

class XG_Xform;

class ORVEX_EXPORT XG_BoundingBox {
 public:
  XG_3dPoint m_min{1.0, 0.0, 0.0};
  XG_3dPoint m_max{-1.0, 0.0, 0.0};

  // Empty.
  XG_BoundingBox() = default;
  // The box of the two corners, taken axis by axis.
  XG_BoundingBox(const XG_3dPoint& a, const XG_3dPoint& b) { Set(a, b); }

  static const XG_BoundingBox EmptyBoundingBox;

  void Empty();
  void Set(const XG_3dPoint& a, const XG_3dPoint& b);
  void Set(const XG_3dPoint& point) { m_min = m_max = point; }
  bool IsValid() const;
  bool IsEmpty() const { return !IsValid(); }

  // Invalid points and boxes are ignored.
  void Grow(const XG_3dPoint& point);
  void Grow(const XG_BoundingBox& box);
  static XG_BoundingBox Union(const XG_BoundingBox& a, const XG_BoundingBox& b);

  const XG_3dPoint& Min() const { return m_min; }
  const XG_3dPoint& Max() const { return m_max; }
  XG_3dPoint Center() const { return (m_min + m_max) * 0.5; }
  XG_3dVector Diagonal() const { return m_max - m_min; }
  // ix, iy, iz pick min (0) or max (1) per axis.
  XG_3dPoint Corner(int ix, int iy, int iz) const;
  // The eight corners; corner i takes max on x when bit 0 is set, on y for bit 1, on z for bit 2.
  void GetCorners(XG_3dPoint corners[8]) const;

  // Replaces the box by the box of its eight transformed corners; false (box unchanged)
  // for an empty box or an invalid transform.
  bool Transform(const XG_Xform& xform);
};
