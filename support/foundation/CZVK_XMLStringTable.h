#pragma once

// A string table filled from a language file. The file is a UTF-8 or UTF-16
// text file with a byte-order mark and CR LF, LF or CR line ends; it is not
// parsed as XML but scanned line by line. A line counts when it holds "string id" with
// a quoted number after it and "localized" with a quoted text after it, in any
// letter case, for example:
//   <string id="12" localized="File::Open" />
// A text is taken after its first "::" (a scope prefix), its XML entities are
// decoded, and "\n" and "\r" become line ends. A text cannot hold a quotation
// mark of its own; it is written as &quot;.

#include "CZVKUnicodeStringTable.h"

class CZVK_XMLStringTable : public CZVKUnicodeStringTable {
 public:
  CZVK_XMLStringTable(const wchar_t* path, int highestId, int lowestId)
      : CZVKUnicodeStringTable(path, highestId, lowestId) {}

  // False when the file cannot be read or gives no text.
  bool Load(const wchar_t* path) override;

  // Drops everything up to and including the first "::".
  static void StripScope(CZVKString& text);

 private:
  // True when the line added a text.
  bool ScanLine(const CZVKString& line);
};
