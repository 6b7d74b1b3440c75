/*
 * Stores a layer's id, name, colour and two flags as one versioned record. Read takes the fields
 * in the order Write puts them, stops at the first failure, and refuses another version before any
 * member changes.
 */
#include "XG_Layer.h"

#include "XG_BinaryArchive.h"

XG_OBJECT_IMPLEMENT(XG_Layer, XG_Object, "D0088CBF-71D7-4524-952C-CE3D8BC83334")

namespace {
constexpr int kVersion = 1;
}

XG_Layer::XG_Layer() : m_id{} {}

bool XG_Layer::Write(XG_BinaryArchive& archive) const {
  return archive.WriteInt(kVersion) && archive.WriteUuid(m_id) && archive.WriteString(m_name) &&
         archive.WriteColor(m_color) && archive.WriteBool(m_visible) && archive.WriteBool(m_locked);
}

bool XG_Layer::Read(XG_BinaryArchive& archive) {
  int version = 0;
  if (!archive.ReadInt(version) || version != kVersion) return false;
  return archive.ReadUuid(m_id) && archive.ReadString(m_name) && archive.ReadColor(m_color) &&
         archive.ReadBool(m_visible) && archive.ReadBool(m_locked);
}
