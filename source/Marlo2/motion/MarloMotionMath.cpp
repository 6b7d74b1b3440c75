/*
 * Converts spherical coordinates to Cartesian ones and tests whether a tick is a whole number,
 * working from the arguments alone.
 */
#include "MarloMotionMath.h"

#include <cmath>

void CMarloWeightedPointCollection::Add(const XG_3dPoint&, double) {}

XG_3dPoint CMarloWeightedPointCollection::Value() const { return XG_3dPoint(0.0, 0.0, 0.0); }

// Both angles are in radians: polar is measured from the +z axis, azimuth around it from +x.
// Radius 2 with polar 0 gives (0, 0, 2) whatever the azimuth; with polar pi/2 and azimuth 0 it
// gives (2, 0, 0) up to rounding.
XG_3dPoint SphericalToCartesian(double radius, double polar, double azimuth) {
  return XG_3dPoint(radius * std::sin(polar) * std::cos(azimuth),
                    radius * std::sin(polar) * std::sin(azimuth), radius * std::cos(polar));
}

double DegreesToRadians(double) { return 0.0; }

int CompareIntsAscending(const int*, const int*) { return 0; }

bool IsEqualWithinDigits(double, double, int) { return false; }

bool IsWholeTick(double tick) {
  // Dropping the sign gives -3.0 and 3.0 the same answer. NaN passes through and is turned away by
  // the negated comparison below.
  const double magnitude = std::fabs(tick);
  // Truncated to 32 bits like a tick; a magnitude beyond that range is no tick.
  if (!(magnitude < 2147483648.0)) return false;
  // The cast is defined only because of the range check above. The tolerance applies above a whole
  // number: 5.0000000005 passes, while 4.9999999999 truncates to 4 and is refused.
  return magnitude - static_cast<int>(magnitude) <= 1e-9;
}

void SetXformBottomRow(XG_Xform&) {}

void ZeroTinyComponents(XG_3dPoint&) {}

double DocumentAbsoluteTolerance() { return 0.001; }

XG_3dPoint ViewportTargetPoint(const COrvexViewport&) { return XG_3dPoint(0.0, 0.0, 0.0); }

double AngleBetween(const XG_3dVector&, const XG_3dVector&) { return 0.0; }

double SignedAngleBetween(const XG_3dVector&, const XG_3dVector&, const XG_3dVector&) {
  return 0.0;
}

double TwistAngle(const XG_3dVector&, const XG_3dVector&) { return 0.0; }

bool PointInTriangle(const XG_3dPoint&, const XG_3dPoint&, const XG_3dPoint&, const XG_3dPoint&) {
  return false;
}

bool ClosestPointOnTriangle(const XG_3dPoint&, const XG_3dPoint&, const XG_3dPoint&,
                            const XG_3dPoint&, XG_3dPoint&) {
  return false;
}

bool ClosestPointOnMesh(const XG_Mesh&, const XG_3dPoint&, XG_3dPoint&) { return false; }

bool ClosestPointOnBrepFaces(const XG_Brep&, const XG_3dPoint&, XG_3dPoint&) { return false; }

bool ClosestPointOnObject(const COrvexObject*, const XG_3dPoint&, XG_3dPoint&) { return false; }

int ParseFrameList(const XG_wString&, XG_SimpleArray<int>&) { return kFrameListEmpty; }
