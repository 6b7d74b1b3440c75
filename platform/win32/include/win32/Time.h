#pragma once

// System time, file time and the C runtime's 64-bit time conversions.
//
// FILETIME counts 100-nanosecond intervals since 1601-01-01 UTC. Local time is
// the C library's time zone (TZ). As on Windows, FileTimeToLocalFileTime and
// LocalFileTimeToFileTime apply the offset from UTC in force now, not the one
// in force at the converted time.
//
// The C runtime's 64-bit functions keep their Windows ranges: _localtime64_s
// and _gmtime64_s accept times from 0 (1970-01-01 00:00:00 UTC) to
// 3000-12-31 23:59:59 UTC and otherwise fail with EINVAL, every field of the
// result set to -1; _mktime64 gives -1 for a local time outside that range.

#include <ctime>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

typedef long long __time64_t;
typedef int errno_t;

extern "C" {

ORVEX_EXPORT void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime);
ORVEX_EXPORT void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime);
ORVEX_EXPORT void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);

// Fails with ERROR_INVALID_PARAMETER for a field out of range (the day is
// checked against its month; the day of the week is ignored).
ORVEX_EXPORT BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime,
                                              LPFILETIME lpFileTime);
// Fails with ERROR_INVALID_PARAMETER for a file time of 2^63 or more.
ORVEX_EXPORT BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime,
                                              LPSYSTEMTIME lpSystemTime);
ORVEX_EXPORT BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime,
                                                 LPFILETIME lpLocalFileTime);
ORVEX_EXPORT BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime,
                                                 LPFILETIME lpFileTime);
ORVEX_EXPORT LONG WINAPI CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

ORVEX_EXPORT __time64_t _time64(__time64_t* destTime);
ORVEX_EXPORT errno_t _localtime64_s(struct tm* tmDest, const __time64_t* sourceTime);
ORVEX_EXPORT errno_t _gmtime64_s(struct tm* tmDest, const __time64_t* sourceTime);
ORVEX_EXPORT __time64_t _mktime64(struct tm* timeptr);

}  // extern "C"
