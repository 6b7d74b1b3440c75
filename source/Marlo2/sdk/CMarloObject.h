#pragma once

// The handle of one host object. Its animation data is entity user data on
// the object's attributes, reached through the object wrapper that every
// handle of the object shares. An id that names no object, and a phantom,
// still give a usable handle: it is bound to a temporary point object of its
// own that belongs to no document.

#include <windows.h>

#include <XG_SimpleArray.h>

#include <cstddef>

#include "CMarloSolidEntity.h"
#include "Marlo2Export.h"

class CMarloObjectWrapper;
class COrvexObject;
class COrvexObjectAttributes;
class COrvexPointObject;
template <class W>
class CZVKQvWrapperRef;

namespace Marlo2SDK {

class MARLO2_EXPORT CMarloObject : public CMarloSolidEntity {
 public:
  // Phantoms and null get a temporary point object.
  explicit CMarloObject(const COrvexObject* object);
  // The object of the active document with the id.
  explicit CMarloObject(const GUID& id);
  // Attributes of an object of the active document; null gets a temporary
  // point object.
  explicit CMarloObject(const COrvexObjectAttributes* attributes);
  // Commits, then lets the binding go.
  ~CMarloObject() override;
  CMarloObject(const CMarloObject&) = delete;
  CMarloObject& operator=(const CMarloObject&) = delete;

  void* EVF(const wchar_t* functionName, void* data) override;
  eEntityType Type() const override;
  CZVKString TypeString() const override;
  // Empty when the object is not in the active document.
  CZVKString Name() const override;
  bool IsSelected() const override;
  bool ConstraintsAllowed() const override;
  IWrapperBase* Wrapper() const override;
  void DestroyActiveAnimation() override;
  // A detached handle over a copy of the committed attributes; null without an
  // active document.
  CMarloEntity* NewPreModEntity() const override;
  CAccess& Access() const override;

  // Appends the targets of the object's constraints as a handle's enumerator
  // lists them (the set it shows, its pending changes included), without
  // making a handle: word lists ask it of every animated object.
  static void AppendConstraintTargets(const COrvexObject& object, XG_SimpleArray<GUID>& targets);

 private:
  // A detached copy: owns the wrapper and the attributes it is bound to.
  CMarloObject(CMarloObjectWrapper* wrapper, COrvexObjectAttributes* attributes);

  CMarloObjectWrapper* ObjectWrapper() const;

  CMarloObjectWrapper* m_privateWrapper = nullptr;
  // Points into m_referenceSpace: the reference lives in the handle, so
  // that making a handle (evaluations make several) allocates nothing.
  CZVKQvWrapperRef<CMarloObjectWrapper>* m_reference = nullptr;
  static constexpr std::size_t kReferenceSpace = 128;
  alignas(std::max_align_t) unsigned char m_referenceSpace[kReferenceSpace];
  COrvexPointObject* m_temporaryObject = nullptr;
  // The attributes a detached copy is bound to; kept here, since a rebind
  // would move the wrapper's bound thing into the document.
  COrvexObjectAttributes* m_detachedAttributes = nullptr;
};

}  // namespace Marlo2SDK
