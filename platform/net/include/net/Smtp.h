#pragma once

// A small SMTP kit over libcurl: one message with one text part and any number
// of attached files, sent to a gateway without authentication.
//
//   CSMTPMessage message;
//   message.AddRecipient(CSMTPAddress(L"me@example.org"));
//   message.m_From = CSMTPAddress(L"render@example.org");
//   message.m_sSubject = L"Frame 4";
//   message.AddTextBody(L"...");
//   message.AddAttachment(L"/renders/frame0004.png");
//   CSMTPConnection connection;
//   if (!connection.Connect(L"mail.example.org", 25)) { ... GetLastError() ... }
//   if (!connection.SendMessage(message)) { ... GetLastError() ... }
//
// The message goes out as multipart/mixed: the text as UTF-8, each file in
// base64 under its file name. Subject and display names outside ASCII become
// RFC 2047 words. STARTTLS is used when the gateway offers it, and then the
// gateway's certificate must verify.
//
// Failures return FALSE and leave the reason in the thread's last error:
//   10061 the gateway refused the connection, 10060 it did not answer in time
//   (connecting or during the exchange), 11001 its name does not resolve,
//   10054 / 10053 the connection broke; a reply code 400-599 when the gateway
//   refused a step of the exchange (a recipient, the message);
//   ERROR_INVALID_PARAMETER header text (address, name, subject, file name) holding
//   a CR, LF or another control character, or no recipient;
//   ERROR_INTERNET_INVALID_CA / ERROR_INTERNET_SECURITY_CHANNEL_ERROR the TLS
//   session could not be set up safely; a file error when an attachment cannot
//   be read.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "mfc/CString.h"
#include "net/InternetErrors.h"

class ORVEX_EXPORT CSMTPAddress {
 public:
  CSMTPAddress() = default;
  explicit CSMTPAddress(const CString& address) : m_sEmailAddress(address) {}
  CSMTPAddress(const CString& friendlyName, const CString& address)
      : m_sFriendlyName(friendlyName), m_sEmailAddress(address) {}

  // "Name <address>" or the bare address; empty for an empty address.
  CString GetRegularFormat() const;

  CString m_sFriendlyName;
  CString m_sEmailAddress;
};

// One part of a message: text, or a file attached under its file name.
class ORVEX_EXPORT CSMTPBodyPart {
 public:
  CSMTPBodyPart() = default;

  void SetText(const CString& text) { m_sText = text; }
  const CString& GetText() const { return m_sText; }
  // The file is read when the message is sent.
  void SetFilename(const CString& path) { m_sFilename = path; }
  const CString& GetFilename() const { return m_sFilename; }
  // The last component of the path ('/' or '\' separated).
  CString GetTitle() const;
  bool IsAttachment() const { return !m_sFilename.IsEmpty(); }

 private:
  CString m_sText;
  CString m_sFilename;
};

class ORVEX_EXPORT CSMTPMessage {
 public:
  CSMTPMessage();
  ~CSMTPMessage();
  CSMTPMessage(const CSMTPMessage&) = delete;
  CSMTPMessage& operator=(const CSMTPMessage&) = delete;

  // Every recipient is a "To" recipient; returns its index.
  int AddRecipient(const CSMTPAddress& recipient);
  int GetNumberOfRecipients() const { return static_cast<int>(m_recipients.size()); }
  const CSMTPAddress& GetRecipient(int index) const { return m_recipients.at(index); }

  // The text part; a second call replaces the text.
  void AddTextBody(const CString& text);
  // Attaches the file at the path; returns the part's index.
  int AddAttachment(const CString& path);
  int GetNumberOfAttachments() const { return static_cast<int>(m_attachments.size()); }

  // The message as it goes on the wire (CRLF line ends, no dot-stuffing), the
  // date taken now. FALSE with the last error set as SendMessage would fail.
  BOOL Compose(std::string& text) const;

  CSMTPAddress m_From;
  CString m_sSubject;

 private:
  std::vector<CSMTPAddress> m_recipients;
  CSMTPBodyPart m_body;
  std::vector<CSMTPBodyPart> m_attachments;
};

class ORVEX_EXPORT CSMTPConnection {
 public:
  CSMTPConnection();
  ~CSMTPConnection();
  CSMTPConnection(const CSMTPConnection&) = delete;
  CSMTPConnection& operator=(const CSMTPConnection&) = delete;

  // Opens the SMTP session: connects, greets, switches to TLS when offered.
  // No authentication. FALSE with the last error set; the connection is then
  // closed. A gateway name with a control character is refused
  // (ERROR_INVALID_PARAMETER).
  BOOL Connect(LPCWSTR host, int port = 25);
  // Sends the message over the open session. FALSE with the last error set.
  BOOL SendMessage(const CSMTPMessage& message);
  void Disconnect();
  BOOL IsConnected() const { return m_connected; }

  // Milliseconds allowed for connecting (10 s) and for any stall of the
  // exchange afterwards (30 s: an exchange that moves no byte for that long
  // ends with 10060). The stall is measured in whole seconds, at least one.
  void SetTimeouts(DWORD connectMilliseconds, DWORD stallMilliseconds);

 private:
  struct Session;
  std::unique_ptr<Session> m_session;
  bool m_connected = false;
  DWORD m_connectTimeout = 10000;
  DWORD m_stallTimeout = 30000;
};
