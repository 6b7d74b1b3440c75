/*
 * Implements the entity handle of a layer. A handle built from a layer record or an id joins the
 * wrapper kept for that layer in the core's wrapper map, while one built by NewPreModEntity has a
 * private wrapper over a detached copy. LayerWrapper picks between the two, and the settings,
 * keyframe, constraint and expression accessors go through it. Selection and posing look the layer
 * up by id in a document's layer table instead.
 */
#include "CMarloLayer.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <XG_Layer.h>

#include "CQvVukRegisteredProperty.h"
#include "CZVKQvWrapperRef.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloLayerWrapper.h"
#include "model/MarloDocumentState.h"
#include "model/MarloRegisteredPosing.h"

namespace Marlo2SDK {

namespace {

// The layer's entry in the active document's layer table; -1 when it has
// none.
int ActiveTableIndex(const GUID& id) {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  // No active document gives the same -1 as an unknown id. 0 is a valid index, so callers test the
  // sign.
  return doc != nullptr ? doc->LayerTable().FindLayer(id, true) : -1;
}

// The layer record of the active document's layer table with the id; null
// when there is none.
const XG_Layer* LayerOfActiveDocument(const GUID& id) {
  const int index = ActiveTableIndex(id);
  if (index < 0) return nullptr;
  return &OrvexApp().ActiveDoc()->LayerTable()[index];
}

}  // namespace

// The id constructor passes null on when the id is not found, and bound is dereferenced below, so
// BindRecord has to return a record for null too.
CMarloLayer::CMarloLayer(const XG_Layer* layer) {
  unsigned int docSerial = 0;
  XG_Layer* bound = CMarloLayerWrapper::BindRecord(layer, m_temporaryLayer, docSerial);
  // The lambda captures bound and docSerial by reference, so it may run only while this
  // constructor does.
  m_reference = new CZVKQvWrapperRef<CMarloLayerWrapper>(
      CoreContext().LayerWrapperMap(), CMarloLayerWrapper::MapKey(*bound, docSerial),
      [&] { return new CMarloLayerWrapper(*bound, docSerial, MarloActiveAnimationId()); });
}

CMarloLayer::CMarloLayer(const GUID& id) : CMarloLayer(LayerOfActiveDocument(id)) {}

CMarloLayer::CMarloLayer(CMarloLayerWrapper* wrapper) : m_privateWrapper(wrapper) {}

CMarloLayer::~CMarloLayer() {
  // Has to come first and in this class: the wrapper still exists here, and in the base destructor
  // the virtual Wrapper would no longer reach this override.
  CommitChanges();
  if (m_privateWrapper != nullptr) {
    // The detached copy's record is a temporary one that this handle owns.
    const XG_Object* record = m_privateWrapper->BoundEntry();
    // The wrapper is bound to the record, so it goes first; the record's address was fetched above
    // because the wrapper cannot be asked afterwards.
    delete m_privateWrapper;
    delete record;
  }
  delete m_reference;
  delete m_temporaryLayer;
}

CMarloLayerWrapper* CMarloLayer::LayerWrapper() const {
  if (m_privateWrapper != nullptr) return m_privateWrapper;
  return m_reference != nullptr ? m_reference->Wrapper() : nullptr;
}

void* CMarloLayer::EVF(const wchar_t*, void*) { return nullptr; }

CMarloEntity::eEntityType CMarloLayer::Type() const { return Layer; }

CZVKString CMarloLayer::TypeString() const { return CZVKString(L"Layer"); }

CZVKString CMarloLayer::Name() const {
  const CMarloLayerWrapper* wrapper = LayerWrapper();
  const XG_Layer* layer = wrapper != nullptr ? wrapper->BoundRecord() : nullptr;
  return layer != nullptr ? CZVKString(layer->Name().Array()) : CZVKString();
}

bool CMarloLayer::IsSelected() const {
  const int index = ActiveTableIndex(EntityId());
  // The current layer counts as the selected one. A missing layer or document gives -1 and stops
  // at the first test, so a null ActiveDoc is not dereferenced.
  return index >= 0 && index == OrvexApp().ActiveDoc()->LayerTable().CurrentLayerIndex();
}

void CMarloLayer::SetCurrentTick(double tick) {
  MarloPoseThingOfProperties(*this, CQvVukRegisteredProperty::catLayer, tick,
                             [](const COrvexDoc& doc, const GUID& id) {
                               return doc.LayerTable().FindLayer(id, true) >= 0;
                             });
}

bool CMarloLayer::ConstraintsAllowed() const { return false; }

IMarloProperties* CMarloLayer::Properties() {
  CMarloLayerWrapper* wrapper = LayerWrapper();
  return wrapper != nullptr ? wrapper->Properties() : nullptr;
}

IMarloKeyframes* CMarloLayer::Keyframes() {
  CMarloLayerWrapper* wrapper = LayerWrapper();
  return wrapper != nullptr ? wrapper->Keyframes() : nullptr;
}

IMarloConstraints* CMarloLayer::Constraints() {
  CMarloLayerWrapper* wrapper = LayerWrapper();
  return wrapper != nullptr ? wrapper->Constraints() : nullptr;
}

IMarloExpressions* CMarloLayer::Expressions() {
  CMarloLayerWrapper* wrapper = LayerWrapper();
  return wrapper != nullptr ? wrapper->Expressions() : nullptr;
}

IWrapperBase* CMarloLayer::Wrapper() const { return LayerWrapper(); }

void CMarloLayer::DestroyActiveAnimation() {
  if (CMarloLayerWrapper* wrapper = LayerWrapper()) {
    wrapper->DeleteAnimation(wrapper->AnimationId());
  }
}

CMarloEntity* CMarloLayer::NewPreModEntity() const {
  CMarloLayerWrapper* wrapper = LayerWrapper();
  XG_Layer* copy = wrapper != nullptr ? wrapper->NewDetachedRecord() : nullptr;
  if (copy == nullptr) return nullptr;
  // The new handle takes over the copy and its wrapper and deletes both in its destructor. It
  // shows the same animation set as this handle.
  return new CMarloLayer(new CMarloLayerWrapper(*copy, 0, wrapper->AnimationId()));
}

}  // namespace Marlo2SDK
