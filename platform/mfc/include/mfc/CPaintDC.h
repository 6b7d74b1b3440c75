#pragma once

// The framework's DC of a window's WM_PAINT: BeginPaint when made, EndPaint
// when destroyed. m_ps holds what BeginPaint answered (the update rectangle,
// whether the background still needs erasing).

#include "mfc/CDC.h"

class CWnd;

class ORVEX_EXPORT CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;

  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd = nullptr;
};
