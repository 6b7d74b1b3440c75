#pragma once

// The support library's push button on the owner-drawn button kit: all three
// background colours in one call, and an option to keep an icon's colours
// while the button is disabled (the plug-in's coloured icons stay readable).

#include <afx.h>
#include <mfc/CXPStyleButtonST.h>

class CZVKButton : public CXPStyleButtonST {
 public:
  CZVKButton() = default;
  ~CZVKButton() override = default;

  // Colour-table entries BK_IN, BK_OUT and BK_FOCUS, none repainted.
  void SetBackgroundColor(COLORREF color);
  // The icon shown while the button is checked; nothing here (the themed
  // button keeps it). Answers 0.
  virtual int SetCheckedIcon(int nIconId);

  // A disabled button draws its icon unchanged instead of greyed.
  bool m_keepIconColorsWhenDisabled = false;

 protected:
  // The kit's icon choice and placement; greyed only when disabled and the
  // colours are not kept.
  void OnDrawIcon(CDC* pDC, BOOL bHasTitle, RECT* rpItem, CRect* rpCaption, BOOL bIsPressed,
                  BOOL bIsDisabled) override;
};
