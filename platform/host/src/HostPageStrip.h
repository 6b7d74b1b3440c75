#pragma once

// What the host's page panels and dialogs share: their pages with the one
// shown; the strip of page titles above the pages (the titles side by side,
// the current one on the window colour, each with room for its icon when the
// strip has icons); and page titles as command options.

#include <afx.h>
#include <windows.h>

#include <algorithm>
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

// The pages of a panel or dialog in their order, and the one shown. The
// pages are stacked pages (COrvexStackedDialogPage) made in the area.
template <class PageT>
struct PageSet {
  std::vector<PageT*> pages;
  int current = -1;

  PageT* Current() const {
    return current >= 0 && current < static_cast<int>(pages.size()) ? pages[current] : nullptr;
  }

  // Makes the page at the index the current one, its window made in the area
  // on first need; the page shown before is deactivated and hidden. False
  // when the index is no page or its window cannot be made.
  bool Select(int index, CWnd& area) {
    if (index < 0 || index >= static_cast<int>(pages.size())) return false;
    PageT* page = pages[index];
    if (page->GetSafeHwnd() == nullptr && !page->CreatePageWindow(&area)) return false;
    PageT* before = Current();
    if (before != nullptr && before != page && before->GetSafeHwnd() != nullptr) {
      before->OnActivate(FALSE);
      before->ShowWindow(SW_HIDE);
    }
    current = index;
    return true;
  }

  // Shows the current page; it hears its activation and placement.
  void ShowCurrent() {
    PageT* page = Current();
    if (page == nullptr) return;
    page->ShowWindow(SW_SHOWNA);
    page->OnActivate(TRUE);
    page->MovePage();
  }

  // Takes the page out (its maker deletes it); false when it is not there.
  bool Forget(PageT* page) {
    const auto found = std::find(pages.begin(), pages.end(), page);
    if (found == pages.end()) return false;
    const int index = static_cast<int>(found - pages.begin());
    pages.erase(found);
    if (current == index)
      current = -1;
    else if (current > index)
      --current;
    return true;
  }
};

// A title as a command option: without blanks.
std::wstring PageOptionName(const wchar_t* title);
// Option names are compared without regard to case.
bool SamePageName(const std::wstring& a, const std::wstring& b);

}  // namespace orvex_host
