#pragma once

// The host's rotation-minimising frames along a curve, as its sweep commands
// make them.

#include <XG_3dVector.h>
#include <XG_Plane.h>
#include <XG_SimpleArray.h>
#include <win32/OrvexExport.h>

class XG_Curve;

// One frame per parameter (non-decreasing, inside the curve's domain): origin
// on the curve, x axis the unit tangent, y axis the normal carried along
// without twist, z axis x cross y. The first normal is start_direction made
// perpendicular to the tangent; with start_direction unset (XG_UNSET_VALUE
// components), zero or along the tangent, the curvature direction at the
// first parameter, or where the curve starts straight the world axis farthest
// from the tangent. False (frames empty) for no parameters, a parameter
// outside the domain or out of order, or a point without a tangent.
ORVEX_EXPORT bool OrvexGet1RailFrames(const XG_Curve& curve,
                                      const XG_SimpleArray<double>& parameters,
                                      const XG_3dVector& start_direction,
                                      XG_SimpleArray<XG_Plane>& frames);
