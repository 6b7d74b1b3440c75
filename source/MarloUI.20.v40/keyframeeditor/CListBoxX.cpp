/*
 * Mouse moves change the selection directly, clicks pass through the optional handler before the
 * base list, and the frame is painted once the normal border is done.
 */
#include "keyframeeditor/CListBoxX.h"

BEGIN_MESSAGE_MAP(CListBoxX, CListBox)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_NCPAINT()
END_MESSAGE_MAP()

void CListBoxX::OnMouseMove(UINT flags, CPoint point) {
  BOOL outside = TRUE;
  const UINT item = ItemFromPoint(point, outside);
  // Skipping the selected item avoids needless repainting. SetCurSel sends no LBN_SELCHANGE, so
  // hovering alone notifies nobody.
  if (!outside && static_cast<int>(item) != GetCurSel()) SetCurSel(static_cast<int>(item));
  CListBox::OnMouseMove(flags, point);
}

void CListBoxX::OnLButtonDown(UINT flags, CPoint point) {
  if (m_handler != nullptr && m_handler->OnLButtonDown(m_listId, flags, point)) return;
  CListBox::OnLButtonDown(flags, point);
}

void CListBoxX::OnNcPaint() {
  CListBox::OnNcPaint();
  CWindowDC dc(this);
  CRect frame;
  GetWindowRect(&frame);
  // A window DC starts at the window's own corner: screen corners (200, 100) and (350, 180) become
  // (0, 0) and (150, 80).
  frame.OffsetRect(-frame.left, -frame.top);
  CBrush brush(kFrameColor);
  dc.FrameRect(&frame, &brush);
}
