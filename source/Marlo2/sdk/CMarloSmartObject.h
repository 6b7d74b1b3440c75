#pragma once

// The handle of whatever solid thing a host object is. Commands and editors
// get host objects from picks and selections without knowing whether they
// are lights or ordinary objects: the smart object looks at the host object
// once and holds, inside itself, a light handle or an object handle, to which
// it forwards what depends on the kind. Everything else is the solid handle's
// work on the inner handle's wrapper.

#include <windows.h>

#include <algorithm>
#include <cstddef>

#include "CMarloLight.h"
#include "CMarloObject.h"
#include "CMarloSolidEntity.h"
#include "Marlo2Export.h"

class COrvexObject;

namespace Marlo2SDK {

class MARLO2_EXPORT CMarloSmartObject : public CMarloSolidEntity {
 public:
  // The object of the active document with the id.
  explicit CMarloSmartObject(const GUID& id);
  // A light object gives a light handle, anything else (null too) an object
  // handle.
  explicit CMarloSmartObject(const COrvexObject* object);
  // The inner handle commits and lets its wrapper go.
  ~CMarloSmartObject() override;
  // A handle of its own for the same thing: an inner handle of the other's
  // kind, made for the other's id in the active document, with its own
  // reference on the shared wrapper. Where the other is bound to a temporary
  // object or light, the copy gets a temporary one of its own, so neither
  // ever reaches what the other owns.
  CMarloSmartObject(const CMarloSmartObject& other);
  // The inner handle goes as in the destructor (committing when it held the
  // last reference); then the new one is made as in the copy.
  CMarloSmartObject& operator=(const CMarloSmartObject& other);

  void* EVF(const wchar_t* functionName, void* data) override;
  // The inner handle's: Object or Light.
  eEntityType Type() const override;
  CZVKString TypeString() const override;
  CZVKString Name() const override;
  bool IsSelected() const override;
  IWrapperBase* Wrapper() const override;
  void DestroyActiveAnimation() override;
  // A detached object or light handle.
  CMarloEntity* NewPreModEntity() const override;
  CAccess& Access() const override;

 private:
  // Builds the inner handle in the storage.
  void Resolve(const COrvexObject* object);
  // Builds an inner handle of the other's kind for its id.
  void ResolveLike(const CMarloSmartObject& other);
  void DestroyInner();

  CMarloSolidEntity* m_inner = nullptr;
  alignas(std::max_align_t) unsigned char m_storage[std::max(sizeof(CMarloObject),
                                                             sizeof(CMarloLight))];
};

}  // namespace Marlo2SDK
