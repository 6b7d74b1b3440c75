#pragma once

// A text file that starts with a byte-order mark, read line by line: UTF-8
// (EF BB BF) or UTF-16 little-endian (FF FE). Lines end with CR LF, LF or CR.
// Lines are read from the file in large blocks; Read hands out the bytes read
// ahead first, and the other operations see the file where the lines stop.

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

  // Reads the next line without its end. True when the line ended with CR LF,
  // LF or CR; false at the end of the file (line holds what was read), or when
  // the file does not start with its mark. UTF-8 is decoded by the lax rules
  // (the lead byte gives the length; continuation bytes are not checked); a
  // sequence cut short by the line end, and a code point that wide text cannot
  // hold, become U+FFFD.
  bool ReadLine(CZVKString& line);
  // Defined in the core-side library (zvk_foundation_core). Reads from the
  // current position (behind the mark at the start of the file) to the end:
  // UTF-8 in a file with the UTF-8 mark, else UTF-16LE, up to the first null.
  // True when the text is not empty.
  bool ReadAll(CZVKString& text);
  // Wide text from the UTF-16LE bytes of a file, up to the first null unit; a
  // surrogate without its partner stays as it is.
  static std::wstring Utf16LEText(const char* bytes, std::size_t count);
  // Defined in the core-side library. The bytes from the current position
  // (behind the mark at the start of the file) to the end, read in large
  // blocks and followed by a null byte; false when there are none, or more
  // than a text may hold.
  bool ReadAllBytes(std::unique_ptr<char[]>& bytes, std::size_t& count);
  // The same, telling `arrived` after each block what has been read so far
  // (the start of the bytes and their count), so that it can look at the
  // block while it is still in the processor's cache.
  bool ReadAllBytes(std::unique_ptr<char[]>& bytes, std::size_t& count,
                    const std::function<void(const char*, std::size_t)>& arrived);

  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetPosition() const override;
  void Close() override;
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

  // The block read ahead for ReadLine.
  std::size_t Unread() const { return m_readEnd - m_readAt; }
  bool AtStart() const;
  // True when at least count bytes are read ahead (reading a block if not).
  bool EnsureUnread(std::size_t count);
  // Moves the file back to where the lines stop and forgets the block.
  void SettlePosition();
  void ForgetReadAhead();

  bool m_bUtf8;
  std::vector<BYTE> m_readAhead;
  std::size_t m_readAt = 0;
  std::size_t m_readEnd = 0;
  ULONGLONG m_readAheadStart = 0;  // file position of the block's first byte
  std::string m_lineBytes;
  std::wstring m_lineText;
  std::u16string m_lineUnits;
};
