#pragma once

// A circular arc (or a full circle) as a curve. The domain is the arc's angle
// interval unless trimmed or reversed; the parameter maps linearly onto the angle.

#include <win32/OrvexExport.h>

#include "XG_Arc.h"
#include "XG_Curve.h"

class ORVEX_EXPORT XG_ArcCurve : public XG_Curve {
  XG_OBJECT_DECLARE(XG_ArcCurve);

 public:
  XG_ArcCurve() = default;
  explicit XG_ArcCurve(const XG_Arc& arc);
  explicit XG_ArcCurve(const XG_Circle& circle);
  XG_ArcCurve(const XG_ArcCurve&) = default;
  XG_ArcCurve& operator=(const XG_ArcCurve&) = default;
  ~XG_ArcCurve() override = default;

  const XG_Arc& Arc() const { return m_arc; }
  double Radius() const { return m_arc.radius; }
  bool IsCircle() const { return m_arc.IsCircle(); }

  // XG_Object / XG_Geometry
  bool IsValid() const override;
  bool Write(XG_BinaryArchive& archive) const override;
  bool Read(XG_BinaryArchive& archive) override;
  XG_BoundingBox BoundingBox() const override;

  // XG_Curve
  XG_Interval Domain() const override { return m_t; }
  int Dimension() const override { return 3; }
  bool IsClosed() const override { return IsValid() && m_arc.IsCircle(); }
  bool Evaluate(double t, int der_count, int stride, double* v, int side = 0) const override;
  bool Trim(const XG_Interval& sub_domain) override;
  bool Reverse() override;
  // The exact rational quadratic form: one piece per quarter turn or less, the
  // middle vertex of each piece weighted by the cosine of half its angle.
  int GetNurbForm(XG_NurbsCurve& nurbs) const override;

 protected:
  bool TransformGeometry(const XG_Xform& xform) override;

 private:
  // The arc's angle at curve parameter t.
  double AngleAt(double t) const;

  XG_Arc m_arc;
  XG_Interval m_t{0.0, 2.0 * XG_PI};
};
