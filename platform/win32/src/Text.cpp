/*
 * Converts text between UTF-8 and wide characters with the Windows calling rules, and copies wide
 * strings with a bound. Both conversions check code page, arguments and flags in that order,
 * convert the whole input into a temporary string, and let Deliver answer a size query or fill the
 * buffer. Nothing is written to the output buffer unless the full result fits. CP_ACP is treated
 * as UTF-8, apart from the flags and default character it allows.
 */
#include "win32/Text.h"

#include "Utf.h"
#include "win32/Errors.h"
#include "win32/Unsupported.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <string>

using orvex::win32::DecodeUtf8;
using orvex::win32::EncodeUtf8;

namespace {

void CheckCodePage(UINT codePage, const char* call) {
  if (codePage != CP_ACP && codePage != CP_UTF8)
    OrvexUnsupported(call, "a code page other than CP_ACP and CP_UTF8");
}

// Copies a converted result to the caller, the Windows way: size 0 asks for
// the size, too small a buffer fails.
template <typename Char>
int Deliver(const std::basic_string<Char>& result, Char* out, int outSize) {
  // The result is returned as an int, so a longer text could not be reported.
  if (result.size() > static_cast<std::size_t>(INT32_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int needed = static_cast<int>(result.size());
  if (outSize == 0) return needed;
  // An exact fit is enough: no terminator is added here, and one is part of the result only if the
  // input included it.
  if (needed > outSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, result.data(), result.size() * sizeof(Char));
  return needed;
}

}  // namespace

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCCH lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar) {
  CheckCodePage(CodePage, "MultiByteToWideChar");
  // -1 is the only negative length accepted, meaning terminated input. Input and output may not
  // start at the same address.
  if (lpMultiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && lpWideCharStr == nullptr) ||
      static_cast<const void*>(lpMultiByteStr) == static_cast<const void*>(lpWideCharStr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if ((dwFlags & ~(CodePage == CP_UTF8 ? MB_ERR_INVALID_CHARS
                                       : (MB_ERR_INVALID_CHARS | MB_PRECOMPOSED))) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // With -1 the terminator is converted too: abc gives 4 characters. With a length of 3 it gives
  // 3, and the output is not terminated.
  const std::size_t length =
      cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<std::size_t>(cbMultiByte);
  bool invalid = false;
  const std::wstring wide = DecodeUtf8(std::string_view(lpMultiByteStr, length), &invalid);
  // Without the flag, malformed input is no failure and the decoder's result is delivered.
  if (invalid && (dwFlags & MB_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return Deliver(wide, lpWideCharStr, cchWideChar);
}

int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWCH lpWideCharStr, int cchWideChar,
                               LPSTR lpMultiByteStr, int cbMultiByte, LPCCH lpDefaultChar,
                               LPBOOL lpUsedDefaultChar) {
  CheckCodePage(CodePage, "WideCharToMultiByte");
  if (lpWideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && lpMultiByteStr == nullptr) ||
      static_cast<const void*>(lpMultiByteStr) == static_cast<const void*>(lpWideCharStr) ||
      (CodePage == CP_UTF8 && (lpDefaultChar != nullptr || lpUsedDefaultChar != nullptr))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const DWORD allowed =
      CodePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : (WC_ERR_INVALID_CHARS | WC_NO_BEST_FIT_CHARS);
  if ((dwFlags & ~allowed) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const std::size_t length =
      cchWideChar == -1 ? std::wcslen(lpWideCharStr) + 1 : static_cast<std::size_t>(cchWideChar);
  bool invalid = false;
  // Only the first byte of the default character is used; an empty view tells the encoder that
  // none was given.
  const std::string bytes =
      EncodeUtf8(std::wstring_view(lpWideCharStr, length), &invalid,
                 lpDefaultChar ? std::string_view(lpDefaultChar, 1) : std::string_view());
  if (invalid && (dwFlags & WC_ERR_INVALID_CHARS)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  // Set before Deliver, so a size query or a buffer that is too small reports it as well.
  if (lpUsedDefaultChar) *lpUsedDefaultChar = invalid ? TRUE : FALSE;
  return Deliver(bytes, lpMultiByteStr, cbMultiByte);
}

errno_t wcsncpy_s(wchar_t* strDest, size_t numberOfElements, const wchar_t* strSource,
                  size_t count) {
  if (strDest == nullptr || numberOfElements == 0) return EINVAL;
  if (strSource == nullptr) {
    strDest[0] = L'\0';
    return EINVAL;
  }
  // Stops at count, so a source without a terminator is read no further than that.
  size_t length = 0;
  while (length < count && strSource[length] != L'\0') ++length;
  // Strictly less, to leave room for the terminator: 5 elements hold at most 4 characters.
  if (length < numberOfElements) {
    std::wmemcpy(strDest, strSource, length);
    strDest[length] = L'\0';
    return 0;
  }
  // Cutting is allowed only on request: hello into 4 elements gives hel and STRUNCATE. Otherwise
  // the destination is emptied and ERANGE returned, so no partial copy passes for a whole one.
  if (count == _TRUNCATE) {
    std::wmemcpy(strDest, strSource, numberOfElements - 1);
    strDest[numberOfElements - 1] = L'\0';
    return STRUNCATE;
  }
  strDest[0] = L'\0';
  return ERANGE;
}
