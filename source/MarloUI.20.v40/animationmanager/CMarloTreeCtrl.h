#pragma once

// The tree window of every entity tree dialog: the drag-and-drop tree with
// no drawing of its own. It hands the tree's hooks to its dialog, deletes the
// item records (CMarloEntityTreeDlg::CTreeItemData) as items go, and routes
// its key-downs to the tree's keyboard navigation.

#include <afx.h>

#include "CTreeCtrlX.h"

class CMarloEntityTreeDlg;

class CMarloTreeCtrl : public CTreeCtrlX {
 public:
  // The owner is fixed for the control's life.
  explicit CMarloTreeCtrl(CMarloEntityTreeDlg* owner) : m_owner(owner) {}
  ~CMarloTreeCtrl() override;

  CMarloEntityTreeDlg* Owner() const { return m_owner; }

  // ---- The tree's hooks, forwarded to the dialog
  void GetItemColors(HTREEITEM hItem, COLORREF& background, COLORREF& selectionBackground,
                     COLORREF& text, COLORREF& selectedText) override;
  // Activation; never lets the tree toggle the item.
  bool OnItemDoubleClick(HTREEITEM hItem) override;
  void OnItemExpanded(HTREEITEM hItem, UINT nAction) override;
  void OnSelectionChanged(HTREEITEM hItem) override;
  void OnMultiSelectionChanged(HTREEITEM hItem) override;
  // Deletes the item's record.
  void OnDeleteItem(HTREEITEM hItem) override;
  // Items of an entity or of a host group.
  bool CanEditLabel(HTREEITEM hItem) override;
  bool OnEndLabelEdit(HTREEITEM hItem, bool bCancelled) override;
  bool CanDrag(HTREEITEM& hItem) override;
  bool CanDrop(int nMode, const XG_SimpleArray<HTREEITEM>& branches,
               HTREEITEM& hTarget) override;

 protected:
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()

 private:
  CMarloEntityTreeDlg* const m_owner;
};
