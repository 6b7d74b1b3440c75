#pragma once

// The screen a person sees. Without it (the plain case) windows live only in
// their images, which captures picture; with an X display open, each visible
// top-level window also shows there, and the person's mouse and keyboard on
// it become the input events (win32/InputEvents.h). The system's code never
// knows which.
//
// On a display: screen coordinates are the X root window's; the monitors are
// its RandR monitors (else the root window); windows carry no desktop frame,
// the layer draws its own, so what shows equals a window's picture pixel for
// pixel; captions and edges drag as at home. Pop-up menus show there for the
// person to pick from (win32/Menu.h), and cursors from resources show as
// their own pictures, stock ones as the theme's. Painting reaches the server when
// the thread's message loop next looks for work (only the changed parts);
// hidden and minimised windows cost nothing. The message loop of the thread
// that opened the display waits on the server too, so modal loops keep the
// screen alive. When the server goes away, one line on standard error says
// so and the layer goes on without a display.

#include <string>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

namespace orvex {

// Connects to the X display `name` (empty: the one DISPLAY names); the
// calling thread serves it. False with the reason when none opens or the
// server cannot show our pictures (it needs a 24-bit true-colour screen);
// the layer then stays without a display. A display already open is kept.
ORVEX_EXPORT bool OpenDisplay(const std::string& name, std::string* why);
ORVEX_EXPORT bool DisplayIsOpen();
// Takes the windows off the screen and goes on without a display; also lets
// go of what was kept of a display whose server went away.
ORVEX_EXPORT void CloseDisplay();
// The connection's file descriptor, for a program that waits on it beside its
// own input (then serves its messages); -1 without a display.
ORVEX_EXPORT int DisplayFd();
// Whether the server's events were read already and wait to be served (then
// the file descriptor shows nothing new): serve the messages, do not wait.
ORVEX_EXPORT bool DisplayEventsWaiting();
// The X window that shows a top-level window; 0 when none shows it.
ORVEX_EXPORT unsigned DisplayWindowOf(HWND hwnd);
// Sends what was painted and not yet shown to the server and waits until the
// server has it (tests and benchmarks that read the screen back).
ORVEX_EXPORT void FlushDisplay();

}  // namespace orvex
