/*
 * Draws a button whose look follows m_pressed rather than the system's pushed state, so it stays
 * sunken after the mouse is released. A press flips the state, invalidates the button and then
 * runs the default handling; DrawItem picks edge, face colour and caption offset from the state.
 * The tooltip is made on demand from several entry points, and mouse moves are relayed to it by
 * hand.
 */
#include "CZVKRedToggleButton.h"

#include "ZVKWindowHelpers.h"

BEGIN_MESSAGE_MAP(CZVKRedToggleButton, CButton)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CZVKRedToggleButton::CZVKRedToggleButton() : m_offColor(::GetSysColor(COLOR_WINDOW)) {}

CZVKRedToggleButton::~CZVKRedToggleButton() = default;

// Needs the button's window: the tooltip is created on it, and the first call reads the tool's
// rectangle from its client area. Later calls replace only the text.
void CZVKRedToggleButton::SetTooltipText(const wchar_t* text, BOOL bActivate) {
  if (text == nullptr) return;
  EnsureTooltip();
  if (m_tooltip.GetToolCount() == 0) {
    CRect client;
    GetClientRect(&client);
    m_tooltip.AddTool(this, text, &client, 1);
  }
  m_tooltip.UpdateTipText(text, this, 1);
  m_tooltip.Activate(bActivate);
}

void CZVKRedToggleButton::SetColor(COLORREF color) {
  m_onColor = color;
  if (GetSafeHwnd() != nullptr)
    RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void CZVKRedToggleButton::EnsureTooltip() {
  if (m_tooltip.GetSafeHwnd() != nullptr) return;
  m_tooltip.Create(this, 0);
  m_tooltip.Activate(FALSE);
  m_tooltip.SetMaxTipWidth(400);
}

void CZVKRedToggleButton::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  // Replaces the constructor's system colour here because the parent can be reached only once the
  // button has a window handle.
  m_offColor = ZVKParentBackgroundColor(m_hWnd);
}

BOOL CZVKRedToggleButton::PreTranslateMessage(MSG* pMsg) {
  EnsureTooltip();
  // A double click is a second press, so two quick clicks flip twice.
  if (pMsg->message == WM_LBUTTONDBLCLK) pMsg->message = WM_LBUTTONDOWN;
  return CButton::PreTranslateMessage(pMsg);
}

void CZVKRedToggleButton::OnLButtonDown(UINT nFlags, CPoint point) {
  // Flipped before the base call, so drawing done during the default handling already shows the
  // new state.
  m_pressed = m_pressed ? 0 : 1;
  Invalidate(TRUE);
  CButton::OnLButtonDown(nFlags, point);
}

void CZVKRedToggleButton::OnMouseMove(UINT nFlags, CPoint point) {
  EnsureTooltip();
  // RelayEvent takes a whole MSG, so one is rebuilt from the handler's arguments; the point stays
  // in client coordinates, like the tool's rectangle.
  MSG msg{};
  msg.hwnd = m_hWnd;
  msg.message = WM_MOUSEMOVE;
  msg.wParam = nFlags;
  msg.lParam = MAKELPARAM(point.x, point.y);
  m_tooltip.RelayEvent(&msg);
  CButton::OnMouseMove(nFlags, point);
}

void CZVKRedToggleButton::OnNcDestroy() {
  if (m_tooltip.GetSafeHwnd() != nullptr) m_tooltip.DestroyWindow();
  CButton::OnNcDestroy();
}

void CZVKRedToggleButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC* dc = CDC::FromHandle(lpDIS->hDC);
  // Saves the background colour too, which FillSolidRect changes, besides the text colour and mode
  // set below.
  const int saved = dc->SaveDC();
  const int bx = ::GetSystemMetrics(SM_CXBORDER);
  const int by = ::GetSystemMetrics(SM_CYBORDER);
  const int ex = ::GetSystemMetrics(SM_CXEDGE);
  const int ey = ::GetSystemMetrics(SM_CYEDGE);

  const bool grey = (lpDIS->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  dc->SetTextColor(::GetSysColor(grey        ? COLOR_GRAYTEXT
                                 : m_pressed ? COLOR_BTNHIGHLIGHT
                                             : COLOR_BTNTEXT));
  dc->SetBkMode(TRANSPARENT);

  const DWORD style = GetStyle();
  UINT format = (style & BS_MULTILINE) != 0 ? DT_WORDBREAK : DT_SINGLELINE;
  // BS_CENTER is BS_LEFT and BS_RIGHT together, so both bits set, like neither, end in DT_CENTER;
  // the vertical pair works alike.
  const DWORD horizontal = style & (BS_LEFT | BS_RIGHT);
  format |= horizontal == BS_LEFT ? DT_LEFT : horizontal == BS_RIGHT ? DT_RIGHT : DT_CENTER;
  const DWORD vertical = style & (BS_TOP | BS_BOTTOM);
  format |= vertical == BS_TOP ? DT_TOP : vertical == BS_BOTTOM ? DT_BOTTOM : DT_VCENTER;

  // The face keeps its colour when disabled; only the caption greys.
  CRect face(lpDIS->rcItem);
  if (m_pressed) {
    dc->DrawEdge(&face, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_SOFT);
    face.DeflateRect(ex, ey);
    dc->FillSolidRect(&face, m_onColor);
  } else {
    dc->DrawEdge(&face, EDGE_RAISED, BF_RECT | BF_SOFT);
    face.DeflateRect(ex, ey);
    dc->FillSolidRect(&face, m_offColor);
  }

  CString caption;
  GetWindowText(caption);
  CRect text(lpDIS->rcItem);
  text.DeflateRect(4 * bx, 4 * by);
  if (m_pressed) text.OffsetRect(bx, by);
  dc->DrawText(caption, &text, format);

  dc->RestoreDC(saved);
}
