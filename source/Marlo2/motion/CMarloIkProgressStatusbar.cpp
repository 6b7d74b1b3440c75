/*
 * Shows the progress of the IK pre-calculation in the status bar while a worker thread watches
 * Escape. The setters store counts under a lock, and SetIteration alone writes text, built from
 * the latest values, so the other values should be set before it. The worker touches no counts: it
 * shares only the running flag and the stop event with the thread that reports.
 */
#include "motion/CMarloIkProgressStatusbar.h"

#include <COrvexApp.h>

#include "CZVKString.h"
#include "base/LocalizedStrings.h"

namespace {

constexpr int kProgressTextId = 304;
const char* const kSpinner[] = {"-", "\\", "|", "/"};

// Holds the display's lock for a scope.
class CountersLock {
 public:
  explicit CountersLock(CRITICAL_SECTION& lock) : m_lock(lock) { EnterCriticalSection(&m_lock); }
  ~CountersLock() { LeaveCriticalSection(&m_lock); }
  CountersLock(const CountersLock&) = delete;
  CountersLock& operator=(const CountersLock&) = delete;

 private:
  CRITICAL_SECTION& m_lock;
};

}  // namespace

CMarloIkProgressStatusbar::CMarloIkProgressStatusbar() { InitializeCriticalSection(&m_lock); }

CMarloIkProgressStatusbar::~CMarloIkProgressStatusbar() {
  if (m_thread != nullptr) {
    // The worker waits on the stop event between looks at Escape, so it ends
    // now whatever the clock does.
    Cancel();
    // Ends the worker's current wait at once; the running flag alone would be noticed only after
    // the poll interval.
    SetEvent(m_stopEvent);
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    m_thread = nullptr;
  }
  // Closed after the join, since the worker waits on this handle.
  if (m_stopEvent != nullptr) CloseHandle(m_stopEvent);
  OrvexApp().SetStatusBarMessagePane(L"");
  DeleteCriticalSection(&m_lock);
}

void CMarloIkProgressStatusbar::Start(int chainCount) {
  {
    CountersLock lock(m_lock);
    m_chainCount = chainCount;
  }
  // A repeated call has already stored its new count above; only a second worker is avoided.
  if (m_thread != nullptr) return;
  // Manual reset and initially unset: once signalled it stays so, and the worker finds it at its
  // next wait.
  m_stopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  if (m_stopEvent == nullptr) return;
  m_thread = CreateThread(nullptr, 0, IkProgressThreadProc, this, 0, nullptr);
  // Without a worker Escape cannot cancel; the pre-calculation still runs.
}

void CMarloIkProgressStatusbar::SetChain(int chain) {
  CountersLock lock(m_lock);
  m_chain = chain;
}

void CMarloIkProgressStatusbar::SetSampleCount(int sampleCount) {
  CountersLock lock(m_lock);
  m_sampleCount = sampleCount;
}

void CMarloIkProgressStatusbar::SetSample(int sample) {
  CountersLock lock(m_lock);
  m_sample = sample;
}

void CMarloIkProgressStatusbar::SetPriorityLevelCount(int levelCount) {
  CountersLock lock(m_lock);
  m_levelCount = levelCount;
}

void CMarloIkProgressStatusbar::SetPriorityLevel(int level) {
  CountersLock lock(m_lock);
  m_level = level;
}

void CMarloIkProgressStatusbar::SetIterationLimit(int limit) {
  CountersLock lock(m_lock);
  m_iterationLimit = limit;
}

void CMarloIkProgressStatusbar::SetIteration(int iteration) {
  CountersLock lock(m_lock);
  m_iteration = iteration;
  // Before the solver has said what it runs there is nothing to show.
  if (m_iterationLimit == 0 || m_levelCount == 0) return;
  const DWORD now = GetTickCount();
  // Unsigned subtraction survives the tick counter's wrap: from 4294967286 to 90 gives 100, which
  // is enough for an update.
  if (now - m_lastUpdate < kUpdateMilliseconds) return;
  m_lastUpdate = now;
  CZVKString text;
  text.Format(LocalizedStrings().LookupString(kProgressTextId).AsWide(), m_chain, m_chainCount,
              m_sample, m_sampleCount, kSpinner[m_spinner % 4]);
  OrvexApp().SetStatusBarMessagePane(text.AsWide());
  // Advances only when text was written, so the spinner turns with the updates, not with the
  // iterations.
  m_spinner = (m_spinner + 1) % 4;
}

void CMarloIkProgressStatusbar::WatchEscape() {
  while (!IsCancelled()) {
    // High bit: the key is held down now.
    if ((GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0) {
      Cancel();
      break;
    }
    // A timeout leads to the next look at the key; the stop event, or a failed wait, ends the
    // loop.
    if (WaitForSingleObject(m_stopEvent, kPollMilliseconds) != WAIT_TIMEOUT) break;
  }
}

DWORD WINAPI IkProgressThreadProc(LPVOID display) {
  static_cast<CMarloIkProgressStatusbar*>(display)->WatchEscape();
  return 0;
}
