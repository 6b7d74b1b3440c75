#pragma once

// The host's tabbed dock bar: one dock bar whose pages come from several
// plug-ins, of which one shows at a time under a strip of tabs.
//
// A plug-in registers the run-time class of its page (a subclass of
// COrvexTabbedDockBarDialog, made by dynamic creation) with its dialog template
// and module state. The first time the tabbed bar is shown or asked about
// (IsTabVisible, ShowDockbarTab), the host makes the bar (a COrvexUiDockBar of
// the dock-bar manager, id kTabbedDockBarId, docked at the frame's bottom) and
// a page window of every registered class not made yet, reads each page's
// TabId, Caption and Icon, and adds its tab to the manager's bookkeeping in
// the order of registration. The bar's window text is the visible page's
// caption, so the bar is found (and pictured) by it.
//
// The visible page hears OnBarShown when the bar is shown; every page hears
// OnToggleDocking when the bar floats (false) or docks again (true).
//
// Without a main frame no bar can be made: every tab is then not visible and
// ShowDockbarTab answers false. An unknown tab id is not visible.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include "COrvexUiDockBarDialog.h"

// Hears the tabbed bar's own events.
class ORVEX_EXPORT ITabbedDockBarEventWatcher {
 public:
  virtual ~ITabbedDockBarEventWatcher() = default;
  // The bar was shown with this page as its visible page.
  virtual void OnBarShown() {}
};

// Hears the events of the dock bar a page sits in.
class ORVEX_EXPORT IDockBarEventWatcher {
 public:
  virtual ~IDockBarEventWatcher() = default;
  // After the bar moved between docked (true) and floating (false).
  virtual void OnToggleDocking(bool /*docked*/) {}
};

class ORVEX_EXPORT COrvexTabbedDockBarDialog : public COrvexUiDockBarDialog,
                                              public ITabbedDockBarEventWatcher,
                                              public IDockBarEventWatcher {
  DECLARE_DYNAMIC(COrvexTabbedDockBarDialog)

 public:
  COrvexTabbedDockBarDialog() = default;
  explicit COrvexTabbedDockBarDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr)
      : COrvexUiDockBarDialog(nIDTemplate, pParentWnd) {}
  ~COrvexTabbedDockBarDialog() override;

  // ---- What a page says of itself
  // The text of its tab.
  virtual CString Caption() const = 0;
  // The id by which the page is shown and asked about; never nil.
  virtual UUID TabId() const = 0;
  // The plug-in the page belongs to.
  virtual UUID PlugInId() const = 0;
  // The icon of its tab, at IconSize; the page keeps it (a shared icon).
  virtual HICON Icon(const CSize& size) = 0;

  // ---- The host's tabbed bar
  // Registers a page class (deriving from this class and dynamically
  // creatable) with its template in a module. False for a null or other
  // class and for a class registered already.
  static bool Register(CRuntimeClass* pPageClass, UINT nIDTemplate,
                       AFX_MODULE_STATE* pModuleState);
  // Forgets a page class and destroys its page, if made (a plug-in that
  // unloads); false for a class not registered.
  static bool Unregister(CRuntimeClass* pPageClass);
  // Whether the page of the id shows: the tabbed bar is visible and shows it.
  static bool IsTabVisible(const UUID& tabId);
  // Shows the bar with the page of the id, or hides the bar when the page
  // shows (another page that shows stays up). False for an unknown page.
  static bool ShowDockbarTab(const UUID& tabId, bool show = true);
  // The page of the id once made; null otherwise.
  static COrvexTabbedDockBarDialog* FindPage(const UUID& tabId);
  // The size of the tab icons.
  static CSize IconSize() { return CSize(16, 16); }

  // The tabbed bar's id with the dock-bar manager.
  static const GUID kTabbedDockBarId;
  // The height of the strip of tabs above the page, in pixels.
  static constexpr int kTabStripHeight = 24;
};
