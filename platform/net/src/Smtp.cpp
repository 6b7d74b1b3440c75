/*
 * Builds a MIME message in memory and sends it to an SMTP gateway through one libcurl handle.
 * Connect opens the session with a NOOP and keeps the handle in a Session; SendMessage has Compose
 * check the header text, read the attachments and write the whole message, then uploads the result
 * over the same handle. Nothing of a message reaches the gateway unless Compose succeeds. The
 * libcurl callbacks find the upload and the stall clock through a raw Session pointer, so the
 * Session must outlive each exchange. Failures end up as a code in the thread's last error.
 */
#include "net/Smtp.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>

#include "NetCommon.h"

using orvex_net::ToUtf8;

namespace {

// Control characters (C0, DEL, C1): in header text they would end the header
// or start another, so such text is refused, never cleaned.
bool HasControlCharacter(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    const wchar_t c = text[i];
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  }
  return false;
}

// An address as the envelope and the headers carry it: printable ASCII
// without blanks or angle brackets.
bool IsUsableAddress(const CString& address) {
  if (address.IsEmpty()) return false;
  for (int i = 0; i < address.GetLength(); ++i) {
    const wchar_t c = address[i];
    // A comma or a quote is refused too, because the To header separates its mailboxes with commas
    // and quotes display names.
    if (c <= 0x20 || c >= 0x7F || c == L'<' || c == L'>' || c == L',' || c == L'"') return false;
  }
  return true;
}

bool IsAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each 3 bytes become 4 characters of 6 bits, and a remainder of 1 or 2 bytes is padded with "=".
// "Man" gives "TWFu", "Ma" gives "TWE=" and "M" gives "TQ==". For "M", v is 0x4D0000, whose top
// two groups are 19 and 16, hence T and Q.
std::string Base64(const std::string& data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(data[i]) << 16) |
                       (static_cast<unsigned char>(data[i + 1]) << 8) |
                       static_cast<unsigned char>(data[i + 2]);
    out += kBase64[v >> 18];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += kBase64[v & 63];
  }
  if (i < data.size()) {
    unsigned v = static_cast<unsigned char>(data[i]) << 16;
    if (i + 1 < data.size()) v |= static_cast<unsigned char>(data[i + 1]) << 8;
    out += kBase64[v >> 18];
    out += kBase64[(v >> 12) & 63];
    out += i + 1 < data.size() ? kBase64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Base64 in lines of 76 characters, each ended with CRLF.
std::string Base64Lines(const std::string& data) {
  // A full line carries 57 bytes of data. 100 bytes encode to 136 characters, so the lines have 76
  // and 60; empty data gives no line at all.
  const std::string encoded = Base64(data);
  std::string out;
  for (std::size_t i = 0; i < encoded.size(); i += 76) {
    out += encoded.substr(i, 76);
    out += "\r\n";
  }
  return out;
}

// Header text outside ASCII as RFC 2047 words, each short enough for a line,
// split between characters and folded onto lines of their own.
std::string EncodedWords(const std::string& utf8) {
  std::string out;
  std::size_t start = 0;
  while (start < utf8.size()) {
    // 39 bytes encode to 52 characters, and the 12 of the frame make a word of 64, within the 75
    // that RFC 2047 allows. The loop below steps back while the cut would fall on a UTF-8
    // continuation byte. With 20 two-byte characters, 40 bytes in all, the end moves from 39 to 38
    // and the second word carries the last character. This relies on well-formed UTF-8, which
    // ToUtf8 delivers.
    std::size_t end = std::min(start + 39, utf8.size());
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + Base64(utf8.substr(start, end - start)) + "?=";
    start = end;
  }
  return out;
}

// Expects text already checked for control characters: ASCII passes through unchanged, so a line
// end in it would end the header.
std::string HeaderText(const CString& text) {
  const std::string utf8 = ToUtf8(text.GetString());
  return IsAscii(utf8) ? utf8 : EncodedWords(utf8);
}

std::string MailboxText(const CSMTPAddress& address) {
  const std::string mailbox = "<" + ToUtf8(address.m_sEmailAddress.GetString()) + ">";
  if (address.m_sFriendlyName.IsEmpty()) return mailbox;
  const std::string name = ToUtf8(address.m_sFriendlyName.GetString());
  // An encoded word must not stand inside quotes, so a name outside ASCII takes this branch and
  // skips the quoting below.
  if (!IsAscii(name)) return EncodedWords(name) + " " + mailbox;
  std::string quoted = "\"";
  // Quotes and backslashes are escaped, otherwise a quote within the name would end the quoted
  // string early.
  for (char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\" " + mailbox;
}

// The date as RFC 5322 writes it, in local time with its offset; English
// names whatever the locale.
std::string MessageDate() {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Seconds east of UTC become minutes. For -12600 the offset is -210, printed as a minus sign,
  // 210 / 60 = 03 and 210 % 60 = 30, so "-0330". The sign is printed separately, hence the
  // absolute values.
  const long offset = local.tm_gmtoff / 60;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %d %s %d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday],
                local.tm_mday, kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour,
                local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', std::labs(offset) / 60,
                std::labs(offset) % 60);
  return text;
}

// A boundary that cannot occur in base64 text ("=_" is no base64).
std::string NewBoundary() {
  // The counter keeps two boundaries apart when both are made within the same clock tick, also
  // across threads.
  static std::atomic<unsigned> counter{0};
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  char text[80];
  std::snprintf(text, sizeof text, "=_orvex_%llx_%x", static_cast<unsigned long long>(ticks),
                counter.fetch_add(1));
  return text;
}

std::string ContentTypeOf(const std::wstring& title) {
  // Only the text after the last dot counts, in any ASCII case: "a.b.PNG" is a PNG image. A title
  // without a dot, or ending in one, falls through to the general binary type.
  const std::size_t dot = title.rfind(L'.');
  std::wstring ext = dot == std::wstring::npos ? L"" : title.substr(dot + 1);
  for (wchar_t& c : ext) c = (c >= L'A' && c <= L'Z') ? c - L'A' + L'a' : c;
  if (ext == L"png") return "image/png";
  if (ext == L"jpg" || ext == L"jpeg") return "image/jpeg";
  if (ext == L"bmp") return "image/bmp";
  if (ext == L"tif" || ext == L"tiff") return "image/tiff";
  return "application/octet-stream";
}

// The file-name parameters: quoted when plain ASCII, else the RFC 2231 form
// beside an encoded word for older readers.
std::string FileNameParameters(const std::string& utf8, const char* parameter) {
  // Exactly one form is returned. "a b.png" with parameter "name" gives name="a b.png", while a
  // quote, a backslash or a byte from 0x80 up selects the percent-encoded form, where a blank
  // becomes %20 and the two bytes of a small e with acute become %C3%A9.
  bool plain = true;
  for (char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 || c == '"' || c == '\\') plain = false;
  }
  if (plain) return std::string(parameter) + "=\"" + utf8 + "\"";
  std::string out = std::string(parameter) + "*=UTF-8''";
  static const char kHex[] = "0123456789ABCDEF";
  for (char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    // The punctuation listed may stand unescaped in an RFC 2231 value. strchr would also match a
    // NUL, which the control character check in Compose keeps out of titles.
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
        std::strchr("!#$&+-.^_`|~", c) != nullptr) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

// Reads a whole file; FALSE with the system's error.
bool ReadWholeFile(const CString& path, std::string& data) {
  HANDLE file = CreateFileW(path.GetString(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  data.clear();
  char buffer[65536];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr)) {
      // The error is saved because closing the handle may replace it, and Compose passes it on to
      // the caller.
      const DWORD error = GetLastError();
      CloseHandle(file);
      SetLastError(error);
      return false;
    }
    // A successful read of 0 bytes marks the end of the file; an empty file is therefore a valid
    // attachment with empty data.
    if (read == 0) break;
    data.append(buffer, read);
  }
  CloseHandle(file);
  return true;
}

}  // namespace

CString CSMTPAddress::GetRegularFormat() const {
  if (m_sEmailAddress.IsEmpty()) return CString();
  if (m_sFriendlyName.IsEmpty()) return m_sEmailAddress;
  CString text = m_sFriendlyName;
  text += L" <";
  text += m_sEmailAddress;
  text += L">";
  return text;
}

CString CSMTPBodyPart::GetTitle() const {
  const std::wstring path = m_sFilename.GetString();
  // Both separators are accepted, so "C:\out\a.png" and "/out/a.png" both give "a.png". A path
  // ending in a separator gives an empty title, which Compose refuses.
  const std::size_t slash = path.find_last_of(L"/\\");
  return CString(slash == std::wstring::npos ? path.c_str() : path.c_str() + slash + 1);
}

CSMTPMessage::CSMTPMessage() = default;
CSMTPMessage::~CSMTPMessage() = default;

int CSMTPMessage::AddRecipient(const CSMTPAddress& recipient) {
  m_recipients.push_back(recipient);
  return static_cast<int>(m_recipients.size()) - 1;
}

void CSMTPMessage::AddTextBody(const CString& text) { m_body.SetText(text); }

int CSMTPMessage::AddAttachment(const CString& path) {
  CSMTPBodyPart part;
  part.SetFilename(path);
  m_attachments.push_back(part);
  return static_cast<int>(m_attachments.size()) - 1;
}

// Works in three stages: check the header text, read the files, then write the message. The output
// string is assigned only at the end, so on failure the caller's text is unchanged. The body text
// is not checked for control characters, since base64 keeps it from being read as message
// structure. All attachments are in memory at once, raw and encoded.
BOOL CSMTPMessage::Compose(std::string& text) const {
  // Every piece of header text is checked before anything is built.
  bool usable = !m_recipients.empty() && !HasControlCharacter(m_sSubject) &&
                !HasControlCharacter(m_From.m_sFriendlyName) &&
                (m_From.m_sEmailAddress.IsEmpty() || IsUsableAddress(m_From.m_sEmailAddress));
  for (const CSMTPAddress& to : m_recipients) {
    usable =
        usable && IsUsableAddress(to.m_sEmailAddress) && !HasControlCharacter(to.m_sFriendlyName);
  }
  for (const CSMTPBodyPart& part : m_attachments) {
    usable = usable && !part.GetTitle().IsEmpty() && !HasControlCharacter(part.GetTitle());
  }
  if (!usable) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }

  // Reading comes before writing, so a missing file ends the call with the file error that
  // ReadWholeFile left. The entries stay in the order of m_attachments, and the loop below pairs
  // the two by index.
  std::vector<std::string> files;
  for (const CSMTPBodyPart& part : m_attachments) {
    std::string data;
    if (!ReadWholeFile(part.GetFilename(), data)) return FALSE;
    files.push_back(std::move(data));
  }

  const std::string boundary = NewBoundary();
  std::string out;
  out += "Date: " + MessageDate() + "\r\n";
  // A sender is optional: without an address the header is left out, and SendMessage gives the
  // gateway the empty return path "<>".
  if (!m_From.m_sEmailAddress.IsEmpty()) out += "From: " + MailboxText(m_From) + "\r\n";
  out += "To: ";
  for (std::size_t i = 0; i < m_recipients.size(); ++i) {
    // Each further mailbox goes on a folded line; the leading blank marks it as a continuation of
    // the To header.
    out += (i == 0 ? "" : ",\r\n ") + MailboxText(m_recipients[i]);
  }
  out += "\r\n";
  if (!m_sSubject.IsEmpty()) out += "Subject: " + HeaderText(m_sSubject) + "\r\n";
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
  out += "\r\n";
  out += "This is a multi-part message in MIME format.\r\n";
  // An empty text is skipped when there are attachments. With neither, an empty text part is still
  // written, because a multipart message needs at least one part.
  if (!m_body.GetText().IsEmpty() || m_attachments.empty()) {
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += Base64Lines(ToUtf8(m_body.GetText().GetString()));
  }
  for (std::size_t i = 0; i < m_attachments.size(); ++i) {
    const CString title = m_attachments[i].GetTitle();
    const std::string name = ToUtf8(title.GetString());
    out += "--" + boundary + "\r\n";
    out += "Content-Type: " + ContentTypeOf(title.GetString()) + "; " +
           FileNameParameters(name, "name") + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; " + FileNameParameters(name, "filename") + "\r\n\r\n";
    out += Base64Lines(files[i]);
  }
  // The trailing "--" marks the last boundary. Each boundary starts on a line of its own because
  // the text before it, including what Base64Lines returns, ends in CRLF or is empty.
  out += "--" + boundary + "--\r\n";
  text = std::move(out);
  return TRUE;
}

// ---- the connection

struct CSMTPConnection::Session {
  // Owned by the Session and released in its destructor. libcurl holds the address of this object
  // for its callbacks, so the object lives on the heap and is not copied.
  CURL* curl = nullptr;
  std::string url;
  // The upload in progress.
  const std::string* upload = nullptr;
  // Offset of the next byte to hand out; SendMessage sets it back to 0 for each message.
  std::size_t uploaded = 0;
  // Stall watch: the bytes moved so far and when they last changed.
  curl_off_t moved = -1;
  std::chrono::steady_clock::time_point lastMove;
  std::chrono::milliseconds stall{30000};
  // Tells a stop caused by the stall watch from other callback aborts, so that ErrorOf can report
  // 10060.
  bool stalled = false;

  ~Session() {
    if (curl != nullptr) curl_easy_cleanup(curl);
  }

  // Hands libcurl the next piece of the message, at most as much as its buffer takes. Once all is
  // handed out it returns 0, which libcurl takes as the end of the upload.
  static size_t Read(char* buffer, size_t size, size_t count, void* self) {
    auto* session = static_cast<Session*>(self);
    const std::size_t left = session->upload->size() - session->uploaded;
    const std::size_t n = std::min(left, size * count);
    std::memcpy(buffer, session->upload->data() + session->uploaded, n);
    session->uploaded += n;
    return n;
  }

  // Claims all bytes as taken: a smaller count would fail the exchange, and without a callback
  // libcurl would write the gateway's text to standard output.
  static size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

  // Ends an exchange that has moved no byte for the stall time. libcurl's
  // own low-speed check does not watch every step of the dialogue.
  static int Progress(void* self, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* session = static_cast<Session*>(self);
    const auto now = std::chrono::steady_clock::now();
    // Both directions count, so a reply restarts the clock just as sent data does. Since moved
    // starts at -1, the first call always sets the clock. With a stall time of 30 s, an unchanged
    // sum fails the exchange on the first call made 30 s or more after the last change; returning
    // 1 makes libcurl abort.
    if (dlnow + ulnow != session->moved) {
      session->moved = dlnow + ulnow;
      session->lastMove = now;
      return 0;
    }
    if (now - session->lastMove >= session->stall) {
      session->stalled = true;
      return 1;
    }
    return 0;
  }

  // Runs one exchange; FALSE with the last error set.
  BOOL Perform() {
    // The watch is reset for each exchange, otherwise the idle time between Connect and
    // SendMessage would count as a stall.
    moved = -1;
    lastMove = std::chrono::steady_clock::now();
    stalled = false;
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) return TRUE;
    SetLastError(ErrorOf(code));
    return FALSE;
  }

  // Must run before the handle is used again, as it reads the reply code and socket error of the
  // last exchange. Failures of name, time, connection and TLS are decided by the libcurl code
  // alone or with the socket error. For the rest a refusing reply wins, such as 550 for a
  // recipient, then the socket error. After a last reply of 250 the range test fails and the
  // socket error decides.
  DWORD ErrorOf(CURLcode code) const {
    long reply = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
    long osError = 0;
    curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osError);
    switch (code) {
      case CURLE_COULDNT_RESOLVE_HOST:
        return 11001;
      case CURLE_OPERATION_TIMEDOUT:
        return 10060;
      case CURLE_ABORTED_BY_CALLBACK:
        return stalled ? 10060 : ERROR_INTERNET_INTERNAL_ERROR;
      case CURLE_COULDNT_CONNECT: {
        const DWORD socketCode = orvex_net::WinSockCodeOfErrno(osError);
        // A failed connect without a known socket error counts as refused.
        return socketCode != 0 ? socketCode : 10061;
      }
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CACERT_BADFILE:
      case CURLE_SSL_ISSUER_ERROR:
        return ERROR_INTERNET_INVALID_CA;
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_USE_SSL_FAILED:
      case CURLE_SSL_CERTPROBLEM:
        return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
      default:
        break;
    }
    // The gateway refused a step: its reply code tells which way.
    if (reply >= 400 && reply <= 599) return static_cast<DWORD>(reply);
    const DWORD socketCode = orvex_net::WinSockCodeOfErrno(osError);
    if (socketCode != 0) return socketCode;
    if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING)
      return 10054;
    return ERROR_INTERNET_INTERNAL_ERROR;
  }
};

CSMTPConnection::CSMTPConnection() = default;
CSMTPConnection::~CSMTPConnection() { Disconnect(); }

// Takes effect at the next Connect, which copies both values into the new session; one already
// open keeps its own.
void CSMTPConnection::SetTimeouts(DWORD connectMilliseconds, DWORD stallMilliseconds) {
  m_connectTimeout = connectMilliseconds;
  m_stallTimeout = stallMilliseconds;
}

BOOL CSMTPConnection::Connect(LPCWSTR host, int port) {
  // An open session is always given up first, even if the arguments turn out to be unusable.
  Disconnect();
  const CString hostName = host != nullptr ? host : L"";
  // A slash would end the host part of the URL built below, and an "@" would turn the text before
  // it into a user name.
  if (hostName.IsEmpty() || HasControlCharacter(hostName) || hostName.Find(L'/') >= 0 ||
      hostName.Find(L'@') >= 0 || port <= 0 || port > 65535) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  orvex_net::EnsureCurl();
  auto session = std::make_unique<Session>();
  session->curl = curl_easy_init();
  if (session->curl == nullptr) {
    SetLastError(ERROR_INTERNET_INTERNAL_ERROR);
    return FALSE;
  }
  std::string name = ToUtf8(hostName.GetString());
  if (name.find(':') != std::string::npos) name = "[" + name + "]";
  session->url = "smtp://" + name + ":" + std::to_string(port);
  // At least 1 ms, since with 0 a second progress call without movement would already end the
  // exchange.
  session->stall = std::chrono::milliseconds(std::max<DWORD>(m_stallTimeout, 1));
  CURL* curl = session->curl;
  curl_easy_setopt(curl, CURLOPT_URL, session->url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Asks for STARTTLS but goes on in plain text if the gateway does not offer it. Once TLS is
  // used, the two checks below apply.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeout));
  // Each wait for a reply of the gateway; the progress watch below covers
  // the data it is sent.
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                   static_cast<long>(std::max<DWORD>((m_stallTimeout + 999) / 1000, 1)));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Session::Discard);
  // Progress is called only when this is switched off, so the stall watch depends on it.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Session::Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, session.get());
  // The greeting, EHLO and STARTTLS when offered, then a NOOP; libcurl keeps
  // the session open for the message.
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
  // On failure the local session is destroyed with its handle, and m_session stays empty after the
  // Disconnect above.
  if (!session->Perform()) return FALSE;
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
  // Only the owning pointer moves; the Session keeps its address, so the pointer given to libcurl
  // stays valid.
  m_session = std::move(session);
  m_connected = true;
  return TRUE;
}

BOOL CSMTPConnection::SendMessage(const CSMTPMessage& message) {
  // The flag records that Connect succeeded and is cleared only by Disconnect, so it remains set
  // after a failed send.
  if (!m_connected) {
    SetLastError(10057);  // not connected
    return FALSE;
  }
  std::string text;
  if (!message.Compose(text)) return FALSE;
  CURL* curl = m_session->curl;
  const std::string from = "<" + ToUtf8(message.m_From.m_sEmailAddress.GetString()) + ">";
  // libcurl does not copy this list, so it must live until the exchange is over. The recipients
  // come from the same list Compose has checked, so none is empty or breaks the brackets.
  curl_slist* recipients = nullptr;
  for (int i = 0; i < message.GetNumberOfRecipients(); ++i) {
    const std::string to = "<" + ToUtf8(message.GetRecipient(i).m_sEmailAddress.GetString()) + ">";
    recipients = curl_slist_append(recipients, to.c_str());
  }
  // The upload points at the local text, which is valid only during this call; the pointer is
  // cleared again below.
  m_session->upload = &text;
  m_session->uploaded = 0;
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Session::Read);
  curl_easy_setopt(curl, CURLOPT_READDATA, m_session.get());
  // The exact size lets libcurl announce it to gateways that support the SIZE extension.
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));
  const BOOL sent = m_session->Perform();
  // Saved before the handle is tidied up and set again at the end, because the calls in between
  // may change the last error.
  const DWORD error = GetLastError();
  // The handle must let go of the list before it is freed, since the same handle serves the next
  // message.
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
  curl_slist_free_all(recipients);
  m_session->upload = nullptr;
  SetLastError(error);
  return sent;
}

// May be called without an open session; Connect and the destructor both rely on that.
void CSMTPConnection::Disconnect() {
  // Cleaning the handle up sends QUIT on a session still open.
  m_session.reset();
  m_connected = false;
}
