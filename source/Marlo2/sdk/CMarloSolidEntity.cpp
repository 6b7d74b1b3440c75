#include "CMarloSolidEntity.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloSmartObject.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "IMarloConstraint.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframes.h"
#include "ZVKNumbers.h"
#include "base/CMarloEntityEventWatcherTempSwitch.h"
#include "model/CMarloArchive.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloObjectConstraints.h"
#include "model/CMarloObjectProperties.h"
#include "model/CMarloSolidEntityWrapper.h"
#include "model/CMarloWrapperCommitScope.h"
#include "model/MarloDocumentState.h"
#include "model/MarloRegisteredPosing.h"
#include "model/MarloSolidHandleMaker.h"
#include "motion/CMarloCalculateXform.h"
#include "motion/CMarloCurveCaches.h"
#include "motion/CMarloMorphing.h"
#include "motion/CMarloXformCache.h"
#include "motion/MarloEntityCacheScope.h"
#include "shared/MarloHostLookups.h"

namespace Marlo2SDK {

namespace {

namespace Ids = MarloPropertyIds;

// The parent of a host object in the document's active set, read from the
// object's own entity data; nil when it has none.
GUID ParentOfObject(const COrvexObject& object) {
  const CZVK_XMLNode* animation = CMarloEntityUserData::ActiveAnimationNode(object);
  return animation != nullptr ? CMarloEntityUserData::StoredParentUuid(*animation) : GUID();
}

// The entity data on a host object's attributes; null when it has none.
const CMarloEntityUserData* EntityDataOn(const COrvexObject& object) {
  return CMarloEntityUserData::Cast(
      object.Attributes().GetUserData(CMarloEntityUserData::kUserDataId));
}

// The active document's settings; null without document data.
const IMarloDocumentProperties* DocumentSettings(CMarloDocumentWrapperRef& document) {
  return dynamic_cast<const IMarloDocumentProperties*>(document->Properties());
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

// Gives the object its morphed shape at the tick: a copy with the shape read
// in, placed where the animation transform has the object now, replaces it.
// True when the object was replaced; a shape that cannot be read or a refused
// replacement leave it as it is.
bool PoseGeometryAtTick(CMarloSolidEntity& entity, COrvexDoc& doc, const COrvexObject* object,
                        double tick) {
  if (!CMarloSolidEntityWrapper::Of(entity).HasShapeKeys()) return false;
  CMarloMorphing morphing(object, entity.Keyframes());
  CQvVukVariant geometry;
  if (!morphing.TweenedGeometry(tick, geometry)) return false;
  std::size_t count = 0;
  const void* bytes = geometry.AsBuffer(&count);
  if (bytes == nullptr) return false;
  IMarloObjectProperties* settings = entity.ObjectProperties();
  if (settings == nullptr) return false;
  // A copy: the reference dies with the next setter.
  const XG_Xform placement = settings->AnimationXform();
  IWrapperBase& host = CMarloSolidEntityWrapper::Of(entity).HostFace();
  // Pending changes go into the object before it is copied; writing them
  // may have put another object in its place.
  if (host.IsModified()) {
    CMarloWrapperCommitScope commit(host);
    object = LookupObjectById(entity.EntityId());
    if (object == nullptr) return false;
  }
  auto duplicate = std::make_unique<COrvexObject>(*object);
  CMarloArchive archive(XG_ArchiveRead, bytes, count);
  if (!archive.ReadObjectGeometry(duplicate.get(), placement)) return false;
  // The document owns the copy from here, also when it refuses it.
  if (!doc.ReplaceObject(object, duplicate.release())) return false;
  host.Rebind();
  return true;
}

}  // namespace

CMarloSolidEntity::~CMarloSolidEntity() = default;

void* CMarloSolidEntity::EVF(const wchar_t* functionName, void* data) {
  (void)functionName;
  (void)data;
  return nullptr;
}

void CMarloSolidEntity::SetCurrentTick(double tick) { (void)PoseAtTick(tick); }

bool CMarloSolidEntity::PoseAtTick(double tick) {
  // A tick that is not a number has no pose.
  if (!std::isfinite(tick)) return false;
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr || Wrapper() == nullptr) return true;
  // IsAnimated, asked of the side this handle is known to have rather than
  // of one found by a cast.
  CMarloSolidEntityWrapper& side = CMarloSolidEntityWrapper::Of(*this);
  if (!side.HasAnimation(side.AnimationId())) return true;
  IMarloProperties* properties = Properties();
  if (properties == nullptr || !properties->Enabled()) return true;

  // The entity event watcher would take these changes for the user's edits.
  // It stays off until every commit scope below has written its changes.
  // There is no bad-geometry notice.
  const CMarloEntityEventWatcherTempSwitch watcherOff;

  const DWORD category = MarloRegisteredCategoryOf(Type());
  if (category != 0) {
    const GUID id = EntityId();
    CMarloRegisteredKeyCheck keys(*this);
    // Most things are keyed in none of them: the list is copied only for
    // one that is.
    const auto iterator = keys.AnyMayBeAnimated(category)
                              ? QvVukRegisteredPropertiesManager().NewIterator(category)
                              : nullptr;
    while (CQvVukRegisteredProperty* property = iterator ? iterator->Next() : nullptr) {
      if (!property->IsAnimatable() || !property->IsApplicable()) continue;
      if (!keys.MayBeAnimated(property->Id())) continue;
      const CQvVukVariant value = CalculateValueAtTick(tick, property->Id());
      if (value.IsNull()) continue;
      CMarloWrapperCommitScope scope(side.HostFace());
      MarloWriteRegisteredValue(*property, *doc, id, value);
    }
  }

  const COrvexObject* object = LookupObjectById(EntityId());
  if (object == nullptr) return true;
  // The replaced object is another one: the transform goes to the new one.
  if (PoseGeometryAtTick(*this, *doc, object, tick)) object = LookupObjectById(EntityId());
  if (object == nullptr) return true;
  XG_Xform pose;
  {
    CMarloCalculateXform evaluator(EntityId(), true, false);
    // A failed or non-finite evaluation leaves the object where it stands.
    if (!evaluator.Calculate(tick, pose)) return false;
  }
  IMarloObjectProperties* settings = ObjectProperties();
  if (settings == nullptr) return false;
  if (XformsEqualWithinTolerance(pose, settings->AnimationXform())) return true;
  const XG_Xform move = pose * settings->InverseAnimationXform();
  // The host hands the move to the user data, which then makes the stored
  // animation transform the pose.
  side.SetForceTransform(true);
  IWrapperBase& host = side.HostFace();
  // Pending changes go into the object before it is moved.
  const bool committed = host.IsModified();
  host.Commit();
  const CMarloEntityUserData* data = EntityDataOn(*object);
  const COrvexObject* moved = doc->TransformObject(object, move, true, true);
  host.Rebind();
  if (moved != nullptr && data != nullptr && EntityDataOn(*moved) == data) {
    // The host handed the data itself over: the bindings' nodes are still
    // the data's, so keys and compiled curves stay. Of the settings only the
    // transforms the move rewrote are read again, unless a commit just put
    // the data they read into the object anew.
    if (CMarloObjectProperties* objectSettings = side.ObjectProperties()) {
      if (committed) {
        objectSettings->ForgetNodes();
      } else {
        objectSettings->ForgetTransforms();
      }
    }
  } else {
    // A copy: the bindings must find the nodes of the new object's data.
    host.OnBeforeModification();
  }
  if (moved != nullptr) return true;
  // Refused: the flag must not make the user's next move an animation one.
  side.SetForceTransform(false);
  return false;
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
  // The other's parent may close a loop here: refused before anything is
  // copied. One naming this entity itself is dropped by the clean-up.
  auto* source = dynamic_cast<CMarloSolidEntity*>(&other);
  const IMarloObjectProperties* from = source != nullptr ? source->ObjectProperties() : nullptr;
  const IMarloObjectProperties* own = ObjectProperties();
  const GUID parent = from != nullptr ? from->ParentUuid() : GUID();
  if (parent != EntityId() && parent != (own != nullptr ? own->ParentUuid() : GUID()) &&
      CMarloEntityUserData::ParentLinkClosesLoop(EntityId(), parent, AnimationId())) {
    return false;
  }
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
  // Transforms evaluated from the data before the change are stale, and so
  // may be the curve travel of a path target that changed.
  if (flags != 0) {
    ClearTransformCache();
    ClearCurveCaches();
  }
  CMarloEntity::WillCommitChanges(flags);
}

CQvVukVariant CMarloSolidEntity::HandleBuffer(double tick, const GUID& propertyId) const {
  if (propertyId != Ids::Geometry) return CQvVukVariant();
  const COrvexObject* object = LookupObjectById(EntityId());
  if (object == nullptr) return CQvVukVariant();
  // Reading the keyframes changes nothing: the handle stays logically const.
  CMarloMorphing morphing(object, const_cast<CMarloSolidEntity*>(this)->Keyframes());
  CQvVukVariant geometry;
  if (!morphing.TweenedGeometry(tick, geometry)) return CQvVukVariant();
  return geometry;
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
  XG_Xform placement = properties->ObjectXform();
  // During a preview the host thing stays put while the pivot moves with the
  // animation.
  CMarloDocumentWrapperRef document(false);
  const IMarloDocumentProperties* settings = DocumentSettings(document);
  if (settings != nullptr && settings->PreviewMode() && properties->Enabled()) {
    placement = TransformAtTick(settings->CurrentTickAsDouble()) * placement;
  }
  return placement * origin;
}

bool CMarloSolidEntity::TransformAtTick(double tick, XG_Xform& xform, bool useCache) const {
  XG_Xform pose;
  CMarloCalculateXform evaluator(EntityId(), useCache, false);
  if (!evaluator.Calculate(tick, pose)) return false;
  // Reading the settings changes nothing: the handle stays logically const.
  IMarloObjectProperties* properties = const_cast<CMarloSolidEntity*>(this)->ObjectProperties();
  if (properties == nullptr) return false;
  xform = pose * properties->InverseAnimationXform();
  SetXformBottomRow(xform);
  return true;
}

XG_Xform CMarloSolidEntity::TransformAtTick(double tick) const {
  XG_Xform xform = XG_Xform::IdentityTransformation;
  if (!TransformAtTick(tick, xform, true)) return XG_Xform::IdentityTransformation;
  return xform;
}

double CMarloSolidEntity::VirtualSliderPos(double tick) {
  return LoopRemappedTick(EntityId(), ObjectProperties(), tick);
}

void CMarloSolidEntity::AddChildren(const XG_SimpleArray<GUID>& childIds, bool linkOnly) {
  const GUID self = EntityId();
  if (childIds.Count() == 0 || LookupObjectById(self) == nullptr) return;
  Animate();
  double now = 0.0;
  {
    CMarloDocumentWrapperRef document(false);
    if (const IMarloDocumentProperties* settings = DocumentSettings(document)) {
      now = settings->CurrentTickAsDouble();
    }
  }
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
      // The child takes the place its animation has under the new link.
      XG_Xform placed;
      CMarloCalculateXform evaluator(id, false, false);
      if (evaluator.Calculate(now, placed)) {
        if (IMarloObjectProperties* childProperties = child->ObjectProperties()) {
          childProperties->SetAnimationXform(placed);
        }
      }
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
