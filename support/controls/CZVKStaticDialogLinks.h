#pragma once

// A static control that draws a bracket linking controls of a dialog: a top
// line, a bottom line on the last pixel row and a vertical line on the left
// (or the right) side, in the paint context's default pen, on the parent's
// static-control background. With a stem, the
// bracket takes the half of the control away from the stem's side, and the
// stem runs from the middle of the bracket's vertical line out to the
// control's edge.

#include <afx.h>

class CZVKStaticDialogLinks : public CStatic {
 public:
  CZVKStaticDialogLinks() = default;

  // Each sets its field and redraws at once when the window exists.
  void SetStem(bool withStem);
  void SetRightSide(bool rightSide);

  bool m_rightSide = false;
  bool m_withStem = false;

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  void RedrawNow();
};
