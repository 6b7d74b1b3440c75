#pragma once

// Threads and events, and waiting on them.
//
// A thread handle is signalled once its thread has ended; an event is
// signalled while it is set (a manual-reset event stays set until ResetEvent,
// an auto-reset event is cleared again by the one wait it releases).
// CloseHandle closes both kinds; closing the handle of a running thread lets
// the thread run on.
//
// Timeouts are in milliseconds of orvex::Clock. On the virtual clock a wait
// with a timeout made by any thread but the one that switched the clock to
// virtual lasts until the test advances the clock past its end (or the object
// is signalled first); orvex::Clock::Advance returns once the threads made
// here that it woke wait again or have ended (win32/Clock.h). In the thread
// that drives the virtual clock a timeout advances the clock, as its Sleep
// does.

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);

// Creation flags: the thread starts held until ResumeThread; not provided
// here (CreateThread fails loudly), but the framework's threads name it.
constexpr DWORD CREATE_SUSPENDED = 0x00000004;

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD STILL_ACTIVE = 0x00000103;

extern "C" {

// Starts the routine on a new thread; its handle, or null with the last error
// set. Flags other than 0 and a stack size are not provided (loud failure for
// flags; the stack size is ignored).
ORVEX_EXPORT HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes,
                                        SIZE_T dwStackSize, LPTHREAD_START_ROUTINE lpStartAddress,
                                        LPVOID lpParameter, DWORD dwCreationFlags,
                                        LPDWORD lpThreadId);
// The routine's return value once the thread has ended, STILL_ACTIVE before.
ORVEX_EXPORT BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);

// Named events are not provided (loud failure): nothing here is shared
// between processes.
ORVEX_EXPORT HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                                        BOOL bInitialState, LPCWSTR lpName);
ORVEX_EXPORT BOOL WINAPI SetEvent(HANDLE hEvent);
ORVEX_EXPORT BOOL WINAPI ResetEvent(HANDLE hEvent);

// WAIT_OBJECT_0 when the object is signalled (at once or within the time),
// WAIT_TIMEOUT when the time ran out, WAIT_FAILED with ERROR_INVALID_HANDLE
// for a handle that is neither a thread, an event nor a started program's
// process (win32/Shell.h, ShellExecuteExW), which is signalled once the
// program has ended. INFINITE waits without a limit, whatever the clock.
ORVEX_EXPORT DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);

}  // extern "C"

inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset,
                          BOOL bInitialState, LPCWSTR lpName) {
  return CreateEventW(lpEventAttributes, bManualReset, bInitialState, lpName);
}
