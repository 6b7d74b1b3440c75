#pragma once

// Rotation-minimising frames along a curve (the double reflection method): the
// frame turns with the curve's tangent but never spins about it.

#include <win32/OrvexExport.h>

#include "XG_3dVector.h"
#include "XG_Plane.h"
#include "XG_SimpleArray.h"

class XG_Curve;

// One frame per parameter (non-decreasing, inside the domain): origin on the
// curve, x axis the unit tangent, y axis the normal carried along without twist,
// z axis x cross y. The first normal is start_direction made perpendicular to
// the tangent. When start_direction is unset (XG_UNSET_VALUE components), zero
// or along the tangent, the first normal is the curvature direction at the
// first parameter, or, where the curve starts straight, the world axis farthest
// from the tangent made perpendicular to it. False (frames empty) for no
// parameters, a parameter outside the domain or out of order, or a point where
// the curve has no tangent.
ORVEX_EXPORT bool XG_Get1RailFrames(const XG_Curve& curve, const XG_SimpleArray<double>& parameters,
                                    const XG_3dVector& start_direction,
                                    XG_SimpleArray<XG_Plane>& frames);
