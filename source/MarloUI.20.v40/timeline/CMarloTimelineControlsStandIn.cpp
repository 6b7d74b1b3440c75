// Stands in for the timeline window's own controls until they are built: the
// build leaves this file out as soon as CMarloTimelineControls.cpp exists.
// The X/Y/Z edits hand their continuous changes to the window; the play
// button is a plain themed button.

#include "timeline/CMarloTimelineControls.h"
#include "timeline/CMarloTimelineDlg.h"

void CMarloTimelineRealNumberEdit::OnBeginContinuousChange() { m_window->BeginInteractiveEdit(); }
void CMarloTimelineRealNumberEdit::OnEndContinuousChange() { m_window->EndInteractiveEdit(); }

BEGIN_MESSAGE_MAP(CMarloThemeBitmapButtonStart, CMarloThemeBitmapButton)
END_MESSAGE_MAP()
