#pragma once

// What the SMTP kit and the internet session share: libcurl's one-time set-up
// and text conversion.

#include <windows.h>

#include <curl/curl.h>

#include <string>

namespace orvex_net {

// Initialises libcurl once per process (thread-safe).
void EnsureCurl();
// Wide text (one code point per wchar_t) as UTF-8; code points that are not
// characters become U+FFFD.
std::string ToUtf8(const std::wstring& text);
// UTF-8 as wide text; each malformed run becomes U+FFFD. Both through the
// layer's own code-page conversion.
std::wstring FromUtf8(const std::string& text);
// The WinSock code that fits the operating system's socket error, 0 for none.
DWORD WinSockCodeOfErrno(long error);

}  // namespace orvex_net
