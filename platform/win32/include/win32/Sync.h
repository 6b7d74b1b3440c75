#pragma once

// Critical sections and interlocked operations.
//
// A critical section is re-entrant, as on Windows: the owning thread may enter
// it again and must leave it as often as it entered. Leaving a section that the
// calling thread does not own is a broken rule and asserts.

#include <pthread.h>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

typedef struct _RTL_CRITICAL_SECTION {
  pthread_mutex_t Mutex;
  LONG RecursionCount;
  pthread_t OwningThread;
} CRITICAL_SECTION, *PCRITICAL_SECTION, *LPCRITICAL_SECTION;

extern "C" {

ORVEX_EXPORT void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ORVEX_EXPORT BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection,
                                                               DWORD dwSpinCount);
ORVEX_EXPORT void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ORVEX_EXPORT BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ORVEX_EXPORT void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
ORVEX_EXPORT void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

}  // extern "C"

// Each returns the new value (increment, decrement) or the old one (exchange),
// with a full memory barrier.
inline LONG InterlockedIncrement(LONG volatile* addend) {
  return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(LONG volatile* addend) {
  return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(LONG volatile* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
