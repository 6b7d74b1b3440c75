#pragma once

// The framework's frame window: a window that other windows (control bars)
// are laid out in. Only the docking bookkeeping that the bars rely on is here.

#include "mfc/CControlBar.h"
#include "mfc/CRect.h"

class ORVEX_EXPORT CFrameWnd : public CWnd {
  DECLARE_DYNAMIC(CFrameWnd)

 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // Floats the bar in a pop-up frame of its own at a screen point: a caption
  // window owned by the bar's dock site (or this frame when the bar has none)
  // whose client area is the bar, sized by the bar's last dynamic layout
  // (CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH) for a horizontal style).
  // A bar that floats already is moved and sized in its frame. The bar's
  // alignment bits become those of dwStyle; CBRS_FLOAT_MULTI and
  // CBRS_SIZE_DYNAMIC are taken from dwStyle too.
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);

  // Docks a floating bar along an edge of this frame (AFX_IDW_DOCKBAR_*): the
  // bar becomes a child of the frame, its floating frame goes and its
  // alignment bits become the edge's. Where on the edge it goes is the
  // bar's to lay out.
  void DockControlBar(CControlBar* pBar, UINT nDockBarID);

  // The styles of the pop-up frames that floating bars sit in.
  static constexpr DWORD kFloatingStyle = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
  static constexpr DWORD kFloatingExStyle = WS_EX_TOOLWINDOW;

 protected:
  void PostNcDestroy() override;
};
