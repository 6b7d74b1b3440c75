/*
 * Gives control tests a real parent window and reads back the pixels they draw. The host answers
 * its children's colour and font requests from its own state. PixelOf and the counting functions
 * drain the queue and force pending paints before reading; ShownPixel reads at once.
 */
#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace controls_test {

BEGIN_MESSAGE_MAP(CHostWnd, CWnd)
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_GETFONT, &CHostWnd::OnGetFont)
END_MESSAGE_MAP()

CHostWnd::CHostWnd() {
  m_brush.CreateSolidBrush(m_background);
  EXPECT_TRUE(CreateEx(0, AfxRegisterWndClass(0), L"ControlsHost",
                       WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                       CRect(0, 0, 400, 300), nullptr, 0));
  Pump();
}

CHostWnd::~CHostWnd() { DestroyWindow(); }

void CHostWnd::SetStaticBackground(COLORREF colour) {
  m_background = colour;
  // The old brush must go first, since MFC asserts when a CBrush that still holds a handle is
  // created again.
  m_brush.DeleteObject();
  m_brush.CreateSolidBrush(colour);
}

HBRUSH CHostWnd::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC && pDC != nullptr) pDC->SetBkColor(m_background);
  return static_cast<HBRUSH>(m_brush.GetSafeHandle());
}

LRESULT CHostWnd::OnGetFont(WPARAM, LPARAM) {
  return reinterpret_cast<LRESULT>(m_font != nullptr ? m_font->GetSafeHandle() : nullptr);
}

BOOL CHostWnd::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, RGB(255, 255, 255));
  return TRUE;
}

BOOL CHostWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Recorded before dispatch, so a message without a handler is logged too.
  if (message >= 0x0800 && message <= 0x08FF) m_sent.push_back({message, wParam, lParam});
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

void Pump() {
  MSG msg;
  // The cap ends the loop even if a window invalidates itself on every paint.
  for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

COLORREF ShownPixel(HWND hwnd, int x, int y) {
  HDC dc = GetDC(hwnd);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return colour;
}

COLORREF PixelOf(HWND hwnd, int x, int y) {
  Pump();
  UpdateWindow(hwnd);
  return ShownPixel(hwnd, x, y);
}

int CountPixels(HWND hwnd, const RECT& area, const std::function<bool(COLORREF)>& test) {
  Pump();
  UpdateWindow(hwnd);
  HDC dc = GetDC(hwnd);
  int count = 0;
  // Right and bottom are exclusive: (70, 0, 100, 20) tests 30 x 20 = 600 pixels.
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (test(GetPixel(dc, x, y))) ++count;
  ReleaseDC(hwnd, dc);
  return count;
}

int CountOtherThan(HWND hwnd, const RECT& area, COLORREF colour) {
  // A point outside the clip region reads as CLR_INVALID and so counts as different.
  return CountPixels(hwnd, area, [colour](COLORREF c) { return c != colour; });
}

}  // namespace controls_test
