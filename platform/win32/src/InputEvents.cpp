#include "win32/InputEvents.h"

#include "WindowTable.h"
#include "win32/Clock.h"
#include "win32/Input.h"
#include "win32/SystemMetrics.h"
#include "win32/Window.h"

#include "win32/Unsupported.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

// The mouse's own memory: the previous press (for double clicks) and the
// window that asked to hear when the mouse leaves it.
struct Mouse {
  std::mutex mutex;
  HWND lastPressWindow = nullptr;
  UINT lastPressMessage = 0;
  ULONGLONG lastPressTime = 0;
  POINT lastPressPoint{0, 0};
  bool lastWasDoubleClick = false;
  HWND tracking = nullptr;
  DWORD trackingFlags = 0;
};

Mouse& TheMouse() {
  static Mouse* mouse = new Mouse;
  return *mouse;
}

using orvex::input::MouseButton;

int ButtonKey(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return VK_LBUTTON;
    case MouseButton::Right: return VK_RBUTTON;
    default: return VK_MBUTTON;
  }
}

UINT DownMessage(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return WM_LBUTTONDOWN;
    case MouseButton::Right: return WM_RBUTTONDOWN;
    default: return WM_MBUTTONDOWN;
  }
}

// The MK_* flags of the keys and buttons held now.
WPARAM KeyFlags() {
  WPARAM flags = 0;
  if (GetAsyncKeyState(VK_LBUTTON) != 0) flags |= MK_LBUTTON;
  if (GetAsyncKeyState(VK_RBUTTON) != 0) flags |= MK_RBUTTON;
  if (GetAsyncKeyState(VK_MBUTTON) != 0) flags |= MK_MBUTTON;
  if (GetAsyncKeyState(VK_SHIFT) != 0) flags |= MK_SHIFT;
  if (GetAsyncKeyState(VK_CONTROL) != 0) flags |= MK_CONTROL;
  return flags;
}

LPARAM PointParam(POINT point) {
  return MAKELPARAM(static_cast<WORD>(static_cast<short>(point.x)),
                    static_cast<WORD>(static_cast<short>(point.y)));
}

POINT Cursor() {
  POINT point;
  GetCursorPos(&point);
  return point;
}

// Where a mouse message at the screen point goes, and the hit-test code:
// the capture window (as its client area) or the window under the point.
HWND MouseTarget(POINT screen, LRESULT* hit) {
  if (HWND capture = GetCapture()) {
    *hit = HTCLIENT;
    return capture;
  }
  return orvex::inputstate::HitTest(screen, hit);
}

// Posts a mouse message: the client one with client coordinates, or its
// non-client twin with the hit-test code and screen coordinates.
void PostMouse(HWND hwnd, LRESULT hit, UINT clientMessage, WPARAM extra, POINT screen) {
  auto keys = orvex::inputstate::SnapshotKeys();
  if (hit == HTCLIENT) {
    POINT client = screen;
    ScreenToClient(hwnd, &client);
    orvex::messagequeue::PostInput(hwnd, clientMessage, KeyFlags() | extra, PointParam(client),
                                   screen, keys);
  } else {
    const UINT message = clientMessage - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    orvex::messagequeue::PostInput(hwnd, message, static_cast<WPARAM>(hit), PointParam(screen),
                                   screen, keys);
  }
}

// WM_MOUSELEAVE when the mouse is no longer over the tracking window's area.
void CheckLeave(HWND over, LRESULT hit) {
  HWND leaving = nullptr;
  DWORD flags = 0;
  {
    Mouse& mouse = TheMouse();
    std::lock_guard<std::mutex> lock(mouse.mutex);
    if (mouse.tracking == nullptr) return;
    const bool nonClient = (mouse.trackingFlags & TME_NONCLIENT) != 0;
    const bool inside = over == mouse.tracking && (nonClient ? hit != HTCLIENT : hit == HTCLIENT);
    if (inside) return;
    leaving = mouse.tracking;
    flags = mouse.trackingFlags;
    mouse.tracking = nullptr;
    mouse.trackingFlags = 0;
  }
  if (IsWindow(leaving))
    orvex::messagequeue::PostInput(leaving,
                                   (flags & TME_NONCLIENT) != 0 ? 0x02A2u /* WM_NCMOUSELEAVE */
                                                                : WM_MOUSELEAVE,
                                   0, 0, Cursor(), nullptr);
}

// Keys go to the focus window, else to the active window.
HWND KeyTarget() {
  if (HWND focus = GetFocus()) return focus;
  return GetActiveWindow();
}

bool IsDown(int vKey) { return GetAsyncKeyState(vKey) != 0; }

void SetKey(int vKey, bool down) {
  orvex::SetAsyncKeyDown(vKey, down);
  // The sided keys move their common key too.
  switch (vKey) {
    case VK_LSHIFT: case VK_RSHIFT: orvex::SetAsyncKeyDown(VK_SHIFT, down); break;
    case VK_LCONTROL: case VK_RCONTROL: orvex::SetAsyncKeyDown(VK_CONTROL, down); break;
    case VK_LMENU: case VK_RMENU: orvex::SetAsyncKeyDown(VK_MENU, down); break;
    default: break;
  }
}

}  // namespace

namespace orvex::inputstate {

bool Track(TRACKMOUSEEVENT* track) {
  Mouse& mouse = TheMouse();
  if ((track->dwFlags & TME_QUERY) != 0) {
    std::lock_guard<std::mutex> lock(mouse.mutex);
    track->hwndTrack = mouse.tracking;
    track->dwFlags = mouse.trackingFlags;
    return true;
  }
  if ((track->dwFlags & TME_HOVER) != 0)
    OrvexUnsupported("TrackMouseEvent", "hover tracking (TME_HOVER)");
  if (!IsWindow(track->hwndTrack)) return false;
  bool leaveNow = false;
  {
    std::lock_guard<std::mutex> lock(mouse.mutex);
    if ((track->dwFlags & TME_CANCEL) != 0) {
      if (mouse.tracking == track->hwndTrack) {
        mouse.tracking = nullptr;
        mouse.trackingFlags = 0;
      }
      return true;
    }
    mouse.tracking = track->hwndTrack;
    mouse.trackingFlags = track->dwFlags & (TME_LEAVE | TME_NONCLIENT);
  }
  // Asking while the mouse is elsewhere hears of the leave at once.
  LRESULT hit = HTNOWHERE;
  HWND over = MouseTarget(Cursor(), &hit);
  leaveNow = over != track->hwndTrack;
  if (leaveNow) CheckLeave(over, hit);
  return true;
}

}  // namespace orvex::inputstate

namespace orvex::input {

POINT OnWindow(HWND hwnd, int x, int y) {
  POINT point{x, y};
  if (!ClientToScreen(hwnd, &point))
    OrvexUnsupported("orvex::input::OnWindow", "a point on a window that does not exist");
  return point;
}

POINT CentreOf(HWND hwnd) {
  RECT client{};
  if (!GetClientRect(hwnd, &client))
    OrvexUnsupported("orvex::input::CentreOf", "a point on a window that does not exist");
  return OnWindow(hwnd, client.right / 2, client.bottom / 2);
}

void MoveMouse(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  LRESULT hit = HTNOWHERE;
  HWND target = MouseTarget(screen, &hit);
  CheckLeave(target, hit);
  if (target == nullptr) return;
  if (GetCapture() == nullptr)
    SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                 MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
  PostMouse(target, hit, WM_MOUSEMOVE, 0, screen);
}

void PressMouse(MouseButton button, POINT screen) {
  if (Cursor().x != screen.x || Cursor().y != screen.y) MoveMouse(screen);
  SetKey(ButtonKey(button), true);
  LRESULT hit = HTNOWHERE;
  HWND target = MouseTarget(screen, &hit);
  if (target == nullptr) return;
  UINT message = DownMessage(button);
  if (GetCapture() == nullptr) {
    // A press on a window of an inactive top-level window activates it,
    // unless the window says otherwise.
    HWND root = GetAncestor(target, GA_ROOT);
    if (root != GetActiveWindow()) {
      const LRESULT answer =
          SendMessageW(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                       MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
      if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) SetActiveWindow(root);
      if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return;
    }
    if (!IsWindow(target)) return;
    if (!IsWindowEnabled(GetAncestor(target, GA_ROOT))) return;
    SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                 MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
  }
  {
    // The second press of a double click, where the class asks for them.
    Mouse& mouse = TheMouse();
    std::lock_guard<std::mutex> lock(mouse.mutex);
    const ULONGLONG now = orvex::Clock::Now();
    const bool dblClks = (GetClassLongPtrW(target, GCL_STYLE) & CS_DBLCLKS) != 0;
    const bool near = std::abs(screen.x - mouse.lastPressPoint.x) * 2 <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                      std::abs(screen.y - mouse.lastPressPoint.y) * 2 <= GetSystemMetrics(SM_CYDOUBLECLK);
    const bool second = !mouse.lastWasDoubleClick && mouse.lastPressWindow == target &&
                        mouse.lastPressMessage == message &&
                        now - mouse.lastPressTime <= GetDoubleClickTime() && near;
    mouse.lastWasDoubleClick = second && dblClks;
    mouse.lastPressWindow = target;
    mouse.lastPressMessage = message;
    mouse.lastPressTime = now;
    mouse.lastPressPoint = screen;
    if (mouse.lastWasDoubleClick) message += 2;  // WM_xBUTTONDBLCLK
  }
  PostMouse(target, hit, message, 0, screen);
}

void ReleaseMouse(MouseButton button, POINT screen) {
  if (Cursor().x != screen.x || Cursor().y != screen.y) MoveMouse(screen);
  SetKey(ButtonKey(button), false);
  LRESULT hit = HTNOWHERE;
  HWND target = MouseTarget(screen, &hit);
  if (target == nullptr) return;
  PostMouse(target, hit, DownMessage(button) + 1, 0, screen);
}

void Click(POINT screen, MouseButton button) {
  PressMouse(button, screen);
  ReleaseMouse(button, screen);
}

void DoubleClick(POINT screen, MouseButton button) {
  Click(screen, button);
  Click(screen, button);
}

void Drag(POINT from, POINT to, MouseButton button, int steps) {
  PressMouse(button, from);
  steps = std::max(steps, 1);
  for (int i = 1; i <= steps; ++i) {
    MoveMouse(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
  }
  ReleaseMouse(button, to);
}

void TurnWheel(int delta) {
  HWND target = KeyTarget();
  if (target == nullptr) return;
  const POINT cursor = Cursor();
  orvex::messagequeue::PostInput(
      target, WM_MOUSEWHEEL,
      MAKEWPARAM(static_cast<WORD>(KeyFlags()), static_cast<WORD>(static_cast<short>(delta))),
      PointParam(cursor), cursor, orvex::inputstate::SnapshotKeys());
}

void PressKey(int vKey) {
  const bool repeat = IsDown(vKey);
  SetKey(vKey, true);
  if (!repeat) orvex::inputstate::Toggle(vKey);
  HWND target = KeyTarget();
  if (target == nullptr) return;
  const bool alt = IsDown(VK_MENU) && !IsDown(VK_CONTROL);
  const UINT message = alt || vKey == VK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN;
  LPARAM lParam = 1;
  if (repeat) lParam |= 1 << 30;
  if (alt) lParam |= 1 << 29;
  orvex::messagequeue::PostInput(target, message, static_cast<WPARAM>(vKey), lParam, Cursor(),
                                 orvex::inputstate::SnapshotKeys());
}

void ReleaseKey(int vKey) {
  SetKey(vKey, false);
  HWND target = KeyTarget();
  if (target == nullptr) return;
  const bool alt = IsDown(VK_MENU) && !IsDown(VK_CONTROL);
  const UINT message = alt || vKey == VK_MENU || vKey == VK_F10 ? WM_SYSKEYUP : WM_KEYUP;
  LPARAM lParam = 1 | (1 << 30) | (static_cast<LPARAM>(1) << 31);
  if (alt) lParam |= 1 << 29;
  orvex::messagequeue::PostInput(target, message, static_cast<WPARAM>(vKey), lParam, Cursor(),
                                 orvex::inputstate::SnapshotKeys());
}

void TypeKey(int vKey, bool shift, bool control, bool alt) {
  if (shift) PressKey(VK_SHIFT);
  if (control) PressKey(VK_CONTROL);
  if (alt) PressKey(VK_MENU);
  PressKey(vKey);
  ReleaseKey(vKey);
  if (alt) ReleaseKey(VK_MENU);
  if (control) ReleaseKey(VK_CONTROL);
  if (shift) ReleaseKey(VK_SHIFT);
}

void TypeText(std::wstring_view text) {
  static const std::wstring_view kUnshifted = L"0123456789 \r\t\b;=,-./`[\\]'";
  static const std::wstring_view kShifted = L")!@#$%^&*(    :+<_>?~{|}\"";
  static const int kKeys[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', VK_SPACE,
                              VK_RETURN, VK_TAB, VK_BACK, VK_OEM_1, VK_OEM_PLUS, VK_OEM_COMMA,
                              VK_OEM_MINUS, VK_OEM_PERIOD, VK_OEM_2, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE};
  for (wchar_t ch : text) {
    if (ch == L'\n') ch = L'\r';
    if (ch >= L'a' && ch <= L'z') {
      TypeKey(ch - L'a' + 'A');
    } else if (ch >= L'A' && ch <= L'Z') {
      TypeKey(ch, true);
    } else if (std::size_t at = kUnshifted.find(ch); at != std::wstring_view::npos) {
      TypeKey(kKeys[at]);
    } else if (std::size_t at2 = kShifted.find(ch); ch != L' ' && at2 != std::wstring_view::npos) {
      TypeKey(kKeys[at2], true);
    } else if (HWND target = KeyTarget()) {
      // No key makes it: the character alone, as an input method gives it.
      orvex::messagequeue::PostInput(target, WM_CHAR, static_cast<WPARAM>(ch), 1, Cursor(),
                                     orvex::inputstate::SnapshotKeys());
    }
  }
}

void ResetInput() {
  orvex::ReleaseAllKeys();
  orvex::inputstate::ResetDesktop();
  Mouse& mouse = TheMouse();
  std::lock_guard<std::mutex> lock(mouse.mutex);
  mouse.lastPressWindow = nullptr;
  mouse.lastPressMessage = 0;
  mouse.lastWasDoubleClick = false;
  mouse.tracking = nullptr;
  mouse.trackingFlags = 0;
}

}  // namespace orvex::input
