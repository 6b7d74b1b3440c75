// The owner-drawn tree's item drag and drop.

#include "CTreeCtrlX.h"

CTreeCtrlX::CTreeCtrlX() = default;

// An image is still held here only if the tree is destroyed while a drag runs.
CTreeCtrlX::~CTreeCtrlX() {
  if (m_dragImage != nullptr) {
    m_dragImage->DeleteImageList();
    delete m_dragImage;
    m_dragImage = nullptr;
  }
}

BEGIN_MESSAGE_MAP(CTreeCtrlX, CZVKNewTreeCtrl)
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONUP()
ON_WM_MOUSEWHEEL()
ON_WM_TIMER()
END_MESSAGE_MAP()

void CTreeCtrlX::ExpandBranch(HTREEITEM hItem) {
  if (!ItemHasChildren(hItem)) return;
  for (HTREEITEM child = GetChildItem(hItem); child != nullptr; child = GetNextSiblingItem(child))
    ExpandBranch(child);
  Expand(hItem, TVE_EXPAND, TRUE);
}

// ---- Hooks

void CTreeCtrlX::OnBeginDrag(HTREEITEM hItem, CPoint point) {
  // The mode is set before BeginDrag, which passes it to OnDragStarting and puts it back to
  // kNoDrag on each path that starts no drag.
  m_dragMode = kLeftDrag;
  BeginDrag(hItem, point);
}

void CTreeCtrlX::OnBeginRightDrag(HTREEITEM hItem, CPoint point) {
  m_dragMode = kRightDrag;
  BeginDrag(hItem, point);
}

LPCWSTR CTreeCtrlX::EmptyText() { return L"There are no items in this view"; }

HICON CTreeCtrlX::GetDragIcon(HTREEITEM) {
  const UINT id = GetSelectedCount() <= 1 ? kSingleDragIcon : kMultipleDragIcon;
  // LR_SHARED leaves the icon owned by the system, so callers must not destroy the handle.
  return static_cast<HICON>(
      ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON, 32, 48, LR_SHARED));
}

void CTreeCtrlX::OnDragStarting(int) {}
bool CTreeCtrlX::CanDrag(HTREEITEM&) { return true; }
bool CTreeCtrlX::CanDrop(int, const XG_SimpleArray<HTREEITEM>&, HTREEITEM&) { return true; }
void CTreeCtrlX::OnDragEnded(int, const CPoint*) {}

// ---- The drag

namespace {

// The drag image's coordinates are taken from the window's top-left corner.
CPoint WindowPoint(CWnd* wnd, CPoint client) {
  CPoint screen = client;
  wnd->ClientToScreen(&screen);
  CRect window;
  wnd->GetWindowRect(&window);
  // With the window at screen (100, 200) and its client area at (102, 202), client (10, 10) is
  // screen (112, 212) and gives (12, 12).
  return screen - window.TopLeft();
}

}  // namespace

bool CTreeCtrlX::BeginDrag(HTREEITEM hItem, CPoint point) {
  if (hItem == nullptr) {
    m_dragMode = kNoDrag;
    return false;
  }
  if (m_dragImage != nullptr) {
    m_dragImage->DeleteImageList();
    delete m_dragImage;
  }
  m_dragImage = CreateDragImage(hItem);
  if (m_dragImage == nullptr) {
    m_dragMode = kNoDrag;
    return false;
  }
  OnDragStarting(m_dragMode);
  // CanDrag takes the item by reference, so a hook may replace it or set it to null; null counts
  // as a refusal.
  if (!CanDrag(hItem) || hItem == nullptr) {
    m_dragImage->DeleteImageList();
    delete m_dragImage;
    m_dragImage = nullptr;
    // The mode is cleared only after this call, so the hook still learns which button's drag was
    // refused.
    OnDragEnded(m_dragMode, nullptr);
    m_dragMode = kNoDrag;
    return false;
  }
  SelectItem(hItem, TRUE);
  m_dragItem = hItem;
  m_dragImage->BeginDrag(0, CPoint(0, 0));
  // DragEnter locks updates of the tree window, which is why AutoScroll and OnMouseWheel hide the
  // image around calls that repaint.
  CImageList::DragEnter(this, WindowPoint(this, point));
  // With the capture, the button release reaches the tree even when the cursor is outside it.
  SetCapture();
  m_dropTarget = nullptr;
  // This class handles no mouse moves: the timer drives the image, the highlight and the
  // scrolling. Until its first tick m_dropTarget is null, so a quicker release moves nothing.
  m_dragTimer = SetTimer(kDragTimer, kDragTimerMilliseconds, nullptr);
  return true;
}

void CTreeCtrlX::AutoScroll() {
  if (m_dragItem == nullptr) return;
  CPoint cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  CRect client;
  GetClientRect(&client);
  HTREEITEM item = HitTest(cursor, nullptr);
  // Off the rows m_dropTarget keeps its last value, so a release there still drops on the row
  // highlighted last.
  if (item == nullptr) {
    // The first row shown whole: the visible-item navigation itself ignores
    // the scroll position, and rows scroll by pixels.
    HTREEITEM first = GetFirstVisibleItem();
    CRect row;
    // With client.top 0 and row tops at -5 and 15, the row at -5 is cut off and skipped, and the
    // one at 15 is taken.
    while (first != nullptr && GetItemRect(first, &row, FALSE) && row.top < client.top)
      first = GetNextVisibleItem(first);
    // With client.top 0, a cursor at y -11 scrolls and one at -10 does not. A tick steps back by
    // one row at most.
    if (cursor.y < client.top - 10 && GetScrollPos(SB_VERT) > 0 && first != nullptr) {
      if (HTREEITEM before = GetPrevVisibleItem(first)) {
        CImageList::DragShowNolock(FALSE);
        EnsureVisible(before);
        CImageList::DragShowNolock(TRUE);
      }
    }
    if (cursor.y > client.bottom + 10 && first != nullptr) {
      HTREEITEM below = first;
      const int rows = static_cast<int>(GetVisibleCount());
      // Stepping on by the visible count reaches the row just below the view: from row 3 with 10
      // rows visible, row 13. Past the last row the walk gives null and nothing scrolls.
      for (int i = 0; i < rows && below != nullptr; ++i) below = GetNextVisibleItem(below);
      if (below != nullptr) {
        CImageList::DragShowNolock(FALSE);
        EnsureVisible(below);
        CImageList::DragShowNolock(TRUE);
      }
    }
    // Sideways there is no 10-pixel margin: with client.left 0, x at -1 already scrolls.
    if (cursor.x < client.left && GetScrollPos(SB_HORZ) > 0) {
      CImageList::DragShowNolock(FALSE);
      SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
      CImageList::DragShowNolock(TRUE);
    }
    if (cursor.x > client.right) {
      CImageList::DragShowNolock(FALSE);
      SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
      CImageList::DragShowNolock(TRUE);
    }
  } else if (item != m_dropTarget) {
    // Comparing with m_dropTarget limits this repaint to ticks on which the row under the cursor
    // changed.
    CImageList::DragShowNolock(FALSE);
    EnsureVisible(item);
    SelectDropTarget(item);
    CImageList::DragShowNolock(TRUE);
    m_dropTarget = item;
  }
  CImageList::DragMove(WindowPoint(this, cursor));
}

// Shared by Drop and CancelDrag. It leaves m_dragItem alone, so both clear that themselves.
void CTreeCtrlX::EndDragState() {
  m_dragMode = kNoDrag;
  if (m_dragTimer != 0) {
    KillTimer(m_dragTimer);
    m_dragTimer = 0;
  }
  if (CWnd::GetCapture() == this) ::ReleaseCapture();
  // DragLeave unlocks the window and EndDrag finishes with the image; only then may the image list
  // be deleted and the highlight repainted.
  CImageList::DragLeave(this);
  CImageList::EndDrag();
  if (m_dragImage != nullptr) {
    m_dragImage->DeleteImageList();
    delete m_dragImage;
    m_dragImage = nullptr;
  }
  SelectDropTarget(nullptr);
  m_dropTarget = nullptr;
}

void CTreeCtrlX::CancelDrag() {
  EndDragState();
  m_dragItem = nullptr;
}

namespace {

bool Contains(const XG_SimpleArray<HTREEITEM>& items, HTREEITEM item) {
  for (int i = 0; i < items.Count(); ++i) {
    if (items[i] == item) return true;
  }
  return false;
}

}  // namespace

void CTreeCtrlX::Drop(CPoint point) {
  const int mode = m_dragMode;
  // The hook runs while the drag state is intact. Target and item are read after it, so that what
  // ForgetItem cleared meanwhile is seen as null, and before EndDragState, which resets the
  // target.
  OnDragEnded(mode, &point);
  HTREEITEM target = m_dropTarget;
  HTREEITEM dragItem = m_dragItem;
  EndDragState();
  if (dragItem != nullptr) SelectItem(dragItem, TRUE);
  m_dragItem = nullptr;
  if (target == nullptr) return;
  XG_SimpleArray<HTREEITEM> branches;
  CollectTopSelectedItems(branches);
  auto insideBranch = [&](HTREEITEM item) {
    // The walk starts at the item itself, so dropping a branch on its own root is refused as well
    // as dropping it on a descendant.
    for (HTREEITEM walk = item; walk != nullptr; walk = GetParentItem(walk)) {
      if (Contains(branches, walk)) return true;
    }
    return false;
  };
  if (insideBranch(target)) return;
  if (!CanDrop(mode, branches, target)) return;
  // A target the hook chose is checked again: a branch copied into itself
  // would be deleted together with its copy, and its data with it.
  if (target == nullptr || insideBranch(target)) return;
  for (int i = 0; i < branches.Count(); ++i) {
    HTREEITEM branch = branches[i];
    // The copy goes in last even under the same parent: with children A and B of P, dropping A on
    // P gives A, B, copy and, after the deletion, B, copy.
    HTREEITEM copy = InsertItem(L"", target, TVI_LAST);
    CopyChildren(copy, branch);
    // This must follow CopyChildren, because it expands the copy, and precede DeleteItem, because
    // it takes the data off the source.
    CopyItem(copy, branch);
    SelectItem(copy, TRUE);
    EnsureVisible(copy);
    DeleteItem(branch);
  }
}

void CTreeCtrlX::CollectTopSelectedItems(XG_SimpleArray<HTREEITEM>& items) {
  // In traversal order a top-most selected item comes before everything of
  // its branch, so each one is met once.
  for (HTREEITEM item = GetFirstSelectedItem(); item != nullptr; item = GetNextSelectedItem(item)) {
    bool top = true;
    // Any selected ancestor rules the item out: with A, its child A1 and B selected, only A and B
    // are collected, and A1 travels inside A.
    for (HTREEITEM parent = GetParentItem(item); parent != nullptr && top;
         parent = GetParentItem(parent)) {
      if (GetItemState(parent, TVIS_SELECTED) != 0) top = false;
    }
    if (top) items.Append(item);
  }
}

void CTreeCtrlX::CopyItem(HTREEITEM hDestination, HTREEITEM hSource) {
  TVITEMW record{};
  record.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
  record.hItem = hSource;
  record.stateMask = ~0u;
  GetItem(&record);
  const bool expanded = (record.state & TVIS_EXPANDED) != 0;
  record.hItem = hDestination;
  // Expansion goes through Expand, which wants the children in place.
  record.state &= ~(TVIS_EXPANDED | TVIS_DROPHILITED);
  // Leaving both bits out of the mask keeps the destination's own values for them.
  record.stateMask = ~(TVIS_EXPANDED | TVIS_DROPHILITED);
  SetItem(&record);
  SetItemText(hDestination, GetItemText(hSource));
  if (expanded) Expand(hDestination, TVE_EXPAND, FALSE);
  // CopyChildren reaches this for each descendant too, so the whole source branch has given up its
  // data before Drop deletes it.
  SetItemData(hSource, 0);
}

void CTreeCtrlX::CopyChildren(HTREEITEM hDestination, HTREEITEM hSource) {
  for (HTREEITEM child = GetChildItem(hSource); child != nullptr;
       child = GetNextSiblingItem(child)) {
    HTREEITEM copy = InsertItem(L"", hDestination, TVI_LAST);
    CopyChildren(copy, child);
    CopyItem(copy, child);
  }
}

void CTreeCtrlX::ForgetItem(HTREEITEM hItem) {
  // Drop sets m_dragItem to null before it deletes the source branches, so those deletions do not
  // lead to CancelDrag.
  CZVKNewTreeCtrl::ForgetItem(hItem);
  if (hItem == m_dropTarget) m_dropTarget = nullptr;
  // A rebuild during a drag: the drag has nothing left to drop.
  if (hItem == m_dragItem) CancelDrag();
}

// ---- Messages

void CTreeCtrlX::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_dragItem != nullptr) CancelDrag();
  CZVKNewTreeCtrl::OnLButtonDown(nFlags, point);
}

void CTreeCtrlX::OnRButtonDown(UINT nFlags, CPoint point) {
  if (m_dragItem != nullptr) CancelDrag();
  CZVKNewTreeCtrl::OnRButtonDown(nFlags, point);
}

void CTreeCtrlX::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_dragItem != nullptr) Drop(point);
  m_dragMode = kNoDrag;
  CZVKNewTreeCtrl::OnLButtonUp(nFlags, point);
}

void CTreeCtrlX::OnRButtonUp(UINT nFlags, CPoint point) {
  if (m_dragItem != nullptr) {
    Drop(point);
    // The release that ended a drag is not passed to the base tree here, whereas OnLButtonUp
    // passes it on.
    return;
  }
  CZVKNewTreeCtrl::OnRButtonUp(nFlags, point);
}

BOOL CTreeCtrlX::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  if (m_dragItem == nullptr) return CZVKNewTreeCtrl::OnMouseWheel(nFlags, zDelta, pt);
  CImageList::DragShowNolock(FALSE);
  const BOOL result = CZVKNewTreeCtrl::OnMouseWheel(nFlags, zDelta, pt);
  CImageList::DragShowNolock(TRUE);
  return result;
}

void CTreeCtrlX::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kDragTimer && m_dragItem != nullptr) AutoScroll();
  CZVKNewTreeCtrl::OnTimer(nIDEvent);
}
