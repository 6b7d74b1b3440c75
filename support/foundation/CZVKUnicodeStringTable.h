#pragma once

// A table of texts by number, filled from a file on the first look-up.
//
// This class reads a plain UTF-16 format of its own, one text a line:
//   [12] "Open"   ; a comment runs from ';' to the end of the line
// CZVK_XMLStringTable reads the language files instead.
//
// Look-ups return their text by value. A missing id gives "??? [id]". Ids
// outside the table's range are dropped without a message; an id given twice
// keeps its first text and shows "String already assigned". A file that
// cannot be read shows "Error populating string table" once and leaves the
// table empty.

#include <windows.h>

#include <unordered_map>

#include "CZVKString.h"

class CFile;

class CZVKUnicodeStringTable {
 public:
  // The localised strings use 100000 and 0.
  CZVKUnicodeStringTable(const wchar_t* path, int highestId, int lowestId);
  virtual ~CZVKUnicodeStringTable();
  CZVKUnicodeStringTable(const CZVKUnicodeStringTable&) = delete;
  CZVKUnicodeStringTable& operator=(const CZVKUnicodeStringTable&) = delete;

  // Adds the texts of the file; false when it cannot be opened or read.
  virtual bool Load(const wchar_t* path);
  // The next line of a UTF-16 file, without its CR LF; false at the end of the
  // file, where a last line without CR LF is dropped.
  virtual bool ReadLine(CFile& file, CZVKString& line);
  // Loads the file once; true when the texts are there (or being added).
  virtual bool EnsureLoaded();

  CZVKString GetString(int id);
  // The stored text of the id without a copy, null when the id has none;
  // valid until the table changes.
  const wchar_t* Text(int id);
  bool HasString(int id);
  // The look-up result into text; true when the id has a text.
  bool IsAssigned(int id, CZVKString& text);
  // "\n" and "\r" (backslash and letter) in the text become LF and CR.
  bool AddString(int id, const wchar_t* text);
  // Defined in the report program's library (zvk_foundation_report).
  // The text for an id; false when it is the missing-text form.
  bool GetStringCString(int id, CString& text);
  // Puts a text under an id, in place of what the id held.
  void StoreString(int id, const wchar_t* text);

  const CZVKString& FilePath() const { return m_path; }
  bool IsLoaded() const { return m_loaded; }

  // The parts of a line of the plain format: the number between the first '['
  // and the next ']', and the text between the next two quotation marks
  // after it.
  static bool ParseId(const CZVKString& line, int& id, int& end);
  static bool ParseQuoted(const CZVKString& line, int from, CZVKString& text);

  static CZVKString MissingText(int id);

 private:
  std::unordered_map<int, CZVKString> m_texts;
  CZVKString m_path;
  bool m_loaded = false;
  bool m_adding = false;
  // The file failed once: it was reported and is not read again.
  bool m_failed = false;
  int m_highestId;
  int m_lowestId;
};
