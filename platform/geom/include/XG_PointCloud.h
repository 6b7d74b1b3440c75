#pragma once

// A set of points as one piece of geometry.

#include <win32/OrvexExport.h>

#include "XG_3dPoint.h"
#include "XG_Geometry.h"
#include "XG_SimpleArray.h"

class ORVEX_EXPORT XG_PointCloud : public XG_Geometry {
  XG_OBJECT_DECLARE(XG_PointCloud);

 public:
  XG_PointCloud() = default;
  XG_PointCloud(const XG_PointCloud&) = default;
  XG_PointCloud& operator=(const XG_PointCloud&) = default;
  ~XG_PointCloud() override = default;

  XG_SimpleArray<XG_3dPoint>& Points() { return m_points; }
  const XG_SimpleArray<XG_3dPoint>& Points() const { return m_points; }
  int PointCount() const { return m_points.Count(); }
  // The points are 3-D.
  int Dimension() const { return 3; }
  bool AppendPoint(const XG_3dPoint& point) { return m_points.Append(point); }

  // Index of the point nearest to p; with maximum_distance > 0 only points at
  // most that far count. False for an empty cloud or when no point counts.
  bool GetClosestPoint(const XG_3dPoint& p, int& index, double maximum_distance = 0.0) const;

  XG_ObjectType ObjectType() const override { return XG_PointCloudObject; }
  // At least one point, all of them valid.
  bool IsValid() const override;
  XG_BoundingBox BoundingBox() const override;
  bool Write(XG_BinaryArchive& archive) const override;
  bool Read(XG_BinaryArchive& archive) override;

 protected:
  bool TransformGeometry(const XG_Xform& xform) override;

 private:
  XG_SimpleArray<XG_3dPoint> m_points;
};
