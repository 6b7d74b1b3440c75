/*
 * Represents a curve of straight segments through a list of points, with a parallel list giving
 * the parameter at each point. The two lists must have equal length and the parameters must
 * strictly increase, since evaluation searches them and divides by their differences. Trimming,
 * reversing and conversion to NURBS form work on both lists together.
 */
#include "XG_PolylineCurve.h"

#include <algorithm>
#include <cmath>

#include "XG_BinaryArchive.h"
#include "XG_BoundingBox.h"
#include "XG_NurbsCurve.h"
#include "XG_Xform.h"

XG_OBJECT_IMPLEMENT(XG_PolylineCurve, XG_Curve, "C58DBF00-6BC5-4429-A005-386E5640D4D7");

XG_PolylineCurve::XG_PolylineCurve(const XG_SimpleArray<XG_3dPoint>& points) { SetPoints(points); }

// Existing parameters are replaced by 0, 1, 2 and so on, so a polyline of n points gets the domain
// [0, n - 1].
void XG_PolylineCurve::SetPoints(const XG_SimpleArray<XG_3dPoint>& points) {
  m_pline = points;
  m_t.Empty();
  for (int i = 0; i < points.Count(); ++i) m_t.Append(static_cast<double>(i));
}

XG_3dPoint XG_PolylineCurve::Point(int i) const {
  return (i >= 0 && i < m_pline.Count()) ? m_pline[i] : XG_3dPoint::UnsetPoint;
}

bool XG_PolylineCurve::SetPoint(int i, const XG_3dPoint& point) {
  if (i < 0 || i >= m_pline.Count()) return false;
  m_pline[i] = point;
  return true;
}

double XG_PolylineCurve::Parameter(int i) const {
  return (i >= 0 && i < m_t.Count()) ? m_t[i] : XG_UNSET_VALUE;
}

bool XG_PolylineCurve::IsValid() const {
  const int n = m_pline.Count();
  if (n < 2 || m_t.Count() != n) return false;
  bool moves = false;
  for (int i = 0; i < n; ++i) {
    if (!m_pline[i].IsValid() || !XG_IsValid(m_t[i])) return false;
    if (i > 0 && !(m_t[i] > m_t[i - 1])) return false;
    // Repeated points are accepted as long as at least one differs from the first. A polyline
    // collapsed to one spot is not valid.
    if (i > 0 && m_pline[i] != m_pline[0]) moves = true;
  }
  return moves;
}

bool XG_PolylineCurve::Write(XG_BinaryArchive& archive) const {
  return archive.WriteInt(1) && archive.WriteArray(m_pline) && archive.WriteArray(m_t);
}

bool XG_PolylineCurve::Read(XG_BinaryArchive& archive) {
  int version = 0;
  XG_SimpleArray<XG_3dPoint> points;
  XG_SimpleArray<double> t;
  if (!archive.ReadInt(version) || version != 1 || !archive.ReadArray(points) ||
      !archive.ReadArray(t) || t.Count() != points.Count())
    return false;
  // Both lists are replaced together, after their lengths are known to match, so a failed read
  // keeps the old curve.
  m_pline = std::move(points);
  m_t = std::move(t);
  return true;
}

XG_BoundingBox XG_PolylineCurve::BoundingBox() const {
  XG_BoundingBox box;
  for (int i = 0; i < m_pline.Count(); ++i) box.Grow(m_pline[i]);
  return box;
}

XG_Interval XG_PolylineCurve::Domain() const {
  if (m_t.Count() < 2) return XG_Interval();
  return XG_Interval(m_t[0], *m_t.Last());
}

bool XG_PolylineCurve::GetSpanVector(XG_SimpleArray<double>& span_parameters) const {
  span_parameters = m_t;
  return m_t.Count() >= 2;
}

bool XG_PolylineCurve::Evaluate(double t, int der_count, int stride, double* v, int side) const {
  const int n = m_pline.Count();
  if (v == nullptr || der_count < 0 || stride < 3 || !std::isfinite(t) || n < 2 || m_t.Count() != n)
    return false;
  // With parameters 0, 1, 2 and t = 1, upper_bound stops at index 2 and selects segment 1, while
  // lower_bound stops at index 1 and selects segment 0.
  const double* begin = m_t.Array();
  const double* end = begin + n;
  // Segment i runs from point i to point i + 1; at a vertex side < 0 picks the one before.
  int i =
      static_cast<int>(
          (side < 0 ? std::lower_bound(begin, end, t) : std::upper_bound(begin, end, t)) - begin) -
      1;
  // The end of the domain falls back to the last segment. A parameter outside the domain extends
  // the first or last segment in a straight line.
  i = std::clamp(i, 0, n - 2);
  const double dt = m_t[i + 1] - m_t[i];
  if (!(dt > 0.0)) return false;
  const XG_3dVector d = (m_pline[i + 1] - m_pline[i]) / dt;
  const XG_3dPoint p = m_pline[i] + d * (t - m_t[i]);
  StoreLinearEvaluation(p, d, der_count, stride, v);
  return true;
}

bool XG_PolylineCurve::Trim(const XG_Interval& sub_domain) {
  const XG_Interval d = Domain();
  if (!IsValid() || !sub_domain.IsIncreasing() || sub_domain[0] < d[0] || sub_domain[1] > d[1])
    return false;
  XG_SimpleArray<XG_3dPoint> points;
  XG_SimpleArray<double> t;
  points.Append(PointAt(sub_domain[0]));
  t.Append(sub_domain[0]);
  for (int i = 0; i < m_t.Count(); ++i) {
    // Strict on both sides, because the ends are added separately and a vertex there would repeat
    // a parameter. Trimming 0, 1, 2 to [0.5, 2] gives 0.5, 1, 2.
    if (m_t[i] > sub_domain[0] && m_t[i] < sub_domain[1]) {
      points.Append(m_pline[i]);
      t.Append(m_t[i]);
    }
  }
  points.Append(PointAt(sub_domain[1]));
  t.Append(sub_domain[1]);
  // Replaced only now, as PointAt above still evaluates the untrimmed curve.
  m_pline = std::move(points);
  m_t = std::move(t);
  return true;
}

bool XG_PolylineCurve::Reverse() {
  const int n = m_pline.Count();
  if (n < 2 || m_t.Count() != n) return false;
  for (int i = 0, k = n - 1; i < k; ++i, --k) {
    std::swap(m_pline[i], m_pline[k]);
    std::swap(m_t[i], m_t[k]);
  }
  // The swapped parameters decrease, and negating them restores the rising order: 0, 1, 3 becomes
  // 3, 1, 0 and then -3, -1, 0. The domain [a, b] turns into [-b, -a].
  for (int i = 0; i < n; ++i) m_t[i] = -m_t[i];
  return true;
}

int XG_PolylineCurve::GetNurbForm(XG_NurbsCurve& nurbs) const {
  const int n = m_pline.Count();
  // Order 2 with n vertices stores 2 + n - 2 = n knots, one per point, so the NURBS curve keeps
  // the same parameters.
  if (!IsValid() || !nurbs.Create(3, false, 2, n)) return 0;
  for (int i = 0; i < n; ++i) {
    nurbs.SetCV(i, m_pline[i]);
    nurbs.SetKnot(i, m_t[i]);
  }
  return 1;
}

bool XG_PolylineCurve::TransformGeometry(const XG_Xform& xform) {
  if (!xform.IsValid()) return false;
  for (int i = 0; i < m_pline.Count(); ++i) m_pline[i] = xform * m_pline[i];
  return true;
}
