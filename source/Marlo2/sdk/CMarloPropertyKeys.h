#pragma once

// The keys of one property in an entity's keyframes, in tick order, read for
// showing them: each key's tick, its value and its tweening settings, with
// no keyframe or parameter handle made where none is kept. A view that reads
// every key of many properties (the curves of a rebuild) would otherwise make
// and free two handles per key. Good while the keyframes stay as they are:
// changes go through the keyframes' own handles.

#include <windows.h>

#include <memory>

#include "CQvVukVariant.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class IMarloKeyframeParameterTweening;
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
  // Whether the key holds a parameter of the property: false for a key that
  // holds a constraint parameter of the id alone.
  bool HasParameter(int index) const;
  // The parameter's value, as its Value() answers; false, and the value
  // untouched, where the key holds no parameter of the property.
  [[nodiscard]] bool Value(int index, CQvVukVariant& value) const;
  // The parameter's tweening settings, as its Tweening() answers them, for
  // reading alone. Where no handle is kept for the key the object is one of
  // these keys' own, bound to this key until the next call of Tweening or
  // Read. Null where the key holds no parameter of the property, or the
  // property is tweened without settings.
  const IMarloKeyframeParameterTweening* Tweening(int index);

 private:
  struct Keys;
  std::unique_ptr<Keys> m_keys;
};

}  // namespace Marlo2SDK
