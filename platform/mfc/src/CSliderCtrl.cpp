/*
 * Creates a trackbar after registering the bar classes, among which CreateEx finds its class.
 */
#include "mfc/CSliderCtrl.h"

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&init);
  return CreateEx(0, TRACKBAR_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}
