/*
 * Small tests and conversions without shared state; each result depends on the arguments alone.
 */
#include "shared/MarloTextTests.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <string>

bool IsPositive(int value) { return value > 0; }

// Halves go up, towards positive infinity: with one decimal 1.25 gives 1.3 and -1.25 gives -1.2.
// With decimals -2, 1260 becomes 1300.
double RoundToDecimals(double value, int decimals) {
  return std::floor(value * std::pow(10.0, decimals) + 0.5) * std::pow(10.0, -decimals);
}

bool IsNumberText(const wchar_t* text) {
  if (text == nullptr) return false;
  std::wstring trimmed = text;
  const auto isBlank = [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
  while (!trimmed.empty() && isBlank(trimmed.back())) trimmed.pop_back();
  const auto firstKept = std::find_if_not(trimmed.begin(), trimmed.end(), isBlank);
  trimmed.erase(trimmed.begin(), firstKept);
  if (trimmed.empty()) return false;
  // Looks at the characters, not their order, so "1-2" passes as well as "-1,5".
  if (trimmed.find_first_not_of(L"0123456789.,-+") != std::wstring::npos) return false;
  const bool hasDigit = trimmed.find_first_of(L"0123456789") != std::wstring::npos;
  const bool hasSignOrSeparator = trimmed.find_first_of(L".,-+") != std::wstring::npos;
  return hasDigit || !hasSignOrSeparator;
}

CZVKString LanguageCodeFromLcid(int languageId) {
  // Compares the whole id, sublanguage included: 1031 is German for Germany, while Swiss German,
  // 2055, gets the empty code.
  switch (languageId) {
    case 1029:
      return CZVKString(L"cz");
    case 1031:
      return CZVKString(L"de");
    case 1034:
      return CZVKString(L"es");
    case 1036:
      return CZVKString(L"fr");
    case 1040:
      return CZVKString(L"it");
    case 1041:
      return CZVKString(L"ja");
    case 1045:
      return CZVKString(L"pl");
    default:
      return CZVKString();
  }
}
