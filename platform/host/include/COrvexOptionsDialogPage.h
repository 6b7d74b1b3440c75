#pragma once

// A page of the host's two modal dialogs that plug-ins add pages to: the
// options dialog (the application's settings) and the document properties
// dialog (the active document's). The user applies or cancels such a dialog
// as a whole.
//
// Each opening asks every loaded plug-in for its pages, with the dialog's
// window as the parent (COrvexPlugIn::AddPagesToOptionsDialog, and
// AddPagesToDocumentPropertiesDialog with the active document too). The
// pages stay the plug-ins' (see COrvexStackedDialogPage); a page's child
// pages (COrvexStackedDialogPage::AddPage) follow it in the strip of titles.
// The dialog makes a page's window in its page area the first time it shows
// the page, and destroys the windows when it closes.
//
// The dialog's buttons:
// - OK calls OnApply of every page whose window was made, in strip order,
//   then closes the dialog;
// - Cancel closes it; nothing is applied;
// - Defaults shows while the current page's ShowDefaultsButton answers true,
//   and calls that page's OnDefaults;
// - Help sends WM_HELP to the current page.
//
// Host commands: _Options and _DocumentProperties open the dialog at its
// first page; _OptionsPage and _DocumentPropertiesPage (also as
// -_OptionsPage, -_DocumentPropertiesPage) ask for a page, one option per
// page named by its English title without blanks, and open the dialog at it.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include "COrvexStackedDialogPage.h"

class ORVEX_EXPORT COrvexOptionsDialogPage : public COrvexStackedDialogPage {
  DECLARE_DYNAMIC(COrvexOptionsDialogPage)

 public:
  explicit COrvexOptionsDialogPage(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  // Leaves the dialog the page is in, if one is open.
  ~COrvexOptionsDialogPage() override;

  // ---- Hooks the dialog calls
  // OK: the page writes its values back. The default answers TRUE.
  virtual BOOL OnApply();
  // Whether the Defaults button shows while the page is current. The
  // default: no.
  virtual bool ShowDefaultsButton();
  // The Defaults button: the page shows its built-in values. The default
  // does nothing.
  virtual void OnDefaults();

  // ---- The host's dialogs
  enum dialog_kind : int { options_dialog = 0, document_properties_dialog = 1 };
  // The dialogs' captions.
  static constexpr const wchar_t* kOptionsCaption = L"Options";
  static constexpr const wchar_t* kDocumentPropertiesCaption = L"Document Properties";
  // The ids of the dialog's buttons besides OK and Cancel.
  static constexpr int kDefaultsButtonId = 3;
  static constexpr int kHelpButtonId = 9;

  // Opens the dialog modally at the page with this English title (blanks and
  // case aside; empty: the first page). Answers IDOK or IDCANCEL as the
  // dialog closed; -1 when it could not open: no main window, no active
  // document (document properties), no page, or no page with the title.
  static INT_PTR RunDialog(dialog_kind kind, const wchar_t* englishTitle = L"");

  // While a dialog is open (a scripted answer's actions, a page's handler):
  // its kind, window, pages in strip order and current page; nothing (-1,
  // null, 0) when none is open.
  static int OpenDialogKind();
  static HWND OpenDialogWindow();
  static int PageCount();
  static COrvexOptionsDialogPage* PageAt(int index);
  static COrvexOptionsDialogPage* CurrentPage();
  // Shows the page at the index, as a click on its title does.
  static bool ShowPage(int index);
};
