#pragma once

// The host face of a wrapper over one viewport (IZVKQvWrapper<T>): the main
// viewport of a host view, or a viewport outside any view (a named view's
// record, a view record kept by the caller, a handle's temporary viewport).
// Edits of the user data T go to a working copy of the viewport; a commit
// moves the copy's T into the live viewport.
//
// A viewport of a host view is found again by its id on every use: closing
// the view leaves the wrapper with no live viewport instead of a dangling
// one. A viewport outside any view is held by its address; the caller keeps
// it alive as long as the wrapper.
//
// Only T travels from the working copy into the live viewport. The camera of
// the live viewport may change while an edit is pending (the scene refresh
// moves it), and a commit of animation data must not put an old camera back.
//
// T is a registered host user-data class with a static kUserDataId, the
// registry's Cast, CopyFrom of its own kind and InitDefaults.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexView.h>
#include <COrvexViewport.h>
#include <XG_Viewport.h>
#include <windows.h>

#include <cstring>

#include "CZVKQvWrapperRef.h"
#include "IZVKQvWrapper.h"

template <class W>
using CZVKQvViewWrapperRef = CZVKQvWrapperRef<W>;

template <class T>
class CZVKQvViewWrapper : public IZVKQvWrapper<T> {
 public:
  // Bound to the main viewport of the host view whose viewport id is the id.
  explicit CZVKQvViewWrapper(const GUID& viewportId);
  // Bound to a viewport outside any view; null binds to nothing. The wrapper
  // answers for the viewport's id, or for the id given when it is not nil
  // (a named view's record carries the id of the view it was saved from).
  explicit CZVKQvViewWrapper(XG_Viewport* viewport, const GUID& id = GUID());
  // Commits the working copy.
  ~CZVKQvViewWrapper() override;
  CZVKQvViewWrapper(const CZVKQvViewWrapper&) = delete;
  CZVKQvViewWrapper& operator=(const CZVKQvViewWrapper&) = delete;

  // The working copy when there is one, else the live viewport.
  const XG_Viewport* ThingToRead() const;
  // The viewport edits are committed into; null when the view is gone.
  const XG_Viewport* LiveViewport() const;
  // Bound to the main viewport of a host view (found by id).
  bool InHostView() const { return m_inHostView; }

  const void* HostObject() const override { return ThingToRead(); }
  GUID Id() const override { return m_id; }
  const void* BoundObject() const override { return LiveViewport(); }
  // True when there is no user data; otherwise detaches it from the working
  // copy (made when needed), and tells whether the detach succeeded.
  bool RemoveUserData() override;
  void UndoModification() override { DiscardCopy(); }
  bool Commit() override { return CommitCopy(); }
  // Looks the host view up again; the live viewport is empty when it is gone.
  void Rebind() override;
  bool IsModified() const override { return m_copy != nullptr; }
  bool IsSoleReference() const override { return IsLastReference(); }
  int Kind() const override { return IWrapperBase::kViewKind; }
  // The changed notification; empty here.
  void OnBeforeModification() override {}
  T* UserData(bool noDefault) const override { return UserDataToRead(noDefault); }
  T* ModifiableUserData() override { return UserDataToWrite(); }

  // Deletes the working copy.
  void DiscardCopy();
  // With a working copy and an active document: the copy's T replaces the
  // live viewport's, the copy goes; true. Otherwise false, and the working
  // copy stays.
  bool CommitCopy();
  bool IsLastReference() const { return m_references == 1; }
  // The T on the thing to read; without one the shared empty T, unless only
  // real user data is asked for (then null).
  T* UserDataToRead(bool realOnly) const;
  // The T on the working copy, made (copy and data) when missing; null
  // without a live viewport.
  virtual T* UserDataToWrite();

  void AddReference() { ++m_references; }
  // Answers the references left.
  int ReleaseReference() { return --m_references; }

  // What readers of viewports without data see; never written. The first
  // view wrapper made gives it its default tree.
  static T& SharedEmptyUserData();

 protected:
  // The working copy, made from the live viewport (with all its user data)
  // when there is none; null without a live viewport.
  XG_Viewport* MakeCopy();
  XG_Viewport* WorkingCopy() const { return m_copy; }
  // A new T attached to the working copy: a copy of source when given, else
  // the default tree. Null when attaching fails.
  T* UserDataOnCopy(const T* source = nullptr);
  static T* DataOf(const XG_Viewport* viewport);

 private:
  // The live viewport for writing: a host view's goes through the host, so
  // that an open undo record takes the change.
  XG_Viewport* ModifiableLive();

  XG_Viewport* m_detached = nullptr;
  XG_Viewport* m_copy = nullptr;
  GUID m_id = GUID();
  bool m_inHostView = false;
  int m_references = 0;
};

template <class T>
T& CZVKQvViewWrapper<T>::SharedEmptyUserData() {
  // Left to the process: user data must not outlive the XML allocator's pools
  // at exit.
  static T* data = [] {
    T* made = new T;
    made->InitDefaults();
    return made;
  }();
  return *data;
}

template <class T>
CZVKQvViewWrapper<T>::CZVKQvViewWrapper(const GUID& viewportId)
    : m_id(viewportId), m_inHostView(true) {
  SharedEmptyUserData();
}

template <class T>
CZVKQvViewWrapper<T>::CZVKQvViewWrapper(XG_Viewport* viewport, const GUID& id)
    : m_detached(viewport), m_id(id) {
  SharedEmptyUserData();
  static const GUID nil = GUID();
  if (viewport != nullptr && std::memcmp(&id, &nil, sizeof(GUID)) == 0) {
    m_id = viewport->ViewportId();
  }
}

template <class T>
CZVKQvViewWrapper<T>::~CZVKQvViewWrapper() {
  CommitCopy();
  DiscardCopy();
}

template <class T>
const XG_Viewport* CZVKQvViewWrapper<T>::LiveViewport() const {
  if (!m_inHostView) return m_detached;
  const COrvexView* view = OrvexApp().LookupView(m_id);
  return view != nullptr ? &view->MainViewport().VP() : nullptr;
}

template <class T>
XG_Viewport* CZVKQvViewWrapper<T>::ModifiableLive() {
  if (!m_inHostView) return m_detached;
  COrvexView* view = OrvexApp().LookupView(m_id);
  return view != nullptr ? &view->MainViewport().ModifiableVP() : nullptr;
}

template <class T>
const XG_Viewport* CZVKQvViewWrapper<T>::ThingToRead() const {
  return m_copy != nullptr ? m_copy : LiveViewport();
}

template <class T>
T* CZVKQvViewWrapper<T>::DataOf(const XG_Viewport* viewport) {
  if (viewport == nullptr) return nullptr;
  return T::Cast(viewport->GetUserData(T::kUserDataId));
}

template <class T>
T* CZVKQvViewWrapper<T>::UserDataToRead(bool realOnly) const {
  T* data = DataOf(ThingToRead());
  if (data != nullptr || realOnly) return data;
  return &SharedEmptyUserData();
}

template <class T>
XG_Viewport* CZVKQvViewWrapper<T>::MakeCopy() {
  if (m_copy != nullptr) return m_copy;
  const XG_Viewport* live = LiveViewport();
  if (live == nullptr) return nullptr;
  m_copy = new XG_Viewport(*live);
  m_copy->CopyUserData(*live, XG_Object::UserDataCopy::All);
  return m_copy;
}

template <class T>
T* CZVKQvViewWrapper<T>::UserDataOnCopy(const T* source) {
  if (m_copy == nullptr) return nullptr;
  T* data = new T;
  if (source != nullptr) {
    *data = *source;
  } else {
    data->InitDefaults();
  }
  if (!m_copy->AttachUserData(data)) {
    delete data;
    return nullptr;
  }
  return data;
}

template <class T>
T* CZVKQvViewWrapper<T>::UserDataToWrite() {
  if (LiveViewport() == nullptr) return nullptr;
  if (T* data = DataOf(m_copy)) return data;
  const bool justMade = m_copy == nullptr;
  if (MakeCopy() == nullptr) return nullptr;
  T* data = DataOf(m_copy);
  if (data == nullptr) data = UserDataOnCopy();
  if (data == nullptr) {
    if (justMade) DiscardCopy();
    return nullptr;
  }
  this->OnBeforeModification();
  return data;
}

template <class T>
bool CZVKQvViewWrapper<T>::RemoveUserData() {
  if (!this->HasUserData()) return true;
  const bool justMade = m_copy == nullptr;
  if (MakeCopy() == nullptr) return false;
  T* data = DataOf(m_copy);
  if (data == nullptr || !m_copy->DetachUserData(data)) {
    if (justMade) DiscardCopy();
    return false;
  }
  this->OnBeforeModification();
  delete data;
  return true;
}

template <class T>
void CZVKQvViewWrapper<T>::DiscardCopy() {
  delete m_copy;
  m_copy = nullptr;
}

template <class T>
bool CZVKQvViewWrapper<T>::CommitCopy() {
  if (m_copy == nullptr || OrvexApp().ActiveDoc() == nullptr) return false;
  XG_Viewport* live = ModifiableLive();
  if (live == nullptr) {
    // The view was closed: there is nothing left to write into.
    DiscardCopy();
    return false;
  }
  T* data = DataOf(m_copy);
  if (data != nullptr) m_copy->DetachUserData(data);
  if (T* old = DataOf(live)) {
    live->DetachUserData(old);
    delete old;
  }
  if (data != nullptr && !live->AttachUserData(data)) delete data;
  DiscardCopy();
  return true;
}

template <class T>
void CZVKQvViewWrapper<T>::Rebind() {
  // A viewport of a host view is looked up on every use; one outside any view
  // cannot be found again and stays bound.
}
