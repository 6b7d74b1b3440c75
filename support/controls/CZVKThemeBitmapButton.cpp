#include "CZVKThemeBitmapButton.h"

int CZVKThemeBitmapButton::SetCheckedIcon(int nIconId) {
  m_checkedIconId = nIconId;
  return 0;
}

void CZVKThemeBitmapButton::SetCheck(int nCheck, BOOL bRepaint) {
  CZVKButton::SetCheck(nCheck, bRepaint);
  // Icons set by handle have no id to load again.
  if (m_nIconInId == 0 || m_checkedIconId == 0) return;

  // Loaded again on every call, also when the state did not change.
  const int shownId = nCheck != 0 ? m_checkedIconId : m_nIconInId;
  // The icons are this module's resources, whoever's state the caller is in.
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  HICON in = LoadIconResource(shownId);
  if (in == nullptr) return;
  HICON out = DeriveIconOut(in, m_nIconOutId);
  SetIcon(in, out);
  if (GetSafeHwnd() != nullptr)
    RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

DWORD CZVKThemeBitmapButton::OnDrawBackground(CDC* pDC, CRect* pRect) {
  const bool pushLike = (GetStyle() & BS_PUSHLIKE) != 0;
  if (!pushLike || GetCheck() == 0) return CZVKButton::OnDrawBackground(pDC, pRect);
  if (m_halftoneWhenChecked) {
    CRect face = *pRect;
    face.DeflateRect(::GetSystemMetrics(SM_CXEDGE), ::GetSystemMetrics(SM_CYEDGE));
    pDC->SetTextColor(::GetSysColor(COLOR_BTNFACE));
    pDC->FillRect(&face, CDC::GetHalftoneBrush());
  } else {
    pDC->FillSolidRect(pRect, m_crColors[BTNST_COLOR_BK_OUT]);
  }
  return BTNST_OK;
}
