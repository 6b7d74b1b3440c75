#pragma once

// An icon button that shows a second icon while it is checked and paints a
// checked push-like button with a halftone face, so that a pressed mode or
// play button reads as held down.

#include "CZVKButton.h"

class CZVKThemeBitmapButton : public CZVKButton {
 public:
  CZVKThemeBitmapButton() = default;
  ~CZVKThemeBitmapButton() override = default;

  // Keeps the icon id shown while checked (0: none). Call it after the icons
  // were set by id. Answers 0.
  int SetCheckedIcon(int nIconId) override;
  int CheckedIconId() const { return m_checkedIconId; }

  // The kit's setter, then, when the icons came by id and a checked icon is
  // set, the icons of the new state are loaded again and the button redrawn.
  void SetCheck(int nCheck, BOOL bRepaint = TRUE) override;

  // A checked push-like button fills its face with the halftone pattern;
  // when false, with the normal background colour.
  bool m_halftoneWhenChecked = true;

 protected:
  DWORD OnDrawBackground(CDC* pDC, CRect* pRect) override;

  int m_checkedIconId = 0;
};
