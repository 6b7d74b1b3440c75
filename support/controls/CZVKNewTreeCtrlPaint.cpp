// The owner-drawn tree's painting: double-buffered GDI, with GDI+ for the
// triangle buttons and the translucent selection band.

#include <gdiplus.h>

#include <algorithm>
#include <cwchar>
#include <utility>

#include "CZVKMemDC.h"
#include "CZVKNewTreeCtrl.h"
#include "CZVKNewTreeCtrlItem.h"
#include "ZVKHelpers.h"
#include "ZVKWindowHelpers.h"

namespace {

// The grey of the same brightness; the green weight is 0.586.
COLORREF Grey(COLORREF c) {
  // The weights sum to 0.999 and the 0.5 rounds to nearest, so the result fits a byte: white gives
  // 254.745 + 0.5, cut to 255.
  const int g =
      static_cast<int>(0.299 * GetRValue(c) + 0.586 * GetGValue(c) + 0.114 * GetBValue(c) + 0.5);
  const BYTE v = static_cast<BYTE>(g);
  return RGB(v, v, v);
}

// The alpha runs from 0 to 1; the factor 255.5 makes 1.0 give 255 and 0.4 give 102 once the
// fraction is cut.
Gdiplus::Color Argb(COLORREF c, double alpha) {
  return Gdiplus::Color(static_cast<BYTE>(static_cast<int>(alpha * 255.5)), GetRValue(c),
                        GetGValue(c), GetBValue(c));
}

bool Meets(const CRect& a, const CRect& b) {
  CRect common;
  return common.IntersectRect(&a, &b) != FALSE;
}

}  // namespace

void CZVKNewTreeCtrl::OnPaint() {
  CPaintDC paint(this);
  // Declared after the paint DC and therefore destroyed before it, while the DC it was made from
  // still exists.
  CZVKMemDC dc(&paint);
  LayOutIfNeeded();
  ZVKExcludeChildrenFromClip(m_hWnd, paint.GetSafeHdc());
  const CRect content = ContentRect();
  const bool enabled = IsWindowEnabled() != FALSE;
  dc.FillSolidRect(&content, enabled ? GetBkColor() : ::GetSysColor(COLOR_BTNFACE));
  HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), TreeFont());
  if (m_topLevel->first == nullptr) {
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    CRect area = content;
    area.top += 24;
    LPCWSTR text = EmptyText();
    dc.DrawText(text != nullptr ? text : L"", -1, &area, DT_SINGLELINE | DT_CENTER);
  } else {
    // Lines go first, so that buttons, icons and text are drawn over them.
    if ((GetStyle() & TVS_HASLINES) != 0) DrawLines(&dc, content);
    dc.SetBkMode(TRANSPARENT);
    // Ends the walk once the window is full; the two extra rows allow for those cut off at the top
    // and bottom. Only rows that DrawItem reports as drawn count, so scrolled-off rows above do
    // not use it up.
    int left = static_cast<int>(GetVisibleCount()) + 2;
    const int vertical = GetScrollPos(SB_VERT);
    CItem* item = m_topLevel->first;
    while (item != nullptr && left > 0) {
      // Rows above the area are passed over without drawing; a collapsed
      // item's branch is all hidden.
      if (!::IsRectEmpty(&item->rect) && item->rect.bottom - vertical > content.top &&
          DrawItem(&dc, item, content))
        --left;
      item = item->Expanded() ? NextInTraversal(item) : NextAfterBranch(item);
    }
  }
  ::SelectObject(dc.GetSafeHdc(), oldFont);
  ::SelectClipRgn(dc.GetSafeHdc(), nullptr);
}

// Draws one row from back to front: background, button, selection band, icon, text and finally the
// OnItemDrawn hook. Returns false, with nothing drawn, if the row lies outside the content area;
// OnPaint counts the rows by this.
bool CZVKNewTreeCtrl::DrawItem(CDC* pDC, CItem* item, const CRect& content) {
  const HTREEITEM hItem = ToHandle(item);
  CRect r;
  GetItemRect(hItem, &r, FALSE);
  if (!Meets(r, content)) return false;
  const DWORD style = GetStyle();
  const bool hasButtons = (style & TVS_HASBUTTONS) != 0;
  const bool showSelectionAlways = (style & TVS_SHOWSELALWAYS) != 0;
  const int bi = hasButtons ? ButtonWidth() : 0;
  const bool enabled = IsWindowEnabled() != FALSE;
  const bool focused = CWnd::GetFocus() == this;
  const COLORREF bk = enabled ? GetBkColor() : ::GetSysColor(COLOR_BTNFACE);
  const COLORREF glyph = ::GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  const COLORREF selBk = ::GetSysColor(COLOR_HIGHLIGHT);
  // The flag is set before the hook, so the hook runs once per item even if it causes another
  // paint. It also runs before colours, image and text are read, so what it fills in shows in this
  // same paint.
  if (!item->shown) {
    item->shown = true;
    OnItemFirstDrawn(hItem);
  }
  CRect tr;
  GetItemRect(hItem, &tr, TRUE);
  COLORREF itemBk = bk;
  COLORREF itemSelBk = selBk;
  COLORREF text = item->textColor;
  COLORREF selText = item->selectedTextColor;
  // The hook can replace the four colours set above as defaults; a disabled tree does not ask it
  // and greys the text.
  if (enabled) {
    GetItemColors(hItem, itemBk, itemSelBk, text, selText);
  } else {
    text = ::GetSysColor(COLOR_GRAYTEXT);
  }
  const COLORREF top = m_themed ? ZVKBlendColor(itemSelBk, itemBk, 0.8) : itemSelBk;
  const COLORREF bottom = itemSelBk;
  if (itemBk != bk) pDC->FillSolidRect(&tr, itemBk);

  const bool hasChildren = item->FirstChild() != nullptr;
  const int m = (r.top + r.bottom) / 2;
  if (hasButtons && hasChildren && !m_triangleButtons) {
    // A box of 9 by 9 pixels centred on left + 7 and the row's middle; the horizontal bar makes a
    // minus, and the vertical one turns it into a plus for a folded branch.
    const CRect box(r.left + 3, m - 4, r.left + 12, m + 5);
    pDC->FillSolidRect(&box, bk);
    CBrush frame(glyph);
    pDC->FrameRect(&box, &frame);
    pDC->FillSolidRect(r.left + 5, m, 5, 1, glyph);
    if (!item->Expanded()) pDC->FillSolidRect(r.left + 7, m - 2, 1, 5, glyph);
  }

  {
    // Lives in its own block so that GDI+ is finished with the device context before plain GDI
    // draws the icon and text on it.
    Gdiplus::Graphics graphics(pDC->GetSafeHdc());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    if (hasButtons && hasChildren && m_triangleButtons) {
      const auto L = static_cast<Gdiplus::REAL>(r.left);
      const auto B = static_cast<Gdiplus::REAL>(r.bottom);
      const auto M = static_cast<Gdiplus::REAL>(m);
      if (!item->Expanded()) {
        const Gdiplus::PointF points[] = {{L + 6, M - 5}, {L + 10.5f, M}, {L + 6, M + 5}};
        Gdiplus::Pen pen(Gdiplus::Color(0xFF5A5A5A), 1);
        graphics.DrawPolygon(&pen, points, 3);
      } else {
        const Gdiplus::PointF points[] = {
            {L + 11.5f, B - 15}, {L + 11.5f, B - 7.5f}, {L + 4.5f, B - 7.5f}};
        Gdiplus::SolidBrush brush(Gdiplus::Color(0xFF3C3C3C));
        graphics.FillPolygon(&brush, points, 3, Gdiplus::FillModeAlternate);
      }
    }
    if (item != m_editedItem && (focused || showSelectionAlways)) {
      const int x0 = r.left + bi - 2;
      const Gdiplus::RectF band(static_cast<Gdiplus::REAL>(x0), static_cast<Gdiplus::REAL>(r.top),
                                static_cast<Gdiplus::REAL>(r.right - x0),
                                static_cast<Gdiplus::REAL>(r.Height() - 1));
      const bool dropTarget = item == m_dropTargetItem;
      if (dropTarget || item->Selected()) {
        const double t = m_themed ? 0.0 : 0.6;
        COLORREF c1 = bottom;
        COLORREF c2 = top;
        if (!focused) {
          c2 = ZVKBlendColor(Grey(top), RGB(255, 255, 255), t);
          c1 = ZVKBlendColor(Grey(bottom), RGB(255, 255, 255), t);
        }
        // A drop target gets the gradient upside down and no inner frame, which tells it from a
        // selected row.
        if (dropTarget) std::swap(c1, c2);
        const double a = m_themed ? 0.4 : 0.8;
        Gdiplus::LinearGradientBrush gradient(
            Gdiplus::PointF(static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top)),
            Gdiplus::PointF(static_cast<Gdiplus::REAL>(r.left),
                            static_cast<Gdiplus::REAL>(r.bottom)),
            Argb(c2, a), Argb(c1, a));
        graphics.FillRectangle(&gradient, band);
        Gdiplus::Pen outline(Argb(c1, 1.0), 1);
        graphics.DrawRectangle(&outline, band);
        if (!dropTarget) {
          Gdiplus::Pen inner(Argb(c2, 0.7), 1);
          graphics.DrawRectangle(&inner, band);
        }
        // The themed band is only 40% opaque, so the normal text colour stays on it; the classic
        // one at 80% takes the selection's.
        if (focused) text = m_themed ? text : selText;
      }
      if (focused && item == m_caretItem) {
        Gdiplus::Pen caret(Gdiplus::Color(m_themed ? 0x5A787878 : 0xA0787878), 1);
        graphics.DrawRectangle(&caret, band);
      }
    }
  }

  // An image of -1 means no icon, even if a selected image is set. A 16 pixel icon in a row of 20
  // starts 2 pixels down.
  if (m_normalImageList != nullptr && m_imageWidth > 0 && item->image >= 0) {
    const int image = item->Selected() ? item->selectedImage : item->image;
    ImageList_DrawEx(m_normalImageList, image, pDC->GetSafeHdc(), r.left + bi,
                     r.top + (r.Height() - m_imageHeight) / 2, m_imageWidth, m_imageHeight,
                     CLR_NONE, CLR_NONE, item->state & TVIS_OVERLAYMASK);
  }
  if (item != m_editedItem) {
    pDC->SetTextColor(text);
    pDC->DrawText(item->text.AsWide(), -1, &tr,
                  DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  OnItemDrawn(pDC, hItem);
  return true;
}

void CZVKNewTreeCtrl::DrawLines(CDC* pDC, const CRect& content) {
  CPen pen(PS_SOLID, 1,
           ZVKBlendColor(::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_WINDOW), 0.8));
  CPen* oldPen = pDC->SelectObject(&pen);
  const DWORD style = GetStyle();
  const int b = (style & TVS_HASBUTTONS) != 0 ? 12 : 0;
  const int bw = ButtonWidth();
  // With buttons the lines run through the centre of the button box, 7 pixels in; without them
  // they shift left by one button width.
  const int off = b != 0 ? 7 : 7 - bw;
  DrawChainLines(pDC, m_topLevel->first, (style & TVS_LINESATROOT) != 0, b, off, bw, content);
  pDC->SelectObject(oldPen);
}

void CZVKNewTreeCtrl::DrawChainLines(CDC* pDC, CItem* first, bool rootLines, int b, int off, int bw,
                                     const CRect& content) {
  // An empty rectangle marks a chain that has no place on screen, such as a folded branch, and
  // there is nothing to join.
  if (first == nullptr || ::IsRectEmpty(&first->rect)) return;
  for (CItem* p = first; p != nullptr; p = p->next) {
    CRect r;
    GetItemRect(ToHandle(p), &r, FALSE);
    const int x = r.left + off;
    const int my = (r.top + r.bottom) / 2;
    if (b > 0 || rootLines) {
      pDC->MoveTo(x, my);
      pDC->LineTo(x + bw, my);
    }
    if (p->next != nullptr && rootLines) {
      CRect q;
      GetItemRect(ToHandle(p->next), &q, FALSE);
      if (Meets(content, r) || Meets(content, q)) {
        pDC->MoveTo(x, my);
        pDC->LineTo(x, (q.top + q.bottom) / 2);
      }
    }
    CItem* c = p->FirstChild();
    if (c != nullptr && !::IsRectEmpty(&c->rect)) {
      CRect cr;
      GetItemRect(ToHandle(c), &cr, FALSE);
      pDC->MoveTo(cr.left + off, my);
      pDC->LineTo(cr.left + off, (cr.top + cr.bottom) / 2);
      // Passes true for rootLines, since TVS_LINESATROOT governs the top level alone; siblings in
      // the deeper chains are joined regardless.
      DrawChainLines(pDC, c, true, b, off, bw, content);
    }
  }
}
