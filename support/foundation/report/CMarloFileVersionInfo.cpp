/*
 * Reads the version resource of a file into a fixed record and an array of texts, which the
 * getters then serve without opening the file again. Create clears both, loads the resource into a
 * temporary block, copies the fixed part, chooses one translation and queries each standard text
 * under it. CreateFromModule finds the path and hands over to Create. What could not be read stays
 * zero or empty.
 */
#include "report/CMarloFileVersionInfo.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "mfc/CException.h"

namespace {

// In the order of the enum Text: Create stores the text found under name i in m_texts[i], so both
// lists must change together.
const wchar_t* const kTextNames[CMarloFileVersionInfo::kTextCount] = {
    L"CompanyName",  L"FileDescription", L"FileVersion", L"InternalName",
    L"LegalCopyright", L"OriginalFileName", L"ProductName", L"ProductVersion",
    L"Comments",     L"LegalTrademarks", L"PrivateBuild", L"SpecialBuild"};

// High 0x00020005 and low 0x0001000A give 2, 5, 1 and 10 for parts 3 down to 0.
WORD Part(DWORD high, DWORD low, int part) {
  switch (part) {
    case 3: return HIWORD(high);
    case 2: return LOWORD(high);
    case 1: return HIWORD(low);
    case 0: return LOWORD(low);
    default: return 0;
  }
}

}  // namespace

CMarloFileVersionInfo::CMarloFileVersionInfo() { Reset(); }

void CMarloFileVersionInfo::Reset() {
  std::memset(&m_fixed, 0, sizeof m_fixed);
  for (CString& text : m_texts) text.Empty();
}

int CMarloFileVersionInfo::ChooseTranslation(const WORD* pairs, int count, WORD userLanguage) {
  if (count <= 0) return -1;
  const WORD wanted[] = {userLanguage, 0, 9};
  for (WORD language : wanted) {
    // The exact pass runs over the whole list first, so a later exact pair beats an earlier
    // related one. For user language 0x0407, the pairs 0x0409 and 0x0C07 have no exact match, and
    // the low byte 07 then gives index 1.
    for (int i = 0; i < count; ++i)
      if (pairs[2 * i] == language) return i;
    for (int i = 0; i < count; ++i)
      if ((pairs[2 * i] & 0xFF) == (language & 0xFF)) return i;
  }
  return 0;
}

bool CMarloFileVersionInfo::Create(LPCWSTR path) {
  Reset();
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (size == 0) return false;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(path, handle, size, block.data())) return false;

  LPVOID value = nullptr;
  UINT length = 0;
  if (VerQueryValueW(block.data(), L"\\", &value, &length) && length == sizeof(VS_FIXEDFILEINFO))
    std::memcpy(&m_fixed, value, sizeof m_fixed);

  // A pair takes 4 bytes. Without one the texts stay empty, but the fixed part still counts as a
  // success.
  if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
      length < 4)
    return true;
  const auto* pairs = static_cast<const WORD*>(value);
  const int chosen = ChooseTranslation(pairs, static_cast<int>(length / 4), GetUserDefaultLangID());
  wchar_t prefix[64];
  // Language 0x0409 with code page 1200 gives \StringFileInfo\040904B0\.
  std::swprintf(prefix, 64, L"\\StringFileInfo\\%04X%04X\\", pairs[2 * chosen],
                pairs[2 * chosen + 1]);
  for (int i = 0; i < kTextCount; ++i) {
    const CString query = CString(prefix) + kTextNames[i];
    if (VerQueryValueW(block.data(), query.GetString(), &value, &length) && length > 0)
      m_texts[i] = static_cast<const wchar_t*>(value);
  }
  return true;
}

bool CMarloFileVersionInfo::CreateFromModule(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  // A path that does not fit is cut and reported as MAX_PATH long. Create is not reached then, so
  // an earlier file's record is cleared here.
  if (length == 0 || length >= MAX_PATH) {
    Reset();
    return false;
  }
  return Create(path);
}

WORD CMarloFileVersionInfo::GetFileVersion(int part) const {
  return Part(m_fixed.dwFileVersionMS, m_fixed.dwFileVersionLS, part);
}

WORD CMarloFileVersionInfo::GetProductVersion(int part) const {
  return Part(m_fixed.dwProductVersionMS, m_fixed.dwProductVersionLS, part);
}

std::time_t CMarloFileVersionInfo::FileDate() const {
  FILETIME utc{m_fixed.dwFileDateLS, m_fixed.dwFileDateMS};
  FILETIME local;
  SYSTEMTIME time;
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &time))
    AfxThrowOleException(E_INVALIDARG);
  // A zero file date stands for the year 1601 and ends here.
  if (time.wYear < 1900) return 0;
  std::tm parts{};
  parts.tm_year = time.wYear - 1900;
  parts.tm_mon = time.wMonth - 1;
  parts.tm_mday = time.wDay;
  parts.tm_hour = time.wHour;
  parts.tm_min = time.wMinute;
  parts.tm_sec = time.wSecond;
  // Lets mktime work out whether daylight saving time applies on that date.
  parts.tm_isdst = -1;
  return std::mktime(&parts);
}
