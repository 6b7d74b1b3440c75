/*
 * Gives the network classes their one-time libcurl set-up, their UTF-8 conversions and a table
 * from errno values to WinSock codes. The functions are independent of each other, and the only
 * state kept is the flag behind the set-up.
 */
#include "NetCommon.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace orvex_net {

void EnsureCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The first call measures, the second fills. The length is passed explicitly, so no terminator is
// counted; empty text measures 0 and skips the second call.
std::string ToUtf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(size, 0)), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
  return out;
}

std::wstring FromUtf8(const std::string& text) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(std::max(size, 0)), L'\0');
  if (size > 0)
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// The 0 for an unlisted error lets the caller choose its own fallback.
DWORD WinSockCodeOfErrno(long error) {
  switch (error) {
    case ECONNREFUSED:
      return 10061;
    case ETIMEDOUT:
      return 10060;
    case ECONNRESET:
      return 10054;
    case ECONNABORTED:
      return 10053;
    case EPIPE:
      return 10053;
    case ENETUNREACH:
      return 10051;
    case EHOSTUNREACH:
      return 10065;
    case ENETDOWN:
      return 10050;
    case EADDRNOTAVAIL:
      return 10049;
    default:
      return 0;
  }
}

}  // namespace orvex_net
