#pragma once

// The process's registered properties and their event sinks. The kit's own
// properties (QvRcmInternalPropertyIds.h) are registered first, from the
// start, and stay. Everything runs on the host's main thread.

#include <win32/OrvexExport.h>
#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "CQvVukRegisteredProperty.h"

class CQvVukRegisteredPropertiesEventSinkBase;

// Walks the properties of some categories as they were registered when the
// iterator was made; a property unregistered meanwhile stays valid until the
// iterator is deleted.
class ORVEX_EXPORT CQvVukRegisteredPropertyIterator {
 public:
  ~CQvVukRegisteredPropertyIterator();
  CQvVukRegisteredPropertyIterator(const CQvVukRegisteredPropertyIterator&) = delete;
  CQvVukRegisteredPropertyIterator& operator=(const CQvVukRegisteredPropertyIterator&) = delete;

  // The next property; null after the last. The kinds are the classes of
  // CQvVukRegisteredProperty.h (dynamic_cast to reach a kind's values).
  CQvVukRegisteredProperty* Next();
  // Starts again at the first.
  void Reset() { m_next = 0; }

 private:
  friend class CQvVukRegisteredPropertiesManager;
  explicit CQvVukRegisteredPropertyIterator(
      std::vector<std::shared_ptr<CQvVukRegisteredProperty>> properties);

  std::vector<std::shared_ptr<CQvVukRegisteredProperty>> m_properties;
  std::size_t m_next = 0;
};

class ORVEX_EXPORT CQvVukRegisteredPropertiesManager {
 public:
  CQvVukRegisteredPropertiesManager(const CQvVukRegisteredPropertiesManager&) = delete;
  CQvVukRegisteredPropertiesManager& operator=(const CQvVukRegisteredPropertiesManager&) = delete;

  // Takes the property (the manager owns it from then on, also on failure)
  // and tells the sinks. False for null, a nil id, an id registered already, a
  // category that is not one kind, a value type outside 1 to 14, or a default
  // or limit that is neither null nor a single value of the value type.
  bool Register(std::unique_ptr<CQvVukRegisteredProperty> property);
  // Makes the property of the info's category and registers it; null when the
  // category is none of the kinds or Register refuses.
  CQvVukRegisteredProperty* Register(const CQvVukRegisteredPropertyInfo& info);
  // Tells the sinks and frees the property (once no iterator holds it). The
  // values documents hold stay with them, saved with them, for a property of
  // the id that comes again. False when the id is not registered or is one
  // of the kit's own properties.
  bool Unregister(const GUID& id);

  // Null when no property has the id.
  CQvVukRegisteredProperty* FindProperty(const GUID& id) const;
  int PropertyCount() const { return static_cast<int>(m_properties.size()); }
  // The property at an index in the order of registration, null outside 0 to
  // PropertyCount() - 1. A walk by index copies nothing, unlike an iterator,
  // but only suits walks that register and unregister nothing meanwhile.
  CQvVukRegisteredProperty* PropertyAt(int index) const;
  // The properties whose category is among the bits of categories, in the
  // order they were registered. The caller deletes the iterator.
  std::unique_ptr<CQvVukRegisteredPropertyIterator> NewIterator(DWORD categories) const;

  // Sinks are told in the order they were added; a sink added twice is told once.
  // CQvVukRegisteredPropertiesEventSink does this itself.
  void AddEventSink(CQvVukRegisteredPropertiesEventSinkBase* sink);
  void RemoveEventSink(CQvVukRegisteredPropertiesEventSinkBase* sink);

  // For tests: unregisters every property but the kit's own without telling
  // anyone, forgets the values documents hold of them and drops every sink.
  void ResetForTesting();

 private:
  friend ORVEX_EXPORT CQvVukRegisteredPropertiesManager& QvVukRegisteredPropertiesManager();
  friend class CQvVukRegisteredProperty;
  friend class CQvVukRegisteredObjectProperty;
  friend class CQvVukRegisteredLightProperty;
  friend class CQvVukRegisteredViewProperty;
  friend class CQvVukRegisteredLayerProperty;
  friend class CQvVukRegisteredContentProperty;
  friend class CQvVukRegisteredDocumentProperty;
  friend struct QvVukPropertyAccess;

  // Registers the kit's own properties.
  CQvVukRegisteredPropertiesManager();
  ~CQvVukRegisteredPropertiesManager();

  // Calls tell on every sink that is still added when its turn comes.
  void TellSinks(const std::function<void(CQvVukRegisteredPropertiesEventSinkBase&)>& tell);

  std::vector<std::shared_ptr<CQvVukRegisteredProperty>> m_properties;
  std::vector<CQvVukRegisteredPropertiesEventSinkBase*> m_sinks;
  // The first properties are the kit's own.
  std::size_t m_internal = 0;
};

ORVEX_EXPORT CQvVukRegisteredPropertiesManager& QvVukRegisteredPropertiesManager();
