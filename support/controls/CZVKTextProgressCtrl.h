#pragma once

// A progress bar that draws itself: the filled part and the rest in two
// colours and, over them, its window text (or the percentage "50%" when the
// text is empty) in inverted colours: the rest's colour over the filled part
// and the filled part's colour over the rest. It answers every progress-bar
// message itself; the position is not clamped to the range, so a position
// outside it shows a percentage below 0 or above 100.
//
// Private messages besides the progress bar's own:
//   ZVK_PBM_SETTEXTCOLOR (lParam colour; answers the old one), CLR_DEFAULT
//     drawing the text in the opposite part's colour;
//   ZVK_PBM_SHOWTEXT (wParam non-zero to show a text at all; answers 0).
//
// Setting a position repaints at once, but only when the filled part's
// length in pixels (its height on a vertical bar) changes. With an empty
// range (lower not below upper) nothing is drawn and the filled length is 0.

#include <afx.h>

constexpr UINT ZVK_PBM_SETTEXTCOLOR = WM_USER + 100;
constexpr UINT ZVK_PBM_SHOWTEXT = WM_USER + 101;

class CZVKTextProgressCtrl : public CProgressCtrl {
 public:
  CZVKTextProgressCtrl() = default;

  // The font the text is drawn in: the parent's (its answer to WM_GETFONT);
  // null draws in the context's default font.
  virtual CFont* GetTextFont();

 protected:
  afx_msg LRESULT OnSetRange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetPos(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDeltaPos(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetStep(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStepIt(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetRange32(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetRange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetPos(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetBarColor(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetBkColor(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetTextColor(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);

  DECLARE_MESSAGE_MAP()

 private:
  // Swaps in a colour, answering the old one, and repaints with erase.
  COLORREF ExchangeColor(COLORREF& field, LPARAM value);
  // Where the range runs from lower to upper, the fraction of it that the
  // position has reached; not clamped. 0 for an empty range.
  double Fraction() const;

  COLORREF m_textColor = CLR_DEFAULT;
  int m_position = 0;
  int m_step = 1;
  int m_upper = 100;
  int m_lower = 0;
  CString m_text;
  bool m_showText = true;
  int m_lastBarLength = -1;  // filled length at the last redraw; -1 forces the next one
  COLORREF m_barColor = CLR_DEFAULT;   // CLR_DEFAULT: COLOR_HIGHLIGHT
  COLORREF m_backColor = CLR_DEFAULT;  // CLR_DEFAULT: COLOR_WINDOW
};
