#include "CMarloObject.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexObjectAttributes.h>
#include <COrvexPhantomObject.h>
#include <COrvexPointObject.h>

#include <cstddef>
#include <new>
#include <typeinfo>

#include "CZVKQvWrapperRef.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloObjectWrapper.h"
#include "model/MarloDocumentState.h"
#include "shared/MarloHostLookups.h"

namespace Marlo2SDK {

namespace {

using ObjectWrapperRef = CZVKQvWrapperRef<CMarloObjectWrapper>;

bool IsPhantom(const COrvexObject& object) {
  // A plain object is none: asking its type would read its geometry.
  if (typeid(object) == typeid(COrvexObject)) return false;
  return object.ObjectType() == ORVEX_PHANTOM_OBJECT;
}

// The reference on the object's wrapper, made in place. A phantom or
// nothing gets a temporary point of the handle's own, which the handle
// deletes.
ObjectWrapperRef* BindObject(void* place, const COrvexObject* object,
                             COrvexPointObject*& temporary) {
  if (object == nullptr || IsPhantom(*object)) {
    temporary = new COrvexPointObject();
    object = temporary;
  }
  return new (place) ObjectWrapperRef(CoreContext().ObjectWrapperMap(), object->ModelObjectId(),
                                      [object] { return new CMarloObjectWrapper(object, 1); });
}

}  // namespace

// In the body: the temporary object is a later member than the reference.
CMarloObject::CMarloObject(const COrvexObject* object) {
  static_assert(sizeof(ObjectWrapperRef) <= kReferenceSpace &&
                alignof(ObjectWrapperRef) <= alignof(std::max_align_t));
  m_reference = BindObject(m_referenceSpace, object, m_temporaryObject);
}

CMarloObject::CMarloObject(const GUID& id) : CMarloObject(LookupObjectById(id)) {}

CMarloObject::CMarloObject(const COrvexObjectAttributes* attributes) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  // Without a document the attributes stand for no object: a temporary point
  // stands in, as for an id that does not resolve.
  if (attributes == nullptr || doc == nullptr) {
    m_reference = BindObject(m_referenceSpace, nullptr, m_temporaryObject);
    return;
  }
  m_reference = new (m_referenceSpace)
      ObjectWrapperRef(CoreContext().ObjectWrapperMap(), attributes->ObjectId(),
                       [doc, attributes] { return new CMarloObjectWrapper(doc, attributes); });
}

CMarloObject::CMarloObject(CMarloObjectWrapper* wrapper, COrvexObjectAttributes* attributes)
    : m_privateWrapper(wrapper), m_detachedAttributes(attributes) {}

CMarloObject::~CMarloObject() {
  CommitChanges();
  if (m_reference != nullptr) m_reference->~ObjectWrapperRef();
  // The detached copy's attributes go after the wrapper bound to them.
  delete m_privateWrapper;
  delete m_detachedAttributes;
  delete m_temporaryObject;
}

CMarloObjectWrapper* CMarloObject::ObjectWrapper() const {
  if (m_privateWrapper != nullptr) return m_privateWrapper;
  return m_reference != nullptr ? m_reference->Wrapper() : nullptr;
}

void* CMarloObject::EVF(const wchar_t*, void*) { return nullptr; }

CMarloEntity::eEntityType CMarloObject::Type() const { return Object; }

CZVKString CMarloObject::TypeString() const { return CZVKString(L"Object"); }

CZVKString CMarloObject::Name() const {
  const COrvexObject* object = LookupObjectById(EntityId());
  return object != nullptr ? CZVKString(object->Attributes().Name().Array()) : CZVKString();
}

bool CMarloObject::IsSelected() const {
  const COrvexObject* object = LookupObjectById(EntityId());
  return object != nullptr && object->IsSelected() > 0;
}

bool CMarloObject::ConstraintsAllowed() const { return true; }

IWrapperBase* CMarloObject::Wrapper() const {
  CMarloObjectWrapper* wrapper = ObjectWrapper();
  return wrapper != nullptr ? static_cast<IWrapperBase*>(wrapper) : nullptr;
}

void CMarloObject::DestroyActiveAnimation() {
  if (CMarloObjectWrapper* wrapper = ObjectWrapper()) {
    wrapper->DeleteAnimation(wrapper->AnimationId());
  }
}

CMarloEntity* CMarloObject::NewPreModEntity() const {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  CMarloObjectWrapper* wrapper = ObjectWrapper();
  if (doc == nullptr || wrapper == nullptr) return nullptr;
  // The committed attributes, not the working copy.
  const auto* bound = static_cast<const COrvexObjectAttributes*>(wrapper->BoundObject());
  if (bound == nullptr || wrapper->Mode() != CMarloObjectWrapper::kAttributesMode) return nullptr;
  auto* attributes = new COrvexObjectAttributes(*bound);
  auto* copy = new CMarloObjectWrapper(doc, attributes);
  // The copy shows the set this handle shows, whichever is active by now.
  copy->SetAnimationId(wrapper->AnimationId());
  return new CMarloObject(copy, attributes);
}

CMarloSolidEntity::CAccess& CMarloObject::Access() const { return *ObjectWrapper(); }

void CMarloObject::AppendConstraintTargets(const COrvexObject& object,
                                           XG_SimpleArray<GUID>& targets) {
  // A phantom's handle shows a temporary point, which has none.
  if (IsPhantom(object)) return;
  // A live wrapper shows its own set and working copy; a handle made now
  // would show the active set of the stored data.
  CMarloEntityUserData* data = nullptr;
  GUID set;
  if (CMarloObjectWrapper* live = CoreContext().ObjectWrapperMap().Find(object.ModelObjectId())) {
    data = live->UserData(true);
    set = live->AnimationId();
  } else {
    data = CMarloEntityUserData::Cast(
        object.Attributes().GetUserData(CMarloEntityUserData::kUserDataId));
    set = MarloActiveAnimationId();
  }
  const CZVK_XMLNode* node = data != nullptr ? data->FindAnimation(set) : nullptr;
  if (node == nullptr) return;
  for (const GUID& target : data->RecordTargets(*node)) targets.Append(target);
}

}  // namespace Marlo2SDK
