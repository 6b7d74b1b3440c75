#pragma once

// The report-style list of the constraint sections and of the named-view
// animation dialog: a list view whose owner-marked cells open a small
// in-place editor (CZVKListEditItem) when clicked again once their row is
// selected, whose Delete key removes the row at the selection mark, and whose
// rows can be reordered by dragging them (EnableDrag).
//
// What the parent receives:
// - WM_NOTIFY LVN_BEGINLABELEDITW when an editor opens (its answer is
//   ignored);
// - message 2048 (kValidateEditMessage) before an edited text is stored:
//   wParam the LVN_ENDLABELEDITW record's address, lParam 0; a nonzero
//   answer rejects the edit and the cell keeps its old text;
// - WM_NOTIFY LVN_ITEMCHANGED (mask LVIF_TEXT) after an accepted edit of a
//   column other than the first (the list view reports the first column's);
// - the editor's LVN_ENDLABELEDITW, which the parent's framework reflects
//   back to the list, where the edit is accepted.
// The list's own LVN_BEGINDRAG reaches the parent too, after the list used it.
//
// A moved row carries only its first two columns and its item data: the
// lists that drag rows have two columns.

#include <afx.h>

#include <vector>

class CZVKListEditItem;

class CMarloListCtrlX : public CListCtrl {
 public:
  // One cell that opens the editor.
  struct list_data {
    int item;
    int subItem;
  };

  // The message that asks the parent to validate an edit.
  static constexpr UINT kValidateEditMessage = 2048;
  // The in-place editor's child id.
  static constexpr UINT kEditorId = 4660;
  // Drag modes.
  enum DragMode : int {
    kNoDrag = 0,
    kRowDrag = 1,
  };

  CMarloListCtrlX();
  // Deletes the drag image and the editable-cell records.
  ~CMarloListCtrlX() override;

  // Adds report, single selection and show-selection-always to the style.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // ---- Editable cells
  void AddEditableCell(int item, int subItem);
  // Forgets every editable cell (owners call it before refilling the list).
  void DeleteEditableCells();
  bool IsEditableCell(int item, int subItem) const;
  int EditableCellCount() const { return static_cast<int>(m_editableCells.size()); }
  // Opens the editor over the cell (scrolled into view first) and tells the
  // parent; null when the row cannot be shown or the editor not made. The
  // editor deletes itself when its window goes.
  CZVKListEditItem* EditCell(int item, int subItem);

  // ---- Rows
  // Moves the row (first two columns and item data) to index `to`; nothing
  // when from equals to or either is negative.
  void MoveRow(int from, int to);
  void EnableDrag(bool enable) { m_dragEnabled = enable; }
  bool IsDragEnabled() const { return m_dragEnabled; }

  // ---- State
  // The row that last became selected, -1 after it was deselected.
  int SelectedRow() const { return m_selectedRow; }
  // The selected row as recorded after the last left-button press.
  int RowSelectedAtPress() const { return m_rowSelectedAtPress; }
  int GetDragMode() const { return m_dragMode; }
  int DragSourceRow() const { return m_dragSource; }
  int DropRow() const { return m_dropRow; }
  bool IsDragging() const { return m_dragging; }

  // ---- Hooks of the row drag, in slot order
  // A drag is about to start.
  virtual void OnRowDragStarting(int nMode);
  // May the row be dragged.
  virtual bool CanDragRow(int nRow);
  // The drag ended: at the release point (client coordinates), or with a
  // null point when CanDragRow refused it at its start.
  virtual void OnRowDragEnded(int nMode, const CPoint* pPoint);

 protected:
  // Starts a drag of the row from the client point: false (and no drag)
  // without a drag image or when CanDragRow refuses.
  bool BeginRowDrag(int nRow, CPoint point);
  // Moves the image and the drop highlight to the row under the point.
  void TrackRowDrag(CPoint point);
  // Ends the drag and moves the source row onto the drop row.
  void EndRowDrag(CPoint point);

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg BOOL OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  // Clears the drop highlight of every row and redraws them.
  void ClearDropHighlights();

  int m_selectedRow = -1;
  int m_rowSelectedAtPress = -1;
  // The record the last press replaced, for a click reported at the release.
  int m_rowSelectedAtPreviousPress = -1;
  // The list view is handling a left-button press.
  bool m_handlingPress = false;
  int m_dragMode = kNoDrag;
  int m_dragSource = -1;
  int m_dropRow = -1;
  CImageList* m_dragImage = nullptr;
  bool m_dragging = false;
  bool m_dragEnabled = false;
  std::vector<list_data*> m_editableCells;
};

// The in-place editor of one cell: opened by CMarloListCtrlX::EditCell with
// the cell's text selected and the focus. Enter ends the edit, Escape cancels
// it (the cell keeps its text); either way the focus goes back to the list,
// and losing the focus sends LVN_ENDLABELEDITW (no text when cancelled) to the
// list's parent and destroys the editor. Typing widens it to fit the text, up
// to the list's right edge. It deletes itself when its window is destroyed.
class CZVKListEditItem : public CEdit {
 public:
  CZVKListEditItem(int item, int subItem, const CString& text);

  int Item() const { return m_item; }
  int SubItem() const { return m_subItem; }
  const CString& InitialText() const { return m_initialText; }
  bool IsCancelled() const { return m_cancelled != 0; }

  // Enter, Escape, Delete and any key with Ctrl go straight to the editor,
  // before a dialog takes them.
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()

 private:
  int m_item;
  int m_subItem;
  CString m_initialText;
  int m_cancelled = 0;
};
