/*
 * Presents an arc as a parametric curve with two intervals: the arc's signed angles and the domain
 * m_t. AngleAt maps the domain linearly onto the angles, and evaluation and trimming go through
 * it. The angles may run backwards while a valid domain increases, so the direction is carried by
 * the angles alone. Read and TransformGeometry work on copies and leave the curve as it was when
 * they fail.
 */
#include "XG_ArcCurve.h"

#include <algorithm>
#include <cmath>

#include "XG_BinaryArchive.h"
#include "XG_BoundingBox.h"
#include "XG_NurbsCurve.h"
#include "XG_Xform.h"

XG_OBJECT_IMPLEMENT(XG_ArcCurve, XG_Curve, "7F64D199-2827-472A-9CE4-54E5385FEC80");

XG_ArcCurve::XG_ArcCurve(const XG_Arc& arc) : m_arc(arc), m_t(arc.angle) {
  // A clockwise arc still has an increasing domain.
  if (m_t.IsDecreasing()) m_t.Set(0.0, std::fabs(arc.angle.Length()));
}

XG_ArcCurve::XG_ArcCurve(const XG_Circle& circle) {
  m_arc.Create(circle, 2.0 * XG_PI);
  m_t = m_arc.angle;
}

// With angles from pi to 0 and the domain [0, pi], t = pi/4 is a quarter of the way and gives 3
// pi/4.
double XG_ArcCurve::AngleAt(double t) const {
  return m_arc.angle[0] + m_arc.angle.Length() * m_t.NormalizedParameterAt(t);
}

bool XG_ArcCurve::IsValid() const { return m_arc.IsValid() && m_t.IsIncreasing(); }

bool XG_ArcCurve::Write(XG_BinaryArchive& archive) const {
  const XG_Plane& p = m_arc.plane;
  return archive.WriteInt(1) && archive.WritePoint(p.origin) && archive.WriteVector(p.xaxis) &&
         archive.WriteVector(p.yaxis) && archive.WriteVector(p.zaxis) &&
         archive.WriteDouble(m_arc.radius) && archive.WriteDouble(m_arc.angle[0]) &&
         archive.WriteDouble(m_arc.angle[1]) && archive.WriteDouble(m_t[0]) &&
         archive.WriteDouble(m_t[1]);
}

bool XG_ArcCurve::Read(XG_BinaryArchive& archive) {
  int version = 0;
  XG_Arc arc;
  XG_Interval t;
  XG_Plane& p = arc.plane;
  if (!archive.ReadInt(version) || version != 1 || !archive.ReadPoint(p.origin) ||
      !archive.ReadVector(p.xaxis) || !archive.ReadVector(p.yaxis) ||
      !archive.ReadVector(p.zaxis) || !archive.ReadDouble(arc.radius) ||
      !archive.ReadDouble(arc.angle[0]) || !archive.ReadDouble(arc.angle[1]) ||
      !archive.ReadDouble(t[0]) || !archive.ReadDouble(t[1]))
    return false;
  // The plane's equation is not stored, so it is rebuilt from the origin and axes just read.
  p.UpdateEquation();
  m_arc = arc;
  m_t = t;
  return true;
}

XG_BoundingBox XG_ArcCurve::BoundingBox() const {
  XG_BoundingBox box;
  if (!m_arc.IsValid()) return box;
  box.Grow(m_arc.StartPoint());
  box.Grow(m_arc.EndPoint());
  // Each coordinate peaks where the arc's tangent is perpendicular to its axis.
  const double lo = m_arc.angle.Min();
  const double hi = m_arc.angle.Max();
  const XG_3dVector& x = m_arc.plane.xaxis;
  const XG_3dVector& y = m_arc.plane.yaxis;
  for (int k = 0; k < 3; ++k) {
    const double a0 = std::atan2(y[k], x[k]);
    for (double a : {a0, a0 + XG_PI}) {
      // The double fmod brings a into [lo, lo + 2 pi) even when a - lo is negative. For an arc
      // from 3 pi/2 to 5 pi/2, the angle 0 becomes 2 pi and counts, while pi becomes 3 pi and does
      // not.
      a = lo + std::fmod(std::fmod(a - lo, 2.0 * XG_PI) + 2.0 * XG_PI, 2.0 * XG_PI);
      if (a <= hi) box.Grow(m_arc.PointAt(a));
    }
  }
  return box;
}

bool XG_ArcCurve::Evaluate(double t, int der_count, int stride, double* v, int) const {
  if (v == nullptr || der_count < 0 || stride < 3 || !std::isfinite(t) || m_t.Length() == 0.0)
    return false;
  const double a = AngleAt(t);
  // Angle per unit of t. By the chain rule each further derivative takes one more factor of it,
  // gathered in scale.
  const double k = m_arc.angle.Length() / m_t.Length();
  const XG_Plane& p = m_arc.plane;
  double scale = m_arc.radius;
  for (int r = 0; r <= der_count; ++r) {
    // The r-th derivative of (cos a, sin a) turns the angle by a quarter each time.
    const double c = std::cos(a + r * 0.5 * XG_PI);
    const double s = std::sin(a + r * 0.5 * XG_PI);
    XG_3dVector d = (p.xaxis * c + p.yaxis * s) * scale;
    if (r == 0) d = m_arc.PointAt(a) - XG_3dPoint::Origin;
    double* out = v + static_cast<size_t>(r) * stride;
    out[0] = d.x;
    out[1] = d.y;
    out[2] = d.z;
    scale *= k;
  }
  return true;
}

bool XG_ArcCurve::Trim(const XG_Interval& sub_domain) {
  if (!IsValid() || !sub_domain.IsIncreasing() || sub_domain[0] < m_t[0] || sub_domain[1] > m_t[1])
    return false;
  // Both ends are mapped before either member changes, because AngleAt reads both.
  const XG_Interval angle(AngleAt(sub_domain[0]), AngleAt(sub_domain[1]));
  m_arc.angle = angle;
  m_t = sub_domain;
  return true;
}

bool XG_ArcCurve::Reverse() {
  m_arc.angle.Swap();
  // Negating the domain keeps it increasing and moves the point at t to -t.
  m_t.Set(-m_t[1], -m_t[0]);
  return true;
}

int XG_ArcCurve::GetNurbForm(XG_NurbsCurve& nurbs) const {
  if (!IsValid()) return 0;
  const double sweep = m_arc.angle.Length();
  // Spans of a quarter turn at most keep the weight w at cos 45 degrees or more. The 1e-9 stops
  // rounding from adding a span; a sweep of 100 degrees gives 2 spans of 50.
  const int n =
      std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / (0.5 * XG_PI) - 1e-9)), 1, 4);
  const double delta = sweep / n;
  const double w = std::cos(0.5 * delta);
  if (!nurbs.Create(3, true, 3, 2 * n + 1)) return 0;
  const XG_Plane& p = m_arc.plane;
  const double r = m_arc.radius;
  for (int i = 0; i <= n; ++i) {
    const double a = m_arc.angle[0] + i * delta;
    nurbs.SetCV(2 * i, XG_4dPoint(m_arc.PointAt(i == n ? m_arc.angle[1] : a)));
    if (i < n) {
      // The middle vertex is where the end tangents meet.
      const double m = a + 0.5 * delta;
      const XG_3dPoint c = p.origin + (p.xaxis * std::cos(m) + p.yaxis * std::sin(m)) * (r / w);
      nurbs.SetCV(2 * i + 1, XG_4dPoint(c.x * w, c.y * w, c.z * w, w));
    }
  }
  // Knots come in pairs where spans join and at both ends: 2 spans have 5 vertices and 6 knots.
  for (int i = 0; i <= n; ++i) {
    const double k = i == n ? m_t[1] : m_t[0] + m_t.Length() * i / n;
    nurbs.SetKnot(2 * i, k);
    nurbs.SetKnot(2 * i + 1, k);
  }
  return 1;
}

bool XG_ArcCurve::TransformGeometry(const XG_Xform& xform) {
  XG_Arc arc = m_arc;
  if (!arc.Transform(xform)) return false;
  m_arc = arc;
  return true;
}
