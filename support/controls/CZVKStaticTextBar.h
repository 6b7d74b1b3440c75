#pragma once

// A section heading: the window text at the left, in the parent's font, and
// a thin line from the text to the right edge, a shade off the button face.
// A text wider than the bar is cut with an ellipsis and drawn without the
// line; an empty text leaves only the line, along the bar's top row.
// The background is the parent's static-control brush.

#include <afx.h>

class CZVKStaticTextBar : public CWnd {
 public:
  CZVKStaticTextBar() = default;

  // Creates the bar in a window class of its own (double clicks, redrawn on
  // any resize, arrow cursor, no background brush).
  virtual BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Whether the line is drawn after the text (true at first).
  bool m_showLine = true;

 protected:
  afx_msg void OnPaint();
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()
};
