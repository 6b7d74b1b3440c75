/*
 * Keeps a document's groups in a list where position is the group's index, and deletion sets a
 * flag, so the other indexes stay put. Add, modify and delete validate first, then note the index
 * with the document's undo recorder, change the entry, call Changed, set the modified flag and
 * raise an event unless quiet. Lookups from object to groups go through a member map that is
 * rebuilt on demand when marked stale.
 */
#include "COrvexGroupTable.h"

#include <XG_UUID.h>

#include <string>

#include "COrvexDoc.h"
#include "COrvexDocUndo.h"
#include "COrvexObject.h"
#include "HostEvents.h"
#include "HostNames.h"
#include "UserDataCopy.h"

COrvexGroupTable::COrvexGroupTable(COrvexDoc& document) : m_document(document) {}
COrvexGroupTable::~COrvexGroupTable() = default;

const XG_Group& COrvexGroupTable::operator[](int index) const {
  // A bad index yields this shared empty group, so the returned reference is always bound to a
  // real object. A deleted entry still returns its stored group; callers check IsDeleted
  // themselves.
  static const XG_Group empty;
  if (index < 0 || index >= GroupCount()) return empty;
  return *m_groups[static_cast<std::size_t>(index)].group;
}

bool COrvexGroupTable::IsDeleted(int index) const {
  return index >= 0 && index < GroupCount() && m_groups[static_cast<std::size_t>(index)].deleted;
}

int COrvexGroupTable::FindGroup(const GUID& id, bool ignore_deleted) const {
  if (XG_UuidIsNil(id)) return -1;
  for (int i = 0; i < GroupCount(); ++i) {
    if (ignore_deleted && IsDeleted(i)) continue;
    if ((*this)[i].Id() == id) return i;
  }
  return -1;
}

int COrvexGroupTable::FindGroup(const wchar_t* name, bool ignore_deleted) const {
  if (name == nullptr || *name == 0) return -1;
  for (int i = 0; i < GroupCount(); ++i) {
    if (ignore_deleted && IsDeleted(i)) continue;
    if (SameNameNoCase((*this)[i].Name(), name)) return i;
  }
  return -1;
}

// Appends to the caller's array without clearing it, and returns only the number appended here.
// Ids that resolve to no object or to a deleted one are skipped, so the result can be smaller than
// MemberCount.
int COrvexGroupTable::GroupMembers(int index, XG_SimpleArray<const COrvexObject*>& members) const {
  if (index < 0 || index >= GroupCount() || IsDeleted(index)) return 0;
  const XG_Group& group = (*this)[index];
  int count = 0;
  for (int i = 0; i < group.MemberCount(); ++i) {
    const COrvexObject* object = m_document.LookupObject(group.MemberId(i));
    if (object == nullptr || object->IsDeleted()) continue;
    members.Append(object);
    ++count;
  }
  return count;
}

int COrvexGroupTable::ObjectGroups(const GUID& object_id, XG_SimpleArray<int>& groups) const {
  if (m_by_member_stale) {
    m_by_member.clear();
    // Scanning by rising index leaves each object's list in ascending order, which TopGroupIndex
    // relies on.
    for (int i = 0; i < GroupCount(); ++i) {
      if (IsDeleted(i)) continue;
      const XG_Group& group = (*this)[i];
      for (int m = 0; m < group.MemberCount(); ++m) m_by_member[group.MemberId(m)].push_back(i);
    }
    m_by_member_stale = false;
  }
  const auto found = m_by_member.find(object_id);
  if (found == m_by_member.end()) return 0;
  for (int index : found->second) groups.Append(index);
  return static_cast<int>(found->second.size());
}

int COrvexGroupTable::TopGroupIndex(const GUID& object_id) const {
  XG_SimpleArray<int> groups;
  // The last entry is the highest index: an object in groups 1 and 4 gives 4.
  return ObjectGroups(object_id, groups) > 0 ? groups[groups.Count() - 1] : -1;
}

bool COrvexGroupTable::MembersAreKnown(const XG_Group& group) const {
  for (int i = 0; i < group.MemberCount(); ++i) {
    if (m_document.LookupObject(group.MemberId(i)) == nullptr) return false;
  }
  return true;
}

int COrvexGroupTable::AddGroup(const XG_Group& group, bool quiet) {
  if (!MembersAreKnown(group)) return -1;
  auto copy = std::make_unique<XG_Group>();
  HostCopy::AssignGroup(*copy, group);
  if (copy->Name().IsEmpty()) {
    // Numbering starts one past the entry count, deleted entries included: with three entries it
    // tries "Group 4", then "Group 5" if that name is taken.
    for (int n = GroupCount() + 1;; ++n) {
      const std::wstring name = L"Group " + std::to_wstring(n);
      if (FindGroup(name.c_str()) < 0) {
        copy->SetName(name.c_str());
        break;
      }
    }
  } else if (FindGroup(copy->Name()) >= 0) {
    return -1;
  }
  // The caller's id is kept if it is usable. Passing false makes deleted entries count as well, so
  // no two entries share an id.
  GUID id = copy->Id();
  while (XG_UuidIsNil(id) || FindGroup(id, false) >= 0) XG_CreateUuid(id);
  copy->SetId(id);
  const int index = GroupCount();
  copy->SetTableIndex(index);
  // The index is noted before the push, when it is still one past the end, matching the
  // note-then-change order used by modify and delete.
  m_document.m_undo->NoteGroup(index);
  m_groups.push_back(Entry{std::move(copy), false});
  Changed();
  m_document.SetModifiedFlag();
  if (!quiet) {
    HostEvents::GroupTableEvent(COrvexEventWatcher::group_added, *this, index, nullptr);
  }
  return index;
}

bool COrvexGroupTable::ModifyGroup(const XG_Group& group, int index, bool quiet) {
  if (index < 0 || index >= GroupCount() || IsDeleted(index)) return false;
  // A match on the group's own index is allowed, so it can keep its name or change only the letter
  // case. An empty name is refused here, whereas AddGroup generates one.
  const int same_name = FindGroup(group.Name());
  if (group.Name().IsEmpty() || (same_name >= 0 && same_name != index)) return false;
  if (!MembersAreKnown(group)) return false;
  m_document.m_undo->NoteGroup(index);
  XG_Group& entry = *m_groups[static_cast<std::size_t>(index)].group;
  // Copied before the overwrite so that the event can hand watchers the previous state.
  XG_Group old;
  HostCopy::AssignGroup(old, entry);
  const GUID id = entry.Id();
  HostCopy::AssignGroup(entry, group);
  // Id and table index belong to the slot, so they are put back whatever the incoming group
  // carries.
  entry.SetId(id);
  entry.SetTableIndex(index);
  Changed();
  m_document.SetModifiedFlag();
  if (!quiet) {
    HostEvents::GroupTableEvent(COrvexEventWatcher::group_modified, *this, index, &old);
  }
  return true;
}

bool COrvexGroupTable::DeleteGroup(int index, bool quiet) {
  if (index < 0 || index >= GroupCount() || IsDeleted(index)) return false;
  m_document.m_undo->NoteGroup(index);
  m_groups[static_cast<std::size_t>(index)].deleted = true;
  Changed();
  m_document.SetModifiedFlag();
  if (!quiet) {
    HostEvents::GroupTableEvent(COrvexEventWatcher::group_deleted, *this, index, nullptr);
  }
  return true;
}
