/*
 * Creates a scroll bar from the system's built-in window class.
 */
#include "mfc/CScrollBar.h"

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateEx(0, L"ScrollBar", nullptr, dwStyle, rect, pParentWnd, nID);
}
