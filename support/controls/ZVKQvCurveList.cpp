// How the curve graph names its curves: the legend strip along the plot's
// bottom with its "Detailed list..." link while the list is hidden, and the
// curve list pane right of the splitter, with its header, close box, scroll
// bar and the lines of the curves.

#include <afx.h>
#include <gdiplus.h>

#include <algorithm>
#include <cwchar>

#include "ZVKQvCurveGraphCtrl.h"
#include "ZVKQvCurveModel.h"

namespace ZVKQvCurveCtrl {

namespace {

// ShowList uses this once: in a client area 500 wide the splitter starts at 400, leaving the right
// fifth for the list and the bar.
constexpr int kSplitterStartPercent = 80;
// The splitter stops this far left of the items' right edge.
constexpr int kItemsMinWidth = 22;
constexpr int kCloseBoxSize = 13;
constexpr int kCloseBoxInset = 2;
constexpr Gdiplus::ARGB kCloseCross = 0xFF505050;  // ARGB(255, 80, 80, 80)
constexpr int kSwatchSize = 6;
constexpr int kLinesPerNotch = 3;

// The conversions of a format text in order ('S', 'u', ...), "%%" left out;
// false for any other conversion, flag, width or precision.
bool Conversions(const wchar_t* format, wchar_t* out, int room) {
  int n = 0;
  for (const wchar_t* p = format; *p != L'\0'; ++p) {
    if (*p != L'%') continue;
    ++p;
    if (*p == L'%') continue;
    // A lone percent sign at the end of the text leaves p on the terminator, which fails here
    // before the loop could step past it. The room test keeps a slot for the closing zero, so room
    // 8 takes seven conversions.
    if ((*p != L'S' && *p != L'u') || n + 1 >= room) return false;
    out[n++] = *p;
  }
  out[n] = L'\0';
  return true;
}

// The owner's format when its conversions are those of the default (a
// translated text cannot make the formatter read what was not passed),
// else the default.
CZVKString Checked(const CZVKString& format, const wchar_t* fallback) {
  wchar_t mine[8], expected[8];
  if (!Conversions(fallback, expected, 8)) return CZVKString(fallback);
  // Order counts as well as kind, since the arguments are passed by position: the default "%S, %u
  // points" gives "Su", so an owner's "%u: %S" gives "uS" and is turned down.
  if (!Conversions(format.AsWide(), mine, 8) || std::wcscmp(mine, expected) != 0) {
    return CZVKString(fallback);
  }
  return format;
}

}  // namespace

// ---- Rectangles

CRect CGraphCtrl::GetListPaneRect() {
  CRect pane = m_clientRect;
  pane.left = m_listSplitter.GetPosition() + m_listSplitter.GetBarWidth();
  return pane;
}

// Hangs on the client area's right edge, not on the splitter: with a client width of 500 the box
// spans 485 to 498 across and 2 to 15 down.
CRect CGraphCtrl::GetListCloseRect() {
  return CRect(m_clientRect.right - kCloseBoxInset - kCloseBoxSize, m_clientRect.top + kCloseBoxInset,
               m_clientRect.right - kCloseBoxInset, m_clientRect.top + kCloseBoxInset + kCloseBoxSize);
}

// The height never depends on the scroll bar, only the right edge does. LayoutList can therefore
// compare this height with the content before it decides whether the bar shows.
CRect CGraphCtrl::GetListItemsRect() {
  CRect items = GetListPaneRect();
  items.top += m_listHeaderHeight;
  // The bar's own style: a graph in a hidden parent lays its list out alike.
  if (m_scrollBar.GetSafeHwnd() != nullptr && (m_scrollBar.GetStyle() & WS_VISIBLE) != 0) {
    items.right -= ::GetSystemMetrics(SM_CXVSCROLL);
  }
  return items;
}

CRect CGraphCtrl::GetListHeaderRect() {
  CRect header = GetListPaneRect();
  header.bottom = header.top + m_listHeaderHeight;
  return header;
}

// ---- Showing and laying out

int CGraphCtrl::GetLegendHeight() const { return m_listShown ? 0 : m_legendTextHeight; }

// The splitter gets its first position before anything is measured or laid out, because every pane
// rectangle is derived from it. The timer runs only while the list is shown; OnTimer uses it to
// refresh stale metrics.
void CGraphCtrl::ShowList(bool show) {
  m_listShown = show;
  if (GetSafeHwnd() != nullptr) {
    if (show) {
      SetTimer(kListTimerId, kListTimerPeriod, nullptr);
    } else {
      KillTimer(kListTimerId);
    }
  }
  if (m_firstListShow) {
    m_firstListShow = false;
    m_listSplitter.SetPosition(m_clientRect.Width() * kSplitterStartPercent / 100);
  }
  UpdateListMetrics();
  // UpdateListMetrics lays out only when the content height changed and the list is shown, so
  // hiding the list, or showing it unchanged, depends on this call.
  LayoutList();
  OnRedraw(false);
  InvalidateListPane();
}

// Needs the window, as the texts are measured in its device context. Called by ShowList and, for
// stale metrics, by OnTimer.
void CGraphCtrl::UpdateListMetrics() {
  if (GetSafeHwnd() == nullptr) return;
  CClientDC dc(this);
  CFont* old = dc.SelectObject(&m_normalFont);
  // The 2 extra pixels are the gap DrawCurveList leaves below each line: text 14 high gives lines
  // of 16, and ten curves a content height of 160.
  m_listLineHeight = dc.GetTextExtent(L"X", 1).cy + 2;
  const int contentHeight = m_listLineHeight * m_curves.Count();
  dc.SelectObject(&m_boldFont);
  // The unfilled format is enough here, since only the height of the text is used.
  const CZVKString header = GetListHeaderFormat();
  m_listHeaderHeight = dc.GetTextExtent(header.AsWide(), header.Length()).cy + 4;
  // The member font must be out of the device context before dc is released at the end of the
  // method.
  dc.SelectObject(old);
  // The scroll bar's range follows the number of curves while the list shows.
  const bool grew = contentHeight != m_listContentHeight;
  // Stored before the layout, which takes the scroll range from this member.
  m_listContentHeight = contentHeight;
  if (grew && m_listShown) LayoutList();
  InvalidateListPane();
}

// Places the splitter and the scroll bar from the current client area, splitter position and
// metrics. It does nothing until both child windows exist, and hides both while the list is
// hidden.
void CGraphCtrl::LayoutList() {
  if (m_scrollBar.GetSafeHwnd() == nullptr || m_listSplitter.GetSafeHwnd() == nullptr) return;
  if (!m_listShown) {
    m_scrollBar.ShowWindow(SW_HIDE);
    m_listSplitter.ShowWindow(SW_HIDE);
    return;
  }
  const CRect items = GetListItemsRect();
  m_listSplitter.SetMaxPosition(items.right - kItemsMinWidth);
  const int barWidth = ::GetSystemMetrics(SM_CXVSCROLL);
  m_scrollBar.MoveWindow(m_clientRect.right - barWidth, items.top, barWidth, items.Height());
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  // The position is left out of the mask, so a new layout keeps the list scrolled where it was, as
  // far as the new range allows.
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = 0;
  info.nMax = m_listContentHeight;
  // A client area lower than the header gives a negative height, which would turn into a huge page
  // size when cast to unsigned.
  info.nPage = static_cast<UINT>(std::max(0, items.Height()));
  m_scrollBar.SetScrollInfo(&info);
  m_scrollBar.ShowWindow(items.Height() < m_listContentHeight ? SW_SHOWNA : SW_HIDE);
  m_listSplitter.ShowWindow(SW_SHOWNA);
}

void CGraphCtrl::InvalidateListPane() {
  if (!m_listShown || GetSafeHwnd() == nullptr) return;
  const CRect items = GetListItemsRect();
  const CRect header = GetListHeaderRect();
  // No background erase is asked for, because DrawListPane fills both rectangles itself; erasing
  // first would only flicker.
  InvalidateRect(&items, FALSE);
  InvalidateRect(&header, FALSE);
}

void CGraphCtrl::ListSplitterMoved() {
  LayoutList();
  OnRedraw(false);
  InvalidateListPane();
}

// ---- Texts

CZVKString CGraphCtrl::ListLineText(CCurve* curve) {
  const unsigned n = static_cast<unsigned>(curve->PointCount());
  // Counts keys only, while the bold font in DrawCurveList also counts handles: a curve with just
  // a handle selected is drawn bold but gets no "selected" part.
  const unsigned s = static_cast<unsigned>(curve->CountSelected(false));
  CZVKString text;
  // Only a count of one takes the singular texts; an empty curve reads "0 points".
  if (n == 1) {
    if (s > 0) {
      text.Format(Checked(GetOnePointSelectedFormat(), L"%S, %u point (%u selected)").AsWide(),
                  curve->GetName(), n, s);
    } else {
      text.Format(Checked(GetOnePointFormat(), L"%S, %u point").AsWide(), curve->GetName(), n);
    }
  } else if (s > 0) {
    text.Format(Checked(GetPointsSelectedFormat(), L"%S, %u points (%u selected)").AsWide(),
                curve->GetName(), n, s);
  } else {
    text.Format(Checked(GetPointsFormat(), L"%S, %u points").AsWide(), curve->GetName(), n);
  }
  return text;
}

// ---- Painting

void CGraphCtrl::DrawListPane(CDC* dc) {
  CZVKString header;
  header.Format(Checked(GetListHeaderFormat(), L"Curves (%u)").AsWide(),
                static_cast<unsigned>(m_curves.Count()));
  CFont* oldFont = dc->SelectObject(&m_boldFont);
  const int oldMode = dc->SetBkMode(TRANSPARENT);

  const CRect items = GetListItemsRect();
  const CRect headerRect = GetListHeaderRect();
  const CRect close = GetListCloseRect();
  dc->FillSolidRect(&items, ::GetSysColor(COLOR_WINDOW));
  dc->FillSolidRect(&headerRect, BlendColor(m_faceColor, 0.4));
  // The title's box ends just left of the close box, so a long title is cut off there instead of
  // running under the cross.
  CRect text(headerRect.left + 4, headerRect.top, close.left - 1, headerRect.bottom);
  const COLORREF oldColor = dc->SetTextColor(0xFFFFFF);
  dc->DrawText(header.AsWide(), header.Length(), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);

  dc->FillSolidRect(&close, BlendColor(m_faceColor, 0.85));
  {
    // The enclosing block ends the Graphics object, and with it any pending GDI+ output, before
    // plain GDI draws on the same device context again.
    Gdiplus::Graphics graphics(dc->GetSafeHdc());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::Pen cross{Gdiplus::Color(kCloseCross), 2.0f};
    graphics.DrawLine(&cross, static_cast<INT>(close.left + 2), static_cast<INT>(close.top + 2),
                      static_cast<INT>(close.right - 3), static_cast<INT>(close.bottom - 3));
    graphics.DrawLine(&cross, static_cast<INT>(close.right - 3), static_cast<INT>(close.top + 2),
                      static_cast<INT>(close.left + 2), static_cast<INT>(close.bottom - 3));
  }

  // Limits the clipping to the curve lines: a line scrolled partly out must not paint over the
  // header, and RestoreDC lifts the limit again.
  dc->SaveDC();
  dc->IntersectClipRect(&items);
  const int scrolled = m_scrollBar.GetSafeHwnd() != nullptr ? m_scrollBar.GetScrollPos() : 0;
  DrawCurveList(dc, items.left, items.top - scrolled);
  dc->RestoreDC(-1);

  dc->SetTextColor(oldColor);
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldFont);
}

void CGraphCtrl::DrawCurveList(CDC* dc, int left, int top) {
  CFont* oldFont = dc->GetCurrentFont();
  const COLORREF oldColor = dc->SetTextColor(::GetSysColor(COLOR_INFOTEXT));
  int y = top;
  for (int i = 0; i < m_curves.Count(); ++i) {
    CCurve* curve = m_curves[i];
    // A curve without a name takes no line and leaves no gap, as y advances only after a drawn
    // line.
    if (curve->GetName() == nullptr || *curve->GetName() == L'\0') continue;
    dc->SelectObject(curve->CountSelected(true) > 0 ? &m_boldFont : &m_normalFont);
    const CZVKString text = ListLineText(curve);
    const CSize size = dc->GetTextExtent(text.AsWide(), text.Length());
    const int middle = y + size.cy / 2;
    dc->FillSolidRect(CRect(left + 4, middle - 2, left + 4 + kSwatchSize, middle - 2 + kSwatchSize),
                      curve->GetDisplayColor());
    CRect box(left + 13, y, left + 13 + size.cx, y + size.cy);
    dc->DrawText(text.AsWide(), text.Length(), &box, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    y = box.bottom + 2;
  }
  dc->SetTextColor(oldColor);
  dc->SelectObject(oldFont);
}

// Puts names from left to right as long as the link still fits behind them, then draws the link.
// It also records the link's rectangle, which UpdateLinkHover tests against the pointer.
void CGraphCtrl::DrawLegend(CDC* dc) {
  RECT plot{0, 0, 0, 0};
  GetPlotRect(&plot);
  CFont* oldFont = dc->SelectObject(&m_normalFont);
  const CZVKString link = GetListLinkText();
  const CSize linkSize = dc->GetTextExtent(link.AsWide(), link.Length());
  const int bottom = plot.bottom;
  const COLORREF oldColor = dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));

  int x = 2;
  int linkLeft = 6;
  for (int i = 0; i < m_curves.Count(); ++i) {
    CCurve* curve = m_curves[i];
    const wchar_t* name = curve->GetName();
    if (name == nullptr || *name == L'\0') continue;
    dc->SelectObject(curve->CountSelected(true) > 0 ? &m_boldFont : &m_normalFont);
    const int length = static_cast<int>(std::wcslen(name));
    const CSize size = dc->GetTextExtent(name, length);
    // With the plot's right edge at 400, a name 60 wide and a link 80 wide, x must be below 246.
    // The first name that does not fit ends the strip, so no later, shorter one appears out of
    // order.
    if (!(x < plot.right - size.cx - linkSize.cx - 14)) break;
    const int middle = bottom - size.cy / 2;
    dc->FillSolidRect(CRect(x, middle - kSwatchSize / 2, x + kSwatchSize, middle + kSwatchSize / 2),
                      curve->GetDisplayColor());
    CRect box(x + 9, bottom - size.cy, x + 9 + size.cx, bottom);
    dc->DrawText(name, length, &box, DT_SINGLELINE | DT_LEFT | DT_BOTTOM);
    // For x = 2 and a name 60 wide the text spans 11 to 71; the link would start at 75 and the
    // next swatch at 76.
    linkLeft = box.right + 4;
    x += size.cx + 14;
  }

  // The loop may have left the bold font selected, but linkSize was measured with the normal one.
  dc->SelectObject(&m_normalFont);
  const COLORREF linkColor = ::GetSysColor(m_linkHot ? COLOR_HOTLIGHT : COLOR_WINDOWTEXT);
  m_linkRect = CRect(linkLeft, bottom - linkSize.cy, linkLeft + linkSize.cx, bottom);
  dc->SetTextColor(linkColor);
  CRect linkBox(m_linkRect);
  dc->DrawText(link.AsWide(), link.Length(), &linkBox, DT_SINGLELINE | DT_LEFT | DT_BOTTOM);
  if (m_linkHot) {
    // The underline is the bottom pixel row inside m_linkRect, so invalidating that rectangle also
    // redraws or removes it.
    dc->FillSolidRect(CRect(m_linkRect.left, m_linkRect.bottom - 1, m_linkRect.right,
                            m_linkRect.bottom),
                      linkColor);
  }
  dc->SetTextColor(oldColor);
  dc->SelectObject(oldFont);
}

// ---- Messages

void CGraphCtrl::UpdateLinkHover(CPoint point) {
  // While the list is shown no legend link counts, so the rectangle left from the last legend
  // painting cannot turn hot.
  const bool hot = !m_listShown && ::PtInRect(&m_linkRect, point) != FALSE;
  if (hot == m_linkHot) return;
  m_linkHot = hot;
  InvalidateRect(&m_linkRect, FALSE);
}

void CGraphCtrl::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // Must precede the layout, which derives the pane from this rectangle.
  m_clientRect.SetRect(0, 0, cx, cy);
  LayoutList();
  // The splitter moves by the change in width: from 500 to 600 it goes from 400 to 500. The first
  // layout has already given it the maximum for the new width; the second places the bar by the
  // final position.
  if (cx != m_lastClientWidth) {
    // The list keeps its width.
    m_listSplitter.SetPosition(m_listSplitter.GetPosition() + cx - m_lastClientWidth);
    m_lastClientWidth = cx;
    LayoutList();
  }
  OnRedraw(false);
  InvalidateListPane();
}

void CGraphCtrl::OnTimer(UINT_PTR id) {
  if (id != kListTimerId) {
    CWnd::OnTimer(id);
    return;
  }
  // However often the flag was set between two ticks, the list is measured once.
  if (m_listMetricsStale) {
    m_listMetricsStale = false;
    UpdateListMetrics();
  }
}

void CGraphCtrl::OnVScroll(UINT code, UINT position, CScrollBar* scrollBar) {
  if (scrollBar != nullptr && scrollBar->GetSafeHwnd() == m_scrollBar.GetSafeHwnd()) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    m_scrollBar.GetScrollInfo(&info);
    int pos = info.nPos;
    switch (code) {
      case SB_LINEUP: pos -= m_listLineHeight; break;
      case SB_LINEDOWN: pos += m_listLineHeight; break;
      case SB_PAGEUP: pos -= static_cast<int>(info.nPage); break;
      case SB_PAGEDOWN: pos += static_cast<int>(info.nPage); break;
      case SB_TOP: pos = info.nMin; break;
      case SB_BOTTOM: pos = info.nMax; break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: pos = static_cast<int>(position); break;
      default: break;
    }
    // Positions end at nMax - nPage + 1: content 300 and page 100 allow 0 to 201. The lower bound
    // is applied last, so content shorter than the page, say 50, gives -49 and then 0.
    pos = std::min(pos, info.nMax - static_cast<int>(info.nPage) + 1);
    pos = std::max(pos, info.nMin);
    if (pos != info.nPos) {
      m_scrollBar.SetScrollPos(pos);
      const CRect items = GetListItemsRect();
      // Going from 40 to 56 shifts the pixels up by 16, within the items only. Just the uncovered
      // strip is repainted, at once, so the list keeps up with a dragged thumb.
      ScrollWindow(0, info.nPos - pos, &items, &items);
      UpdateWindow();
    }
  }
  CWnd::OnVScroll(code, position, scrollBar);
}

void CGraphCtrl::OnMouseLeave() {
  // The leave message carries no position, so the pointer is asked for; once it is off the link,
  // the hot state goes.
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  UpdateLinkHover(point);
  CWnd::OnMouseLeave();
}

// Scrolls the list by three lines a notch; true when the pointer was over its items.
bool CGraphCtrl::WheelOverList(short delta, CPoint client) {
  // False tells the caller that the list did not use the wheel.
  if (!m_listShown) return false;
  const CRect items = GetListItemsRect();
  if (!items.PtInRect(client)) return false;
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  m_scrollBar.GetScrollInfo(&info);
  // A notch away from the user is +120: with lines of 16 the list moves up by 48. Multiplying
  // before dividing keeps finer wheel steps, as a delta of 30 still gives 12.
  int pos = info.nPos - delta * m_listLineHeight * kLinesPerNotch / WHEEL_DELTA;
  pos = std::min(pos, info.nMax - static_cast<int>(info.nPage) + 1);
  pos = std::max(pos, info.nMin);
  m_scrollBar.SetScrollPos(pos);
  InvalidateRect(&items, FALSE);
  return true;
}

}  // namespace ZVKQvCurveCtrl
