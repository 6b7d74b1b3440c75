/*
 * Passes the start and end of a continuous edit, and a right press on the play button, on to the
 * timeline window once the base class has handled them.
 */
#include "timeline/CMarloTimelineControls.h"

#include "timeline/CMarloTimelineDlg.h"

void CMarloTimelineRealNumberEdit::OnBeginContinuousChange() {
  CMarloRealNumberEdit::OnBeginContinuousChange();
  if (m_window != nullptr) m_window->BeginInteractiveEdit();
}

void CMarloTimelineRealNumberEdit::OnEndContinuousChange() {
  CMarloRealNumberEdit::OnEndContinuousChange();
  if (m_window != nullptr) m_window->EndInteractiveEdit();
}

BEGIN_MESSAGE_MAP(CMarloThemeBitmapButtonStart, CMarloThemeBitmapButton)
  ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void CMarloThemeBitmapButtonStart::OnRButtonDown(UINT nFlags, CPoint point) {
  CMarloThemeBitmapButton::OnRButtonDown(nFlags, point);
  if (CWnd* parent = GetParent()) {
    // SendMessage waits, so the parent has handled the request before this returns.
    parent->SendMessage(CMarloTimelineDlg::kPlayDirectionMenuMessage, 0, 0);
  }
}
