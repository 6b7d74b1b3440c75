/*
 * Turns simulated or displayed input into window messages in two stages. The functions of
 * orvex::input and PressDisplayKey first update the key state and cursor, then queue a RawEvent
 * with a snapshot of the keys and wake the threads. A thread that calls ReadNextInput takes the
 * front event if its target window belongs to that thread, does the hit-testing, activation and
 * double-click detection there, and posts the resulting message with the event's own snapshot. The
 * queue and the mouse's memory each have a mutex, and messages are sent with neither held.
 */
#include "win32/InputEvents.h"

#include "WindowTable.h"
#include "win32/Clock.h"
#include "win32/GlobalMemory.h"
#include "win32/Input.h"
#include "win32/DroppedFiles.h"
#include "win32/Messages.h"
#include "win32/Shell.h"
#include "win32/SystemMetrics.h"
#include "win32/Window.h"

#include "win32/Unsupported.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The mouse's own memory: the previous press (for double clicks) and the
// window that asked to hear when the mouse leaves it.
struct Mouse {
  std::mutex mutex;
  HWND lastPressWindow = nullptr;
  UINT lastPressMessage = 0;
  ULONGLONG lastPressTime = 0;
  POINT lastPressPoint{0, 0};
  // Keeps a third quick press from pairing with the second: four in a row give down, double, down,
  // double.
  bool lastWasDoubleClick = false;
  // One window at most for the whole process; null when nobody waits for a leave.
  HWND tracking = nullptr;
  DWORD trackingFlags = 0;
};

Mouse& TheMouse() {
  static Mouse* mouse = new Mouse;
  return *mouse;
}

// An event of the person's input, not read by any thread yet: the keys held
// and the cursor are those of the moment it happened.
struct RawEvent {
  // Activate: another thread asked for `window` to be the foreground window;
  // its own thread activates it.
  // Drop: files let go at `point`.
  enum Kind { Move, Press, Release, Wheel, KeyDown, KeyUp, Char, Activate, Drop } kind;
  // A KeyDown uses it as well: 1 when the key was already held, which ReadKey reports as a repeat.
  int button = 0;  // VK_LBUTTON... for Press and Release
  POINT point{0, 0};
  int code = 0;  // key, character or wheel delta
  std::shared_ptr<const orvex::inputstate::KeyState> keys;
  HWND window = nullptr;  // for Activate
  std::vector<std::wstring> files{};  // for Drop
};

// The wheel is left out because it follows the keyboard's target, not the pointer.
bool IsMouseEvent(const RawEvent& event) {
  return event.kind == RawEvent::Move || event.kind == RawEvent::Press ||
         event.kind == RawEvent::Release;
}

struct RawInput {
  std::mutex mutex;
  std::deque<RawEvent> events;
};

RawInput& TheRawInput() {
  static RawInput* input = new RawInput;
  return *input;
}

void Enqueue(RawEvent event) {
  // Callers must have changed the key state before this point, since the snapshot shows the keys
  // as they are now. PressDisplayKey brings a snapshot of its own.
  if (!event.keys) event.keys = orvex::inputstate::SnapshotKeys();
  {
    RawInput& input = TheRawInput();
    std::lock_guard<std::mutex> lock(input.mutex);
    input.events.push_back(std::move(event));
  }
  // All threads are woken because the target is worked out only by the reader; the lock is
  // released by then, so they can get at the queue.
  orvex::messagequeue::WakeAll();
}

using orvex::input::MouseButton;

int ButtonKey(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return VK_LBUTTON;
    case MouseButton::Right: return VK_RBUTTON;
    default: return VK_MBUTTON;
  }
}

// The MK_* flags of the keys and buttons held.
WPARAM KeyFlags(const orvex::inputstate::KeyState& keys) {
  auto down = [&keys](int vKey) { return (keys.keys[vKey] & 0x80) != 0; };
  WPARAM flags = 0;
  if (down(VK_LBUTTON)) flags |= MK_LBUTTON;
  if (down(VK_RBUTTON)) flags |= MK_RBUTTON;
  if (down(VK_MBUTTON)) flags |= MK_MBUTTON;
  if (down(VK_SHIFT)) flags |= MK_SHIFT;
  if (down(VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

LPARAM PointParam(POINT point) {
  // Each coordinate is cut to 16 bits but keeps its sign for a receiver that reads it as a short:
  // -5 travels as 0xFFFB. Negative values occur when a captured mouse is left of or above the
  // client area.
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
HWND MouseTarget(POINT screen, LRESULT* hit, bool* captured = nullptr) {
  HWND capture = orvex::inputstate::MouseCapture();
  if (captured != nullptr) *captured = capture != nullptr;
  if (capture != nullptr) {
    *hit = HTCLIENT;
    return capture;
  }
  return orvex::inputstate::HitTest(screen, hit);
}

// Posts a mouse message: the client one with client coordinates, or its
// non-client twin with the hit-test code and screen coordinates.
void PostMouse(HWND hwnd, LRESULT hit, UINT clientMessage, POINT screen,
               const std::shared_ptr<const orvex::inputstate::KeyState>& keys) {
  if (hit == HTCLIENT) {
    POINT client = screen;
    ScreenToClient(hwnd, &client);
    orvex::messagequeue::PostInput(hwnd, clientMessage, KeyFlags(*keys), PointParam(client),
                                   screen, keys);
  } else {
    // The non-client messages lie in the same order as the client ones, so one offset maps them
    // all: WM_LBUTTONDOWN 0x201 - 0x200 + 0xA0 = 0xA1, WM_NCLBUTTONDOWN.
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
    // The area depends on the request: with TME_NONCLIENT the frame counts as inside and the
    // client area as outside, otherwise the reverse. Moving from the one to the other therefore
    // counts as leaving, even within the same window.
    const bool inside = over == mouse.tracking && (nonClient ? hit != HTCLIENT : hit == HTCLIENT);
    if (inside) return;
    leaving = mouse.tracking;
    flags = mouse.trackingFlags;
    // The request is used up: a window that wants to hear of the next leave must ask again.
    mouse.tracking = nullptr;
    mouse.trackingFlags = 0;
  }
  if (IsWindow(leaving))
    orvex::messagequeue::PostInput(leaving,
                                   (flags & TME_NONCLIENT) != 0 ? 0x02A2u /* WM_NCMOUSELEAVE */
                                                                : WM_MOUSELEAVE,
                                   0, 0, Cursor(), nullptr);
}

// Keys go to the foreground thread's focus window, else to its active window.
HWND KeyTarget() { return orvex::inputstate::KeyWindow(); }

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

namespace {

// The button messages come in threes, so callers add 1 for the release and 2 for the double click:
// 0x201, 0x202 and 0x203 for the left button.
UINT DownMessageOfKey(int buttonKey) {
  return buttonKey == VK_LBUTTON ? WM_LBUTTONDOWN
         : buttonKey == VK_RBUTTON ? WM_RBUTTONDOWN
                                   : WM_MBUTTONDOWN;
}

// Runs on the thread that took the event from the queue. The target is worked out anew, as capture
// and windows may have changed since ReaderOf looked.
void ReadMouse(const RawEvent& event) {
  LRESULT hit = HTNOWHERE;
  bool captured = false;
  HWND target = MouseTarget(event.point, &hit, &captured);
  // Before the null test, so that a mouse which leaves all windows still triggers the leave
  // message.
  if (event.kind == RawEvent::Move) CheckLeave(target, hit);
  if (target == nullptr) return;
  if (GetWindowThreadProcessId(target, nullptr) != GetCurrentThreadId()) {
    // The capture moved to another thread since the event was given to this
    // one: that thread gets the message, and nothing is sent to its window.
    UINT message = WM_MOUSEMOVE;
    if (event.kind != RawEvent::Move)
      message = DownMessageOfKey(event.button) + (event.kind == RawEvent::Release ? 1 : 0);
    PostMouse(target, hit, message, event.point, event.keys);
    return;
  }
  if (event.kind == RawEvent::Move) {
    // A captured mouse leaves the cursor shape alone, so the window under it is not asked.
    if (!captured)
      SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                   MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
    // The WM_SETCURSOR handler may have destroyed the window.
    if (IsWindow(target)) PostMouse(target, hit, WM_MOUSEMOVE, event.point, event.keys);
    return;
  }
  UINT message = DownMessageOfKey(event.button);
  // A release never activates a window and leaves the double-click memory as it is.
  if (event.kind == RawEvent::Release) {
    PostMouse(target, hit, message + 1, event.point, event.keys);
    return;
  }
  if (!captured) {
    // A press on a top-level window that is not the foreground window
    // activates it, unless the window says otherwise; a disabled one (a
    // modal dialog's owner) drops it. Only this thread's windows hear of it.
    HWND root = GetAncestor(target, GA_ROOT);
    if (!IsWindowEnabled(root)) return;
    // Both are asked because a window can be active in its own thread while another thread has the
    // foreground.
    if (root != GetActiveWindow() || root != GetForegroundWindow()) {
      const LRESULT answer =
          SendMessageW(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                       MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
      if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) SetActiveWindow(root);
      // The two "eat" answers drop the press, whether or not the window was activated; it does not
      // enter the double-click memory either.
      if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return;
    }
    if (!IsWindow(target)) return;
    SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                 MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
    if (!IsWindow(target)) return;
  }
  {
    // The second press of a double click, where the class asks for them.
    Mouse& mouse = TheMouse();
    // GetDoubleClickTime takes the desktop's mutex while this one is held, so code that holds the
    // desktop's mutex must not lock the mouse.
    std::lock_guard<std::mutex> lock(mouse.mutex);
    // The time of reading, not of the press: the interval below is measured between the moments at
    // which the thread took the two events.
    const ULONGLONG now = orvex::Clock::Now();
    const bool dblClks = (GetClassLongPtrW(target, GCL_STYLE) & CS_DBLCLKS) != 0;
    // The metrics give the full width and height of an area centred on the first press: with a
    // width of 4, the second press may be up to 2 pixels to either side.
    const bool near =
        std::abs(event.point.x - mouse.lastPressPoint.x) * 2 <= GetSystemMetrics(SM_CXDOUBLECLK) &&
        std::abs(event.point.y - mouse.lastPressPoint.y) * 2 <= GetSystemMetrics(SM_CYDOUBLECLK);
    const bool second = !mouse.lastWasDoubleClick && mouse.lastPressWindow == target &&
                        mouse.lastPressMessage == message &&
                        now - mouse.lastPressTime <= GetDoubleClickTime() && near;
    mouse.lastWasDoubleClick = second && dblClks;
    mouse.lastPressWindow = target;
    // The plain press message is stored, before 2 is added below, so the next press is compared
    // like with like.
    mouse.lastPressMessage = message;
    mouse.lastPressTime = now;
    mouse.lastPressPoint = event.point;
    if (mouse.lastWasDoubleClick) message += 2;  // WM_xBUTTONDBLCLK
  }
  PostMouse(target, hit, message, event.point, event.keys);
}

void ReadKey(const RawEvent& event) {
  // The focus may have moved since the event was queued; the window that has it now gets the key.
  // With no active window the key is lost.
  HWND target = KeyTarget();
  if (target == nullptr) return;
  auto down = [&event](int vKey) { return (event.keys->keys[vKey] & 0x80) != 0; };
  // Taken from the event's snapshot. Ctrl and Alt together do not count as Alt, so such keys
  // arrive as ordinary WM_KEYDOWN and WM_KEYUP.
  const bool alt = down(VK_MENU) && !down(VK_CONTROL);
  const int vKey = event.code;
  switch (event.kind) {
    case RawEvent::Wheel:
      // The low word carries the held keys and buttons, the high word the signed distance: a delta
      // of -120 travels as 0xFF88.
      orvex::messagequeue::PostInput(
          target, WM_MOUSEWHEEL,
          MAKEWPARAM(static_cast<WORD>(KeyFlags(*event.keys)),
                     static_cast<WORD>(static_cast<short>(event.code))),
          PointParam(event.point), event.point, event.keys);
      return;
    case RawEvent::KeyDown: {
      // The low bits hold a repeat count of 1. Bit 30 tells that the key was down before, bit 29
      // that Alt is held.
      LPARAM lParam = 1;
      if (event.button != 0) lParam |= 1 << 30;
      if (alt) lParam |= 1 << 29;
      const UINT message = alt || vKey == VK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN;
      orvex::messagequeue::PostInput(target, message, static_cast<WPARAM>(vKey), lParam,
                                     event.point, event.keys);
      return;
    }
    case RawEvent::KeyUp: {
      LPARAM lParam = 1 | (1 << 30) | (static_cast<LPARAM>(1) << 31);
      if (alt) lParam |= 1 << 29;
      // VK_MENU is named here but not for KeyDown: ReleaseKey clears the key before the snapshot
      // is taken, so alt is already false when Alt itself comes up, whereas on its press it is
      // already true.
      const UINT message = alt || vKey == VK_MENU || vKey == VK_F10 ? WM_SYSKEYUP : WM_KEYUP;
      orvex::messagequeue::PostInput(target, message, static_cast<WPARAM>(vKey), lParam,
                                     event.point, event.keys);
      return;
    }
    default:
      orvex::messagequeue::PostInput(target, WM_CHAR, static_cast<WPARAM>(event.code), 1,
                                     event.point, event.keys);
      return;
  }
}

// The window under the point, or its nearest ancestor, that accepts files.
HWND DropTarget(POINT screen) {
  LRESULT hit = HTNOWHERE;
  HWND window = orvex::inputstate::HitTest(screen, &hit);
  while (window != nullptr &&
         (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) == 0) {
    // Climbs only from child windows. For a top-level window GetParent may return its owner, which
    // does not lie under the point as a container would.
    window = (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) != 0 ? GetParent(window) : nullptr;
  }
  return window;
}

// The names in a block as drag and drop hands them over: wide, each ended,
// an empty one last.
HGLOBAL DropBlock(const RawEvent& event, HWND target) {
  // The header, one closing null, and each name with its own null: "/a" and "/bc" need 3 + 4 + 1 =
  // 8 characters after the header.
  SIZE_T bytes = sizeof(DROPFILES) + sizeof(wchar_t);
  for (const std::wstring& file : event.files) bytes += (file.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (block == nullptr) return nullptr;
  auto* header = static_cast<DROPFILES*>(GlobalLock(block));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  POINT client = event.point;
  ScreenToClient(target, &client);
  RECT area{};
  GetClientRect(target, &area);
  header->pt = client;
  // True when the drop landed outside the client area, for instance on the caption; pt is in
  // client coordinates in either case.
  header->fNC = client.x < area.left || client.y < area.top || client.x >= area.right ||
                client.y >= area.bottom;
  auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<unsigned char*>(header) +
                                           sizeof(DROPFILES));
  for (const std::wstring& file : event.files) {
    std::copy(file.begin(), file.end(), names);
    // Steps over the name and its terminator. Nothing writes the nulls, as GMEM_ZEROINIT has
    // already put them there.
    names += file.size() + 1;
  }
  GlobalUnlock(block);
  return block;
}

void ReadDrop(const RawEvent& event) {
  HWND target = DropTarget(event.point);
  if (target == nullptr) return;
  HGLOBAL block = DropBlock(event, target);
  if (block == nullptr) return;
  // Once posted, the block is left to the receiver of WM_DROPFILES; it is freed here only if
  // posting fails.
  if (!orvex::messagequeue::PostInput(target, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0,
                                      event.point, event.keys))
    GlobalFree(block);
}

// The thread that reads the event: the window it goes to belongs to it.
DWORD ReaderOf(const RawEvent& event) {
  HWND target = nullptr;
  if (event.kind == RawEvent::Activate) {
    target = event.window;
  } else if (event.kind == RawEvent::Drop) {
    target = orvex::inputstate::WindowUnder(event.point);
  } else if (IsMouseEvent(event)) {
    // The same precedence as in MouseTarget: a capture wins over the window under the point.
    target = orvex::inputstate::MouseCapture();
    if (target == nullptr) {
      // Where the geometry puts it; hit-testing itself runs on that thread.
      target = orvex::inputstate::WindowUnder(event.point);
    }
  } else {
    target = KeyTarget();
  }
  return target != nullptr ? GetWindowThreadProcessId(target, nullptr) : 0;
}

}  // namespace

namespace orvex::inputstate {

// Handles at most one event and returns false when there is none or the front one belongs to
// another thread. Only the front is looked at, so input keeps its order across threads: later
// events wait until that thread has taken its own.
bool ReadNextInput() {
  RawEvent event;
  {
    RawInput& input = TheRawInput();
    std::lock_guard<std::mutex> lock(input.mutex);
    if (input.events.empty()) return false;
    // Copied rather than taken, because the event may have to stay for another thread. The lock is
    // dropped before ReaderOf, which asks the window table and the desktop.
    event = input.events.front();
  }
  const DWORD reader = ReaderOf(event);
  // An event for no window is dropped by whoever looks first; one for
  // another thread's window waits for that thread.
  if (reader != 0 && reader != GetCurrentThreadId()) return false;
  {
    RawInput& input = TheRawInput();
    std::lock_guard<std::mutex> lock(input.mutex);
    // The queue was unlocked in the meantime and may have been emptied, by ResetInput for one.
    if (input.events.empty()) return false;
    // Removed before it is handled: the handlers below send messages, and a window procedure that
    // reads input itself must not meet the same event again.
    input.events.pop_front();
  }
  if (event.kind == RawEvent::Activate) {
    if (IsWindow(event.window)) SetActiveWindow(event.window);
  } else if (event.kind == RawEvent::Drop) {
    ReadDrop(event);
  } else if (IsMouseEvent(event)) {
    ReadMouse(event);
  } else {
    ReadKey(event);
  }
  return true;
}

// For a real display's keys, where the character is already known. With vKey 0 there is no key to
// press, and a character other than 0 is queued alone.
void PressDisplayKey(int vKey, wchar_t character) {
  if (vKey == 0) {
    if (character != 0)
      Enqueue(RawEvent{RawEvent::Char, 0, Cursor(), static_cast<int>(character), nullptr});
    return;
  }
  // Must be read before SetKey marks the key as held. A held key that repeats does not flip Caps
  // Lock and its like again.
  const bool repeat = IsDown(vKey);
  SetKey(vKey, true);
  if (!repeat) orvex::inputstate::Toggle(vKey);
  RawEvent event{RawEvent::KeyDown, repeat ? 1 : 0, Cursor(), vKey, nullptr};
  // SnapshotKeys gives a read-only object, so it is copied to add the character. CharacterOfKey
  // returns it once the thread has taken this snapshot.
  auto keys = std::make_shared<KeyState>(*SnapshotKeys());
  keys->characterKey = vKey;
  keys->character = character;
  event.keys = std::move(keys);
  Enqueue(std::move(event));
}

void PostActivation(HWND hwnd) {
  RawEvent event{RawEvent::Activate, 0, POINT{0, 0}, 0, nullptr};
  event.window = hwnd;
  Enqueue(std::move(event));
}

std::size_t WaitingInputCount() {
  RawInput& input = TheRawInput();
  std::lock_guard<std::mutex> lock(input.mutex);
  return input.events.size();
}

bool Track(TRACKMOUSEEVENT* track) {
  Mouse& mouse = TheMouse();
  // A query overwrites the caller's structure with the current request and changes nothing else.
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
      // Cancelling touches only the caller's own request; another window's stays in force, and the
      // answer is true either way.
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
  // Outside the lock, since hit-testing sends messages and CheckLeave locks the same mutex.
  HWND over = MouseTarget(Cursor(), &hit);
  // Compares the window only. A mouse over the right window but in the wrong area is noticed by
  // CheckLeave at the next move.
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

UINT TextPartMessage() {
  static const UINT message = RegisterWindowMessageW(L"OrvexTextPart");
  return message;
}

POINT CentreOf(HWND hwnd) {
  RECT client{};
  if (!GetClientRect(hwnd, &client))
    OrvexUnsupported("orvex::input::CentreOf", "a point on a window that does not exist");
  // A client rectangle starts at 0,0, so half of right and bottom is its middle: 101 x 40 gives
  // 50,20.
  return OnWindow(hwnd, client.right / 2, client.bottom / 2);
}

void MoveMouse(POINT screen) {
  // The cursor moves at once, while the message follows when a thread reads the event.
  // GetCursorPos can thus be ahead of the messages.
  SetCursorPos(screen.x, screen.y);
  Enqueue(RawEvent{RawEvent::Move, 0, screen, 0, nullptr});
}

void PressMouse(MouseButton button, POINT screen) {
  // A press elsewhere is preceded by a move, so the window sees the mouse arrive first.
  if (Cursor().x != screen.x || Cursor().y != screen.y) MoveMouse(screen);
  // Set before the event is queued, so the press message carries its own button's MK_ flag;
  // ReleaseMouse clears it first, and the release message lacks it.
  SetKey(ButtonKey(button), true);
  Enqueue(RawEvent{RawEvent::Press, ButtonKey(button), screen, 0, nullptr});
}

void ReleaseMouse(MouseButton button, POINT screen) {
  if (Cursor().x != screen.x || Cursor().y != screen.y) MoveMouse(screen);
  SetKey(ButtonKey(button), false);
  Enqueue(RawEvent{RawEvent::Release, ButtonKey(button), screen, 0, nullptr});
}

void Click(POINT screen, MouseButton button) {
  PressMouse(button, screen);
  ReleaseMouse(button, screen);
}

// Just two clicks: whether the second becomes a double-click message is decided in ReadMouse by
// time, distance and window class.
void DoubleClick(POINT screen, MouseButton button) {
  Click(screen, button);
  Click(screen, button);
}

void Drag(POINT from, POINT to, MouseButton button, int steps) {
  PressMouse(button, from);
  steps = std::max(steps, 1);
  for (int i = 1; i <= steps; ++i) {
    // Multiplied before dividing, so the last step lands exactly on the end: from 0 to 10 in 4
    // steps gives 2, 5, 7, 10.
    MoveMouse(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
  }
  ReleaseMouse(button, to);
}

void DropFiles(POINT screen, const std::vector<std::wstring>& paths) {
  RawEvent event{RawEvent::Drop, 0, screen, 0, nullptr};
  event.files = paths;
  Enqueue(std::move(event));
}

void TurnWheel(int delta) { Enqueue(RawEvent{RawEvent::Wheel, 0, Cursor(), delta, nullptr}); }

void PressKey(int vKey) {
  const bool repeat = IsDown(vKey);
  SetKey(vKey, true);
  // Before Enqueue, so the snapshot already shows the new toggle state.
  if (!repeat) orvex::inputstate::Toggle(vKey);
  Enqueue(RawEvent{RawEvent::KeyDown, repeat ? 1 : 0, Cursor(), vKey, nullptr});
}

void ReleaseKey(int vKey) {
  SetKey(vKey, false);
  Enqueue(RawEvent{RawEvent::KeyUp, 0, Cursor(), vKey, nullptr});
}

void TypeKey(int vKey, bool shift, bool control, bool alt) {
  if (shift) PressKey(VK_SHIFT);
  if (control) PressKey(VK_CONTROL);
  if (alt) PressKey(VK_MENU);
  PressKey(vKey);
  ReleaseKey(vKey);
  // Modifiers come up in the reverse order of their pressing, after the key itself, so both of its
  // events show them held.
  if (alt) ReleaseKey(VK_MENU);
  if (control) ReleaseKey(VK_CONTROL);
  if (shift) ReleaseKey(VK_SHIFT);
}

void TypeText(std::wstring_view text) {
  // The three tables run in parallel: a character's position gives its key. '/' and '?' both stand
  // at 19, which is VK_OEM_2, without and with Shift.
  static const std::wstring_view kUnshifted = L"0123456789 \r\t\b;=,-./`[\\]'";
  // The four spaces are fillers for Space, Return, Tab and Backspace, which have no shifted
  // character here; they keep the later positions aligned.
  static const std::wstring_view kShifted = L")!@#$%^&*(    :+<_>?~{|}\"";
  static const int kKeys[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', VK_SPACE,
                              VK_RETURN, VK_TAB, VK_BACK, VK_OEM_1, VK_OEM_PLUS, VK_OEM_COMMA,
                              VK_OEM_MINUS, VK_OEM_PERIOD, VK_OEM_2, 0xC0, 0xDB, 0xDC, 0xDD, 0xDE};
  for (wchar_t ch : text) {
    if (ch == L'\n') ch = L'\r';
    if (ch >= L'a' && ch <= L'z') {
      // The codes of letter keys equal the capital letters, so 'a' becomes 'A'.
      TypeKey(ch - L'a' + 'A');
    } else if (ch >= L'A' && ch <= L'Z') {
      TypeKey(ch, true);
    } else if (std::size_t at = kUnshifted.find(ch); at != std::wstring_view::npos) {
      TypeKey(kKeys[at]);
    } else if (std::size_t at2 = kShifted.find(ch); ch != L' ' && at2 != std::wstring_view::npos) {
      TypeKey(kKeys[at2], true);
    } else {
      // No key makes it: the character alone, as an input method gives it.
      Enqueue(RawEvent{RawEvent::Char, 0, Cursor(), static_cast<int>(ch), nullptr});
    }
  }
}

// Sends no messages and discards input that no thread has read yet. The time and place of the last
// press may stay, because a null lastPressWindow matches no target.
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
  RawInput& input = TheRawInput();
  std::lock_guard<std::mutex> inputLock(input.mutex);
  input.events.clear();
}

}  // namespace orvex::input
