#include "CZVKTimer.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// One tick being handled: the destructor of its timer marks it, so the tick
// does not touch the object after OnTimer deleted it.
struct Dispatch {
  CZVKTimer* timer;
  bool destroyed;
};

// Every live timer, and the ticks being handled now (nested ones included).
struct TimerList {
  std::mutex mutex;
  std::vector<CZVKTimer*> timers;
  std::vector<Dispatch*> dispatches;
};

// Made on first use and kept to the end of the process, so a timer destroyed
// during static destruction still finds it.
TimerList& Timers() {
  static TimerList* list = new TimerList;
  return *list;
}

}  // namespace

CZVKTimer::CZVKTimer() {
  TimerList& list = Timers();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.timers.push_back(this);
}

CZVKTimer::~CZVKTimer() {
  Stop();
  TimerList& list = Timers();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.timers.erase(std::remove(list.timers.begin(), list.timers.end(), this), list.timers.end());
  for (Dispatch* dispatch : list.dispatches) {
    if (dispatch->timer == this) dispatch->destroyed = true;
  }
}

bool CZVKTimer::Start(UINT intervalMs) {
  Stop();
  m_timerId = SetTimer(nullptr, 0, intervalMs, TimerProc);
  return m_timerId != 0;
}

bool CZVKTimer::Stop() {
  if (m_timerId == 0) return false;
  const BOOL killed = KillTimer(nullptr, m_timerId);
  m_timerId = 0;
  return killed != FALSE;
}

void CALLBACK CZVKTimer::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  TimerList& list = Timers();
  Dispatch dispatch{nullptr, false};
  bool busy = false;
  {
    std::lock_guard<std::mutex> lock(list.mutex);
    for (CZVKTimer* timer : list.timers) {
      if (timer->m_timerId == id) {
        dispatch.timer = timer;
        break;
      }
    }
    if (dispatch.timer == nullptr) return;
    busy = dispatch.timer->m_busy;
    if (!busy) {
      dispatch.timer->m_busy = true;
      list.dispatches.push_back(&dispatch);
    }
  }
  if (busy) {
    // The previous tick is still inside OnTimer.
    dispatch.timer->OnTimerWhileBusy();
    return;
  }
  dispatch.timer->OnTimer();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.dispatches.erase(std::find(list.dispatches.begin(), list.dispatches.end(), &dispatch));
  if (!dispatch.destroyed) dispatch.timer->m_busy = false;
}
