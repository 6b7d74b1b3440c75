/*
 * Sends mail through CSMTPConnection to a local SMTP server and checks what that server stored, or
 * which error code the sender reports. The usual path is to fill a CSMTPMessage, pass it to Send,
 * which connects and sends on a fresh connection, and then query the TestServer by message number,
 * counted from 0. Tests about connecting or about reuse drive CSMTPConnection directly. Refusals
 * are checked twice where it matters: by the error code and by a message count of 0.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "NetTestServers.h"
#include "net/Smtp.h"

using net_test::TestServer;

namespace {

// A file with bytes of every value and lines that start with a dot, which the
// SMTP dialogue must carry through unchanged.
std::string WriteFrameFile(const std::string& folder, const std::string& name) {
  std::string data;
  // 7 and 256 share no factor, so any 256 consecutive steps visit each byte value once; 5000 steps
  // go round more than 19 times.
  for (int i = 0; i < 5000; ++i) data += static_cast<char>((i * 7) % 256);
  // A dot alone on a line is what ends the data in SMTP, and a leading dot is doubled on the wire.
  // Both would damage the file if it were sent raw without care.
  data += "\r\n.\r\n..dot\r\n";
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // contents are returned.
  std::ofstream(folder + "/" + name, std::ios::binary) << data;
  return data;
}

// Static helpers shared by the tests; the fixture itself holds no state, and each test starts its
// own server.
struct SmtpTest : ::testing::Test {
  // Connects to the server with short timeouts and sends the message.
  static BOOL Send(const TestServer& server, const CSMTPMessage& message, DWORD& error) {
    CSMTPConnection connection;
    connection.SetTimeouts(5000, 1000);
    if (!connection.Connect(L"127.0.0.1", server.Port())) {
      // The code is fetched before the connection goes out of scope, since its cleanup could
      // overwrite the last error.
      error = GetLastError();
      return FALSE;
    }
    const BOOL sent = connection.SendMessage(message);
    // Also filled in after a success, so error has a meaning only when the result is FALSE.
    error = GetLastError();
    return sent;
  }

  // A valid message with one recipient. Tests alter a single thing in it, so a failure can be put
  // down to that change.
  static void FillPlainMessage(CSMTPMessage& message) {
    message.AddRecipient(CSMTPAddress(L"artist@example.org"));
    message.m_From = CSMTPAddress(L"render@example.org");
    message.m_sSubject = L"Render notice";
    message.AddTextBody(L"Hello");
  }
};

TEST_F(SmtpTest, MessageReadsBackWithHeadersTextAndAttachment) {
  TestServer server("smtp", {});
  const std::string folder = net_test::TemporaryFolder();
  const std::string data = WriteFrameFile(folder, "frame0004.png");

  CSMTPMessage message;
  message.AddRecipient(CSMTPAddress(L"Artist", L"artist@example.org"));
  // The name needs both kinds of treatment: encoding for the accented letter and escaping for the
  // quotes.
  message.m_From = CSMTPAddress(L"R\u00e9nder \"farm\"", L"render@example.org");
  // Long enough for several encoded words, each on a line of its own.
  std::wstring subject = L"Frame 4 written \u2013 ";
  // 18 characters of lead plus 12 times 4 make 66, before encoding lengthens them. The blank at
  // the end has to survive as well.
  for (int i = 0; i < 12; ++i) subject += L"\u00e9t\u00e9 ";
  message.m_sSubject = subject.c_str();
  message.AddTextBody(L"Render notice\r\nFrame: 4\r\nFile: d\u00e9j\u00e0.png");
  message.AddAttachment(CString((folder + "/frame0004.png").c_str()));

  DWORD error = 0;
  ASSERT_TRUE(Send(server, message, error)) << error;
  ASSERT_EQ(server.MessageCount(), 1);
  EXPECT_EQ(server.Summary(0, "to"), "Artist <artist@example.org>");
  // The summary doubles backslashes, so the escaped quote of the header shows up here with two in
  // front of it. In the same way the text below holds its line breaks as the visible characters
  // \r\n, which keeps each value on one line.
  EXPECT_EQ(server.Summary(0, "from"), "\"R\u00e9nder \\\\\"farm\\\\\"\" <render@example.org>");
  std::string expectedSubject = "Frame 4 written \u2013 ";
  for (int i = 0; i < 12; ++i) expectedSubject += "\u00e9t\u00e9 ";
  EXPECT_EQ(server.Summary(0, "subject"), expectedSubject);
  EXPECT_EQ(server.Summary(0, "date"), "ok");
  EXPECT_EQ(server.Summary(0, "type"), "multipart/mixed");
  EXPECT_EQ(server.Summary(0, "text"), "Render notice\\r\\nFrame: 4\\r\\nFile: d\u00e9j\u00e0.png");
  EXPECT_EQ(server.Summary(0, "attachments"), "1");
  EXPECT_EQ(server.Summary(0, "attachment0"), "frame0004.png");
  EXPECT_EQ(server.Summary(0, "attachment0_type"), "image/png");
  EXPECT_EQ(server.Attachment(0, 0), data);

  // Every line of the message is short and plain ASCII.
  std::istringstream raw(server.RawMessage(0));
  std::string line;
  while (std::getline(raw, line)) {
    // getline splits at LF only, so a CR left at the end counts towards the 78.
    EXPECT_LE(line.size(), 78u) << line;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would pass
    // the check.
    for (char c : line) EXPECT_LT(static_cast<unsigned char>(c), 0x80u) << line;
  }
}

TEST_F(SmtpTest, OptionalPartsAndFileNamesOutsideAscii) {
  TestServer server("smtp", {});
  const std::string folder = net_test::TemporaryFolder();
  const std::string data = WriteFrameFile(folder, "bild \u00e9 \"1\".bmp");

  // Only a recipient: no From, no subject, no text.
  CSMTPMessage bare;
  bare.AddRecipient(CSMTPAddress(L"artist@example.org"));
  // A file outside ASCII, with a quote, and nothing else.
  CSMTPMessage fileOnly;
  fileOnly.AddRecipient(CSMTPAddress(L"artist@example.org"));
  fileOnly.AddAttachment(CString((folder + "/bild \u00e9 \"1\".bmp").c_str()));

  DWORD error = 0;
  ASSERT_TRUE(Send(server, bare, error)) << error;
  ASSERT_TRUE(Send(server, fileOnly, error)) << error;
  ASSERT_EQ(server.MessageCount(), 2);
  EXPECT_EQ(server.Summary(0, "from"), "<none>");
  EXPECT_EQ(server.Summary(0, "subject"), "<none>");
  EXPECT_EQ(server.Summary(0, "text"), "");
  EXPECT_EQ(server.Summary(0, "attachments"), "0");
  EXPECT_EQ(server.Summary(1, "attachment0"), "bild \u00e9 \"1\".bmp");
  // WriteFrameFile puts the same bytes into .bmp and .png files, so the type can only follow from
  // the file name.
  EXPECT_EQ(server.Summary(1, "attachment0_type"), "image/bmp");
  EXPECT_EQ(server.Attachment(1, 0), data);
}

TEST_F(SmtpTest, OneConnectionSendsSeveralMessages) {
  TestServer server("smtp", {});
  CSMTPConnection connection;
  ASSERT_TRUE(connection.Connect(L"127.0.0.1", server.Port()));
  for (int i = 0; i < 3; ++i) {
    CSMTPMessage message;
    FillPlainMessage(message);
    message.m_sSubject = (L"Notice " + std::to_wstring(i)).c_str();
    // The connection must be ready for another message after each one, with no new Connect in
    // between.
    ASSERT_TRUE(connection.SendMessage(message)) << GetLastError();
  }
  connection.Disconnect();
  ASSERT_EQ(server.MessageCount(), 3);
  EXPECT_EQ(server.Summary(2, "subject"), "Notice 2");
}

// Header text with a line break or another control character would add
// headers or recipients: the kit refuses it and nothing is sent.
TEST_F(SmtpTest, HeaderTextWithControlCharactersIsRefused) {
  TestServer server("smtp", {});
  const std::string folder = net_test::TemporaryFolder();
  // The file really exists under this name, so the refusal is about the line break and not about a
  // file that cannot be found.
  WriteFrameFile(folder, "bad\nname.png");
  struct Case {
    const char* what;
    // Plain function pointers, which only lambdas without captures convert to; that is why the
    // folder is passed as an argument.
    void (*spoil)(CSMTPMessage&, const std::string& folder);
  };
  const Case cases[] = {
      {"CR LF in subject",
       [](CSMTPMessage& m, const std::string&) { m.m_sSubject = L"Hi\r\nBcc: x@example.org"; }},
      {"LF in subject", [](CSMTPMessage& m, const std::string&) { m.m_sSubject = L"Hi\nthere"; }},
      {"tab in subject", [](CSMTPMessage& m, const std::string&) { m.m_sSubject = L"Hi\tthere"; }},
      {"C1 control in subject",
       [](CSMTPMessage& m, const std::string&) { m.m_sSubject = L"Hi\u0085there"; }},
      {"CR in sender",
       [](CSMTPMessage& m, const std::string&) { m.m_From = CSMTPAddress(L"a@example.org\r"); }},
      {"LF in sender's name",
       [](CSMTPMessage& m, const std::string&) {
         m.m_From = CSMTPAddress(L"A\nB", L"a@example.org");
       }},
      {"LF in recipient",
       [](CSMTPMessage& m, const std::string&) {
         // Joins the valid recipient from FillPlainMessage: one bad address is enough to refuse
         // the whole message.
         m.AddRecipient(CSMTPAddress(L"b@example.org\nc@example.org"));
       }},
      {"blank in recipient",
       [](CSMTPMessage& m, const std::string&) {
         m.AddRecipient(CSMTPAddress(L"b @example.org"));
       }},
      {"LF in attachment name",
       [](CSMTPMessage& m, const std::string& f) {
         m.AddAttachment(CString((f + "/bad\nname.png").c_str()));
       }},
  };
  for (const Case& c : cases) {
    CSMTPMessage message;
    FillPlainMessage(message);
    c.spoil(message, folder);
    DWORD error = 0;
    EXPECT_FALSE(Send(server, message, error)) << c.what;
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
  }
  // Without a recipient the message is refused with the same code as one with bad header text.
  CSMTPMessage noRecipient;
  noRecipient.m_sSubject = L"Nobody";
  DWORD error = 0;
  EXPECT_FALSE(Send(server, noRecipient, error));
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  CSMTPConnection connection;
  // The port belongs to a running server, so the refusal must come from the host text. The count
  // after it covers all the refusals above, as they share this server.
  EXPECT_FALSE(connection.Connect(L"127.0.0.1\r\nRCPT TO:<x@example.org>", server.Port()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(server.MessageCount(), 0);
}

// Connection failures end Connect; failures later end SendMessage; each with
// the code that tells why.
TEST_F(SmtpTest, FailuresReportTheirCause) {
  {
    CSMTPConnection connection;
    EXPECT_FALSE(connection.Connect(L"127.0.0.1", net_test::ClosedPort()));
    EXPECT_EQ(GetLastError(), 10061u) << "closed port";
    EXPECT_FALSE(connection.IsConnected());
    // Sending after the failed Connect must report its own cause and not repeat the earlier code.
    CSMTPMessage message;
    FillPlainMessage(message);
    EXPECT_FALSE(connection.SendMessage(message));
    EXPECT_EQ(GetLastError(), 10057u) << "not connected";
  }
  {
    CSMTPConnection connection;
    // The .invalid domain is reserved and never resolves, so the port plays no part.
    EXPECT_FALSE(connection.Connect(L"gateway.invalid", 25));
    EXPECT_EQ(GetLastError(), 11001u) << "unknown host";
  }
  {
    TestServer server("smtp", {"--refuse-rcpt"});
    CSMTPMessage message;
    FillPlainMessage(message);
    DWORD error = 0;
    EXPECT_FALSE(Send(server, message, error));
    // The SMTP reply code is handed on as the error value itself.
    EXPECT_EQ(error, 550u) << "refused recipient";
    EXPECT_EQ(server.MessageCount(), 0);
  }
  {
    TestServer server("smtp", {});
    CSMTPMessage message;
    FillPlainMessage(message);
    message.AddAttachment(L"/nonexistent/frame.png");
    DWORD error = 0;
    EXPECT_FALSE(Send(server, message, error));
    // Both the folder and the file are absent, so either code is a fair answer.
    EXPECT_TRUE(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) << error;
    EXPECT_EQ(server.MessageCount(), 0);
  }
}

// A gateway that stops answering costs the stall time, then 10060: before its
// greeting the connection fails, after the message's data the sending.
TEST_F(SmtpTest, StalledGatewayEndsWithTimeout) {
  {
    TestServer server("smtp", {"--stall-greeting"});
    CSMTPConnection connection;
    // Set here because the test calls Connect itself; the second half gets its 1000 ms from Send.
    connection.SetTimeouts(1000, 1000);
    EXPECT_FALSE(connection.Connect(L"127.0.0.1", server.Port()));
    EXPECT_EQ(GetLastError(), 10060u);
  }
  {
    TestServer server("smtp", {"--stall-data"});
    CSMTPMessage message;
    FillPlainMessage(message);
    DWORD error = 0;
    EXPECT_FALSE(Send(server, message, error));
    EXPECT_EQ(error, 10060u);
  }
}

// STARTTLS is taken when offered, and a certificate that does not verify ends
// the session before anything is sent.
TEST_F(SmtpTest, StartTlsWithUntrustedCertificateIsRefused) {
  const auto [cert, key] = net_test::SelfSignedCertificate();
  TestServer server("smtp", {"--tls", cert, key});
  CSMTPConnection connection;
  connection.SetTimeouts(5000, 5000);
  // The refusal has to come from Connect: carrying on in plain text after a failed check would let
  // a message through unencrypted.
  EXPECT_FALSE(connection.Connect(L"127.0.0.1", server.Port()));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_CA);
  EXPECT_EQ(server.MessageCount(), 0);
}

}  // namespace
