/*
 * Wraps one HIMAGELIST that the object owns: both Create forms destroy the current list before
 * making a new one, Attach takes over a handle when none is held, and Detach gives the handle up
 * without destroying it.
 */
#include "mfc/CImageList.h"

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
  DeleteImageList();
  m_hImageList = ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
  return m_hImageList != nullptr;
}

BOOL CImageList::Create(CImageList* pImageList) {
  DeleteImageList();
  if (pImageList == nullptr) return FALSE;
  m_hImageList = ImageList_Duplicate(pImageList->m_hImageList);
  return m_hImageList != nullptr;
}

BOOL CImageList::Attach(HIMAGELIST hImageList) {
  if (m_hImageList != nullptr || hImageList == nullptr) return FALSE;
  m_hImageList = hImageList;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST list = m_hImageList;
  m_hImageList = nullptr;
  return list;
}

BOOL CImageList::DeleteImageList() {
  if (m_hImageList == nullptr) return FALSE;
  const BOOL done = ImageList_Destroy(m_hImageList);
  // Cleared even when the destroy fails, so a second call returns FALSE.
  m_hImageList = nullptr;
  return done;
}
