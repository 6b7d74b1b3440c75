/*
 * Scales a relative tolerance by the box's diagonal, with 0.0 standing for no usable tolerance.
 */
#include "XG_ChordTolerance.h"

#include <cmath>

double XG_ChordTolerance(const XG_BoundingBox& box, double relative_tolerance) {
  if (!box.IsValid() || !(relative_tolerance > 0.0)) return 0.0;
  const double tolerance = relative_tolerance * box.Diagonal().Length();
  return std::isfinite(tolerance) && tolerance > 0.0 ? tolerance : 0.0;
}
