#include "shell/CThreadedProgress.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kBarRange = 1000;
// How long the dialog's thread rests between two looks at the values.
constexpr DWORD kLookInterval = 100;

}  // namespace

// ---- CThreadedProgressDlg

BEGIN_MESSAGE_MAP(CThreadedProgressDlg, CDialog)
END_MESSAGE_MAP()

CThreadedProgressDlg::CThreadedProgressDlg() : CDialog(IDD) {}

BOOL CThreadedProgressDlg::Create() {
  // The bar's window class; the host may not have registered it.
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
  ::InitCommonControlsEx(&classes);
  return CDialog::Create(IDD, nullptr);
}

void CThreadedProgressDlg::ShowProgress(double x) {
  if (m_hWnd == nullptr) {
    m_fraction = x;
    return;
  }
  // The bar shows 0 .. 1 only; kept there, no value overflows the integer.
  const double kept = std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0);
  const int position = static_cast<int>(kept * kBarRange + 0.5);
  ::SendDlgItemMessageW(m_hWnd, IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void CThreadedProgressDlg::ShowText(const wchar_t* text) {
  if (m_hWnd == nullptr) {
    m_text = text;
    return;
  }
  ::SetDlgItemTextW(m_hWnd, IDC_PROGRESS_TEXT, text != nullptr ? text : L"");
}

void CThreadedProgressDlg::InitControls() {
  ::SendDlgItemMessageW(m_hWnd, IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, kBarRange);
  ShowProgress(m_fraction);
  ShowText(m_text.AsWide());
}

BOOL CThreadedProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  InitControls();
  // The focus is left where it is: focus and activation belong to the whole
  // process here, not to each thread, and taking them would pull them away
  // from the person's windows on the caller's thread.
  return FALSE;
}

void CThreadedProgressDlg::OnCancel() {
  m_cancelled.store(true);
  CDialog::OnCancel();
}

// ---- CThreadedProgressThread

IMPLEMENT_DYNCREATE(CThreadedProgressThread, CWinThread)

BEGIN_MESSAGE_MAP(CThreadedProgressThread, CWinThread)
  ON_THREAD_MESSAGE(CThreadedProgressThread::kQuitMessage, &CThreadedProgressThread::OnQuitRequest)
END_MESSAGE_MAP()

CThreadedProgressThread::CThreadedProgressThread()
    : m_shownFraction(std::numeric_limits<double>::quiet_NaN()) {}

CThreadedProgressThread::~CThreadedProgressThread() {
  if (m_dlg.GetSafeHwnd() != nullptr) m_dlg.DestroyWindow();
}

void CThreadedProgressThread::SetProgress(double fraction) {
  // A fraction that is not a number shows as nothing done.
  const double kept = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
  CSingleLock lock(&m_lock, TRUE);
  m_pendingFraction = kept;
}

void CThreadedProgressThread::SetText(const wchar_t* text) {
  CSingleLock lock(&m_lock, TRUE);
  m_pendingText = text;
}

BOOL CThreadedProgressThread::InitInstance() {
  if (!m_dlg.Create()) {
    // The values are still taken and the thread still ends on request.
    ::OutputDebugStringW(L"The progress dialog could not be made from its template.\n");
    return TRUE;
  }
  if (HWND cancel = ::GetDlgItem(m_dlg.m_hWnd, IDCANCEL))
    ::ShowWindow(cancel, m_showCancel ? SW_SHOWNA : SW_HIDE);
  ::SetWindowPos(m_dlg.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return TRUE;
}

void CThreadedProgressThread::ShowPending() {
  CSingleLock lock(&m_lock, TRUE);
  if (m_pendingFraction != m_shownFraction || std::isnan(m_pendingFraction) ||
      std::isnan(m_shownFraction)) {
    m_dlg.ShowProgress(m_pendingFraction);
    m_shownFraction = m_pendingFraction;
  }
  if (m_pendingText.Compare(m_shownText.AsWide()) != 0) {
    m_dlg.ShowText(m_pendingText.AsWide());
    m_shownText = m_pendingText;
  }
}

int CThreadedProgressThread::Run() {
  for (;;) {
    ShowPending();
    MSG msg;
    if (::PeekMessageW(&msg, m_dlg.GetSafeHwnd(), 0, 0, PM_NOREMOVE) ||
        ::PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE)) {
      if (!PumpMessage()) return ExitInstance();
    }
    ::Sleep(kLookInterval);
  }
}

void CThreadedProgressThread::OnQuitRequest(WPARAM, LPARAM) { ::PostQuitMessage(0); }

// ---- CThreadedProgress

CThreadedProgress::CThreadedProgress(void* clientValue) : m_clientValue(clientValue) {}

CThreadedProgress::~CThreadedProgress() {
  if (CThreadedProgressThread* thread = m_pThread.exchange(nullptr))
    thread->PostThreadMessage(CThreadedProgressThread::kQuitMessage, 0, 0);
}

void CThreadedProgress::SetProgress(double fraction) {
  if (m_pThread.load() == nullptr) Start();
  if (CThreadedProgressThread* thread = m_pThread.load()) thread->SetProgress(fraction);
}

void CThreadedProgress::SetText(const wchar_t* text) {
  if (m_pThread.load() == nullptr) Start();
  if (CThreadedProgressThread* thread = m_pThread.load()) thread->SetText(text);
}

bool CThreadedProgress::Start() {
  if (m_pThread.load() != nullptr) return false;
  // The thread works in the core's module state, where the dialog's template is.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  auto* thread = static_cast<CThreadedProgressThread*>(
      AfxBeginThread(RUNTIME_CLASS(CThreadedProgressThread), THREAD_PRIORITY_NORMAL, 0,
                     CREATE_SUSPENDED));
  if (thread == nullptr) return false;
  thread->SetClientValue(m_clientValue);
  thread->SetShowCancelButton(m_showCancel);
  thread->m_bAutoDelete = TRUE;
  m_pThread.store(thread);
  thread->ResumeThread();
  return true;
}

bool CThreadedProgress::IsCancelled() const {
  CThreadedProgressThread* thread = m_pThread.load();
  return thread != nullptr && thread->IsCancelled();
}
