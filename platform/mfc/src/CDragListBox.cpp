/*
 * Lets the user reorder a list box by dragging. MakeDragList makes the control report each drag
 * step to its parent in a registered message, which comes back here through OnChildNotify and is
 * handed to BeginDrag, Dragging, Dropped or CancelDrag. They share m_nLast, the item at which the
 * insert mark was last drawn.
 */
#include "mfc/CDragListBox.h"

#include "win32/CommCtrl.h"

namespace {

UINT DragListMessage() {
  static const UINT message = ::RegisterWindowMessageW(DRAGLISTMSGSTRING);
  return message;
}

}  // namespace

BOOL CDragListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CListBox::Create(dwStyle, rect, pParentWnd, nID);
}

void CDragListBox::PreSubclassWindow() {
  CListBox::PreSubclassWindow();
  ::MakeDragList(m_hWnd);
}

int CDragListBox::ItemFromPt(CPoint pt, BOOL bAutoScroll) const {
  return ::LBItemFromPt(m_hWnd, pt, bAutoScroll);
}

BOOL CDragListBox::BeginDrag(CPoint pt) {
  // Forgets the mark of an earlier drag, or DrawInsert could take the first item for one already
  // marked.
  m_nLast = -1;
  DrawInsert(ItemFromPt(pt, FALSE));
  return TRUE;
}

void CDragListBox::CancelDrag(CPoint) { DrawInsert(-1); }

UINT CDragListBox::Dragging(CPoint pt) {
  const int item = ItemFromPt(pt, TRUE);
  DrawInsert(item);
  return item >= 0 ? DL_MOVECURSOR : DL_STOPCURSOR;
}

// The item lands in front of the one under the cursor, so dropping it on itself or on its
// successor changes nothing.
void CDragListBox::Dropped(int nSrcIndex, CPoint pt) {
  DrawInsert(-1);
  int dest = ItemFromPt(pt, FALSE);
  if (dest < 0 || nSrcIndex < 0 || dest == nSrcIndex || dest == nSrcIndex + 1) return;
  CString text;
  GetText(nSrcIndex, text);
  const DWORD_PTR data = GetItemData(nSrcIndex);
  DeleteString(static_cast<UINT>(nSrcIndex));
  // Deleting the source moves later items up by one. In A B C D, dragging 0 onto 2 leaves B C D,
  // dest becomes 1, and the result is B A C D.
  if (nSrcIndex < dest) --dest;
  dest = InsertString(dest, text);
  SetItemData(dest, data);
  SetCurSel(dest);
}

void CDragListBox::DrawInsert(int nItem) {
  // Skips repeated drawing while the cursor stays on one item; -1 removes the mark.
  if (m_nLast == nItem) return;
  HWND parent = ::GetParent(m_hWnd);
  ::DrawInsert(parent, m_hWnd, nItem);
  m_nLast = nItem;
}

BOOL CDragListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != DragListMessage()) return CListBox::OnChildNotify(message, wParam, lParam, pResult);
  const auto* info = reinterpret_cast<const DRAGLISTINFO*>(lParam);
  LRESULT result = 0;
  const CPoint pt(info->ptCursor);
  switch (info->uNotification) {
    case DL_BEGINDRAG:
      result = BeginDrag(pt);
      break;
    case DL_CANCELDRAG:
      CancelDrag(pt);
      break;
    case DL_DRAGGING:
      result = static_cast<LRESULT>(Dragging(pt));
      break;
    case DL_DROPPED:
      // The notification carries no source index, so the selected item is taken as the dragged
      // one.
      Dropped(GetCurSel(), pt);
      break;
    default:
      break;
  }
  if (pResult != nullptr) *pResult = result;
  return TRUE;
}
