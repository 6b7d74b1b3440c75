/*
 * Wraps one coordinate triple as a geometry object, so that a lone point can be archived, bounded
 * and transformed through the same virtual calls as curves and meshes.
 */
#pragma once

// A single point as geometry.

#include <win32/OrvexExport.h>

#include "XG_3dPoint.h"
#include "XG_Geometry.h"

class ORVEX_EXPORT XG_Point : public XG_Geometry {
  XG_OBJECT_DECLARE(XG_Point);

 public:
  XG_Point() = default;
  explicit XG_Point(const XG_3dPoint& point) : m_point(point) {}
  XG_Point(const XG_Point&) = default;
  XG_Point& operator=(const XG_Point&) = default;
  ~XG_Point() override = default;

  const XG_3dPoint& Point() const { return m_point; }
  void SetPoint(const XG_3dPoint& point) { m_point = point; }

  XG_ObjectType ObjectType() const override { return XG_PointObject; }
  // SetPoint stores its coordinates unchecked, so this is where an unusable point shows.
  bool IsValid() const override { return m_point.IsValid(); }
  XG_BoundingBox BoundingBox() const override;
  bool Write(XG_BinaryArchive& archive) const override;
  bool Read(XG_BinaryArchive& archive) override;

 protected:
  bool TransformGeometry(const XG_Xform& xform) override;

 private:
  XG_3dPoint m_point;
};
