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

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

extern "C" {

ORVEX_EXPORT int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr,
                                            int cbMultiByte, LPWSTR lpWideCharStr, int cchWideChar);

ORVEX_EXPORT int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr,
                                            int cchWideChar, LPSTR lpMultiByteStr, int cbMultiByte,
                                            LPCCH lpDefaultChar, LPBOOL lpUsedDefaultChar);

}  // extern "C"
