#pragma once

// The one clock behind GetTickCount, Sleep and (later) every timer.
//
// It is real by default: milliseconds of the system's monotonic clock. A test
// switches it to virtual time, which stands still until the test advances it;
// on the virtual clock Sleep advances the clock by the time slept and returns
// at once, so code that waits runs without waiting.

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
  // Switches to virtual time, standing at `startTicks` milliseconds.
  static void UseVirtual(ULONGLONG startTicks = 0);
  // Switches back to the real clock.
  static void UseReal();
  static bool IsVirtual();
  // Moves virtual time forward; fails loudly on the real clock.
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
