#pragma once

#include <climits>

// Records before version 13 kept bias and continuity on a scale from 0 to 100
// with 50 as neutral; later ones from -50 to 50. Applied after every object
// keyframe read, whatever its status. A damaged value near the bottom of the
// range stops there instead of wrapping round.
inline void PyxoShiftOldTweening(int version, int& bias, int& continuity) {
  if (version >= 13) return;
  bias = bias < INT_MIN + 50 ? INT_MIN : bias - 50;
  continuity = continuity < INT_MIN + 50 ? INT_MIN : continuity - 50;
}
