/*
 * Starts a Python script as a child process and talks to it through files in a temporary folder.
 * The constructor launches the script and polls for the port file; later the accessors read what
 * the script stored there under numbered names. The destructor ends the child first and then
 * removes the folder. The free functions supply certificates, an unused port and file contents.
 */
#include "NetTestServers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace net_test {

// mkdtemp replaces the X characters in place, hence the writable copy of the pattern.
std::string TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvex-net-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// A file that cannot be opened reads as an empty string, which the constructor relies on when no
// port file appears.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TestServer::TestServer(const std::string& kind, const std::vector<std::string>& flags)
    : folder_(TemporaryFolder()) {
  std::vector<std::string> args = {
      NET_TEST_PYTHON, std::string(NET_TEST_SCRIPTS) + "/net_test_server.py", kind, folder_};
  args.insert(args.end(), flags.begin(), flags.end());
  // The pointers refer into args, which must not change from here until the spawn.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start the test server");
  pid_ = pid;
  // The server writes its port once it listens; a server that never does
  // fails the test instead of hanging it.
  const std::string portFile = folder_ + "/port";
  // Up to 1000 rounds of 20 ms, about 20 seconds. The waitpid call with WNOHANG returns 0 while
  // the child runs, so an early exit is noticed without waiting out the limit.
  for (int i = 0; i < 1000 && !std::filesystem::exists(portFile); ++i) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("the test server ended at start");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  port_ = std::atoi(ReadFile(portFile).c_str());
  if (port_ == 0) throw std::runtime_error("the test server did not start");
}

TestServer::~TestServer() {
  // A pid of -1 must not reach kill, where it would address every process the user may signal.
  // Waiting afterwards reaps the child and ensures it writes nothing more into the folder being
  // removed.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

// Counts up from 0 to the first gap, so 0.summary and 1.summary give 2.
int TestServer::MessageCount() const {
  int n = 0;
  while (std::filesystem::exists(folder_ + "/" + std::to_string(n) + ".summary")) ++n;
  return n;
}

std::string TestServer::Summary(int n, const std::string& key) const {
  std::istringstream in(ReadFile(folder_ + "/" + std::to_string(n) + ".summary"));
  std::string line;
  while (std::getline(in, line)) {
    // The equals sign is part of the comparison: key attachment0 must not match the line
    // attachment0_type=image/png.
    if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
  }
  return "<missing>";
}

std::string TestServer::Attachment(int n, int index) const {
  return ReadFile(folder_ + "/" + std::to_string(n) + ".att" + std::to_string(index));
}

std::string TestServer::RawMessage(int n) const {
  return ReadFile(folder_ + "/" + std::to_string(n) + ".eml");
}

std::pair<std::string, std::string> SelfSignedCertificate() {
  // Built on the first call and shared afterwards. If the command fails, the exception leaves the
  // static unset and the next call tries again.
  static const std::pair<std::string, std::string> files = [] {
    const std::string folder = TemporaryFolder();
    const std::string cert = folder + "/cert.pem";
    const std::string key = folder + "/key.pem";
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
      throw std::runtime_error("openssl could not make a certificate");
    return std::make_pair(cert, key);
  }();
  return files;
}

// Binding to port 0 lets the system choose a free port, getsockname tells which, and closing gives
// it up without it ever having listened.
int ClosedPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(s);
  return ntohs(address.sin_port);
}

}  // namespace net_test
