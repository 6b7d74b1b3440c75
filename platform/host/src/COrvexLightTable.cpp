/*
 * Stores the document's lights as full document objects, each wrapping a light record whose id,
 * name and table index are kept in step with the object around it. Lookup by id goes through the
 * document's own index rather than a scan of this table. Deleting only flags a light, so positions
 * hold. Each change is noted for undo before it is made and announced after it.
 */
#include "COrvexLightTable.h"

#include <XG_UUID.h>

#include "COrvexDoc.h"
#include "COrvexDocUndo.h"
#include "HostEvents.h"
#include "UserDataCopy.h"

COrvexLightTable::COrvexLightTable(COrvexDoc& document) : m_document(document) {}
COrvexLightTable::~COrvexLightTable() = default;

const COrvexLight& COrvexLightTable::operator[](int index) const {
  static const COrvexLight empty;
  if (index < 0 || index >= LightCount()) return empty;
  return *m_lights[static_cast<std::size_t>(index)];
}

int COrvexLightTable::FindLight(const GUID& id, bool ignore_deleted) const {
  const int index = m_document.LightIndex(id);
  if (index < 0 || (ignore_deleted && (*this)[index].IsDeleted())) return -1;
  return index;
}

int COrvexLightTable::AddLight(const XG_Light& light, const COrvexObjectAttributes* attributes) {
  auto object = std::make_unique<COrvexLight>();
  if (attributes != nullptr) object->SetAttributes(*attributes);
  XG_Light record;
  HostCopy::AssignLight(record, light);
  // SetLight below copies the record's name into the object's attributes. Without this line an
  // unnamed light would wipe out the name given in attributes; if both have one, the light's name
  // wins.
  if (attributes != nullptr && record.Name().IsEmpty()) record.SetName(attributes->Name());
  GUID id = XG_UuidIsNotNil(record.Id()) ? record.Id() : object->ModelObjectId();
  m_document.FreshId(id);
  record.SetId(id);
  const int index = LightCount();
  record.SetTableIndex(index);
  object->SetLight(record);
  const int layer = object->Attributes().LayerIndex();
  // A layer index outside the table, such as -1 or 5 in a table of 5 layers, is replaced by the
  // current layer.
  if (layer < 0 || layer >= m_document.LayerTable().LayerCount()) {
    object->ModifiableAttributes().SetLayerIndex(m_document.LayerTable().CurrentLayerIndex());
  }
  object->m_document = &m_document;
  // The undo note and the id entry both use the position the light is about to take, so they must
  // run before anything else is added to the table.
  m_document.m_undo->NoteLight(index);
  m_document.IndexId(*object, true, index);
  m_lights.push_back(std::move(object));
  m_document.SetModifiedFlag();
  HostEvents::LightTableEvent(COrvexEventWatcher::light_added, *this, index, nullptr);
  return index;
}

bool COrvexLightTable::ModifyLight(const XG_Light& light, int index, bool quiet, bool ignore_mode) {
  if (index < 0 || index >= LightCount()) return false;
  COrvexLight& entry = *m_lights[static_cast<std::size_t>(index)];
  // A locked light can be changed only when ignore_mode is set; a deleted one not even then.
  if (entry.IsDeleted() || (!ignore_mode && entry.IsLocked())) return false;
  m_document.m_undo->NoteLight(index);
  XG_Light old;
  HostCopy::AssignLight(old, entry.Light());
  XG_Light record;
  HostCopy::AssignLight(record, light);
  // The id and index come from the existing entry, because the document finds the light by that
  // id. An empty name in the new record means the old name is kept.
  record.SetId(entry.ModelObjectId());
  record.SetTableIndex(index);
  if (record.Name().IsEmpty()) record.SetName(old.Name());
  entry.SetLight(record);
  m_document.SetModifiedFlag();
  if (!quiet) HostEvents::LightTableEvent(COrvexEventWatcher::light_modified, *this, index, &old);
  return true;
}

bool COrvexLightTable::DeleteLight(int index, bool quiet) {
  if (index < 0 || index >= LightCount()) return false;
  COrvexLight& entry = *m_lights[static_cast<std::size_t>(index)];
  if (entry.IsDeleted()) return false;
  // The light is deselected through the document while it is still live, so that no deleted light
  // stays selected.
  if (entry.m_selected != 0) m_document.SetSelection(&entry, 0);
  m_document.m_undo->NoteLight(index);
  entry.m_deleted = true;
  m_document.SetModifiedFlag();
  if (!quiet) HostEvents::LightTableEvent(COrvexEventWatcher::light_deleted, *this, index, nullptr);
  return true;
}
