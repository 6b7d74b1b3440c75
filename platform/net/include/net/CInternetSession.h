#pragma once

// MFC's internet session, as far as a program reads a small text answer from
// an address: OpenURL fetches the answer, ReadString hands it out by lines.
//
//   CInternetSession session(L"Agent", 1, INTERNET_OPEN_TYPE_PRECONFIG);
//   CInternetFile* file = session.OpenURL(url, 1, INTERNET_FLAG_RELOAD |
//   INTERNET_FLAG_TRANSFER_ASCII); CString line; while (file->ReadString(line)) ... file->Close();
//   delete file; session.Close();
//
// Failures throw a heap CInternetException (caught by pointer, ended with
// Delete()). Only http and https addresses are fetched; redirects are not
// followed; connecting may take 10 s and the whole answer 30 s; an https
// server's certificate must verify. An answer other than status 200 fails in
// OpenURL (ERROR_HTTP_INVALID_SERVER_RESPONSE). At most 64 KiB are read: the
// lines within them are handed out, then ReadString throws
// (ERROR_INTERNET_DISCONNECTED); so does it, after the lines received, when
// the transfer broke off midway.

#include <windows.h>

#include <cstddef>
#include <string>

#include "mfc/CException.h"
#include "mfc/CString.h"
#include "net/InternetErrors.h"

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD INTERNET_FLAG_TRANSFER_ASCII = 0x00000001;
constexpr DWORD INTERNET_FLAG_TRANSFER_BINARY = 0x00000002;
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000;
constexpr DWORD INTERNET_FLAG_DONT_CACHE = 0x04000000;
constexpr DWORD INTERNET_FLAG_NO_AUTO_REDIRECT = 0x00200000;

class ORVEX_EXPORT CInternetException : public CException {
 public:
  explicit CInternetException(DWORD dwError) : m_dwError(dwError) {}

  DWORD_PTR m_dwContext = 0;
  DWORD m_dwError;
  // The HTTP status of an answer other than 200, else 0.
  DWORD m_dwStatusCode = 0;
};

[[noreturn]] ORVEX_EXPORT void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError = 0,
                                                         DWORD dwStatusCode = 0);

// The answer of one address, read by lines.
class ORVEX_EXPORT CInternetFile {
 public:
  ~CInternetFile();
  CInternetFile(const CInternetFile&) = delete;
  CInternetFile& operator=(const CInternetFile&) = delete;

  // The next line without its line end ("\n" or "\r\n"), read as UTF-8.
  // FALSE at the end of the answer; throws when the answer broke off (see
  // above) once the lines before the break are read.
  BOOL ReadString(CString& rString);
  void Close();
  const CString& GetFileURL() const { return m_url; }

 private:
  friend class CInternetSession;
  CInternetFile(const CString& url, std::string answer, DWORD pendingError, DWORD_PTR context);

  CString m_url;
  std::string m_answer;
  std::size_t m_position = 0;
  // The failure to report once the answer's lines are read; 0 for none.
  DWORD m_pendingError;
  DWORD_PTR m_context;
  bool m_closed = false;
};

class ORVEX_EXPORT CInternetSession {
 public:
  // The access type: PRECONFIG takes the system's proxy settings (the usual
  // proxy variables of the environment), DIRECT uses none. Flags and proxy
  // names beyond these are not offered.
  explicit CInternetSession(LPCWSTR pstrAgent = nullptr, DWORD_PTR dwContext = 1,
                            DWORD dwAccessType = INTERNET_OPEN_TYPE_PRECONFIG);
  virtual ~CInternetSession();
  CInternetSession(const CInternetSession&) = delete;
  CInternetSession& operator=(const CInternetSession&) = delete;

  // Fetches the address (printable ASCII: values escaped) and returns its answer for reading (the
  // caller deletes it). Headers are not offered (null, length 0); the flags ask for a fresh answer
  // and a text or binary transfer, which this session always gives; a redirect is taken as an
  // answer other than 200.
  CInternetFile* OpenURL(LPCWSTR pstrURL, DWORD_PTR dwContext = 1,
                         DWORD dwFlags = INTERNET_FLAG_TRANSFER_ASCII,
                         LPCWSTR pstrHeaders = nullptr, DWORD dwHeadersLength = 0);
  void Close();

  // Milliseconds for connecting (10 s) and for the whole answer (30 s); for
  // tests.
  void SetTimeouts(DWORD connectMilliseconds, DWORD totalMilliseconds);
  // The largest answer read, 64 KiB; for tests.
  static constexpr std::size_t kMaxAnswer = 64 * 1024;

 private:
  CString m_agent;
  DWORD m_accessType;
  DWORD m_connectTimeout = 10000;
  DWORD m_totalTimeout = 30000;
  bool m_closed = false;
};
