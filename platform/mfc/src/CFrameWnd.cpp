/*
 * Moves a control bar between a docked place in a frame and a small pop-up frame of its own.
 * FloatControlBar makes that frame on first use, stores it in the bar's m_pFloatingFrame and
 * reuses it on later calls; DockControlBar takes the bar back and destroys it. Both need a bar
 * that already has its window.
 */
#include "mfc/CFrameWnd.h"

#include <win32/Unsupported.h>

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

namespace {

// The pop-up frame a floating bar sits in. The bar owns the object, so that
// a frame whose window went from outside (with its owner) leaves no dangling
// pointer in the bar.
class CFloatingBarFrame : public CFrameWnd {};

}  // namespace

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() = default;

// The object outlives its window, so whoever owns a frame must delete it. The two methods below
// rely on this, as a delete here would free a floating frame twice.
void CFrameWnd::PostNcDestroy() {}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr)
    OrvexUnsupported("CFrameWnd::FloatControlBar", "a bar without its window");
  const bool horizontal = (dwStyle & CBRS_ORIENT_HORZ) != 0;
  // Measured first, because the frame is created at this size. The -1 means that no length is
  // asked for.
  const CSize size = pBar->CalcDynamicLayout(-1, (horizontal ? LM_HORZ : 0) | LM_MRUWIDTH);

  CFrameWnd* frame = pBar->m_pFloatingFrame;
  if (frame == nullptr) {
    // The owner is the frame the bar docks in, if it has one, so the floating frame stays above
    // that window.
    CFrameWnd* owner = pBar->m_pDockSite != nullptr ? pBar->m_pDockSite : this;
    frame = new CFloatingBarFrame;
    CString caption;
    pBar->GetWindowText(caption);
    if (!frame->CreateEx(kFloatingExStyle, AfxRegisterWndClass(0), caption.GetString(),
                         kFloatingStyle, point.x, point.y, size.cx, size.cy,
                         owner->GetSafeHwnd(), nullptr)) {
      delete frame;
      OrvexUnsupported("CFrameWnd::FloatControlBar", "a floating frame the window table refuses");
    }
    pBar->m_pFloatingFrame = frame;
    // The bar becomes a child window before it gets its new parent, and loses the caption and
    // thick border, which the frame now supplies.
    pBar->ModifyStyle(WS_POPUP | WS_CAPTION | WS_THICKFRAME, WS_CHILD, SWP_FRAMECHANGED);
    pBar->SetParent(frame);
  }
  frame->SetWindowPos(nullptr, point.x, point.y, size.cx, size.cy,
                      SWP_NOZORDER | SWP_NOACTIVATE);
  CRect client;
  // The caption and borders take part of the frame, so the bar is fitted to what is left inside.
  frame->GetClientRect(&client);
  pBar->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // Only these three groups of bits come from dwStyle; the bar keeps its other styles.
  pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI | CBRS_SIZE_DYNAMIC)) |
                    (dwStyle & (CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI | CBRS_SIZE_DYNAMIC));
  // A hidden bar leaves its frame hidden. Showing it does not take the activation from the current
  // window.
  if ((pBar->GetStyle() & WS_VISIBLE) != 0) frame->ShowWindow(SW_SHOWNOACTIVATE);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID) {
  if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr)
    OrvexUnsupported("CFrameWnd::DockControlBar", "a bar without its window");
  DWORD alignment = 0;
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: alignment = CBRS_ALIGN_TOP; break;
    case AFX_IDW_DOCKBAR_BOTTOM: alignment = CBRS_ALIGN_BOTTOM; break;
    case AFX_IDW_DOCKBAR_LEFT: alignment = CBRS_ALIGN_LEFT; break;
    case AFX_IDW_DOCKBAR_RIGHT: alignment = CBRS_ALIGN_RIGHT; break;
    default: OrvexUnsupported("CFrameWnd::DockControlBar", "a dock site that is no edge");
  }
  CFrameWnd* floating = pBar->m_pFloatingFrame;
  // The bar must leave the floating frame before that frame is destroyed, since destroying a
  // window destroys its children too.
  pBar->m_pFloatingFrame = nullptr;
  pBar->SetParent(this);
  pBar->ModifyStyle(WS_POPUP, WS_CHILD, SWP_FRAMECHANGED);
  pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | alignment;
  // The frame's window may already have gone with its owner; then only the object is left to
  // delete.
  if (floating != nullptr && floating->GetSafeHwnd() != nullptr) floating->DestroyWindow();
  delete floating;
}
