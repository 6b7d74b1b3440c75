#pragma once

// The colours page under the product's options page: seventeen colour rows
// in three groups (viewport decorations, trees, timeline and entity kinds),
// fifteen of the core's settings (IMarloAppSettings) and two of the UI's
// (CMarloUiSettings: tree selection, animation limit marker).
//
// The rows hold the colours current when the page is made; an apply writes
// every row shown in the list back (the setters act only on a change);
// Defaults puts the built-in colours into the rows only.
//
// The options page makes this page as its member and lists it as its child.

#include <COrvexOptionsDialogPage.h>
#include <COrvexUiOptionsListCtrl.h>
#include <afx.h>
#include <windows.h>

class CMarloAppSettingsColorsDlg : public COrvexOptionsDialogPage {
  DECLARE_DYNAMIC(CMarloAppSettingsColorsDlg)

 public:
  static constexpr UINT kTemplateId = 114;
  static constexpr UINT kPlaceholderId = 123;
  static constexpr UINT kTitleText = 9226;
  static constexpr int kColumnWidth = 40;
  static constexpr DWORD kListStyle = 10;
  static constexpr int kRowIndent = 1;

  // The colour rows, in the order they are declared.
  enum eColorRow {
    kReticleDecoration = 0,
    kTargetPath,
    kTreeSelection,
    kPivotPath,
    kParentChildLinks,
    kDotsOnPath,
    kConstraintHeading,
    kAnimationMode,
    kCameraPath,
    kAnimationLimitMarker,
    kIkTextSymbols,
    kObject,
    kView,
    kLight,
    kLayer,
    kDocument,
    kContent,
    kColorRowCount
  };

  // Rows with their labels and the current colours.
  explicit CMarloAppSettingsColorsDlg(CWnd* pParent = nullptr);
  ~CMarloAppSettingsColorsDlg() override;

  // ---- Host page
  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  BOOL OnApply() override;
  bool ShowDefaultsButton() override { return true; }
  void OnDefaults() override;

  COrvexUiOptionsListCtrl& List() { return m_list; }
  // The row of a colour; null for a position out of the rows.
  COrvexUiOptionsListCtrlColorButton* Row(int row);

 protected:
  BOOL OnInitDialog() override;
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  DECLARE_MESSAGE_MAP()

 private:
  // The row members by position (the order of eColorRow).
  static COrvexUiOptionsListCtrlColorButton CMarloAppSettingsColorsDlg::* const
      kRowMembers[kColorRowCount];

  COrvexUiOptionsListCtrl m_list;
  COrvexUiOptionsListCtrlColorButton m_reticleDecoration;
  COrvexUiOptionsListCtrlColorButton m_targetPath;
  COrvexUiOptionsListCtrlColorButton m_treeSelection;
  COrvexUiOptionsListCtrlColorButton m_pivotPath;
  COrvexUiOptionsListCtrlColorButton m_parentChildLinks;
  COrvexUiOptionsListCtrlColorButton m_dotsOnPath;
  COrvexUiOptionsListCtrlColorButton m_constraintHeading;
  COrvexUiOptionsListCtrlColorButton m_animationMode;
  COrvexUiOptionsListCtrlColorButton m_cameraPath;
  COrvexUiOptionsListCtrlColorButton m_animationLimitMarker;
  COrvexUiOptionsListCtrlColorButton m_ikTextSymbols;
  COrvexUiOptionsListCtrlColorButton m_object;
  COrvexUiOptionsListCtrlColorButton m_view;
  COrvexUiOptionsListCtrlColorButton m_light;
  COrvexUiOptionsListCtrlColorButton m_layer;
  COrvexUiOptionsListCtrlColorButton m_document;
  COrvexUiOptionsListCtrlColorButton m_content;
  CString m_englishTitle;
  CString m_localTitle;
};

// ---- Shared by the product's option pages and the document properties page

// Makes the list in the place of the page's placeholder control, with its
// style and id (the placeholder goes); false when the placeholder is missing
// or the list window cannot be made: the page then stays empty.
bool CreateOptionsListInPlaceOf(CWnd& page, UINT placeholderId, COrvexUiOptionsListCtrl& list);
// The list set up as the options page's: no borders, the style bits, indent
// spacing, indented items, label background in the button-face colour, and
// the label column's width.
void SetUpOptionsList(COrvexUiOptionsListCtrl& list, int columnWidth);
// A check row drawn over the whole row with its label as check text, in
// label colours.
void SetUpCheckRow(COrvexUiOptionsListCtrlCheckBox& row, bool checked);
// The page title of the text id (English or the UI language's), kept in the
// page's string so that the pointer stays valid.
const wchar_t* KeepPageTitle(CString& title, UINT textId, bool english);
// Redraws the page's list at once.
void RedrawOptionsPage(CWnd& page, COrvexUiOptionsListCtrl& list);
