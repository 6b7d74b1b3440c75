/*
 * Reads the clock, converts between FILETIME, SYSTEMTIME, tm and 64-bit C times, and writes dates
 * and times as text. FILETIME arithmetic runs on 64-bit counts of 100-ns ticks since 1601, split
 * into days and a rest; DaysFromCivil and CivilFromDays turn days into calendar dates and back.
 * The two format calls check their input, load the locale's names and picture, and let
 * FormatPicture walk the picture while a callback writes each field. Locale pictures come from
 * strftime formats, translated first. The Windows-style calls report bad input through
 * SetLastError, the C runtime ones through EINVAL or -1.
 */
#include "win32/Time.h"

#include "FileTimes.h"
#include "UserLocale.h"
#include "Utf.h"
#include "win32/Errors.h"
#include "win32/Unsupported.h"

#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

namespace {

constexpr LONGLONG kTicksPerSecond = 10'000'000;  // 100-ns intervals
constexpr LONGLONG kTicksPerDay = kTicksPerSecond * 86'400;
// 134,774 days of 86,400 seconds.
constexpr LONGLONG kSecondsFrom1601To1970 = 11'644'473'600;
// The last second that the C runtime's 64-bit functions accept:
// 3000-12-31 23:59:59 UTC.
constexpr __time64_t kMaxTime64 = 32'535'215'999;

// The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. High 1
// and low 5 give 4,294,967,301.
ULONGLONG ToTicks(const FILETIME& ft) {
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME FromTicks(ULONGLONG ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

bool IsLeapYear(LONGLONG y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; callers test that range earlier in the same
// condition.
int DaysInMonth(LONGLONG year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to a proleptic Gregorian date, and back: the civil-date
// algorithms of H. Hinnant ("chrono-compatible low-level date algorithms").
LONGLONG DaysFromCivil(LONGLONG y, unsigned m, unsigned d) {
  // Years are counted from March here, so January and February belong to the year before and a
  // leap day comes last in its year.
  y -= m <= 2;
  // Rounds down for negative years too, which keeps yoe within 0 to 399: year -1 falls in era -1,
  // not era 0.
  const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Days before the month, counted from 1 March: March gives 2 / 5 = 0, April 155 / 5 = 31, May
  // 308 / 5 = 61.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146,097 days. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and
  // doe 135,080; 584,388 + 135,080 - 719,468 = 0.
  return era * 146097 + static_cast<LONGLONG>(doe) - 719468;
}

// Undoes DaysFromCivil step by step. Day 0 becomes 719,468: era 4, doe 135,080, yoe 369, doy 306,
// mp 10, hence day 1, month 1 and, with the January correction, year 1970.
void CivilFromDays(LONGLONG z, LONGLONG& y, unsigned& m, unsigned& d) {
  z += 719468;
  const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. The last term matters on the era's final day:
  // 146,096 gives 145,999 / 365 = 399, where 146,000 would give year 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<LONGLONG>(yoe) + era * 400 + (m <= 2);
}

// Comes to 134,774. Added to a day count from 1970 it gives one from 1601; subtracted, it goes the
// other way.
const LONGLONG kDaysFrom1601To1970 = -DaysFromCivil(1601, 1, 1);

ULONGLONG NowTicks() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return ToTicks(orvex::win32::FileTimeFromTimespec(now));
}

// The local time's offset from UTC in force now, in seconds.
long CurrentUtcOffset() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_gmtoff;
}

// Moves a file time by a signed number of seconds. The input is read in full before the output is
// written, so both pointers may name the same object, and the output stays untouched on failure. A
// time with its top bit set, or a result before 1601, is refused.
bool ShiftFileTime(const FILETIME* in, FILETIME* out, long seconds) {
  if (in == nullptr || out == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const auto ticks = static_cast<LONGLONG>(ToTicks(*in));
  const LONGLONG shifted = ticks + static_cast<LONGLONG>(seconds) * kTicksPerSecond;
  if (ticks < 0 || shifted < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  *out = FromTicks(static_cast<ULONGLONG>(shifted));
  return true;
}

// Puts -1 in every standard field, so a failed conversion leaves no earlier date behind in the
// caller's struct.
void FailTm(struct tm* tmDest) {
  tmDest->tm_sec = tmDest->tm_min = tmDest->tm_hour = -1;
  tmDest->tm_mday = tmDest->tm_mon = tmDest->tm_year = -1;
  tmDest->tm_wday = tmDest->tm_yday = tmDest->tm_isdst = -1;
}

using Converter = struct tm* (*)(const time_t*, struct tm*);

// Shared by the local and the UTC conversion, which differ only in the function passed. A null
// destination returns at once, since there is nothing to mark; other failures mark it through
// FailTm.
errno_t ConvertTime64(struct tm* tmDest, const __time64_t* sourceTime, Converter convert) {
  if (tmDest == nullptr) return EINVAL;
  if (sourceTime == nullptr || *sourceTime < 0 || *sourceTime > kMaxTime64) {
    FailTm(tmDest);
    return EINVAL;
  }
  const auto t = static_cast<time_t>(*sourceTime);
  if (convert(&t, tmDest) == nullptr) {
    FailTm(tmDest);
    return EINVAL;
  }
  return 0;
}

}  // namespace

namespace orvex::win32 {

FILETIME FileTimeFromTimespec(const timespec& time) {
  // Shifted to 1601 while still in whole seconds, so a time before 1601 shows as negative and
  // becomes the zero FILETIME.
  const LONGLONG seconds = static_cast<LONGLONG>(time.tv_sec) + kSecondsFrom1601To1970;
  if (seconds < 0) return FILETIME{0, 0};
  // Nanoseconds below a tick are dropped: 1970-01-01 plus 250 ns gives 116,444,736,000,000,000 + 2
  // ticks.
  return FromTicks(static_cast<ULONGLONG>(seconds * kTicksPerSecond + time.tv_nsec / 100));
}

}  // namespace orvex::win32

void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
  *lpSystemTimeAsFileTime = FromTicks(NowTicks());
}

void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime) {
  const FILETIME now = FromTicks(NowTicks());
  // Going through a FILETIME lets one routine do the calendar split and the day of the week.
  FileTimeToSystemTime(&now, lpSystemTime);
}

void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  timespec now{};
  // One reading supplies both the seconds and the milliseconds; two readings could straddle a
  // second and disagree.
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  // A tm counts years from 1900 and months from 0, a SYSTEMTIME neither.
  lpSystemTime->wYear = static_cast<WORD>(local.tm_year + 1900);
  lpSystemTime->wMonth = static_cast<WORD>(local.tm_mon + 1);
  lpSystemTime->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  lpSystemTime->wDay = static_cast<WORD>(local.tm_mday);
  lpSystemTime->wHour = static_cast<WORD>(local.tm_hour);
  lpSystemTime->wMinute = static_cast<WORD>(local.tm_min);
  lpSystemTime->wSecond = static_cast<WORD>(local.tm_sec);
  lpSystemTime->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1'000'000);
}

// Refuses any field out of range instead of carrying it over, and ignores wDayOfWeek. The output
// is written only on success.
BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  if (lpSystemTime == nullptr || lpFileTime == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const SYSTEMTIME& st = *lpSystemTime;
  // The month is tested before DaysInMonth uses it as an index. Up to year 30827 the ticks still
  // fit a signed 64-bit number.
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 ||
      st.wSecond > 59 || st.wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // For 1970-01-01 this is 0 + 134,774 days, and so 116,444,736,000,000,000 ticks at midnight.
  const LONGLONG days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) + kDaysFrom1601To1970;
  const LONGLONG ticks = days * kTicksPerDay +
                         ((st.wHour * 60LL + st.wMinute) * 60 + st.wSecond) * kTicksPerSecond +
                         st.wMilliseconds * 10'000LL;
  *lpFileTime = FromTicks(static_cast<ULONGLONG>(ticks));
  return TRUE;
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  if (lpFileTime == nullptr || lpSystemTime == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto ticks = static_cast<LONGLONG>(ToTicks(*lpFileTime));
  // Tick counts with the top bit set turn negative in the cast and are refused.
  if (ticks < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The whole days give the date and the weekday; the rest, always less than a day, is peeled into
  // hours, minutes, seconds and milliseconds.
  const LONGLONG days = ticks / kTicksPerDay;
  LONGLONG rest = ticks % kTicksPerDay;
  LONGLONG year = 0;
  unsigned month = 0, day = 0;
  CivilFromDays(days - kDaysFrom1601To1970, year, month, day);
  SYSTEMTIME& st = *lpSystemTime;
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  // Sunday is 0, so day 0 must give 1. Day 134,774, which is 1970-01-01, gives 134,775 % 7 = 4, a
  // Thursday.
  st.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  st.wHour = static_cast<WORD>(rest / (3600 * kTicksPerSecond));
  rest %= 3600 * kTicksPerSecond;
  st.wMinute = static_cast<WORD>(rest / (60 * kTicksPerSecond));
  rest %= 60 * kTicksPerSecond;
  st.wSecond = static_cast<WORD>(rest / kTicksPerSecond);
  // Ticks below a millisecond are cut off, not rounded: 19,999 ticks give 1 ms.
  st.wMilliseconds = static_cast<WORD>((rest % kTicksPerSecond) / 10'000);
  return TRUE;
}

// Uses the offset in force now, not the one at the file time: a summer time converted in winter
// gets the winter offset.
BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
  return ShiftFileTime(lpFileTime, lpLocalFileTime, CurrentUtcOffset()) ? TRUE : FALSE;
}

// Undoes FileTimeToLocalFileTime as long as the current offset is the same at both calls.
BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
  return ShiftFileTime(lpLocalFileTime, lpFileTime, -CurrentUtcOffset()) ? TRUE : FALSE;
}

// Compares as unsigned, so times with the top bit set sort last. Neither pointer may be null.
LONG WINAPI CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2) {
  const ULONGLONG a = ToTicks(*lpFileTime1), b = ToTicks(*lpFileTime2);
  return a < b ? -1 : (a > b ? 1 : 0);
}

__time64_t _time64(__time64_t* destTime) {
  const auto now = static_cast<__time64_t>(std::time(nullptr));
  if (destTime) *destTime = now;
  return now;
}

errno_t _localtime64_s(struct tm* tmDest, const __time64_t* sourceTime) {
  return ConvertTime64(tmDest, sourceTime, &localtime_r);
}

errno_t _gmtime64_s(struct tm* tmDest, const __time64_t* sourceTime) {
  return ConvertTime64(tmDest, sourceTime, &gmtime_r);
}

__time64_t _mktime64(struct tm* timeptr) {
  if (timeptr == nullptr) return -1;
  // mktime rewrites its argument, for instance 32 January to 1 February. Working on a copy leaves
  // the caller's struct as it was when the result is refused.
  std::tm normalised = *timeptr;
  const std::time_t t = std::mktime(&normalised);
  // A negative value covers both mktime's own error result of -1 and times before 1970.
  if (t < 0 || t > kMaxTime64) return -1;
  *timeptr = normalised;
  return static_cast<__time64_t>(t);
}

namespace {

// Names and the short date picture of a locale; the invariant one's at start.
struct DateNames {
  std::wstring shortDate = L"MM/dd/yyyy";
  // Indexed by wDayOfWeek, so Sunday must stay first; the months are indexed by wMonth - 1.
  std::wstring days[7] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                          L"Thursday", L"Friday", L"Saturday"};
  std::wstring shortDays[7] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
  std::wstring months[12] = {L"January", L"February", L"March",     L"April",
                             L"May",     L"June",     L"July",      L"August",
                             L"September", L"October", L"November", L"December"};
  std::wstring shortMonths[12] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                  L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
};

// Skips the GNU flags and the E and O modifiers of the conversion at i (just
// after its '%'); true when a flag asks for no padding ('-', or '_' for
// blanks, which a picture does not have).
bool SkipFlagsAndModifiers(const std::string& format, std::size_t& i) {
  bool unpadded = false;
  for (; i < format.size() && std::strchr("-_0^#", format[i]) != nullptr; ++i) {
    if (format[i] == '-' || format[i] == '_') unpadded = true;
  }
  // Alternative numerals and eras: the plain numbers stand for them.
  if (i < format.size() && (format[i] == 'E' || format[i] == 'O')) ++i;
  return unpadded;
}

// The strftime form of a short date as a picture; nothing for a conversion
// that a picture cannot say (the locale is the person's setting: its dates
// are then written in the invariant picture rather than stopping the process).
std::optional<std::wstring> PictureOf(const std::string& format) {
  // Walks the format once, turning each conversion into picture letters and copying other
  // characters: "%-d.%m.%Y" becomes "d.MM.yyyy".
  std::wstring picture;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      const wchar_t c = static_cast<wchar_t>(static_cast<unsigned char>(format[i]));
      if (c == L'\'') {
        // Four quotes open quoted text, stand for one quote in it and close it again.
        picture += L"''''";
      } else if (c == L'd' || c == L'M' || c == L'y' || c == L'g') {
        // Quoted, as FormatDate would otherwise read these letters as date fields.
        picture += std::wstring(L"'") + c + L"'";
      } else {
        picture += c;
      }
      continue;
    }
    // A '%' with nothing after it is dropped, and what was translated so far is kept.
    if (++i == format.size()) break;
    const bool unpadded = SkipFlagsAndModifiers(format, i);
    if (i == format.size()) break;
    switch (format[i]) {
      case 'd': picture += unpadded ? L"d" : L"dd"; break;
      case 'e': picture += L"d"; break;
      case 'm': picture += unpadded ? L"M" : L"MM"; break;
      case 'Y': picture += L"yyyy"; break;
      case 'y': picture += unpadded ? L"y" : L"yy"; break;
      case 'b':
      case 'h': picture += L"MMM"; break;
      case 'B': picture += L"MMMM"; break;
      case 'a': picture += L"ddd"; break;
      case 'A': picture += L"dddd"; break;
      case 'D': picture += L"MM/dd/yy"; break;
      case 'F': picture += L"yyyy-MM-dd"; break;
      case 'n':
      case 't': picture += L" "; break;
      case '%': picture += L"%"; break;
      default: return std::nullopt;
    }
  }
  return picture;
}

// Starts from the invariant names and replaces them with the locale's. An untranslatable date
// format leaves only shortDate invariant; the day and month names still come from the locale.
DateNames NamesOf(const std::string& localeName) {
  DateNames names;
  if (localeName.empty()) return names;
  locale_t locale = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, localeName.c_str(), nullptr);
  // A locale the system lacks reads as the invariant one.
  if (locale == nullptr) return names;
  using orvex::win32::DecodeUtf8;
  if (const std::optional<std::wstring> picture = PictureOf(nl_langinfo_l(D_FMT, locale)))
    names.shortDate = *picture;
  // DAY_1 and ABDAY_1 stand for Sunday, which matches the order of wDayOfWeek.
  for (int i = 0; i < 7; ++i) {
    names.days[i] = DecodeUtf8(nl_langinfo_l(static_cast<nl_item>(DAY_1 + i), locale));
    names.shortDays[i] = DecodeUtf8(nl_langinfo_l(static_cast<nl_item>(ABDAY_1 + i), locale));
  }
  for (int i = 0; i < 12; ++i) {
    names.months[i] = DecodeUtf8(nl_langinfo_l(static_cast<nl_item>(MON_1 + i), locale));
    names.shortMonths[i] = DecodeUtf8(nl_langinfo_l(static_cast<nl_item>(ABMON_1 + i), locale));
  }
  // Freed only now, as the strings from nl_langinfo_l may go with the locale; the names hold
  // decoded copies.
  freelocale(locale);
  return names;
}

// Adds zeros but never cuts: 7 at width 2 gives "07", and 2024 at width 2 stays "2024".
std::wstring Padded(int value, std::size_t width) {
  std::wstring text = std::to_wstring(value);
  if (text.size() < width) text.insert(0, width - text.size(), L'0');
  return text;
}

// Writes a date or time picture: quoted text as it stands (two quotes in it
// are one), each run of one character through field(character, run length,
// text), which appends its field or, for a character that is none, the run.
template <class Field>
std::wstring FormatPicture(const std::wstring& picture, Field field) {
  std::wstring text;
  for (std::size_t i = 0; i < picture.size();) {
    const wchar_t c = picture[i];
    if (c == L'\'') {
      // Runs to the closing quote, or to the picture's end if there is none. "'o''clock'" gives
      // o'clock.
      for (++i; i < picture.size(); ++i) {
        if (picture[i] != L'\'') {
          text += picture[i];
        } else if (i + 1 < picture.size() && picture[i + 1] == L'\'') {
          text += L'\'';
          ++i;
        } else {
          ++i;
          break;
        }
      }
      continue;
    }
    // Groups equal neighbours, so "dd/MM" calls field with d and 2, / and 1, M and 2. A run is at
    // least one long, so the loop moves on each time.
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    field(c, run, text);
    i += run;
  }
  return text;
}

// The month must be 1 to 12 and the weekday 0 to 6, as both index the name arrays; GetDateFormatW
// sees to it. Runs of more than four d or M still write the full name.
std::wstring FormatDate(const SYSTEMTIME& date, const std::wstring& picture,
                        const DateNames& names) {
  return FormatPicture(picture, [&](wchar_t c, std::size_t run, std::wstring& text) {
    if (c == L'd') {
      if (run == 1) text += std::to_wstring(date.wDay);
      else if (run == 2) text += Padded(date.wDay, 2);
      else if (run == 3) text += names.shortDays[date.wDayOfWeek];
      else text += names.days[date.wDayOfWeek];
    } else if (c == L'M') {
      if (run == 1) text += std::to_wstring(date.wMonth);
      else if (run == 2) text += Padded(date.wMonth, 2);
      else if (run == 3) text += names.shortMonths[date.wMonth - 1];
      else text += names.months[date.wMonth - 1];
    } else if (c == L'y') {
      // For 2005, y writes "5", yy "05" and any longer run "2005".
      if (run == 1) text += std::to_wstring(date.wYear % 100);
      else if (run == 2) text += Padded(date.wYear % 100, 2);
      else text += Padded(date.wYear, 4);
    } else if (c == L'g') {
      // Only a caller's own picture can get here, since PictureOf quotes a literal g.
      OrvexUnsupported("GetDateFormatW", "era pictures (g)");
    } else {
      text.append(run, c);
    }
  });
}

}  // namespace

// Returns the length in characters with the closing null, or 0 on failure. In the weekday sum, 11
// makes day 0 a Thursday (11 % 7 = 4) and keeps negative remainders above zero: 1969-12-31 is day
// -1, giving 10 % 7 = 3, a Wednesday.
int WINAPI GetDateFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpDate, LPCWSTR lpFormat,
                          LPWSTR lpDateStr, int cchDate) {
  // The two flags let through change nothing, as the short date is the only locale picture used
  // here.
  if ((dwFlags & ~(LOCALE_NOUSEROVERRIDE | DATE_SHORTDATE)) != 0)
    OrvexUnsupported("GetDateFormatW", "flags other than LOCALE_NOUSEROVERRIDE and DATE_SHORTDATE");
  if (Locale != LOCALE_USER_DEFAULT && Locale != LOCALE_SYSTEM_DEFAULT &&
      Locale != LOCALE_INVARIANT)
    OrvexUnsupported("GetDateFormatW", "locales other than the default and invariant ones");
  // A null buffer is accepted only with size 0, which asks for the length.
  if (cchDate < 0 || (cchDate > 0 && lpDateStr == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  SYSTEMTIME date{};
  if (lpDate != nullptr) {
    // Copied because the weekday is overwritten below and the caller's struct is const.
    date = *lpDate;
  } else {
    GetLocalTime(&date);
  }
  if (date.wMonth < 1 || date.wMonth > 12 || date.wDay < 1 ||
      date.wDay > DaysInMonth(date.wYear, date.wMonth)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The day of the week follows from the date, whatever the caller gave
  // (1970-01-01 was a Thursday).
  date.wDayOfWeek =
      static_cast<WORD>(((DaysFromCivil(date.wYear, date.wMonth, date.wDay) % 7) + 11) % 7);
  // The empty name selects the invariant names; the system default locale is read from the user's
  // setting, just like the user default.
  const DateNames names =
      NamesOf(Locale == LOCALE_INVARIANT ? std::string() : orvex::win32::UserLocaleName("LC_TIME"));
  const std::wstring text =
      FormatDate(date, lpFormat != nullptr ? std::wstring(lpFormat) : names.shortDate, names);
  const int needed = static_cast<int>(text.size()) + 1;
  if (cchDate == 0) return needed;
  // Checked before the copy, so a short buffer is left untouched and not filled in part.
  if (cchDate < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The length includes the null that c_str supplies, so the result is terminated.
  std::memcpy(lpDateStr, text.c_str(), sizeof(wchar_t) * static_cast<std::size_t>(needed));
  return needed;
}

namespace {

// The time format and markers of a locale; the invariant one's at start.
struct TimeNames {
  std::wstring format = L"HH:mm:ss";
  std::wstring am = L"AM";
  std::wstring pm = L"PM";
};

// The strftime form of a time format as a picture; %r is the locale's
// 12-hour format. Nothing for a conversion that a picture cannot say, as for
// dates; a time zone is left out (pictures have none).
std::optional<std::wstring> TimePictureOf(const std::string& format,
                                          const std::string& ampmFormat) {
  // Works like PictureOf with the time letters: "%I:%M:%S %p" becomes "hh:mm:ss tt", and "%H:%M:%S
  // %Z" becomes "HH:mm:ss" once the blank left at the end is removed.
  std::wstring picture;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      const wchar_t c = static_cast<wchar_t>(static_cast<unsigned char>(format[i]));
      if (c == L'\'') {
        picture += L"''''";
      } else if (c == L'h' || c == L'H' || c == L'm' || c == L's' || c == L't') {
        // Quoted so that FormatTime copies the letter: "%Hh%M" becomes "HH'h'mm".
        picture += std::wstring(L"'") + c + L"'";
      } else {
        picture += c;
      }
      continue;
    }
    if (++i == format.size()) break;
    const bool unpadded = SkipFlagsAndModifiers(format, i);
    if (i == format.size()) break;
    switch (format[i]) {
      case 'H': picture += unpadded ? L"H" : L"HH"; break;
      case 'k': picture += L"H"; break;
      case 'I': picture += unpadded ? L"h" : L"hh"; break;
      case 'l': picture += L"h"; break;
      case 'M': picture += unpadded ? L"m" : L"mm"; break;
      case 'S': picture += unpadded ? L"s" : L"ss"; break;
      case 'p':
      case 'P': picture += L"tt"; break;
      case 'T': picture += L"HH:mm:ss"; break;
      case 'R': picture += L"HH:mm"; break;
      case 'Z':
      case 'z': break;
      case 'n':
      case 't': picture += L" "; break;
      case '%': picture += L"%"; break;
      case 'r': {
        // A 12-hour format that names %r would refer to itself. The call below passes an empty
        // one, so the recursion goes one level deep at most.
        if (ampmFormat.empty() || ampmFormat.find("%r") != std::string::npos) return std::nullopt;
        const std::optional<std::wstring> twelve = TimePictureOf(ampmFormat, {});
        if (!twelve) return std::nullopt;
        picture += *twelve;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  // Without its time zone the text may end in the blank before it.
  while (!picture.empty() && picture.back() == L' ') picture.pop_back();
  return picture;
}

// Follows NamesOf: the invariant format stays when the locale's cannot be translated, while the AM
// and PM markers are still taken from the locale.
TimeNames TimeNamesOf(const std::string& localeName) {
  TimeNames names;
  if (localeName.empty()) return names;
  locale_t locale = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, localeName.c_str(), nullptr);
  // A locale the system lacks reads as the invariant one.
  if (locale == nullptr) return names;
  if (const std::optional<std::wstring> picture =
          TimePictureOf(nl_langinfo_l(T_FMT, locale), nl_langinfo_l(T_FMT_AMPM, locale)))
    names.format = *picture;
  names.am = orvex::win32::DecodeUtf8(nl_langinfo_l(AM_STR, locale));
  names.pm = orvex::win32::DecodeUtf8(nl_langinfo_l(PM_STR, locale));
  freelocale(locale);
  return names;
}

std::wstring FormatTime(const SYSTEMTIME& time, const std::wstring& picture,
                        const TimeNames& names) {
  return FormatPicture(picture, [&](wchar_t c, std::size_t run, std::wstring& text) {
    // Longer runs count as two: "HHH" at 7 o'clock writes "07".
    const std::size_t width = run == 1 ? 1 : 2;
    if (c == L'H') {
      text += Padded(time.wHour, width);
    } else if (c == L'h') {
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      text += Padded(time.wHour % 12 == 0 ? 12 : time.wHour % 12, width);
    } else if (c == L'm') {
      text += Padded(time.wMinute, width);
    } else if (c == L's') {
      text += Padded(time.wSecond, width);
    } else if (c == L't') {
      // Midnight takes the AM marker and noon the PM one. For a single t, substr also accepts an
      // empty marker and gives nothing.
      const std::wstring& marker = time.wHour < 12 ? names.am : names.pm;
      text += run == 1 ? marker.substr(0, 1) : marker;
    } else {
      text.append(run, c);
    }
  });
}

}  // namespace

// Sizes and results work as in GetDateFormatW. The date fields of lpTime are not looked at, so
// they may hold anything.
int WINAPI GetTimeFormatW(LCID Locale, DWORD dwFlags, const SYSTEMTIME* lpTime, LPCWSTR lpFormat,
                          LPWSTR lpTimeStr, int cchTime) {
  if ((dwFlags & ~LOCALE_NOUSEROVERRIDE) != 0)
    OrvexUnsupported("GetTimeFormatW", "flags other than LOCALE_NOUSEROVERRIDE");
  if (Locale != LOCALE_USER_DEFAULT && Locale != LOCALE_SYSTEM_DEFAULT &&
      Locale != LOCALE_INVARIANT)
    OrvexUnsupported("GetTimeFormatW", "locales other than the default and invariant ones");
  if (cchTime < 0 || (cchTime > 0 && lpTimeStr == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  SYSTEMTIME time{};
  if (lpTime != nullptr) {
    time = *lpTime;
  } else {
    GetLocalTime(&time);
  }
  // Milliseconds are checked although no picture letter writes them.
  if (time.wHour > 23 || time.wMinute > 59 || time.wSecond > 59 || time.wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const TimeNames names = TimeNamesOf(
      Locale == LOCALE_INVARIANT ? std::string() : orvex::win32::UserLocaleName("LC_TIME"));
  const std::wstring text =
      FormatTime(time, lpFormat != nullptr ? std::wstring(lpFormat) : names.format, names);
  // One more than the text for the closing null: "09:05:00" needs 9.
  const int needed = static_cast<int>(text.size()) + 1;
  if (cchTime == 0) return needed;
  if (cchTime < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpTimeStr, text.c_str(), sizeof(wchar_t) * static_cast<std::size_t>(needed));
  return needed;
}
