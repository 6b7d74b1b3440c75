#pragma once

// MFC's binary archive over an open file: one direction, chosen when it is
// made. Reads and writes go straight to the file (no buffer of its own), so
// the file's position always matches what the archive has done.

#include <windows.h>

#include "mfc/CException.h"
#include "mfc/CFile.h"

class ORVEX_EXPORT CArchive {
 public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

  // The file stays the caller's; the archive never closes it.
  CArchive(CFile* pFile, UINT nMode);
  ~CArchive() = default;
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  CFile* GetFile() const { return m_pFile; }

  // The bytes read, fewer at the end of the file. Reading a storing archive
  // throws CArchiveException::writeOnly.
  UINT Read(void* lpBuf, UINT nMax);
  // Writing a loading archive throws CArchiveException::readOnly.
  void Write(const void* lpBuf, UINT nMax);
  void Flush();
  // Detaches from the file; later reads and writes throw genericException.
  void Close();

 private:
  CFile* m_pFile;
  UINT m_nMode;
};
