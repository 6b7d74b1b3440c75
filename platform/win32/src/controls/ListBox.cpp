// The list box ("ListBox") and a combo box's list ("ComboLBox").
//
// A combo box's list is a list box that reports to the combo box instead of
// its parent: owner drawing and colours are asked of the combo box's parent on
// the combo box's behalf, and picks go to the combo box (ListBoxInternal.h).

#include <algorithm>
#include <memory>
#include <string>

#include "ControlSupport.h"
#include "ListBoxInternal.h"
#include "ListBoxModel.h"
#include "ScrollState.h"
#include "win32/Unsupported.h"

namespace orvex::controls {
namespace {

// The text's left inset in pixels. It applies only to items drawn here, since owner-drawn items
// receive the full rectangle.
constexpr int kTextMargin = 2;
// Items scrolled for one wheel notch.
constexpr int kWheelLines = 3;

// The order of the tests settles styles that combine: LBS_NOSEL wins over everything, and a list
// with both LBS_EXTENDEDSEL and LBS_MULTIPLESEL is extended.
SelectionMode ModeOf(DWORD style) {
  if (style & LBS_NOSEL) return SelectionMode::kNone;
  if (style & LBS_EXTENDEDSEL) return SelectionMode::kExtended;
  if (style & LBS_MULTIPLESEL) return SelectionMode::kMultiple;
  return SelectionMode::kSingle;
}

// The state behind one list window, created at WM_NCCREATE and deleted at WM_NCDESTROY. The model
// holds the items, selection, caret and top index; this struct adds pixels, scrolling,
// notifications and painting. Input goes through Click, KeyDown or TypeAhead to the model, then to
// Invalidate, and last to Notify, so the owner hears of a change once the model already has it.
// Scrolling is by whole items: the top index is the only scroll position, and every y coordinate
// is summed from it.
struct ListBox {
  HWND hwnd = nullptr;
  // The style as it was at creation. It is not read again from the window, so later changes to the
  // window's style bits are not seen here.
  DWORD style = 0;
  bool comboList = false;
  // Comes from the creation parameter, and is set right after construction. It stays null for a
  // plain list box.
  HWND combo = nullptr;  // the combo box of a combo list
  ListBoxModel model;
  HFONT font = nullptr;
  // The height of every item unless the list is LBS_OWNERDRAWVARIABLE, where each item carries its
  // own. WM_CREATE replaces this starting value with the font's height or the owner's measure.
  int itemHeight = 13;
  bool focused = false;
  bool tracking = false;  // button held since a press inside
  // Set by WM_SETREDRAW. It holds back Invalidate and the redrawing of the scroll bar, while the
  // model and the scroll values keep changing.
  bool noRedraw = false;

  ListBox(HWND h, DWORD s, bool isCombo)
      : hwnd(h), style(s), comboList(isCombo),
        model(ModeOf(s), (s & LBS_SORT) != 0) {}

  bool OwnerDraw() const { return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
  bool Variable() const { return (style & LBS_OWNERDRAWVARIABLE) != 0; }
  // An owner-drawn list without LBS_HASSTRINGS keeps only a data value per item. The lParam of the
  // add, insert and find messages is then that value, not a pointer to text.
  bool HasStrings() const { return !OwnerDraw() || (style & LBS_HASSTRINGS) != 0; }
  // A plain list box is silent without LBS_NOTIFY. A combo list reports regardless, because the
  // combo box depends on it.
  bool Notifies() const { return comboList || (style & LBS_NOTIFY) != 0; }

  // Who hears owner drawing, colours and notifications.
  HWND Owner() const { return comboList ? GetParent(combo) : GetParent(hwnd); }
  // The window whose control ID and handle go into the owner-draw structures, and whose enabled
  // state decides the greying. For a combo list this is the combo box, so its parent never has to
  // know of the list window.
  HWND Identity() const { return comboList ? combo : hwnd; }
  UINT CtlType() const { return comboList ? ODT_COMBOBOX : ODT_LISTBOX; }

  // An index outside the list falls back to itemHeight, which lets LB_GETITEMRECT answer for item
  // 0 of an empty list.
  int HeightOf(int index) const {
    if (Variable() && model.Valid(index)) return model.Item(index).height;
    return itemHeight;
  }
  RECT Client() const {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
  }
  // The item's rectangle in the client area; items above the top index lie
  // above it.
  RECT ItemRect(int index) const {
    RECT client = Client();
    int y = 0;
    if (index >= model.TopIndex()) {
      for (int i = model.TopIndex(); i < index; ++i) y += HeightOf(i);
    } else {
      // Walking back from the top index gives negative coordinates: with the top at 5 and items 13
      // high, item 3 starts at y = -26.
      for (int i = index; i < model.TopIndex(); ++i) y -= HeightOf(i);
    }
    return RECT{client.left, y, client.right, y + HeightOf(index)};
  }
  // With one common height this is a division and does not depend on how many items exist: a
  // client area 100 high with items of 13 gives 7. With variable heights it counts the whole items
  // that fit from the current top, so the result can change as the list scrolls. It is at least 1,
  // so paging and scrolling always have a step to work with.
  int VisibleCount() const {
    const RECT client = Client();
    int y = 0;
    int n = 0;
    for (int i = model.TopIndex(); i < model.Count(); ++i) {
      y += HeightOf(i);
      if (y > client.bottom) break;
      ++n;
    }
    if (!Variable()) return std::max(1, static_cast<int>(client.bottom / std::max(1, itemHeight)));
    return std::max(1, n);
  }
  // The item at a client point; -1 outside the items.
  int ItemAt(POINT p) const {
    const RECT client = Client();
    // A negative y is rejected here because the loop below would otherwise report the top item for
    // it.
    if (p.x < client.left || p.x >= client.right || p.y < 0) return -1;
    int y = 0;
    for (int i = model.TopIndex(); i < model.Count(); ++i) {
      y += HeightOf(i);
      if (p.y < y) return i;
    }
    return -1;
  }
  // Like ItemAt, but clamped to the first or last visible item.
  int NearestItem(POINT p) const {
    // The only case that gives -1, so callers need to check for an empty list alone.
    if (model.Count() == 0) return -1;
    // Above the client area the answer is the item just before the top one. A drag held there
    // therefore moves up one item per mouse move, as MoveTo scrolls that item into view.
    if (p.y < 0) return std::max(0, model.TopIndex() - 1);
    // The x coordinate is replaced by the left edge, so a drag that strays sideways still follows
    // the rows.
    const int at = ItemAt(POINT{Client().left, p.y});
    if (at >= 0) return at;
    // Reached only when the point is below the end of the last item. In a list of 3 items with
    // room for 7, this gives min(2, 7) = 2.
    return std::min(model.Count() - 1, model.TopIndex() + VisibleCount());
  }

  void Invalidate() {
    if (!noRedraw) InvalidateRect(hwnd, nullptr, TRUE);
  }

  // Call this after anything that alters the item count, the heights, the client size or the top
  // index, since the scroll bar keeps its own copy of these values.
  void UpdateScroll() {
    if ((style & WS_VSCROLL) == 0) return;
    // The range ends at the last index and the page is the visible count, so the system stops the
    // thumb at the same place SetTop does. With 20 items and 8 visible the range is 0 to 19, and
    // the last position is 19 - 8 + 1 = 12, equal to 20 - 8.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0,
                    std::max(0, model.Count() - 1), static_cast<UINT>(VisibleCount()),
                    model.TopIndex(), 0};
    if (style & LBS_DISABLENOSCROLL) info.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(hwnd, SB_VERT, &info, !noRedraw);
  }

  // Scrolling by the person and by messages ends up here. The index is clamped so that the last
  // page stays filled, so callers may pass values out of range, such as top - page or the item
  // count.
  void SetTop(int index) {
    const int maxTop = std::max(0, model.Count() - VisibleCount());
    index = std::clamp(index, 0, maxTop);
    // Skips the repaint when the list is already at its limit or in place.
    if (index == model.TopIndex()) return;
    model.SetTopIndex(index);
    UpdateScroll();
    Invalidate();
  }

  void EnsureVisible(int index) {
    if (!model.Valid(index)) return;
    if (index < model.TopIndex()) {
      SetTop(index);
    } else if (index >= model.TopIndex() + VisibleCount()) {
      // Scrolls just far enough to make the item the last visible one: for item 12 with 5 visible
      // the top becomes 8, which shows 8 to 12.
      SetTop(index - VisibleCount() + 1);
    }
  }

  // Called for picks, focus and double clicks by the person. The LB_ messages that change the
  // selection do not call it, so a program is not told of its own changes.
  void Notify(int code) {
    if (!Notifies()) return;
    if (comboList) {
      ComboListNotify(combo, code);
    } else {
      NotifyCommand(hwnd, code);
    }
  }

  // Asks the owner for a height. An index of -1 measures the common height of a fixed owner-drawn
  // list and stores it in itemHeight; a real index stores the answer in that item, which must
  // already be in the model.
  void Measure(int index) {
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = CtlType();
    measure.CtlID = static_cast<UINT>(GetDlgCtrlID(Identity()));
    // The unsigned itemID cannot carry -1, so the common measure is sent as item 0.
    measure.itemID = static_cast<UINT>(std::max(index, 0));
    measure.itemWidth = static_cast<UINT>(Client().right);
    // Filled in beforehand so that an owner that does not answer leaves a usable height.
    measure.itemHeight = static_cast<UINT>(FontHeight(ControlFont(font)));
    if (model.Valid(index)) measure.itemData = model.Item(index).data;
    SendMessageW(Owner(), WM_MEASUREITEM, static_cast<WPARAM>(measure.CtlID),
                 reinterpret_cast<LPARAM>(&measure));
    if (index < 0) {
      itemHeight = static_cast<int>(measure.itemHeight);
    } else {
      model.Item(index).height = static_cast<int>(measure.itemHeight);
    }
  }

  // Tells the owner that an item's data is going away, so it can free what it attached. It must
  // run while the item is still in the model, because the data and index are read from there.
  void DeleteNotice(int index) {
    if (!OwnerDraw() || !model.Valid(index)) return;
    DELETEITEMSTRUCT notice{};
    notice.CtlType = CtlType();
    notice.CtlID = static_cast<UINT>(GetDlgCtrlID(Identity()));
    notice.itemID = static_cast<UINT>(index);
    notice.hwndItem = Identity();
    notice.itemData = model.Item(index).data;
    SendMessageW(Owner(), WM_DELETEITEM, static_cast<WPARAM>(notice.CtlID),
                 reinterpret_cast<LPARAM>(&notice));
  }

  // ---- Messages that change the items

  LRESULT AddOrInsert(int index, LPARAM lParam, bool add) {
    std::wstring text;
    ULONG_PTR data = 0;
    if (HasStrings()) {
      if (lParam != 0) text = reinterpret_cast<LPCWSTR>(lParam);
    } else {
      data = static_cast<ULONG_PTR>(lParam);
      if ((style & LBS_SORT) && add) {
        OrvexUnsupported("LB_ADDSTRING", "sorting an owner-drawn list without strings");
      }
    }
    // The index is used only for an insertion. For an addition the model picks the place and
    // returns it, so the code below must go by `at`.
    const int at = add ? model.Add(std::move(text), data) : model.Insert(index, std::move(text), data);
    if (at < 0) return LB_ERR;
    // Has to come before UpdateScroll, which adds up the item heights to find the page size.
    if (Variable()) Measure(at);
    UpdateScroll();
    Invalidate();
    return at;
  }

  LRESULT DeleteItem(int index) {
    if (!model.Valid(index)) return LB_ERR;
    // Sent before the deletion, which would otherwise remove the data the notice carries.
    DeleteNotice(index);
    const int left = model.Delete(index);
    UpdateScroll();
    Invalidate();
    return left;
  }

  void ResetItems() {
    // The notices go out for all items before the reset, so each index still matches its item.
    for (int i = 0; i < model.Count(); ++i) DeleteNotice(i);
    model.Reset();
    UpdateScroll();
    Invalidate();
  }

  // There is no buffer size in the message, so the caller must supply room for the text plus its
  // terminator, or for one ULONG_PTR if the list has no strings. LB_GETTEXTLEN gives the length
  // needed, without the terminator.
  LRESULT GetText(int index, LPWSTR buffer) const {
    if (!model.Valid(index) || buffer == nullptr) return LB_ERR;
    if (!HasStrings()) {
      *reinterpret_cast<ULONG_PTR*>(buffer) = model.Item(index).data;
      return static_cast<LRESULT>(sizeof(ULONG_PTR));
    }
    const std::wstring& text = model.Item(index).text;
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = L'\0';
    return static_cast<LRESULT>(text.size());
  }

  LRESULT Find(int start, LPARAM lParam, bool exact) const {
    if (!HasStrings()) {
      // Without strings the items' data are compared.
      for (int step = 1; step <= model.Count(); ++step) {
        // The search begins after `start` and wraps round, testing `start` itself last. With 4
        // items and a start of 2 the order is 3, 0, 1, 2; a start of -1 begins at 0. An empty list
        // never enters the loop, so there is no division by zero.
        const int index = (std::max(start, -1) + step) % model.Count();
        if (model.Item(index).data == static_cast<ULONG_PTR>(lParam)) return index;
      }
      return LB_ERR;
    }
    const std::wstring text = lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"";
    return model.Find(start, text, exact);
  }

  // ---- Selection by the person

  // Moves the caret (and, by the mode, the selection) to `index`.
  void MoveTo(int index, bool shift, bool ctrl) {
    if (model.Count() == 0) return;
    // Keys can ask for positions past either end, such as caret - page, and land on the first or
    // last item.
    index = std::clamp(index, 0, model.Count() - 1);
    bool changed = false;
    switch (model.Mode()) {
      case SelectionMode::kNone:
        model.SetCaret(index);
        break;
      case SelectionMode::kSingle:
        changed = model.SelectOnly(index);
        break;
      case SelectionMode::kMultiple:
        // In this mode moving the caret leaves the selection alone; Space or a click toggles the
        // item.
        model.SetCaret(index);
        break;
      case SelectionMode::kExtended:
        if (shift) {
          changed = model.SelectFromAnchor(index, ctrl);
        } else if (ctrl) {
          // With Ctrl only the caret moves, so the person can reach another item and toggle it
          // with Space without losing the selection.
          model.SetCaret(index);
        } else {
          changed = model.SelectOnly(index);
        }
        break;
    }
    // Unlike Click, which acts on an item already under the pointer, this can land outside the
    // view and has to scroll.
    EnsureVisible(index);
    Invalidate();
    if (changed) Notify(LBN_SELCHANGE);
  }

  void Click(POINT p, WPARAM keys) {
    const int index = ItemAt(p);
    // A click in the empty space below the items keeps the selection as it is.
    if (index < 0) return;
    const bool shift = (keys & MK_SHIFT) != 0;
    const bool ctrl = (keys & MK_CONTROL) != 0;
    bool changed = false;
    switch (model.Mode()) {
      case SelectionMode::kNone:
        model.SetCaret(index);
        break;
      case SelectionMode::kSingle:
        changed = model.SelectOnly(index);
        break;
      case SelectionMode::kMultiple:
        model.Toggle(index);
        // A toggle always changes the selection, so the notification needs no test, unlike the
        // calls that report whether anything changed.
        changed = true;
        break;
      case SelectionMode::kExtended:
        if (shift) {
          changed = model.SelectFromAnchor(index, ctrl);
        } else if (ctrl) {
          model.Toggle(index);
          changed = true;
        } else {
          changed = model.SelectOnly(index);
        }
        break;
    }
    Invalidate();
    if (changed) Notify(LBN_SELCHANGE);
  }

  void KeyDown(int vk) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const int caret = std::max(model.Caret(), model.CurSel());
    // One item less than the view, so a row from the previous page stays visible.
    const int page = std::max(1, VisibleCount() - 1);
    switch (vk) {
      case VK_UP:
        // With no current item the first arrow key, up or down, goes to item 0.
        MoveTo(caret < 0 ? 0 : caret - 1, shift, ctrl);
        break;
      case VK_DOWN:
        MoveTo(caret < 0 ? 0 : caret + 1, shift, ctrl);
        break;
      case VK_PRIOR:
        MoveTo(caret - page, shift, ctrl);
        break;
      case VK_NEXT:
        MoveTo(caret + page, shift, ctrl);
        break;
      case VK_HOME:
        MoveTo(0, shift, ctrl);
        break;
      case VK_END:
        MoveTo(model.Count() - 1, shift, ctrl);
        break;
      case VK_SPACE:
        // Space toggles in a multiple-selection list, but needs Ctrl in an extended one.
        if (model.MultiSelect() && model.Valid(model.Caret()) &&
            (model.Mode() == SelectionMode::kMultiple || ctrl)) {
          model.Toggle(model.Caret());
          Invalidate();
          Notify(LBN_SELCHANGE);
        }
        break;
      default:
        break;
    }
  }

  // Jumps to an item matching the typed character, searching from the caret. Each character is a
  // search of its own; earlier ones are not gathered into a longer prefix.
  void TypeAhead(wchar_t c) {
    if (!HasStrings() || model.Count() == 0) return;
    const int found = model.Find(model.Caret(), std::wstring(1, c), false);
    if (found >= 0) MoveTo(found, false, false);
  }

  void Scroll(int code) {
    const int top = model.TopIndex();
    const int page = std::max(1, VisibleCount() - 1);
    switch (code) {
      case SB_LINEUP: SetTop(top - 1); break;
      case SB_LINEDOWN: SetTop(top + 1); break;
      case SB_PAGEUP: SetTop(top - page); break;
      case SB_PAGEDOWN: SetTop(top + page); break;
      case SB_TOP: SetTop(0); break;
      // The count is one past the last index; SetTop brings it back to the last full page.
      case SB_BOTTOM: SetTop(model.Count()); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: {
        // The position is fetched from the scroll bar because the message carries only 16 bits of
        // it, too few for long lists.
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(hwnd, SB_VERT, &info);
        SetTop(info.nTrackPos);
        break;
      }
      default:
        break;
    }
  }

  // ---- Painting

  void PaintItem(HDC hdc, int index, const RECT& rect) {
    const ListItem& item = model.Item(index);
    const bool selected = model.GetSel(index) > 0;
    // The focus mark follows the caret where several items can be selected, and the selection
    // itself otherwise.
    const bool caretHere = focused && index == (model.MultiSelect() ? model.Caret() : model.CurSel());
    const bool enabled = IsWindowEnabled(Identity()) != FALSE;
    if (OwnerDraw()) {
      DRAWITEMSTRUCT draw{};
      draw.CtlType = CtlType();
      draw.CtlID = static_cast<UINT>(GetDlgCtrlID(Identity()));
      draw.itemID = static_cast<UINT>(index);
      draw.itemAction = ODA_DRAWENTIRE;
      draw.itemState = (selected ? ODS_SELECTED : 0) | (caretHere ? ODS_FOCUS : 0) |
                       (enabled ? 0 : ODS_DISABLED);
      draw.hwndItem = Identity();
      draw.hDC = hdc;
      draw.rcItem = rect;
      draw.itemData = item.data;
      SendMessageW(Owner(), WM_DRAWITEM, static_cast<WPARAM>(draw.CtlID),
                   reinterpret_cast<LPARAM>(&draw));
      // The owner draws the whole item, including selection and focus, so nothing is added on top.
      return;
    }
    // Restored after the text so that the next item starts from the colour set up in Paint, not
    // from this item's highlight or grey.
    const COLORREF oldText = GetTextColor(hdc);
    if (selected) {
      FillRect(hdc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!enabled) {
      SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    }
    RECT textRect = rect;
    textRect.left += kTextMargin;
    // DT_NOPREFIX shows an ampersand as written instead of turning it into an underline.
    DrawTextW(hdc, item.text.c_str(), static_cast<int>(item.text.size()), &textRect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                  ((style & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0));
    SetTextColor(hdc, oldText);
    // DrawFocusRect inverts pixels, so it comes last, over the finished item, and only once per
    // paint.
    if (caretHere) DrawFocusRect(hdc, &rect);
  }

  void Paint() {
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(hwnd, &ps);
    const RECT client = Client();
    HGDIOBJ oldFont = SelectObject(hdc, ControlFont(font));
    // Keeps the text from painting its own background over the highlight.
    SetBkMode(hdc, TRANSPARENT);
    HBRUSH brush = ControlBrush(comboList ? combo : hwnd, WM_CTLCOLORLISTBOX, hdc, COLOR_WINDOW);
    FillRect(hdc, &client, brush);
    int y = 0;
    // Stops at the first item that starts below the client area, so an item cut off by the bottom
    // edge is still drawn.
    for (int i = model.TopIndex(); i < model.Count() && y < client.bottom; ++i) {
      const RECT rect{client.left, y, client.right, y + HeightOf(i)};
      PaintItem(hdc, i, rect);
      y = rect.bottom;
    }
    // An empty list shows its focus where the first item would be.
    if (focused && model.Count() == 0 && !OwnerDraw()) {
      const RECT rect{client.left, 0, client.right, itemHeight};
      DrawFocusRect(hdc, &rect);
    }
    SelectObject(hdc, oldFont);
    EndPaint(hwnd, &ps);
  }
};

// Answers the LB_ messages for both window classes and hands unknown messages to the default
// procedure. Indexes arrive in pointer-sized parameters and are cast to int, so -1 survives the
// trip.
LRESULT HandleListMessage(ListBox& list, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = list.hwnd;
  ListBoxModel& model = list.model;
  switch (message) {
    case LB_ADDSTRING:
      return list.AddOrInsert(-1, lParam, true);
    case LB_INSERTSTRING:
      return list.AddOrInsert(static_cast<int>(wParam), lParam, false);
    case LB_DELETESTRING:
      return list.DeleteItem(static_cast<int>(wParam));
    case LB_RESETCONTENT:
      list.ResetItems();
      return 0;
    case LB_GETCOUNT:
      return model.Count();
    case LB_GETTEXT:
      return list.GetText(static_cast<int>(wParam), reinterpret_cast<LPWSTR>(lParam));
    case LB_GETTEXTLEN: {
      const int index = static_cast<int>(wParam);
      if (!model.Valid(index)) return LB_ERR;
      return list.HasStrings() ? static_cast<LRESULT>(model.Item(index).text.size())
                               : static_cast<LRESULT>(sizeof(ULONG_PTR));
    }
    case LB_GETITEMDATA: {
      const int index = static_cast<int>(wParam);
      return model.Valid(index) ? static_cast<LRESULT>(model.Item(index).data) : LB_ERR;
    }
    case LB_SETITEMDATA: {
      const int index = static_cast<int>(wParam);
      if (!model.Valid(index)) return LB_ERR;
      model.Item(index).data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    }
    case LB_FINDSTRING:
      return list.Find(static_cast<int>(wParam), lParam, false);
    case LB_FINDSTRINGEXACT:
      return list.Find(static_cast<int>(wParam), lParam, true);
    case LB_SELECTSTRING: {
      const LRESULT found = list.Find(static_cast<int>(wParam), lParam, false);
      // A multiple-selection list only reports the match and leaves its selection unchanged.
      if (found < 0 || model.MultiSelect()) return found < 0 ? LB_ERR : found;
      model.SetCurSel(static_cast<int>(found));
      list.EnsureVisible(static_cast<int>(found));
      list.Invalidate();
      return found;
    }
    case LB_SETCURSEL: {
      const LRESULT result = model.SetCurSel(static_cast<int>(wParam));
      // A negative result has no item to scroll to, but the list is still repainted below.
      if (result >= 0) list.EnsureVisible(static_cast<int>(result));
      list.Invalidate();
      return result;
    }
    case LB_GETCURSEL:
      return model.CurSel();
    case LB_SETSEL: {
      const LRESULT result = model.SetSel(wParam != 0, static_cast<int>(lParam));
      // A negative lParam names no single item, so the caret and anchor stay where they were.
      if (result == 0 && lParam >= 0) {
        model.SetCaret(static_cast<int>(lParam));
        model.SetAnchor(static_cast<int>(lParam));
      }
      list.Invalidate();
      return result;
    }
    case LB_GETSEL:
      return model.GetSel(static_cast<int>(wParam));
    case LB_GETSELCOUNT:
      return model.SelCount();
    case LB_GETSELITEMS:
      if (lParam == 0) return LB_ERR;
      return model.SelItems(static_cast<int>(wParam), reinterpret_cast<int*>(lParam));
    case LB_SELITEMRANGE: {
      // The 16-bit halves of lParam hold the first and last index, so this form reaches no further
      // than 65535; LB_SELITEMRANGEEX takes full integers.
      const LRESULT result = model.SelRange(wParam != 0, LOWORD(static_cast<DWORD_PTR>(lParam)),
                                            HIWORD(static_cast<DWORD_PTR>(lParam)));
      list.Invalidate();
      return result;
    }
    case LB_SELITEMRANGEEX: {
      const int first = static_cast<int>(wParam);
      const int last = static_cast<int>(lParam);
      // The order of the ends carries the meaning: 2 to 5 selects those items, 5 to 2 deselects
      // the same ones.
      const LRESULT result = first <= last ? model.SelRange(true, first, last)
                                           : model.SelRange(false, last, first);
      list.Invalidate();
      return result;
    }
    case LB_GETTOPINDEX:
      return model.TopIndex();
    case LB_SETTOPINDEX:
      // Index 0 is accepted even in an empty list.
      if (!model.Valid(static_cast<int>(wParam)) && wParam != 0) return LB_ERR;
      list.SetTop(static_cast<int>(wParam));
      return 0;
    case LB_GETCARETINDEX:
      return model.MultiSelect() ? model.Caret() : model.CurSel();
    case LB_SETCARETINDEX:
      if (!model.Valid(static_cast<int>(wParam))) return LB_ERR;
      model.SetCaret(static_cast<int>(wParam));
      list.EnsureVisible(static_cast<int>(wParam));
      list.Invalidate();
      return 0;
    case LB_GETANCHORINDEX:
      return model.Anchor();
    case LB_SETANCHORINDEX:
      if (!model.Valid(static_cast<int>(wParam))) return LB_ERR;
      model.SetAnchor(static_cast<int>(wParam));
      return 0;
    case LB_GETITEMHEIGHT:
      return list.Variable() ? (model.Valid(static_cast<int>(wParam))
                                    ? model.Item(static_cast<int>(wParam)).height
                                    : LB_ERR)
                             : list.itemHeight;
    case LB_SETITEMHEIGHT: {
      const int height = LOWORD(static_cast<DWORD_PTR>(lParam));
      // Only heights from 1 to 255 are accepted.
      if (height <= 0 || height > 255) return LB_ERR;
      if (list.Variable()) {
        if (!model.Valid(static_cast<int>(wParam))) return LB_ERR;
        model.Item(static_cast<int>(wParam)).height = height;
      } else {
        list.itemHeight = height;
      }
      list.UpdateScroll();
      list.Invalidate();
      return 0;
    }
    case LB_GETITEMRECT: {
      const int index = static_cast<int>(wParam);
      // Item 0 of an empty list is allowed and gives the rectangle a first item would have.
      if (lParam == 0 || (!model.Valid(index) && !(index == 0 && model.Count() == 0))) {
        return LB_ERR;
      }
      *reinterpret_cast<RECT*>(lParam) = list.ItemRect(index);
      return 1;
    }
    case LB_ITEMFROMPOINT: {
      const POINT p = PointOf(lParam);
      const int at = list.ItemAt(p);
      const bool outside = at < 0;
      const int index = outside ? std::max(0, list.NearestItem(p)) : at;
      // The low word is the item and the high word is 1 when the point hit none. An empty list
      // answers item 0 with the high word set.
      return static_cast<LRESULT>(MAKELONG(index, outside ? 1 : 0));
    }
    case LB_INITSTORAGE:
      // Nothing is reserved; the answer is just the number of items there would be.
      return model.Count() + static_cast<int>(wParam);
    case LB_SETCOUNT:
      OrvexUnsupported("LB_SETCOUNT", "list boxes without data (LBS_NODATA)");
    case LB_DIR:
      OrvexUnsupported("LB_DIR", "directory listings in a list box");
    case LB_ADDFILE:
      OrvexUnsupported("LB_ADDFILE", "directory listings in a list box");
    case LB_SETTABSTOPS:
      return TRUE;
    case LB_SETHORIZONTALEXTENT:
    case LB_SETCOLUMNWIDTH:
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return 0;
  }
  (void)hwnd;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The window procedure shared by both classes. A combo list hands mouse buttons, mouse moves and
// keys to the combo box before any local handling, while painting, scrolling and the LB_ messages
// work the same for both.
LRESULT ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool comboList) {
  ListBox* list = StateOf<ListBox>(hwnd);
  // Windows sends some messages before WM_NCCREATE, when there is no state yet; they get the
  // default treatment.
  if (list == nullptr) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      DWORD style = static_cast<DWORD>(create->style);
      if ((style & LBS_MULTICOLUMN) != 0) {
        OrvexUnsupported("CreateWindowExW", "multi-column list boxes (LBS_MULTICOLUMN)");
      }
      if (style & LBS_NODATA) {
        OrvexUnsupported("CreateWindowExW", "list boxes without data (LBS_NODATA)");
      }
      auto* created = new ListBox(hwnd, style, comboList);
      // A combo list must be created with its combo box's handle as the creation parameter.
      if (comboList) created->combo = reinterpret_cast<HWND>(create->lpCreateParams);
      SetStateOf(hwnd, created);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  switch (message) {
    case WM_CREATE:
      list->itemHeight = FontHeight(ControlFont(list->font));
      // Only a fixed owner-drawn list is measured at creation. Variable items are measured one by
      // one as they are added.
      if (list->OwnerDraw() && !list->Variable()) list->Measure(-1);
      list->UpdateScroll();
      return 0;
    case WM_NCDESTROY: {
      // The owner gets its delete notices while the items and state still exist. The window's
      // pointer is then cleared before the delete, so a later message finds no state instead of
      // freed memory.
      for (int i = 0; i < list->model.Count(); ++i) list->DeleteNotice(i);
      SetStateOf<ListBox>(hwnd, nullptr);
      delete list;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_SETFONT:
      list->font = reinterpret_cast<HFONT>(wParam);
      // An owner-drawn list keeps the height its owner measured or set.
      if (!list->OwnerDraw()) list->itemHeight = FontHeight(ControlFont(list->font));
      list->UpdateScroll();
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) list->Invalidate();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(list->font);
    case WM_SETREDRAW:
      list->noRedraw = wParam == 0;
      // Changes made while drawing was off were not shown, so turning it on refreshes both the
      // scroll bar and the items.
      if (!list->noRedraw) {
        list->UpdateScroll();
        list->Invalidate();
      }
      return 0;
    case WM_SIZE:
      list->UpdateScroll();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted with the items
    case WM_PAINT:
      list->Paint();
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      list->focused = true;
      list->Invalidate();
      list->Notify(LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      list->focused = false;
      list->Invalidate();
      list->Notify(LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (comboList) return ComboListMouse(list->combo, hwnd, message, wParam, lParam);
      if (GetFocus() != hwnd) SetFocus(hwnd);
      SetCapture(hwnd);
      // Set after SetCapture, because a WM_CAPTURECHANGED reaching this window clears the flag.
      list->tracking = true;
      list->Click(PointOf(lParam), wParam);
      if (message == WM_LBUTTONDBLCLK) list->Notify(LBN_DBLCLK);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (comboList) return ComboListMouse(list->combo, hwnd, message, wParam, lParam);
      if (list->tracking && GetCapture() == hwnd &&
          (list->model.Mode() == SelectionMode::kSingle ||
           list->model.Mode() == SelectionMode::kExtended)) {
        const int index = list->NearestItem(PointOf(lParam));
        const int current = list->model.Mode() == SelectionMode::kSingle ? list->model.CurSel()
                                                                          : list->model.Caret();
        // Most moves stay within one item; skipping them avoids needless repaints.
        if (index >= 0 && index != current) {
          // In extended mode the drag acts like Shift and stretches the selection from the anchor
          // set by the press. In single mode the selection simply follows the pointer.
          list->MoveTo(index, list->model.Mode() == SelectionMode::kExtended, false);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (comboList) return ComboListMouse(list->combo, hwnd, message, wParam, lParam);
      if (list->tracking) {
        // Cleared first, since ReleaseCapture sends WM_CAPTURECHANGED back to this window before
        // it returns.
        list->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      list->tracking = false;
      return 0;
    case WM_MOUSEWHEEL: {
      const int delta = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(wParam)));
      // Turning the wheel away from the person gives a positive delta and lowers the top index: a
      // delta of 120 with the top at 10 gives 10 - 1 * 3 = 7.
      list->SetTop(list->model.TopIndex() - delta / WHEEL_DELTA * kWheelLines);
      return 0;
    }
    case WM_VSCROLL:
      list->Scroll(LOWORD(static_cast<DWORD_PTR>(wParam)));
      return 0;
    case WM_KEYDOWN: {
      if (comboList) return ComboListKey(list->combo, static_cast<int>(wParam));
      if (list->style & LBS_WANTKEYBOARDINPUT) {
        const int caret = list->model.MultiSelect() ? list->model.Caret() : list->model.CurSel();
        const LRESULT answer = SendMessageW(
            GetParent(hwnd), WM_VKEYTOITEM,
            MAKEWPARAM(static_cast<WORD>(wParam), static_cast<WORD>(caret)),
            reinterpret_cast<LPARAM>(hwnd));
        // The parent answers -2 when it has dealt with the key itself, and -1 for the usual
        // handling. An index moves to that item first, and the key is then handled from there.
        if (answer == -2) return 0;
        if (answer >= 0) list->MoveTo(static_cast<int>(answer), false, false);
      }
      list->KeyDown(static_cast<int>(wParam));
      return 0;
    }
    case WM_CHAR:
      list->TypeAhead(static_cast<wchar_t>(wParam));
      return 0;
    case WM_SETTEXT:
      // The list shows no window text, so setting it is refused.
      return LB_ERR;
  }
  return HandleListMessage(*list, message, wParam, lParam);
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ListProc(hwnd, message, wParam, lParam, false);
}

LRESULT CALLBACK ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ListProc(hwnd, message, wParam, lParam, true);
}

}  // namespace

// CS_DBLCLKS is needed for Windows to send WM_LBUTTONDBLCLK at all; without it no LBN_DBLCLK would
// go out.
void RegisterListBoxClasses() {
  RegisterControlClass(L"ListBox", ListBoxProc, CS_DBLCLKS, nullptr);
  RegisterControlClass(L"ComboLBox", ComboListProc, CS_DBLCLKS, nullptr);
}

// For the combo box to find the item under the pointer. The point must be in the list's client
// coordinates; -1 means no item or no list state.
int ComboListItemAt(HWND list, POINT clientPoint) {
  ListBox* state = StateOf<ListBox>(list);
  return state ? state->ItemAt(clientPoint) : -1;
}

// Moves the highlight with the pointer without notifying, so hovering is not taken for a pick. An
// index outside the list, such as -1 from ComboListItemAt, keeps the last highlight.
void ComboListHover(HWND list, int index) {
  ListBox* state = StateOf<ListBox>(list);
  if (state == nullptr || !state->model.Valid(index)) return;
  if (state->model.SelectOnly(index)) state->Invalidate();
  state->EnsureVisible(index);
}

// Adds up whole items while they fit, so the list does not end in a cut-off row: with a limit of
// 100 and items of 13 it gives 7 * 13 = 91. The first item counts even if it is taller than the
// limit, and an empty list gets the height of one item.
int ComboListPreferredHeight(HWND list, int maxHeight) {
  ListBox* state = StateOf<ListBox>(list);
  if (state == nullptr) return 0;
  int height = 0;
  for (int i = 0; i < state->model.Count(); ++i) {
    if (height + state->HeightOf(i) > maxHeight && height > 0) break;
    height += state->HeightOf(i);
  }
  return std::max(height, state->itemHeight);
}

}  // namespace orvex::controls
