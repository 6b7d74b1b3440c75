#pragma once

// The host's dock bars: panels that plug-ins make, each known by its id, shown
// or hidden by the person. A tabbed dock bar holds pages (tabs) of several
// plug-ins, each known by its own id, of which one is shown at a time.
//
// A bar made from a plug-in's run-time class (CreateOrvexDockBar) is a window
// (COrvexUiDockBar) docked to the main frame or floating; showing it shows its
// window and lays out the frame's dock sites. A bar made by id alone
// (CreateDockBar) is bookkeeping only.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <vector>

#include "COrvexUiDockBar.h"

class ORVEX_EXPORT COrvexDockBar {
 public:
  COrvexDockBar(const GUID& id, const wchar_t* name) : m_id(id), m_name(name) {}
  const GUID& DockBarID() const { return m_id; }
  const CString& DockBarName() const { return m_name; }
  bool IsVisible() const { return m_visible; }
  // The bar's window; null for a bar made by id alone.
  COrvexUiDockBar* UiDockBar() const { return m_bar; }

 private:
  friend class COrvexUiDockBarManager;
  GUID m_id;
  // Owned.
  COrvexUiDockBar* m_bar = nullptr;
  CString m_name;
  bool m_visible = false;
  // The pages of a tabbed dock bar in their order; empty for a plain bar.
  std::vector<GUID> m_tabs;
  // Index into m_tabs of the page shown; -1 when none.
  int m_activeTab = -1;
};

class ORVEX_EXPORT COrvexUiDockBarManager {
 public:
  COrvexUiDockBarManager() = default;
  COrvexUiDockBarManager(const COrvexUiDockBarManager&) = delete;
  COrvexUiDockBarManager& operator=(const COrvexUiDockBarManager&) = delete;
  ~COrvexUiDockBarManager();

  // Makes a hidden bar; false (nothing made) for the nil id or an id in use.
  bool CreateDockBar(const GUID& id, const wchar_t* name);
  // Makes a bar from a run-time class deriving from COrvexUiDockBar, with its
  // window (a child of the host's main frame, captioned BarCaption) and its
  // content (CreateBarContent), for a plug-in. Docked to nDockSite
  // (AFX_IDW_DOCKBAR_TOP or _BOTTOM), or floating at pFloatPoint (null: the
  // frame's top-left corner) when bFloating. The bar may dock to the edges
  // of dwDockStyle (CBRS_ALIGN_*) and has the bar style dwBarStyle. A new bar
  // starts shown (ShowDockBar). False, with nothing made, for a class that
  // is no dock bar, the nil id or an id in use, no main frame, a dock site
  // that dwDockStyle does not allow, or content that was not made.
  bool CreateOrvexDockBar(CRuntimeClass* pBarClass, const UUID& plugInId, bool bFloating,
                          UINT nDockSite, DWORD dwDockStyle, const POINT* pFloatPoint,
                          DWORD dwBarStyle);
  // Removes the bar with its pages; false when there is none.
  bool DestroyDockBar(const GUID& id);
  // Null when no bar has the id.
  const COrvexDockBar* FindDockBar(const GUID& id) const;
  // Shows or hides the bar; false when no bar has the id. A delayed show
  // (delay true) is done at once. A bar with a window shows or hides it (a
  // floating one with its frame), the dock sites are laid out anew, and the
  // bar's OnBarShown runs when its state changed.
  bool ShowDockBar(const GUID& id, bool show, bool delay = false);
  // Lays the shown docked bars along their sites of the main frame, in the
  // order they were made from the edge inwards: each at the frame's client
  // width and the height of its dynamic layout for that width.
  void LayoutDockSites();
  // Docks a floating bar at its dock site again and lays the sites out.
  void DockBarAtSite(COrvexUiDockBar* bar);
  // The main frame as the dock site of the bars; null without a main frame.
  CFrameWnd* DockSiteFrame();
  // Whether the bar is shown; false when no bar has the id.
  bool IsDockBarVisible(const GUID& id) const;
  int DockBarCount() const { return static_cast<int>(m_bars.size()); }

  // ---- Tabbed dock bars
  // Adds a page to the bar; the first page becomes the one shown. False for
  // an unknown bar, the nil id or a page id in use in any bar.
  bool AddTab(const GUID& bar_id, const GUID& tab_id);
  // Shows the page in its bar; false for an unknown page.
  bool SelectTab(const GUID& tab_id);
  // Removes the page; the bar then shows its first page, if any. False for an
  // unknown page.
  bool RemoveTab(const GUID& tab_id);
  // Whether the page is showing: its bar is visible and shows it.
  bool IsTabVisible(const GUID& tab_id) const;
  // The bar that holds the page; null for an unknown page.
  const COrvexDockBar* FindDockBarOfTab(const GUID& tab_id) const;

  // Removes every bar (the program's end, and tests).
  void Clear();

 private:
  COrvexDockBar* Find(const GUID& id) const;
  COrvexDockBar* BarOfTab(const GUID& tab_id, int* index) const;
  std::vector<COrvexDockBar*> m_bars;
  // The host's main frame, attached while bars dock to it.
  CFrameWnd m_site;
};

// The host's dock-bar manager of this process.
ORVEX_EXPORT COrvexUiDockBarManager& OrvexDockBarManager();
