#pragma once

// Conversion between multi-byte and wide text. The system's ANSI code page is
// UTF-8 here, so CP_ACP and CP_UTF8 convert alike; wide text holds one wchar_t
// per code point. Other code pages are not provided.
//
// As on Windows:
// - a length of -1 means the input is NUL-terminated, and the terminator is
//   converted and counted too; a length of 0 (or below -1) is refused with
//   ERROR_INVALID_PARAMETER;
// - an output size of 0 asks for the size needed; an output that is too small
//   gives 0 and ERROR_INSUFFICIENT_BUFFER;
// - invalid input becomes U+FFFD, or, with MB_ERR_INVALID_CHARS /
//   WC_ERR_INVALID_CHARS, fails with ERROR_NO_UNICODE_TRANSLATION;
// - CP_UTF8 takes no default character (ERROR_INVALID_PARAMETER otherwise) and
//   only the invalid-characters flag (ERROR_INVALID_FLAGS otherwise).
// CP_ACP also accepts a default character, written in place of what cannot be
// converted, and reports through lpUsedDefaultChar whether it was needed.

#include <string>
#include <string_view>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

typedef int errno_t;
// What the checked text copies answer besides errno values.
constexpr errno_t STRUNCATE = 80;
constexpr size_t _TRUNCATE = static_cast<size_t>(-1);

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;

extern "C" {

ORVEX_EXPORT int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr,
                                            int cbMultiByte, LPWSTR lpWideCharStr, int cchWideChar);

ORVEX_EXPORT int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr,
                                            int cchWideChar, LPSTR lpMultiByteStr, int cbMultiByte,
                                            LPCCH lpDefaultChar, LPBOOL lpUsedDefaultChar);

// The C runtime's checked copy of wide text. At most count characters of
// strSource, then a terminator, into strDest of numberOfElements units; with
// count _TRUNCATE as much as fits, the rest cut off (answer STRUNCATE).
// Otherwise a text that does not fit leaves strDest empty and answers ERANGE;
// a null destination or a size of 0 answers EINVAL, a null source EINVAL with
// strDest emptied. 0 when all of it was copied. No invalid-parameter handler
// runs: the answer is the only report.
ORVEX_EXPORT errno_t wcsncpy_s(wchar_t* strDest, size_t numberOfElements, const wchar_t* strSource,
                               size_t count);

// Compares code point by code point. With bIgnoreCase, each code point is first
// taken through Unicode's simple case folding (one code point to one, the same
// table for every name the platform compares without case), so "\u00E9b\u00E8ne"
// and "\u00C9B\u00C8NE" are equal and 'ß' is not "ss". A count of -1 reads up to
// the terminator; any other count compares exactly that many units, embedded
// terminators included. Null text or a count below -1 gives 0 and
// ERROR_INVALID_PARAMETER.
ORVEX_EXPORT int WINAPI CompareStringOrdinal(LPCWCH lpString1, int cchCount1, LPCWCH lpString2,
                                             int cchCount2, BOOL bIgnoreCase);

}  // extern "C"

template <size_t N>
errno_t wcsncpy_s(wchar_t (&strDest)[N], const wchar_t* strSource, size_t count) {
  return wcsncpy_s(strDest, N, strSource, count);
}

namespace orvex {

// Unicode's simple case folding of one code point; anything else (values that
// are no code point included) is itself.
ORVEX_EXPORT wchar_t FoldCase(wchar_t c);
// Each code point folded.
ORVEX_EXPORT std::wstring FoldCase(std::wstring_view text);
// -1, 0 or 1 as the folded texts compare code point by code point; the one
// comparison without case behind every name lookup of the platform.
ORVEX_EXPORT int CompareNoCase(std::wstring_view a, std::wstring_view b);
// The same for terminated texts; null reads as empty.
ORVEX_EXPORT int CompareNoCase(const wchar_t* a, const wchar_t* b);

// Wide text to UTF-16 units and back, for data stored in that form (archives,
// registry files). A code point above U+FFFF becomes a surrogate pair and a pair
// comes back as one code point; a value above U+10FFFF becomes U+FFFD; an
// unpaired surrogate passes through unchanged both ways.
ORVEX_EXPORT std::u16string ToUtf16(std::wstring_view text);
ORVEX_EXPORT std::wstring FromUtf16(std::u16string_view units);

}  // namespace orvex
