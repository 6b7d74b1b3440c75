#pragma once

// What one animatable property takes at a keyframe: its value, whether the key
// is enabled, how strongly it weighs, and how the value is tweened towards the
// neighbouring keys. The owning keyframe keeps the object; callers never
// delete it.

#include <windows.h>

#include "CQvVukVariant.h"
#include "IMarloKeyframeParameterTweening.h"
#include "Marlo2Export.h"
#include "XG_wString.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloKeyframeParameter {
 public:
  IMarloKeyframeParameter() {}
  IMarloKeyframeParameter(const IMarloKeyframeParameter&) {}
  virtual ~IMarloKeyframeParameter() {}
  IMarloKeyframeParameter& operator=(const IMarloKeyframeParameter&) { return *this; }

  // Compares the tweening settings too, which are made on first use.
  virtual bool operator==(IMarloKeyframeParameter& other) = 0;
  virtual bool operator!=(IMarloKeyframeParameter& other) = 0;
  // Value, enabled flag, weighting and tweening settings; false for the
  // parameter itself.
  virtual bool CopyFrom(IMarloKeyframeParameter& other) = 0;
  // True until set otherwise.
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // 0 until set otherwise.
  virtual int Weighting() const = 0;
  virtual void SetWeighting(int weighting) = 0;
  // A null variant until a value is set.
  virtual CQvVukVariant Value() const = 0;
  // A value that the property refuses is dropped.
  virtual void SetValue(const CQvVukVariant& value) = 0;
  virtual GUID PropertyId() const = 0;
  // The property's display name; the stored name for a property the system
  // does not know.
  virtual XG_wString Name() = 0;
  // Null for a property that is not tweened.
  virtual IMarloKeyframeParameterTweening* Tweening() = 0;
  // Extension hook; null where nothing answers.
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
};

// What one constraint record takes at a keyframe: whether it is enabled, its
// weight and a free parameter, tweened as real numbers.
class MARLO2_EXPORT IMarloKeyframeConstraintParameter {
 public:
  IMarloKeyframeConstraintParameter() {}
  IMarloKeyframeConstraintParameter(const IMarloKeyframeConstraintParameter&) {}
  virtual ~IMarloKeyframeConstraintParameter() {}
  IMarloKeyframeConstraintParameter& operator=(const IMarloKeyframeConstraintParameter&) {
    return *this;
  }

  virtual bool operator==(IMarloKeyframeConstraintParameter& other) = 0;
  virtual bool operator!=(IMarloKeyframeConstraintParameter& other) = 0;
  // Copies the values whatever the constraint ids; true also when there is
  // nothing to copy.
  virtual bool CopyFrom(IMarloKeyframeConstraintParameter& other) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual GUID ConstraintId() const = 0;
  virtual int Weight() const = 0;
  virtual void SetWeight(int weight) = 0;
  virtual double Param() const = 0;
  virtual void SetParam(double param) = 0;
  virtual IMarloKeyframeParameterRealNumberTweening* Tweening() = 0;
  // Extension hook; null where nothing answers.
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
};

}  // namespace Marlo2SDK
