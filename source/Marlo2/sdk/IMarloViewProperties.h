#pragma once

// The settings a view carries per animation set besides the common entity
// settings: how the camera is driven, whether it moves on a sphere, and which
// camera and target paths the display draws. A view's animation is off until
// it is switched on, and loop settings do not apply to views.

#include "IMarloProperties.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloViewProperties : public IMarloProperties {
 public:
  ~IMarloViewProperties() override {}

  // 0, 1 or 2; 2 when unset, any other stored value reads as 0.
  virtual int TransformType() const = 0;
  // Stores 1 and 2 as they are, anything else as 0.
  virtual void SetTransformType(int type) = 0;
  virtual bool Spherical() const = 0;
  virtual void SetSpherical(bool spherical) = 0;
  virtual bool ShowCameraPath() const = 0;
  virtual void SetShowCameraPath(bool show) = 0;
  virtual bool ShowCameraPathPoints() const = 0;
  virtual void SetShowCameraPathPoints(bool show) = 0;
  virtual bool ShowTargetPath() const = 0;
  virtual void SetShowTargetPath(bool show) = 0;
  virtual bool ShowTargetPathPoints() const = 0;
  virtual void SetShowTargetPathPoints(bool show) = 0;
};

}  // namespace Marlo2SDK
