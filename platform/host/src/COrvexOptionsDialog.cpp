// The host's modal options and document properties dialogs, which show the
// plug-ins' pages; and the commands that open them.

#include <win32/Unsupported.h>

#include "COrvexOptionsDialogPage.h"

IMPLEMENT_DYNAMIC(COrvexOptionsDialogPage, COrvexStackedDialogPage)

COrvexOptionsDialogPage::COrvexOptionsDialogPage(UINT nIDTemplate, CWnd* pParentWnd)
    : COrvexStackedDialogPage(nIDTemplate, pParentWnd) {}

COrvexOptionsDialogPage::~COrvexOptionsDialogPage() = default;

BOOL COrvexOptionsDialogPage::OnApply() { return TRUE; }
bool COrvexOptionsDialogPage::ShowDefaultsButton() { return false; }
void COrvexOptionsDialogPage::OnDefaults() {}

INT_PTR COrvexOptionsDialogPage::RunDialog(dialog_kind, const wchar_t*) {
  OrvexUnsupported("COrvexOptionsDialogPage::RunDialog", "the host's options dialogs");
}
int COrvexOptionsDialogPage::OpenDialogKind() { return -1; }
HWND COrvexOptionsDialogPage::OpenDialogWindow() { return nullptr; }
int COrvexOptionsDialogPage::PageCount() { return 0; }
COrvexOptionsDialogPage* COrvexOptionsDialogPage::PageAt(int) { return nullptr; }
COrvexOptionsDialogPage* COrvexOptionsDialogPage::CurrentPage() { return nullptr; }
bool COrvexOptionsDialogPage::ShowPage(int) {
  OrvexUnsupported("COrvexOptionsDialogPage::ShowPage", "the host's options dialogs");
}
