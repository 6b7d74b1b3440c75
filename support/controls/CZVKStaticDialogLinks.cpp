#include "CZVKStaticDialogLinks.h"

#include "ZVKStaticColors.h"

BEGIN_MESSAGE_MAP(CZVKStaticDialogLinks, CStatic)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void CZVKStaticDialogLinks::RedrawNow() {
  if (::IsWindow(m_hWnd)) RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void CZVKStaticDialogLinks::SetStem(bool withStem) {
  m_withStem = withStem;
  RedrawNow();
}

void CZVKStaticDialogLinks::SetRightSide(bool rightSide) {
  m_rightSide = rightSide;
  RedrawNow();
}

void CZVKStaticDialogLinks::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // The bracket may have moved since the last paint: clear the old one first.
  ::FillRect(dc.GetSafeHdc(), &client, ZVKParentStaticBrush(this, &dc));
  CRect rect = client;
  const int halfWidth = static_cast<int>(rect.Width() * 0.5);
  const int halfHeight = static_cast<int>(rect.Height() * 0.5);
  if (m_withStem) {
    if (m_rightSide)
      rect.right -= halfWidth;
    else
      rect.left += halfWidth;
  }

  const int bottom = client.bottom - 1;
  dc.MoveTo(rect.left, rect.top);
  dc.LineTo(rect.right, rect.top);
  dc.MoveTo(rect.left, bottom);
  dc.LineTo(rect.right, bottom);
  // On the control's own right edge the line takes the last pixel column.
  const int x = m_rightSide ? (rect.right == client.right ? rect.right - 1 : rect.right) : rect.left;
  dc.MoveTo(x, rect.top);
  dc.LineTo(x, bottom + 1);

  if (m_withStem) {
    const int y = rect.top + halfHeight;
    dc.MoveTo(x, y);
    // Out to the edge pixel, which LineTo itself leaves out.
    dc.LineTo(m_rightSide ? client.right : client.left - 1, y);
  }
}
