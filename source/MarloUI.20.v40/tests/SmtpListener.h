#pragma once

// A real SMTP listener on 127.0.0.1 for the UI's tests: the net library's
// test server (platform/net/tests/net_test_server.py) run as a child process
// in a folder of its own, on a port of at most 49151 (the notice refuses
// higher ones) through tests/fixtures/gateway_smtp_server.py. Every message it accepts is stored
// there as N.eml, with what Python's email reader makes of it as N.summary ("key=value" lines:
// from, to, subject, date, type, text, attachments, attachment<i>) and the decoded attachments as
// N.att<i>. The summary is written before the server acknowledges the message, so it is there when
// the sender is told.
//
// Needs MARLOUI_NET_TEST_SERVER (the server's path), MARLOUI_GATEWAY_SERVER
// (the port wrapper's path) and MARLOUI_PYTHON (the interpreter) defined by
// the build.
//
// Flags as the script takes them: "--refuse-rcpt", "--stall-greeting",
// "--stall-data".

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if !defined(MARLOUI_PYTHON) || !defined(MARLOUI_NET_TEST_SERVER) || \
    !defined(MARLOUI_GATEWAY_SERVER)
#error "SmtpListener.h needs MARLOUI_PYTHON, MARLOUI_NET_TEST_SERVER and MARLOUI_GATEWAY_SERVER \
(see the MAIL tests block of source/MarloUI.20.v40/CMakeLists.txt)"
#endif

extern char** environ;

namespace marloui_testing {

class SmtpListener {
 public:
  // keepFolder leaves the folder with the messages when the listener goes.
  explicit SmtpListener(const std::vector<std::string>& flags = {}, bool keepFolder = false)
      : m_keep(keepFolder) {
    std::string pattern = (std::filesystem::temp_directory_path() / "marlo-smtp-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_folder = pattern;
    std::vector<std::string> args = {MARLOUI_PYTHON, MARLOUI_GATEWAY_SERVER,
                                     MARLOUI_NET_TEST_SERVER, "smtp", m_folder.string()};
    args.insert(args.end(), flags.begin(), flags.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("cannot start the SMTP listener");
    m_pid = pid;
    // It writes its port once it listens; one that never does fails the
    // test instead of hanging it.
    const std::filesystem::path portFile = m_folder / "port";
    for (int i = 0; i < 1000 && !std::filesystem::exists(portFile); ++i) {
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        throw std::runtime_error("the SMTP listener ended at start");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_port = std::atoi(Read(portFile).c_str());
    if (m_port == 0) throw std::runtime_error("the SMTP listener did not start");
    if (m_port > 49151) throw std::runtime_error("the SMTP listener's port is above 49151");
  }

  ~SmtpListener() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      int status = 0;
      ::waitpid(m_pid, &status, 0);
    }
    if (!m_keep) {
      std::error_code ec;
      std::filesystem::remove_all(m_folder, ec);
    }
  }
  SmtpListener(const SmtpListener&) = delete;
  SmtpListener& operator=(const SmtpListener&) = delete;

  int Port() const { return m_port; }
  const std::filesystem::path& Folder() const { return m_folder; }

  // The messages stored so far.
  int MessageCount() const {
    int n = 0;
    while (std::filesystem::exists(m_folder / (std::to_string(n) + ".summary"))) ++n;
    return n;
  }
  // The reader's value of the key for message n; "<missing>" when absent.
  // Texts come with "\n", "\r" and "\\" escaped.
  std::string Summary(int n, const std::string& key) const {
    std::istringstream in(Read(m_folder / (std::to_string(n) + ".summary")));
    std::string line;
    while (std::getline(in, line)) {
      if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    }
    return "<missing>";
  }
  // The decoded bytes of attachment i of message n.
  std::string Attachment(int n, int index) const {
    return Read(m_folder / (std::to_string(n) + ".att" + std::to_string(index)));
  }
  std::string RawMessage(int n) const { return Read(m_folder / (std::to_string(n) + ".eml")); }

  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

 private:
  std::filesystem::path m_folder;
  bool m_keep = false;
  int m_pid = -1;
  int m_port = 0;
};

}  // namespace marloui_testing
