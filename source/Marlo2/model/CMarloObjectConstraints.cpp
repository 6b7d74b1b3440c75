/*
 * Answers and stores the global constraint, goal error and joint settings of one solid thing, on
 * top of the constraint list kept by CMarloConstraints. The stored settings share one path: a
 * getter asks a Read helper, which looks the property up by key once and keeps it in a Cached
 * field, and a setter goes through Write, which stores first and then fills the same field. The
 * caches are only as good as the nodes behind them, so ForgetNodes drops both together. Some
 * answers are worked out when nothing is stored, such as the joint type from the axis masks. The
 * IK run-time values skip this path and go straight to the owner.
 */
#include "model/CMarloObjectConstraints.h"

#include <COrvexObject.h>

#include <bit>

#include "base/MarloMotionMath.h"
#include "base/MarloStoredNames.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloObjectProperties.h"
#include "model/CMarloSolidEntityWrapper.h"
#include "shared/MarloHostLookups.h"

using namespace MarloStoredNames;

namespace {

// These texts are the property names in the stored data. A changed name would no longer find the
// values already stored under the old one, and the getters would silently answer their defaults.
constexpr const wchar_t* kGoalErrorEnabled = L"goal_error_enabled";
constexpr const wchar_t* kGoalTransError = L"goal_trans_error";
constexpr const wchar_t* kGoalRotError = L"goal_rot_error";
constexpr const wchar_t* kGoalScaleError = L"goal_scale_error";
constexpr const wchar_t* kGlobalEnabled = L"global_constraint_enabled";
constexpr const wchar_t* kGlobalTranslation = L"global_constraint_translation";
constexpr const wchar_t* kGlobalRotation = L"global_constraint_rotation";
constexpr const wchar_t* kGlobalScaling = L"global_constraint_scaling";
constexpr const wchar_t* kJointType = L"joint_type";
constexpr const wchar_t* kJointEnabled = L"joint_enabled";
constexpr const wchar_t* kCollisionDetection = L"collision_detection_enabled";
constexpr const wchar_t* kJointBoundsEnabled = L"joint_bounds_enabled";
constexpr const wchar_t* kJointPriority = L"joint_priority";
constexpr const wchar_t* kJointTranslationAxis = L"joint_translation_axis";
constexpr const wchar_t* kJointRotationAxis = L"joint_rotation_axis";
constexpr const wchar_t* kJointScalingAxis = L"joint_scaling_axis";
constexpr const wchar_t* kJointMinBound = L"joint_min_bound";
constexpr const wchar_t* kJointMaxBound = L"joint_max_bound";

// Last resort for a joint limit: used when neither the limit's own key nor the shared
// joint_min_bound or joint_max_bound has a value.
constexpr double kDefaultMinBound = -100.0;
constexpr double kDefaultMaxBound = 100.0;

using Marlo2SDK::IMarloObjectConstraints;

// Packs three axis flags into the one integer that is stored; Unmask is the inverse. X and Z set
// give AxisX | AxisZ.
int Mask(bool x, bool y, bool z) {
  return (x ? IMarloObjectConstraints::AxisX : 0) | (y ? IMarloObjectConstraints::AxisY : 0) |
         (z ? IMarloObjectConstraints::AxisZ : 0);
}

// Bits other than the three axis bits are dropped, so a mask that goes through Unmask and back
// through Mask comes out with axis bits only.
void Unmask(int mask, bool& x, bool& y, bool& z) {
  x = (mask & IMarloObjectConstraints::AxisX) != 0;
  y = (mask & IMarloObjectConstraints::AxisY) != 0;
  z = (mask & IMarloObjectConstraints::AxisZ) != 0;
}

// The array order is min then max for x, y and z. The key tables, the setters' initializer lists
// and ReadBounds rely on the same order.
void Unpack(const double (&values)[6], double& xMin, double& xMax, double& yMin, double& yMax,
            double& zMin, double& zMax) {
  xMin = values[0];
  xMax = values[1];
  yMin = values[2];
  yMax = values[3];
  zMin = values[4];
  zMax = values[5];
}

// Only the three axis bits count.
int AxisCount(int mask) { return std::popcount(static_cast<unsigned>(mask) & 7u); }

}  // namespace

// The owner is passed to the base as the parent binding and kept again with its own type, because
// the IK values, the host id and the object settings are reached only through that type. It is not
// owned here, and most uses check it for null.
CMarloObjectConstraints::CMarloObjectConstraints(CMarloSolidEntityWrapper* owner)
    : CMarloConstraints(owner), m_owner(owner) {}

CMarloObjectConstraints::~CMarloObjectConstraints() = default;

// Compares what the getters answer and not the stored text, so a missing value equals a stored one
// that holds the same default: no joint rotation axis on one side equals a stored AxisZ on the
// other. The IK run-time values take no part. Numbers are compared exactly, without a tolerance.
bool CMarloObjectConstraints::operator==(const Marlo2SDK::IMarloConstraints& other) const {
  // Constraints of another kind are unequal, even if their lists of records would match.
  const auto* theirs = dynamic_cast<const CMarloObjectConstraints*>(&other);
  if (theirs == nullptr) return false;
  if (theirs == this) return true;
  if (GlobalConstraintEnabled() != theirs->GlobalConstraintEnabled() ||
      GlobalConstraintTarget() != theirs->GlobalConstraintTarget() ||
      GoalErrorEnabled() != theirs->GoalErrorEnabled() ||
      GoalTransError() != theirs->GoalTransError() || GoalRotError() != theirs->GoalRotError() ||
      GoalScaleError() != theirs->GoalScaleError()) {
    return false;
  }
  using MaskGetter = void (CMarloObjectConstraints::*)(bool&, bool&, bool&) const;
  // The mask getters share one signature, so a table of member pointers compares them in one loop.
  // A new axis setting has to be added here, or two objects that differ only in it would count as
  // equal.
  const MaskGetter masks[] = {&CMarloObjectConstraints::GlobalConstraintTranslation,
                              &CMarloObjectConstraints::GlobalConstraintRotation,
                              &CMarloObjectConstraints::GlobalConstraintScaling,
                              &CMarloObjectConstraints::JointTranslationAxis,
                              &CMarloObjectConstraints::JointRotationAxis,
                              &CMarloObjectConstraints::JointScalingAxis};
  for (MaskGetter getter : masks) {
    bool mine[3];
    bool other3[3];
    (this->*getter)(mine[0], mine[1], mine[2]);
    (theirs->*getter)(other3[0], other3[1], other3[2]);
    if (mine[0] != other3[0] || mine[1] != other3[1] || mine[2] != other3[2]) return false;
  }
  if (JointEnabled() != theirs->JointEnabled() ||
      CollisionDetectionEnabled() != theirs->CollisionDetectionEnabled() ||
      JointBoundsEnabled() != theirs->JointBoundsEnabled() ||
      JointPriority() != theirs->JointPriority()) {
    return false;
  }
  using BoundsGetter =
      void (CMarloObjectConstraints::*)(double&, double&, double&, double&, double&, double&) const;
  // The three sets of six limits are compared the same way. Limits that come from the fall-backs
  // count with the value they resolve to.
  const BoundsGetter bounds[] = {&CMarloObjectConstraints::JointTranslationBounds,
                                 &CMarloObjectConstraints::JointRotationBounds,
                                 &CMarloObjectConstraints::JointScalingBounds};
  for (BoundsGetter getter : bounds) {
    double mine[6];
    double other6[6];
    (this->*getter)(mine[0], mine[1], mine[2], mine[3], mine[4], mine[5]);
    (theirs->*getter)(other6[0], other6[1], other6[2], other6[3], other6[4], other6[5]);
    for (int index = 0; index < 6; ++index) {
      if (mine[index] != other6[index]) return false;
    }
  }
  // JointType hands its result out through a reference, so it cannot stand in the conditions
  // above.
  int myType = 0;
  int theirType = 0;
  JointType(myType);
  theirs->JointType(theirType);
  if (myType != theirType) return false;
  if (GlobalConstraintTargetType() != theirs->GlobalConstraintTargetType()) return false;
  // The base compares its own part last, once all the object settings have matched.
  return CMarloConstraints::operator==(other);
}

// Names this class's comparison explicitly, so the two operators stay exact opposites.
bool CMarloObjectConstraints::operator!=(const Marlo2SDK::IMarloConstraints& other) const {
  return !CMarloObjectConstraints::operator==(other);
}

// Copies in two steps: the base takes its part first, then the whole element of the source
// replaces this one's, which brings the object settings along. Both sides need an element; if one
// is missing, the result is false.
bool CMarloObjectConstraints::CopyFrom(const Marlo2SDK::IMarloConstraints& other) {
  if (!CMarloConstraints::CopyFrom(other)) return false;
  const auto* source = dynamic_cast<const CMarloObjectConstraints*>(&other);
  if (source == nullptr) return false;
  // Copying onto itself ends here, before a modification is announced for content that would not
  // change.
  if (source == this) return true;
  // The notice comes before the lookup: the first one moves this list to a
  // working copy, and the element to write is the copy's.
  NotifyModification();
  const CZVK_XMLNode* from = source->ChildNode(0);
  CZVK_XMLNode* to = ChildNode(0);
  if (from == nullptr || to == nullptr) return false;
  to->CopyFrom(*from);
  // The records, the nodes and every cached value belonged to the old content.
  ReadAgain();
  return true;
}

// This method and the list methods after it pass straight on to CMarloConstraints; the object kind
// adds no rule of its own. In particular, IsValidConstraintTarget is not asked here, so a caller
// that wants the check makes it first.
Marlo2SDK::IMarloConstraint* CMarloObjectConstraints::AddConstraint(const GUID& target,
                                                                    const GUID& type) {
  return CMarloConstraints::AddConstraint(target, type);
}

bool CMarloObjectConstraints::RemoveConstraint(const GUID& id) {
  return CMarloConstraints::RemoveConstraint(id);
}

int CMarloObjectConstraints::ConstraintCount() const {
  return CMarloConstraints::ConstraintCount();
}

void CMarloObjectConstraints::ResetConstraintEnumerator() {
  CMarloConstraints::ResetConstraintEnumerator();
}

Marlo2SDK::IMarloConstraint* CMarloObjectConstraints::NextConstraint() {
  return CMarloConstraints::NextConstraint();
}

Marlo2SDK::IMarloConstraint* CMarloObjectConstraints::FindConstraint(const GUID& id) {
  return CMarloConstraints::FindConstraint(id);
}

void* CMarloObjectConstraints::EVF(const wchar_t* functionName, void* data) {
  return CMarloConstraints::EVF(functionName, data);
}

// Without an owner there is no goal to wait for, so it counts as reached; the setter then does
// nothing.
bool CMarloObjectConstraints::IkGoalReached() const {
  return m_owner != nullptr ? m_owner->IkGoalReached() : true;
}

void CMarloObjectConstraints::SetIkGoalReached(bool reached) {
  if (m_owner != nullptr) m_owner->SetIkGoalReached(reached);
}

// A missing value reads as off. The other on/off settings of this class follow the same rule.
bool CMarloObjectConstraints::GoalErrorEnabled() const {
  const bool* stored = ReadBool(kGoalErrorEnabled, m_goalErrorEnabled);
  return stored != nullptr && *stored;
}

void CMarloObjectConstraints::SetGoalErrorEnabled(bool enabled) {
  Write(kGoalErrorEnabled, enabled, m_goalErrorEnabled);
}

// The three goal errors share the GoalError helper, so the translation, rotation and scale errors
// all fall back to the same document tolerance when nothing is stored.
double CMarloObjectConstraints::GoalTransError() const {
  return GoalError(kGoalTransError, m_goalTransError);
}

void CMarloObjectConstraints::SetGoalTransError(double error) {
  Write(kGoalTransError, error, m_goalTransError);
}

double CMarloObjectConstraints::GoalRotError() const {
  return GoalError(kGoalRotError, m_goalRotError);
}

void CMarloObjectConstraints::SetGoalRotError(double error) {
  Write(kGoalRotError, error, m_goalRotError);
}

double CMarloObjectConstraints::GoalScaleError() const {
  return GoalError(kGoalScaleError, m_goalScaleError);
}

void CMarloObjectConstraints::SetGoalScaleError(double error) {
  Write(kGoalScaleError, error, m_goalScaleError);
}

bool CMarloObjectConstraints::GlobalConstraintEnabled() const {
  const bool* stored = ReadBool(kGlobalEnabled, m_globalEnabled);
  return stored != nullptr && *stored;
}

void CMarloObjectConstraints::SetGlobalConstraintEnabled(bool enabled) {
  Write(kGlobalEnabled, enabled, m_globalEnabled);
}

// A stored type wins if it lies in the range KeepPivotPlacement to ToTargetObject; a stored value
// outside it reads as 0. With nothing stored, the type follows from the target: no target or the
// object itself gives KeepPivotLocation, and another object gives ToTargetObject.
int CMarloObjectConstraints::GlobalConstraintTargetType() const {
  if (const int* stored = ReadInt(kGlobalConstraintTargetType, m_globalTargetType)) {
    return *stored >= KeepPivotPlacement && *stored <= ToTargetObject ? *stored : 0;
  }
  // Derived on every call: the target may change after the first read.
  const GUID target = GlobalConstraintTarget();
  // Without an owner the own id is nil, and then the two tests below amount to the same one.
  const GUID self = m_owner != nullptr ? m_owner->HostFace().Id() : GUID();
  return target == GUID() || target == self ? KeepPivotLocation : ToTargetObject;
}

void CMarloObjectConstraints::SetGlobalConstraintTargetType(int type) {
  // An out-of-range type is stored as 0 and not skipped. Any call therefore leaves a stored value,
  // and from then on the type is no longer derived from the target.
  const int stored = type >= KeepPivotPlacement && type <= ToTargetObject ? type : 0;
  Write(kGlobalConstraintTargetType, stored, m_globalTargetType);
}

GUID CMarloObjectConstraints::GlobalConstraintTarget() const {
  const GUID* stored = ReadUuid(kGlobalConstraintTarget, m_globalTarget);
  // The nil id stands for no target; GlobalConstraintTargetType relies on that.
  return stored != nullptr ? *stored : GUID();
}

void CMarloObjectConstraints::SetGlobalConstraintTarget(const GUID& targetId) {
  Write(kGlobalConstraintTarget, targetId, m_globalTarget);
}

// The fall-back mask 0 means that no axis is set when nothing is stored.
void CMarloObjectConstraints::GlobalConstraintTranslation(bool& x, bool& y, bool& z) const {
  ReadMask(kGlobalTranslation, 0, m_globalTranslation, x, y, z);
}

void CMarloObjectConstraints::SetGlobalConstraintTranslation(bool x, bool y, bool z) {
  Write(kGlobalTranslation, Mask(x, y, z), m_globalTranslation);
}

// Keeping only the pivot's location leaves rotation and scaling free.
void CMarloObjectConstraints::GlobalConstraintRotation(bool& x, bool& y, bool& z) const {
  // The mask is read first and then overruled for KeepPivotLocation. Only the answer changes: the
  // stored mask stays as it is and shows again once the type is another one.
  ReadMask(kGlobalRotation, 0, m_globalRotation, x, y, z);
  if (GlobalConstraintTargetType() == KeepPivotLocation) x = y = z = true;
}

void CMarloObjectConstraints::SetGlobalConstraintRotation(bool x, bool y, bool z) {
  Write(kGlobalRotation, Mask(x, y, z), m_globalRotation);
}

void CMarloObjectConstraints::GlobalConstraintScaling(bool& x, bool& y, bool& z) const {
  ReadMask(kGlobalScaling, 0, m_globalScaling, x, y, z);
  // The same rule as for rotation: all three axes answer true while the type is KeepPivotLocation,
  // whatever mask is stored.
  if (GlobalConstraintTargetType() == KeepPivotLocation) x = y = z = true;
}

void CMarloObjectConstraints::SetGlobalConstraintScaling(bool x, bool y, bool z) {
  Write(kGlobalScaling, Mask(x, y, z), m_globalScaling);
}

// A stored type wins over the axes, so axis changes made after SetJointType do not alter the
// answer. Without one, a single axis in exactly one of the three masks names the kind. Data with
// no joint values at all has translation 0, rotation AxisZ and scaling 0, which gives
// RotationJoint.
void CMarloObjectConstraints::JointType(int& type) const {
  if (const int* stored = ReadInt(kJointType, m_jointType)) {
    type = *stored >= NoJoint && *stored <= FreeJoint ? *stored : NoJoint;
    return;
  }
  // Derived on every call from the axes, which may change after the first
  // read.
  const int translation = JointTranslationMask();
  const int rotation = JointRotationMask();
  const int scaling = JointScalingMask();
  const int translationCount = AxisCount(translation);
  const int rotationCount = AxisCount(rotation);
  const int scalingCount = AxisCount(scaling);
  if (translationCount == 1 && rotationCount == 0 && scalingCount == 0) {
    type = TranslationJoint;
  } else if (rotationCount == 1 && translationCount == 0 && scalingCount == 0) {
    type = RotationJoint;
  } else if (scalingCount == 1 && translationCount == 0 && rotationCount == 0) {
    type = ScalingJoint;
  } else {
    // All other mixes end here: two axes of one kind, axes of two kinds, or no axis at all.
    type = FreeJoint;
  }
}

// Stores the type and brings the axes and the enabled flag in line with it. A single-axis kind
// ends with exactly one axis in its own mask and none in the other two. From a rotation about X to
// TranslationJoint, X is remembered, rotation and scaling are cleared, the translation mask is
// empty and so takes X.
void CMarloObjectConstraints::SetJointType(int type) {
  const int stored = type >= RotationJoint && type <= FreeJoint ? type : NoJoint;
  // The current type and its axis must be read before the clearing below, which would wipe the
  // mask they come from. A free joint or no joint leaves nothing to remember.
  int current = NoJoint;
  JointType(current);
  // The axis the joint had, so that switching between single-axis kinds
  // keeps it.
  int remembered = 0;
  if (current == RotationJoint) remembered = JointRotationMask();
  if (current == TranslationJoint) remembered = JointTranslationMask();
  if (current == ScalingJoint) remembered = JointScalingMask();

  if (stored == TranslationJoint || stored == RotationJoint || stored == ScalingJoint) {
    SetJointEnabled(true);
    int axes = 0;
    if (stored == TranslationJoint) {
      // Clearing stores a mask of 0 and does not remove the value. For rotation this matters,
      // since a missing mask would read as AxisZ again.
      SetJointRotationAxis(false, false, false);
      SetJointScalingAxis(false, false, false);
      axes = JointTranslationMask();
    } else if (stored == RotationJoint) {
      SetJointTranslationAxis(false, false, false);
      SetJointScalingAxis(false, false, false);
      axes = JointRotationMask();
    } else {
      SetJointTranslationAxis(false, false, false);
      SetJointRotationAxis(false, false, false);
      axes = JointScalingMask();
    }
    // The new kind's own mask comes first, and the remembered axis only fills an empty one.
    // Anything but one axis then becomes Z: a translation mask of X and Y counts 2 and ends as Z,
    // and so does an empty mask with nothing remembered.
    if (AxisCount(axes) == 0) axes = remembered;
    if (AxisCount(axes) != 1) axes = AxisZ;
    bool x = false;
    bool y = false;
    bool z = false;
    Unmask(axes, x, y, z);
    if (stored == TranslationJoint) SetJointTranslationAxis(x, y, z);
    if (stored == RotationJoint) SetJointRotationAxis(x, y, z);
    if (stored == ScalingJoint) SetJointScalingAxis(x, y, z);
  } else {
    // FreeJoint switches the joint on and NoJoint switches it off. The axis masks stay untouched,
    // so a later return to a single-axis kind can find its axis again.
    SetJointEnabled(stored == FreeJoint);
  }
  // Written last, because JointType above had to answer the old type.
  Write(kJointType, stored, m_jointType);
}

// Hands out the masks as they were read, with the default AxisZ for a rotation mask that is not
// stored.
void CMarloObjectConstraints::JointAxes(int& translation, int& rotation, int& scaling) const {
  translation = JointTranslationMask();
  rotation = JointRotationMask();
  scaling = JointScalingMask();
}

// Goes through the three axis setters, so only axis bits are stored. A stored joint type is not
// adjusted to the new masks.
void CMarloObjectConstraints::SetJointAxes(int translation, int rotation, int scaling) {
  bool x = false;
  bool y = false;
  bool z = false;
  Unmask(translation, x, y, z);
  SetJointTranslationAxis(x, y, z);
  Unmask(rotation, x, y, z);
  SetJointRotationAxis(x, y, z);
  Unmask(scaling, x, y, z);
  SetJointScalingAxis(x, y, z);
}

bool CMarloObjectConstraints::JointEnabled() const {
  const bool* stored = ReadBool(kJointEnabled, m_jointEnabled);
  return stored != nullptr && *stored;
}

void CMarloObjectConstraints::SetJointEnabled(bool enabled) {
  Write(kJointEnabled, enabled, m_jointEnabled);
}

bool CMarloObjectConstraints::CollisionDetectionEnabled() const {
  const bool* stored = ReadBool(kCollisionDetection, m_collisionDetection);
  return stored != nullptr && *stored;
}

void CMarloObjectConstraints::SetCollisionDetectionEnabled(bool enabled) {
  Write(kCollisionDetection, enabled, m_collisionDetection);
}

bool CMarloObjectConstraints::JointBoundsEnabled() const {
  const bool* stored = ReadBool(kJointBoundsEnabled, m_jointBoundsEnabled);
  return stored != nullptr && *stored;
}

void CMarloObjectConstraints::SetJointBoundsEnabled(bool enabled) {
  Write(kJointBoundsEnabled, enabled, m_jointBoundsEnabled);
}

int CMarloObjectConstraints::JointPriority() const {
  const int* stored = ReadInt(kJointPriority, m_jointPriority);
  return stored != nullptr ? *stored : 0;
}

void CMarloObjectConstraints::SetJointPriority(int priority) {
  Write(kJointPriority, priority, m_jointPriority);
}

// The run-time values live in the entity user data, through the owner.
XG_3dPoint CMarloObjectConstraints::IkTranslation() const {
  return m_owner != nullptr ? m_owner->IkTranslation() : XG_3dPoint(0.0, 0.0, 0.0);
}

void CMarloObjectConstraints::SetIkTranslation(const XG_3dPoint& translation) {
  if (m_owner != nullptr) m_owner->SetIkTranslation(translation);
}

XG_3dPoint CMarloObjectConstraints::IkRotation() const {
  return m_owner != nullptr ? m_owner->IkRotation() : XG_3dPoint(0.0, 0.0, 0.0);
}

void CMarloObjectConstraints::SetIkRotation(const XG_3dPoint& rotation) {
  if (m_owner != nullptr) m_owner->SetIkRotation(rotation);
}

XG_3dPoint CMarloObjectConstraints::IkScaling() const {
  return m_owner != nullptr ? m_owner->IkScaling() : XG_3dPoint(0.0, 0.0, 0.0);
}

void CMarloObjectConstraints::SetIkScaling(const XG_3dPoint& scaling) {
  if (m_owner != nullptr) m_owner->SetIkScaling(scaling);
}

namespace {

// Each table lists min and max in turn for x, y and z. ReadBounds picks the fall-back by the index
// being even or odd, so an entry out of order would get the wrong limit.
const wchar_t* const kTranslationBoundKeys[6] = {L"joint_trans_x_min", L"joint_trans_x_max",
                                                 L"joint_trans_y_min", L"joint_trans_y_max",
                                                 L"joint_trans_z_min", L"joint_trans_z_max"};
const wchar_t* const kRotationBoundKeys[6] = {L"joint_rot_x_min", L"joint_rot_x_max",
                                              L"joint_rot_y_min", L"joint_rot_y_max",
                                              L"joint_rot_z_min", L"joint_rot_z_max"};
const wchar_t* const kScalingBoundKeys[6] = {L"joint_scale_x_min", L"joint_scale_x_max",
                                             L"joint_scale_y_min", L"joint_scale_y_max",
                                             L"joint_scale_z_min", L"joint_scale_z_max"};

}  // namespace

// Built on the mask reader and not on ReadMask, so that the default for a missing value is kept in
// one place for this getter, JointAxes and JointType.
void CMarloObjectConstraints::JointTranslationAxis(bool& x, bool& y, bool& z) const {
  Unmask(JointTranslationMask(), x, y, z);
}

void CMarloObjectConstraints::SetJointTranslationAxis(bool x, bool y, bool z) {
  Write(kJointTranslationAxis, Mask(x, y, z), m_jointTranslationAxis);
}

void CMarloObjectConstraints::JointTranslationBounds(double& xMin, double& xMax, double& yMin,
                                                     double& yMax, double& zMin,
                                                     double& zMax) const {
  double values[6];
  ReadBounds(kTranslationBoundKeys, m_translationBounds, values);
  Unpack(values, xMin, xMax, yMin, yMax, zMin, zMax);
}

void CMarloObjectConstraints::SetJointTranslationBounds(double xMin, double xMax, double yMin,
                                                        double yMax, double zMin, double zMax) {
  WriteBounds(kTranslationBoundKeys, m_translationBounds, {xMin, xMax, yMin, yMax, zMin, zMax});
}

void CMarloObjectConstraints::JointRotationAxis(bool& x, bool& y, bool& z) const {
  Unmask(JointRotationMask(), x, y, z);
}

void CMarloObjectConstraints::SetJointRotationAxis(bool x, bool y, bool z) {
  Write(kJointRotationAxis, Mask(x, y, z), m_jointRotationAxis);
}

void CMarloObjectConstraints::JointRotationBounds(double& xMin, double& xMax, double& yMin,
                                                  double& yMax, double& zMin, double& zMax) const {
  double values[6];
  ReadBounds(kRotationBoundKeys, m_rotationBounds, values);
  Unpack(values, xMin, xMax, yMin, yMax, zMin, zMax);
}

void CMarloObjectConstraints::SetJointRotationBounds(double xMin, double xMax, double yMin,
                                                     double yMax, double zMin, double zMax) {
  WriteBounds(kRotationBoundKeys, m_rotationBounds, {xMin, xMax, yMin, yMax, zMin, zMax});
}

void CMarloObjectConstraints::JointScalingAxis(bool& x, bool& y, bool& z) const {
  Unmask(JointScalingMask(), x, y, z);
}

void CMarloObjectConstraints::SetJointScalingAxis(bool x, bool y, bool z) {
  Write(kJointScalingAxis, Mask(x, y, z), m_jointScalingAxis);
}

void CMarloObjectConstraints::JointScalingBounds(double& xMin, double& xMax, double& yMin,
                                                 double& yMax, double& zMin, double& zMax) const {
  double values[6];
  ReadBounds(kScalingBoundKeys, m_scalingBounds, values);
  Unpack(values, xMin, xMax, yMin, yMax, zMin, zMax);
}

void CMarloObjectConstraints::SetJointScalingBounds(double xMin, double xMax, double yMin,
                                                    double yMax, double zMin, double zMax) {
  WriteBounds(kScalingBoundKeys, m_scalingBounds, {xMin, xMax, yMin, yMax, zMin, zMax});
}

// Refuses the links that close a loop at once (a two-object cycle of targets,
// a direct parent link); longer chains are left to the motion solver.
bool CMarloObjectConstraints::IsValidConstraintTarget(const GUID& targetId,
                                                      const GUID& constraintType) const {
  if (m_owner == nullptr) return false;
  const GUID self = m_owner->HostFace().Id();
  // Besides refusing the object as its own target, this requires that the host finds the object by
  // its id, so a thing that is not among the host's objects cannot take a target.
  if (targetId == self || LookupObjectById(self) == nullptr) return false;
  const COrvexObject* target = LookupObjectById(targetId);
  if (target == nullptr) return false;

  // The target's own records and parent, as stored for the set this object
  // shows; only read, never written through these bindings.
  CMarloEntityUserData* data = CMarloEntityUserData::Cast(
      target->Attributes().GetUserData(CMarloEntityUserData::kUserDataId));
  // A target without user data, or without a node for the shown set, has no records or parent in
  // that set, so the two checks on its side are skipped.
  CZVK_XMLNode* animation = data != nullptr ? data->FindAnimation(m_owner->AnimationId()) : nullptr;
  if (animation != nullptr) {
    // The target already has a record that aims at this object: with A constrained to B, B may not
    // be constrained to A.
    if (CMarloConstraints::AnyRecordTargets(*animation, self)) return false;
    // The target is a child of this object, so following it would close the loop through the
    // parent link.
    if (CMarloEntityUserData::StoredParentUuid(*animation) == self) return false;
  }

  // The same loop seen from this side: an object that already moves with its parent may not also
  // be constrained to that parent.
  const GUID parent = m_owner->ObjectProperties()->ParentUuid();
  if (parent == targetId) return false;
  // A pivot may only follow another object's pivot when nothing else places it.
  if (constraintType == kMarloConstraintToPivot && parent != GUID()) return false;
  return true;
}

// The caches were read from the nodes, so they go stale with them. Dropping only the nodes would
// leave the getters answering from the element used before.
void CMarloObjectConstraints::ForgetNodes() {
  CMarloConstraints::ForgetNodes();
  InvalidateCache();
}

// Only marks the fields, and the next getter reads again. Each cached field of the class must be
// listed here; one left out would keep its old value after the data was replaced.
void CMarloObjectConstraints::InvalidateCache() {
  for (Cached<bool>* cache : {&m_goalErrorEnabled, &m_globalEnabled, &m_jointEnabled,
                              &m_collisionDetection, &m_jointBoundsEnabled}) {
    cache->toBeRead = true;
  }
  for (Cached<int>* cache : {&m_globalTargetType, &m_globalTranslation, &m_globalRotation,
                             &m_globalScaling, &m_jointType, &m_jointPriority,
                             &m_jointTranslationAxis, &m_jointRotationAxis, &m_jointScalingAxis}) {
    cache->toBeRead = true;
  }
  for (Cached<double>* cache : {&m_goalTransError, &m_goalRotError, &m_goalScaleError}) {
    cache->toBeRead = true;
  }
  m_globalTarget.toBeRead = true;
  for (int index = 0; index < 6; ++index) {
    m_translationBounds[index].toBeRead = true;
    m_rotationBounds[index].toBeRead = true;
    m_scalingBounds[index].toBeRead = true;
  }
}

// Gives null when nothing is stored, so that each caller applies its own default. A missing value
// is remembered too, through present, and is not looked up again until the cache is invalidated.
// The pointer leads into the cache field, so callers copy the value at once.
const bool* CMarloObjectConstraints::ReadBool(const wchar_t* key, Cached<bool>& cache) const {
  if (cache.toBeRead) {
    const CZVKVariant& value = PropertyValue(key);
    cache.present = !value.IsNull();
    cache.value = cache.present && value.AsBool();
    cache.toBeRead = false;
  }
  return cache.present ? &cache.value : nullptr;
}

const int* CMarloObjectConstraints::ReadInt(const wchar_t* key, Cached<int>& cache) const {
  if (cache.toBeRead) {
    const CZVKVariant& value = PropertyValue(key);
    cache.present = !value.IsNull();
    cache.value = cache.present ? value.AsInteger() : 0;
    cache.toBeRead = false;
  }
  return cache.present ? &cache.value : nullptr;
}

const double* CMarloObjectConstraints::ReadDouble(const wchar_t* key, Cached<double>& cache) const {
  if (cache.toBeRead) {
    const CZVKVariant& value = PropertyValue(key);
    cache.present = !value.IsNull();
    cache.value = cache.present ? value.AsDouble() : 0.0;
    cache.toBeRead = false;
  }
  return cache.present ? &cache.value : nullptr;
}

// A stored nil id and a missing value differ here, but GlobalConstraintTarget answers nil for
// both.
const GUID* CMarloObjectConstraints::ReadUuid(const wchar_t* key, Cached<GUID>& cache) const {
  if (cache.toBeRead) {
    const CZVKVariant& value = PropertyValue(key);
    cache.present = !value.IsNull();
    cache.value = cache.present ? value.AsUuid() : GUID();
    cache.toBeRead = false;
  }
  return cache.present ? &cache.value : nullptr;
}

// The key and the cache field must be the pair that the matching getter uses, or that getter would
// go on answering its old value. The field is filled after the store: if the store sets off
// ForgetNodes, a field filled earlier would be marked for reading again.
template <class T>
void CMarloObjectConstraints::Write(const wchar_t* key, const T& value, Cached<T>& cache) {
  // Without a "properties" element nothing is stored, yet the getters answer
  // the value set until the nodes are forgotten.
  SetPropertyValue(key, CZVKVariant(value));
  cache.value = value;
  cache.present = true;
  cache.toBeRead = false;
}

void CMarloObjectConstraints::ReadMask(const wchar_t* key, int fallback, Cached<int>& cache,
                                       bool& x, bool& y, bool& z) const {
  const int* stored = ReadInt(key, cache);
  Unmask(stored != nullptr ? *stored : fallback, x, y, z);
}

// Resolves each limit from its own key, then the shared bound, then the constant. With only
// joint_max_bound stored as 50, joint_trans_x_max gives 50 and joint_trans_x_min gives -100.
void CMarloObjectConstraints::ReadBounds(const wchar_t* const (&keys)[6],
                                         Cached<double> (&cache)[6], double (&values)[6]) const {
  // The two fall-backs are read on every call; only the six limits are kept.
  const CZVKVariant& minBound = PropertyValue(kJointMinBound);
  const CZVKVariant& maxBound = PropertyValue(kJointMaxBound);
  const double fallbacks[2] = {minBound.IsNull() ? kDefaultMinBound : minBound.AsDouble(),
                               maxBound.IsNull() ? kDefaultMaxBound : maxBound.AsDouble()};
  for (int index = 0; index < 6; ++index) {
    Cached<double>& limit = cache[index];
    if (limit.toBeRead) {
      const CZVKVariant& value = PropertyValue(keys[index]);
      // Even positions are minimums and odd ones maximums, so index % 2 picks the fall-back. The
      // resolved number is what gets cached, including one that came from a fall-back, and it
      // stays until the cache is invalidated.
      limit.value = value.IsNull() ? fallbacks[index % 2] : value.AsDouble();
      limit.present = true;
      limit.toBeRead = false;
    }
    values[index] = limit.value;
  }
}

void CMarloObjectConstraints::WriteBounds(const wchar_t* const (&keys)[6],
                                          Cached<double> (&cache)[6], const double (&values)[6]) {
  // Each limit is stored under its own key, so after this call the shared bounds no longer matter
  // for these six.
  for (int index = 0; index < 6; ++index) Write(keys[index], values[index], cache[index]);
}

int CMarloObjectConstraints::JointTranslationMask() const {
  const int* stored = ReadInt(kJointTranslationAxis, m_jointTranslationAxis);
  return stored != nullptr ? *stored : 0;
}

int CMarloObjectConstraints::JointRotationMask() const {
  const int* stored = ReadInt(kJointRotationAxis, m_jointRotationAxis);
  // Rotation is the only mask with a default axis. It applies only while nothing is stored; a
  // stored 0 means no rotation axis.
  return stored != nullptr ? *stored : AxisZ;
}

int CMarloObjectConstraints::JointScalingMask() const {
  const int* stored = ReadInt(kJointScalingAxis, m_jointScalingAxis);
  return stored != nullptr ? *stored : 0;
}

// The default follows the active document, which may change or go between
// calls, so it is never cached; only a stored value is.
double CMarloObjectConstraints::GoalError(const wchar_t* key, Cached<double>& cache) const {
  const double* stored = ReadDouble(key, cache);
  // Only the stored value passes through the cache field; the tolerance is fetched anew whenever
  // the field says that nothing is stored.
  return stored != nullptr ? *stored : DocumentAbsoluteTolerance();
}
