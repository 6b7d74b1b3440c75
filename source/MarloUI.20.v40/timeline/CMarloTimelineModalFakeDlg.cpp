/*
 * Plays the timeline from a timer inside a modal message loop. Each tick stops the timer and asks
 * the window for one step of the play state that both share, then either arms the timer again or
 * ends the dialog. Pausing, stopping and reaching the end each tell the window first and only then
 * close with IDOK.
 */
#include "timeline/CMarloTimelineModalFakeDlg.h"

#include "ZVKWindowHelpers.h"
#include "shell/CMarloUI.h"
#include "timeline/CMarloTimelineDlg.h"

namespace {

constexpr UINT kPlayButtonId = 1193;
constexpr UINT kStopButtonId = 1194;
constexpr int kPlayIcon = 407;
constexpr int kPlayingIcon = 405;
constexpr int kStopIcon = 410;
constexpr UINT kPlayTip = 4100;
constexpr UINT kStopTip = 4101;
constexpr UINT kPauseTip = 4107;
constexpr int kButtonSize = 25;
constexpr int kPopUpWidth = 50;
constexpr int kPopUpHeight = 25;

// Dressed as the timeline window dresses its own play and stop buttons.
void DressButton(CMarloThemeBitmapButton& button, int icon, UINT tip, COLORREF background) {
  button.SetIcon(icon);
  button.SetTooltipText(MarloUI().LocalizedString(tip).AsWide());
  button.DrawBorder(TRUE, FALSE);
  button.SetBackgroundColor(background);
}

}  // namespace

BEGIN_MESSAGE_MAP(CMarloTimelineModalFakeDlg, CMarloDialog)
  ON_BN_CLICKED(kPlayButtonId, &CMarloTimelineModalFakeDlg::OnControl1193Clicked)
  ON_BN_CLICKED(kStopButtonId, &CMarloTimelineModalFakeDlg::OnControl1194Clicked)
  ON_WM_TIMER()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CMarloTimelineModalFakeDlg::CMarloTimelineModalFakeDlg(CMarloPlayState* state,
                                                       CMarloTimelineDlg* window,
                                                       CWnd* playButton)
    : CMarloDialog(kTemplateId, nullptr), m_window(window), m_state(state) {
  m_playButtonRect.SetRectEmpty();
  // Without a live button the rectangle stays empty, and OnInitDialog then leaves the pop-up where
  // it was created.
  if (playButton != nullptr && playButton->GetSafeHwnd() != nullptr) {
    playButton->GetWindowRect(&m_playButtonRect);
  }
}

CMarloTimelineModalFakeDlg::~CMarloTimelineModalFakeDlg() = default;

void CMarloTimelineModalFakeDlg::DoDataExchange(CDataExchange* pDX) {
  CMarloDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kStopButtonId, m_stopButton);
  DDX_Control(pDX, kPlayButtonId, m_playButton);
}

BOOL CMarloTimelineModalFakeDlg::OnInitDialog() {
  // The base call comes first because its data exchange attaches the two button members that the
  // lines below dress.
  CMarloDialog::OnInitDialog();
  if (!m_playButtonRect.IsRectEmpty()) {
    MoveWindow(m_playButtonRect.left, m_playButtonRect.top, kPopUpWidth, kPopUpHeight);
  }

  const COLORREF background = ZVKParentBackgroundColor(m_window->PlayButton().GetSafeHwnd());
  DressButton(m_playButton, kPlayIcon, kPlayTip, background);
  m_playButton.SetCheckedIcon(kPlayingIcon);
  DressButton(m_stopButton, kStopIcon, kStopTip, background);

  // The pop-up opens with playback already under way, so play starts checked and a click on it
  // means pause.
  m_playButton.SetCheck(1, FALSE);
  m_playButton.SetTooltipText(MarloUI().LocalizedString(kPauseTip).AsWide(), TRUE);
  m_playButton.Repaint();

  m_timer = SetTimer(kPlayTimer, kFirstStepDelay, nullptr);
  PlaceButtons();
  Invalidate();
  return TRUE;
}

void CMarloTimelineModalFakeDlg::OnTimer(UINT_PTR id) {
  if (id == kPlayTimer) {
    // A Windows timer repeats until killed. Killing it before the step keeps ticks from piling up
    // behind a slow one, and the period counts from the step's end: a 40 ms step gives about 106
    // ms between starts.
    KillTimer(kPlayTimer);
    m_timer = 0;
    ShowWindow(SW_SHOW);
    if (m_window->PlayStep(*m_state)) {
      m_timer = SetTimer(kPlayTimer, kStepPeriod, nullptr);
    } else {
      // Playback ended by itself: paused where it ended.
      m_window->UncheckPlayButton();
      EndDialog(IDOK);
    }
  }
  // Still valid after EndDialog, which only marks the modal loop to finish and does not destroy
  // the window at once.
  CMarloDialog::OnTimer(id);
}

void CMarloTimelineModalFakeDlg::OnControl1193Clicked() {
  m_window->UncheckPlayButton();
  EndDialog(IDOK);
}

void CMarloTimelineModalFakeDlg::OnControl1194Clicked() {
  m_window->OnStopButton();
  EndDialog(IDOK);
}

void CMarloTimelineModalFakeDlg::OnSize(UINT nType, int cx, int cy) {
  CMarloDialog::OnSize(nType, cx, cy);
  PlaceButtons();
}

void CMarloTimelineModalFakeDlg::PlaceButtons() {
  // WM_SIZE can arrive while the dialog is being created, before the buttons exist or are
  // attached; OnInitDialog places them once they are.
  if (GetDlgItem(kPlayButtonId) == nullptr) return;
  if (m_playButton.GetSafeHwnd() == nullptr || m_stopButton.GetSafeHwnd() == nullptr) return;
  m_playButton.MoveWindow(0, 0, kButtonSize, kButtonSize);
  // Stop covers x from 25 to 50, filling the rest of the pop-up's width.
  m_stopButton.MoveWindow(kButtonSize, 0, kButtonSize, kButtonSize);
}
