#pragma once

// Debugger output. There is no debugger to listen here, so the text goes to
// standard error as it stands (no line end is added). Wide text is written as
// UTF-8. A null text writes nothing.

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

extern "C" {

ORVEX_EXPORT void WINAPI OutputDebugStringA(LPCSTR lpOutputString);
ORVEX_EXPORT void WINAPI OutputDebugStringW(LPCWSTR lpOutputString);

}  // extern "C"

inline void OutputDebugString(LPCWSTR lpOutputString) { OutputDebugStringW(lpOutputString); }
