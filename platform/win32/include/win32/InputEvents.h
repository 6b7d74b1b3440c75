#pragma once

// The person at the keyboard and mouse: tests, scripted answers and the host
// act through these calls, and the windows get what a person's input would
// give them.
//
// Each call does what the hardware would and returns: it moves the cursor,
// changes the keys held down (GetAsyncKeyState at once, GetKeyState when the
// message is taken), finds the window, and posts the input message to that
// window's thread. The messages are handled when that thread takes them from
// its queue (a message loop, a modal dialog, orvex::PumpPendingMessages).
//
// Mouse events at a screen point go to the capture window when there is one,
// else to the deepest enabled visible window under the point (WM_NCHITTEST,
// with HTTRANSPARENT passing to the windows beneath). A disabled window's
// events are dropped (a click on it does nothing). The window first gets
// WM_SETCURSOR, and a press on an inactive top-level window first
// WM_MOUSEACTIVATE. Outside the client area the messages are the WM_NC*
// ones with the hit-test code. A press of the same button in the same window
// within GetDoubleClickTime and the double-click rectangle of the previous
// press is a double click, when the window's class has CS_DBLCLKS.
//
// The wheel goes to the focus window (to the active window without one), key
// presses too; TypeText makes WM_CHAR through the key messages as
// TranslateMessage would.
//
// The calls run on any thread, but hit-testing sends WM_NCHITTEST, so the
// windows under the mouse must belong to the calling thread.

#include <string_view>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

namespace orvex::input {

enum class MouseButton { Left, Right, Middle };

// The screen point of a point in the window's client area.
ORVEX_EXPORT POINT OnWindow(HWND hwnd, int x, int y);
// The screen point at the centre of the window's client area.
ORVEX_EXPORT POINT CentreOf(HWND hwnd);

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
