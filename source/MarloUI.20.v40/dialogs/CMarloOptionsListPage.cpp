/*
 * Puts a host options list where a dialog template has a placeholder, and offers helpers that set
 * up the list and its rows. OnInitDialog fixes the order: the derived page's SetUpList runs before
 * the list window exists and FillList after it. The free functions at the end hold no state and
 * work on the list or row passed in.
 */
#include "dialogs/CMarloOptionsListPage.h"

#include "CMarloApp.h"
#include "shell/CMarloUI.h"

IMPLEMENT_DYNAMIC(CMarloOptionsListPage, COrvexOptionsDialogPage)

BEGIN_MESSAGE_MAP(CMarloOptionsListPage, COrvexOptionsDialogPage)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

CMarloOptionsListPage::CMarloOptionsListPage(UINT templateId, UINT placeholderId, UINT titleText,
                                             const wchar_t* helpTopic, CWnd* pParent)
    : COrvexOptionsDialogPage(templateId, pParent),
      m_placeholderId(placeholderId),
      m_titleText(titleText),
      m_helpTopic(helpTopic) {}

// The list goes with the window.
CMarloOptionsListPage::~CMarloOptionsListPage() = default;

// The titles are kept in the page so that the pointers stay valid.
const wchar_t* CMarloOptionsListPage::EnglishPageTitle() {
  // Each call assigns the member anew, so a pointer from an earlier call may no longer be valid.
  // The local title has its own member, so fetching one title leaves the other's pointer alone.
  m_englishTitle = MarloUI().LocalizedString(m_titleText, true).AsWide();
  return m_englishTitle.GetString();
}

const wchar_t* CMarloOptionsListPage::LocalPageTitle() {
  m_localTitle = MarloUI().LocalizedString(m_titleText, false).AsWide();
  return m_localTitle.GetString();
}

BOOL CMarloOptionsListPage::OnInitDialog() {
  // No remembered placement: the host's dialog places the page.
  const UUID dialogId = m_dialogId;
  m_dialogId = UUID{};
  COrvexOptionsDialogPage::OnInitDialog();
  // The id is swapped out just for the base call; from here on the page has its own again.
  m_dialogId = dialogId;

  SetUpList();
  if (!CreateListInPlaceOfPlaceholder()) return TRUE;
  FillList();
  m_list.Invalidate();
  m_list.ShowScrollBar(SB_VERT);
  return TRUE;
}

bool CMarloOptionsListPage::CreateListInPlaceOfPlaceholder() {
  CWnd* placeholder = GetDlgItem(m_placeholderId);
  if (placeholder == nullptr) return false;
  // Style and place must be read before DestroyWindow. GetWindowRect gives screen coordinates, but
  // a child is created in its parent's: with the page's client area at (300, 200), a placeholder
  // at (310, 220) becomes (10, 20).
  const DWORD style = placeholder->GetStyle();
  CRect rect;
  placeholder->GetWindowRect(&rect);
  ScreenToClient(&rect);
  placeholder->DestroyWindow();
  return m_list.Create(style, rect, this, m_placeholderId) != FALSE;
}

void CMarloOptionsListPage::RedrawPage() {
  // The handle tests allow a call before the windows are made or after they are gone.
  if (m_list.GetSafeHwnd() != nullptr) {
    m_list.Invalidate();
    m_list.UpdateWindow();
  }
  if (GetSafeHwnd() != nullptr) UpdateWindow();
}

BOOL CMarloOptionsListPage::OnHelpInfo(HELPINFO*) {
  Marlo2SDK::MarloApp().DoHelp(m_helpTopic);
  return TRUE;
}

// ---- Rows and lists as the product's pages set them up

void SetUpOptionsList(COrvexUiOptionsListCtrl& list, int columnWidth) {
  list.SetBorders(0, 0, 0, 0);
  list.ModifyListStyle(CMarloOptionsListPage::kListStyleRemoved,
                       CMarloOptionsListPage::kListStyleAdded);
  list.SetIndentSpacing(CMarloOptionsListPage::kIndentSpacing);
  list.SetFixedColumnWidth(columnWidth);
  list.SetIndentItems(true);
  list.SetLabelBackgroundColor(::GetSysColor(COLOR_BTNFACE));
}

void SetUpCheckRow(COrvexUiOptionsListCtrlCheckBox& row, bool checked) {
  row.SetFullRowItem(true);
  // Copies the label as it is now, so the row needs its label before this call.
  row.SetCheckText(row.Label());
  row.SetDrawInLabelColors(true);
  row.SetCheck(checked ? 1 : 0);
}

void SetUpIntegerEdit(COrvexUiOptionsListCtrlEditBox& row, int minimum, int maximum, int value) {
  row.SetSpinner(true);
  row.SetEditType(COrvexUiOptionsListCtrlEditBox::integer_edit);
  // Limits 0 and 100 set a range; 1 and 0, or 5 and 5, set just the minimum.
  if (maximum > minimum) {
    row.SetRange(minimum, maximum);
  } else {
    row.SetMinimum(minimum);
  }
  row.SetIntValue(value);
}

int ReadInteger(const COrvexUiOptionsListCtrlEditBox& row, int fallback) {
  int value = fallback;
  // The fallback is named again so that the result does not depend on what a failed GetIntValue
  // leaves in value.
  return row.GetIntValue(value) ? value : fallback;
}
