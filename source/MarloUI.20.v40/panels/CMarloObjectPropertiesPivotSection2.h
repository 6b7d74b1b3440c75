#pragma once

// The object pivot section of the object properties page: the role of the
// selected objects' pivots (their transform type): none, simple constraints,
// or a part of an IK chain as a joint, a constraint, or both.
//
// - Shown: the common role of the animated selected objects (the core's
//   default role without one); no button checked when the roles differ or
//   nothing is selected. The radio buttons are plain ones: the section
//   checks them itself, the three chain roles together with their heading
//   "Part of an IK chain".
// - A click on a role writes its transform type to every selected object,
//   animated or not, with the matching IK settings (a joint, a goal, both or
//   neither; a new joint rotates), in one undo record (UI text 13206); the
//   scene is refreshed with IK pre-calculation suspended. A click on the
//   heading acts as "Joint".
// - Defaults (header button): the core's default transform type on the
//   animated objects, their IK settings untouched.
// - Enabled while an animated object is selected; the three chain roles only
//   while the selection already is part of a chain or mixes roles.
// - The section steers its holder: the joint section shows for the roles
//   joint and joint-and-constraint, the global-constraint section for
//   constraint and joint-and-constraint, the constraint section for simple
//   constraints. While one of the three is missing from the holder the
//   section leaves them all alone.

#include <afx.h>
#include <mfc/CButton.h>
#include <windows.h>

#include "panels/CMarloExpandingSection.h"

class CMarloObjectPropertiesPivotSection2 : public CMarloExpandingSection {
  DECLARE_DYNAMIC(CMarloObjectPropertiesPivotSection2)

 public:
  static constexpr UINT kTemplateId = 14160;
  static constexpr int kNoneButton = 14160;
  static constexpr int kSimpleButton = 14161;
  static constexpr int kChainButton = 14162;  // the heading of the three below
  static constexpr int kJointButton = 14163;
  static constexpr int kConstraintButton = 14164;
  static constexpr int kJointAndConstraintButton = 14165;
  static constexpr int kButtonCount = 6;
  static constexpr UINT kCaptionText = 13200;
  static constexpr UINT kUndoRecordText = 13206;
  static const wchar_t kHelpTopic[];

  // The ids of the sections the pivot role shows and hides.
  static const UUID kJointSectionId;
  static const UUID kGlobalConstraintSectionId;
  static const UUID kConstraintSectionId;

  static void SectionUuid(UUID& id);

  CMarloObjectPropertiesPivotSection2();
  ~CMarloObjectPropertiesPivotSection2() override;

  // The transform type the buttons show: 1, 2, 8, 4 or 12 for the first of
  // "None", "Simple constraints", "Constraint", "Joint", "Joint and
  // constraint" that is checked; 0 when none is.
  int CheckedTransformType() const;
  // Shows and hides the joint, global-constraint and constraint sections of
  // the holder for CheckedTransformType; nothing while one is missing.
  void ApplyVisibility();
  // Writes the transform type (1, 2, 4, 8 or 12) with its IK settings to
  // every selected object in one undo record, then ApplyVisibility.
  void ApplyTransformType(int transformType);

  // ---- Section
  void Uuid(UUID& id) const override { SectionUuid(id); }
  CString Caption() override;
  void OnDefaultsButton() override;
  void OnHelpButton() override;
  // Shows the role, ApplyVisibility, then UpdateEnabledState.
  void UpdateFromSelection() override;
  void UpdateEnabledState() override;
  BOOL DestroyWindow() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void RepositionControls(bool firstTime) override;
  afx_msg void OnRoleClicked(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  // Checks the buttons of the transform type (the heading with the chain
  // roles); any other type unchecks them all.
  void CheckButtonsOf(int transformType);
  void ShowRole();

  CButton m_buttons[kButtonCount];  // in id order, 14160 to 14165
};
