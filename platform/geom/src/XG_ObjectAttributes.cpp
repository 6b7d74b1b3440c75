/*
 * Saves and loads the attributes of an object behind a version number. Write and Read list the
 * same fields in the same order, so a change to one needs the same change in the other.
 */
#include "XG_ObjectAttributes.h"

#include "XG_BinaryArchive.h"

XG_OBJECT_IMPLEMENT(XG_ObjectAttributes, XG_Object, "B7AF2066-8957-4B75-8249-4FF6F2D94F9D")

namespace {
constexpr int kVersion = 1;
}

XG_ObjectAttributes::XG_ObjectAttributes() : m_object_id{} {}

bool XG_ObjectAttributes::Write(XG_BinaryArchive& archive) const {
  return archive.WriteInt(kVersion) && archive.WriteUuid(m_object_id) &&
         archive.WriteString(m_name) && archive.WriteInt(m_layer_index) &&
         archive.WriteColor(m_color) && archive.WriteInt(m_material_index) &&
         archive.WriteBool(m_visible);
}

bool XG_ObjectAttributes::Read(XG_BinaryArchive& archive) {
  int version = 0;
  // An unknown version returns before a member has been changed.
  if (!archive.ReadInt(version) || version != kVersion) return false;
  return archive.ReadUuid(m_object_id) && archive.ReadString(m_name) &&
         archive.ReadInt(m_layer_index) && archive.ReadColor(m_color) &&
         archive.ReadInt(m_material_index) && archive.ReadBool(m_visible);
}
