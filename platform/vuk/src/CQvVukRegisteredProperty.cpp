/*
 * Implements the properties that attach typed values to objects, lights, views, layers, contents
 * and the document. A public SetValue goes through WriteValue, which checks the request, compares
 * it with the current value, stores it and then has the subclass tell the sinks. GetValue goes
 * through ReadValue to the stored value, or to the default when there is none. The subclasses
 * supply what differs: whether a thing exists, which ids and components callers may give, and
 * which form of the change event is sent. Writing needs the property to be the one registered with
 * the manager.
 */
#include "CQvVukRegisteredProperty.h"

#include <COrvexDoc.h>

#include <cwchar>

#include "CQvVukRegisteredPropertiesEventSinkBase.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "QvVukKit.h"

namespace {

// The document has no thing id of its own here, so its value is kept under the nil id.
constexpr GUID kNilId = GUID();

// Whether the value lies within the limits; only numbers and times have limits.
bool WithinLimits(const CQvVukVariant& value, const CQvVukVariant& min, const CQvVukVariant& max) {
  // Integers and floating-point numbers go on to the comparison as doubles below, and times are
  // compared by themselves. Other types pass whatever the limits say.
  switch (value.Type()) {
    case CQvVukVariant::vtInteger:
    case CQvVukVariant::vtFloat:
    case CQvVukVariant::vtDouble:
      break;
    case CQvVukVariant::vtTime:
      // Times are compared as 64-bit integers, because a double holds whole numbers exactly only
      // up to 2^53.
      return (min.IsNull() || value.AsTime() >= min.AsTime()) &&
             (max.IsNull() || value.AsTime() <= max.AsTime());
    default:
      return true;
  }
  // Limits are inclusive and a null limit leaves its side open: with limits 0 and 10, 10 passes
  // and 10.5 does not. The comparisons are negated, so only a value definitely outside is refused,
  // and NaN passes.
  return (min.IsNull() || !(value.AsDouble() < min.AsDouble())) &&
         (max.IsNull() || !(value.AsDouble() > max.AsDouble()));
}

}  // namespace

CQvVukRegisteredProperty::CQvVukRegisteredProperty(const CQvVukRegisteredPropertyInfo& info,
                                                   DWORD category)
    : m_info(info) {
  // The subclass decides the category, whatever the info says, so that the category always fits
  // the class.
  m_info.category = category;
}

CQvVukRegisteredProperty::~CQvVukRegisteredProperty() = default;

bool CQvVukRegisteredProperty::AppliesTo(const COrvexDoc& doc, const GUID& thingId) const {
  // Existence is checked first, so the callback is not asked about a thing that is not in the
  // document. Without a callback the property applies to every existing thing.
  return ThingExists(doc, thingId) && (!m_info.appliesTo || m_info.appliesTo(doc, thingId));
}

void CQvVukRegisteredProperty::DisplayValue(const COrvexDoc& doc, const GUID& thingId,
                                            int component, const CQvVukDisplayContext& context,
                                            const CQvVukVariant& value) {
  // The call is recorded before the callback runs, and also when there is none.
  m_displayCalls.push_back(
      DisplayValueCall{thingId, component, context.channel, context.conduit, context.view, value});
  if (m_info.displayValue) m_info.displayValue(doc, thingId, component, context, value);
}

void* CQvVukRegisteredProperty::EVF(const wchar_t* function, void* data) {
  // The function is chosen by its name, compared with case; null and other names go to the base
  // class.
  if (function != nullptr && std::wcscmp(function, EnglishNameFunction) == 0) {
    // An empty English name falls back to the ordinary name. The result points into the string
    // held by m_info, so the caller must neither change nor free it, nor use it after the property
    // is gone.
    const CString& name = m_info.englishName.IsEmpty() ? m_info.name : m_info.englishName;
    return const_cast<wchar_t*>(name.GetString());
  }
  return CQvVukObject::EVF(function, data);
}

bool CQvVukRegisteredProperty::IsRegistered() const {
  // The comparison is by address, so a second property object with the same id does not count as
  // registered.
  return QvVukRegisteredPropertiesManager().FindProperty(Id()) == this;
}

CQvVukVariant CQvVukRegisteredProperty::LoadValue(const COrvexDoc& doc, const GUID& thingId,
                                                  int component) const {
  // A value is found by document, property, thing and component together. Where nothing is stored
  // the default is returned, without storing it.
  const CQvVukVariant* stored =
      qvvuk::FindPropertyValue(doc.RuntimeSerialNumber(), {Id(), thingId, component});
  return stored != nullptr ? *stored : m_info.defaultValue;
}

bool CQvVukRegisteredProperty::StoreValue(COrvexDoc& doc, const GUID& thingId, int component,
                                          const CQvVukVariant& value) {
  // The category goes along with the key and the value. This store reports success every time;
  // WriteValue still tests the result.
  qvvuk::PutPropertyValue(doc, {Id(), thingId, component}, Category(), value);
  return true;
}

// WriteValue compares the current value with this form, so it must give what StoreValue would
// leave behind. Here that is the value unchanged.
CQvVukVariant CQvVukRegisteredProperty::StoredForm(const CQvVukVariant& value) const {
  return value;
}

CQvVukVariant CQvVukRegisteredProperty::ReadValue(const COrvexDoc& doc, const GUID& thingId,
                                                  int component) const {
  return LoadValue(doc, thingId, component);
}

bool CQvVukRegisteredProperty::WriteValue(COrvexDoc& doc, const GUID& thingId, int component,
                                          const CQvVukVariant& value) {
  // The type must match exactly, so an integer is refused for a double property instead of being
  // converted. Component -1 is the lowest allowed. The checks on the value come before AppliesTo,
  // which may run a callback.
  if (!IsRegistered() || component < -1 || value.Type() != ValueType() || value.Varies() ||
      !WithinLimits(value, m_info.minValue, m_info.maxValue) || !AppliesTo(doc, thingId)) {
    return false;
  }
  // The old value is read before the store overwrites it, because the sinks are given it.
  const CQvVukVariant old = LoadValue(doc, thingId, component);
  // Writing the current value succeeds without a store or an event. This includes the default: if
  // nothing is stored and the default is 5, writing 5 returns true and still leaves nothing
  // stored.
  if (old == StoredForm(value)) return true;
  if (!StoreValue(doc, thingId, component, value)) return false;
  // Sinks are told after the store, so a sink that reads the property gets the new value. A failed
  // store tells nobody.
  TellChanged(doc, thingId, component, old);
  return true;
}

// ---- Objects

CQvVukRegisteredObjectProperty::CQvVukRegisteredObjectProperty(
    const CQvVukRegisteredPropertyInfo& info)
    : CQvVukRegisteredProperty(info, catObject) {}

bool CQvVukRegisteredObjectProperty::ThingExists(const COrvexDoc& doc, const GUID& objectId) const {
  return qvvuk::ThingExists(catObject, doc, objectId);
}

CQvVukVariant CQvVukRegisteredObjectProperty::GetValue(const COrvexDoc& doc, const GUID& objectId,
                                                       int component) const {
  return ReadValue(doc, objectId, component);
}

// Objects are the kind whose callers choose a component; the other kinds always pass -1.
bool CQvVukRegisteredObjectProperty::SetValue(COrvexDoc& doc, const GUID& objectId,
                                              const CQvVukVariant& value, int component) {
  return WriteValue(doc, objectId, component, value);
}

void CQvVukRegisteredObjectProperty::TellChanged(COrvexDoc& doc, const GUID& objectId,
                                                 int component, const CQvVukVariant& old) const {
  // The call goes through TellSinks so that sinks may come and go, or unregister this property,
  // while they are told.
  QvVukRegisteredPropertiesManager().TellSinks([&](CQvVukRegisteredPropertiesEventSinkBase& s) {
    s.OnPropertyChanged(*this, doc, objectId, component, old);
  });
}

// ---- Lights, views, layers and contents: one thing id each

#define QVVUK_THING_PROPERTY(Kind, category)                                                       \
  CQvVukRegistered##Kind##Property::CQvVukRegistered##Kind##Property(                              \
      const CQvVukRegisteredPropertyInfo& info)                                                    \
      : CQvVukRegisteredProperty(info, category) {}                                                \
  bool CQvVukRegistered##Kind##Property::ThingExists(const COrvexDoc& doc, const GUID& thingId)    \
      const {                                                                                      \
    return qvvuk::ThingExists(category, doc, thingId);                                             \
  }                                                                                                \
  CQvVukVariant CQvVukRegistered##Kind##Property::GetValue(const COrvexDoc& doc,                   \
                                                           const GUID& thingId) const {            \
    return ReadValue(doc, thingId, -1);                                                            \
  }                                                                                                \
  bool CQvVukRegistered##Kind##Property::SetValue(COrvexDoc& doc, const GUID& thingId,             \
                                                  const CQvVukVariant& value) {                    \
    return WriteValue(doc, thingId, -1, value);                                                    \
  }                                                                                                \
  void CQvVukRegistered##Kind##Property::TellChanged(COrvexDoc& doc, const GUID& thingId, int,     \
                                                     const CQvVukVariant& old) const {             \
    QvVukRegisteredPropertiesManager().TellSinks([&](CQvVukRegisteredPropertiesEventSinkBase& s) { \
      s.OnPropertyChanged(*this, doc, thingId, old);                                               \
    });                                                                                            \
  }

// Each line below creates the constructor and the methods of one class, which differ only in name
// and category. Their component is fixed at -1, so the change event they send leaves it out.
QVVUK_THING_PROPERTY(Light, catLight)
QVVUK_THING_PROPERTY(View, catView)
QVVUK_THING_PROPERTY(Layer, catLayer)
QVVUK_THING_PROPERTY(Content, catContent)
#undef QVVUK_THING_PROPERTY

// ---- The document

CQvVukRegisteredDocumentProperty::CQvVukRegisteredDocumentProperty(
    const CQvVukRegisteredPropertyInfo& info)
    : CQvVukRegisteredProperty(info, catDocument) {}

bool CQvVukRegisteredDocumentProperty::ThingExists(const COrvexDoc& doc,
                                                   const GUID& thingId) const {
  // The id is handed on unchanged; GetValue and SetValue below always pass the nil id.
  return qvvuk::ThingExists(catDocument, doc, thingId);
}

CQvVukVariant CQvVukRegisteredDocumentProperty::GetValue(const COrvexDoc& doc) const {
  return ReadValue(doc, kNilId, -1);
}

bool CQvVukRegisteredDocumentProperty::SetValue(COrvexDoc& doc, const CQvVukVariant& value) {
  return WriteValue(doc, kNilId, -1, value);
}

// The id and the component are ignored, since SetValue passes fixed ones, and sinks get the event
// form that carries only the document and the old value.
void CQvVukRegisteredDocumentProperty::TellChanged(COrvexDoc& doc, const GUID&, int,
                                                   const CQvVukVariant& old) const {
  QvVukRegisteredPropertiesManager().TellSinks(
      [&](CQvVukRegisteredPropertiesEventSinkBase& s) { s.OnPropertyChanged(*this, doc, old); });
}
