#pragma once

// The one clock behind GetTickCount, Sleep and (later) every timer.
//
// It is real by default: milliseconds of the system's monotonic clock. A test
// switches it to virtual time, which stands still until the test advances it.
// On the virtual clock the thread that switched it (the one driving it)
// advances the clock by the time it sleeps and returns at once, so code that
// waits runs without waiting; any other thread's Sleep, or timed wait
// (win32/Threads.h), lasts until the clock passes its end. Advance returns
// once the threads made by CreateThread that it woke wait again or have
// ended, so a test sees them react before it goes on.

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

extern "C" {

// Milliseconds on the clock, as 32 bits that wrap around after 49.7 days.
ORVEX_EXPORT DWORD WINAPI GetTickCount(void);
ORVEX_EXPORT ULONGLONG WINAPI GetTickCount64(void);
ORVEX_EXPORT void WINAPI Sleep(DWORD dwMilliseconds);

}  // extern "C"

constexpr DWORD INFINITE = 0xFFFFFFFF;

namespace orvex {

class ORVEX_EXPORT Clock {
 public:
  // Switches to virtual time, standing at `startTicks` milliseconds; the
  // calling thread drives it.
  static void UseVirtual(ULONGLONG startTicks = 0);
  // Switches back to the real clock; waits on virtual time end at once.
  static void UseReal();
  static bool IsVirtual();
  // Moves virtual time forward; fails loudly on the real clock. First lets
  // the running threads made by CreateThread reach a wait, then wakes the
  // waits that end by the new time and lets those threads wait again (or
  // end) before it returns.
  static void Advance(ULONGLONG milliseconds);
  // Milliseconds now, on whichever clock is in use.
  static ULONGLONG Now();
};

// Virtual time for the life of a scope (a test case), real time after it.
class VirtualClockScope {
 public:
  explicit VirtualClockScope(ULONGLONG startTicks = 0) { Clock::UseVirtual(startTicks); }
  ~VirtualClockScope() { Clock::UseReal(); }
  VirtualClockScope(const VirtualClockScope&) = delete;
  VirtualClockScope& operator=(const VirtualClockScope&) = delete;
};

}  // namespace orvex
