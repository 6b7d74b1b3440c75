/*
 * Holds the process-wide list of registered properties and the sinks that listen to it.
 * Registering checks a property, appends it and then announces it; unregistering announces first
 * and erases afterwards, so sinks can still look the property up while they are told. The entries
 * present once the constructor has run are the built-in ones: they stay at the front of the list
 * and cannot be unregistered. Iterators and sink calls work on copies of the list, which share
 * ownership of the properties, so the list may change during a walk.
 */
#include "CQvVukRegisteredPropertiesManager.h"

#include <algorithm>

#include "CQvVukRegisteredPropertiesEventSinkBase.h"
#include "QvVukKit.h"

namespace {

// Null fits every type, so a property may leave out its default or either limit. A value marked as
// varying is refused even when its type matches.
bool NullOrOfType(const CQvVukVariant& value, CQvVukVariant::Types type) {
  return value.IsNull() || (value.Type() == type && !value.Varies());
}

}  // namespace

CQvVukRegisteredPropertyIterator::CQvVukRegisteredPropertyIterator(
    std::vector<std::shared_ptr<CQvVukRegisteredProperty>> properties)
    : m_properties(std::move(properties)) {}

CQvVukRegisteredPropertyIterator::~CQvVukRegisteredPropertyIterator() = default;

// The position advances only while an entry is left, so after the last one each further call gives
// null again.
CQvVukRegisteredProperty* CQvVukRegisteredPropertyIterator::Next() {
  return m_next < m_properties.size() ? m_properties[m_next++].get() : nullptr;
}

CQvVukRegisteredPropertiesManager& QvVukRegisteredPropertiesManager() {
  // Never destroyed: plug-ins may still unregister while the process ends.
  static auto* manager = new CQvVukRegisteredPropertiesManager();
  return *manager;
}

CQvVukRegisteredPropertiesManager::CQvVukRegisteredPropertiesManager() {
  // The manager is passed in because, when the accessor above creates it, its static is still
  // being initialised and must not be entered again.
  qvvuk::RegisterInternalProperties(*this);
  // Everything registered so far counts as built in. Later entries are appended behind this mark,
  // so the first m_internal entries keep their places.
  m_internal = m_properties.size();
}

CQvVukRegisteredPropertiesManager::~CQvVukRegisteredPropertiesManager() = default;

bool CQvVukRegisteredPropertiesManager::Register(
    std::unique_ptr<CQvVukRegisteredProperty> property) {
  // A null pointer, the nil id and an id already in the list are refused. The property is owned by
  // the parameter, so a refusal also deletes it.
  if (property == nullptr || property->Id() == GUID() || FindProperty(property->Id()) != nullptr)
    return false;
  const CQvVukVariant::Types type = property->ValueType();
  // The type test is a range test and depends on the order of the enum: a type placed outside
  // vtBool to vtPoint4d cannot be registered.
  if (!qvvuk::IsPropertyCategory(property->Category()) || type < CQvVukVariant::vtBool ||
      type > CQvVukVariant::vtPoint4d || !NullOrOfType(property->DefaultValue(), type) ||
      !NullOrOfType(property->MinValue(), type) || !NullOrOfType(property->MaxValue(), type)) {
    return false;
  }
  m_properties.push_back(std::shared_ptr<CQvVukRegisteredProperty>(std::move(property)));
  // This refers to the property and not to its slot in the vector, so it stays valid if a sink
  // registers another property and the vector reallocates.
  const CQvVukRegisteredProperty& registered = *m_properties.back();
  TellSinks([&](CQvVukRegisteredPropertiesEventSinkBase& sink) {
    sink.OnPropertyRegistered(registered);
  });
  return true;
}

CQvVukRegisteredProperty* CQvVukRegisteredPropertiesManager::Register(
    const CQvVukRegisteredPropertyInfo& info) {
  std::unique_ptr<CQvVukRegisteredProperty> property;
  switch (info.category) {
    case CQvVukRegisteredProperty::catObject:
      property = std::make_unique<CQvVukRegisteredObjectProperty>(info);
      break;
    case CQvVukRegisteredProperty::catDocument:
      property = std::make_unique<CQvVukRegisteredDocumentProperty>(info);
      break;
    case CQvVukRegisteredProperty::catView:
      property = std::make_unique<CQvVukRegisteredViewProperty>(info);
      break;
    case CQvVukRegisteredProperty::catLayer:
      property = std::make_unique<CQvVukRegisteredLayerProperty>(info);
      break;
    case CQvVukRegisteredProperty::catContent:
      property = std::make_unique<CQvVukRegisteredContentProperty>(info);
      break;
    case CQvVukRegisteredProperty::catLight:
      property = std::make_unique<CQvVukRegisteredLightProperty>(info);
      break;
    // The category must be exactly one of the values above; a combination of several matches no
    // case.
    default:
      return nullptr;
  }
  // The address is taken before ownership moves away. If registration is refused the object is
  // already deleted, and null is returned instead.
  CQvVukRegisteredProperty* made = property.get();
  return Register(std::move(property)) ? made : nullptr;
}

bool CQvVukRegisteredPropertiesManager::Unregister(const GUID& id) {
  CQvVukRegisteredProperty* property = FindProperty(id);
  if (property == nullptr) return false;
  // Built-in properties are recognised by their place before the m_internal mark, and the request
  // fails before a sink hears of it.
  for (std::size_t i = 0; i < m_internal; ++i) {
    if (m_properties[i].get() == property) return false;
  }
  TellSinks([&](CQvVukRegisteredPropertiesEventSinkBase& sink) {
    sink.OnPropertyUnregistering(*property);
  });
  // A sink may have unregistered it meanwhile.
  const auto found = std::find_if(m_properties.begin(), m_properties.end(),
                                  [&](const auto& held) { return held.get() == property; });
  // Only the address was compared, since the property may already be deleted if a sink removed it.
  // It is gone as the caller wished, so this counts as success.
  if (found == m_properties.end()) return true;
  m_properties.erase(found);
  return true;
}

CQvVukRegisteredProperty* CQvVukRegisteredPropertiesManager::FindProperty(const GUID& id) const {
  for (const auto& property : m_properties) {
    if (property->Id() == id) return property.get();
  }
  return nullptr;
}

CQvVukRegisteredProperty* CQvVukRegisteredPropertiesManager::PropertyAt(int index) const {
  if (index < 0 || index >= PropertyCount()) return nullptr;
  return m_properties[static_cast<std::size_t>(index)].get();
}

std::unique_ptr<CQvVukRegisteredPropertyIterator> CQvVukRegisteredPropertiesManager::NewIterator(
    DWORD categories) const {
  std::vector<std::shared_ptr<CQvVukRegisteredProperty>> chosen;
  // One allocation rather than one per doubling: posing walks per thing.
  chosen.reserve(m_properties.size());
  for (const auto& property : m_properties) {
    // Categories are bits, so a mask with two bits set picks the properties of both, and a mask of
    // 0 gives an empty walk.
    if ((property->Category() & categories) != 0) chosen.push_back(property);
  }
  return std::unique_ptr<CQvVukRegisteredPropertyIterator>(
      new CQvVukRegisteredPropertyIterator(std::move(chosen)));
}

void CQvVukRegisteredPropertiesManager::AddEventSink(
    CQvVukRegisteredPropertiesEventSinkBase* sink) {
  // Adding a sink twice has no effect, so it is told once for each event. Sinks are not owned and
  // must be removed before they are destroyed.
  if (sink != nullptr && std::find(m_sinks.begin(), m_sinks.end(), sink) == m_sinks.end()) {
    m_sinks.push_back(sink);
  }
}

void CQvVukRegisteredPropertiesManager::RemoveEventSink(
    CQvVukRegisteredPropertiesEventSinkBase* sink) {
  std::erase(m_sinks, sink);
}

void CQvVukRegisteredPropertiesManager::TellSinks(
    const std::function<void(CQvVukRegisteredPropertiesEventSinkBase&)>& tell) {
  // A sink may add or remove sinks (itself included) while it is told; one
  // removed before its turn is not told, since it may be gone. A sink may also
  // unregister the property it is told about: every property stays alive until
  // all sinks have been told.
  const std::vector<std::shared_ptr<CQvVukRegisteredProperty>> keepAlive = m_properties;
  // The loop needs a copy because a sink that changes m_sinks would invalidate its iterators. A
  // sink added during the round is not in the copy and first hears of the next event.
  const std::vector<CQvVukRegisteredPropertiesEventSinkBase*> sinks = m_sinks;
  for (CQvVukRegisteredPropertiesEventSinkBase* sink : sinks) {
    if (std::find(m_sinks.begin(), m_sinks.end(), sink) != m_sinks.end()) tell(*sink);
  }
}

void CQvVukRegisteredPropertiesManager::ResetForTesting() {
  // Built-in properties cannot be unregistered, so the list is never shorter than m_internal and
  // this only cuts off later entries. Sinks are not told about it.
  m_properties.resize(m_internal);
  qvvuk::ForgetAllPropertyValues();
  m_sinks.clear();
}
