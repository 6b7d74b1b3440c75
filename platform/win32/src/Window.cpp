/*
 * Keeps the process's windows, window classes, hooks and registered messages in one table behind
 * one mutex, and carries out the Win32 window calls on it. Creating, placing, showing and
 * destroying a window change its record under the mutex, then release it and tell the window by
 * direct calls of its procedure through SendMessageW; the default procedure turns many of those
 * messages back into calls here. Paint, input, message queue and display code is told of changes
 * and reads places back through the windowtable functions. Since a procedure or hook may call back
 * in or destroy the window, the mutex must be free during such calls and the handle is looked up
 * again afterwards.
 */
#include "win32/Window.h"

#include "WindowTable.h"
#include "controls/WindowScrollBars.h"
#include "display/Display.h"
#include "win32/Errors.h"
#include "win32/Gdi.h"
#include "win32/Input.h"
#include "win32/SystemMetrics.h"
#include "win32/Text.h"
#include "win32/Unsupported.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Below the first window handle, so the desktop cannot collide with a table entry. It has no
// record in the table, which is why functions that accept it test for it before they look a handle
// up.
constexpr UINT_PTR kDesktopHandle = 0x10010;
constexpr UINT_PTR kFirstWindowHandle = 0x20000;
constexpr UINT kFirstAtom = 0xC000;
// Class atoms and registered messages draw from this one range, so there is room for 0x4000 =
// 16384 of both together.
constexpr UINT kLastAtom = 0xFFFF;
constexpr LONG kErrorInvalidIndex = 1413;
constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;

RECT Offset(RECT rect, LONG dx, LONG dy) {
  return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

// The width of the outer frame: sizing, dialog or thin border.
SIZE OuterFrame(DWORD style, DWORD exStyle) {
  // The first match wins, so the order matters: WS_CAPTION contains the bits of both WS_DLGFRAME
  // and WS_BORDER, and a captioned window without a sizing frame therefore gets the dialog frame,
  // not the thin border.
  if ((style & WS_THICKFRAME) != 0)
    return SIZE{GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)};
  if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0)
    return SIZE{GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)};
  if ((style & WS_BORDER) != 0)
    return SIZE{GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER)};
  return SIZE{0, 0};
}

// The frame around the client area that the styles give, as DefWindowProcW
// takes it off in WM_NCCALCSIZE: each side's width.
RECT FrameOf(DWORD style, DWORD exStyle, bool menu) {
  RECT frame{0, 0, 0, 0};
  auto add = [&frame](LONG x, LONG y) {
    frame.left += x;
    frame.right += x;
    frame.top += y;
    frame.bottom += y;
  };
  // The parts add up: the outer frame and the edges widen all four sides, the caption and the menu
  // bar the top alone. A frame of 4 with a caption of 23 gives left, right and bottom 4 and top
  // 27.
  const SIZE outer = OuterFrame(style, exStyle);
  add(outer.cx, outer.cy);
  if ((exStyle & WS_EX_CLIENTEDGE) != 0)
    add(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
  if ((exStyle & WS_EX_STATICEDGE) != 0)
    add(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
  // WS_CAPTION is two bits, so both must be set; a test for non-zero would give a caption to a
  // window with just a border.
  if ((style & WS_CAPTION) == WS_CAPTION)
    frame.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) != 0 ? SM_CYSMCAPTION : SM_CYCAPTION);
  if (menu) frame.top += GetSystemMetrics(SM_CYMENU);
  return frame;
}

void RecalculateClient(HWND hwnd);
POINT ClientOrigin(HWND hwnd);

// Packs two signed coordinates into one LPARAM. Going through short keeps the sign in sixteen
// bits: -5 is stored as 0xFFFB, which GET_X_LPARAM reads back as -5.
LPARAM PointParam(LONG x, LONG y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)),
                    static_cast<WORD>(static_cast<short>(y)));
}

// One registered class. `info` points into `name` and `menuName` of the same object, so it is held
// by shared_ptr and must not be copied or have those strings changed after registration. `windows`
// counts the windows of the class in the table, and UnregisterClassW refuses while it is above
// zero.
struct WindowClass {
  std::wstring name;
  std::wstring menuName;
  ATOM atom = 0;
  WNDCLASSEXW info{};
  int windows = 0;
};

// One window's record. The table holds it by shared_ptr and callers take their own reference, so
// the record outlives its removal from the table for as long as a call still uses it. That a
// caller holds a record is therefore no proof that the window still exists; IsWindow or a new
// lookup tells.
struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> windowClass;
  WNDPROC proc = nullptr;
  // The creating thread. Messages can be sent to the window, and it can be placed or destroyed, on
  // this thread alone.
  DWORD thread = 0;
  HWND parent = nullptr;  // of a child window only
  HWND owner = nullptr;
  bool messageOnly = false;
  // Set once under the mutex and not cleared again. From then on the window takes no new children,
  // is no target for posts and is passed over by Related and FindWindowW, though its handle still
  // resolves until RemoveWindow.
  bool destroying = false;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::wstring title;
  UINT_PTR id = 0;
  HMENU menu = nullptr;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  // The class's cbWndExtra bytes, zero at first, reached by byte offset through the window-long
  // functions.
  std::vector<BYTE> extra;
  // The window rectangle and the client rectangle, both in the parent's
  // client coordinates for a child and in screen coordinates otherwise.
  RECT rect{};
  // Not zero-based: it lies in the same coordinates as `rect`, and GetClientRect subtracts its
  // origin.
  RECT client{};
  // In z-order, the top one first.
  std::vector<HWND> children;
  std::vector<std::pair<std::wstring, HANDLE>> props;
  HANDLE font = nullptr;
  // WM_SETICON's big and small icons; the window does not own them.
  HICON big_icon = nullptr;
  HICON small_icon = nullptr;
};

// A child's menu argument is stored as its id, so a menu bar is a matter for windows without a
// parent.
bool HasMenuBar(const Window& window) {
  return window.parent == nullptr && window.menu != nullptr && !window.messageOnly;
}

struct Hook {
  HHOOK handle;
  int kind;
  HOOKPROC proc;
  DWORD thread;
};

// The process's windows, classes, registered messages and hooks. Never
// destroyed: static objects may still destroy their windows at exit.
struct Table {
  // Not recursive. It must be released before a message is sent, a hook runs or another function
  // here that locks is called, or the thread would lock itself out. Functions whose names end in
  // Locked expect it to be held already.
  std::mutex mutex;
  // By handle; handles only grow, so the map's order is the order of creation.
  std::map<UINT_PTR, std::shared_ptr<Window>> windows;
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::unordered_map<std::wstring, UINT> messages;  // by folded name
  // Newest first.
  std::vector<Hook> hooks;
  // Top-level windows (owned and pop-up ones too) in z-order, the top first.
  std::vector<HWND> topLevels;
  UINT_PTR lastWindow = kFirstWindowHandle;
  // Raised before use, so the first number given out is kFirstAtom itself. RegisterClassExW and
  // RegisterWindowMessageW share it: a class and then a message registered in a fresh process get
  // 0xC000 and 0xC001.
  UINT lastAtom = kFirstAtom - 1;
  UINT_PTR lastHook = 0;
};

Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

UINT_PTR Key(HWND hwnd) { return reinterpret_cast<UINT_PTR>(hwnd); }
HWND Desktop() { return reinterpret_cast<HWND>(kDesktopHandle); }
// Win32 lets an atom stand in a name's place as a small integer in the pointer. Null counts as an
// atom by this test too, so callers that treat null differently test for it first.
bool IsAtom(LPCWSTR name) { return reinterpret_cast<UINT_PTR>(name) <= 0xFFFF; }
ATOM AtomOf(LPCWSTR name) { return static_cast<ATOM>(reinterpret_cast<UINT_PTR>(name)); }

// The table's mutex is held.
std::shared_ptr<Window> FindLocked(Table& table, HWND hwnd) {
  auto it = table.windows.find(Key(hwnd));
  return it == table.windows.end() ? nullptr : it->second;
}

// The mutex is free again on return, while the returned reference keeps the record alive. Fields
// that other threads may change need the mutex once more.
std::shared_ptr<Window> Find(HWND hwnd) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  return FindLocked(table, hwnd);
}

// The window, or null with ERROR_INVALID_WINDOW_HANDLE.
std::shared_ptr<Window> FindOrFail(HWND hwnd) {
  std::shared_ptr<Window> window = Find(hwnd);
  if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

bool ClassMatches(const WindowClass& windowClass, LPCWSTR name) {
  if (IsAtom(name)) return windowClass.atom == AtomOf(name);
  return orvex::CompareNoCase(windowClass.name.c_str(), name) == 0;
}

// The module's class of that name first, then any; the table's mutex is held.
std::shared_ptr<WindowClass> FindClassLocked(Table& table, LPCWSTR name, HINSTANCE instance,
                                             bool anyModule) {
  if (name == nullptr) return nullptr;
  // Two passes give the caller's own module precedence over a class of the same name from another
  // module. Registering and unregistering stop after the first pass; creating a window and asking
  // for class information go on to the second.
  for (const auto& windowClass : table.classes)
    if (windowClass->info.hInstance == instance && ClassMatches(*windowClass, name))
      return windowClass;
  if (!anyModule) return nullptr;
  for (const auto& windowClass : table.classes)
    if (ClassMatches(*windowClass, name)) return windowClass;
  return nullptr;
}

// The first hook of the kind on the calling thread, or the one after `after`.
bool NextHook(int kind, HHOOK after, Hook* found) {
  // Copies the hook out under the mutex so that the caller can run it with the mutex free. Hooks
  // of other kinds and other threads are stepped over; an `after` that is no longer in the list
  // ends the chain.
  Table& table = TheTable();
  const DWORD thread = GetCurrentThreadId();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.hooks.begin();
  if (after != nullptr) {
    it = std::find_if(table.hooks.begin(), table.hooks.end(),
                      [after](const Hook& hook) { return hook.handle == after; });
    if (it == table.hooks.end()) return false;
    ++it;
  }
  for (; it != table.hooks.end(); ++it) {
    if (it->kind == kind && it->thread == thread) {
      *found = *it;
      return true;
    }
  }
  return false;
}

// Calls the newest matching hook only; older ones run if that hook passes the call on with
// CallNextHookEx. Without a hook the answer is 0, which the CBT and message-filter callers take as
// no objection.
LRESULT CallHooks(int kind, int code, WPARAM wParam, LPARAM lParam) {
  Hook hook;
  if (!NextHook(kind, nullptr, &hook)) return 0;
  return hook.proc(code, wParam, lParam);
}

WNDPROC ProcedureOf(HWND hwnd) {
  std::shared_ptr<Window> window = Find(hwnd);
  return window ? window->proc : nullptr;
}

// Takes the record out without sending a message: lowers the class's window count, leaves the
// sibling list, then erases the entry. The entry goes last because the steps before still read the
// record through its iterator.
void RemoveWindow(HWND hwnd) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.windows.find(Key(hwnd));
  if (it == table.windows.end()) return;
  --it->second->windowClass->windows;
  std::vector<HWND>* siblings = &table.topLevels;
  if (it->second->parent != nullptr) {
    std::shared_ptr<Window> parent = FindLocked(table, it->second->parent);
    siblings = parent ? &parent->children : nullptr;
  }
  if (siblings != nullptr) std::erase(*siblings, hwnd);
  table.windows.erase(it);
}

// The windows whose parent (children) or owner (owned windows) is hwnd, in the
// order of their creation.
std::vector<HWND> Related(HWND hwnd, bool children) {
  // Returns a copy, so the caller can destroy the windows while going through it. Windows already
  // being destroyed are left out.
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  std::vector<HWND> related;
  for (const auto& [key, window] : table.windows) {
    if ((children ? window->parent : window->owner) == hwnd && !window->destroying)
      related.push_back(window->handle);
  }
  return related;
}

// Changes a style bit; whether it was set before. The table's mutex is taken.
// A top-level window on a display shows there as it is now.
void TellDisplay(HWND hwnd) {
  // Locks the table through GetWindowLongPtrW, so the mutex must be free here. Child windows are
  // skipped, since the display knows top-level windows.
  if (orvex::display::IsOn() && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) == 0)
    orvex::display::TopLevelChanged(hwnd);
}

// Reads and writes the bit under one lock and returns the old state, which lets callers send a
// message only on a real change: showing a window that was already visible returns true, and no
// WM_SHOWWINDOW follows.
bool SwapStyleBit(Window& window, DWORD bit, bool set) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  const bool was = (window.style & bit) != 0;
  window.style = set ? (window.style | bit) : (window.style & ~bit);
  return was;
}

}  // namespace

namespace orvex::windowtable {

// The thread a posted message belongs to, or 0 when the window is unknown or already being
// destroyed.
DWORD PostTarget(HWND hwnd) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  std::shared_ptr<Window> window = FindLocked(table, hwnd);
  return window && !window->destroying ? window->thread : 0;
}

// Climbs from hwnd through its parents until it meets the filter. Owners are not followed, so an
// owned dialog is no descendant of its owner; a null filter matches nothing.
bool IsSelfOrDescendant(HWND filter, HWND hwnd) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  for (HWND at = hwnd; at != nullptr;) {
    if (at == filter) return true;
    std::shared_ptr<Window> window = FindLocked(table, at);
    at = window ? window->parent : nullptr;
  }
  return false;
}

// Calls the procedure directly, without the WH_CALLWNDPROC hooks that SendMessageW runs first. An
// unknown window gives 0.
LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<Window> window = Find(hwnd);
  if (!window || window->proc == nullptr) return 0;
  if (window->thread != GetCurrentThreadId())
    OrvexUnsupported("DispatchMessageW", "dispatching a message of another thread's window");
  return window->proc(hwnd, message, wParam, lParam);
}

}  // namespace orvex::windowtable

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* lpwcx) {
  if (lpwcx == nullptr || lpwcx->lpfnWndProc == nullptr || lpwcx->lpszClassName == nullptr ||
      IsAtom(lpwcx->lpszClassName) || lpwcx->lpszClassName[0] == L'\0' || lpwcx->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  // A duplicate is one of the same name in the same module; another module may register the name
  // again.
  if (FindClassLocked(table, lpwcx->lpszClassName, lpwcx->hInstance, false)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  if (table.lastAtom >= kLastAtom) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  auto windowClass = std::make_shared<WindowClass>();
  windowClass->name = lpwcx->lpszClassName;
  // A plain copy would keep the caller's string pointers, which may not outlive this call. The
  // names are copied and the pointers below turned to the copies; a menu given as a resource
  // number has no string and stays as it is.
  windowClass->info = *lpwcx;
  windowClass->info.cbSize = sizeof(WNDCLASSEXW);
  windowClass->info.lpszClassName = windowClass->name.c_str();
  if (lpwcx->lpszMenuName != nullptr && !IsAtom(lpwcx->lpszMenuName)) {
    windowClass->menuName = lpwcx->lpszMenuName;
    windowClass->info.lpszMenuName = windowClass->menuName.c_str();
  }
  windowClass->atom = static_cast<ATOM>(++table.lastAtom);
  table.classes.push_back(windowClass);
  return windowClass->atom;
}

BOOL WINAPI UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  std::shared_ptr<WindowClass> windowClass = FindClassLocked(table, lpClassName, hInstance, false);
  if (!windowClass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // The count covers windows still being destroyed, since it drops in RemoveWindow, after their
  // last messages. The class can thus be removed only once no window in the table uses it.
  if (windowClass->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  table.classes.erase(std::find(table.classes.begin(), table.classes.end(), windowClass));
  return TRUE;
}

BOOL WINAPI GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass, LPWNDCLASSEXW lpwcx) {
  if (lpwcx == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  std::shared_ptr<WindowClass> windowClass = FindClassLocked(table, lpszClass, hInstance, true);
  if (!windowClass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *lpwcx = windowClass->info;
  // Hands back the name or atom the caller asked with, so no pointer to the class's own string
  // gets out.
  lpwcx->lpszClassName = lpszClass;
  return TRUE;
}

// Works in two phases. Under the mutex the class and parent are checked and the record is entered
// in the table; then, with the mutex free, the CBT hook, WM_NCCREATE, WM_CREATE, WM_SIZE and
// WM_MOVE go out in that order. The handle must already resolve in the second phase, because the
// hook and the procedure use it. Null comes back if any of them refuses or destroys the window.
HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName,
                            DWORD dwStyle, int X, int Y, int nWidth, int nHeight, HWND hWndParent,
                            HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  auto window = std::make_shared<Window>();
  window->thread = GetCurrentThreadId();
  window->style = dwStyle;
  window->exStyle = dwExStyle;
  window->instance = hInstance;
  if (lpWindowName != nullptr) window->title = lpWindowName;
  const bool child = (dwStyle & WS_CHILD) != 0;
  {
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    window->windowClass = FindClassLocked(table, lpClassName, hInstance, true);
    if (!window->windowClass) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if (hWndParent == HWND_MESSAGE) {
      window->messageOnly = true;
    } else if (hWndParent == nullptr || hWndParent == Desktop()) {
      if (child) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
      }
    } else {
      std::shared_ptr<Window> parent = FindLocked(table, hWndParent);
      // A window being destroyed takes no new children or owned windows; they would miss the sweep
      // that DestroyWindow makes over the existing ones.
      if (!parent || parent->destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      if (child) {
        window->parent = hWndParent;
      } else {
        // A window is owned by the top-level window of the one it names.
        while (parent->parent != nullptr) parent = FindLocked(table, parent->parent);
        window->owner = parent->handle;
      }
    }
    // The hMenu argument has two meanings: a child's control id, or another window's menu.
    if (child)
      window->id = reinterpret_cast<UINT_PTR>(hMenu);
    else
      window->menu = hMenu;
    // The window gets its own copy of the procedure, so replacing it later through GWLP_WNDPROC
    // changes this window and not the class.
    window->proc = window->windowClass->info.lpfnWndProc;
    window->extra.assign(static_cast<std::size_t>(window->windowClass->info.cbWndExtra), 0);
    // Steps of four from 0x20000 make the first handle 0x20004 and keep window handles even, apart
    // from the odd hook handles.
    table.lastWindow += 4;
    window->handle = reinterpret_cast<HWND>(table.lastWindow);
    ++window->windowClass->windows;
    table.windows.emplace(table.lastWindow, window);
    // Default places: children at their parent's origin, others at the
    // screen's; default sizes the same for every window.
    const int x = X == CW_USEDEFAULT ? 0 : X;
    // X alone decides for both coordinates, and below nWidth alone for both sizes: with X at
    // CW_USEDEFAULT the given Y is ignored. A top-level window with a default width becomes 1024
    // by 768, a child 0 by 0. Negative sizes become 0.
    const int y = X == CW_USEDEFAULT ? 0 : Y;
    const int width = nWidth == CW_USEDEFAULT ? (child ? 0 : kDefaultWidth) : nWidth;
    const int height = nWidth == CW_USEDEFAULT ? (child ? 0 : kDefaultHeight) : nHeight;
    window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    // For now the client area is the whole window; the real one is worked out after WM_NCCREATE.
    window->client = window->rect;
    // A new top-level window goes on top, a new child below its siblings.
    if (window->parent != nullptr)
      FindLocked(table, window->parent)->children.push_back(window->handle);
    else if (!window->messageOnly)
      table.topLevels.insert(table.topLevels.begin(), window->handle);
  }
  const HWND hwnd = window->handle;

  // CREATESTRUCTW lists height before width and y before x. It carries the caller's arguments as
  // given, so a procedure may find CW_USEDEFAULT here rather than the place worked out above.
  CREATESTRUCTW create{lpParam,
                       hInstance,
                       hMenu,
                       hWndParent,
                       nHeight,
                       nWidth,
                       Y,
                       X,
                       static_cast<LONG>(dwStyle),
                       lpWindowName,
                       lpClassName,
                       dwExStyle};
  // A non-zero answer from the hook calls the creation off. The window has had no message yet, so
  // it is taken out of the table without any.
  CBT_CREATEWNDW cbt{&create, nullptr};
  if (CallHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd),
                reinterpret_cast<LPARAM>(&cbt)) != 0) {
    RemoveWindow(hwnd);
    return nullptr;
  }
  // A refusal here ends with WM_NCDESTROY but no WM_DESTROY, as the window has not seen WM_CREATE.
  // Marking it first makes a DestroyWindow call from that last message return FALSE instead of
  // tearing it down a second time.
  if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
    if (IsWindow(hwnd)) {
      {
        Table& table = TheTable();
        std::lock_guard<std::mutex> lock(table.mutex);
        window->destroying = true;
      }
      orvex::messagequeue::ForgetWindow(hwnd);
      SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
      RemoveWindow(hwnd);
    }
    return nullptr;
  }
  // Comes before WM_CREATE, so that a procedure which lays out its children there finds the real
  // client size.
  RecalculateClient(hwnd);
  // By now the window may have children and other state, so -1 leads to the full DestroyWindow,
  // not just the removal from the table.
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // WM_CREATE may have destroyed the window itself and still not answered -1. The checks after the
  // later messages are there for the same reason.
  if (!IsWindow(hwnd)) return nullptr;
  // Every window hears its first size and place.
  RECT client;
  GetClientRect(hwnd, &client);
  SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right),
                                                        static_cast<WORD>(client.bottom)));
  POINT origin = ClientOrigin(hwnd);
  SendMessageW(hwnd, WM_MOVE, 0, PointParam(origin.x, origin.y));
  if (IsWindow(hwnd) && (dwStyle & WS_VISIBLE) != 0) orvex::paint::WindowShown(hwnd);
  if (IsWindow(hwnd)) TellDisplay(hwnd);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

// Takes a window down in a fixed order: owned windows, hiding, WM_DESTROY, children, WM_NCDESTROY,
// removal. A parent thus hears WM_DESTROY while its children still exist, and WM_NCDESTROY once
// they are gone. The record leaves the table last, because messages can be sent only to a handle
// that still resolves.
BOOL WINAPI DestroyWindow(HWND hWnd) {
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return FALSE;
  if (window->thread != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  {
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Destroying it again from its own WM_DESTROY changes nothing.
    if (window->destroying) return FALSE;
    window->destroying = true;
  }
  orvex::messagequeue::ForgetWindow(hWnd);
  orvex::display::TopLevelGone(hWnd);
  // Related gives a copy, since each call changes the table. Owned windows go before this window's
  // own WM_DESTROY, unlike children.
  for (HWND owned : Related(hWnd, false)) DestroyWindow(owned);
  // Must come while the style and place are still known; the rectangle says what part of the
  // screen the window no longer covers.
  if (IsWindowVisible(hWnd)) {
    RECT covered{};
    GetWindowRect(hWnd, &covered);
    orvex::paint::WindowHidden(hWnd, covered);
  }
  orvex::inputstate::ForgetWindow(hWnd);
  SendMessageW(hWnd, WM_DESTROY, 0, 0);
  for (HWND child : Related(hWnd, true)) DestroyWindow(child);
  // What its WM_DESTROY may have set or posted goes too.
  orvex::messagequeue::ForgetWindow(hWnd);
  SendMessageW(hWnd, WM_NCDESTROY, 0, 0);
  orvex::paint::ForgetWindow(hWnd);
  RemoveWindow(hWnd);
  return TRUE;
}

// Stays TRUE during destruction, until RemoveWindow has run, so a window handling WM_DESTROY still
// counts as one.
BOOL WINAPI IsWindow(HWND hWnd) {
  if (hWnd == Desktop()) return TRUE;
  return Find(hWnd) ? TRUE : FALSE;
}

HWND WINAPI GetDesktopWindow(void) { return Desktop(); }

HWND WINAPI GetParent(HWND hWnd) {
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return nullptr;
  if (window->parent != nullptr) return window->parent;
  // Only a pop-up reports its owner as parent. An owned window without WS_POPUP gets null here,
  // though GetWindow with GW_OWNER names its owner.
  return (window->style & WS_POPUP) != 0 ? window->owner : nullptr;
}

BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
  // A window is not its own child, hence the extra comparison in front of a test that includes the
  // window itself.
  return hWndParent != hWnd && orvex::windowtable::IsSelfOrDescendant(hWndParent, hWnd) ? TRUE
                                                                                        : FALSE;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return 0;
  // The table holds windows of this process alone, so its own id fits each of them.
  if (lpdwProcessId != nullptr) *lpdwProcessId = static_cast<DWORD>(::getpid());
  return window->thread;
}

int WINAPI GetDlgCtrlID(HWND hWnd) {
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  return window ? static_cast<int>(window->id) : 0;
}

HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  // Runs from the highest handle down, so of several matches the newest window wins, whatever the
  // z-order. Titles are compared as kept in the table, without sending WM_GETTEXT; null for the
  // class or the title matches any.
  for (auto it = table.windows.rbegin(); it != table.windows.rend(); ++it) {
    const Window& window = *it->second;
    if (window.parent != nullptr || window.messageOnly || window.destroying) continue;
    if (lpClassName != nullptr && !ClassMatches(*window.windowClass, lpClassName)) continue;
    if (lpWindowName != nullptr && orvex::CompareNoCase(window.title.c_str(), lpWindowName) != 0)
      continue;
    return window.handle;
  }
  // Clears the last error, so finding nothing is not read as a failure.
  SetLastError(ERROR_SUCCESS);
  return nullptr;
}

BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
  if (!Find(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The table's title changes only when WM_SETTEXT reaches DefWindowProcW; a window that handles
  // the message itself keeps its text where it likes.
  return SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) ? TRUE : FALSE;
}

namespace {

// The text the window table keeps for the window (what DefWindowProc sets).
int KeptWindowText(const std::shared_ptr<Window>& window, LPWSTR lpString, int nMaxCount) {
  if (lpString == nullptr || nMaxCount <= 0) return 0;
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  // Leaves room for the closing zero and cuts longer text: "Hello" into a buffer of 4 gives "Hel"
  // and the answer 3, which does not count the zero.
  const std::size_t count = std::min(window->title.size(), static_cast<std::size_t>(nMaxCount - 1));
  std::wmemcpy(lpString, window->title.c_str(), count);
  lpString[count] = L'\0';
  return static_cast<int>(count);
}

int KeptWindowTextLength(const std::shared_ptr<Window>& window) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  return static_cast<int>(window->title.size());
}

}  // namespace

// The window is asked (WM_GETTEXT), so that a window keeping its text itself
// answers, as Windows does for the windows of its own process. A window of
// another thread cannot be sent to here; its kept text is read instead.
int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  if (lpString == nullptr || nMaxCount <= 0) return 0;
  // Empties the buffer first, so the caller has a valid string even if the window is unknown or
  // answers without writing.
  lpString[0] = L'\0';
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return 0;
  if (window->thread != GetCurrentThreadId()) return KeptWindowText(window, lpString, nMaxCount);
  const LRESULT copied = SendMessageW(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                      reinterpret_cast<LPARAM>(lpString));
  // An answer that does not fit the buffer is the window's fault; keep the
  // caller's buffer terminated.
  if (copied < 0 || copied >= nMaxCount) {
    lpString[nMaxCount - 1] = L'\0';
    return static_cast<int>(std::wcslen(lpString));
  }
  return static_cast<int>(copied);
}

int WINAPI GetWindowTextLengthW(HWND hWnd) {
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return 0;
  if (window->thread != GetCurrentThreadId()) return KeptWindowTextLength(window);
  const LRESULT length = SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0);
  // A negative answer from the window's procedure becomes 0, as callers use the result to size a
  // buffer.
  return length < 0 ? 0 : static_cast<int>(length);
}

// Negative indexes name fields of the record; indexes from zero up are byte offsets into the
// window's extra bytes. An unknown window gives 0, which is also a possible value, so the last
// error has to tell the two apart.
LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex) {
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return 0;
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  switch (nIndex) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(window->parent != nullptr ? window->parent : window->owner);
    case GWLP_ID:
      return static_cast<LONG_PTR>(window->id);
    case GWL_STYLE:
      // Going through LONG extends the sign, so a style with the top bit set, such as WS_POPUP,
      // comes back negative. Callers should test bits rather than compare the whole value.
      return static_cast<LONG_PTR>(static_cast<LONG>(window->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(window->exStyle));
    case GWLP_USERDATA:
      return window->userData;
    default:
      break;
  }
  // The whole value must fit. With 16 extra bytes and an eight-byte LONG_PTR, offsets 0 to 8 pass
  // and 9 fails. The sign is tested first, because the cast would turn a negative index into a
  // huge one.
  if (nIndex < 0 || static_cast<std::size_t>(nIndex) + sizeof(LONG_PTR) > window->extra.size()) {
    SetLastError(kErrorInvalidIndex);
    return 0;
  }
  LONG_PTR value;
  // Copied byte by byte because the offset need not be aligned for a LONG_PTR.
  std::memcpy(&value, window->extra.data() + nIndex, sizeof value);
  return value;
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return 0;
  // Replacing the procedure is kept to the window's own thread, which is the one that runs it.
  if (window->thread != GetCurrentThreadId() && nIndex == GWLP_WNDPROC) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  if (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE) {
    // The window hears of a changed style (a button repaints in its new kind).
    STYLESTRUCT change{};
    {
      // This block ends before WM_STYLECHANGED goes out, since the procedure may well read the
      // style back and needs the mutex for it.
      std::lock_guard<std::mutex> lock(TheTable().mutex);
      DWORD& style = nIndex == GWL_STYLE ? window->style : window->exStyle;
      change.styleOld = style;
      change.styleNew = static_cast<DWORD>(dwNewLong);
      style = change.styleNew;
    }
    // Only the window's own thread is told: nothing here changes another
    // thread's windows' styles.
    if (change.styleOld != change.styleNew && window->thread == GetCurrentThreadId())
      SendMessageW(hWnd, WM_STYLECHANGED, static_cast<WPARAM>(nIndex),
                   reinterpret_cast<LPARAM>(&change));
    return static_cast<LONG_PTR>(static_cast<LONG>(change.styleOld));
  }
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  LONG_PTR old = 0;
  switch (nIndex) {
    case GWLP_WNDPROC:
      if (dwNewLong == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      // The old procedure goes back to the caller; one that subclasses the window keeps it and
      // passes unhandled messages to it with CallWindowProcW.
      old = reinterpret_cast<LONG_PTR>(window->proc);
      window->proc = reinterpret_cast<WNDPROC>(dwNewLong);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(window->instance);
      window->instance = reinterpret_cast<HINSTANCE>(dwNewLong);
      return old;
    case GWLP_ID:
      old = static_cast<LONG_PTR>(window->id);
      window->id = static_cast<UINT_PTR>(dwNewLong);
      return old;
    case GWLP_USERDATA:
      old = window->userData;
      window->userData = dwNewLong;
      return old;
    case GWLP_HWNDPARENT:
      OrvexUnsupported("SetWindowLongPtrW", "changing a window's parent or owner");
    default:
      break;
  }
  if (nIndex < 0 || static_cast<std::size_t>(nIndex) + sizeof(LONG_PTR) > window->extra.size()) {
    SetLastError(kErrorInvalidIndex);
    return 0;
  }
  std::memcpy(&old, window->extra.data() + nIndex, sizeof old);
  std::memcpy(window->extra.data() + nIndex, &dwNewLong, sizeof dwNewLong);
  return old;
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return FALSE;
  // wasDisabled equal to !bEnable means nothing changed: enabling an enabled window gives false
  // and false, so no WM_ENABLE is sent. The function's result is whether the window was disabled
  // before, not whether the call succeeded.
  const bool wasDisabled = SwapStyleBit(*window, WS_DISABLED, !bEnable);
  // The state changes before WM_ENABLE goes out, so the window (or a hook) that
  // hears it sees the new state and may change it again.
  if (wasDisabled == !bEnable) return wasDisabled ? TRUE : FALSE;
  SendMessageW(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
  if (hWnd == Desktop()) return TRUE;
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return FALSE;
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  return (window->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return FALSE;
  // Minimised is window state only: nothing is drawn differently for it.
  if (nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_SHOWMINNOACTIVE)
    SwapStyleBit(*window, WS_MINIMIZE, true);
  else if (nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL)
    SwapStyleBit(*window, WS_MINIMIZE, false);
  // Every command but SW_HIDE sets WS_VISIBLE, the minimising ones included.
  const bool show = nCmdShow != SW_HIDE;
  RECT covered{};
  // The rectangle and the visibility are taken before the bit changes, because WindowHidden needs
  // to know what the window covered. wasShowing also depends on the parents, while wasVisible is
  // the window's own bit: a child in a hidden parent changes its bit without anything to repaint.
  GetWindowRect(hWnd, &covered);
  const bool wasShowing = IsWindowVisible(hWnd) != FALSE;
  const bool wasVisible = SwapStyleBit(*window, WS_VISIBLE, show);
  if (wasVisible == show) {
    // Minimised or restored: off the screen or on it again.
    TellDisplay(hWnd);
    return wasVisible ? TRUE : FALSE;
  }
  SendMessageW(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (show && IsWindowVisible(hWnd))
    orvex::paint::WindowShown(hWnd);
  else if (!show && wasShowing)
    orvex::paint::WindowHidden(hWnd, covered);
  TellDisplay(hWnd);
  return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
  if (hWnd == Desktop()) return TRUE;
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  std::shared_ptr<Window> window = FindLocked(table, hWnd);
  if (!window) return FALSE;
  // A window is visible when it and each parent above it have WS_VISIBLE. Owners do not count, and
  // neither does WS_MINIMIZE.
  for (; window; window = window->parent ? FindLocked(table, window->parent) : nullptr) {
    if ((window->style & WS_VISIBLE) == 0) return FALSE;
  }
  return TRUE;
}

namespace {

// WM_NCCALCSIZE of DefWindowProcW: the frame, caption, menu bar and window
// scroll bars come off the window rectangle.
LRESULT DefaultNcCalcSize(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // With a non-zero wParam, lParam points to NCCALCSIZE_PARAMS, whose first rectangle is the one
  // to change; otherwise it is the rectangle itself. Both are changed in place.
  RECT* rect = wParam != 0 ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                           : reinterpret_cast<RECT*>(lParam);
  std::shared_ptr<Window> window = Find(hwnd);
  if (rect == nullptr || !window) return 0;
  DWORD style, exStyle;
  bool menu;
  {
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    style = window->style;
    exStyle = window->exStyle;
    menu = HasMenuBar(*window);
  }
  const RECT frame = FrameOf(style, exStyle, menu);
  // The rectangle comes in as the whole window and leaves as the client area: {100, 100, 500, 400}
  // with 4 on each side and a caption of 23 becomes {104, 127, 496, 396}.
  rect->left += frame.left;
  rect->top += frame.top;
  rect->right -= frame.right;
  rect->bottom -= frame.bottom;
  if ((style & WS_VSCROLL) != 0) rect->right -= GetSystemMetrics(SM_CXVSCROLL);
  if ((style & WS_HSCROLL) != 0) rect->bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // A window smaller than its own frame would turn inside out; it gets an empty client area at the
  // left or top edge instead.
  rect->right = std::max(rect->right, rect->left);
  rect->bottom = std::max(rect->bottom, rect->top);
  return 0;
}

// Right and bottom edges are outside, so two rectangles that touch do not both claim the pixel
// between them.
bool Inside(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

// The window whose close box the left button went down on, until it comes up.
thread_local HWND t_close_box_pressed = nullptr;

// WM_NCHITTEST of DefWindowProcW, at a screen point.
LRESULT DefaultHitTest(HWND hwnd, POINT point) {
  // Tests from the inside out: client area, scroll bars, sizing frame, caption with its close box,
  // menu bar. The first hit answers, and what remains of the window is border. All of it works in
  // screen coordinates, which is how GetPlacement gives the rectangles.
  orvex::windowtable::Placement placement;
  if (!orvex::windowtable::GetPlacement(hwnd, &placement)) return HTNOWHERE;
  const RECT& window = placement.window;
  if (!Inside(window, point)) return HTNOWHERE;
  if (Inside(placement.client, point)) return HTCLIENT;
  const RECT& client = placement.client;
  // The window scroll bars lie just outside the client area, on its right and below it, where
  // DefaultNcCalcSize took their width off. The corner between two bars belongs to neither.
  if ((placement.style & WS_VSCROLL) != 0 && point.x >= client.right &&
      point.x < client.right + GetSystemMetrics(SM_CXVSCROLL) && point.y >= client.top &&
      point.y < client.bottom)
    return HTVSCROLL;
  if ((placement.style & WS_HSCROLL) != 0 && point.y >= client.bottom &&
      point.y < client.bottom + GetSystemMetrics(SM_CYHSCROLL) && point.x >= client.left &&
      point.x < client.right)
    return HTHSCROLL;
  const SIZE frame = OuterFrame(placement.style, placement.exStyle);
  const RECT inner{window.left + frame.cx, window.top + frame.cy, window.right - frame.cx,
                   window.bottom - frame.cy};
  if ((placement.style & WS_THICKFRAME) != 0 && !Inside(inner, point)) {
    const bool left = point.x < inner.left, right = point.x >= inner.right;
    const bool top = point.y < inner.top, bottom = point.y >= inner.bottom;
    // Corners come before edges: a point above inner.top and left of inner.left is HTTOPLEFT, not
    // HTTOP. If it is neither above nor below, it must be at the left or the right, since it is
    // outside `inner`.
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    return left ? HTLEFT : HTRIGHT;
  }
  if ((placement.style & WS_CAPTION) == WS_CAPTION) {
    const int captionHeight =
        GetSystemMetrics((placement.exStyle & WS_EX_TOOLWINDOW) != 0 ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (point.y >= inner.top && point.y < inner.top + captionHeight && point.x >= inner.left &&
        point.x < inner.right) {
      // The close box sits at the caption's right end when there is a system menu.
      const int box = captionHeight - 4;
      // The box is as wide as the caption less 4 and ends 2 short of the inner edge, but those
      // last 2 pixels count too: with a caption of 23 and inner.right at 400, x from 379 to 399
      // closes.
      if ((placement.style & WS_SYSMENU) != 0 && point.x >= inner.right - 2 - box) return HTCLOSE;
      return HTCAPTION;
    }
    if (placement.menuBar && point.y >= inner.top + captionHeight &&
        point.y < inner.top + captionHeight + GetSystemMetrics(SM_CYMENU))
      return HTMENU;
  }
  return HTBORDER;
}

}  // namespace

// What a window does with a message its own procedure leaves alone. Several cases send further
// messages or call functions above, so a handler that does not pass such a message on also loses
// what follows from it. The mutex is held only in small blocks around the fields, and is free when
// another message goes out.
LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SETTEXT: {
      std::shared_ptr<Window> window = Find(hWnd);
      if (!window) return FALSE;
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      {
        Table& table = TheTable();
        std::lock_guard<std::mutex> lock(table.mutex);
        window->title = text != nullptr ? text : L"";
      }
      // Stands outside the block because TellDisplay locks the table itself.
      TellDisplay(hWnd);
      return TRUE;
    }
    case WM_GETTEXTLENGTH: {
      std::shared_ptr<Window> window = Find(hWnd);
      return window ? KeptWindowTextLength(window) : 0;
    }
    case WM_GETTEXT: {
      std::shared_ptr<Window> window = Find(hWnd);
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      // Limits the count before the cast; a larger wParam could otherwise turn into a negative
      // int.
      const int size = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF));
      if (!window || buffer == nullptr || size <= 0) return 0;
      return KeptWindowText(window, buffer, size);
    }
    case WM_SETFONT: {
      std::shared_ptr<Window> window = Find(hWnd);
      if (!window) return 0;
      {
        Table& table = TheTable();
        std::lock_guard<std::mutex> lock(table.mutex);
        // Only the handle is kept. The low word of lParam asks for a repaint in the new font.
        window->font = reinterpret_cast<HANDLE>(wParam);
      }
      if (LOWORD(lParam) != 0) InvalidateRect(hWnd, nullptr, TRUE);
      return 0;
    }
    case WM_GETFONT: {
      std::shared_ptr<Window> window = Find(hWnd);
      return window ? reinterpret_cast<LRESULT>(window->font) : 0;
    }
    case WM_SETICON: {
      std::shared_ptr<Window> window = Find(hWnd);
      if (!window || (wParam != ICON_SMALL && wParam != ICON_BIG)) return 0;
      Table& table = TheTable();
      std::lock_guard<std::mutex> lock(table.mutex);
      HICON& icon = wParam == ICON_SMALL ? window->small_icon : window->big_icon;
      // The icon that was set before goes back to the sender, who can then release it; the window
      // does not.
      HICON previous = icon;
      icon = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON: {
      std::shared_ptr<Window> window = Find(hWnd);
      if (!window) return 0;
      Table& table = TheTable();
      std::lock_guard<std::mutex> lock(table.mutex);
      if (wParam == ICON_BIG) return reinterpret_cast<LRESULT>(window->big_icon);
      if (wParam == ICON_SMALL) return reinterpret_cast<LRESULT>(window->small_icon);
      // ICON_SMALL2: the small icon, else the big one.
      return reinterpret_cast<LRESULT>(window->small_icon != nullptr ? window->small_icon
                                                                     : window->big_icon);
    }
    case WM_NCCALCSIZE:
      return DefaultNcCalcSize(hWnd, wParam, lParam);
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (pos == nullptr) return 0;
      // WM_MOVE and WM_SIZE after a SetWindowPos come from here, so a procedure that handles
      // WM_WINDOWPOSCHANGED without passing it on gets neither. SetWindowPos sets the NOMOVE and
      // NOSIZE flags itself when the place or size stayed the same.
      if ((pos->flags & SWP_NOMOVE) == 0) {
        const POINT origin = ClientOrigin(hWnd);
        SendMessageW(hWnd, WM_MOVE, 0, PointParam(origin.x, origin.y));
      }
      if ((pos->flags & SWP_NOSIZE) == 0) {
        RECT client{};
        GetClientRect(hWnd, &client);
        const WPARAM kind = IsZoomed(hWnd) ? SIZE_MAXIMIZED : IsIconic(hWnd) ? SIZE_MINIMIZED : SIZE_RESTORED;
        SendMessageW(hWnd, WM_SIZE, kind,
                     MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
      }
      return 0;
    }
    case WM_SETREDRAW: {
      // As on Windows: turning redrawing off hides the window from painting
      // without telling it; turning it on shows it again, and the caller
      // invalidates what changed.
      std::shared_ptr<Window> window = Find(hWnd);
      if (window) SwapStyleBit(*window, WS_VISIBLE, wParam != 0);
      return 0;
    }
    case WM_NCHITTEST:
      return DefaultHitTest(hWnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETCURSOR: {
      // A child's parent may set the cursor first.
      HWND parent = GetParent(hWnd);
      // GetParent also returns a pop-up's owner, so WS_CHILD is tested as well; an owner has no
      // say in the cursor. The parent's own default does the same, so the question climbs to the
      // top-level window and the outermost answer comes first.
      if (parent != nullptr && (GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD) != 0 &&
          SendMessageW(parent, WM_SETCURSOR, wParam, lParam) != 0)
        return TRUE;
      // The low word is the hit-test code. The class cursor is for the client area; elsewhere
      // FALSE leaves the cursor to the caller.
      if (static_cast<short>(LOWORD(lParam)) != HTCLIENT) return FALSE;
      std::shared_ptr<Window> window = Find(hWnd);
      if (!window || window->windowClass->info.hCursor == nullptr) return FALSE;
      SetCursor(window->windowClass->info.hCursor);
      return TRUE;
    }
    case WM_MOUSEACTIVATE: {
      HWND parent = GetParent(hWnd);
      if (parent != nullptr && (GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD) != 0) {
        // Asks upwards in the same way; the first non-zero answer stands, and without one the
        // window is activated.
        const LRESULT answer = SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (answer != 0) return answer;
      }
      return MA_ACTIVATE;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hWnd)) SetFocus(hWnd);
      return 0;
    case WM_RBUTTONUP: {
      // As on Windows: a right-button release nobody took asks for the
      // window's context menu, at the cursor in screen coordinates.
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The button message carries client coordinates, while WM_CONTEXTMENU takes screen
      // coordinates.
      ClientToScreen(hWnd, &at);
      SendMessageW(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(at.x, at.y));
      return 0;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU: {
      // A child passes them up; the top-level window lets them go.
      HWND parent = GetParent(hWnd);
      if (parent != nullptr && (GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_CHILD) != 0)
        return SendMessageW(parent, Msg, wParam, lParam);
      return 0;
    }
    case WM_SYSCOMMAND:
      // The low four bits of wParam are used by the system and are masked off: 0xF063 still means
      // SC_CLOSE, 0xF060. Closing goes through WM_CLOSE, so the window can refuse.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(hWnd, WM_CLOSE, 0, 0);
      if ((wParam & 0xFFF0) == SC_MINIMIZE) ShowWindow(hWnd, SW_MINIMIZE);
      if ((wParam & 0xFFF0) == SC_RESTORE) ShowWindow(hWnd, SW_RESTORE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Draws nothing, but the BeginPaint and EndPaint pair marks the window as painted; without
      // it WM_PAINT would keep coming back.
      if (BeginPaint(hWnd, &ps) != nullptr) EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return orvex::paint::EraseBackground(hWnd, reinterpret_cast<HDC>(wParam)) ? 1 : 0;
    case WM_NCPAINT:
      orvex::paint::PaintFrame(hWnd);
      return 0;
    case WM_NCLBUTTONUP: {
      // A click on the close box (pressed and released on it) closes, as the
      // system menu's Close does.
      const bool close = wParam == HTCLOSE && t_close_box_pressed == hWnd;
      // Cleared before the message goes out, because closing can run a lot of code, even a message
      // loop of its own, that should not find the old press.
      t_close_box_pressed = nullptr;
      if (close) SendMessageW(hWnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    }
    case WM_NCLBUTTONDOWN:
      // A press on any other part of the frame drops a remembered one, so only press and release
      // on the same window's close box count.
      t_close_box_pressed = wParam == HTCLOSE ? hWnd : nullptr;
      if (wParam == HTVSCROLL || wParam == HTHSCROLL) {
        orvex::windowtable::Placement placement;
        if (!orvex::windowtable::GetPlacement(hWnd, &placement)) return 0;
        const RECT& client = placement.client;
        // The same strips beside and below the client area that DefaultHitTest reports as scroll
        // bars, in screen coordinates like the point in lParam.
        const RECT bar = wParam == HTVSCROLL
                             ? RECT{client.right, client.top,
                                    client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom}
                             : RECT{client.left, client.bottom, client.right,
                                    client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
        orvex::controls::TrackWindowScrollBar(hWnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ, bar,
                                              POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      }
      return 0;
    case WM_NCACTIVATE:
      // The caption shows the new state.
      RedrawWindow(hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
      return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      // The classic colours: edits and lists on the window colour, the rest
      // on the 3-D face.
      const auto hdc = reinterpret_cast<HDC>(wParam);
      if (Msg == WM_CTLCOLORSCROLLBAR) {
        SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
      }
      // The returned brush paints the background and the colours set on the device context apply
      // to the text, so the two have to agree. These are system brushes, which the receiver must
      // not delete.
      const bool window = Msg == WM_CTLCOLOREDIT || Msg == WM_CTLCOLORLISTBOX;
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(hdc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE));
    }
    default:
      return 0;
  }
}

LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                               LPARAM lParam) {
  // Runs the given procedure as it is: no hooks, no table lookup and no thread check. Subclassing
  // code uses it to reach the procedure it replaced.
  if (lpPrevWndFunc == nullptr) return 0;
  return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

// Calls the procedure directly on the caller's stack and returns its answer; nothing is queued.
// The mutex must be free here, as the procedure can call any function above. The desktop and
// unknown windows answer 0, which a caller cannot tell from a procedure's own 0.
LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == Desktop()) return 0;
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return 0;
  if (window->thread != GetCurrentThreadId())
    OrvexUnsupported("SendMessageW", "sending to a window of another thread");
  CWPSTRUCT sent{lParam, wParam, Msg, hWnd};
  // The hook watches only: its result is dropped, and the procedure gets the original arguments,
  // not those in `sent`.
  CallHooks(WH_CALLWNDPROC, HC_ACTION, TRUE, reinterpret_cast<LPARAM>(&sent));
  // A hook may have destroyed the window or replaced its procedure.
  WNDPROC proc = ProcedureOf(hWnd);
  return proc != nullptr ? proc(hWnd, Msg, wParam, lParam) : 0;
}

UINT WINAPI RegisterWindowMessageW(LPCWSTR lpString) {
  if (lpString == nullptr || lpString[0] == L'\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Names that differ only in case get the same number, and repeated calls return the number given
  // first. Numbers are not released.
  const std::wstring folded = orvex::FoldCase(std::wstring_view(lpString));
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.messages.find(folded);
  if (it != table.messages.end()) return it->second;
  if (table.lastAtom >= kLastAtom) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  const UINT message = ++table.lastAtom;
  table.messages.emplace(folded, message);
  return message;
}

HHOOK WINAPI SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD dwThreadId) {
  if (idHook != WH_CALLWNDPROC && idHook != WH_CBT && idHook != WH_MSGFILTER)
    OrvexUnsupported("SetWindowsHookExW",
                     "hooks other than WH_CALLWNDPROC, WH_CBT and WH_MSGFILTER");
  const DWORD thread = GetCurrentThreadId();
  if (dwThreadId != thread)
    OrvexUnsupported("SetWindowsHookExW", "hooks of other threads or of the whole desktop");
  if (lpfn == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  // Hook handles are odd numbers, apart from every window handle.
  table.lastHook += 2;
  // The counter goes up by 2 before use, so the first handle is 0x40000003.
  const auto handle = reinterpret_cast<HHOOK>(0x40000001 + table.lastHook);
  // Goes in at the front, so the newest hook runs first and CallNextHookEx moves on to older ones.
  table.hooks.insert(table.hooks.begin(), Hook{handle, idHook, lpfn, thread});
  return handle;
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hhk) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = std::find_if(table.hooks.begin(), table.hooks.end(),
                         [hhk](const Hook& hook) { return hook.handle == hhk; });
  if (it == table.hooks.end()) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  // A hook may remove itself while it runs, since callers work on a copy. A CallNextHookEx with
  // the removed handle then finds nothing and returns 0, so older hooks miss that call.
  table.hooks.erase(it);
  return TRUE;
}

LRESULT WINAPI CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
  Table& table = TheTable();
  int kind;
  {
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = std::find_if(table.hooks.begin(), table.hooks.end(),
                           [hhk](const Hook& hook) { return hook.handle == hhk; });
    if (it == table.hooks.end()) return 0;
    // The kind is not an argument, so it is read from the hook that passes the call on. The mutex
    // is released before NextHook, which takes it again.
    kind = it->kind;
  }
  Hook next;
  if (!NextHook(kind, hhk, &next)) return 0;
  return next.proc(nCode, wParam, lParam);
}

BOOL WINAPI CallMsgFilterW(LPMSG lpMsg, int nCode) {
  if (lpMsg == nullptr) return FALSE;
  // TRUE means that a hook took the message and the caller should not handle it further.
  return CallHooks(WH_MSGFILTER, nCode, 0, reinterpret_cast<LPARAM>(lpMsg)) != 0 ? TRUE : FALSE;
}

// ---- Places, sizes and order

namespace {

// Screen position of the client origin of hwnd (the desktop's is 0,0); the
// table's mutex is held.
POINT ScreenClientOriginLocked(Table& table, HWND hwnd) {
  // Adds up client origins from the window to its top-level one: a child whose client starts at
  // (10, 20) in a window whose client starts at (104, 130) gives (114, 150). A null or unknown
  // handle gives (0, 0), the screen's own origin.
  POINT at{0, 0};
  for (std::shared_ptr<Window> window = FindLocked(table, hwnd); window;
       window = window->parent != nullptr ? FindLocked(table, window->parent) : nullptr) {
    at.x += window->client.left;
    at.y += window->client.top;
  }
  return at;
}

// Screen position of the origin of the coordinates that hwnd's rectangles
// are kept in: its parent's client origin, or the screen's.
POINT ScreenParentOriginLocked(Table& table, const Window& window) {
  return window.parent != nullptr ? ScreenClientOriginLocked(table, window.parent) : POINT{0, 0};
}

// The client origin as WM_MOVE gives it: in the parent's client coordinates.
POINT ClientOrigin(HWND hwnd) {
  std::shared_ptr<Window> window = Find(hwnd);
  return window ? POINT{window->client.left, window->client.top} : POINT{0, 0};
}



// Asks the window for its client rectangle (WM_NCCALCSIZE) and keeps it.
void RecalculateClient(HWND hwnd) {
  std::shared_ptr<Window> window = Find(hwnd);
  if (!window) return;
  RECT rect = window->rect;
  // Works on a copy with the mutex free, as the procedure may look at its window meanwhile. The
  // answer is then clamped and stored; right and bottom are clamped against the new left and top,
  // so the size cannot become negative.
  SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rect));
  // The client area never reaches outside the window nor turns inside out.
  rect.left = std::clamp(rect.left, window->rect.left, window->rect.right);
  rect.top = std::clamp(rect.top, window->rect.top, window->rect.bottom);
  rect.right = std::clamp(rect.right, rect.left, window->rect.right);
  rect.bottom = std::clamp(rect.bottom, rect.top, window->rect.bottom);
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  window->client = rect;
}

// The sibling list of the window; the table's mutex is held.
std::vector<HWND>* SiblingsLocked(Table& table, const Window& window) {
  // Message-only windows stand in no list, hence the null. The pointer leads into the table and is
  // good only while the mutex is held.
  if (window.messageOnly) return nullptr;
  if (window.parent == nullptr) return &table.topLevels;
  std::shared_ptr<Window> parent = FindLocked(table, window.parent);
  return parent ? &parent->children : nullptr;
}

// Moves the window in its siblings' z-order; whether it moved.
bool Reorder(HWND hwnd, HWND after) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  std::shared_ptr<Window> window = FindLocked(table, hwnd);
  if (!window) return false;
  std::vector<HWND>* siblings = SiblingsLocked(table, *window);
  if (siblings == nullptr) return false;
  // The old order is kept for the comparison at the end, which tells whether a repaint is due.
  const std::vector<HWND> before = *siblings;
  // Removed first and then put in just after `after`: moving A behind C in A, B, C gives B, C, A.
  // If `after` is not among the siblings, the window goes to the top.
  std::erase(*siblings, hwnd);
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    siblings->insert(siblings->begin(), hwnd);
  } else if (after == HWND_BOTTOM) {
    siblings->push_back(hwnd);
  } else {
    auto it = std::find(siblings->begin(), siblings->end(), after);
    siblings->insert(it == siblings->end() ? siblings->begin() : it + 1, hwnd);
  }
  return before != *siblings;
}

}  // namespace

namespace orvex::windowtable {

// Takes everything under one lock, so the values belong together. Both rectangles are moved from
// the parent's client coordinates to the screen. Returns false and leaves `out` alone when the
// window is unknown, and does not set the last error.
bool GetPlacement(HWND hwnd, Placement* out) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  std::shared_ptr<Window> window = FindLocked(table, hwnd);
  if (!window) return false;
  const POINT origin = ScreenParentOriginLocked(table, *window);
  out->window = Offset(window->rect, origin.x, origin.y);
  out->client = Offset(window->client, origin.x, origin.y);
  out->style = window->style;
  out->exStyle = window->exStyle;
  out->parent = window->parent;
  out->thread = window->thread;
  out->messageOnly = window->messageOnly;
  out->background = window->windowClass->info.hbrBackground;
  out->classStyle = window->windowClass->info.style;
  out->cursor = window->windowClass->info.hCursor;
  out->menuBar = HasMenuBar(*window);
  return true;
}

std::vector<HWND> Children(HWND hwnd) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  // Null and the desktop both mean the top-level windows. The result is a copy in z-order; windows
  // in it may be gone by the time the caller reaches them.
  if (hwnd == nullptr || hwnd == Desktop()) return table.topLevels;
  std::shared_ptr<Window> window = FindLocked(table, hwnd);
  return window ? window->children : std::vector<HWND>{};
}

}  // namespace orvex::windowtable

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  if (lpRect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (hWnd == Desktop()) {
    *lpRect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  // GetPlacement sets no last error, so that is done here.
  orvex::windowtable::Placement placement;
  if (!orvex::windowtable::GetPlacement(hWnd, &placement)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *lpRect = placement.window;
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  if (lpRect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The desktop has no frame, so its client area is the whole screen.
  if (hWnd == Desktop()) return GetWindowRect(hWnd, lpRect);
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return FALSE;
  Table& table = TheTable();
  // The result starts at (0, 0), so right and bottom are the width and the height: a client area
  // kept as {104, 130, 504, 430} gives {0, 0, 400, 300}.
  std::lock_guard<std::mutex> lock(table.mutex);
  *lpRect = RECT{0, 0, window->client.right - window->client.left,
                 window->client.bottom - window->client.top};
  return TRUE;
}

// The one path for moving, sizing, reordering and showing with a single call; MoveWindow and
// BringWindowToTop go through it. It asks the window with WM_WINDOWPOSCHANGING, applies the order,
// then the rectangle, then the visibility, has the change painted, and reports with
// WM_WINDOWPOSCHANGED at the end, when the state is complete.
BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy,
                         UINT uFlags) {
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return FALSE;
  if (window->thread != GetCurrentThreadId())
    OrvexUnsupported("SetWindowPos", "placing a window of another thread");
  RECT oldRect;
  {
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    oldRect = window->rect;
  }
  WINDOWPOS pos{hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags};
  if ((uFlags & SWP_NOMOVE) != 0) {
    // Fills in the current place, so that the window sees real numbers in WM_WINDOWPOSCHANGING and
    // the comparison below finds no change. The size is treated alike.
    pos.x = oldRect.left;
    pos.y = oldRect.top;
  }
  if ((uFlags & SWP_NOSIZE) != 0) {
    pos.cx = oldRect.right - oldRect.left;
    pos.cy = oldRect.bottom - oldRect.top;
  }
  if ((uFlags & SWP_NOSENDCHANGING) == 0)
    SendMessageW(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  // The procedure may have changed any field of `pos` or destroyed the window, so the handle is
  // checked and put back, and the sizes are limited again.
  if (!IsWindow(hWnd)) return FALSE;
  pos.hwnd = hWnd;
  pos.cx = std::max(pos.cx, 0);
  pos.cy = std::max(pos.cy, 0);
  const RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  // Compares the rectangles rather than trusting the flags: a move to the place the window already
  // has counts as none, and the flag added below spares it a WM_MOVE.
  const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  const bool sized = newRect.right - newRect.left != oldRect.right - oldRect.left ||
                     newRect.bottom - newRect.top != oldRect.bottom - oldRect.top;
  if (!moved) pos.flags |= SWP_NOMOVE;
  if (!sized) pos.flags |= SWP_NOSIZE;

  // What the window covered before, for the invalidation that follows.
  orvex::windowtable::Placement before;
  // Taken before anything below changes, since WindowPlaced needs the old rectangle and the old
  // visibility.
  orvex::windowtable::GetPlacement(hWnd, &before);
  const bool wasVisible = IsWindowVisible(hWnd) != FALSE;
  bool reordered = false;
  if ((pos.flags & SWP_NOZORDER) == 0) {
    reordered = Reorder(hWnd, pos.hwndInsertAfter);
    // Top-most is window state only: windows are not stacked on a screen.
    if (pos.hwndInsertAfter == HWND_TOPMOST || pos.hwndInsertAfter == HWND_NOTOPMOST) {
      Table& table = TheTable();
      std::lock_guard<std::mutex> lock(table.mutex);
      if (pos.hwndInsertAfter == HWND_TOPMOST)
        window->exStyle |= WS_EX_TOPMOST;
      else
        window->exStyle &= ~WS_EX_TOPMOST;
    }
  }
  // SWP_FRAMECHANGED asks for a new client area though the rectangle stays, for example after a
  // style change that alters the frame.
  if (moved || sized || (pos.flags & SWP_FRAMECHANGED) != 0) {
    {
      Table& table = TheTable();
      std::lock_guard<std::mutex> lock(table.mutex);
      window->rect = newRect;
      // The client area keeps its insets until WM_NCCALCSIZE says otherwise.
      window->client = RECT{window->client.left + (newRect.left - oldRect.left),
                            window->client.top + (newRect.top - oldRect.top),
                            window->client.right + (newRect.left - oldRect.left),
                            window->client.bottom + (newRect.top - oldRect.top)};
    }
    // Outside the block above, because it sends WM_NCCALCSIZE and locks the table itself.
    RecalculateClient(hWnd);
  }
  if ((pos.flags & SWP_SHOWWINDOW) != 0) {
    // The old bit decides whether WM_SHOWWINDOW is sent. If both flags are given, showing wins.
    if (!SwapStyleBit(*window, WS_VISIBLE, true)) SendMessageW(hWnd, WM_SHOWWINDOW, TRUE, 0);
  } else if ((pos.flags & SWP_HIDEWINDOW) != 0) {
    if (SwapStyleBit(*window, WS_VISIBLE, false)) SendMessageW(hWnd, WM_SHOWWINDOW, FALSE, 0);
  }
  const bool isVisible = IsWindowVisible(hWnd) != FALSE;
  // Visibility is compared with the parents taken into account, so showing a child in a hidden
  // parent is no change on the screen.
  if ((pos.flags & SWP_NOREDRAW) == 0 &&
      (moved || sized || reordered || wasVisible != isVisible || (pos.flags & SWP_FRAMECHANGED) != 0))
    orvex::paint::WindowPlaced(hWnd, before.window, wasVisible, isVisible, sized);
  TellDisplay(hWnd);
  SendMessageW(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  // The null passed for the z-order is ignored because of SWP_NOZORDER. Without bRepaint the
  // window moves but nothing is invalidated.
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

BOOL WINAPI BringWindowToTop(HWND hWnd) {
  return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle) {
  if (lpRect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The reverse of the default WM_NCCALCSIZE, with the same FrameOf: {0, 0, 400, 300} with 4 on
  // each side and a caption of 23 becomes {-4, -27, 404, 304}. Space for window scroll bars is not
  // added, so callers who use them must add it.
  const RECT frame = FrameOf(dwStyle, dwExStyle, bMenu != FALSE);
  lpRect->left -= frame.left;
  lpRect->top -= frame.top;
  lpRect->right += frame.right;
  lpRect->bottom += frame.bottom;
  return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu) {
  return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  // MapWindowPoints returns 0 both on failure and for a window whose client area starts at the
  // screen's origin, so in that case the handle itself decides.
  return lpPoint != nullptr && MapWindowPoints(hWnd, nullptr, lpPoint, 1) != 0 ? TRUE
         : lpPoint != nullptr && IsWindow(hWnd)                                 ? TRUE
                                                                                : FALSE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  return lpPoint != nullptr && MapWindowPoints(nullptr, hWnd, lpPoint, 1) != 0 ? TRUE
         : lpPoint != nullptr && IsWindow(hWnd)                                 ? TRUE
                                                                                : FALSE;
}

int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  // Both handles are checked before a point is touched, so a failure leaves the points as they
  // were.
  for (HWND hwnd : {hWndFrom, hWndTo}) {
    if (hwnd != nullptr && hwnd != Desktop() && !FindLocked(table, hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }
  const POINT from = hWndFrom == Desktop() ? POINT{0, 0} : ScreenClientOriginLocked(table, hWndFrom);
  const POINT to = hWndTo == Desktop() ? POINT{0, 0} : ScreenClientOriginLocked(table, hWndTo);
  // One shift serves all points. From a client origin of (114, 150) to one of (104, 130) it is
  // (10, 20), and the point (1, 1) becomes (11, 21).
  const LONG dx = from.x - to.x;
  const LONG dy = from.y - to.y;
  for (UINT i = 0; lpPoints != nullptr && i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  // A shift of (0, 0) returns 0 just as a failure does; the cleared last error marks it as a
  // success.
  SetLastError(ERROR_SUCCESS);
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL WINAPI IsIconic(HWND hWnd) {
  // An unknown window reads as style 0, so the answer is FALSE and the last error is set.
  return (GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

BOOL WINAPI IsZoomed(HWND hWnd) {
  return (GetWindowLongPtrW(hWnd, GWL_STYLE) & WS_MAXIMIZE) != 0 ? TRUE : FALSE;
}

// ---- Relations

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  std::shared_ptr<Window> window = FindLocked(table, hWnd);
  // Must come before the null test, since the desktop has no record and would be refused as an
  // invalid handle.
  if (hWnd == Desktop() && uCmd == GW_CHILD)
    return table.topLevels.empty() ? nullptr : table.topLevels.front();
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (uCmd == GW_OWNER) return window->owner;
  if (uCmd == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
  if (uCmd == GW_ENABLEDPOPUP)
    OrvexUnsupported("GetWindow", "GW_ENABLEDPOPUP");
  const std::vector<HWND>* siblings = SiblingsLocked(table, *window);
  if (siblings == nullptr || siblings->empty()) return nullptr;
  // The neighbours come from the list of children or top-level windows that holds the window, top
  // first, so GW_HWNDNEXT is the one below and GW_HWNDPREV the one above.
  auto it = std::find(siblings->begin(), siblings->end(), hWnd);
  switch (uCmd) {
    case GW_HWNDFIRST:
      return siblings->front();
    case GW_HWNDLAST:
      return siblings->back();
    case GW_HWNDNEXT:
      return it == siblings->end() || it + 1 == siblings->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return it == siblings->end() || it == siblings->begin() ? nullptr : *(it - 1);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

HWND WINAPI GetAncestor(HWND hwnd, UINT gaFlags) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  std::shared_ptr<Window> window = FindLocked(table, hwnd);
  if (!window) return nullptr;
  // GA_ROOT climbs parents only; GA_ROOTOWNER then goes on through the owners. For a button in a
  // dialog owned by a main window, the first gives the dialog and the second the main window.
  switch (gaFlags) {
    case GA_PARENT:
      return window->parent != nullptr ? window->parent : Desktop();
    case GA_ROOT:
    case GA_ROOTOWNER:
      while (window->parent != nullptr) window = FindLocked(table, window->parent);
      if (gaFlags == GA_ROOTOWNER)
        while (window->owner != nullptr) window = FindLocked(table, window->owner);
      return window->handle;
    default:
      return nullptr;
  }
}

HWND WINAPI GetTopWindow(HWND hWnd) {
  return GetWindow(hWnd == nullptr ? Desktop() : hWnd, GW_CHILD);
}

HWND WINAPI SetParent(HWND hWndChild, HWND hWndNewParent) {
  std::shared_ptr<Window> window = FindOrFail(hWndChild);
  if (!window) return nullptr;
  if (hWndNewParent == nullptr) hWndNewParent = Desktop();
  if ((window->style & WS_CHILD) == 0 || hWndNewParent == Desktop())
    OrvexUnsupported("SetParent", "making a top-level window a child or a child top-level");
  // A window cannot move into itself or its own descendant. Such a ring would make every climb
  // through the parents, as in IsWindowVisible, run without end.
  if (!Find(hWndNewParent) || orvex::windowtable::IsSelfOrDescendant(hWndChild, hWndNewParent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool visible = IsWindowVisible(hWndChild) != FALSE;
  orvex::windowtable::Placement before;
  orvex::windowtable::GetPlacement(hWndChild, &before);
  HWND old;
  {
    Table& table = TheTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Both child lists and the parent field change under one lock, so no other thread sees the
    // window in two lists or in none. The rectangles stay as they are and now count from the new
    // parent's client origin, so the window usually moves on the screen.
    old = window->parent;
    if (std::shared_ptr<Window> oldParent = FindLocked(table, old))
      std::erase(oldParent->children, hWndChild);
    window->parent = hWndNewParent;
    // Put in at the front, thus on top of its new siblings, whereas CreateWindowExW adds a child
    // at the bottom.
    FindLocked(table, hWndNewParent)->children.insert(
        FindLocked(table, hWndNewParent)->children.begin(), hWndChild);
  }
  if (visible || IsWindowVisible(hWndChild))
    orvex::paint::WindowPlaced(hWndChild, before.window, visible, IsWindowVisible(hWndChild) != FALSE,
                               false);
  return old;
}

namespace {

// The descendants of hwnd, each before its own children, in z-order.
void CollectDescendants(HWND hwnd, std::vector<HWND>* out) {
  // Children returns a copy and frees the mutex, so the recursion can lock again. For A with the
  // child a and a sibling B below it, the order is A, a, B.
  for (HWND child : orvex::windowtable::Children(hwnd)) {
    out->push_back(child);
    CollectDescendants(child, out);
  }
}

}  // namespace

BOOL WINAPI EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (lpEnumFunc == nullptr) return FALSE;
  if (hWndParent == nullptr || hWndParent == Desktop()) return EnumWindows(lpEnumFunc, lParam);
  // The whole list is made before the first callback, so windows created by a callback are not
  // visited. FALSE from a callback ends the walk and is also the function's result.
  std::vector<HWND> windows;
  CollectDescendants(hWndParent, &windows);
  // Windows destroyed by the callback on the way are skipped.
  for (HWND hwnd : windows)
    if (IsWindow(hwnd) && !lpEnumFunc(hwnd, lParam)) return FALSE;
  return TRUE;
}

BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (lpEnumFunc == nullptr) return FALSE;
  // Message-only windows are in no z-order list and so do not turn up here.
  for (HWND hwnd : orvex::windowtable::Children(nullptr))
    if (IsWindow(hwnd) && !lpEnumFunc(hwnd, lParam)) return FALSE;
  return TRUE;
}

BOOL WINAPI EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam) {
  if (lpfn == nullptr) return FALSE;
  for (HWND hwnd : orvex::windowtable::Children(nullptr)) {
    // The thread lookup answers 0 for a window that has gone, so IsWindow is asked first.
    if (!IsWindow(hwnd) || GetWindowThreadProcessId(hwnd, nullptr) != dwThreadId) continue;
    if (!lpfn(hwnd, lParam)) return FALSE;
  }
  return TRUE;
}

int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
  if (lpClassName == nullptr || nMaxCount <= 0) return 0;
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return 0;
  // Read without the mutex: the class keeps the name it was registered with, and the window's
  // reference keeps the class alive. Long names are cut to fit with their closing zero.
  const std::wstring& name = window->windowClass->name;
  const std::size_t count = std::min(name.size(), static_cast<std::size_t>(nMaxCount - 1));
  std::wmemcpy(lpClassName, name.c_str(), count);
  lpClassName[count] = L'\0';
  return static_cast<int>(count);
}

ULONG_PTR WINAPI GetClassLongPtrW(HWND hWnd, int nIndex) {
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return 0;
  const WNDCLASSEXW& info = window->windowClass->info;
  switch (nIndex) {
    case GCLP_HBRBACKGROUND:
      return reinterpret_cast<ULONG_PTR>(info.hbrBackground);
    case GCLP_HCURSOR:
      return reinterpret_cast<ULONG_PTR>(info.hCursor);
    case GCL_STYLE:
      return info.style;
    default:
      SetLastError(kErrorInvalidIndex);
      return 0;
  }
}

// ---- Properties

BOOL WINAPI SetPropW(HWND hWnd, LPCWSTR lpString, HANDLE hData) {
  // Property names are compared as strings, so an atom, a small number in the pointer's place, has
  // nothing to read and is refused.
  if (lpString == nullptr || IsAtom(lpString)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return FALSE;
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  // Names match without regard to case, and a second value under the same name replaces the first,
  // so each name appears once. The old value is not handed back; a caller who must release it asks
  // GetPropW first.
  for (auto& [name, value] : window->props) {
    if (orvex::CompareNoCase(name.c_str(), lpString) == 0) {
      value = hData;
      return TRUE;
    }
  }
  window->props.emplace_back(lpString, hData);
  return TRUE;
}

HANDLE WINAPI GetPropW(HWND hWnd, LPCWSTR lpString) {
  if (lpString == nullptr || IsAtom(lpString)) return nullptr;
  std::shared_ptr<Window> window = Find(hWnd);
  if (!window) return nullptr;
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  for (const auto& [name, value] : window->props)
    if (orvex::CompareNoCase(name.c_str(), lpString) == 0) return value;
  // A missing property and a stored null look the same to the caller.
  return nullptr;
}

HANDLE WINAPI RemovePropW(HWND hWnd, LPCWSTR lpString) {
  if (lpString == nullptr || IsAtom(lpString)) return nullptr;
  std::shared_ptr<Window> window = Find(hWnd);
  if (!window) return nullptr;
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  for (auto it = window->props.begin(); it != window->props.end(); ++it) {
    if (orvex::CompareNoCase(it->first.c_str(), lpString) == 0) {
      // The value is copied before the entry goes and is returned, so that the caller can release
      // what it stands for; destroying a window does not do that for the properties left on it.
      HANDLE value = it->second;
      window->props.erase(it);
      return value;
    }
  }
  return nullptr;
}
