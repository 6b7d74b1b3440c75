#include "CMarloSmartObject.h"

#include <COrvexLight.h>
#include <COrvexObject.h>

#include "model/MarloSolidHandleMaker.h"
#include "shared/MarloHostLookups.h"

namespace Marlo2SDK {

CMarloSmartObject::CMarloSmartObject(const GUID& id) {
  Resolve(LookupObjectById(id));
  // The id is registered with the smart-object cache here (motion solver).
}

CMarloSmartObject::CMarloSmartObject(const COrvexObject* object) {
  Resolve(object);
  // A given object is registered with the smart-object cache here (motion
  // solver).
}

CMarloSmartObject::~CMarloSmartObject() {
  // The inner handle commits the pending changes as it goes; it lives in the
  // storage, so only its destructor runs.
  if (m_inner != nullptr) m_inner->~CMarloSolidEntity();
  m_inner = nullptr;
}

void CMarloSmartObject::Resolve(const COrvexObject* object) {
  void* place = m_storage;
  if (object != nullptr && object->ObjectType() == XG_LightObject) {
    if (const auto* light = dynamic_cast<const COrvexLight*>(object)) {
      m_inner = new (place) CMarloLight(light);
      return;
    }
  }
  // Null gives the object handle's temporary point object, and so do
  // phantoms.
  m_inner = new (place) CMarloObject(object);
}

void* CMarloSmartObject::EVF(const wchar_t*, void*) { return nullptr; }

CMarloEntity::eEntityType CMarloSmartObject::Type() const { return m_inner->Type(); }

CZVKString CMarloSmartObject::TypeString() const { return m_inner->TypeString(); }

CZVKString CMarloSmartObject::Name() const { return m_inner->Name(); }

bool CMarloSmartObject::IsSelected() const { return m_inner->IsSelected(); }

IWrapperBase* CMarloSmartObject::Wrapper() const { return m_inner->Wrapper(); }

void CMarloSmartObject::DestroyActiveAnimation() { m_inner->DestroyActiveAnimation(); }

CMarloEntity* CMarloSmartObject::NewPreModEntity() const { return m_inner->NewPreModEntity(); }

CMarloSolidEntity::CAccess& CMarloSmartObject::Access() const { return m_inner->Access(); }

}  // namespace Marlo2SDK

Marlo2SDK::CMarloSolidEntity* NewMarloSmartObjectHandle(const GUID& objectId) {
  return new Marlo2SDK::CMarloSmartObject(objectId);
}

namespace {

// Children linked by id get smart handles from the start.
[[maybe_unused]] const bool kSmartHandleMakerInstalled =
    (SetMarloSolidHandleMaker(&NewMarloSmartObjectHandle), true);

}  // namespace
