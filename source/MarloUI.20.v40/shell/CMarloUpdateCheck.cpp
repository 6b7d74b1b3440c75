/*
 * Asks the update service about a newer build and stores what it answers. Query reads the install
 * facts, builds the URL, turns autodial off for the length of the request and hands each line
 * received to ApplyAnswerLine, which fills the members. InteractiveUrl goes through the same facts
 * and URL building but just returns the URL. The service address comes from the registry and has
 * to pass UpdateServiceAddress; if it does not, the URL is empty and no request is made.
 */
#include "shell/CMarloUpdateCheck.h"

#include <afxinet.h>

#include <string>

#include "CMarloApp.h"
#include "ZVKRegistryKey.h"

const wchar_t CMarloUpdateCheck::kAgent[] = L"Marlo 1.0 Check For Updates";

namespace {

const wchar_t kProductKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";
const wchar_t kUpdateService[] = L"UpdateService";
const wchar_t kInternetSettingsKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
const wchar_t kEnableAutodial[] = L"EnableAutodial";

// In milliseconds, so 10 and 30 seconds. They are shared by all instances, and SetTimeouts affects
// the queries made after it.
DWORD g_connectTimeout = 10000;
DWORD g_totalTimeout = 30000;

// The answer's keys in the order they are tried; the spelling of the first
// is the service's.
enum AnswerKey { kNewBuild, kNewBuildDate, kInfoUrl, kInfoUrlSmall, kDownloadUrl, kInfo, kCaption };
// Indexed by AnswerKey, so the two lists must keep the same order. The closing "=" is part of each
// key: it keeps "INFO_URL=" from matching an "INFO_URL_SMALL_PAGE=" line.
const wchar_t* const kAnswerKeys[] = {L"NEW_BUILD_AVAILBLE=",  L"NEW_BUILD_DATE=", L"INFO_URL=",
                                      L"INFO_URL_SMALL_PAGE=", L"DOWNLOAD_URL=",   L"INFO_STRING=",
                                      L"BUTTON_CAPTION="};

bool IsHostCharacter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
         c == L'-' || c == L'.';
}

// A value as a query carries it: UTF-8, every byte but the unreserved ones
// as %XX.
std::wstring PercentEncoded(const CZVKString& value) {
  std::wstring out;
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, value.AsWide(), -1, nullptr, 0, nullptr, nullptr);
  // The length of -1 makes the size include the terminating null, so 1 means an empty value and 0
  // a failed conversion; both give an empty result.
  if (size <= 1) return out;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, value.AsWide(), -1, bytes.data(), size, nullptr, nullptr);
  bytes.resize(static_cast<std::size_t>(size - 1));
  static const wchar_t kHex[] = L"0123456789ABCDEF";
  for (const char byte : bytes) {
    // Where char is signed, a byte above 0x7F would be negative and index outside kHex. As
    // unsigned, 0xE9 gives 14 and 9, written as %E9.
    const unsigned char c = static_cast<unsigned char>(byte);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += static_cast<wchar_t>(c);
    } else {
      out += L'%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool ReadFact(const wchar_t* name, CZVKString& value) {
  return ZVKRegistryKey::ReadString(HKEY_LOCAL_MACHINE, kProductKey, name, value);
}

}  // namespace

// Accepts a lower-case http or https scheme, a host and an optional port. The output is emptied
// first, so it stays empty whenever false is returned.
bool UpdateServiceAddress(CZVKString& address) {
  address = L"";
  CZVKString stored;
  if (!ZVKRegistryKey::ReadString(HKEY_LOCAL_MACHINE, kProductKey, kUpdateService, stored))
    return false;
  std::wstring text = stored.AsWide();
  std::size_t hostStart = 0;
  // With a start position of 0, rfind can match at the beginning alone, which makes this a prefix
  // test; 7 and 8 are the lengths of the two prefixes.
  if (text.rfind(L"http://", 0) == 0) {
    hostStart = 7;
  } else if (text.rfind(L"https://", 0) == 0) {
    hostStart = 8;
  } else {
    return false;
  }
  // Removed before the host scan, which would otherwise stop at the slash and refuse the address.
  // BuildUrl's paths bring their own leading slash.
  if (!text.empty() && text.back() == L'/') text.pop_back();
  // A host, then at most a port: anything else (a user, a path, a query, a
  // blank) is not a service address.
  std::size_t i = hostStart;
  while (i < text.size() && IsHostCharacter(text[i])) ++i;
  if (i == hostStart) return false;
  if (i < text.size()) {
    // Five digits at most keep the number at 99999 or below, so it cannot overflow before the
    // range test: 8080 passes, 70000 is refused there.
    if (text[i] != L':' || i + 1 == text.size() || text.size() - (i + 1) > 5) return false;
    long port = 0;
    for (std::size_t p = i + 1; p < text.size(); ++p) {
      if (text[p] < L'0' || text[p] > L'9') return false;
      port = port * 10 + (text[p] - L'0');
    }
    if (port < 1 || port > 65535) return false;
  }
  address = text.c_str();
  return true;
}

// Gives the earlier state in previous, with a missing value counted as off, and returns true when
// the value was changed and the write succeeded.
bool SetAutodialEnabled(bool wanted, bool& previous) {
  DWORD stored = 0;
  previous =
      ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, kInternetSettingsKey, kEnableAutodial, stored) &&
      stored != 0;
  if (previous == wanted) return false;
  return ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kInternetSettingsKey, kEnableAutodial,
                                    wanted ? 1 : 0);
}

void CMarloUpdateCheck::SetTimeouts(DWORD connectMilliseconds, DWORD totalMilliseconds) {
  g_connectTimeout = connectMilliseconds;
  g_totalTimeout = totalMilliseconds;
}

CMarloUpdateCheck::CMarloUpdateCheck() = default;

CMarloUpdateCheck::~CMarloUpdateCheck() = default;

bool CMarloUpdateCheck::ReadInstallFacts() {
  // Stops at the first fact that cannot be read; the members filled before it keep what they were
  // given.
  if (!ReadFact(L"VersionDate", m_build) || !ReadFact(L"LanguageID", m_language) ||
      !ReadFact(L"Version", m_version) || !ReadFact(L"VersionType", m_installType) ||
      !ReadFact(L"Language", m_keyLanguage)) {
    return false;
  }
  m_product = L"Marlo";
  // The stored LanguageID just has to be present: its text is replaced here by the id the core
  // reports.
  m_language.Format(L"%d", static_cast<int>(Marlo2SDK::MarloApp().LanguageId()));
  return true;
}

// The facts are percent-encoded one by one, so an "&" or a blank inside a value cannot start
// another field.
void CMarloUpdateCheck::BuildUrl(CZVKString& url, bool automatic) const {
  CZVKString service;
  if (!UpdateServiceAddress(service)) {
    url = L"";
    return;
  }
  std::wstring text = service.AsWide();
  text += automatic ? L"/sr/auto_sr.asp?product=" : L"/sr/sr.asp?product=";
  text += PercentEncoded(m_product);
  text += L"&version=" + PercentEncoded(m_version);
  text += L"&keylanguage=" + PercentEncoded(m_keyLanguage);
  text += L"&language=" + PercentEncoded(m_language);
  text += L"&installtype=" + PercentEncoded(m_installType);
  text += L"&build=" + PercentEncoded(m_build);
  url = text.c_str();
}

// The result tells whether the request was made, not whether a newer build exists; that is in the
// members ApplyAnswerLine fills.
int CMarloUpdateCheck::Query() {
  if (!ReadInstallFacts()) return 0;
  CZVKString url;
  BuildUrl(url, true);
  if (url.Length() == 0) return 0;
  // The internet library stays loaded, as the system's would.
  if (LoadLibraryW(L"wininet.dll") == nullptr) return 0;

  bool autodial = false;
  SetAutodialEnabled(false, autodial);
  bool connected = false;
  {
    CInternetSession session(kAgent, 1, INTERNET_OPEN_TYPE_PRECONFIG);
    session.SetTimeouts(g_connectTimeout, g_totalTimeout);
    // Declared outside the try so that a file whose reading threw is still closed and deleted
    // below.
    CInternetFile* file = nullptr;
    try {
      file = session.OpenURL(url.AsWide(), 1, INTERNET_FLAG_RELOAD | INTERNET_FLAG_TRANSFER_ASCII);
      connected = file != nullptr;
      CString line;
      while (file != nullptr && file->ReadString(line)) ApplyAnswerLine(CZVKString(line));
    } catch (CInternetException* error) {
      // What was read so far stays; the request was made.
      connected = true;
      // MFC throws this exception by pointer, and the handler has to release it.
      error->Delete();
    }
    if (file != nullptr) {
      file->Close();
      delete file;
    }
    session.Close();
  }
  bool ignored = false;
  // Follows the session's end. If autodial was on, this turns it back on; if it was off, the first
  // call wrote nothing and neither does this one.
  SetAutodialEnabled(autodial, ignored);
  return connected ? 1 : 0;
}

// False covers both a missing install fact and a refused service address; url is empty in either
// case.
bool CMarloUpdateCheck::InteractiveUrl(CZVKString& url) {
  if (!ReadInstallFacts()) {
    url = L"";
    return false;
  }
  BuildUrl(url, false);
  return url.Length() > 0;
}

// Takes one line of the answer and stores the value of the first key found; a line with none of
// the keys is ignored.
void CMarloUpdateCheck::ApplyAnswerLine(const CZVKString& line) {
  for (int key = kNewBuild; key <= kCaption; ++key) {
    const wchar_t* name = kAnswerKeys[key];
    if (line.Find(name) < 0) continue;
    const int keyLength = static_cast<int>(std::wstring(name).size());
    // The cut is made at the key's length from the start of the line, so the key is expected to
    // stand first: "DOWNLOAD_URL=abc" has a 13-character key and leaves "abc".
    const CZVKString value(line.PointerAt(keyLength), line.Length() - keyLength);
    switch (key) {
      case kNewBuild:
        // A 0 does not clear the flag; it leaves m_newBuild as it was.
        if (value.ToInt() != 0) m_newBuild = 1;
        break;
      case kNewBuildDate:
        m_newBuildDate = value;
        break;
      case kInfoUrl:
        m_infoUrl = value;
        break;
      case kInfoUrlSmall:
        m_infoUrlSmallPage = value;
        break;
      case kDownloadUrl:
        m_downloadUrl = value;
        break;
      case kInfo:
        m_infoString = value;
        break;
      case kCaption:
        m_buttonCaption = value;
        break;
    }
    return;
  }
}
