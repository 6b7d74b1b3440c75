#pragma once

// The keyframes of one animation set of an entity. The owning entity keeps the
// list, and the list keeps its keyframes; callers delete neither. The
// enumeration is one position shared by every user of the list, in the order
// the keyframes were stored, not in tick order.

#include <windows.h>

#include "CQvVukVariant.h"
#include "IMarloKeyframe.h"
#include "Marlo2Export.h"
#include "XG_SimpleArray.h"

namespace Marlo2SDK {

class MARLO2_EXPORT IMarloKeyframes {
 public:
  IMarloKeyframes() {}
  IMarloKeyframes(const IMarloKeyframes&) {}
  virtual ~IMarloKeyframes() {}
  IMarloKeyframes& operator=(const IMarloKeyframes&) { return *this; }

  // The same keyframes, in any order. Moves both lists' enumerations.
  virtual bool operator==(IMarloKeyframes& other) = 0;
  virtual bool operator!=(IMarloKeyframes& other) = 0;
  // Replaces every keyframe by the other's.
  virtual bool CopyFrom(IMarloKeyframes& other) = 0;
  // The existing keyframe at the tick, or a new one.
  virtual IMarloKeyframe* AddKeyframe(int tick) = 0;
  virtual bool DeleteKeyframe(int tick) = 0;
  virtual IMarloKeyframe* Keyframe(int tick) = 0;
  virtual void ResetKeyframeEnumerator() = 0;
  // Null after the last.
  virtual IMarloKeyframe* NextKeyframe() = 0;
  // Overwrites a keyframe already at the target tick.
  virtual bool MoveKeyframe(int fromTick, int toTick) = 0;
  virtual bool CopyKeyframe(int fromTick, int toTick) = 0;
  // Copies the parameters of one keyframe into another, which keeps the
  // parameters the first lacks, and deletes the first.
  virtual bool MergeKeyframe(int fromTick, int intoTick) = 0;
  // With the nil id, all keyframes; else those holding a parameter of that
  // property or a constraint parameter of that constraint record.
  virtual int KeyframeCount(const GUID& id) = 0;
  // Append the selected keyframes' ticks (or keyframes) to the caller's array,
  // sort the whole array when asked, and answer its total count.
  virtual int KeyframeTicks(const GUID& id, XG_SimpleArray<int>& ticks, bool sort) = 0;
  virtual int KeyframeList(const GUID& id, XG_SimpleArray<IMarloKeyframe*>& keyframes,
                           bool sort) = 0;
  // The property's value and weighting between the keyframes; false when no
  // keyframe gives the property a value.
  virtual bool TweenedValueAndWeighting(double tick, const GUID& propertyId, CQvVukVariant& value,
                                        double& weighting) = 0;
  virtual CQvVukVariant TweenedValue(double tick, const GUID& propertyId) = 0;
  // Extension hook; null where nothing answers.
  virtual void* EVF(const wchar_t* functionName, void* data) = 0;
};

}  // namespace Marlo2SDK
