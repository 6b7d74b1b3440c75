#pragma once

// The tweening settings of one keyframe parameter. The settings themselves
// come with the keyframe parameters; for now only the kinds of tweening.

#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloKeyframeParameterTweening {
 public:
  enum eTweeningType {
    NoTweening = 0,
    RealNumber = 1,
    Point3d = 2,
  };

  virtual ~IMarloKeyframeParameterTweening() = default;
};

}  // namespace Marlo2SDK
