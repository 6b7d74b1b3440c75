/*
 * Keeps an object's motion settings (parent link, object and animation transforms, constraint
 * heading, control switches) as keyed values reached through the base class's Value and SetValue,
 * with defaults for missing ones. Frequently shared values sit in fields paired with a flag: a
 * getter reads the store when the flag asks for it, and a setter refills the field only after a
 * successful write. The two transforms feed a third cached group, the pivot products, so a change
 * to either must mark those stale too. Whenever the element underneath is replaced or forgotten,
 * InvalidateObjectCache has to run before the next read. Parent changes from callers pass a loop
 * test first.
 */
#include "model/CMarloObjectProperties.h"

#include <cmath>
#include <cstring>

#include "ZVKNumbers.h"
#include "base/MarloMotionMath.h"
#include "base/MarloStoredNames.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloObjectConstraints.h"
#include "model/CMarloSolidEntityWrapper.h"

using namespace MarloStoredNames;

namespace {

// The texts are the names under which values are stored; changing one makes existing values read
// as missing, so their defaults would apply.
const wchar_t kTweening3dEnabled[] = L"tweening_3d_enabled";
const wchar_t kConstraintXform[] = L"constraint_xform";
const wchar_t kTranslateInWcs[] = L"translate_in_wcs";
const wchar_t kScaleInWcs[] = L"scale_in_wcs";
const wchar_t kRotationOrder[] = L"rotation_order";
const wchar_t kShowPivotPath[] = L"show_pivot_path";
const wchar_t kShowPivotPathPoints[] = L"show_pivot_path_points";
const wchar_t kInheritedFromParent[] = L"inherited_from_parent";

using Marlo2SDK::IMarloObjectProperties;

// Transform-type flags in the order of their stored index.
const int kTransformTypeByIndex[] = {
    IMarloObjectProperties::TransformNone,
    IMarloObjectProperties::TransformKeyframed,
    IMarloObjectProperties::TransformConstrained,
    IMarloObjectProperties::TransformJoint,
    IMarloObjectProperties::TransformGlobalConstraint,
    IMarloObjectProperties::TransformJointAndGlobalConstraint,
};
// Taken from the table, so a row added at the end is counted by itself. Existing rows must keep
// their places, because a row's position is the number that gets stored.
constexpr int kTransformTypeCount =
    sizeof(kTransformTypeByIndex) / sizeof(kTransformTypeByIndex[0]);

// Matches the whole flag value, not single bits: a combination without a row of its own gives -1.
int TransformTypeIndex(int flags) {
  for (int index = 0; index < kTransformTypeCount; ++index) {
    if (kTransformTypeByIndex[index] == flags) return index;
  }
  return -1;
}

// Reverse of TransformTypeIndex, tolerant of bad stored numbers: 3 gives TransformJoint, while -1
// or 6 lies outside the six rows and gives 0.
int TransformTypeOfIndex(int index) {
  return index >= 0 && index < kTransformTypeCount ? kTransformTypeByIndex[index] : 0;
}

// Shared by the setter, which ignores an order outside 0 to 5, and the getter, which turns such a
// stored number into 0.
bool IsRotationOrder(int order) { return order >= 0 && order <= 5; }

}  // namespace

// The owner is kept as a plain pointer, not deleted here, and may be null: the methods below test
// it before each use.
CMarloObjectProperties::CMarloObjectProperties(CMarloSolidEntityWrapper* owner)
    : CMarloProperties(owner), m_owner(owner) {}

CMarloObjectProperties::~CMarloObjectProperties() = default;

// The cheap identity and parent tests come first and the common properties last. Transforms are
// compared within a tolerance, the remaining values directly. An object of another class is never
// equal.
bool CMarloObjectProperties::operator==(const Marlo2SDK::IMarloProperties& other) const {
  const auto* that = dynamic_cast<const CMarloObjectProperties*>(&other);
  if (that == nullptr) return false;
  if (that == this) return true;
  const GUID parent = ParentUuid();
  const GUID otherParent = that->ParentUuid();
  if (std::memcmp(&parent, &otherParent, sizeof(GUID)) != 0) return false;
  if (!XformsEqualWithinTolerance(ObjectXform(), that->ObjectXform())) return false;
  if (!XformsEqualWithinTolerance(AnimationXform(), that->AnimationXform())) return false;
  if (TranslateInWcs() != that->TranslateInWcs() || RotateInWcs() != that->RotateInWcs() ||
      ScaleInWcs() != that->ScaleInWcs() || RotationOrder() != that->RotationOrder() ||
      ShowPivot() != that->ShowPivot() || LockedToPivot() != that->LockedToPivot() ||
      ShowPivotPath() != that->ShowPivotPath() ||
      ShowPivotPathPoints() != that->ShowPivotPathPoints()) {
    return false;
  }
  // Compares the resulting direction, not the stored matrix: with an identity object transform, a
  // missing constraint and a stored identity both give (1, 0, 0) and count as equal.
  if (ConstraintHeading() != that->ConstraintHeading()) return false;
  if (InheritedFromParent() != that->InheritedFromParent() ||
      ActsOnChildsPivot() != that->ActsOnChildsPivot() ||
      ControlsMotion() != that->ControlsMotion() ||
      ControlsRotation() != that->ControlsRotation() ||
      ControlsScaling() != that->ControlsScaling() ||
      ControlsLooping() != that->ControlsLooping() || TransformType() != that->TransformType() ||
      Tweening3dEnabled() != that->Tweening3dEnabled()) {
    return false;
  }
  return CMarloProperties::operator==(other);
}

bool CMarloObjectProperties::operator!=(const Marlo2SDK::IMarloProperties& other) const {
  return !(*this == other);
}

// Copies in two stages, the common properties and then the object's own element. A false result
// does not always mean nothing changed: only the loop refusal comes before the first stage.
bool CMarloObjectProperties::CopyFrom(const Marlo2SDK::IMarloProperties& other) {
  const auto* source = dynamic_cast<const CMarloObjectProperties*>(&other);
  // Another object's parent may close a loop here: refused before anything
  // is copied. One naming this object itself is dropped after the copy, as a
  // copy of animation drops every reference to itself.
  const GUID self = m_owner != nullptr ? m_owner->HostFace().Id() : GUID();
  if (source != nullptr && source != this) {
    const GUID parent = source->ParentUuid();
    // A parent equal to this object's own id is let through here because the end of the copy
    // clears it.
    if (parent != self && ClosesParentLoop(parent)) return false;
  }
  if (!CMarloProperties::CopyFrom(other)) return false;
  if (source == nullptr) {
    // The common copy has replaced the element all the same: the cached
    // object values would no longer match it.
    InvalidateObjectCache();
    return false;
  }
  if (source == this) return true;
  // The whole element is copied at once, so values without a cache field, such as the constraint
  // transform, come along as well.
  const CZVK_XMLNode* from = source->ChildNode(0);
  CZVK_XMLNode* to = ChildNode(0);
  if (from == nullptr || to == nullptr) return false;
  to->CopyFrom(*from);
  InvalidateObjectCache();
  // Must follow the invalidation, so that ParentUuid reads the copied value and not the one cached
  // before. The zero id written here needs no loop test. Without an owner there is no own id to
  // compare, and the step is skipped.
  if (self != GUID() && ParentUuid() == self) SetParentUuidAsRead(GUID());
  return true;
}

// This and the following forwards name the base class explicitly; an unqualified call would reach
// the same override again and recurse without end.
bool CMarloObjectProperties::Enabled() const { return CMarloProperties::Enabled(); }
void CMarloObjectProperties::SetEnabled(bool enabled) { CMarloProperties::SetEnabled(enabled); }
bool CMarloObjectProperties::LoopingAllowed() const { return true; }
void CMarloObjectProperties::SetLoopEnabled(bool enabled) {
  CMarloProperties::SetLoopEnabled(enabled);
}
bool CMarloObjectProperties::LoopEnabled() const { return CMarloProperties::LoopEnabled(); }
void CMarloObjectProperties::SetLoopStartTick(int tick) {
  CMarloProperties::SetLoopStartTick(tick);
}
int CMarloObjectProperties::LoopStartTick() const { return CMarloProperties::LoopStartTick(); }
void CMarloObjectProperties::SetLoopStopTick(int tick) { CMarloProperties::SetLoopStopTick(tick); }
int CMarloObjectProperties::LoopStopTick() const { return CMarloProperties::LoopStopTick(); }
void CMarloObjectProperties::SetLoops(int loops) { CMarloProperties::SetLoops(loops); }
int CMarloObjectProperties::Loops() const { return CMarloProperties::Loops(); }
void* CMarloObjectProperties::EVF(const wchar_t* functionName, void* data) {
  return CMarloProperties::EVF(functionName, data);
}

bool CMarloObjectProperties::Tweening3dEnabled() const {
  return ReadCachedBool(kTweening3dEnabled, true, m_tweening3dEnabled, m_tweening3dEnabledToBeRead);
}

void CMarloObjectProperties::SetTweening3dEnabled(bool enabled) {
  WriteCachedBool(kTweening3dEnabled, enabled, m_tweening3dEnabled, m_tweening3dEnabledToBeRead);
}

// A missing value reads as the zero GUID, and that answer is cached like a stored one.
GUID CMarloObjectProperties::ParentUuid() const {
  if (m_parentUuidToBeRead) {
    const CZVKVariant& value = Value(kParentUuid);
    m_parentUuid = value.IsNull() ? GUID() : value.AsUuid();
    m_parentUuidToBeRead = false;
  }
  return m_parentUuid;
}

// False means either that the link would close a loop, in which case nothing is touched, or that
// the value could not be stored.
bool CMarloObjectProperties::SetParentUuid(const GUID& parentId) {
  if (ClosesParentLoop(parentId)) return false;
  return SetParentUuidAsRead(parentId);
}

// Stores the id without the loop test, so callers must have made it or know it is not needed.
// After a failed write the flag is raised, and the next ParentUuid reports what is really stored.
bool CMarloObjectProperties::SetParentUuidAsRead(const GUID& parentId) {
  if (SetValue(kParentUuid, CZVKVariant(parentId))) {
    m_parentUuid = parentId;
    m_parentUuidToBeRead = false;
    return true;
  }
  m_parentUuidToBeRead = true;
  return false;
}

// Setting the parent that is already there passes without a search. Without an owner there is no
// object id or animation id to search with, so the answer is also false.
bool CMarloObjectProperties::ClosesParentLoop(const GUID& parentId) const {
  if (m_owner == nullptr || parentId == ParentUuid()) return false;
  return CMarloEntityUserData::ParentLinkClosesLoop(m_owner->HostFace().Id(), parentId,
                                                    m_owner->AnimationId());
}

// Returns a reference into the shared frames, so what it shows changes once the transform has been
// set and read again; copy it to keep an old value.
const XG_Xform& CMarloObjectProperties::ObjectXform() const {
  if (!m_objectXformCached) {
    m_frames.object = ReadXform(kObjectXform);
    m_objectXformCached = true;
    // The pivot products are built from this matrix, so a fresh read makes them stale even when no
    // setter ran.
    m_pivotProductsCached = false;
    SetXformBottomRow(m_frames.object);
  }
  return m_frames.object;
}

// Only drops the cache instead of filling it: the next getter call reads the stored matrix back
// and fixes its bottom row, and after a failed write it still shows what is stored.
void CMarloObjectProperties::SetObjectXform(const XG_Xform& xform) {
  m_objectXformCached = false;
  m_pivotProductsCached = false;
  WriteXform(kObjectXform, xform);
}

// Fills the transform and its inverse together, so one flag covers both and they cannot come from
// different reads.
const XG_Xform& CMarloObjectProperties::AnimationXform() const {
  if (!m_animationXformCached) {
    m_frames.animation = ReadXform(kAnimationXform);
    // The inverse of the transform as stored, before its bottom row is forced.
    m_frames.inverseAnimation = m_frames.animation.Inverse();
    m_animationXformCached = true;
    m_pivotProductsCached = false;
    SetXformBottomRow(m_frames.animation);
    SetXformBottomRow(m_frames.inverseAnimation);
  }
  return m_frames.animation;
}

const XG_Xform& CMarloObjectProperties::InverseAnimationXform() const {
  // Called for its side effect of filling the inverse; the returned transform is not needed.
  if (!m_animationXformCached) AnimationXform();
  return m_frames.inverseAnimation;
}

// Both transforms must be loaded before the products flag is tested, because each load clears it.
// Testing it first could hand out products of older matrices.
const CMarloPivotFrames& CMarloObjectProperties::PivotFrames() const {
  if (!m_objectXformCached) ObjectXform();
  if (!m_animationXformCached) AnimationXform();
  if (!m_pivotProductsCached) {
    m_frames.inverseObject = m_frames.object.Inverse();
    // The two products undo each other when both transforms are invertible. With the object frame
    // moved 10 along X and the animation frame 15, intoPivot moves by -10 + 15 = 5 and outOfPivot
    // by -15 + 10 = -5.
    m_frames.intoPivot = m_frames.inverseObject * m_frames.animation;
    m_frames.outOfPivot = m_frames.inverseAnimation * m_frames.object;
    m_pivotProductsCached = true;
  }
  return m_frames;
}

void CMarloObjectProperties::SetAnimationXform(const XG_Xform& xform) {
  m_animationXformCached = false;
  m_pivotProductsCached = false;
  WriteXform(kAnimationXform, xform);
}

// Turns the X axis by the stored constraint and then by the object transform. With no constraint
// stored the plain X axis is returned, without the object transform applied.
XG_3dVector CMarloObjectProperties::ConstraintHeading() const {
  XG_3dVector heading(1.0, 0.0, 0.0);
  XG_Xform constraint;
  if (!GetConstraintXform(constraint)) return heading;
  heading = ObjectXform() * (constraint * heading);
  // A scale in the object transform would otherwise show in the length: a factor of 2 gives (2, 0,
  // 0), which becomes (1, 0, 0).
  heading.Unitize();
  return heading;
}

// The inverse of ConstraintHeading: brings the direction into the object's own space and stores
// the rotation that takes X onto it.
void CMarloObjectProperties::SetConstraintHeading(const XG_3dVector& direction) {
  XG_3dVector heading = direction;
  // A zero direction (or an object transform without inverse) names no
  // heading: the stored one stays rather than being replaced by a guess.
  if (!heading.Unitize()) return;
  bool invertible = false;
  const XG_Xform toObject = ObjectXform().Inverse(&invertible);
  if (!invertible) return;
  heading = toObject * heading;
  // The inverse object transform may have changed the length, so the vector is made a unit again
  // before it is measured against X.
  if (!heading.Unitize()) return;

  XG_3dVector xAxis(1.0, 0.0, 0.0);
  xAxis.Unitize();
  const double angle = VectorAngleDegrees(xAxis, heading);
  // Heading comes first in the product, so the axis points opposite to the one that turns X
  // towards the heading; the minus sign in the rotation angle makes up for it. Swapping the
  // operands means dropping that sign. For heading (0, 1, 0) the angle is 90 and the axis (0, 0,
  // -1); turning by -90 about it takes X to Y.
  XG_3dVector axis = XG_CrossProduct(heading, xAxis);
  if (!axis.Unitize()) {
    // Along X: no turn; against X: a half turn about Z, which is
    // perpendicular to X.
    if (XG_DotProduct(heading, xAxis) > 0.0) {
      SetConstraintXform(XG_Xform::IdentityTransformation);
      return;
    }
    axis = XG_3dVector(0.0, 0.0, 1.0);
  }
  XG_Xform rotation;
  rotation.Rotation(angle * -XG_PI / 180.0, axis, XG_3dPoint(0.0, 0.0, 0.0));
  SetConstraintXform(rotation);
}

// Deletes the element rather than storing an identity, as ConstraintHeading treats the two
// differently: an identity still gives the object's own X direction, a missing one the plain X
// axis. The modification is announced before the change, and even when there turns out to be
// nothing to delete. No cache needs clearing, since this transform is read from the store on every
// call.
bool CMarloObjectProperties::RemoveConstraintHeading() {
  NotifyModification();
  CZVK_XMLNode* node = ChildNode(0);
  if (node == nullptr) return false;
  CZVK_XMLNode* child = node->GetNamedChild(kConstraintXform);
  if (child == nullptr) return false;
  return node->DeleteChild(child);
}

// Read from the store on each call, unlike the rotation and scale switches below, so the setter
// has no flag to keep up. The defaults differ too: only rotation is in world coordinates when
// nothing is stored.
bool CMarloObjectProperties::TranslateInWcs() const { return ReadBool(kTranslateInWcs, false); }
void CMarloObjectProperties::SetTranslateInWcs(bool inWcs) {
  SetValue(kTranslateInWcs, CZVKVariant(inWcs));
}
bool CMarloObjectProperties::RotateInWcs() const {
  return ReadCachedBool(kRotateInWcs, true, m_rotateInWcs, m_rotateInWcsToBeRead);
}
void CMarloObjectProperties::SetRotateInWcs(bool inWcs) {
  WriteCachedBool(kRotateInWcs, inWcs, m_rotateInWcs, m_rotateInWcsToBeRead);
}
bool CMarloObjectProperties::ScaleInWcs() const {
  return ReadCachedBool(kScaleInWcs, false, m_scaleInWcs, m_scaleInWcsToBeRead);
}
void CMarloObjectProperties::SetScaleInWcs(bool inWcs) {
  WriteCachedBool(kScaleInWcs, inWcs, m_scaleInWcs, m_scaleInWcsToBeRead);
}

// An order out of range is dropped silently, leaving both the stored value and the cache as they
// were.
void CMarloObjectProperties::SetRotationOrder(int order) {
  if (!IsRotationOrder(order)) return;
  if (SetValue(kRotationOrder, CZVKVariant(order))) {
    m_rotationOrder = order;
    m_rotationOrderToBeRead = false;
  } else {
    m_rotationOrderToBeRead = true;
  }
}

// The range is tested again on reading, since the stored number need not have come through the
// setter: a stored 7 reads as 0.
int CMarloObjectProperties::RotationOrder() const {
  if (m_rotationOrderToBeRead) {
    const CZVKVariant& value = Value(kRotationOrder);
    const int order = value.IsNull() ? 0 : value.AsInteger();
    m_rotationOrder = IsRotationOrder(order) ? order : 0;
    m_rotationOrderToBeRead = false;
  }
  return m_rotationOrder;
}

// Despite its name, DefaultTransformType also answers for a stored value, so this one call covers
// both cases.
int CMarloObjectProperties::TransformType() const {
  if (m_transformTypeToBeRead) {
    m_transformType = DefaultTransformType();
    m_transformTypeToBeRead = false;
  }
  return m_transformType;
}

// Stores the position in the table, not the flags themselves: TransformJoint is written as 3.
void CMarloObjectProperties::SetTransformType(int flags) {
  const int index = TransformTypeIndex(flags);
  if (SetValue(kTransformType, CZVKVariant(index))) {
    // What the getter reads back: an invalid value is stored as -1 and reads 0.
    m_transformType = TransformTypeOfIndex(index);
    m_transformTypeToBeRead = false;
  } else {
    m_transformTypeToBeRead = true;
  }
}

// The pivot display switches have no cache fields; a new one added here needs no entry in
// InvalidateObjectCache unless it gets a field of its own.
bool CMarloObjectProperties::ShowPivot() const { return ReadBool(kShowPivot, true); }
void CMarloObjectProperties::SetShowPivot(bool show) { SetValue(kShowPivot, CZVKVariant(show)); }
bool CMarloObjectProperties::LockedToPivot() const { return ReadBool(kLockedToPivot, true); }
void CMarloObjectProperties::SetLockedToPivot(bool locked) {
  SetValue(kLockedToPivot, CZVKVariant(locked));
}
bool CMarloObjectProperties::ShowPivotPath() const { return ReadBool(kShowPivotPath, false); }
void CMarloObjectProperties::SetShowPivotPath(bool show) {
  SetValue(kShowPivotPath, CZVKVariant(show));
}
bool CMarloObjectProperties::ShowPivotPathPoints() const {
  return ReadBool(kShowPivotPathPoints, false);
}
void CMarloObjectProperties::SetShowPivotPathPoints(bool show) {
  SetValue(kShowPivotPathPoints, CZVKVariant(show));
}

bool CMarloObjectProperties::InheritedFromParent() const {
  return ReadCachedBool(kInheritedFromParent, true, m_inheritedFromParent,
                        m_inheritedFromParentToBeRead);
}
void CMarloObjectProperties::SetInheritedFromParent(bool inherited) {
  WriteCachedBool(kInheritedFromParent, inherited, m_inheritedFromParent,
                  m_inheritedFromParentToBeRead);
}
bool CMarloObjectProperties::ActsOnChildsPivot() const {
  return ReadCachedBool(kActsOnChildsPivot, false, m_actsOnChildsPivot,
                        m_actsOnChildsPivotToBeRead);
}
void CMarloObjectProperties::SetActsOnChildsPivot(bool acts) {
  WriteCachedBool(kActsOnChildsPivot, acts, m_actsOnChildsPivot, m_actsOnChildsPivotToBeRead);
}
bool CMarloObjectProperties::ControlsMotion() const {
  return ReadCachedBool(kControlsMotion, true, m_controlsMotion, m_controlsMotionToBeRead);
}
void CMarloObjectProperties::SetControlsMotion(bool controls) {
  WriteCachedBool(kControlsMotion, controls, m_controlsMotion, m_controlsMotionToBeRead);
}
bool CMarloObjectProperties::ControlsRotation() const {
  return ReadCachedBool(kControlsRotation, true, m_controlsRotation, m_controlsRotationToBeRead);
}
void CMarloObjectProperties::SetControlsRotation(bool controls) {
  WriteCachedBool(kControlsRotation, controls, m_controlsRotation, m_controlsRotationToBeRead);
}
bool CMarloObjectProperties::ControlsScaling() const {
  return ReadCachedBool(kControlsScaling, true, m_controlsScaling, m_controlsScalingToBeRead);
}
void CMarloObjectProperties::SetControlsScaling(bool controls) {
  WriteCachedBool(kControlsScaling, controls, m_controlsScaling, m_controlsScalingToBeRead);
}
bool CMarloObjectProperties::ControlsLooping() const {
  return ReadCachedBool(kControlsLooping, true, m_controlsLooping, m_controlsLoopingToBeRead);
}
void CMarloObjectProperties::SetControlsLooping(bool controls) {
  WriteCachedBool(kControlsLooping, controls, m_controlsLooping, m_controlsLoopingToBeRead);
}

// The result tells a stored identity from a missing value, which the matrix alone cannot; xform is
// assigned in both cases.
bool CMarloObjectProperties::GetConstraintXform(XG_Xform& xform) const {
  const CZVKVariant& value = Value(kConstraintXform);
  if (value.IsNull()) {
    xform = XG_Xform::IdentityTransformation;
    return false;
  }
  xform = XG_Xform(value.AsMatrix());
  return true;
}

// For callers that accept an identity for a missing constraint; those that must tell the
// difference need GetConstraintXform.
XG_Xform CMarloObjectProperties::ConstraintXform() const {
  XG_Xform xform;
  GetConstraintXform(xform);
  return xform;
}

void CMarloObjectProperties::SetConstraintXform(const XG_Xform& xform) {
  WriteXform(kConstraintXform, xform);
}

void CMarloObjectProperties::SkipNextUserDataTransform() {
  if (m_owner == nullptr) return;
  auto& host = m_owner->TypedHostFace();
  CMarloEntityUserData* data = host.UserData(true);
  // Asked only when the first call gives no data; if this one gives none either, no skip is noted.
  if (data == nullptr) data = host.ModifiableUserData();
  if (data != nullptr) data->SetSkipNextTransform();
}

// A stored index wins, even an invalid one, which reads as 0. Only when nothing is stored is the
// type worked out from the object's constraints.
int CMarloObjectProperties::DefaultTransformType() const {
  const CZVKVariant& value = Value(kTransformType);
  if (!value.IsNull()) return TransformTypeOfIndex(value.AsInteger());
  CMarloObjectConstraints* constraints =
      m_owner != nullptr ? m_owner->ObjectConstraints() : nullptr;
  if (constraints == nullptr) return TransformKeyframed;
  const bool joint = constraints->JointEnabled();
  const bool global = constraints->GlobalConstraintEnabled();
  // Both switches together have a type of their own, so this test must come before the single
  // ones.
  if (joint && global) return TransformJointAndGlobalConstraint;
  if (joint) return TransformJoint;
  if (global) return TransformGlobalConstraint;
  // Constraint records count only when neither switch is on: an enabled joint with three records
  // is still TransformJoint.
  return constraints->ConstraintCount() > 0 ? TransformConstrained : TransformKeyframed;
}

// The base lets go of its nodes first, then the values read from them are marked for reading
// again.
void CMarloObjectProperties::ForgetNodes() {
  CMarloProperties::ForgetNodes();
  InvalidateObjectCache();
}

// Narrower than ForgetNodes: only the matrices are dropped, while the parent, switches and
// rotation order stay cached.
void CMarloObjectProperties::ForgetTransforms() {
  m_objectXformCached = false;
  m_animationXformCached = false;
  m_pivotProductsCached = false;
}

// Lowers the "cached" flags and raises the "to be read" ones; the old values stay in their fields
// but are not used. A newly cached value needs its flag here, or it would outlive the element it
// was read from.
void CMarloObjectProperties::InvalidateObjectCache() {
  m_objectXformCached = false;
  m_animationXformCached = false;
  m_pivotProductsCached = false;
  m_parentUuidToBeRead = true;
  m_tweening3dEnabledToBeRead = true;
  m_inheritedFromParentToBeRead = true;
  m_actsOnChildsPivotToBeRead = true;
  m_controlsMotionToBeRead = true;
  m_controlsRotationToBeRead = true;
  m_controlsScalingToBeRead = true;
  m_controlsLoopingToBeRead = true;
  m_transformTypeToBeRead = true;
  m_rotateInWcsToBeRead = true;
  m_scaleInWcsToBeRead = true;
  m_rotationOrderToBeRead = true;
}

// The fallback applies only to a missing value; a stored false is returned even where the default
// is true.
bool CMarloObjectProperties::ReadBool(const wchar_t* key, bool fallback) const {
  const CZVKVariant& value = Value(key);
  return value.IsNull() ? fallback : value.AsBool();
}

// The caller passes a field together with its own flag; mixing up two pairs would make one switch
// answer for another. A fallback is cached too, so a missing value is looked up only once.
bool CMarloObjectProperties::ReadCachedBool(const wchar_t* key, bool fallback, bool& value,
                                            bool& toBeRead) const {
  if (toBeRead) {
    value = ReadBool(key, fallback);
    toBeRead = false;
  }
  return value;
}

// The field takes the new flag only after the store has accepted it; otherwise the next read goes
// back to the store, so the getter does not report a value that was never written.
void CMarloObjectProperties::WriteCachedBool(const wchar_t* key, bool flag, bool& value,
                                             bool& toBeRead) {
  if (SetValue(key, CZVKVariant(flag))) {
    value = flag;
    toBeRead = false;
  } else {
    toBeRead = true;
  }
}

// Does no caching and leaves the bottom row as stored; the callers that need either do it
// themselves.
XG_Xform CMarloObjectProperties::ReadXform(const wchar_t* key) const {
  const CZVKVariant& value = Value(key);
  return value.IsNull() ? XG_Xform::IdentityTransformation : XG_Xform(value.AsMatrix());
}

// Hands over 16 consecutive numbers starting at the first element. The result of the write is not
// passed on, which is why the transform setters clear their flags beforehand.
void CMarloObjectProperties::WriteXform(const wchar_t* key, const XG_Xform& xform) {
  SetValue(key, CZVKVariant(&xform.m_xform[0][0], 16));
}
