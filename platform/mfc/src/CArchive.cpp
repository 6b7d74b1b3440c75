/*
 * Passes bytes straight to a CFile and guards the direction: Read needs a loading archive, Write a
 * storing one. Close flushes and lets go of the file without closing it, after which Read and
 * Write throw.
 */
#include "mfc/CArchive.h"

CArchive::CArchive(CFile* pFile, UINT nMode) : m_pFile(pFile), m_nMode(nMode) {
  if (pFile == nullptr) AfxThrowInvalidArgException();
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
  if (m_pFile == nullptr) AfxThrowArchiveException(CArchiveException::genericException);
  if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly, m_pFile->GetFilePath());
  if (nMax == 0) return 0;
  return m_pFile->Read(lpBuf, nMax);
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  if (m_pFile == nullptr) AfxThrowArchiveException(CArchiveException::genericException);
  if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly, m_pFile->GetFilePath());
  if (nMax != 0) m_pFile->Write(lpBuf, nMax);
}

void CArchive::Flush() {
  if (m_pFile != nullptr && IsStoring()) m_pFile->Flush();
}

void CArchive::Close() {
  Flush();
  m_pFile = nullptr;
}
