#pragma once

// The strip of page titles above the pages of the host's page panels and
// dialogs: the titles side by side, the current one on the window colour,
// each with room for its icon when the strip has icons; and page titles as
// command options.

#include <afx.h>
#include <windows.h>

#include <string>
#include <vector>

namespace orvex_host {

struct PageStripTitle {
  const wchar_t* text = L"";
  HICON icon = nullptr;
  // A title not offered takes no room.
  bool offered = true;
};

// Room around a title's icon and text.
inline constexpr int kPageTitlePadding = 6;

// The title's rectangle in a strip of that height, in the font selected into
// the context; false for a title not offered. iconSize {0, 0}: no icons.
bool PageStripTitleRect(HDC dc, const std::vector<PageStripTitle>& titles, std::size_t index,
                        CSize iconSize, int height, CRect& rect);
// Paints the strip over the rectangle (whose top-left is the strip's origin).
void PaintPageStrip(HDC dc, const CRect& strip, const std::vector<PageStripTitle>& titles,
                    int current, CSize iconSize);
// The title at the point, -1 for none.
int PageStripHit(HWND window, const std::vector<PageStripTitle>& titles, CSize iconSize, int height,
                 CPoint point);

// A title as a command option: without blanks.
std::wstring PageOptionName(const wchar_t* title);
// Option names are compared without regard to case.
bool SamePageName(const std::wstring& a, const std::wstring& b);

}  // namespace orvex_host
