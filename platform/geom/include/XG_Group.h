#pragma once

// A group of a document's group table: a name and its members, the ids of the
// objects it holds, in the group's order.

#include <windows.h>

#include <win32/OrvexExport.h>

#include "XG_Object.h"
#include "XG_SimpleArray.h"
#include "XG_wString.h"

class ORVEX_EXPORT XG_Group : public XG_Object {
  XG_OBJECT_DECLARE(XG_Group);

 public:
  // Nil id, no name, no members, outside any table.
  XG_Group();
  XG_Group(const XG_Group&) = default;
  XG_Group& operator=(const XG_Group&) = default;
  ~XG_Group() override = default;

  const GUID& Id() const { return m_id; }
  void SetId(const GUID& id) { m_id = id; }
  const XG_wString& Name() const { return m_name; }
  void SetName(const XG_wString& name) { m_name = name; }
  // The index in the document's group table; -1 outside a table. Not stored
  // in archives: the table gives it.
  int TableIndex() const { return m_table_index; }
  void SetTableIndex(int index) { m_table_index = index; }

  // The members' object ids in the group's order; each id once.
  int MemberCount() const { return m_members.Count(); }
  // The nil id outside the range.
  GUID MemberId(int index) const;
  // -1 when the id is not a member.
  int MemberIndex(const GUID& id) const;
  // Appends the id, or inserts it before index (0 ... MemberCount()); false
  // for the nil id, an id that is a member already, or an index outside.
  bool AddMember(const GUID& id, int index = -1);
  bool RemoveMember(const GUID& id);
  // Moves the member at from so that it stands at to; the others keep their
  // order. False for an index outside the members.
  bool MoveMember(int from, int to);
  void RemoveAllMembers() { m_members.Empty(); }

  bool Write(XG_BinaryArchive& archive) const override;
  // Refuses a member list with nil or repeated ids.
  bool Read(XG_BinaryArchive& archive) override;

 private:
  GUID m_id;
  XG_wString m_name;
  XG_SimpleArray<GUID> m_members;
  int m_table_index = -1;
};
