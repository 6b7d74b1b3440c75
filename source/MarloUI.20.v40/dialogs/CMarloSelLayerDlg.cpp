/*
 * Lets the user pick layers of the active document. The mode and the indexes to preselect must be
 * set before the dialog opens; OnInitDialog reads them and OnOK overwrites them, so Cancel leaves
 * the caller's values as they were. Selection changes drive the state of the OK button, and a
 * double click on a layer's name ends in the same OnOK.
 */
#include "dialogs/CMarloSelLayerDlg.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>

// clang-format off
BEGIN_MESSAGE_MAP(CMarloSelLayerDlg, CMarloDialog)
  ON_WM_SIZE()
  ON_NOTIFY(LVN_ITEMCHANGED, CMarloSelLayerDlg::kLayerList,
            &CMarloSelLayerDlg::OnControl1107ItemChanged)
  ON_NOTIFY(NM_DBLCLK, CMarloSelLayerDlg::kLayerList, &CMarloSelLayerDlg::OnControl1107DblClk)
END_MESSAGE_MAP()
// clang-format on

CMarloSelLayerDlg::CMarloSelLayerDlg(CWnd* parent) : CMarloDialog(kTemplateId, parent) {}

CMarloSelLayerDlg::~CMarloSelLayerDlg() = default;

BOOL CMarloSelLayerDlg::OnInitDialog() {
  // The list grows with the dialog, the buttons keep the lower-right corner,
  // and the template's size is the smallest the dialog gets.
  m_Resize.Add(*this, kLayerList, COrvexUiDialogItemResizer::stretch);
  m_Resize.Add(*this, IDOK,
               COrvexUiDialogItemResizer::keep_right | COrvexUiDialogItemResizer::keep_bottom);
  m_Resize.Add(*this, IDCANCEL,
               COrvexUiDialogItemResizer::keep_right | COrvexUiDialogItemResizer::keep_bottom);
  // Taken before the base class's start-up runs, so the minimum is the size the window has at this
  // point.
  RECT window{};
  GetWindowRect(&window);
  SetMinimumSize(SIZE{window.right - window.left, window.bottom - window.top});

  CMarloDialog::OnInitDialog();

  if (m_layerList.SubclassDlgItem(kLayerList, this)) {
    m_layerList.Initialize();
    m_layerList.SetMultipleSelection(m_multipleSelection);
    // Without an active document the list stays empty, which leaves OK disabled.
    if (const COrvexDoc* doc = OrvexApp().ActiveDoc()) m_layerList.LoadLayers(*doc, m_loadFlag, -1);
    if (m_multipleSelection) {
      for (int i = 0; i < m_selectedLayerIndexes.Count(); ++i)
        m_layerList.SelectLayer(m_selectedLayerIndexes[i]);
    } else {
      m_layerList.SelectLayer(m_selectedLayerIndex);
    }
  }
  // Sets the first state directly, also when the list could not be attached and so sends no
  // notification here.
  EnableOk();
  return TRUE;
}

void CMarloSelLayerDlg::EnableOk() {
  if (CWnd* ok = GetDlgItem(IDOK))
    ok->EnableWindow(m_layerList.GetSafeHwnd() != nullptr && m_layerList.GetSelectedCount() > 0);
}

void CMarloSelLayerDlg::OnOK() {
  // Only the member of the current mode is written; the other keeps what the caller set.
  if (m_multipleSelection)
    m_layerList.GetSelectedLayers(m_selectedLayerIndexes);
  else
    m_selectedLayerIndex = m_layerList.SelectedLayer();
  CMarloDialog::OnOK();
}

void CMarloSelLayerDlg::OnCancel() { CMarloDialog::OnCancel(); }

void CMarloSelLayerDlg::OnSize(UINT nType, int cx, int cy) {
  CMarloDialog::OnSize(nType, cx, cy);
  // A size message can arrive before OnInitDialog has attached the list.
  if (m_layerList.GetSafeHwnd() != nullptr) m_layerList.SizeColumns();
}

void CMarloSelLayerDlg::OnControl1107ItemChanged(NMHDR*, LRESULT* result) {
  EnableOk();
  if (result != nullptr) *result = 0;
}

void CMarloSelLayerDlg::OnControl1107DblClk(NMHDR* header, LRESULT* result) {
  if (result != nullptr) *result = 0;
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  LVHITTESTINFO hit{};
  hit.pt = click->ptAction;
  const int item = m_layerList.SubItemHitTest(&hit);
  // Only the text in the first column counts; a double click on another column or on empty space,
  // where the hit test gives -1, does nothing.
  if (item >= 0 && item < m_layerList.GetItemCount() && hit.iSubItem == 0 &&
      (hit.flags & LVHT_ONITEMLABEL) != 0)
    OnOK();
}
