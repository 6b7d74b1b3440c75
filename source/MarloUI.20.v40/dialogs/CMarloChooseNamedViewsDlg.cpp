/*
 * Fills a check-box list from the active document's named-view table and hands back the ticked
 * views. Each row's item data holds its view's index in that table, so sorting and OnOK can find
 * the view whatever the row's position. The rows and "Select all" drive each other: a click on the
 * button sets the rows, and their change notices recompute the button through UpdateSelectAll.
 * OnOK collects the ticked views, which FirstView and NextView walk with one shared position.
 */
#include "dialogs/CMarloChooseNamedViewsDlg.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexDocProperties.h>
#include <XG_kmfView.h>

#include <cwchar>

#include "CMarloApp.h"

namespace {

// The document's named-view table; null without an active document.
const COrvexDocProperties* ActiveNamedViews() {
  const COrvexDoc* document = OrvexApp().ActiveDoc();
  return document != nullptr ? &document->Properties() : nullptr;
}

// Rows by the names of the views their item data index, case-sensitively.
int CALLBACK CompareNames(LPARAM first, LPARAM second, LPARAM table) {
  const auto* views = reinterpret_cast<const COrvexDocProperties*>(table);
  const XG_kmfView* a = views->NamedView(static_cast<int>(first));
  const XG_kmfView* b = views->NamedView(static_cast<int>(second));
  return std::wcscmp(a != nullptr ? a->Name().Array() : L"", b != nullptr ? b->Name().Array() : L"");
}

// A row's check box: state image 2 is checked, 1 unchecked.
bool IsChecked(const CListCtrl& list, int row) {
  return list.GetItemState(row, LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

void SetChecked(CListCtrl& list, int row, bool checked) {
  list.SetItemState(row, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CMarloChooseNamedViewsDlg, CMarloDialog)
  ON_BN_CLICKED(CMarloChooseNamedViewsDlg::kSelectAllCheck, &CMarloChooseNamedViewsDlg::OnSelectAllClicked)
  ON_NOTIFY(LVN_ITEMCHANGED, CMarloChooseNamedViewsDlg::kViewList, &CMarloChooseNamedViewsDlg::OnListItemChanged)
END_MESSAGE_MAP()
// clang-format on

CMarloChooseNamedViewsDlg::CMarloChooseNamedViewsDlg(CWnd* parent)
    : CMarloDialog(kTemplateId, parent) {}

CMarloChooseNamedViewsDlg::~CMarloChooseNamedViewsDlg() = default;

const XG_kmfView* CMarloChooseNamedViewsDlg::FirstView() {
  m_position = 0;
  return m_chosenViews.Count() > 0 ? m_chosenViews[0] : nullptr;
}

const XG_kmfView* CMarloChooseNamedViewsDlg::NextView() {
  // Stepping on from the initial -1 lands on 0, so a walk begun with NextView also starts at the
  // first view. With two views chosen, positions 0 and 1 give views and 2 gives null.
  ++m_position;
  return m_position >= 0 && m_position < m_chosenViews.Count() ? m_chosenViews[m_position]
                                                                 : nullptr;
}

void CMarloChooseNamedViewsDlg::ShowHelp() {
  Marlo2SDK::MarloApp().DoHelp(L"view_animation_properties.htm#Named_Views_Animation");
}

void CMarloChooseNamedViewsDlg::DoDataExchange(CDataExchange* pDX) {
  CMarloDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kViewList, m_list);
  DDX_Control(pDX, kSelectAllCheck, m_selectAll);
}

BOOL CMarloChooseNamedViewsDlg::OnInitDialog() {
  CMarloDialog::OnInitDialog();
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES);
  m_selectAll.SetButtonStyle(BS_AUTO3STATE);
  if (const COrvexDocProperties* views = ActiveNamedViews()) {
    for (int i = 0; views->NamedView(i) != nullptr; ++i) {
      const int row = m_list.InsertItem(m_list.GetItemCount(), views->NamedView(i)->Name().Array());
      m_list.SetItemData(row, static_cast<DWORD_PTR>(i));
    }
    // The sort passes item data, not row numbers, to the comparer, so the data must be set before
    // this call.
    m_list.SortItems(&CompareNames, reinterpret_cast<DWORD_PTR>(views));
  }
  UpdateSelectAll();
  return TRUE;
}

void CMarloChooseNamedViewsDlg::OnOK() {
  const COrvexDocProperties* views = ActiveNamedViews();
  if (views == nullptr) return;
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    if (!IsChecked(m_list, row)) continue;
    const XG_kmfView* view = views->NamedView(static_cast<int>(m_list.GetItemData(row)));
    if (view != nullptr) m_chosenViews.Append(view);
  }
  CMarloDialog::OnOK();
}

void CMarloChooseNamedViewsDlg::OnSelectAllClicked() {
  // The button has already moved to its next state.
  const bool check = m_selectAll.GetCheck() == BST_CHECKED;
  // The button's state is read once, before this loop, because each change comes back through
  // OnListItemChanged and rewrites the button: with three clear rows, ticking the first already
  // makes it indeterminate.
  for (int row = 0; row < m_list.GetItemCount(); ++row) SetChecked(m_list, row, check);
}

void CMarloChooseNamedViewsDlg::OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  *pResult = 0;
  if ((change->uChanged & LVIF_STATE) == 0) return;
  // Selection and focus changes leave the state image bits equal, so the masked XOR is 0; ticking
  // a row takes them from 0x1000 to 0x2000.
  if (((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) == 0) return;
  UpdateSelectAll();
}

void CMarloChooseNamedViewsDlg::UpdateSelectAll() {
  const int rows = m_list.GetItemCount();
  int checked = 0;
  for (int row = 0; row < rows; ++row) {
    if (IsChecked(m_list, row)) ++checked;
  }
  int state = BST_INDETERMINATE;
  // Two ticked rows of three meet neither test and stay indeterminate. Without rows both counts
  // are 0, so the row test is what stops an empty list from reading as all ticked.
  if (rows > 0 && checked == rows) state = BST_CHECKED;
  if (rows > 0 && checked == 0) state = BST_UNCHECKED;
  m_selectAll.SetCheck(state);
}
