#pragma once

// A call, or a form of a call, that the platform layer does not provide yet
// stops the process with a message naming it. It never returns a made-up
// success.

#include "win32/OrvexExport.h"

[[noreturn]] ORVEX_EXPORT void OrvexUnsupported(const char* call, const char* what);
