/*
 * Holds the state of keyboard, cursor, capture, focus and activation, and answers the Win32 calls
 * that ask for it. Key state exists twice: process-wide arrays follow the keys as they move, while
 * each thread keeps the snapshot that TakeKeys gave it, which GetKeyState and CharacterOfKey read.
 * Focus, active window and capture are kept per thread in one Desktop under one mutex, and a
 * rising clock decides which thread is in the foreground. Changes are made under that mutex, but
 * window messages are sent after it is released, because their handlers may call back into these
 * functions. Hit-testing walks the window table from the top-level windows down.
 */
#include "win32/Input.h"

#include "WindowTable.h"
#include "display/Display.h"
#include "win32/Errors.h"
#include "win32/SystemMetrics.h"
#include "win32/Window.h"

#include "win32/Unsupported.h"

#include <array>
#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

constexpr int kKeyCount = 256;

// Read from any thread, so each entry is atomic on its own.
std::array<std::atomic<bool>, kKeyCount> g_keyDown{};

bool IsKeyCode(int vKey) { return vKey >= 0 && vKey < kKeyCount; }

}  // namespace

// Tells whether the key is down now, whatever messages the thread has read. Only the top bit is
// ever set, and a code outside 0 to 255 counts as not held.
SHORT WINAPI GetAsyncKeyState(int vKey) {
  if (!IsKeyCode(vKey)) return 0;
  return g_keyDown[vKey].load(std::memory_order_relaxed) ? static_cast<SHORT>(0x8000) : 0;
}

namespace orvex {

void SetAsyncKeyDown(int vKey, bool down) {
  if (IsKeyCode(vKey)) g_keyDown[vKey].store(down, std::memory_order_relaxed);
}

void ReleaseAllKeys() {
  for (auto& key : g_keyDown) key.store(false, std::memory_order_relaxed);
}

}  // namespace orvex


// ---- Key state of threads, the cursor, capture, focus and activation

namespace {

// Toggle state by key code, flipped by Toggle. SnapshotKeys merges it with g_keyDown into one byte
// per key.
std::array<std::atomic<bool>, kKeyCount> g_toggled{};

// The keys as of the latest input message the thread took.
thread_local orvex::inputstate::KeyState t_keys;

// Each thread has its own focus, active window and capture, as on Windows:
// they belong to the thread whose windows they are, so changing them sends
// messages to that thread's windows only. The foreground window is the
// active window that a thread activated last: keys go to its thread.
struct ThreadInput {
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  // When `active` took the foreground, and when `capture` was set.
  unsigned long long activatedAt = 0;
  unsigned long long capturedAt = 0;
};

struct Desktop {
  std::mutex mutex;
  std::unordered_map<DWORD, ThreadInput> threads;
  // Raised before each use, so a later activation or capture has a strictly greater stamp than an
  // earlier one. ResetDesktop lets it run on.
  unsigned long long clock = 0;  // orders activations and captures
  POINT cursor{0, 0};
  HCURSOR cursorShape = nullptr;
  UINT doubleClickTime = 500;
};

// Allocated once and never freed, so threads that still run while the process exits find it
// intact.
Desktop& TheDesktop() {
  static Desktop* desktop = new Desktop;
  return *desktop;
}

// The thread's state, or an empty one. The desktop's mutex is held.
ThreadInput StateLocked(Desktop& desktop, DWORD thread) {
  auto it = desktop.threads.find(thread);
  return it != desktop.threads.end() ? it->second : ThreadInput{};
}

// Returns a copy, so the caller can use it without the lock; another thread may have changed the
// original by then.
ThreadInput StateOf(DWORD thread) {
  Desktop& desktop = TheDesktop();
  std::lock_guard<std::mutex> lock(desktop.mutex);
  return StateLocked(desktop, thread);
}

ThreadInput MyState() { return StateOf(GetCurrentThreadId()); }

// Changes the calling thread's state; a state left empty is dropped.
template <class Change>
void ChangeMyState(Change change) {
  Desktop& desktop = TheDesktop();
  std::lock_guard<std::mutex> lock(desktop.mutex);
  // Creates the entry if the thread has none. The change runs with the mutex held, so it must not
  // send messages or call functions such as GetFocus that take the same mutex: it is not recursive
  // and the thread would block itself.
  ThreadInput& state = desktop.threads[GetCurrentThreadId()];
  change(state, desktop.clock);
  if (state.focus == nullptr && state.active == nullptr && state.capture == nullptr)
    desktop.threads.erase(GetCurrentThreadId());
}

// The thread of the foreground window and its state; false when no thread
// has an active window. The desktop's mutex is held.
bool ForegroundLocked(Desktop& desktop, DWORD* thread, ThreadInput* state) {
  bool found = false;
  for (const auto& [id, input] : desktop.threads) {
    // Threads without an active window do not compete. With stamps 3 and 5 the thread with 5 wins,
    // in whichever order the map yields them.
    if (input.active == nullptr || (found && input.activatedAt < state->activatedAt)) continue;
    *thread = id;
    *state = input;
    found = true;
  }
  return found;
}

// The thread the window belongs to; 0 when it is no window.
DWORD ThreadOf(HWND hwnd) { return GetWindowThreadProcessId(hwnd, nullptr); }

bool IsToggleKey(int vKey) { return vKey == VK_CAPITAL || vKey == VK_NUMLOCK || vKey == VK_SCROLL; }

}  // namespace

// Reads the thread's snapshot, so the answer matches the message being handled and not the key's
// position now. A key byte of 0x81, held and toggled, gives 0xFF81: negative for "down", with the
// low bit for the toggle.
SHORT WINAPI GetKeyState(int nVirtKey) {
  if (!IsKeyCode(nVirtKey)) return 0;
  const BYTE key = t_keys.keys[nVirtKey];
  SHORT state = (key & 0x80) != 0 ? static_cast<SHORT>(0xFF80) : 0;
  if ((key & 0x01) != 0) state = static_cast<SHORT>(state | 1);
  return state;
}

BOOL WINAPI GetKeyboardState(LPBYTE lpKeyState) {
  if (lpKeyState == nullptr) return FALSE;
  std::copy(std::begin(t_keys.keys), std::end(t_keys.keys), lpKeyState);
  return TRUE;
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
  if (lpPoint == nullptr) return FALSE;
  Desktop& desktop = TheDesktop();
  std::lock_guard<std::mutex> lock(desktop.mutex);
  *lpPoint = desktop.cursor;
  return TRUE;
}

// Only moves the stored position; no mouse message arises from it here. MoveMouse does both.
BOOL WINAPI SetCursorPos(int X, int Y) {
  Desktop& desktop = TheDesktop();
  std::lock_guard<std::mutex> lock(desktop.mutex);
  desktop.cursor = POINT{X, Y};
  return TRUE;
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
  HCURSOR old;
  {
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> lock(desktop.mutex);
    old = desktop.cursorShape;
    desktop.cursorShape = hCursor;
  }
  // The display is told after the lock is released, and only when the shape changes.
  if (old != hCursor) orvex::display::ShowCursor(hCursor);
  return old;
}

HCURSOR WINAPI GetCursor(void) {
  Desktop& desktop = TheDesktop();
  std::lock_guard<std::mutex> lock(desktop.mutex);
  return desktop.cursorShape;
}

UINT WINAPI GetDoubleClickTime(void) {
  Desktop& desktop = TheDesktop();
  std::lock_guard<std::mutex> lock(desktop.mutex);
  return desktop.doubleClickTime;
}

BOOL WINAPI SetDoubleClickTime(UINT uInterval) {
  Desktop& desktop = TheDesktop();
  std::lock_guard<std::mutex> lock(desktop.mutex);
  // Zero restores the default of 500 milliseconds.
  desktop.doubleClickTime = uInterval == 0 ? 500 : uInterval;
  return TRUE;
}

HWND WINAPI GetCapture(void) { return MyState().capture; }

HWND WINAPI SetCapture(HWND hWnd) {
  // A null or dead handle changes nothing: capture is given up through ReleaseCapture, not by
  // passing null.
  if (!IsWindow(hWnd)) return nullptr;
  if (ThreadOf(hWnd) != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  HWND old = nullptr;
  ChangeMyState([&](ThreadInput& state, unsigned long long& clock) {
    old = state.capture;
    state.capture = hWnd;
    state.capturedAt = ++clock;
  });
  // The loser is told after the new state is in place, so a handler that calls GetCapture already
  // sees the new window. Taking the capture again with the same window sends nothing.
  if (old != nullptr && old != hWnd && IsWindow(old))
    SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  return old;
}

BOOL WINAPI ReleaseCapture(void) {
  HWND old = nullptr;
  ChangeMyState([&](ThreadInput& state, unsigned long long&) {
    old = state.capture;
    state.capture = nullptr;
  });
  if (old != nullptr && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND WINAPI GetFocus(void) { return MyState().focus; }

HWND WINAPI GetActiveWindow(void) { return MyState().active; }

HWND WINAPI GetForegroundWindow(void) {
  Desktop& desktop = TheDesktop();
  std::lock_guard<std::mutex> lock(desktop.mutex);
  DWORD thread = 0;
  ThreadInput state;
  return ForegroundLocked(desktop, &thread, &state) ? state.active : nullptr;
}

HWND WINAPI SetActiveWindow(HWND hWnd) {
  if (hWnd != nullptr) {
    if (!IsWindow(hWnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // A child window stands for its top-level window, as only those become active.
    hWnd = GetAncestor(hWnd, GA_ROOT);
    // Another thread's window is activated by that thread alone.
    if (ThreadOf(hWnd) != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
  }
  // Null is allowed and leaves the thread with no active window.
  HWND old = MyState().active;
  if (old == hWnd) {
    // Active already: it takes the foreground back, if another thread's
    // window has it, without being told again.
    if (hWnd != nullptr)
      ChangeMyState([](ThreadInput& state, unsigned long long& clock) { state.activatedAt = ++clock; });
    return old;
  }
  // The focus leaves the window that stops being active.
  HWND focus = GetFocus();
  // Done while the old window still counts as active, so it gets WM_KILLFOCUS before WM_ACTIVATE.
  // A focus outside the old window and its children is left alone.
  if (old != nullptr && focus != nullptr && (focus == old || IsChild(old, focus))) SetFocus(nullptr);
  if (old != nullptr && IsWindow(old)) {
    SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hWnd));
  }
  // The state changes between the two pairs of messages: the old window hears WA_INACTIVE while it
  // is still the recorded active window, and the new one hears WA_ACTIVE when it already is.
  ChangeMyState([&](ThreadInput& state, unsigned long long& clock) {
    state.active = hWnd;
    state.activatedAt = ++clock;
  });
  if (hWnd != nullptr) {
    SendMessageW(hWnd, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(hWnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
  }
  return old;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
  if (!IsWindow(hWnd) || hWnd == GetDesktopWindow()) return FALSE;
  HWND root = GetAncestor(hWnd, GA_ROOT);
  const DWORD thread = ThreadOf(root);
  // A window of this thread is activated at once, with its messages sent before the call returns.
  if (thread == GetCurrentThreadId()) {
    SetActiveWindow(root);
    return TRUE;
  }
  {
    Desktop& desktop = TheDesktop();
    std::lock_guard<std::mutex> lock(desktop.mutex);
    auto it = desktop.threads.find(thread);
    // Already the active window of its thread, so a newer stamp is enough to bring that thread to
    // the foreground and no message is needed.
    if (it != desktop.threads.end() && it->second.active == root) {
      it->second.activatedAt = ++desktop.clock;
      return TRUE;
    }
  }
  // The window's own thread activates it when it next reads its input; no
  // message goes to another thread's window from here.
  orvex::inputstate::PostActivation(root);
  return TRUE;
}

HWND WINAPI SetFocus(HWND hWnd) {
  if (hWnd != nullptr) {
    if (!IsWindow(hWnd) || !IsWindowEnabled(hWnd)) {
      SetLastError(IsWindow(hWnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // Only the calling thread's windows take its focus.
    if (ThreadOf(hWnd) != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    // Nothing to announce if the window has the focus already; no activation is attempted on this
    // path either.
    if (GetFocus() == hWnd) return hWnd;
    // The window's top-level window becomes active first.
    HWND root = GetAncestor(hWnd, GA_ROOT);
    if (GetActiveWindow() != root) SetActiveWindow(root);
    // The handlers of the activation messages may have destroyed the window.
    if (!IsWindow(hWnd)) return nullptr;
  }
  // Read after the activation, which may have cleared the focus or, through a handler, moved it.
  // If a handler has already put it on hWnd, the next line ends here without sending the messages
  // twice.
  HWND old = GetFocus();
  if (old == hWnd) return old;
  if (old != nullptr && IsWindow(old))
    SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  // Checked once more because the WM_KILLFOCUS handler may have destroyed the window; the thread
  // then ends up with no focus instead of a dead handle.
  const bool alive = hWnd != nullptr && IsWindow(hWnd);
  ChangeMyState([&](ThreadInput& state, unsigned long long&) { state.focus = alive ? hWnd : nullptr; });
  if (alive) SendMessageW(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

namespace {

// Left and top belong to the rectangle, right and bottom do not: from 0 to 10, the points 0 to 9
// are inside.
bool InsideRect(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

// The deepest window under the screen point among the candidates (top of the
// z-order first) and their descendants; disabled children are passed over, so
// their parent takes the point.
HWND HitAmong(const std::vector<HWND>& candidates, POINT point, bool sendHitTest, LRESULT* code) {
  for (HWND hwnd : candidates) {
    orvex::windowtable::Placement placement;
    if (!orvex::windowtable::GetPlacement(hwnd, &placement)) continue;
    // A hidden window is skipped together with its descendants, since the search goes no deeper
    // from here.
    if ((placement.style & WS_VISIBLE) == 0 || placement.messageOnly) continue;
    if (!InsideRect(placement.window, point)) continue;
    const bool child = (placement.style & WS_CHILD) != 0;
    if (child && (placement.style & WS_DISABLED) != 0) continue;
    // Children are looked for only within the client area; a point on the frame or caption belongs
    // to the window itself.
    if (InsideRect(placement.client, point)) {
      if (HWND deeper = HitAmong(orvex::windowtable::Children(hwnd), point, sendHitTest, code))
        return deeper;
    }
    LRESULT hit = HTCLIENT;
    if (sendHitTest) {
      if (placement.thread != GetCurrentThreadId())
        OrvexUnsupported("WindowFromPoint", "hit-testing a window of another thread");
      hit = SendMessageW(hwnd, WM_NCHITTEST, 0,
                         MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
      // HTTRANSPARENT passes the point on to the next sibling below, and when none takes it, to
      // the parent that called this search.
      if (hit == HTTRANSPARENT) continue;
    }
    *code = hit;
    return hwnd;
  }
  return nullptr;
}

}  // namespace

namespace orvex::inputstate {

// Sends WM_NCHITTEST to the windows it considers, so handlers run during the call. When nothing is
// hit, the result is null and the code HTNOWHERE.
HWND HitTest(POINT screen, LRESULT* code) {
  LRESULT hit = HTNOWHERE;
  HWND hwnd = HitAmong(orvex::windowtable::Children(nullptr), screen, true, &hit);
  if (code != nullptr) *code = hit;
  return hwnd;
}

// Goes by geometry and styles alone and sends no message, so it can also be asked about other
// threads' windows. It may name a window that would answer HTTRANSPARENT to HitTest.
HWND WindowUnder(POINT screen) {
  LRESULT hit = HTNOWHERE;
  return HitAmong(orvex::windowtable::Children(nullptr), screen, false, &hit);
}

// One byte per key: 0x80 for held, 0x01 for toggled. The result is a separate object, so later key
// changes do not alter what a queued event carries.
std::shared_ptr<const KeyState> SnapshotKeys() {
  auto keys = std::make_shared<KeyState>();
  for (int i = 0; i < kKeyCount; ++i) {
    keys->keys[i] = static_cast<BYTE>((g_keyDown[i].load(std::memory_order_relaxed) ? 0x80 : 0) |
                                      (g_toggled[i].load(std::memory_order_relaxed) ? 0x01 : 0));
  }
  return keys;
}

// Affects the calling thread only; GetKeyState and GetKeyboardState answer from this copy until
// the next call.
void TakeKeys(const KeyState& keys) { t_keys = keys; }

void Toggle(int vKey) {
  if (IsKeyCode(vKey) && IsToggleKey(vKey))
    g_toggled[vKey].store(!g_toggled[vKey].load(std::memory_order_relaxed),
                          std::memory_order_relaxed);
}

wchar_t CharacterOfKey(int vKey) {
  // A character that came with the key press has precedence over the fixed table below, even if it
  // is 0. The first test keeps a snapshot without such a key from matching vKey 0.
  if (t_keys.characterKey != 0 && t_keys.characterKey == vKey) return t_keys.character;
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  if (vKey >= 'A' && vKey <= 'Z') {
    // Ctrl with a letter gives the control codes 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3.
    if (control) return static_cast<wchar_t>(vKey - 'A' + 1);
    // Shift and Caps Lock cancel each other: either one alone gives the capital, both together the
    // small letter.
    return static_cast<wchar_t>(shift != caps ? vKey : vKey - 'A' + 'a');
  }
  // Ctrl+Space still types a space, as on the home platform (completion
  // lists open on it); other keys with Ctrl type nothing.
  if (control) return vKey == VK_SPACE ? L' ' : 0;
  if (vKey >= '0' && vKey <= '9') {
    // Indexed by digit, so Shift with '2' gives the third entry, '@'.
    static const wchar_t shifted[] = L")!@#$%^&*(";
    return shift ? shifted[vKey - '0'] : static_cast<wchar_t>(vKey);
  }
  if (vKey >= VK_NUMPAD0 && vKey <= VK_NUMPAD0 + 9) return static_cast<wchar_t>('0' + vKey - VK_NUMPAD0);
  switch (vKey) {
    case VK_SPACE: return L' ';
    case VK_RETURN: return L'\r';
    case VK_TAB: return L'\t';
    case VK_BACK: return L'\b';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return L'*';
    case VK_ADD: return L'+';
    case VK_SUBTRACT: return L'-';
    case VK_DECIMAL: return L'.';
    case VK_DIVIDE: return L'/';
    case VK_OEM_1: return shift ? L':' : L';';
    case VK_OEM_PLUS: return shift ? L'+' : L'=';
    case VK_OEM_COMMA: return shift ? L'<' : L',';
    case VK_OEM_MINUS: return shift ? L'_' : L'-';
    case VK_OEM_PERIOD: return shift ? L'>' : L'.';
    case VK_OEM_2: return shift ? L'?' : L'/';
    case 0xC0: return shift ? L'~' : L'`';
    case 0xDB: return shift ? L'{' : L'[';
    case 0xDC: return shift ? L'|' : L'\\';
    case 0xDD: return shift ? L'}' : L']';
    case 0xDE: return shift ? L'"' : L'\'';
    default: return 0;
  }
}

// Clears the window from every thread's state without sending a message. Entries left with nothing
// are erased, as ChangeMyState does; erase hands back the next iterator, so the loop advances only
// in the other branch.
void ForgetWindow(HWND hwnd) {
  Desktop& desktop = TheDesktop();
  std::lock_guard<std::mutex> lock(desktop.mutex);
  for (auto it = desktop.threads.begin(); it != desktop.threads.end();) {
    ThreadInput& state = it->second;
    if (state.focus == hwnd) state.focus = nullptr;
    if (state.active == hwnd) state.active = nullptr;
    if (state.capture == hwnd) state.capture = nullptr;
    if (state.focus == nullptr && state.active == nullptr && state.capture == nullptr)
      it = desktop.threads.erase(it);
    else
      ++it;
  }
}

// True for the active window of the window's own thread, which need not be the foreground thread.
bool IsActiveWindow(HWND hwnd) {
  const DWORD thread = ThreadOf(hwnd);
  return thread != 0 && hwnd != nullptr && StateOf(thread).active == hwnd;
}

HWND KeyWindow() {
  Desktop& desktop = TheDesktop();
  std::lock_guard<std::mutex> lock(desktop.mutex);
  DWORD thread = 0;
  ThreadInput state;
  if (!ForegroundLocked(desktop, &thread, &state)) return nullptr;
  return state.focus != nullptr ? state.focus : state.active;
}

HWND MouseCapture() {
  Desktop& desktop = TheDesktop();
  std::lock_guard<std::mutex> lock(desktop.mutex);
  DWORD thread = 0;
  ThreadInput state;
  // With a thread in the foreground only its capture counts, even when it has none; a capture held
  // by a background thread is not consulted.
  if (ForegroundLocked(desktop, &thread, &state)) return state.capture;
  // No window is active anywhere: the latest capture has the mouse.
  HWND capture = nullptr;
  unsigned long long at = 0;
  for (const auto& [id, input] : desktop.threads) {
    if (input.capture != nullptr && input.capturedAt >= at) {
      capture = input.capture;
      at = input.capturedAt;
    }
  }
  return capture;
}

// Sends no messages. The held keys in g_keyDown are not touched, which is why ResetInput also
// calls ReleaseAllKeys, and t_keys is reset for the calling thread only.
void ResetDesktop() {
  Desktop& desktop = TheDesktop();
  std::lock_guard<std::mutex> lock(desktop.mutex);
  desktop.threads.clear();
  desktop.cursor = POINT{0, 0};
  desktop.cursorShape = nullptr;
  desktop.doubleClickTime = 500;
  for (auto& key : g_toggled) key.store(false, std::memory_order_relaxed);
  t_keys = KeyState{};
}

}  // namespace orvex::inputstate

HWND WINAPI WindowFromPoint(POINT Point) { return orvex::inputstate::HitTest(Point, nullptr); }

HWND WINAPI ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags) {
  orvex::windowtable::Placement placement;
  if (!orvex::windowtable::GetPlacement(hwnd, &placement)) return nullptr;
  // The point arrives in client coordinates: 5 in a client area that starts at screen position 100
  // becomes 105.
  const POINT screen{pt.x + placement.client.left, pt.y + placement.client.top};
  if (!InsideRect(placement.window, screen)) return nullptr;
  // Looks at direct children only, and the first match in the table's order wins. A point inside
  // the window that no child takes yields the window itself; a point outside yields null.
  for (HWND child : orvex::windowtable::Children(hwnd)) {
    orvex::windowtable::Placement at;
    if (!orvex::windowtable::GetPlacement(child, &at) || !InsideRect(at.window, screen)) continue;
    if ((flags & CWP_SKIPINVISIBLE) != 0 && (at.style & WS_VISIBLE) == 0) continue;
    if ((flags & CWP_SKIPDISABLED) != 0 && (at.style & WS_DISABLED) != 0) continue;
    if ((flags & CWP_SKIPTRANSPARENT) != 0 && (at.exStyle & WS_EX_TRANSPARENT) != 0) continue;
    return child;
  }
  return hwnd;
}

HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT Point) {
  return ChildWindowFromPointEx(hWndParent, Point, CWP_ALL);
}

HWND WINAPI RealChildWindowFromPoint(HWND hwndParent, POINT ptParentClientCoords) {
  return ChildWindowFromPointEx(hwndParent, ptParentClientCoords, CWP_SKIPINVISIBLE);
}

BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) {
  if (lpEventTrack == nullptr || lpEventTrack->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return orvex::inputstate::Track(lpEventTrack) ? TRUE : FALSE;
}

BOOL WINAPI DragDetect(HWND hwnd, POINT pt) {
  const int dx = GetSystemMetrics(SM_CXDRAG);
  const int dy = GetSystemMetrics(SM_CYDRAG);
  // The extra 1 makes up for the excluded right and bottom edges: with dx 4 around x = 100,
  // positions 96 to 104 still count as no drag.
  const RECT around{pt.x - dx, pt.y - dy, pt.x + dx + 1, pt.y + dy + 1};
  MSG msg;
  // Mouse messages are taken off the queue and not put back. The loop does not wait: when no more
  // are available, the answer is FALSE.
  while (PeekMessageW(&msg, hwnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    if (msg.message == WM_LBUTTONUP) return FALSE;
    if (msg.message == WM_MOUSEMOVE && !InsideRect(around, msg.pt)) return TRUE;
  }
  return FALSE;
}
