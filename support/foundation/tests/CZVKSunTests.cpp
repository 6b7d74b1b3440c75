/*
 * Checks that CZVKSun converts between local calendar dates and Julian days in both directions and
 * accepts only the years 1800 to 2199. Each test sets a date or a day on a new object and reads it
 * back through JulianDay or GetLocalDateTime. RecordingSun collects what the change callback
 * receives, so the tests can also show that a refused or repeated day is not reported.
 */
#include "CZVKSun.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

class RecordingSun : public CZVKSun {
 public:
  void OnJulianDayChanged(double day) override { changes.push_back(day); }
  std::vector<double> changes;
};

struct DateCase {
  int year, month, day;
  double hours;
  double julianDay;
};

TEST(Sun, DatesAndJulianDaysConvertBothWays) {
  const DateCase cases[] = {
      {2000, 1, 1, 12.0, 2451545.0},   {2000, 1, 1, 0.0, 2451544.5},
      {1800, 1, 1, 0.0, 2378496.5},    {1858, 11, 17, 0.0, 2400000.5},
      {1900, 3, 1, 0.0, 2415079.5},  // 1900 is not a leap year
      {2000, 2, 29, 6.0, 2451603.75},  {2012, 2, 29, 0.0, 2455986.5},
      {2013, 8, 30, 18.0, 2456535.25}, {2199, 12, 31, 23.0, 2524593.4583333335},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hours);
    CZVKSun sun;
    ASSERT_TRUE(sun.SetLocalDateTime(c.year, c.month, c.day, c.hours));
    EXPECT_DOUBLE_EQ(c.julianDay, sun.JulianDay());
    int year = 0, month = 0, day = 0;
    double hours = 0;
    sun.GetLocalDateTime(year, month, day, hours);
    EXPECT_EQ(c.year, year);
    EXPECT_EQ(c.month, month);
    EXPECT_EQ(c.day, day);
    // Doubles near 2.4 million lie about 4.7e-10 days apart, roughly 1.1e-8 hours, so the time of
    // day cannot come back exactly. The tolerance covers that step around the expected offset of
    // 1e-8 hours.
    EXPECT_NEAR(c.hours + 1e-8, hours, 1e-7);
  }
}

TEST(Sun, NoonOfTheJ2000EpochReadsBackWithTheSmallOffset) {
  CZVKSun sun;
  ASSERT_TRUE(sun.SetLocalDateTime(2000, 1, 1, 12));
  EXPECT_EQ(2451545.0, sun.JulianDay());
  int year = 0, month = 0, day = 0;
  double hours = 0;
  sun.GetLocalDateTime(year, month, day, hours);
  // Noon is a whole Julian day, so no rounded fraction hides the offset here.
  EXPECT_DOUBLE_EQ(12.00000001, hours);
}

struct BadDate {
  int year, month, day;
  double hours;
};

TEST(Sun, DatesOutsideTheCalendarOrRangeFailAndKeepTheDay) {
  const BadDate bad[] = {
      {2013, 2, 29, 0},   {1900, 2, 29, 0},   {2012, 4, 31, 0},     {2012, 1, 0, 0},
      {2012, 0, 1, 0},    {2012, 13, 1, 0},   {1799, 12, 31, 0},    {2200, 1, 1, 0},
      {2012, 1, 1, -0.1}, {2012, 1, 1, 24.1}, {2199, 12, 31, 24.0},  // past the last day
  };
  RecordingSun sun;
  ASSERT_TRUE(sun.SetLocalDateTime(2012, 2, 29, 0));
  for (const BadDate& b : bad) {
    SCOPED_TRACE(testing::Message() << b.year << "-" << b.month << "-" << b.day << " " << b.hours);
    EXPECT_FALSE(sun.SetLocalDateTime(b.year, b.month, b.day, b.hours));
    EXPECT_EQ(2455986.5, sun.JulianDay());
  }
  // 24 h on 28 February 2012 is 0 h on the 29th, the day already stored, so the call succeeds but
  // adds no change.
  EXPECT_TRUE(sun.SetLocalDateTime(2012, 2, 28, 24.0));  // 24 h is accepted
  EXPECT_EQ(2455986.5, sun.JulianDay());
  EXPECT_EQ(std::vector<double>{2455986.5}, sun.changes);
}

TEST(Sun, SetJulianDayChecksItsRangeAndReportsOnlyChanges) {
  RecordingSun sun;
  EXPECT_EQ(0.0, sun.JulianDay());
  EXPECT_FALSE(sun.SetJulianDay(2378496.4));
  EXPECT_FALSE(sun.SetJulianDay(2524593.5));
  // Comparisons with NaN are false, so a check for "too small or too large" alone would let it
  // through.
  EXPECT_FALSE(sun.SetJulianDay(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(0.0, sun.JulianDay());
  EXPECT_TRUE(sun.SetJulianDay(CZVKSun::kFirstDay));
  EXPECT_TRUE(sun.SetJulianDay(CZVKSun::kFirstDay));
  EXPECT_TRUE(sun.SetJulianDay(CZVKSun::kLastDay));
  EXPECT_EQ((std::vector<double>{CZVKSun::kFirstDay, CZVKSun::kLastDay}), sun.changes);
  EXPECT_FALSE(sun.SetJulianDay(2378496.4));
  EXPECT_EQ(CZVKSun::kLastDay, sun.JulianDay());

  int year = 0, month = 0, day = 0;
  double hours = 0;
  sun.GetLocalDateTime(year, month, day, hours);
  EXPECT_EQ(2199, year);
  EXPECT_EQ(12, month);
  EXPECT_EQ(31, day);
  // The last day lies just below 2524593.5, which is midnight of 1 January 2200, so it must read
  // as almost 24 h and not roll over.
  EXPECT_NEAR(24.0, hours, 1e-6);
}

}  // namespace
