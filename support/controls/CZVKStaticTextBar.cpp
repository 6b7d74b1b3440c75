/*
 * Paints a heading: one line of text in the parent's font, followed by a horizontal rule that
 * fills the rest of the bar. OnPaint measures the text first, and that width decides where the
 * text is cut, whether the rule is drawn and where it starts. Background and content go through
 * one memory DC, which is why erasing does nothing.
 */
#include "CZVKStaticTextBar.h"

#include "CZVKMemDC.h"
#include "ZVKStaticColors.h"

namespace {

// Longest text the bar draws, as the heading's fixed buffer holds it.
constexpr int kMaxShown = 259;

CRect MeasureLine(CDC& dc, const CString& text, const CRect& within) {
  CRect measured = within;
  dc.DrawText(text, &measured, DT_SINGLELINE | DT_VCENTER | DT_CALCRECT);
  return measured;
}

// The text, at most kMaxShown characters, cut at its end with an ellipsis
// until its single line is no wider than width.
CString CutToWidth(CDC& dc, const CString& text, int width) {
  CString shown = text.Left(kMaxShown);
  if (MeasureLine(dc, shown, CRect(0, 0, width, 0)).Width() <= width) return shown;
  // The longest head that fits with the ellipsis after it.
  int low = 0, high = shown.GetLength();
  while (low < high) {
    // Rounds up so that low = mid makes progress: with low 3 and high 4, rounding down would give
    // 3 again and never end.
    const int mid = (low + high + 1) / 2;
    if (MeasureLine(dc, shown.Left(mid) + L"...", CRect(0, 0, width, 0)).Width() <= width)
      low = mid;
    else
      high = mid - 1;
  }
  // When not even one character fits, low is 0 and the ellipsis stands alone.
  return shown.Left(low) + L"...";
}

}  // namespace

BEGIN_MESSAGE_MAP(CZVKStaticTextBar, CWnd)
  ON_WM_PAINT()
  ON_WM_ENABLE()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CZVKStaticTextBar::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent,
                               UINT id) {
  LPCWSTR windowClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                            ::LoadCursorW(nullptr, IDC_ARROW));
  return CreateEx(0, windowClass, text, style, rect, parent, id);
}

// Claims the erase as done, since OnPaint fills the whole rectangle itself; a separate erase would
// flicker.
BOOL CZVKStaticTextBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CZVKStaticTextBar::OnEnable(BOOL) {
  // Redrawing is off while the default handling runs, so the changed state appears only through
  // the OnPaint that Invalidate asks for.
  SetRedraw(FALSE);
  Default();
  SetRedraw(TRUE);
  Invalidate(TRUE);
}

void CZVKStaticTextBar::OnPaint() {
  CPaintDC paint(this);
  CZVKMemDC dc(&paint);

  CRect rect;
  GetWindowRect(&rect);
  ScreenToClient(&rect);
  ::FillRect(dc.GetSafeHdc(), &rect, ZVKParentStaticBrush(this, &dc));

  CFont* font = nullptr;
  if (CWnd* parent = GetParent())
    font = CFont::FromHandle(reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT)));
  CFont* oldFont = font != nullptr ? dc.SelectObject(font) : nullptr;
  const int oldMode = dc.GetBkMode();
  bool drawLine = m_showLine;

  CString text;
  GetWindowText(text);
  if (!text.IsEmpty()) {
    dc.SetBkMode(TRANSPARENT);
    CRect measured = MeasureLine(dc, text, rect);
    if (measured.Width() > rect.Width()) {
      // Text wider than the bar is limited to the bar's width, which leaves no room for the rule.
      measured.right = rect.right;
      drawLine = false;
    }
    const CString shown = CutToWidth(dc, text, measured.Width());
    CRect client;
    GetClientRect(&client);
    const int top = client.top + (client.Height() - measured.Height()) / 2;
    const UINT state = IsWindowEnabled() ? DSS_NORMAL : DSS_DISABLED;
    dc.DrawState(CPoint(client.left, top), CSize(measured.Width(), measured.Height()), shown,
                 state, TRUE, 0, static_cast<HBRUSH>(nullptr));
    // From here rect describes the rule: in a bar 20 pixels high it lies 9 pixels below the top,
    // starting 5 pixels after the text.
    rect.top += (rect.Height() - 2) / 2;
    rect.left = measured.right + 5;
  }

  if (drawLine) {
    CPen pen(PS_SOLID, 1, ZVKShadedButtonFace());
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(rect.left, rect.top);
    dc.LineTo(rect.right - 1, rect.top);
    // The pen must leave the DC before it is destroyed at the end of this block.
    dc.SelectObject(oldPen);
  }

  dc.SetBkMode(oldMode);
  if (oldFont != nullptr) dc.SelectObject(oldFont);
}
