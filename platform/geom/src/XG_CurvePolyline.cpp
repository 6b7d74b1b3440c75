#include "XG_CurvePolyline.h"

#include <XG_Line.h>
#include <XG_LineCurve.h>
#include <XG_NurbsCurve.h>
#include <XG_PolylineCurve.h>

#include <algorithm>
#include <cmath>

namespace {

// Halvings of one starting piece, and points of one polyline, beyond which a
// curve is taken as it is (a wildly oscillating one would never settle).
constexpr int kMaximumDepth = 24;
constexpr int kMaximumPointCount = 100000;

class CurveSampler {
 public:
  CurveSampler(const XG_Curve& curve, double tolerance, XG_SimpleArray<XG_3dPoint>& points)
      : m_curve(curve), m_tolerance(tolerance), m_points(points) {}

  bool Point(double t, XG_3dPoint& p) const {
    double v[3];
    if (!m_curve.Evaluate(t, 0, 3, v)) return false;
    p = {v[0], v[1], v[2]};
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  }

  // Appends the points after `a` up to and including `b`, halving the piece
  // while its midpoint or a quarter point sags more than the tolerance.
  bool Refine(double a, const XG_3dPoint& pa, double b, const XG_3dPoint& pb, int depth) {
    const double mid = 0.5 * (a + b);
    XG_3dPoint pm;
    if (!Point(mid, pm)) return false;
    bool split = false;
    if (depth < kMaximumDepth && m_points.Count() < kMaximumPointCount) {
      const XG_Line chord(pa, pb);
      XG_3dPoint q;
      for (const double f : {0.25, 0.5, 0.75}) {
        if (f == 0.5) {
          q = pm;
        } else if (!Point(a + (b - a) * f, q)) {
          return false;
        }
        if (chord.DistanceTo(q, true) > m_tolerance) {
          split = true;
          break;
        }
      }
    }
    if (!split) return m_points.Append(pb);
    return Refine(a, pa, mid, pm, depth + 1) && Refine(mid, pm, b, pb, depth + 1);
  }

 private:
  const XG_Curve& m_curve;
  const double m_tolerance;
  XG_SimpleArray<XG_3dPoint>& m_points;
};

// Pieces each span starts as: a NURBS span as many as its degree (an
// S-shaped cubic span can have its midpoint on the chord), an arc's whole
// domain four, so a full circle starts from quarter turns.
int StartPieces(const XG_Curve& curve) {
  if (const XG_NurbsCurve* nurbs = XG_NurbsCurve::Cast(&curve)) return std::max(1, nurbs->Degree());
  return 4;
}

}  // namespace

bool XG_MakeCurvePolyline(const XG_Curve& curve, XG_SimpleArray<XG_3dPoint>& points,
                          double relative_tolerance) {
  if (!curve.IsValid()) return false;
  const double tolerance = XG_ChordTolerance(curve.BoundingBox(), relative_tolerance);
  if (!(tolerance > 0.0)) return false;
  XG_SimpleArray<double> spans;
  const bool straight_spans =
      XG_LineCurve::Cast(&curve) != nullptr || XG_PolylineCurve::Cast(&curve) != nullptr;
  if (!curve.GetSpanVector(spans) || spans.Count() < 2) return false;
  XG_SimpleArray<XG_3dPoint> result;
  CurveSampler sampler(curve, tolerance, result);
  XG_3dPoint start;
  if (!sampler.Point(spans[0], start) || !result.Append(start)) return false;
  const int pieces = straight_spans ? 1 : StartPieces(curve);
  XG_3dPoint previous = start;
  for (int i = 0; i + 1 < spans.Count(); ++i) {
    const double a = spans[i], b = spans[i + 1];
    for (int k = 0; k < pieces; ++k) {
      const double t0 = a + (b - a) * k / pieces;
      const double t1 = k + 1 == pieces ? b : a + (b - a) * (k + 1) / pieces;
      XG_3dPoint end;
      if (!sampler.Point(t1, end)) return false;
      if (straight_spans) {
        if (!result.Append(end)) return false;
      } else if (!sampler.Refine(t0, previous, t1, end, 0)) {
        return false;
      }
      previous = end;
    }
  }
  points = std::move(result);
  return true;
}
