#include "dialogs/CMarloRenderAnimationProgressDlg.h"

#include <COrvexApp.h>

#include <cstdint>

#include "CMarloApp.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloUI.h"

namespace {

constexpr UINT kProgressBar = 1016;
constexpr UINT kStartTime = 1020;
constexpr UINT kRemainingTime = 1021;
constexpr UINT kStopButton = 200;
constexpr UINT kPauseButton = 202;

constexpr UINT kRenderingText = 5100;
constexpr UINT kPausedText = 5101;

// The bar's range ends at a 16-bit value.
constexpr int kMostBarSteps = 65535;

const wchar_t kHelpTopic[] = L"render_animation.htm#Render_the_Animation";

}  // namespace

BEGIN_MESSAGE_MAP(CMarloRenderAnimationProgressDlg, CMarloDialog)
  ON_BN_CLICKED(kStopButton, &CMarloRenderAnimationProgressDlg::OnStop)
  ON_BN_CLICKED(kPauseButton, &CMarloRenderAnimationProgressDlg::OnPause)
  ON_WM_DESTROY()
  ON_WM_SYSCOMMAND()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CMarloRenderAnimationProgressDlg::CMarloRenderAnimationProgressDlg(UINT templateId, CWnd* parent)
    : CMarloDialog(templateId, parent) {}

// The window goes while this object is whole, so its destruction handling
// (cancel) runs here and not in a base's destructor.
CMarloRenderAnimationProgressDlg::~CMarloRenderAnimationProgressDlg() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

void CMarloRenderAnimationProgressDlg::DoDataExchange(CDataExchange* pDX) {
  CMarloDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kRemainingTime, m_remainingTime);
  DDX_Control(pDX, kStartTime, m_startTime);
  DDX_Control(pDX, kStopButton, m_stop);
  DDX_Control(pDX, kPauseButton, m_pause);
  DDX_Control(pDX, kProgressBar, m_progress);
}

BOOL CMarloRenderAnimationProgressDlg::OnInitDialog() {
  CMarloDialog::OnInitDialog();
  CZVKString title;
  title.Format(L"0%% %S", MarloUI().LocalizedString(kRenderingText).AsWide());
  SetWindowText(title.AsWide());
  // Its own task-bar button: the host's main window may be minimised.
  ModifyStyleEx(0, WS_EX_APPWINDOW);
  CenterWindow();
  SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return TRUE;
}

void CMarloRenderAnimationProgressDlg::ShowHelp() { Marlo2SDK::MarloApp().DoHelp(kHelpTopic); }

void CMarloRenderAnimationProgressDlg::ShowStartTime(__time64_t now) {
  struct tm local {};
  // A refused time leaves every field -1, which shows as such.
  _localtime64_s(&local, &now);
  CZVKString text;
  text.Format(L"%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  m_startTime.SetWindowText(text.AsWide());
  m_startTime.UpdateWindow();
}

void CMarloRenderAnimationProgressDlg::Start(int frameCount) {
  m_rendering = true;
  m_totalFrames = frameCount;
  m_framesDone = 0;
  m_progress.SetRange32(0, frameCount > kMostBarSteps ? kMostBarSteps : frameCount);
  m_progress.SetStep(1);
  m_progress.SetPos(0);
  ShowStartTime(_time64(nullptr));
}

void CMarloRenderAnimationProgressDlg::RenderFinished() {
  m_rendering = false;
  EndDialog(IDCANCEL);
}

void CMarloRenderAnimationProgressDlg::RenderCanceled() {
  m_rendering = false;
  EndDialog(IDCANCEL);
}

void CMarloRenderAnimationProgressDlg::FrameStarted(int, const wchar_t*, double) {
  m_frameStart = GetTickCount();
}

void CMarloRenderAnimationProgressDlg::FrameFinished(int, const wchar_t*, double) {
  const DWORD now = GetTickCount();
  const int pos = ++m_framesDone;
  // The text first: the step repaints the bar at once, new text included, so
  // the bar is painted once a frame.
  CZVKString text;
  text.Format(L"%d/%d", pos, m_totalFrames);
  m_progress.SetWindowText(text.AsWide());
  if (m_totalFrames > kMostBarSteps) {
    m_progress.SetPos(
        static_cast<int>(static_cast<std::int64_t>(pos) * kMostBarSteps / m_totalFrames));
  } else {
    m_progress.StepIt();
  }

  // Unsigned: a wrap of the tick count between start and end is harmless.
  const DWORD frameMs = now - m_frameStart;
  m_elapsedSeconds += static_cast<double>(frameMs) / 1000.0;
  double remaining = m_elapsedSeconds / pos * m_totalFrames - m_elapsedSeconds;
  const int hours = static_cast<int>(remaining / 3600.0);
  remaining -= hours * 3600.0;
  const int minutes = static_cast<int>(remaining / 60.0);
  const int seconds = static_cast<int>(remaining - minutes * 60.0);
  text.Format(L"%02d : %02d : %02d", hours, minutes, seconds);
  m_remainingTime.SetWindowText(text.AsWide());
  m_remainingTime.UpdateWindow();

  const int percent = m_totalFrames > 0
                          ? static_cast<int>(static_cast<std::int64_t>(pos) * 100 / m_totalFrames)
                          : 0;
  text.Format(L"%d%% %S", percent, MarloUI().LocalizedString(kRenderingText).AsWide());
  SetWindowText(text.AsWide());
}

bool CMarloRenderAnimationProgressDlg::IsCanceled() { return m_canceled != 0; }

void* CMarloRenderAnimationProgressDlg::EVF(const wchar_t*, void*) { return nullptr; }

void CMarloRenderAnimationProgressDlg::Cancel() {
  m_canceled = 1;
  // A window closed with the host (at the plug-in's unload), or after its
  // render ended, has no command left to cancel.
  if (m_rendering && OrvexApp().IsRunning()) OrvexApp().RunScript(L"! _Cancel ", 1);
}

void CMarloRenderAnimationProgressDlg::OnStop() { Cancel(); }

void CMarloRenderAnimationProgressDlg::OnPause() {
  EnableWindow(FALSE);
  ShowWindow(SW_HIDE);
  // Modal on the main thread: the frame loop waits until it is dismissed.
  MarloMessageBox(MarloUI().LocalizedString(kPausedText).AsWide(), MB_OK);
  ShowWindow(SW_SHOW);
  EnableWindow(TRUE);
}

void CMarloRenderAnimationProgressDlg::OnDestroy() {
  Cancel();
  CMarloDialog::OnDestroy();
}

void CMarloRenderAnimationProgressDlg::OnSysCommand(UINT id, LPARAM lParam) {
  CMarloDialog::OnSysCommand(id, lParam);
  if ((id & 0xFFF0) == SC_MINIMIZE) ::ShowWindow(OrvexApp().MainWnd(), SW_MINIMIZE);
}

void CMarloRenderAnimationProgressDlg::OnSize(UINT type, int cx, int cy) {
  CMarloDialog::OnSize(type, cx, cy);
}
