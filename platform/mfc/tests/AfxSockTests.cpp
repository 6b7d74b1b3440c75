#include <afxsock.h>

#include <gtest/gtest.h>

namespace {

TEST(AfxSockTest, StartsTheSocketsLibraryOncePerProcess) {
  WSADATA data{};
  ASSERT_TRUE(AfxSocketInit(&data));
  EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
  EXPECT_TRUE(AfxSocketInit());
  // One start is counted: one release succeeds, a second has nothing left.
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  // Give back the start that the end of the process releases.
  ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
}

}  // namespace
