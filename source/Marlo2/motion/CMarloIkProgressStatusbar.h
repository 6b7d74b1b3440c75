#pragma once

// The IK pre-calculation's progress in the host's status bar, with the wait
// cursor, cancelled by holding Escape.
//
// The main thread reports and, at most every kUpdateMilliseconds, writes the
// status-bar text (text 304: chain, chain count, sample, sample count and a
// spinner "-", "\", "|", "/"); nothing shows while the iteration limit or the
// priority level count is 0. A worker thread, made by Start, only looks at
// Escape every kPollMilliseconds and clears the running flag, which the main
// thread reads through IsCancelled.
//
// Deleting the display stops and joins the worker (it waits on a stop event,
// so this never depends on the clock), empties the status-bar pane and ends
// the wait cursor. A display never started is deleted at once.

#include <afx.h>
#include <windows.h>

#include <atomic>

#include "motion/IMarloIkProgressUi.h"

class CMarloIkProgressStatusbar : public IMarloIkProgressUi {
 public:
  static constexpr DWORD kUpdateMilliseconds = 100;
  static constexpr DWORD kPollMilliseconds = 10;

  CMarloIkProgressStatusbar();
  ~CMarloIkProgressStatusbar() override;
  CMarloIkProgressStatusbar(const CMarloIkProgressStatusbar&) = delete;
  CMarloIkProgressStatusbar& operator=(const CMarloIkProgressStatusbar&) = delete;

  // Stores the count and starts the worker; a second Start is ignored.
  void Start(int chainCount) override;
  void SetChain(int chain) override;
  void SetSampleCount(int sampleCount) override;
  void SetSample(int sample) override;
  void SetPriorityLevelCount(int levelCount) override;
  void SetPriorityLevel(int level) override;
  void SetIterationLimit(int limit) override;
  void SetIteration(int iteration) override;
  bool IsCancelled() override { return !m_running.load(); }

  // Clears the running flag; any thread.
  void Cancel() { m_running.store(false); }

  // Whether a worker was started and has not been joined yet.
  bool HasWorker() const { return m_thread != nullptr; }

 private:
  friend DWORD WINAPI IkProgressThreadProc(LPVOID display);

  // The worker's loop: Escape held cancels; waits kPollMilliseconds on the
  // stop event between looks, until cancelled or stopped.
  void WatchEscape();

  CWaitCursor m_waitCursor;
  CRITICAL_SECTION m_lock;
  // Guarded by m_lock.
  int m_levelCount = 0;
  int m_level = 0;
  int m_sampleCount = 0;
  int m_sample = 0;
  int m_chainCount = 0;
  int m_chain = 0;
  int m_iterationLimit = 0;
  int m_iteration = 0;
  int m_spinner = 0;
  DWORD m_lastUpdate = 0;

  std::atomic<bool> m_running{true};
  HANDLE m_stopEvent = nullptr;
  HANDLE m_thread = nullptr;
};

// The worker thread's routine; the parameter is the display.
DWORD WINAPI IkProgressThreadProc(LPVOID display);
