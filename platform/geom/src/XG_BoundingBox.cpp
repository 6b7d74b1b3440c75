/*
 * Maintains an axis-aligned box as a minimum and a maximum corner. Growing ignores invalid input,
 * and Union and Transform are built on it by starting from a default box and adding points.
 */
#include "XG_BoundingBox.h"

#include "XG_Xform.h"

constinit const XG_BoundingBox XG_BoundingBox::EmptyBoundingBox;

void XG_BoundingBox::Empty() { *this = XG_BoundingBox(); }

void XG_BoundingBox::Set(const XG_3dPoint& a, const XG_3dPoint& b) {
  for (int i = 0; i < 3; ++i) {
    m_min[i] = a[i] <= b[i] ? a[i] : b[i];
    m_max[i] = a[i] <= b[i] ? b[i] : a[i];
  }
}

bool XG_BoundingBox::IsValid() const {
  return m_min.IsValid() && m_max.IsValid() && m_min.x <= m_max.x && m_min.y <= m_max.y &&
         m_min.z <= m_max.z;
}

void XG_BoundingBox::Grow(const XG_3dPoint& point) {
  if (!point.IsValid()) return;
  // An invalid box has no extent worth keeping, so the point replaces it.
  if (!IsValid()) {
    Set(point);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    if (point[i] < m_min[i]) m_min[i] = point[i];
    if (point[i] > m_max[i]) m_max[i] = point[i];
  }
}

void XG_BoundingBox::Grow(const XG_BoundingBox& box) {
  if (!box.IsValid()) return;
  Grow(box.m_min);
  Grow(box.m_max);
}

XG_BoundingBox XG_BoundingBox::Union(const XG_BoundingBox& a, const XG_BoundingBox& b) {
  XG_BoundingBox u = a.IsValid() ? a : XG_BoundingBox();
  u.Grow(b);
  return u;
}

XG_3dPoint XG_BoundingBox::Corner(int ix, int iy, int iz) const {
  return {ix ? m_max.x : m_min.x, iy ? m_max.y : m_min.y, iz ? m_max.z : m_min.z};
}

void XG_BoundingBox::GetCorners(XG_3dPoint corners[8]) const {
  // The bits of i pick the maximum per axis: i = 5 gives maximum x, minimum y, maximum z.
  for (int i = 0; i < 8; ++i) corners[i] = Corner(i & 1, i & 2, i & 4);
}

bool XG_BoundingBox::Transform(const XG_Xform& xform) {
  if (!IsValid() || !xform.IsValid()) return false;
  XG_3dPoint corners[8];
  GetCorners(corners);
  // All eight corners are moved because a rotation can make any of them an extreme. Collecting
  // them in a separate box leaves this one unchanged on failure.
  XG_BoundingBox moved;
  for (const XG_3dPoint& c : corners) {
    const XG_3dPoint p = xform * c;
    if (!p.IsValid()) return false;
    moved.Grow(p);
  }
  *this = moved;
  return true;
}
