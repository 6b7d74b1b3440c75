// The render e-mail notice's frame notice, as the render waits for it.
//
// BM_FrameNotice/0: one frame-written event of the core with frame notices
// on and the frame attached: the message built around a 2 MB PNG (base64 in
// the message), the SMTP exchange with a listener on 127.0.0.1, until the
// listener has taken the whole message and acknowledged it. The render
// stands still meanwhile; it should stay within 100 ms. The listener is a
// small one on a thread of the benchmark that only answers, so the time is
// the notice's own.
// BM_FrameNotice/1: the same against the UI tests' listener (Python's, which
// parses and stores every message before it acknowledges it).

#include <benchmark/benchmark.h>

#include <COrvexApp.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <win32/ImageFiles.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "BenchSupport.h"
#include "SmtpListener.h"
#include "render/CMarloEmailNotification.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloUI.h"
#include "shell/CMarloUI20v40PlugIn.h"

namespace {

// Noise compresses badly: 820 x 820 RGB of it makes a PNG of about 2 MB.
constexpr int kPictureSide = 820;

bool LocalLookup(const char* name) {
  return std::strcmp(name, "127.0.0.1") == 0 || std::strcmp(name, "example.org") == 0;
}

bool WriteNoisePicture(const std::string& path) {
  orvex::DecodedImage image;
  image.width = kPictureSide;
  image.height = kPictureSide;
  image.channels = 3;
  image.pixels.resize(static_cast<std::size_t>(kPictureSide) * kPictureSide * 3);
  std::mt19937 random(20130830);
  for (unsigned char& byte : image.pixels) byte = static_cast<unsigned char>(random());
  return orvex::WriteImageFile(path, image, nullptr);
}

// An SMTP listener that answers every step with success and counts the
// messages it took; one connection at a time, on a thread of its own.
class AnsweringListener {
 public:
  AnsweringListener() {
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // A port a gateway may have: the system's own free ports lie above
    // 49151, which the notice refuses.
    for (int port = 40000 + ::getpid() % 5000; port < 49151 && m_port == 0; port += 7) {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<uint16_t>(port));
      if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        m_port = port;
    }
    if (m_port == 0 || ::listen(m_socket, 4) != 0) {
      m_port = 0;
      return;
    }
    m_thread = std::thread([this] { Serve(); });
  }
  ~AnsweringListener() {
    ::shutdown(m_socket, SHUT_RDWR);
    ::close(m_socket);
    if (m_thread.joinable()) m_thread.join();
  }
  AnsweringListener(const AnsweringListener&) = delete;
  AnsweringListener& operator=(const AnsweringListener&) = delete;

  int Port() const { return m_port; }
  int MessageCount() const { return m_messages; }

 private:
  void Serve() {
    for (;;) {
      const int connection = ::accept(m_socket, nullptr, nullptr);
      if (connection < 0) return;
      Converse(connection);
      ::close(connection);
    }
  }

  static void Say(int connection, const char* text) {
    ::send(connection, text, std::strlen(text), MSG_NOSIGNAL);
  }

  void Converse(int connection) {
    Say(connection, "220 127.0.0.1 bench ESMTP\r\n");
    std::string pending;
    bool inData = false;
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) return;
      pending.append(buffer, static_cast<std::size_t>(got));
      for (;;) {
        if (inData) {
          const std::size_t end = pending.find("\r\n.\r\n");
          if (end == std::string::npos) {
            // Keep the tail that may start the end mark.
            if (pending.size() > 4) pending.erase(0, pending.size() - 4);
            break;
          }
          pending.erase(0, end + 5);
          inData = false;
          ++m_messages;
          Say(connection, "250 OK queued\r\n");
          continue;
        }
        const std::size_t line = pending.find("\r\n");
        if (line == std::string::npos) break;
        const std::string command = pending.substr(0, line);
        pending.erase(0, line + 2);
        if (command.rfind("EHLO", 0) == 0) {
          Say(connection, "250-127.0.0.1\r\n250 8BITMIME\r\n");
        } else if (command.rfind("DATA", 0) == 0) {
          Say(connection, "354 go ahead\r\n");
          inData = true;
          // The end mark may follow at once.
          pending.insert(0, "\r\n");
        } else if (command.rfind("QUIT", 0) == 0) {
          Say(connection, "221 bye\r\n");
          return;
        } else {
          Say(connection, "250 OK\r\n");
        }
      }
    }
  }

  int m_socket = -1;
  int m_port = 0;
  std::atomic<int> m_messages{0};
  std::thread m_thread;
};

void BM_FrameNotice(benchmark::State& state) {
  if (!NoHostRunning(state)) return;
  BenchRegistry registry;
  orvex::testing::OrvexHostFixture host;
  CMarloUI20v40PlugIn plugIn;
  SetHostNameLookup(&LocalLookup);
  orvex::testing::ScopedTempFolder folder("mail-bench");
  const std::string picture = (folder.Path() / "walk_0001.png").string();
  if (!WriteNoisePicture(picture)) {
    state.SkipWithError("the picture could not be written");
    return;
  }
  std::unique_ptr<AnsweringListener> answering;
  std::unique_ptr<marloui_testing::SmtpListener> python;
  int port = 0;
  try {
    if (state.range(0) == 0) {
      answering = std::make_unique<AnsweringListener>();
      port = answering->Port();
    } else {
      python = std::make_unique<marloui_testing::SmtpListener>();
      port = python->Port();
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  if (port == 0) {
    state.SkipWithError("the listener did not start");
    return;
  }
  {
    CMarloEmailNotification notice;
    notice.SetReceiverAddress(L"animator@example.org");
    notice.SetSenderAddress(L"render@example.org");
    notice.SetSubject(L"Walk cycle");
    notice.SetSmtpGateway(L"127.0.0.1");
    notice.SetSmtpPort(port);
    notice.SetEnableEmailNotification(true);
    notice.SetSendFrameNotification(true);
    notice.SetAttachRenderedFrame(true);
    notice.SetSendEachXFrame(1);
    notice.OnRenderAnimationWillStart();
    if (!notice.IsActive()) {
      state.SkipWithError("the notice's settings are not usable");
      return;
    }
    const std::wstring file = CZVKString(picture.c_str()).AsWide();
    int frame = 1;
    for (auto _ : state) {
      const double tick = frame;
      notice.OnAnimationFrameWritten(file.c_str(), frame, tick);
      ++frame;
    }
    const int arrived = answering ? answering->MessageCount() : python->MessageCount();
    if (arrived != frame - 1) state.SkipWithError("a notice did not arrive");
    state.counters["attachment_bytes"] = static_cast<double>(std::filesystem::file_size(picture));
  }
  SetHostNameLookup(nullptr);
  MarloUI().Shutdown();
}
BENCHMARK(BM_FrameNotice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
