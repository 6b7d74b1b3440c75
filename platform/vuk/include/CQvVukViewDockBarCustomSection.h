#pragma once

// A section of the view properties bar (QvVukViewPropertiesBar.h): an
// expanding section tied to the view the bar shows. Sections come from the
// view dock-bar section managers (CQvVukViewDockBarCustomSectionManager.h);
// the bar's holder owns them like any other section.
//
// The bar shows its sections the view that is active when it looks: it calls
// DisplayData, then EnableDisableControls, of every section when the bar is
// shown, when the active view changes, and on a refresh request (Refresh, or
// QvVukRefreshViewPropertiesBar). Between those calls GetCurrentView answers
// the view the section last displayed.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include "CQvVukExpandingSection.h"

class XG_Viewport;

class ORVEX_EXPORT CQvVukViewDockBarCustomSection : public CQvVukExpandingSection {
  DECLARE_DYNAMIC(CQvVukViewDockBarCustomSection)

 public:
  explicit CQvVukViewDockBarCustomSection(UINT nIDTemplate);
  ~CQvVukViewDockBarCustomSection() override;

  // The main viewport of the view the section shows, looked up by its id at
  // each call: null when there is no such view (no active view when the bar
  // last looked, or the view was closed since).
  const XG_Viewport* GetCurrentView() const;
  // The id of that view's main viewport; nil when there is none.
  const GUID& CurrentViewId() const { return m_viewId; }

  // ---- Hooks the bar calls (display, then enable); the defaults do nothing.
  // Shows the current view's values in the controls.
  virtual void DisplayData() {}
  // EnableDisableControls (of the resizing dialog) is the enable hook.

  // The kit's extension requests, by name; null for a name the section does
  // not know (the default). The bar asks "EnglishCaption" (answer: a const
  // wchar_t* that lives as long as the section) for the page names of
  // ViewPropertiesPage.
  virtual void* EVF(const wchar_t* name, void* data);

  // The refresh request: takes the active view as the current one, then
  // DisplayData and EnableDisableControls. Does nothing before the section
  // has its window.
  void Refresh();

 private:
  friend struct QvVukViewBarAccess;
  GUID m_viewId{};
};
