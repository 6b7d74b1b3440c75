#include "CQvVukRegisteredProperty.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexDocProperties.h>
#include <COrvexLayerTable.h>
#include <COrvexLightTable.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <XG_kmfView.h>

#include <cwchar>

#include "CQvVukContent.h"
#include "CQvVukRegisteredPropertiesEventSinkBase.h"
#include "CQvVukRegisteredPropertiesManager.h"

namespace {

constexpr GUID kNilId = GUID();

// Whether the value lies within the limits; only numbers and times have limits.
bool WithinLimits(const CQvVukVariant& value, const CQvVukVariant& min, const CQvVukVariant& max) {
  switch (value.Type()) {
    case CQvVukVariant::vtInteger:
    case CQvVukVariant::vtFloat:
    case CQvVukVariant::vtDouble:
      break;
    case CQvVukVariant::vtTime:
      return (min.IsNull() || value.AsTime() >= min.AsTime()) &&
             (max.IsNull() || value.AsTime() <= max.AsTime());
    default:
      return true;
  }
  return (min.IsNull() || !(value.AsDouble() < min.AsDouble())) &&
         (max.IsNull() || !(value.AsDouble() > max.AsDouble()));
}

}  // namespace

CQvVukRegisteredProperty::CQvVukRegisteredProperty(const CQvVukRegisteredPropertyInfo& info,
                                                   DWORD category)
    : m_info(info) {
  m_info.category = category;
}

CQvVukRegisteredProperty::~CQvVukRegisteredProperty() = default;

bool CQvVukRegisteredProperty::AppliesTo(const COrvexDoc& doc, const GUID& thingId) const {
  return ThingExists(doc, thingId) && (!m_info.appliesTo || m_info.appliesTo(doc, thingId));
}

void* CQvVukRegisteredProperty::EVF(const wchar_t* function, void* data) {
  if (function != nullptr && std::wcscmp(function, EnglishNameFunction) == 0) {
    const CString& name = m_info.englishName.IsEmpty() ? m_info.name : m_info.englishName;
    return const_cast<wchar_t*>(name.GetString());
  }
  return CQvVukObject::EVF(function, data);
}

bool CQvVukRegisteredProperty::IsRegistered() const {
  return QvVukRegisteredPropertiesManager().FindProperty(Id()) == this;
}

CQvVukVariant CQvVukRegisteredProperty::ReadValue(const COrvexDoc& doc, const GUID& thingId,
                                                  int component) const {
  const auto& values = QvVukRegisteredPropertiesManager().m_values;
  const auto found = values.find({doc.RuntimeSerialNumber(), Id(), thingId, component});
  return found != values.end() ? found->second : m_info.defaultValue;
}

bool CQvVukRegisteredProperty::WriteValue(const COrvexDoc& doc, const GUID& thingId, int component,
                                          const CQvVukVariant& value, bool& changed,
                                          CQvVukVariant& old) {
  changed = false;
  if (!IsRegistered() || component < -1 || value.Type() != ValueType() || value.Varies() ||
      !WithinLimits(value, m_info.minValue, m_info.maxValue) || !AppliesTo(doc, thingId)) {
    return false;
  }
  CQvVukRegisteredPropertiesManager& manager = QvVukRegisteredPropertiesManager();
  manager.ForgetClosedDocuments();
  old = ReadValue(doc, thingId, component);
  manager.m_values[{doc.RuntimeSerialNumber(), Id(), thingId, component}] = value;
  changed = old != value;
  return true;
}

// ---- Objects

CQvVukRegisteredObjectProperty::CQvVukRegisteredObjectProperty(
    const CQvVukRegisteredPropertyInfo& info)
    : CQvVukRegisteredProperty(info, catObject) {}

bool CQvVukRegisteredObjectProperty::ThingExists(const COrvexDoc& doc, const GUID& objectId) const {
  // Lights are objects to the host but have properties of their own kind.
  const COrvexObject* object = doc.LookupObject(objectId);
  return object != nullptr && !object->IsDeleted() &&
         doc.LightTable().FindLight(objectId, false) < 0;
}

CQvVukVariant CQvVukRegisteredObjectProperty::GetValue(const COrvexDoc& doc, const GUID& objectId,
                                                       int component) const {
  return ReadValue(doc, objectId, component);
}

bool CQvVukRegisteredObjectProperty::SetValue(COrvexDoc& doc, const GUID& objectId,
                                              const CQvVukVariant& value, int component) {
  bool changed = false;
  CQvVukVariant old;
  if (!WriteValue(doc, objectId, component, value, changed, old)) return false;
  if (changed) {
    QvVukRegisteredPropertiesManager().TellSinks([&](CQvVukRegisteredPropertiesEventSinkBase& s) {
      s.OnPropertyChanged(*this, doc, objectId, component, old);
    });
  }
  return true;
}

// ---- Lights, views, layers and contents: one thing id each

#define QVVUK_THING_PROPERTY(Kind, category)                                            \
  CQvVukRegistered##Kind##Property::CQvVukRegistered##Kind##Property(                   \
      const CQvVukRegisteredPropertyInfo& info)                                         \
      : CQvVukRegisteredProperty(info, category) {}                                     \
  CQvVukVariant CQvVukRegistered##Kind##Property::GetValue(const COrvexDoc& doc,        \
                                                           const GUID& thingId) const { \
    return ReadValue(doc, thingId, -1);                                                 \
  }                                                                                     \
  bool CQvVukRegistered##Kind##Property::SetValue(COrvexDoc& doc, const GUID& thingId,  \
                                                  const CQvVukVariant& value) {         \
    bool changed = false;                                                               \
    CQvVukVariant old;                                                                  \
    if (!WriteValue(doc, thingId, -1, value, changed, old)) return false;               \
    if (changed) {                                                                      \
      QvVukRegisteredPropertiesManager().TellSinks(                                     \
          [&](CQvVukRegisteredPropertiesEventSinkBase& s) {                             \
            s.OnPropertyChanged(*this, doc, thingId, old);                              \
          });                                                                           \
    }                                                                                   \
    return true;                                                                        \
  }

QVVUK_THING_PROPERTY(Light, catLight)
QVVUK_THING_PROPERTY(View, catView)
QVVUK_THING_PROPERTY(Layer, catLayer)
QVVUK_THING_PROPERTY(Content, catContent)
#undef QVVUK_THING_PROPERTY

bool CQvVukRegisteredLightProperty::ThingExists(const COrvexDoc& doc, const GUID& lightId) const {
  return doc.LightTable().FindLight(lightId) >= 0;
}

bool CQvVukRegisteredViewProperty::ThingExists(const COrvexDoc& doc, const GUID& viewId) const {
  // Named views made without an id have the nil one; it names none of them.
  if (viewId == kNilId) return false;
  const COrvexView* view = OrvexApp().LookupView(viewId);
  if (view != nullptr && view->Document() == &doc) return true;
  const COrvexDocProperties& properties = doc.Properties();
  for (int i = 0; i < properties.NamedViewCount(); ++i) {
    const XG_kmfView* named = properties.NamedView(i);
    if (named != nullptr && named->Viewport().ViewportId() == viewId) return true;
  }
  return false;
}

bool CQvVukRegisteredLayerProperty::ThingExists(const COrvexDoc& doc, const GUID& layerId) const {
  return doc.LayerTable().FindLayer(layerId) >= 0;
}

bool CQvVukRegisteredContentProperty::ThingExists(const COrvexDoc& doc,
                                                  const GUID& contentInstanceId) const {
  const CQvVukContent* content = QvVukFindContentInstance(contentInstanceId);
  return content != nullptr && content->Document() == &doc;
}

// ---- The document

CQvVukRegisteredDocumentProperty::CQvVukRegisteredDocumentProperty(
    const CQvVukRegisteredPropertyInfo& info)
    : CQvVukRegisteredProperty(info, catDocument) {}

bool CQvVukRegisteredDocumentProperty::ThingExists(const COrvexDoc&, const GUID& thingId) const {
  return thingId == kNilId;
}

CQvVukVariant CQvVukRegisteredDocumentProperty::GetValue(const COrvexDoc& doc) const {
  return ReadValue(doc, kNilId, -1);
}

bool CQvVukRegisteredDocumentProperty::SetValue(COrvexDoc& doc, const CQvVukVariant& value) {
  bool changed = false;
  CQvVukVariant old;
  if (!WriteValue(doc, kNilId, -1, value, changed, old)) return false;
  if (changed) {
    QvVukRegisteredPropertiesManager().TellSinks(
        [&](CQvVukRegisteredPropertiesEventSinkBase& s) { s.OnPropertyChanged(*this, doc, old); });
  }
  return true;
}
