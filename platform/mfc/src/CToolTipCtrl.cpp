/*
 * Manages a tooltip window by messages that name a tool with a TOOLINFOW. FillInToolInfo builds
 * that identity from a window and an ID, and adding, changing, querying and deleting go through
 * it, so a later call must give the same pair as AddTool. SetToolInfo is the exception: it sends
 * the caller's structure as it stands. The delay, width and colour calls apply to the whole
 * control.
 */
#include "mfc/CToolTipCtrl.h"

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  // The bar classes include the tooltip class, which CreateEx needs.
  const INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&init);
  return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | dwStyle,
                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr, nullptr);
}

void CToolTipCtrl::FillInToolInfo(TOOLINFOW& ti, CWnd* pWnd, UINT_PTR nIDTool) const {
  ti = TOOLINFOW{};
  ti.cbSize = sizeof(TOOLINFOW);
  HWND window = pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr;
  // ID 0 makes the whole window the tool: uId then holds its handle, and its parent is the owner.
  // Any other ID names an area inside pWnd, which is then the owner itself.
  if (nIDTool == 0) {
    ti.hwnd = ::GetParent(window);
    ti.uFlags = TTF_IDISHWND;
    ti.uId = reinterpret_cast<UINT_PTR>(window);
  } else {
    ti.hwnd = window;
    ti.uId = nIDTool;
  }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCWSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  TOOLINFOW ti{};
  FillInToolInfo(ti, pWnd, nIDTool);
  // Counts for tools with an ID; the control ignores the rectangle when TTF_IDISHWND is set.
  if (lpRectTool != nullptr) ti.rect = *lpRectTool;
  ti.lpszText = const_cast<LPWSTR>(lpszText);
  return static_cast<BOOL>(::SendMessageW(m_hWnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFOW ti{};
  FillInToolInfo(ti, pWnd, nIDTool);
  ::SendMessageW(m_hWnd, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
  TOOLINFOW ti{};
  FillInToolInfo(ti, pWnd, nIDTool);
  if (lpRect != nullptr) ti.rect = *lpRect;
  ::SendMessageW(m_hWnd, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCWSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFOW ti{};
  FillInToolInfo(ti, pWnd, nIDTool);
  ti.lpszText = const_cast<LPWSTR>(lpszText);
  ::SendMessageW(m_hWnd, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFOW& ToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const {
  // The text goes to the caller's buffer (80 characters), when it gave one.
  LPWSTR buffer = ToolInfo.lpszText;
  // Clears the whole structure, which is why the buffer pointer is saved before and put back
  // after.
  FillInToolInfo(ToolInfo, pWnd, nIDTool);
  ToolInfo.lpszText = buffer;
  return static_cast<BOOL>(
      ::SendMessageW(m_hWnd, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ToolInfo)));
}

void CToolTipCtrl::SetToolInfo(const TOOLINFOW* lpToolInfo) {
  ::SendMessageW(m_hWnd, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(lpToolInfo));
}

void CToolTipCtrl::Activate(BOOL bActivate) { ::SendMessageW(m_hWnd, TTM_ACTIVATE, bActivate, 0); }

void CToolTipCtrl::RelayEvent(LPMSG lpMsg) {
  ::SendMessageW(m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg));
}

// The control derives all three delays, initial, reshow and autopop, from this one value.
void CToolTipCtrl::SetDelayTime(UINT nDelay) {
  ::SendMessageW(m_hWnd, TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay));
}

// dwDuration picks the delay, such as TTDT_INITIAL, and iTime is its milliseconds, of which the
// low 16 bits are passed.
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) {
  ::SendMessageW(m_hWnd, TTM_SETDELAYTIME, dwDuration, static_cast<LPARAM>(MAKELONG(iTime, 0)));
}

int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const {
  return static_cast<int>(::SendMessageW(m_hWnd, TTM_GETDELAYTIME, dwDuration, 0));
}

// Setting a width also lets the text break into several lines; -1 removes the limit. The former
// width is returned.
int CToolTipCtrl::SetMaxTipWidth(int iWidth) {
  return static_cast<int>(::SendMessageW(m_hWnd, TTM_SETMAXTIPWIDTH, 0, iWidth));
}

int CToolTipCtrl::GetToolCount() const {
  return static_cast<int>(::SendMessageW(m_hWnd, TTM_GETTOOLCOUNT, 0, 0));
}

void CToolTipCtrl::Pop() { ::SendMessageW(m_hWnd, TTM_POP, 0, 0); }

void CToolTipCtrl::Update() { ::SendMessageW(m_hWnd, TTM_UPDATE, 0, 0); }

void CToolTipCtrl::SetTipBkColor(COLORREF clr) {
  ::SendMessageW(m_hWnd, TTM_SETTIPBKCOLOR, clr, 0);
}

void CToolTipCtrl::SetTipTextColor(COLORREF clr) {
  ::SendMessageW(m_hWnd, TTM_SETTIPTEXTCOLOR, clr, 0);
}
