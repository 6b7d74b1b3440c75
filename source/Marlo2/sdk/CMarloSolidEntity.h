#pragma once

// The handle of a thing with a placement in space: an object, a light or a
// smart object. On top of the entity handle it gives the object settings and
// object constraints, the pivot, the transform at a tick, the remapping of a
// tick into the entity's loop, the linking of children, and the posing of
// the host thing at a tick.

#include <windows.h>

#include <XG_3dPoint.h>
#include <XG_SimpleArray.h>
#include <XG_Xform.h>

#include "CMarloEntity.h"
#include "Marlo2Export.h"

namespace Marlo2SDK {

class IMarloObjectConstraints;
class IMarloObjectProperties;

class MARLO2_EXPORT CMarloSolidEntity : public CMarloEntity {
 public:
  // The wrapper part of the entity; opaque outside the core.
  class CAccess;

  CMarloSolidEntity(const CMarloSolidEntity&) = default;
  CMarloSolidEntity& operator=(const CMarloSolidEntity&) = default;
  ~CMarloSolidEntity() override;

  void* EVF(const wchar_t* functionName, void* data) override;
  // Poses the host thing at the tick: PoseAtTick, whose answer it drops.
  void SetCurrentTick(double tick) override;
  bool ConstraintsAllowed() const override;
  CQvVukVariant TweenedValue(double tick, const GUID& propertyId) override;
  // Both keep the host thing where it is: the object and animation
  // transforms survive, and geometry keys and links to itself are dropped.
  bool CopyFrom(CMarloEntity& other) override;
  bool ReadFromFile(const XG_wString& path) override;
  IMarloProperties* Properties() override;
  IMarloKeyframes* Keyframes() override;
  IMarloConstraints* Constraints() override;
  IMarloExpressions* Expressions() override;
  void WillCommitChanges(DWORD flags) override;
  // The geometry property's value at the tick: the object's morphed geometry,
  // which the core cannot make, so it stops the process naming morphing. Null
  // for every other property and without the host object.
  CQvVukVariant HandleBuffer(double tick, const GUID& propertyId) const override;

  virtual IMarloObjectConstraints* ObjectConstraints();
  virtual IMarloObjectProperties* ObjectProperties();
  // Not animated: the centre of the host object's box; animated: the origin
  // placed by the object transform. The origin when the object is missing.
  virtual XG_3dPoint Pivot();
  // The evaluated placement at the tick relative to the placement the host
  // thing has now (its last row 0, 0, 0, 1). False, xform untouched, when the
  // entity cannot be evaluated (not animated, no host object, evaluations
  // nested too deep, a tick or result that is not finite).
  virtual bool TransformAtTick(double tick, XG_Xform& xform, bool useCache) const;
  // The same as a value; the identity where the other form fails.
  virtual XG_Xform TransformAtTick(double tick) const;
  // A tick past the end of the entity's loop mapped back into it: its own
  // loop, or without one the loop it inherits from its parent chain.
  virtual double VirtualSliderPos(double tick);
  // Makes the objects children of this one. Its own id, missing objects and
  // its ancestors are skipped. Unless linkOnly, each child's animation
  // transform becomes its transform at the document's current tick under the
  // new link.
  virtual void AddChildren(const XG_SimpleArray<GUID>& childIds, bool linkOnly);
  virtual CAccess& Access() const = 0;

  // Poses the host thing at the tick: its registered render-kit properties,
  // then its transform, moving the host object (its geometry and stored
  // animation transform) to the evaluated pose when that differs. Nothing is
  // posed, and the answer is true, without an active document, animation,
  // enabled settings or host object. False when the tick is not finite or
  // the transform cannot be evaluated or comes out non-finite: the host
  // object then stays where it was.
  bool PoseAtTick(double tick);

  // After a copy or an import: drops the geometry keys, the constraint
  // records that target the entity itself, and a global constraint target or
  // parent that names it. Answers 0.
  int CleanUpAfterCopy();

 protected:
  CMarloSolidEntity() = default;
};

}  // namespace Marlo2SDK
