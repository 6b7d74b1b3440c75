#pragma once

// A text file that starts with a byte-order mark, read line by line: UTF-8
// (EF BB BF) or UTF-16 little-endian (FF FE). Lines end with CR LF.

#include <windows.h>

#include <cstddef>
#include <memory>

#include "mfc/CFile.h"

class CZVKString;

class CZVKUnicodeTextFile : public CFile {
 public:
  // The kind of file to create; opening an existing file takes its kind from
  // its mark.
  explicit CZVKUnicodeTextFile(bool utf8 = false) : m_bUtf8(utf8) {}

  // Opens the file, trying again for about 10 seconds while it exists but
  // cannot be opened (another program holds it); a missing file fails at once.
  // A new or empty file gets the mark of its kind; an existing file must start
  // with a mark, else the file is closed and the result is false.
  BOOL Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

  // Reads the next line without its end. True when the line ended with CR LF;
  // false at the end of the file (line holds what was read), or when the file
  // does not start with its mark. CR is always dropped; LF ends the line only
  // after a CR.
  bool ReadLine(CZVKString& line);
  // Defined in the core-side library (zvk_foundation_core). Reads from the
  // current position (behind the mark at the start of the file) to the end:
  // UTF-8 in a file with the UTF-8 mark, else UTF-16LE, up to the first null.
  // True when the text is not empty.
  bool ReadAll(CZVKString& text);
  // Defined in the core-side library. The bytes from the current position
  // (behind the mark at the start of the file) to the end, read in large
  // blocks and followed by a null byte; false when there are none, or more
  // than a text may hold.
  bool ReadAllBytes(std::unique_ptr<char[]>& bytes, std::size_t& count);

  // A length shorter than the mark empties the file and writes the mark again.
  void SetLength(ULONGLONG dwNewLen) override;
  // Throws CInvalidArgException for a null path.
  void SetFilePath(LPCWSTR lpszNewName) override;

  bool IsUtf8() const { return m_bUtf8; }

 private:
  bool ReadUtf8Line(CZVKString& line);
  bool ReadUtf16Line(CZVKString& line);
  // Reads the mark at the start of the file; false when it is not this kind's.
  bool ReadMark();
  void WriteMark();
  UINT MarkSize() const { return m_bUtf8 ? 3 : 2; }

  bool m_bUtf8;
};
