/*
 * Lets the user pick a model file for a list item and puts the chosen path into the item's editor.
 */
#include "controls/CMarloFileListBox.h"

#include <mfc/AfxModuleState.h>
#include <mfc/CFileDialog.h>

#include "CZVKString.h"
#include "shell/CMarloUI.h"

namespace {

// "Model files (*.kmf)|*.kmf|..."
constexpr UINT kModelFileFilterText = 14004;

}  // namespace

void CMarloFileListBox::OnBrowse(int item) {
  // Makes the plug-in's own module the source of MFC resources until the method returns.
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  CString current;
  if (item >= 0 && item < GetCount()) GetText(item, current);
  const CZVKString filter = MarloUI().LocalizedString(kModelFileFilterText);
  CFileDialog dialog(TRUE, L".kmf", current.GetString(),
                     OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_SHAREAWARE, filter.AsWide(), this);
  // Cancelling leaves the editor's text alone.
  if (dialog.DoModal() != IDOK) return;
  SetEditorText(dialog.GetPathName().GetString());
}
