#pragma once

// The window procedures of the standard controls, for their registration.

#include "win32/Window.h"

namespace orvex::win32 {

WNDPROC ButtonWindowProcedure();
WNDPROC StaticWindowProcedure();
WNDPROC EditWindowProcedure();

}  // namespace orvex::win32
