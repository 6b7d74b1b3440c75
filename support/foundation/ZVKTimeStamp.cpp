#include "ZVKTimeStamp.h"

#include <windows.h>

#include <cwchar>

#include "CZVKString.h"

namespace {

constexpr int kStampLength = 19;

struct StampFields {
  int year, month, day, hour, minute, second;
};

bool IsCWhiteSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// Integer reading as the "C" locale does it: white space, a sign, digits up to
// the first other character. The separators bound every field to a few
// digits, so the value cannot overflow.
int ReadInt(const wchar_t* text) {
  while (IsCWhiteSpace(*text)) ++text;
  bool negative = false;
  if (*text == L'+' || *text == L'-') negative = *text++ == L'-';
  int value = 0;
  for (; *text >= L'0' && *text <= L'9'; ++text) value = value * 10 + (*text - L'0');
  return negative ? -value : value;
}

bool ReadStamp(const wchar_t* text, StampFields& fields) {
  if (text == nullptr || std::wcslen(text) != kStampLength) return false;
  if (text[4] != L'.' || text[7] != L'.' || text[10] != L'_' || text[13] != L':' ||
      text[16] != L':')
    return false;
  fields = {ReadInt(text),      ReadInt(text + 5),  ReadInt(text + 8),
            ReadInt(text + 11), ReadInt(text + 14), ReadInt(text + 17)};
  return fields.year >= 1900 && fields.year <= 2500 && fields.month >= 1 && fields.month <= 12 &&
         fields.day >= 1 && fields.day <= 31 && fields.hour >= 0 && fields.hour <= 23 &&
         fields.minute >= 0 && fields.minute <= 59 && fields.second >= 0 && fields.second <= 59;
}

}  // namespace

bool ZVKIsTimeStamp(const wchar_t* text) {
  StampFields fields;
  return ReadStamp(text, fields);
}

CZVKString ZVKTimeToString(std::int64_t time) {
  unsigned year = 0, month = 0, day = 0;
  // The unsigned form of -1, which no check accepts.
  unsigned hour = 4294967295u, minute = 4294967295u, second = 4294967295u;
  const __time64_t value = time;
  struct tm local;
  if (_localtime64_s(&local, &value) == 0) {
    year = static_cast<unsigned>(local.tm_year + 1900);
    month = static_cast<unsigned>(local.tm_mon + 1);
    day = static_cast<unsigned>(local.tm_mday);
    hour = static_cast<unsigned>(local.tm_hour);
    minute = static_cast<unsigned>(local.tm_min);
    second = static_cast<unsigned>(local.tm_sec);
  }
  // Room for the failure form, whose last three fields have ten digits each.
  wchar_t buffer[64];
  std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%04u.%02u.%02u_%02u:%02u:%02u", year,
                month, day, hour, minute, second);
  CZVKString result{CZVKString::movable()};
  result.Set(buffer);
  return result;
}

bool ZVKParseTimeStamp(const wchar_t* text, std::int64_t& time) {
  StampFields fields;
  if (!ReadStamp(text, fields)) return false;
  struct tm local = {};
  local.tm_year = fields.year - 1900;
  local.tm_mon = fields.month - 1;
  local.tm_mday = fields.day;
  local.tm_hour = fields.hour;
  local.tm_min = fields.minute;
  local.tm_sec = fields.second;
  local.tm_isdst = -1;  // the C runtime decides whether daylight saving applies
  const __time64_t value = _mktime64(&local);
  if (value == -1) return false;
  time = value;
  return true;
}

std::int64_t ZVKTimeFromString(const wchar_t* text) {
  std::int64_t time = 0;
  return ZVKParseTimeStamp(text, time) ? time : 0;
}
