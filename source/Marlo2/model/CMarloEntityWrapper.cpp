#include "model/CMarloEntityWrapper.h"

#include <COrvexEventWatcher.h>

#include <concepts>
#include <initializer_list>
#include <mutex>
#include <unordered_set>
#include <vector>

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

// The entity wrappers alive, and the host watcher that tells them of the
// host's undo and redo. The host puts back copies of its own of objects,
// table records and plug-in data, so the members of a wrapper that outlives
// the step would go on reading what the step took away. The watcher exists
// while any wrapper does.
class LivingEntityWrappers : public COrvexEventWatcher {
 public:
  LivingEntityWrappers() {
    Register();
    Enable(true);
  }

  void UndoEvent(undo_event type, COrvexDoc&, unsigned int) override {
    if (type != end_undo && type != end_redo) return;
    for (CMarloEntityWrapperBase* wrapper : Snapshot()) wrapper->AfterHostUndo();
  }

  static void Add(CMarloEntityWrapperBase* wrapper) {
    std::lock_guard<std::mutex> lock(Guard());
    if (Instance() == nullptr) Instance() = new LivingEntityWrappers;
    Instance()->m_wrappers.insert(wrapper);
  }

  static void Remove(CMarloEntityWrapperBase* wrapper) {
    std::lock_guard<std::mutex> lock(Guard());
    LivingEntityWrappers* living = Instance();
    if (living == nullptr) return;
    living->m_wrappers.erase(wrapper);
    if (!living->m_wrappers.empty()) return;
    delete living;
    Instance() = nullptr;
  }

 private:
  static std::mutex& Guard() {
    static std::mutex guard;
    return guard;
  }
  static LivingEntityWrappers*& Instance() {
    static LivingEntityWrappers* living = nullptr;
    return living;
  }
  // Reading again makes and deletes no wrappers, but the list is copied all
  // the same, so that nothing a wrapper does can invalidate the walk.
  std::vector<CMarloEntityWrapperBase*> Snapshot() const {
    std::lock_guard<std::mutex> lock(Guard());
    return {m_wrappers.begin(), m_wrappers.end()};
  }

  // A set: scenes hold thousands of wrappers, each leaving on its own.
  std::unordered_set<CMarloEntityWrapperBase*> m_wrappers;
};

}  // namespace

CMarloEntityWrapperBase::CMarloEntityWrapperBase(const GUID& animationId)
    : m_animationId(animationId) {
  LivingEntityWrappers::Add(this);
}

CMarloEntityWrapperBase::~CMarloEntityWrapperBase() {
  LivingEntityWrappers::Remove(this);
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
  for (CMarloUserDataXmlImpl* member : std::initializer_list<CMarloUserDataXmlImpl*>{
           m_constraints, m_keyframes, m_properties, m_expressions}) {
    if (member != nullptr) member->ReadAgain();
  }
}

void CMarloEntityWrapperBase::AfterHostUndo() {
  HostFace().Rebind();
  DropMembers();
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
