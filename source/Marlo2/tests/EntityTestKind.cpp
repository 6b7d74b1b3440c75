/*
 * Gives tests an entity kind that keeps its Marlo data on a document object's attributes and edits
 * it copy on write. Reads go to the bound attributes until a first change makes a working copy;
 * Commit writes that copy to the object found again by document serial number and id, then binds
 * to the stored attributes. Handles of one object share a counted wrapper from the map, while
 * private handles own their wrapper and attributes and stay out of it. Deleting a handle commits
 * first, and a commit that finds no object drops the pending changes.
 */
#include "EntityTestKind.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>

namespace marlo_testing {

namespace {

CMarloEntityUserData* EntityDataOf(const COrvexObjectAttributes* attributes) {
  if (attributes == nullptr) return nullptr;
  return CMarloEntityUserData::Cast(attributes->GetUserData(CMarloEntityUserData::kUserDataId));
}

// Readers of objects without data see this one; it is never written.
CMarloEntityUserData& DefaultEntityData() {
  // Left to the process: user data must not outlive the XML allocator's pools
  // at exit.
  static CMarloEntityUserData* data = [] {
    auto* made = new CMarloEntityUserData;
    made->InitDefaults();
    return made;
  }();
  return *data;
}

}  // namespace

TestObjectWrapper::TestObjectWrapper(const COrvexObject& object)
    : m_bound(&object.Attributes()), m_id(object.ModelObjectId()) {
  if (const COrvexDoc* doc = object.Document()) m_docSerial = doc->RuntimeSerialNumber();
}

TestObjectWrapper::TestObjectWrapper(const COrvexDoc& doc, const COrvexObjectAttributes& attributes,
                                     const GUID& animationId)
    : CMarloSolidEntityWrapper(animationId),
      m_bound(&attributes),
      m_id(attributes.ObjectId()),
      m_docSerial(doc.RuntimeSerialNumber()) {}

TestObjectWrapper::~TestObjectWrapper() {
  Commit();
  DropWorkingCopy();
}

const void* TestObjectWrapper::HostObject() const {
  return m_workingCopy != nullptr ? m_workingCopy : m_bound;
}

COrvexObjectAttributes* TestObjectWrapper::WorkingCopy() {
  if (m_workingCopy == nullptr && m_bound != nullptr) {
    m_workingCopy = new COrvexObjectAttributes(*m_bound);
  }
  return m_workingCopy;
}

void TestObjectWrapper::DropWorkingCopy() {
  delete m_workingCopy;
  m_workingCopy = nullptr;
}

CMarloEntityUserData* TestObjectWrapper::UserData(bool noDefault) const {
  CMarloEntityUserData* data =
      EntityDataOf(static_cast<const COrvexObjectAttributes*>(HostObject()));
  if (data != nullptr || noDefault) return data;
  return &DefaultEntityData();
}

// Data already in the working copy is returned without a notice. The members are told only when
// the data they may hold nodes of has been replaced: by a fresh copy of the attributes, or by data
// attached here for the first time.
CMarloEntityUserData* TestObjectWrapper::ModifiableUserData() {
  if (m_bound == nullptr) return nullptr;
  if (CMarloEntityUserData* data = EntityDataOf(m_workingCopy)) return data;
  // Read before WorkingCopy(), which makes the copy and would leave this false every time.
  const bool justMade = m_workingCopy == nullptr;
  COrvexObjectAttributes* current = WorkingCopy();
  if (CMarloEntityUserData* data = EntityDataOf(current)) {
    if (justMade) OnBeforeModification();
    return data;
  }
  auto* data = new CMarloEntityUserData;
  // Only a successful attach hands the data to the attributes; after a refusal it still belongs to
  // this method.
  if (!current->AttachUserData(data)) {
    delete data;
    return nullptr;
  }
  data->InitDefaults();
  OnBeforeModification();
  return data;
}

bool TestObjectWrapper::RemoveUserData() {
  if (!HasUserData()) return true;
  const bool justMade = m_workingCopy == nullptr;
  COrvexObjectAttributes* current = WorkingCopy();
  if (current == nullptr) return false;
  // The working copy exists by now, so this yields the copy's data and leaves the bound attributes
  // as they are until Commit.
  CMarloEntityUserData* data = ModifiableUserData();
  if (data == nullptr || !current->DetachUserData(data)) {
    if (justMade) DropWorkingCopy();
    return false;
  }
  // The members let their nodes go while the detached data still exists; deleting it first would
  // leave them with freed nodes.
  OnBeforeModification();
  delete data;
  return true;
}

void TestObjectWrapper::UndoModification() { DropWorkingCopy(); }

// The document and object are looked up anew, as either may have gone since the wrapper was made.
// A failed write also drops the working copy, so its changes are not tried again.
bool TestObjectWrapper::Commit() {
  if (m_workingCopy == nullptr) return false;
  COrvexDoc* doc = OrvexApp().GetDocument(m_docSerial);
  const COrvexObject* object = doc != nullptr ? doc->LookupObject(m_id) : nullptr;
  if (object == nullptr) {
    DropWorkingCopy();
    return false;
  }
  // The count goes up in the working copy before the write, so the stored data carries it: a
  // record at 1 is stored with 2.
  if (HasUserData()) {
    if (CMarloEntityUserData* data = ModifiableUserData()) {
      data->SetCopyCount(data->CopyCount() + 1);
    }
  }
  const bool written = doc->ModifyObjectAttributes(object, *m_workingCopy);
  DropWorkingCopy();
  if (written) Rebind();
  return written;
}

// When the document or object is gone nothing is bound: reads then get the default data and
// ModifiableUserData answers null.
void TestObjectWrapper::Rebind() {
  COrvexDoc* doc = OrvexApp().GetDocument(m_docSerial);
  const COrvexObject* object = doc != nullptr ? doc->LookupObject(m_id) : nullptr;
  m_bound = object != nullptr ? &object->Attributes() : nullptr;
}

void TestObjectWrapper::OnBeforeModification() {
  // The members may hold nodes of the data as it was before the copy (or of
  // data just detached): they look them up again.
  ForgetMemberNodes();
  BeforeModification();
}

CZVKQvWrapperMap<TestObjectWrapper>& TestWrapperMap() {
  static CZVKQvWrapperMap<TestObjectWrapper> map;
  return map;
}

// A new wrapper starts at zero references, so the first handle brings it to 1 and a second handle
// of the same object to 2.
TestObject::TestObject(const COrvexObject& object) {
  CZVKQvWrapperMap<TestObjectWrapper>& map = TestWrapperMap();
  m_wrapper = map.Find(object.ModelObjectId());
  if (m_wrapper == nullptr) {
    m_wrapper = new TestObjectWrapper(object);
    map.Add(m_wrapper);
  }
  m_wrapper->AddReference();
}

TestObject::TestObject(TestObjectWrapper* wrapper, COrvexObjectAttributes* attributes)
    : m_wrapper(wrapper), m_private(true), m_ownAttributes(attributes) {}

TestObject::~TestObject() {
  CommitChanges();
  if (m_private) {
    // The wrapper goes first: its destructor may still commit, and it is bound to the attributes
    // deleted next. Private wrappers are not counted, so ReleaseReference has no part here.
    delete m_wrapper;
    delete m_ownAttributes;
  } else if (m_wrapper->ReleaseReference() == 0) {
    TestWrapperMap().Remove(m_wrapper->Id());
  }
}

CZVKString TestObject::Name() const {
  const auto* attributes = static_cast<const COrvexObjectAttributes*>(m_wrapper->HostObject());
  return attributes != nullptr ? CZVKString(attributes->Name().Array()) : CZVKString();
}

bool TestObject::IsSelected() const {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  const COrvexObject* object = doc != nullptr ? doc->LookupObject(m_wrapper->Id()) : nullptr;
  return object != nullptr && object->IsSelected() > 0;
}

void TestObject::DestroyActiveAnimation() { m_wrapper->DeleteAnimation(m_wrapper->AnimationId()); }

Marlo2SDK::CMarloEntity* TestObject::NewPreModEntity() const {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  // Starts from the bound attributes rather than HostObject(), which would bring uncommitted
  // changes of the working copy along.
  const auto* bound = static_cast<const COrvexObjectAttributes*>(m_wrapper->BoundObject());
  if (doc == nullptr || bound == nullptr) return nullptr;
  auto* attributes = new COrvexObjectAttributes(*bound);
  // The copy shows the set the handle shows, whatever is active by now.
  auto* wrapper = new TestObjectWrapper(*doc, *attributes, m_wrapper->AnimationId());
  return new TestObject(wrapper, attributes);
}

TestObject* TestObject::NewDetached(const COrvexDoc& doc, const COrvexObjectAttributes& attributes,
                                    const GUID& id) {
  auto* copy = new COrvexObjectAttributes(attributes);
  // With an id that names no object, Commit finds nothing to modify and drops the working copy, so
  // edits of the handle stay out of the document.
  copy->SetObjectId(id);
  auto* wrapper = new TestObjectWrapper(doc, *copy, GUID());
  return new TestObject(wrapper, copy);
}

void TestObject::WillCommitChanges(DWORD flags) {
  m_willCommitFlags = flags;
  CMarloSolidEntity::WillCommitChanges(flags);
  m_committingSeen = m_wrapper->IsCommitting();
}

void TestObject::ChangesCommited(DWORD flags) {
  m_committedFlags = flags;
  CMarloEntity::ChangesCommited(flags);
}

Marlo2SDK::CMarloSolidEntity* NewTestObjectHandle(const GUID& objectId) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  const COrvexObject* object = doc != nullptr ? doc->LookupObject(objectId) : nullptr;
  return object != nullptr ? new TestObject(*object) : nullptr;
}

}  // namespace marlo_testing
