#pragma once

// The framework's control bar: the base of the bars that dock along a frame
// window (tool bars, the host's dock bars). Only the class is here so far, so
// that code can tell a bar among a window's ancestors; docking, layout and
// floating come with the bars that need them.

#include "mfc/CWnd.h"

class ORVEX_EXPORT CControlBar : public CWnd {
 public:
  CControlBar();
  ~CControlBar() override;
};
