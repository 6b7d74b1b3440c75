#include "COrvexDocUndo.h"

#include <XG_BinaryMemoryArchive.h>
#include <XG_Layer.h>
#include <XG_UUID.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>

#include "COrvexApp.h"
#include "COrvexDoc.h"
#include "COrvexFileOptions.h"
#include "COrvexInstanceDefinition.h"
#include "COrvexInstanceObject.h"
#include "COrvexPlugIn.h"
#include "COrvexView.h"
#include "HostEvents.h"
#include "UserDataCopy.h"

namespace {

std::string Key(const GUID& id) {
  return std::string(reinterpret_cast<const char*>(&id), sizeof(GUID));
}

GUID IdOfKey(const std::string& key) {
  GUID id{};
  if (key.size() == sizeof(GUID)) std::copy(key.begin(), key.end(), reinterpret_cast<char*>(&id));
  return id;
}

std::vector<unsigned char> BytesOf(const XG_BinaryMemoryArchive& archive) {
  return std::vector<unsigned char>(archive.Buffer(), archive.Buffer() + archive.Size());
}

// What an object is, as bytes: two objects with equal bytes need no restoring.
void WriteObjectState(XG_BinaryArchive& archive, const COrvexObject& object, bool deleted,
                      bool reference) {
  archive.WriteInt(static_cast<unsigned int>(object.ObjectType()));
  archive.WriteBool(object.Geometry() != nullptr);
  if (object.Geometry() != nullptr) archive.WriteObject(*object.Geometry());
  archive.WriteObject(object.Attributes());
  archive.WriteInt(static_cast<int>(object.Attributes().Mode()));
  archive.WriteBool(deleted);
  archive.WriteBool(reference);
  if (const auto* instance = COrvexInstanceObject::Cast(&object)) {
    archive.WriteUuid(instance->InstanceDefinitionId());
    archive.WriteXform(instance->InstanceXform());
  }
}

std::vector<unsigned char> LayerBytes(const XG_Layer& layer) {
  XG_BinaryMemoryArchive archive;
  archive.WriteObject(layer);
  return BytesOf(archive);
}

std::vector<unsigned char> LightBytes(const COrvexLight& light) {
  XG_BinaryMemoryArchive archive;
  WriteObjectState(archive, light, false, false);
  return BytesOf(archive);
}

std::vector<unsigned char> DefinitionBytes(const COrvexInstanceDefinition& definition) {
  XG_BinaryMemoryArchive archive;
  archive.WriteUuid(definition.Id());
  archive.WriteString(definition.Name());
  for (int i = 0; i < definition.ObjectCount(); ++i) {
    WriteObjectState(archive, *definition.Object(i), false, false);
  }
  return BytesOf(archive);
}

// The notices of one table's entries.
template <class Event>
struct TableEvents {
  Event added, deleted, undeleted, modified;
};

// The notice a table entry gets when its table is put back: added when it is
// new and live, deleted or undeleted when it changed between the two, modified
// when it stayed live and its settings differ; none otherwise.
template <class Event, class Differs>
std::optional<Event> EntryEvent(const TableEvents<Event>& events, bool existed, bool was_live,
                                bool is_live, Differs differs) {
  if (!existed) return is_live ? std::optional<Event>(events.added) : std::nullopt;
  if (was_live != is_live) return is_live ? events.undeleted : events.deleted;
  if (is_live && differs()) return events.modified;
  return std::nullopt;
}

}  // namespace

COrvexDocUndo::COrvexDocUndo(COrvexDoc& doc) : m_doc(doc) {}
COrvexDocUndo::~COrvexDocUndo() = default;

std::shared_ptr<COrvexDocUndo::Snapshot> COrvexDocUndo::Take() const {
  auto snapshot = std::make_shared<Snapshot>();

  for (const auto& object : m_doc.m_objects) {
    ObjectState state;
    state.object.reset(object->DuplicateWithAllUserData());
    state.deleted = object->m_deleted;
    state.reference = object->m_reference;
    XG_BinaryMemoryArchive archive;
    WriteObjectState(archive, *object, state.deleted, state.reference);
    state.digest = BytesOf(archive);
    const std::string key = Key(object->ModelObjectId());
    snapshot->order.push_back(key);
    snapshot->objects[key] = std::move(state);
  }

  {
    XG_BinaryMemoryArchive archive;
    for (const auto& entry : m_doc.m_layers.m_layers) {
      LayerState state;
      state.layer = std::make_unique<XG_Layer>();
      HostCopy::AssignLayer(*state.layer, *entry.layer);
      state.deleted = entry.deleted;
      archive.WriteObject(*entry.layer);
      archive.WriteBool(entry.deleted);
      snapshot->layers.push_back(std::move(state));
    }
    snapshot->current_layer = m_doc.m_layers.m_current;
    archive.WriteInt(snapshot->current_layer);
    snapshot->layers_digest = BytesOf(archive);
  }

  {
    XG_BinaryMemoryArchive archive;
    for (const auto& light : m_doc.m_lights.m_lights) {
      std::unique_ptr<COrvexLight> copy(COrvexLight::Cast(light->DuplicateWithAllUserData()));
      if (!copy) continue;
      copy->m_deleted = light->m_deleted;
      WriteObjectState(archive, *light, light->m_deleted, false);
      snapshot->lights.push_back(std::move(copy));
    }
    snapshot->lights_digest = BytesOf(archive);
  }

  {
    XG_BinaryMemoryArchive archive;
    for (const auto& definition : m_doc.m_idefs.m_definitions) {
      DefinitionState state;
      state.id = definition->m_id;
      state.name = definition->m_name.Array();
      state.deleted = definition->m_deleted;
      archive.WriteUuid(state.id);
      archive.WriteString(definition->m_name);
      archive.WriteBool(state.deleted);
      for (const auto& member : definition->m_objects) {
        state.members.emplace_back(member->DuplicateWithAllUserData());
        WriteObjectState(archive, *member, false, false);
      }
      snapshot->definitions.push_back(std::move(state));
    }
    snapshot->definitions_digest = BytesOf(archive);
  }

  {
    snapshot->properties = m_doc.m_properties;
    snapshot->tolerance = m_doc.m_absolute_tolerance;
    XG_BinaryMemoryArchive archive;
    m_doc.m_properties.RenderSettings().Write(archive);
    for (int i = 0; i < m_doc.m_properties.NamedViewCount(); ++i) {
      m_doc.m_properties.NamedView(i)->Write(archive);
    }
    archive.WriteDouble(snapshot->tolerance);
    snapshot->properties_digest = BytesOf(archive);
  }

  for (const auto& view : m_doc.m_views) {
    const XG_Viewport& vp = view->MainViewport().VP();
    auto copy = std::make_unique<XG_Viewport>();
    HostCopy::AssignViewport(*copy, vp);
    XG_BinaryMemoryArchive archive;
    archive.WriteObject(vp);
    const std::string key = Key(view->ViewId());
    snapshot->viewport_digests[key] = BytesOf(archive);
    snapshot->viewports[key] = std::move(copy);
  }

  COrvexFileWriteOptions options;
  options.SetMode(COrvexFileWriteOptions::undo_snapshot_mode, true);
  COrvexPlugInManager& plugins = OrvexApp().PlugInManager();
  for (int i = 0; i < plugins.PlugInCount(); ++i) {
    COrvexPlugIn* plugin = plugins.PlugIn(i);
    if (!plugin->ShouldWriteDocumentData(m_doc, options)) continue;
    XG_BinaryMemoryArchive archive;
    if (plugin->WriteDocumentData(m_doc, archive, options)) {
      snapshot->plugin_data[Key(plugin->PlugInID())] = BytesOf(archive);
    }
  }
  return snapshot;
}

// The parts of a snapshot, in the order in which they are put back and their
// watchers told.
const COrvexDocUndo::Part COrvexDocUndo::kParts[] = {
    {[](const Snapshot& a, const Snapshot& b) { return a.layers_digest != b.layers_digest; },
     &COrvexDocUndo::RestoreLayers},
    {[](const Snapshot& a, const Snapshot& b) { return a.lights_digest != b.lights_digest; },
     &COrvexDocUndo::RestoreLights},
    {[](const Snapshot& a, const Snapshot& b) {
       return a.definitions_digest != b.definitions_digest;
     },
     &COrvexDocUndo::RestoreDefinitions},
    {[](const Snapshot& a, const Snapshot& b) {
       if (a.order != b.order) return true;
       for (const auto& [key, state] : a.objects) {
         auto it = b.objects.find(key);
         if (it == b.objects.end() || it->second.digest != state.digest) return true;
       }
       return false;
     },
     &COrvexDocUndo::RestoreObjects},
    {[](const Snapshot& a, const Snapshot& b) {
       return a.properties_digest != b.properties_digest;
     },
     &COrvexDocUndo::RestoreProperties},
    {[](const Snapshot& a, const Snapshot& b) { return a.viewport_digests != b.viewport_digests; },
     &COrvexDocUndo::RestoreViewports},
    {[](const Snapshot& a, const Snapshot& b) { return a.plugin_data != b.plugin_data; },
     &COrvexDocUndo::RestorePlugInData},
};

bool COrvexDocUndo::Same(const std::shared_ptr<Snapshot>& a, const std::shared_ptr<Snapshot>& b) {
  return std::none_of(std::begin(kParts), std::end(kParts),
                      [&](const Part& part) { return part.differs(*a, *b); });
}

void COrvexDocUndo::Restore(const Snapshot& from, const Snapshot& to) {
  // Everything is put back first and the watchers are told afterwards, so what
  // they look up is the restored document. What they are handed (old records,
  // replaced objects) stays alive until they have been told; replaced objects
  // then stay for callers that still hold them, as with ReplaceObject.
  Restoration restoration;
  for (const Part& part : kParts) {
    if (part.differs(from, to)) (this->*part.restore)(from, to, restoration);
  }
  for (const auto& event : restoration.events) event();
  for (auto& object : restoration.replaced) m_doc.Retire(std::move(object));
}

void COrvexDocUndo::RestoreLayers(const Snapshot&, const Snapshot& to, Restoration& out) {
  auto& entries = m_doc.m_layers.m_layers;
  // Records are put back in place, so references callers hold stay good;
  // the watchers get copies of what was there.
  auto old = std::make_shared<std::vector<COrvexLayerTable::Entry>>();
  for (const COrvexLayerTable::Entry& entry : entries) {
    auto copy = std::make_unique<XG_Layer>();
    HostCopy::AssignLayer(*copy, *entry.layer);
    old->push_back(COrvexLayerTable::Entry{std::move(copy), entry.deleted});
  }
  for (std::size_t i = 0; i < to.layers.size(); ++i) {
    if (i >= entries.size()) {
      entries.push_back(COrvexLayerTable::Entry{std::make_unique<XG_Layer>(), false});
    }
    HostCopy::AssignLayer(*entries[i].layer, *to.layers[i].layer);
    entries[i].deleted = to.layers[i].deleted;
  }
  // Layers the record added stay as deleted ones, so indices stay stable.
  for (std::size_t i = to.layers.size(); i < entries.size(); ++i) entries[i].deleted = true;
  const int old_current = m_doc.m_layers.m_current;
  m_doc.m_layers.m_current = to.current_layer;
  constexpr TableEvents<COrvexEventWatcher::layer_event> kEvents{
      COrvexEventWatcher::layer_added, COrvexEventWatcher::layer_deleted,
      COrvexEventWatcher::layer_undeleted, COrvexEventWatcher::layer_modified};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const XG_Layer* before = i < old->size() ? (*old)[i].layer.get() : nullptr;
    const auto event = EntryEvent(
        kEvents, before != nullptr, before != nullptr && !(*old)[i].deleted, !entries[i].deleted,
        [&] { return LayerBytes(*before) != LayerBytes(*entries[i].layer); });
    if (!event) continue;
    const XG_Layer* old_settings = *event == kEvents.modified ? before : nullptr;
    out.events.push_back([this, event = *event, index = static_cast<int>(i), old_settings, old] {
      HostEvents::LayerTableEvent(event, m_doc.m_layers, index, old_settings);
    });
  }
  if (old_current != to.current_layer) {
    out.events.push_back([this, current = to.current_layer] {
      HostEvents::LayerTableEvent(COrvexEventWatcher::current_layer, m_doc.m_layers, current,
                                  nullptr);
    });
  }
}

void COrvexDocUndo::RestoreLights(const Snapshot&, const Snapshot& to, Restoration& out) {
  auto& lights = m_doc.m_lights.m_lights;
  auto old = std::make_shared<std::vector<std::unique_ptr<COrvexLight>>>(std::move(lights));
  lights.clear();
  const auto add = [&](const COrvexLight& light, bool deleted) {
    std::unique_ptr<COrvexLight> copy(COrvexLight::Cast(light.DuplicateWithAllUserData()));
    if (!copy) return;
    copy->m_document = &m_doc;
    copy->m_deleted = deleted;
    lights.push_back(std::move(copy));
  };
  for (const auto& light : to.lights) add(*light, light->m_deleted);
  // Lights the record added stay as deleted ones, so indices stay stable.
  for (std::size_t i = lights.size(); i < old->size(); ++i) add(*(*old)[i], true);
  for (std::size_t i = 0; i < lights.size(); ++i) {
    m_doc.IndexId(lights[i]->ModelObjectId(), true, static_cast<int>(i));
  }
  constexpr TableEvents<COrvexEventWatcher::light_event> kEvents{
      COrvexEventWatcher::light_added, COrvexEventWatcher::light_deleted,
      COrvexEventWatcher::light_undeleted, COrvexEventWatcher::light_modified};
  for (std::size_t i = 0; i < lights.size(); ++i) {
    const COrvexLight* before = i < old->size() ? (*old)[i].get() : nullptr;
    const auto event = EntryEvent(kEvents, before != nullptr,
                                  before != nullptr && !before->m_deleted, !lights[i]->m_deleted,
                                  [&] { return LightBytes(*before) != LightBytes(*lights[i]); });
    if (!event) continue;
    const XG_Light* old_settings = *event == kEvents.modified ? &before->Light() : nullptr;
    out.events.push_back([this, event = *event, index = static_cast<int>(i), old_settings] {
      HostEvents::LightTableEvent(event, m_doc.m_lights, index, old_settings);
    });
  }
  // Callers may still hold the light objects that were there.
  for (auto& light : *old) {
    light->m_deleted = true;
    light->m_selected = 0;
    out.replaced.push_back(std::move(light));
  }
}

void COrvexDocUndo::RestoreDefinitions(const Snapshot&, const Snapshot& to, Restoration& out) {
  auto& definitions = m_doc.m_idefs.m_definitions;
  constexpr TableEvents<COrvexEventWatcher::idef_event> kEvents{
      COrvexEventWatcher::idef_added, COrvexEventWatcher::idef_deleted,
      COrvexEventWatcher::idef_undeleted, COrvexEventWatcher::idef_modified};
  const std::size_t count = std::max(definitions.size(), to.definitions.size());
  for (std::size_t i = 0; i < count; ++i) {
    const bool existed = i < definitions.size();
    if (!existed) {
      definitions.push_back(std::make_unique<COrvexInstanceDefinition>());
      definitions.back()->m_index = static_cast<int>(i);
    }
    // The definition stays the same object, as callers may hold it.
    COrvexInstanceDefinition& definition = *definitions[i];
    const bool was_live = existed && !definition.m_deleted;
    const std::vector<unsigned char> before =
        existed ? DefinitionBytes(definition) : std::vector<unsigned char>();
    if (i < to.definitions.size()) {
      const DefinitionState& state = to.definitions[i];
      definition.m_id = state.id;
      definition.m_name = state.name.c_str();
      definition.m_deleted = state.deleted;
      for (auto& member : definition.m_objects) out.replaced.push_back(std::move(member));
      definition.m_objects.clear();
      for (const auto& member : state.members) {
        std::unique_ptr<COrvexObject> copy(member->DuplicateWithAllUserData());
        if (!copy) continue;
        copy->m_idef_geometry = true;
        definition.m_objects.push_back(std::move(copy));
      }
    } else {
      // Definitions the record added stay as deleted ones.
      definition.m_deleted = true;
    }
    const auto event = EntryEvent(kEvents, existed, was_live, !definition.m_deleted,
                                  [&] { return before != DefinitionBytes(definition); });
    if (!event) continue;
    out.events.push_back([this, event = *event, index = static_cast<int>(i)] {
      HostEvents::InstanceDefinitionTableEvent(event, m_doc.m_idefs, index);
    });
  }
}

void COrvexDocUndo::RestoreObjects(const Snapshot& from, const Snapshot& to, Restoration& out) {
  // Only the objects the record changed, in document order.
  std::vector<std::string> keys = to.order;
  for (const std::string& key : from.order) {
    if (to.objects.find(key) == to.objects.end()) keys.push_back(key);
  }
  for (const std::string& key : keys) {
    auto f = from.objects.find(key);
    auto t = to.objects.find(key);
    if (f != from.objects.end() && t != to.objects.end() && f->second.digest == t->second.digest) {
      continue;
    }
    const GUID id = IdOfKey(key);
    const int index = m_doc.ObjectIndex(id);
    std::unique_ptr<COrvexObject> current;
    if (index >= 0) current = std::move(m_doc.m_objects[static_cast<std::size_t>(index)]);
    COrvexObject* restored = nullptr;
    if (t != to.objects.end()) {
      std::unique_ptr<COrvexObject> copy(t->second.object->DuplicateWithAllUserData());
      if (copy) {
        copy->m_document = &m_doc;
        copy->m_deleted = t->second.deleted;
        copy->m_reference = t->second.reference;
        restored = copy.get();
        if (index >= 0) {
          m_doc.m_objects[static_cast<std::size_t>(index)] = std::move(copy);
        } else {
          m_doc.IndexId(id, false, static_cast<int>(m_doc.m_objects.size()));
          m_doc.m_objects.push_back(std::move(copy));
        }
      }
    }
    if (index >= 0 && restored == nullptr) {
      m_doc.UnindexId(id);
      m_doc.m_object_gaps = true;
    }
    COrvexObject* old = current.get();
    const bool was_live = old != nullptr && !old->m_deleted;
    const bool is_live = restored != nullptr && !restored->m_deleted;
    if (current) {
      current->m_deleted = true;
      current->m_selected = 0;
      out.replaced.push_back(std::move(current));
    }
    // A changed object is replaced as the host replaces one: replace, then
    // delete of the old object, then add of the new.
    if (was_live && is_live) {
      out.events.push_back([this, old, restored] {
        HostEvents::ReplaceObject(m_doc, *old, *restored);
        HostEvents::DeleteObject(m_doc, *old);
        HostEvents::AddObject(m_doc, *restored);
      });
    } else if (was_live) {
      out.events.push_back([this, old] { HostEvents::DeleteObject(m_doc, *old); });
    } else if (is_live) {
      out.events.push_back([this, restored] { HostEvents::AddObject(m_doc, *restored); });
    }
  }
  m_doc.CloseObjectGaps();
}

void COrvexDocUndo::RestoreProperties(const Snapshot&, const Snapshot& to, Restoration& out) {
  m_doc.m_properties = to.properties;
  m_doc.m_absolute_tolerance = to.tolerance;
  out.events.push_back([this] { HostEvents::DocumentPropertiesChanged(m_doc); });
}

void COrvexDocUndo::RestoreViewports(const Snapshot& from, const Snapshot& to, Restoration&) {
  for (const auto& [key, vp] : to.viewports) {
    auto f = from.viewport_digests.find(key);
    auto t = to.viewport_digests.find(key);
    if (f != from.viewport_digests.end() && t != to.viewport_digests.end() &&
        f->second == t->second) {
      continue;
    }
    COrvexView* view = OrvexApp().LookupView(IdOfKey(key));
    if (view == nullptr || view->Document() != &m_doc) continue;
    COrvexViewport& viewport = view->MainViewport();
    HostCopy::AssignViewport(viewport.m_vp, *vp);
    ++viewport.m_change_counter;
  }
}

void COrvexDocUndo::RestorePlugInData(const Snapshot& from, const Snapshot& to, Restoration&) {
  COrvexFileReadOptions options;
  options.SetMode(COrvexFileReadOptions::undo_snapshot_mode, true);
  for (const auto& [key, bytes] : to.plugin_data) {
    auto f = from.plugin_data.find(key);
    if (f != from.plugin_data.end() && f->second == bytes) continue;
    COrvexPlugIn* plugin = OrvexApp().PlugInManager().GetLoadedPlugIn(IdOfKey(key));
    if (plugin == nullptr) continue;
    XG_BinaryMemoryArchive archive(bytes.data(), bytes.size());
    plugin->ReadDocumentData(m_doc, archive, options);
  }
}

unsigned int COrvexDocUndo::Begin(const wchar_t* name) {
  if (!m_doc.m_undo_recording || UndoActive()) return 0;
  if (m_open) {
    ++m_depth;
    return m_open->sn;
  }
  m_open = std::make_unique<Record>();
  if (++m_next_sn == 0) ++m_next_sn;
  m_open->sn = m_next_sn;
  m_open->name = name != nullptr ? name : L"";
  m_open->before = Take();
  m_depth = 1;
  HostEvents::UndoEvent(COrvexEventWatcher::begin_recording, m_doc, m_open->sn);
  return m_open->sn;
}

bool COrvexDocUndo::End(unsigned int record_sn) {
  if (!m_open || record_sn == 0 || record_sn != m_open->sn) return false;
  if (--m_depth > 0) return true;
  std::unique_ptr<Record> record = std::move(m_open);
  record->after = Take();
  HostEvents::UndoEvent(COrvexEventWatcher::end_recording, m_doc, record->sn);
  // A record that changed nothing is not worth an undo step.
  if (record->events.empty() && Same(record->before, record->after)) return true;
  m_redo.clear();
  m_undo.push_back(std::move(record));
  Trim();
  return true;
}

unsigned int COrvexDocUndo::CurrentRecord() const { return m_open ? m_open->sn : 0; }

bool COrvexDocUndo::AddCustomEvent(COrvexUndoEventHandler* handler) {
  if (handler == nullptr) return false;
  Record* record = m_target != nullptr ? m_target : m_open.get();
  if (record == nullptr) return false;
  record->events.emplace_back(handler);
  return true;
}

bool COrvexDocUndo::Undo() { return Run(false); }
bool COrvexDocUndo::Redo() { return Run(true); }

bool COrvexDocUndo::Run(bool redo) {
  if (m_open || UndoActive()) return false;
  auto& source = redo ? m_redo : m_undo;
  if (source.empty()) return false;
  std::unique_ptr<Record> record = std::move(source.back());
  source.pop_back();

  auto next = std::make_unique<Record>();
  next->sn = record->sn;
  next->name = record->name;
  next->before = record->before;
  next->after = record->after;

  bool& active = redo ? m_redo_active : m_undo_active;
  active = true;
  HostEvents::UndoEvent(redo ? COrvexEventWatcher::begin_redo : COrvexEventWatcher::begin_undo,
                        m_doc, record->sn);
  if (redo) {
    Restore(*record->before, *record->after);
  } else {
    Restore(*record->after, *record->before);
  }
  // Custom events run newest first; what they add goes to the opposite record.
  m_target = next.get();
  for (auto it = record->events.rbegin(); it != record->events.rend(); ++it) {
    (*it)->Undo(m_doc, record->sn);
  }
  m_target = nullptr;
  record->events.clear();
  active = false;
  m_doc.m_modified = true;
  HostEvents::UndoEvent(redo ? COrvexEventWatcher::end_redo : COrvexEventWatcher::end_undo, m_doc,
                        record->sn);
  (redo ? m_undo : m_redo).push_back(std::move(next));
  return true;
}

void COrvexDocUndo::Trim() {
  while (m_undo.size() > kMaxRecords) {
    HostEvents::UndoEvent(COrvexEventWatcher::purge_record, m_doc, m_undo.front()->sn);
    m_undo.erase(m_undo.begin());
  }
}

void COrvexDocUndo::Clear() {
  m_undo.clear();
  m_redo.clear();
}

COrvexUndoEventHandler::COrvexUndoEventHandler() = default;
COrvexUndoEventHandler::~COrvexUndoEventHandler() = default;
