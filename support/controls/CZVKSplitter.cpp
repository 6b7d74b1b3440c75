#include "CZVKSplitter.h"

#include <algorithm>

#include "ZVKWindowHelpers.h"

namespace {

constexpr UINT_PTR kHoverTimer = 1920;
constexpr UINT kHoverTickMilliseconds = 10;
// The fade starts below 0 so that the highlight waits a few ticks before it
// shows, and steps up until it passes kHoverFull.
constexpr int kHoverStart = -20;
constexpr int kHoverStep = 4;
constexpr int kHoverFull = 70;
// Bars lighter than this (by luma, 0..255) darken when hovered; the others lighten.
constexpr double kLightBarLuma = 80.0;

BYTE Shifted(int channel, int by) { return static_cast<BYTE>(std::clamp(channel + by, 0, 255)); }

// Written out rather than std::clamp: crossed limits are the owner's business
// and must not be undefined behaviour; the minimum wins then.
int Clamped(int p, int low, int high) {
  if (p > high) p = high;
  if (p < low) p = low;
  return p;
}

}  // namespace

BEGIN_MESSAGE_MAP(CZVKSplitter, CWnd)
  ON_WM_PAINT()
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_MOUSELEAVE()
  ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CZVKSplitter::CZVKSplitter(int orientation) : m_orientation(orientation) {}

CZVKSplitter::~CZVKSplitter() = default;

BOOL CZVKSplitter::Create(CWnd* parent, UINT id) {
  if (parent == nullptr) return FALSE;
  LPCWSTR windowClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                            ::LoadCursorW(nullptr, IDC_ARROW));
  const BOOL made = CreateEx(0, windowClass, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0),
                             parent, id);
  if (made) RecalcLayout();
  return made;
}

// ---- Position and limits

int CZVKSplitter::GetPosition() const {
  return Clamped(m_position, m_minPosition, m_maxPosition);
}

int CZVKSplitter::GetBarWidth() const { return m_barWidth; }

void CZVKSplitter::SetPosition(int p) {
  const int clamped = Clamped(p, m_minPosition, m_maxPosition);
  if (clamped == m_position) return;
  m_position = clamped;
  m_lastNotified = clamped;
  RecalcLayout();
}

void CZVKSplitter::SetMinPosition(int v) {
  m_minPosition = std::max(v, 0);
  CommitPosition();
  RecalcLayout();
}

void CZVKSplitter::SetMaxPosition(int v) {
  m_maxPosition = std::max(v, 0);
  CommitPosition();
  RecalcLayout();
}

void CZVKSplitter::SetBarWidth(int w) {
  m_barWidth = w;
  RecalcLayout();
}

void CZVKSplitter::CommitPosition() { m_position = GetPosition(); }

void CZVKSplitter::RecalcLayout() {
  if (GetSafeHwnd() == nullptr) return;
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  CRect client;
  parent->GetClientRect(&client);
  if (client.IsRectEmpty()) return;
  const int p = GetPosition();
  CRect bar = client;
  if (m_orientation != 0) {
    bar.left = p;
    bar.right = p + m_barWidth;
  } else {
    bar.top = p;
    bar.bottom = p + m_barWidth;
  }
  MoveWindow(&bar, FALSE);
  Invalidate();
}

// ---- Colours

void CZVKSplitter::SetLeadingEdgeColor(COLORREF color) {
  m_leadingEdgeColor = color;
  if (GetSafeHwnd() != nullptr) Invalidate();
}

void CZVKSplitter::SetTrailingEdgeColor(COLORREF color) {
  m_trailingEdgeColor = color;
  if (GetSafeHwnd() != nullptr) Invalidate();
}

// ---- Hooks

void CZVKSplitter::DrawBar(CDC* dc, const CRect& client) {
  const COLORREF base = GetBarColor();
  const int red = GetRValue(base), green = GetGValue(base), blue = GetBValue(base);
  const double luma = 0.299 * red + 0.587 * green + 0.114 * blue;
  int shift = std::max(m_hoverLevel, 0);
  if (luma > kLightBarLuma) shift = -shift;
  dc->FillSolidRect(&client, RGB(Shifted(red, shift), Shifted(green, shift),
                                 Shifted(blue, shift)));

  const bool vertical = m_orientation != 0;
  if (m_leadingEdgeColor != 0) {
    CRect edge = client;
    if (vertical)
      edge.right = edge.left + 1;
    else
      edge.bottom = edge.top + 1;
    dc->FillSolidRect(&edge, m_leadingEdgeColor);
  }
  if (m_trailingEdgeColor != 0) {
    CRect edge = client;
    if (vertical)
      edge.left = edge.right - 1;
    else
      edge.top = edge.bottom - 1;
    dc->FillSolidRect(&edge, m_trailingEdgeColor);
  }
}

bool CZVKSplitter::CanMoveBy(int, int) { return true; }

void CZVKSplitter::OnPositionChanged(int) {}

void CZVKSplitter::OnHoverAnimationDone() {}

HCURSOR CZVKSplitter::GetBarCursor() { return nullptr; }

COLORREF CZVKSplitter::GetBarColor() { return ::GetSysColor(COLOR_BTNFACE); }

// ---- Messages

void CZVKSplitter::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  DrawBar(&dc, client);
}

BOOL CZVKSplitter::OnSetCursor(CWnd*, UINT, UINT) {
  // Without a cursor of its own the bar keeps whatever is showing: no default
  // processing, which would put the class's arrow back.
  HCURSOR cursor = GetBarCursor();
  if (cursor == nullptr) return FALSE;
  ::SetCursor(cursor);
  return TRUE;
}

void CZVKSplitter::OnLButtonDown(UINT nFlags, CPoint point) {
  CWnd::OnLButtonDown(nFlags, point);
  m_dragging = true;
  SetCapture();
  ClientToScreen(&point);
  m_lastCursor = point;
}

void CZVKSplitter::OnLButtonUp(UINT nFlags, CPoint point) {
  CWnd::OnLButtonUp(nFlags, point);
  if (!m_dragging) return;
  EndDrag();
  if (::GetCapture() == m_hWnd) ReleaseCapture();
}

void CZVKSplitter::OnCaptureChanged(CWnd* pWnd) {
  // The capture went elsewhere (another window took it, a menu or a dialog
  // opened, the application lost the mouse): no release will come, so the
  // drag ends here where the bar stands.
  if (m_dragging && (pWnd == nullptr || pWnd->GetSafeHwnd() != m_hWnd)) EndDrag();
  CWnd::OnCaptureChanged(pWnd);
}

void CZVKSplitter::EndDrag() {
  m_dragging = false;
  CommitPosition();
}

void CZVKSplitter::OnMouseMove(UINT, CPoint point) {
  if (!m_hovering) {
    m_hoverLevel = kHoverStart;
    SetTimer(kHoverTimer, kHoverTickMilliseconds, nullptr);
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
    const bool hovering = ::TrackMouseEvent(&track) != FALSE;
    if (hovering != m_hovering) {
      m_hovering = hovering;
      Invalidate();
    }
  }

  if (!m_dragging) return;
  ClientToScreen(&point);
  const int delta = m_orientation != 0 ? point.x - m_lastCursor.x : point.y - m_lastCursor.y;
  // The stored position runs on past the limits while the bar stops at them,
  // so that coming back the bar waits for the mouse to reach it again.
  if (delta != 0 && CanMoveBy(delta, m_position)) {
    m_position += delta;
    RecalcLayout();
    Invalidate();
    ZVKPumpPaintMessages();
    const int now = GetPosition();
    if (now != m_lastNotified) {
      m_lastNotified = now;
      OnPositionChanged(now);
    }
  }
  m_lastCursor = point;
}

void CZVKSplitter::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kHoverTimer) {
    CWnd::OnTimer(nIDEvent);
    return;
  }
  m_hoverLevel += kHoverStep;
  if (m_hoverLevel > kHoverFull) {
    KillTimer(kHoverTimer);
    OnHoverAnimationDone();
  }
  Invalidate();
}

void CZVKSplitter::OnMouseLeave() {
  m_hovering = false;
  m_hoverLevel = 0;
  KillTimer(kHoverTimer);
  Invalidate();
}
