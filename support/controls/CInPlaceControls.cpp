/*
 * An edit box and a button that appear over a rectangle of their owner window and report to it.
 * Keys, clicks and loss of focus reach the owner as one registered message carrying a notice, and
 * the sender waits for the answer. A non-zero answer to a focus loss, or to a key in the edit box,
 * hides the control. The owner is the parent given at creation.
 */
#include "CInPlaceControls.h"

namespace {

// The notice lives on this stack frame, so the owner must copy what it needs before it returns.
LRESULT SendNotice(HWND owner, HWND sender, int code, INT_PTR value, POINT point) {
  ZVKInPlaceNotice notice{sender, code, value, point};
  return ::SendMessageW(owner, ZVKInPlaceMessage(), 0, reinterpret_cast<LPARAM>(&notice));
}

// The message's own point is preferred, as the cursor may have moved since.
POINT CurrentPoint() {
  const MSG* msg = CWnd::GetCurrentMessage();
  if (msg != nullptr) return msg->pt;
  POINT pt{};
  ::GetCursorPos(&pt);
  return pt;
}

// Hides a control without moving it; the focus goes back to the owner when
// the control held it (a focus already taken elsewhere stays there).
void HideControl(CWnd& control, HWND owner) {
  if (!control.IsWindowVisible()) return;
  // No focus window in this thread counts as held too, so the owner gets the focus then.
  const bool hadFocus = ::GetFocus() == control.m_hWnd || ::GetFocus() == nullptr;
  control.SetWindowPos(nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  if (hadFocus && owner != nullptr) ::SetFocus(owner);
}

bool IsKeyDown(const MSG* msg, WPARAM key) { return msg->message == WM_KEYDOWN && msg->wParam == key; }

}  // namespace

UINT ZVKInPlaceMessage() {
  // Registered once; the same string gives the same number throughout the Windows session.
  static const UINT message = ::RegisterWindowMessageW(L"ipc_CtrlMsg");
  return message;
}

// ---- CInPlaceEdit

BEGIN_MESSAGE_MAP(CInPlaceEdit, CEdit)
  ON_WM_CREATE()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BOOL CInPlaceEdit::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CHILD | ES_MULTILINE | ES_AUTOHSCROLL | ES_NOHIDESEL | ES_WANTRETURN;
  return CEdit::PreCreateWindow(cs);
}

int CInPlaceEdit::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CEdit::OnCreate(lpCreateStruct) == -1) return -1;
  m_owner = lpCreateStruct->hwndParent;
  return 0;
}

void CInPlaceEdit::ShowAt(const RECT& rect) {
  // A visible control is not moved: it must be hidden before it can be shown elsewhere.
  if (IsWindowVisible() || ::IsRectEmpty(&rect)) return;
  SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOZORDER);
  SendMessage(EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(2, 0));
  // With all text selected, typing replaces it.
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET, 0, 0);
  Invalidate(TRUE);
  SetFocus();
}

void CInPlaceEdit::Hide() { HideControl(*this, m_owner); }

BOOL CInPlaceEdit::PreTranslateMessage(MSG* pMsg) {
  // Caught before the edit sees them, so Return adds no line. Both keys are consumed even if the
  // owner answers 0 and the edit stays open.
  if (pMsg->hwnd == m_hWnd && (IsKeyDown(pMsg, VK_RETURN) || IsKeyDown(pMsg, VK_ESCAPE))) {
    if (SendNotice(m_owner, m_hWnd, kZVKInPlaceKey, static_cast<INT_PTR>(pMsg->wParam), pMsg->pt))
      Hide();
    return TRUE;
  }
  return CEdit::PreTranslateMessage(pMsg);
}

void CInPlaceEdit::OnKillFocus(CWnd* pNewWnd) {
  // Once hidden, the control sends no further notice when the focus moves on.
  if (IsWindowVisible()) {
    const HWND to = pNewWnd != nullptr ? pNewWnd->GetSafeHwnd() : nullptr;
    if (SendNotice(m_owner, m_hWnd, kZVKInPlaceFocus, reinterpret_cast<INT_PTR>(to), CurrentPoint()))
      Hide();
  }
  CEdit::OnKillFocus(pNewWnd);
}

// ---- CInPlaceButton

BEGIN_MESSAGE_MAP(CInPlaceButton, CButton)
  ON_WM_CREATE()
  ON_WM_KILLFOCUS()
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &CInPlaceButton::OnBrowseClicked)
END_MESSAGE_MAP()

BOOL CInPlaceButton::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CHILD;
  return CButton::PreCreateWindow(cs);
}

int CInPlaceButton::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CButton::OnCreate(lpCreateStruct) == -1) return -1;
  m_owner = lpCreateStruct->hwndParent;
  return 0;
}

void CInPlaceButton::ShowAt(const RECT& rect) {
  if (IsWindowVisible() || ::IsRectEmpty(&rect)) return;
  SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOZORDER);
  Invalidate(TRUE);
}

void CInPlaceButton::Hide() { HideControl(*this, m_owner); }

BOOL CInPlaceButton::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->hwnd == m_hWnd && IsKeyDown(pMsg, VK_ESCAPE)) {
    // The answer is not used: Escape leaves hiding the button to the owner.
    SendNotice(m_owner, m_hWnd, kZVKInPlaceKey, VK_ESCAPE, pMsg->pt);
    return TRUE;
  }
  return CButton::PreTranslateMessage(pMsg);
}

BOOL CInPlaceButton::OnBrowseClicked() {
  // The owner may open a dialog while it handles the click. The flag keeps the focus loss from
  // being reported and hiding the button meanwhile.
  m_inClick = true;
  const LRESULT answer =
      SendNotice(m_owner, nullptr, kZVKInPlaceBrowse, GetDlgCtrlID(), CurrentPoint());
  m_inClick = false;
  // True ends the click here; false lets the parent handle it as well.
  return answer != 0;
}

void CInPlaceButton::OnKillFocus(CWnd* pNewWnd) {
  if (IsWindowVisible() && !m_inClick) {
    const HWND to = pNewWnd != nullptr ? pNewWnd->GetSafeHwnd() : nullptr;
    if (SendNotice(m_owner, nullptr, kZVKInPlaceFocus, reinterpret_cast<INT_PTR>(to), CurrentPoint()))
      Hide();
  }
  CButton::OnKillFocus(pNewWnd);
}
