// The owner-drawn tree's mouse, wheel, scroll bars, keys and label editor.

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "CZVKNewTreeCtrl.h"
#include "CZVKNewTreeCtrlItem.h"
#include "ZVKWindowHelpers.h"

namespace {

bool KeyHeld(int key) { return (::GetAsyncKeyState(key) & 0x8000) != 0; }

}  // namespace

// ---- Mouse

void CZVKNewTreeCtrl::OnLButtonDown(UINT, CPoint point) {
  CancelDelayedEdit();
  SetFocus();
  LayOutIfNeeded();
  const bool shift = KeyHeld(VK_SHIFT);
  const bool ctrl = KeyHeld(VK_CONTROL);
  m_buttonDownPoint = point;
  m_leftDragPending = true;
  UINT flags = 0;
  HTREEITEM hItem = HitTest(point, &flags);
  // The hook also hears of clicks that hit no item, with a null handle. When it returns false the
  // press ends here, without a selection change and without Default().
  if (!OnItemClick(hItem, flags) || hItem == nullptr) return;
  CItem* item = ToItem(hItem);
  if ((flags & TVHT_ONITEMBUTTON) != 0) {
    Expand(hItem, TVE_TOGGLE, TRUE);
  } else if ((flags & TVHT_ONITEM) != 0) {
    m_pressedItem = item;
    const CWnd* focus = CWnd::GetFocus();
    const UINT selectedCount = GetSelectedCount();
    const bool wasSelected = item->Selected();
    bool changed = false;
    // A plain press on an item that is already selected leaves the other bits alone, so a group
    // can be dragged. With A, B and C selected, pressing B changes nothing yet; OnLButtonUp then
    // drops A and C if no drag began.
    if ((!ctrl || !m_multiSelection) && !wasSelected) changed = ClearSelectedBits();
    // Shift takes the range from the caret to the pressed item. The caret itself stays put, so
    // another Shift click measures from the same end.
    if (shift && m_multiSelection && m_caretItem != nullptr) {
      CItem* from = m_caretItem;
      CItem* to = item;
      // NextInTraversal only goes forward, so the walk must start at the upper of the two;
      // otherwise it would miss its end and run to the bottom of the tree.
      if (to->rect.top < from->rect.top) std::swap(from, to);
      for (CItem* walk = from; walk != nullptr; walk = NextInTraversal(walk)) {
        if (IsUnhidden(walk)) ToggleSelected(walk, changed);
        if (walk == to) break;
      }
    } else {
      if (ctrl || !wasSelected) ToggleSelected(item, changed);
      m_caretItem = item;
      EnsureVisible(hItem);
    }
    // Arms the delayed edit for a plain click on the label of the one item that was selected
    // before this press. The timer starts at the release, not here.
    if (selectedCount == 1 && !ctrl && !shift && wasSelected && (flags & TVHT_ONITEMLABEL) != 0 &&
        focus == this)
      m_delayedEditItem = item;
    if (changed) {
      NotifySelectionChanged(hItem);
      Repaint();
    }
  }
  Default();
}

// Answers a message that asks where an item's label is: wParam points to the text looked for,
// lParam to a POINT that receives the position. The first match wins if several items share the
// text; 0 means a null pointer or no match, and the POINT is left untouched.
LRESULT CZVKNewTreeCtrl::OnTextPart(WPARAM wParam, LPARAM lParam) {
  const auto* text = reinterpret_cast<const wchar_t*>(wParam);
  auto* point = reinterpret_cast<POINT*>(lParam);
  if (text == nullptr || point == nullptr) return 0;
  // An item in view first; else one of a folded branch, unfolded.
  HTREEITEM found = nullptr;
  for (HTREEITEM item = GetRootItem(); item != nullptr && found == nullptr;
       item = GetNextVisibleItem(item)) {
    if (GetItemText(item).CompareNoCase(text) == 0) found = item;
  }
  for (HTREEITEM item = GetRootItem(); item != nullptr && found == nullptr;
       item = GetNextTraversalItem(item)) {
    if (GetItemText(item).CompareNoCase(text) == 0) found = item;
  }
  if (found == nullptr) return 0;
  EnsureVisible(found);
  CRect label;
  // The point is 4 pixels in, or half the label if that is less: a label 60 wide gives left + 4,
  // one 6 wide gives left + 3.
  if (!GetItemRect(found, &label, TRUE)) return 0;
  // A little into the label: the item's rectangle may reach past its text.
  *point = CPoint(label.left + std::min(4, label.Width() / 2), label.CenterPoint().y);
  return 1;
}

void CZVKNewTreeCtrl::ToggleSelected(CItem* item, bool& changed) {
  item->state ^= TVIS_SELECTED;
  changed = true;
}

void CZVKNewTreeCtrl::OnLButtonUp(UINT, CPoint point) {
  CItem* delayed = m_delayedEditItem;
  // Taken and cleared in one step. OnMouseMove has already cleared it if a drag began, so the
  // release after a drag does not reduce the selection.
  CItem* pressed = std::exchange(m_pressedItem, nullptr);
  m_leftDragPending = false;
  if (delayed != nullptr) {
    m_delayedEditPoint = point;
    SetTimer(kDelayedEditTimer, kDelayedEditMilliseconds, nullptr);
  } else if (m_multiSelection && pressed != nullptr && pressed->Selected() && !KeyHeld(VK_SHIFT) &&
             !KeyHeld(VK_CONTROL)) {
    if (ClearSelectedBits(pressed)) {
      NotifySelectionChanged(ToHandle(pressed));
      Repaint();
    }
  }
  Default();
}

void CZVKNewTreeCtrl::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kDelayedEditTimer) {
    KillTimer(kDelayedEditTimer);
    if (m_delayedEditItem != nullptr) {
      UINT flags = 0;
      // The tree may have scrolled or changed while the timer ran, so the editor opens only if the
      // stored point still hits the label of the same item.
      HTREEITEM hit = HitTest(m_delayedEditPoint, &flags);
      if (hit == ToHandle(m_delayedEditItem) && (flags & TVHT_ONITEMLABEL) != 0) EditLabel(hit);
    }
    m_delayedEditItem = nullptr;
  }
  Default();
}

void CZVKNewTreeCtrl::CancelDelayedEdit() {
  if (m_hWnd != nullptr) KillTimer(kDelayedEditTimer);
  m_delayedEditItem = nullptr;
}

void CZVKNewTreeCtrl::OnLButtonDblClk(UINT, CPoint point) {
  Default();
  // The release of the first click may have started the edit timer; without this the label editor
  // would open after the double click.
  CancelDelayedEdit();
  SetFocus();
  HTREEITEM item = HitTest(point, nullptr);
  if (item != nullptr && OnItemDoubleClick(item)) Expand(item, TVE_TOGGLE, TRUE);
}

void CZVKNewTreeCtrl::OnRButtonDown(UINT, CPoint point) {
  CancelDelayedEdit();
  SetFocus();
  m_buttonDownPoint = point;
  m_rightDragPending = true;
  UINT flags = 0;
  HTREEITEM hItem = HitTest(point, &flags);
  if (hItem != nullptr && (flags & TVHT_ONITEM) != 0) {
    CItem* item = ToItem(hItem);
    m_pressedItem = item;
    // A right press on a selected item keeps the whole selection. The notification below goes out
    // in either case.
    if (!item->Selected()) {
      ClearSelectedBits();
      item->state |= TVIS_SELECTED;
    }
    m_caretItem = item;
    Repaint();
    NotifySelectionChanged(hItem);
  }
  Default();
}

void CZVKNewTreeCtrl::OnRButtonUp(UINT, CPoint) {
  m_pressedItem = nullptr;
  m_rightDragPending = false;
  Default();
}

void CZVKNewTreeCtrl::OnMouseMove(UINT, CPoint point) {
  Default();
  if (m_leftDragPending || m_rightDragPending) {
    if (m_pressedItem == nullptr) return;
    if (std::abs(point.x - m_buttonDownPoint.x) <= kDragThreshold &&
        std::abs(point.y - m_buttonDownPoint.y) <= kDragThreshold)
      return;
    // Item and flag are cleared before the hook runs, so that mouse moves handled during the hook
    // cannot begin the same drag again.
    HTREEITEM pressed = ToHandle(std::exchange(m_pressedItem, nullptr));
    if (m_leftDragPending) {
      m_leftDragPending = false;
      OnBeginDrag(pressed, point);
    } else {
      m_rightDragPending = false;
      OnBeginRightDrag(pressed, point);
    }
    return;
  }
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  if (ToItem(item) != m_hotItem || flags != m_hotFlags) {
    m_hotItem = ToItem(item);
    m_hotFlags = flags;
    OnHotItemChanged(item, flags);
  }
}

BOOL CZVKNewTreeCtrl::OnMouseWheel(UINT, short zDelta, CPoint) {
  CancelDelayedEdit();
  LayOutIfNeeded();
  // One row per message, whatever the delta.
  if (m_verticalBarShown) {
    const int row = m_rowHeight + m_rowSpacing;
    SetScrollPos(SB_VERT, GetScrollPos(SB_VERT) + (zDelta > 0 ? -row : row), TRUE);
  }
  Default();
  return TRUE;
}

// ---- Scroll bars

void CZVKNewTreeCtrl::OnHScroll(UINT nSBCode, UINT, CScrollBar*) {
  ScrollByCode(SB_HORZ, nSBCode);
  Default();
}

void CZVKNewTreeCtrl::OnVScroll(UINT nSBCode, UINT, CScrollBar*) {
  ScrollByCode(SB_VERT, nSBCode);
  Default();
}

void CZVKNewTreeCtrl::ScrollByCode(int nBar, UINT code) {
  CScrollBar& bar = nBar == SB_HORZ ? m_horizontalBar : m_verticalBar;
  if (bar.m_hWnd == nullptr) return;
  LayOutIfNeeded();
  SCROLLINFO info{};
  // SIF_ALL also fills nTrackPos with the full thumb position; the one in the message has only 16
  // bits, which is why the handlers do not pass it on.
  bar.GetScrollInfo(&info, SIF_ALL);
  const int line = nBar == SB_HORZ ? 10 : m_rowHeight + m_rowSpacing;
  const int page = static_cast<int>(info.nPage);
  int position = info.nPos;
  switch (code) {
    case SB_LINEUP:
      position -= line;
      break;
    case SB_LINEDOWN:
      position += line;
      break;
    case SB_PAGEUP:
      position -= page;
      break;
    case SB_PAGEDOWN:
      position += page;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      position = info.nTrackPos;
      break;
    case SB_TOP:
      position = info.nMin;
      break;
    case SB_BOTTOM:
      position = info.nMax;
      break;
    default:
      break;
  }
  position = std::max(position, info.nMin);
  // The last position a bar can take is nMax - nPage + 1. With nMax 999 and a page of 200 that is
  // 800, so SB_BOTTOM ends at 800, not at 999.
  position = std::min(position, info.nMax - page + 1);
  bar.SetScrollPos(position, TRUE);
  (nBar == SB_HORZ ? m_horizontalOffset : m_verticalOffset) = position;
  if (position != info.nPos) {
    const CRect content = ContentRect();
    // Old minus new: going from 100 to 120 gives -20 and moves the content up. ScrollWindow
    // invalidates the uncovered strip, and UpdateWindow paints it at once.
    const int moved = info.nPos - position;
    ScrollWindow(nBar == SB_HORZ ? moved : 0, nBar == SB_VERT ? moved : 0, &content, &content);
    UpdateWindow();
  }
}

// ---- Focus

LRESULT CZVKNewTreeCtrl::OnTakeFocus(WPARAM, LPARAM) {
  // Reached through the message that CPopUpEdit::Finish posts, thus after the focus change that
  // ended the edit is over.
  SetFocus();
  return 0;
}

UINT CZVKNewTreeCtrl::OnGetDlgCode() { return CWnd::OnGetDlgCode() | DLGC_WANTARROWS; }

void CZVKNewTreeCtrl::OnSetFocus(CWnd* pOldWnd) {
  Repaint();
  CWnd::OnSetFocus(pOldWnd);
}

void CZVKNewTreeCtrl::OnKillFocus(CWnd* pNewWnd) {
  CancelDelayedEdit();
  Repaint();
  CWnd::OnKillFocus(pNewWnd);
}

// ---- Keys

void CZVKNewTreeCtrl::HandleKeyDown(UINT nChar) {
  const MSG* message = CWnd::GetCurrentMessage();
  // Default() passes on the message now being handled, so it may run only when that is this
  // window's own WM_KEYDOWN, not when the method was called from elsewhere.
  if (message != nullptr && message->hwnd == m_hWnd && message->message == WM_KEYDOWN) Default();
  if (nChar != VK_SHIFT && nChar != VK_CONTROL) CancelDelayedEdit();
  switch (nChar) {
    case VK_PRIOR:
    case VK_NEXT: {
      const int count = static_cast<int>(GetVisibleCount());
      if (count == 0 || m_caretItem == nullptr) return;
      MoveCaretBy(nChar == VK_PRIOR ? -count : count);
      return;
    }
    case VK_END:
      if (HTREEITEM last = GetLastVisibleItem()) GoTo(last);
      return;
    case VK_HOME:
      if (HTREEITEM root = GetRootItem()) GoTo(root);
      return;
    case VK_LEFT:
      // False means there was no caret and no selection; the key press then ends with at most the
      // root selected, without a move.
      if (!EnsureCaret()) return;
      // Left folds an open branch first; on a folded item or a leaf it goes to the row above,
      // which need not be the parent.
      if (m_caretItem->FirstChild() != nullptr && m_caretItem->Expanded()) {
        Expand(ToHandle(m_caretItem), TVE_COLLAPSE, TRUE);
        return;
      }
      MoveCaretBy(-1);
      return;
    case VK_UP:
      if (!EnsureCaret()) return;
      MoveCaretBy(-1);
      return;
    case VK_RIGHT:
      if (!EnsureCaret()) return;
      if (m_caretItem->FirstChild() != nullptr && !m_caretItem->Expanded()) {
        Expand(ToHandle(m_caretItem), TVE_EXPAND, TRUE);
        return;
      }
      MoveCaretBy(1);
      return;
    case VK_DOWN:
      if (!EnsureCaret()) return;
      MoveCaretBy(1);
      return;
    case VK_MULTIPLY:
      ExpandSelected(TVE_EXPAND, TRUE);
      return;
    case VK_ADD:
      ExpandSelected(TVE_EXPAND, FALSE);
      return;
    case VK_SUBTRACT:
      ExpandSelected(TVE_COLLAPSE, FALSE);
      return;
    case VK_F2:
      if (m_caretItem != nullptr) EditLabel(ToHandle(m_caretItem));
      return;
    default:
      return;
  }
}

void CZVKNewTreeCtrl::MoveCaretBy(int steps) {
  if (m_caretItem == nullptr) return;
  HTREEITEM target = ToHandle(m_caretItem);
  bool moved = false;
  // Stops at the first or last visible row: with 3 rows below the caret, a page of 10 moves 3. If
  // no step was possible, GoTo is not called and no notification goes out.
  for (int i = 0; i < std::abs(steps); ++i) {
    HTREEITEM next = steps > 0 ? GetNextVisibleItem(target) : GetPrevVisibleItem(target);
    if (next == nullptr) break;
    target = next;
    moved = true;
  }
  if (moved) GoTo(target);
}

void CZVKNewTreeCtrl::GoTo(HTREEITEM hItem) {
  EnsureVisible(hItem);
  m_caretItem = ToItem(hItem);
  bool changed = ClearSelectedBits();
  if (SelectItem(hItem, TRUE)) changed = true;
  if (changed) NotifySelectionChanged(hItem);
}

bool CZVKNewTreeCtrl::EnsureCaret() {
  if (m_caretItem != nullptr) return true;
  if (HTREEITEM selected = GetFirstSelectedItem()) {
    m_caretItem = ToItem(selected);
    Repaint();
    return true;
  }
  HTREEITEM root = GetRootItem();
  if (root != nullptr && SelectItem(root, TRUE)) NotifySelectionChanged(root);
  return false;
}

// ---- Label editor

CEdit* CZVKNewTreeCtrl::EditLabel(HTREEITEM hItem) {
  if (hItem == nullptr || (GetStyle() & TVS_EDITLABELS) == 0) return nullptr;
  if (m_labelEdit == nullptr || m_labelEdit->m_hWnd == nullptr) {
    if (m_labelEdit == nullptr) m_labelEdit = new CPopUpEdit(this);
    if (!m_labelEdit->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this,
                             kLabelEditId))
      return nullptr;
    m_labelEdit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(TreeFont()), TRUE);
  }
  CItem* item = ToItem(hItem);
  // Filled before the hook is asked, so CanEditLabel finds the text in the editor. m_editedItem is
  // set after it agrees, so a refusal leaves no edit open.
  m_labelEdit->SetWindowText(item->text.AsWide());
  if (!CanEditLabel(hItem)) return nullptr;
  m_editedItem = item;
  CRect text;
  GetItemRect(hItem, &text, TRUE);
  m_labelEdit->MoveWindow(text.left - 2, text.top, text.Width() + 2,
                          ZVKDialogUnitsToPixelsY(11, true), TRUE);
  m_labelEdit->FitWidth();
  m_labelEdit->SendMessage(EM_SETSEL, 0, -1);
  m_labelEdit->SendMessage(EM_SCROLLCARET);
  m_labelEdit->ShowWindow(SW_SHOW);
  m_labelEdit->SetFocus();
  Repaint();
  return m_labelEdit;
}

bool CZVKNewTreeCtrl::EndLabelEdit(bool bCancelled) {
  CItem* item = m_editedItem;
  if (item == nullptr) return false;
  // A copy, since ChangeText overwrites the item's text and a refusal by the hook must bring the
  // old one back.
  const CZVKString before = item->text;
  if (!bCancelled && m_labelEdit != nullptr && m_labelEdit->m_hWnd != nullptr) {
    // The whole text, however long.
    const CZVKString typed = ZVKCWndText(m_labelEdit, m_labelEdit->GetWindowTextLength() + 2);
    if (item->text.Compare(typed.AsWide()) != 0) ChangeText(item, typed.AsWide());
  }
  // Called with the new text already in the item; returning false undoes it below.
  const bool keep = OnEndLabelEdit(ToHandle(item), bCancelled);
  // The hook may have deleted the item (a rebuild); then it is forgotten.
  if (m_editedItem != item) return true;
  if (!keep && item->text.Compare(before.AsWide()) != 0) ChangeText(item, before.AsWide());
  if (!bCancelled) {
    StructureChanged();
  } else {
    Repaint();
  }
  m_editedItem = nullptr;
  return true;
}

BEGIN_MESSAGE_MAP(CZVKNewTreeCtrl::CPopUpEdit, CEdit)
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_KILLFOCUS()
ON_WM_SETCURSOR()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

void CZVKNewTreeCtrl::CPopUpEdit::OnChar(UINT, UINT, UINT) {
  Default();
  FitWidth();
}

void CZVKNewTreeCtrl::CPopUpEdit::OnKeyDown(UINT nChar, UINT, UINT) {
  Default();
  if (nChar == VK_ESCAPE) {
    Finish(true, nullptr);
  } else if (nChar == VK_RETURN) {
    Finish(false, nullptr);
  }
}

void CZVKNewTreeCtrl::CPopUpEdit::OnKillFocus(CWnd* pNewWnd) {
  Default();
  // Taking the focus back from here loses it again: once is enough.
  if (m_finishing) return;
  Finish(false, pNewWnd);
}

void CZVKNewTreeCtrl::CPopUpEdit::Finish(bool cancelled, CWnd* newFocus) {
  // Set before the tree takes the focus: that makes this window lose it, and OnKillFocus would
  // otherwise end the edit a second time.
  m_finishing = true;
  m_tree->EndLabelEdit(cancelled);
  if (m_tree->m_hWnd != nullptr && newFocus != m_tree) {
    // While another window is taking the focus, the tree asks for it once
    // that is done.
    if (newFocus == nullptr) {
      m_tree->SetFocus();
    } else {
      m_tree->PostMessage(s_takeFocusMessage);
    }
  }
  if (m_hWnd != nullptr) ShowWindow(SW_HIDE);
  m_finishing = false;
}

BOOL CZVKNewTreeCtrl::CPopUpEdit::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
  return TRUE;
}

UINT CZVKNewTreeCtrl::CPopUpEdit::OnGetDlgCode() {
  return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
}

void CZVKNewTreeCtrl::CPopUpEdit::FitWidth() {
  if (m_hWnd == nullptr || m_tree->m_hWnd == nullptr) return;
  CRect client;
  m_tree->GetClientRect(&client);
  CRect rect;
  GetWindowRect(&rect);
  m_tree->ScreenToClient(&rect);
  CZVKString text = ZVKCWndText(this, GetWindowTextLength() + 2);
  text += L"XX";
  const int width = ZVKTextExtent(text.AsWide(), m_tree->TreeFont()).cx;
  // The two extra letters leave room for the next character, and the right edge stays 8 pixels
  // inside the tree. From left 40 with a width of 100 it would be 140; in a client area 120 wide
  // it becomes 112, a width of 72.
  const int right = std::min(client.right - 8, static_cast<int>(rect.left) + width);
  MoveWindow(rect.left, rect.top, right - rect.left, rect.Height(), TRUE);
}
