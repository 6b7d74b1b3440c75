#include "win32/Clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "ClockWaits.h"
#include "win32/Unsupported.h"

namespace {

std::atomic<bool> g_virtual{false};
std::atomic<ULONGLONG> g_virtualTicks{0};

ULONGLONG RealTicks() {
  using namespace std::chrono;
  return static_cast<ULONGLONG>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A thread waiting with a timeout on the virtual clock.
struct Waiter {
  ULONGLONG wake;
  // Set by the Advance that passed `wake`, which counted the thread running.
  bool woken = false;
};

struct Scheduler {
  std::mutex mutex;
  std::condition_variable changed;
  std::thread::id driver;
  // Counted threads that run (neither wait nor have ended).
  int running = 0;
  std::vector<Waiter*> waiters;
};

Scheduler& Waits() {
  // Never destroyed: threads may still end while the process exits.
  static auto* scheduler = new Scheduler;
  return *scheduler;
}

struct ThreadState {
  // Made by CreateThread.
  bool made = false;
  // Counted in Scheduler::running.
  bool counted = false;
  ~ThreadState() {
    if (!counted) return;
    Scheduler& s = Waits();
    std::lock_guard<std::mutex> lock(s.mutex);
    --s.running;
    s.changed.notify_all();
  }
};

thread_local ThreadState t_thread;

bool IsDriver() { return std::this_thread::get_id() == Waits().driver; }

// The calling thread waits from now on; the scheduler's lock held.
void Settle(Scheduler& s) {
  if (!t_thread.counted) return;
  t_thread.counted = false;
  --s.running;
  s.changed.notify_all();
}

// The calling thread runs again after a wait that no Advance ended.
void Resume(Scheduler& s) {
  if (!t_thread.made || t_thread.counted) return;
  t_thread.counted = true;
  ++s.running;
}

// Advance with the scheduler's lock held.
void AdvanceLocked(Scheduler& s, std::unique_lock<std::mutex>& lock, ULONGLONG milliseconds) {
  // The caller itself may be a counted thread (a message loop of its own).
  const auto othersSettled = [&] { return s.running == (t_thread.counted ? 1 : 0); };
  s.changed.wait(lock, othersSettled);
  const ULONGLONG now = g_virtualTicks.fetch_add(milliseconds) + milliseconds;
  for (Waiter* waiter : s.waiters) {
    if (waiter->woken || waiter->wake > now) continue;
    waiter->woken = true;
    ++s.running;
  }
  s.changed.notify_all();
  s.changed.wait(lock, othersSettled);
}

}  // namespace

namespace orvex {

void Clock::UseVirtual(ULONGLONG startTicks) {
  Scheduler& s = Waits();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.driver = std::this_thread::get_id();
  g_virtualTicks.store(startTicks);
  g_virtual.store(true);
}

void Clock::UseReal() {
  Scheduler& s = Waits();
  std::lock_guard<std::mutex> lock(s.mutex);
  g_virtual.store(false);
  // Virtual waits end: their time no longer comes.
  s.changed.notify_all();
}

bool Clock::IsVirtual() { return g_virtual.load(); }

void Clock::Advance(ULONGLONG milliseconds) {
  if (!IsVirtual()) OrvexUnsupported("orvex::Clock::Advance", "advancing the real clock");
  Scheduler& s = Waits();
  std::unique_lock<std::mutex> lock(s.mutex);
  AdvanceLocked(s, lock, milliseconds);
}

ULONGLONG Clock::Now() { return IsVirtual() ? g_virtualTicks.load() : RealTicks(); }

}  // namespace orvex

namespace orvex::win32 {

std::unique_lock<std::mutex> LockWaits() { return std::unique_lock<std::mutex>(Waits().mutex); }

void NotifyWaiters() { Waits().changed.notify_all(); }

bool WaitSignalled(std::unique_lock<std::mutex>& lock, DWORD milliseconds,
                   const std::function<bool()>& signalled) {
  Scheduler& s = Waits();
  if (signalled()) return true;
  if (milliseconds == 0) return false;
  if (milliseconds == INFINITE) {
    Settle(s);
    s.changed.wait(lock, signalled);
    Resume(s);
    return true;
  }
  if (g_virtual.load()) {
    if (IsDriver()) {
      // The driving thread's own wait moves the clock, as its Sleep does.
      AdvanceLocked(s, lock, milliseconds);
      return signalled();
    }
    Waiter waiter{g_virtualTicks.load() + milliseconds};
    s.waiters.push_back(&waiter);
    Settle(s);
    s.changed.wait(lock, [&] { return waiter.woken || signalled() || !g_virtual.load(); });
    std::erase(s.waiters, &waiter);
    if (waiter.woken) {
      t_thread.counted = true;
    } else {
      Resume(s);
    }
    return signalled();
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  Settle(s);
  const bool result = s.changed.wait_until(lock, deadline, signalled);
  Resume(s);
  return result;
}

void CountNewThread() {
  Scheduler& s = Waits();
  std::lock_guard<std::mutex> lock(s.mutex);
  ++s.running;
}

void UncountNewThread() {
  Scheduler& s = Waits();
  std::lock_guard<std::mutex> lock(s.mutex);
  --s.running;
  s.changed.notify_all();
}

void BeginCountedThread() {
  t_thread.made = true;
  t_thread.counted = true;
}

void EndCountedThread() {
  Scheduler& s = Waits();
  std::lock_guard<std::mutex> lock(s.mutex);
  Settle(s);
}

}  // namespace orvex::win32

DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(orvex::Clock::Now()); }

ULONGLONG WINAPI GetTickCount64(void) { return orvex::Clock::Now(); }

void WINAPI Sleep(DWORD dwMilliseconds) {
  if (orvex::Clock::IsVirtual() && dwMilliseconds != 0) {
    if (IsDriver()) {
      // Virtual time passes by the time slept; an endless sleep would never end.
      if (dwMilliseconds == INFINITE)
        OrvexUnsupported("Sleep", "an INFINITE sleep on the virtual clock");
      orvex::Clock::Advance(dwMilliseconds);
      return;
    }
    auto lock = orvex::win32::LockWaits();
    orvex::win32::WaitSignalled(lock, dwMilliseconds, [] { return false; });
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
