#pragma once

// A two-state owner-drawn push button that shows a sunken, coloured face
// while it is on: the animate (record) switch of the editor windows. Every
// left-button press flips m_pressed; owners read and write it directly and
// repaint.

#include <afx.h>
#include <mfc/CButton.h>
#include <mfc/CToolTipCtrl.h>

class CZVKRedToggleButton : public CButton {
 public:
  CZVKRedToggleButton();
  ~CZVKRedToggleButton() override;

  // Nothing for a null text. Otherwise one tool (id 1) over the client
  // rectangle gets the text; the tooltip is activated or deactivated.
  void SetTooltipText(const wchar_t* text, BOOL bActivate = TRUE);
  // The face colour while on; the button is redrawn at once when it exists.
  void SetColor(COLORREF color);
  // Makes the tooltip window on first need (inactive, tips up to 400 pixels).
  void EnsureTooltip();

  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  // Ensures the tooltip; a double click counts as a second press.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Face colour while off: the parent's background once subclassed.
  COLORREF m_offColor;
  // Face colour while on.
  COLORREF m_onColor = RGB(173, 0, 0);
  CToolTipCtrl m_tooltip;
  // The toggle state (0 or 1).
  int m_pressed = 0;

 protected:
  void PreSubclassWindow() override;
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  // The tooltip goes with the button.
  afx_msg void OnNcDestroy();
  DECLARE_MESSAGE_MAP()
};
