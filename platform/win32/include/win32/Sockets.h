#pragma once

// The sockets library as far as the system uses it: starting and releasing
// the library and name lookup. Lookups are the system's own getaddrinfo, so
// ADDRINFOA is the POSIX addrinfo and needs no conversion. The library needs
// no start here; WSAStartup still checks the version asked and counts the
// starts, so that an unbalanced WSACleanup fails as it would at home.

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "win32/BaseTypes.h"
#include "win32/OrvexExport.h"

#ifndef MAKEWORD
#define MAKEWORD(low, high) \
  static_cast<WORD>(static_cast<BYTE>(low) | (static_cast<WORD>(static_cast<BYTE>(high)) << 8))
#endif

constexpr int SOCKET_ERROR = -1;
constexpr int WSAEFAULT = 10014;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;

constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;

// Versions are WORDs with the major number in the low byte.
struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
typedef WSADATA* LPWSADATA;

typedef struct addrinfo ADDRINFOA;
typedef struct addrinfo* PADDRINFOA;

extern "C" {

// 0 with wVersion the version asked (at most 2.2) and wHighVersion 2.2;
// WSAVERNOTSUPPORTED for a version below 1.0, WSAEFAULT without data.
ORVEX_EXPORT int WINAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
// Releases one start; SOCKET_ERROR (last error WSANOTINITIALISED) without one.
ORVEX_EXPORT int WINAPI WSACleanup();

}  // extern "C"
