#pragma once

// The layer picker: the active document's layers in a resizable list, one or
// several to choose. The caller sets the mode and the layers to preselect,
// runs DoModal and reads the chosen layers (layer-table indexes) after IDOK.

#include <COrvexUiLayerListCtrl.h>
#include <XG_SimpleArray.h>
#include <windows.h>

#include "dialogs/CMarloDialog.h"

class CMarloSelLayerDlg : public CMarloDialog {
 public:
  static constexpr UINT kTemplateId = 14155;
  static constexpr int kLayerList = 1107;

  explicit CMarloSelLayerDlg(CWnd* parent);
  ~CMarloSelLayerDlg() override;

  // Several layers (SelectedLayerIndexes) or one (SelectedLayerIndex); one
  // at construction.
  void SetMultipleSelection(bool multiple) { m_multipleSelection = multiple; }
  bool MultipleSelection() const { return m_multipleSelection; }
  // Handed to the list's load: true (the default) lists hidden layers too.
  void SetLoadFlag(bool load) { m_loadFlag = load; }
  bool LoadFlag() const { return m_loadFlag; }
  // Multiple selection: on entry the layers to preselect, after OK the chosen ones.
  void SetSelectedLayerIndexes(const XG_SimpleArray<int>& indexes) {
    m_selectedLayerIndexes = indexes;
  }
  const XG_SimpleArray<int>& SelectedLayerIndexes() const { return m_selectedLayerIndexes; }
  // Single selection: the same for one layer; -1 for none.
  void SetSelectedLayerIndex(int index) { m_selectedLayerIndex = index; }
  int SelectedLayerIndex() const { return m_selectedLayerIndex; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnControl1107ItemChanged(NMHDR* header, LRESULT* result);
  afx_msg void OnControl1107DblClk(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  // OK only with a layer selected.
  void EnableOk();

  COrvexUiLayerListCtrl m_layerList;
  XG_SimpleArray<int> m_selectedLayerIndexes;
  int m_selectedLayerIndex = -1;
  bool m_multipleSelection = false;
  bool m_loadFlag = true;
};
