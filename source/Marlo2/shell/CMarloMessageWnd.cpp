/*
 * Carries timer ticks and a private range of messages from one hidden window to registered
 * clients. The window object is made on first request, while its Windows handle comes from a
 * separate Create call, so clients can register before there is a handle. The list holds plain
 * pointers and owns none of them, which is why a client takes itself off when destroyed. Ticks go
 * to the whole list, but a message stops at the first client that takes it.
 */
#include "shell/CMarloMessageWnd.h"

#include <OrvexSdk.h>

#include "base/CMarloCoreContext.h"

void CMarloMessageWndClientBase::OnTimer(UINT_PTR) {}

bool CMarloMessageWndClientBase::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

CMarloMessageWndClient::CMarloMessageWndClient() { CoreContext().MessageWnd().AddClient(this); }

CMarloMessageWndClient::~CMarloMessageWndClient() {
  // A client that outlives the window (or the context) has no list to leave;
  // asking for them would make new ones.
  if (CMarloCoreContext* context = ExistingCoreContext()) {
    if (CMarloMessageWnd* wnd = context->MessageWndIfMade()) wnd->RemoveClient(this);
  }
}

CMarloMessageWnd& CMarloCoreContext::MessageWnd() {
  if (m_messageWnd == nullptr) {
    m_messageWnd = {new CMarloMessageWnd(), [](CMarloMessageWnd* wnd) {
                      // The window was made in the module's state; it goes in it.
                      AFX_MANAGE_STATE(AfxGetStaticModuleState());
                      // The handle goes first, while the object is still whole: left to the CWnd
                      // destructor, it would be destroyed after the derived part is gone.
                      if (wnd->GetSafeHwnd() != nullptr) wnd->DestroyWindow();
                      delete wnd;
                    }};
  }
  return *m_messageWnd;
}

BEGIN_MESSAGE_MAP(CMarloMessageWnd, CWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

CMarloMessageWnd::~CMarloMessageWnd() = default;

bool CMarloMessageWnd::Create() {
  const LPCWSTR windowClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW);
  if (!CreateEx(0, windowClass, L"", 0, CRect(0, 0, 0, 0), CWnd::GetDesktopWindow(), kControlId)) {
    OrvexApp().Print(L"Unable to create Marlo message window\n");
    return false;
  }
  EnableTimer(true);
  return true;
}

void CMarloMessageWnd::EnableTimer(bool on) {
  if (on && !m_timerRunning) {
    m_timer = SetTimer(kTimerId, kTimerPeriod, nullptr);
    // SetTimer returns 0 on failure; the flag then stays false, so a later EnableTimer(true) tries
    // again.
    m_timerRunning = m_timer != 0;
  } else if (!on && m_timerRunning) {
    KillTimer(m_timer);
    m_timerRunning = false;
    m_timer = 0;
  }
}

void CMarloMessageWnd::AddClient(CMarloMessageWndClientBase* client) { m_clients.Append(client); }

void CMarloMessageWnd::RemoveClient(const CMarloMessageWndClientBase* client) {
  for (int i = 0; i < m_clients.Count(); ++i) {
    if (m_clients[i] == client) {
      m_clients.Remove(i);
      return;
    }
  }
}

BOOL CMarloMessageWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (CWnd::OnWndMsg(message, wParam, lParam, pResult)) return TRUE;
  // For example, 40344 goes on to the clients, while 40369 returns FALSE and is left to default
  // handling.
  if (message < kFirstMessage || message > kLastMessage) return FALSE;
  // A client may join or leave the list while it handles the message.
  for (int i = 0; i < m_clients.Count(); ++i) {
    LRESULT result = 0;
    if (m_clients[i]->OnMessage(message, wParam, lParam, result)) {
      if (pResult != nullptr) *pResult = result;
      return TRUE;
    }
  }
  return FALSE;
}

void CMarloMessageWnd::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kTimerId || m_dispatchDepth != 0) return;
  m_dispatchDepth = 1;
  // The count is read again on each pass, so a client appended during a tick gets that same tick.
  for (int i = 0; i < m_clients.Count(); ++i) m_clients[i]->OnTimer(kTimerId);
  m_dispatchDepth = 0;
}
