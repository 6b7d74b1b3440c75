/*
 * Checks date and time calls by comparing fixed inputs with values worked out by hand: conversions
 * between calendar fields and 100-nanosecond ticks, the 64-bit C runtime time calls, and the text
 * that date and time pictures give. The results depend on the process environment, so scoped
 * objects set TZ or the locale variables before the call and put them back when the test's scope
 * ends, also after a failed ASSERT. The text tests go through helpers that check the returned
 * length as well as the text. The last locale test writes and builds locales of its own and skips
 * itself where that is impossible.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ScopedTempFolder.h"

namespace {

// Pins the C library's time zone for one test and restores it afterwards.
class ScopedTimeZone {
 public:
  // The old value is copied into a string because the pointer from getenv may no longer hold after
  // setenv.
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) saved_ = old, hadOld_ = true;
    setenv("TZ", tz, 1);
    // The C library takes the zone from TZ here, so later local time calls see the new rule and
    // not the one read before.
    tzset();
  }
  ~ScopedTimeZone() {
    // The flag tells a TZ that was unset from one that was empty; writing back an empty string
    // would leave the variable set.
    if (hadOld_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  bool hadOld_ = false;
};

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
ULONGLONG Ticks(const FILETIME& ft) {
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// The reverse of Ticks: the first cast keeps the low 32 bits. For 0x8000000000000000 the low half
// is 0 and the high half 0x80000000.
FILETIME FileTime(ULONGLONG ticks) {
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// 1970-01-01 counted in 100-nanosecond ticks from 1601-01-01: 11,644,473,600 seconds times
// 10,000,000. Unix seconds times 10,000,000 added to it give a file time.
constexpr ULONGLONG kUnixEpochTicks = 116444736000000000ull;

struct Instant {
  SYSTEMTIME st;  // year, month, day of the week, day, hour, minute, second, ms
  ULONGLONG ticks;
};

// Each case must convert exactly both ways. The day of the week has to be right in the table: it
// adds nothing to the ticks, but the way back works it out from the date, and the comparison
// covers it.
TEST(SystemTime, ConvertsToAndFromFileTime) {
  const std::vector<Instant> cases = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, kUnixEpochTicks},
      {{2000, 2, 2, 29, 12, 0, 0, 0}, kUnixEpochTicks + (951825600ull * 10'000'000)},
      {{2013, 8, 5, 30, 14, 5, 9, 123}, kUnixEpochTicks + (1377871509ull * 10'000'000) + 1'230'000},
      {{30827, 12, 5, 31, 23, 59, 59, 999}, 0x7FFF35F4F06C58F0ull},
  };
  for (const auto& c : cases) {
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft)) << c.st.wYear;
    EXPECT_EQ(c.ticks, Ticks(ft)) << c.st.wYear;
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    // SYSTEMTIME is eight 16-bit fields without padding, so comparing bytes compares exactly the
    // fields.
    EXPECT_EQ(0, std::memcmp(&c.st, &back, sizeof back))
        << c.st.wYear << " came back as " << back.wYear << "-" << back.wMonth << "-" << back.wDay
        << " weekday " << back.wDayOfWeek;
  }
}

// Each entry has one field just past its range: a year before 1601, 29 February in the common
// years 2013 and 1900, month 13, 31 April, day 0, hour 24, minute 60, second 60 and 1000 ms.
TEST(SystemTime, RefusesFieldsOutOfRange) {
  const SYSTEMTIME refused[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0},  {2013, 2, 0, 29, 0, 0, 0, 0}, {1900, 2, 0, 29, 0, 0, 0, 0},
      {2013, 13, 0, 1, 0, 0, 0, 0},   {2013, 4, 0, 31, 0, 0, 0, 0}, {2013, 1, 0, 0, 0, 0, 0, 0},
      {2013, 1, 0, 1, 24, 0, 0, 0},   {2013, 1, 0, 1, 0, 60, 0, 0}, {2013, 1, 0, 1, 0, 0, 60, 0},
      {2013, 1, 0, 1, 0, 0, 0, 1000},
  };
  for (const auto& st : refused) {
    FILETIME ft{1, 1};
    // Cleared in each round, so that an error code left by the round before cannot satisfy the
    // check.
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  }
  // The smallest value with the top bit set, which is the first one past the range a file time may
  // have here.
  const FILETIME tooLate = FileTime(0x8000000000000000ull);
  SYSTEMTIME st{};
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &st));
}

// 10:00 UTC on the first day of 1970 must become 05:00 local and come back unchanged. A zone
// without summer time keeps the offset at five hours whatever the day the test runs. The three
// comparisons then cover earlier, equal and later.
TEST(SystemTime, LocalFileTimeUsesTheOffsetInForceNow) {
  ScopedTimeZone zone("EST5");  // five hours behind UTC, no summer time
  const FILETIME utc = FileTime(kUnixEpochTicks + 10ull * 3600 * 10'000'000);
  FILETIME local{}, back{};
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  EXPECT_EQ(Ticks(utc) - 5ull * 3600 * 10'000'000, Ticks(local));
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(Ticks(utc), Ticks(back));
  EXPECT_EQ(-1, CompareFileTime(&local, &utc));
  EXPECT_EQ(0, CompareFileTime(&back, &utc));
  EXPECT_EQ(1, CompareFileTime(&utc, &local));
}

TEST(SystemTime, LocalAndSystemClocksAgree) {
  ScopedTimeZone zone("UTC0");
  SYSTEMTIME local{}, system{};
  GetLocalTime(&local);
  GetSystemTime(&system);
  FILETIME a{}, b{};
  ASSERT_TRUE(SystemTimeToFileTime(&local, &a));
  ASSERT_TRUE(SystemTimeToFileTime(&system, &b));
  // The unsigned subtraction wraps if the second reading is the earlier one; the cast to a signed
  // type turns that back into a small negative number.
  const auto difference = static_cast<long long>(Ticks(b) - Ticks(a));
  // The limit is five seconds in ticks, room for the time between the two readings. A local clock
  // that ignored the zone would usually be off by whole hours.
  EXPECT_LT(std::llabs(difference), 5ll * 10'000'000) << "seconds apart in the UTC zone";
  EXPECT_GE(system.wYear, 2024);
}

TEST(RuntimeTime64, LocalTimeKeepsTheWindowsRange) {
  ScopedTimeZone zone("UTC0");
  std::tm tm{};
  __time64_t t = 0;
  ASSERT_EQ(0, _localtime64_s(&tm, &t));
  EXPECT_EQ(70, tm.tm_year);
  EXPECT_EQ(0, tm.tm_mon);
  EXPECT_EQ(1, tm.tm_mday);

  // The last second accepted; tm_year counts from 1900, so the year 3000 reads 1100.
  t = 32535215999;  // 3000-12-31 23:59:59
  ASSERT_EQ(0, _gmtime64_s(&tm, &t));
  EXPECT_EQ(1100, tm.tm_year);
  EXPECT_EQ(59, tm.tm_sec);

  // One second before the range and one after it. A refusal also sets the fields to -1, so a
  // caller that ignores the result does not go on with the date of the call before.
  for (__time64_t refused : {__time64_t{-1}, __time64_t{32535216000}}) {
    EXPECT_EQ(EINVAL, _localtime64_s(&tm, &refused)) << refused;
    EXPECT_EQ(-1, tm.tm_year);
    EXPECT_EQ(-1, tm.tm_mday);
  }
  EXPECT_EQ(EINVAL, _localtime64_s(&tm, nullptr));
  EXPECT_EQ(EINVAL, _localtime64_s(nullptr, &t));
}

TEST(RuntimeTime64, MakeTimeHonoursSummerTime) {
  // In TZ notation the sign is reversed: CET-1 is one hour ahead of UTC. Summer time runs from the
  // last Sunday of March to the last Sunday of October, where it ends at 3:00.
  ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  struct Case {
    int year, month, day, hour;
    __time64_t expected;
  };
  // Noon on 15 January is 11:00 UTC, noon on 15 July is 10:00 UTC. The last case needs 2 January:
  // midnight on 1 January 3001 here is still 23:00 UTC on 31 December 3000, inside the range.
  const std::vector<Case> cases = {
      {2013, 1, 15, 12, 1358247600},  // winter: UTC+1
      {2013, 7, 15, 12, 1373882400},  // summer: UTC+2
      {1970, 1, 1, 1, 0},             // the epoch, in local time
      {1969, 12, 31, 12, -1},         // before the epoch: refused
      {3001, 1, 2, 0, -1},            // past the range: refused
  };
  for (const auto& c : cases) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    // A negative flag leaves it to the call to decide whether summer time applies; 0 would state
    // winter time and move the July case by an hour.
    tm.tm_isdst = -1;
    EXPECT_EQ(c.expected, _mktime64(&tm)) << c.year << "-" << c.month << "-" << c.day;
  }
  // The local fields come back from the value they made.
  std::tm tm{};
  const __time64_t summer = 1373882400;
  ASSERT_EQ(0, _localtime64_s(&tm, &summer));
  EXPECT_EQ(12, tm.tm_hour);
  EXPECT_EQ(1, tm.tm_isdst);
  EXPECT_EQ(summer, _mktime64(&tm));
}

// Names the environment's locale for times for one test (LC_ALL, with LC_TIME
// and LANG cleared) and restores all three afterwards.
class ScopedTimeLocale {
 public:
  // LC_ALL outranks LC_TIME, and LC_TIME outranks LANG, so clearing all three leaves the given
  // name as the sole choice. A null name leaves none set, which is how the tests ask for an
  // environment without a locale.
  explicit ScopedTimeLocale(const char* name) {
    for (int i = 0; i < 3; ++i) {
      const char* value = std::getenv(kVariables[i]);
      // An empty optional means the variable was unset, as distinct from set to an empty string;
      // the destructor needs the difference.
      saved_[i] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
      unsetenv(kVariables[i]);
    }
    if (name != nullptr) setenv("LC_ALL", name, 1);
  }
  ~ScopedTimeLocale() {
    for (int i = 0; i < 3; ++i) {
      if (saved_[i])
        setenv(kVariables[i], saved_[i]->c_str(), 1);
      else
        unsetenv(kVariables[i]);
    }
  }

 private:
  static constexpr const char* kVariables[3] = {"LC_ALL", "LC_TIME", "LANG"};
  std::optional<std::string> saved_[3];
};

// Formats the date and checks that the returned count includes the closing null: "11/14/2014" has
// 10 characters and must give 11. A failed call that writes nothing fails here too, since the
// empty text expects 1 and the call returned 0.
std::wstring DateText(LCID locale, const SYSTEMTIME& date, const wchar_t* picture) {
  wchar_t text[80] = {};
  const int written = GetDateFormatW(locale, 0, &date, picture, text, 80);
  EXPECT_EQ(static_cast<int>(std::wcslen(text)) + 1, written);
  return text;
}

// Friday, 14 November 2014; the day of the week given is wrong on purpose.
constexpr SYSTEMTIME kFriday = {2014, 11, 2, 14, 4, 6, 13, 0};

// A null picture stands for the locale's short date. Inside quotes a doubled quote gives one
// quote, and "Friday" must come from the date itself, as the weekday field says Tuesday.
TEST(DateFormat, PicturesOfTheInvariantLocale) {
  const struct {
    const wchar_t* picture;
    const wchar_t* text;
  } cases[] = {
      {nullptr, L"11/14/2014"},
      {L"MM/dd/yyyy", L"11/14/2014"},
      {L"d.M.yy", L"14.11.14"},
      {L"dddd, MMMM d, yyyy", L"Friday, November 14, 2014"},
      {L"ddd dd MMM y", L"Fri 14 Nov 14"},
      {L"'day' d 'o''clock'", L"day 14 o'clock"},
      {L"yyyy-MM-dd", L"2014-11-14"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::wstring(c.text), DateText(LOCALE_INVARIANT, kFriday, c.picture))
        << (c.picture != nullptr ? c.picture : L"(short date)");
  }
  // A one-digit day and month show the padding, which 14 and 11 cannot: d.M gives 5.2 where MM/dd
  // gives 02/05.
  const SYSTEMTIME early = {2003, 2, 0, 5, 0, 0, 0, 0};
  EXPECT_EQ(L"5.2.03 02/05/2003", DateText(LOCALE_INVARIANT, early, L"d.M.yy MM/dd/yyyy"));
}

TEST(DateFormat, TheUsersDefaultLocaleComesFromTheEnvironment) {
  const struct {
    const char* locale;
    const wchar_t* shortDate;
    const wchar_t* names;
  } cases[] = {
      {"de_DE.UTF-8", L"14.11.2014", L"Freitag, November"},
      {"C", L"11/14/2014", L"Friday, November"},
      {"POSIX", L"11/14/2014", L"Friday, November"},
      {nullptr, L"11/14/2014", L"Friday, November"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale != nullptr ? c.locale : "(none)");
    const ScopedTimeLocale locale(c.locale);
    EXPECT_EQ(std::wstring(c.shortDate), DateText(LOCALE_USER_DEFAULT, kFriday, nullptr));
    EXPECT_EQ(std::wstring(c.names), DateText(LOCALE_USER_DEFAULT, kFriday, L"dddd, MMMM"));
  }
  // The process's own locale plays no part.
  const ScopedTimeLocale locale("C");
  // Copied, because a later setlocale call may overwrite the string it returned.
  const std::string process = std::setlocale(LC_ALL, nullptr);
  // A null result means the process could not switch to that locale; the check is then left out.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {
    EXPECT_EQ(L"11/14/2014", DateText(LOCALE_USER_DEFAULT, kFriday, nullptr));
    std::setlocale(LC_ALL, process.c_str());
  }
}

TEST(DateFormat, SizesAndDatesOutOfRange) {
  // With size 0 nothing is written and the call returns the size needed: 10 characters and the
  // null. A buffer of 10 is therefore one too short, and 11 fits exactly.
  EXPECT_EQ(11, GetDateFormatW(LOCALE_INVARIANT, 0, &kFriday, nullptr, nullptr, 0));
  wchar_t text[11] = {};
  SetLastError(0);
  EXPECT_EQ(0, GetDateFormatW(LOCALE_INVARIANT, 0, &kFriday, nullptr, text, 10));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_EQ(11, GetDateFormatW(LOCALE_INVARIANT, LOCALE_NOUSEROVERRIDE, &kFriday, nullptr, text, 11));
  EXPECT_STREQ(L"11/14/2014", text);

  // The leap year rule is tried from each side: 2016 and 2000 have a 29 February, 2015 and 1900 do
  // not.
  const struct {
    WORD year, month, day;
    bool valid;
  } dates[] = {
      {2014, 11, 31, false}, {2014, 13, 1, false}, {2014, 0, 1, false}, {2014, 1, 0, false},
      {2015, 2, 29, false},  {2016, 2, 29, true},  {2000, 2, 29, true}, {1900, 2, 29, false},
  };
  for (const auto& d : dates) {
    const SYSTEMTIME date = {d.year, d.month, 0, d.day, 0, 0, 0, 0};
    SetLastError(0);
    const int written = GetDateFormatW(LOCALE_INVARIANT, 0, &date, nullptr, text, 11);
    EXPECT_EQ(d.valid, written != 0) << d.year << "-" << d.month << "-" << d.day;
    if (!d.valid) {
      EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    }
  }
}

// The counterpart of DateText for times, with the same check of the count.
std::wstring TimeText(LCID locale, const SYSTEMTIME& time, const wchar_t* picture) {
  wchar_t text[80] = {};
  const int written = GetTimeFormatW(locale, 0, &time, picture, text, 80);
  EXPECT_EQ(static_cast<int>(std::wcslen(text)) + 1, written);
  return text;
}

// 07:05:09.250 in the morning and 19:45:30 in the evening; the date fields
// play no part (the evening's are out of range on purpose).
constexpr SYSTEMTIME kMorning = {2014, 11, 5, 14, 7, 5, 9, 250};
constexpr SYSTEMTIME kEvening = {0, 0, 9, 0, 19, 45, 30, 0};

// Letters past the longest known form count as that form: HHH reads as HH and ttt as tt. A single
// t gives the marker's first letter, and characters that are no picture letters, such as the
// brackets, pass through.
TEST(TimeFormat, PicturesOfTheInvariantLocale) {
  const struct {
    const wchar_t* picture;
    const wchar_t* morning;
    const wchar_t* evening;
  } cases[] = {
      {nullptr, L"07:05:09", L"19:45:30"},
      {L"HH:mm:ss", L"07:05:09", L"19:45:30"},
      {L"H:m:s", L"7:5:9", L"19:45:30"},
      {L"hh:mm tt", L"07:05 AM", L"07:45 PM"},
      {L"h.mm t", L"7.05 A", L"7.45 P"},
      {L"HHH hhhh mmm sss ttt", L"07 07 05 09 AM", L"19 07 45 30 PM"},
      {L"'at' H 'o''clock'", L"at 7 o'clock", L"at 19 o'clock"},
      {L"H-mm [x]", L"7-05 [x]", L"19-45 [x]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture != nullptr ? c.picture : L"(time format)");
    EXPECT_EQ(std::wstring(c.morning), TimeText(LOCALE_INVARIANT, kMorning, c.picture));
    EXPECT_EQ(std::wstring(c.evening), TimeText(LOCALE_INVARIANT, kEvening, c.picture));
  }
  // Midnight and noon on the 12-hour clock.
  const SYSTEMTIME midnight = {2014, 1, 0, 1, 0, 0, 0, 0};
  const SYSTEMTIME noon = {2014, 1, 0, 1, 12, 0, 0, 0};
  // Hour 0 and hour 12 both read 12 on this clock; the hour modulo 12 alone would give 0.
  EXPECT_EQ(L"12 AM", TimeText(LOCALE_INVARIANT, midnight, L"h tt"));
  EXPECT_EQ(L"12 PM", TimeText(LOCALE_INVARIANT, noon, L"h tt"));
}

// An unknown locale name must still give a time, the same as with no locale named. Both the user
// and the system default are asked.
TEST(TimeFormat, FollowsTheSameLocaleRuleAsDates) {
  const struct {
    const char* locale;
    const wchar_t* time;
  } cases[] = {
      {"de_DE.UTF-8", L"19:45:30"},
      {"C", L"19:45:30"},
      {"POSIX", L"19:45:30"},
      {"xx_NOWHERE.UTF-8", L"19:45:30"},
      {nullptr, L"19:45:30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale != nullptr ? c.locale : "(none)");
    const ScopedTimeLocale locale(c.locale);
    EXPECT_EQ(std::wstring(c.time), TimeText(LOCALE_USER_DEFAULT, kEvening, nullptr));
    EXPECT_EQ(std::wstring(c.time), TimeText(LOCALE_SYSTEM_DEFAULT, kEvening, nullptr));
  }
  // The invariant markers with the C locale; a locale may have none.
  {
    const ScopedTimeLocale locale("C");
    EXPECT_EQ(L"7 PM", TimeText(LOCALE_USER_DEFAULT, kEvening, L"h tt"));
  }
  {
    const ScopedTimeLocale locale("de_DE.UTF-8");
    // The space belongs to the picture, so it stays although the marker is empty.
    EXPECT_EQ(L"7 ", TimeText(LOCALE_USER_DEFAULT, kEvening, L"h tt"));
  }
}

// ---- Locales whose formats a picture says otherwise

// Writes into folder the source of the locale name: the system's cs_CZ with
// the date and time formats given. False when there is no such source here.
bool WriteLocaleSource(const std::filesystem::path& folder, const std::string& name,
                       const std::string& date, const std::string& time,
                       const std::string& twelve) {
  // The source is copied line by line, with the lines of the four format keywords replaced. The
  // stream closes on return, so the file is complete before BuildLocales reads it.
  std::ifstream in("/usr/share/i18n/locales/cs_CZ");
  if (!in) return false;
  // The source's strings in its <Unnnn> form.
  const auto quoted = [](const std::string& text) {
    // Each byte becomes one code, so the text must be ASCII: "%r" turns into "<U0025><U0072>"
    // between quotes.
    std::string out = "\"";
    char code[16];
    for (const unsigned char c : text) {
      std::snprintf(code, sizeof code, "<U%04X>", c);
      out += code;
    }
    return out + "\"";
  };
  std::ofstream out(folder / (name + ".source"));
  for (std::string line; std::getline(in, line);) {
    const auto starts = [&](const char* word) {
      // The keyword must be followed by white space; without that, t_fmt would also match the
      // t_fmt_ampm line and give it the wrong format.
      return line.rfind(word, 0) == 0 && line.size() > std::strlen(word) &&
             std::isspace(static_cast<unsigned char>(line[std::strlen(word)]));
    };
    if (starts("d_fmt")) line = "d_fmt " + quoted(date);
    else if (starts("t_fmt")) line = "t_fmt " + quoted(time);
    else if (starts("t_fmt_ampm")) line = "t_fmt_ampm " + quoted(twelve);
    else if (starts("am_pm")) line = "am_pm " + quoted("am") + ";" + quoted("pm");
    out << line << '\n';
  }
  return static_cast<bool>(out);
}

// Builds the locales whose sources were written into folder, side by side;
// false where locales cannot be built here.
bool BuildLocales(const std::filesystem::path& folder, const std::vector<std::string>& names) {
  // Each localedef runs in the background, and one wait -n for each name collects one finished
  // job, so a single failure is enough to make the script exit with 1. wait -n is a bash feature,
  // which is why the script is run with bash and not sh.
  std::string script = "status=0\n";
  for (const std::string& name : names) {
    const std::string target = (folder / name).string();
    script += "localedef -i '" + target + ".source' -f UTF-8 '" + target + "' &\n";
  }
  for (std::size_t i = 0; i < names.size(); ++i) script += "wait -n || status=1\n";
  script += "exit $status\n";
  const std::filesystem::path file = folder / "build.sh";
  // The unnamed stream is destroyed at the end of this statement, so the script is written out and
  // closed before bash opens it.
  std::ofstream(file) << script;
  return std::system(("bash '" + file.string() + "' >/dev/null 2>&1").c_str()) == 0;
}

// A person's locale may write its formats with GNU flags (no padding), E and
// O modifiers, hours that a picture has under other letters and a time zone:
// each is said as a picture says it, the time zone left out. A conversion no
// picture can say gives the invariant picture. None stops the process.
TEST(DateFormat, LocaleFormatsWithFlagsModifiersAndOtherConversions) {
  orvex::testing::ScopedTempFolder folder("locales");
  // The steps stop at the first failure, and the skip leaves the test before LOCPATH has been
  // touched.
  if (!WriteLocaleSource(folder.Path(), "xx_FLAGS.UTF-8", "%-d.%Om.%EY", "%r", "%l:%M %P %Z") ||
      !WriteLocaleSource(folder.Path(), "xx_OTHER.UTF-8", "%j. %Y", "%s", "") ||
      !BuildLocales(folder.Path(), {"xx_FLAGS.UTF-8", "xx_OTHER.UTF-8"})) {
    GTEST_SKIP() << "localedef cannot build locales from cs_CZ's source here";
  }
  const char* saved = std::getenv("LOCPATH");
  const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
  // glibc looks for compiled locales in the folder LOCPATH names, which is how the new ones are
  // found without installing them.
  setenv("LOCPATH", folder.Path().c_str(), 1);
  const SYSTEMTIME evening = {2014, 3, 3, 5, 19, 45, 30, 0};
  const struct {
    const char* locale;
    const wchar_t* date;
    const wchar_t* time;
  } cases[] = {
      {"xx_FLAGS.UTF-8", L"5.03.2014", L"7:45 pm"},
      {"xx_OTHER.UTF-8", L"03/05/2014", L"19:45:30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const ScopedTimeLocale locale(c.locale);
    EXPECT_EQ(std::wstring(c.date), DateText(LOCALE_USER_DEFAULT, evening, nullptr));
    EXPECT_EQ(std::wstring(c.time), TimeText(LOCALE_USER_DEFAULT, evening, nullptr));
  }
  // Reached even when a case fails, since the checks in the loop do not end the test.
  if (before) setenv("LOCPATH", before->c_str(), 1);
  else unsetenv("LOCPATH");
}

TEST(TimeFormat, SizesAndTimesOutOfRange) {
  // Eight characters and the null make 9, so the buffer of 8 below is one short.
  EXPECT_EQ(9, GetTimeFormatW(LOCALE_INVARIANT, 0, &kMorning, nullptr, nullptr, 0));
  wchar_t text[9] = {};
  SetLastError(0);
  EXPECT_EQ(0, GetTimeFormatW(LOCALE_INVARIANT, 0, &kMorning, nullptr, text, 8));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_EQ(9, GetTimeFormatW(LOCALE_INVARIANT, LOCALE_NOUSEROVERRIDE, &kMorning, nullptr, text, 9));
  EXPECT_STREQ(L"07:05:09", text);
  SetLastError(0);
  // A null buffer is accepted only with size 0, as a question for the length.
  EXPECT_EQ(0, GetTimeFormatW(LOCALE_INVARIANT, 0, &kMorning, nullptr, nullptr, 9));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  // Now, when no time is given: the local clock's.
  EXPECT_EQ(9, GetTimeFormatW(LOCALE_INVARIANT, 0, nullptr, nullptr, text, 9));

  const struct {
    WORD hour, minute, second, milliseconds;
    bool valid;
  } times[] = {
      {23, 59, 59, 999, true}, {24, 0, 0, 0, false}, {0, 60, 0, 0, false},
      {0, 0, 60, 0, false},    {0, 0, 0, 1000, false},
  };
  for (const auto& t : times) {
    const SYSTEMTIME time = {2014, 1, 0, 1, t.hour, t.minute, t.second, t.milliseconds};
    SetLastError(0);
    const int written = GetTimeFormatW(LOCALE_INVARIANT, 0, &time, nullptr, text, 9);
    EXPECT_EQ(t.valid, written != 0) << t.hour << ":" << t.minute << ":" << t.second << "."
                                     << t.milliseconds;
    if (!t.valid) {
      EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    }
  }
}

}  // namespace
