/*
 * Builds point, derivative, normal and closest-point queries for a parametric surface on top of
 * Evaluate. Evaluate fills one flat array of doubles, the point first and then the partial
 * derivatives by order, and the callers unpack it. GetClosestPoint takes its starting grid from
 * Samples, which follows the spans reported by GetSpanVector, and then refines the best samples
 * inside the domain. Failures come back as false, an unset point, a zero vector or null.
 */
#include "XG_Surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "XG_NurbsSurface.h"

XG_VIRTUAL_OBJECT_IMPLEMENT(XG_Surface, XG_Geometry, "D14D1FDF-ABC6-48C9-BD0C-4615D61544BF");

namespace {

// Samples in each direction for the closest-point search (about kSamples,
// at least kMinPerSpan per span), the number of best samples polished by
// Newton's method, and its step limit.
constexpr int kSamples = 64;
constexpr int kMinPerSpan = 2;
constexpr int kStarts = 6;
constexpr int kNewtonSteps = 40;

// Returns increasing parameters that include every span boundary, or an empty vector when there is
// no usable span. One span gives 64 steps and 65 values; with 40 spans 64 / 40 is 1, which is
// raised to 2, giving 81 values.
std::vector<double> Samples(const XG_Surface& surface, int dir) {
  XG_SimpleArray<double> spans;
  std::vector<double> out;
  if (!surface.GetSpanVector(dir, spans) || spans.Count() < 2) return out;
  const int per_span = std::max(kMinPerSpan, kSamples / (spans.Count() - 1));
  for (int i = 0; i + 1 < spans.Count(); ++i) {
    for (int k = 0; k < per_span; ++k)
      out.push_back(spans[i] + (spans[i + 1] - spans[i]) * k / per_span);
  }
  // The loop leaves out the end of each span because the next span starts there, so the final end
  // has to be added here.
  out.push_back(*spans.Last());
  return out;
}

}  // namespace

// Treats the whole domain as one span. The array is emptied first, so it holds nothing when the
// domain is not increasing.
bool XG_Surface::GetSpanVector(int dir, XG_SimpleArray<double>& span_parameters) const {
  span_parameters.Empty();
  const XG_Interval d = Domain(dir);
  if (!d.IsIncreasing()) return false;
  span_parameters.Append(d[0]);
  span_parameters.Append(d[1]);
  return true;
}

XG_3dPoint XG_Surface::PointAt(double s, double t) const {
  double v[3] = {0.0, 0.0, 0.0};
  if (!Evaluate(s, t, 0, 3, v)) return XG_3dPoint::UnsetPoint;
  return {v[0], v[1], v[2]};
}

bool XG_Surface::Ev1Der(double s, double t, XG_3dPoint& point, XG_3dVector& ds,
                        XG_3dVector& dt) const {
  // Three coordinates each for the point, the s derivative and the t derivative, in that order.
  double v[9] = {0.0};
  if (!Evaluate(s, t, 1, 3, v)) return false;
  point = {v[0], v[1], v[2]};
  ds = {v[3], v[4], v[5]};
  dt = {v[6], v[7], v[8]};
  return true;
}

XG_3dVector XG_Surface::NormalAt(double s, double t) const {
  XG_3dPoint p;
  XG_3dVector ds, dt;
  if (!Ev1Der(s, t, p, ds, dt)) return XG_3dVector::ZeroVector;
  return XG_CrossProduct(ds, dt).UnitVector();
}

// On success *s and *t receive the parameters of the nearest point found; on failure they are not
// written. A maximum_distance of zero or less means no limit.
bool XG_Surface::GetClosestPoint(const XG_3dPoint& point, double* s, double* t,
                                 double maximum_distance) const {
  if (s == nullptr || t == nullptr || !point.IsValid()) return false;
  const std::vector<double> us = Samples(*this, 0);
  const std::vector<double> vs = Samples(*this, 1);
  if (us.empty() || vs.empty()) return false;
  const XG_Interval du = Domain(0), dv = Domain(1);

  // A grid of samples; the best few are polished with Newton's method on the
  // gradient of half the squared distance.
  struct Candidate {
    double d, u, v;
  };
  std::vector<Candidate> grid;
  grid.reserve(us.size() * vs.size());
  for (double u : us) {
    for (double v : vs) {
      const XG_3dPoint p = PointAt(u, v);
      if (!p.IsValid()) return false;
      grid.push_back({p.DistanceTo(point), u, v});
    }
  }
  const size_t starts = std::min<size_t>(kStarts, grid.size());
  // Only the first `starts` entries need to be in order. Several starts are kept because the
  // nearest sample may lead to a local minimum that is not the nearest one.
  std::partial_sort(grid.begin(), grid.begin() + starts, grid.end(),
                    [](const Candidate& a, const Candidate& b) { return a.d < b.d; });

  Candidate best = grid[0];
  for (size_t c = 0; c < starts; ++c) {
    Candidate cur = grid[c];
    for (int step = 0; step < kNewtonSteps; ++step) {
      // Six triples: the point, su, sv, suu, suv and svv.
      double e[18] = {0.0};
      if (!Evaluate(cur.u, cur.v, 2, 3, e)) break;
      const XG_3dVector r(e[0] - point.x, e[1] - point.y, e[2] - point.z);
      const XG_3dVector su(e[3], e[4], e[5]), sv(e[6], e[7], e[8]);
      const XG_3dVector suu(e[9], e[10], e[11]), suv(e[12], e[13], e[14]), svv(e[15], e[16], e[17]);
      // gu and gv are the gradient of half the squared distance, and a, b, d form its symmetric
      // second-derivative matrix [a b; b d].
      const double gu = XG_DotProduct(su, r), gv = XG_DotProduct(sv, r);
      double a = XG_DotProduct(su, su) + XG_DotProduct(suu, r);
      double b = XG_DotProduct(su, sv) + XG_DotProduct(suv, r);
      double d = XG_DotProduct(sv, sv) + XG_DotProduct(svv, r);
      double det = a * d - b * b;
      if (!(det > 0.0 && a > 0.0)) {
        // Not convex here: fall back to the Gauss-Newton matrix.
        a = XG_DotProduct(su, su);
        b = XG_DotProduct(su, sv);
        d = XG_DotProduct(sv, sv);
        det = a * d - b * b;
        if (!(det > 0.0)) break;
      }
      // Solves [a b; b d] * step = -(gu, gv) by Cramer's rule; det is positive here.
      double step_u = -(d * gu - b * gv) / det;
      double step_v = -(a * gv - b * gu) / det;
      // On an edge of the domain with the step pointing out, the parameter
      // stays on the edge and the other one moves alone.
      const bool hold_u =
          (cur.u <= du.Min() && step_u < 0.0) || (cur.u >= du.Max() && step_u > 0.0);
      const bool hold_v =
          (cur.v <= dv.Min() && step_v < 0.0) || (cur.v >= dv.Max() && step_v > 0.0);
      if (hold_u && hold_v) break;
      if (hold_u) {
        step_u = 0.0;
        // With u held, this is the Newton step in v alone. The step solved for both parameters
        // would be wrong once one of them cannot move.
        step_v = d > 0.0 ? -gv / d : 0.0;
      } else if (hold_v) {
        step_v = 0.0;
        step_u = a > 0.0 ? -gu / a : 0.0;
      }
      // Halve the step until it brings the point nearer.
      bool moved = false;
      // Twelve tries take the step from full length down to 1/2048 of it. If none is accepted,
      // `moved` stays false and this start is finished.
      for (int half = 0; half < 12 && !moved; ++half) {
        const double nu = std::clamp(cur.u + step_u, du.Min(), du.Max());
        const double nv = std::clamp(cur.v + step_v, dv.Min(), dv.Max());
        const double nd = PointAt(nu, nv).DistanceTo(point);
        if (nd <= cur.d) {
          // A step that changes both parameters only at rounding level is still stored, but counts
          // as converged and ends the Newton loop.
          const bool done = std::fabs(nu - cur.u) <= 1e-15 * (1.0 + std::fabs(cur.u)) &&
                            std::fabs(nv - cur.v) <= 1e-15 * (1.0 + std::fabs(cur.v));
          cur = {nd, nu, nv};
          moved = !done;
          if (done) break;
        } else {
          step_u *= 0.5;
          step_v *= 0.5;
        }
      }
      if (!moved) break;
    }
    if (cur.d < best.d) best = cur;
  }
  if (maximum_distance > 0.0 && best.d > maximum_distance) return false;
  *s = best.u;
  *t = best.v;
  return true;
}

// The caller owns the returned object and must delete it. A result of 0 from GetNurbForm means
// there is no NURBS form, and null is returned.
XG_NurbsSurface* XG_Surface::NurbsSurface() const {
  XG_NurbsSurface* nurbs = new XG_NurbsSurface();
  if (GetNurbForm(*nurbs) == 0) {
    delete nurbs;
    return nullptr;
  }
  return nurbs;
}
