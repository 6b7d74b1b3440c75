/*
 * Gives objects and lights their settings and constraints, and answers the questions asked of them
 * at every pose without searching the stored data each time. NewProperties and NewConstraints fix
 * the concrete types that the typed getters cast to. HasShapeKeys keeps its answer against the
 * keyframes node and its bindings, while ShowsAnimation and HasExpressions share one record,
 * m_seen, which SeenOf resets before either of them trusts it. The IK accessors keep nothing here
 * and fetch the entity user data on each call.
 */
#include "model/CMarloSolidEntityWrapper.h"

#include "CMarloAnimatableProperty.h"
#include "CZVK_XMLNode.h"
#include "IMarloExpressions.h"
#include "keyframes/CMarloKeyframes.h"
#include "model/CMarloObjectConstraints.h"
#include "model/CMarloObjectProperties.h"

CMarloSolidEntityWrapper::CMarloSolidEntityWrapper(const GUID& animationId)
    : CMarloEntityWrapper<CMarloEntityUserData>(animationId) {}

CMarloSolidEntityWrapper::~CMarloSolidEntityWrapper() = default;

CMarloProperties* CMarloSolidEntityWrapper::NewProperties() {
  return new CMarloObjectProperties(this);
}

CMarloConstraints* CMarloSolidEntityWrapper::NewConstraints() {
  return new CMarloObjectConstraints(this);
}

CMarloObjectProperties* CMarloSolidEntityWrapper::ObjectProperties() {
  // The cast is unchecked: it holds only while NewProperties, here or in a derived wrapper, makes
  // a CMarloObjectProperties. ObjectConstraints leans on NewConstraints in the same way.
  return static_cast<CMarloObjectProperties*>(PropertiesObject());
}

CMarloObjectConstraints* CMarloSolidEntityWrapper::ObjectConstraints() {
  return static_cast<CMarloObjectConstraints*>(ConstraintsObject());
}

// Through the object interfaces, so that callers can take them as the object
// settings and object constraints they are.
Marlo2SDK::IMarloProperties* CMarloSolidEntityWrapper::Properties() {
  return static_cast<Marlo2SDK::IMarloObjectProperties*>(ObjectProperties());
}

Marlo2SDK::IMarloConstraints* CMarloSolidEntityWrapper::Constraints() {
  return static_cast<Marlo2SDK::IMarloObjectConstraints*>(ObjectConstraints());
}

bool CMarloSolidEntityWrapper::HasShapeKeys() {
  CMarloKeyframes& keyframes = *KeyframesObject();
  const CZVK_XMLNode* node = keyframes.ChildNode(0);
  if (node == nullptr) return false;
  // The address alone would not do, since the same node can change its content and a new node can
  // take a freed one's address. With an answer kept at node generation 7 and binding generation 3,
  // a node now at 8 is counted again.
  if (m_shapeKeys.node == node && m_shapeKeys.nodeGeneration == node->Generation() &&
      m_shapeKeys.bindingGeneration == keyframes.BindingGeneration()) {
    return m_shapeKeys.found;
  }
  // Taken before the count, so that a change made while counting shows up in the check below.
  const std::uint64_t generation = node->Generation();
  const bool found = keyframes.KeyframeCount(Marlo2SDK::MarloPropertyIds::Geometry) > 0;
  // Reading makes the bindings of keys met for the first time, which raises
  // the list's generation; the node must have stayed as it was.
  if (keyframes.ChildNode(0) == node && node->Generation() == generation) {
    // The binding generation is read after the count, not before. If counting raises it from 3 to
    // 4, keeping 3 would make the next call miss for no reason.
    m_shapeKeys = {node, generation, keyframes.BindingGeneration(), found};
  }
  return found;
}

CMarloSolidEntityWrapper::UserDataSeen& CMarloSolidEntityWrapper::SeenOf(
    const CMarloEntityUserData& data) {
  const CZVK_XMLRootNode& root = data.Root();
  const GUID set = AnimationId();
  // A change of tree, generation or shown set drops both answers at once, because the fresh record
  // has both known flags false. The reference handed back is to m_seen itself, so a later call can
  // overwrite what it shows.
  if (m_seen.root != &root || m_seen.generation != root.Generation() ||
      m_seen.animationId != set) {
    m_seen = UserDataSeen{&root, root.Generation(), set};
  }
  return m_seen;
}

bool CMarloSolidEntityWrapper::ShowsAnimation() {
  CMarloEntityUserData* data = TypedHostFace().UserData(true);
  if (data == nullptr) return false;
  UserDataSeen& seen = SeenOf(*data);
  if (!seen.animatedKnown) {
    // A set that is not found is remembered too, so things without animation are searched once per
    // state of the data.
    seen.animated = data->FindAnimation(seen.animationId) != nullptr;
    seen.animatedKnown = true;
  }
  return seen.animated;
}

bool CMarloSolidEntityWrapper::HasExpressions() {
  const CMarloEntityUserData* data = TypedHostFace().UserData(true);
  // Without user data there is no tree to tie an answer to, so this path counts on every call.
  if (data == nullptr) return Expressions()->ExpressionCount() > 0;
  if (SeenOf(*data).expressionsKnown) return m_seen.expressions;
  // SeenOf has just brought m_seen up to date, so this is the data's generation before the count.
  const std::uint64_t generation = m_seen.generation;
  const bool found = Expressions()->ExpressionCount() > 0;
  // Kept only when the reading left the data as it was.
  if (TypedHostFace().UserData(true) == data && data->Root().Generation() == generation) {
    // If the count moved the generation, say from 12 to 13, the answer is still returned but not
    // kept, and the next call counts again.
    m_seen.expressions = found;
    m_seen.expressionsKnown = true;
  }
  return found;
}

XG_3dPoint CMarloSolidEntityWrapper::IkTranslation() const {
  const CMarloEntityUserData* data = TypedHostFace().UserData(true);
  return data != nullptr ? data->IkTranslation() : XG_3dPoint(0.0, 0.0, 0.0);
}

void CMarloSolidEntityWrapper::SetIkTranslation(const XG_3dPoint& translation) {
  if (CMarloEntityUserData* data = TypedHostFace().UserData(true)) {
    data->SetIkTranslation(translation);
  }
}

XG_3dPoint CMarloSolidEntityWrapper::IkRotation() const {
  const CMarloEntityUserData* data = TypedHostFace().UserData(true);
  return data != nullptr ? data->IkRotation() : XG_3dPoint(0.0, 0.0, 0.0);
}

void CMarloSolidEntityWrapper::SetIkRotation(const XG_3dPoint& rotation) {
  if (CMarloEntityUserData* data = TypedHostFace().UserData(true)) data->SetIkRotation(rotation);
}

// New user data starts at (1, 1, 1); a thing without any reads (0, 0, 0).
XG_3dPoint CMarloSolidEntityWrapper::IkScaling() const {
  const CMarloEntityUserData* data = TypedHostFace().UserData(true);
  return data != nullptr ? data->IkScaling() : XG_3dPoint(0.0, 0.0, 0.0);
}

void CMarloSolidEntityWrapper::SetIkScaling(const XG_3dPoint& scaling) {
  if (CMarloEntityUserData* data = TypedHostFace().UserData(true)) data->SetIkScaling(scaling);
}

bool CMarloSolidEntityWrapper::IkGoalReached() const {
  const CMarloEntityUserData* data = TypedHostFace().UserData(true);
  return data == nullptr || data->IkGoalReached();
}

void CMarloSolidEntityWrapper::SetIkGoalReached(bool reached) {
  if (CMarloEntityUserData* data = TypedHostFace().UserData(true)) data->SetIkGoalReached(reached);
}

void CMarloSolidEntityWrapper::SetForceTransform(bool force) {
  if (CMarloEntityUserData* data = TypedHostFace().UserData(true)) data->SetForceTransform(force);
}

CMarloSolidEntityWrapper& CMarloSolidEntityWrapper::Of(const Marlo2SDK::CMarloSolidEntity& entity) {
  // The cast goes from the CAccess base to the whole wrapper without a check, so the handle's
  // access part must belong to a CMarloSolidEntityWrapper.
  return static_cast<CMarloSolidEntityWrapper&>(entity.Access());
}
