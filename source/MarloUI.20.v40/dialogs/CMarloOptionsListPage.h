#pragma once

// What the product's pages of the host's options and document properties
// dialogs share: a page covered by the host's options list, made in the
// place of the template's placeholder control when the page's window is
// made, the page's title from a UI text, and the page's help topic.
//
// - The page keeps no remembered placement: the host's dialog places it.
// - A page whose list could not be made (no placeholder, or the list window
//   failed) stays empty; FillList is not called.

#include <COrvexOptionsDialogPage.h>
#include <COrvexUiOptionsListCtrl.h>
#include <afx.h>
#include <windows.h>

class CMarloOptionsListPage : public COrvexOptionsDialogPage {
  DECLARE_DYNAMIC(CMarloOptionsListPage)

 public:
  // The list's style bits and indent spacing on the product's pages.
  static constexpr DWORD kListStyleRemoved = 1;
  static constexpr DWORD kListStyleAdded = 138;
  static constexpr int kIndentSpacing = 2;

  CMarloOptionsListPage(UINT templateId, UINT placeholderId, UINT titleText,
                        const wchar_t* helpTopic, CWnd* pParent);
  ~CMarloOptionsListPage() override;

  // ---- Host page
  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;

  COrvexUiOptionsListCtrl& List() { return m_list; }

 protected:
  // Sets the list up, makes it in the placeholder's place and fills it.
  BOOL OnInitDialog() override;
  // The list's settings, before its window is made.
  virtual void SetUpList() = 0;
  // The rows and their values, once the list's window is made.
  virtual void FillList() = 0;

  // Redraws the list and the page at once.
  void RedrawPage();

  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  DECLARE_MESSAGE_MAP()

  COrvexUiOptionsListCtrl m_list;

 private:
  // Makes the list with the placeholder's style, place and id (the
  // placeholder goes); false when it is missing or the list window fails.
  bool CreateListInPlaceOfPlaceholder();

  const UINT m_placeholderId;
  const UINT m_titleText;
  const wchar_t* const m_helpTopic;
  CString m_englishTitle;
  CString m_localTitle;
};

// ---- Rows and lists as the product's pages set them up

// The list as the options pages have it: no borders, the style bits, indent
// spacing, indented items, label background in the button-face colour, and
// the value column's width.
void SetUpOptionsList(COrvexUiOptionsListCtrl& list, int columnWidth);
// A check row drawn over the whole row with its label as check text, in
// label colours.
void SetUpCheckRow(COrvexUiOptionsListCtrlCheckBox& row, bool checked);
// An integer edit with a spinner, the range (a maximum not above the
// minimum leaves it open above) and the value.
void SetUpIntegerEdit(COrvexUiOptionsListCtrlEditBox& row, int minimum, int maximum, int value);
// The edit's number, or the fallback when its text is no number.
int ReadInteger(const COrvexUiOptionsListCtrlEditBox& row, int fallback);
