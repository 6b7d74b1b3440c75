#pragma once

// The line a finished IK pre-calculation prints on the command line:
// "%s %f %s.\n" with text 700, the elapsed seconds and text 701.

#include <windows.h>

#include "CZVKString.h"

// The line for the ticks (milliseconds of GetTickCount) at start and end;
// the seconds are (end - start) / 1000 as a single-precision number, the
// difference taken modulo 2^32 so that a wrap of the tick count between the
// two still gives the time that passed.
CZVKString IkPrecalcElapsedLine(DWORD startTicks, DWORD endTicks);
// Prints that line on the host's command line.
void PrintIkPrecalcElapsed(DWORD startTicks, DWORD endTicks);
