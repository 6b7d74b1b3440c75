#pragma once

// A visible top-level window that hosts the controls under test: it answers
// WM_CTLCOLORSTATIC with a brush of a chosen colour and WM_GETFONT with a
// chosen font, and records the private messages its children send it.

#include <afx.h>

#include <functional>
#include <vector>

namespace controls_test {

struct Sent {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class CHostWnd : public CWnd {
 public:
  // A 400 x 300 pop-up at the screen's origin, shown.
  CHostWnd();
  ~CHostWnd() override;

  void SetStaticBackground(COLORREF colour);
  COLORREF StaticBackground() const { return m_background; }
  void SetHostFont(CFont* font) { m_font = font; }
  // Messages from 0x0800 to 0x08FF as they came.
  const std::vector<Sent>& SentToHost() const { return m_sent; }

 protected:
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg LRESULT OnGetFont(WPARAM, LPARAM);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF m_background = RGB(236, 233, 216);
  CBrush m_brush;
  CFont* m_font = nullptr;
  std::vector<Sent> m_sent;
};

// Handles what is queued, paints included.
void Pump();
// The colour at a client point of a window as it shows now, without painting first.
COLORREF ShownPixel(HWND hwnd, int x, int y);
// The colour at a client point after the window painted what was pending.
COLORREF PixelOf(HWND hwnd, int x, int y);
// Pixels of the rectangle (client coordinates) that pass the test, after the
// window painted what was pending.
int CountPixels(HWND hwnd, const RECT& area, const std::function<bool(COLORREF)>& test);
// Pixels of the rectangle (client coordinates) whose colour is not the given one.
int CountOtherThan(HWND hwnd, const RECT& area, COLORREF colour);

}  // namespace controls_test
