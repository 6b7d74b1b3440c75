#include "model/CMarloEntityWrapper.h"

#include <concepts>

#include "base/CMarloCoreContext.h"
#include "keyframes/CMarloExpressions.h"
#include "keyframes/CMarloKeyframes.h"
#include "model/CMarloConstraints.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloProperties.h"
#include "model/MarloDocumentState.h"

namespace {

// What CMarloEntityWrapper<T> asks of its user-data class.
template <class T>
concept SetNodeFinder = requires(T& data, const GUID& id) {
  { data.FindAnimation(id) } -> std::convertible_to<CZVK_XMLNode*>;
  data.AddAnimation(id);
  data.RemoveAnimation(id);
};
static_assert(SetNodeFinder<CMarloEntityUserData>);
static_assert(SetNodeFinder<CMarloDocumentUserData>);

}  // namespace

CMarloEntityWrapperBase::CMarloEntityWrapperBase(const GUID& animationId)
    : m_animationId(animationId) {}

CMarloEntityWrapperBase::~CMarloEntityWrapperBase() {
  delete m_properties;
  delete m_keyframes;
  delete m_constraints;
  delete m_expressions;
}

CQvVukVariant CMarloEntityWrapperBase::Key(int) const {
  m_key.SetValue(HostFace().Id());
  return m_key;
}

void CMarloEntityWrapperBase::NotifyModification() {
  IWrapperBase& host = HostFace();
  if (host.IsModified()) return;
  host.BeginModification();
  // The members' nodes point into the thing in the document; from now on
  // they are looked up in the copy.
  ForgetMemberNodes();
}

void CMarloEntityWrapperBase::DropMembers() {
  delete m_constraints;
  m_constraints = nullptr;
  delete m_keyframes;
  m_keyframes = nullptr;
  delete m_properties;
  m_properties = nullptr;
  delete m_expressions;
  m_expressions = nullptr;
}

void CMarloEntityWrapperBase::DropMembersOfSet(const GUID& animationId) {
  // A wrapper still at the nil id has not shown any set yet.
  if (m_animationId != GUID() && animationId == m_animationId) DropMembers();
}

void CMarloEntityWrapperBase::ForgetMemberNodes() {
  PropertiesObject()->ForgetNodes();
  KeyframesObject()->ForgetNodes();
  ConstraintsObject()->ForgetNodes();
  ExpressionsObject()->ForgetNodes();
}

Marlo2SDK::IMarloProperties* CMarloEntityWrapperBase::Properties() { return PropertiesObject(); }

Marlo2SDK::IMarloKeyframes* CMarloEntityWrapperBase::Keyframes() { return KeyframesObject(); }

Marlo2SDK::IMarloConstraints* CMarloEntityWrapperBase::Constraints() { return ConstraintsObject(); }

Marlo2SDK::IMarloExpressions* CMarloEntityWrapperBase::Expressions() { return ExpressionsObject(); }

GUID CMarloEntityWrapperBase::AnimationId() {
  if (m_animationId == GUID()) m_animationId = MarloActiveAnimationId();
  return m_animationId;
}

void CMarloEntityWrapperBase::SetAnimationId(const GUID& animationId) {
  m_animationId = animationId;
}

void CMarloEntityWrapperBase::BeforeModification() {
  CoreContext().SetFreshDocument(false);
  CoreContext().SetSleeping(false);
}

CMarloProperties* CMarloEntityWrapperBase::NewProperties() { return new CMarloProperties(this); }

CMarloConstraints* CMarloEntityWrapperBase::NewConstraints() { return new CMarloConstraints(this); }

CMarloProperties* CMarloEntityWrapperBase::PropertiesObject() {
  if (m_properties == nullptr) m_properties = NewProperties();
  return m_properties;
}

CMarloConstraints* CMarloEntityWrapperBase::ConstraintsObject() {
  if (m_constraints == nullptr) m_constraints = NewConstraints();
  return m_constraints;
}

CMarloKeyframes* CMarloEntityWrapperBase::KeyframesObject() {
  if (m_keyframes == nullptr) m_keyframes = new CMarloKeyframes(this);
  return m_keyframes;
}

CMarloExpressions* CMarloEntityWrapperBase::ExpressionsObject() {
  if (m_expressions == nullptr) m_expressions = new CMarloExpressions(this);
  return m_expressions;
}
