#pragma once

// The number formats of a locale (GetLocaleInfoW). The user's default locale
// for numbers is the one the environment names for them (LC_ALL, else
// LC_NUMERIC, else LANG), read with newlocale and nl_langinfo_l, so the
// process's own locale (setlocale) plays no part. The "C" and POSIX locales,
// none, and a name the system has no locale for read as the "C" locale, as
// the C library takes them. The system default locale is the same; the
// invariant locale has "." and ",".
//
// The list separator follows the decimal separator, as the home platform's
// locales have it: ";" where the decimal separator is ",", else ",".
//
// Items other than these two, and other locales, are not provided: the call
// stops the process naming them.

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"
#include "win32/Time.h"

typedef DWORD LCTYPE;
typedef WORD LANGID;

constexpr LCTYPE LOCALE_SLIST = 0x0000000C;
constexpr LCTYPE LOCALE_SDECIMAL = 0x0000000E;

extern "C" {

// Copies the item, with its terminator, into lpLCData and returns the
// characters written. cchData 0 returns the count needed and writes nothing.
// Fails with 0: ERROR_INSUFFICIENT_BUFFER when cchData is too small,
// ERROR_INVALID_PARAMETER for a negative cchData or a null buffer with a
// count. LOCALE_NOUSEROVERRIDE changes nothing (there are no overrides).
ORVEX_EXPORT int WINAPI GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData);

// The user's language for texts, from the locale the environment names for
// messages (LC_ALL, else LC_MESSAGES, else LANG): the language's primary id in
// the low ten bits, the default sub-language (1) above them ("de_AT" gives
// 0x0407). English (0x0409) for "C", none, or a language outside the table.
ORVEX_EXPORT LANGID WINAPI GetUserDefaultLangID();
ORVEX_EXPORT LANGID WINAPI GetUserDefaultUILanguage();

}  // extern "C"
