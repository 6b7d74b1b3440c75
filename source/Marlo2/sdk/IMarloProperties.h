#pragma once

// The settings every animation set of an entity carries: whether its
// animation is enabled, and whether and how it loops. The owning entity keeps
// the object; callers never delete it.

#include "Marlo2Export.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloProperties {
 public:
  IMarloProperties() {}
  IMarloProperties(const IMarloProperties&) {}
  virtual ~IMarloProperties() {}
  IMarloProperties& operator=(const IMarloProperties&) { return *this; }

  virtual bool operator==(const IMarloProperties& other) const = 0;
  virtual bool operator!=(const IMarloProperties& other) const = 0;
  virtual bool CopyFrom(const IMarloProperties& other) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // Whether the loop values apply to this kind of entity.
  virtual bool LoopingAllowed() const = 0;
  virtual void SetLoopEnabled(bool enabled) = 0;
  virtual bool LoopEnabled() const = 0;
  virtual void SetLoopStartTick(int tick) = 0;
  virtual int LoopStartTick() const = 0;
  virtual void SetLoopStopTick(int tick) = 0;
  virtual int LoopStopTick() const = 0;
  // The number of repeats of the loop range.
  virtual void SetLoops(int loops) = 0;
  virtual int Loops() const = 0;
  // Extension hook; null where nothing answers.
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
};

}  // namespace Marlo2SDK
