#pragma once

// A small entity kind of the tests' own over host objects, built the way the
// object kind binds: a wrapper over the object's attributes that keeps a
// working copy of them while the data changes and writes it back with
// COrvexDoc::ModifyObjectAttributes, shared by every handle of the object
// through a wrapper map, and a handle that commits when it goes.

#include <COrvexObjectAttributes.h>
#include <windows.h>

#include "CMarloEntity.h"
#include "CMarloSolidEntity.h"
#include "CZVKQvWrapperMap.h"
#include "IZVKQvWrapper.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloSolidEntityWrapper.h"
#include "model/MarloSolidHandleMaker.h"

class COrvexDoc;
class COrvexObject;

namespace marlo_testing {

class TestObjectWrapper final : public IZVKQvWrapper<CMarloEntityUserData>,
                                public CMarloSolidEntityWrapper {
 public:
  // Bound to the attributes of an object of a document.
  explicit TestObjectWrapper(const COrvexObject& object);
  // Bound to attributes kept outside the document (the caller keeps them
  // alive) but standing for the object of the same id in the document,
  // showing the given animation set.
  TestObjectWrapper(const COrvexDoc& doc, const COrvexObjectAttributes& attributes,
                    const GUID& animationId);
  // Commits what is still pending.
  ~TestObjectWrapper() override;

  // The working copy when there is one, else the bound attributes.
  const void* HostObject() const override;
  GUID Id() const override { return m_id; }
  const void* BoundObject() const override { return m_bound; }
  bool RemoveUserData() override;
  void UndoModification() override;
  bool Commit() override;
  void Rebind() override;
  bool IsModified() const override { return m_workingCopy != nullptr; }
  bool IsSoleReference() const override { return m_references == 1; }
  int Kind() const override { return kObjectKind; }
  void OnBeforeModification() override;
  CMarloEntityUserData* UserData(bool noDefault) const override;
  CMarloEntityUserData* ModifiableUserData() override;

  IZVKQvWrapper<CMarloEntityUserData>& TypedHostFace() override { return *this; }

  void AddReference() { ++m_references; }
  // Answers the references left.
  int ReleaseReference() { return --m_references; }

 private:
  // The attributes that changes go to; made on first need.
  COrvexObjectAttributes* WorkingCopy();
  void DropWorkingCopy();

  const COrvexObjectAttributes* m_bound = nullptr;
  COrvexObjectAttributes* m_workingCopy = nullptr;
  GUID m_id = GUID();
  unsigned int m_docSerial = 0;
  int m_references = 0;
};

// The tests' wrapper map: one wrapper per object id.
CZVKQvWrapperMap<TestObjectWrapper>& TestWrapperMap();

// The handle: a counted reference on the shared wrapper, or a private wrapper
// of its own in a pre-modification copy. Kind Object.
class TestObject : public Marlo2SDK::CMarloSolidEntity {
 public:
  explicit TestObject(const COrvexObject& object);
  // Commits, then lets its wrapper go.
  ~TestObject() override;
  TestObject(const TestObject&) = delete;
  TestObject& operator=(const TestObject&) = delete;

  eEntityType Type() const override { return Object; }
  CZVKString TypeString() const override { return CZVKString(L"Object"); }
  CZVKString Name() const override;
  bool IsSelected() const override;
  IWrapperBase* Wrapper() const override { return m_wrapper; }
  CAccess& Access() const override { return *m_wrapper; }
  void DestroyActiveAnimation() override;
  // A detached copy over a copy of the committed attributes.
  CMarloEntity* NewPreModEntity() const override;
  // A detached handle over a copy of the attributes that names no object of
  // the document (the id given); the caller deletes it.
  static TestObject* NewDetached(const COrvexDoc& doc, const COrvexObjectAttributes& attributes,
                                 const GUID& id);

  // Records the flags before calling the base.
  void WillCommitChanges(DWORD flags) override;
  void ChangesCommited(DWORD flags) override;

  // The commit the destructor runs, on demand.
  void Commit() { CommitChanges(); }
  TestObjectWrapper& SharedWrapper() const { return *m_wrapper; }
  // The flags of the last commit hooks; -1 before any.
  long long WillCommitFlags() const { return m_willCommitFlags; }
  long long CommittedFlags() const { return m_committedFlags; }
  // The committing flag as WillCommitChanges left it.
  bool WasCommittingDuringCommit() const { return m_committingSeen; }

 private:
  // A pre-modification copy: owns the wrapper and the attributes it reads.
  TestObject(TestObjectWrapper* wrapper, COrvexObjectAttributes* attributes);

  TestObjectWrapper* m_wrapper = nullptr;
  bool m_private = false;
  COrvexObjectAttributes* m_ownAttributes = nullptr;
  long long m_willCommitFlags = -1;
  long long m_committedFlags = -1;
  bool m_committingSeen = false;
};

// A handle of the tests' kind for an object of the active document, on the
// toolkit's heap (the caller deletes it); null when there is no such object.
Marlo2SDK::CMarloSolidEntity* NewTestObjectHandle(const GUID& objectId);

// Makes the core build handles of the tests' kind for the ids it has only
// (linking children) while it lives; the previous maker comes back after.
class ScopedTestHandleMaker {
 public:
  ScopedTestHandleMaker() : m_previous(SetMarloSolidHandleMaker(&NewTestObjectHandle)) {}
  ~ScopedTestHandleMaker() { SetMarloSolidHandleMaker(m_previous); }
  ScopedTestHandleMaker(const ScopedTestHandleMaker&) = delete;
  ScopedTestHandleMaker& operator=(const ScopedTestHandleMaker&) = delete;

 private:
  MarloSolidHandleMaker m_previous;
};

}  // namespace marlo_testing
