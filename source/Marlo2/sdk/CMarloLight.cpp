/*
 * Ties a handle to a light wrapper in one of two ways: the public constructors end in a reference
 * made with the shared wrapper map, while the private one takes over a detached wrapper.
 * LightWrapper() hides the difference from the animation calls. Name and selection are instead
 * looked up by id in the active document's light table on each call. The destructor commits while
 * the wrapper is still there, then releases whichever binding was made.
 */
#include "CMarloLight.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexLight.h>
#include <XG_Light.h>

#include <cstddef>
#include <new>

#include "CZVKQvWrapperRef.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloLightWrapper.h"
#include "model/MarloDocumentState.h"

namespace Marlo2SDK {

namespace {

// The light's entry in the active document's light table; -1 when it has
// none.
int ActiveTableIndex(const GUID& id) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  return doc != nullptr ? doc->LightTable().FindLight(id, true) : -1;
}

// The light record of the active document's light table with the id; null
// when there is none.
const XG_Light* LightOfActiveDocument(const GUID& id) {
  const int index = ActiveTableIndex(id);
  if (index < 0) return nullptr;
  return &OrvexApp().ActiveDoc()->LightTable()[index].Light();
}

using LightWrapperRef = CZVKQvWrapperRef<CMarloLightWrapper>;

}  // namespace

CMarloLight::CMarloLight(const XG_Light* light) {
  // The header only declares the reference type, so its 128 bytes are checked here, where the size
  // is known; a larger reference stops the build instead of overrunning the handle.
  static_assert(sizeof(LightWrapperRef) <= kReferenceSpace &&
                alignof(LightWrapperRef) <= alignof(std::max_align_t));
  unsigned int docSerial = 0;
  // Must come first: the map key and the wrapper below are both made from the record and the
  // serial it yields.
  XG_Light* bound = CMarloLightWrapper::BindRecord(light, m_temporaryLight, docSerial);
  m_reference = new (m_referenceSpace) LightWrapperRef(
      CoreContext().LightWrapperMap(), CMarloLightWrapper::MapKey(*bound, docSerial),
      [&] { return new CMarloLightWrapper(*bound, docSerial, MarloActiveAnimationId()); });
}

CMarloLight::CMarloLight(const COrvexLight* light)
    : CMarloLight(light != nullptr ? &light->Light() : static_cast<const XG_Light*>(nullptr)) {}

// An id without a table entry becomes a null record, and so a temporary light.
CMarloLight::CMarloLight(const GUID& id) : CMarloLight(LightOfActiveDocument(id)) {}

CMarloLight::CMarloLight(CMarloLightWrapper* wrapper) : m_privateWrapper(wrapper) {}

CMarloLight::~CMarloLight() {
  CommitChanges();
  if (m_privateWrapper != nullptr) {
    // The detached copy's record is a temporary one that this handle owns.
    const XG_Object* record = m_privateWrapper->BoundEntry();
    // The wrapper goes before the record it is bound to, which is why the record's pointer was
    // fetched beforehand.
    delete m_privateWrapper;
    delete record;
  }
  // Only the destructor runs, because the storage is part of the handle. The temporary light goes
  // last, since the wrapper may be bound to it.
  if (m_reference != nullptr) m_reference->~LightWrapperRef();
  delete m_temporaryLight;
}

CMarloLightWrapper* CMarloLight::LightWrapper() const {
  if (m_privateWrapper != nullptr) return m_privateWrapper;
  return m_reference != nullptr ? m_reference->Wrapper() : nullptr;
}

void* CMarloLight::EVF(const wchar_t*, void*) { return nullptr; }

CMarloEntity::eEntityType CMarloLight::Type() const { return Light; }

CZVKString CMarloLight::TypeString() const { return CZVKString(L"Light"); }

CZVKString CMarloLight::Name() const {
  const int index = ActiveTableIndex(EntityId());
  if (index < 0) return CZVKString();
  const COrvexLight& light = OrvexApp().ActiveDoc()->LightTable()[index];
  return CZVKString(light.Attributes().Name().Array());
}

bool CMarloLight::IsSelected() const {
  const int index = ActiveTableIndex(EntityId());
  return index >= 0 && OrvexApp().ActiveDoc()->LightTable()[index].IsSelected() > 0;
}

bool CMarloLight::ConstraintsAllowed() const { return true; }

IWrapperBase* CMarloLight::Wrapper() const { return LightWrapper(); }

void CMarloLight::DestroyActiveAnimation() {
  if (CMarloLightWrapper* wrapper = LightWrapper()) {
    wrapper->DeleteAnimation(wrapper->AnimationId());
  }
}

CMarloEntity* CMarloLight::NewPreModEntity() const {
  CMarloLightWrapper* wrapper = LightWrapper();
  XG_Light* copy = wrapper != nullptr ? wrapper->NewDetachedRecord() : nullptr;
  // A null wrapper leaves the copy null too, so this one test also covers the use of the wrapper
  // below.
  if (copy == nullptr) return nullptr;
  return new CMarloLight(new CMarloLightWrapper(*copy, 0, wrapper->AnimationId()));
}

CMarloSolidEntity::CAccess& CMarloLight::Access() const { return *LightWrapper(); }

}  // namespace Marlo2SDK
