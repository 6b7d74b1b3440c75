#pragma once

// One keyframe of an animation set: a tick, the parameters that give
// animatable properties their value at that tick, and the constraint
// parameters that give constraint records their weight there. The keyframe
// list keeps the object; callers never delete it.

#include <windows.h>

#include "IMarloKeyframeParameter.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloKeyframe {
 public:
  IMarloKeyframe() {}
  IMarloKeyframe(const IMarloKeyframe&) {}
  virtual ~IMarloKeyframe() {}
  IMarloKeyframe& operator=(const IMarloKeyframe&) { return *this; }

  // Same tick and equal parameters, in any order. Moves both keyframes'
  // enumerations.
  virtual bool operator==(IMarloKeyframe& other) = 0;
  virtual bool operator!=(IMarloKeyframe& other) = 0;
  // Replaces every parameter and constraint parameter by the other's; the tick
  // stays.
  virtual bool CopyFrom(IMarloKeyframe& other) = 0;
  virtual IMarloKeyframeParameter* Parameter(const GUID& propertyId) = 0;
  // The existing parameter, or a new one. Adding a part of the linked
  // properties (a vector and its components, the spherical pair) adds the rest.
  virtual IMarloKeyframeParameter* AddParameter(const GUID& propertyId) = 0;
  virtual bool DeleteParameter(const GUID& propertyId) = 0;
  virtual void ResetParameterEnumerator() = 0;
  // Null after the last.
  virtual IMarloKeyframeParameter* NextParameter() = 0;
  virtual int Tick() const = 0;
  virtual IMarloKeyframeConstraintParameter* ConstraintParameter(const GUID& constraintId) = 0;
  virtual IMarloKeyframeConstraintParameter* AddConstraintParameter(const GUID& constraintId) = 0;
  virtual bool DeleteConstraintParameter(const GUID& constraintId) = 0;
  virtual void ResetConstraintParameterEnumerator() = 0;
  // Null after the last.
  virtual IMarloKeyframeConstraintParameter* NextConstraintParameter() = 0;
  // Extension hook; null where nothing answers.
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
};

}  // namespace Marlo2SDK
