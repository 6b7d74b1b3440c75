#pragma once

// What the window layer tells the display and asks of it. Without a display
// (headless, the plain case) every call returns at once and changes nothing:
// windows live only in their images.
//
// With one, each visible top-level window is a window of the X server of its
// size and place; what is painted into a window's image reaches the server
// once the painting is done (Present), and the server's events become the
// person's input (ReadEvents). All of it runs on the thread that opened the
// display; the hooks called from other threads only record what changed.

#include "win32/BaseTypes.h"

#include <cairo.h>

namespace orvex::display {

// Whether a display is open (cheap: one atomic load).
bool IsOn();
// Whether one is open and the calling thread serves it: a person can answer
// there what the thread asks (a pop-up menu).
bool ServesThisThread();

// A top-level window was made, shown, hidden, moved, sized, retitled or
// restyled, or a child became top-level (and the other way round): the X
// window follows.
void TopLevelChanged(HWND hwnd);
// The window is going away.
void TopLevelGone(HWND hwnd);
// Part of a top-level window's image may have been drawn on (region in the
// image's coordinates).
void Damaged(HWND root, const cairo_region_t* region);

// Sends what was drawn since the last call to the server.
void Present();
// Turns the server's waiting events into the person's input and repaints;
// true when it read any. Only on the display's thread.
bool ReadEvents();
// Sends what was drawn, then waits until the server has something, a message
// is posted from another thread (Wake) or `milliseconds` pass (-1: no
// limit); at once when events were read already. False when the calling
// thread is not the display's: the caller waits its own way.
bool Wait(int milliseconds);
// Ends a Wait of the display's thread (something was posted).
void Wake();

// The shape of the mouse pointer over our windows: the theme's cursor
// closest to a stock cursor, a cursor from resources as its own picture.
void ShowCursor(HCURSOR cursor);

// While a pop-up menu is up, every press and key of the person comes to us,
// also over other programs' windows (a press there dismisses the menu);
// false lets go.
void GrabInput(bool grab);

}  // namespace orvex::display
