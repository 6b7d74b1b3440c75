/*
 * Builds general curve operations on Evaluate, Domain and GetSpanVector. Evaluate fills an array
 * with the point followed by the derivatives, three doubles apiece here, and the point, derivative
 * and tangent methods unpack it. Length and closest-point work goes span by span, because
 * derivatives may jump where spans meet, and the searches then refine a start value with Newton
 * steps kept inside a bracket.
 */
#include "XG_Curve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "XG_NurbsCurve.h"
#include "XG_NurbsMath.h"

XG_VIRTUAL_OBJECT_IMPLEMENT(XG_Curve, XG_Geometry, "A7E8403B-2255-4602-8829-F02F12473B4F");

namespace {

// Samples per span for the closest-point search (fewer on curves of many
// spans), and the Newton step limit.
constexpr int kClosestSamples = 24;
constexpr int kClosestMinSamples = 4;
constexpr int kClosestTotal = 512;
constexpr int kNewtonSteps = 40;

std::vector<double> Spans(const XG_Curve& curve) {
  XG_SimpleArray<double> s;
  std::vector<double> out;
  // An empty result stands for failure; callers test for fewer than two parameters.
  if (!curve.GetSpanVector(s)) return out;
  out.assign(s.Array(), s.Array() + s.Count());
  return out;
}

double Speed(const XG_Curve& curve, double t, int side) {
  double v[6] = {0.0};
  // A failed evaluation counts as zero speed, which adds nothing to a length.
  if (!curve.Evaluate(t, 1, 3, v, side)) return 0.0;
  return std::hypot(v[3], v[4], v[5]);
}

// Length over [a, b] inside one span.
double SpanLength(const XG_Curve& curve, double a, double b, double tolerance) {
  // Evaluate from inside the span so that a knot at either end does not pick the
  // neighbouring span's derivative.
  const double mid = 0.5 * (a + b);
  return xg_nurbs::Integrate([&](double t) { return Speed(curve, t, t < mid ? 1 : -1); }, a, b,
                             tolerance);
}

}  // namespace

bool XG_Curve::GetSpanVector(XG_SimpleArray<double>& span_parameters) const {
  const XG_Interval d = Domain();
  span_parameters.Empty();
  if (!d.IsIncreasing()) return false;
  // With no finer division known here, the whole domain is one span.
  span_parameters.Append(d[0]);
  span_parameters.Append(d[1]);
  return true;
}

bool XG_Curve::IsClosed() const {
  const XG_Interval d = Domain();
  if (!d.IsIncreasing()) return false;
  const XG_3dPoint a = PointAt(d[0]);
  const XG_3dPoint b = PointAt(d[1]);
  if (!a.IsValid() || a.DistanceTo(b) > XG_ZERO_TOLERANCE) return false;
  // A curve that never leaves its start point is not a closed curve.
  for (double s : {0.25, 0.5, 0.75}) {
    if (PointAt(d.ParameterAt(s)).DistanceTo(a) > XG_ZERO_TOLERANCE) return true;
  }
  return false;
}

XG_3dPoint XG_Curve::PointAt(double t) const {
  double v[3] = {0.0, 0.0, 0.0};
  if (!Evaluate(t, 0, 3, v)) return XG_3dPoint::UnsetPoint;
  return {v[0], v[1], v[2]};
}

XG_3dVector XG_Curve::DerivativeAt(double t) const {
  XG_3dPoint p;
  XG_3dVector d1;
  return Ev1Der(t, p, d1) ? d1 : XG_3dVector::ZeroVector;
}

XG_3dVector XG_Curve::TangentAt(double t) const {
  XG_3dPoint p;
  XG_3dVector d1, d2;
  if (!Ev2Der(t, p, d1, d2)) return XG_3dVector::ZeroVector;
  XG_3dVector tangent = d1;
  // The threshold grows with distance from the origin, as rounding in the coordinates does: about
  // 1e-9 at distance 1000.
  if (d1.Length() > 1.0e-12 * (1.0 + p.DistanceTo(XG_3dPoint::Origin)) && tangent.Unitize())
    return tangent;
  // Where the speed vanishes the curve still heads along its second derivative.
  tangent = d2;
  // Just before a point of zero speed the first derivative is opposite to the second. For x = t *
  // t on [-1, 0], the second derivative at 0 is +2, yet the curve arrives heading towards -x.
  if (t >= Domain()[1]) tangent = -tangent;
  return tangent.Unitize() ? tangent : XG_3dVector::ZeroVector;
}

bool XG_Curve::Ev1Der(double t, XG_3dPoint& point, XG_3dVector& d1, int side) const {
  double v[6] = {0.0};
  if (!Evaluate(t, 1, 3, v, side)) return false;
  point = {v[0], v[1], v[2]};
  d1 = {v[3], v[4], v[5]};
  return true;
}

bool XG_Curve::Ev2Der(double t, XG_3dPoint& point, XG_3dVector& d1, XG_3dVector& d2,
                      int side) const {
  double v[9] = {0.0};
  if (!Evaluate(t, 2, 3, v, side)) return false;
  point = {v[0], v[1], v[2]};
  d1 = {v[3], v[4], v[5]};
  d2 = {v[6], v[7], v[8]};
  return true;
}

bool XG_Curve::GetClosestPoint(const XG_3dPoint& point, double* t, double maximum_distance) const {
  if (t == nullptr || !point.IsValid()) return false;
  const std::vector<double> spans = Spans(*this);
  if (spans.size() < 2) return false;

  // Sample every span, then polish each local minimum of the sampled distance
  // with Newton's method on f(t) = C'(t) . (C(t) - P), kept inside the
  // neighbouring samples.
  std::vector<double> ts;
  // One span gets 24 samples, 50 spans get 512 / 50 = 10 each, and 200 spans get the minimum of 4
  // each, so the total can exceed 512.
  const int per_span = std::clamp(kClosestTotal / static_cast<int>(spans.size() - 1),
                                  kClosestMinSamples, kClosestSamples);
  for (size_t i = 0; i + 1 < spans.size(); ++i) {
    // Each span leaves its end to the next one, so shared parameters are not sampled twice; the
    // last end is added after the loop.
    for (int k = 0; k < per_span; ++k)
      ts.push_back(spans[i] + (spans[i + 1] - spans[i]) * k / per_span);
  }
  ts.push_back(spans.back());
  std::vector<double> dist(ts.size());
  for (size_t i = 0; i < ts.size(); ++i) {
    const XG_3dPoint c = PointAt(ts[i]);
    if (!c.IsValid()) return false;
    dist[i] = c.DistanceTo(point);
  }

  double best_t = ts[0];
  double best_d = dist[0];
  for (size_t i = 0; i < ts.size(); ++i) {
    // Ties count as minima, so a flat stretch is not missed, and the first and last samples are
    // compared with their one neighbour.
    const bool local_min =
        (i == 0 || dist[i] <= dist[i - 1]) && (i + 1 == ts.size() || dist[i] <= dist[i + 1]);
    if (!local_min) continue;
    const double lo = ts[i == 0 ? 0 : i - 1];
    const double hi = ts[i + 1 == ts.size() ? i : i + 1];
    double u = ts[i];
    double du = dist[i];
    for (int step = 0; step < kNewtonSteps; ++step) {
      XG_3dPoint c;
      XG_3dVector d1, d2;
      if (!Ev2Der(u, c, d1, d2)) break;
      const XG_3dVector r = c - point;
      const double f = XG_DotProduct(d1, r);
      // This is the derivative of f. Where it is not positive, a Newton step need not lead to a
      // minimum, so the search keeps the point it has.
      const double df = XG_DotProduct(d2, r) + d1.LengthSquared();
      if (!(df > 0.0)) break;
      // Clamping to the neighbouring samples keeps this search from running off to another
      // minimum.
      const double next = std::clamp(u - f / df, lo, hi);
      const double dn = PointAt(next).DistanceTo(point);
      // Near the answer the distance is flat to rounding; only a step that
      // clearly moves away is refused.
      if (!(dn <= du + 1.0e-12 * (1.0 + du))) break;
      const bool done = std::fabs(next - u) <= 1.0e-15 * (1.0 + std::fabs(u));
      u = next;
      du = dn;
      if (done) break;
    }
    if (du < best_d) {
      best_d = du;
      best_t = u;
    }
  }
  // Checked before the output is written, so t is untouched when the curve is too far away; zero
  // or less means no limit.
  if (maximum_distance > 0.0 && best_d > maximum_distance) return false;
  *t = best_t;
  return true;
}

bool XG_Curve::GetLength(double* length, double fractional_tolerance) const {
  if (length == nullptr) return false;
  const std::vector<double> spans = Spans(*this);
  if (spans.size() < 2) return false;
  double sum = 0.0;
  for (size_t i = 0; i + 1 < spans.size(); ++i)
    sum += SpanLength(*this, spans[i], spans[i + 1], fractional_tolerance);
  if (!std::isfinite(sum)) return false;
  *length = sum;
  return true;
}

bool XG_Curve::GetNormalizedArcLengthPoint(double s, double* t, double fractional_tolerance) const {
  if (t == nullptr || !(s >= 0.0 && s <= 1.0)) return false;
  const std::vector<double> spans = Spans(*this);
  if (spans.size() < 2) return false;
  // The ends are returned exactly, without integrating.
  if (s == 0.0 || s == 1.0) {
    *t = s == 0.0 ? spans.front() : spans.back();
    return true;
  }
  const double tol = std::max(fractional_tolerance, 1.0e-14);
  // The integrals must be finer than the answer.
  const double quad_tol = std::max(tol * 1.0e-2, 1.0e-15);
  std::vector<double> lengths(spans.size() - 1);
  double total = 0.0;
  for (size_t i = 0; i < lengths.size(); ++i) {
    lengths[i] = SpanLength(*this, spans[i], spans[i + 1], quad_tol);
    total += lengths[i];
  }
  if (!(total > 0.0) || !std::isfinite(total)) return false;

  // Walks the spans to find the one holding the target. With lengths 2, 3 and 5 and s = 0.4, the
  // target is 4; taking off the first 2 leaves 2 to go within the second span.
  double rest = s * total;
  size_t k = 0;
  while (k + 1 < lengths.size() && rest > lengths[k]) rest -= lengths[k++];
  // Summing and subtracting can leave rest slightly outside the span's length by rounding.
  rest = std::clamp(rest, 0.0, lengths[k]);
  const double a = spans[k];
  double lo = a, hi = spans[k + 1];
  // The first guess assumes constant speed across the span.
  double u = lengths[k] > 0.0 ? a + (hi - a) * rest / lengths[k] : a;
  // Newton on L(a, u) - rest, falling back to bisection when a step leaves the
  // bracket.
  for (int step = 0; step < 100; ++step) {
    // Measured from the span's start each time, so errors do not build up from step to step. A
    // positive f means u lies too far along and becomes the upper bound.
    const double f = SpanLength(*this, a, u, quad_tol) - rest;
    if (std::fabs(f) <= tol * total) break;
    if (f > 0.0)
      hi = u;
    else
      lo = u;
    // Speed is the derivative of arc length by parameter, so it serves as the Newton slope; where
    // it is zero, bisection takes over.
    const double speed = Speed(*this, u, 0);
    double next = speed > 0.0 ? u - f / speed : 0.5 * (lo + hi);
    // Written as a negation so that a NaN step also falls back to the midpoint.
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    // The bracket can no longer be narrowed in double precision.
    if (next == u) break;
    u = next;
  }
  *t = u;
  return true;
}

XG_NurbsCurve* XG_Curve::NurbsCurve() const {
  XG_NurbsCurve* nurbs = new XG_NurbsCurve();
  if (GetNurbForm(*nurbs) == 0) {
    delete nurbs;
    return nullptr;
  }
  // The caller owns the returned curve and must delete it.
  return nurbs;
}

void XG_Curve::StoreLinearEvaluation(const XG_3dPoint& p, const XG_3dVector& d, int der_count,
                                     int stride, double* v) {
  // Row r starts at v[r * stride], so stride 4 puts the point at v[0] and the first derivative at
  // v[4]. Higher derivatives of a straight line are zero, and entries beyond the third in a row
  // are not written.
  for (int r = 0; r <= der_count; ++r) {
    double* out = v + static_cast<size_t>(r) * stride;
    out[0] = r == 0 ? p.x : (r == 1 ? d.x : 0.0);
    out[1] = r == 0 ? p.y : (r == 1 ? d.y : 0.0);
    out[2] = r == 0 ? p.z : (r == 1 ? d.z : 0.0);
  }
}
