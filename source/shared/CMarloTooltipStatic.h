#pragma once

// A static text control with a tooltip over its whole client area.

#include <mfc/CStatic.h>
#include <mfc/CToolTipCtrl.h>

class CMarloTooltipStatic : public CStatic {
 public:
  // Null does nothing. The first text makes the tooltip and its one tool;
  // active shows the tip when the mouse rests on the control.
  void SetTooltipText(const wchar_t* text, bool active);

  CToolTipCtrl& Tooltip() { return m_tooltip; }

 protected:
  // Adds SS_NOTIFY: a static hears the mouse only with it.
  void PreSubclassWindow() override;
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  CToolTipCtrl m_tooltip;
};
