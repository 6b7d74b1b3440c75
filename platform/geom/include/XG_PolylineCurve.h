#pragma once

// A polyline as a curve: straight segments through the points, point i at
// parameter i unless trimmed or reversed.

#include <win32/OrvexExport.h>

#include "XG_Curve.h"

class ORVEX_EXPORT XG_PolylineCurve : public XG_Curve {
  XG_OBJECT_DECLARE(XG_PolylineCurve);

 public:
  XG_PolylineCurve() = default;
  explicit XG_PolylineCurve(const XG_SimpleArray<XG_3dPoint>& points);
  XG_PolylineCurve(const XG_PolylineCurve&) = default;
  XG_PolylineCurve& operator=(const XG_PolylineCurve&) = default;
  ~XG_PolylineCurve() override = default;

  // Replaces the points; parameters become 0, 1, 2, ...
  void SetPoints(const XG_SimpleArray<XG_3dPoint>& points);
  int PointCount() const { return m_pline.Count(); }
  const XG_SimpleArray<XG_3dPoint>& Points() const { return m_pline; }
  // Unset outside the array.
  XG_3dPoint Point(int i) const;
  bool SetPoint(int i, const XG_3dPoint& point);
  double Parameter(int i) const;

  // XG_Object / XG_Geometry
  bool IsValid() const override;
  bool Write(XG_BinaryArchive& archive) const override;
  bool Read(XG_BinaryArchive& archive) override;
  XG_BoundingBox BoundingBox() const override;

  // XG_Curve
  XG_Interval Domain() const override;
  int Dimension() const override { return 3; }
  bool GetSpanVector(XG_SimpleArray<double>& span_parameters) const override;
  bool Evaluate(double t, int der_count, int stride, double* v, int side = 0) const override;
  bool Trim(const XG_Interval& sub_domain) override;
  bool Reverse() override;
  int GetNurbForm(XG_NurbsCurve& nurbs) const override;

 protected:
  bool TransformGeometry(const XG_Xform& xform) override;

 private:
  XG_SimpleArray<XG_3dPoint> m_pline;
  XG_SimpleArray<double> m_t;
};
