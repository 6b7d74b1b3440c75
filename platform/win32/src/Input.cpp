#include "win32/Input.h"

#include "win32/Unsupported.h"

#include <array>
#include <atomic>

namespace {

constexpr int kKeyCount = 256;

// Read from any thread, so each entry is atomic on its own.
std::array<std::atomic<bool>, kKeyCount> g_keyDown{};

bool IsKeyCode(int vKey) { return vKey >= 0 && vKey < kKeyCount; }

}  // namespace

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

// ---- Not there yet: the mouse, capture, focus and activation.

namespace {

[[noreturn]] void InputNotYet(const char* call) {
  OrvexUnsupported(call, "mouse, focus and capture before windows have places on the screen");
}

}  // namespace

SHORT WINAPI GetKeyState(int) { InputNotYet("GetKeyState"); }
BOOL WINAPI GetKeyboardState(LPBYTE) { InputNotYet("GetKeyboardState"); }
BOOL WINAPI GetCursorPos(LPPOINT) { InputNotYet("GetCursorPos"); }
BOOL WINAPI SetCursorPos(int, int) { InputNotYet("SetCursorPos"); }
HCURSOR WINAPI SetCursor(HCURSOR) { InputNotYet("SetCursor"); }
HCURSOR WINAPI GetCursor(void) { InputNotYet("GetCursor"); }
HWND WINAPI WindowFromPoint(POINT) { InputNotYet("WindowFromPoint"); }
HWND WINAPI ChildWindowFromPoint(HWND, POINT) { InputNotYet("ChildWindowFromPoint"); }
HWND WINAPI ChildWindowFromPointEx(HWND, POINT, UINT) { InputNotYet("ChildWindowFromPointEx"); }
HWND WINAPI RealChildWindowFromPoint(HWND, POINT) { InputNotYet("RealChildWindowFromPoint"); }
BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT) { InputNotYet("TrackMouseEvent"); }
UINT WINAPI GetDoubleClickTime(void) { InputNotYet("GetDoubleClickTime"); }
BOOL WINAPI SetDoubleClickTime(UINT) { InputNotYet("SetDoubleClickTime"); }
BOOL WINAPI DragDetect(HWND, POINT) { InputNotYet("DragDetect"); }
HWND WINAPI SetCapture(HWND) { InputNotYet("SetCapture"); }
BOOL WINAPI ReleaseCapture(void) { InputNotYet("ReleaseCapture"); }
HWND WINAPI GetCapture(void) { InputNotYet("GetCapture"); }
HWND WINAPI SetFocus(HWND) { InputNotYet("SetFocus"); }
HWND WINAPI GetFocus(void) { InputNotYet("GetFocus"); }
HWND WINAPI SetActiveWindow(HWND) { InputNotYet("SetActiveWindow"); }
HWND WINAPI GetActiveWindow(void) { InputNotYet("GetActiveWindow"); }
BOOL WINAPI SetForegroundWindow(HWND) { InputNotYet("SetForegroundWindow"); }
HWND WINAPI GetForegroundWindow(void) { InputNotYet("GetForegroundWindow"); }
