/*
 * Checks how the socket library counts its starts, reports its errors and looks up names. Each
 * successful WSAStartup here is paired with a WSACleanup before its test ends, since a start left
 * over would let the cleanup that must fail succeed.
 */
#include <win32/Sockets.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct StartupCase {
  WORD asked;
  int result;
  WORD version;
};

TEST(Sockets, StartupAnswersTheVersionAskedUpToTwoTwo) {
  // A request above 2.2 is answered with 2.2, so both 3.0 and 2.9 come back as 2.2 while 1.1 stays
  // 1.1; 0.9 is refused, yet still echoed in wVersion.
  const StartupCase cases[] = {
      {MAKEWORD(2, 2), 0, MAKEWORD(2, 2)}, {MAKEWORD(1, 1), 0, MAKEWORD(1, 1)},
      {MAKEWORD(2, 0), 0, MAKEWORD(2, 0)}, {MAKEWORD(3, 0), 0, MAKEWORD(2, 2)},
      {MAKEWORD(2, 9), 0, MAKEWORD(2, 2)}, {MAKEWORD(0, 9), WSAVERNOTSUPPORTED, MAKEWORD(0, 9)},
  };
  for (const StartupCase& c : cases) {
    SCOPED_TRACE(c.asked);
    WSADATA data;
    ASSERT_EQ(c.result, WSAStartup(c.asked, &data));
    EXPECT_EQ(c.version, data.wVersion);
    EXPECT_EQ(MAKEWORD(2, 2), data.wHighVersion);
    // A refused start is not counted, so it gets no cleanup.
    if (c.result == 0) {
      EXPECT_EQ(0, WSACleanup());
    }
  }
  EXPECT_EQ(WSAEFAULT, WSAStartup(MAKEWORD(2, 2), nullptr));
}

TEST(Sockets, CleanupWithoutAStartFails) {
  WSADATA data;
  ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
  EXPECT_EQ(0, WSACleanup());
  SetLastError(0);
  EXPECT_EQ(SOCKET_ERROR, WSACleanup());
  EXPECT_EQ(static_cast<DWORD>(WSANOTINITIALISED), GetLastError());
}

// Only names the machine answers itself: there is no network to ask.
TEST(Sockets, NameLookupGoesThroughAddrinfo) {
  ADDRINFOA hints;
  std::memset(&hints, 0, sizeof(hints));
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  for (const char* name : {"localhost", "127.0.0.1"}) {
    SCOPED_TRACE(name);
    PADDRINFOA result = nullptr;
    ASSERT_EQ(0, getaddrinfo(name, nullptr, &hints, &result));
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(AF_INET, result->ai_family);
    freeaddrinfo(result);
  }
}

}  // namespace
