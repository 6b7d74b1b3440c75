#include "MarloReportFormats.h"

#include <cwchar>
#include <string>
#include <vector>

namespace {

// Skips a width or precision: digits, or a '*' that takes an argument.
void SkipNumber(const wchar_t*& p, std::vector<std::wstring>& out) {
  if (*p == L'*') {
    out.push_back(L"*");
    ++p;
    return;
  }
  while (*p >= L'0' && *p <= L'9') ++p;
}

// The conversions of a format in order; false when it cannot be read.
bool Conversions(const wchar_t* format, std::vector<std::wstring>& out) {
  if (format == nullptr) return false;
  for (const wchar_t* p = format; *p != L'\0'; ++p) {
    if (*p != L'%') continue;
    ++p;
    if (*p == L'%') continue;
    while (*p != L'\0' && std::wcschr(L"-+ #0'", *p) != nullptr) ++p;
    SkipNumber(p, out);
    if (*p == L'$') return false;
    if (*p == L'.') {
      ++p;
      SkipNumber(p, out);
    }
    std::wstring conversion;
    while (*p != L'\0' && std::wcschr(L"hlLqjzt", *p) != nullptr) conversion += *p++;
    if (*p == L'\0' || std::wcschr(L"diouxXeEfFgGaAcsSpnCm", *p) == nullptr) return false;
    conversion += *p;
    out.push_back(conversion);
  }
  return true;
}

}  // namespace

bool MarloSameFormatConversions(const wchar_t* translated, const wchar_t* builtIn) {
  std::vector<std::wstring> a, b;
  return Conversions(translated, a) && Conversions(builtIn, b) && a == b;
}
