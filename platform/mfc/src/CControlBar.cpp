/*
 * Gives docking bars their shared behaviour: which frame holds the bar, whether it floats, and who
 * frees the floating frame. A non-null floating frame pointer is what makes a bar count as
 * floating. Layout requests end in the fixed layout, which a derived bar must override.
 */
#include "mfc/CControlBar.h"

#include <win32/Unsupported.h>

#include "mfc/CFrameWnd.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
  delete m_pDockContext;
  // The floating frame is a window of its own; it goes with the bar.
  if (m_pFloatingFrame != nullptr) {
    CFrameWnd* frame = m_pFloatingFrame;
    // Cleared before the windows go, so a call arriving during their destruction no longer sees
    // the bar as floating.
    m_pFloatingFrame = nullptr;
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
    if (frame->GetSafeHwnd() != nullptr) frame->DestroyWindow();
    delete frame;
  }
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL) {
  OrvexUnsupported("CControlBar::CalcFixedLayout", "a bar that does not give its own layout");
  return CSize(0, 0);
}

CSize CControlBar::CalcDynamicLayout(int, DWORD dwMode) {
  return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
}

void CControlBar::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
  if (m_dwDockStyle != 0 && m_pDockContext == nullptr) m_pDockContext = new CDockContext(this);
}

BOOL CControlBar::IsFloating() const { return m_pFloatingFrame != nullptr; }

CFrameWnd* CControlBar::GetDockingFrame() const {
  return m_pFloatingFrame != nullptr ? m_pFloatingFrame : m_pDockSite;
}
