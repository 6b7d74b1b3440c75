/*
 * Forwards to the Win32 scroll functions with SB_CTL, which says that m_hWnd is itself the bar.
 * Position, range and page live in the control, so the window must exist before these calls.
 */
#pragma once

// The framework's scroll bar control over the "ScrollBar" class
// (win32/ListControls.h). Its notifications reach the parent as WM_HSCROLL /
// WM_VSCROLL with the bar's window in lParam.

#include <windows.h>

#include "mfc/CWnd.h"

class ORVEX_EXPORT CScrollBar : public CWnd {
 public:
  CScrollBar() = default;

  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
  int SetScrollPos(int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
  void GetScrollRange(int* lpMinPos, int* lpMaxPos) const {
    ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos);
  }
  void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE) {
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
  }
  void ShowScrollBar(BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
  BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH) {
    return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags);
  }
  BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE) {
    // The API answers the thumb position, which may well be 0, so a non-null lpScrollInfo also
    // counts as success.
    return ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw) != 0 || lpScrollInfo != nullptr;
  }
  BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) {
    // Size and mask are overwritten here, so callers need not fill them in.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
  }
  int GetScrollLimit() {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    ::GetScrollInfo(m_hWnd, SB_CTL, &info);
    // The last page fills the end of the range: 0 to 100 with page 10 stops at 91. A page larger
    // than the range falls back to nMin.
    const int pageLess = info.nPage > 0 ? static_cast<int>(info.nPage) - 1 : 0;
    return info.nMax - pageLess > info.nMin ? info.nMax - pageLess : info.nMin;
  }
};
