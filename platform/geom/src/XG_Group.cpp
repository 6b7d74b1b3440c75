/*
 * Keeps an ordered list of member ids and stores it in an archive. AddMember refuses nil ids and
 * ids already listed, and Read passes each stored id through it, so archived lists meet the same
 * rules.
 */
#include "XG_Group.h"

#include "XG_BinaryArchive.h"
#include "XG_UUID.h"

XG_OBJECT_IMPLEMENT(XG_Group, XG_Object, "5E0B7C21-9A3D-4F68-B1E4-2C7D8A9F0B36")

namespace {
constexpr int kVersion = 1;
}

XG_Group::XG_Group() : m_id{} {}

GUID XG_Group::MemberId(int index) const {
  if (index < 0 || index >= MemberCount()) return GUID();
  return m_members[index];
}

int XG_Group::MemberIndex(const GUID& id) const {
  for (int i = 0; i < MemberCount(); ++i) {
    if (m_members[i] == id) return i;
  }
  return -1;
}

bool XG_Group::AddMember(const GUID& id, int index) {
  if (XG_UuidIsNil(id) || MemberIndex(id) >= 0) return false;
  // A negative index means the end of the list.
  if (index < 0) return m_members.Append(id);
  return m_members.Insert(index, id);
}

bool XG_Group::RemoveMember(const GUID& id) {
  const int index = MemberIndex(id);
  return index >= 0 && m_members.Remove(index);
}

bool XG_Group::MoveMember(int from, int to) {
  if (from < 0 || from >= MemberCount() || to < 0 || to >= MemberCount()) return false;
  const GUID id = m_members[from];
  // The target is the position after the removal: moving 0 to 2 in A, B, C first leaves B, C and
  // then gives B, C, A.
  return m_members.Remove(from) && m_members.Insert(to, id);
}

bool XG_Group::Write(XG_BinaryArchive& archive) const {
  if (!archive.WriteInt(kVersion) || !archive.WriteUuid(m_id) || !archive.WriteString(m_name) ||
      !archive.WriteInt(MemberCount())) {
    return false;
  }
  for (int i = 0; i < MemberCount(); ++i) {
    if (!archive.WriteUuid(m_members[i])) return false;
  }
  return true;
}

bool XG_Group::Read(XG_BinaryArchive& archive) {
  int version = 0;
  int count = 0;
  // An id takes 16 bytes, so a count of 3 needs 48 bytes left; the product is formed in 64 bits
  // and cannot overflow.
  if (!archive.ReadInt(version) || version != kVersion || !archive.ReadUuid(m_id) ||
      !archive.ReadString(m_name) || !archive.ReadInt(count) || count < 0 ||
      static_cast<std::uint64_t>(count) * 16 > archive.BytesLeft()) {
    return false;
  }
  m_members.Empty();
  for (int i = 0; i < count; ++i) {
    GUID id;
    if (!archive.ReadUuid(id) || !AddMember(id)) return false;
  }
  return true;
}
