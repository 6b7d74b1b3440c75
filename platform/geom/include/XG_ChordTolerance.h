#pragma once

// How closely render meshes and polylines follow curved geometry: a chord
// tolerance (largest distance between the true shape and its straight pieces)
// taken relative to the size of the whole object, so a small and a large model
// look equally smooth on screen.

#include <win32/OrvexExport.h>

#include "XG_BoundingBox.h"

// A thousandth of the box's diagonal: under a pixel for an object that fills
// a third of a 640-pixel-wide picture.
inline constexpr double XG_DefaultRelativeChordTolerance = 1.0e-3;

// relative_tolerance times the length of the box's diagonal; 0 (meaning "no
// usable tolerance") for an invalid box, a box of zero size, a relative
// tolerance that is not positive, or a result that is not finite.
ORVEX_EXPORT double XG_ChordTolerance(const XG_BoundingBox& box, double relative_tolerance);
