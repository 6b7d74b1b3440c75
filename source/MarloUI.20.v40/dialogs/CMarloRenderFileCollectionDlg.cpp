/*
 * Shows the model files of a render collection as editable lines and, on OK, writes the remaining
 * lines back as one text. Start-up pulls the paths with FirstModelFile and NextModelFile into the
 * list box, which the button bar shares through a pointer. OnOK reads the list alone, so a path
 * that was never listed is not stored again.
 */
#include "dialogs/CMarloRenderFileCollectionDlg.h"

#include <mfc/AfxModuleState.h>
#include <mfc/CDataExchange.h>

#include <vector>

#include "CMarloApp.h"
#include "CZVKString.h"
#include "render/CMarloRenderFileCollection.h"

CMarloRenderFileCollectionDlg::CMarloRenderFileCollectionDlg(CMarloRenderFileCollection* collection,
                                                             CWnd* parent)
    : CMarloDialog(kTemplateId, parent), m_toolBar(collection), m_collection(collection) {}

CMarloRenderFileCollectionDlg::~CMarloRenderFileCollectionDlg() = default;

void CMarloRenderFileCollectionDlg::DoDataExchange(CDataExchange* pDX) {
  CMarloDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kFileList, m_fileList);
}

BOOL CMarloRenderFileCollectionDlg::OnInitDialog() {
  CMarloDialog::OnInitDialog();
  {
    // The application's module state is current only inside this block, while the bar is attached
    // and given its list.
    AFX_MANAGE_STATE(AfxGetAppModuleState());
    m_toolBar.SubclassDlgItem(kToolBar, this);
    m_toolBar.m_listBox = &m_fileList;
  }
  if (m_collection != nullptr) {
    CZVKString path;
    for (bool more = m_collection->FirstModelFile(path); more;
         more = m_collection->NextModelFile(path))
      m_fileList.AddString(path.AsWide());
  }
  return TRUE;
}

void CMarloRenderFileCollectionDlg::OnOK() {
  // Render takes what the editor shows, as leaving the editor would.
  if (m_fileList.IsEditing()) m_fileList.EndEdit(false);
  // The first spelling wins and blank lines go: "A", "", "a", "b" is stored as "A;b".
  std::vector<CZVKString> kept;
  CZVKString list;
  for (int i = 0; i < m_fileList.GetCount(); ++i) {
    CString text;
    m_fileList.GetText(i, text);
    const CZVKString line(text);
    if (line.Length() == 0) continue;
    bool known = false;
    for (const CZVKString& other : kept) known = known || other.EqualsNoCase(line.AsWide());
    if (known) continue;
    kept.push_back(line);
    if (list.Length() > 0) list += L";";
    list += line;
  }
  // An emptied list stores an empty text; without a collection OK just closes.
  if (m_collection != nullptr) m_collection->SetText(list.AsWide());
  CMarloDialog::OnOK();
}

void CMarloRenderFileCollectionDlg::ShowHelp() {
  Marlo2SDK::MarloApp().DoHelp(L"render_animation.htm#MarloRenderFileCollection_command");
}
