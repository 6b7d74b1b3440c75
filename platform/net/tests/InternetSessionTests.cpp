#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetTestServers.h"
#include "afxinet.h"

using net_test::TestServer;

namespace {

const wchar_t kAgent[] = L"Marlo 1.0 Check For Updates";
constexpr DWORD kFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_TRANSFER_ASCII;

// Widening character by character is enough for the head, which is plain ASCII. The path is
// appended untouched, so a test can hand blanks, line breaks or accented letters straight to
// OpenURL.
std::wstring Url(const char* scheme, int port, const std::wstring& path) {
  std::string head = std::string(scheme) + "://127.0.0.1:" + std::to_string(port);
  return std::wstring(head.begin(), head.end()) + path;
}

// The lines read and the error that ended reading (0 for the answer's end).
struct Reading {
  std::vector<std::wstring> lines;
  DWORD error = 0;
  DWORD status = 0;
};

// The Reading lives outside the try block, so lines gathered before an exception are kept: a
// failure midway gives both lines and an error.
Reading ReadAll(const std::wstring& url, DWORD totalTimeout = 10000) {
  Reading reading;
  CInternetSession session(kAgent, 1, INTERNET_OPEN_TYPE_DIRECT);
  session.SetTimeouts(5000, totalTimeout);
  CInternetFile* file = nullptr;
  try {
    file = session.OpenURL(url.c_str(), 1, kFlags);
    CString line;
    while (file->ReadString(line)) reading.lines.emplace_back(line.GetString());
  } catch (CInternetException* e) {
    // Both codes are copied out before Delete frees the exception object.
    reading.error = e->m_dwError;
    reading.status = e->m_dwStatusCode;
    e->Delete();
  }
  // The pointer is still null when OpenURL itself throws. Otherwise the file belongs to this
  // function and is released before its session closes.
  if (file != nullptr) {
    file->Close();
    delete file;
  }
  session.Close();
  return reading;
}

TEST(InternetSessionTest, ReadsTheAnswerByLines) {
  TestServer server("http", {});
  const Reading reading = ReadAll(Url("http", server.Port(), L"/lines"));
  EXPECT_EQ(reading.error, 0u);
  // The empty line counts as an entry, and so does the final text that no line end follows.
  const std::vector<std::wstring> expected = {L"first", L"second", L"", L"d\u00e9j\u00e0 vu",
                                              L"last without end"};
  EXPECT_EQ(reading.lines, expected);
}

TEST(InternetSessionTest, SendsPathAndAgentAsGiven) {
  TestServer server("http", {});
  const Reading reading =
      ReadAll(Url("http", server.Port(), L"/sr/auto_sr.asp?product=Marlo&version=a%26b%20c%C3%A9"));
  EXPECT_EQ(reading.error, 0u);
  // Escapes must arrive as written: turning %26 into & would cut the version value short and start
  // another parameter.
  const std::vector<std::wstring> expected = {
      L"path=/sr/auto_sr.asp?product=Marlo&version=a%26b%20c%C3%A9",
      L"agent=Marlo 1.0 Check For Updates"};
  EXPECT_EQ(reading.lines, expected);
}

// What ends reading, and what was read before.
TEST(InternetSessionTest, FailuresEndReading) {
  TestServer server("http", {});
  const int port = server.Port();
  struct Case {
    std::wstring url;
    DWORD error;
    // 0 in the rows whose failure does not come from an HTTP status.
    DWORD status;
    std::size_t lines;
  };
  const Case cases[] = {
      {Url("http", port, L"/missing"), ERROR_HTTP_INVALID_SERVER_RESPONSE, 404, 0},
      // Not followed: the redirect is an answer other than 200.
      {Url("http", port, L"/moved"), ERROR_HTTP_INVALID_SERVER_RESPONSE, 302, 0},
      // 70 000 bytes: the whole lines of the first 64 KiB, then the break.
      {Url("http", port, L"/big"), ERROR_INTERNET_DISCONNECTED, 0, 6553},
      // Exactly 64 KiB is read whole.
      {Url("http", port, L"/exact"), 0, 0, 1},
      {Url("ftp", port, L"/lines"), ERROR_INTERNET_UNRECOGNIZED_SCHEME, 0, 0},
      {L"file:///etc/hostname", ERROR_INTERNET_UNRECOGNIZED_SCHEME, 0, 0},
      {Url("http", port, L"/a b"), ERROR_INTERNET_INVALID_URL, 0, 0},
      {Url("http", port, L"/a\r\nX-Injected: 1"), ERROR_INTERNET_INVALID_URL, 0, 0},
      {Url("http", port, L"/caf\u00e9"), ERROR_INTERNET_INVALID_URL, 0, 0},
      {Url("http", net_test::ClosedPort(), L"/lines"), ERROR_INTERNET_CANNOT_CONNECT, 0, 0},
      // A plain server spoken to over TLS.
      {Url("https", port, L"/lines"), ERROR_INTERNET_SECURITY_CHANNEL_ERROR, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string what(c.url.begin(), c.url.end());
    const Reading reading = ReadAll(c.url);
    EXPECT_EQ(reading.error, c.error) << what;
    EXPECT_EQ(reading.status, c.status) << what;
    EXPECT_EQ(reading.lines.size(), c.lines) << what;
  }
  // A line such as line06552 takes 10 bytes with a one-byte line end, so 65 536 bytes hold 6 553
  // whole lines (65 530 bytes) and the 6 bytes of a cut line are dropped. Numbering from 0 makes
  // line06552 the last.
  const Reading big = ReadAll(Url("http", port, L"/big"));
  ASSERT_EQ(big.lines.size(), 6553u);
  EXPECT_EQ(big.lines.back(), L"line06552");
}

// An answer that stops midway keeps the whole lines received, then the
// timeout ends reading.
TEST(InternetSessionTest, StalledAnswerEndsWithTimeout) {
  TestServer server("http", {});
  const Reading reading = ReadAll(Url("http", server.Port(), L"/stall"), 1000);
  EXPECT_EQ(reading.error, ERROR_INTERNET_TIMEOUT);
  const std::vector<std::wstring> expected = {L"one", L"two"};
  EXPECT_EQ(reading.lines, expected);
}

TEST(InternetSessionTest, HttpsNeedsACertificateThatVerifies) {
  const auto [cert, key] = net_test::SelfSignedCertificate();
  TestServer server("http", {"--tls", cert, key});
  const Reading reading = ReadAll(Url("https", server.Port(), L"/lines"));
  EXPECT_EQ(reading.error, ERROR_INTERNET_INVALID_CA);
  EXPECT_TRUE(reading.lines.empty());
}

TEST(InternetSessionTest, LoadsAsTheSystemsInternetLibrary) {
  // Two spellings, since the lookup has to ignore case as Windows does.
  for (const wchar_t* name : {L"wininet.dll", L"WinINet.DLL"}) {
    HMODULE module = LoadLibraryW(name);
    ASSERT_NE(module, nullptr) << "loading by name";
    wchar_t path[1024] = {};
    ASSERT_GT(GetModuleFileNameW(module, path, 1024), 0u);
    EXPECT_NE(std::wstring(path).find(L"liborvex_net.so"), std::wstring::npos);
    EXPECT_TRUE(FreeLibrary(module));
  }
}

}  // namespace
