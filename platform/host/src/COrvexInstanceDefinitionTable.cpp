/*
 * Stores a document's instance definitions, each owning private copies of its member objects, at
 * indexes that deletion leaves unchanged. Adding or changing geometry duplicates the given objects
 * before anything in the table is touched, so a failed copy changes nothing. Once the checks pass,
 * the index is noted for undo, the change is made, the document is flagged as modified and an
 * event is raised. Deletion is refused while a live instance in the document refers to the
 * definition.
 */
#include "COrvexInstanceDefinitionTable.h"

#include <XG_UUID.h>

#include "COrvexDoc.h"
#include "COrvexDocUndo.h"
#include "COrvexInstanceObject.h"
#include "HostEvents.h"
#include "HostNames.h"

namespace {

// Member copies keep every user data: they are the definition's own objects.
bool CopyMembers(const XG_SimpleArray<const COrvexObject*>& objects,
                 std::vector<std::unique_ptr<COrvexObject>>& members) {
  members.clear();
  for (int i = 0; i < objects.Count(); ++i) {
    const COrvexObject* object = objects[i];
    // One null entry or failed duplicate rejects the whole list, leaving the copies made so far in
    // the output. Both callers pass a vector they drop on failure. An empty list succeeds and
    // gives no members.
    if (object == nullptr) return false;
    std::unique_ptr<COrvexObject> copy(object->DuplicateWithAllUserData());
    if (!copy) return false;
    members.push_back(std::move(copy));
  }
  return true;
}

}  // namespace

COrvexInstanceDefinition::COrvexInstanceDefinition() = default;
COrvexInstanceDefinition::~COrvexInstanceDefinition() = default;

const COrvexObject* COrvexInstanceDefinition::Object(int index) const {
  if (index < 0 || index >= ObjectCount()) return nullptr;
  return m_objects[static_cast<std::size_t>(index)].get();
}

int COrvexInstanceDefinition::GetObjects(XG_SimpleArray<const COrvexObject*>& objects) const {
  // Appends without clearing the array. The definition still owns the objects, so the pointers
  // must not be kept across a geometry change.
  for (const auto& object : m_objects) objects.Append(object.get());
  return ObjectCount();
}

XG_BoundingBox COrvexInstanceDefinition::BoundingBox() const {
  XG_BoundingBox box;
  for (const auto& object : m_objects) {
    const XG_BoundingBox member = object->BoundingBox();
    // Members without a valid box are skipped so they cannot distort the union. With no valid
    // member, the default-constructed box is returned.
    if (member.IsValid()) box.Grow(member);
  }
  return box;
}

COrvexInstanceDefinitionTable::COrvexInstanceDefinitionTable(COrvexDoc& document)
    : m_document(document) {}
COrvexInstanceDefinitionTable::~COrvexInstanceDefinitionTable() = default;

const COrvexInstanceDefinition* COrvexInstanceDefinitionTable::operator[](int index) const {
  // Null means out of range only; a deleted definition is still returned, flagged as deleted.
  if (index < 0 || index >= InstanceDefinitionCount()) return nullptr;
  return m_definitions[static_cast<std::size_t>(index)].get();
}

int COrvexInstanceDefinitionTable::FindInstanceDefinition(const GUID& id,
                                                          bool ignore_deleted) const {
  if (XG_UuidIsNil(id)) return -1;
  for (int i = 0; i < InstanceDefinitionCount(); ++i) {
    const COrvexInstanceDefinition& definition = *m_definitions[static_cast<std::size_t>(i)];
    if (ignore_deleted && definition.IsDeleted()) continue;
    if (definition.Id() == id) return i;
  }
  return -1;
}

int COrvexInstanceDefinitionTable::FindInstanceDefinition(const wchar_t* name,
                                                          bool ignore_deleted) const {
  if (name == nullptr || *name == 0) return -1;
  for (int i = 0; i < InstanceDefinitionCount(); ++i) {
    const COrvexInstanceDefinition& definition = *m_definitions[static_cast<std::size_t>(i)];
    if (ignore_deleted && definition.IsDeleted()) continue;
    if (SameNameNoCase(definition.Name(), name)) return i;
  }
  return -1;
}

int COrvexInstanceDefinitionTable::AddInstanceDefinition(
    const GUID& id, const wchar_t* name, const XG_SimpleArray<const COrvexObject*>& objects) {
  // A name is required and must be free, compared without regard to case; none is generated.
  if (name == nullptr || *name == 0 || FindInstanceDefinition(name) >= 0) return -1;
  auto definition = std::make_unique<COrvexInstanceDefinition>();
  if (!CopyMembers(objects, definition->m_objects)) return -1;
  GUID new_id = id;
  // Deleted definitions are searched too, so an id they hold is replaced by a new one, and the
  // stored id can differ from the one passed in.
  while (XG_UuidIsNil(new_id) || FindInstanceDefinition(new_id, false) >= 0) {
    XG_CreateUuid(new_id);
  }
  definition->m_id = new_id;
  definition->m_name = name;
  const int index = InstanceDefinitionCount();
  definition->m_index = index;
  // The flag goes on the copies only, so the caller's objects stay as they were.
  for (auto& member : definition->m_objects) member->m_idef_geometry = true;
  m_document.m_undo->NoteDefinition(index);
  m_definitions.push_back(std::move(definition));
  m_document.SetModifiedFlag();
  HostEvents::InstanceDefinitionTableEvent(COrvexEventWatcher::idef_added, *this, index);
  return index;
}

bool COrvexInstanceDefinitionTable::ModifyInstanceDefinitionGeometry(
    int index, const XG_SimpleArray<const COrvexObject*>& objects, bool quiet) {
  if (index < 0 || index >= InstanceDefinitionCount()) return false;
  COrvexInstanceDefinition& definition = *m_definitions[static_cast<std::size_t>(index)];
  if (definition.IsDeleted()) return false;
  // Copy first: the list may hold the definition's own members.
  std::vector<std::unique_ptr<COrvexObject>> members;
  // Failing here leaves the current geometry in place, with no undo note and no event.
  if (!CopyMembers(objects, members)) return false;
  for (auto& member : members) member->m_idef_geometry = true;
  m_document.m_undo->NoteDefinition(index);
  // After the swap the local vector holds the previous members, which are freed when the function
  // returns, after the event has gone out.
  definition.m_objects.swap(members);
  m_document.SetModifiedFlag();
  if (!quiet) {
    HostEvents::InstanceDefinitionTableEvent(COrvexEventWatcher::idef_modified, *this, index);
  }
  return true;
}

bool COrvexInstanceDefinitionTable::DeleteInstanceDefinition(int index, bool quiet) {
  if (index < 0 || index >= InstanceDefinitionCount()) return false;
  COrvexInstanceDefinition& definition = *m_definitions[static_cast<std::size_t>(index)];
  if (definition.IsDeleted()) return false;
  // Walks every document object, so the cost grows with document size. Deleted instances do not
  // block: with one deleted and one live instance the call fails, and with both deleted it
  // succeeds.
  for (const auto& object : m_document.m_objects) {
    const auto* instance = COrvexInstanceObject::Cast(object.get());
    if (instance != nullptr && !instance->IsDeleted() &&
        instance->InstanceDefinitionId() == definition.Id()) {
      return false;
    }
  }
  m_document.m_undo->NoteDefinition(index);
  // Only the flag changes; members, name and id stay in the slot, and a second delete returns
  // false.
  definition.m_deleted = true;
  m_document.SetModifiedFlag();
  if (!quiet) {
    HostEvents::InstanceDefinitionTableEvent(COrvexEventWatcher::idef_deleted, *this, index);
  }
  return true;
}
