/*
 * Builds threads, events and single-object waits on std::thread and one shared wait lock.
 * CreateThread and CreateEventW put their objects in the handle table, and the other calls look
 * them up there by type. Whoever changes an object's state does so under LockWaits and calls
 * NotifyWaiters if that could end a wait. WaitForSingleObject passes WaitSignalled a test of the
 * same state under the same lock.
 */
#include "win32/Threads.h"

#include <future>
#include <memory>
#include <thread>

#include "ClockWaits.h"
#include "HandleTable.h"
#include "ProcessObject.h"
#include "win32/Errors.h"
#include "win32/Messages.h"
#include "win32/Unsupported.h"

namespace {

using orvex::win32::HandleObject;
using orvex::win32::Handles;

// State under the clock's wait lock (ClockWaits.h).
struct ThreadObject final : HandleObject {
  // Waits test this flag and not exitCode, because a start routine may itself return the value of
  // STILL_ACTIVE.
  bool ended = false;
  DWORD exitCode = STILL_ACTIVE;
};

struct EventObject final : HandleObject {
  EventObject(bool manual, bool set) : manualReset(manual), signalled(set) {}
  const bool manualReset;
  bool signalled;
};

HANDLE Fail(DWORD code) {
  SetLastError(code);
  return nullptr;
}

BOOL FailBool(DWORD code) {
  SetLastError(code);
  return FALSE;
}

}  // namespace

extern "C" {

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE lpStartAddress,
                           LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId) {
  if (dwCreationFlags != 0) OrvexUnsupported("CreateThread", "creation flags (CREATE_SUSPENDED)");
  if (lpStartAddress == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  // The new thread's closure holds its own reference, so it can record its end whatever becomes of
  // the handle.
  auto thread = std::make_shared<ThreadObject>();
  std::promise<DWORD> id;
  std::future<DWORD> started = id.get_future();
  // Counted before the thread exists, so the count precedes BeginCountedThread; the catch below
  // takes it back when std::thread cannot start.
  orvex::win32::CountNewThread();
  try {
    std::thread([thread, lpStartAddress, lpParameter, id = std::move(id)]() mutable {
      orvex::win32::BeginCountedThread();
      // Sent before the start routine runs, so the creator waits for the id only and not for the
      // routine's end.
      id.set_value(GetCurrentThreadId());
      const DWORD code = lpStartAddress(lpParameter);
      {
        // The flag and the code change under one lock, so a caller whose wait has succeeded reads
        // the final exit code.
        auto lock = orvex::win32::LockWaits();
        thread->ended = true;
        thread->exitCode = code;
        orvex::win32::NotifyWaiters();
      }
      orvex::win32::EndCountedThread();
    }).detach();
  } catch (const std::system_error&) {
    orvex::win32::UncountNewThread();
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  const DWORD threadId = started.get();
  if (lpThreadId != nullptr) *lpThreadId = threadId;
  return Handles().Add(thread);
}

BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  const auto thread = Handles().Get<ThreadObject>(hThread);
  if (!thread) return FailBool(ERROR_INVALID_HANDLE);
  if (lpExitCode == nullptr) return FailBool(ERROR_INVALID_PARAMETER);
  auto lock = orvex::win32::LockWaits();
  *lpExitCode = thread->exitCode;
  return TRUE;
}

HANDLE WINAPI CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState,
                           LPCWSTR lpName) {
  // A name ends the process through OrvexUnsupported; unnamed events go on.
  if (lpName != nullptr) OrvexUnsupported("CreateEventW", "named events");
  return Handles().Add(
      std::make_shared<EventObject>(bManualReset != FALSE, bInitialState != FALSE));
}

BOOL WINAPI SetEvent(HANDLE hEvent) {
  const auto event = Handles().Get<EventObject>(hEvent);
  if (!event) return FailBool(ERROR_INVALID_HANDLE);
  auto lock = orvex::win32::LockWaits();
  // Sets do not add up: two calls before a wait still release only one wait on an auto-reset
  // event.
  event->signalled = true;
  orvex::win32::NotifyWaiters();
  return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE hEvent) {
  const auto event = Handles().Get<EventObject>(hEvent);
  if (!event) return FailBool(ERROR_INVALID_HANDLE);
  auto lock = orvex::win32::LockWaits();
  // No waiter is notified, since clearing the flag cannot satisfy a wait.
  event->signalled = false;
  return TRUE;
}

// Tries the handle as a thread, an event and then a process; a handle that is none of them gives
// WAIT_FAILED. Of the three, only an auto-reset event is changed by a successful wait.
DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  if (const auto thread = Handles().Get<ThreadObject>(hHandle)) {
    auto lock = orvex::win32::LockWaits();
    return orvex::win32::WaitSignalled(lock, dwMilliseconds, [&] { return thread->ended; })
               ? WAIT_OBJECT_0
               : WAIT_TIMEOUT;
  }
  if (const auto event = Handles().Get<EventObject>(hHandle)) {
    auto lock = orvex::win32::LockWaits();
    if (!orvex::win32::WaitSignalled(lock, dwMilliseconds, [&] { return event->signalled; }))
      return WAIT_TIMEOUT;
    // An auto-reset event releases one wait.
    if (!event->manualReset) event->signalled = false;
    return WAIT_OBJECT_0;
  }
  if (const auto process = Handles().Get<orvex::win32::ProcessObject>(hHandle)) {
    auto lock = orvex::win32::LockWaits();
    return orvex::win32::WaitSignalled(lock, dwMilliseconds, [&] { return process->ended; })
               ? WAIT_OBJECT_0
               : WAIT_TIMEOUT;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

}  // extern "C"
