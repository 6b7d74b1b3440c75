#pragma once

// Waiting on the platform clock, shared by Sleep and the waits on threads and
// events. Every waitable object keeps its state under the one lock these
// functions hand out, so a wait sees a change of state and a change of the
// clock alike.
//
// On the virtual clock, a thread other than the one driving the clock (the
// one that switched it to virtual) waits until Clock::Advance passes the end
// of its wait, or its object is signalled first. Advance first lets every
// counted thread settle, moves the time, and returns once the threads it woke
// wait again or have ended. Threads made by CreateThread are counted from
// their start: they run until they wait. A thread woken by a signal counts
// again if it was made by CreateThread.
//
// A counted thread that then blocks on anything but these waits (a lock held
// by the driving thread, a message queue) keeps Advance waiting.

#include <functional>
#include <mutex>

#include "win32/BaseTypes.h"

namespace orvex::win32 {

// The lock of every waitable object's state.
std::unique_lock<std::mutex> LockWaits();
// Tells the waiting threads that an object's state changed; the lock held.
void NotifyWaiters();

// With the lock held: until `signalled` holds (true) or the time runs out on
// the clock (false). INFINITE never runs out; 0 only tests.
bool WaitSignalled(std::unique_lock<std::mutex>& lock, DWORD milliseconds,
                   const std::function<bool()>& signalled);

// A thread about to be made by CreateThread counts as running from now on;
// the creator calls it before the thread starts.
void CountNewThread();
// The thread could not be made after all.
void UncountNewThread();
// The new thread's first and last steps.
void BeginCountedThread();
void EndCountedThread();

}  // namespace orvex::win32
