#include "win32/Debug.h"

#include <cstdio>
#include <string>

#include "Utf.h"

void WINAPI OutputDebugStringA(LPCSTR lpOutputString) {
  if (lpOutputString == nullptr) return;
  std::fputs(lpOutputString, stderr);
  std::fflush(stderr);
}

void WINAPI OutputDebugStringW(LPCWSTR lpOutputString) {
  if (lpOutputString == nullptr) return;
  const std::string text = orvex::win32::EncodeUtf8(lpOutputString);
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}
