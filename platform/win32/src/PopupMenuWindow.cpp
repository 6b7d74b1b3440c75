// A pop-up menu on the display: each open level (the menu and the sub-menus
// opened from it) is a window of the menu class, placed by us alone, and the
// menu's own modal loop takes the person's mouse and keys while it is up, as
// the home platform's menu loop does.

#include "PopupMenuWindow.h"

#include "display/Display.h"
#include "win32/Gdi.h"
#include "win32/Input.h"
#include "win32/Menu.h"
#include "win32/Messages.h"
#include "win32/Monitors.h"
#include "win32/Paint.h"
#include "win32/Resources.h"
#include "win32/SystemMetrics.h"
#include "win32/Window.h"

#include <algorithm>
#include <climits>
#include <cwctype>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace orvex::menuinternal {
namespace {

constexpr wchar_t kMenuClass[] = L"#32768";
// Room on the left for a check mark, on the right for a sub-menu's arrow.
constexpr int kCheckColumn = 20;
constexpr int kArrowColumn = 18;
constexpr int kTextGap = 24;  // between an item's text and its shortcut
constexpr int kFrame = 3;
constexpr int kSeparatorHeight = 8;

struct Level {
  HMENU menu = nullptr;
  HWND hwnd = nullptr;
  std::vector<ItemView> items;
  std::vector<RECT> rects;  // client coordinates
  int hot = -1;
  int shortcutX = 0;  // where the shortcuts begin
};

struct Tracking {
  HWND owner = nullptr;
  bool notify = true;
  std::vector<std::unique_ptr<Level>> levels;
  bool done = false;
  int picked = 0;
  bool pressedInside = false;
  bool moved = false;
  POINT start{0, 0};
  HFONT font = nullptr;
};

// The menu being tracked on this thread (menus do not nest).
thread_local Tracking* t_tracking = nullptr;

bool IsSeparator(const ItemView& item) { return (item.flags & MF_SEPARATOR) != 0; }
bool IsGrey(const ItemView& item) { return (item.flags & (MF_GRAYED | MF_DISABLED)) != 0; }

// The item's text before the tab, and its shortcut after it.
std::wstring Label(const ItemView& item) { return item.text.substr(0, item.text.find(L'\t')); }
std::wstring Shortcut(const ItemView& item) {
  const std::size_t tab = item.text.find(L'\t');
  return tab == std::wstring::npos ? std::wstring() : item.text.substr(tab + 1);
}

// The letter after a single '&', lower case; 0 without one.
wchar_t Mnemonic(const std::wstring& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'&') continue;
    if (text[i + 1] != L'&') return static_cast<wchar_t>(std::towlower(text[i + 1]));
    ++i;
  }
  return 0;
}

HFONT MenuFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    return CreateFontIndirectW(&metrics.lfMenuFont);
  return nullptr;
}

Level* LevelOf(HWND hwnd) {
  if (t_tracking == nullptr) return nullptr;
  for (auto& level : t_tracking->levels) {
    if (level->hwnd == hwnd) return level.get();
  }
  return nullptr;
}

// Measures the items; the level's size with its frame.
SIZE Layout(Level& level, HFONT font) {
  HDC hdc = GetDC(nullptr);
  HGDIOBJ old = font != nullptr ? SelectObject(hdc, font) : nullptr;
  TEXTMETRICW tm{};
  GetTextMetricsW(hdc, &tm);
  const int rowHeight = std::max<int>(tm.tmHeight + 6, 18);
  int labelWidth = 0, shortcutWidth = 0;
  for (const ItemView& item : level.items) {
    if (IsSeparator(item)) continue;
    RECT r{0, 0, 0, 0};
    const std::wstring label = Label(item);
    DrawTextW(hdc, label.c_str(), static_cast<int>(label.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    labelWidth = std::max<int>(labelWidth, r.right - r.left);
    const std::wstring shortcut = Shortcut(item);
    if (shortcut.empty()) continue;
    SIZE size{0, 0};
    GetTextExtentPoint32W(hdc, shortcut.c_str(), static_cast<int>(shortcut.size()), &size);
    shortcutWidth = std::max<int>(shortcutWidth, size.cx);
  }
  if (old != nullptr) SelectObject(hdc, old);
  ReleaseDC(nullptr, hdc);
  const int width = kCheckColumn + labelWidth + (shortcutWidth > 0 ? kTextGap + shortcutWidth : 0) +
                    kArrowColumn;
  level.shortcutX = kFrame + kCheckColumn + labelWidth + kTextGap;
  level.rects.clear();
  int y = kFrame;
  for (const ItemView& item : level.items) {
    const int height = IsSeparator(item) ? kSeparatorHeight : rowHeight;
    level.rects.push_back(RECT{kFrame, y, kFrame + width, y + height});
    y += height;
  }
  return SIZE{width + 2 * kFrame, y + kFrame};
}

void PaintLevel(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(hdc, &client, GetSysColorBrush(COLOR_MENU));
  DrawEdge(hdc, &client, EDGE_RAISED, BF_RECT);
  Level* level = LevelOf(hwnd);
  if (level == nullptr) {
    EndPaint(hwnd, &ps);
    return;
  }
  HGDIOBJ oldFont = t_tracking->font != nullptr ? SelectObject(hdc, t_tracking->font) : nullptr;
  SetBkMode(hdc, TRANSPARENT);
  for (std::size_t i = 0; i < level->items.size(); ++i) {
    const ItemView& item = level->items[i];
    RECT r = level->rects[i];
    if (IsSeparator(item)) {
      RECT line{r.left + 2, (r.top + r.bottom) / 2 - 1, r.right - 2, (r.top + r.bottom) / 2 + 1};
      DrawEdge(hdc, &line, EDGE_ETCHED, BF_TOP);
      continue;
    }
    const bool hot = static_cast<int>(i) == level->hot;
    if (hot) FillRect(hdc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    const COLORREF ink = IsGrey(item) ? GetSysColor(COLOR_GRAYTEXT)
                         : hot        ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                      : GetSysColor(COLOR_MENUTEXT);
    SetTextColor(hdc, ink);
    if ((item.flags & MF_CHECKED) != 0) {
      // A tick in the check column.
      HPEN pen = CreatePen(PS_SOLID, 2, ink);
      HGDIOBJ oldPen = SelectObject(hdc, pen);
      const int cx = r.left + kCheckColumn / 2, cy = (r.top + r.bottom) / 2;
      MoveToEx(hdc, cx - 4, cy, nullptr);
      LineTo(hdc, cx - 1, cy + 3);
      LineTo(hdc, cx + 4, cy - 3);
      SelectObject(hdc, oldPen);
      DeleteObject(pen);
    }
    RECT text{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
    const std::wstring label = Label(item);
    DrawTextW(hdc, label.c_str(), static_cast<int>(label.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    const std::wstring shortcut = Shortcut(item);
    if (!shortcut.empty()) {
      RECT at{level->shortcutX, r.top, r.right - kArrowColumn, r.bottom};
      DrawTextW(hdc, shortcut.c_str(), static_cast<int>(shortcut.size()), &at,
                DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
    if (item.popup != nullptr) {
      // A small triangle pointing to where the sub-menu opens.
      const int cx = r.right - kArrowColumn / 2, cy = (r.top + r.bottom) / 2;
      const POINT arrow[3] = {{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}};
      HBRUSH brush = CreateSolidBrush(ink);
      HPEN pen = CreatePen(PS_SOLID, 1, ink);
      HGDIOBJ oldBrush = SelectObject(hdc, brush);
      HGDIOBJ oldPen = SelectObject(hdc, pen);
      Polygon(hdc, arrow, 3);
      SelectObject(hdc, oldBrush);
      SelectObject(hdc, oldPen);
      DeleteObject(brush);
      DeleteObject(pen);
    }
  }
  if (oldFont != nullptr) SelectObject(hdc, oldFont);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintLevel(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

void RegisterMenuClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &MenuWindowProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kMenuClass;
    RegisterClassExW(&wc);
  });
}

RECT WorkAreaAt(POINT at) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// Where a level of the size goes: the top level at the point by the
// alignment flags, a sub-menu beside its item; either kept on the monitor,
// turned to the other side where it would leave it.
POINT Place(SIZE size, POINT at, UINT flags, const RECT* item) {
  const RECT work = WorkAreaAt(at);
  POINT p = at;
  if (item != nullptr) {
    p = POINT{item->right - kFrame, item->top - kFrame};
    if (p.x + size.cx > work.right) p.x = item->left - size.cx + kFrame;
  } else {
    if ((flags & TPM_RIGHTALIGN) != 0)
      p.x -= size.cx;
    else if ((flags & TPM_CENTERALIGN) != 0)
      p.x -= size.cx / 2;
    if ((flags & TPM_BOTTOMALIGN) != 0)
      p.y -= size.cy;
    else if ((flags & TPM_VCENTERALIGN) != 0)
      p.y -= size.cy / 2;
    if (p.x + size.cx > work.right) p.x = at.x - size.cx;
    if (p.y + size.cy > work.bottom) p.y = at.y - size.cy;
  }
  p.x = std::clamp<LONG>(p.x, work.left, std::max<LONG>(work.left, work.right - size.cx));
  p.y = std::clamp<LONG>(p.y, work.top, std::max<LONG>(work.top, work.bottom - size.cy));
  return p;
}

// Opens a level: the menu's items as they are now (the owner filled them on
// WM_INITMENUPOPUP), shown without taking the activation.
void Open(Tracking& t, HMENU menu, POINT at, UINT flags, const RECT* item, int position) {
  if (item != nullptr && t.notify)
    SendMessageW(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                 MAKELPARAM(static_cast<WORD>(position), 0));
  auto level = std::make_unique<Level>();
  level->menu = menu;
  level->items = ItemsOf(menu);
  const SIZE size = Layout(*level, t.font);
  const POINT p = Place(size, at, flags, item);
  level->hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kMenuClass,
                                L"", WS_POPUP, p.x, p.y, size.cx, size.cy, t.owner, nullptr,
                                nullptr, nullptr);
  if (level->hwnd == nullptr) return;
  Level& made = *level;
  t.levels.push_back(std::move(level));
  SetWindowPos(made.hwnd, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(made.hwnd);
}

// Closes the levels deeper than `keep` (0: all but the top one).
void CloseDeeper(Tracking& t, std::size_t keep) {
  while (t.levels.size() > keep + 1) {
    DestroyWindow(t.levels.back()->hwnd);
    t.levels.pop_back();
  }
}

void SetHot(Level& level, int hot) {
  if (level.hot == hot) return;
  level.hot = hot;
  InvalidateRect(level.hwnd, nullptr, FALSE);
}

// Opens the sub-menu of the level's hot item when it has one that is not
// open yet; closes deeper levels that belong to another item.
void OpenHotSubMenu(Tracking& t, std::size_t index) {
  Level& level = *t.levels[index];
  const bool hasSub = level.hot >= 0 && level.items[level.hot].popup != nullptr &&
                      !IsGrey(level.items[level.hot]);
  const HMENU sub = hasSub ? level.items[level.hot].popup : nullptr;
  if (t.levels.size() > index + 1 && t.levels[index + 1]->menu == sub) return;
  CloseDeeper(t, index);
  if (sub == nullptr) return;
  RECT item = level.rects[level.hot];
  MapWindowPoints(level.hwnd, nullptr, reinterpret_cast<POINT*>(&item), 2);
  Open(t, sub, POINT{item.right, item.top}, 0, &item, level.hot);
}

// The level and item under a screen point, deepest level first; false when
// the point is over none of the levels.
bool ItemAt(const Tracking& t, POINT screen, std::size_t* index, int* item) {
  for (std::size_t i = t.levels.size(); i-- > 0;) {
    const Level& level = *t.levels[i];
    RECT window;
    GetWindowRect(level.hwnd, &window);
    if (!PtInRect(&window, screen)) continue;
    *index = i;
    *item = -1;
    POINT client = screen;
    ScreenToClient(level.hwnd, &client);
    for (std::size_t k = 0; k < level.rects.size(); ++k) {
      if (PtInRect(&level.rects[k], client) && !IsSeparator(level.items[k])) {
        *item = static_cast<int>(k);
        break;
      }
    }
    return true;
  }
  return false;
}

void Finish(Tracking& t, int picked) {
  t.done = true;
  t.picked = picked;
}

// Picks the item when it is a command a person can pick; a sub-menu's item
// opens it instead.
void Choose(Tracking& t, std::size_t index, int item) {
  Level& level = *t.levels[index];
  if (item < 0) return;
  const ItemView& chosen = level.items[item];
  if (IsGrey(chosen)) return;
  if (chosen.popup != nullptr) {
    SetHot(level, item);
    OpenHotSubMenu(t, index);
    return;
  }
  Finish(t, static_cast<int>(chosen.id));
}

bool IsMouseMessage(UINT message) {
  return (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK) || message == WM_MOUSEWHEEL;
}

bool IsPress(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      return true;
    default:
      return false;
  }
}

bool IsRelease(UINT message) {
  return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP ||
         message == WM_NCLBUTTONUP || message == WM_NCRBUTTONUP || message == WM_NCMBUTTONUP;
}

void Mouse(Tracking& t, const MSG& msg) {
  std::size_t index = 0;
  int item = -1;
  const bool over = ItemAt(t, msg.pt, &index, &item);
  if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
    if (msg.pt.x != t.start.x || msg.pt.y != t.start.y) t.moved = true;
    if (!over) return;
    SetHot(*t.levels[index], item);
    OpenHotSubMenu(t, index);
    return;
  }
  if (IsPress(msg.message)) {
    // A press anywhere else dismisses the menu; the press itself goes
    // nowhere.
    if (!over) {
      Finish(t, 0);
      return;
    }
    t.pressedInside = true;
    if (item >= 0) {
      SetHot(*t.levels[index], item);
      OpenHotSubMenu(t, index);
    }
    return;
  }
  // The release picks, once the person pressed in the menu or moved onto it
  // (the release of the press that opened the menu picks nothing by itself).
  if (IsRelease(msg.message) && over && (t.pressedInside || t.moved)) Choose(t, index, item);
}

// The next item of the level a person can land on, from `from` in `step`
// (+1, -1), wrapping; -1 when there is none.
int NextItem(const Level& level, int from, int step) {
  const int count = static_cast<int>(level.items.size());
  int i = from >= 0 ? from : (step > 0 ? -1 : count);
  for (int n = 0; n < count; ++n) {
    i = ((i + step) % count + count) % count;
    if (!IsSeparator(level.items[i])) return i;
  }
  return -1;
}

void Key(Tracking& t, const MSG& msg) {
  std::size_t deepest = t.levels.size() - 1;
  Level& level = *t.levels[deepest];
  if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
    const auto typed = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(msg.wParam)));
    for (std::size_t i = 0; i < level.items.size(); ++i) {
      if (!IsSeparator(level.items[i]) && Mnemonic(Label(level.items[i])) == typed) {
        SetHot(level, static_cast<int>(i));
        Choose(t, deepest, static_cast<int>(i));
        return;
      }
    }
    return;
  }
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
  switch (msg.wParam) {
    case VK_ESCAPE:
    case VK_LEFT:
      if (deepest > 0) {
        CloseDeeper(t, deepest - 1);
      } else if (msg.wParam == VK_ESCAPE) {
        Finish(t, 0);
      }
      return;
    case VK_DOWN:
    case VK_UP:
      SetHot(level, NextItem(level, level.hot, msg.wParam == VK_DOWN ? 1 : -1));
      return;
    case VK_RIGHT:
      if (level.hot >= 0 && level.items[level.hot].popup != nullptr) {
        OpenHotSubMenu(t, deepest);
        if (t.levels.size() > deepest + 1) {
          Level& sub = *t.levels.back();
          SetHot(sub, NextItem(sub, -1, 1));
        }
      }
      return;
    case VK_RETURN:
      Choose(t, deepest, level.hot);
      return;
    case VK_MENU:
      Finish(t, 0);
      return;
    default:
      return;
  }
}

bool IsKeyMessage(UINT message) { return message >= WM_KEYDOWN && message <= WM_SYSCHAR; }

}  // namespace

int TrackOnScreen(HMENU menu, UINT flags, POINT at, HWND owner, bool notify) {
  if (t_tracking != nullptr) return 0;  // one menu at a time, as on the home platform
  RegisterMenuClass();
  Tracking t;
  t.owner = owner;
  t.notify = notify;
  t.font = MenuFont();
  GetCursorPos(&t.start);
  t_tracking = &t;
  Open(t, menu, at, flags, nullptr, 0);
  if (t.levels.empty()) {
    t_tracking = nullptr;
    if (t.font != nullptr) DeleteObject(t.font);
    return 0;
  }
  const HWND top = t.levels.front()->hwnd;
  SetCapture(top);
  display::GrabInput(true);
  while (!t.done) {
    MSG msg;
    while (!t.done && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // For the loop outside.
        PostQuitMessage(static_cast<int>(msg.wParam));
        Finish(t, 0);
        break;
      }
      if (IsMouseMessage(msg.message)) {
        Mouse(t, msg);
        continue;
      }
      if (IsKeyMessage(msg.message)) {
        // The characters of the keys (mnemonics) come as the next messages.
        TranslateMessage(&msg);
        Key(t, msg);
        continue;
      }
      DispatchMessageW(&msg);
    }
    if (t.done) break;
    // What takes the menu away: its owner going, another window taking the
    // mouse, the display going.
    if (!IsWindow(owner) || GetCapture() != top || !display::ServesThisThread()) break;
    const DWORD next = MillisecondsToNextTimer();
    display::Wait(static_cast<int>(std::min<DWORD>(next, 250)));
  }
  display::GrabInput(false);
  if (GetCapture() == top) ReleaseCapture();
  CloseDeeper(t, 0);
  DestroyWindow(top);
  t.levels.clear();
  t_tracking = nullptr;
  if (t.font != nullptr) DeleteObject(t.font);
  return t.picked;
}

}  // namespace orvex::menuinternal
