#include "CZVK_XMLStringTable.h"

#include <cstdint>
#include <cstdlib>
#include <cwchar>

#include "CZVKUnicodeTextFile.h"
#include "ZVKCLocale.h"
#include "mfc/CException.h"

void CZVK_XMLStringTable::StripScope(CZVKString& text) {
  const wchar_t* all = text.AsWide();
  const wchar_t* scope = std::wcsstr(all, L"::");
  if (scope != nullptr) text.DeleteLeft(static_cast<int>(scope - all) + 2);
}

bool CZVK_XMLStringTable::ScanLine(const CZVKString& line) {
  CZVKString lower(line);
  lower.MakeLower();
  const wchar_t* l = lower.AsWide();

  const wchar_t* idAt = std::wcsstr(l, L"string id");
  if (idAt == nullptr) return false;
  const wchar_t* idQuote = std::wcschr(idAt, L'"');
  if (idQuote == nullptr) return false;
  // The number behind the quotation mark, read up to its first non-digit.
  const CZVKString idText(line.PointerAt(static_cast<int>(idQuote - l) + 1));
  const long long id = strtoll_l(idText.AsNarrow(), nullptr, 10, ZVKCLocale());
  if (id < INT32_MIN || id > INT32_MAX) return false;

  const wchar_t* localized = std::wcsstr(l, L"localized");
  if (localized == nullptr) return false;
  const wchar_t* open = std::wcschr(localized, L'"');
  if (open == nullptr) return false;
  const wchar_t* close = std::wcschr(open + 1, L'"');
  if (close == nullptr) return false;
  CZVKString text(line.PointerAt(static_cast<int>(open - l) + 1),
                  static_cast<int>(close - open - 1));
  StripScope(text);
  text.DecodeXml();
  return AddString(static_cast<int>(id), text.AsWide());
}

bool CZVK_XMLStringTable::Load(const wchar_t* path) {
  CZVKUnicodeTextFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return false;
  int added = 0;
  try {
    CZVKString line;
    // A last line without its line end is not used.
    while (file.ReadLine(line)) {
      if (ScanLine(line)) ++added;
    }
  } catch (CFileException* e) {
    e->Delete();
    return false;
  }
  // A file that gives no text at all is no language file: reported like one
  // that cannot be read, rather than answering every look-up with "???".
  return added > 0;
}
