#pragma once

// The support library's tree window. It keeps its own items, lays them out
// and draws them itself; its interface follows the Win32 tree view (item
// handles, TVI_ insertion handles, TVITEMW records, TVGN_ / TVE_ / TVHT_ /
// TVIS_ / TVSIL_ / TVS_ values of win32/CommCtrl.h). On top of that: Ctrl and
// Shift multi-selection, two child scroll bars of its own (ids 100, 101), a
// pop-up label editor (id 102), drag-start and hover hooks, and virtual hooks
// through which a subclass colours items and hears of clicks, expansion,
// selection, deletion and label edits. The hooks are called on the control
// itself; their defaults do nothing (or answer true), except EmptyText, which
// every subclass must give.
//
// Items: one heap record per item, the handle is its address. Every operation
// accepts a null item and then answers null, false, 0 or an empty text. Item
// data (TVIF_PARAM) is the caller's; the control never frees it, the owner
// does so in OnDeleteItem.
//
// Deleting an item forgets every reference the control holds to it or to its
// descendants: root, caret, drop target, hot, pressed and delayed-edit items.
// Deleting the item whose label is being edited ends the edit as cancelled,
// without OnEndLabelEdit, and hides the editor.
//
// Layout is lazy: mutators set a flag and the next paint, hit test, rectangle
// query or scroll access lays out once. Text widths are measured once per
// text and font and kept with the item.
//
// Lifetime: WM_DESTROY deletes every item, calling OnDeleteItem for each; an
// owner that frees item data there destroys the window while its override is
// still in force (before its own destructor ends). Items still left when the
// object is destroyed are freed without hooks.
//
// Model, layout, scrolling and hit testing live in CZVKNewTreeCtrl.cpp;
// painting in CZVKNewTreeCtrlPaint.cpp; mouse, keys, wheel, scroll bars and
// the label editor in CZVKNewTreeCtrlInput.cpp.

#include <afx.h>

#include <memory>

#include "CZVKString.h"

class CZVKNewTreeCtrl : public CWnd {
 public:
  // The pop-up label editor: a plain edit child (id 102) that ends the edit
  // on Enter (accepted), Escape (cancelled) or the loss of its focus
  // (accepted), hands the focus back to the tree and hides itself.
  class CPopUpEdit : public CEdit {
   public:
    explicit CPopUpEdit(CZVKNewTreeCtrl* tree) : m_tree(tree) {}

    // Widens or narrows the editor to its text followed by "XX" in the tree
    // font, its right edge at most 8 pixels inside the tree's client area.
    void FitWidth();

   protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

   private:
    // Ends the edit, gives the focus to the tree (unless it goes there
    // already) and hides the editor.
    void Finish(bool cancelled, CWnd* newFocus);

    CZVKNewTreeCtrl* m_tree;
    bool m_finishing = false;
  };

  // Timer of the delayed label edit: one shot, 350 ms after the button-up.
  static constexpr UINT_PTR kDelayedEditTimer = 1976;
  static constexpr UINT kDelayedEditMilliseconds = 350;
  // Child ids of the scroll bars and the label editor.
  static constexpr UINT kHorizontalBarId = 100;
  static constexpr UINT kVerticalBarId = 101;
  static constexpr UINT kLabelEditId = 102;
  // Fixed geometry, in pixels.
  static constexpr int kIndent = 17;
  static constexpr int kImageGap = 2;
  static constexpr int kFirstRowTop = 2;
  static constexpr int kRightMargin = 5;
  // A drag starts when the pointer moves more than this from the button-down.
  static constexpr int kDragThreshold = 4;

  CZVKNewTreeCtrl();
  ~CZVKNewTreeCtrl() override;
  CZVKNewTreeCtrl(const CZVKNewTreeCtrl&) = delete;
  CZVKNewTreeCtrl& operator=(const CZVKNewTreeCtrl&) = delete;

  // ---- Window

  // Registers a class (CS_DBLCLKS, arrow cursor, no background brush) and
  // makes the window with that style and no title.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // ---- Image lists

  // TVSIL_NORMAL or TVSIL_STATE; the previous list as an object that the
  // control keeps (valid until the next call), null for any other type. The
  // control never owns or destroys a list. The state list is kept, not drawn.
  CImageList* SetImageList(CImageList* pImageList, int nImageListType);
  // The list of that type wrapped in an object the control keeps, or null.
  CImageList* GetImageList(int nImageListType);

  // ---- Items

  // Under parent (null or TVI_ROOT: top level) after insertAfter: TVI_FIRST,
  // TVI_LAST, TVI_SORT (after the last sibling whose text compares less or
  // equal ignoring case, scanning from the first and stopping at the first
  // greater one) or a sibling; a handle that is no sibling appends.
  HTREEITEM InsertItem(LPCWSTR lpszItem, int nImage, int nSelectedImage,
                       HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
  HTREEITEM InsertItem(LPCWSTR lpszItem, HTREEITEM hParent = TVI_ROOT,
                       HTREEITEM hInsertAfter = TVI_LAST);
  // The item and its descendants, each after OnDeleteItem (a parent's hook
  // before its children's).
  BOOL DeleteItem(HTREEITEM hItem);
  // Every item, parents' hooks before their children's; answers TRUE.
  BOOL DeleteAllItems();

  // Both need TVIF_HANDLE and an item. GetItem reads TVIF_TEXT (truncated to
  // cchTextMax, no error), TVIF_IMAGE, TVIF_SELECTEDIMAGE, TVIF_PARAM,
  // TVIF_STATE (state AND stateMask) and TVIF_CHILDREN (1 or 0); a text that
  // cannot be copied for another reason throws CMemoryException (no memory)
  // or CInvalidArgException. SetItem applies data, images, state (only the
  // bits of stateMask) and text; an unchanged record changes and repaints
  // nothing.
  BOOL GetItem(TVITEMW* pItem);
  BOOL SetItem(TVITEMW* pItem);
  BOOL SetItemText(HTREEITEM hItem, LPCWSTR lpszItem);
  BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
  BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);

  CString GetItemText(HTREEITEM hItem) const;
  UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
  DWORD_PTR GetItemData(HTREEITEM hItem) const;
  BOOL ItemHasChildren(HTREEITEM hItem) const;
  UINT GetCount() const;
  // The label editor once made (hidden between edits), else null.
  CEdit* GetEditControl() const;

  // ---- Navigation
  //
  // Traversal order is depth-first pre-order over all items, hidden ones
  // (under a collapsed ancestor) included. "Visible" means unhidden, whatever
  // the scroll position.

  // TVGN_ROOT ... TVGN_LASTVISIBLE (0 to 10); null for other codes.
  HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM hItem) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetParentItem(HTREEITEM hItem) const;
  HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;
  HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const;
  HTREEITEM GetFirstVisibleItem() const;
  HTREEITEM GetLastVisibleItem() const;
  HTREEITEM GetDropHilightItem() const;
  HTREEITEM GetNextTraversalItem(HTREEITEM hItem) const;
  // Selected items in traversal order, hidden ones included.
  HTREEITEM GetFirstSelectedItem() const;
  HTREEITEM GetNextSelectedItem(HTREEITEM hItem) const;
  HTREEITEM GetSelectedItem() const;
  UINT GetSelectedCount() const;

  // ---- Selection and expansion

  // False for an item already selected. Sets the selected bit (the item
  // becomes the caret when there is none), with the flag expands every
  // ancestor (nearest first, notified); calls no selection hook.
  BOOL SelectItem(HTREEITEM hItem, BOOL bExpandAncestors);
  // With notify, the selection-changed hook (null item) when anything was
  // selected.
  void ClearSelection(BOOL bNotify);
  // Moves the drop highlight (null removes it) and redraws both rows; TRUE.
  BOOL SelectDropTarget(HTREEITEM hItem);
  // TVE_COLLAPSE, TVE_EXPAND or TVE_TOGGLE; false for an item without
  // children. Collapsing moves a caret from below to the item and clears the
  // selection below it (selecting the item when that emptied the selection);
  // then OnItemExpanded (with notify) and, when the selection changed, the
  // selection-changed hook.
  BOOL Expand(HTREEITEM hItem, UINT nCode, BOOL bNotify);
  // Expand with notification on every item in traversal order.
  void ExpandAll(UINT nCode);
  // Expand with notification on every selected item; with the flag also
  // ExpandSubtree on its first child.
  void ExpandSelected(UINT nCode, BOOL bWithDescendants);
  // Expand without notification on every item of the sibling chain that
  // starts at hFirst, and on their descendants.
  void ExpandSubtree(HTREEITEM hFirst, UINT nCode);
  // On: Ctrl and Shift clicks extend the selection, and selection changes go
  // to OnMultiSelectionChanged instead of OnSelectionChanged.
  void SetSelectionNotifyMode(BOOL bMultiSelection);

  // ---- Geometry

  // -1: the height of "Mj" in the tree font. Rows are at least as high as
  // the images. Answers the previous value.
  int SetItemHeight(int nHeight);
  // Expand buttons drawn as triangles instead of boxes.
  void SetTriangleButtons(BOOL bTriangles);
  // The item's rectangle in client coordinates (scrolled); with bTextOnly
  // from its text's left edge. A hidden item gives an empty rectangle.
  BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly);
  // The item in the row under the client point, or null; the TVHT_ flags are
  // ORed into *pFlags (the caller clears it first).
  HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr);
  HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo);
  // Whole rows that fit the client height.
  UINT GetVisibleCount();
  // Expands the ancestors and scrolls vertically until the row shows; TRUE.
  BOOL EnsureVisible(HTREEITEM hItem);
  // Bar 0 horizontal, 1 vertical; other bars answer 0. SetScrollPos answers
  // the bar's previous position; the bar keeps the position in its range.
  int GetScrollPos(int nBar);
  int SetScrollPos(int nBar, int nPos, BOOL bRedraw);
  // A new image list (ILC_COLOR24 | ILC_MASK) holding GetDragIcon's icon,
  // owned by the caller; null when there is no icon.
  CImageList* CreateDragImage(HTREEITEM hItem);

  // ---- Label editing and keys

  // Null without TVS_EDITLABELS or when CanEditLabel refuses; else shows the
  // editor over the item's text, all of it selected, with the focus.
  CEdit* EditLabel(HTREEITEM hItem);
  // False when no label is being edited. Accepted: the item takes the
  // editor's whole text; OnEndLabelEdit answering false puts the old back.
  bool EndLabelEdit(bool bCancelled);
  // Forgets a pending delayed edit (timer 1976).
  void CancelDelayedEdit();
  // The keyboard navigation; the control's map has no WM_KEYDOWN entry, so a
  // subclass routes its key-downs here.
  void HandleKeyDown(UINT nChar);

  // ---- Hooks, in slot order

  // True for the keys HandleKeyDown acts on; the control itself never asks.
  virtual bool IsHandledKey(UINT nChar);
  // The background of an enabled window: COLOR_WINDOW.
  virtual COLORREF GetBkColor();
  // After an item was drawn on the off-screen context.
  virtual void OnItemDrawn(CDC* pDC, HTREEITEM hItem);
  // Before an item of an enabled window is drawn; all four may change.
  virtual void GetItemColors(HTREEITEM hItem, COLORREF& background, COLORREF& selectionBackground,
                             COLORREF& text, COLORREF& selectedText);
  // Left button down (item may be null, flags of the hit test); false ends
  // the click's processing at once.
  virtual bool OnItemClick(HTREEITEM hItem, UINT nFlags);
  // Left double click on an item; true lets the control toggle it.
  virtual bool OnItemDoubleClick(HTREEITEM hItem);
  // The mouse moved onto another item or part of one (no drag pending).
  virtual void OnHotItemChanged(HTREEITEM hItem, UINT nFlags);
  // After Expand with notification: TVE_EXPAND (2) or TVE_COLLAPSE (1).
  virtual void OnItemExpanded(HTREEITEM hItem, UINT nAction);
  // The selection changed (single-selection mode); item may be null.
  virtual void OnSelectionChanged(HTREEITEM hItem);
  // The selection changed (multi-selection mode); item may be null.
  virtual void OnMultiSelectionChanged(HTREEITEM hItem);
  // Before the item's record is freed; its children still exist.
  virtual void OnDeleteItem(HTREEITEM hItem);
  // May the label editor open on the item.
  virtual bool CanEditLabel(HTREEITEM hItem);
  // The edit ended; false puts the old text back.
  virtual bool OnEndLabelEdit(HTREEITEM hItem, bool bCancelled);
  // The left (right) button went down on an item's icon or label and the
  // pointer then moved more than 4 pixels in x or y; point in client
  // coordinates, where the move was seen.
  virtual void OnBeginDrag(HTREEITEM hItem, CPoint point);
  virtual void OnBeginRightDrag(HTREEITEM hItem, CPoint point);
  // The first time the item is drawn.
  virtual void OnItemFirstDrawn(HTREEITEM hItem);
  // Shown, grey and centred, when the tree has no items.
  virtual LPCWSTR EmptyText() = 0;
  // The icon of CreateDragImage; none by default.
  virtual HICON GetDragIcon(HTREEITEM hItem);

 protected:
  // Not a hook for owners: a layer that keeps item handles of its own clears
  // them here (calling the base). Called for every item about to be freed,
  // after OnDeleteItem, when the control has already forgotten it.
  virtual void ForgetItem(HTREEITEM hItem);

  // The selection-changed hook of the current mode.
  void NotifySelectionChanged(HTREEITEM hItem);
  // The font items are drawn and measured in: WM_GETFONT, else the stock GUI
  // font.
  HFONT TreeFont();
  // The client area less the visible scroll bars.
  CRect ContentRect();

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  // The label editor lost the focus to another window: the tree takes it
  // back once that change is done (a registered message).
  static UINT s_takeFocusMessage;
  afx_msg LRESULT OnTakeFocus(WPARAM, LPARAM);
  // A click by text (orvex::input::TextPartMessage) asks for an item: the
  // first item whose text is the text (any case), one in an expanded branch
  // before one in a folded branch, is brought into view (its branch
  // unfolded, scrolled to) and a point on its label given; 0 when there is
  // none.
  static UINT s_textPartMessage;
  afx_msg LRESULT OnTextPart(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  struct CItem;
  struct CChain;
  struct CSortIndex;
  struct CTextWidths;
  friend class CPopUpEdit;

  static CItem* ToItem(HTREEITEM hItem) { return reinterpret_cast<CItem*>(hItem); }
  static HTREEITEM ToHandle(CItem* item) { return reinterpret_cast<HTREEITEM>(item); }

  // Lays out when something changed since the last layout.
  void LayOutIfNeeded();
  // Width of the expand buttons: image width * 37 / 100 + 12.
  int ButtonWidth();
  // Left of an item's text relative to its row's left edge.
  int TextOffset(const CItem* item);
  // True when every ancestor of the item is expanded.
  static bool IsUnhidden(const CItem* item);
  // Drawing of one item (painting); false when it lies outside the area.
  bool DrawItem(CDC* pDC, CItem* item, const CRect& content);

  CChain& ChainOf(CItem* parent);
  CItem* SortedPosition(CChain& chain, const CItem* item);
  void Link(CItem* item, CItem* parent, HTREEITEM insertAfter);
  void Unlink(CItem* item);
  void DeleteOne(CItem* item);
  void Forget(CItem* item);
  void FreeAll();
  void ChangeText(CItem* item, LPCWSTR text);
  void StructureChanged();
  void Repaint();
  void Layout();
  void UpdateScrollBars();
  void MeasureImages();
  int RowHeight();
  int TextWidth(CItem* item, HDC measuringDC);
  void ScrollByCode(int bar, UINT code);
  void ToggleSelected(CItem* item, bool& changed);
  bool ClearSelectedBits(CItem* except = nullptr);
  HTREEITEM PrevTraversal(HTREEITEM hItem) const;
  void MoveCaretBy(int steps);
  void GoTo(HTREEITEM hItem);
  bool EnsureCaret();
  void DrawLines(CDC* pDC, const CRect& content);
  void DrawChainLines(CDC* pDC, CItem* first, bool rootLines, int b, int off, int bw,
                      const CRect& content);

  // Image size of image 0 of the normal list; width -1: measure again.
  int m_imageWidth = -1;
  int m_imageHeight = 0;
  HIMAGELIST m_normalImageList = nullptr;
  HIMAGELIST m_stateImageList = nullptr;
  std::unique_ptr<CChain> m_topLevel;  // its first item is the root item
  CItem* m_hotItem = nullptr;
  CItem* m_caretItem = nullptr;
  CItem* m_pressedItem = nullptr;
  CItem* m_editedItem = nullptr;
  CItem* m_delayedEditItem = nullptr;
  CItem* m_dropTargetItem = nullptr;
  CScrollBar m_horizontalBar;
  CScrollBar m_verticalBar;
  CPopUpEdit* m_labelEdit = nullptr;
  CPoint m_delayedEditPoint{0, 0};
  CPoint m_buttonDownPoint{0, 0};
  UINT m_hotFlags = 0;
  int m_indent = kIndent;
  int m_contentWidth = 0;
  int m_rowSpacing = 0;
  int m_itemCount = 0;
  int m_itemHeight = -1;
  int m_imageGap = kImageGap;
  int m_horizontalOffset = INT_MAX;
  int m_verticalOffset = INT_MAX;
  bool m_layoutNeeded = false;
  bool m_triangleButtons = false;
  bool m_leftDragPending = false;
  bool m_rightDragPending = false;
  bool m_themed = false;
  bool m_horizontalBarShown = false;
  bool m_verticalBarShown = false;
  bool m_multiSelection = false;

  // Row height of the last layout (the set height or the font's, at least
  // the image height).
  int m_rowHeight = 0;
  // The font the kept text widths were measured in, and widths by text.
  HFONT m_measuredFont = nullptr;
  std::unique_ptr<CTextWidths> m_textWidths;
  // The objects SetImageList and GetImageList answer; they never own a list.
  CImageList m_previousListObject;
  CImageList m_normalListObject;
  CImageList m_stateListObject;
};
