#pragma once

// The small modal pop-up that drives playback. It lies over the timeline
// window's play button, with a play and a stop button of its own, and its
// timer (223311) runs CMarloTimelineDlg::PlayStep inside its modal loop: 10 ms
// after it opens, then 66 ms after each step. It ends with IDOK when playback
// was paused or stopped through it or ended by itself; any other end (Escape,
// closing it) makes the window stop playback.

#include <afx.h>

#include "controls/CMarloThemeBitmapButton.h"
#include "dialogs/CMarloDialog.h"

class CMarloTimelineDlg;
struct CMarloPlayState;

class CMarloTimelineModalFakeDlg : public CMarloDialog {
 public:
  static constexpr UINT kTemplateId = 14095;
  static constexpr UINT_PTR kPlayTimer = 223311;
  static constexpr UINT kFirstStepDelay = 10;
  static constexpr UINT kStepPeriod = 66;

  // The state and the window must outlive the dialog; playButton (may be
  // null) gives the screen rectangle the pop-up covers.
  CMarloTimelineModalFakeDlg(CMarloPlayState* state, CMarloTimelineDlg* window, CWnd* playButton);
  ~CMarloTimelineModalFakeDlg() override;
  CMarloTimelineModalFakeDlg(const CMarloTimelineModalFakeDlg&) = delete;
  CMarloTimelineModalFakeDlg& operator=(const CMarloTimelineModalFakeDlg&) = delete;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnControl1193Clicked();
  afx_msg void OnControl1194Clicked();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  void PlaceButtons();

  CMarloThemeBitmapButton m_stopButton;  // 1194
  CMarloThemeBitmapButton m_playButton;  // 1193
  CMarloTimelineDlg* m_window;           // not owned
  // Screen rectangle of the window's play button; empty when none was given.
  CRect m_playButtonRect;
  UINT_PTR m_timer = 0;
  CMarloPlayState* m_state;  // not owned
};
