#pragma once

// The framework's sockets: starting the sockets library (win32/Sockets.h)
// for the program.

#include <win32/Sockets.h>
#include <windows.h>

// Starts the sockets library once per process (version 1.1) and has it
// released when the process ends; later calls answer TRUE without starting it
// again. FALSE when the library refused to start. With lpwsaData, the
// library's data of the start.
ORVEX_EXPORT BOOL AfxSocketInit(WSADATA* lpwsaData = nullptr);
