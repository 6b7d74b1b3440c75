#include "win32/Messages.h"

#include "ModalDialogs.h"
#include "WindowTable.h"
#include "display/Display.h"
#include "win32/Clock.h"
#include "win32/Errors.h"
#include "win32/Unsupported.h"
#include "win32/Window.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

struct Timer {
  HWND hwnd;  // null for a timer of the thread
  UINT_PTR id;
  UINT interval;
  TIMERPROC proc;
  ULONGLONG due;
  // Set (or reset) since the last idle point, due within the idle horizon and
  // not ticked yet: ServeMessagesUntilIdle waits for it.
  bool holdsIdle = false;
  // Ticked since the last idle point: setting it again does not make it hold,
  // so a timer that re-arms itself cannot keep the loop alive.
  bool tickedSinceIdle = false;
};

// A posted message; an input message carries the keys held down when it
// happened, which GetKeyState answers once the message is taken.
struct Posted {
  MSG msg;
  std::shared_ptr<const orvex::inputstate::KeyState> keys;
};

struct Queue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Posted> posted;
  bool quit = false;
  int quitCode = 0;
  // In the order they were set, which breaks ties between timers due together.
  std::vector<Timer> timers;
};

// Queues by thread id. Never destroyed: threads may still post while the
// process exits.
struct Registry {
  std::mutex mutex;
  std::unordered_map<DWORD, std::shared_ptr<Queue>> queues;
  UINT_PTR lastTimerId = 0;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

DWORD ThisThreadId() { return static_cast<DWORD>(::gettid()); }

// The calling thread's entry in the registry. It is held through a thread-specific
// key, not a C++ thread_local: the key's destructor runs after every thread_local
// destructor of a thread, and not at all for the main thread at exit, so static
// destructors (a global timer object stopping itself, a message box at exit)
// still find their thread's queue instead of a freed one. The destructor removes
// the entry, so a later thread that reuses the id starts with a new queue.
struct ThreadQueue {
  std::shared_ptr<Queue> queue;
  DWORD id = 0;
};

void EndThreadQueue(void* data) {
  std::unique_ptr<ThreadQueue> ended(static_cast<ThreadQueue*>(data));
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto it = registry.queues.find(ended->id);
  if (it != registry.queues.end() && it->second == ended->queue) registry.queues.erase(it);
}

pthread_key_t QueueKey() {
  static const pthread_key_t key = [] {
    pthread_key_t created;
    if (pthread_key_create(&created, EndThreadQueue) != 0)
      OrvexUnsupported("GetMessageW", "a thread message queue without a thread-specific key");
    return created;
  }();
  return key;
}

Queue& CurrentQueue() {
  const pthread_key_t key = QueueKey();
  auto* current = static_cast<ThreadQueue*>(pthread_getspecific(key));
  if (current == nullptr) {
    auto made = std::make_unique<ThreadQueue>();
    made->queue = std::make_shared<Queue>();
    made->id = ThisThreadId();
    {
      Registry& registry = TheRegistry();
      std::lock_guard<std::mutex> lock(registry.mutex);
      registry.queues[made->id] = made->queue;
    }
    if (pthread_setspecific(key, made.get()) != 0)
      OrvexUnsupported("GetMessageW", "a thread message queue without a thread-specific key");
    current = made.release();
  }
  return *current->queue;
}

const HWND kThreadMessages = reinterpret_cast<HWND>(-1);

// A filter names all messages (null), the thread's own (-1), or those of a
// window and its descendants.
bool CheckWindowFilter(HWND hWnd) {
  if (hWnd == nullptr || hWnd == kThreadMessages || IsWindow(hWnd)) return true;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

bool PassesFilter(HWND messageWindow, HWND filter) {
  if (filter == nullptr) return true;
  if (filter == kThreadMessages) return messageWindow == nullptr;
  return messageWindow != nullptr && orvex::windowtable::IsSelfOrDescendant(filter, messageWindow);
}

bool InRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD time) {
  MSG msg{};
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = time;
  return msg;
}

// The timer that the filter lets through and that is due first, or null.
Timer* FirstDue(Queue& queue, ULONGLONG now, HWND filter) {
  Timer* first = nullptr;
  for (Timer& timer : queue.timers) {
    if (timer.due <= now && (first == nullptr || timer.due < first->due) &&
        PassesFilter(timer.hwnd, filter))
      first = &timer;
  }
  return first;
}

// Takes the next message that the filter lets through, in the queue's order.
// The queue's mutex is held.
bool Retrieve(Queue& queue, MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
    if (!InRange(it->msg.message, first, last) || !PassesFilter(it->msg.hwnd, filter)) continue;
    *out = it->msg;
    if (remove) {
      if (it->keys) orvex::inputstate::TakeKeys(*it->keys);
      queue.posted.erase(it);
    }
    return true;
  }
  const ULONGLONG now = orvex::Clock::Now();
  if (queue.quit) {
    *out = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0,
                       static_cast<DWORD>(now));
    if (remove) queue.quit = false;
    return true;
  }
  // WM_PAINT is never queued: a window with something to paint gets it when
  // nothing is posted.
  if (filter != kThreadMessages && InRange(WM_PAINT, first, last)) {
    if (HWND hwnd = orvex::paint::NextToPaint(filter)) {
      *out = MakeMessage(hwnd, WM_PAINT, 0, 0, static_cast<DWORD>(now));
      return true;
    }
  }
  if (InRange(WM_TIMER, first, last)) {
    if (Timer* timer = FirstDue(queue, now, filter)) {
      *out = MakeMessage(timer->hwnd, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->proc),
                         static_cast<DWORD>(now));
      if (remove) {
        timer->due = now + timer->interval;
        timer->holdsIdle = false;
        timer->tickedSinceIdle = true;
      }
      return true;
    }
  }
  return false;
}

// Takes the next posted message that the filter lets through. The queue's
// mutex is held.
bool RetrievePosted(Queue& queue, MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
    if (!InRange(it->msg.message, first, last) || !PassesFilter(it->msg.hwnd, filter)) continue;
    *out = it->msg;
    if (remove) {
      if (it->keys) orvex::inputstate::TakeKeys(*it->keys);
      queue.posted.erase(it);
    }
    return true;
  }
  return false;
}

// The person's input waiting to be read becomes messages one event at a
// time, once nothing posted is left: the handler of one event (taking the
// capture, moving the focus) decides where the next one goes. The lock is
// let go while an event is read, as reading it sends messages.
bool RetrievePostedOrInput(Queue& queue, std::unique_lock<std::mutex>& lock, MSG* out,
                           HWND filter, UINT first, UINT last, bool remove) {
  if (orvex::display::IsOn()) {
    // The display's events become input first (on its own thread only).
    lock.unlock();
    orvex::display::ReadEvents();
    lock.lock();
  }
  for (;;) {
    if (RetrievePosted(queue, out, filter, first, last, remove)) return true;
    lock.unlock();
    const bool read = orvex::inputstate::ReadNextInput();
    lock.lock();
    if (!read) return false;
  }
}

// When the next timer that the filter lets through falls due, if any.
bool NextTimerDue(const Queue& queue, HWND filter, UINT first, UINT last, ULONGLONG* due) {
  if (!InRange(WM_TIMER, first, last)) return false;
  bool found = false;
  for (const Timer& timer : queue.timers) {
    if (!PassesFilter(timer.hwnd, filter)) continue;
    *due = found ? std::min(*due, timer.due) : timer.due;
    found = true;
  }
  return found;
}

// Whether the calling thread may give the window a timer: it is a window of
// this thread. False with the error set otherwise.
bool CheckTimerWindow(HWND hWnd) {
  const DWORD thread = orvex::windowtable::PostTarget(hWnd);
  if (thread == 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (thread != ThisThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

bool PostTo(const std::shared_ptr<Queue>& queue, const MSG& msg,
            std::shared_ptr<const orvex::inputstate::KeyState> keys = nullptr, bool front = false) {
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    if (front)
      queue->posted.push_front(Posted{msg, std::move(keys)});
    else
      queue->posted.push_back(Posted{msg, std::move(keys)});
  }
  queue->changed.notify_all();
  orvex::display::Wake();
  return true;
}

std::shared_ptr<Queue> QueueOfThread(DWORD idThread) {
  if (idThread == ThisThreadId()) CurrentQueue();
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto it = registry.queues.find(idThread);
  return it != registry.queues.end() ? it->second : nullptr;
}

UINT ClampInterval(UINT elapse) {
  return std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
}

// Whether a timer just set holds the idle loop until it ticks.
bool HoldsIdle(const Timer& timer) {
  return !timer.tickedSinceIdle && timer.interval <= orvex::kIdleTimerHorizon;
}

bool AnyTimerHoldsIdle(const Queue& queue) {
  return std::any_of(queue.timers.begin(), queue.timers.end(),
                     [](const Timer& timer) { return timer.holdsIdle; });
}

}  // namespace

DWORD WINAPI GetCurrentThreadId(void) { return ThisThreadId(); }

BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (lpMsg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (!CheckWindowFilter(hWnd)) return -1;
  Queue& queue = CurrentQueue();
  std::unique_lock<std::mutex> lock(queue.mutex);
  for (;;) {
    if (RetrievePostedOrInput(queue, lock, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true) ||
        Retrieve(queue, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) {
      lock.unlock();
      // A burst of painting reaches the screen as one.
      if (lpMsg->message != WM_PAINT) orvex::display::Present();
      return lpMsg->message == WM_QUIT ? FALSE : TRUE;
    }
    ULONGLONG due = 0;
    const bool timer = NextTimerDue(queue, hWnd, wMsgFilterMin, wMsgFilterMax, &due);
    const ULONGLONG now = orvex::Clock::Now();
    if (timer && orvex::Clock::IsVirtual()) {
      // Waiting on the virtual clock passes no real time.
      if (due > now) orvex::Clock::Advance(due - now);
      continue;
    }
    if (orvex::display::IsOn()) {
      // The display's thread waits on the server and its queue together.
      lock.unlock();
      const bool waited = orvex::display::Wait(
          timer ? static_cast<int>(std::min<ULONGLONG>(due > now ? due - now : 0, 50)) : -1);
      lock.lock();
      if (waited) continue;
    }
    if (!timer) {
      queue.changed.wait(lock);
      continue;
    }
    // A short slice at most, so a switch of the clock is noticed.
    const ULONGLONG wait = std::min<ULONGLONG>(due > now ? due - now : 0, 50);
    queue.changed.wait_for(lock, std::chrono::milliseconds(wait));
  }
}

BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                         UINT wRemoveMsg) {
  if (lpMsg == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!CheckWindowFilter(hWnd)) return FALSE;
  Queue& queue = CurrentQueue();
  std::unique_lock<std::mutex> lock(queue.mutex);
  const bool remove = (wRemoveMsg & PM_REMOVE) != 0;
  const bool found =
      RetrievePostedOrInput(queue, lock, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove) ||
      Retrieve(queue, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove);
  lock.unlock();
  if (!found || lpMsg->message != WM_PAINT) orvex::display::Present();
  return found ? TRUE : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg) {
  if (lpMsg == nullptr || lpMsg->hwnd == nullptr ||
      (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN))
    return FALSE;
  const wchar_t ch = orvex::inputstate::CharacterOfKey(static_cast<int>(lpMsg->wParam));
  if (ch == 0) return FALSE;
  // The character comes next, before the key's release.
  const UINT message = lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  orvex::messagequeue::PostInput(lpMsg->hwnd, message, static_cast<WPARAM>(ch), lpMsg->lParam,
                                 lpMsg->pt, nullptr, true);
  return TRUE;
}

LRESULT WINAPI DispatchMessageW(const MSG* lpMsg) {
  if (lpMsg == nullptr) return 0;
  if (lpMsg->message != WM_TIMER || lpMsg->lParam == 0) {
    if (lpMsg->hwnd == nullptr) return 0;
    return orvex::windowtable::Dispatch(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
  }
  // Only a live timer of this thread is called, so a posted WM_TIMER cannot
  // make the dispatch jump to an address of the poster's choosing.
  TIMERPROC proc = nullptr;
  {
    Queue& queue = CurrentQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    for (const Timer& timer : queue.timers) {
      if (timer.hwnd == lpMsg->hwnd && timer.id == lpMsg->wParam &&
          reinterpret_cast<LPARAM>(timer.proc) == lpMsg->lParam) {
        proc = timer.proc;
        break;
      }
    }
  }
  if (proc != nullptr)
    proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, static_cast<DWORD>(orvex::Clock::Now()));
  return 0;
}

BOOL WINAPI PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<Queue> queue = QueueOfThread(idThread);
  if (!queue) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return PostTo(queue,
                MakeMessage(nullptr, Msg, wParam, lParam, static_cast<DWORD>(orvex::Clock::Now())));
}

BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == nullptr) return PostThreadMessageW(ThisThreadId(), Msg, wParam, lParam);
  const DWORD thread = orvex::windowtable::PostTarget(hWnd);
  std::shared_ptr<Queue> queue = thread != 0 ? QueueOfThread(thread) : nullptr;
  if (!queue) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PostTo(queue,
                MakeMessage(hWnd, Msg, wParam, lParam, static_cast<DWORD>(orvex::Clock::Now())));
}

void WINAPI PostQuitMessage(int nExitCode) {
  Queue& queue = CurrentQueue();
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    queue.quit = true;
    queue.quitCode = nExitCode;
  }
  queue.changed.notify_all();
}

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  if (hWnd != nullptr && !CheckTimerWindow(hWnd)) return 0;
  const UINT interval = ClampInterval(uElapse);
  Queue& queue = CurrentQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  const ULONGLONG due = orvex::Clock::Now() + interval;
  if (nIDEvent != 0 || hWnd != nullptr) {
    for (Timer& timer : queue.timers) {
      if (timer.hwnd != hWnd || timer.id != nIDEvent) continue;
      timer.interval = interval;
      timer.proc = lpTimerFunc;
      timer.due = due;
      timer.holdsIdle = HoldsIdle(timer);
      return hWnd != nullptr && timer.id == 0 ? 1 : timer.id;
    }
  }
  if (hWnd != nullptr) {
    Timer& timer = queue.timers.emplace_back(Timer{hWnd, nIDEvent, interval, lpTimerFunc, due});
    timer.holdsIdle = HoldsIdle(timer);
    return nIDEvent != 0 ? nIDEvent : 1;
  }
  UINT_PTR id;
  {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> registryLock(registry.mutex);
    id = ++registry.lastTimerId;
  }
  Timer& timer = queue.timers.emplace_back(Timer{nullptr, id, interval, lpTimerFunc, due});
  timer.holdsIdle = HoldsIdle(timer);
  return id;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  if (hWnd != nullptr && !IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Queue& queue = CurrentQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  auto it = std::find_if(
      queue.timers.begin(), queue.timers.end(),
      [hWnd, uIDEvent](const Timer& timer) { return timer.hwnd == hWnd && timer.id == uIDEvent; });
  if (it == queue.timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  queue.timers.erase(it);
  return TRUE;
}

namespace orvex::messagequeue {

bool PostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt,
               std::shared_ptr<const orvex::inputstate::KeyState> keys, bool front) {
  const DWORD thread = orvex::windowtable::PostTarget(hwnd);
  std::shared_ptr<Queue> queue = thread != 0 ? QueueOfThread(thread) : nullptr;
  if (!queue) return false;
  MSG msg = MakeMessage(hwnd, message, wParam, lParam, static_cast<DWORD>(orvex::Clock::Now()));
  msg.pt = pt;
  return PostTo(queue, msg, std::move(keys), front);
}

void WakeAll() {
  std::vector<std::shared_ptr<Queue>> queues;
  {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const auto& [id, queue] : registry.queues) queues.push_back(queue);
  }
  for (const auto& queue : queues) {
    // Taking the lock orders the wake after a waiter's last look.
    { std::lock_guard<std::mutex> lock(queue->mutex); }
    queue->changed.notify_all();
  }
  orvex::display::Wake();
}

void ForgetWindow(HWND hwnd) {
  Queue& queue = CurrentQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  std::erase_if(queue.posted, [hwnd](const Posted& posted) { return posted.msg.hwnd == hwnd; });
  std::erase_if(queue.timers, [hwnd](const Timer& timer) { return timer.hwnd == hwnd; });
}

}  // namespace orvex::messagequeue

namespace orvex {

namespace {

std::atomic<MessagePreTranslator> g_preTranslator{nullptr};

bool PreTranslated(MSG* msg) {
  const MessagePreTranslator translator = g_preTranslator.load(std::memory_order_acquire);
  return translator != nullptr && translator(msg);
}

}  // namespace

int PumpPendingMessages() {
  // What the display has for this thread becomes messages and input first.
  orvex::display::ReadEvents();
  std::size_t limit;
  {
    Queue& queue = CurrentQueue();
    std::lock_guard<std::mutex> lock(queue.mutex);
    limit = queue.posted.size() + queue.timers.size() + orvex::paint::DueCount() +
            2 * orvex::inputstate::WaitingInputCount();
  }
  int dispatched = 0;
  MSG msg;
  for (std::size_t i = 0; i < limit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    ++dispatched;
    if (orvex::modaldialogs::AnyRunning() ? orvex::modaldialogs::TakenByModalDialog(&msg)
                                          : PreTranslated(&msg))
      continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return dispatched;
}

void SetMessagePreTranslator(MessagePreTranslator translator) {
  g_preTranslator.store(translator, std::memory_order_release);
}

int ServeMessagesUntilIdle() {
  Queue& queue = CurrentQueue();
  int dispatched = 0;
  std::unique_lock<std::mutex> lock(queue.mutex);
  while (!queue.quit) {
    // One bounded round at a time: a periodic timer that is always due (its
    // handler outlasts its interval) cannot keep the loop from looking up.
    lock.unlock();
    dispatched += PumpPendingMessages();
    lock.lock();
    if (queue.quit || (queue.posted.empty() && orvex::inputstate::WaitingInputCount() == 0 &&
                       !AnyTimerHoldsIdle(queue)))
      break;
    ULONGLONG due = 0;
    const ULONGLONG now = orvex::Clock::Now();
    if (!queue.posted.empty() || !NextTimerDue(queue, nullptr, 0, 0, &due) || due <= now) continue;
    // Only timers are left to wait for; one that does not hold the loop but
    // falls due before one that does ticks on the way.
    if (orvex::Clock::IsVirtual()) {
      lock.unlock();
      orvex::Clock::Advance(due - now);
      lock.lock();
      continue;
    }
    // A short slice at most, so a switch of the clock is noticed.
    queue.changed.wait_for(lock, std::chrono::milliseconds(std::min<ULONGLONG>(due - now, 50)));
  }
  // The idle point: what was set before it holds no later loop.
  for (Timer& timer : queue.timers) {
    timer.holdsIdle = false;
    timer.tickedSinceIdle = false;
  }
  lock.unlock();
  // What was painted shows before the program waits.
  orvex::display::Present();
  return dispatched;
}

DWORD MillisecondsToNextTimer() {
  Queue& queue = CurrentQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  ULONGLONG due = 0;
  if (!NextTimerDue(queue, nullptr, 0, 0, &due)) return INFINITE;
  const ULONGLONG now = orvex::Clock::Now();
  return due <= now ? 0 : static_cast<DWORD>(std::min<ULONGLONG>(due - now, INFINITE - 1));
}

}  // namespace orvex
