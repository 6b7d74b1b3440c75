#pragma once

// The handle of one animatable host thing: an object, a light, a layer, a
// view, a render content or the document. A handle is small: it reaches the
// animation through the wrapper that all handles of the thing share. Changes
// made through its settings, keyframe, constraint and expression interfaces
// go into the wrapper's pending modified copy; the last handle of the thing
// to go commits that copy into the host document and tells the event sinks
// what changed.

#include <windows.h>

#include <XG_wString.h>

#include "CMarloSdkBase.h"
#include "CQvVukVariant.h"
#include "CZVKString.h"
#include "Marlo2Export.h"

class IWrapperBase;

namespace Marlo2SDK {

class IMarloConstraints;
class IMarloExpressions;
class IMarloKeyframes;
class IMarloProperties;

class MARLO2_EXPORT CMarloEntity : public CMarloSdkBase {
 public:
  // A named view reports 3, which deliberately has no enumerator: it is
  // handled as a view wherever kinds are listed.
  enum eEntityType {
    Object = 1,
    View = 2,
    Layer = 4,
    Document = 6,
    Light = 7,
    Content = 8,
  };

  // Change flags of a commit, as WillCommitChanges and ChangesCommited get
  // them.
  enum eChangeFlags : DWORD {
    PropertiesChanged = 1,
    KeyframesChanged = 2,
    ConstraintsChanged = 4,
    BecameAnimated = 8,
    BecameUnAnimated = 16,
    ExpressionsChanged = 32,
  };

  CMarloEntity() = default;
  // The base part only: a kind copies its own binding.
  CMarloEntity(const CMarloEntity&) = default;
  CMarloEntity& operator=(const CMarloEntity&) = default;
  ~CMarloEntity() override;

  virtual eEntityType Type() const = 0;
  virtual CZVKString TypeString() const = 0;
  // The host thing's name.
  virtual CZVKString Name() const = 0;
  virtual bool IsSelected() const = 0;
  // The animation set the wrapper shows; nil when it has no entity side.
  virtual GUID AnimationId() const;
  // The wrapper reaches a host thing.
  virtual bool IsValid() const;
  // Poses the host thing at the tick.
  virtual void SetCurrentTick(double tick) = 0;
  virtual bool ConstraintsAllowed() const;
  // A buffer-typed property's value comes from HandleBuffer; the others are
  // tweened by the keyframe list.
  virtual CQvVukVariant TweenedValue(double tick, const GUID& propertyId);
  // The weight and parameter of a constraint at the tick, from the keyframes
  // that carry it; false when none does.
  virtual bool TweenedConstraint(double tick, const GUID& constraintId, int& weight, double& param);
  // The value where keyframes and an expression both drive the property.
  virtual CQvVukVariant CalculateValueAtTick(double tick, const GUID& propertyId);
  // Copies keyframes, constraints, settings and expressions from a handle of
  // the same kind; true at once for a handle of the same thing.
  virtual bool CopyFrom(CMarloEntity& other);
  // The entity's animation through an export file: written from the data
  // the entity has (false, and no file, when it has none), read into the set
  // it shows from a file written from an entity of the same kind. A refused
  // read leaves the entity as it was; a failed write leaves the file as it
  // was.
  virtual bool ReadFromFile(const XG_wString& path);
  virtual bool WriteToFile(const XG_wString& path) const;
  // Owned by the wrapper; valid while the handle lives.
  virtual IMarloProperties* Properties() = 0;
  virtual IMarloKeyframes* Keyframes() = 0;
  virtual IMarloConstraints* Constraints() = 0;
  virtual IMarloExpressions* Expressions() = 0;
  // The shared wrapper, bound on first use.
  virtual IWrapperBase* Wrapper() const = 0;
  // Hooks around a commit. The base sets and clears the committing flag of a
  // wrapper over entity user data; ChangesCommited also clears the source of
  // change.
  virtual void WillCommitChanges(DWORD flags);
  virtual void ChangesCommited(DWORD flags);
  // Removes the data of the active animation set.
  virtual void DestroyActiveAnimation() = 0;
  // A new handle of the same kind that reads the thing as it was before the
  // pending modification; the caller deletes it.
  virtual CMarloEntity* NewPreModEntity() const = 0;
  // The value of a buffer-typed property at the tick; the base has none.
  virtual CQvVukVariant HandleBuffer(double tick, const GUID& propertyId) const;

  // The entity has a data node for the animation set its wrapper shows.
  bool IsAnimated() const;
  // Gives the entity data for the active animation set when it has none.
  bool Animate();
  // all: the whole user data leaves the thing; else only the active set's.
  // Either way the settings, keyframe, constraint and expression objects
  // read what is left: interfaces fetched before stay valid and answer for
  // the data as it is now.
  bool DestroyAnimation(bool all);
  // Drops the pending changes; the member objects read the data as it was
  // before them.
  void UndoModification();
  // The value of the property's parameter in the keyframe at the tick; false
  // (value untouched) when there is none.
  bool Parameter(const GUID& propertyId, int tick, CQvVukVariant& value) const;
  // Keys the value at the tick. With keyFirstAtZero, the first key of a
  // property at a later tick also keys tick 0 with the value the thing has
  // without animation.
  void SetParameter(const GUID& propertyId, int tick, const CQvVukVariant& value,
                    bool keyFirstAtZero);
  GUID EntityId() const;
  // Who makes the coming commit, so that sinks can tell: 0 clears, other
  // codes are OR-ed in. Kept in the user data as it now stands.
  DWORD SourceOfChange() const;
  void SetSourceOfChange(DWORD code);
  // Copies the data of animation set "from" to set "to". When "to" is the
  // shown set, its member objects read the copy, as after DestroyAnimation.
  bool DuplicateAnimation(const GUID& fromId, const GUID& toId);

 protected:
  // Writes the pending modified copy when this handle holds the wrapper's
  // only reference, and tells the sinks. Every kind's destructor calls it.
  // A refused commit drops the copy, and the member objects that read it
  // read the data as it was.
  void CommitChanges();
};

// A new handle of the kind for the id, on the toolkit's heap; null for a kind
// this build does not make. The caller deletes it.
MARLO2_EXPORT CMarloEntity* Entity(const GUID& id, CMarloEntity::eEntityType type);

}  // namespace Marlo2SDK
