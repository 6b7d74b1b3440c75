#pragma once

// The keys of one property in an entity's keyframes, in tick order, read for
// showing them: each key's tick and its parameter (value and tweening), with
// no keyframe handle made. A view that reads every key of many properties
// (the curves of a rebuild) would otherwise make and free a handle per
// keyframe. The parameters are for reading alone, and good while the
// keyframes stay as they are: changes go through the keyframes' own handles.

#include <windows.h>

#include <memory>

#include "Marlo2Export.h"

namespace Marlo2SDK {

class IMarloKeyframeParameter;
class IMarloKeyframes;

class MARLO2_EXPORT CMarloPropertyKeys {
 public:
  CMarloPropertyKeys();
  ~CMarloPropertyKeys();
  CMarloPropertyKeys(const CMarloPropertyKeys&) = delete;
  CMarloPropertyKeys& operator=(const CMarloPropertyKeys&) = delete;

  // Reads the keys of the property anew, the keys KeyframeList(propertyId,
  // ..., true) lists; none from a keyframe list that is not the core's.
  void Read(IMarloKeyframes& keyframes, const GUID& propertyId);
  int Count() const;
  int Tick(int index) const;
  // Null for a key that holds a constraint parameter of the id alone.
  IMarloKeyframeParameter* Parameter(int index) const;

 private:
  struct Keys;
  std::unique_ptr<Keys> m_keys;
};

}  // namespace Marlo2SDK
