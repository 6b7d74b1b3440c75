// The combo box ("ComboBox"): a selection field (an "Edit" child, or drawn by
// the combo box itself for CBS_DROPDOWNLIST), a button and a list
// ("ComboLBox") that is always shown (CBS_SIMPLE) or drops down as a pop-up.
//
// The combo box makes itself as tall as its field; the height it was created
// with, less the field, is the height its dropped list may take.

#include <algorithm>
#include <string>

#include "ControlSupport.h"
#include "ListBoxInternal.h"
#include "win32/Unsupported.h"

namespace orvex::controls {
namespace {

// Control IDs of the child windows. The list gets its ID just in a CBS_SIMPLE combo box, since a
// pop-up window has none.
constexpr int kEditId = 1001;
constexpr int kListId = 1000;
constexpr int kEdge = 2;  // the sunken edge of the field
constexpr int kTextMargin = 2;

enum class Kind { kSimple, kDropDown, kDropDownList };

// The kind is a number in the two lowest style bits, not flags. CBS_DROPDOWNLIST is 3, which has
// the bits of both others, and a style with neither bit also ends up there.
Kind KindOf(DWORD style) {
  switch (style & 0x3) {
    case CBS_SIMPLE: return Kind::kSimple;
    case CBS_DROPDOWN: return Kind::kDropDown;
    default: return Kind::kDropDownList;
  }
}

// State of one combo box, made in WM_NCCREATE and deleted in WM_NCDESTROY. The items and the
// current selection live in the list window, which the methods ask with LB_ messages, so there is
// no second copy to keep in step. A null edit means that the combo box shows the selection itself
// and takes the focus itself.
struct Combo {
  HWND hwnd = nullptr;
  // The style as given at creation, before the scroll-bar bits are taken off the window.
  DWORD style = 0;
  Kind kind = Kind::kDropDownList;
  HWND list = nullptr;
  HWND edit = nullptr;
  // The edit's own procedure, which ComboEditProc calls for whatever it does not take.
  WNDPROC editProc = nullptr;
  HFONT font = nullptr;
  // Height of the text area alone; WindowFieldHeight adds the edges and margins. CreateParts
  // replaces this value.
  int fieldHeight = 15;     // CB_GETITEMHEIGHT -1
  int droppedHeight = 100;  // room below the field for the dropped list
  int droppedWidth = 0;     // 0: as wide as the combo box
  bool dropped = false;
  bool focused = false;
  bool extendedUI = false;
  bool pressedToDrop = false;  // the press that dropped the list is still held
  bool showingSelection = false;  // the edit's text changes for a selection, not by typing
  // The list's selection when it dropped, or -1 for none. CloseUp compares with it to find a
  // change and returns to it on cancel.
  int selBeforeDrop = -1;

  bool OwnerDraw() const {
    return (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
  }
  // An owner-drawn list without CBS_HASSTRINGS holds item data but no text, so ItemText gives an
  // empty string for it.
  bool HasStrings() const { return !OwnerDraw() || (style & CBS_HASSTRINGS) != 0; }

  RECT Client() const {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
  }
  RECT ButtonRect() const {
    const RECT client = Client();
    // An empty rectangle at the right edge: the field then reaches across the whole width and no
    // click can hit the button.
    if (kind == Kind::kSimple) return RECT{client.right, 0, client.right, 0};
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    // For a client area of 120 by 21, a scroll bar width of 17 and a field height of 15, the
    // button is (101,2)-(118,19) and the field (3,3)-(100,18).
    return RECT{client.right - kEdge - width, kEdge, client.right - kEdge,
                std::min<LONG>(client.bottom, kEdge + fieldHeight + 2)};
  }
  RECT FieldRect() const {
    const RECT button = ButtonRect();
    return RECT{kEdge + 1, kEdge + 1, button.left - 1, kEdge + 1 + fieldHeight};
  }
  // Adds the sunken edge and a pixel of margin above and below: a field of 15 needs a window 15 +
  // 4 + 2 = 21 high.
  int WindowFieldHeight() const { return fieldHeight + 2 * kEdge + 2; }

  // Gives -1 (LB_ERR) when nothing is selected.
  int CurSel() const { return static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)); }
  std::wstring ItemText(int index) const {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0 || !HasStrings()) return {};
    // LB_GETTEXT also writes a terminating null, so the buffer has one character more than the
    // text and is cut back afterwards.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
  }

  void Notify(int code) { NotifyCommand(hwnd, code); }

  // The field shows the selection: the edit gets the item's text.
  void ShowSelection() {
    if (edit != nullptr) {
      const int sel = CurSel();
      const std::wstring text = sel >= 0 ? ItemText(sel) : std::wstring();
      // The edit sends EN_UPDATE and EN_CHANGE while SetWindowTextW is still running. The flag
      // keeps WM_COMMAND from passing them on as if the person had typed.
      showingSelection = true;
      SetWindowTextW(edit, text.c_str());
      showingSelection = false;
      SendMessageW(edit, EM_SETSEL, 0, -1);
    }
    // Without an edit, this repaint is what brings the new item into the field.
    InvalidateRect(hwnd, nullptr, TRUE);
  }

  // Places the child windows after a change of size or field height. A dropped list is not moved
  // here; Drop places it.
  void Layout() {
    const RECT client = Client();
    if (edit != nullptr) {
      const RECT field = FieldRect();
      MoveWindow(edit, field.left, field.top, field.right - field.left, field.bottom - field.top,
                 TRUE);
    }
    // In a simple combo box the list gets what is left below the field, down to nothing in a
    // window that is too short.
    if (kind == Kind::kSimple && list != nullptr) {
      const int top = WindowFieldHeight();
      MoveWindow(list, 0, top, client.right, std::max<LONG>(0, client.bottom - top), TRUE);
    }
  }

  // ---- Dropping and closing the list

  RECT DroppedRect() const {
    RECT window{};
    GetWindowRect(hwnd, &window);
    // A dropped width smaller than the combo box has no effect.
    const int width = std::max<int>(droppedWidth, window.right - window.left);
    const int border = 2 * GetSystemMetrics(SM_CYBORDER);
    // The border is taken off the room before the list is asked and added back to its answer. With
    // a droppedHeight of 100 and a border of 2, the list is offered 98.
    const int height = ComboListPreferredHeight(list, std::max(droppedHeight - border, 1)) + border;
    return RECT{window.left, window.bottom, window.left + width, window.bottom + height};
  }

  // Shows the list below the field. Nothing happens for a simple combo box, whose list is shown
  // all the time, or when the list is already down.
  void Drop(bool byPress) {
    if (kind == Kind::kSimple || dropped) return;
    // Comes before the selection and the size are read, because the parent may fill or change the
    // list in reply.
    Notify(CBN_DROPDOWN);
    selBeforeDrop = CurSel();
    const RECT rect = DroppedRect();
    // SWP_NOACTIVATE leaves the focus where it is. If the focus moved away, the focus handlers
    // would close the list again.
    SetWindowPos(list, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (selBeforeDrop >= 0) SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(selBeforeDrop), 0);
    dropped = true;
    pressedToDrop = byPress;
    // With the capture on the list, a press outside it also reaches ComboListMouse, which closes
    // the list.
    SetCapture(list);
    InvalidateRect(hwnd, nullptr, TRUE);
  }

  // Closes the dropped list, keeping the list's selection (accept) or going
  // back to the one before it dropped.
  void CloseUp(bool accept) {
    if (!dropped) return;
    // Cleared before the steps below, which send messages and notifications: a further CloseUp
    // during one of them returns at once.
    dropped = false;
    pressedToDrop = false;
    // Another window may have taken the capture meanwhile, and that one is left alone.
    if (GetCapture() == list) ReleaseCapture();
    ShowWindow(list, SW_HIDE);
    const int sel = CurSel();
    // If the list dropped at item 2 and now stands at 5, cancelling sends it back to 2, while
    // accepting shows 5 and reports CBN_SELCHANGE. An earlier selection of -1 clears the list.
    if (!accept && sel != selBeforeDrop) {
      SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(selBeforeDrop), 0);
    }
    // The parent hears how the choice ended, then that the list closed, and last of a changed
    // selection.
    Notify(accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    Notify(CBN_CLOSEUP);
    if (accept && sel != selBeforeDrop) {
      ShowSelection();
      Notify(CBN_SELCHANGE);
    } else {
      InvalidateRect(hwnd, nullptr, TRUE);
    }
  }

  // A selection made without the list dropped (keys, typing).
  void Select(int index) {
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    // An empty list has to leave here, because std::clamp below needs an upper bound that is not
    // less than 0.
    if (count == 0) return;
    // Callers may pass positions beyond either end: Page Up on item 3 asks for -5 and gets 0.
    index = std::clamp(index, 0, count - 1);
    // Pressing a key again at the end of the list changes nothing and sends no CBN_SELCHANGE.
    if (index == CurSel()) return;
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowSelection();
    if (dropped) ComboListHover(list, index);
    Notify(CBN_SELCHANGE);
  }

  // Keys of the combo box (or of its edit or list); true when taken.
  bool Key(int vk) {
    // GetKeyState sets the top bit of its result while the key is down, which makes it negative.
    const bool alt = GetKeyState(VK_MENU) < 0;
    const int sel = CurSel();
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    if (kind != Kind::kSimple) {
      // F4, or Alt with an arrow, opens and closes the list. Closing it this way accepts the
      // selection.
      if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
        if (dropped) {
          CloseUp(true);
        } else {
          Drop(false);
        }
        return true;
      }
      // Taken just while the list is down. Otherwise Enter, like Escape below, falls through to
      // the switch and is reported as not taken.
      if (dropped && vk == VK_RETURN) {
        CloseUp(true);
        return true;
      }
      if (dropped && vk == VK_ESCAPE) {
        CloseUp(false);
        return true;
      }
      // With the extended interface, Down opens a closed list where it would otherwise select the
      // next item.
      if (!dropped && extendedUI && vk == VK_DOWN) {
        Drop(false);
        return true;
      }
    }
    switch (vk) {
      // With nothing selected, both Up and Down begin at the first item.
      case VK_UP: Select(sel < 0 ? 0 : sel - 1); return true;
      case VK_DOWN: Select(sel < 0 ? 0 : sel + 1); return true;
      case VK_PRIOR: Select(sel - 8); return true;
      // A page is a fixed eight items, whatever the height of the list.
      case VK_NEXT: Select(sel + 8); return true;
      case VK_HOME:
        // With an edit, Home and End are left to it for moving the caret.
        if (edit != nullptr) return false;
        Select(0);
        return true;
      case VK_END:
        if (edit != nullptr) return false;
        Select(count - 1);
        return true;
      default:
        return false;
    }
  }

  // ---- Painting

  void Paint() {
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT client = Client();
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    HGDIOBJ oldFont = SelectObject(hdc, ControlFont(font));
    SetBkMode(hdc, TRANSPARENT);
    if (kind == Kind::kSimple) {
      FillRect(hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
    } else {
      // As with an edit control, the parent is asked for colours with WM_CTLCOLORSTATIC when the
      // control is disabled, and the fallback colour follows suit.
      const UINT ctlColor = enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
      HBRUSH brush = ControlBrush(hwnd, ctlColor, hdc, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
      RECT inner{client.left, client.top, client.right,
                 std::min<LONG>(client.bottom, WindowFieldHeight())};
      FillRect(hdc, &inner, brush);
      DrawEdge(hdc, &inner, EDGE_SUNKEN, BF_RECT);
      RECT button = ButtonRect();
      DrawFrameControl(hdc, &button, DFC_SCROLL,
                       DFCS_SCROLLCOMBOBOX | (dropped ? DFCS_PUSHED | DFCS_FLAT : 0) |
                           (enabled ? 0 : DFCS_INACTIVE));
      if (kind == Kind::kDropDownList) PaintField(hdc, enabled);
    }
    SelectObject(hdc, oldFont);
    EndPaint(hwnd, &ps);
  }

  void PaintField(HDC hdc, bool enabled) {
    RECT field = FieldRect();
    const int sel = CurSel();
    // The field is not highlighted while the list is down.
    const bool highlight = focused && !dropped;
    if (OwnerDraw()) {
      DRAWITEMSTRUCT draw{};
      draw.CtlType = ODT_COMBOBOX;
      draw.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
      // With no selection this is -1 as an unsigned number, so the parent has to test for it
      // before using it as an index.
      draw.itemID = static_cast<UINT>(sel);
      draw.itemAction = ODA_DRAWENTIRE;
      // ODS_COMBOBOXEDIT tells the parent that it is drawing the field and not a row of the list.
      draw.itemState = ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0) |
                       (enabled ? 0 : ODS_DISABLED);
      draw.hwndItem = hwnd;
      draw.hDC = hdc;
      draw.rcItem = field;
      // Without a selection the list would answer LB_ERR, which must not reach the parent as item
      // data.
      draw.itemData = sel >= 0 ? static_cast<ULONG_PTR>(SendMessageW(
                                     list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0))
                               : 0;
      SendMessageW(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(draw.CtlID),
                   reinterpret_cast<LPARAM>(&draw));
      return;
    }
    // Highlighted and disabled text replace the DC's colour for this drawing; it is put back
    // before the focus rectangle.
    const COLORREF oldText = GetTextColor(hdc);
    if (highlight) {
      FillRect(hdc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!enabled) {
      SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    }
    if (sel >= 0) {
      const std::wstring text = ItemText(sel);
      RECT textRect = field;
      textRect.left += kTextMargin;
      // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next letter.
      DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &textRect,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    SetTextColor(hdc, oldText);
    if (highlight) DrawFocusRect(hdc, &field);
  }
};

Combo* ComboOf(HWND hwnd) { return StateOf<Combo>(hwnd); }

// The edit of a drop-down combo box hands the list keys to the combo box.
LRESULT CALLBACK ComboEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND comboWindow = GetParent(edit);
  Combo* combo = ComboOf(comboWindow);
  // Without a Combo there is no saved procedure to call.
  if (combo == nullptr) return DefWindowProcW(edit, message, wParam, lParam);
  if (message == WM_KEYDOWN && combo->Key(static_cast<int>(wParam))) return 0;
  if (message == WM_GETDLGCODE) {
    LRESULT code = CallWindowProcW(combo->editProc, edit, message, wParam, lParam);
    // Makes a dialog hand Enter and Escape to the edit while the list is down, so that Key can
    // close the list with them before the dialog acts on them.
    if (combo->dropped) code |= DLGC_WANTALLKEYS;
    return code;
  }
  return CallWindowProcW(combo->editProc, edit, message, wParam, lParam);
}

// Measures the field, then creates the list and the edit, and last shrinks the window to the
// field. Returning false makes WM_CREATE answer -1, which stops the creation of the combo box.
bool CreateParts(Combo& combo, const CREATESTRUCTW& create) {
  HWND hwnd = combo.hwnd;
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
  combo.fieldHeight = FontHeight(ControlFont(combo.font)) + 2;
  if (combo.OwnerDraw()) {
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_COMBOBOX;
    measure.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    // An itemID of -1 asks the parent for the height of the field, not of a list item. The height
    // is filled in beforehand, so a parent that does not answer keeps the one taken from the font.
    measure.itemID = static_cast<UINT>(-1);
    measure.itemHeight = static_cast<UINT>(combo.fieldHeight);
    SendMessageW(GetParent(hwnd), WM_MEASUREITEM, static_cast<WPARAM>(measure.CtlID),
                 reinterpret_cast<LPARAM>(&measure));
    combo.fieldHeight = static_cast<int>(measure.itemHeight);
  }
  // The list needs list box styles, so the matching CBS_ styles are translated one by one below.
  DWORD listStyle = LBS_COMBOBOX | LBS_NOTIFY | WS_VSCROLL | WS_BORDER;
  if (combo.style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
  if (combo.style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
  if (combo.style & CBS_SORT) listStyle |= LBS_SORT;
  if (combo.style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
  if (combo.style & CBS_NOINTEGRALHEIGHT) listStyle |= LBS_NOINTEGRALHEIGHT;
  if (combo.style & CBS_DISABLENOSCROLL) listStyle |= LBS_DISABLENOSCROLL;
  const int width = create.cx;
  if (combo.kind == Kind::kSimple) {
    combo.list = CreateWindowExW(0, L"ComboLBox", L"", listStyle | WS_CHILD | WS_VISIBLE, 0,
                                 combo.WindowFieldHeight(), width,
                                 std::max(0, create.cy - combo.WindowFieldHeight()), hwnd,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)),
                                 instance, hwnd);
  } else {
    // What the creation height leaves below the field, but at least one field height. With a field
    // of 15, a height of 121 leaves 121 - 21 = 100, and a height of 21 gives 15.
    combo.droppedHeight = std::max(create.cy - combo.WindowFieldHeight(), combo.fieldHeight);
    // Owned by no window: the combo box destroys it with itself. Owned by the
    // dialog, it would go before the dialog hears WM_DESTROY, taking the
    // items (and what their data point at) that the dialog still reads then.
    combo.list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"ComboLBox", L"",
                                 listStyle | WS_POPUP, 0, 0, width, combo.droppedHeight, nullptr,
                                 nullptr, instance, hwnd);
  }
  if (combo.list == nullptr) return false;
  if (combo.font != nullptr) SendMessageW(combo.list, WM_SETFONT, reinterpret_cast<WPARAM>(combo.font), 0);
  if (combo.kind != Kind::kDropDownList) {
    DWORD editStyle = WS_CHILD | WS_VISIBLE;
    if (combo.style & CBS_AUTOHSCROLL) editStyle |= ES_AUTOHSCROLL;
    if (combo.style & CBS_UPPERCASE) editStyle |= ES_UPPERCASE;
    if (combo.style & CBS_LOWERCASE) editStyle |= ES_LOWERCASE;
    const RECT field = combo.FieldRect();
    // The window text given to the combo box becomes the edit's first text.
    combo.edit = CreateWindowExW(0, L"Edit", create.lpszName != nullptr ? create.lpszName : L"",
                                 editStyle, field.left, field.top, field.right - field.left,
                                 field.bottom - field.top, hwnd,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)),
                                 instance, nullptr);
    if (combo.edit == nullptr) return false;
    // Puts ComboEditProc in front of the edit's own procedure, so that Key sees the keys first.
    combo.editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        combo.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc)));
  }
  if (combo.kind != Kind::kSimple) {
    // Must come after droppedHeight is worked out from the creation height. A simple combo box
    // keeps its full height, since its list lies inside the window.
    SetWindowPos(hwnd, nullptr, 0, 0, width, combo.WindowFieldHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return true;
}

// Results go back unchanged: LB_ERR and CB_ERR are both -1, and LB_ERRSPACE and CB_ERRSPACE both
// -2.
LRESULT ForwardToList(Combo& combo, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(combo.list, message, wParam, lParam);
}

// CB_* messages and their list box counterparts.
LRESULT HandleComboMessage(Combo& combo, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_ADDSTRING: return ForwardToList(combo, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return ForwardToList(combo, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
      const int sel = combo.CurSel();
      const LRESULT result = ForwardToList(combo, LB_DELETESTRING, wParam, lParam);
      // The field is refreshed just when the selected index changed, so other deletions leave the
      // text in the edit alone.
      if (result >= 0 && sel != combo.CurSel()) combo.ShowSelection();
      return result;
    }
    case CB_RESETCONTENT:
      ForwardToList(combo, LB_RESETCONTENT, 0, 0);
      // With the items gone there is no selection, so this also empties the edit.
      combo.ShowSelection();
      return CB_OKAY;
    case CB_GETCOUNT: return ForwardToList(combo, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return combo.CurSel();
    case CB_SETCURSEL: {
      const LRESULT result = ForwardToList(combo, LB_SETCURSEL, wParam, 0);
      // The field follows, but no CBN_SELCHANGE is sent: the program made this change itself.
      combo.ShowSelection();
      return result;
    }
    case CB_GETLBTEXT: return ForwardToList(combo, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ForwardToList(combo, LB_GETTEXTLEN, wParam, 0);
    case CB_GETITEMDATA: return ForwardToList(combo, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA: return ForwardToList(combo, LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING: return ForwardToList(combo, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ForwardToList(combo, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
      const LRESULT found = ForwardToList(combo, LB_FINDSTRING, wParam, lParam);
      // When nothing matches, both the selection and the field stay as they were.
      if (found < 0) return CB_ERR;
      ForwardToList(combo, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
      combo.ShowSelection();
      return found;
    }
    case CB_GETITEMHEIGHT:
      // Index -1 means the field, here and in CB_SETITEMHEIGHT; other indexes are rows of the
      // list.
      if (static_cast<int>(wParam) == -1) return combo.fieldHeight;
      return ForwardToList(combo, LB_GETITEMHEIGHT, wParam, 0);
    case CB_SETITEMHEIGHT:
      if (static_cast<int>(wParam) == -1) {
        const int height = static_cast<int>(lParam);
        if (height <= 0 || height > 255) return CB_ERR;
        combo.fieldHeight = height;
        // The window grows or shrinks with the field, except for a simple combo box, where the
        // list below gives or takes the room instead.
        if (combo.kind != Kind::kSimple) {
          RECT window{};
          GetWindowRect(combo.hwnd, &window);
          SetWindowPos(combo.hwnd, nullptr, 0, 0, window.right - window.left,
                       combo.WindowFieldHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // Called directly because a simple combo box has not changed its size and so gets no
        // WM_SIZE.
        combo.Layout();
        InvalidateRect(combo.hwnd, nullptr, TRUE);
        return 0;
      }
      return ForwardToList(combo, LB_SETITEMHEIGHT, wParam, lParam);
    case CB_SHOWDROPDOWN:
      if (wParam) {
        combo.Drop(false);
      } else {
        combo.CloseUp(true);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE: return combo.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      if (lParam == 0) return CB_ERR;
      RECT window{};
      GetWindowRect(combo.hwnd, &window);
      // Worked out even while the list is closed. The answer reaches from the top of the combo box
      // to the bottom of the list, field included.
      RECT dropped = combo.DroppedRect();
      *reinterpret_cast<RECT*>(lParam) = RECT{window.left, window.top, dropped.right, dropped.bottom};
      return TRUE;
    }
    case CB_SETDROPPEDWIDTH:
      combo.droppedWidth = static_cast<int>(wParam);
      return combo.droppedWidth;
    case CB_GETDROPPEDWIDTH: {
      RECT window{};
      GetWindowRect(combo.hwnd, &window);
      // DroppedRect applies the same minimum, so this is the width the list really gets, which can
      // be more than was set.
      return std::max<LRESULT>(combo.droppedWidth, window.right - window.left);
    }
    case CB_SETEXTENDEDUI:
      combo.extendedUI = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI: return combo.extendedUI ? TRUE : FALSE;
    case CB_GETTOPINDEX: return ForwardToList(combo, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return ForwardToList(combo, LB_SETTOPINDEX, wParam, 0);
    case CB_INITSTORAGE: return ForwardToList(combo, LB_INITSTORAGE, wParam, lParam);
    case CB_LIMITTEXT:
      if (combo.edit == nullptr) return CB_ERR;
      SendMessageW(combo.edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      if (combo.edit == nullptr) return CB_ERR;
      return SendMessageW(combo.edit, EM_GETSEL, wParam, lParam);
    case CB_SETEDITSEL:
      if (combo.edit == nullptr) return CB_ERR;
      // The casts to SHORT keep -1 as -1 in either half; as a plain word it would become 65535 and
      // lose its special meaning to EM_SETSEL.
      SendMessageW(combo.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                   static_cast<LPARAM>(static_cast<SHORT>(HIWORD(lParam))));
      return TRUE;
    case CB_DIR:
      OrvexUnsupported("CB_DIR", "directory listings in a combo box");
  }
  return DefWindowProcW(combo.hwnd, message, wParam, lParam);
}

// Handles the window's own messages and leaves the rest to HandleComboMessage, which ends in the
// default procedure. Until WM_NCCREATE has attached a Combo, and after WM_NCDESTROY, everything
// goes to the default procedure.
LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Combo* combo = ComboOf(hwnd);
  if (combo == nullptr) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      auto* made = new Combo;
      made->hwnd = hwnd;
      made->style = static_cast<DWORD>(create->style);
      made->kind = KindOf(made->style);
      SetStateOf(hwnd, made);
      // A combo box's scroll-bar styles are its list's: the box itself has none.
      SetWindowLongPtrW(hwnd, GWL_STYLE,
                        GetWindowLongPtrW(hwnd, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_VSCROLL | WS_HSCROLL));
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  switch (message) {
    case WM_CREATE:
      return CreateParts(*combo, *reinterpret_cast<const CREATESTRUCTW*>(lParam)) ? 0 : -1;
    case WM_DESTROY:
      // The pop-up list has no parent or owner to destroy it, so that happens here. A simple combo
      // box's list is a child and goes with the window.
      if (combo->list != nullptr && combo->kind != Kind::kSimple) DestroyWindow(combo->list);
      combo->list = nullptr;
      return 0;
    case WM_NCDESTROY:
      // Detached before it is deleted, so that a later message finds no Combo instead of a
      // dangling pointer.
      SetStateOf<Combo>(hwnd, nullptr);
      delete combo;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SIZE:
      combo->Layout();
      return 0;
    case WM_SETFONT:
      combo->font = reinterpret_cast<HFONT>(wParam);
      if (combo->list) SendMessageW(combo->list, WM_SETFONT, wParam, lParam);
      if (combo->edit) SendMessageW(combo->edit, WM_SETFONT, wParam, lParam);
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(combo->font);
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      combo->Paint();
      return 0;
    case WM_ENABLE:
      // The edit is a window of its own and takes input until it is disabled too.
      if (combo->edit) EnableWindow(combo->edit, static_cast<BOOL>(wParam));
      if (!wParam) combo->CloseUp(false);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (combo->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
      // The edit takes the focus in place of the combo box. CBN_SETFOCUS is then sent when its
      // EN_SETFOCUS arrives, so it is not sent here as well.
      if (combo->edit != nullptr) {
        SetFocus(combo->edit);
        SendMessageW(combo->edit, EM_SETSEL, 0, -1);
        return 0;
      }
      combo->focused = true;
      InvalidateRect(hwnd, nullptr, TRUE);
      combo->Notify(CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // With an edit this is normally the focus passing on to it, which is no loss for the combo
      // box as a whole; EN_KILLFOCUS reports the real one.
      if (combo->edit != nullptr) return 0;
      // Closes the list first, so the parent hears CBN_CLOSEUP before CBN_KILLFOCUS.
      combo->CloseUp(false);
      combo->focused = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      combo->Notify(CBN_KILLFOCUS);
      return 0;
    case WM_COMMAND:
      // The test for null matters without an edit: a WM_COMMAND whose lParam is 0 would otherwise
      // match it.
      if (reinterpret_cast<HWND>(lParam) == combo->edit && combo->edit != nullptr) {
        switch (HIWORD(static_cast<DWORD_PTR>(wParam))) {
          case EN_CHANGE:
            if (!combo->showingSelection) combo->Notify(CBN_EDITCHANGE);
            break;
          case EN_UPDATE:
            if (!combo->showingSelection) combo->Notify(CBN_EDITUPDATE);
            break;
          case EN_SETFOCUS:
            combo->focused = true;
            combo->Notify(CBN_SETFOCUS);
            break;
          case EN_KILLFOCUS:
            combo->CloseUp(false);
            combo->focused = false;
            combo->Notify(CBN_KILLFOCUS);
            break;
          default: break;
        }
      }
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
      // The edit and a simple combo box's list ask their parent, the combo box, for colours. The
      // question goes on to the dialog, which thereby colours them like its own controls.
      return SendMessageW(GetParent(hwnd), message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const POINT p = PointOf(lParam);
      if (combo->kind == Kind::kSimple) return 0;
      const bool onButton = Contains(combo->ButtonRect(), p);
      // In a drop-down combo box just the button opens the list; in a drop-down list a press on
      // the field does so too.
      if (combo->kind == Kind::kDropDown && !onButton) return 0;
      // The focus moves before the list drops, because the focus messages can lead to CloseUp.
      if (combo->edit == nullptr && GetFocus() != hwnd) SetFocus(hwnd);
      if (combo->edit != nullptr && GetFocus() != combo->edit) SetFocus(combo->edit);
      if (combo->dropped) {
        combo->CloseUp(true);
      } else {
        combo->Drop(true);
      }
      return 0;
    }
    case WM_KEYDOWN:
      combo->Key(static_cast<int>(wParam));
      return 0;
    case WM_SYSKEYDOWN:
      // Alt with an arrow arrives as a system key. Other Alt combinations go to the default
      // procedure, which needs them for menus and for closing the window.
      if (wParam == VK_DOWN || wParam == VK_UP) {
        combo->Key(static_cast<int>(wParam));
        return 0;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CHAR:
      if (combo->kind == Kind::kDropDownList && combo->HasStrings()) {
        const std::wstring prefix(1, static_cast<wchar_t>(wParam));
        // LB_FINDSTRING starts after the index it is given and wraps around, so typing the same
        // letter again steps through the items that begin with it.
        const LRESULT found = SendMessageW(combo->list, LB_FINDSTRING,
                                           static_cast<WPARAM>(combo->CurSel()),
                                           reinterpret_cast<LPARAM>(prefix.c_str()));
        if (found >= 0) combo->Select(static_cast<int>(found));
      }
      return 0;
    case WM_SETTEXT:
      if (combo->edit != nullptr) return SendMessageW(combo->edit, message, wParam, lParam);
      {
        // Without an edit, setting the text means selecting the item with that text, searched from
        // the top. If there is none the call fails and the selection stays.
        const LRESULT found = SendMessageW(combo->list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
        if (found < 0) return CB_ERR;
        SendMessageW(combo->list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
        combo->ShowSelection();
        return TRUE;
      }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (combo->edit != nullptr) return SendMessageW(combo->edit, message, wParam, lParam);
      const int sel = combo->CurSel();
      const std::wstring text = sel >= 0 ? combo->ItemText(sel) : std::wstring();
      if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
      // A size of 0 has to leave here, since the subtraction below would wrap around to a huge
      // count.
      if (wParam == 0 || lParam == 0) return 0;
      // Keeps room for the null: with a size of 5, "Orange" is cut to "Oran" and the result is 4.
      const std::size_t count = std::min(text.size(), static_cast<std::size_t>(wParam) - 1);
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      std::copy_n(text.begin(), count, buffer);
      buffer[count] = L'\0';
      return static_cast<LRESULT>(count);
    }
  }
  return HandleComboMessage(*combo, message, wParam, lParam);
}

}  // namespace

void RegisterComboBoxClass() {
  // Without CS_DBLCLKS there would be no WM_LBUTTONDBLCLK. The redraw styles repaint the whole
  // control when its size changes, as the button moves with the right edge.
  RegisterControlClass(L"ComboBox", ComboBoxProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr);
}

void ComboListNotify(HWND comboWindow, int code) {
  Combo* combo = ComboOf(comboWindow);
  if (combo == nullptr) return;
  // A simple combo box's list reports the person's picks at once.
  if (combo->kind == Kind::kSimple && code == LBN_SELCHANGE) {
    combo->ShowSelection();
    combo->Notify(CBN_SELCHANGE);
  } else if (combo->kind == Kind::kSimple && code == LBN_DBLCLK) {
    combo->Notify(CBN_DBLCLK);
  }
}

LRESULT ComboListMouse(HWND comboWindow, HWND list, UINT message, WPARAM, LPARAM lParam) {
  Combo* combo = ComboOf(comboWindow);
  if (combo == nullptr) return 0;
  const POINT p = PointOf(lParam);
  RECT client{};
  GetClientRect(list, &client);
  // While the list has the capture, points outside it arrive here as well.
  const bool inside = Contains(client, p);
  if (combo->kind == Kind::kSimple) {
    // An ordinary list: select on press, like a list box.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
      const int index = ComboListItemAt(list, p);
      // A press below the last item or on the item already selected changes nothing and is not
      // reported.
      if (index >= 0 && index != combo->CurSel()) {
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        combo->ShowSelection();
        combo->Notify(CBN_SELCHANGE);
      }
      if (message == WM_LBUTTONDBLCLK) combo->Notify(CBN_DBLCLK);
    }
    return 0;
  }
  if (!combo->dropped) return 0;
  switch (message) {
    case WM_MOUSEMOVE:
      if (inside) ComboListHover(list, ComboListItemAt(list, p));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!inside) {
        // A press outside the list closes it; on the combo box's own button
        // it closes it the way a second click on the button does.
        POINT screen = p;
        ClientToScreen(list, &screen);
        POINT local = screen;
        ScreenToClient(comboWindow, &local);
        // The capture brings a press on the combo box's button here instead of to the combo box,
        // so it closes the list without dropping it again. The button accepts the selection; a
        // press elsewhere cancels it.
        combo->CloseUp(Contains(combo->ButtonRect(), local));
      }
      return 0;
    case WM_LBUTTONUP: {
      // A release outside the list leaves it open, as when the click that dropped it ends over the
      // button. Releasing over an item picks it, so press, drag and release works in one go.
      const int index = inside ? ComboListItemAt(list, p) : -1;
      if (index >= 0) {
        // CloseUp accepts whatever the list has selected, so the list is told of the item under
        // the pointer first.
        ComboListHover(list, index);
        combo->CloseUp(true);
      }
      combo->pressedToDrop = false;
      return 0;
    }
    default:
      return 0;
  }
}

// Gives a key pressed in the list to the combo box. Whether Key took it is not passed on; the
// answer is 0 either way.
LRESULT ComboListKey(HWND comboWindow, int vk) {
  Combo* combo = ComboOf(comboWindow);
  if (combo != nullptr) combo->Key(vk);
  return 0;
}

}  // namespace orvex::controls
