// The list view ("SysListView32") in the report view.
//
// The header row is drawn by the list view itself (no header window). A left
// press selects (Ctrl toggles, Shift extends from the selection mark) and then
// tells a click from a drag as Windows does while it still handles the press:
// mouse messages already waiting in the queue decide it there (a release:
// NM_CLICK; a move past the drag distance: LVN_BEGINDRAG). When none wait, the
// press is kept and the later release or move decides it.
//
// Check boxes (LVS_EX_CHECKBOXES) are state images 1 (unchecked) and 2
// (checked) of a state image list the list view makes itself; every item has
// one of the two. A left press on an item's state icon, or Space, flips the
// check of that item (Space: of the focused item) without changing the
// selection; the parent hears it as any state change (LVN_ITEMCHANGING, then
// LVN_ITEMCHANGED with LVIF_STATE and the old and new state images).

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CommonControlsInternal.h"
#include "ControlSupport.h"
#include "win32/Text.h"
#include "win32/Unsupported.h"

namespace orvex::controls {
namespace {

// Padding in pixels on both sides of a text. Painting takes these margins off the cell and
// SetColumnWidth adds them when it measures, so the two must change together.
constexpr int kLabelMargin = 2;
constexpr int kSubItemMargin = 6;
constexpr int kHeaderMargin = 6;
// Timer id and delay in milliseconds between the click that may start a label edit and the edit
// itself.
constexpr UINT_PTR kEditTimer = 42;
constexpr UINT kEditDelay = 500;
constexpr int kEditId = 1;
// The check box state images: 1 unchecked, 2 checked.
constexpr UINT kUncheckedImage = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT kCheckedImage = INDEXTOSTATEIMAGEMASK(2);
constexpr int kCheckBoxSize = 16;

// Two pictures of a classic check box on the window colour: unchecked, checked.
HIMAGELIST MakeCheckBoxImages() {
  // Room for two pictures. They are added in the order unchecked, checked, which is what makes
  // state image 1 picture 0 and state image 2 picture 1.
  HIMAGELIST list = ImageList_Create(kCheckBoxSize, kCheckBoxSize, ILC_COLOR32, 2, 0);
  if (list == nullptr) return nullptr;
  for (UINT state : {0u, DFCS_CHECKED}) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(kCheckBoxSize, kCheckBoxSize, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, kCheckBoxSize, kCheckBoxSize};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
    RECT box{2, 2, kCheckBoxSize - 1, kCheckBoxSize - 1};
    DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | state);
    // The bitmap has to leave the device context before ImageList_Add can use it. The image list
    // takes a copy, so the bitmap is deleted afterwards.
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_Add(list, bitmap, nullptr);
    DeleteObject(bitmap);
  }
  return list;
}

struct Column {
  std::wstring text;
  int fmt = LVCFMT_LEFT;
  int cx = 50;
  int image = -1;
};

struct Item {
  std::vector<std::wstring> texts;  // [0] the label, then the sub-items
  bool textCallback = false;
  int image = 0;
  LPARAM lParam = 0;
  UINT state = 0;
  int indent = 0;
};

// The state of one list view window, made at WM_NCCREATE and deleted at WM_NCDESTROY. Many methods
// call the parent through NotifyParent in the middle of a change, and the parent may send messages
// back that alter the items. Indexes are therefore tested again, and items looked up again, after
// several of those calls.
struct ListView {
  HWND hwnd = nullptr;
  std::vector<Column> columns;
  std::vector<Item> items;
  HIMAGELIST imageLists[3] = {nullptr, nullptr, nullptr};
  // The state images the check boxes brought; the list view destroys them.
  HIMAGELIST checkImages = nullptr;
  COLORREF bkColour = CLR_DEFAULT;
  COLORREF textColour = CLR_DEFAULT;
  COLORREF textBkColour = CLR_DEFAULT;
  DWORD exStyle = 0;
  // The fixed end of a Shift range, -1 for none. Insert and Delete renumber it so that it stays on
  // its item.
  int selectionMark = -1;
  int top = 0;       // first row shown
  int hscroll = 0;   // pixels
  HFONT font = nullptr;
  bool focused = false;
  bool noRedraw = false;
  // A press not yet told to be a click or a drag.
  bool pressPending = false;
  bool rightPress = false;
  // Where the press happened, in client coordinates, and what HitTest found there. The click or
  // drag notification reports this place, even when the pointer has moved a little since.
  POINT pressPoint{};
  int pressItem = -1;
  int pressSubItem = 0;
  // The last press was the second of a right double click: its release
  // is left to the default handling, which asks for the context menu.
  bool rightDoublePress = false;
  // Label editing.
  HWND edit = nullptr;
  // The edit control's own window procedure. EditProc passes messages on to it, and EndEdit puts
  // it back.
  WNDPROC editProc = nullptr;
  int editItem = -1;
  // Set while EndEdit runs, so that focus changes it causes do not start it a second time.
  bool editEnding = false;
  int editCandidate = -1;  // a click on the focused item's label waits for the edit timer

  DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
  bool Report() const { return (Style() & LVS_TYPEMASK) == LVS_REPORT; }
  bool SingleSel() const { return (Style() & LVS_SINGLESEL) != 0; }
  bool CheckBoxes() const { return (exStyle & LVS_EX_CHECKBOXES) != 0; }
  int Count() const { return static_cast<int>(items.size()); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  // At least 1: a list without columns still has a label column, which ColumnWidth makes as wide
  // as the client area. Code that indexes the columns vector must test its size instead.
  int ColumnCount() const { return std::max<int>(1, static_cast<int>(columns.size())); }

  HFONT Font() const { return ControlFont(font); }
  int FontHeight() const { return orvex::controls::FontHeight(Font()); }
  // Zero means no header, and the row positions, hit tests and header painting all follow from
  // that.
  int HeaderHeight() const {
    if (!Report() || (Style() & LVS_NOCOLUMNHEADER)) return 0;
    return FontHeight() + 6;
  }
  // The text height plus 2, or the tallest small or state image plus 1 if that is more. With a
  // font height of 13 and 16-pixel images the row is max(15, 17) = 17.
  int ItemHeight() const {
    int height = FontHeight() + 2;
    int cx = 0;
    int cy = 0;
    if (imageLists[LVSIL_SMALL] && ImageList_GetIconSize(imageLists[LVSIL_SMALL], &cx, &cy)) {
      height = std::max(height, cy + 1);
    }
    if (imageLists[LVSIL_STATE] && ImageList_GetIconSize(imageLists[LVSIL_STATE], &cx, &cy)) {
      height = std::max(height, cy + 1);
    }
    return height;
  }
  RECT Client() const {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
  }
  // Counts whole rows: a client height of 200 with a 19-pixel header and 17-pixel rows gives 181 /
  // 17 = 10. The minimum of 1 keeps the scroll limits and paging sensible in a very low window.
  int RowsPerPage() const {
    const RECT c = Client();
    return std::max(1, static_cast<int>((c.bottom - HeaderHeight()) / ItemHeight()));
  }
  int ColumnWidth(int col) const {
    if (columns.empty()) return Client().right;
    return columns[static_cast<std::size_t>(col)].cx;
  }
  int TotalWidth() const {
    int total = 0;
    for (int c = 0; c < ColumnCount(); ++c) total += ColumnWidth(c);
    return total;
  }
  // The column count itself is a legal argument and gives the right edge of the last column. With
  // widths 100 and 60 and hscroll 30, ColumnLeft(2) is 130. The header and the grid lines use
  // this.
  int ColumnLeft(int col) const {
    int x = -hscroll;
    for (int c = 0; c < col; ++c) x += ColumnWidth(c);
    return x;
  }
  // Rows before top get positions above the first shown row, so callers that need an item on
  // screen call EnsureVisible first.
  int RowTop(int i) const { return HeaderHeight() + (i - top) * ItemHeight(); }

  int SmallIconWidth() const {
    int cx = 0;
    int cy = 0;
    return imageLists[LVSIL_SMALL] && ImageList_GetIconSize(imageLists[LVSIL_SMALL], &cx, &cy) ? cx : 0;
  }
  int StateIconWidth() const {
    int cx = 0;
    int cy = 0;
    return imageLists[LVSIL_STATE] && ImageList_GetIconSize(imageLists[LVSIL_STATE], &cx, &cy) ? cx : 0;
  }

  RECT RowBounds(int i) const {
    const int y = RowTop(i);
    return RECT{-hscroll, y, -hscroll + TotalWidth(), y + ItemHeight()};
  }
  // From the left, the first column holds the state image, the indent and the small icon. With
  // 16-pixel images and an indent of 1, unscrolled, the icon runs from 32 to 48. An indent step is
  // one small icon wide, so without a small image list it has no effect.
  RECT IconRect(int i) const {
    const int y = RowTop(i);
    const int left = ColumnLeft(0) + StateIconWidth() + items[static_cast<std::size_t>(i)].indent * SmallIconWidth();
    return RECT{left, y, left + SmallIconWidth(), y + ItemHeight()};
  }
  // The label takes what the images leave of the first column. If the column is narrower than its
  // images, the rectangle is empty rather than reversed.
  RECT LabelRect(int i) const {
    const RECT icon = IconRect(i);
    const int right = ColumnLeft(0) + ColumnWidth(0);
    return RECT{icon.right, icon.top, std::max(icon.right, static_cast<LONG>(right)), icon.bottom};
  }
  RECT CellRect(int i, int col) const {
    const int y = RowTop(i);
    const int left = ColumnLeft(col);
    return RECT{left, y, left + ColumnWidth(col), y + ItemHeight()};
  }

  // A callback label is asked of the parent on each call and not stored. The parent may fill the
  // buffer or point pszText at text of its own; either way the text is copied before this returns.
  // A sub-item that has no text yet reads as empty.
  std::wstring Text(int i, int sub) const {
    const Item& item = items[static_cast<std::size_t>(i)];
    if (sub == 0 && item.textCallback) {
      NMLVDISPINFOW info{};
      wchar_t buffer[260] = {};
      info.item.mask = LVIF_TEXT;
      info.item.iItem = i;
      info.item.iSubItem = sub;
      info.item.pszText = buffer;
      info.item.cchTextMax = 260;
      info.item.lParam = item.lParam;
      NotifyParent(hwnd, &info.hdr, LVN_GETDISPINFOW);
      return info.item.pszText != nullptr ? std::wstring(info.item.pszText) : std::wstring();
    }
    if (sub < 0 || sub >= static_cast<int>(item.texts.size())) return {};
    return item.texts[static_cast<std::size_t>(sub)];
  }

  void Invalidate() {
    if (!noRedraw) InvalidateRect(hwnd, nullptr, TRUE);
  }

  // The scroll range is inclusive, hence Count() - 1. With 30 rows and a page of 10 the bar's last
  // position is 29 - 10 + 1 = 20, the same limit that SetTop applies.
  void UpdateScroll() {
    if (Style() & LVS_NOSCROLL) return;
    const RECT c = Client();
    SCROLLINFO v{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, Count() - 1),
                 static_cast<UINT>(RowsPerPage()), top, 0};
    SetScrollInfo(hwnd, SB_VERT, &v, !noRedraw);
    SCROLLINFO h{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, TotalWidth() - 1),
                 static_cast<UINT>(std::max<LONG>(0, c.right)), hscroll, 0};
    if (Report()) SetScrollInfo(hwnd, SB_HORZ, &h, !noRedraw);
  }

  // Scrolls by whole rows. The limit keeps the last page full: 30 rows at 10 a page stop at top
  // 20. An unchanged position costs no repaint.
  void SetTop(int row) {
    row = std::clamp(row, 0, std::max(0, Count() - RowsPerPage()));
    if (row == top) return;
    top = row;
    UpdateScroll();
    Invalidate();
  }
  void SetHScroll(int x) {
    // Limited so that the right edge of the last column cannot be scrolled further left than the
    // client's right edge; if all columns fit, the position is 0.
    x = std::clamp(x, 0, std::max(0, TotalWidth() - static_cast<int>(Client().right)));
    if (x == hscroll) return;
    hscroll = x;
    UpdateScroll();
    Invalidate();
  }
  // Scrolls as little as possible. An item above the page becomes the first row; one below becomes
  // the last, so with 10 rows, item 12 gives top 3. partialOk accepts the cut-off row right under
  // the page as visible.
  bool EnsureVisible(int i, bool partialOk) {
    if (!Valid(i)) return false;
    const int rows = RowsPerPage();
    if (i < top) {
      SetTop(i);
    } else if (i >= top + rows) {
      const bool partlyShown = i == top + rows && partialOk &&
                               RowTop(i) < Client().bottom;
      if (!partlyShown) SetTop(i - rows + 1);
    }
    return true;
  }

  // ---- State changes with their notifications

  // LVN_ITEMCHANGING (a TRUE answer refuses) and LVN_ITEMCHANGED.
  bool ChangeState(int i, UINT state, UINT mask) {
    Item& item = items[static_cast<std::size_t>(i)];
    // Only the bits in mask change: state 0x1003 with state 0 and mask LVIS_SELECTED (2) becomes
    // 0x1001. When nothing differs the call succeeds without notifying the parent.
    const UINT newState = (item.state & ~mask) | (state & mask);
    if (newState == item.state) return true;
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.uNewState = newState;
    nm.uOldState = item.state;
    nm.uChanged = LVIF_STATE;
    nm.lParam = item.lParam;
    nm.ptAction = POINT{-1, -1};
    if (NotifyParent(hwnd, &nm.hdr, LVN_ITEMCHANGING) != 0) return false;
    // The item is looked up again, because a handler that inserts items can move the vector's
    // storage and leave the reference above dangling.
    items[static_cast<std::size_t>(i)].state = newState;
    NMLISTVIEW changed = nm;
    NotifyParent(hwnd, &changed.hdr, LVN_ITEMCHANGED);
    Invalidate();
    return true;
  }

  // Sets the state of one item (-1: all), keeping one focused item and, with
  // LVS_SINGLESEL, one selected.
  bool SetState(int i, UINT state, UINT mask) {
    if (i == -1) {
      bool ok = true;
      // SetState stands before ok in the expression so that the remaining items are still handled
      // after one refuses.
      for (int j = 0; j < Count(); ++j) ok = SetState(j, state, mask) && ok;
      return ok;
    }
    if (!Valid(i)) return false;
    // The other holders give up the focus before item i gets it. A refusal by one of them does not
    // affect the result, which reports on item i alone.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
      for (int j = 0; j < Count(); ++j) {
        if (j != i && (items[static_cast<std::size_t>(j)].state & LVIS_FOCUSED)) ChangeState(j, 0, LVIS_FOCUSED);
      }
    }
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && SingleSel()) {
      for (int j = 0; j < Count(); ++j) {
        if (j != i && (items[static_cast<std::size_t>(j)].state & LVIS_SELECTED)) ChangeState(j, 0, LVIS_SELECTED);
      }
    }
    return ChangeState(i, state, mask);
  }

  // The focused item is found by its state bit, since no index is kept for it. This means
  // inserting, deleting and sorting need no renumbering here.
  int Focused() const {
    for (int i = 0; i < Count(); ++i) {
      if (items[static_cast<std::size_t>(i)].state & LVIS_FOCUSED) return i;
    }
    return -1;
  }

  // The person's selection of item i (-1: none) by the keys held.
  void SelectByPerson(int i, bool shift, bool ctrl) {
    // A press outside the items clears the selection, but with Ctrl or Shift held it leaves
    // everything as it is.
    if (!Valid(i)) {
      if (!ctrl && !shift) SetState(-1, 0, LVIS_SELECTED);
      return;
    }
    // Ctrl flips this one item and leaves the others. The focus and the selection mark move to it
    // even when it has just been deselected, so a later Shift press extends from here.
    if (ctrl && !SingleSel() && !shift) {
      const bool selected = (items[static_cast<std::size_t>(i)].state & LVIS_SELECTED) != 0;
      SetState(i, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
      SetState(i, LVIS_FOCUSED, LVIS_FOCUSED);
      selectionMark = i;
      return;
    }
    // With the mark at 2, Shift on item 5 selects 2 to 5 and deselects the rest; adding Ctrl keeps
    // the rest. The mark itself does not move, so the next Shift press starts from 2 again.
    if (shift && !SingleSel() && Valid(selectionMark)) {
      const int first = std::min(selectionMark, i);
      const int last = std::max(selectionMark, i);
      for (int j = 0; j < Count(); ++j) {
        const bool want = j >= first && j <= last;
        if (!want && ctrl) continue;
        SetState(j, want ? LVIS_SELECTED : 0, LVIS_SELECTED);
      }
      SetState(i, LVIS_FOCUSED, LVIS_FOCUSED);
      return;
    }
    // The plain case, also reached in a single-selection list or with Shift when there is no valid
    // mark. The others are deselected first, so the parent hears the deselections before the new
    // selection.
    for (int j = 0; j < Count(); ++j) {
      if (j != i && (items[static_cast<std::size_t>(j)].state & LVIS_SELECTED)) SetState(j, 0, LVIS_SELECTED);
    }
    SetState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    selectionMark = i;
  }

  // ---- Check boxes

  // Flips the item's check: state image 1 becomes 2, anything else 1.
  void ToggleCheck(int i) {
    const UINT image = items[static_cast<std::size_t>(i)].state & LVIS_STATEIMAGEMASK;
    SetState(i, image == kUncheckedImage ? kCheckedImage : kUncheckedImage, LVIS_STATEIMAGEMASK);
  }

  // Check boxes on: the list's own state images, every item unchecked that
  // shows none. Off: the items lose their state images and the list view its
  // own state image list.
  void SetCheckBoxes(bool on) {
    if (on) {
      if (checkImages == nullptr) checkImages = MakeCheckBoxImages();
      // A state image list the application has already set keeps its place; the list made here
      // then stays unused until the check boxes are switched off.
      if (imageLists[LVSIL_STATE] == nullptr) imageLists[LVSIL_STATE] = checkImages;
      for (Item& item : items) {
        // Written directly rather than through SetState, so the parent gets no change
        // notifications for this first state.
        if ((item.state & LVIS_STATEIMAGEMASK) == 0) item.state |= kUncheckedImage;
      }
    } else {
      for (Item& item : items) item.state &= ~LVIS_STATEIMAGEMASK;
      // The slot is emptied before the list is destroyed, so that no later painting uses the dead
      // handle. An image list of the application stays in the slot.
      if (imageLists[LVSIL_STATE] == checkImages) imageLists[LVSIL_STATE] = nullptr;
      if (checkImages != nullptr) ImageList_Destroy(checkImages);
      checkImages = nullptr;
    }
  }

  // ---- Hit testing

  // The item and column under a client point; flags as LVM_HITTEST gives them.
  int HitTest(POINT p, UINT* flags, int* subItem) const {
    *flags = LVHT_NOWHERE;
    *subItem = 0;
    const RECT c = Client();
    if (p.y < HeaderHeight() && p.y >= 0) {
      *flags = LVHT_ABOVE;
      return -1;
    }
    if (p.y < 0) {
      *flags = LVHT_ABOVE;
      return -1;
    }
    if (p.y >= c.bottom) {
      *flags = LVHT_BELOW;
      return -1;
    }
    if (p.x < 0) {
      *flags = LVHT_TOLEFT;
      return -1;
    }
    if (p.x >= c.right) {
      *flags = LVHT_TORIGHT;
      return -1;
    }
    // The row under the point: with a 19-pixel header, 17-pixel rows and top 3, y = 60 gives 3 +
    // 41 / 17 = 5. The tests above guarantee that y lies below the header, so the division does
    // not see a negative number.
    const int i = top + (p.y - HeaderHeight()) / ItemHeight();
    if (!Valid(i)) return -1;
    for (int col = 0; col < ColumnCount(); ++col) {
      const RECT cell = CellRect(i, col);
      if (p.x >= cell.left && p.x < cell.right) *subItem = col;
    }
    // To the right of the last column there is no item, even beside a filled row, and the flags
    // stay LVHT_NOWHERE.
    if (p.x >= RowBounds(i).right) return -1;
    // The flags come from the first column's layout. A point left of the icon counts as the state
    // icon if there are state images and as the label otherwise; a point right of the icon counts
    // as the label, with subItem telling the column.
    const RECT icon = IconRect(i);
    if (p.x < icon.left) {
      *flags = StateIconWidth() > 0 ? LVHT_ONITEMSTATEICON : LVHT_ONITEMLABEL;
    } else if (p.x < icon.right) {
      *flags = LVHT_ONITEMICON;
    } else {
      *flags = LVHT_ONITEMLABEL;
    }
    return i;
  }

  // ---- Notifications of the mouse

  LRESULT NotifyClick(UINT code, int item, int subItem, POINT at) {
    // Also sent with item -1 for a click on empty space; lParam then stays 0.
    NMITEMACTIVATE nm{};
    nm.iItem = item;
    nm.iSubItem = subItem;
    nm.ptAction = at;
    if (Valid(item)) nm.lParam = items[static_cast<std::size_t>(item)].lParam;
    if (GetKeyState(VK_SHIFT) < 0) nm.uKeyFlags |= 0x0004;  // LVKF_SHIFT
    if (GetKeyState(VK_CONTROL) < 0) nm.uKeyFlags |= 0x0002;  // LVKF_CONTROL
    return NotifyParent(hwnd, &nm.hdr, code);
  }

  void BeginDrag(bool right) {
    // Needs a valid pressItem, which ResolvePress checks before it calls. The drag is reported
    // from the point of the press, not from where the pointer is now.
    NMLISTVIEW nm{};
    nm.iItem = pressItem;
    nm.ptAction = pressPoint;
    nm.lParam = items[static_cast<std::size_t>(pressItem)].lParam;
    NotifyParent(hwnd, &nm.hdr, right ? LVN_BEGINRDRAG : LVN_BEGINDRAG);
  }

  bool PastDragDistance(POINT p) const {
    return std::abs(p.x - pressPoint.x) > GetSystemMetrics(SM_CXDRAG) ||
           std::abs(p.y - pressPoint.y) > GetSystemMetrics(SM_CYDRAG);
  }

  // The end of a pending press: a release at `p` (click) or a move past the
  // drag distance (drag).
  void ResolvePress(bool released, POINT p) {
    if (!pressPending) return;
    // Cleared before anything is sent. Releasing the capture brings WM_CAPTURECHANGED back into
    // this window, and the parent may run a message loop of its own while it handles the
    // notification; neither may resolve the press again.
    pressPending = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    if (released) {
      const LRESULT handled =
          NotifyClick(rightPress ? NM_RCLICK : NM_CLICK, pressItem, pressSubItem, pressPoint);
      // As on Windows: a right click the parent did not take asks for the
      // context menu, at the release point in screen coordinates.
      if (rightPress && handled == 0) {
        POINT at = p;
        ClientToScreen(hwnd, &at);
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(at.x, at.y));
      }
    } else if (Valid(pressItem)) {
      BeginDrag(rightPress);
    }
  }

  // Looks at the mouse messages already waiting: a release or a drag decides
  // the press while it is still being handled.
  void DetectFromQueue() {
    MSG msg{};
    const UINT up = rightPress ? WM_RBUTTONUP : WM_LBUTTONUP;
    // The message is looked at without being removed, so one that does not concern the press stays
    // in the queue for normal handling. The loop ends when the press is resolved or no mouse
    // message is left.
    while (pressPending && PeekMessageW(&msg, hwnd, WM_MOUSEMOVE, WM_MOUSEWHEEL, PM_NOREMOVE)) {
      if (msg.message == up) {
        // Removed here because this call deals with the release; left in the queue it would arrive
        // once more as an ordinary message.
        PeekMessageW(&msg, hwnd, up, up, PM_REMOVE);
        ResolvePress(true, PointOf(msg.lParam));
      } else if (msg.message == WM_MOUSEMOVE) {
        // A move within the drag distance is dropped and the loop looks at the next message.
        PeekMessageW(&msg, hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
        if (PastDragDistance(PointOf(msg.lParam))) ResolvePress(false, PointOf(msg.lParam));
      } else {
        break;
      }
    }
  }

  // Handles a button going down. Open edits and timers are settled first, then come the header,
  // the check box, the selection and the double click, each of which can end the press early. What
  // is left becomes a pending press.
  void Press(POINT p, bool right, bool doubleClick) {
    rightDoublePress = right && doubleClick;
    // An open label edit is accepted, not cancelled. This comes before the hit test because the
    // parent may change the items in answer.
    if (edit != nullptr) EndEdit(false);
    // A second press within the delay, such as that of a double click, stops the label edit that
    // the first click had started to wait for.
    KillTimer(hwnd, kEditTimer);
    if (GetFocus() != hwnd) SetFocus(hwnd);
    // Only the left button acts on the header. A right press there goes on to HitTest, which finds
    // no item.
    if (p.y < HeaderHeight() && p.y >= 0 && !right) {
      // A click on the header row.
      for (int col = 0; col < static_cast<int>(columns.size()); ++col) {
        // Just the left and right edges of this cell are used, so the row passed in does not
        // matter.
        const RECT cell = CellRect(top, col);
        if (p.x >= cell.left && p.x < cell.right && !(Style() & LVS_NOSORTHEADER)) {
          NMLISTVIEW nm{};
          nm.iItem = -1;
          nm.iSubItem = col;
          nm.ptAction = p;
          NotifyParent(hwnd, &nm.hdr, LVN_COLUMNCLICK);
        }
      }
      return;
    }
    UINT flags = 0;
    int sub = 0;
    const int i = HitTest(p, &flags, &sub);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Tested before the selection code, since a press on the check box returns without selecting
    // the item or starting a click or drag.
    if (!right && CheckBoxes() && Valid(i) && flags == LVHT_ONITEMSTATEICON) {
      ToggleCheck(i);
      return;
    }
    // Read before SelectByPerson runs, which would make the pressed item focused and selected in
    // any case.
    const bool wasFocusedSelected =
        Valid(i) && focused && (items[static_cast<std::size_t>(i)].state & (LVIS_FOCUSED | LVIS_SELECTED)) ==
                                   (LVIS_FOCUSED | LVIS_SELECTED);
    if (right) {
      // A right press on a selected item keeps the whole selection, so that a menu can act on all
      // of it. A right press on empty space changes nothing.
      if (Valid(i) && !(items[static_cast<std::size_t>(i)].state & LVIS_SELECTED)) SelectByPerson(i, false, false);
    } else {
      SelectByPerson(i, shift, ctrl);
    }
    if (doubleClick) {
      // Sent after the selection has been updated. No press is left pending, so the release that
      // follows does not send a click as well.
      NotifyClick(right ? NM_RDBLCLK : NM_DBLCLK, i, sub, p);
      if (!right && Valid(i)) NotifyClick(LVN_ITEMACTIVATE, i, sub, p);
      return;
    }
    // All fields of the press are set before DetectFromQueue runs, because it may resolve the
    // press and notify the parent at once.
    pressPending = true;
    rightPress = right;
    pressPoint = p;
    pressItem = i;
    pressSubItem = sub;
    SetCapture(hwnd);
    // A second click on the focused item's label edits it after a pause.
    editCandidate = (!right && wasFocusedSelected && (Style() & LVS_EDITLABELS) &&
                     flags == LVHT_ONITEMLABEL && !shift && !ctrl)
                        ? i
                        : -1;
    DetectFromQueue();
  }

  // ---- Label editing

  bool BeginEdit(int i) {
    if (!Valid(i)) return false;
    if (edit != nullptr) EndEdit(false);
    if (GetFocus() != hwnd) SetFocus(hwnd);
    // Scrolled into view before LabelRect is read, since the edit control is placed at that
    // rectangle.
    EnsureVisible(i, false);
    NMLVDISPINFOW info{};
    const std::wstring text = Text(i, 0);
    // A writable copy for the notification, whose text pointer is not const. The edit control
    // below is filled from text, so changes made to this buffer do not reach it.
    std::vector<wchar_t> buffer(text.begin(), text.end());
    buffer.push_back(L'\0');
    info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    info.item.iItem = i;
    info.item.pszText = buffer.data();
    info.item.lParam = items[static_cast<std::size_t>(i)].lParam;
    info.item.state = items[static_cast<std::size_t>(i)].state;
    // A nonzero answer refuses the edit. Nothing has been created at this point, so there is
    // nothing to undo.
    if (NotifyParent(hwnd, &info.hdr, LVN_BEGINLABELEDITW) != 0) return false;
    RECT label = LabelRect(i);
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd, GWLP_HINSTANCE));
    // One pixel higher than the label and two taller, to make room for the border, and at least 20
    // pixels wide so that a very narrow column can still be edited.
    edit = CreateWindowExW(0, L"Edit", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                           label.left, label.top - 1, std::max<LONG>(label.right - label.left, 20),
                           label.bottom - label.top + 2, hwnd,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), instance, nullptr);
    if (edit == nullptr) return false;
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
    // The procedure is replaced before the control gets the focus, so that EditProc sees the keys
    // and the loss of focus from the start.
    editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
    editItem = i;
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    return true;
  }

  // Ends the edit: LVN_ENDLABELEDITW with the text (null when cancelled); a
  // TRUE answer takes the text.
  void EndEdit(bool cancelled) {
    if (edit == nullptr || editEnding) return;
    editEnding = true;
    HWND editWindow = edit;
    const int item = editItem;
    // One character more than the text for the terminator that GetWindowTextW writes; the resize
    // below takes it off again.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(editWindow)) + 1, L'\0');
    GetWindowTextW(editWindow, text.data(), static_cast<int>(text.size()));
    text.resize(text.size() - 1);
    // The fields are cleared before the parent is told, so that during the notification the list
    // counts as no longer editing. The local copies carry the rest of the work.
    edit = nullptr;
    editItem = -1;
    if (Valid(item)) {
      NMLVDISPINFOW info{};
      std::vector<wchar_t> buffer(text.begin(), text.end());
      buffer.push_back(L'\0');
      info.item.mask = LVIF_TEXT;
      info.item.iItem = item;
      info.item.pszText = cancelled ? nullptr : buffer.data();
      info.item.cchTextMax = static_cast<int>(buffer.size());
      info.item.lParam = items[static_cast<std::size_t>(item)].lParam;
      const LRESULT accept = NotifyParent(hwnd, &info.hdr, LVN_ENDLABELEDITW);
      // Valid is tested again because the handler may have deleted items. SetText then sends
      // LVN_ITEMCHANGED for the new label.
      if (!cancelled && accept != 0 && Valid(item)) SetText(item, 0, text.c_str());
    }
    if (IsWindow(editWindow)) {
      // With the old procedure back in place, the focus change and the destruction below no longer
      // pass through EditProc. The focus returns to the list only if the edit control still has
      // it; if the person has clicked elsewhere it stays there.
      SetWindowLongPtrW(editWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc));
      if (GetFocus() == editWindow) SetFocus(hwnd);
      DestroyWindow(editWindow);
    }
    editEnding = false;
    Invalidate();
  }

  static LRESULT CALLBACK EditProc(HWND editWindow, UINT message, WPARAM wParam, LPARAM lParam) {
    // The edit control keeps no state of its own; the list is found through the parent window.
    // Without a list there is no saved procedure to call, so the default one answers.
    ListView* list = StateOf<ListView>(GetParent(editWindow));
    if (list == nullptr) return DefWindowProcW(editWindow, message, wParam, lParam);
    WNDPROC previous = list->editProc;
    switch (message) {
      case WM_GETDLGCODE:
        // Asks for all keys, so that a dialog does not take Enter and Escape for its buttons.
        return DLGC_WANTALLKEYS | CallWindowProcW(previous, editWindow, message, wParam, lParam);
      case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
          // Enter accepts and Escape cancels. EndEdit destroys this window, so the message must
          // not be passed on to the old procedure afterwards.
          list->EndEdit(wParam == VK_ESCAPE);
          return 0;
        }
        break;
      case WM_CHAR:
        // The characters belonging to the two keys above are kept from the edit control, which has
        // no use for them.
        if (wParam == L'\r' || wParam == 0x1B) return 0;
        break;
      case WM_KILLFOCUS: {
        // The old procedure runs first, while the window still exists; EndEdit then destroys it.
        // Losing the focus accepts the text.
        const LRESULT result = CallWindowProcW(previous, editWindow, message, wParam, lParam);
        list->EndEdit(false);
        return result;
      }
      default:
        break;
    }
    return CallWindowProcW(previous, editWindow, message, wParam, lParam);
  }

  // ---- Items

  void SetText(int i, int sub, LPCWSTR text) {
    Item& item = items[static_cast<std::size_t>(i)];
    if (sub == 0) {
      // A label given as the callback marker is stored empty, and Text asks the parent instead.
      // Setting a real label later switches the callback off.
      item.textCallback = text == LPSTR_TEXTCALLBACKW;
      if (item.textCallback) text = L"";
    }
    // The texts grow on demand: setting sub-item 3 of an item that has just a label makes four
    // texts, with 1 and 2 empty.
    if (sub >= static_cast<int>(item.texts.size())) item.texts.resize(static_cast<std::size_t>(sub) + 1);
    item.texts[static_cast<std::size_t>(sub)] = text != nullptr ? text : L"";
    // Just a label change is announced here; a sub-item's text changes silently.
    if (sub == 0) {
      NMLISTVIEW nm{};
      nm.iItem = i;
      nm.uChanged = LVIF_TEXT;
      nm.uNewState = nm.uOldState = item.state;
      nm.lParam = item.lParam;
      NotifyParent(hwnd, &nm.hdr, LVN_ITEMCHANGED);
    }
    Invalidate();
  }

  // Adds one item and returns the index it got. The parent hears LVN_INSERTITEM once the item is
  // in place, and a state asked for comes after that through SetState, with its own notifications
  // and rules.
  int Insert(const LVITEMW& in) {
    if (Style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
      OrvexUnsupported("LVM_INSERTITEMW", "sorted list views");
    }
    if (in.iSubItem != 0) return -1;
    Item item;
    // The label text exists from the start, so texts[0] can be used without a size check.
    item.texts.emplace_back();
    if (in.mask & LVIF_TEXT) {
      item.textCallback = in.pszText == LPSTR_TEXTCALLBACKW;
      if (!item.textCallback && in.pszText != nullptr) item.texts[0] = in.pszText;
    }
    if (in.mask & LVIF_IMAGE) item.image = in.iImage;
    if (in.mask & LVIF_PARAM) item.lParam = in.lParam;
    if (in.mask & LVIF_INDENT) item.indent = in.iIndent;
    if (CheckBoxes()) item.state = kUncheckedImage;
    // An index past the end appends, so callers may pass a very large number; a negative one
    // inserts at the top.
    const int at = std::clamp(in.iItem, 0, Count());
    items.insert(items.begin() + at, std::move(item));
    // A mark at or after the new item moves down with its item. With no mark, -1 is less than any
    // position and stays.
    if (selectionMark >= at) ++selectionMark;
    NMLISTVIEW nm{};
    nm.iItem = at;
    nm.lParam = items[static_cast<std::size_t>(at)].lParam;
    NotifyParent(hwnd, &nm.hdr, LVN_INSERTITEM);
    if ((in.mask & LVIF_STATE) && in.stateMask != 0) SetState(at, in.state, in.stateMask);
    UpdateScroll();
    Invalidate();
    return at;
  }

  bool Delete(int i) {
    if (!Valid(i)) return false;
    // The edit of this very item is cancelled while the item still exists, because EndEdit tells
    // the parent about it.
    if (editItem == i) EndEdit(true);
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.lParam = items[static_cast<std::size_t>(i)].lParam;
    // Sent before the item is erased, so that the parent can still read it and free what lParam
    // refers to.
    NotifyParent(hwnd, &nm.hdr, LVN_DELETEITEM);
    items.erase(items.begin() + i);
    if (selectionMark == i) {
      selectionMark = -1;
    } else if (selectionMark > i) {
      --selectionMark;
    }
    // An edit on a later item goes on; its index follows the item one place up.
    if (editItem > i) --editItem;
    top = std::clamp(top, 0, std::max(0, Count() - 1));
    UpdateScroll();
    Invalidate();
    return true;
  }

  void DeleteAll() {
    if (edit != nullptr) EndEdit(true);
    ForgetAll();
    selectionMark = -1;
    top = 0;
    UpdateScroll();
    Invalidate();
  }

  // Empties the list, telling the parent of each item (unless it answers
  // LVN_DELETEALLITEMS with TRUE), so that it can free what the items hold.
  void ForgetAll() {
    NMLISTVIEW nm{};
    nm.iItem = -1;
    // The items are still in the list during these notifications and are cleared in one step at
    // the end, so the indexes the parent sees stay correct.
    const bool quiet = NotifyParent(hwnd, &nm.hdr, LVN_DELETEALLITEMS) != 0;
    if (!quiet) {
      for (int i = 0; i < Count(); ++i) {
        NMLISTVIEW each{};
        each.iItem = i;
        each.lParam = items[static_cast<std::size_t>(i)].lParam;
        NotifyParent(hwnd, &each.hdr, LVN_DELETEITEM);
      }
    }
    items.clear();
  }

  BOOL GetItem(LVITEMW& out) const {
    // Fills in the fields that mask asks for. Just the text depends on iSubItem; the image,
    // lParam, state and indent are those of the whole item.
    if (!Valid(out.iItem)) return FALSE;
    const Item& item = items[static_cast<std::size_t>(out.iItem)];
    if (out.mask & LVIF_TEXT) {
      if (out.pszText != nullptr && out.cchTextMax > 0) {
        const std::wstring text = Text(out.iItem, out.iSubItem);
        // One place is kept for the terminator: with cchTextMax 4, "Hello" is returned as "Hel".
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(out.cchTextMax) - 1);
        std::copy_n(text.begin(), n, out.pszText);
        out.pszText[n] = L'\0';
      }
    }
    if (out.mask & LVIF_IMAGE) out.iImage = item.image;
    if (out.mask & LVIF_PARAM) out.lParam = item.lParam;
    if (out.mask & LVIF_STATE) out.state = item.state & out.stateMask;
    if (out.mask & LVIF_INDENT) out.iIndent = item.indent;
    return TRUE;
  }

  BOOL SetItem(const LVITEMW& in) {
    // A sub-item needs a column to exist, but with no columns at all index 0 is still accepted,
    // since ColumnCount is at least 1.
    if (!Valid(in.iItem) || in.iSubItem < 0 || in.iSubItem >= ColumnCount()) return FALSE;
    Item& item = items[static_cast<std::size_t>(in.iItem)];
    if (in.mask & LVIF_TEXT) SetText(in.iItem, in.iSubItem, in.pszText);
    if (in.iSubItem == 0) {
      if (in.mask & LVIF_IMAGE) item.image = in.iImage;
      if (in.mask & LVIF_PARAM) item.lParam = in.lParam;
      if (in.mask & LVIF_INDENT) item.indent = in.iIndent;
      // Goes through SetState, so the parent is asked and the one-focus and single-selection rules
      // hold here too.
      if (in.mask & LVIF_STATE) SetState(in.iItem, in.state, in.stateMask);
    }
    Invalidate();
    return TRUE;
  }

  int Find(int start, const LVFINDINFOW& info) const {
    const int count = Count();
    // Starts after start, so -1 begins at item 0. With five items, start 2 and LVFI_WRAP the order
    // is 3, 4, 0, 1, 2; without the flag the search ends after 4.
    for (int step = 1; step <= count; ++step) {
      const int i = start + step;
      if (i >= count && !(info.flags & LVFI_WRAP)) return -1;
      const int index = i % count;
      const Item& item = items[static_cast<std::size_t>(index)];
      // A search by lParam takes precedence over the text flags. A search with neither kind of
      // flag finds nothing.
      if (info.flags & LVFI_PARAM) {
        if (item.lParam == info.lParam) return index;
        continue;
      }
      if (info.flags & (LVFI_STRING | LVFI_PARTIAL)) {
        const std::wstring wanted = info.psz != nullptr ? info.psz : L"";
        const std::wstring text = Text(index, 0);
        if (info.flags & LVFI_PARTIAL) {
          if (text.size() >= wanted.size() &&
              orvex::CompareNoCase(std::wstring_view(text).substr(0, wanted.size()), wanted) == 0) {
            return index;
          }
        } else if (orvex::CompareNoCase(text, wanted) == 0) {
          return index;
        }
      }
    }
    return -1;
  }

  // Measures on a temporary memory device context with the list's font, so it also works outside
  // painting.
  int TextWidth(const std::wstring& text) const {
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, Font());
    SIZE size{};
    GetTextExtentPoint32W(hdc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(hdc, old);
    DeleteDC(hdc);
    return static_cast<int>(size.cx);
  }

  void SetColumnWidth(int col, int cx) {
    if (col < 0 || col >= static_cast<int>(columns.size())) return;
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
      int widest = 0;
      for (int i = 0; i < Count(); ++i) {
        // The space around the text that painting needs: in later columns 2 * 6 = 12 pixels, so an
        // 80-pixel text asks for 92. The first column needs the label margins and the widths of
        // its images instead.
        int extra = 2 * kSubItemMargin;
        if (col == 0) extra = 2 * kLabelMargin + SmallIconWidth() + StateIconWidth();
        widest = std::max(widest, TextWidth(Text(i, col)) + extra);
      }
      if (cx == LVSCW_AUTOSIZE_USEHEADER) {
        widest = std::max(widest, TextWidth(columns[static_cast<std::size_t>(col)].text) + 2 * kHeaderMargin);
        // ColumnLeft already contains -hscroll, so taking hscroll off again cancels the scrolling.
        // With a client width of 300 and 180 pixels of columns before it, the last column becomes
        // at least 120 wide.
        if (col == static_cast<int>(columns.size()) - 1) {
          // The last column fills the rest of the client area.
          widest = std::max(widest, static_cast<int>(Client().right) - ColumnLeft(col) - hscroll);
        }
      }
      cx = widest;
    }
    // A negative width that is not one of the two autosize values becomes 0.
    columns[static_cast<std::size_t>(col)].cx = std::max(0, cx);
    UpdateScroll();
    Invalidate();
  }

  // ---- Keys

  void Key(int vk) {
    // The parent hears of the key first. The arrow and paging keys then only work out a target,
    // which the end of the method limits, selects and scrolls to; the other keys act at once and
    // return.
    NMLVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(vk);
    NotifyParent(hwnd, &nm.hdr, LVN_KEYDOWN);
    if (!IsWindow(hwnd)) return;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const int focus = Focused();
    int target = -1;
    switch (vk) {
      case VK_UP: target = focus < 0 ? 0 : focus - 1; break;
      case VK_DOWN: target = focus < 0 ? 0 : focus + 1; break;
      // A page moves one row less than the page holds, so one row of the old page stays in sight:
      // with 10 rows, Page Down goes from 3 to 12.
      case VK_PRIOR: target = focus - (RowsPerPage() - 1); break;
      case VK_NEXT: target = focus + (RowsPerPage() - 1); break;
      case VK_HOME: target = 0; break;
      case VK_END: target = Count() - 1; break;
      case VK_SPACE:
        // With check boxes on, Space changes the check and leaves the selection; otherwise it
        // selects, with Ctrl and Shift working as in a mouse press.
        if (Valid(focus) && CheckBoxes()) {
          ToggleCheck(focus);
        } else if (Valid(focus)) {
          SelectByPerson(focus, shift, ctrl);
        }
        return;
      case VK_F2:
        if ((Style() & LVS_EDITLABELS) && Valid(focus)) BeginEdit(focus);
        return;
      case VK_RETURN:
        if (Valid(focus)) {
          NMHDR header{};
          NotifyParent(hwnd, &header, NM_RETURN);
        }
        return;
      default:
        return;
    }
    if (Count() == 0) return;
    // This also puts right the targets worked out without a focused item, where focus is -1, and
    // steps past either end.
    target = std::clamp(target, 0, Count() - 1);
    // Ctrl alone moves the focus without selecting. With Shift held Ctrl is not passed on, so
    // Ctrl+Shift extends just as Shift does.
    if (ctrl && !shift) {
      SetState(target, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
      SelectByPerson(target, shift, false);
    }
    EnsureVisible(target, false);
  }

  // ---- Painting

  LRESULT CustomDraw(HDC hdc, DWORD stage, const RECT& rect, int item, int sub, COLORREF& text,
                     COLORREF& textBk) {
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.dwDrawStage = stage;
    cd.nmcd.hdc = hdc;
    cd.nmcd.rc = rect;
    cd.iSubItem = sub;
    cd.clrText = text;
    cd.clrTextBk = textBk;
    // For the stages that concern the whole control, item is -1 and the item fields stay zero.
    if (Valid(item)) {
      const Item& it = items[static_cast<std::size_t>(item)];
      cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item);
      cd.nmcd.lItemlParam = it.lParam;
      cd.nmcd.uItemState = ((it.state & LVIS_SELECTED) ? CDIS_SELECTED : 0) |
                           ((it.state & LVIS_FOCUSED) && focused ? CDIS_FOCUS : 0);
    }
    const LRESULT answer = NotifyParent(hwnd, &cd.nmcd.hdr, NM_CUSTOMDRAW);
    // The colours go both ways: the parent may change them in the structure, and the caller goes
    // on painting with what comes back.
    text = cd.clrText;
    textBk = cd.clrTextBk;
    return answer;
  }

  // Draws one raised cell for each column at the same horizontal positions as the rows, so the
  // header scrolls sideways with them.
  void PaintHeader(HDC hdc) {
    const int height = HeaderHeight();
    if (height == 0) return;
    const RECT c = Client();
    RECT strip{0, 0, c.right, height};
    FillRect(hdc, &strip, GetSysColorBrush(COLOR_BTNFACE));
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    for (int col = 0; col < static_cast<int>(columns.size()); ++col) {
      const int left = ColumnLeft(col);
      RECT cell{left, 0, left + ColumnWidth(col), height};
      DrawEdge(hdc, &cell, EDGE_RAISED, BF_RECT | BF_SOFT);
      RECT textRect = cell;
      InflateRect(&textRect, -kHeaderMargin, 0);
      const Column& column = columns[static_cast<std::size_t>(col)];
      DrawTextW(hdc, column.text.c_str(), static_cast<int>(column.text.size()), &textRect,
                AlignOf(column.fmt) | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    // The strip to the right of the last column is drawn as one empty header cell, so the header
    // reaches the client's edge.
    const int end = ColumnLeft(static_cast<int>(columns.size()));
    if (end < c.right) {
      RECT rest{end, 0, c.right, height};
      DrawEdge(hdc, &rest, EDGE_RAISED, BF_RECT | BF_SOFT);
    }
  }

  static UINT AlignOf(int fmt) {
    switch (fmt & LVCFMT_JUSTIFYMASK) {
      case LVCFMT_RIGHT: return DT_RIGHT;
      case LVCFMT_CENTER: return DT_CENTER;
      default: return DT_LEFT;
    }
  }

  void PaintItem(HDC hdc, int i, LRESULT prepaintAnswer) {
    const Item& item = items[static_cast<std::size_t>(i)];
    const bool selected = (item.state & (LVIS_SELECTED | LVIS_DROPHILITED)) != 0;
    // Without the focus a selection is hidden, unless the style asks to show it. A drop target is
    // shown highlighted in either case.
    const bool showSelection = selected && (focused || (Style() & LVS_SHOWSELALWAYS) ||
                                            (item.state & LVIS_DROPHILITED));
    const bool fullRow = (exStyle & LVS_EX_FULLROWSELECT) != 0;
    COLORREF text = textColour == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : textColour;
    // CLR_NONE means that no background is painted behind the text, so the control's own
    // background shows through.
    COLORREF textBk = textBkColour == CLR_DEFAULT ? CLR_NONE : textBkColour;
    if (showSelection) {
      const bool active = focused || (item.state & LVIS_DROPHILITED);
      // The highlight colours mark an active selection or a drop target; a selection that merely
      // stays visible without the focus gets the button colours.
      text = GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
      textBk = GetSysColor(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    }
    const RECT bounds = RowBounds(i);
    LRESULT itemAnswer = CDRF_DODEFAULT;
    // The parent is asked about items only if its answer to the control's own prepaint stage
    // requested that. Its colours then replace the ones chosen above.
    if (prepaintAnswer & CDRF_NOTIFYITEMDRAW) {
      itemAnswer = CustomDraw(hdc, CDDS_ITEMPREPAINT, bounds, i, 0, text, textBk);
      if (itemAnswer & CDRF_SKIPDEFAULT) return;
    }
    HGDIOBJ oldFont = nullptr;
    // With CDRF_NEWFONT the parent has selected its own font into the device context, and
    // selecting the list's font here would undo that.
    if (!(itemAnswer & CDRF_NEWFONT)) oldFont = SelectObject(hdc, Font());
    for (int col = 0; col < ColumnCount(); ++col) {
      // Fresh copies for each column, so colours the parent sets for one sub-item do not carry
      // over to the next.
      COLORREF subText = text;
      COLORREF subBk = textBk;
      RECT cell = CellRect(i, col);
      if ((itemAnswer & CDRF_NOTIFYSUBITEMDRAW) && Report()) {
        const LRESULT subAnswer =
            CustomDraw(hdc, CDDS_ITEMPREPAINT | CDDS_SUBITEM, cell, i, col, subText, subBk);
        if (subAnswer & CDRF_SKIPDEFAULT) continue;
      }
      if (col == 0) {
        PaintFirstColumn(hdc, i, cell, subText, subBk, showSelection, fullRow);
      } else {
        RECT back = cell;
        // Without full-row selection the highlight belongs to the label alone, so a selected row's
        // other cells get no background here, and the next test gives them the plain text colour.
        if (subBk != CLR_NONE && (fullRow || !showSelection)) {
          HBRUSH brush = CreateSolidBrush(subBk);
          FillRect(hdc, &back, brush);
          DeleteObject(brush);
        }
        if (!fullRow && showSelection) subText = textColour == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : textColour;
        SetTextColor(hdc, subText);
        RECT textRect = cell;
        InflateRect(&textRect, -kSubItemMargin, 0);
        const std::wstring s = Text(i, col);
        const int fmt = col < static_cast<int>(columns.size()) ? columns[static_cast<std::size_t>(col)].fmt : 0;
        DrawTextW(hdc, s.c_str(), static_cast<int>(s.size()), &textRect,
                  AlignOf(fmt) | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
      }
    }
    if ((item.state & LVIS_FOCUSED) && focused) {
      RECT focusRect = fullRow ? bounds : LabelRect(i);
      DrawFocusRect(hdc, &focusRect);
    }
    if (exStyle & LVS_EX_GRIDLINES) {
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
      HGDIOBJ oldPen = SelectObject(hdc, pen);
      MoveToEx(hdc, bounds.left, bounds.bottom - 1, nullptr);
      LineTo(hdc, bounds.right, bounds.bottom - 1);
      // The line closing column col is the last pixel before the next column starts. Running up to
      // ColumnCount() includes the right edge of the last column.
      for (int col = 1; col <= ColumnCount(); ++col) {
        const int x = ColumnLeft(col) - 1;
        MoveToEx(hdc, x, bounds.top, nullptr);
        LineTo(hdc, x, bounds.bottom);
      }
      SelectObject(hdc, oldPen);
      DeleteObject(pen);
    }
    if (oldFont != nullptr) SelectObject(hdc, oldFont);
    if (itemAnswer & CDRF_NOTIFYPOSTPAINT) CustomDraw(hdc, CDDS_ITEMPOSTPAINT, bounds, i, 0, text, textBk);
  }

  void PaintFirstColumn(HDC hdc, int i, const RECT& cell, COLORREF text, COLORREF textBk,
                        bool showSelection, bool fullRow) {
    const Item& item = items[static_cast<std::size_t>(i)];
    // A full-row selection lies under the item's images, as on Windows.
    const bool wholeCell = textBk != CLR_NONE && fullRow && showSelection;
    if (wholeCell) {
      HBRUSH brush = CreateSolidBrush(textBk);
      FillRect(hdc, &cell, brush);
      DeleteObject(brush);
    }
    // The state image number lies in bits 12 to 15 and counts from 1, with 0 for none. State
    // 0x2000 gives 2, which is picture 1 of the list, the checked box.
    const int stateImage = static_cast<int>((item.state & LVIS_STATEIMAGEMASK) >> 12);
    if (imageLists[LVSIL_STATE] != nullptr && stateImage > 0) {
      ImageList_Draw(imageLists[LVSIL_STATE], stateImage - 1, hdc, cell.left,
                     cell.top + (ItemHeight() - StateIconHeight()) / 2, ILD_NORMAL);
    }
    const RECT icon = IconRect(i);
    // A negative image number draws nothing, though the icon's space is kept.
    if (imageLists[LVSIL_SMALL] != nullptr && item.image >= 0) {
      // The overlay number lies in the same bits of the item state as in the drawing style, so it
      // is passed on unshifted.
      UINT style = ILD_TRANSPARENT | (item.state & LVIS_OVERLAYMASK);
      if (showSelection && focused) style |= ILD_SELECTED;
      int cx = 0;
      int cy = 0;
      ImageList_GetIconSize(imageLists[LVSIL_SMALL], &cx, &cy);
      ImageList_DrawEx(imageLists[LVSIL_SMALL], item.image, hdc, icon.left,
                       icon.top + (ItemHeight() - cy) / 2, 0, 0, CLR_NONE, CLR_DEFAULT, style);
    }
    RECT label = LabelRect(i);
    const std::wstring s = Text(i, 0);
    // If the whole cell was filled above, filling here would paint over nothing but the same
    // colour. Otherwise only the label gets a background: its full width normally, or for a
    // 50-pixel text under a label selection 50 + 2 * 2 = 54 pixels.
    if (textBk != CLR_NONE && !wholeCell) {
      RECT back = label;
      if (showSelection && !fullRow) {
        // The selection covers the label's text only.
        back.right = std::min<LONG>(label.right, label.left + TextWidth(s) + 2 * kLabelMargin);
      }
      HBRUSH brush = CreateSolidBrush(textBk);
      FillRect(hdc, &back, brush);
      DeleteObject(brush);
    }
    SetTextColor(hdc, text);
    RECT textRect = label;
    InflateRect(&textRect, -kLabelMargin, 0);
    DrawTextW(hdc, s.c_str(), static_cast<int>(s.size()), &textRect,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }

  int StateIconHeight() const {
    int cx = 0;
    int cy = 0;
    return imageLists[LVSIL_STATE] && ImageList_GetIconSize(imageLists[LVSIL_STATE], &cx, &cy) ? cy : 0;
  }

  // Paints the background, the visible rows and then the header, with the parent asked before and,
  // if it wants, after. The background must be filled here because WM_ERASEBKGND leaves it alone.
  void Paint() {
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(hwnd, &ps);
    const RECT c = Client();
    SetBkMode(hdc, TRANSPARENT);
    COLORREF text = CLR_DEFAULT;
    COLORREF textBk = CLR_DEFAULT;
    const LRESULT prepaint = CustomDraw(hdc, CDDS_PREPAINT, c, -1, 0, text, textBk);
    if (!(prepaint & CDRF_SKIPDEFAULT)) {
      const COLORREF back = bkColour == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : bkColour;
      // With CLR_NONE the list fills nothing and whatever is beneath stays.
      if (back != CLR_NONE) {
        HBRUSH brush = CreateSolidBrush(back);
        FillRect(hdc, &c, brush);
        DeleteObject(brush);
      }
      HGDIOBJ oldFont = SelectObject(hdc, Font());
      // Runs on until a row starts below the client area, so the partly visible last row is drawn
      // as well.
      for (int i = top; i < Count() && RowTop(i) < c.bottom; ++i) PaintItem(hdc, i, prepaint);
      PaintHeader(hdc);
      SelectObject(hdc, oldFont);
    }
    if (prepaint & CDRF_NOTIFYPOSTPAINT) CustomDraw(hdc, CDDS_POSTPAINT, c, -1, 0, text, textBk);
    EndPaint(hwnd, &ps);
  }

  // The item's picture (state image, icon and label) as a new image list.
  HIMAGELIST DragImage(int i, POINT* upperLeft) {
    if (!Valid(i)) return nullptr;
    const RECT bounds = RowBounds(i);
    const RECT label = LabelRect(i);
    const RECT icon = IconRect(i);
    // The picture is as wide as the first column up to the label's right edge. Subtracting
    // ColumnLeft(0) below turns client positions into bitmap positions, so sideways scrolling has
    // no effect on the picture.
    const int width = std::max<LONG>(1, label.right - ColumnLeft(0));
    const int height = ItemHeight();
    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    HGDIOBJ oldBitmap = SelectObject(screen, bitmap);
    RECT all{0, 0, width, height};
    HBRUSH back = CreateSolidBrush(bkColour == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : bkColour);
    FillRect(screen, &all, back);
    DeleteObject(back);
    HGDIOBJ oldFont = SelectObject(screen, Font());
    SetBkMode(screen, TRANSPARENT);
    SetTextColor(screen, textColour == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : textColour);
    const Item& item = items[static_cast<std::size_t>(i)];
    if (imageLists[LVSIL_SMALL] != nullptr && item.image >= 0) {
      ImageList_Draw(imageLists[LVSIL_SMALL], item.image, screen, icon.left - ColumnLeft(0), 0, ILD_TRANSPARENT);
    }
    RECT textRect{label.left - ColumnLeft(0) + kLabelMargin, 0, width - kLabelMargin, height};
    const std::wstring s = Text(i, 0);
    DrawTextW(screen, s.c_str(), static_cast<int>(s.size()), &textRect,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    // The font and the bitmap are taken out before the device context goes; the bitmap must be
    // free before it is added to the image list.
    SelectObject(screen, oldFont);
    SelectObject(screen, oldBitmap);
    DeleteDC(screen);
    HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR32, 1, 0);
    ImageList_Add(list, bitmap, nullptr);
    DeleteObject(bitmap);
    // The picture's place in client coordinates, for positioning the drag image. The returned list
    // is not kept here, so it belongs to the caller.
    if (upperLeft != nullptr) *upperLeft = POINT{ColumnLeft(0), bounds.top};
    return list;
  }
};

// Answers the LVM_* messages by unpacking their parameters and calling the ListView methods.
// Pointers and indexes are tested here where the method does not do so, and messages without a
// case go to the default procedure.
LRESULT HandleListViewMessage(ListView& lv, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = lv.hwnd;
  switch (message) {
    case LVM_GETBKCOLOR:
      // CLR_DEFAULT is stored as it is and turned into the system colour when read, so a change of
      // the system colours is followed.
      return lv.bkColour == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : lv.bkColour;
    case LVM_SETBKCOLOR:
      lv.bkColour = static_cast<COLORREF>(lParam);
      lv.Invalidate();
      return TRUE;
    case LVM_GETTEXTCOLOR:
      return lv.textColour == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : lv.textColour;
    case LVM_SETTEXTCOLOR:
      lv.textColour = static_cast<COLORREF>(lParam);
      lv.Invalidate();
      return TRUE;
    case LVM_GETTEXTBKCOLOR:
      return lv.textBkColour == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : lv.textBkColour;
    case LVM_SETTEXTBKCOLOR:
      lv.textBkColour = static_cast<COLORREF>(lParam);
      lv.Invalidate();
      return TRUE;
    case LVM_GETIMAGELIST:
      if (wParam > 2) return 0;
      return reinterpret_cast<LRESULT>(lv.imageLists[wParam]);
    case LVM_SETIMAGELIST: {
      if (wParam > 2) return 0;
      HIMAGELIST before = lv.imageLists[wParam];
      // The former list is handed back and not destroyed, so it is the caller's to free.
      lv.imageLists[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
      // The check box images handed out are the caller's from now on.
      if (before != nullptr && before == lv.checkImages) lv.checkImages = nullptr;
      lv.UpdateScroll();
      lv.Invalidate();
      return reinterpret_cast<LRESULT>(before);
    }
    case LVM_GETITEMCOUNT:
      return lv.Count();
    case LVM_SETITEMCOUNT:
      return TRUE;  // room is made as items come
    case LVM_INSERTITEMW:
      return lParam != 0 ? lv.Insert(*reinterpret_cast<const LVITEMW*>(lParam)) : -1;
    case LVM_DELETEITEM:
      return lv.Delete(static_cast<int>(wParam)) ? TRUE : FALSE;
    case LVM_DELETEALLITEMS:
      lv.DeleteAll();
      return TRUE;
    case LVM_GETITEMW:
      return lParam != 0 ? lv.GetItem(*reinterpret_cast<LVITEMW*>(lParam)) : FALSE;
    case LVM_SETITEMW:
      return lParam != 0 ? lv.SetItem(*reinterpret_cast<const LVITEMW*>(lParam)) : FALSE;
    case LVM_GETITEMSTATE: {
      const int i = static_cast<int>(wParam);
      return lv.Valid(i) ? static_cast<LRESULT>(lv.items[static_cast<std::size_t>(i)].state & static_cast<UINT>(lParam)) : 0;
    }
    case LVM_SETITEMSTATE: {
      if (lParam == 0) return FALSE;
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      // The cast through INT_PTR keeps a wParam of -1 negative, which SetState takes as all items.
      return lv.SetState(static_cast<int>(static_cast<INT_PTR>(wParam)), item->state, item->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMTEXTW: {
      const int i = static_cast<int>(wParam);
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      if (!lv.Valid(i) || item == nullptr || item->pszText == nullptr || item->cchTextMax <= 0) return 0;
      const std::wstring text = lv.Text(i, item->iSubItem);
      const std::size_t n = std::min(text.size(), static_cast<std::size_t>(item->cchTextMax) - 1);
      std::copy_n(text.begin(), n, item->pszText);
      item->pszText[n] = L'\0';
      return static_cast<LRESULT>(n);
    }
    case LVM_SETITEMTEXTW: {
      const int i = static_cast<int>(wParam);
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!lv.Valid(i) || item == nullptr || item->iSubItem < 0 || item->iSubItem >= lv.ColumnCount()) return FALSE;
      lv.SetText(i, item->iSubItem, item->pszText);
      return TRUE;
    }
    case LVM_GETNEXTITEM: {
      const UINT flags = static_cast<UINT>(lParam);
      // The state flags must all be present in an item. With none given, wanted is 0 and the next
      // item in the direction matches.
      const UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
      const int start = static_cast<int>(static_cast<INT_PTR>(wParam));
      const int step = (flags & (LVNI_ABOVE | LVNI_TOLEFT)) ? -1 : 1;
      // A forward search from -1 begins at item 0; otherwise the start item itself is skipped.
      // Searching backwards from 0 ends at once with -1.
      for (int i = start < 0 && step > 0 ? 0 : start + step; i >= 0 && i < lv.Count(); i += step) {
        if ((lv.items[static_cast<std::size_t>(i)].state & wanted) == wanted) return i;
      }
      return -1;
    }
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(lv.items.begin(), lv.items.end(), [](const Item& i) { return (i.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK:
      return lv.selectionMark;
    case LVM_SETSELECTIONMARK: {
      const int before = lv.selectionMark;
      lv.selectionMark = static_cast<int>(lParam);
      return before;
    }
    case LVM_GETITEMRECT: {
      const int i = static_cast<int>(wParam);
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!lv.Valid(i) || rect == nullptr) return FALSE;
      // On entry left holds the code of the wanted part, so it is read before the rectangle is
      // overwritten.
      switch (rect->left) {
        case LVIR_BOUNDS: *rect = lv.RowBounds(i); break;
        case LVIR_ICON: *rect = lv.IconRect(i); break;
        case LVIR_LABEL: *rect = lv.LabelRect(i); break;
        case LVIR_SELECTBOUNDS: {
          // Starts at the icon, leaving out the state image, and ends at the row's right edge or
          // the label's, depending on full-row selection.
          RECT r = lv.IconRect(i);
          r.right = (lv.exStyle & LVS_EX_FULLROWSELECT) ? lv.RowBounds(i).right : lv.LabelRect(i).right;
          *rect = r;
          break;
        }
        default: return FALSE;
      }
      return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
      const int i = static_cast<int>(wParam);
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!lv.Valid(i) || rect == nullptr || rect->top < 0 || rect->top >= lv.ColumnCount()) return FALSE;
      // On entry top holds the column and left the code of the part. Both are copied out first,
      // because the answer is written to the same rectangle.
      const int sub = rect->top;
      const int code = rect->left;
      if (sub == 0) {
        *rect = code == LVIR_ICON ? lv.IconRect(i) : code == LVIR_LABEL ? lv.LabelRect(i) : lv.RowBounds(i);
      } else {
        RECT cell = lv.CellRect(i, sub);
        if (code == LVIR_ICON) cell.right = cell.left + lv.SmallIconWidth();
        *rect = cell;
      }
      return TRUE;
    }
    case LVM_GETITEMPOSITION: {
      const int i = static_cast<int>(wParam);
      if (!lv.Valid(i) || lParam == 0) return FALSE;
      const RECT r = lv.RowBounds(i);
      *reinterpret_cast<POINT*>(lParam) = POINT{r.left, r.top};
      return TRUE;
    }
    case LVM_GETORIGIN:
      if (lParam != 0) *reinterpret_cast<POINT*>(lParam) = POINT{lv.hscroll, 0};
      return lv.Report() ? FALSE : TRUE;
    // The area of all rows relative to the client area, so it moves with scrolling. With a
    // 20-pixel header, 16-pixel rows, top 3 and 10 items it reaches from 20 - 48 = -28 to 20 + 112
    // = 132.
    case LVM_GETVIEWRECT: {
      if (lParam == 0) return FALSE;
      *reinterpret_cast<RECT*>(lParam) =
          RECT{-lv.hscroll, lv.HeaderHeight() - lv.top * lv.ItemHeight(), lv.TotalWidth() - lv.hscroll,
               lv.HeaderHeight() + (lv.Count() - lv.top) * lv.ItemHeight()};
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (info == nullptr) return -1;
      UINT flags = 0;
      int sub = 0;
      info->iItem = lv.HitTest(info->pt, &flags, &sub);
      info->flags = flags;
      if (message == LVM_SUBITEMHITTEST) info->iSubItem = info->iItem >= 0 ? sub : 0;
      return info->iItem;
    }
    case LVM_ENSUREVISIBLE:
      return lv.EnsureVisible(static_cast<int>(wParam), lParam != 0) ? TRUE : FALSE;
    case LVM_SCROLL: {
      const int dx = static_cast<int>(static_cast<INT_PTR>(wParam));
      const int dy = static_cast<int>(lParam);
      // Pixels become whole rows, rounded away from zero so that a small distance still scrolls:
      // with 16-pixel rows, 20 gives 2, 32 gives 2 and -5 gives -1.
      const int rows = dy / lv.ItemHeight() + (dy % lv.ItemHeight() != 0 ? (dy > 0 ? 1 : -1) : 0);
      lv.SetTop(lv.top + rows);
      lv.SetHScroll(lv.hscroll + dx);
      return TRUE;
    }
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
      lv.Invalidate();
      return TRUE;
    case LVM_GETTOPINDEX:
      return lv.top;
    case LVM_GETCOUNTPERPAGE:
      return lv.RowsPerPage();
    case LVM_GETSTRINGWIDTHW:
      return lParam != 0 ? lv.TextWidth(reinterpret_cast<LPCWSTR>(lParam)) : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD before = lv.exStyle;
      // A mask of 0 means all bits. With a mask, the other bits keep their value: before 0x20,
      // mask 0x4 and value 0x4 give 0x24.
      const DWORD mask = wParam != 0 ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      const DWORD wanted = static_cast<DWORD>(lParam);
      if (wanted & mask & (LVS_EX_HEADERDRAGDROP | LVS_EX_TRACKSELECT)) {
        OrvexUnsupported("LVM_SETEXTENDEDLISTVIEWSTYLE",
                         "header drag and drop and hot tracking in list views");
      }
      lv.exStyle = (before & ~mask) | (wanted & mask);
      // The XOR leaves just the bits that changed, so setting the check box style again does not
      // touch the items' states.
      if ((before ^ lv.exStyle) & LVS_EX_CHECKBOXES) lv.SetCheckBoxes(lv.CheckBoxes());
      lv.UpdateScroll();
      lv.Invalidate();
      return before;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return lv.exStyle;
    case LVM_FINDITEMW:
      return lParam != 0 ? lv.Find(static_cast<int>(static_cast<INT_PTR>(wParam)), *reinterpret_cast<const LVFINDINFOW*>(lParam)) : -1;
    case LVM_SORTITEMS: {
      auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
      if (compare == nullptr) return FALSE;
      const LPARAM sortData = static_cast<LPARAM>(wParam);
      // The parent's function receives the two lParam values, not indexes. Whole items are moved,
      // so texts, selection and focus travel with them, and items that compare equal keep their
      // order.
      std::stable_sort(lv.items.begin(), lv.items.end(), [&](const Item& a, const Item& b) {
        return compare(a.lParam, b.lParam, sortData) < 0;
      });
      lv.Invalidate();
      return TRUE;
    }
    // ---- Columns
    case LVM_INSERTCOLUMNW: {
      const auto* in = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (in == nullptr) return -1;
      Column column;
      if ((in->mask & LVCF_TEXT) && in->pszText != nullptr) column.text = in->pszText;
      if (in->mask & LVCF_FMT) column.fmt = in->fmt;
      if (in->mask & LVCF_WIDTH) column.cx = in->cx;
      if (in->mask & LVCF_IMAGE) column.image = in->iImage;
      const int at = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(lv.columns.size()));
      // The first column is always left-aligned, as on Windows.
      if (at == 0) column.fmt &= ~LVCFMT_JUSTIFYMASK;
      lv.columns.insert(lv.columns.begin() + at, std::move(column));
      if (lv.columns.size() > 1) {
        // Sub-item texts are stored by column position, so a column put in the middle needs an
        // empty text there. An item with fewer texts needs nothing, because a missing text reads
        // as empty.
        for (Item& item : lv.items) {
          if (static_cast<int>(item.texts.size()) > at && at > 0) item.texts.insert(item.texts.begin() + at, std::wstring());
        }
      }
      lv.UpdateScroll();
      lv.Invalidate();
      return at;
    }
    case LVM_DELETECOLUMN: {
      const int col = static_cast<int>(wParam);
      if (col < 0 || col >= static_cast<int>(lv.columns.size())) return FALSE;
      lv.columns.erase(lv.columns.begin() + col);
      // The texts after the removed column move one place to the left with their columns. The
      // label at position 0 is kept even when column 0 goes.
      for (Item& item : lv.items) {
        if (col < static_cast<int>(item.texts.size()) && col > 0) item.texts.erase(item.texts.begin() + col);
      }
      lv.UpdateScroll();
      lv.Invalidate();
      return TRUE;
    }
    case LVM_GETCOLUMNW: {
      const int col = static_cast<int>(wParam);
      auto* out = reinterpret_cast<LVCOLUMNW*>(lParam);
      if (col < 0 || col >= static_cast<int>(lv.columns.size()) || out == nullptr) return FALSE;
      const Column& column = lv.columns[static_cast<std::size_t>(col)];
      if (out->mask & LVCF_FMT) out->fmt = column.fmt;
      if (out->mask & LVCF_WIDTH) out->cx = column.cx;
      if (out->mask & LVCF_SUBITEM) out->iSubItem = col;
      if (out->mask & LVCF_IMAGE) out->iImage = column.image;
      // Columns cannot be reordered here, so the display order equals the index.
      if (out->mask & LVCF_ORDER) out->iOrder = col;
      if ((out->mask & LVCF_TEXT) && out->pszText != nullptr && out->cchTextMax > 0) {
        const std::size_t n = std::min(column.text.size(), static_cast<std::size_t>(out->cchTextMax) - 1);
        std::copy_n(column.text.begin(), n, out->pszText);
        out->pszText[n] = L'\0';
      }
      return TRUE;
    }
    case LVM_SETCOLUMNW: {
      const int col = static_cast<int>(wParam);
      const auto* in = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (col < 0 || col >= static_cast<int>(lv.columns.size()) || in == nullptr) return FALSE;
      Column& column = lv.columns[static_cast<std::size_t>(col)];
      if ((in->mask & LVCF_TEXT) && in->pszText != nullptr) column.text = in->pszText;
      if (in->mask & LVCF_FMT) column.fmt = col == 0 ? (in->fmt & ~LVCFMT_JUSTIFYMASK) : in->fmt;
      if (in->mask & LVCF_IMAGE) column.image = in->iImage;
      // Passed through SetColumnWidth, so the autosize values work here as well.
      if (in->mask & LVCF_WIDTH) lv.SetColumnWidth(col, in->cx);
      lv.Invalidate();
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
      const int col = static_cast<int>(wParam);
      if (col < 0 || col >= static_cast<int>(lv.columns.size())) return 0;
      return lv.columns[static_cast<std::size_t>(col)].cx;
    }
    case LVM_SETCOLUMNWIDTH: {
      const int col = static_cast<int>(wParam);
      if (col < 0 || col >= static_cast<int>(lv.columns.size())) return FALSE;
      // The width arrives in the low 16 bits. Reading them as signed turns 0xFFFF into -1 and
      // 0xFFFE into -2, the two autosize values.
      lv.SetColumnWidth(col, static_cast<int>(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)))));
      return TRUE;
    }
    case LVM_GETHEADER:
      OrvexUnsupported("LVM_GETHEADER", "the list view's header as a window of its own");
    // ---- Editing and dragging
    case LVM_EDITLABELW: {
      const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      // Index -1 cancels a running edit instead of starting one.
      if (i == -1) {
        lv.EndEdit(true);
        return 0;
      }
      return lv.BeginEdit(i) ? reinterpret_cast<LRESULT>(lv.edit) : 0;
    }
    case LVM_GETEDITCONTROL:
      return reinterpret_cast<LRESULT>(lv.edit);
    case LVM_CANCELEDITLABEL:
      lv.EndEdit(true);
      return TRUE;
    case LVM_CREATEDRAGIMAGE:
      return reinterpret_cast<LRESULT>(lv.DragImage(static_cast<int>(wParam), reinterpret_cast<POINT*>(lParam)));
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // There is no state before WM_NCCREATE or after WM_NCDESTROY, and messages arriving then get the
  // default handling.
  ListView* lv = StateOf<ListView>(hwnd);
  if (lv == nullptr) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (static_cast<DWORD>(create->style) & LVS_OWNERDATA) {
        OrvexUnsupported("CreateWindowExW", "virtual list views (LVS_OWNERDATA)");
      }
      auto* made = new ListView;
      made->hwnd = hwnd;
      SetStateOf(hwnd, made);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  switch (message) {
    case WM_CREATE:
      lv->UpdateScroll();
      return 0;
    case WM_DESTROY:
      // Done here rather than at WM_NCDESTROY, because at this point the edit control, a child
      // window, still exists.
      if (lv->edit != nullptr) lv->EndEdit(true);
      return 0;
    case WM_NCDESTROY:
      // The items go with the control, each told to the parent as a deletion.
      lv->ForgetAll();
      if (!(lv->Style() & LVS_SHAREIMAGELISTS)) {
        // With LVS_SHAREIMAGELISTS these lists belong to the application. The check box images may
        // also sit in the state slot, so they are skipped here and destroyed once below.
        for (HIMAGELIST list : lv->imageLists) {
          if (list != nullptr && list != lv->checkImages) ImageList_Destroy(list);
        }
      }
      if (lv->checkImages != nullptr) ImageList_Destroy(lv->checkImages);
      // The window's pointer is cleared before the object is deleted, so that later messages take
      // the stateless path above.
      SetStateOf<ListView>(hwnd, nullptr);
      delete lv;
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SETFONT:
      // The font handle is kept but not owned. Row and header heights derive from it, so the
      // scroll range has to be worked out again.
      lv->font = reinterpret_cast<HFONT>(wParam);
      lv->UpdateScroll();
      if (LOWORD(static_cast<DWORD_PTR>(lParam))) lv->Invalidate();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(lv->font);
    case WM_SETREDRAW:
      lv->noRedraw = wParam == 0;
      // While redrawing is off, changes neither invalidate the window nor redraw the scroll bars,
      // so turning it on catches up with both at once.
      if (!lv->noRedraw) {
        lv->UpdateScroll();
        lv->Invalidate();
      }
      return 0;
    case WM_SIZE:
      lv->UpdateScroll();
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased. Paint fills it, which avoids a flash of empty background
      // between the two.
      return 1;
    case WM_PAINT:
      lv->Paint();
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: {
      lv->focused = true;
      lv->Invalidate();
      NMHDR header{};
      NotifyParent(hwnd, &header, NM_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS: {
      lv->focused = false;
      lv->Invalidate();
      NMHDR header{};
      NotifyParent(hwnd, &header, NM_KILLFOCUS);
      return 0;
    }
    case WM_COMMAND:
      // The label editor's own notices.
      return 0;
    case WM_LBUTTONDOWN:
      lv->Press(PointOf(lParam), false, false);
      return 0;
    case WM_RBUTTONDOWN:
      lv->Press(PointOf(lParam), true, false);
      return 0;
    case WM_LBUTTONDBLCLK:
      lv->Press(PointOf(lParam), false, true);
      return 0;
    case WM_RBUTTONDBLCLK:
      lv->Press(PointOf(lParam), true, true);
      return 0;
    case WM_MOUSEMOVE:
      // Until the drag distance is passed the press stays open, and a release can still make it a
      // click.
      if (lv->pressPending && lv->PastDragDistance(PointOf(lParam))) lv->ResolvePress(false, PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      // Remembered because ResolvePress clears the field, and the tests below need to know whether
      // this release ended a press.
      const bool wasPending = lv->pressPending;
      if (lv->pressPending && lv->rightPress == (message == WM_RBUTTONUP)) {
        lv->ResolvePress(true, PointOf(lParam));
      }
      if (wasPending && lv->editCandidate >= 0 && message == WM_LBUTTONUP) {
        // The edit starts only after the delay, which leaves time for a second click. A press that
        // turned into a drag is no longer pending at its release and does not get here.
        SetTimer(hwnd, kEditTimer, kEditDelay, nullptr);
      }
      if (!wasPending && lv->rightDoublePress && message == WM_RBUTTONUP) {
        lv->rightDoublePress = false;
        return DefWindowProcW(hwnd, message, wParam, lParam);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      // If another window takes the capture, the press is dropped and neither a click nor a drag
      // is reported. When ResolvePress releases the capture itself, the field is already false.
      lv->pressPending = false;
      return 0;
    case WM_TIMER:
      if (wParam == kEditTimer) {
        // A window timer repeats until it is killed, so this one is stopped on its first tick. The
        // item is tested again because the list may have become shorter during the wait.
        KillTimer(hwnd, kEditTimer);
        const int item = lv->editCandidate;
        lv->editCandidate = -1;
        if (lv->Valid(item)) lv->BeginEdit(item);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_MOUSEWHEEL: {
      const int delta = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(wParam)));
      // Three rows for each whole wheel step of WHEEL_DELTA; turning forward gives a positive
      // delta and moves towards the top. SetTop limits the result.
      lv->SetTop(lv->top - delta / WHEEL_DELTA * 3);
      return 0;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
      const bool vertical = message == WM_VSCROLL;
      // Vertical positions count rows and horizontal ones pixels, so a horizontal line step is 8
      // pixels and a page is the client width. The left and right codes of WM_HSCROLL have the
      // same values as the up and down codes below.
      const int line = vertical ? 1 : 8;
      const int page = vertical ? lv->RowsPerPage() : static_cast<int>(lv->Client().right);
      const int now = vertical ? lv->top : lv->hscroll;
      int next = now;
      switch (LOWORD(static_cast<DWORD_PTR>(wParam))) {
        case SB_LINEUP: next = now - line; break;
        case SB_LINEDOWN: next = now + line; break;
        case SB_PAGEUP: next = now - page; break;
        case SB_PAGEDOWN: next = now + page; break;
        case SB_TOP: next = 0; break;
        // Just a large number, which SetTop or SetHScroll brings back to the last position of a
        // shorter range.
        case SB_BOTTOM: next = 1 << 20; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
          // The thumb position is asked of the scroll bar because the message itself carries only
          // 16 bits of it.
          SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
          GetScrollInfo(hwnd, vertical ? SB_VERT : SB_HORZ, &info);
          next = info.nTrackPos;
          break;
        }
        default: break;
      }
      if (vertical) {
        lv->SetTop(next);
      } else {
        lv->SetHScroll(next);
      }
      return 0;
    }
    case WM_KEYDOWN:
      lv->Key(static_cast<int>(wParam));
      return 0;
    case WM_NOTIFY:
      return 0;
  }
  return HandleListViewMessage(*lv, message, wParam, lParam);
}

}  // namespace

void RegisterListViewClass() {
  // CS_DBLCLKS is needed for the double-click messages to arrive at all. The two redraw styles
  // repaint the whole control when its size changes, as the header strip reaches to the right
  // edge.
  RegisterControlClass(WC_LISTVIEWW, ListViewProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr);
}

}  // namespace orvex::controls
