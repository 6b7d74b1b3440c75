#pragma once

// The build date in the compiler's form ("Nov 14 2014") as a time value.

#include <windows.h>

// 1 to 12 for "Jan" to "Dec", ignoring case; 1 for any other text.
int ZVKMonthFromAbbreviation(const char* text);

// Local midnight of the date, daylight saving as the system says. Throws
// E_FAIL (an HRESULT) for a text that is not such a date (a year below 1900,
// a month or day out of range, a text too short to hold the fields) and
// E_INVALIDARG when the date has no time value.
__time64_t ZVKParseBuildDate(const char* text);
