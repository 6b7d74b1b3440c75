#pragma once

// The timeline window's own controls: its X/Y/Z edits, which tell the window
// when a drag, wheel or auto-repeat change begins and ends (so that the
// whole change is one undo step in preview mode), and its play button, whose
// right-button press asks the window for the playing-direction menu.

#include "controls/CMarloNumberEdits.h"
#include "controls/CMarloThemeBitmapButton.h"

class CMarloTimelineDlg;

class CMarloTimelineRealNumberEdit : public CMarloRealNumberEdit {
 public:
  explicit CMarloTimelineRealNumberEdit(CMarloTimelineDlg* window) : m_window(window) {}

  // CMarloTimelineDlg::BeginInteractiveEdit and EndInteractiveEdit.
  void OnBeginContinuousChange() override;
  void OnEndContinuousChange() override;

 private:
  CMarloTimelineDlg* m_window;  // not owned
};

class CMarloThemeBitmapButtonStart : public CMarloThemeBitmapButton {
 public:
  CMarloThemeBitmapButtonStart() = default;

 protected:
  // The default press, then message 0x900 to the parent.
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};
