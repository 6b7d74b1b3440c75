#include "win32/Window.h"

#include "WindowTable.h"
#include "win32/Errors.h"
#include "win32/Text.h"
#include "win32/Unsupported.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr UINT_PTR kDesktopHandle = 0x10010;
constexpr UINT_PTR kFirstWindowHandle = 0x20000;
constexpr UINT kFirstAtom = 0xC000;
constexpr UINT kLastAtom = 0xFFFF;
constexpr LONG kErrorInvalidIndex = 1413;

struct WindowClass {
  std::wstring name;
  std::wstring menuName;
  ATOM atom = 0;
  WNDCLASSEXW info{};
  int windows = 0;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> windowClass;
  WNDPROC proc = nullptr;
  DWORD thread = 0;
  HWND parent = nullptr;  // of a child window only
  HWND owner = nullptr;
  bool messageOnly = false;
  bool destroying = false;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::wstring title;
  UINT_PTR id = 0;
  HMENU menu = nullptr;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<BYTE> extra;
};

struct Hook {
  HHOOK handle;
  int kind;
  HOOKPROC proc;
  DWORD thread;
};

// The process's windows, classes, registered messages and hooks. Never
// destroyed: static objects may still destroy their windows at exit.
struct Table {
  std::mutex mutex;
  // By handle; handles only grow, so the map's order is the order of creation.
  std::map<UINT_PTR, std::shared_ptr<Window>> windows;
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::unordered_map<std::wstring, UINT> messages;  // by folded name
  // Newest first.
  std::vector<Hook> hooks;
  UINT_PTR lastWindow = kFirstWindowHandle;
  UINT lastAtom = kFirstAtom - 1;
  UINT_PTR lastHook = 0;
};

Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

UINT_PTR Key(HWND hwnd) { return reinterpret_cast<UINT_PTR>(hwnd); }
HWND Desktop() { return reinterpret_cast<HWND>(kDesktopHandle); }
bool IsAtom(LPCWSTR name) { return reinterpret_cast<UINT_PTR>(name) <= 0xFFFF; }
ATOM AtomOf(LPCWSTR name) { return static_cast<ATOM>(reinterpret_cast<UINT_PTR>(name)); }

// The table's mutex is held.
std::shared_ptr<Window> FindLocked(Table& table, HWND hwnd) {
  auto it = table.windows.find(Key(hwnd));
  return it == table.windows.end() ? nullptr : it->second;
}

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

LRESULT CallHooks(int kind, int code, WPARAM wParam, LPARAM lParam) {
  Hook hook;
  if (!NextHook(kind, nullptr, &hook)) return 0;
  return hook.proc(code, wParam, lParam);
}

WNDPROC ProcedureOf(HWND hwnd) {
  std::shared_ptr<Window> window = Find(hwnd);
  return window ? window->proc : nullptr;
}

void RemoveWindow(HWND hwnd) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto it = table.windows.find(Key(hwnd));
  if (it == table.windows.end()) return;
  --it->second->windowClass->windows;
  table.windows.erase(it);
}

// The windows whose parent (children) or owner (owned windows) is hwnd, in the
// order of their creation.
std::vector<HWND> Related(HWND hwnd, bool children) {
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
bool SwapStyleBit(Window& window, DWORD bit, bool set) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  const bool was = (window.style & bit) != 0;
  window.style = set ? (window.style | bit) : (window.style & ~bit);
  return was;
}

}  // namespace

namespace orvex::windowtable {

DWORD PostTarget(HWND hwnd) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  std::shared_ptr<Window> window = FindLocked(table, hwnd);
  return window && !window->destroying ? window->thread : 0;
}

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
  lpwcx->lpszClassName = lpszClass;
  return TRUE;
}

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
    if (child)
      window->id = reinterpret_cast<UINT_PTR>(hMenu);
    else
      window->menu = hMenu;
    window->proc = window->windowClass->info.lpfnWndProc;
    window->extra.assign(static_cast<std::size_t>(window->windowClass->info.cbWndExtra), 0);
    table.lastWindow += 4;
    window->handle = reinterpret_cast<HWND>(table.lastWindow);
    ++window->windowClass->windows;
    table.windows.emplace(table.lastWindow, window);
  }
  const HWND hwnd = window->handle;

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
  CBT_CREATEWNDW cbt{&create, nullptr};
  if (CallHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd),
                reinterpret_cast<LPARAM>(&cbt)) != 0) {
    RemoveWindow(hwnd);
    return nullptr;
  }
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
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  return IsWindow(hwnd) ? hwnd : nullptr;
}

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
  for (HWND owned : Related(hWnd, false)) DestroyWindow(owned);
  SendMessageW(hWnd, WM_DESTROY, 0, 0);
  for (HWND child : Related(hWnd, true)) DestroyWindow(child);
  // What its WM_DESTROY may have set or posted goes too.
  orvex::messagequeue::ForgetWindow(hWnd);
  SendMessageW(hWnd, WM_NCDESTROY, 0, 0);
  RemoveWindow(hWnd);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND hWnd) {
  if (hWnd == Desktop()) return TRUE;
  return Find(hWnd) ? TRUE : FALSE;
}

HWND WINAPI GetDesktopWindow(void) { return Desktop(); }

HWND WINAPI GetParent(HWND hWnd) {
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return nullptr;
  if (window->parent != nullptr) return window->parent;
  return (window->style & WS_POPUP) != 0 ? window->owner : nullptr;
}

BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
  return hWndParent != hWnd && orvex::windowtable::IsSelfOrDescendant(hWndParent, hWnd) ? TRUE
                                                                                        : FALSE;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return 0;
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
  for (auto it = table.windows.rbegin(); it != table.windows.rend(); ++it) {
    const Window& window = *it->second;
    if (window.parent != nullptr || window.messageOnly || window.destroying) continue;
    if (lpClassName != nullptr && !ClassMatches(*window.windowClass, lpClassName)) continue;
    if (lpWindowName != nullptr && orvex::CompareNoCase(window.title.c_str(), lpWindowName) != 0)
      continue;
    return window.handle;
  }
  SetLastError(ERROR_SUCCESS);
  return nullptr;
}

BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
  if (!Find(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) ? TRUE : FALSE;
}

int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  if (lpString == nullptr || nMaxCount <= 0) return 0;
  lpString[0] = L'\0';
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return 0;
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  const std::size_t count = std::min(window->title.size(), static_cast<std::size_t>(nMaxCount - 1));
  std::wmemcpy(lpString, window->title.c_str(), count);
  lpString[count] = L'\0';
  return static_cast<int>(count);
}

int WINAPI GetWindowTextLengthW(HWND hWnd) {
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return 0;
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  return static_cast<int>(window->title.size());
}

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
      return static_cast<LONG_PTR>(static_cast<LONG>(window->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(window->exStyle));
    case GWLP_USERDATA:
      return window->userData;
    default:
      break;
  }
  if (nIndex < 0 || static_cast<std::size_t>(nIndex) + sizeof(LONG_PTR) > window->extra.size()) {
    SetLastError(kErrorInvalidIndex);
    return 0;
  }
  LONG_PTR value;
  std::memcpy(&value, window->extra.data() + nIndex, sizeof value);
  return value;
}

LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return 0;
  if (window->thread != GetCurrentThreadId() && nIndex == GWLP_WNDPROC) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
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
    case GWL_STYLE:
      old = static_cast<LONG_PTR>(static_cast<LONG>(window->style));
      window->style = static_cast<DWORD>(dwNewLong);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(static_cast<LONG>(window->exStyle));
      window->exStyle = static_cast<DWORD>(dwNewLong);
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
  const bool show = nCmdShow != SW_HIDE;
  const bool wasVisible = SwapStyleBit(*window, WS_VISIBLE, show);
  if (wasVisible != show) SendMessageW(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
  if (hWnd == Desktop()) return TRUE;
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  std::shared_ptr<Window> window = FindLocked(table, hWnd);
  if (!window) return FALSE;
  for (; window; window = window->parent ? FindLocked(table, window->parent) : nullptr) {
    if ((window->style & WS_VISIBLE) == 0) return FALSE;
  }
  return TRUE;
}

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
      Table& table = TheTable();
      std::lock_guard<std::mutex> lock(table.mutex);
      window->title = text != nullptr ? text : L"";
      return TRUE;
    }
    case WM_GETTEXTLENGTH:
      return GetWindowTextLengthW(hWnd);
    case WM_GETTEXT:
      return GetWindowTextW(hWnd, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    default:
      return 0;
  }
}

LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                               LPARAM lParam) {
  if (lpPrevWndFunc == nullptr) return 0;
  return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == Desktop()) return 0;
  std::shared_ptr<Window> window = FindOrFail(hWnd);
  if (!window) return 0;
  if (window->thread != GetCurrentThreadId())
    OrvexUnsupported("SendMessageW", "sending to a window of another thread");
  CWPSTRUCT sent{lParam, wParam, Msg, hWnd};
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
  if (idHook != WH_CALLWNDPROC && idHook != WH_CBT)
    OrvexUnsupported("SetWindowsHookExW", "hooks other than WH_CALLWNDPROC and WH_CBT");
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
  const auto handle = reinterpret_cast<HHOOK>(0x40000001 + table.lastHook);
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
    kind = it->kind;
  }
  Hook next;
  if (!NextHook(kind, hhk, &next)) return 0;
  return next.proc(nCode, wParam, lParam);
}

// ---- Not there yet: places, sizes, order and properties.

namespace {

[[noreturn]] void GeometryNotYet(const char* call) {
  OrvexUnsupported(call, "window places and sizes before they are kept");
}

}  // namespace

BOOL WINAPI GetWindowRect(HWND, LPRECT) { GeometryNotYet("GetWindowRect"); }
BOOL WINAPI GetClientRect(HWND, LPRECT) { GeometryNotYet("GetClientRect"); }
BOOL WINAPI SetWindowPos(HWND, HWND, int, int, int, int, UINT) { GeometryNotYet("SetWindowPos"); }
BOOL WINAPI MoveWindow(HWND, int, int, int, int, BOOL) { GeometryNotYet("MoveWindow"); }
BOOL WINAPI BringWindowToTop(HWND) { GeometryNotYet("BringWindowToTop"); }
BOOL WINAPI AdjustWindowRectEx(LPRECT, DWORD, BOOL, DWORD) { GeometryNotYet("AdjustWindowRectEx"); }
BOOL WINAPI AdjustWindowRect(LPRECT, DWORD, BOOL) { GeometryNotYet("AdjustWindowRect"); }
BOOL WINAPI ClientToScreen(HWND, LPPOINT) { GeometryNotYet("ClientToScreen"); }
BOOL WINAPI ScreenToClient(HWND, LPPOINT) { GeometryNotYet("ScreenToClient"); }
int WINAPI MapWindowPoints(HWND, HWND, LPPOINT, UINT) { GeometryNotYet("MapWindowPoints"); }
BOOL WINAPI IsIconic(HWND) { GeometryNotYet("IsIconic"); }
BOOL WINAPI IsZoomed(HWND) { GeometryNotYet("IsZoomed"); }
HWND WINAPI GetWindow(HWND, UINT) { GeometryNotYet("GetWindow"); }
HWND WINAPI GetAncestor(HWND, UINT) { GeometryNotYet("GetAncestor"); }
HWND WINAPI GetTopWindow(HWND) { GeometryNotYet("GetTopWindow"); }
HWND WINAPI SetParent(HWND, HWND) { GeometryNotYet("SetParent"); }
BOOL WINAPI EnumChildWindows(HWND, WNDENUMPROC, LPARAM) { GeometryNotYet("EnumChildWindows"); }
BOOL WINAPI EnumWindows(WNDENUMPROC, LPARAM) { GeometryNotYet("EnumWindows"); }
BOOL WINAPI EnumThreadWindows(DWORD, WNDENUMPROC, LPARAM) { GeometryNotYet("EnumThreadWindows"); }
int WINAPI GetClassNameW(HWND, LPWSTR, int) { GeometryNotYet("GetClassNameW"); }
ULONG_PTR WINAPI GetClassLongPtrW(HWND, int) { GeometryNotYet("GetClassLongPtrW"); }
BOOL WINAPI SetPropW(HWND, LPCWSTR, HANDLE) { GeometryNotYet("SetPropW"); }
HANDLE WINAPI GetPropW(HWND, LPCWSTR) { GeometryNotYet("GetPropW"); }
HANDLE WINAPI RemovePropW(HWND, LPCWSTR) { GeometryNotYet("RemovePropW"); }
