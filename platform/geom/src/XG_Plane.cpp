/*
 * Maintains a plane as an origin, a right-handed orthonormal frame and an equation derived from
 * them. The equation repeats zaxis and origin, so code that changes either must call
 * UpdateEquation afterwards, as the methods here do. Distances and projections rely on zaxis
 * having unit length.
 */
#include "XG_Plane.h"

#include <cmath>

#include "XG_Xform.h"

namespace {

// Frames pass as orthonormal within this.
constexpr double kFrameTolerance = 1.0e-8;

constexpr XG_Plane MakeWorldPlane(const XG_3dVector& x, const XG_3dVector& y,
                                  const XG_3dVector& z) {
  XG_Plane p;
  p.xaxis = x;
  p.yaxis = y;
  p.zaxis = z;
  // The constant term is 0 because these planes pass through the world origin.
  p.plane_equation = {z.x, z.y, z.z, 0.0};
  return p;
}

}  // namespace

// Constant-initialised, so that they are usable while other modules are still starting up.
constinit const XG_Plane XG_Plane::World_xy =
    MakeWorldPlane(XG_3dVector::XAxis, XG_3dVector::YAxis, XG_3dVector::ZAxis);
// The axes are cycled, not swapped, which keeps the frame right-handed: Y x Z = X.
constinit const XG_Plane XG_Plane::World_yz =
    MakeWorldPlane(XG_3dVector::YAxis, XG_3dVector::ZAxis, XG_3dVector::XAxis);
constinit const XG_Plane XG_Plane::World_zx =
    MakeWorldPlane(XG_3dVector::ZAxis, XG_3dVector::XAxis, XG_3dVector::YAxis);

// The result is dropped here, so a normal that cannot be unitized leaves the members at their
// initial values.
XG_Plane::XG_Plane(const XG_3dPoint& o, const XG_3dVector& normal) { CreateFromNormal(o, normal); }

XG_Plane::XG_Plane(const XG_3dPoint& o, const XG_3dVector& xDirection,
                   const XG_3dVector& yDirection) {
  CreateFromFrame(o, xDirection, yDirection);
}

bool XG_Plane::CreateFromNormal(const XG_3dPoint& o, const XG_3dVector& normal) {
  XG_3dVector z = normal;
  if (!o.IsValid() || !z.IsValid() || !z.Unitize()) return false;
  XG_3dVector x;
  // A normal alone does not fix the rotation about it, so the x axis is whichever perpendicular
  // this call picks.
  x.PerpendicularTo(z);
  x.Unitize();
  origin = o;
  zaxis = z;
  xaxis = x;
  yaxis = XG_CrossProduct(z, x);
  yaxis.Unitize();
  return UpdateEquation();
}

bool XG_Plane::CreateFromFrame(const XG_3dPoint& o, const XG_3dVector& xDirection,
                               const XG_3dVector& yDirection) {
  XG_3dVector x = xDirection;
  if (!o.IsValid() || !x.IsValid() || !yDirection.IsValid() || !x.Unitize()) return false;
  // Keeps the x direction and bends y to fit. For x = (1, 0, 0) and yDirection = (3, 4, 0) the
  // product is 3, which leaves (0, 4, 0) and then (0, 1, 0).
  XG_3dVector y = yDirection - x * XG_DotProduct(yDirection, x);
  // What is left of y must be a real share of it, not rounding noise of a parallel vector.
  if (!(y.Length() > 1.0e-10 * yDirection.Length()) || !y.Unitize()) return false;
  XG_3dVector z = XG_CrossProduct(x, y);
  if (!z.Unitize()) return false;
  origin = o;
  xaxis = x;
  yaxis = y;
  zaxis = z;
  return UpdateEquation();
}

void XG_Plane::SetOrigin(const XG_3dPoint& point) {
  origin = point;
  UpdateEquation();
}

bool XG_Plane::UpdateEquation() {
  plane_equation.a = zaxis.x;
  plane_equation.b = zaxis.y;
  plane_equation.c = zaxis.z;
  // Makes the equation zero at the origin: normal (0, 0, 1) through (0, 0, 5) gives d = -5.
  plane_equation.d = -(zaxis.x * origin.x + zaxis.y * origin.y + zaxis.z * origin.z);
  return std::isfinite(plane_equation.d) && zaxis.IsValid();
}

XG_3dPoint XG_Plane::ClosestPointTo(const XG_3dPoint& point) const {
  return point - zaxis * XG_DotProduct(point - origin, zaxis);
}

// Gives plane coordinates, so that origin + xaxis * s + yaxis * t is the closest point. Either
// output may be null.
bool XG_Plane::ClosestPointTo(const XG_3dPoint& point, double* s, double* t) const {
  if (!point.IsValid()) return false;
  const XG_3dVector v = point - origin;
  if (s != nullptr) *s = XG_DotProduct(v, xaxis);
  if (t != nullptr) *t = XG_DotProduct(v, yaxis);
  return true;
}

// Signed: positive on the side zaxis points to, negative on the other.
double XG_Plane::DistanceTo(const XG_3dPoint& point) const {
  return XG_DotProduct(point - origin, zaxis);
}

bool XG_Plane::IsValid() const {
  if (!origin.IsValid() || !xaxis.IsValid() || !yaxis.IsValid() || !zaxis.IsValid()) {
    return false;
  }
  const XG_3dVector* axes[3] = {&xaxis, &yaxis, &zaxis};
  for (const XG_3dVector* a : axes) {
    if (std::fabs(a->Length() - 1.0) > kFrameTolerance) return false;
  }
  if (std::fabs(XG_DotProduct(xaxis, yaxis)) > kFrameTolerance ||
      std::fabs(XG_DotProduct(yaxis, zaxis)) > kFrameTolerance ||
      std::fabs(XG_DotProduct(zaxis, xaxis)) > kFrameTolerance) {
    return false;
  }
  // Right-handed.
  if (XG_DotProduct(XG_CrossProduct(xaxis, yaxis), zaxis) < 1.0 - kFrameTolerance) return false;
  const XG_PlaneEquation& e = plane_equation;
  if (std::fabs(e.a - zaxis.x) > kFrameTolerance || std::fabs(e.b - zaxis.y) > kFrameTolerance ||
      std::fabs(e.c - zaxis.z) > kFrameTolerance) {
    return false;
  }
  // Rounding in d grows with the coordinates, so the tolerance does too: an origin at (1000, 0, 0)
  // allows about 1e-5.
  const double scale = 1.0 + std::fabs(origin.x) + std::fabs(origin.y) + std::fabs(origin.z);
  return std::fabs(e.ValueAt(origin)) <= kFrameTolerance * scale;
}

void XG_Plane::Flip() {
  // Swapping x and y reverses their cross product, which matches the negated zaxis and keeps the
  // frame right-handed.
  const XG_3dVector x = xaxis;
  xaxis = yaxis;
  yaxis = x;
  zaxis = -zaxis;
  UpdateEquation();
}

bool XG_Plane::Transform(const XG_Xform& xform) {
  if (!xform.IsValid()) return false;
  const XG_3dPoint o = xform * origin;
  // Map points, not directions, so that a projective transform is followed too.
  const XG_3dVector x = xform * (origin + xaxis) - o;
  const XG_3dVector y = xform * (origin + yaxis) - o;
  // Scale and shear are removed by rebuilding the frame, and zaxis comes from x cross y even under
  // a mirroring transform. A failure leaves this plane as it was.
  XG_Plane moved;
  if (!moved.CreateFromFrame(o, x, y)) return false;
  *this = moved;
  return true;
}
