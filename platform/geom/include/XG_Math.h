#pragma once

// Constants and number tests shared by the toolkit's maths classes.

#include <cmath>

inline constexpr double XG_PI = 3.141592653589793238462643;
// Below this a length, a pivot or a denominator counts as zero.
inline constexpr double XG_ZERO_TOLERANCE = 2.3283064365386962890625e-10;  // 2^-32
// One degree, the usual tolerance for "parallel" and "perpendicular".
inline constexpr double XG_DEFAULT_ANGLE_TOLERANCE = XG_PI / 180.0;
// Marks a number that was never set (a viewport's stored target, for instance).
inline constexpr double XG_UNSET_VALUE = -1.23432101234321e308;

// A usable coordinate: finite and not the unset marker.
inline bool XG_IsValid(double x) { return std::isfinite(x) && x != XG_UNSET_VALUE; }
