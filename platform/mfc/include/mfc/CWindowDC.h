#pragma once

// The framework's DC of a whole window, frame included: GetWindowDC when
// made, ReleaseDC when destroyed.

#include "mfc/CDC.h"

class CWnd;

class ORVEX_EXPORT CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd = nullptr;
};
