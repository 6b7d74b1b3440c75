/*
 * Implements critical sections as recursive pthread mutexes with an owner and a depth kept beside
 * them. A section is initialised first, left once for each successful entry by the same thread,
 * and deleted only when no entry is open.
 */
#include "win32/Sync.h"

#include <cassert>

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  // A thread may enter a section it already holds; without the recursive type it could block on
  // itself.
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&lpCriticalSection->Mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  lpCriticalSection->RecursionCount = 0;
  lpCriticalSection->OwningThread = pthread_t();
}

BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection,
                                                  DWORD /*dwSpinCount*/) {
  InitializeCriticalSection(lpCriticalSection);
  return TRUE;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  pthread_mutex_lock(&lpCriticalSection->Mutex);
  // Owner and count change only while the mutex is held.
  lpCriticalSection->OwningThread = pthread_self();
  ++lpCriticalSection->RecursionCount;
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  // Fails at once when another thread holds the section; for the owner it succeeds and adds a
  // level that needs its own leave.
  if (pthread_mutex_trylock(&lpCriticalSection->Mutex) != 0) return FALSE;
  lpCriticalSection->OwningThread = pthread_self();
  ++lpCriticalSection->RecursionCount;
  return TRUE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  assert(lpCriticalSection->RecursionCount > 0 &&
         pthread_equal(lpCriticalSection->OwningThread, pthread_self()) &&
         "a critical section is left only by the thread that entered it");
  // Done before the unlock, since afterwards another thread may already have written itself as
  // owner. A depth of 2 drops to 1 and keeps the owner.
  if (--lpCriticalSection->RecursionCount == 0) lpCriticalSection->OwningThread = pthread_t();
  pthread_mutex_unlock(&lpCriticalSection->Mutex);
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  assert(lpCriticalSection->RecursionCount == 0 && "a critical section is deleted while held");
  pthread_mutex_destroy(&lpCriticalSection->Mutex);
}
