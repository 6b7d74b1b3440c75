#pragma once

// The text form of a time value: "year.month.day_hour:minute:second" of the
// local time, 19 characters, as in 2013.08.30_14:05:09.

#include <cstdint>

#include "CZVKString.h"

// The text is a valid time stamp: 19 characters, the separators in place,
// year 1900 to 2500, month 1 to 12, day 1 to 31 (not checked against the
// month), hour 0 to 23, minute and second 0 to 59.
bool ZVKIsTimeStamp(const wchar_t* text);

// The time stamp of a time value (seconds since 1970-01-01 UTC). A time that
// the C runtime cannot convert gives a text that no check accepts.
CZVKString ZVKTimeToString(std::int64_t time);
inline void ZVKTimeToString(std::int64_t time, CZVKString& text) { text = ZVKTimeToString(time); }

// The time value of a valid stamp read as local time, else 0.
std::int64_t ZVKTimeFromString(const wchar_t* text);
// As ZVKTimeFromString, with success as the result; `time` is set only on
// success.
bool ZVKParseTimeStamp(const wchar_t* text, std::int64_t& time);
