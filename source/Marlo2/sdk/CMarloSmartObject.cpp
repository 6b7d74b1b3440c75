#include "CMarloSmartObject.h"

#include <COrvexLight.h>
#include <COrvexObject.h>

#include "model/MarloSolidHandleMaker.h"
#include "motion/MarloEntityCacheScope.h"
#include "shared/MarloHostLookups.h"

namespace Marlo2SDK {

CMarloSmartObject::CMarloSmartObject(const GUID& id) {
  Resolve(LookupObjectById(id));
  KeepSmartObjectAlive(id);
}

CMarloSmartObject::CMarloSmartObject(const COrvexObject* object) {
  Resolve(object);
  KeepSmartObjectAlive(object);
}

CMarloSmartObject::CMarloSmartObject(const CMarloSmartObject& other) : CMarloSolidEntity(other) {
  ResolveLike(other);
}

CMarloSmartObject& CMarloSmartObject::operator=(const CMarloSmartObject& other) {
  if (this == &other) return *this;
  CMarloSolidEntity::operator=(other);
  DestroyInner();
  ResolveLike(other);
  return *this;
}

CMarloSmartObject::~CMarloSmartObject() { DestroyInner(); }

void CMarloSmartObject::DestroyInner() {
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

void CMarloSmartObject::ResolveLike(const CMarloSmartObject& other) {
  // Found again by id rather than bound to the other's thing: a temporary
  // object or light belongs to the other's inner handle and goes with it.
  const GUID id = other.m_inner->EntityId();
  void* place = m_storage;
  if (other.m_inner->Type() == Light) {
    m_inner = new (place) CMarloLight(id);
  } else {
    m_inner = new (place) CMarloObject(id);
  }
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
