#pragma once

// The joint section of the object properties page: makes the selected
// objects joints of an IK chain. The joint type (rotation, translation,
// scaling or universal), the axes along or about which the joint moves (one
// row of X, Y, Z buttons per kind), whether its limits apply, and its
// friction (priority 0, 50 or 100).
//
// - Shown: the common value of the animated selected objects, the mixed state
//   when they differ, the core's defaults with no animated object (an empty
//   selection included). The row of a single-axis type is a radio row (plain
//   radio buttons, the section checks them itself); every other row, and
//   every row of a universal joint, holds three-state boxes. A selection
//   whose joint types differ shows no type and can be edited in no control.
// - A change (axis button, type, "Enable", priority) is written to every
//   selected object in one undo record (UI text 6103); un-animated objects
//   become transform type 12 first. The scene is refreshed with IK
//   pre-calculation suspended. An indeterminate axis box counts as off; a
//   click that would leave "Enable" indeterminate unchecks it.
// - Defaults (header button): limits off, rotation about z only, joint type
//   1, priority 0, on every animated selected object.
// - The section decides which of the page's four joint-limit sections the
//   holder shows: none while this section is hidden or limits are off, else
//   the one of the shown joint type.
// The header's help button opens the IK topic; F1 opens the help without a
// topic.

#include <afx.h>
#include <windows.h>

#include <memory>

#include <mfc/CButton.h>
#include <mfc/CComboBox.h>
#include <mfc/CStatic.h>

#include "CZVKGroupBox.h"
#include "panels/CMarloExpandingSection.h"
#include "shared/CMarloTooltipStatic.h"

class CZVKQvControlLayoutManager;

class CMarloObjectPropertiesJointSection : public CMarloIkExpandingSection {
  DECLARE_DYNAMIC(CMarloObjectPropertiesJointSection)

 public:
  // Axis rows, top to bottom.
  enum eRow { kPositionRow = 0, kRotationRow, kScalingRow, kRowCount };
  static constexpr int kAxisCount = 3;

  static constexpr UINT kTemplateId = 119;
  static constexpr UINT kCaptionText = 6100;
  static constexpr UINT kUndoRecordText = 6103;
  // Type list entries 0..3 (joint types 1..4) and friction entries 0..2.
  static constexpr UINT kTypeEntryTexts[4] = {6105, 6106, 6108, 6109};
  static constexpr UINT kPriorityEntryTexts[3] = {6110, 6111, 6112};
  static constexpr int kPriorities[3] = {0, 50, 100};
  // The row icons (24 x 24) and their tooltips, by row.
  static constexpr UINT kRowIcons[kRowCount] = {402, 403, 409};
  static constexpr UINT kRowTooltipTexts[kRowCount] = {6117, 6118, 6119};
  // The plain radio-button style, in the low 16 bits of a button's style.
  static constexpr DWORD kPlainRadioStyle = 4;
  static const wchar_t kHelpTopic[];

  // Control ids.
  static constexpr int kDetailsGroupId = 14007;
  static constexpr int kTypeLabelId = 1137;
  static constexpr int kTypeListId = 1138;
  static constexpr int kLimitsGroupId = 14004;
  static constexpr int kEnableBoxId = 1146;
  static constexpr int kFrictionGroupId = 14005;
  static constexpr int kPriorityListId = 1181;
  static constexpr int kRowLabelIds[kRowCount] = {1147, 1152, 1172};
  static constexpr int kRowIconIds[kRowCount] = {14142, 1156, 1262};
  static constexpr int kAxisButtonIds[kRowCount][kAxisCount] = {
      {1139, 1140, 1141}, {1149, 1150, 1151}, {1153, 1154, 1155}};

  // The joint limit kind (CMarloObjPropJointLimitsSection::eKind) of a row.
  static int RowKind(int row);
  // Joint type 1..4 to its type list entry 0..3; anything else -1.
  static int JointTypeToListIndex(int jointType);
  // Priority 0, 50, 100 to its entry 0..2; anything else -1.
  static int PriorityToListIndex(int priority);

  CMarloObjectPropertiesJointSection();
  ~CMarloObjectPropertiesJointSection() override;

  // ---- Controls (their windows exist once the holder created the section)
  CButton& AxisButton(int row, int axis) { return m_axisButtons[row * kAxisCount + axis]; }
  CButton& EnableBox() { return m_enableBox; }
  CComboBox& TypeList() { return m_typeList; }
  CComboBox& PriorityList() { return m_priorityList; }

  // Shows the selection's values (see above), then the enabled state, then
  // decides the limit sections.
  void UpdateControls();
  // Shows or hides the four joint-limit sections of the holder (see above);
  // nothing while a change of this section runs, without a holder, or while
  // any of the four is missing from it.
  void UpdateLimitSections();

  // ---- Section
  void Uuid(UUID& id) const override;
  CString Caption() override;
  void OnDefaultsButton() override;
  void OnHelpButton() override;
  void UpdateFromSelection() override;
  void UpdateEnabledState() override;
  BOOL DestroyWindow() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void RepositionControls(bool firstTime) override;
  afx_msg void OnAxisButton(UINT id);
  afx_msg void OnEnableClicked();
  afx_msg void OnTypeChanged();
  afx_msg void OnPriorityChanged();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  DECLARE_MESSAGE_MAP()

 private:
  // Gives a row radio buttons or three-state boxes; redraws what changed.
  void SetRowStyle(int row, bool radio);

  CButton m_axisButtons[kRowCount * kAxisCount];
  CButton m_enableBox;
  CStatic m_rowLabels[kRowCount];
  CMarloTooltipStatic m_rowIcons[kRowCount];
  CStatic m_typeLabel;
  CZVKGroupBox m_frictionGroup;
  CZVKGroupBox m_limitsGroup;
  CZVKGroupBox m_detailsGroup;
  CComboBox m_typeList;
  CComboBox m_priorityList;
  bool m_busy = false;
  // The type row, then the position, rotation and scaling rows.
  std::unique_ptr<CZVKQvControlLayoutManager> m_layouts[1 + kRowCount];
};

// The joint section's id {55D7B7B0-4945-4108-A353-9F63F646FEAF}.
void JointSectionUuid(UUID& id);
// Type list entry 0..3 to joint type 1..4; anything else 0.
int ListIndexToJointType(int listIndex);
