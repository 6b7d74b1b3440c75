/*
 * Records what a document was like before and after a stretch of edits, and puts either side back.
 * While a record is open, the Note calls keep the first state of each thing about to change;
 * closing it takes the second state and drops what turned out equal. Undo and redo run the same
 * code and only choose the other side: the document is restored first, then the collected notices
 * go out. Records move between an undo and a redo list, and the oldest are dropped to keep within
 * limits. Most states are compared by the bytes they write to an archive.
 */
#include "COrvexDocUndo.h"

#include <XG_BinaryMemoryArchive.h>
#include <XG_Group.h>
#include <XG_Layer.h>
#include <XG_Material.h>
#include <XG_Viewport.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <tuple>

#include "COrvexApp.h"
#include "COrvexDoc.h"
#include "COrvexFileOptions.h"
#include "COrvexInstanceDefinition.h"
#include "COrvexInstanceObject.h"
#include "COrvexLight.h"
#include "COrvexPlugIn.h"
#include "COrvexView.h"
#include "HostConduits.h"
#include "HostEvents.h"
#include "ModelFile.h"
#include "UserDataCopy.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Copies the bytes out, so that they outlive the archive.
Bytes BytesOf(const XG_BinaryMemoryArchive& archive) {
  return Bytes(archive.Buffer(), archive.Buffer() + archive.Size());
}

// A state's form for comparing: empty for a thing that is not there; a thing
// that is there but cannot be written gets nullopt, which compares as changed.
template <class State, class Write>
std::optional<Bytes> FormOf(const State* state, Write write) {
  if (state == nullptr) return Bytes();
  XG_BinaryMemoryArchive archive;
  if (!write(archive, *state)) return std::nullopt;
  Bytes bytes = BytesOf(archive);
  bytes.push_back(1);  // never empty: present differs from absent
  return bytes;
}

// Whether two forms (from FormOf) differ; adds their sizes to bytes.
bool Differ(const std::optional<Bytes>& a, const std::optional<Bytes>& b, std::size_t& bytes) {
  // The caller's count is overwritten with the sum: forms of 10 and 14 bytes give 24. A form that
  // could not be written counts as 0.
  bytes = (a ? a->size() : 0) + (b ? b->size() : 0);
  // A missing form on either side, or on both, counts as a difference, so a change that cannot be
  // judged is kept and not dropped.
  return !a || !b || *a != *b;
}

// The notice a table entry gets when it is put back: added when it is new and
// live, deleted or undeleted when that changed, modified when it stayed live
// and its settings differ; none otherwise.
template <class Event, class Differs>
std::optional<Event> EntryEvent(const COrvexDocUndo::TableEvents<Event>& events, bool existed,
                                bool was_live, bool is_live, Differs differs) {
  if (!existed) return is_live ? std::optional<Event>(events.added) : std::nullopt;
  if (was_live != is_live) return is_live ? events.undeleted : events.deleted;
  // The comparison comes last and runs only for an entry that stayed live, because it has to write
  // both states out.
  if (is_live && differs()) return events.modified;
  return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------
// Tables whose entries keep their indices

template <class T>
class COrvexDocUndo::TableChange : public COrvexDocUndo::Change {
 public:
  using State = typename T::State;

  // An index at the end of the table means that the entry is about to be added. The state before
  // then stays empty, which marks the entry as not there.
  TableChange(const COrvexDoc& doc, int index) : Change(T::kPart), m_index(index) {
    if (index < T::Count(doc)) m_before.emplace(T::Take(doc, index));
  }

  // Returns whether the entry changed, and End drops the change on false. The size of both forms
  // is left in m_bytes on the way.
  bool TakeAfter(COrvexDoc& doc) override {
    if (m_index < T::Count(doc)) m_after.emplace(T::Take(doc, m_index));
    return Differ(Form(Get(m_before)), Form(Get(m_after)), m_bytes);
  }

  void PutBack(COrvexDoc& doc, bool after, Restoration& out) override {
    const std::optional<State>& target = after ? m_after : m_before;
    const bool existed = m_index < T::Count(doc);
    // An entry can only go onto an existing index or straight at the end, as a larger index would
    // leave a hole. With no entry and no state to put back there is nothing to do.
    if (!existed && (!target || m_index != T::Count(doc))) return;
    // The watchers get a copy of what was there.
    std::shared_ptr<State> old = existed ? std::make_shared<State>(T::Take(doc, m_index)) : nullptr;
    bool is_live = false;
    if (target) {
      T::Put(doc, m_index, *target, out);
      is_live = !target->deleted;
    } else {
      // An entry the record added stays as a deleted one, so indices stay stable.
      State gone = T::Take(doc, m_index);
      gone.deleted = true;
      T::Put(doc, m_index, gone, out);
    }
    // Judged from the copy taken above, as the table itself already holds the restored entry by
    // now.
    const auto event = EntryEvent(T::kEvents, existed, existed && !old->deleted, is_live,
                                  [&] { return Form(old.get()) != Form(Get(target)); });
    if (!event) return;
    const bool modified = *event == T::kEvents.modified;
    // Restore runs this notice after PutBack has returned, so the index, the event and the shared
    // old state are captured by value. The old state is passed on only for a modification.
    out.events.push_back([&doc, event = *event, index = m_index, old, modified] {
      T::Tell(doc, event, index, modified ? old.get() : nullptr);
    });
  }

  // Lower indices come first, so entries that have to be appended again arrive in order.
  long long Place(bool) const override { return m_index; }

 private:
  // Turns the optional into the pointer FormOf expects, with null for an absent entry.
  static const State* Get(const std::optional<State>& state) { return state ? &*state : nullptr; }
  // The deleted mark is written after the entry's own record. An entry that was only deleted or
  // undeleted therefore compares as changed too.
  static std::optional<Bytes> Form(const State* state) {
    return FormOf(state, [](XG_BinaryArchive& archive, const State& s) {
      return T::Write(archive, s) && archive.WriteBool(s.deleted);
    });
  }

  int m_index;
  std::optional<State> m_before;
  std::optional<State> m_after;
};

// The static functions TableChange is built on, for one kind of table: count the entries, copy
// one, write it, put it back and tell the watchers. The other entry types follow the same shape.
// Put takes an index up to the size of the table, where the size itself means append.
struct COrvexDocUndo::LayerEntry {
  static constexpr Part kPart = Part::layers;
  using Event = COrvexEventWatcher::layer_event;
  static constexpr TableEvents<Event> kEvents{
      COrvexEventWatcher::layer_added, COrvexEventWatcher::layer_deleted,
      COrvexEventWatcher::layer_undeleted, COrvexEventWatcher::layer_modified};
  struct State {
    // Shared, so copying a State does not copy the layer. The layer must not be changed once it is
    // in a state.
    std::shared_ptr<XG_Layer> layer;
    bool deleted = false;
  };

  static int Count(const COrvexDoc& doc) { return doc.m_layers.LayerCount(); }
  static State Take(const COrvexDoc& doc, int index) {
    const COrvexLayerTable::Entry& entry = doc.m_layers.m_layers[static_cast<std::size_t>(index)];
    // The state needs its own copy, because the table's record can be written over in place, as
    // Put does.
    auto copy = std::make_shared<XG_Layer>();
    HostCopy::AssignLayer(*copy, *entry.layer);
    return State{copy, entry.deleted};
  }
  static bool Write(XG_BinaryArchive& archive, const State& state) {
    return archive.WriteObject(*state.layer);
  }
  static void Put(COrvexDoc& doc, int index, const State& state, Restoration&) {
    auto& entries = doc.m_layers.m_layers;
    const auto at = static_cast<std::size_t>(index);
    if (at == entries.size()) {
      entries.push_back(COrvexLayerTable::Entry{std::make_unique<XG_Layer>(), false});
    }
    // Records are put back in place, so references callers hold stay good.
    HostCopy::AssignLayer(*entries[at].layer, *state.layer);
    entries[at].deleted = state.deleted;
  }
  static void Tell(COrvexDoc& doc, Event event, int index, const State* old) {
    HostEvents::LayerTableEvent(event, doc.m_layers, index, old ? old->layer.get() : nullptr);
  }
};

// Takes the same steps as LayerEntry. Write covers the material alone, since TableChange adds the
// deleted mark itself.
struct COrvexDocUndo::MaterialEntry {
  static constexpr Part kPart = Part::materials;
  using Event = COrvexEventWatcher::material_event;
  static constexpr TableEvents<Event> kEvents{
      COrvexEventWatcher::material_added, COrvexEventWatcher::material_deleted,
      COrvexEventWatcher::material_undeleted, COrvexEventWatcher::material_modified};
  struct State {
    std::shared_ptr<XG_Material> material;
    bool deleted = false;
  };

  static int Count(const COrvexDoc& doc) { return doc.m_materials.MaterialCount(); }
  static State Take(const COrvexDoc& doc, int index) {
    const COrvexMaterialTable::Entry& entry =
        doc.m_materials.m_materials[static_cast<std::size_t>(index)];
    auto copy = std::make_shared<XG_Material>();
    HostCopy::AssignMaterial(*copy, *entry.material);
    return State{copy, entry.deleted};
  }
  static bool Write(XG_BinaryArchive& archive, const State& state) {
    return archive.WriteObject(*state.material);
  }
  static void Put(COrvexDoc& doc, int index, const State& state, Restoration&) {
    auto& entries = doc.m_materials.m_materials;
    const auto at = static_cast<std::size_t>(index);
    if (at == entries.size()) {
      // An empty record is appended first, so that the assignment below serves new and existing
      // entries alike.
      entries.push_back(COrvexMaterialTable::Entry{std::make_unique<XG_Material>(), false});
    }
    // In place, so references callers hold stay good.
    HostCopy::AssignMaterial(*entries[at].material, *state.material);
    entries[at].deleted = state.deleted;
  }
  static void Tell(COrvexDoc& doc, Event event, int index, const State* old) {
    HostEvents::MaterialTableEvent(event, doc.m_materials, index,
                                   old ? old->material.get() : nullptr);
  }
};

// Works in place like LayerEntry, but a group also carries its own table index, which has to agree
// with its slot.
struct COrvexDocUndo::GroupEntry {
  static constexpr Part kPart = Part::groups;
  using Event = COrvexEventWatcher::group_event;
  static constexpr TableEvents<Event> kEvents{
      COrvexEventWatcher::group_added, COrvexEventWatcher::group_deleted,
      COrvexEventWatcher::group_undeleted, COrvexEventWatcher::group_modified};
  struct State {
    std::shared_ptr<XG_Group> group;
    bool deleted = false;
  };

  static int Count(const COrvexDoc& doc) { return doc.m_groups.GroupCount(); }
  static State Take(const COrvexDoc& doc, int index) {
    const COrvexGroupTable::Entry& entry = doc.m_groups.m_groups[static_cast<std::size_t>(index)];
    auto copy = std::make_shared<XG_Group>();
    HostCopy::AssignGroup(*copy, *entry.group);
    return State{copy, entry.deleted};
  }
  static bool Write(XG_BinaryArchive& archive, const State& state) {
    return archive.WriteObject(*state.group);
  }
  static void Put(COrvexDoc& doc, int index, const State& state, Restoration&) {
    auto& entries = doc.m_groups.m_groups;
    const auto at = static_cast<std::size_t>(index);
    if (at == entries.size()) {
      entries.push_back(COrvexGroupTable::Entry{std::make_unique<XG_Group>(), false});
    }
    HostCopy::AssignGroup(*entries[at].group, *state.group);
    // Set after the assignment, so the group ends up with the index of the slot it is in, whatever
    // the copied record held.
    entries[at].group->SetTableIndex(index);
    entries[at].deleted = state.deleted;
    doc.m_groups.Changed();
  }
  static void Tell(COrvexDoc& doc, Event event, int index, const State* old) {
    HostEvents::GroupTableEvent(event, doc.m_groups, index, old ? old->group.get() : nullptr);
  }
};

// A light is a whole document object. Unlike a layer, material or group, it is not written over in
// place: a new copy takes the slot, the id index is pointed at it, and the old light goes to
// out.replaced.
struct COrvexDocUndo::LightEntry {
  static constexpr Part kPart = Part::lights;
  using Event = COrvexEventWatcher::light_event;
  static constexpr TableEvents<Event> kEvents{
      COrvexEventWatcher::light_added, COrvexEventWatcher::light_deleted,
      COrvexEventWatcher::light_undeleted, COrvexEventWatcher::light_modified};
  struct State {
    std::shared_ptr<COrvexLight> light;
    bool deleted = false;
  };

  static int Count(const COrvexDoc& doc) { return doc.m_lights.LightCount(); }
  static State Take(const COrvexDoc& doc, int index) {
    const COrvexLight& light = *doc.m_lights.m_lights[static_cast<std::size_t>(index)];
    // If the duplicate fails, the light is null. Write then fails as well, which makes the state
    // count as changed, and Put leaves the table alone.
    std::shared_ptr<COrvexLight> copy(COrvexLight::Cast(light.DuplicateWithAllUserData()));
    return State{copy, light.m_deleted};
  }
  static bool Write(XG_BinaryArchive& archive, const State& state) {
    return state.light && WriteObjectRecord(archive, *state.light);
  }
  static void Put(COrvexDoc& doc, int index, const State& state, Restoration& out) {
    if (!state.light) return;
    // The document gets a copy of its own, so the recorded light stays untouched for the next undo
    // or redo.
    std::unique_ptr<COrvexLight> copy(COrvexLight::Cast(state.light->DuplicateWithAllUserData()));
    if (!copy) return;
    copy->m_document = &doc;
    copy->m_deleted = state.deleted;
    auto& lights = doc.m_lights.m_lights;
    const auto at = static_cast<std::size_t>(index);
    // The index can be set before the light is stored: moving the unique_ptr does not move the
    // object, so its address stays right.
    doc.IndexId(*copy, true, index);
    if (at == lights.size()) {
      lights.push_back(std::move(copy));
      return;
    }
    // Callers may still hold the light object that was there.
    std::unique_ptr<COrvexLight> old = std::move(lights[at]);
    // TableChange has copied the old state before it calls Put, so that copy still shows the flag
    // as it was.
    old->m_deleted = true;
    old->m_selected = 0;
    out.replaced.push_back(std::move(old));
    lights[at] = std::move(copy);
  }
  static void Tell(COrvexDoc& doc, Event event, int index, const State* old) {
    // This points into the old state, which the notice keeps alive through its shared pointer
    // while the watchers are told.
    const XG_Light* settings = old != nullptr && old->light ? &old->light->Light() : nullptr;
    HostEvents::LightTableEvent(event, doc.m_lights, index, settings);
  }
};

// The state of a definition includes copies of its member objects, so a change to a member's
// geometry counts as a change of the definition and is put back with it.
struct COrvexDocUndo::DefinitionEntry {
  static constexpr Part kPart = Part::definitions;
  using Event = COrvexEventWatcher::idef_event;
  static constexpr TableEvents<Event> kEvents{
      COrvexEventWatcher::idef_added, COrvexEventWatcher::idef_deleted,
      COrvexEventWatcher::idef_undeleted, COrvexEventWatcher::idef_modified};
  struct State {
    GUID id = GUID();
    XG_wString name;
    bool deleted = false;
    std::vector<std::shared_ptr<COrvexObject>> members;
  };

  static int Count(const COrvexDoc& doc) { return doc.m_idefs.InstanceDefinitionCount(); }
  static State Take(const COrvexDoc& doc, int index) {
    const COrvexInstanceDefinition& definition =
        *doc.m_idefs.m_definitions[static_cast<std::size_t>(index)];
    State state{definition.m_id, definition.m_name, definition.m_deleted, {}};
    for (const auto& member : definition.m_objects) {
      state.members.emplace_back(member->DuplicateWithAllUserData());
    }
    return state;
  }
  static bool Write(XG_BinaryArchive& archive, const State& state) {
    bool ok = archive.WriteUuid(state.id) && archive.WriteString(state.name);
    // A member that could not be copied is null and makes the write fail, so the definition then
    // counts as changed.
    for (const auto& member : state.members) {
      ok = ok && member && WriteObjectRecord(archive, *member);
    }
    return ok;
  }
  static void Put(COrvexDoc& doc, int index, const State& state, Restoration& out) {
    auto& definitions = doc.m_idefs.m_definitions;
    const auto at = static_cast<std::size_t>(index);
    if (at == definitions.size()) {
      definitions.push_back(std::make_unique<COrvexInstanceDefinition>());
      definitions.back()->m_index = index;
    }
    // The definition stays the same object, as callers may hold it.
    COrvexInstanceDefinition& definition = *definitions[at];
    definition.m_id = state.id;
    definition.m_name = state.name;
    definition.m_deleted = state.deleted;
    // Callers may still hold the old members, so they are moved out to be retired later and not
    // destroyed. The clear below removes only the emptied pointers.
    for (auto& member : definition.m_objects) out.replaced.push_back(std::move(member));
    definition.m_objects.clear();
    for (const auto& member : state.members) {
      // Members are duplicated once more, which keeps the recorded ones out of the document's
      // hands.
      std::unique_ptr<COrvexObject> copy(member ? member->DuplicateWithAllUserData() : nullptr);
      if (!copy) continue;
      copy->m_idef_geometry = true;
      definition.m_objects.push_back(std::move(copy));
    }
  }
  // The notice for definitions takes no old state, so the last parameter is left unused.
  static void Tell(COrvexDoc& doc, Event event, int index, const State*) {
    HostEvents::InstanceDefinitionTableEvent(event, doc.m_idefs, index);
  }
};

// ---------------------------------------------------------------------------
// Objects

class COrvexDocUndo::ObjectChange : public COrvexDocUndo::Change {
 public:
  // The live object with the id (or none yet) is about to change in place:
  // its state before is a copy.
  ObjectChange(const COrvexDoc& doc, const GUID& id)
      : Change(Part::objects), m_id(id), m_before(Take(doc, id)) {}
  // The object was taken out of the list unchanged, replaced by another: it
  // is its own state before. Nothing changes a replaced object again.
  ObjectChange(std::shared_ptr<const COrvexObject> replaced, int index)
      : Change(Part::objects), m_id(replaced->ModelObjectId()) {
    // Kept apart from the object because ReplaceObject marks the replaced object deleted right
    // after this. It also has to be read before the pointer is moved away.
    const bool deleted = replaced->m_deleted;
    m_before = State{std::move(replaced), index, deleted};
  }

  // Looks the object up by its id, so it makes no difference whether it was changed in place or
  // replaced in the meantime.
  bool TakeAfter(COrvexDoc& doc) override {
    m_after = Take(doc, m_id);
    return Differs(Get(m_before), Get(m_after));
  }

  // The forms are written only when asked for: a record's comparison seldom
  // needs them.
  std::size_t ByteCount() const override {
    std::size_t bytes = 0;
    Differ(Form(Get(m_before)), Form(Get(m_after)), bytes);
    return bytes;
  }

  void PutBack(COrvexDoc& doc, bool after, Restoration& out) override {
    const std::optional<State>& target = after ? m_after : m_before;
    // This is the object's present place, not the one in the recorded state. It is -1 when the
    // object is not in the list, and PutObjectIn then appends.
    const int index = doc.ObjectIndex(m_id);
    std::unique_ptr<COrvexObject> current;
    // Frees the slot and the id before the other side goes in. If nothing is put back, the slot
    // stays a gap until Restore closes it.
    if (index >= 0) current = doc.TakeObjectOut(index);
    COrvexObject* restored = nullptr;
    if (target && target->object) {
      // A fresh copy goes into the document, as the object there may be changed later while the
      // recorded state must stay good for the next undo or redo.
      std::unique_ptr<COrvexObject> copy(target->object->DuplicateWithAllUserData());
      if (copy) {
        copy->m_document = &doc;
        // Taken from the state and not from the object kept in it, which may have been marked
        // deleted when it was replaced.
        copy->m_deleted = target->deleted;
        copy->m_reference = target->object->m_reference;
        restored = copy.get();
        doc.PutObjectIn(index, std::move(copy));
      }
    }
    COrvexObject* old = current.get();
    // Read before the old object is marked deleted below. Otherwise a replacement would be
    // announced as a mere addition.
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
      doc.CarryGrips(*old, *restored);
      // The raw pointers hold until the notices have run: the document owns the restored object
      // and out.replaced owns the old one.
      out.events.push_back([&doc, old, restored] {
        HostEvents::ReplaceObject(doc, *old, *restored);
        HostEvents::DeleteObject(doc, *old);
        HostEvents::AddObject(doc, *restored);
      });
    } else if (was_live) {
      out.events.push_back([&doc, old] { HostEvents::DeleteObject(doc, *old); });
    } else if (is_live) {
      out.events.push_back([&doc, restored] { HostEvents::AddObject(doc, *restored); });
    }
  }

  // Document order on the side put back; objects not on that side follow, in
  // their order on the other side.
  long long Place(bool after) const override {
    const std::optional<State>& side = after ? m_after : m_before;
    if (side) return side->index;
    const std::optional<State>& other = after ? m_before : m_after;
    // Indices are ints and so far below 2^40, which sorts objects missing on this side after those
    // present. An object at index 5 on this side gets 5; one found only on the other side, at
    // index 2, gets 2^40 + 2.
    return (1LL << 40) + (other ? other->index : 0);
  }

 private:
  struct State {
    // A copy with every user data, or an object replaced in the document;
    // never changed once here.
    std::shared_ptr<const COrvexObject> object;
    int index = -1;
    bool deleted = false;
  };

  static const State* Get(const std::optional<State>& state) { return state ? &*state : nullptr; }

  // An id that is not in the object list gives nullopt, as for an object not yet added. A deleted
  // object is still in the list, so it does get a state, with its deleted mark set.
  static std::optional<State> Take(const COrvexDoc& doc, const GUID& id) {
    const int index = doc.ObjectIndex(id);
    if (index < 0) return std::nullopt;
    const COrvexObject& object = *doc.m_objects[static_cast<std::size_t>(index)];
    std::shared_ptr<COrvexObject> copy(object.DuplicateWithAllUserData());
    if (copy) copy->m_reference = object.m_reference;
    return State{std::move(copy), index, object.m_deleted};
  }

  // The model file's record of the state, and its deleted mark.
  static std::optional<Bytes> Form(const State* state) {
    return FormOf(state, [](XG_BinaryArchive& archive, const State& s) {
      return s.object && WriteObjectRecord(archive, *s.object) && archive.WriteBool(s.deleted);
    });
  }

  // What tells most changes apart for the cost of the geometry: the record
  // without any user data. States whose records differ there differ; only
  // when it is the same are the whole records, user data included, compared.
  static std::optional<Bytes> Outline(const State* state) {
    return FormOf(state, [](XG_BinaryArchive& archive, const State& s) {
      if (!s.object) return false;
      const COrvexObject& object = *s.object;
      const XG_ClassId* class_id = object.ClassId();
      const XG_Geometry* geometry = object.Geometry();
      // The class ids are written along with the data, so two kinds of object with equal bytes
      // still differ. The chain stops at the first failure, and the outline then becomes nullopt.
      bool ok = class_id != nullptr && archive.WriteUuid(class_id->Uuid()) &&
                archive.WriteInt(static_cast<int>(object.Attributes().Mode())) &&
                archive.WriteBool(object.IsReference()) && archive.WriteBool(s.deleted) &&
                object.Attributes().Write(archive) && archive.WriteBool(geometry != nullptr) &&
                (geometry == nullptr ||
                 (geometry->ClassId() != nullptr &&
                  archive.WriteUuid(geometry->ClassId()->Uuid()) && geometry->Write(archive)));
      if (ok) {
        // The definition and placement of an instance are written separately. Without them a moved
        // instance could look unchanged here, and the dearer full records would have to decide.
        if (const COrvexInstanceObject* instance = COrvexInstanceObject::Cast(&object)) {
          ok = archive.WriteUuid(instance->InstanceDefinitionId()) &&
               archive.WriteXform(instance->InstanceXform());
        }
      }
      return ok;
    });
  }

  static bool Differs(const State* before, const State* after) {
    // An object present on only one side has changed. One absent on both has not, and its change
    // is dropped from the record.
    if (before == nullptr || after == nullptr) return before != after;
    if (before->object == after->object && before->deleted == after->deleted) return false;
    std::size_t unused = 0;
    const std::optional<Bytes> a = Outline(before);
    const std::optional<Bytes> b = Outline(after);
    // An outline that cannot be written says nothing: the records decide.
    if (a && b && *a != *b) return true;
    // Reached when the outlines are equal or could not both be written. A change to nothing but
    // user data shows up here.
    return Differ(Form(before), Form(after), unused);
  }

  GUID m_id;
  std::optional<State> m_before;
  std::optional<State> m_after;
};

// ---------------------------------------------------------------------------
// The current layer, document properties, viewports, plug-in data

class COrvexDocUndo::CurrentLayerChange : public COrvexDocUndo::Change {
 public:
  explicit CurrentLayerChange(const COrvexDoc& doc)
      : Change(Part::current_layer), m_before(doc.m_layers.m_current) {}

  bool TakeAfter(COrvexDoc& doc) override {
    m_after = doc.m_layers.m_current;
    // Only the two indices are kept, so the size is fixed: 8 bytes where an int has 4.
    m_bytes = 2 * sizeof(int);
    return m_after != m_before;
  }
  void PutBack(COrvexDoc& doc, bool after, Restoration& out) override {
    const int current = after ? m_after : m_before;
    // If this layer is current already, no notice is sent.
    if (doc.m_layers.m_current == current) return;
    doc.m_layers.m_current = current;
    out.events.push_back([&doc, current] {
      HostEvents::LayerTableEvent(COrvexEventWatcher::current_layer, doc.m_layers, current,
                                  nullptr);
    });
  }
  // A record holds at most one change of this part, because its key has no index or id, so the
  // place need not tell any apart.
  long long Place(bool) const override { return 0; }

 private:
  int m_before;
  int m_after = 0;
};

class COrvexDocUndo::PropertiesChange : public COrvexDocUndo::Change {
 public:
  explicit PropertiesChange(const COrvexDoc& doc) : Change(Part::properties), m_before(Take(doc)) {}

  bool TakeAfter(COrvexDoc& doc) override {
    m_after = Take(doc);
    return Differ(Form(m_before), Form(m_after), m_bytes);
  }
  void PutBack(COrvexDoc& doc, bool after, Restoration& out) override {
    const State& target = after ? m_after : m_before;
    // The assignment leaves the document link of m_properties alone. It also goes past the
    // setters, so the restore itself notes nothing and the one notice below covers both values.
    doc.m_properties = target.properties;
    doc.m_absolute_tolerance = target.tolerance;
    out.events.push_back([&doc] { HostEvents::DocumentPropertiesChanged(doc); });
  }
  long long Place(bool) const override { return 0; }

 private:
  struct State {
    // A copy made this way has no document and simply holds values.
    COrvexDocProperties properties;
    double tolerance = 0.001;
  };

  static State Take(const COrvexDoc& doc) {
    return State{doc.m_properties, doc.m_absolute_tolerance};
  }
  static std::optional<Bytes> Form(const State& state) {
    return FormOf(&state, [](XG_BinaryArchive& archive, const State& s) {
      bool ok = s.properties.RenderSettings().Write(archive);
      // The named views are written in table order, so a changed order counts as a change. After a
      // failure no further view is written.
      for (int i = 0; i < s.properties.NamedViewCount(); ++i) {
        ok = ok && s.properties.NamedView(i)->Write(archive);
      }
      return ok && archive.WriteDouble(s.tolerance);
    });
  }

  State m_before;
  State m_after;
};

class COrvexDocUndo::ViewportChange : public COrvexDocUndo::Change {
 public:
  // Keeps the id of the view and not a pointer, as the view may be closed before the record is
  // undone.
  ViewportChange(const COrvexView& view, int place)
      : Change(Part::viewports), m_view_id(view.ViewId()), m_place(place) {
    m_before = Take(&view);
  }

  bool TakeAfter(COrvexDoc& doc) override {
    COrvexView* view = OrvexApp().LookupView(m_view_id);
    // A view that was closed, or that belongs to another document, gets an empty state after. This
    // counts as a change, but PutBack does nothing for an empty side or a view it cannot find, so
    // it never reopens one.
    m_after = Take(view != nullptr && view->Document() == &doc ? view : nullptr);
    return Differ(Form(m_before), Form(m_after), m_bytes);
  }
  void PutBack(COrvexDoc& doc, bool after, Restoration&) override {
    const std::shared_ptr<XG_Viewport>& target = after ? m_after : m_before;
    COrvexView* view = OrvexApp().LookupView(m_view_id);
    if (!target || view == nullptr || view->Document() != &doc) return;
    COrvexViewport& viewport = view->MainViewport();
    HostCopy::AssignViewport(viewport.m_vp, *target);
    // The camera was written straight into m_vp, so raising the counter and telling the conduits
    // have to be done by hand.
    ++viewport.m_change_counter;
    HostConduits::CameraChanged(viewport);
  }
  long long Place(bool) const override { return m_place; }

 private:
  static std::shared_ptr<XG_Viewport> Take(const COrvexView* view) {
    if (view == nullptr) return nullptr;
    auto copy = std::make_shared<XG_Viewport>();
    HostCopy::AssignViewport(*copy, view->MainViewport().VP());
    return copy;
  }
  static std::optional<Bytes> Form(const std::shared_ptr<XG_Viewport>& vp) {
    return FormOf(vp.get(), [](XG_BinaryArchive& archive, const XG_Viewport& v) {
      return archive.WriteObject(v);
    });
  }

  GUID m_view_id;
  int m_place;
  std::shared_ptr<XG_Viewport> m_before;
  std::shared_ptr<XG_Viewport> m_after;
};

class COrvexDocUndo::PlugInDataChange : public COrvexDocUndo::Change {
 public:
  // Begin takes the state before and passes it in, so a plug-in that keeps no undo data gets no
  // change at all.
  PlugInDataChange(const GUID& plugin_id, Bytes before, int place)
      : Change(Part::plugin_data),
        m_plugin_id(plugin_id),
        m_place(place),
        m_before(std::move(before)) {}

  // The plug-in's undo data of the document; nullopt when it keeps none.
  static std::optional<Bytes> Take(const COrvexDoc& doc, COrvexPlugIn& plugin) {
    COrvexFileWriteOptions options;
    // Tells the plug-in that the data is for undo. PutBack sets the matching mode when the plug-in
    // reads it again.
    options.SetMode(COrvexFileWriteOptions::undo_snapshot_mode, true);
    if (!plugin.ShouldWriteDocumentData(doc, options)) return std::nullopt;
    XG_BinaryMemoryArchive archive;
    if (!plugin.WriteDocumentData(doc, archive, options)) return std::nullopt;
    return BytesOf(archive);
  }

  bool TakeAfter(COrvexDoc& doc) override {
    COrvexPlugIn* plugin = OrvexApp().PlugInManager().GetLoadedPlugIn(m_plugin_id);
    std::optional<Bytes> after = plugin != nullptr ? Take(doc, *plugin) : std::nullopt;
    // With the plug-in no longer loaded, or with no data written this time, there is no state
    // after, and returning false drops the change.
    if (!after) return false;
    m_after = std::move(*after);
    m_bytes = m_before.size() + m_after.size();
    return m_after != m_before;
  }
  void PutBack(COrvexDoc& doc, bool after, Restoration&) override {
    COrvexPlugIn* plugin = OrvexApp().PlugInManager().GetLoadedPlugIn(m_plugin_id);
    // The plug-in is looked up again at each restore. If it is not loaded, its data is passed over
    // and the rest of the record is still restored.
    if (plugin == nullptr) return;
    const Bytes& bytes = after ? m_after : m_before;
    COrvexFileReadOptions options;
    options.SetMode(COrvexFileReadOptions::undo_snapshot_mode, true);
    XG_BinaryMemoryArchive archive(bytes.data(), bytes.size());
    plugin->ReadDocumentData(doc, archive, options);
  }
  long long Place(bool) const override { return m_place; }

 private:
  GUID m_plugin_id;
  int m_place;
  Bytes m_before;
  Bytes m_after;
};

// ---------------------------------------------------------------------------
// Records

bool COrvexDocUndo::Key::operator<(const Key& other) const {
  // This order serves the set of things already noted. Comparing the bytes of the ids has no
  // meaning beyond being consistent.
  if (part != other.part) return part < other.part;
  if (index != other.index) return index < other.index;
  return std::memcmp(&id, &other.id, sizeof id) < 0;
}

COrvexDocUndo::COrvexDocUndo(COrvexDoc& doc) : m_doc(doc) {}
COrvexDocUndo::~COrvexDocUndo() = default;

template <class Make>
void COrvexDocUndo::Note(const Key& key, Make make) {
  // Only the first note of a thing counts, since that is its state before the record. Later ones
  // cost little, as make is then not called. A thing therefore has to be noted before it is
  // changed.
  if (!m_open || !m_noted.insert(key).second) return;
  m_open->changes.push_back(make());
}

template <class Traits>
void COrvexDocUndo::NoteTableEntry(int index) {
  // The index lookups give -1 for things they do not find, and such an index is ignored.
  if (index < 0) return;
  // Table entries are told apart by their index, so the id is left nil. Objects do the reverse and
  // leave the index at 0.
  Note(Key{Traits::kPart, index, GUID()},
       [&] { return std::make_unique<TableChange<Traits>>(m_doc, index); });
}

void COrvexDocUndo::NoteObject(const GUID& id) {
  Note(Key{Part::objects, 0, id}, [&] { return std::make_unique<ObjectChange>(m_doc, id); });
}

void COrvexDocUndo::NoteReplacedObject(const std::shared_ptr<const COrvexObject>& replaced,
                                       int index) {
  // Uses the same key as NoteObject. If the object was noted earlier in the record, that earlier
  // state stands and this object is not kept.
  Note(Key{Part::objects, 0, replaced->ModelObjectId()},
       [&] { return std::make_unique<ObjectChange>(replaced, index); });
}

void COrvexDocUndo::NoteLayer(int index) { NoteTableEntry<LayerEntry>(index); }
void COrvexDocUndo::NoteMaterial(int index) { NoteTableEntry<MaterialEntry>(index); }
void COrvexDocUndo::NoteLight(int index) { NoteTableEntry<LightEntry>(index); }
void COrvexDocUndo::NoteGroup(int index) { NoteTableEntry<GroupEntry>(index); }
void COrvexDocUndo::NoteDefinition(int index) { NoteTableEntry<DefinitionEntry>(index); }

void COrvexDocUndo::NoteCurrentLayer() {
  Note(Key{Part::current_layer}, [&] { return std::make_unique<CurrentLayerChange>(m_doc); });
}

void COrvexDocUndo::NoteProperties() {
  Note(Key{Part::properties}, [&] { return std::make_unique<PropertiesChange>(m_doc); });
}

void COrvexDocUndo::NoteViewport(const COrvexView& view) {
  if (!m_open) return;
  // A view on its way into the document has no state before the record.
  const auto& views = m_doc.m_views;
  const auto it =
      std::find_if(views.begin(), views.end(),
                   [&](const std::unique_ptr<COrvexView>& v) { return v.get() == &view; });
  if (it == views.end()) return;
  // The position in the view list becomes the place, so viewports are put back in the order of
  // that list.
  const int place = static_cast<int>(it - views.begin());
  Note(Key{Part::viewports, 0, view.ViewId()},
       [&] { return std::make_unique<ViewportChange>(view, place); });
}

unsigned int COrvexDocUndo::Begin(const wchar_t* name) {
  // Returns 0, which stands for no record, when recording is off and while an undo or redo runs.
  if (!m_doc.m_undo_recording || UndoActive()) return 0;
  // A nested begin joins the open record under the same number, and its name is ignored. If two
  // begins both return 5, End(5) is needed twice: the first lowers the depth from 2 to 1, the
  // second closes the record.
  if (m_open) {
    ++m_depth;
    return m_open->sn;
  }
  m_open = std::make_unique<Record>();
  // Steps over 0 when the counter wraps round, because 0 means that there is no record.
  if (++m_next_sn == 0) ++m_next_sn;
  m_open->sn = m_next_sn;
  m_open->name = name != nullptr ? name : L"";
  m_noted.clear();
  m_depth = 1;
  // The plug-ins' data changes without the document knowing: each one's is
  // kept from the begin.
  COrvexPlugInManager& plugins = OrvexApp().PlugInManager();
  for (int i = 0; i < plugins.PlugInCount(); ++i) {
    COrvexPlugIn* plugin = plugins.PlugIn(i);
    if (!plugin->IsLoaded()) continue;
    std::optional<Bytes> before = PlugInDataChange::Take(m_doc, *plugin);
    if (!before) continue;
    // The position in the plug-in list becomes the place, so the data is put back in that order.
    m_open->changes.push_back(
        std::make_unique<PlugInDataChange>(plugin->PlugInID(), std::move(*before), i));
  }
  HostEvents::UndoEvent(COrvexEventWatcher::begin_recording, m_doc, m_open->sn);
  return m_open->sn;
}

bool COrvexDocUndo::End(unsigned int record_sn) {
  if (!m_open || record_sn == 0 || record_sn != m_open->sn) return false;
  if (--m_depth > 0) return true;
  // With m_open empty, Note ignores whatever happens from here on. The list of changes cannot grow
  // while the states after are taken, which runs plug-in code.
  std::unique_ptr<Record> record = std::move(m_open);
  m_noted.clear();
  auto& changes = record->changes;
  // TakeAfter both completes a change and tells whether anything changed. It has to run once for
  // each change, which remove_if guarantees.
  changes.erase(
      std::remove_if(changes.begin(), changes.end(),
                     [&](const std::unique_ptr<Change>& c) { return !c->TakeAfter(m_doc); }),
      changes.end());
  // Sent even for a record that is about to be dropped, so the begin notice still gets its
  // counterpart.
  HostEvents::UndoEvent(COrvexEventWatcher::end_recording, m_doc, record->sn);
  // A record that changed nothing is not worth an undo step.
  if (changes.empty() && record->events.empty()) return true;
  // Measured after TakeAfter, when the changes hold both states, and then stored so that the
  // totals need not be worked out again.
  record->size = RecordSize(*record);
  // The redo records describe states that followed from the document before this edit, so they no
  // longer fit.
  m_redo.clear();
  m_undo.push_back(std::move(record));
  Trim();
  return true;
}

std::size_t COrvexDocUndo::RecordSize(const Record& record) {
  std::size_t bytes = sizeof(Record) + record.name.size() * sizeof(wchar_t);
  for (const auto& change : record.changes) bytes += change->KeptBytes();
  return bytes + EventsSize(record);
}

std::size_t COrvexDocUndo::EventsSize(const Record& record) {
  // A custom event keeps what its plug-in gave it, which the host cannot
  // see: it counts as itself and its description.
  std::size_t bytes = 0;
  for (const auto& event : record.events) {
    bytes += sizeof(COrvexUndoEventHandler) +
             static_cast<std::size_t>(event->Description().GetLength()) * sizeof(wchar_t);
  }
  return bytes;
}

bool COrvexDocUndo::WouldKeepObject(const GUID& id) const {
  // True if changing the object now would make the open record save it: a record is open and the
  // object has not been noted in it. TransformObject then may not strip the user data off the
  // object, as the record would keep it without.
  return m_open && m_noted.find(Key{Part::objects, 0, id}) == m_noted.end();
}

void COrvexDocUndo::SetMemoryLimit(std::size_t bytes) {
  m_memory_limit = bytes;
  // A lower limit takes effect at once and does not wait for the next record.
  Trim();
}

std::size_t COrvexDocUndo::MemoryInUse() const {
  // Counts the redo records too, although Trim drops only undo records. The open record is left
  // out until it closes.
  std::size_t bytes = 0;
  for (const auto& record : m_undo) bytes += record->size;
  for (const auto& record : m_redo) bytes += record->size;
  return bytes;
}

std::size_t COrvexDocUndo::NewestRecordSize() const {
  return m_undo.empty() ? 0 : m_undo.back()->size;
}

unsigned int COrvexDocUndo::CurrentRecord() const { return m_open ? m_open->sn : 0; }

bool COrvexDocUndo::AddCustomEvent(COrvexUndoEventHandler* handler) {
  if (handler == nullptr) return false;
  // While an undo or redo runs its custom events, m_target is the record being built for the
  // opposite direction, and new handlers go there. Otherwise they join the open record. When this
  // returns false, the handler has not been taken over.
  Record* record = m_target != nullptr ? m_target : m_open.get();
  if (record == nullptr) return false;
  record->events.emplace_back(handler);
  return true;
}

// The flag picks the side that is put back: false for the state before the record, true for the
// state after it.
bool COrvexDocUndo::Undo() { return Run(false); }
bool COrvexDocUndo::Redo() { return Run(true); }

void COrvexDocUndo::Restore(Record& record, bool after) {
  std::vector<Change*> order;
  order.reserve(record.changes.size());
  for (const auto& change : record.changes) order.push_back(change.get());
  // Parts are restored in the order of their enumeration, and within a part by place. The sort is
  // stable, so changes that tie stay in the order in which they were noted.
  std::stable_sort(order.begin(), order.end(), [after](const Change* a, const Change* b) {
    return std::make_tuple(a->PartOf(), a->Place(after)) <
           std::make_tuple(b->PartOf(), b->Place(after));
  });
  // Everything is put back first and the watchers are told afterwards, so what
  // they look up is the restored document. What they are handed (old records,
  // replaced objects) stays alive until they have been told; replaced objects
  // then stay for callers that still hold them, as with ReplaceObject.
  Restoration restoration;
  for (Change* change : order) {
    // Objects taken out leave gaps in the list until the objects are all back.
    if (change->PartOf() != Part::objects) m_doc.CloseObjectGaps();
    change->PutBack(m_doc, after, restoration);
  }
  // Needed once more in case objects were the last part restored, as the notices below must find a
  // list without gaps.
  m_doc.CloseObjectGaps();
  for (const auto& event : restoration.events) event();
  for (auto& object : restoration.replaced) m_doc.Retire(std::move(object));
}

bool COrvexDocUndo::Run(bool redo) {
  // Refuses inside an open record and inside another undo or redo, for instance when a watcher
  // calls it.
  if (m_open || UndoActive()) return false;
  auto& source = redo ? m_redo : m_undo;
  if (source.empty()) return false;
  std::unique_ptr<Record> record = std::move(source.back());
  source.pop_back();

  // The record for the opposite direction keeps the number and the name. It can take the changes
  // over unaltered because each of them holds both sides.
  auto next = std::make_unique<Record>();
  next->sn = record->sn;
  next->name = record->name;
  // The entries go over as they are; the custom events are those undo added.
  next->size = record->size - EventsSize(*record);

  bool& active = redo ? m_redo_active : m_undo_active;
  // Set before the first notice goes out, so that Begin and nested undo or redo calls are refused
  // from then on.
  active = true;
  HostEvents::UndoEvent(redo ? COrvexEventWatcher::begin_redo : COrvexEventWatcher::begin_undo,
                        m_doc, record->sn);
  Restore(*record, redo);
  // Custom events run newest first; what they add goes to the opposite record.
  m_target = next.get();
  for (auto it = record->events.rbegin(); it != record->events.rend(); ++it) {
    (*it)->Undo(m_doc, record->sn);
  }
  // Handlers added after this point may no longer go into the finished record.
  m_target = nullptr;
  record->events.clear();
  next->changes = std::move(record->changes);
  // Only the share of the custom events differs. A record of 1000 bytes, 200 of them for events,
  // starts at 800, and new events of 150 bring it to 950.
  next->size += EventsSize(*next);
  active = false;
  m_doc.m_modified = true;
  HostEvents::UndoEvent(redo ? COrvexEventWatcher::end_redo : COrvexEventWatcher::end_undo, m_doc,
                        record->sn);
  (redo ? m_undo : m_redo).push_back(std::move(next));
  return true;
}

void COrvexDocUndo::Trim() {
  std::size_t in_use = MemoryInUse();
  // Drops undo records from the front, where the oldest are. The newest survives even if it alone
  // exceeds the memory limit. With sizes 40, 30 and 50, a limit of 90 and few enough records, one
  // drop brings the total from 120 to 80 and the loop stops.
  while (m_undo.size() > kMaxRecords || (m_undo.size() > 1 && in_use > m_memory_limit)) {
    in_use -= m_undo.front()->size;
    // The notice goes out while the record still exists, since its number is read here.
    HostEvents::UndoEvent(COrvexEventWatcher::purge_record, m_doc, m_undo.front()->sn);
    m_undo.erase(m_undo.begin());
  }
}

// Leaves an open record alone, so clearing in the middle of a command does not end its recording.
void COrvexDocUndo::Clear() {
  m_undo.clear();
  m_redo.clear();
}

int COrvexDocUndo::NewestRecordEntries() const {
  // Counts the changes only; custom events are not included.
  return m_undo.empty() ? 0 : static_cast<int>(m_undo.back()->changes.size());
}

const wchar_t* COrvexDocUndo::NewestRecordName() const {
  // The pointer leads into the record itself and is good only as long as that record exists.
  return m_undo.empty() ? L"" : m_undo.back()->name.c_str();
}

std::size_t COrvexDocUndo::NewestRecordBytes() const {
  std::size_t bytes = 0;
  if (!m_undo.empty()) {
    // Asks each change to measure itself, and an object change writes both its states out for
    // that. NewestRecordSize returns the stored figure instead, and the two need not agree.
    for (const auto& change : m_undo.back()->changes) bytes += change->ByteCount();
  }
  return bytes;
}

COrvexUndoEventHandler::COrvexUndoEventHandler() = default;
COrvexUndoEventHandler::~COrvexUndoEventHandler() = default;
