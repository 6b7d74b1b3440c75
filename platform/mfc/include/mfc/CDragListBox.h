#pragma once

// The framework's drag list box: a single-selection list box made a drag list
// (MakeDragList, win32/CommCtrl.h) when its window is created or subclassed.
// Its parent hands the drag list notifications (the registered message
// DRAGLISTMSGSTRING) back to it through OnChildNotify, which answers them with
// BeginDrag, Dragging, Dropped and CancelDrag. The default steps move the
// dragged item (text and item data) to the place the insert mark shows.

#include "mfc/CListBox.h"
#include "mfc/CRect.h"

class ORVEX_EXPORT CDragListBox : public CListBox {
 public:
  CDragListBox() = default;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
  // Makes the window a drag list, whether Create made it or it was
  // subclassed from a dialog template.
  void PreSubclassWindow() override;

  // The item at a screen point, -1 outside the items.
  int ItemFromPt(CPoint pt, BOOL bAutoScroll = TRUE) const;

  // TRUE lets the drag begin; the default draws the insert mark at the item.
  virtual BOOL BeginDrag(CPoint pt);
  // Removes the insert mark.
  virtual void CancelDrag(CPoint pt);
  // Moves the insert mark to the item under the point; the cursor to show
  // (DL_MOVECURSOR over an item, DL_STOPCURSOR elsewhere).
  virtual UINT Dragging(CPoint pt);
  // Moves item nSrcIndex (text and data) before the item under the point and
  // selects it; nothing off the items or when it would not move.
  virtual void Dropped(int nSrcIndex, CPoint pt);
  // Draws the insert mark before item nItem; -1 removes it.
  virtual void DrawInsert(int nItem);

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  // The item before which the insert mark is drawn, -1 when none.
  int m_nLast = -1;
};
