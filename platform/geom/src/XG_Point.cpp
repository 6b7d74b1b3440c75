/*
 * Wraps a single 3D point as a geometry object that can be bounded, transformed and archived
 * behind a version number.
 */
#include "XG_Point.h"

#include "XG_BinaryArchive.h"

XG_OBJECT_IMPLEMENT(XG_Point, XG_Geometry, "C5C0EFA0-E2E1-4005-934B-52A8527CA38C")

namespace {
constexpr int kVersion = 1;
}

XG_BoundingBox XG_Point::BoundingBox() const {
  XG_BoundingBox box;
  // An invalid point leaves the box as constructed, so it adds no bogus extent.
  if (m_point.IsValid()) box.Set(m_point);
  return box;
}

bool XG_Point::Write(XG_BinaryArchive& archive) const {
  return archive.WriteInt(kVersion) && archive.WritePoint(m_point);
}

bool XG_Point::Read(XG_BinaryArchive& archive) {
  int version = 0;
  if (!archive.ReadInt(version) || version != kVersion) return false;
  return archive.ReadPoint(m_point);
}

bool XG_Point::TransformGeometry(const XG_Xform& xform) {
  m_point = xform * m_point;
  return true;
}
