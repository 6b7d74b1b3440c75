#include "win32/Clock.h"

#include "win32/Unsupported.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<bool> g_virtual{false};
std::atomic<ULONGLONG> g_virtualTicks{0};

ULONGLONG RealTicks() {
  using namespace std::chrono;
  return static_cast<ULONGLONG>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

namespace orvex {

void Clock::UseVirtual(ULONGLONG startTicks) {
  g_virtualTicks.store(startTicks);
  g_virtual.store(true);
}

void Clock::UseReal() { g_virtual.store(false); }

bool Clock::IsVirtual() { return g_virtual.load(); }

void Clock::Advance(ULONGLONG milliseconds) {
  if (!IsVirtual()) OrvexUnsupported("orvex::Clock::Advance", "advancing the real clock");
  g_virtualTicks.fetch_add(milliseconds);
}

ULONGLONG Clock::Now() { return IsVirtual() ? g_virtualTicks.load() : RealTicks(); }

}  // namespace orvex

DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(orvex::Clock::Now()); }

ULONGLONG WINAPI GetTickCount64(void) { return orvex::Clock::Now(); }

void WINAPI Sleep(DWORD dwMilliseconds) {
  if (orvex::Clock::IsVirtual()) {
    // Virtual time passes by the time slept; an endless sleep would never end.
    if (dwMilliseconds == INFINITE)
      OrvexUnsupported("Sleep", "an INFINITE sleep on the virtual clock");
    g_virtualTicks.fetch_add(dwMilliseconds);
    std::this_thread::yield();
    return;
  }
  if (dwMilliseconds == INFINITE) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  if (dwMilliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
