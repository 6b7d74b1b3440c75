/*
 * Drives a progress bar window by messages, with range, position and step held by the control
 * rather than by this class. Each inline method goes through Send, so m_hWnd must name the bar
 * first.
 */
#pragma once

// The framework's progress bar over "msctls_progress32" (win32/CommCtrl.h).

#include <windows.h>

#include "mfc/CWnd.h"
#include "win32/CommCtrl.h"

class ORVEX_EXPORT CProgressCtrl : public CWnd {
 public:
  CProgressCtrl() = default;

  // Registers the class (InitCommonControlsEx) first.
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // Both limits share one LPARAM, 16 bits each: 0 and 100 pack to 0x00640000. Larger limits need
  // SetRange32.
  void SetRange(short nLower, short nUpper) {
    Send(PBM_SETRANGE, 0, static_cast<LPARAM>(MAKELONG(nLower, nUpper)));
  }
  void SetRange32(int nLower, int nUpper) {
    Send(PBM_SETRANGE32, static_cast<WPARAM>(nLower), static_cast<LPARAM>(nUpper));
  }
  // TRUE only selects the low limit as the message's return value, which is ignored; both limits
  // arrive through range, which starts zeroed.
  void GetRange(int& nLower, int& nUpper) const {
    PBRANGE range{};
    Send(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    nLower = range.iLow;
    nUpper = range.iHigh;
  }
  int GetPos() const { return static_cast<int>(Send(PBM_GETPOS)); }
  // A negative nPos moves back, its sign surviving the cast. Like SetPos and StepIt, it answers
  // the previous position.
  int OffsetPos(int nPos) { return static_cast<int>(Send(PBM_DELTAPOS, static_cast<WPARAM>(nPos))); }
  int SetPos(int nPos) { return static_cast<int>(Send(PBM_SETPOS, static_cast<WPARAM>(nPos))); }
  int SetStep(int nStep) { return static_cast<int>(Send(PBM_SETSTEP, static_cast<WPARAM>(nStep))); }
  int StepIt() { return static_cast<int>(Send(PBM_STEPIT)); }
  COLORREF SetBarColor(COLORREF clrBar) {
    return static_cast<COLORREF>(Send(PBM_SETBARCOLOR, 0, static_cast<LPARAM>(clrBar)));
  }
  COLORREF SetBkColor(COLORREF clrNew) {
    return static_cast<COLORREF>(Send(PBM_SETBKCOLOR, 0, static_cast<LPARAM>(clrNew)));
  }

 private:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
  }
};
