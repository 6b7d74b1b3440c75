#pragma once

// Edits of document-wide data (one T per process, reached through a location)
// go through one wrapper. The first modification keeps a copy of the data as
// they were; when the wrapper goes, that copy becomes one host undo step,
// whose undo puts the copy back and leaves a redo step with the data it
// replaced. References share one process-wide wrapper, so any number of
// handles and edits between the first reference and the last release make
// one undo step.
//
// Unlike the wrappers of host things, this one edits the live data in place:
// there is no working copy to commit, and the user data always exist.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexUndoEventHandler.h>
#include <afx.h>
#include <windows.h>

#include <memory>

#include "CZVKQvDocumentDataLocation.h"
#include "CZVKString.h"
#include "IZVKQvWrapper.h"

template <class T>
class CZVKQvDocumentDataWrapper : public IZVKQvWrapper<T> {
 public:
  // The host undo step of one wrapper lifetime: it holds the data as they
  // were before the edit.
  class CZVKQvDocumentDataUndoRecord : public COrvexUndoEventHandler {
   public:
    CZVKQvDocumentDataUndoRecord(CZVKQvDocumentDataLocation<T>& location, const wchar_t* name,
                                 std::unique_ptr<T> saved)
        : m_saved(std::move(saved)), m_location(location) {
      SetDescription(name);
    }

    void Undo(COrvexDoc& doc, unsigned int undoRecord) override {
      T* live = m_location.Data();
      if (live != nullptr && !m_location.CustomUndo(doc, undoRecord, *live, *m_saved)) {
        // Added while the host undoes, the step with the data as they are
        // now lands in the redo record.
        if (COrvexDoc* active = OrvexApp().ActiveDoc()) {
          auto redo = std::make_unique<CZVKQvDocumentDataUndoRecord>(
              m_location, Description().GetString(), std::make_unique<T>(*live));
          if (active->AddCustomUndoEvent(redo.get())) redo.release();
        }
        *live = *m_saved;
      }
      m_location.AfterUndo();
    }

   private:
    std::unique_ptr<T> m_saved;
    CZVKQvDocumentDataLocation<T>& m_location;
  };

  CZVKQvDocumentDataWrapper(CZVKQvDocumentDataLocation<T>& location, const wchar_t* undoName,
                            bool recordUndo)
      : m_undoName(undoName != nullptr ? undoName : L""),
        m_location(&location),
        m_recordUndo(recordUndo) {}
  // Records the undo step of a modification.
  ~CZVKQvDocumentDataWrapper() override { RecordUndoStep(); }
  CZVKQvDocumentDataWrapper(const CZVKQvDocumentDataWrapper&) = delete;
  CZVKQvDocumentDataWrapper& operator=(const CZVKQvDocumentDataWrapper&) = delete;

  // No host thing stands behind document data.
  const void* HostObject() const override { return nullptr; }
  const void* BoundObject() const override { return nullptr; }
  bool RemoveUserData() override { return false; }
  // Puts the data back as they were before the modification; no undo step
  // is recorded for it later.
  void UndoModification() override {
    if (m_modified && m_snapshot != nullptr) {
      if (T* live = m_location->Data()) *live = *m_snapshot;
      m_snapshot.reset();
    }
    m_modified = false;
  }
  // The live data are edited in place: there is nothing to write.
  bool Commit() override { return true; }
  void Rebind() override {}
  bool IsModified() const override { return m_modified; }
  bool IsSoleReference() const override { return m_references == 1; }
  int Kind() const override { return IWrapperBase::kDocumentKind; }

  // Always the live data.
  T* UserData(bool) const override { return m_location->Data(); }
  // The live data. The first call of a modification keeps the copy for the
  // undo step (when undo is recorded) and runs OnBeforeModification.
  T* ModifiableUserData() override {
    T* live = m_location->Data();
    if (!m_modified) {
      if (m_snapshot == nullptr && m_recordUndo && live != nullptr)
        m_snapshot = std::make_unique<T>(*live);
      this->OnBeforeModification();
    }
    m_modified = true;
    return live;
  }

  // The data as they were before the pending modification; null when
  // nothing was modified or undo is not recorded.
  const T* SavedData() const { return m_modified ? m_snapshot.get() : nullptr; }
  const CZVKString& UndoName() const { return m_undoName; }
  void SetUndoName(const wchar_t* name) { m_undoName = name != nullptr ? name : L""; }
  bool RecordsUndo() const { return m_recordUndo; }
  CZVKQvDocumentDataLocation<T>& Location() const { return *m_location; }

  void AddReference() { ++m_references; }
  // The references left.
  int ReleaseReference() { return --m_references; }

 private:
  void RecordUndoStep() {
    if (!m_modified || !m_recordUndo || m_snapshot == nullptr) return;
    COrvexDoc* doc = OrvexApp().ActiveDoc();
    if (doc == nullptr) return;
    const unsigned int record = doc->BeginUndoRecordEx(m_undoName.AsWide());
    auto step = std::make_unique<CZVKQvDocumentDataUndoRecord>(*m_location, m_undoName.AsWide(),
                                                               std::move(m_snapshot));
    if (doc->AddCustomUndoEvent(step.get())) step.release();
    if (record != 0) doc->EndUndoRecord(record);
  }

  std::unique_ptr<T> m_snapshot;
  CZVKString m_undoName;
  CZVKQvDocumentDataLocation<T>* m_location;
  int m_references = 0;
  bool m_recordUndo;
  bool m_modified = false;
};

// A reference on the one process-wide wrapper W over data T. The first
// reference makes the wrapper, the last release deletes it (which records
// the undo step). A wrapper without an undo name takes the first name a
// reference brings.
template <class W, class T>
class CZVKQvDocumentDataWrapperRef {
 public:
  CZVKQvDocumentDataWrapperRef(CZVKQvDocumentDataLocation<T>& location, const wchar_t* undoName,
                               bool recordUndo) {
    CSingleLock lock(&Guard(), TRUE);
    W*& shared = Shared();
    if (shared == nullptr) {
      shared = new W(location, undoName, recordUndo);
    } else if (shared->UndoName().Length() == 0) {
      shared->SetUndoName(undoName);
    }
    shared->AddReference();
    m_wrapper = shared;
  }
  ~CZVKQvDocumentDataWrapperRef() {
    CSingleLock lock(&Guard(), TRUE);
    if (m_wrapper->ReleaseReference() > 0) return;
    Shared() = nullptr;
    delete m_wrapper;
  }
  CZVKQvDocumentDataWrapperRef(const CZVKQvDocumentDataWrapperRef&) = delete;
  CZVKQvDocumentDataWrapperRef& operator=(const CZVKQvDocumentDataWrapperRef&) = delete;

  W* Wrapper() const { return m_wrapper; }
  W* operator->() const { return m_wrapper; }

  // The process-wide wrapper while a reference lives; null otherwise.
  static W* SharedWrapper() {
    CSingleLock lock(&Guard(), TRUE);
    return Shared();
  }

 private:
  static CCriticalSection& Guard() {
    static CCriticalSection guard;
    return guard;
  }
  static W*& Shared() {
    static W* shared = nullptr;
    return shared;
  }

  W* m_wrapper = nullptr;
};
