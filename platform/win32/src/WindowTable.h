#pragma once

// What the thread message queue and the window table ask of each other.

#include "win32/Window.h"

namespace orvex::windowtable {

// The thread that takes messages posted to the window; 0 when hwnd is no
// window, the desktop, or a window being destroyed.
DWORD PostTarget(HWND hwnd);
// Whether hwnd is the window `filter` or one of its descendants.
bool IsSelfOrDescendant(HWND filter, HWND hwnd);
// Calls the window's procedure as DispatchMessageW does: no hooks. 0 when the
// window is gone.
LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orvex::windowtable

namespace orvex::messagequeue {

// Drops the window's timers and the messages posted to it from the calling
// thread's queue (the window's own thread destroys it).
void ForgetWindow(HWND hwnd);

}  // namespace orvex::messagequeue
