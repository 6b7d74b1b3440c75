/*
 * Negotiates the sockets version and counts how often the API was started. WSAStartup raises the
 * count on success and WSACleanup lowers it by one, failing when no start is left to undo. The
 * atomic count is the only state the two share.
 */
#include "win32/Sockets.h"

#include <atomic>
#include <cstring>

#include "win32/Errors.h"

namespace {

constexpr BYTE kHighestMajor = 2;
constexpr BYTE kHighestMinor = 2;

std::atomic<int> g_startCount{0};

// The major version is the low byte: 0x0201 is version 1.2.
BYTE Major(WORD version) { return static_cast<BYTE>(version & 0xFF); }
BYTE Minor(WORD version) { return static_cast<BYTE>(version >> 8); }

}  // namespace

int WINAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
  if (lpWSAData == nullptr) return WSAEFAULT;
  std::memset(lpWSAData, 0, sizeof(*lpWSAData));
  const WORD highest = MAKEWORD(kHighestMajor, kHighestMinor);
  lpWSAData->wHighVersion = highest;
  const BYTE major = Major(wVersionRequested);
  const BYTE minor = Minor(wVersionRequested);
  const bool aboveHighest =
      major > kHighestMajor || (major == kHighestMajor && minor > kHighestMinor);
  lpWSAData->wVersion = aboveHighest ? highest : wVersionRequested;
  std::strcpy(lpWSAData->szDescription, "POSIX sockets");
  std::strcpy(lpWSAData->szSystemStatus, "Running");
  if (major < 1) return WSAVERNOTSUPPORTED;
  ++g_startCount;
  return 0;
}

int WINAPI WSACleanup() {
  int count = g_startCount.load();
  // A failed exchange reloads count, so each retry tests the fresh value and racing cleanups
  // cannot take it below zero.
  while (count > 0) {
    if (g_startCount.compare_exchange_weak(count, count - 1)) return 0;
  }
  SetLastError(WSANOTINITIALISED);
  return SOCKET_ERROR;
}
