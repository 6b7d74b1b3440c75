#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Pins the C library's time zone for one test and restores it afterwards.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) saved_ = old, hadOld_ = true;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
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

ULONGLONG Ticks(const FILETIME& ft) {
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME FileTime(ULONGLONG ticks) {
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

constexpr ULONGLONG kUnixEpochTicks = 116444736000000000ull;

struct Instant {
  SYSTEMTIME st;  // year, month, day of the week, day, hour, minute, second, ms
  ULONGLONG ticks;
};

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
    EXPECT_EQ(0, std::memcmp(&c.st, &back, sizeof back))
        << c.st.wYear << " came back as " << back.wYear << "-" << back.wMonth << "-" << back.wDay
        << " weekday " << back.wDayOfWeek;
  }
}

TEST(SystemTime, RefusesFieldsOutOfRange) {
  const SYSTEMTIME refused[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0},  {2013, 2, 0, 29, 0, 0, 0, 0}, {1900, 2, 0, 29, 0, 0, 0, 0},
      {2013, 13, 0, 1, 0, 0, 0, 0},   {2013, 4, 0, 31, 0, 0, 0, 0}, {2013, 1, 0, 0, 0, 0, 0, 0},
      {2013, 1, 0, 1, 24, 0, 0, 0},   {2013, 1, 0, 1, 0, 60, 0, 0}, {2013, 1, 0, 1, 0, 0, 60, 0},
      {2013, 1, 0, 1, 0, 0, 0, 1000},
  };
  for (const auto& st : refused) {
    FILETIME ft{1, 1};
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  }
  const FILETIME tooLate = FileTime(0x8000000000000000ull);
  SYSTEMTIME st{};
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &st));
}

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
  const auto difference = static_cast<long long>(Ticks(b) - Ticks(a));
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

  t = 32535215999;  // 3000-12-31 23:59:59
  ASSERT_EQ(0, _gmtime64_s(&tm, &t));
  EXPECT_EQ(1100, tm.tm_year);
  EXPECT_EQ(59, tm.tm_sec);

  for (__time64_t refused : {__time64_t{-1}, __time64_t{32535216000}}) {
    EXPECT_EQ(EINVAL, _localtime64_s(&tm, &refused)) << refused;
    EXPECT_EQ(-1, tm.tm_year);
    EXPECT_EQ(-1, tm.tm_mday);
  }
  EXPECT_EQ(EINVAL, _localtime64_s(&tm, nullptr));
  EXPECT_EQ(EINVAL, _localtime64_s(nullptr, &t));
}

TEST(RuntimeTime64, MakeTimeHonoursSummerTime) {
  ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  struct Case {
    int year, month, day, hour;
    __time64_t expected;
  };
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

}  // namespace
