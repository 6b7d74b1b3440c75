/*
 * Holds the document's materials in a list addressed by index, with deletion as a flag so that the
 * indexes in object attributes stay meaningful. Objects reach their material through
 * ObjectMaterial, which falls back to a default one when the index leads nowhere. Changes are
 * checked, noted for undo, applied and then announced unless quiet. Unlike ids, names are not
 * checked for duplicates.
 */
#include "COrvexMaterialTable.h"

#include <XG_UUID.h>

#include "COrvexDoc.h"
#include "COrvexDocUndo.h"
#include "COrvexObject.h"
#include "HostEvents.h"
#include "UserDataCopy.h"

COrvexMaterialTable::COrvexMaterialTable(COrvexDoc& document) : m_document(document) {}
COrvexMaterialTable::~COrvexMaterialTable() = default;

// Indexes out of range give the shared default material, which ObjectMaterial relies on when it
// asks for -1.
const XG_Material& COrvexMaterialTable::operator[](int index) const {
  static const XG_Material default_material;
  if (index < 0 || index >= MaterialCount()) return default_material;
  return *m_materials[static_cast<std::size_t>(index)].material;
}

bool COrvexMaterialTable::IsDeleted(int index) const {
  return index >= 0 && index < MaterialCount() &&
         m_materials[static_cast<std::size_t>(index)].deleted;
}

int COrvexMaterialTable::FindMaterial(const GUID& id, bool ignore_deleted) const {
  if (XG_UuidIsNil(id)) return -1;
  for (int i = 0; i < MaterialCount(); ++i) {
    if (ignore_deleted && IsDeleted(i)) continue;
    if ((*this)[i].Id() == id) return i;
  }
  return -1;
}

const XG_Material& COrvexMaterialTable::ObjectMaterial(
    const COrvexObjectAttributes& attributes) const {
  const int index = attributes.MaterialIndex();
  // The test has to be made here because operator[] would hand back a deleted material as readily
  // as a live one.
  return IsLive(index) ? (*this)[index] : (*this)[-1];
}

int COrvexMaterialTable::AddMaterial(const XG_Material& material, bool quiet) {
  auto copy = std::make_unique<XG_Material>();
  HostCopy::AssignMaterial(*copy, material);
  // A nil id, or one held by any entry, even a deleted one, is replaced by new ids until one is
  // free. Adding a copy of a stored material therefore gives it its own id.
  GUID id = copy->Id();
  while (XG_UuidIsNil(id) || FindMaterial(id, false) >= 0) XG_CreateUuid(id);
  copy->SetId(id);
  const int index = MaterialCount();
  m_document.m_undo->NoteMaterial(index);
  m_materials.push_back(Entry{std::move(copy), false});
  m_document.SetModifiedFlag();
  if (!quiet) {
    HostEvents::MaterialTableEvent(COrvexEventWatcher::material_added, *this, index, nullptr);
  }
  return index;
}

bool COrvexMaterialTable::ModifyMaterial(const XG_Material& material, int index, bool quiet) {
  if (!IsLive(index)) return false;
  m_document.m_undo->NoteMaterial(index);
  XG_Material& entry = *m_materials[static_cast<std::size_t>(index)].material;
  XG_Material old;
  // The old state is copied out before the entry is overwritten, since the event needs both
  // versions. It lives only until this method returns, so watchers must not keep its address.
  HostCopy::AssignMaterial(old, entry);
  const GUID id = entry.Id();
  HostCopy::AssignMaterial(entry, material);
  entry.SetId(id);
  m_document.SetModifiedFlag();
  if (!quiet) {
    HostEvents::MaterialTableEvent(COrvexEventWatcher::material_modified, *this, index, &old);
  }
  return true;
}

bool COrvexMaterialTable::DeleteMaterial(int index, bool quiet) {
  if (!IsLive(index)) return false;
  // A material still used by an object that is not deleted cannot go; objects already deleted do
  // not hold it back.
  for (const auto& object : m_document.m_objects) {
    if (!object->IsDeleted() && object->Attributes().MaterialIndex() == index) return false;
  }
  m_document.m_undo->NoteMaterial(index);
  m_materials[static_cast<std::size_t>(index)].deleted = true;
  m_document.SetModifiedFlag();
  if (!quiet) {
    HostEvents::MaterialTableEvent(COrvexEventWatcher::material_deleted, *this, index, nullptr);
  }
  return true;
}
