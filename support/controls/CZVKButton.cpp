/*
 * Adjusts the base button's background colours and passes icon drawing on to it.
 */
#include "CZVKButton.h"

void CZVKButton::SetBackgroundColor(COLORREF color) {
  SetColor(BTNST_COLOR_BK_IN, color, FALSE);
  SetColor(BTNST_COLOR_BK_OUT, color, FALSE);
  SetColor(BTNST_COLOR_BK_FOCUS, color, FALSE);
}

int CZVKButton::SetCheckedIcon(int /*nIconId*/) { return 0; }

void CZVKButton::OnDrawIcon(CDC* pDC, BOOL bHasTitle, RECT* rpItem, CRect* rpCaption,
                            BOOL bIsPressed, BOOL bIsDisabled) {
  // The base hears of the disabled state only while m_keepIconColorsWhenDisabled is false.
  CXPStyleButtonST::OnDrawIcon(pDC, bHasTitle, rpItem, rpCaption, bIsPressed,
                               bIsDisabled && !m_keepIconColorsWhenDisabled);
}
