#include "win32/Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "UserLocale.h"
#include "Utf.h"
#include "win32/Errors.h"
#include "win32/Unsupported.h"

namespace {

// The decimal separator of the named locale, read without touching the
// process's locale.
std::wstring DecimalSeparatorOf(const std::string& name) {
  if (name.empty()) return L".";
  const locale_t numeric = newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(0));
  // A locale the system lacks is the "C" locale, as setlocale would leave it.
  if (numeric == static_cast<locale_t>(0)) return L".";
  // Text here is UTF-8, the system's code page.
  std::wstring separator = orvex::win32::DecodeUtf8(nl_langinfo_l(RADIXCHAR, numeric));
  freelocale(numeric);
  return separator.empty() ? std::wstring(L".") : separator;
}

}  // namespace

int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
  const LCTYPE item = LCType & ~LOCALE_NOUSEROVERRIDE;
  if (item != LOCALE_SDECIMAL && item != LOCALE_SLIST)
    OrvexUnsupported("GetLocaleInfoW", "items other than LOCALE_SDECIMAL and LOCALE_SLIST");
  if (Locale != LOCALE_USER_DEFAULT && Locale != LOCALE_SYSTEM_DEFAULT &&
      Locale != LOCALE_INVARIANT)
    OrvexUnsupported("GetLocaleInfoW", "locales other than the default and invariant ones");
  if (cchData < 0 || (cchData > 0 && lpLCData == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::wstring decimal = Locale == LOCALE_INVARIANT
                                   ? std::wstring(L".")
                                   : DecimalSeparatorOf(orvex::win32::UserLocaleName("LC_NUMERIC"));
  const std::wstring text =
      item == LOCALE_SDECIMAL ? decimal : std::wstring(decimal == L"," ? L";" : L",");
  const int needed = static_cast<int>(text.size()) + 1;
  if (cchData == 0) return needed;
  if (cchData < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpLCData, text.c_str(), sizeof(wchar_t) * static_cast<std::size_t>(needed));
  return needed;
}

namespace orvex::win32 {

std::string UserLocaleName(const char* categoryVariable) {
  for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    const std::string name(value);
    if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return std::string();
    return name;
  }
  return std::string();
}

}  // namespace orvex::win32
