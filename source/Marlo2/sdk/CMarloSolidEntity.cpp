#include "CMarloSolidEntity.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "IMarloConstraint.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframes.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloObjectConstraints.h"
#include "model/CMarloObjectProperties.h"
#include "model/CMarloSolidEntityWrapper.h"
#include "model/CMarloWrapperCommitScope.h"
#include "model/MarloDocumentState.h"
#include "model/MarloRegisteredPosing.h"
#include "model/MarloSolidHandleMaker.h"
#include "shared/MarloHostLookups.h"

namespace Marlo2SDK {

namespace {

namespace Ids = MarloPropertyIds;

// A tick past the stop of the loop [start, stop) brought back into it, at
// most loops periods back (0: as many as it takes; below 0: none). Computed
// rather than stepped, so that a huge tick answers at once; a period that is
// not positive has nothing to map into.
double LoopedTick(double tick, double start, double stop, int loops) {
  if (start == stop || tick <= stop || loops < 0) return tick;
  const double period = stop - start;
  if (!(period > 0.0) || !std::isfinite(tick)) return tick;
  if (loops > 0) {
    const double limited = tick - static_cast<double>(loops) * period;
    if (limited >= stop) return limited;
  }
  // The first tick below the stop lies in [start, stop).
  return start + std::fmod(tick - start, period);
}

// The parent of a host object in the document's active set, read from the
// object's own entity data; nil when it has none.
GUID ParentOfObject(const COrvexObject& object) {
  const CZVK_XMLNode* animation = CMarloEntityUserData::ActiveAnimationNode(object);
  return animation != nullptr ? CMarloEntityUserData::StoredParentUuid(*animation) : GUID();
}

bool Contains(const std::vector<GUID>& ids, const GUID& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The objects up the parent chain from the given parent, as long as they
// exist. Parents that name each other in the stored data would make the walk
// endless: an object met twice ends it.
std::vector<GUID> Ancestors(const GUID& parentId) {
  std::vector<GUID> ancestors;
  GUID id = parentId;
  while (const COrvexObject* object = LookupObjectById(id)) {
    if (Contains(ancestors, id)) break;
    ancestors.push_back(id);
    id = ParentOfObject(*object);
  }
  return ancestors;
}

// Takes another entity's animation through the operation while the host thing
// stays where it is. A failed operation leaves the entity as it was: what
// this began is dropped again.
bool TakeAnimationInPlace(CMarloSolidEntity& entity, const std::function<bool()>& operation) {
  CMarloSolidEntityWrapper& wrapper = CMarloSolidEntityWrapper::Of(entity);
  IWrapperBase& host = wrapper.HostFace();
  const bool wasModified = host.IsModified();
  host.BeginModification();
  entity.Animate();
  IMarloObjectProperties* properties = entity.ObjectProperties();
  // Copies: the references die with the next setter.
  const XG_Xform animationXform =
      properties != nullptr ? properties->AnimationXform() : XG_Xform::IdentityTransformation;
  const XG_Xform objectXform =
      properties != nullptr ? properties->ObjectXform() : XG_Xform::IdentityTransformation;
  if (!operation()) {
    if (!wasModified) {
      // Only the settings were read meanwhile: the members stay, so that
      // interfaces callers hold remain valid, and look their nodes up again.
      host.UndoModification();
      wrapper.ForgetMemberNodes();
    }
    return false;
  }
  // The copy may have made the members again: ask for them anew.
  if (IMarloObjectProperties* restored = entity.ObjectProperties()) {
    restored->SetAnimationXform(animationXform);
    restored->SetObjectXform(objectXform);
  }
  entity.CleanUpAfterCopy();
  return true;
}

}  // namespace

CMarloSolidEntity::~CMarloSolidEntity() = default;

void* CMarloSolidEntity::EVF(const wchar_t* functionName, void* data) {
  (void)functionName;
  (void)data;
  return nullptr;
}

void CMarloSolidEntity::SetCurrentTick(double tick) {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr || !IsAnimated()) return;
  IMarloProperties* properties = Properties();
  if (properties == nullptr || !properties->Enabled()) return;

  // Comes with the core shell: the entity event watcher is switched off from
  // here to the end (these changes are not user edits), and with the
  // bad-geometry notice on, whether the geometry is valid now is noted.

  const DWORD category = MarloRegisteredCategoryOf(Type());
  if (category != 0) {
    const GUID id = EntityId();
    const auto iterator = QvVukRegisteredPropertiesManager().NewIterator(category);
    while (CQvVukRegisteredProperty* property = iterator->Next()) {
      if (!property->IsAnimatable() || !property->IsApplicable()) continue;
      const CQvVukVariant value = CalculateValueAtTick(tick, property->Id());
      if (value.IsNull()) continue;
      CMarloWrapperCommitScope scope(CMarloSolidEntityWrapper::Of(*this).HostFace());
      MarloWriteRegisteredValue(*property, *doc, id, value);
    }
  }

  // Comes with the motion solver, when the host object exists: the morphed
  // geometry at the tick (CMarloMorphing, read back with
  // CMarloArchive::ReadObjectGeometry under the animation transform) replaces
  // the object's, and the evaluated transform at the tick (CMarloCalculateXform)
  // moves the object when it differs from the stored animation transform
  // (force-transform flag set first); then the bad-geometry notice.
}

bool CMarloSolidEntity::ConstraintsAllowed() const { return true; }

CQvVukVariant CMarloSolidEntity::TweenedValue(double tick, const GUID& propertyId) {
  return CMarloEntity::TweenedValue(tick, propertyId);
}

bool CMarloSolidEntity::CopyFrom(CMarloEntity& other) {
  // Another kind is refused and the thing itself has nothing to give: neither
  // begins a modification.
  if (other.Type() != Type()) return false;
  if (other.EntityId() == EntityId()) return true;
  return TakeAnimationInPlace(*this, [&] { return CMarloEntity::CopyFrom(other); });
}

bool CMarloSolidEntity::ReadFromFile(const XG_wString& path) {
  return TakeAnimationInPlace(*this, [&] { return CMarloEntity::ReadFromFile(path); });
}

IMarloProperties* CMarloSolidEntity::Properties() { return ObjectProperties(); }

IMarloKeyframes* CMarloSolidEntity::Keyframes() {
  return CMarloSolidEntityWrapper::Of(*this).Keyframes();
}

IMarloConstraints* CMarloSolidEntity::Constraints() { return ObjectConstraints(); }

IMarloExpressions* CMarloSolidEntity::Expressions() {
  return CMarloSolidEntityWrapper::Of(*this).Expressions();
}

void CMarloSolidEntity::WillCommitChanges(DWORD flags) {
  if (flags != 0) {
    // Comes with the motion solver: its transform cache and curve caches are
    // emptied here, since the changes may move this entity and its children.
  }
  CMarloEntity::WillCommitChanges(flags);
}

CQvVukVariant CMarloSolidEntity::HandleBuffer(double tick, const GUID& propertyId) const {
  (void)tick;
  if (propertyId != Ids::Geometry || LookupObjectById(EntityId()) == nullptr) {
    return CQvVukVariant();
  }
  // Comes with the motion solver: the morphing of the object (CMarloMorphing)
  // gives the tweened geometry at the tick as a buffer variant.
  return CQvVukVariant();
}

IMarloObjectConstraints* CMarloSolidEntity::ObjectConstraints() {
  return CMarloSolidEntityWrapper::Of(*this).ObjectConstraints();
}

IMarloObjectProperties* CMarloSolidEntity::ObjectProperties() {
  return CMarloSolidEntityWrapper::Of(*this).ObjectProperties();
}

XG_3dPoint CMarloSolidEntity::Pivot() {
  const XG_3dPoint origin(0.0, 0.0, 0.0);
  if (!IsAnimated()) {
    const COrvexObject* object = LookupObjectById(EntityId());
    return object != nullptr ? object->BoundingBox().Center() : origin;
  }
  IMarloObjectProperties* properties = ObjectProperties();
  if (properties == nullptr) return origin;
  const XG_Xform placement = properties->ObjectXform();
  // Comes with the document settings: in preview mode, with the settings
  // enabled, the placement is TransformAtTick at the document's current tick
  // times the object transform.
  return placement * origin;
}

bool CMarloSolidEntity::TransformAtTick(double tick, XG_Xform& xform, bool useCache) const {
  (void)tick;
  (void)xform;
  (void)useCache;
  // Comes with the motion solver: the transform evaluator (CMarloCalculateXform
  // with the entity id, useCache, off) gives T at the tick from the identity;
  // xform becomes T times the inverse animation transform with the bottom row
  // 0, 0, 0, 1. Until then nothing can be evaluated.
  return false;
}

XG_Xform CMarloSolidEntity::TransformAtTick(double tick) const {
  XG_Xform xform = XG_Xform::IdentityTransformation;
  if (!TransformAtTick(tick, xform, true)) return XG_Xform::IdentityTransformation;
  return xform;
}

double CMarloSolidEntity::VirtualSliderPos(double tick) {
  IMarloObjectProperties* properties = ObjectProperties();
  if (properties == nullptr) return tick;
  if (!properties->LoopEnabled()) {
    // Comes with the motion solver: with a parent set, the loop inherited
    // down the parent chain (its loop cache) maps the tick. Until then, as
    // without a loop.
    return tick;
  }
  return LoopedTick(tick, properties->LoopStartTick(), properties->LoopStopTick(),
                    properties->Loops());
}

void CMarloSolidEntity::AddChildren(const XG_SimpleArray<GUID>& childIds, bool linkOnly) {
  const GUID self = EntityId();
  if (childIds.Count() == 0 || LookupObjectById(self) == nullptr) return;
  Animate();
  IMarloObjectProperties* properties = ObjectProperties();
  // A link to an ancestor would close a loop.
  const std::vector<GUID> ancestors =
      Ancestors(properties != nullptr ? properties->ParentUuid() : GUID());
  for (int i = 0; i < childIds.Count(); ++i) {
    const GUID& id = childIds[i];
    if (id == self || LookupObjectById(id) == nullptr || Contains(ancestors, id)) continue;
    CMarloSolidEntity* child = NewMarloSolidHandle(id);
    if (child == nullptr) continue;
    // The link lives in the child's set: a child without one gets it.
    child->Animate();
    if (IMarloObjectProperties* childProperties = child->ObjectProperties()) {
      childProperties->SetParentUuid(self);
    }
    if (!linkOnly) {
      // Comes with the motion solver: the child's transform at the document's
      // current tick under the new link (CMarloCalculateXform with the child's
      // id, off, off) becomes its animation transform.
    }
    // Going, the handle commits the link.
    delete child;
  }
}

int CMarloSolidEntity::CleanUpAfterCopy() {
  if (IMarloKeyframes* keyframes = Keyframes()) {
    // The ticks first: removing parameters while enumerating is not relied on.
    std::vector<int> ticks;
    keyframes->ResetKeyframeEnumerator();
    while (IMarloKeyframe* keyframe = keyframes->NextKeyframe()) {
      if (keyframe->Parameter(Ids::Geometry) != nullptr) ticks.push_back(keyframe->Tick());
    }
    for (int tick : ticks) {
      if (IMarloKeyframe* keyframe = keyframes->Keyframe(tick)) {
        keyframe->DeleteParameter(Ids::Geometry);
      }
    }
  }

  // Without an id nothing can name the entity.
  const GUID self = EntityId();
  if (self == GUID()) return 0;
  if (IMarloObjectConstraints* constraints = ObjectConstraints()) {
    std::vector<GUID> toSelf;
    constraints->ResetConstraintEnumerator();
    while (IMarloConstraint* constraint = constraints->NextConstraint()) {
      if (constraint->Target() == self) toSelf.push_back(constraint->Id());
    }
    for (const GUID& id : toSelf) constraints->RemoveConstraint(id);
    if (constraints->GlobalConstraintTarget() == self) {
      constraints->SetGlobalConstraintTarget(GUID());
    }
  }
  if (IMarloObjectProperties* properties = ObjectProperties()) {
    if (properties->ParentUuid() == self) properties->SetParentUuid(GUID());
  }
  return 0;
}

}  // namespace Marlo2SDK

namespace {

// Installed by the smart handle of objects and lights, or by tests.
MarloSolidHandleMaker g_solidHandleMaker = nullptr;

}  // namespace

MarloSolidHandleMaker SetMarloSolidHandleMaker(MarloSolidHandleMaker maker) {
  const MarloSolidHandleMaker previous = g_solidHandleMaker;
  g_solidHandleMaker = maker;
  return previous;
}

Marlo2SDK::CMarloSolidEntity* NewMarloSolidHandle(const GUID& objectId) {
  return g_solidHandleMaker != nullptr ? g_solidHandleMaker(objectId) : nullptr;
}
