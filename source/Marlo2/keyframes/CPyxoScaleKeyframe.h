#pragma once

// The scale keyframe of the older keyframe engine: factors along x, y, z.

#include "keyframes/CPyxoTransformKeyframe.h"

class CPyxoScaleKeyframe : public CPyxoTransformKeyframe {
 public:
  CPyxoScaleKeyframe() : CPyxoTransformKeyframe(1.0) {}
};
