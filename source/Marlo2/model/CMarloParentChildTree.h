#pragma once

// Reduces a selection of animated objects along their parent links, for a
// drag of several animated objects in animate mode: a fully selected group
// of children is moved through its parent, so that the children follow it
// rather than each moving on its own. The tree lives for one reduction.

#include <windows.h>

#include <XG_SimpleArray.h>

#include "shared/CMarloChildListMap.h"
#include "shared/CMarloUuidMap.h"

class COrvexObject;

class CMarloParentChildTree {
 public:
  // One per entity: its parent, its id, its animated children.
  using CData = CMarloChildListNode;

  CMarloParentChildTree() = default;
  CMarloParentChildTree(const CMarloParentChildTree&) = delete;
  CMarloParentChildTree& operator=(const CMarloParentChildTree&) = delete;

  // Fills the map from the active document's animated objects and lights.
  static void BuildChildLists(CMarloChildListMap& map);
  // Appends the tree's entries that have no children, in bucket order;
  // answers how many there are.
  int CollectLeaves(XG_SimpleArray<CData*>& leaves) const;
  // Replaces the out list by the ids the drag applies to. Without a leaf
  // among the selected objects (an animated object or light without animated
  // children), the selection as it is, in its order. Otherwise each selected
  // leaf stands for itself, except that leaves whose parent has every
  // existing child selected become that parent, once (nothing, when the
  // parent is selected itself); then come the selected objects with animated
  // children. Selected objects that are neither are left out. The collapse
  // goes up one level only.
  void ReduceSelection(const XG_SimpleArray<const COrvexObject*>& selected,
                       XG_SimpleArray<GUID>& out);

 private:
  // A selected object's id to its entry in the child-list map (not owned).
  CMarloUuidMap m_tree;
};
