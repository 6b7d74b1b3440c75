#pragma once

// The settings of an animation set of an object, light or smart object beyond
// the common ones: its parent in the animation hierarchy, the stored object
// and animation transforms, the heading that orientation constraints use,
// the coordinate systems, the rotation order, what drives its motion, the
// pivot display and what a parent passes on. The owning entity keeps the
// object; callers never delete it.

#include <windows.h>

#include <XG_3dVector.h>
#include <XG_Xform.h>

#include "IMarloProperties.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloObjectProperties : public IMarloProperties {
 public:
  // Transform-type flags: what drives the object's motion.
  enum eTransformType {
    TransformNone = 0,
    TransformKeyframed = 1,
    TransformConstrained = 2,
    TransformJoint = 4,
    TransformGlobalConstraint = 8,
    TransformJointAndGlobalConstraint = 12,
  };

  IMarloObjectProperties() {}
  IMarloObjectProperties(const IMarloObjectProperties& other) : IMarloProperties(other) {}
  ~IMarloObjectProperties() override {}
  IMarloObjectProperties& operator=(const IMarloObjectProperties&) { return *this; }

  virtual bool Tweening3dEnabled() const = 0;
  virtual void SetTweening3dEnabled(bool enabled) = 0;
  // The host object id of the parent; nil for none. A new parent that is
  // the object itself or has it among its ancestors would close a loop:
  // refused with false, the stored parent as it was (the parent it has
  // already is accepted again, even in a loop read from a file). False too
  // when the settings have nowhere to store it.
  virtual GUID ParentUuid() const = 0;
  virtual bool SetParentUuid(const GUID& parentId) = 0;
  // The object's transforms as last stored; the bottom row always reads
  // 0, 0, 0, 1. References stay valid until the next setter or copy.
  virtual const XG_Xform& ObjectXform() const = 0;
  virtual void SetObjectXform(const XG_Xform& xform) = 0;
  virtual const XG_Xform& AnimationXform() const = 0;
  virtual const XG_Xform& InverseAnimationXform() const = 0;
  virtual void SetAnimationXform(const XG_Xform& xform) = 0;
  // The heading of orientation constraints, in world coordinates; world X
  // (1, 0, 0) when none is stored.
  virtual XG_3dVector ConstraintHeading() const = 0;
  virtual void SetConstraintHeading(const XG_3dVector& direction) = 0;
  // False when no heading was stored.
  virtual bool RemoveConstraintHeading() = 0;
  virtual bool TranslateInWcs() const = 0;
  virtual void SetTranslateInWcs(bool inWcs) = 0;
  virtual bool RotateInWcs() const = 0;
  virtual void SetRotateInWcs(bool inWcs) = 0;
  virtual bool ScaleInWcs() const = 0;
  virtual void SetScaleInWcs(bool inWcs) = 0;
  // 0 XYZ, 1 XZY, 2 YXZ, 3 YZX, 4 ZXY, 5 ZYX; other values are ignored.
  virtual void SetRotationOrder(int order) = 0;
  virtual int RotationOrder() const = 0;
  // eTransformType flags.
  virtual int TransformType() const = 0;
  virtual void SetTransformType(int flags) = 0;
  virtual bool ShowPivot() const = 0;
  virtual void SetShowPivot(bool show) = 0;
  virtual bool LockedToPivot() const = 0;
  virtual void SetLockedToPivot(bool locked) = 0;
  virtual bool ShowPivotPath() const = 0;
  virtual void SetShowPivotPath(bool show) = 0;
  virtual bool ShowPivotPathPoints() const = 0;
  virtual void SetShowPivotPathPoints(bool show) = 0;
  // What the parent passes on to this object.
  virtual bool InheritedFromParent() const = 0;
  virtual void SetInheritedFromParent(bool inherited) = 0;
  virtual bool ActsOnChildsPivot() const = 0;
  virtual void SetActsOnChildsPivot(bool acts) = 0;
  virtual bool ControlsMotion() const = 0;
  virtual void SetControlsMotion(bool controls) = 0;
  virtual bool ControlsRotation() const = 0;
  virtual void SetControlsRotation(bool controls) = 0;
  virtual bool ControlsScaling() const = 0;
  virtual void SetControlsScaling(bool controls) = 0;
  virtual bool ControlsLooping() const = 0;
  virtual void SetControlsLooping(bool controls) = 0;
};

}  // namespace Marlo2SDK
