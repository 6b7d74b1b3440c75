/*
 * Fetches one http or https address with libcurl and hands the answer out line by line. OpenURL
 * checks its arguments, runs the whole transfer and holds the text in memory, so ReadString works
 * on a finished buffer and never waits for the network. A failure before any status arrives, or a
 * status other than 200, throws from OpenURL itself. A failure after a 200 travels inside the
 * CInternetFile as its pending error and is thrown once the complete lines are used up. Session
 * and file share no state after OpenURL returns, so either may be closed first.
 */
#include "net/CInternetSession.h"

#include <algorithm>
#include <cstring>

#include "NetCommon.h"

namespace {

struct Transfer {
  std::string answer;
  std::size_t limit = CInternetSession::kMaxAnswer;
  bool overflow = false;
};

// Write callback of libcurl: returning fewer bytes than were offered makes libcurl stop with a
// write error. The answer never grows past the limit, so the subtraction for room cannot wrap.
// With 65,000 bytes held and 1,000 arriving, room is 536: those are kept, overflow is set and 0
// ends the transfer. An answer of exactly 65,536 bytes does not overflow.
size_t Collect(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<Transfer*>(self);
  const std::size_t n = size * count;
  const std::size_t room = transfer->limit - transfer->answer.size();
  if (n > room) {
    // Keeps what fits, then ends the transfer.
    transfer->answer.append(data, room);
    transfer->overflow = true;
    return 0;
  }
  transfer->answer.append(data, n);
  return n;
}

// The write error that Collect provokes would fall into the default branch, which is why OpenURL
// tests the overflow flag before it asks here.
DWORD ErrorOf(CURLcode code) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_URL_MALFORMAT:
      return ERROR_INTERNET_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_INTERNET_TIMEOUT;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
      return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
      return ERROR_INTERNET_CONNECTION_RESET;
    default:
      return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

// The scheme of the address, compared ignoring case.
bool HasScheme(const std::string& url, const char* scheme) {
  const std::size_t n = std::strlen(scheme);
  if (url.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = url[i];
    // Only the address is lowered, so the scheme passed in must already be lower case.
    if (((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c) != scheme[i]) return false;
  }
  return true;
}

}  // namespace

void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError, DWORD dwStatusCode) {
  auto* e = new CInternetException(dwError);
  e->m_dwContext = dwContext;
  e->m_dwStatusCode = dwStatusCode;
  throw e;
}

CInternetFile::CInternetFile(const CString& url, std::string answer, DWORD pendingError,
                             DWORD_PTR context)
    : m_url(url), m_answer(std::move(answer)), m_pendingError(pendingError), m_context(context) {}

CInternetFile::~CInternetFile() = default;

// The order of the branches decides the result. With "a\r\nb" and no pending error, three calls
// give "a", "b" and FALSE; with a pending error they give "a", then throw, and throw again on each
// later call. A line end at the very end of the answer adds no empty last line.
BOOL CInternetFile::ReadString(CString& rString) {
  if (m_closed) AfxThrowInternetException(m_context, ERROR_INTERNET_CONNECTION_ABORTED);
  const std::size_t end = m_answer.find('\n', m_position);
  std::string line;
  if (end != std::string::npos) {
    line = m_answer.substr(m_position, end - m_position);
    m_position = end + 1;
  } else if (m_pendingError != 0) {
    // A line cut off by the break is not handed out as if it were whole.
    m_position = m_answer.size();
    AfxThrowInternetException(m_context, m_pendingError);
  } else if (m_position < m_answer.size()) {
    line = m_answer.substr(m_position);
    m_position = m_answer.size();
  } else {
    rString = CString();
    return FALSE;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  rString = CString(orvex_net::FromUtf8(line).c_str());
  return TRUE;
}

void CInternetFile::Close() {
  // Lines not yet read are dropped, and ReadString throws from here on instead of reporting the
  // end of the answer.
  m_closed = true;
  m_answer.clear();
  m_position = 0;
}

CInternetSession::CInternetSession(LPCWSTR pstrAgent, DWORD_PTR dwContext, DWORD dwAccessType)
    : m_agent(pstrAgent != nullptr ? pstrAgent : L""),
      m_accessType(dwAccessType) {
  if (dwAccessType != INTERNET_OPEN_TYPE_PRECONFIG && dwAccessType != INTERNET_OPEN_TYPE_DIRECT)
    AfxThrowInternetException(dwContext, ERROR_INVALID_PARAMETER);
}

CInternetSession::~CInternetSession() { Close(); }

// Only bars further OpenURL calls; a CInternetFile already handed out owns its text and stays
// readable.
void CInternetSession::Close() { m_closed = true; }

void CInternetSession::SetTimeouts(DWORD connectMilliseconds, DWORD totalMilliseconds) {
  m_connectTimeout = connectMilliseconds;
  m_totalTimeout = totalMilliseconds;
}

CInternetFile* CInternetSession::OpenURL(LPCWSTR pstrURL, DWORD_PTR dwContext, DWORD /*dwFlags*/,
                                         LPCWSTR pstrHeaders, DWORD dwHeadersLength) {
  // The argument checks all come before the handle is created, so their throws have nothing to
  // release.
  if (pstrHeaders != nullptr && dwHeadersLength != 0)
    AfxThrowInternetException(dwContext, ERROR_INVALID_PARAMETER);
  if (m_closed) AfxThrowInternetException(dwContext, ERROR_INTERNET_CONNECTION_ABORTED);
  const std::string url = orvex_net::ToUtf8(pstrURL != nullptr ? pstrURL : L"");
  if (!HasScheme(url, "http://") && !HasScheme(url, "https://"))
    AfxThrowInternetException(dwContext, ERROR_INTERNET_UNRECOGNIZED_SCHEME);
  // Control characters, blanks and text outside ASCII never belong in an
  // address; a caller that forgot to escape a value is told so instead of
  // sending something else.
  for (char c : url) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7F) AfxThrowInternetException(dwContext, ERROR_INTERNET_INVALID_URL);
  }

  orvex_net::EnsureCurl();
  CURL* curl = curl_easy_init();
  if (curl == nullptr) AfxThrowInternetException(dwContext, ERROR_INTERNET_INTERNAL_ERROR);
  Transfer transfer;
  const std::string agent = orvex_net::ToUtf8(m_agent.GetString());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeout));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_totalTimeout));
  if (!agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
  // The pattern "*" matches each host, which switches off the proxies libcurl would otherwise take
  // from the environment.
  if (m_accessType == INTERNET_OPEN_TYPE_DIRECT) curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  // The status must be read before the cleanup, and the cleanup must precede the throws below,
  // since the handle is a raw pointer.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);

  if (status == 0)
    AfxThrowInternetException(dwContext,
                              code == CURLE_OK ? ERROR_INTERNET_INTERNAL_ERROR : ErrorOf(code));
  if (status != 200)
    AfxThrowInternetException(dwContext, ERROR_HTTP_INVALID_SERVER_RESPONSE,
                              static_cast<DWORD>(status));
  DWORD pending = 0;
  // Reached only with status 200. Overflow goes first because it also leaves code at a write
  // error.
  if (transfer.overflow) {
    pending = ERROR_INTERNET_DISCONNECTED;
  } else if (code != CURLE_OK) {
    pending = ErrorOf(code);
  }
  return new CInternetFile(CString(pstrURL), std::move(transfer.answer), pending, dwContext);
}
