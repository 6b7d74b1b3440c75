/*
 * Starts Winsock once for the process, under a mutex, registers its cleanup for exit, and gives
 * each successful caller a copy of the data saved from that start.
 */
#include "afxsock.h"

#include <cstdlib>
#include <mutex>

namespace {

struct SocketStart {
  std::mutex mutex;
  bool started = false;
  WSADATA data{};
};

SocketStart& TheStart() {
  static SocketStart start;
  return start;
}

}  // namespace

BOOL AfxSocketInit(WSADATA* lpwsaData) {
  SocketStart& start = TheStart();
  std::lock_guard<std::mutex> lock(start.mutex);
  if (!start.started) {
    if (WSAStartup(MAKEWORD(1, 1), &start.data) != 0) return FALSE;
    start.started = true;
    std::atexit([] { WSACleanup(); });
  }
  if (lpwsaData != nullptr) *lpwsaData = start.data;
  return TRUE;
}
