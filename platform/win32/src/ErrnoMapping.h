#pragma once

#include "win32/BaseTypes.h"

namespace orvex::win32 {

// The Win32 error code that a Windows call reports where the C library here
// sets errno to err.
DWORD ErrorFromErrno(int err);

// Sets the thread's last error from errno's value err and returns the code.
DWORD SetLastErrorFromErrno(int err);

}  // namespace orvex::win32
