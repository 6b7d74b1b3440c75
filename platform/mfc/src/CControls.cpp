#include "mfc/CButton.h"
#include "mfc/CStatic.h"
#include "win32/Unsupported.h"

// Owner-drawn controls of the framework must draw themselves: the base has no
// picture to give.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {
  OrvexUnsupported("CButton::DrawItem", "an owner-drawn button that does not draw itself");
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  if (pResult != nullptr) *pResult = TRUE;
  return TRUE;
}

void CStatic::DrawItem(LPDRAWITEMSTRUCT) {
  OrvexUnsupported("CStatic::DrawItem", "an owner-drawn static that does not draw itself");
}
