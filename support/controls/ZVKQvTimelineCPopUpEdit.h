#pragma once

// The timeline control's tick entry box: a child edit window of the control
// over the slider's centre part, where a person types a tick. Enter and the
// loss of the focus both commit what was typed; committing the same text a
// second time finds the tick already set and reports nothing, and the loss
// of focus that Enter's own commit causes commits nothing more.
//
// The control makes it on first use (CTimeline::ShowPopUpEdit) and owns it.

#include <afx.h>

namespace ZVKQvTimeline {

class CTimeline;

class CPopUpEdit : public CEdit {
 public:
  explicit CPopUpEdit(CTimeline* control) : m_control(control) {}

  // Hides the box and gives the focus back to the control; then, unless the
  // text is empty, reads it as a number in the "C" locale (a dot is the
  // decimal point, so "12,6" reads as 12; text that is no number as 0) and
  // sets the current tick to it rounded half up, notifying the owner.
  void Commit();
  // For the control's end: commits nothing afterwards.
  void ForgetControl() { m_control = nullptr; }

 protected:
  // All keys, so that a dialog around the control does not take Enter.
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKillFocus(CWnd* newWindow);
  DECLARE_MESSAGE_MAP()

 private:
  CTimeline* m_control;  // not owned
  bool m_committing = false;
};

}  // namespace ZVKQvTimeline
