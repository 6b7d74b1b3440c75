#pragma once

// The owner-drawn tree with item drag and drop. A drag starts when the user
// drags an item with the left or the right button (the base tree's drag-start
// hooks); a drag image (icon 14161 for one selected item, 14162 for several,
// from the resource module) follows the cursor, the row under the cursor gets
// the drop highlight, and the tree scrolls while the cursor stays more than
// 10 pixels above or below it (timer 1, every 25 ms). On release, every
// top-most selected branch moves under the highlighted item as its last
// child, with texts, images, states, data and expansion, unless that item lies
// inside a dragged branch. A button press during a drag cancels it.
//
// Hooks let a subclass refuse a drag (CanDrag) or a drop (CanDrop), or
// redirect them by replacing the item or the target.
//
// Item data moves with the copy: the source branch gives up its data before
// it is deleted, so OnDeleteItem sees 0 for a moved item's old record.
//
// Deleting the drag item (a rebuild during a drag) cancels the drag; deleting
// the highlighted item forgets it.

#include <afx.h>

#include "CZVKNewTreeCtrl.h"
#include "XG_SimpleArray.h"

class CTreeCtrlX : public CZVKNewTreeCtrl {
 public:
  // Drag modes.
  enum DragMode : int {
    kNoDrag = 0,
    kLeftDrag = 1,
    kRightDrag = 2,
  };
  // The auto-scroll timer and its period.
  static constexpr UINT_PTR kDragTimer = 1;
  static constexpr UINT kDragTimerMilliseconds = 25;
  // Drag icons: one item, several items (loaded shared at 32 x 48).
  static constexpr UINT kSingleDragIcon = 14161;
  static constexpr UINT kMultipleDragIcon = 14162;

  CTreeCtrlX();
  ~CTreeCtrlX() override;

  // Expands every child's branch (deepest first), then the item itself; an
  // item without children is left alone.
  void ExpandBranch(HTREEITEM hItem);

  // The drag that runs: its mode (kNoDrag when none) and the item it started
  // on (null when none).
  int GetDragMode() const { return m_dragMode; }
  HTREEITEM GetDragItem() const { return m_dragItem; }

  // ---- The base tree's hooks

  // Left (right) button drag started: drag mode 1 (2), then BeginDrag.
  void OnBeginDrag(HTREEITEM hItem, CPoint point) override;
  void OnBeginRightDrag(HTREEITEM hItem, CPoint point) override;
  // "There are no items in this view".
  LPCWSTR EmptyText() override;
  // Icon 14161 when at most one item is selected, else 14162.
  HICON GetDragIcon(HTREEITEM hItem) override;

  // ---- Hooks of the drag, in slot order

  // A drag is about to start (mode 1 or 2).
  virtual void OnDragStarting(int nMode);
  // May the drag start from the item; may replace the item to drag.
  virtual bool CanDrag(HTREEITEM& hItem);
  // May the branches (top-most selected items, in traversal order) move
  // under the target; may replace the target.
  virtual bool CanDrop(int nMode, const XG_SimpleArray<HTREEITEM>& branches, HTREEITEM& hTarget);
  // The drag ended: at the release point (client coordinates), or with a
  // null point when CanDrag refused it at its start.
  virtual void OnDragEnded(int nMode, const CPoint* pPoint);

 protected:
  // Starts a drag from the item at the client point: false (and no drag)
  // without an item, without a drag image, or when CanDrag refuses.
  bool BeginDrag(HTREEITEM hItem, CPoint point);
  // Timer 1: scrolls near the edges, moves the highlight and the image.
  void AutoScroll();
  // Ends a running drag without dropping.
  void CancelDrag();
  // Ends a running drag and moves the branches onto the highlighted item.
  void Drop(CPoint point);
  // The top-most selected items, each once, in traversal order.
  void CollectTopSelectedItems(XG_SimpleArray<HTREEITEM>& items);
  // Images, state, data and text of the source into the destination; the
  // source's data becomes 0.
  void CopyItem(HTREEITEM hDestination, HTREEITEM hSource);
  // The source's children, recursively, as the destination's last children.
  void CopyChildren(HTREEITEM hDestination, HTREEITEM hSource);

  void ForgetItem(HTREEITEM hItem) override;

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()

 private:
  // Stops the timer, the capture and the image-list drag; removes the drop
  // highlight; drag mode 0.
  void EndDragState();

  CImageList* m_dragImage = nullptr;
  HTREEITEM m_dropTarget = nullptr;
  HTREEITEM m_dragItem = nullptr;
  UINT_PTR m_dragTimer = 0;
  int m_dragMode = kNoDrag;
};
