/*
 * Pairs a line segment with a parameter interval of its own, so the curve's domain need not be the
 * segment's 0 to 1. Domain() answers straight from that interval, and replacing the line leaves
 * the interval as it was.
 */
#pragma once

// A straight segment as a curve. The domain is [0, 1] unless trimmed or reversed.

#include <win32/OrvexExport.h>

#include "XG_Curve.h"
#include "XG_Line.h"

class ORVEX_EXPORT XG_LineCurve : public XG_Curve {
  XG_OBJECT_DECLARE(XG_LineCurve);

 public:
  XG_LineCurve() = default;
  XG_LineCurve(const XG_3dPoint& from, const XG_3dPoint& to);
  explicit XG_LineCurve(const XG_Line& line);
  XG_LineCurve(const XG_LineCurve&) = default;
  XG_LineCurve& operator=(const XG_LineCurve&) = default;
  ~XG_LineCurve() override = default;

  // A reference into the curve: it shows later changes to the segment and must not outlive the
  // curve.
  const XG_Line& Line() const { return m_line; }
  // Keeps the domain.
  void SetLine(const XG_Line& line) { m_line = line; }
  bool SetDomain(double t0, double t1);

  // XG_Object / XG_Geometry
  bool IsValid() const override;
  bool Write(XG_BinaryArchive& archive) const override;
  bool Read(XG_BinaryArchive& archive) override;
  XG_BoundingBox BoundingBox() const override;

  // XG_Curve
  XG_Interval Domain() const override { return m_t; }
  int Dimension() const override { return 3; }
  bool Evaluate(double t, int der_count, int stride, double* v, int side = 0) const override;
  bool Trim(const XG_Interval& sub_domain) override;
  bool Reverse() override;
  int GetNurbForm(XG_NurbsCurve& nurbs) const override;

 protected:
  bool TransformGeometry(const XG_Xform& xform) override;

 private:
  XG_Line m_line;
  // Starts out equal to XG_Line's own parameter range, 0 at `from` and 1 at `to`.
  XG_Interval m_t{0.0, 1.0};
};
