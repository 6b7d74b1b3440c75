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
typedef DWORD LCID;

// Locales of GetDateFormatW and GetTimeFormatW. The user's default locale is the one the
// environment names for times (LC_ALL, else LC_TIME, else LANG); the "C" and
// POSIX locales, and none, read as the invariant locale. The process's own
// locale (setlocale) plays no part.
constexpr LCID LOCALE_INVARIANT = 0x007F;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
// There are no user overrides here: the flag changes nothing.
constexpr DWORD LOCALE_NOUSEROVERRIDE = 0x80000000;
constexpr DWORD DATE_SHORTDATE = 0x00000001;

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

// Formats the date (the local date today when lpDate is null) with the picture
// lpFormat, or with the locale's short date format when it is null. Pictures:
// d, dd (day), ddd, dddd (day name), M, MM (month), MMM, MMMM (month name), y,
// yy (two-digit year), yyyy (year), text in single quotes ('' for a quote);
// other characters stand as they are. The invariant locale's short date is
// "MM/dd/yyyy" with English names. Returns the characters written with the
// terminator; with cchDate 0 the count needed. 0 on failure:
// ERROR_INVALID_PARAMETER for a date out of range or a null buffer,
// ERROR_INSUFFICIENT_BUFFER when the text does not fit. Other flags than
// LOCALE_NOUSEROVERRIDE and DATE_SHORTDATE, other locales, era pictures (g)
// and short date formats the picture cannot express stop the process.
ORVEX_EXPORT int WINAPI GetDateFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate,
                                       LPCWSTR lpFormat, LPWSTR lpDateStr, int cchDate);

// Formats the time (the local time now when lpTime is null) with the picture
// lpFormat, or with the locale's time format when it is null, in the locales
// of GetDateFormatW. Pictures: h, hh (12-hour), H, HH (24-hour), m, mm
// (minutes), s, ss (seconds), t (the time marker's first character), tt (the
// marker: "AM" or "PM" in the invariant locale), text in single quotes;
// longer runs count as two; other characters stand as they are. The invariant
// locale's time format is "HH:mm:ss". The date fields are not looked at.
// Returns as GetDateFormatW does; ERROR_INVALID_PARAMETER for an hour, minute,
// second or millisecond out of range. Flags other than LOCALE_NOUSEROVERRIDE,
// other locales and time formats the picture cannot express stop the process.
ORVEX_EXPORT int WINAPI GetTimeFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime,
                                       LPCWSTR lpFormat, LPWSTR lpTimeStr, int cchTime);

}  // extern "C"
