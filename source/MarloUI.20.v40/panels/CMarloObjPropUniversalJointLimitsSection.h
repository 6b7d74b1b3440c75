#pragma once

// The limits of the selected objects' universal IK joints: the lowest and
// highest value of each axis of translation, rotation and scaling, as
// eighteen number edits under three headings. The joint section shows it for
// the universal joint type while limits are on.
//
// It shows, checks and writes exactly as the one-kind limit section does
// (CMarloObjPropJointLimitsSection, whose helpers it uses), over three kinds:
// edit index 0..17 runs over translation, rotation and scaling, six each. Its
// edits carry no unit suffix. Defaults write the three axis sets first, then
// the three limit sets; change notifications that arrive meanwhile are
// ignored.

#include <afx.h>
#include <windows.h>

#include <mfc/CStatic.h>

#include "controls/CMarloNumberEdits.h"
#include "panels/CMarloExpandingSection.h"
#include "panels/CMarloObjPropJointLimitsSection.h"

class CMarloObjPropUniversalJointLimitsSection : public CMarloIkExpandingSection {
  DECLARE_DYNAMIC(CMarloObjPropUniversalJointLimitsSection)

 public:
  static constexpr int kKindCount = 3;
  static constexpr int kEditCount = kKindCount * CMarloObjPropJointLimitsSection::kLimitCount;
  // The kinds in edit order.
  static constexpr int kKinds[kKindCount] = {CMarloObjPropJointLimitsSection::kTranslation,
                                             CMarloObjPropJointLimitsSection::kRotation,
                                             CMarloObjPropJointLimitsSection::kScaling};

  static constexpr UINT kTemplateId = 14130;
  static constexpr UINT kCaptionText = 6116;
  // Headings "Position:", "Rotation:", "Scaling:" (template texts).
  static constexpr int kHeadingIds[kKindCount] = {1157, 1170, 1198};
  // Edits and their labels in edit order (x min, x max, y min, y max, z min,
  // z max per kind).
  static constexpr int kEditIds[kEditCount] = {1142, 1158, 1160, 1162, 1164, 1166,
                                               1168, 1171, 1174, 1176, 1178, 1180,
                                               1196, 1199, 1201, 1203, 1205, 1207};
  static constexpr int kLabelIds[kEditCount] = {1143, 1159, 1161, 1163, 1165, 1167,
                                                1169, 1173, 1175, 1177, 1179, 1182,
                                                1197, 1200, 1202, 1204, 1206, 1208};

  CMarloObjPropUniversalJointLimitsSection();
  ~CMarloObjPropUniversalJointLimitsSection() override;

  // Axis mask (CMarloObjPropJointLimitsSection::eAxisBit) of the kind at
  // `kindIndex` (0 translation, 1 rotation, 2 scaling).
  int AxisMask(int kindIndex) const { return m_axisMasks[kindIndex]; }
  // Edit `index` (0..17).
  CMarloRealNumberEdit& Edit(int index) { return m_edits[index]; }

  // Shows the selection's values, then the enabled state.
  void UpdateControls();

  // ---- Section
  void Uuid(UUID& id) const override { CMarloObjPropJointLimitsSection::UniversalSectionUuid(id); }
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
  // The edits' changed message: nonzero when a value was written.
  afx_msg LRESULT OnLimitChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowAgain(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CMarloRealNumberEdit m_edits[kEditCount];
  CStatic m_headings[kKindCount];
  CStatic m_labels[kEditCount];
  int m_axisMasks[kKindCount] = {};
  bool m_busy = false;
  bool m_anySelected = false;
};
