#include "XG_RailFrames.h"

#include <algorithm>
#include <cmath>

#include "XG_Curve.h"
#include "XG_Xform.h"

namespace {

// Steps of the double reflection: at least kMinSteps per smooth piece between
// two requested parameters, and more where the tangent turns, one per
// kStepAngle radians. The method is fourth-order accurate, so this keeps the
// frames within about 1e-9 of the exact ones on ordinary curves.
constexpr int kMinSteps = 32;
constexpr int kTurnSamples = 64;
constexpr double kStepAngle = 0.005;
constexpr int kMaxSteps = 1 << 20;

bool Tangent(const XG_Curve& curve, double t, int side, XG_3dPoint& point, XG_3dVector& tangent) {
  XG_3dVector d1, d2;
  if (!curve.Ev2Der(t, point, d1, d2, side)) return false;
  tangent = d1;
  if (d1.Length() > 1.0e-12 * (1.0 + point.DistanceTo(XG_3dPoint::Origin)) && tangent.Unitize())
    return true;
  // A vanishing speed: the curve still heads along the second derivative.
  tangent = side < 0 ? -d2 : d2;
  return tangent.Unitize();
}

// The part of v perpendicular to the unit vector t, unitized.
bool Perpendicular(const XG_3dVector& v, const XG_3dVector& t, XG_3dVector& out) {
  out = v - t * XG_DotProduct(v, t);
  return out.Length() > 1.0e-12 * (1.0 + v.Length()) && out.Unitize();
}

// Turns r by the smallest rotation that takes the unit tangent `from` to `to`.
XG_3dVector Turn(const XG_3dVector& r, const XG_3dVector& from, const XG_3dVector& to) {
  if (from == to) return r;
  XG_Xform rotation;
  if (!rotation.Rotation(from, to)) return r;
  return rotation * r;
}

struct State {
  XG_3dPoint x;
  XG_3dVector t;  // unit tangent
  XG_3dVector r;  // unit normal, perpendicular to t
};

// Gives the state a new tangent at the same point (a corner of the curve),
// turning the normal with it and keeping it exactly perpendicular.
void SetTangent(State& s, const XG_3dVector& t) {
  const XG_3dVector turned = Turn(s.r, s.t, t);
  if (!Perpendicular(turned, t, s.r)) {
    s.r.PerpendicularTo(t);
    s.r.Unitize();
  }
  s.t = t;
}

// One double reflection step from s to the point x1 with unit tangent t1.
void Reflect(State& s, const XG_3dPoint& x1, const XG_3dVector& t1) {
  const XG_3dVector v1 = x1 - s.x;
  const double c1 = v1.LengthSquared();
  XG_3dVector r;
  if (c1 <= 0.0) {
    r = Turn(s.r, s.t, t1);
  } else {
    const XG_3dVector rl = s.r - v1 * (2.0 / c1 * XG_DotProduct(v1, s.r));
    const XG_3dVector tl = s.t - v1 * (2.0 / c1 * XG_DotProduct(v1, s.t));
    const XG_3dVector v2 = t1 - tl;
    const double c2 = v2.LengthSquared();
    r = c2 > 0.0 ? rl - v2 * (2.0 / c2 * XG_DotProduct(v2, rl)) : rl;
  }
  // Keep the frame orthonormal against rounding.
  if (Perpendicular(r, t1, s.r)) {
    s.t = t1;
  } else {
    SetTangent(s, t1);
  }
  s.x = x1;
}

bool FirstNormal(const XG_Curve& curve, double t, const XG_3dVector& tangent,
                 const XG_3dVector& start_direction, XG_3dVector& normal) {
  if (start_direction.IsValid() && Perpendicular(start_direction, tangent, normal)) return true;
  XG_3dPoint p;
  XG_3dVector d1, d2;
  if (curve.Ev2Der(t, p, d1, d2, 1)) {
    // The curvature direction, when the curve bends measurably at the start.
    const XG_3dVector bend = d2 - tangent * XG_DotProduct(d2, tangent);
    if (bend.Length() > 1.0e-9 * std::max(d1.LengthSquared(), d2.Length()) &&
        Perpendicular(bend, tangent, normal))
      return true;
  }
  const double ax = std::fabs(tangent.x), ay = std::fabs(tangent.y), az = std::fabs(tangent.z);
  const XG_3dVector axis = (az <= ax && az <= ay)   ? XG_3dVector::ZAxis
                           : (ay <= ax && ay <= az) ? XG_3dVector::YAxis
                                                    : XG_3dVector::XAxis;
  return Perpendicular(axis, tangent, normal);
}

// How many steps the piece [a, b] needs: its tangent's turning, sampled.
int StepCount(const XG_Curve& curve, double a, double b, const XG_3dVector& start_tangent) {
  double turn = 0.0;
  XG_3dVector prev = start_tangent;
  for (int i = 1; i <= kTurnSamples; ++i) {
    XG_3dPoint x;
    XG_3dVector t;
    if (!Tangent(curve, a + (b - a) * i / kTurnSamples, -1, x, t)) break;
    turn += std::acos(std::clamp(XG_DotProduct(prev, t), -1.0, 1.0));
    prev = t;
  }
  const double steps = std::ceil(turn / kStepAngle);
  return steps > kMaxSteps ? kMaxSteps : std::max(kMinSteps, static_cast<int>(steps));
}

XG_Plane Frame(const State& s) {
  XG_Plane frame;
  frame.origin = s.x;
  frame.xaxis = s.t;
  frame.yaxis = s.r;
  frame.zaxis = XG_CrossProduct(s.t, s.r);
  frame.UpdateEquation();
  return frame;
}

}  // namespace

bool XG_Get1RailFrames(const XG_Curve& curve, const XG_SimpleArray<double>& parameters,
                       const XG_3dVector& start_direction, XG_SimpleArray<XG_Plane>& frames) {
  frames.Empty();
  const XG_Interval domain = curve.Domain();
  const int n = parameters.Count();
  if (n == 0 || !domain.IsIncreasing()) return false;
  for (int i = 0; i < n; ++i) {
    if (!domain.Includes(parameters[i]) || (i > 0 && parameters[i] < parameters[i - 1]))
      return false;
  }
  XG_SimpleArray<double> spans;
  if (!curve.GetSpanVector(spans)) return false;

  State s;
  if (!Tangent(curve, parameters[0], 1, s.x, s.t) ||
      !FirstNormal(curve, parameters[0], s.t, start_direction, s.r))
    return false;
  XG_SimpleArray<XG_Plane> result;
  result.Append(Frame(s));

  for (int i = 1; i < n; ++i) {
    const double ta = parameters[i - 1];
    const double tb = parameters[i];
    if (tb > ta) {
      // Pieces between the curve's own breaks, where the tangent may jump.
      XG_SimpleArray<double> cuts;
      cuts.Append(ta);
      for (int k = 0; k < spans.Count(); ++k) {
        if (spans[k] > ta && spans[k] < tb) cuts.Append(spans[k]);
      }
      cuts.Append(tb);
      for (int c = 0; c + 1 < cuts.Count(); ++c) {
        const double pa = cuts[c], pb = cuts[c + 1];
        XG_3dPoint x;
        XG_3dVector t;
        if (!Tangent(curve, pa, 1, x, t)) return false;
        SetTangent(s, t);
        const int steps = StepCount(curve, pa, pb, t);
        for (int step = 1; step <= steps; ++step) {
          const double u = step == steps ? pb : pa + (pb - pa) * step / steps;
          if (!Tangent(curve, u, -1, x, t)) return false;
          Reflect(s, x, t);
        }
      }
    }
    // The frame itself takes the tangent as TangentAt gives it.
    XG_3dPoint x;
    XG_3dVector t;
    if (!Tangent(curve, tb, tb >= domain[1] ? -1 : 1, x, t)) return false;
    SetTangent(s, t);
    s.x = x;
    result.Append(Frame(s));
  }
  frames = std::move(result);
  return true;
}
