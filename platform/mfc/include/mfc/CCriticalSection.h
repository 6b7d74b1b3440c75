#pragma once

// MFC's critical section: a re-entrant lock over the Win32 one.

#include <windows.h>

class ORVEX_EXPORT CCriticalSection {
 public:
  CCriticalSection();
  ~CCriticalSection();
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;

  BOOL Lock();
  BOOL Unlock();

  CRITICAL_SECTION m_sect;
};

// Holds a critical section for the lifetime of a scope.
class ORVEX_EXPORT CSingleLock {
 public:
  explicit CSingleLock(CCriticalSection* section, BOOL initialLock = FALSE);
  ~CSingleLock();
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  BOOL Lock();
  BOOL Unlock();
  BOOL IsLocked() const { return m_locked; }

 private:
  CCriticalSection* m_section;
  BOOL m_locked = FALSE;
};
