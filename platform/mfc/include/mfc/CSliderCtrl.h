/*
 * Turns each accessor into messages sent to the trackbar, which holds all the state; the object
 * caches nothing, so the window must be created first. Getters without parameters go through Get,
 * which narrows the answer to int, and everything ends in Send.
 */
#pragma once

// The framework's slider over the trackbar "msctls_trackbar32"
// (win32/CommCtrl.h). It tells its parent of moves with WM_HSCROLL /
// WM_VSCROLL and TB_* codes.

#include <windows.h>

#include "mfc/CWnd.h"
#include "win32/CommCtrl.h"

class ORVEX_EXPORT CSliderCtrl : public CWnd {
 public:
  CSliderCtrl() = default;

  // Registers the class (InitCommonControlsEx) first.
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetLineSize() const { return Get(TBM_GETLINESIZE); }
  // The answer is the line size that was set before.
  int SetLineSize(int nSize) { return static_cast<int>(Send(TBM_SETLINESIZE, 0, nSize)); }
  int GetPageSize() const { return Get(TBM_GETPAGESIZE); }
  int SetPageSize(int nSize) { return static_cast<int>(Send(TBM_SETPAGESIZE, 0, nSize)); }
  int GetRangeMax() const { return Get(TBM_GETRANGEMAX); }
  int GetRangeMin() const { return Get(TBM_GETRANGEMIN); }
  void GetRange(int& nMin, int& nMax) const {
    nMin = GetRangeMin();
    nMax = GetRangeMax();
  }
  void SetRangeMin(int nMin, BOOL bRedraw = FALSE) { Send(TBM_SETRANGEMIN, bRedraw, nMin); }
  void SetRangeMax(int nMax, BOOL bRedraw = FALSE) { Send(TBM_SETRANGEMAX, bRedraw, nMax); }
  void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE) {
    // The minimum goes without a redraw, so the control repaints at most once, when both ends are
    // in place.
    SetRangeMin(nMin, FALSE);
    SetRangeMax(nMax, bRedraw);
  }
  void GetSelection(int& nMin, int& nMax) const {
    nMin = Get(TBM_GETSELSTART);
    nMax = Get(TBM_GETSELEND);
  }
  void SetSelection(int nMin, int nMax) {
    // Only the second message asks for a redraw, so a half-changed selection is not painted on its
    // account.
    Send(TBM_SETSELSTART, FALSE, nMin);
    Send(TBM_SETSELEND, TRUE, nMax);
  }
  void ClearSel(BOOL bRedraw = FALSE) { Send(TBM_CLEARSEL, bRedraw, 0); }
  void GetChannelRect(LPRECT lprc) const { Send(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(lprc)); }
  void GetThumbRect(LPRECT lprc) const { Send(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(lprc)); }
  int GetPos() const { return Get(TBM_GETPOS); }
  // TRUE makes the control redraw with the thumb at the new place.
  void SetPos(int nPos) { Send(TBM_SETPOS, TRUE, nPos); }
  UINT GetNumTics() const { return static_cast<UINT>(Get(TBM_GETNUMTICS)); }
  int GetTic(int nTic) const { return static_cast<int>(Send(TBM_GETTIC, static_cast<WPARAM>(nTic), 0)); }
  BOOL SetTic(int nTic) { return static_cast<BOOL>(Send(TBM_SETTIC, 0, nTic)); }
  void SetTicFreq(int nFreq) { Send(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq), 0); }
  void ClearTics(BOOL bRedraw = FALSE) { Send(TBM_CLEARTICS, bRedraw, 0); }

 private:
  int Get(UINT message) const { return static_cast<int>(Send(message)); }
  // Const because no member of the object changes, though the message may well change the control;
  // this lets the getters share it.
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
  }
};
