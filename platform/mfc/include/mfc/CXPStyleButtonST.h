#pragma once

// The button kit's button that follows the visual theme: when the application
// is themed its background is the theme's (the toolbar button for a flat
// button, else the push button). This platform has no visual styles
// (win32/CThemeHelperST.h), so it always takes the kit's classic background.

#include "mfc/CButtonST.h"
#include "win32/CThemeHelperST.h"

class ORVEX_EXPORT CXPStyleButtonST : public CButtonST {
 public:
  CXPStyleButtonST() = default;

 protected:
  DWORD OnDrawBackground(CDC* pDC, CRect* pRect) override;

  CThemeHelperST m_Theme;
};
