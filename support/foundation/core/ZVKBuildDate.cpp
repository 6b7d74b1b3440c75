#include "ZVKBuildDate.h"

#include <stdlib.h>
#include <strings.h>

#include <cstring>
#include <ctime>
#include <string>

#include "ZVKCLocale.h"

namespace {

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "Mmm dd yyyy": month, space, two day characters, space, four year digits.
constexpr std::size_t kDateLength = 11;

// A decimal number in the "C" locale; 0 when the text does not start with one.
int NumberOf(const std::string& text) {
  return static_cast<int>(strtol_l(text.c_str(), nullptr, 10, ZVKCLocale()));
}

}  // namespace

int ZVKMonthFromAbbreviation(const char* text) {
  if (text == nullptr) return 1;
  for (int i = 0; i < 12; ++i) {
    if (strcasecmp(text, kMonths[i]) == 0) return i + 1;
  }
  return 1;
}

__time64_t ZVKParseBuildDate(const char* text) {
  // The fields sit at fixed places; a shorter text would be read past its end.
  if (text == nullptr || std::strlen(text) < kDateLength) throw E_FAIL;
  const std::size_t length = std::strlen(text);
  const int month = ZVKMonthFromAbbreviation(std::string(text, 3).c_str());
  const int year = NumberOf(std::string(text + length - 4));
  const int day = NumberOf(std::string(text + 4, 2));
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) throw E_FAIL;

  struct tm local = {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_isdst = -1;
  const __time64_t time = _mktime64(&local);
  if (time == -1) throw E_INVALIDARG;
  return time;
}
