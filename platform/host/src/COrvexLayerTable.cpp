/*
 * Keeps a document's layers in a list where deleting only flags an entry, so the indexes that
 * objects store go on meaning the same layer. Every change runs in one order: check the request,
 * note the old state for undo, change the table, then send an event unless quiet is set. The two
 * searches serve callers and also back the checks that keep names and ids unique. Adding,
 * modifying and deleting also mark the document as modified.
 */
#include "COrvexLayerTable.h"

#include <XG_UUID.h>

#include "COrvexDoc.h"
#include "COrvexDocUndo.h"
#include "COrvexObject.h"
#include "HostEvents.h"
#include "HostNames.h"
#include "UserDataCopy.h"

COrvexLayerTable::COrvexLayerTable(COrvexDoc& document) : m_document(document) {}
COrvexLayerTable::~COrvexLayerTable() = default;

// An index outside the table gives one shared empty layer instead of failing. Deleted layers are
// still returned, so callers that care must ask IsDeleted as well.
const XG_Layer& COrvexLayerTable::operator[](int index) const {
  static const XG_Layer empty;
  if (index < 0 || index >= LayerCount()) return empty;
  return *m_layers[static_cast<std::size_t>(index)].layer;
}

bool COrvexLayerTable::IsDeleted(int index) const {
  return index >= 0 && index < LayerCount() && m_layers[static_cast<std::size_t>(index)].deleted;
}

int COrvexLayerTable::FindLayer(const GUID& id, bool ignore_deleted) const {
  if (XG_UuidIsNil(id)) return -1;
  for (int i = 0; i < LayerCount(); ++i) {
    if (ignore_deleted && IsDeleted(i)) continue;
    if ((*this)[i].Id() == id) return i;
  }
  return -1;
}

int COrvexLayerTable::FindLayer(const wchar_t* name, bool ignore_deleted) const {
  if (name == nullptr || *name == 0) return -1;
  for (int i = 0; i < LayerCount(); ++i) {
    if (ignore_deleted && IsDeleted(i)) continue;
    if (SameNameNoCase((*this)[i].Name(), name)) return i;
  }
  return -1;
}

bool COrvexLayerTable::SetCurrentLayerIndex(int index, bool quiet) {
  if (index < 0 || index >= LayerCount() || IsDeleted(index)) return false;
  // Choosing the layer that is already current succeeds without an undo note or an event.
  if (index == m_current) return true;
  m_document.m_undo->NoteCurrentLayer();
  m_current = index;
  if (!quiet) HostEvents::LayerTableEvent(COrvexEventWatcher::current_layer, *this, index, nullptr);
  return true;
}

void COrvexLayerTable::GetDefaultLayerProperties(XG_Layer& layer) const {
  layer = XG_Layer();
  layer.SetVisible(true);
  layer.SetLocked(false);
}

int COrvexLayerTable::AddLayer(const XG_Layer& layer, bool quiet) {
  auto copy = std::make_unique<XG_Layer>();
  HostCopy::AssignLayer(*copy, layer);
  if (copy->Name().IsEmpty()) {
    // Numbering starts one past the entry count, deleted entries included, and climbs until the
    // name is free. With 3 entries it tries "Layer 4", and if that is taken, "Layer 5".
    for (int n = LayerCount() + 1;; ++n) {
      const std::wstring name = L"Layer " + std::to_wstring(n);
      if (FindLayer(name.c_str()) < 0) {
        copy->SetName(name.c_str());
        break;
      }
    }
  } else if (FindLayer(copy->Name()) >= 0) {
    return -1;
  }
  // The incoming id is kept only if it is set and unused. Deleted entries count as users too, so
  // an id can never match two entries.
  GUID id = copy->Id();
  while (XG_UuidIsNil(id) || FindLayer(id, false) >= 0) XG_CreateUuid(id);
  copy->SetId(id);
  const int index = LayerCount();
  copy->SetTableIndex(index);
  // The note must come before the push, while index is still one past the last entry and the table
  // holds its old state.
  m_document.m_undo->NoteLayer(index);
  m_layers.push_back(Entry{std::move(copy), false});
  m_document.SetModifiedFlag();
  if (!quiet) HostEvents::LayerTableEvent(COrvexEventWatcher::layer_added, *this, index, nullptr);
  return index;
}

bool COrvexLayerTable::ModifyLayer(const XG_Layer& layer, int index, bool quiet) {
  if (index < 0 || index >= LayerCount() || IsDeleted(index)) return false;
  // Finding the layer's own name at its own index is fine, so a layer can be modified without
  // being renamed; a match at another index is refused.
  const int same_name = FindLayer(layer.Name());
  if (layer.Name().IsEmpty() || (same_name >= 0 && same_name != index)) return false;
  m_document.m_undo->NoteLayer(index);
  XG_Layer& entry = *m_layers[static_cast<std::size_t>(index)].layer;
  XG_Layer old;
  HostCopy::AssignLayer(old, entry);
  // The assignment below overwrites the whole entry, so its id is saved here and put back with the
  // index. Whatever id the caller's layer carries is ignored.
  const GUID id = entry.Id();
  HostCopy::AssignLayer(entry, layer);
  entry.SetId(id);
  entry.SetTableIndex(index);
  m_document.SetModifiedFlag();
  if (!quiet) HostEvents::LayerTableEvent(COrvexEventWatcher::layer_modified, *this, index, &old);
  return true;
}

bool COrvexLayerTable::DeleteLayer(int index, bool quiet) {
  // The current layer cannot be deleted, so another one has to be made current first. The loop
  // below also refuses while an object that is not deleted is on the layer.
  if (index < 0 || index >= LayerCount() || IsDeleted(index) || index == m_current) return false;
  for (const auto& object : m_document.m_objects) {
    if (!object->IsDeleted() && object->Attributes().LayerIndex() == index) return false;
  }
  m_document.m_undo->NoteLayer(index);
  m_layers[static_cast<std::size_t>(index)].deleted = true;
  m_document.SetModifiedFlag();
  if (!quiet) HostEvents::LayerTableEvent(COrvexEventWatcher::layer_deleted, *this, index, nullptr);
  return true;
}
