#pragma once

// The document's group table: named groups of objects and lights, each with
// its members in the group's own order. Deleted groups stay in place so
// indices stay stable. A group keeps the ids of members that are deleted
// (undo may bring them back); GroupMembers lists the live ones.

#include <XG_Group.h>
#include <XG_SimpleArray.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <memory>
#include <unordered_map>
#include <vector>

class COrvexDoc;
class COrvexObject;

class ORVEX_EXPORT COrvexGroupTable {
 public:
  explicit COrvexGroupTable(COrvexDoc& document);
  ~COrvexGroupTable();
  COrvexGroupTable(const COrvexGroupTable&) = delete;
  COrvexGroupTable& operator=(const COrvexGroupTable&) = delete;

  COrvexDoc& Document() const { return m_document; }

  // Deleted groups included.
  int GroupCount() const { return static_cast<int>(m_groups.size()); }
  // An index outside the table gives an empty record.
  const XG_Group& operator[](int index) const;
  bool IsDeleted(int index) const;

  // Index of the group, or -1. Names compare without regard to case.
  int FindGroup(const GUID& id, bool ignore_deleted = true) const;
  int FindGroup(const wchar_t* name, bool ignore_deleted = true) const;

  // Appends the group's live objects and lights in the group's order;
  // answers how many were appended (0 for a missing or deleted group).
  int GroupMembers(int index, XG_SimpleArray<const COrvexObject*>& members) const;
  // The live groups that hold the object, in the order of the table; answers
  // how many were appended.
  int ObjectGroups(const GUID& object_id, XG_SimpleArray<int>& groups) const;
  // The object's top group: the last live group of the table that holds it
  // (grouping groups makes a newer, outer group); -1 when none does.
  int TopGroupIndex(const GUID& object_id) const;

  // Adds a copy of the group with its members; a nil or used id gets a new
  // one, an empty name a generated one. -1 when the name is taken or a member
  // is no object or light of the document.
  int AddGroup(const XG_Group& group, bool quiet = false);
  // Takes the group's name and members (renaming, reordering, adding and
  // removing members); the id stays. False for a missing or deleted group, an
  // empty name or one another group has, or a member that is no object or
  // light of the document. Tells the watchers with the group as it was.
  bool ModifyGroup(const XG_Group& group, int index, bool quiet = false);
  bool DeleteGroup(int index, bool quiet = false);

 private:
  friend class COrvexDocUndo;
  struct Entry {
    std::unique_ptr<XG_Group> group;
    bool deleted = false;
  };
  // Every member names an object or light of the document.
  bool MembersAreKnown(const XG_Group& group) const;
  // The groups change: the map from members to groups is made again when
  // next asked.
  void Changed() { m_by_member_stale = true; }

  COrvexDoc& m_document;
  std::vector<Entry> m_groups;
  // Member id to the live groups holding it, in table order.
  mutable std::unordered_map<GUID, std::vector<int>> m_by_member;
  mutable bool m_by_member_stale = true;
};
