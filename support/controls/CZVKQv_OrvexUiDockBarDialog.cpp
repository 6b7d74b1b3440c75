/*
 * Erases the dialog background with the children cut out of the clip region, then removes that
 * clip so later drawing on the same DC is unrestricted.
 */
#include "CZVKQv_OrvexUiDockBarDialog.h"

#include "ZVKWindowHelpers.h"

IMPLEMENT_DYNAMIC(CZVKQv_OrvexUiDockBarDialog, COrvexUiDockBarDialog)

BEGIN_MESSAGE_MAP(CZVKQv_OrvexUiDockBarDialog, COrvexUiDockBarDialog)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CZVKQv_OrvexUiDockBarDialog::OnEraseBkgnd(CDC* pDC) {
  ZVKExcludeChildrenFromClip(m_hWnd, pDC->GetSafeHdc());
  const BOOL erased = COrvexUiDockBarDialog::OnEraseBkgnd(pDC);
  ::SelectClipRgn(pDC->GetSafeHdc(), nullptr);
  return erased;
}
