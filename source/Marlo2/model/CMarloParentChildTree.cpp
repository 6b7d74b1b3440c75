/*
 * Works out which ids a drag should move. ReduceSelection builds the child lists, enters the
 * selected objects in m_tree, lets CollectLeaves pick those without children, replaces complete
 * groups of siblings by their parent and then adds the selected parents. The tree's entries point
 * into a map local to that call, so they may be followed only while it runs.
 */
#include "model/CMarloParentChildTree.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>

#include "base/CMarloCoreContext.h"
#include "model/CMarloEntityCache.h"

namespace {

// False for a null document, an unknown id or a deleted object; selected is then left untouched,
// so the result has to be tested before it is used.
bool ExistsAndSelected(const COrvexDoc* doc, const GUID& id, bool& selected) {
  const COrvexObject* object = doc != nullptr ? doc->LookupObject(id) : nullptr;
  if (object == nullptr || object->IsDeleted()) return false;
  selected = object->IsSelected() != 0;
  return true;
}

bool Holds(const XG_SimpleArray<GUID>& list, const GUID& id) {
  for (int i = 0; i < list.Count(); ++i) {
    if (list[i] == id) return true;
  }
  return false;
}

}  // namespace

void CMarloParentChildTree::BuildChildLists(CMarloChildListMap& map) {
  // The document's animated objects and lights are the entity cache's.
  CMarloEntityCache& cache = CoreContext().EntityCache();
  map.Build(cache.Objects(), cache.Lights());
}

int CMarloParentChildTree::CollectLeaves(XG_SimpleArray<CData*>& leaves) const {
  int count = 0;
  for (int bucket = 0; bucket < CMarloUuidMap::kBucketCount; ++bucket) {
    for (const CMarloUuidMap::Node* node = m_tree.Head(bucket); node != nullptr;
         node = node->next) {
      auto* data = static_cast<CData*>(node->value);
      if (data->children.Count() != 0) continue;
      leaves.Append(data);
      ++count;
    }
  }
  return count;
}

void CMarloParentChildTree::ReduceSelection(const XG_SimpleArray<const COrvexObject*>& selected,
                                            XG_SimpleArray<GUID>& out) {
  out.Empty();
  m_tree.RemoveAll();
  CMarloChildListMap map;
  BuildChildLists(map);

  for (int i = 0; i < selected.Count(); ++i) {
    if (selected[i] == nullptr) continue;
    const GUID id = selected[i]->ModelObjectId();
    if (CData* data = map.Lookup(id)) m_tree.SetAt(id, data);
  }

  XG_SimpleArray<CData*> leaves;
  if (CollectLeaves(leaves) == 0) {
    for (int i = 0; i < selected.Count(); ++i) {
      if (selected[i] != nullptr) out.Append(selected[i]->ModelObjectId());
    }
    return;
  }

  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  for (int i = 0; i < leaves.Count(); ++i) {
    const CData& leaf = *leaves[i];
    const CData* parent = map.Lookup(leaf.parentId);
    // Without an entry for the parent there is no list of siblings to check, so the leaf cannot be
    // collapsed.
    if (parent == nullptr) {
      out.Append(leaf.ownId);
      continue;
    }
    // Take P with children A and B. With only A selected, B ends the scan and A goes out itself.
    // With both selected, A puts P out, and Holds keeps B from adding P again. A child that is
    // missing or deleted does not hold the group back.
    bool allChildrenSelected = true;
    for (int c = 0; c < parent->children.Count() && allChildrenSelected; ++c) {
      bool childSelected = false;
      if (ExistsAndSelected(doc, parent->children[c], childSelected) && !childSelected) {
        allChildrenSelected = false;
      }
    }
    if (!allChildrenSelected) {
      out.Append(leaf.ownId);
      continue;
    }
    bool parentSelected = false;
    // A selected parent comes out of the tree in the last loop, because it has children; adding it
    // here as well would list it twice.
    if (ExistsAndSelected(doc, leaf.parentId, parentSelected) && parentSelected) continue;
    if (!Holds(out, leaf.parentId)) out.Append(leaf.parentId);
  }

  // The leaves leave the tree; what stays are the selected parents. The map
  // has no removal of single keys, so they are passed over instead.
  for (int bucket = 0; bucket < CMarloUuidMap::kBucketCount; ++bucket) {
    for (const CMarloUuidMap::Node* node = m_tree.Head(bucket); node != nullptr;
         node = node->next) {
      if (static_cast<const CData*>(node->value)->children.Count() != 0) out.Append(node->key);
    }
  }
  // The entries point into the map, which goes now.
  m_tree.RemoveAll();
}
