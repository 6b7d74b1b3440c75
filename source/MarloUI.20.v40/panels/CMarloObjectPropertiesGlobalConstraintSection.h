#pragma once

// The global-constraint section of the object properties page: what the IK
// solution must keep of each selected object's pivot (location, orientation
// and scaling; only the location; or the pose of a picked target object),
// which components may be relaxed per axis, and the goal errors within which
// a solution counts as reached (the document's, or the object's own).
//
// - Shown: the common value of the animated selected objects, the mixed state
//   when they differ, the core's defaults with no animated object (an empty
//   selection included). A target that is the object itself counts as none;
//   a stored target type outside 1..3 as none. Goal errors of an object that
//   uses the document's settings are the document's IK errors.
// - A change is written to every selected object in one undo record (UI text
//   6201); un-animated objects first become transform type 12 while the
//   holder shows the joint section, else 8. The scene is refreshed with IK
//   pre-calculation suspended. A relax box in the mixed state counts as
//   relaxed. The goal-error edits notify at every step (drag, wheel), each
//   step its own undo record; an undefined edit writes nothing.
// - The pick button asks for one object (pre-selection ignored); every
//   selected object other than the picked one gets it as target (type 3), and
//   the selection is restored afterwards.
// - Defaults (header button): the core's defaults of everything but the
//   global-constraint switch, on every animated selected object.
// Help (button and F1, the base's) opens the help without a topic.

#include <afx.h>
#include <windows.h>

#include <memory>

#include <CQvVukVariant.h>
#include <mfc/CButton.h>
#include <mfc/CEdit.h>
#include <mfc/CStatic.h>

#include "CZVKGroupBox.h"
#include "controls/CMarloNumberEdits.h"
#include "controls/CMarloThemeBitmapButton.h"
#include "panels/CMarloExpandingSection.h"
#include "shared/CMarloTooltipStatic.h"

class CZVKQvControlLayoutManager;

class CMarloObjectPropertiesGlobalConstraintSection : public CMarloIkExpandingSection {
  DECLARE_DYNAMIC(CMarloObjectPropertiesGlobalConstraintSection)

 public:
  // The target edit: remembers the target it shows, the nil id marked
  // varying when the selection's targets differ.
  class CTargetObjectEditBox : public CEdit {
   public:
    CQvVukVariant m_shownTarget;
  };

  // Relax rows and goal-error rows, top to bottom.
  enum eRow { kPositionRow = 0, kRotationRow, kScalingRow, kRowCount };
  static constexpr int kAxisCount = 3;

  static constexpr UINT kTemplateId = 121;
  static constexpr UINT kCaptionText = 6200;
  static constexpr UINT kUndoRecordText = 6201;
  static constexpr UINT kPickPromptText = 6202;
  static constexpr UINT kTargetsDifferText = 6203;
  static constexpr UINT kUnnamedTargetText = 6204;
  static constexpr UINT kPickTooltipText = 6205;
  static constexpr UINT kRowIcons[kRowCount] = {402, 403, 409};
  static constexpr UINT kRowTooltipTexts[kRowCount] = {6206, 6207, 6208};
  static constexpr UINT kPickPicture = 14139;
  // Goal-error edits: range and step.
  static constexpr double kGoalErrorMinimum = 0.0001;
  static constexpr double kGoalErrorMaximum = 1.0;
  static constexpr double kGoalErrorStep = 0.0001;
  // Transform types given to un-animated objects before a change.
  static constexpr int kConstraintTransformType = 8;
  static constexpr int kJointAndConstraintTransformType = 12;

  // Control ids.
  static constexpr int kKeepPlacementRadioId = 14006;  // target type 1
  static constexpr int kKeepLocationRadioId = 14008;   // target type 2
  static constexpr int kToTargetRadioId = 14007;       // target type 3
  static constexpr int kTargetEditId = 1169;
  static constexpr int kPickButtonId = 1168;
  static constexpr int kRelaxGroupId = 14005;
  static constexpr int kGoalGroupId = 14143;
  static constexpr int kUseDocumentBoxId = 14076;
  static constexpr int kRelaxLabelIds[kRowCount] = {1159, 1160, 1172};
  static constexpr int kRelaxBoxIds[kRowCount][kAxisCount] = {
      {1161, 1162, 1163}, {1164, 1165, 1166}, {1173, 1174, 1175}};
  static constexpr int kRelaxIconIds[kRowCount] = {14142, 1156, 1262};
  static constexpr int kGoalLabelIds[kRowCount] = {1167, 1170, 1176};
  static constexpr int kGoalEditIds[kRowCount] = {14144, 14146, 14147};
  static constexpr int kGoalIconIds[kRowCount] = {14145, 1157, 1263};

  CMarloObjectPropertiesGlobalConstraintSection();
  ~CMarloObjectPropertiesGlobalConstraintSection() override;

  // ---- Controls (their windows exist once the holder created the section)
  CButton& RelaxBox(int row, int axis) { return m_relaxBoxes[row * kAxisCount + axis]; }
  CButton& UseDocumentBox() { return m_useDocumentBox; }
  // 0: 14006 (type 1), 1: 14008 (type 2), 2: 14007 (type 3).
  CButton& TargetRadio(int index) { return m_targetRadios[index]; }
  CTargetObjectEditBox& TargetEdit() { return m_targetEdit; }
  CMarloRealNumberEdit& GoalEdit(int row) { return m_goalEdits[row]; }

  // Shows the selection's values (see above), then the enabled state.
  void UpdateControls();
  // The transform type an un-animated object gets before a change: 12 while
  // the holder shows the joint section, else 8 (also without a holder).
  int GlobalConstraintTransformType() const;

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
  afx_msg void OnRelaxBox(UINT id);
  afx_msg void OnKeepPlacement();
  afx_msg void OnKeepLocation();
  afx_msg void OnToTarget();
  afx_msg void OnUseDocument();
  afx_msg void OnPick();
  // The goal-error edits' changed message: nonzero when a value was written.
  afx_msg LRESULT OnGoalErrorChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  CMarloTooltipStatic m_icons[2 * kRowCount];  // relax rows, then goal rows
  CStatic m_rowLabels[2 * kRowCount];          // relax rows, then goal rows
  CZVKGroupBox m_relaxGroup;
  CZVKGroupBox m_goalGroup;
  CButton m_relaxBoxes[kRowCount * kAxisCount];
  CButton m_useDocumentBox;
  CButton m_targetRadios[3];  // 14006, 14008, 14007
  CTargetObjectEditBox m_targetEdit;
  CMarloThemeBitmapButton m_pickButton;
  // The relax rows, then the goal-error rows.
  std::unique_ptr<CZVKQvControlLayoutManager> m_layouts[2 * kRowCount];
  CMarloRealNumberEdit m_goalEdits[kRowCount];
  // The pick button's template width and its gap after the target edit
  // (pixels), kept at the first placement.
  int m_pickWidth = 0;
  int m_pickGap = 0;
};

// The global-constraint section's id {9820B0E1-BE69-4A7C-B0BB-0F32D58789F1}.
void GlobalConstraintSectionUuid(UUID& id);
