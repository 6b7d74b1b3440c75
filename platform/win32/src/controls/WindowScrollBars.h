#pragma once

// The scroll bars of windows with WS_HSCROLL / WS_VSCROLL, for the window
// manager's non-client code: it gives each bar its rectangle (the window's
// own bars lie between the border and the client area) and hands presses on
// them (HTHSCROLL / HTVSCROLL) here.

#include <windows.h>

namespace orvex::controls {

// Draws the window's bar (SB_HORZ or SB_VERT) in `rect` of a DC of the
// whole window.
void DrawWindowScrollBar(HWND hwnd, int bar, HDC hdc, const RECT& rect);
// A press at a screen point on the window's bar, whose rectangle is given in
// screen coordinates: sends the window WM_HSCROLL / WM_VSCROLL and follows the
// pointer (a thumb drag) until the button is released.
void TrackWindowScrollBar(HWND hwnd, int bar, const RECT& screenRect, POINT screenPoint);

}  // namespace orvex::controls
