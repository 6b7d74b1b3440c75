/*
 * Lays out, paints and hit-tests a row of page titles, and turns titles into option names.
 * Painting and hit-testing both take their rectangles from PageStripTitleRect, which measures text
 * in the font selected into the context, so both select the same font first; otherwise clicks
 * would miss the painted titles.
 */
#include "HostPageStrip.h"

#include <algorithm>
#include <cwctype>

namespace orvex_host {

// Walks from the left, adding up the widths of the offered titles before this one. With a 16 pixel
// icon and text 40 wide, a title takes 6 + 20 + 40 + 6 = 72: the first spans 2 to 74 and the next
// starts at 76. An index past the end gives false.
bool PageStripTitleRect(HDC dc, const std::vector<PageStripTitle>& titles, std::size_t index,
                        CSize iconSize, int height, CRect& rect) {
  int x = 2;
  for (std::size_t i = 0; i <= index && i < titles.size(); ++i) {
    if (!titles[i].offered) {
      if (i == index) return false;
      continue;
    }
    SIZE extent{0, 0};
    const wchar_t* title = titles[i].text;
    ::GetTextExtentPoint32W(dc, title, static_cast<int>(wcslen(title)), &extent);
    const int icon = iconSize.cx > 0 ? iconSize.cx + 4 : 0;
    const int width = kPageTitlePadding + icon + extent.cx + kPageTitlePadding;
    if (i == index) {
      rect = CRect(x, 2, x + width, height);
      return true;
    }
    x += width + 2;
  }
  return false;
}

void PaintPageStrip(HDC dc, const CRect& strip, const std::vector<PageStripTitle>& titles,
                    int current, CSize iconSize) {
  ::FillRect(dc, &strip, ::GetSysColorBrush(COLOR_BTNFACE));
  const HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < titles.size(); ++i) {
    CRect title;
    if (!PageStripTitleRect(dc, titles, i, iconSize, strip.Height(), title)) continue;
    // The rectangle is relative to the strip's origin, while painting uses the context's
    // coordinates.
    title.OffsetRect(strip.left, strip.top);
    ::FillRect(dc, &title,
               ::GetSysColorBrush(static_cast<int>(i) == current ? COLOR_WINDOW : COLOR_BTNSHADOW));
    int x = title.left + kPageTitlePadding;
    if (titles[i].icon != nullptr && iconSize.cx > 0) {
      ::DrawIconEx(dc, x, title.top + (title.Height() - iconSize.cy) / 2, titles[i].icon,
                   iconSize.cx, iconSize.cy, 0, nullptr, DI_NORMAL);
      x += iconSize.cx + 4;
    }
    RECT text{x, title.top, title.right - kPageTitlePadding, title.bottom};
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::DrawTextW(dc, titles[i].text, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  }
  ::SelectObject(dc, oldFont);
}

int PageStripHit(HWND window, const std::vector<PageStripTitle>& titles, CSize iconSize, int height,
                 CPoint point) {
  // The point is relative to the strip's origin. Gaps between titles and the margin above them
  // also give -1.
  if (point.y >= height) return -1;
  const HDC dc = ::GetDC(window);
  const HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  int hit = -1;
  for (std::size_t i = 0; i < titles.size() && hit < 0; ++i) {
    CRect title;
    if (PageStripTitleRect(dc, titles, i, iconSize, height, title) && title.PtInRect(point))
      hit = static_cast<int>(i);
  }
  ::SelectObject(dc, oldFont);
  ::ReleaseDC(window, dc);
  return hit;
}

// A null title gives an empty name.
std::wstring PageOptionName(const wchar_t* title) {
  std::wstring name;
  for (const wchar_t* c = title; c != nullptr && *c != 0; ++c) {
    if (!std::iswspace(static_cast<wint_t>(*c))) name += *c;
  }
  return name;
}

bool SamePageName(const std::wstring& a, const std::wstring& b) {
  // The sizes are compared first, as std::equal reads as many characters from b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
         });
}

}  // namespace orvex_host
