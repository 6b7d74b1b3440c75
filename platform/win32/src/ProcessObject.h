#pragma once

// A started program as a kernel object: its handle (ShellExecuteExW with
// SEE_MASK_NOCLOSEPROCESS) is signalled once the program has ended, and then
// holds its exit code.

#include "HandleTable.h"
#include "win32/Threads.h"

namespace orvex::win32 {

// State under the clock's wait lock (ClockWaits.h); the program's reaper
// writes it once.
struct ProcessObject final : HandleObject {
  bool ended = false;
  // The exit status; 128 + the signal's number when a signal ended it.
  DWORD exitCode = STILL_ACTIVE;
};

}  // namespace orvex::win32
