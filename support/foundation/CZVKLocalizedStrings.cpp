/*
 * Serves texts by id from up to two string tables, a local one and an English one. LoadLanguage
 * turns the stored pattern into two paths and LoadTables makes the tables from them; look-ups then
 * try the local table before the English one. Both pointers may hold the same object, so code that
 * frees or replaces tables must allow for that.
 */
#include "CZVKLocalizedStrings.h"

#include <charconv>
#include <cstddef>
#include <cwchar>

#include "ZVKFiles.h"

namespace {

constexpr int kHighestId = 100000;
constexpr int kLowestId = 0;

}  // namespace

CZVKLocalizedStrings::CZVKLocalizedStrings(const wchar_t* pattern) : m_pattern(pattern) {}

CZVKLocalizedStrings::~CZVKLocalizedStrings() { DeleteTables(); }

void CZVKLocalizedStrings::DeleteTables() {
  // A shared table must be deleted once only, so the pointers are compared while both are still
  // valid.
  if (m_english != m_local) delete m_english;
  delete m_local;
  m_english = nullptr;
  m_local = nullptr;
  m_loaded = false;
}

CZVKString CZVKLocalizedStrings::FillPattern(const CZVKString& pattern, UINT languageId) {
  // Only the "%u" is filled; nothing else of the path is read as a format.
  const wchar_t* text = pattern.AsWide();
  const wchar_t* at = nullptr;
  // Keeps the last match: "a%u\b_%u.xml" with 1033 becomes "a%u\b_1033.xml".
  for (const wchar_t* p = std::wcsstr(text, L"%u"); p != nullptr; p = std::wcsstr(p + 1, L"%u"))
    at = p;
  if (at == nullptr) return pattern;
  CZVKString result(text, static_cast<int>(at - text));
  result += ZVKFormat(L"%u", languageId);
  result += at + 2;
  return result;
}

bool CZVKLocalizedStrings::LoadLanguage(UINT languageId) {
  if (m_pattern.Length() == 0) return false;
  const CZVKString english = FillPattern(m_pattern, kEnglish);
  const CZVKString local = FillPattern(m_pattern, languageId);
  return LoadTables(local.AsWide(), english.AsWide());
}

bool CZVKLocalizedStrings::LoadTables(const wchar_t* localPath, const wchar_t* englishPath) {
  // The old tables go before the paths are checked, so a missing English file leaves no tables at
  // all.
  DeleteTables();
  if (englishPath == nullptr || !ZVKFileExists(englishPath)) return false;
  const bool localFound = localPath != nullptr && ZVKFileExists(localPath);
  const CZVKString path(localFound ? localPath : englishPath);
  m_local = new CZVK_XMLStringTable(path.AsWide(), kHighestId, kLowestId);
  // Equal paths arise when the local file is missing or the language is English itself; one table
  // then serves both.
  if (path.EqualsNoCase(englishPath)) {
    m_english = m_local;
  } else {
    m_english = new CZVK_XMLStringTable(englishPath, kHighestId, kLowestId);
  }
  m_loaded = true;
  return localFound;
}

CZVKString CZVKLocalizedStrings::LookupString(int id, bool englishOnly) {
  if (englishOnly || m_local == nullptr || !m_local->HasString(id)) return EnglishString(id);
  return m_local->GetString(id);
}

void CZVKLocalizedStrings::LookupStringInto(int id, CZVKString& text, bool englishOnly) {
  if (!englishOnly && m_local != nullptr) {
    // A null text means the id is absent, and control falls through to English.
    if (const wchar_t* local = m_local->Text(id)) {
      text = local;
      return;
    }
  }
  if (m_english == nullptr) {
    text = L"??? [x]";
    return;
  }
  if (const wchar_t* english = m_english->Text(id)) {
    text = english;
    return;
  }
  // The stand-in of CZVKUnicodeStringTable::MissingText, "??? [<id>]".
  char digits[16];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, id);
  wchar_t missing[32] = L"??? [";
  std::size_t n = 5;
  for (const char* c = digits; c != written.ptr; ++c) missing[n++] = static_cast<wchar_t>(*c);
  missing[n++] = L']';
  text.SetCount(missing, static_cast<int>(n));
}

bool CZVKLocalizedStrings::LocalHasString(int id) {
  return m_local != nullptr && m_local->HasString(id);
}

// An id the local table lacks is not sought in English here.
CZVKString CZVKLocalizedStrings::LocalString(int id) {
  return m_local != nullptr ? m_local->GetString(id) : CZVKString(L"??? [x]");
}

CZVKString CZVKLocalizedStrings::EnglishString(int id) {
  return m_english != nullptr ? m_english->GetString(id) : CZVKString(L"??? [x]");
}
