#pragma once

// A point in time as a Julian day, converted to and from a local calendar date
// and time (Gregorian calendar, hours as a fraction of the day). The accepted
// range is 1800-01-01 00:00 to the end of 2199.

class CZVKSun {
 public:
  static constexpr double kFirstDay = 2378496.5;
  static constexpr double kLastDay = 2524593.499999999;

  CZVKSun() = default;
  virtual ~CZVKSun() = default;

  // Called with the new day whenever it changes.
  virtual void OnJulianDayChanged(double /*julianDay*/) {}

  // False, keeping the stored day, outside the accepted range; an equal day
  // changes nothing and calls nobody.
  bool SetJulianDay(double julianDay);
  double JulianDay() const { return m_julianDay; }

  // Year 1800 to 2199, month 1 to 12, day 1 to the days of that month, hours
  // 0 to 24 (both ends included); false, keeping the stored day, otherwise.
  bool SetLocalDateTime(int year, int month, int day, double hours);
  void GetLocalDateTime(int& year, int& month, int& day, double& hours) const;

 private:
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  double m_julianDay = 0.0;
};
