#pragma once

// The host's dock bars: panels that plug-ins make, each known by its id, shown
// or hidden by the person. A tabbed dock bar holds pages (tabs) of several
// plug-ins, each known by its own id, of which one is shown at a time. There is
// no screen here: the manager keeps the bars' bookkeeping, which is what
// plug-ins ask of it (whether a bar or a page is showing).

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <vector>

class ORVEX_EXPORT COrvexDockBar {
 public:
  COrvexDockBar(const GUID& id, const wchar_t* name) : m_id(id), m_name(name) {}
  const GUID& DockBarID() const { return m_id; }
  const CString& DockBarName() const { return m_name; }
  bool IsVisible() const { return m_visible; }

 private:
  friend class COrvexUiDockBarManager;
  GUID m_id;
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
  // Removes the bar with its pages; false when there is none.
  bool DestroyDockBar(const GUID& id);
  // Null when no bar has the id.
  const COrvexDockBar* FindDockBar(const GUID& id) const;
  // Shows or hides the bar; false when no bar has the id. A delayed show
  // (delay true) is done at once: there is no screen whose layout could wait.
  bool ShowDockBar(const GUID& id, bool show, bool delay = false);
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

  // Removes every bar (the program's end, and tests).
  void Clear();

 private:
  COrvexDockBar* Find(const GUID& id) const;
  COrvexDockBar* BarOfTab(const GUID& tab_id, int* index) const;
  std::vector<COrvexDockBar*> m_bars;
};

// The host's dock-bar manager of this process.
ORVEX_EXPORT COrvexUiDockBarManager& OrvexDockBarManager();
