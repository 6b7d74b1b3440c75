#pragma once

// A base for objects that want periodic calls without owning a window: a
// thread timer of the thread that calls Start, whose ticks arrive as that
// thread pumps its messages.
//
// A tick that arrives while OnTimer is still running (it let messages be
// dispatched, for instance in a modal loop) goes to OnTimerWhileBusy instead,
// so OnTimer is never entered twice.

#include <windows.h>

class CZVKTimer {
 public:
  CZVKTimer();
  // Stops the timer. Destroying the object from inside its own OnTimer is
  // allowed.
  virtual ~CZVKTimer();
  CZVKTimer(const CZVKTimer&) = delete;
  CZVKTimer& operator=(const CZVKTimer&) = delete;

  virtual void OnTimer() = 0;
  virtual void OnTimerWhileBusy() {}

  // Stops a running timer, then starts it with the new interval; false when
  // the system gave no timer.
  bool Start(UINT intervalMs);
  // False when the timer is not running or could not be killed.
  bool Stop();

  bool IsRunning() const { return m_timerId != 0; }

 private:
  static void CALLBACK TimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

  UINT_PTR m_timerId = 0;
  bool m_busy = false;
};
