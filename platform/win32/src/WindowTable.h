#pragma once

// What the thread message queue and the window table ask of each other.

#include "win32/Input.h"
#include "win32/Paint.h"
#include "win32/Window.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace orvex::windowtable {

// The thread that takes messages posted to the window; 0 when hwnd is no
// window, the desktop, or a window being destroyed.
DWORD PostTarget(HWND hwnd);
// Whether hwnd is the window `filter` or one of its descendants.
bool IsSelfOrDescendant(HWND filter, HWND hwnd);
// Calls the window's procedure as DispatchMessageW does: no hooks. 0 when the
// window is gone.
LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Where a window is, in screen coordinates, and what paints it.
struct Placement {
  RECT window{};
  RECT client{};
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // of a child only
  DWORD thread = 0;
  bool messageOnly = false;
  bool menuBar = false;
  HBRUSH background = nullptr;
  UINT classStyle = 0;
  HCURSOR cursor = nullptr;
};
bool GetPlacement(HWND hwnd, Placement* out);
// The children in z-order, the top first; null: the top-level windows.
std::vector<HWND> Children(HWND hwnd);

}  // namespace orvex::windowtable

namespace orvex::paint {

// The window table tells the painting side what changed. A window was shown
// for the first time or again.
void WindowShown(HWND hwnd);
// A window moved, changed size or order, or was shown or hidden by
// SetWindowPos; `before` is where it was (screen coordinates).
void WindowPlaced(HWND hwnd, const RECT& before, bool wasVisible, bool isVisible, bool sized);
// A window is hidden (ShowWindow) or is going away: what it covered shows
// again.
void WindowHidden(HWND hwnd, const RECT& covered);
// The window is gone: its invalid region, image and DCs go too.
void ForgetWindow(HWND hwnd);
// The next window of the calling thread to get WM_PAINT, within the filter
// (null: all windows), or null.
HWND NextToPaint(HWND filter);
// DefWindowProcW's WM_ERASEBKGND: fills the DC's clip box with the class
// brush; false without one.
bool EraseBackground(HWND hwnd, HDC hdc);
// DefWindowProcW's WM_NCPAINT: the classic frame, caption and edges.
void PaintFrame(HWND hwnd);
// How many windows have something to paint.
std::size_t DueCount();

}  // namespace orvex::paint

namespace orvex::inputstate {

// The keys as GetKeyState reads them: 0x80 down, 0x01 toggled.
struct KeyState {
  BYTE keys[256] = {};
  // A key of the display's keyboard makes the character its layout gives
  // (0: none, a dead key) rather than the one the US layout would.
  int characterKey = 0;
  wchar_t character = 0;
};
// The keys held down now (for an input message being posted).
std::shared_ptr<const KeyState> SnapshotKeys();
// The calling thread took an input message: GetKeyState reads its keys.
void TakeKeys(const KeyState& keys);
// The character the key makes with the calling thread's key state (Shift,
// Ctrl, Caps Lock), as TranslateMessage gives it; 0 for none.
wchar_t CharacterOfKey(int vKey);
// The window under the screen point as the mouse finds it (WM_NCHITTEST),
// and the hit-test code; null when there is none.
HWND HitTest(POINT screen, LRESULT* code);
// The window under the point by the windows' rectangles alone (no
// WM_NCHITTEST), from any thread.
HWND WindowUnder(POINT screen);
// A toggle key (Caps Lock, Num Lock, Scroll Lock) was pressed.
void Toggle(int vKey);
// TrackMouseEvent's work.
bool Track(TRACKMOUSEEVENT* track);
// Turns the next event of the person's input that the calling thread can
// read into its message (hit-testing, activating, double clicks); false
// when there is none for it.
bool ReadNextInput();
// Events of the person's input not read yet.
std::size_t WaitingInputCount();
// A key of the display's keyboard went down (again, while it is down: a
// repeat), making `character` there (0: none); vKey 0 is a character
// without a key.
void PressDisplayKey(int vKey, wchar_t character);
// Drops every thread's focus, activation and capture, the cursor and
// toggles (tests).
void ResetDesktop();
// Whether the window is the active window of its own thread (from any
// thread).
bool IsActiveWindow(HWND hwnd);
// Where keys go: the focus window of the foreground window's thread, else
// the foreground window; null without one.
HWND KeyWindow();
// The capture window that has the mouse: the foreground window's thread's;
// while no window is active, the capture set last by any thread.
HWND MouseCapture();
// Has the window's own thread activate it when it next reads its input (a
// foreground change asked for by another thread).
void PostActivation(HWND hwnd);

// The window is going away: it loses the focus, the capture, activation and
// mouse tracking without being told.
void ForgetWindow(HWND hwnd);

}  // namespace orvex::inputstate

namespace orvex::messagequeue {

// Drops the window's timers and the messages posted to it from the calling
// thread's queue (the window's own thread destroys it).
void ForgetWindow(HWND hwnd);
// Posts an input message to the window's thread with the key state of the
// moment; at the front of the queue when asked (a translated character).
bool PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt,
               std::shared_ptr<const orvex::inputstate::KeyState> keys, bool front = false);
// Wakes every thread waiting in GetMessageW (input arrived).
void WakeAll();

}  // namespace orvex::messagequeue
