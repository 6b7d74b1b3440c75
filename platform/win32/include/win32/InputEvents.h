#pragma once

// The person at the keyboard and mouse: tests, scripted answers and the host
// act through these calls, and the windows get what a person's input would
// give them.
//
// Each call does what the hardware would and returns: it moves the cursor and
// changes the keys held down (GetAsyncKeyState answers at once), and the
// event waits in the person's input. A thread reads the events one at a time
// as it takes its messages (GetMessageW, PeekMessageW, a modal loop,
// orvex::PumpPendingMessages), once nothing posted is left before them, so the
// handler of one event (taking the capture, moving the focus) decides where
// the next goes; GetKeyState answers the keys of the event being handled.
//
// A mouse event goes to the capture window when there is one, else to the
// deepest visible window under the point (WM_NCHITTEST, with HTTRANSPARENT
// passing to the windows beneath); a disabled child lets its parent have the
// point, and a press on a disabled top-level window (the owner of a modal
// dialog) is dropped. The window first gets WM_SETCURSOR, and a press on an
// inactive top-level window first WM_MOUSEACTIVATE. Outside the client area
// the messages are the WM_NC* ones with the hit-test code. A press of the
// same button in the same window within GetDoubleClickTime and the
// double-click rectangle of the previous press is a double click, when the
// window's class has CS_DBLCLKS.
//
// The wheel goes to the focus window (to the active window without one), key
// presses too; TypeText types each character with the keys that make it
// (TranslateMessage turns them into WM_CHAR), or as WM_CHAR alone.
//
// An event is read by the thread of the window it goes to.

#include <string_view>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

namespace orvex::input {

enum class MouseButton { Left, Right, Middle };

// The screen point of a point in the window's client area.
ORVEX_EXPORT POINT OnWindow(HWND hwnd, int x, int y);
// The screen point at the centre of the window's client area.
ORVEX_EXPORT POINT CentreOf(HWND hwnd);

// The registered message by which a click by text (the host's _Click) asks
// a window for a part of it that a person reads by its text but that is no
// window of its own, such as an item of a tree. wParam points to the text
// (null-terminated); lParam points to a POINT. A window that shows such a
// part with that text, compared without regard to case, brings it into
// view, puts a client point on it into the POINT and answers nonzero; any
// other window answers 0 (the default).
ORVEX_EXPORT UINT TextPartMessage();

ORVEX_EXPORT void MoveMouse(POINT screen);
ORVEX_EXPORT void PressMouse(MouseButton button, POINT screen);
ORVEX_EXPORT void ReleaseMouse(MouseButton button, POINT screen);
// Moves there, presses and releases.
ORVEX_EXPORT void Click(POINT screen, MouseButton button = MouseButton::Left);
// Two clicks at the same place and time.
ORVEX_EXPORT void DoubleClick(POINT screen, MouseButton button = MouseButton::Left);
// Presses at `from`, moves in steps to `to` and releases there.
ORVEX_EXPORT void Drag(POINT from, POINT to, MouseButton button = MouseButton::Left,
                       int steps = 4);
// Positive turns away from the person; WHEEL_DELTA is one notch.
ORVEX_EXPORT void TurnWheel(int delta);

ORVEX_EXPORT void PressKey(int vKey);
ORVEX_EXPORT void ReleaseKey(int vKey);
// Presses and releases, with Shift, Ctrl or Alt held around it when asked.
ORVEX_EXPORT void TypeKey(int vKey, bool shift = false, bool control = false, bool alt = false);
// Each character as the keys that make it; characters without a key on the
// keyboard come as WM_CHAR alone.
ORVEX_EXPORT void TypeText(std::wstring_view text);

// Releases every key and button, drops the capture, focus, activation and
// mouse tracking and puts the cursor at 0,0; for tests.
ORVEX_EXPORT void ResetInput();

}  // namespace orvex::input
