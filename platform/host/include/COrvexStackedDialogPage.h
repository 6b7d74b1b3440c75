#pragma once

// A page of a host panel that shows one page at a time under a strip of page
// titles (the object properties panel). The plug-in makes the page object;
// the host makes its window from the page's template, as a child of the
// panel's page area, and destroys the window when the panel goes. The page
// object stays the plug-in's: deleting it takes it out of the panel (and
// destroys its window, if made).
//
// The template is found in the resources of the module that was current
// when the page object was made, so a plug-in makes its pages under its own
// module state.
//
// The host calls the two hooks:
// - OnActivate(true) when it shows the page, OnActivate(false) when it shows
//   another one instead;
// - MovePage when it has shown the page and whenever the page area changes
//   size; the page places itself in its parent (the default: over the whole
//   client area).

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <vector>

#include "COrvexDialog.h"

class ORVEX_EXPORT COrvexStackedDialogPage : public COrvexUiDialog {
  DECLARE_DYNAMIC(COrvexStackedDialogPage)

 public:
  explicit COrvexStackedDialogPage(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  // Destroys the page's window, if made.
  ~COrvexStackedDialogPage() override;

  // ---- What a page says of itself
  // The title as scripts name it (the command option is this without blanks).
  virtual const wchar_t* EnglishPageTitle() = 0;
  // The title shown in the strip.
  virtual const wchar_t* LocalPageTitle() = 0;

  // ---- Hooks the host calls
  // The page is shown (true) or another page is shown instead (false).
  virtual BOOL OnActivate(BOOL bActive);
  // Places the page in its parent: over the whole client area by default.
  virtual void MovePage();

  // ---- Child pages
  // Lists a child page under this one: a dialog that shows this page shows
  // its child pages after it. The child stays its maker's; a child given
  // twice (or null, or this page) is listed once (or not at all).
  void AddPage(COrvexStackedDialogPage* child);
  int ChildPageCount() const { return static_cast<int>(m_children.size()); }
  COrvexStackedDialogPage* ChildPage(int index) const;

  // Makes the page's window from its template, under the module state the
  // page was made in, as a child of the area; false when that fails.
  bool CreatePageWindow(CWnd* area);

  UINT PageTemplateId() const { return m_templateId; }
  // The module state current when the page was made.
  AFX_MODULE_STATE* PageModuleState() const { return m_moduleState; }

 private:
  UINT m_templateId;
  AFX_MODULE_STATE* m_moduleState;
  std::vector<COrvexStackedDialogPage*> m_children;
};
