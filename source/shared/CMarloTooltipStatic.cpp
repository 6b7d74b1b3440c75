/*
 * Makes the tooltip on the first text; later calls change only its text and whether it is active.
 * The control hands its own mouse moves to the tooltip, so nothing is relayed before that first
 * text.
 */
#include "shared/CMarloTooltipStatic.h"

namespace {

constexpr UINT_PTR kTool = 1;
constexpr int kMaxTipWidth = 400;

}  // namespace

BEGIN_MESSAGE_MAP(CMarloTooltipStatic, CStatic)
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

void CMarloTooltipStatic::PreSubclassWindow() {
  ModifyStyle(0, SS_NOTIFY);
  CStatic::PreSubclassWindow();
}

void CMarloTooltipStatic::SetTooltipText(const wchar_t* text, bool active) {
  if (text == nullptr) return;
  if (m_tooltip.GetSafeHwnd() == nullptr) {
    m_tooltip.Create(this, TTS_ALWAYSTIP);
    // Kept inactive until the tool is there; the caller's flag is applied last.
    m_tooltip.Activate(FALSE);
    // Setting a maximum width also lets a long tip break into several lines.
    m_tooltip.SetMaxTipWidth(kMaxTipWidth);
    ::SetWindowPos(m_tooltip.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (m_tooltip.GetToolCount() == 0) {
    CRect client;
    GetClientRect(&client);
    m_tooltip.AddTool(this, text, &client, kTool);
  }
  m_tooltip.UpdateTipText(text, this, kTool);
  m_tooltip.Activate(active ? TRUE : FALSE);
}

void CMarloTooltipStatic::OnMouseMove(UINT flags, CPoint point) {
  if (m_tooltip.GetSafeHwnd() != nullptr) {
    MSG relayed{};
    // The tooltip finds its tool by window and client point.
    relayed.hwnd = m_hWnd;
    relayed.message = WM_MOUSEMOVE;
    relayed.wParam = flags;
    relayed.lParam = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
    m_tooltip.RelayEvent(&relayed);
  }
  CStatic::OnMouseMove(flags, point);
}
