#pragma once

// The texts of one deliverable in the user's language, with English (language
// 1033) as the fallback. Built from the full path of a language file with one
// "%u" where the language id goes, for example
//   <install folder>\Languages\Marlo.20.v40_%u.xml
// The files are read at the first look-up of each table.

#include <windows.h>

#include "CZVKString.h"
#include "CZVK_XMLStringTable.h"

class CZVKLocalizedStrings {
 public:
  static constexpr UINT kEnglish = 1033;

  explicit CZVKLocalizedStrings(const wchar_t* pattern);
  ~CZVKLocalizedStrings();
  CZVKLocalizedStrings(const CZVKLocalizedStrings&) = delete;
  CZVKLocalizedStrings& operator=(const CZVKLocalizedStrings&) = delete;

  // Fills the pattern's "%u" (the last one, so a '%' in the folder does
  // nothing) with 1033 and with the language id and loads those tables. False
  // when the pattern is empty, the English file is missing (no tables) or the
  // language's file is missing (English serves for both).
  bool LoadLanguage(UINT languageId);
  // True when the local file was found. Tables made before are replaced.
  bool LoadTables(const wchar_t* localPath, const wchar_t* englishPath);
  // True once the English file was found.
  bool IsLoaded() const { return m_loaded; }

  // The local text, or the English one when English only is asked, the local
  // table lacks the id or there is none; "??? [id]" for an id that English
  // lacks too, "??? [x]" when there is no English table.
  CZVKString LookupString(int id, bool englishOnly = false);
  CZVKString GetString(int id, bool englishOnly = false) { return LookupString(id, englishOnly); }
  // The same text written into `text`, whose buffer is reused: nothing is
  // allocated when it is large enough.
  void LookupStringInto(int id, CZVKString& text, bool englishOnly = false);

  bool LocalHasString(int id);
  CZVKString LocalString(int id);
  CZVKString EnglishString(int id);
  CZVK_XMLStringTable* EnglishTable() { return m_english; }

  // The pattern with its "%u" filled.
  static CZVKString FillPattern(const CZVKString& pattern, UINT languageId);

 private:
  void DeleteTables();

  CZVK_XMLStringTable* m_local = nullptr;
  // The same object as m_local when both come from one file.
  CZVK_XMLStringTable* m_english = nullptr;
  CZVKString m_pattern;
  bool m_loaded = false;
};
