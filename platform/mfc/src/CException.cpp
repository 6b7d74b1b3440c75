/*
 * Exceptions here are thrown as pointers to heap objects, and the catcher ends them with Delete.
 * For that each object must know whether it came from new: operator new leaves its block in a
 * thread variable, and the constructor compares its own address with it. The rest maps system
 * error codes to causes and throws the ready-made kinds.
 */
#include "mfc/CException.h"

#include <new>

namespace {

// The block that CException::operator new handed out last on this thread and
// whose exception has not been built yet.
thread_local void* t_newBlock = nullptr;

// True when `object` is the block just made by CException::operator new.
bool TakeNewBlock(const void* object) {
  // The note is used once, so a later object that happens to get the same address is not taken for
  // a heap object. The test needs CException to sit at the very start of the block in derived
  // classes.
  if (object != t_newBlock) return false;
  t_newBlock = nullptr;
  return true;
}

}  // namespace

CException::CException(BOOL bAutoDelete)
    : m_bAutoDelete(bAutoDelete), m_bOnHeap(TakeNewBlock(this)) {}

// The copy finds out for itself where it lives: a local copy of a heap exception gets m_bOnHeap
// false.
CException::CException(const CException& other)
    : m_bAutoDelete(other.m_bAutoDelete), m_bOnHeap(TakeNewBlock(this)) {}

CException& CException::operator=(const CException& other) {
  m_bAutoDelete = other.m_bAutoDelete;  // where this object lives does not change
  return *this;
}

CException::~CException() = default;

// Allocation comes first; if it throws, the note stays as it was.
void* CException::operator new(std::size_t size) {
  void* block = ::operator new(size);
  t_newBlock = block;
  return block;
}

void CException::operator delete(void* block) { ::operator delete(block); }

// Does nothing for a local object or one built without auto-delete. Otherwise the pointer is dead
// afterwards.
void CException::Delete() {
  if (m_bAutoDelete && m_bOnHeap) delete this;
}

CFileException::CFileException(int cause, LONG lOsError, LPCWSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

// Several system codes share one cause, so m_lOsError is kept beside it for the exact reason.
// Codes not listed become genericException.
int CFileException::OsErrorToException(LONG lOsError) {
  // Windows reports a seek before the start of a file with this code.
  constexpr LONG kNegativeSeek = 131;
  switch (lOsError) {
    case ERROR_SUCCESS:
      return none;
    case ERROR_FILE_NOT_FOUND:
      return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
      return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return accessDenied;
    case ERROR_INVALID_HANDLE:
      return invalidFile;
    case ERROR_SHARING_VIOLATION:
      return sharingViolation;
    case ERROR_DISK_FULL:
      return diskFull;
    case ERROR_HANDLE_EOF:
      return endOfFile;
    case ERROR_NOT_READY:
    case ERROR_CANTREAD:
    case ERROR_CANTWRITE:
      return hardIO;
    case kNegativeSeek:
      return badSeek;
    default:
      return genericException;
  }
}

// Returns normally on ERROR_SUCCESS, so a caller that must not continue needs a throw of its own
// after it.
void CFileException::ThrowOsError(LONG lOsError, LPCWSTR lpszFileName) {
  if (lOsError != ERROR_SUCCESS)
    AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void AfxThrowFileException(int cause, LONG lOsError, LPCWSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowInvalidArgException() { throw new CInvalidArgException(); }

// A null name is stored as an empty string.
CArchiveException::CArchiveException(int cause, LPCWSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName != nullptr ? lpszArchiveName : L"") {}

void AfxThrowMemoryException() { throw new CMemoryException(); }

void AfxThrowArchiveException(int cause, LPCWSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}

void AfxThrowOleException(SCODE sc) { throw new COleException(sc); }
