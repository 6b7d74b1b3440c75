/*
 * Passes its arguments unchanged to the toolkit's XG_Get1RailFrames and returns that result as is.
 */
#include "OrvexRailFrames.h"

#include <XG_RailFrames.h>

bool OrvexGet1RailFrames(const XG_Curve& curve, const XG_SimpleArray<double>& parameters,
                         const XG_3dVector& start_direction, XG_SimpleArray<XG_Plane>& frames) {
  return XG_Get1RailFrames(curve, parameters, start_direction, frames);
}
