/*
 * Answers Windows locale queries from the POSIX locale environment. UserLocaleName picks the
 * locale name from the variables; GetLocaleInfoW turns it into a separator through the C library,
 * and GetUserDefaultLangID maps its language part to a Windows language id. An empty name stands
 * for the "C" locale, for which the answers are a point and US English.
 */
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
  // Freed only after decoding, because the text nl_langinfo_l returns belongs to the locale
  // object.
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
  // A null buffer is accepted only with a size of 0, which asks for the needed length.
  if (cchData < 0 || (cchData > 0 && lpLCData == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::wstring decimal = Locale == LOCALE_INVARIANT
                                   ? std::wstring(L".")
                                   : DecimalSeparatorOf(orvex::win32::UserLocaleName("LC_NUMERIC"));
  // The list separator must differ from the decimal one: a decimal comma gives ";", anything else
  // gives ",".
  const std::wstring text =
      item == LOCALE_SDECIMAL ? decimal : std::wstring(decimal == L"," ? L";" : L",");
  // Counts the terminator, so a one-character separator needs 2, and the copy below includes it.
  const int needed = static_cast<int>(text.size()) + 1;
  if (cchData == 0) return needed;
  if (cchData < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpLCData, text.c_str(), sizeof(wchar_t) * static_cast<std::size_t>(needed));
  return needed;
}

LANGID WINAPI GetUserDefaultLangID() {
  static const struct {
    const char* code;
    WORD primary;
  } kLanguages[] = {{"zh", 0x04}, {"cs", 0x05}, {"da", 0x06}, {"de", 0x07}, {"el", 0x08},
                    {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C}, {"hu", 0x0E},
                    {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13}, {"nb", 0x14},
                    {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ru", 0x19}, {"sv", 0x1D},
                    {"tr", 0x1F}};
  const std::string name = orvex::win32::UserLocaleName("LC_MESSAGES");
  // Cuts territory, encoding and modifier: "de_AT.UTF-8" becomes "de", which gives 0x0407. The
  // territory plays no part, so "pt_BR" and "pt_PT" both give 0x0416.
  const std::string code = name.substr(0, name.find_first_of("_.@"));
  for (const auto& language : kLanguages)
    if (code == language.code) return static_cast<LANGID>(0x0400 | language.primary);
  return 0x0409;
}

LANGID WINAPI GetUserDefaultUILanguage() { return GetUserDefaultLangID(); }

namespace orvex::win32 {

std::string UserLocaleName(const char* categoryVariable) {
  // The first variable that is set and not empty decides, even when it names the "C" locale:
  // LC_ALL=C yields an empty name and LANG is not consulted.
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
