#include "CMarloListCtrlX.h"

#include <afx.h>

#include <algorithm>
#include <vector>

#include "ZVKWindowHelpers.h"

namespace {

// The longest cell text the parent is told when an editor opens.
constexpr int kMaxEditText = 259;
// Room after the typed text before the editor widens.
constexpr int kEditorSlack = 5;

// The point in the coordinates of the window's own rectangle, which is what
// the image-list drag is locked to.
CPoint InWindowRect(CWnd* wnd, CPoint client) {
  CRect window;
  wnd->GetWindowRect(&window);
  wnd->ScreenToClient(&window);
  return client - window.TopLeft();
}

void DeleteImage(CImageList*& image) {
  if (image == nullptr) return;
  image->DeleteImageList();
  delete image;
  image = nullptr;
}

}  // namespace

// ---- CMarloListCtrlX

BEGIN_MESSAGE_MAP(CMarloListCtrlX, CListCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSEWHEEL()
  ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, &CMarloListCtrlX::OnItemChanged)
  ON_NOTIFY_REFLECT_EX(NM_CLICK, &CMarloListCtrlX::OnClick)
  ON_NOTIFY_REFLECT_EX(LVN_ENDLABELEDITW, &CMarloListCtrlX::OnEndLabelEdit)
  ON_NOTIFY_REFLECT_EX(LVN_KEYDOWN, &CMarloListCtrlX::OnKeyDown)
  ON_NOTIFY_REFLECT_EX(LVN_BEGINDRAG, &CMarloListCtrlX::OnBeginDrag)
END_MESSAGE_MAP()

CMarloListCtrlX::CMarloListCtrlX() = default;

CMarloListCtrlX::~CMarloListCtrlX() {
  DeleteImage(m_dragImage);
  DeleteEditableCells();
}

BOOL CMarloListCtrlX::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
  return CListCtrl::PreCreateWindow(cs);
}

// ---- Editable cells

void CMarloListCtrlX::AddEditableCell(int item, int subItem) {
  m_editableCells.push_back(new list_data{item, subItem});
}

void CMarloListCtrlX::DeleteEditableCells() {
  for (list_data* cell : m_editableCells) delete cell;
  m_editableCells.clear();
  m_editableCells.shrink_to_fit();
}

bool CMarloListCtrlX::IsEditableCell(int item, int subItem) const {
  return std::any_of(m_editableCells.begin(), m_editableCells.end(), [&](const list_data* cell) {
    return cell->item == item && cell->subItem == subItem;
  });
}

CZVKListEditItem* CMarloListCtrlX::EditCell(int item, int subItem) {
  if (!EnsureVisible(item, TRUE)) return nullptr;
  CRect cell;
  if (!GetSubItemRect(item, subItem, LVIR_BOUNDS, cell)) return nullptr;
  CRect client;
  GetClientRect(&client);
  if (cell.left < client.left || cell.left > client.right) {
    // Bring the cell's left edge to the list's left edge. The list scrolls no
    // further than its columns reach, so the editor goes where the cell is
    // now, not blindly to 0.
    Scroll(CSize(cell.left, 0));
    if (!GetSubItemRect(item, subItem, LVIR_BOUNDS, cell)) return nullptr;
  }
  cell.right = std::min<LONG>(cell.left + GetColumnWidth(subItem), client.right);

  CString text = GetItemText(item, subItem);
  if (text.GetLength() > kMaxEditText) text = text.Left(kMaxEditText);
  wchar_t buffer[kMaxEditText + 1] = {};
  std::copy_n(static_cast<LPCWSTR>(text), text.GetLength(), buffer);
  NMLVDISPINFOW begin{};
  begin.hdr.hwndFrom = m_hWnd;
  begin.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  begin.hdr.code = LVN_BEGINLABELEDITW;
  begin.item.mask = LVIF_TEXT;
  begin.item.iItem = item;
  begin.item.iSubItem = subItem;
  begin.item.pszText = buffer;
  begin.item.cchTextMax = kMaxEditText + 1;
  // For the parent's information: an editor opens whatever it answers.
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()),
                        reinterpret_cast<LPARAM>(&begin));

  DWORD style = WS_BORDER | WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
  LVCOLUMNW column{};
  column.mask = LVCF_FMT;
  if (GetColumn(subItem, &column)) {
    const int justify = column.fmt & LVCFMT_JUSTIFYMASK;
    if (justify == LVCFMT_RIGHT) style |= ES_RIGHT;
    if (justify == LVCFMT_CENTER) style |= ES_CENTER;
  }
  auto* editor = new CZVKListEditItem(item, subItem, text);
  if (!editor->Create(style, cell, this, kEditorId)) {
    // No window: nothing will delete it on destruction.
    delete editor;
    return nullptr;
  }
  return editor;
}

// ---- Rows

void CMarloListCtrlX::MoveRow(int from, int to) {
  if (from == to || from < 0 || to < 0) return;
  const CString first = GetItemText(from, 0);
  const DWORD_PTR data = GetItemData(from);
  const CString second = GetItemText(from, 1);
  DeleteItem(from);
  const int at = InsertItem(to, first);
  if (at < 0) return;
  SetItemData(at, data);
  SetItemText(at, 1, second);
}

// ---- Hooks

void CMarloListCtrlX::OnRowDragStarting(int) {}

bool CMarloListCtrlX::CanDragRow(int) { return true; }

void CMarloListCtrlX::OnRowDragEnded(int, const CPoint*) {}

// ---- Row drag

bool CMarloListCtrlX::BeginRowDrag(int nRow, CPoint point) {
  DeleteImage(m_dragImage);
  CPoint upperLeft;
  m_dragImage = CreateDragImage(nRow, &upperLeft);
  if (m_dragImage == nullptr) {
    m_dragMode = kNoDrag;
    return false;
  }
  OnRowDragStarting(m_dragMode);
  if (!CanDragRow(nRow)) {
    DeleteImage(m_dragImage);
    OnRowDragEnded(m_dragMode, nullptr);
    m_dragMode = kNoDrag;
    return false;
  }
  m_dragImage->BeginDrag(0, CPoint(0, 0));
  CImageList::DragEnter(this, InWindowRect(this, point));
  m_dragging = true;
  SetCapture();
  m_dropRow = -1;
  return true;
}

void CMarloListCtrlX::ClearDropHighlights() {
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i)
    if (GetItemState(i, LVIS_DROPHILITED) != 0) SetItemState(i, 0, LVIS_DROPHILITED);
  if (count > 0) RedrawItems(0, count - 1);
}

void CMarloListCtrlX::TrackRowDrag(CPoint point) {
  CImageList::DragMove(InWindowRect(this, point));
  // The image is hidden while rows repaint under it.
  CImageList::DragShowNolock(FALSE);
  ClearDropHighlights();
  const int row = HitTest(point);
  if (row >= 0 && row != m_dropRow) {
    EnsureVisible(row, FALSE);
    m_dropRow = row;
  }
  if (m_dropRow >= 0) {
    SetItemState(m_dropRow, LVIS_DROPHILITED, LVIS_DROPHILITED);
    RedrawItems(m_dropRow, m_dropRow);
  }
  UpdateWindow();
  CImageList::DragShowNolock(TRUE);
}

void CMarloListCtrlX::EndRowDrag(CPoint point) {
  OnRowDragEnded(m_dragMode, &point);
  ReleaseCapture();
  m_dragging = false;
  CImageList::DragLeave(this);
  CImageList::EndDrag();
  DeleteImage(m_dragImage);
  // No row keeps the highlight, whether or not anything moves.
  ClearDropHighlights();
  const int from = m_dragSource;
  const int to = m_dropRow;
  m_dragMode = kNoDrag;
  m_dragSource = -1;
  m_dropRow = -1;
  if (to == -1 || to == from) return;

  MoveRow(from, to);
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i) SetItemState(i, 0, LVIS_SELECTED | LVIS_DROPHILITED);
  if (count > 0) RedrawItems(0, count - 1);
  EnsureVisible(to, FALSE);
  SetItemState(to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  RedrawItems(std::min(from, to), std::max(from, to));
  UpdateWindow();
}

// ---- Messages

void CMarloListCtrlX::OnLButtonDown(UINT nFlags, CPoint point) {
  // The list view selects first (and may report the click meanwhile); the
  // record is taken after it. The record it replaces is kept for a click
  // reported later, at the release.
  m_rowSelectedAtPreviousPress = m_rowSelectedAtPress;
  m_handlingPress = true;
  CListCtrl::OnLButtonDown(nFlags, point);
  m_handlingPress = false;
  m_rowSelectedAtPress = m_selectedRow;
}

void CMarloListCtrlX::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_dragging) {
    EndRowDrag(point);
    return;
  }
  CListCtrl::OnLButtonUp(nFlags, point);
}

void CMarloListCtrlX::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_dragging) {
    TrackRowDrag(point);
    return;
  }
  CListCtrl::OnMouseMove(nFlags, point);
}

BOOL CMarloListCtrlX::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  if (m_dragImage == nullptr) return CListCtrl::OnMouseWheel(nFlags, zDelta, pt);
  CImageList::DragShowNolock(FALSE);
  const BOOL result = CListCtrl::OnMouseWheel(nFlags, zDelta, pt);
  CImageList::DragShowNolock(TRUE);
  return result;
}

BOOL CMarloListCtrlX::OnItemChanged(NMHDR* pNMHDR, LRESULT*) {
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  if ((change->uChanged & LVIF_STATE) != 0 &&
      ((change->uNewState ^ change->uOldState) & LVIS_SELECTED) != 0)
    m_selectedRow = (change->uNewState & LVIS_SELECTED) != 0 ? change->iItem : -1;
  return FALSE;
}

BOOL CMarloListCtrlX::OnClick(NMHDR* pNMHDR, LRESULT*) {
  if (GetFocus() != this) SetFocus();
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
  // Only a row already selected at the previous press opens an editor,
  // never the click that selects it. The list view reports the click while
  // it still handles its press, before the press's record, when the release
  // is already waiting; with the release still to come (a person's click)
  // it reports it at the release, after the record: then the record the
  // press replaced is the one to compare with.
  const int previous = m_handlingPress ? m_rowSelectedAtPress : m_rowSelectedAtPreviousPress;
  if (click->iItem != previous) return FALSE;
  if (IsEditableCell(click->iItem, click->iSubItem)) EditCell(click->iItem, click->iSubItem);
  return FALSE;
}

BOOL CMarloListCtrlX::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMLVDISPINFOW*>(pNMHDR);
  *pResult = 0;
  if (info->item.iItem == -1 || info->item.pszText == nullptr) return TRUE;
  CWnd* parent = GetParent();
  if (parent != nullptr &&
      parent->SendMessage(kValidateEditMessage, reinterpret_cast<WPARAM>(info), 0) != 0)
    return TRUE;
  const int item = info->item.iItem;
  const int subItem = info->item.iSubItem;
  SetItemText(item, subItem, info->item.pszText);
  if (subItem != 0 && parent != nullptr) {
    // The list view reports only its first column's text itself.
    NMLISTVIEW changed{};
    changed.hdr.hwndFrom = m_hWnd;
    changed.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    changed.hdr.code = LVN_ITEMCHANGED;
    changed.iItem = item;
    changed.iSubItem = subItem;
    changed.uChanged = LVIF_TEXT;
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()),
                        reinterpret_cast<LPARAM>(&changed));
  }
  return TRUE;
}

BOOL CMarloListCtrlX::OnKeyDown(NMHDR* pNMHDR, LRESULT*) {
  const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(pNMHDR);
  if (key->wVKey == VK_DELETE) {
    const int mark = GetSelectionMark();
    if (mark >= 0) DeleteItem(mark);
  }
  return FALSE;
}

BOOL CMarloListCtrlX::OnBeginDrag(NMHDR* pNMHDR, LRESULT*) {
  if (!m_dragEnabled) return FALSE;
  const auto* drag = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  m_dragMode = kRowDrag;
  m_dragSource = drag->iItem;
  BeginRowDrag(drag->iItem, drag->ptAction);
  return FALSE;
}

// ---- CZVKListEditItem

BEGIN_MESSAGE_MAP(CZVKListEditItem, CEdit)
  ON_WM_CREATE()
  ON_WM_KILLFOCUS()
  ON_WM_CHAR()
END_MESSAGE_MAP()

CZVKListEditItem::CZVKListEditItem(int item, int subItem, const CString& text)
    : m_item(item), m_subItem(subItem), m_initialText(text) {}

BOOL CZVKListEditItem::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN &&
      (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_DELETE ||
       ::GetKeyState(VK_CONTROL) < 0)) {
    // Past the dialog manager, which would take Enter and Escape as OK and Cancel.
    ::TranslateMessage(pMsg);
    ::DispatchMessageW(pMsg);
    return TRUE;
  }
  return CEdit::PreTranslateMessage(pMsg);
}

void CZVKListEditItem::PostNcDestroy() { delete this; }

int CZVKListEditItem::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CEdit::OnCreate(lpCreateStruct) == -1) return -1;
  if (CWnd* list = GetParent()) SetFont(list->GetFont());
  SetWindowText(m_initialText);
  SetFocus();
  SetSel(0, -1);
  return 0;
}

void CZVKListEditItem::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CWnd* list = GetParent();
  if (nChar == VK_ESCAPE || nChar == VK_RETURN) {
    if (nChar == VK_ESCAPE) m_cancelled = 1;
    if (list != nullptr) list->SetFocus();
    return;
  }
  CEdit::OnChar(nChar, nRepCnt, nFlags);
  if (list == nullptr) return;
  CString text;
  GetWindowText(text);
  CFont* font = list->GetFont();
  const int wanted =
      ZVKTextExtent(text, font != nullptr ? static_cast<HFONT>(font->GetSafeHandle()) : nullptr).cx +
      kEditorSlack;
  CRect rect;
  GetWindowRect(&rect);
  list->ScreenToClient(&rect);
  if (rect.Width() >= wanted) return;
  CRect client;
  list->GetClientRect(&client);
  const int width = std::min<int>(wanted, client.right - rect.left);
  if (width > rect.Width())
    SetWindowPos(nullptr, 0, 0, width, rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CZVKListEditItem::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  CString text;
  GetWindowText(text);
  CWnd* list = GetParent();
  CWnd* owner = list != nullptr ? list->GetParent() : nullptr;
  if (owner != nullptr) {
    NMLVDISPINFOW info{};
    info.hdr.hwndFrom = list->GetSafeHwnd();
    info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    info.hdr.code = LVN_ENDLABELEDITW;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = m_item;
    info.item.iSubItem = m_subItem;
    std::vector<wchar_t> typed(static_cast<LPCWSTR>(text), static_cast<LPCWSTR>(text) + text.GetLength() + 1);
    info.item.pszText = m_cancelled != 0 ? nullptr : typed.data();
    info.item.cchTextMax = text.GetLength();
    // The owner's framework reflects the notice to the list, which accepts it.
    owner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(list->GetDlgCtrlID()),
                       reinterpret_cast<LPARAM>(&info));
  }
  DestroyWindow();
}
