#pragma once

// The thread message queue and the timers without a window.
//
// Each thread gets a queue at its first call here (or when it posts to
// itself). A message is taken in this order, as on Windows: posted messages
// first, in the order they were posted; then the quit request of
// PostQuitMessage (whatever the filter asks for); then WM_TIMER for a timer that
// is due. Timers run on orvex::Clock: a due timer gives one WM_TIMER however
// many intervals it missed, and taking that message off the queue
// (PM_REMOVE or GetMessageW) starts its next interval. So on the virtual clock
// a test advances the clock and pumps, and the due timers fire.
//
// GetMessageW waits while there is nothing to take. On the virtual clock it
// does not wait for a timer: it advances the clock to the next due timer, as
// Sleep does.
//
// DispatchMessageW calls a timer's TIMERPROC only while that timer is alive on
// the calling thread; a WM_TIMER with a TIMERPROC that names no live timer,
// posted or left from a killed timer, is dispatched to nobody. Any other
// message of a window goes to the window procedure (win32/Window.h).
//
// Messages posted to a window (PostMessageW) and the timers of a window (SetTimer
// with its handle; the window and the id name the timer) belong to the queue of
// the window's thread. A window filter of GetMessageW and PeekMessageW takes the
// messages of that window and its descendants; -1 takes only the thread's own
// messages (no window); null takes all.

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *PMSG, *LPMSG;

typedef void(CALLBACK* TIMERPROC)(HWND hwnd, UINT message, UINT_PTR idEvent, DWORD time);

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Timer intervals are kept within these bounds, as on Windows.
constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

constexpr LONG ERROR_INVALID_THREAD_ID = 1444;

extern "C" {

// The id of the calling thread, unique among live threads; never 0.
ORVEX_EXPORT DWORD WINAPI GetCurrentThreadId(void);

// FALSE for WM_QUIT, TRUE for any other message; waits until there is one.
// Filters: hWnd null (all), (HWND)-1 (thread messages) or a window (its
// messages and its descendants'); message range with 0 and 0 meaning all.
// -1 with ERROR_INVALID_WINDOW_HANDLE when the filter names no window.
ORVEX_EXPORT BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin,
                                     UINT wMsgFilterMax);
// TRUE when a message was there; never waits.
ORVEX_EXPORT BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin,
                                      UINT wMsgFilterMax, UINT wRemoveMsg);
// Nothing to translate without a keyboard: FALSE. Key messages stop the process.
ORVEX_EXPORT BOOL WINAPI TranslateMessage(const MSG* lpMsg);
ORVEX_EXPORT LRESULT WINAPI DispatchMessageW(const MSG* lpMsg);
// FALSE with ERROR_INVALID_THREAD_ID when the thread has no queue.
ORVEX_EXPORT BOOL WINAPI PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
ORVEX_EXPORT void WINAPI PostQuitMessage(int nExitCode);

// A timer of the calling thread. With hWnd null, nIDEvent names an existing
// timer of the thread to restart it; otherwise a new id is chosen. With a
// window of the calling thread, the window and nIDEvent name the timer, a
// timer of that name restarts, and the result is nIDEvent (1 when it is 0).
// 0 on failure: ERROR_INVALID_WINDOW_HANDLE, or ERROR_ACCESS_DENIED for a
// window of another thread.
ORVEX_EXPORT UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse,
                                      TIMERPROC lpTimerFunc);
// FALSE when the calling thread has no timer of that window and id.
ORVEX_EXPORT BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent);

}  // extern "C"

inline BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  return GetMessageW(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax);
}
inline BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                        UINT wRemoveMsg) {
  return PeekMessageW(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg);
}
inline LRESULT DispatchMessage(const MSG* lpMsg) { return DispatchMessageW(lpMsg); }
inline BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return PostThreadMessageW(idThread, Msg, wParam, lParam);
}

namespace orvex {

// What a modal loop that must not block does (a message box answered from the
// script): dispatches the messages waiting now and the timers due now, no more
// messages than were waiting and timers alive when it started. A quit request
// stops it and stays queued for the outer loop. Returns the number of messages
// dispatched.
ORVEX_EXPORT int PumpPendingMessages();

}  // namespace orvex
