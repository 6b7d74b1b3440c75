/*
 * Wraps a Win32 critical section, with a scope guard that releases in its destructor what it still
 * holds.
 */
#include "mfc/CCriticalSection.h"

CCriticalSection::CCriticalSection() { InitializeCriticalSection(&m_sect); }

CCriticalSection::~CCriticalSection() { DeleteCriticalSection(&m_sect); }

BOOL CCriticalSection::Lock() {
  EnterCriticalSection(&m_sect);
  return TRUE;
}

BOOL CCriticalSection::Unlock() {
  LeaveCriticalSection(&m_sect);
  return TRUE;
}

CSingleLock::CSingleLock(CCriticalSection* section, BOOL initialLock) : m_section(section) {
  if (initialLock) Lock();
}

CSingleLock::~CSingleLock() {
  if (m_locked) Unlock();
}

// A second call on a held guard does not enter again, so one Unlock always balances it.
BOOL CSingleLock::Lock() {
  if (!m_locked && m_section != nullptr) {
    m_section->Lock();
    m_locked = TRUE;
  }
  return m_locked;
}

BOOL CSingleLock::Unlock() {
  if (m_locked) {
    m_section->Unlock();
    m_locked = FALSE;
  }
  return TRUE;
}
