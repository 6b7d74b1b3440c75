#include "CMarloAnimations.h"

#include <XG_SimpleArray.h>

#include <memory>

#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "CZVK_XMLNode.h"
#include "IMarloDocumentProperties.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEntityEventWatcherTempSwitch.h"
#include "base/CMarloEventMachine.h"
#include "base/MarloStoredNames.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloEntityCache.h"
#include "model/CMarloTempDocumentDataLocation.h"
#include "model/CMarloWrapperCommitScope.h"

using namespace MarloStoredNames;

namespace Marlo2SDK {

// The binding of a handle: the process-wide document wrapper through a
// reference, or a private wrapper over data of the binding's own (another
// model's sets, or the snapshot the events compare with).
class CMarloAnimations::Impl {
 public:
  Impl() = default;
  // Lets an owned binding go: the reference first (the last one deletes the
  // process-wide wrapper, which records the undo step), then the private
  // wrapper, its location and its data.
  ~Impl() {
    if (!ownsBinding) return;
    delete reference;
    delete privateWrapper;
    delete privateLocation;
    delete privateData;
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  CMarloDocumentWrapper& Wrapper() const {
    return privateWrapper != nullptr ? *privateWrapper : *reference->Wrapper();
  }
  // The data as they are, for reading; never null for the wrappers bound here.
  const CMarloDocumentUserData& Data() const { return *Wrapper().UserData(true); }

  // Position of GetNextAnimation among the children of "animations"; -1
  // before the first call after a reset. Kept as an index, so that no change
  // of the tree can leave it pointing at a freed node.
  int next = -1;
  // GetNextAnimation ran past the last set.
  bool ended = false;
  bool ownsBinding = false;
  CMarloDocumentWrapperRef* reference = nullptr;
  CMarloDocumentWrapper* privateWrapper = nullptr;
  CMarloTempDocumentDataLocation* privateLocation = nullptr;
  CMarloDocumentUserData* privateData = nullptr;
};

namespace {

const wchar_t kAnimationsPath[] = L"marlo_document_data/animations";

const CZVK_XMLNode* AnimationsNode(const CMarloDocumentUserData& data) {
  return const_cast<CZVK_XMLRootNode&>(data.Root()).NodeAtPath(kAnimationsPath, false);
}

// The id and name of a set node; false when it lacks either.
bool SetOf(const CZVK_XMLNode& node, GUID& id, CZVKString& name) {
  const CZVK_XMLProperty* idProperty = node.GetNamedProperty(kAnimationId);
  const CZVK_XMLProperty* nameProperty = node.GetNamedProperty(kAnimationName);
  if (idProperty == nullptr || nameProperty == nullptr) return false;
  id = idProperty->AsUuid();
  name = nameProperty->GetValue().AsString();
  return true;
}

// Calls visit(id, name) for every complete set node, in order.
template <class Visit>
void ForEachSet(const CMarloDocumentUserData& data, Visit visit) {
  const CZVK_XMLNode* animations = AnimationsNode(data);
  if (animations == nullptr) return;
  for (const CZVK_XMLNode* child = animations->GetFirstChild(); child != nullptr;
       child = child->GetNextSibling()) {
    GUID id = GUID();
    CZVKString name;
    if (SetOf(*child, id, name)) visit(id, name);
  }
}

// The set node's name; false when the set or its name is missing.
bool NameOf(const CMarloDocumentUserData& data, const GUID& id, CZVKString& name) {
  const CZVK_XMLNode* node = data.FindAnimationNode(id);
  const CZVK_XMLProperty* property =
      node != nullptr ? node->GetNamedProperty(kAnimationName) : nullptr;
  if (property == nullptr) return false;
  name = property->GetValue().AsString();
  return true;
}

bool IsEmpty(const wchar_t* name) { return name == nullptr || name[0] == L'\0'; }

// The kinds whose entities keep data per set, in the order they are walked.
// A named view (3) has no enumerator and no handle yet.
constexpr int kSetKinds[] = {CMarloEntity::Object, CMarloEntity::View,  3,
                             CMarloEntity::Layer,  CMarloEntity::Light, CMarloEntity::Content};

// Copied: the cache's lists change when a handle's commit dirties it.
XG_SimpleArray<GUID> AnimatedIds(int kind) {
  CMarloEntityCache& cache = CoreContext().EntityCache();
  switch (kind) {
    case CMarloEntity::Object:
      return cache.Objects();
    case CMarloEntity::View:
      return cache.Views();
    case 3:
      return cache.NamedViews();
    case CMarloEntity::Layer:
      return cache.Layers();
    case CMarloEntity::Light:
      return cache.Lights();
    case CMarloEntity::Content:
      return cache.Contents();
    default:
      return XG_SimpleArray<GUID>();
  }
}

// Runs the operation on a handle of every animated entity of the set kinds;
// things whose handle cannot be made are skipped.
template <class Operation>
void ForEachAnimatedEntity(Operation operation) {
  for (const int kind : kSetKinds) {
    const XG_SimpleArray<GUID> ids = AnimatedIds(kind);
    for (int i = 0; i < ids.Count(); ++i) {
      std::unique_ptr<CMarloEntity> handle(
          Entity(ids[i], static_cast<CMarloEntity::eEntityType>(kind)));
      if (handle != nullptr) operation(*handle);
    }
  }
}

// Keeps the event machine off while it lives and puts back the state it
// found, however the scope is left.
class EventMachineOffScope {
 public:
  EventMachineOffScope() : m_wasEnabled(CoreContext().EventMachine().IsEnabled()) {
    CoreContext().EventMachine().Enable(false);
  }
  ~EventMachineOffScope() { CoreContext().EventMachine().Enable(m_wasEnabled); }
  EventMachineOffScope(const EventMachineOffScope&) = delete;
  EventMachineOffScope& operator=(const EventMachineOffScope&) = delete;

 private:
  bool m_wasEnabled;
};

CMarloAnimations::Impl* NewLiveBinding(bool recordUndo) {
  auto* binding = new CMarloAnimations::Impl();
  binding->ownsBinding = true;
  binding->reference = new CMarloDocumentWrapperRef(recordUndo);
  return binding;
}

}  // namespace

CMarloAnimations::CMarloAnimations() : m_impl(NewLiveBinding(true)), m_owned(true) {}

CMarloAnimations::CMarloAnimations(XG_BinaryArchive& archive, bool& read) : m_owned(true) {
  m_impl = new Impl();
  m_impl->ownsBinding = true;
  m_impl->privateData = new CMarloDocumentUserData();
  m_impl->privateLocation = new CMarloTempDocumentDataLocation(*m_impl->privateData);
  // Without undo: a step over data that go with the handle could not be
  // undone once the handle is gone.
  m_impl->privateWrapper = new CMarloDocumentWrapper(*m_impl->privateLocation, L"", false);
  // A tree read in part, text kept unread, or a tree whose active set is
  // none of its sets (what a damaged text repairs to) is no set list to use.
  CMarloDocumentUserData& data = *m_impl->privateData;
  read = data.Read(archive) && !data.HoldsUnreadText() &&
         data.FindAnimationNode(data.CurrentAnimationId()) != nullptr;
  if (!read) data.InitDefaults();
}

CMarloAnimations::CMarloAnimations(const Impl& binding)
    : m_impl(const_cast<Impl*>(&binding)), m_owned(false) {}

CMarloAnimations::~CMarloAnimations() {
  CommitChanges();
  if (m_owned) delete m_impl;
}

GUID CMarloAnimations::ActiveAnimation() const { return m_impl->Data().CurrentAnimationId(); }

bool CMarloAnimations::FindAnimation(const GUID& id) const {
  CZVKString name;
  return NameOf(m_impl->Data(), id, name);
}

bool CMarloAnimations::AnimationName(const GUID& id, CZVKString& name) const {
  return NameOf(m_impl->Data(), id, name);
}

void CMarloAnimations::ResetAnimationEnumerator() {
  m_impl->next = -1;
  m_impl->ended = false;
}

bool CMarloAnimations::GetNextAnimation(GUID& id, CZVKString& name) {
  if (m_impl->ended) return false;
  const CZVK_XMLNode* animations = AnimationsNode(m_impl->Data());
  if (animations == nullptr) return false;
  if (m_impl->next < 0) m_impl->next = 0;
  const CZVK_XMLNode* child = animations->GetFirstChild();
  for (int i = 0; i < m_impl->next && child != nullptr; ++i) child = child->GetNextSibling();
  if (child == nullptr) {
    m_impl->ended = true;
    return false;
  }
  ++m_impl->next;
  GUID childId = GUID();
  CZVKString childName;
  if (!SetOf(*child, childId, childName)) return false;
  id = childId;
  name = childName;
  return true;
}

GUID CMarloAnimations::AddAnimation(const wchar_t* name, const GUID& id) {
  if (IsEmpty(name)) return GUID();
  GUID setId = id;
  if (setId == GUID() && UuidCreate(&setId) != RPC_S_OK) return GUID();
  if (FindAnimation(setId)) return setId;
  // Nothing is modified for data that cannot take a set.
  if (AnimationsNode(m_impl->Data()) == nullptr) return GUID();
  CMarloDocumentUserData* data = m_impl->Wrapper().ModifiableUserData();
  return data != nullptr && data->AddAnimation(setId, name) ? setId : GUID();
}

bool CMarloAnimations::RenameAnimation(const GUID& id, const wchar_t* name) {
  if (IsEmpty(name)) return false;
  ResetAnimationEnumerator();
  bool taken = false;
  ForEachSet(m_impl->Data(), [&](const GUID& setId, const CZVKString& setName) {
    if (setId != id && setName.EqualsNoCase(name)) taken = true;
  });
  if (taken || !FindAnimation(id)) return false;
  CMarloDocumentUserData* data = m_impl->Wrapper().ModifiableUserData();
  CZVK_XMLNode* node = data != nullptr ? data->FindAnimationNode(id) : nullptr;
  CZVK_XMLProperty* property = node != nullptr ? node->GetNamedProperty(kAnimationName) : nullptr;
  if (property == nullptr) return false;
  property->SetValue(CZVKVariant(CZVKString(name)));
  return true;
}

bool CMarloAnimations::DuplicateAnimation(const GUID& fromId, const GUID& toId) {
  if (fromId == toId) return true;
  {
    CMarloDocument document;
    if (!document.DuplicateAnimation(fromId, toId)) return false;
  }
  ForEachAnimatedEntity([&](CMarloEntity& entity) { entity.DuplicateAnimation(fromId, toId); });
  return true;
}

bool CMarloAnimations::DeleteAnimation(const GUID& id) {
  ResetAnimationEnumerator();
  int count = 0;
  ForEachSet(m_impl->Data(), [&](const GUID&, const CZVKString&) { ++count; });
  // Without a set of the id, the entities' data of the active set would go.
  if (count < 2 || !FindAnimation(id)) return false;

  // An entity removes only its active set's data.
  const GUID wasActive = ActiveAnimation();
  if (id != wasActive) SetActiveAnimation(id);

  {
    // No sink hears the entities lose their data one by one.
    const EventMachineOffScope eventsOff;
    ForEachAnimatedEntity([](CMarloEntity& entity) { entity.DestroyAnimation(false); });
  }

  if (CMarloDocumentUserData* data = m_impl->Wrapper().ModifiableUserData()) {
    data->RemoveAnimation(id);
  }

  ResetAnimationEnumerator();
  GUID first = GUID();
  ForEachSet(m_impl->Data(), [&](const GUID& setId, const CZVKString&) {
    if (first == GUID()) first = setId;
  });
  const GUID activate = id == wasActive ? first : wasActive;
  { const CMarloWrapperCommitScope scope(m_impl->Wrapper()); }
  SetActiveAnimation(activate);
  return true;
}

void CMarloAnimations::SetActiveAnimation(const GUID& id) {
  if (id == GUID() || id == ActiveAnimation() || !FindAnimation(id)) return;
  CMarloDocumentUserData* data = m_impl->Wrapper().ModifiableUserData();
  if (data == nullptr) return;
  // Both refreshes pose the scene: no user edit for the entity event watcher.
  const CMarloEntityEventWatcherTempSwitch watcherOff;

  int tick = 0;
  {
    // Every animated entity goes to its start in the set shown so far.
    CMarloDocument document;
    IMarloDocumentProperties* properties = document.DocumentProperties();
    tick = properties->CurrentTick();
    properties->SetCurrentTick(0);
    document.RefreshScene();
  }

  data->SetCurrentAnimation(id);
  // Which things are animated depends on the set: the refresh below must
  // pose those of the new one, not those the cache listed for the old.
  CoreContext().MarkEntityCacheDirty();

  // The chains and their solutions belong to the set shown before.
  CoreContext().ResetIkModel();
  CMarloDocument document;
  document.DocumentProperties()->SetCurrentTick(tick);
  document.RefreshScene();
}

void CMarloAnimations::SetToDefaults() {
  ResetAnimationEnumerator();
  if (CMarloDocumentUserData* data = m_impl->Wrapper().ModifiableUserData()) data->InitDefaults();
}

void CMarloAnimations::UndoModification() {
  ResetAnimationEnumerator();
  m_impl->Wrapper().UndoModification();
}

bool CMarloAnimations::Write(XG_BinaryArchive& archive) const {
  return m_impl->Data().Write(archive);
}

bool CMarloAnimations::Read(XG_BinaryArchive& archive) {
  { const CMarloWrapperCommitScope scope(m_impl->Wrapper()); }
  if (m_owned) delete m_impl;
  // A model being read is no edit: no undo step, and no events.
  m_impl = NewLiveBinding(false);
  m_owned = true;
  CMarloDocumentUserData* data = m_impl->Wrapper().ModifiableUserData();
  if (data == nullptr) return false;
  data->InitDefaults();
  return data->Read(archive);
}

void CMarloAnimations::CommitChanges() {
  CMarloDocumentWrapper& wrapper = m_impl->Wrapper();
  // Only the outermost user of a recorded modification tells the sinks; the
  // snapshot is the state the changes are measured from.
  if (!wrapper.IsModified() || !wrapper.IsSoleReference() || !wrapper.RecordsUndo()) return;
  const CMarloDocumentUserData* snapshot = wrapper.SavedData();
  if (snapshot == nullptr) return;

  // Read only: the location wants a writable object.
  CMarloTempDocumentDataLocation location(const_cast<CMarloDocumentUserData&>(*snapshot));
  CMarloDocumentWrapper oldWrapper(location, L"", false);
  Impl oldBinding;
  oldBinding.privateWrapper = &oldWrapper;
  const CMarloAnimations oldSets(oldBinding);

  CMarloEventMachine& events = CoreContext().EventMachine();
  const CMarloDocumentUserData& now = m_impl->Data();
  ForEachSet(*snapshot, [&](const GUID& id, const CZVKString& oldName) {
    if (now.FindAnimationNode(id) == nullptr) {
      events.OnAnimationSetDeleted(oldSets, *this, id);
      return;
    }
    CZVKString name;
    NameOf(now, id, name);
    // A change of letter case alone is a rename too, so that the interface
    // shows the new spelling.
    if (name.Compare(oldName.AsWide()) != 0) events.OnAnimationSetRenamed(oldSets, *this, id);
  });
  ForEachSet(now, [&](const GUID& id, const CZVKString&) {
    if (snapshot->FindAnimationNode(id) == nullptr) events.OnAnimationSetAdded(oldSets, *this, id);
  });
  if (snapshot->CurrentAnimationId() != now.CurrentAnimationId()) {
    events.OnActiveAnimationSetChanged(oldSets, *this);
  }
}

}  // namespace Marlo2SDK
