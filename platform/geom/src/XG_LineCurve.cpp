/*
 * Makes a straight line usable as a parametric curve by pairing it with a domain that maps
 * linearly onto it. Evaluation normalises the parameter over that domain, while trimming and
 * reversing replace line and domain together so that they stay in step. Read fills local values
 * first, so a failed read leaves the curve as it was.
 */
#include "XG_LineCurve.h"

#include <algorithm>
#include <cmath>

#include "XG_BinaryArchive.h"
#include "XG_BoundingBox.h"
#include "XG_NurbsCurve.h"
#include "XG_Xform.h"

XG_OBJECT_IMPLEMENT(XG_LineCurve, XG_Curve, "CCD704FB-04C4-444B-A4AD-0F04988D5987");

XG_LineCurve::XG_LineCurve(const XG_3dPoint& from, const XG_3dPoint& to) : m_line(from, to) {}

XG_LineCurve::XG_LineCurve(const XG_Line& line) : m_line(line) {}

bool XG_LineCurve::SetDomain(double t0, double t1) {
  if (!XG_Interval(t0, t1).IsIncreasing()) return false;
  m_t.Set(t0, t1);
  return true;
}

bool XG_LineCurve::IsValid() const { return m_line.IsValid() && m_t.IsIncreasing(); }

bool XG_LineCurve::Write(XG_BinaryArchive& archive) const {
  return archive.WriteInt(1) && archive.WritePoint(m_line.from) && archive.WritePoint(m_line.to) &&
         archive.WriteDouble(m_t[0]) && archive.WriteDouble(m_t[1]);
}

bool XG_LineCurve::Read(XG_BinaryArchive& archive) {
  int version = 0;
  XG_Line line;
  XG_Interval t;
  if (!archive.ReadInt(version) || version != 1 || !archive.ReadPoint(line.from) ||
      !archive.ReadPoint(line.to) || !archive.ReadDouble(t[0]) || !archive.ReadDouble(t[1]))
    return false;
  m_line = line;
  m_t = t;
  return true;
}

XG_BoundingBox XG_LineCurve::BoundingBox() const { return XG_BoundingBox(m_line.from, m_line.to); }

bool XG_LineCurve::Evaluate(double t, int der_count, int stride, double* v, int) const {
  if (v == nullptr || der_count < 0 || stride < 3 || !std::isfinite(t) || m_t.Length() == 0.0)
    return false;
  const double s = m_t.NormalizedParameterAt(t);
  const XG_3dPoint p = m_line.from + (m_line.to - m_line.from) * s;
  const XG_3dVector d = (m_line.to - m_line.from) / m_t.Length();
  StoreLinearEvaluation(p, d, der_count, stride, v);
  return true;
}

bool XG_LineCurve::Trim(const XG_Interval& sub_domain) {
  if (!IsValid() || !sub_domain.IsIncreasing() || sub_domain.Min() < m_t[0] ||
      sub_domain.Max() > m_t[1])
    return false;
  // Both ends are evaluated while the old line and domain still stand, since PointAt depends on
  // them.
  const XG_Line line(PointAt(sub_domain[0]), PointAt(sub_domain[1]));
  m_line = line;
  m_t = sub_domain;
  return true;
}

bool XG_LineCurve::Reverse() {
  m_line.Reverse();
  // Swapping and negating keeps the domain increasing: 1 to 3 becomes -3 to -1, and the point that
  // was at t is now at -t.
  m_t.Set(-m_t[1], -m_t[0]);
  return true;
}

int XG_LineCurve::GetNurbForm(XG_NurbsCurve& nurbs) const {
  if (!IsValid() || !nurbs.Create(3, false, 2, 2)) return 0;
  nurbs.SetCV(0, m_line.from);
  nurbs.SetCV(1, m_line.to);
  // The domain ends become the knots, so the NURBS form has the same parameters as the line.
  nurbs.SetKnot(0, m_t[0]);
  nurbs.SetKnot(1, m_t[1]);
  return 1;
}

bool XG_LineCurve::TransformGeometry(const XG_Xform& xform) { return m_line.Transform(xform); }
