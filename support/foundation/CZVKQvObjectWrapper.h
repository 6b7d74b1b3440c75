#pragma once

// The host face of a wrapper over one host object (IZVKQvWrapper<T>): it binds
// to the object's geometry, its attributes or the whole object, keeps a
// working copy of that thing while the user data T on it changes, and writes
// the copy back into the object's document when asked to commit.
//
// Modes: 0 the geometry, 1 the attributes, 2 the whole object. The product's
// handles all use 1.
//
// A thing that belongs to no document (a temporary object of a handle) is its
// own working copy: changes go straight into it, and a commit only forgets
// the copy.
//
// T is a registered host user-data class with a static kUserDataId (the id it
// is attached under), the registry's Cast, and InitDefaults, which gives a
// new instance its default tree.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexObjectAttributes.h>
#include <XG_Geometry.h>
#include <windows.h>

#include "CZVKQvWrapperRef.h"
#include "IZVKQvWrapper.h"

// The counted reference of object wrappers is the one of every kind.
template <class W>
using CZVKQvObjectWrapperRef = CZVKQvWrapperRef<W>;

template <class T>
class CZVKQvObjectWrapper : public IZVKQvWrapper<T> {
 public:
  enum : int {
    kGeometryMode = 0,
    kAttributesMode = 1,
    kObjectMode = 2,
  };

  // Bound to a host object in the mode; in a document when the object has one.
  CZVKQvObjectWrapper(const COrvexObject* object, int mode);
  // Bound to attributes that stand for the object of the same id in the
  // document; always in mode 1 and in a document.
  CZVKQvObjectWrapper(const COrvexDoc* doc, const COrvexObjectAttributes* attributes);
  // Commits what is still pending.
  ~CZVKQvObjectWrapper() override;
  CZVKQvObjectWrapper(const CZVKQvObjectWrapper&) = delete;
  CZVKQvObjectWrapper& operator=(const CZVKQvObjectWrapper&) = delete;

  const void* HostObject() const override;
  GUID Id() const override { return m_id; }
  const void* BoundObject() const override;
  bool RemoveUserData() override;
  void UndoModification() override;
  bool Commit() override;
  void Rebind() override;
  bool IsModified() const override { return HasWorkingCopy(); }
  // Held references do not count: the last of the other handles still
  // writes what they changed.
  bool IsSoleReference() const override { return m_references - m_heldReferences == 1; }
  int Kind() const override { return IWrapperBase::kObjectKind; }
  void OnBeforeModification() override {}
  T* UserData(bool noDefault) const override;
  T* ModifiableUserData() override;

  // The working copy as a whole object, so that its geometry can change too.
  // In mode 1 the working attributes move into a duplicate of the object.
  // Null when the document or the object is gone.
  COrvexObject* ModifiableObject();

  int Mode() const { return m_mode; }
  bool InDocument() const { return m_inDocument; }
  unsigned int DocumentSerialNumber() const { return m_docSerial; }

  void AddReference() { ++m_references; }
  // Answers the references left.
  int ReleaseReference() { return --m_references; }
  // Marks one of the references as held: kept only so that the wrapper and
  // what it has read outlive the handles that come and go, never to change
  // the thing. Unmarked before that reference goes.
  void MarkHeldReference() { ++m_heldReferences; }
  void UnmarkHeldReference() { --m_heldReferences; }
  // The references that are not held.
  int ActiveReferences() const { return m_references - m_heldReferences; }

  // What readers of objects without data see; never written. The first
  // wrapper made gives it its default tree.
  static T& DefaultUserData();

 protected:
  // The attributes that changes go to in mode 1; null in the other modes and
  // before the working copy exists.
  COrvexObjectAttributes* WorkingAttributes();
  // The T on a thing; null when it carries none.
  static T* DataOf(const XG_Object* thing);

 private:
  bool HasWorkingCopy() const {
    return m_workingObject != nullptr || m_workingAttributes != nullptr;
  }
  // The object of the bound id in the bound document; null when gone.
  const COrvexObject* FindObject() const;
  // The thing that carries T, as readers see it and as changes reach it.
  const XG_Object* ThingToRead() const;
  XG_Object* ThingToChange();
  // Made only when none exists; false when nothing is bound.
  bool MakeWorkingCopy();
  // Outside a document the working copy is the bound thing itself: only
  // forgotten then.
  void DropWorkingCopy();
  void ForgetWorkingCopy();

  const COrvexObject* m_boundObject = nullptr;
  const COrvexObjectAttributes* m_boundAttributes = nullptr;
  COrvexObject* m_workingObject = nullptr;
  COrvexObjectAttributes* m_workingAttributes = nullptr;
  int m_mode = kAttributesMode;
  bool m_inDocument = false;
  GUID m_id = GUID();
  unsigned int m_docSerial = 0;
  int m_references = 0;
  int m_heldReferences = 0;
};

template <class T>
T& CZVKQvObjectWrapper<T>::DefaultUserData() {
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
CZVKQvObjectWrapper<T>::CZVKQvObjectWrapper(const COrvexObject* object, int mode) : m_mode(mode) {
  DefaultUserData();
  if (object == nullptr) return;
  if (const COrvexDoc* doc = object->Document()) {
    m_docSerial = doc->RuntimeSerialNumber();
    m_inDocument = true;
  }
  if (m_mode == kAttributesMode) {
    m_boundAttributes = &object->Attributes();
  } else {
    m_boundObject = object;
  }
  m_id = object->ModelObjectId();
}

template <class T>
CZVKQvObjectWrapper<T>::CZVKQvObjectWrapper(const COrvexDoc* doc,
                                            const COrvexObjectAttributes* attributes)
    : m_boundAttributes(attributes), m_mode(kAttributesMode), m_inDocument(true) {
  DefaultUserData();
  if (doc != nullptr) m_docSerial = doc->RuntimeSerialNumber();
  if (attributes != nullptr) m_id = attributes->ObjectId();
}

template <class T>
CZVKQvObjectWrapper<T>::~CZVKQvObjectWrapper() {
  Commit();
  DropWorkingCopy();
}

template <class T>
T* CZVKQvObjectWrapper<T>::DataOf(const XG_Object* thing) {
  if (thing == nullptr) return nullptr;
  return T::Cast(thing->GetUserData(T::kUserDataId));
}

template <class T>
const COrvexObject* CZVKQvObjectWrapper<T>::FindObject() const {
  const COrvexDoc* doc = OrvexApp().GetDocument(m_docSerial);
  return doc != nullptr ? doc->LookupObject(m_id) : nullptr;
}

template <class T>
const void* CZVKQvObjectWrapper<T>::HostObject() const {
  switch (m_mode) {
    case kGeometryMode: {
      if (m_workingObject != nullptr) return m_workingObject->Geometry();
      const COrvexObject* object = m_inDocument ? FindObject() : m_boundObject;
      return object != nullptr ? object->Geometry() : nullptr;
    }
    case kAttributesMode:
      if (m_workingObject != nullptr) return &m_workingObject->Attributes();
      if (m_workingAttributes != nullptr) return m_workingAttributes;
      return m_boundAttributes;
    default:
      return m_workingObject != nullptr ? m_workingObject : m_boundObject;
  }
}

template <class T>
const void* CZVKQvObjectWrapper<T>::BoundObject() const {
  if (m_mode == kAttributesMode) return m_boundAttributes;
  return m_boundObject;
}

template <class T>
const XG_Object* CZVKQvObjectWrapper<T>::ThingToRead() const {
  switch (m_mode) {
    case kGeometryMode:
      return static_cast<const XG_Geometry*>(HostObject());
    case kAttributesMode: {
      const auto* attributes = static_cast<const COrvexObjectAttributes*>(HostObject());
      // A moved object hands its data over to the object that replaces it:
      // until this wrapper is bound again, the data is on the live object.
      if (!HasWorkingCopy() && m_inDocument && attributes != nullptr &&
          DataOf(attributes) == nullptr) {
        if (const COrvexObject* live = FindObject()) return &live->Attributes();
      }
      return attributes;
    }
    default:
      return static_cast<const COrvexObject*>(HostObject());
  }
}

template <class T>
XG_Object* CZVKQvObjectWrapper<T>::ThingToChange() {
  switch (m_mode) {
    case kGeometryMode:
      return m_workingObject != nullptr ? m_workingObject->ModifiableGeometry() : nullptr;
    case kAttributesMode:
      return WorkingAttributes();
    default:
      return m_workingObject;
  }
}

template <class T>
COrvexObjectAttributes* CZVKQvObjectWrapper<T>::WorkingAttributes() {
  if (m_mode != kAttributesMode) return nullptr;
  if (m_workingObject != nullptr) return &m_workingObject->ModifiableAttributes();
  return m_workingAttributes;
}

template <class T>
bool CZVKQvObjectWrapper<T>::MakeWorkingCopy() {
  if (HasWorkingCopy()) return true;
  if (m_mode == kAttributesMode) {
    if (m_boundAttributes == nullptr) return false;
    // Bound to the attributes of an object that handed its data over to the
    // one that replaced it: the copy is made of the live object's.
    if (m_inDocument && DataOf(m_boundAttributes) == nullptr) Rebind();
    if (m_boundAttributes == nullptr) return false;
    m_workingAttributes = m_inDocument ? new COrvexObjectAttributes(*m_boundAttributes)
                                       : const_cast<COrvexObjectAttributes*>(m_boundAttributes);
    return true;
  }
  if (m_boundObject == nullptr) return false;
  m_workingObject =
      m_inDocument ? m_boundObject->Duplicate() : const_cast<COrvexObject*>(m_boundObject);
  return m_workingObject != nullptr;
}

template <class T>
void CZVKQvObjectWrapper<T>::DropWorkingCopy() {
  if (m_inDocument) {
    delete m_workingObject;
    delete m_workingAttributes;
  }
  ForgetWorkingCopy();
}

template <class T>
void CZVKQvObjectWrapper<T>::ForgetWorkingCopy() {
  m_workingObject = nullptr;
  m_workingAttributes = nullptr;
}

template <class T>
T* CZVKQvObjectWrapper<T>::UserData(bool noDefault) const {
  T* data = DataOf(ThingToRead());
  if (data != nullptr || noDefault) return data;
  return &DefaultUserData();
}

template <class T>
T* CZVKQvObjectWrapper<T>::ModifiableUserData() {
  if (BoundObject() == nullptr) return nullptr;
  if (HasWorkingCopy()) {
    if (T* data = DataOf(ThingToChange())) return data;
  }
  const bool justMade = !HasWorkingCopy();
  if (!MakeWorkingCopy()) return nullptr;
  XG_Object* current = ThingToChange();
  if (current == nullptr) {
    if (justMade) DropWorkingCopy();
    return nullptr;
  }
  if (T* data = DataOf(current)) {
    if (justMade) OnBeforeModification();
    return data;
  }
  T* data = new T;
  if (!current->AttachUserData(data)) {
    delete data;
    if (justMade) DropWorkingCopy();
    return nullptr;
  }
  data->InitDefaults();
  OnBeforeModification();
  return data;
}

// Detaches the data the thing carries; it does not go through
// ModifiableUserData, whose overrides may add to the data first.
template <class T>
bool CZVKQvObjectWrapper<T>::RemoveUserData() {
  if (!this->HasUserData()) return true;
  const bool justMade = !HasWorkingCopy();
  if (!MakeWorkingCopy()) return false;
  XG_Object* current = ThingToChange();
  T* data = DataOf(current);
  if (current == nullptr || data == nullptr || !current->DetachUserData(data)) {
    if (justMade) DropWorkingCopy();
    return false;
  }
  OnBeforeModification();
  delete data;
  return true;
}

template <class T>
void CZVKQvObjectWrapper<T>::UndoModification() {
  DropWorkingCopy();
}

template <class T>
bool CZVKQvObjectWrapper<T>::Commit() {
  if (!HasWorkingCopy()) return false;
  if (!m_inDocument) {
    ForgetWorkingCopy();
    return true;
  }
  COrvexDoc* doc = OrvexApp().GetDocument(m_docSerial);
  const COrvexObject* object = doc != nullptr ? doc->LookupObject(m_id) : nullptr;
  if (object == nullptr) {
    DropWorkingCopy();
    return false;
  }
  bool written = false;
  if (m_mode == kAttributesMode) {
    // The data must travel with the attributes the host copies.
    if (T* data = DataOf(ThingToChange())) data->SetCopyCount(data->CopyCount() + 1);
    if (m_workingAttributes != nullptr) {
      written = doc->ModifyObjectAttributes(object, *m_workingAttributes);
    } else {
      // The host owns the copy from here, also when it refuses it.
      COrvexObject* replacement = m_workingObject;
      ForgetWorkingCopy();
      if (doc->ReplaceObject(object, replacement)) {
        const COrvexObject* replaced = doc->LookupObject(m_id);
        written =
            replaced != nullptr && doc->ModifyObjectAttributes(replaced, replaced->Attributes());
      }
    }
  } else {
    COrvexObject* replacement = m_workingObject;
    ForgetWorkingCopy();
    written = doc->ReplaceObject(object, replacement);
  }
  DropWorkingCopy();
  if (written) Rebind();
  return written;
}

template <class T>
void CZVKQvObjectWrapper<T>::Rebind() {
  // A thing outside any document cannot be found again: it stays bound.
  if (!m_inDocument) return;
  const COrvexObject* object = FindObject();
  if (m_mode == kAttributesMode) {
    m_boundAttributes = object != nullptr ? &object->Attributes() : nullptr;
  } else {
    m_boundObject = object;
  }
}

template <class T>
COrvexObject* CZVKQvObjectWrapper<T>::ModifiableObject() {
  if (!HasWorkingCopy()) this->BeginModification();
  if (m_workingObject != nullptr) return m_workingObject;
  if (m_mode != kAttributesMode || m_workingAttributes == nullptr) return nullptr;
  const COrvexObject* object = FindObject();
  if (object == nullptr) return nullptr;
  COrvexObject* duplicate = object->Duplicate();
  if (duplicate == nullptr) return nullptr;
  duplicate->SetAttributes(*m_workingAttributes);
  if (m_inDocument) delete m_workingAttributes;
  m_workingAttributes = nullptr;
  m_workingObject = duplicate;
  // The data now lives in the duplicate's copy of the attributes: nodes found
  // in the attributes just deleted must be looked up again.
  OnBeforeModification();
  return duplicate;
}
