#pragma once

// The test servers of net_test_server.py, run as child processes in a
// temporary folder of their own.

#include <string>
#include <vector>

namespace net_test {

class TestServer {
 public:
  // kind "smtp" or "http"; flags as the script takes them.
  TestServer(const std::string& kind, const std::vector<std::string>& flags);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int Port() const { return port_; }
  const std::string& Folder() const { return folder_; }
  // The messages stored so far (SMTP).
  int MessageCount() const;
  // The reader's summary of message n as key=value lines.
  std::string Summary(int n, const std::string& key) const;
  std::string Attachment(int n, int index) const;
  std::string RawMessage(int n) const;

 private:
  std::string folder_;
  int pid_ = -1;
  int port_ = 0;
};

// A self-signed certificate for 127.0.0.1 and its key, made once per process;
// {certificate path, key path}.
std::pair<std::string, std::string> SelfSignedCertificate();
// A port on 127.0.0.1 that nobody listens on.
int ClosedPort();
std::string ReadFile(const std::string& path);
// A new temporary folder.
std::string TemporaryFolder();

}  // namespace net_test
