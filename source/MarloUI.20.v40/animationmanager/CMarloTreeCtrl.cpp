/*
 * Links the tree control to its dialog: colours, activation, selection, renaming and dragging go
 * straight to m_owner, while record deletion and the label-edit check work on the CTreeItemData
 * pointer kept as each item's data.
 */
#include "animationmanager/CMarloTreeCtrl.h"

#include "animationmanager/CMarloEntityTreeDlg.h"

BEGIN_MESSAGE_MAP(CMarloTreeCtrl, CTreeCtrlX)
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CMarloTreeCtrl::~CMarloTreeCtrl() {
  // The records go with the items while this class's OnDeleteItem is in force.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

void CMarloTreeCtrl::GetItemColors(HTREEITEM hItem, COLORREF& background,
                                   COLORREF& selectionBackground, COLORREF& text,
                                   COLORREF& selectedText) {
  m_owner->ItemColors(hItem, background, selectionBackground, text, selectedText);
}

bool CMarloTreeCtrl::OnItemDoubleClick(HTREEITEM hItem) {
  m_owner->OnItemActivated(hItem);
  return false;
}

void CMarloTreeCtrl::OnItemExpanded(HTREEITEM hItem, UINT nAction) {
  m_owner->OnItemExpanded(hItem, nAction);
}

void CMarloTreeCtrl::OnSelectionChanged(HTREEITEM) { m_owner->MirrorSelectionToHost(); }

// Both selection hooks drop the item and end in the same call, so the dialog has to work from the
// tree's whole selection.
void CMarloTreeCtrl::OnMultiSelectionChanged(HTREEITEM) { m_owner->MirrorSelectionToHost(); }

void CMarloTreeCtrl::OnDeleteItem(HTREEITEM hItem) {
  // Deleting null is harmless, so an item without a record needs no check.
  delete reinterpret_cast<CMarloEntityTreeDlg::CTreeItemData*>(GetItemData(hItem));
}

bool CMarloTreeCtrl::CanEditLabel(HTREEITEM hItem) {
  const auto* record = reinterpret_cast<const CMarloEntityTreeDlg::CTreeItemData*>(
      GetItemData(hItem));
  // Group index 0 is valid and -1 means no group, so a record with a nil entity id and index 0 can
  // still be edited.
  return record != nullptr && (record->m_entityId != GUID() || record->m_groupIndex >= 0);
}

bool CMarloTreeCtrl::OnEndLabelEdit(HTREEITEM hItem, bool) { return m_owner->RenameItem(hItem); }

bool CMarloTreeCtrl::CanDrag(HTREEITEM&) { return m_owner->SelectionIsObjectsOfOneKind(); }

bool CMarloTreeCtrl::CanDrop(int nMode, const XG_SimpleArray<HTREEITEM>& branches,
                             HTREEITEM& hTarget) {
  // More than a query: DropOnItem does the relinking itself, with nMode as the mouse button.
  return m_owner->DropOnItem(nMode, branches, hTarget);
}

void CMarloTreeCtrl::OnKeyDown(UINT nChar, UINT, UINT) { HandleKeyDown(nChar); }
