#pragma once

// A page of the host's object properties panel: a modeless dock bar captioned
// "Properties" (floating, 320 x 640 pixels inside, when first made) that shows one
// page at a time under a strip of the pages' titles. The host has no page of
// its own: every page comes from a plug-in.
//
// The first time the panel is shown the host makes it and asks every loaded
// plug-in for its pages (COrvexPlugIn::AddPagesToObjectPropertiesDialog);
// the pages stay the plug-ins' (see COrvexStackedDialogPage). The pages are
// ordered by PageOrder (lower first; equal orders keep the order in which
// they were given); a page whose ShowForSelection answers 0 has no title in
// the strip and is not shown. The host makes each page's window in the page
// area the first time it shows the page.
//
// Host commands: _Properties shows the panel at its current page (the first
// one at first); _PropertiesPage and -_PropertiesPage ask for a page, one
// option per page named by its English title without blanks, and show the
// panel at the chosen page (Enter: the first page).

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include "COrvexStackedDialogPage.h"

class ORVEX_EXPORT COrvexObjectPropertiesDialogPageEx : public COrvexStackedDialogPage {
  DECLARE_DYNAMIC(COrvexObjectPropertiesDialogPageEx)

 public:
  explicit COrvexObjectPropertiesDialogPageEx(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  // Leaves the panel the page is in.
  ~COrvexObjectPropertiesDialogPageEx() override;

  // ---- What a page says of itself
  // The icon of its title at that size; the page keeps it (a shared icon).
  virtual HICON PageIcon(const CSize& size) = 0;
  // Where the page goes among the pages: lower first.
  virtual int PageOrder() = 0;
  // Non-zero when the page is offered for the selection.
  virtual int ShowForSelection() = 0;
  // The page's flags; the host reads none of them.
  virtual int PageFlags() = 0;

  // ---- The host's panel
  // The panel's id with the dock-bar manager, and its caption.
  static const GUID kPanelId;
  static constexpr const wchar_t* kPanelCaption = L"Properties";
  // The panel's client size when it is first made.
  static constexpr int kInitialWidth = 320;
  static constexpr int kInitialHeight = 640;
  // The height of the strip of titles above the page area, in pixels, and
  // the size of the title icons.
  static constexpr int kTitleStripHeight = 28;
  static CSize TitleIconSize() { return CSize(24, 24); }

  // Shows the panel (made on first need) at the page with this English title
  // (blanks ignored, case too); an empty title: the page shown last, else
  // the first. False when the panel cannot be made (no main frame), has no
  // page, or no page has the title.
  static bool ShowPanel(const wchar_t* englishTitle = L"");
  // Whether the panel is made and visible.
  static bool IsPanelVisible();
  // The page the panel shows (or would show when visible); null before the
  // panel is made or without pages.
  static COrvexObjectPropertiesDialogPageEx* CurrentPage();
  // The pages of the panel in their order, the hidden ones included.
  static int PageCount();
  static COrvexObjectPropertiesDialogPageEx* PageAt(int index);
  // Removes the panel with its page windows (the program's end, and tests);
  // the next ShowPanel makes it again and asks the plug-ins again.
  static void DestroyPanel();
};
