/*
 * Holds an array of points as one geometry object, with a linear nearest-point search and a
 * versioned archive record. A cloud is valid when it has points and each of them is valid.
 */
#include "XG_PointCloud.h"

#include "XG_BinaryArchive.h"

XG_OBJECT_IMPLEMENT(XG_PointCloud, XG_Geometry, "8621C486-48F7-4193-BC2B-4DAF725C5F40")

namespace {
constexpr int kVersion = 1;
}

bool XG_PointCloud::GetClosestPoint(const XG_3dPoint& p, int& index,
                                    double maximum_distance) const {
  int best = -1;
  double best_distance = 0.0;
  for (int i = 0; i < m_points.Count(); ++i) {
    const double d = p.DistanceTo(m_points[i]);
    // A limit of zero or less means no limit. With limit 5 and distances 7, 3, 3 the result is
    // index 1, since a tie keeps the earlier point.
    if (maximum_distance > 0.0 && d > maximum_distance) continue;
    if (best < 0 || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  // The caller's index is left unchanged when no point qualifies.
  if (best < 0) return false;
  index = best;
  return true;
}

bool XG_PointCloud::IsValid() const {
  if (m_points.Count() == 0) return false;
  for (int i = 0; i < m_points.Count(); ++i) {
    if (!m_points[i].IsValid()) return false;
  }
  return true;
}

XG_BoundingBox XG_PointCloud::BoundingBox() const {
  XG_BoundingBox box;
  for (int i = 0; i < m_points.Count(); ++i) {
    if (m_points[i].IsValid()) box.Grow(m_points[i]);
  }
  return box;
}

bool XG_PointCloud::Write(XG_BinaryArchive& archive) const {
  return archive.WriteInt(kVersion) && archive.WriteArray(m_points);
}

bool XG_PointCloud::Read(XG_BinaryArchive& archive) {
  int version = 0;
  if (!archive.ReadInt(version) || version != kVersion) return false;
  return archive.ReadArray(m_points);
}

bool XG_PointCloud::TransformGeometry(const XG_Xform& xform) {
  for (int i = 0; i < m_points.Count(); ++i) m_points[i] = xform * m_points[i];
  return true;
}
