#include "model/MarloRegisteredPosing.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>

#include "CMarloEntity.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "base/CMarloEntityEventWatcherTempSwitch.h"

DWORD MarloRegisteredCategoryOf(int entityType) {
  switch (entityType) {
    case Marlo2SDK::CMarloEntity::Object:
      return CQvVukRegisteredProperty::catObject;
    case Marlo2SDK::CMarloEntity::Light:
      return CQvVukRegisteredProperty::catLight;
    case Marlo2SDK::CMarloEntity::View:
    case 3:  // a named view
      return CQvVukRegisteredProperty::catView;
    case Marlo2SDK::CMarloEntity::Layer:
      return CQvVukRegisteredProperty::catLayer;
    case Marlo2SDK::CMarloEntity::Document:
      return CQvVukRegisteredProperty::catDocument;
    case Marlo2SDK::CMarloEntity::Content:
      return CQvVukRegisteredProperty::catContent;
    default:
      return 0;
  }
}

CQvVukVariant MarloRegisteredValue(const CQvVukRegisteredProperty& property, const COrvexDoc& doc,
                                   const GUID& thingId) {
  if (auto* object = dynamic_cast<const CQvVukRegisteredObjectProperty*>(&property)) {
    return object->GetValue(doc, thingId);
  }
  if (auto* light = dynamic_cast<const CQvVukRegisteredLightProperty*>(&property)) {
    return light->GetValue(doc, thingId);
  }
  if (auto* view = dynamic_cast<const CQvVukRegisteredViewProperty*>(&property)) {
    return view->GetValue(doc, thingId);
  }
  if (auto* layer = dynamic_cast<const CQvVukRegisteredLayerProperty*>(&property)) {
    return layer->GetValue(doc, thingId);
  }
  if (auto* content = dynamic_cast<const CQvVukRegisteredContentProperty*>(&property)) {
    return content->GetValue(doc, thingId);
  }
  if (auto* document = dynamic_cast<const CQvVukRegisteredDocumentProperty*>(&property)) {
    return document->GetValue(doc);
  }
  return CQvVukVariant();
}

bool MarloWriteRegisteredValue(CQvVukRegisteredProperty& property, COrvexDoc& doc,
                               const GUID& thingId, const CQvVukVariant& value) {
  if (auto* object = dynamic_cast<CQvVukRegisteredObjectProperty*>(&property)) {
    return object->SetValue(doc, thingId, value);
  }
  if (auto* light = dynamic_cast<CQvVukRegisteredLightProperty*>(&property)) {
    return light->SetValue(doc, thingId, value);
  }
  if (auto* view = dynamic_cast<CQvVukRegisteredViewProperty*>(&property)) {
    return view->SetValue(doc, thingId, value);
  }
  if (auto* layer = dynamic_cast<CQvVukRegisteredLayerProperty*>(&property)) {
    return layer->SetValue(doc, thingId, value);
  }
  if (auto* content = dynamic_cast<CQvVukRegisteredContentProperty*>(&property)) {
    return content->SetValue(doc, thingId, value);
  }
  if (auto* document = dynamic_cast<CQvVukRegisteredDocumentProperty*>(&property)) {
    return document->SetValue(doc, value);
  }
  return false;
}

void MarloPoseRegisteredProperties(Marlo2SDK::CMarloEntity& entity, DWORD categories,
                                   COrvexDoc& doc, const GUID& thingId, double tick) {
  const auto iterator = QvVukRegisteredPropertiesManager().NewIterator(categories);
  while (CQvVukRegisteredProperty* property = iterator->Next()) {
    if (!property->IsAnimatable() || !property->IsApplicable()) continue;
    const CQvVukVariant value = entity.CalculateValueAtTick(tick, property->Id());
    if (value.IsNull() || value == MarloRegisteredValue(*property, doc, thingId)) continue;
    MarloWriteRegisteredValue(*property, doc, thingId, value);
  }
}

void MarloPoseThingOfProperties(Marlo2SDK::CMarloEntity& entity, DWORD category, double tick,
                                bool (*found)(const COrvexDoc& doc, const GUID& thingId)) {
  if (!entity.IsAnimated()) return;
  Marlo2SDK::IMarloProperties* properties = entity.Properties();
  if (properties == nullptr || !properties->Enabled()) return;
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  const GUID id = entity.EntityId();
  if (!found(*doc, id)) return;
  Marlo2SDK::IMarloKeyframes* keyframes = entity.Keyframes();
  if (keyframes == nullptr || keyframes->KeyframeCount(GUID()) < 1) return;
  // The entity event watcher would key these writes as the user's changes.
  const CMarloEntityEventWatcherTempSwitch watcherOff;
  MarloPoseRegisteredProperties(entity, category, *doc, id, tick);
}
