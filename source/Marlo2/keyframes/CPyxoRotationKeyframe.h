#pragma once

// The rotation keyframe of the older keyframe engine: angles about x, y, z.

#include "keyframes/CPyxoTransformKeyframe.h"

class CPyxoRotationKeyframe : public CPyxoTransformKeyframe {
 public:
  CPyxoRotationKeyframe() : CPyxoTransformKeyframe(0.0) {}
};
