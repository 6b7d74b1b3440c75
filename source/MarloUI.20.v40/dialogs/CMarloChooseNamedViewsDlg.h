#pragma once

// The chooser of named views (template 14082, "Choose Named Views"): the
// active document's named views, sorted by name (case-sensitively), each with
// a check box, and "Select all", a three-state check that shows whether every
// row (checked), none (unchecked) or some are checked; an empty list shows it
// indeterminate. A click on "Select all" checks every row when the button
// has become checked and unchecks them otherwise.
//
// OK (with an active document) keeps the checked rows' named views, in the
// list's order, and ends with IDOK; without an active document it does
// nothing and the dialog stays open. After IDOK, FirstView and NextView give
// the chosen views. The view records belong to the document and live as long
// as its named-view table is not changed.

#include <afx.h>
#include <windows.h>
#include <XG_SimpleArray.h>

#include "dialogs/CMarloDialog.h"

class XG_kmfView;

class CMarloChooseNamedViewsDlg : public CMarloDialog {
 public:
  static constexpr UINT kTemplateId = 14082;
  // Controls of the template.
  static constexpr int kViewList = 14081;
  static constexpr int kSelectAllCheck = 14076;

  explicit CMarloChooseNamedViewsDlg(CWnd* parent);
  ~CMarloChooseNamedViewsDlg() override;

  // ---- After IDOK
  // The first chosen view; null when none was chosen.
  const XG_kmfView* FirstView();
  // The chosen view after the last one given; null after the last.
  const XG_kmfView* NextView();

  void ShowHelp() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelectAllClicked();
  afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  // "Select all" takes the state of the rows.
  void UpdateSelectAll();

  XG_SimpleArray<const XG_kmfView*> m_chosenViews;
  CListCtrl m_list;
  // Where FirstView and NextView are: -1 before FirstView.
  int m_position = -1;
  CButton m_selectAll;
};
