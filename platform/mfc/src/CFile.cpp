/*
 * A thin, unbuffered layer over a Win32 file handle. Open reports failure by its return value and
 * an optional exception object, while the other operations throw CFileException through
 * ThrowError. Those that need a file first test for hFileNull, the mark of a closed object.
 * Positioning goes through MoveTo, and m_strFileName serves to name the file in errors.
 */
#include "mfc/CFile.h"

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::~CFile() {
  // Never throws from here: a failed close has nobody left to tell.
  if (m_hFile != hFileNull && m_bCloseOnDelete) CloseHandle(m_hFile);
}

BOOL CFile::Open(LPCWSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // Fills the caller's exception object, if there is one, without throwing. It yields FALSE so
  // that each failing path can return it directly.
  const auto fail = [&](LONG error) {
    if (pError != nullptr) {
      pError->m_cause = CFileException::OsErrorToException(error);
      pError->m_lOsError = error;
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  };
  // Opening over an open file would lose its handle.
  if (m_hFile != hFileNull) return fail(ERROR_INVALID_PARAMETER);

  DWORD access = 0;
  // The access mode is a number in the low two bits, not a set of flags, so it is compared as a
  // whole. The share mode is read the same way from bits 4 to 6.
  switch (nOpenFlags & 0x3) {
    case modeRead:
      access = GENERIC_READ;
      break;
    case modeWrite:
      access = GENERIC_WRITE;
      break;
    case modeReadWrite:
      access = GENERIC_READ | GENERIC_WRITE;
      break;
    default:
      return fail(ERROR_INVALID_PARAMETER);
  }
  DWORD share = 0;
  switch (nOpenFlags & 0x70) {
    case shareCompat:
    case shareExclusive:
      share = 0;
      break;
    case shareDenyWrite:
      share = FILE_SHARE_READ;
      break;
    case shareDenyRead:
      share = FILE_SHARE_WRITE;
      break;
    case shareDenyNone:
      share = FILE_SHARE_READ | FILE_SHARE_WRITE;
      break;
    default:
      return fail(ERROR_INVALID_PARAMETER);
  }
  DWORD disposition = OPEN_EXISTING;
  // Without modeCreate the file must exist, and modeNoTruncate has no effect. With both, an
  // existing file keeps its content; with modeCreate alone it is emptied.
  if (nOpenFlags & modeCreate)
    disposition = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

  // Descriptors are never inherited here, so modeNoInherit needs nothing.
  const HANDLE handle = CreateFileW(lpszFileName, access, share, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return fail(static_cast<LONG>(GetLastError()));
  // Members change only after the system call has succeeded, so a failed Open leaves the object as
  // it was.
  m_hFile = handle;
  m_bCloseOnDelete = TRUE;
  m_strFileName = lpszFileName;
  return TRUE;
}

// Does not return. ThrowOsError lets ERROR_SUCCESS through, and the second throw covers that case.
void CFile::ThrowError(LONG error) const {
  CFileException::ThrowOsError(error, m_strFileName);
  AfxThrowFileException(CFileException::genericException, error, m_strFileName);
}

// The result may be less than nCount near the end of the file, and is 0 at the end; neither is an
// error. A zero count is answered before the buffer is checked, so null is allowed with it.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (m_hFile == hFileNull) ThrowError(ERROR_INVALID_HANDLE);
  if (nCount == 0) return 0;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  DWORD done = 0;
  if (!ReadFile(m_hFile, lpBuf, nCount, &done, nullptr)) ThrowError(LastError());
  return done;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (m_hFile == hFileNull) ThrowError(ERROR_INVALID_HANDLE);
  if (nCount == 0) return;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  DWORD done = 0;
  if (!WriteFile(m_hFile, lpBuf, nCount, &done, nullptr)) ThrowError(LastError());
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  if (m_hFile == hFileNull) ThrowError(ERROR_INVALID_HANDLE);
  // The value goes unchanged to SetFilePointerEx, so the three constants must equal the system's
  // FILE_BEGIN, FILE_CURRENT and FILE_END.
  if (nFrom != begin && nFrom != current && nFrom != end) AfxThrowInvalidArgException();
  return MoveTo(lOff, nFrom);
}

void CFile::SeekToBegin() { Seek(0, begin); }

ULONGLONG CFile::SeekToEnd() { return Seek(0, end); }

ULONGLONG CFile::GetPosition() const {
  if (m_hFile == hFileNull) ThrowError(ERROR_INVALID_HANDLE);
  return MoveTo(0, current);
}

ULONGLONG CFile::GetLength() const {
  if (m_hFile == hFileNull) ThrowError(ERROR_INVALID_HANDLE);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(m_hFile, &size)) ThrowError(LastError());
  return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  if (m_hFile == hFileNull) ThrowError(ERROR_INVALID_HANDLE);
  // The system takes a signed 64-bit offset, so a length with the top bit set would turn negative.
  if (static_cast<LONGLONG>(dwNewLen) < 0) ThrowError(ERROR_INVALID_PARAMETER);
  // The file is cut at the position, which then goes back where it was.
  const ULONGLONG position = MoveTo(0, current);
  MoveTo(static_cast<LONGLONG>(dwNewLen), begin);
  const BOOL cut = SetEndOfFile(m_hFile);
  // Saved at once, because the next MoveTo may overwrite the thread's last error. The position is
  // restored before a failed cut is reported.
  const LONG error = LastError();
  // The old position may now lie past the end: cut to 40 bytes from position 100, the file still
  // stands at 100.
  MoveTo(static_cast<LONGLONG>(position), begin);
  if (!cut) ThrowError(error);
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  // Nothing is buffered here; a handle opened to read has nothing to flush.
  if (!FlushFileBuffers(m_hFile) && LastError() != ERROR_ACCESS_DENIED) ThrowError(LastError());
}

// Closing a closed file does nothing. The members are reset before the throw, so a failed close
// leaves the object closed and the handle is not closed twice; the path is copied first because
// the error needs it.
void CFile::Close() {
  if (m_hFile == hFileNull) return;
  LONG error = ERROR_SUCCESS;
  if (!CloseHandle(m_hFile)) error = LastError();
  const CString path = m_strFileName;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
  CFileException::ThrowOsError(error, path);
}

// Returns the new position counted from the start. An offset of 0 from current moves nothing and
// so reads the position.
ULONGLONG CFile::MoveTo(LONGLONG offset, UINT from) const {
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(m_hFile, distance, &position, from)) ThrowError(LastError());
  return static_cast<ULONGLONG>(position.QuadPart);
}

LONG CFile::LastError() { return static_cast<LONG>(GetLastError()); }

CString CFile::GetFilePath() const { return m_strFileName; }

// Changes only the stored name; nothing is renamed on disk.
void CFile::SetFilePath(LPCWSTR lpszNewName) {
  if (lpszNewName == nullptr) AfxThrowInvalidArgException();
  m_strFileName = lpszNewName;
}
