#pragma once

// MFC's unbuffered binary file over a Win32 file handle. Open reports failure
// through its result and the optional exception record; the other operations
// throw a heap CFileException (see CException.h) when the system refuses them.

#include <windows.h>

#include "mfc/CException.h"
#include "mfc/CString.h"

class ORVEX_EXPORT CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  static const HANDLE hFileNull;

  CFile();
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Opens or creates the file as the flags say: access in the low two bits,
  // sharing in the next nibble, modeCreate (with modeNoTruncate: keep an
  // existing file's content). The text and binary type flags mean nothing to
  // a plain file and are ignored. On failure fills the record (cause, Win32
  // error, file name) when given and returns FALSE.
  virtual BOOL Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

  // Reads up to nCount bytes; fewer only at the end of the file.
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  // Moves the position relative to begin, current or end; returns it.
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin();
  ULONGLONG SeekToEnd();
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  // Cuts or extends (with zero bytes) the file; the position stays where it is.
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual void Flush();
  // Closes the file if open; throws when the system fails to close it.
  virtual void Close();

  virtual CString GetFilePath() const;
  virtual void SetFilePath(LPCWSTR lpszNewName);

  operator HANDLE() const { return m_hFile; }

  HANDLE m_hFile;

 protected:
  BOOL m_bCloseOnDelete;
  CString m_strFileName;

 private:
  // Throws for the Win32 error code of a failed operation.
  [[noreturn]] void ThrowError(LONG error) const;

  // Moves the file position (begin, current or end) and returns it.
  ULONGLONG MoveTo(LONGLONG offset, UINT from) const;
  static LONG LastError();
};
