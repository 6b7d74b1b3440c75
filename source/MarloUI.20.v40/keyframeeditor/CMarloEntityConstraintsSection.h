#pragma once

// The keyframe editor's constraint keyframe section (template 14079): whether
// the selected keyframes store information of the selected constraints, and
// that information's parameter and weight.
//
// What it edits: for each record, each entity with a handle, each selected
// constraint of it that exists and whose target object is in the active
// document (the others are skipped everywhere), the constraint parameter of
// that constraint in the keyframe at each of the record's ticks.
//
// - Shown: "Store constrain information" ticked when every selected keyframe
//   stores it, clear when none does, mixed otherwise. The parameter and
//   weight edits show the common stored values (undefined where they differ;
//   exact comparison). When no keyframe stores any, the box is clear and the
//   edits show the constraint's values interpolated at the selected ticks.
// - Constraint types without a parameter (to a pivot, and the second one)
//   disable the parameter field, as does a selection that mixes them with
//   others; the weight works while the box is ticked, the parameter while it
//   is ticked and the field applies.
// - Ticking the box, or editing a value, stores the information at every
//   selected tick, creating keyframes and constraint parameters where
//   missing. Clearing the box removes it from the keyframes that exist, and
//   never creates any. Each is one undo record (UI text 8300), each entity's
//   commit tagged as the editor's own (16).
// - Defaults (header button): every selected constraint's weight at every
//   selected tick becomes the default weight of its entity's kind (the
//   application's object default for objects, camera default for views, 100
//   for the rest), creating keyframes and parameters where missing.

#include <afx.h>
#include <windows.h>

#include "CMarloEntity.h"
#include "IMarloKeyframeParameter.h"
#include "controls/CMarloNumberEdits.h"
#include "keyframeeditor/CMarloKeyframeEditorData.h"
#include "panels/CMarloExpandingSection.h"

class CMarloEntityConstraintsSection : public CMarloExpandingSection {
  DECLARE_DYNAMIC(CMarloEntityConstraintsSection)

 public:
  static constexpr UINT kTemplateId = 14079;
  static constexpr UINT kCaptionText = 8301;
  static constexpr UINT kUndoRecordText = 8300;
  enum : int {
    kStoreId = 14076,
    kParameterLabelId = 14081,
    kParameterEditId = 14079,
    kWeightLabelId = 14082,
    kWeightEditId = 14080,
  };
  static constexpr int kMinimumWeight = 0;
  static constexpr int kMaximumWeight = 255;
  // The default weight of kinds other than objects and views.
  static constexpr int kOtherDefaultWeight = 100;
  // The constraint types that have no parameter value.
  static const GUID kTypesWithoutParameter[2];
  static bool HasParameter(const GUID& constraintType);

  // The section's id, by which the editor finds it in its holder.
  static void SectionUuid(UUID& id);
  // The default weight of an entity of the kind (CMarloEntity::eEntityType).
  static int DefaultWeight(int entityKind);

  // The editor's records, read on every use; the editor keeps them alive for
  // as long as the section is in its holder.
  explicit CMarloEntityConstraintsSection(const CMarloKeyframeEditorDataArray& records);
  ~CMarloEntityConstraintsSection() override;

  // Reads the selection into the controls and enables them (see above).
  // Nothing before the window exists.
  void UpdateControls();
  // Stores the control's value (the box: parameter and weight, each unless
  // its edit is undefined) at every selected tick, in one undo record.
  void ApplyControlValue(CWnd* control);
  // Removes the selected constraints' information from the keyframes at the
  // selected ticks, in one undo record.
  void RemoveConstraintParameters();
  // Whether the parameter field applies to every selected constraint.
  bool ParameterEnabled() const { return m_parameterEnabled; }

  CButton& StoreBox() { return m_store; }
  CMarloRealNumberEdit& ParameterEdit() { return m_parameter; }
  CMarloIntegerNumberEdit& WeightEdit() { return m_weight; }

  // ---- Section
  void Uuid(UUID& id) const override { SectionUuid(id); }
  CString Caption() override;
  void OnDefaultsButton() override;
  void OnHelpButton() override;
  BOOL DestroyWindow() override;
  // With the box ticked: weight label and edit, and parameter label and edit
  // when the field applies; all four disabled otherwise.
  void EnableDisableControls() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void RepositionControls(bool firstTime) override;
  // A click lands on a definite state: ticked stores, cleared removes.
  afx_msg void OnStoreConstrainInformationClicked();
  // The edits' changed message: stores the edit's value unless it is
  // undefined; answers 0.
  afx_msg LRESULT OnRegisteredMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // Calls visit(entity, record, constraint id, has parameter) for every
  // selected constraint that counts; when writing, tags each entity's commit
  // as the editor's own before its handle goes (which commits).
  template <class Visit>
  void ForEachSelectedConstraint(bool writing, Visit visit) const;
  // Writes the control's value into the constraint parameter.
  void WriteControlValue(CWnd* control, Marlo2SDK::IMarloKeyframeConstraintParameter& parameter);

  const CMarloKeyframeEditorDataArray& m_records;
  bool m_parameterEnabled = false;
  CButton m_store;
  CStatic m_parameterLabel;
  CMarloRealNumberEdit m_parameter;
  CStatic m_weightLabel;
  CMarloIntegerNumberEdit m_weight;
};
