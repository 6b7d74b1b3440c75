#pragma once

// The constraint section of the view properties bar: the constraints of the
// view the bar shows, one row each (target name, kind, look-along length),
// in the template of the object constraint section.
//
// - Rows: constraints whose target object exists; the target's name is
//   editable in place (renames the host object), and so is the look-along
//   length of a look-along row (kept when it is 1 or more, else the cell
//   shows the stored length again). While the view has a parallel
//   projection the rows are drawn in light grey.
// - Add: a menu of the five kinds; the chosen kind's view command runs as a
//   script on the section's view, made active for it.
// - Remove: the selected rows' constraints go in one undo record
//   (kUndoRecordText); a view left without constraints loses its keyframes
//   when none of them holds a parameter.

#include <afx.h>
#include <mfc/CButton.h>
#include <windows.h>

#include <CQvVukViewDockBarCustomSection.h>
#include <IQvVukHeaderButtonHandler.h>

#include "CMarloListCtrlX.h"
#include "controls/CMarloThemeBitmapButton.h"

class CMarloViewPropertiesConstraintSection : public CQvVukViewDockBarCustomSection,
                                              public IQvVukHeaderButtonHandler {
  DECLARE_DYNAMIC(CMarloViewPropertiesConstraintSection)

 public:
  static constexpr UINT kTemplateId = 14077;
  static constexpr int kList = 1107;
  static constexpr int kAddButton = 1108;
  static constexpr int kRemoveButton = 1109;
  // The template's third button, kept hidden.
  static constexpr int kSpareButton = 1110;
  static constexpr int kTargetColumn = 0;
  static constexpr int kKindColumn = 1;
  static constexpr int kLengthColumn = 2;

  static constexpr UINT kCaptionText = 2511;
  static constexpr UINT kNoNameText = 2502;
  static constexpr UINT kUndoRecordText = 2508;
  static constexpr UINT kTargetColumnText = 2509;
  static constexpr UINT kKindColumnText = 2510;
  static constexpr UINT kLengthColumnText = 2514;
  static constexpr UINT kAddTooltip = 2512;
  static constexpr UINT kRemoveTooltip = 2513;
  static constexpr UINT kIcon = 14091;
  static constexpr UINT kAddIcon = 421;
  static constexpr UINT kRemoveIcon = 422;
  static constexpr COLORREF kParallelColor = RGB(200, 200, 200);
  // Shorter look-along lengths are refused.
  static constexpr double kMinimumLength = 1.0;
  static const wchar_t kHelpTopic[];

  // The kinds in the order of the add menu (positions 1 to 5; a separator
  // follows the third): their type ids, list texts and the scripts that add
  // them.
  static constexpr int kKindCount = 5;
  struct Kind {
    GUID type;
    UINT text;
    const wchar_t* script;
  };
  static const Kind kKinds[kKindCount];
  // The type of the look-along kind, the only one with a length.
  static const GUID kLookAlongType;
  // The text of a kind; 0 for any other type.
  static UINT KindText(const GUID& type);

  static void SectionUuid(UUID& id);

  CMarloViewPropertiesConstraintSection();
  ~CMarloViewPropertiesConstraintSection() override;

  CMarloListCtrlX& List() { return m_list; }
  CMarloThemeBitmapButton& AddButton() { return m_addButton; }
  CMarloThemeBitmapButton& RemoveButton() { return m_removeButton; }
  // The constraint id of a row; false outside the list.
  bool RowConstraint(int row, GUID& id) const;
  bool IsParallelProjection() const { return m_parallel; }

  // ---- What the controls do (also run by their clicks and edits)
  // Runs the add menu's entry (1 to 5) on the current view; false, nothing
  // run, for any other entry, without a document or a current view.
  bool AddConstraint(int menuPosition);
  // Removes the constraints of the selected rows from the current view.
  void RemoveSelectedRows();
  // A cell's new text: column 0 renames the target, column 2 sets the
  // look-along length. False when the row or the view is not there.
  bool ApplyCellText(int row, int column, const wchar_t* text);

  // ---- Kit
  void Uuid(UUID& id) const override { SectionUuid(id); }
  AFX_MODULE_STATE* GetModuleState() override;
  CString Caption() override;
  IQvVukHeaderButtonHandler* HeaderButtonHandler() override { return this; }
  // As the general section: "EnglishCaption" and "GetIcon".
  void* EVF(const wchar_t* name, void* data) override;
  // Fills the list.
  void DisplayData() override;
  void EnableDisableControls() override;
  BOOL DestroyWindow() override;

  // ---- Header: help only
  void OnHelpButton();
  // Nothing to restore: the header has no defaults button.
  void OnDefaultsButton() {}
  bool GetButtonInfo(int index, HICON& icon, CString& tooltip) override;
  bool OnButtonClicked(int index) override;
  void GetButtonRect(int index, const RECT& header, RECT& button) override;

 protected:
  // The kit's initialisation with m_dialogId nil, then the columns and
  // buttons, then a refresh.
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void RepositionControls(bool firstTime) override;
  afx_msg void OnAddClicked();
  afx_msg void OnRemoveClicked();
  afx_msg void OnListCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListDeleteItem(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  DECLARE_MESSAGE_MAP()

 private:
  void FillList();
  void EmptyList();
  // Sets a cell's text without it counting as an edit.
  void SetCellQuietly(int row, int column, const wchar_t* text);

  CMarloThemeBitmapButton m_addButton;
  CMarloThemeBitmapButton m_removeButton;
  CButton m_spareButton;
  CMarloListCtrlX m_list;
  bool m_parallel = false;
  // While the section itself writes cells: its text changes are no edits.
  bool m_filling = false;
  CString m_englishCaption;
};
