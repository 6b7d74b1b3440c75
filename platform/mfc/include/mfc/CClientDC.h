#pragma once

// The framework's DC of a window's client area: GetDC when made, ReleaseDC
// when destroyed. A null window gives the screen's DC.

#include "mfc/CDC.h"

class CWnd;

class ORVEX_EXPORT CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd = nullptr;
};
