/*
 * Draws an owned bitmap inside a frame and reports button releases to the parent. SetBitmap stores
 * the handle and forces a redraw, which runs through OnPaint into OnEraseBkgnd, where the frame,
 * the subclass hook and the bitmap are handled in that order. The tooltip is made by
 * EnsureTooltip, which several entry points call, so a failed creation is tried again later.
 */
#include "CZVKBitmapPreview.h"

BEGIN_MESSAGE_MAP(CZVKBitmapPreview, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CZVKBitmapPreview::~CZVKBitmapPreview() {
  if (m_bitmap != nullptr) ::DeleteObject(m_bitmap);
}

BOOL CZVKBitmapPreview::Create(const RECT& rect, CWnd* parent, UINT id) {
  LPCWSTR windowClass =
      AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorW(nullptr, IDC_ARROW),
                          static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
  if (!CreateEx(0, windowClass, L"ZVKBitmapPreview", WS_CHILD | WS_VISIBLE, rect, parent, id))
    return FALSE;
  // The tooltip is owned by the preview, so it can only follow the window.
  EnsureTooltip();
  return TRUE;
}

void CZVKBitmapPreview::EnsureTooltip() {
  if (m_tooltip.GetSafeHwnd() != nullptr || m_hWnd == nullptr) return;
  if (!m_tooltip.Create(this, static_cast<DWORD>(m_tooltipStyle))) return;
  m_tooltip.Activate(FALSE);
  m_tooltip.SetMaxTipWidth(400);
}

void CZVKBitmapPreview::SetBitmap(HBITMAP bitmap) {
  // The same handle again is already owned: deleting it would leave it dangling.
  if (m_bitmap != nullptr && m_bitmap != bitmap) ::DeleteObject(m_bitmap);
  m_bitmap = bitmap;
  if (bitmap == nullptr) {
    if (m_tooltip.GetSafeHwnd() != nullptr && m_tooltip.GetToolCount() > 0)
      m_tooltip.Activate(FALSE);
    m_tooltipText.Empty();
  }
  // Before Create there is no window to redraw; the bitmap is just kept and appears with the first
  // paint.
  if (::IsWindow(m_hWnd)) RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

BOOL CZVKBitmapPreview::DrawPreview(CDC*, const CRect&) { return FALSE; }

BOOL CZVKBitmapPreview::PreTranslateMessage(MSG* pMsg) {
  EnsureTooltip();
  // The message is changed in place, so the window procedure receives an ordinary press.
  if (pMsg->hwnd == m_hWnd && pMsg->message == WM_LBUTTONDBLCLK) pMsg->message = WM_LBUTTONDOWN;
  return CWnd::PreTranslateMessage(pMsg);
}

BOOL CZVKBitmapPreview::OnEraseBkgnd(CDC* pDC) {
  CRect interior;
  GetClientRect(&interior);
  switch (m_borderStyle) {
    case 0:
      pDC->DrawEdge(&interior, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST);
      break;
    case 1:
      pDC->DrawEdge(&interior, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST);
      break;
    default:
      pDC->DrawEdge(&interior, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST | BF_FLAT);
      break;
  }
  // DrawEdge has shrunk the rectangle by the frame's width (BF_ADJUST), so the hook gets only the
  // area inside the frame.
  if (DrawPreview(pDC, interior)) return FALSE;
  if (m_bitmap == nullptr) return FALSE;

  BITMAP info{};
  if (::GetObjectW(m_bitmap, sizeof info, &info) == 0) return FALSE;
  CDC memory;
  memory.CreateCompatibleDC(pDC);
  const HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), m_bitmap);
  const int saved = pDC->SaveDC();
  pDC->IntersectClipRect(&interior);
  // An interior 100 wide puts a bitmap 40 wide at left + 30. One 140 wide starts at left - 20, and
  // the clip region cuts 20 pixels from each side.
  const int x = interior.left + (interior.Width() - info.bmWidth) / 2;
  const int y = interior.top + (interior.Height() - info.bmHeight) / 2;
  pDC->BitBlt(x, y, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
  pDC->RestoreDC(saved);
  ::SelectObject(memory.GetSafeHdc(), old);
  return FALSE;
}

void CZVKBitmapPreview::OnPaint() {
  // Begin and end the paint cycle: it erases (where everything is drawn) and validates.
  CPaintDC dc(this);
}

void CZVKBitmapPreview::OnLButtonUp(UINT, CPoint) {
  // SendMessage returns only after the parent has handled the click, so the default processing
  // comes last.
  if (CWnd* parent = GetParent())
    parent->SendMessage(kLeftClickMessage, static_cast<WPARAM>(GetDlgCtrlID()), 0);
  Default();
}

void CZVKBitmapPreview::OnRButtonUp(UINT, CPoint) {
  if (CWnd* parent = GetParent())
    parent->SendMessage(kRightClickMessage, static_cast<WPARAM>(GetDlgCtrlID()), 0);
  Default();
}

void CZVKBitmapPreview::OnMouseMove(UINT, CPoint) {
  EnsureTooltip();
  if (m_tooltip.GetSafeHwnd() != nullptr) {
    if (const MSG* current = GetCurrentMessage()) {
      // GetCurrentMessage gives a const message while RelayEvent wants a writable one, hence the
      // copy.
      MSG relayed = *current;
      m_tooltip.RelayEvent(&relayed);
    }
  }
  Default();
}
