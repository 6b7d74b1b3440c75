/*
 * Paints the box by hand: the etched frame first, then a strip of the parent's background over its
 * top line, then the caption on that strip. Enabling or disabling repaints the whole box, because
 * the caption is drawn greyed while the window is disabled.
 */
#include "CZVKGroupBox.h"

#include "ZVKStaticColors.h"

BEGIN_MESSAGE_MAP(CZVKGroupBox, CButton)
  ON_WM_PAINT()
  ON_WM_ENABLE()
  ON_MESSAGE(CZVKGroupBox::kQueryMessage, &CZVKGroupBox::OnGroupBoxQuery)
END_MESSAGE_MAP()

LRESULT CZVKGroupBox::OnGroupBoxQuery(WPARAM, LPARAM) { return 1; }

void CZVKGroupBox::OnEnable(BOOL) {
  Default();
  Invalidate(TRUE);
}

void CZVKGroupBox::OnPaint() {
  CPaintDC dc(this);
  if (m_firstPaint) {
    m_firstPaint = false;
    ::SetWindowPos(m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  CRect client;
  GetClientRect(&client);
  CString text;
  GetWindowText(text);
  // An empty caption still sets the frame's top at half the height of a letter.
  const CString caption = text.IsEmpty() ? CString(L"A") : L" " + text + L" ";
  CFont* font = CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
  CFont* oldFont = font != nullptr ? dc.SelectObject(font) : nullptr;
  CSize extent = dc.GetTextExtent(caption);
  const CString shown = text.IsEmpty() ? CString() : caption;
  if (text.IsEmpty()) extent.cx = 0;

  CRect frame = client;
  // The top line runs through the middle of the caption: a text 16 high puts it 8 below the
  // client's top.
  frame.top += extent.cy / 2;
  dc.DrawEdge(&frame, EDGE_ETCHED, BF_RECT | BF_ADJUST);

  // Without a caption the width is 0, so nothing is filled and the top line stays whole.
  const CRect box(client.left + 7, client.top, client.left + 7 + extent.cx,
                  client.top + extent.cy + 2);
  ::FillRect(dc.GetSafeHdc(), &box, ZVKParentStaticBrush(this, &dc));
  if (!shown.IsEmpty()) {
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const UINT state = IsWindowEnabled() ? DSS_NORMAL : DSS_DISABLED;
    dc.DrawState(box.TopLeft(), extent, shown, state, TRUE, 0, static_cast<HBRUSH>(nullptr));
    dc.SetBkMode(oldMode);
  }
  if (oldFont != nullptr) dc.SelectObject(oldFont);
}
