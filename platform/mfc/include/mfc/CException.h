#pragma once

// MFC's exceptions as the system's code meets them: thrown as pointers to heap
// objects, caught by pointer and ended with Delete().
//
//   try { ... } catch (CFileException* e) { ... e->Delete(); }

#include <windows.h>

#include <cstddef>

#include "mfc/CString.h"

class ORVEX_EXPORT CException {
 public:
  explicit CException(BOOL bAutoDelete = TRUE);
  virtual ~CException();
  // A copy lives where it is made: it is on the heap only when made with new.
  CException(const CException& other);
  CException& operator=(const CException& other);

  // Marks the object as made with new, so that Delete may free it.
  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  // Frees an exception that was thrown from the heap; one that lives elsewhere
  // (on the stack, or a static one) is left alone.
  void Delete();

  BOOL m_bAutoDelete;

 private:
  bool m_bOnHeap;
};

class ORVEX_EXPORT CFileException : public CException {
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };

  explicit CFileException(int cause = CFileException::none, LONG lOsError = -1,
                          LPCWSTR lpszArchiveName = nullptr);

  // The cause that a Win32 error code stands for (genericException when no
  // cause fits it).
  static int OsErrorToException(LONG lOsError);
  // Throws a heap CFileException for the Win32 error code; nothing for 0.
  static void ThrowOsError(LONG lOsError, LPCWSTR lpszFileName = nullptr);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class ORVEX_EXPORT CInvalidArgException : public CException {
 public:
  CInvalidArgException() = default;
};

class ORVEX_EXPORT CMemoryException : public CException {
 public:
  CMemoryException() = default;
};

// A binary archive (mfc/CArchive.h) that could not go on.
class ORVEX_EXPORT CArchiveException : public CException {
 public:
  enum {
    none,
    genericException,
    readOnly,
    endOfFile,
    writeOnly,
    badIndex,
    badClass,
    badSchema
  };

  explicit CArchiveException(int cause = CArchiveException::none, LPCWSTR lpszArchiveName = nullptr);

  int m_cause;
  CString m_strFileName;
};

// A failed OLE or automation call, with its status code.
class ORVEX_EXPORT COleException : public CException {
 public:
  explicit COleException(SCODE sc = 0) : m_sc(sc) {}

  SCODE m_sc;
};

// Each throws a new heap exception of its kind.
[[noreturn]] ORVEX_EXPORT void AfxThrowFileException(int cause, LONG lOsError = -1,
                                                     LPCWSTR lpszFileName = nullptr);
[[noreturn]] ORVEX_EXPORT void AfxThrowInvalidArgException();
[[noreturn]] ORVEX_EXPORT void AfxThrowMemoryException();
[[noreturn]] ORVEX_EXPORT void AfxThrowArchiveException(int cause, LPCWSTR lpszArchiveName = nullptr);
[[noreturn]] ORVEX_EXPORT void AfxThrowOleException(SCODE sc);
