#pragma once

// The update check: asks the update service whether a newer build exists and
// builds the address of its interactive update page. The service is a
// setting, HKEY_LOCAL_MACHINE "...\Version 2.0x64\" "UpdateService": an
// http:// or https:// address of a host, a port allowed, nothing else (no
// user, path or query); none ships, and without a usable one nothing is sent.
// The installation facts that describe the product (VersionDate, LanguageID,
// Version, VersionType, Language) come from the same key; their values are
// percent-encoded (UTF-8) into the request.
//
// While the query runs the system's automatic dial-up is switched off, so
// that the check never dials by itself; its previous state comes back after.
// Answer addresses are stored, never opened.

#include <windows.h>

#include "CZVKString.h"

class CMarloUpdateCheck {
 public:
  CMarloUpdateCheck();
  ~CMarloUpdateCheck();
  CMarloUpdateCheck(const CMarloUpdateCheck&) = delete;
  CMarloUpdateCheck& operator=(const CMarloUpdateCheck&) = delete;

  // Reads "VersionDate", "LanguageID", "Version", "VersionType" and
  // "Language" in that order; false at the first missing one. Then the
  // product is "Marlo" and the language the UI language id ("%d").
  bool ReadInstallFacts();
  // The request address: the service, "/sr/auto_sr.asp?product=" (automatic)
  // or "/sr/sr.asp?product=", then the facts. Empty without a usable service.
  void BuildUrl(CZVKString& url, bool automatic) const;
  // Runs the automatic request and reads the answer into the record: 1 when
  // the request was made (also when it failed on the way: what was read
  // stays), 0 when it did not start (no facts, no service, no internet
  // library, no connection).
  int Query();
  // The interactive page's address; false when there is none.
  bool InteractiveUrl(CZVKString& url);

  // Applies one answer line: the first key of the answer table that occurs
  // anywhere in it decides, its value being the last (line length - key
  // length) characters of the line.
  void ApplyAnswerLine(const CZVKString& line);

  // ---- The answer as read
  bool NewBuildAvailable() const { return m_newBuild != 0; }
  const CZVKString& NewBuildDate() const { return m_newBuildDate; }
  const CZVKString& InfoString() const { return m_infoString; }
  const CZVKString& ButtonCaption() const { return m_buttonCaption; }
  const CZVKString& InfoUrl() const { return m_infoUrl; }
  const CZVKString& InfoUrlSmallPage() const { return m_infoUrlSmallPage; }
  const CZVKString& DownloadUrl() const { return m_downloadUrl; }

  // The agent the request names.
  static const wchar_t kAgent[];
  // Milliseconds for connecting and for the whole answer (10 s, 30 s);
  // tests shorten them.
  static void SetTimeouts(DWORD connectMilliseconds, DWORD totalMilliseconds);

 private:
  BYTE m_newBuild = 0;
  CZVKString m_newBuildDate;
  CZVKString m_infoString;
  CZVKString m_buttonCaption;
  CZVKString m_build;
  CZVKString m_language;
  CZVKString m_keyLanguage;
  CZVKString m_product;
  CZVKString m_version;
  CZVKString m_installType;
  CZVKString m_infoUrl;
  CZVKString m_infoUrlSmallPage;
  CZVKString m_downloadUrl;
  CZVKString m_spare;
};

// The usable update service, "http://host[:port]" or "https://host[:port]"
// as stored (a trailing '/' dropped); false, and the text empty, when the
// setting is missing or names anything else.
bool UpdateServiceAddress(CZVKString& address);

// Reads the DWORD "EnableAutodial" of HKEY_CURRENT_USER
// "Software\Microsoft\Windows\CurrentVersion\Internet Settings" into
// previous (false when missing) and writes the wanted flag (0 or 1) when it
// differs; true when it wrote.
bool SetAutodialEnabled(bool wanted, bool& previous);
