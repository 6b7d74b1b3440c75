/*
 * Gives any list box in-place replace, swap and move operations, and builds on them an owner-drawn
 * list whose items are edited, added, deleted and reordered. A double click, F2 or Insert leads to
 * BeginEdit, which lays the editor and browse button over the item. Their notices come back
 * through OnInPlaceNotice, which asks the virtual hooks and then calls EndEdit to store or drop
 * the text. m_editItem ties this together: it is -1 when no edit runs, and while it is set, a
 * second edit and dragging are refused. The in-place controls must exist before an edit can start,
 * so they are made as soon as the list has a window.
 */
#include "CListBoxEx.h"

#include <utility>

#include "ZVKFolderBrowser.h"
#include "win32/CommCtrl.h"

namespace {

const UINT g_inPlaceMessage = ZVKInPlaceMessage();
const UINT g_dragListMessage = ::RegisterWindowMessageW(DRAGLISTMSGSTRING);

// LBS_HASSTRINGS matters here: an owner-drawn list without it keeps only the item data, and
// GetText would have no string to return.
constexpr DWORD kListStyles = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                              LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT |
                              LBS_EXTENDEDSEL | LBS_DISABLENOSCROLL;
static_assert(kListStyles == 0x50201D51);

}  // namespace

// ---- Any list box

void ZVKListBoxReplaceItem(CListBox& list, int index, const wchar_t* text, DWORD_PTR data) {
  // Deleting the item loses its data and its selection. The data is set again here; a caller that
  // wants the item selected must select it afterwards.
  list.SetRedraw(FALSE);
  list.DeleteString(static_cast<UINT>(index));
  const int at = list.InsertString(index, text);
  list.SetItemData(at, data);
  list.SetRedraw(TRUE);
}

void ZVKListBoxReplaceText(CListBox& list, int index, const wchar_t* text) {
  ZVKListBoxReplaceItem(list, index, text, list.GetItemData(index));
}

void ZVKListBoxSwapItems(CListBox& list, int i, int j) {
  if (i == j) return;
  if (i > j) std::swap(i, j);
  // Both texts and both data values are read before the first replacement, which overwrites item
  // i.
  CString textI, textJ;
  list.GetText(i, textI);
  list.GetText(j, textJ);
  const DWORD_PTR dataI = list.GetItemData(i);
  const DWORD_PTR dataJ = list.GetItemData(j);
  ZVKListBoxReplaceItem(list, i, textJ, dataJ);
  ZVKListBoxReplaceItem(list, j, textI, dataI);
}

int ZVKListBoxMoveUp(CListBox& list, int index) {
  if (index <= 0) return index;
  ZVKListBoxSwapItems(list, index, index - 1);
  list.SetCurSel(index - 1);
  return index - 1;
}

int ZVKListBoxMoveDown(CListBox& list, int index) {
  // With 3 items, index 2 comes back unchanged and index 1 becomes 2. The first test also turns
  // away the -1 of an empty selection.
  if (index < 0 || index >= list.GetCount() - 1) return index;
  ZVKListBoxSwapItems(list, index, index + 1);
  list.SetCurSel(index + 1);
  return index + 1;
}

// ---- CListBoxEx

BEGIN_MESSAGE_MAP(CListBoxEx, CDragListBox)
  ON_WM_CREATE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
  ON_WM_SYSKEYDOWN()
  ON_REGISTERED_MESSAGE(g_inPlaceMessage, &CListBoxEx::OnInPlaceNotice)
END_MESSAGE_MAP()

CListBoxEx::~CListBoxEx() { DestroyInPlaceControls(); }

BOOL CListBoxEx::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= kListStyles;
  cs.dwExStyle |= WS_EX_CLIENTEDGE;
  // MFC calls PreSubclassWindow before WM_CREATE arrives. The flag makes it leave the controls to
  // OnCreate, while a list attached to an existing window gets them at once.
  m_creating = true;
  return CDragListBox::PreCreateWindow(cs);
}

int CListBoxEx::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  m_creating = false;
  if (CDragListBox::OnCreate(lpCreateStruct) == -1) return -1;
  CreateInPlaceControls();
  return 0;
}

void CListBoxEx::PreSubclassWindow() {
  // A list made from a dialog template keeps its selection mode and drawing:
  // the list reads them when it is created.
  CDragListBox::PreSubclassWindow();
  // A window being created gets its controls in WM_CREATE.
  if (m_creating) return;
  ModifyStyle(0, kListStyles);
  ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  CreateInPlaceControls();
}

void CListBoxEx::CreateInPlaceControls() {
  // Without a window, SetEditStyle only records the style, and the controls are made with it
  // later. Controls that already exist are kept, so a repeated call does nothing.
  if (m_editor != nullptr || m_hWnd == nullptr) return;
  m_editor = new CInPlaceEdit;
  m_editor->Create(static_cast<DWORD>(m_editStyle) | WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), this, 1);
  m_editor->SetFont(GetFont());
  m_browseButton = new CInPlaceButton;
  m_browseButton->Create(L"...", WS_CHILD, CRect(0, 0, 0, 0), this, 2);
}

void CListBoxEx::DestroyInPlaceControls() {
  // This list owns both objects. Their windows may already have gone with the list's own window,
  // in which case only the objects are deleted. The null pointers let CreateInPlaceControls build
  // a new pair.
  for (CWnd* control : {static_cast<CWnd*>(m_editor), static_cast<CWnd*>(m_browseButton)}) {
    if (control != nullptr && control->m_hWnd != nullptr) control->DestroyWindow();
    delete control;
  }
  m_editor = nullptr;
  m_browseButton = nullptr;
}

void CListBoxEx::SetEditStyle(int style) {
  if (style == m_editStyle) return;
  m_editStyle = style;
  DestroyInPlaceControls();
  CreateInPlaceControls();
}

BOOL CListBoxEx::OnBeginEdit(int) { return TRUE; }
BOOL CListBoxEx::OnEndEdit(int, BOOL) { return TRUE; }
void CListBoxEx::OnBrowse(int) {}
void CListBoxEx::OnDeleteItem(int) {}
void CListBoxEx::OnItemDeleted() {}

void CListBoxEx::BeginEdit(int item) {
  // OnBeginEdit is not asked here; the mouse and F2 handlers ask it before they call.
  if (!m_editEnabled || m_editItem != -1 || m_editor == nullptr) return;
  if (item == -1) item = m_currentItem;
  if (item < 0) return;
  bool appended = false;
  if (item >= GetCount()) {
    item = AddString(L"");
    appended = true;
  }
  // Selecting can scroll the item into view, so its rectangle is read only afterwards.
  SetCurSel(item);
  m_currentItem = m_editItem = item;
  m_editAppended = appended;

  CRect itemRect;
  GetItemRect(item, &itemRect);
  // For an item spanning x 0 to 200 and y 20 to 36, the editor with a browse button covers x 5 to
  // 170 and y 18 to 38, and the button x 170 to 195 at the same height. Without the button the
  // editor reaches x 195.
  m_editorRect = itemRect;
  m_editorRect.left += 5;
  m_editorRect.right -= HasBrowseButton() ? 30 : 5;
  m_editorRect.InflateRect(0, 2);
  CString text;
  GetText(item, text);
  m_editor->SetWindowText(text);
  m_editor->ShowAt(m_editorRect);
  if (HasBrowseButton()) {
    m_buttonRect.SetRect(m_editorRect.right, itemRect.top - 2, itemRect.right - 5, itemRect.bottom + 2);
    m_browseButton->ShowAt(m_buttonRect);
  }
}

void CListBoxEx::AddNewItem() { BeginEdit(GetCount()); }

void CListBoxEx::EndEdit(bool cancelled) {
  if (m_editItem == -1) return;
  const int item = m_editItem;
  m_editor->Hide();
  m_browseButton->Hide();
  CString text;
  m_editor->GetWindowText(text);
  // Accepting an empty text removes an existing item too. Cancelling the edit of an existing item
  // takes neither branch, so the list still holds the old text.
  if ((cancelled && m_editAppended) || (!cancelled && text.IsEmpty())) {
    RemoveItem(item);
  } else if (!cancelled) {
    ZVKListBoxReplaceText(*this, item, text);
    SetCurSel(item);
  }
  // Reset only after the removal or replacement, so the hooks RemoveItem calls still see
  // IsEditing() as true.
  m_editItem = -1;
  m_editAppended = false;
  Invalidate(TRUE);
}

void CListBoxEx::RemoveItem(int item) {
  // The first hook runs while the item and its data can still be read, the second once the item is
  // gone.
  OnDeleteItem(item);
  DeleteString(static_cast<UINT>(item));
  OnItemDeleted();
}

void CListBoxEx::RemoveSelectedItem() {
  m_currentItem = GetCurSel();
  if (m_currentItem < 0) return;
  RemoveItem(m_currentItem);
  const int count = GetCount();
  // Removing item 2 of 3 leaves a count of 2 and selects item 1. Removing the only item gives -1,
  // which clears the selection.
  SetCurSel(m_currentItem < count ? m_currentItem : count - 1);
}

void CListBoxEx::OnLButtonDown(UINT nFlags, CPoint point) {
  CPoint screen = point;
  ClientToScreen(&screen);
  // LBItemFromPt expects screen coordinates. A press that hits no item leaves m_currentItem as it
  // was.
  const int item = ::LBItemFromPt(m_hWnd, screen, FALSE);
  if (item >= 0) m_currentItem = item;
  CDragListBox::OnLButtonDown(nFlags, point);
}

void CListBoxEx::OnLButtonUp(UINT nFlags, CPoint point) { CDragListBox::OnLButtonUp(nFlags, point); }

void CListBoxEx::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CDragListBox::OnLButtonDblClk(nFlags, point);
  if (!m_editEnabled) return;
  CPoint screen = point;
  ClientToScreen(&screen);
  const int item = ::LBItemFromPt(m_hWnd, screen, FALSE);
  if (item >= 0 && OnBeginEdit(item)) BeginEdit(item);
}

void CListBoxEx::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CDragListBox::OnKeyDown(nChar, nRepCnt, nFlags);
  switch (nChar) {
    case VK_F2:
      m_currentItem = GetCurSel();
      if (m_currentItem >= 0 && m_editEnabled && OnBeginEdit(m_currentItem)) BeginEdit(m_currentItem);
      break;
    case VK_DELETE:
      m_currentItem = GetCurSel();
      // Unlike RemoveSelectedItem, this selects no neighbour afterwards.
      if (m_currentItem >= 0) RemoveItem(m_currentItem);
      break;
    case VK_INSERT:
      AddNewItem();
      break;
    default:
      break;
  }
}

void CListBoxEx::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // F10 also arrives as a system key without Alt, so the Alt state is checked separately.
  if (::GetKeyState(VK_MENU) < 0 && m_reorderEnabled) {
    const int selected = GetCurSel();
    if (selected >= 0) {
      if (nChar == VK_UP || nChar == VK_LEFT) ZVKListBoxMoveUp(*this, selected);
      if (nChar == VK_DOWN || nChar == VK_RIGHT) ZVKListBoxMoveDown(*this, selected);
    }
  }
  CDragListBox::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

// The answer decides whether the sending control hides itself: non-zero hides it, 0 leaves it up.
LRESULT CListBoxEx::OnInPlaceNotice(WPARAM, LPARAM lParam) {
  const auto* notice = reinterpret_cast<const ZVKInPlaceNotice*>(lParam);
  if (notice == nullptr) return 1;
  const auto endAsEnter = [this] {
    // When OnEndEdit returns FALSE, the edit ends as a cancelled one: an existing item keeps its
    // old text and an appended one is removed.
    const BOOL keep = OnEndEdit(m_editItem, FALSE);
    EndEdit(!keep);
    return 1;
  };
  switch (notice->code) {
    case kZVKInPlaceKey:
      if (notice->value == VK_ESCAPE) {
        // The hook is only told of the cancel; its answer changes nothing.
        OnEndEdit(m_editItem, TRUE);
        EndEdit(true);
        return 1;
      }
      if (notice->value == VK_RETURN) return endAsEnter();
      return 1;
    case kZVKInPlaceBrowse:
      OnBrowse(m_editItem);
      // The edit goes on after browsing, so the chosen text can still be changed or cancelled.
      return 0;
    case kZVKInPlaceFocus: {
      const HWND to = reinterpret_cast<HWND>(notice->value);
      // Focus passing between the editor and its button stays inside the edit. A null handle or
      // another window ends it as Enter would.
      if (to != nullptr && ((m_editor != nullptr && to == m_editor->m_hWnd) ||
                            (m_browseButton != nullptr && to == m_browseButton->m_hWnd)))
        return 0;
      return endAsEnter();
    }
    default:
      return 1;
  }
}

BOOL CListBoxEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != g_dragListMessage)
    return CDragListBox::OnChildNotify(message, wParam, lParam, pResult);
  const auto* info = reinterpret_cast<const DRAGLISTINFO*>(lParam);
  // A result of 0 to DL_BEGINDRAG refuses the drag, which is how a running edit or disabled
  // reordering blocks it.
  LRESULT result = 0;
  if (m_editItem == -1 && m_reorderEnabled && info != nullptr) {
    switch (info->uNotification) {
      case DL_BEGINDRAG:
        result = TRUE;
        break;
      case DL_DRAGGING:
        result = static_cast<LRESULT>(Dragging(info->ptCursor));
        break;
      case DL_DROPPED:
        // The press that began the drag selected the item, so the current selection is the one to
        // move.
        Dropped(GetCurSel(), info->ptCursor);
        break;
      case DL_CANCELDRAG:
        CancelDrag(info->ptCursor);
        break;
      default:
        break;
    }
  }
  if (pResult != nullptr) *pResult = result;
  return TRUE;
}

void CListBoxEx::InvertInsertMark(CDC& dc, int item) {
  CRect rect;
  if (GetItemRect(item, &rect) == LB_ERR) return;
  const int left = rect.left + 5;
  const int right = rect.right - 5;
  // Inverting twice restores the pixels, so the same call draws and erases. For an item spanning x
  // 0 to 200 with top 20, the bar covers x 5 to 195 and y 18 to 22, and the caps x 2 to 5 and 195
  // to 198 from y 14 to 26.
  dc.PatBlt(left, rect.top - 2, right - left, 4, PATINVERT);
  dc.PatBlt(left - 3, rect.top - 6, 3, 12, PATINVERT);
  dc.PatBlt(right, rect.top - 6, 3, 12, PATINVERT);
}

void CListBoxEx::DrawInsert(int nItem) {
  // Drawing again at the same item would erase the mark. Moving from item 2 to 4 inverts both; -1
  // only erases the old one.
  if (nItem == m_nLast) return;
  CClientDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.IntersectClipRect(&client);
  CBrush* old = dc.SelectObject(CDC::GetHalftoneBrush());
  if (m_nLast != -1) InvertInsertMark(dc, m_nLast);
  if (nItem != -1) InvertInsertMark(dc, nItem);
  dc.SelectObject(old);
  m_nLast = nItem;
}

void CListBoxEx::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // An empty list reports item -1, which has no text to fetch.
  if (lpDrawItemStruct->itemID == static_cast<UINT>(-1)) return;
  // Changes of focus alone are skipped, since the focus rectangle below follows the selection.
  if ((lpDrawItemStruct->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return;
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
  CRect rect(lpDrawItemStruct->rcItem);
  dc->FillSolidRect(&rect, ::GetSysColor(selected ? COLOR_ACTIVECAPTION : COLOR_WINDOW));
  CString text;
  GetText(static_cast<int>(lpDrawItemStruct->itemID), text);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  CRect textRect = rect;
  textRect.left += 8;
  dc->DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (selected) dc->DrawFocusRect(&rect);
}

void CListBoxEx::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  CClientDC dc(this);
  TEXTMETRICW metric{};
  dc.GetTextMetrics(&metric);
  lpMeasureItemStruct->itemHeight = static_cast<UINT>(metric.tmHeight + metric.tmExternalLeading);
}

// ---- CZVKDirectoryListBox

CZVKDirectoryListBox::CZVKDirectoryListBox() { SetEditStyle(kZVKListBrowseStyle); }

void CZVKDirectoryListBox::SetEditorText(const wchar_t* text) {
  // Text is taken only while the editor is showing. It reaches the list item later, through
  // EndEdit.
  if (m_editor == nullptr || !m_editor->IsWindowVisible()) return;
  m_editor->SetWindowText(text);
  m_editor->SetFocus();
}

void CZVKDirectoryListBox::OnBrowse(int) {
  ZVKFolderBrowser browser(m_hWnd, L"\nPlease Select Folder:");
  // If Browse reports failure, the editor keeps what was typed.
  if (browser.Browse(nullptr, kZVKFolderRootDesktop, 0)) SetEditorText(browser.GetPath());
}
