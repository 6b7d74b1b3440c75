/*
 * Keeps one Julian day and converts it to and from a Gregorian date in integer arithmetic. Both
 * setters end in SetJulianDay, the one place that stores the day and notifies. GetLocalDateTime
 * inverts the formula in SetLocalDateTime, so the two must change together.
 */
#include "CZVKSun.h"

#include <cstdint>

bool CZVKSun::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int CZVKSun::DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool CZVKSun::SetJulianDay(double julianDay) {
  // Written so that NaN fails too.
  if (!(julianDay >= kFirstDay && julianDay <= kLastDay)) return false;
  if (julianDay == m_julianDay) return true;
  // Stored before the call, so an override that reads JulianDay sees the new day.
  m_julianDay = julianDay;
  OnJulianDayChanged(julianDay);
  return true;
}

bool CZVKSun::SetLocalDateTime(int year, int month, int day, double hours) {
  if (year < 1800 || year > 2199 || month < 1 || month > 12) return false;
  if (day < 1 || day > DaysInMonth(year, month)) return false;
  if (!(hours >= 0.0 && hours <= 24.0)) return false;
  // Whole-number divisions cut toward zero; every term is positive here.
  const std::int64_t y = month < 3 ? year - 1 : year;
  // January and February count as months 13 and 14 of the year before, which puts the leap day
  // last.
  const std::int64_t m = month < 3 ? month + 12 : month;
  // For 2000-01-01, y is 1999 and m is 13: 2452653 + 428 + 4 - 19 + 1 - 1522 = 2451545, the Julian
  // day at noon.
  const std::int64_t dayNumber =
      (y + 4716) * 36525 / 100 + (m + 1) * 306 / 10 + y / 400 - y / 100 + day - 1522;
  return SetJulianDay(static_cast<double>(dayNumber) + hours / 24.0 - 0.5);
}

void CZVKSun::GetLocalDateTime(int& year, int& month, int& day, double& hours) const {
  const double a = m_julianDay + 0.5;
  const std::int64_t z = static_cast<std::int64_t>(a);
  const std::int64_t alpha = (z * 100 - 186721625) / 3652425;
  const std::int64_t b = z + alpha - alpha / 4 + 1525;
  const std::int64_t c = (b * 100 - 12210) / 36525;
  const std::int64_t d = c * 365 + (b * 100 - 12210) / 146100;
  const std::int64_t e = (b - d) * 10000 / 306001;
  day = static_cast<int>(b - d - e * 306001 / 10000);
  month = static_cast<int>(e < 14 ? e - 1 : e - 13);
  year = static_cast<int>(month < 3 ? c - 4715 : c - 4716);
  // The small addition outweighs the rounding of the stored day, so 13:00 does not come back just
  // below 13.
  hours = (a - static_cast<double>(z)) * 24.0 + 1e-8;
}
