#pragma once

// The keyframe editor's 3-D point tweening section (template 14062), for
// parameters whose values are points or vectors: the shape of the curve path
// through the key values and the timing of the travel along it, each with an
// incoming and an outgoing side, and the travel's easing.
//
// It works as the real-number section does (CMarloKfpDoubleTweeningSection:
// showing common and mixed values, one control written into every selected
// tweening in one undo record, source of change 16, defaults), with these
// differences:
// - only keyframe parameters are edited, never constraint parameters;
// - undo record text 8000, caption 8001;
// - the curve-path combos list linear, cardinal and Kochanek-Bartels; the
//   travel combos add step. A stored custom type, in any combo, leaves it
//   without selection;
// - a step on a curve-path side shows as a linear path with a step of
//   travel on that side, whatever travel type is stored there;
// - nothing gathered shows a fresh 3-D point tweening, greyed.

#include <afx.h>
#include <windows.h>

#include "CZVKStaticTextBar.h"
#include "controls/CMarloNumberEdits.h"
#include "keyframeeditor/CMarloKeyframeEditorData.h"
#include "panels/CMarloExpandingSection.h"

class CMarloKfp3dPointTweeningSection : public CMarloExpandingSection {
  DECLARE_DYNAMIC(CMarloKfp3dPointTweeningSection)

 public:
  static constexpr UINT kTemplateId = 14062;
  static constexpr UINT kCaptionText = 8001;
  static constexpr UINT kUndoRecordText = 8000;
  // Items of the curve-path combos, and the travel combos' four.
  static constexpr int kCurvePathItems = 3;
  static constexpr int kTravelItems = 4;

  // Controls.
  enum : int {
    kCurvePathMatchId = 1196,
    kCurvePathInTypeId = 1198,
    kCurvePathOutTypeId = 1199,
    kCurvePathInHeadingId = 1200,
    kCurvePathOutHeadingId = 1201,
    kCurvePathInTensionId = 1202,
    kCurvePathInBiasId = 1203,
    kCurvePathInContinuityId = 1204,
    kCurvePathInTensionLabelId = 1205,
    kCurvePathInBiasLabelId = 1206,
    kCurvePathInContinuityLabelId = 1207,
    kCurvePathOutTensionId = 1208,
    kCurvePathOutTensionLabelId = 1209,
    kCurvePathOutBiasId = 1210,
    kCurvePathOutBiasLabelId = 1211,
    kCurvePathOutContinuityId = 1212,
    kCurvePathOutContinuityLabelId = 1213,
    kTravelMatchId = 1218,
    kEaseMatchId = 1219,
    kTravelInTypeId = 1220,
    kTravelOutTypeId = 1221,
    kTravelInHeadingId = 1222,
    kTravelOutHeadingId = 1223,
    kTravelInTensionId = 1224,
    kTravelInTensionLabelId = 1225,
    kTravelInBiasId = 1226,
    kTravelInBiasLabelId = 1227,
    kTravelInContinuityId = 1228,
    kTravelInContinuityLabelId = 1229,
    kTravelOutTensionId = 1230,
    kTravelOutTensionLabelId = 1231,
    kTravelOutBiasId = 1232,
    kTravelOutBiasLabelId = 1233,
    kTravelOutContinuityId = 1234,
    kTravelOutContinuityLabelId = 1235,
    kEaseInId = 1236,
    kEaseInLabelId = 1237,
    kEaseOutId = 1238,
    kEaseOutLabelId = 1239,
    kCurvePathHeadingId = 1240,
    kTravelHeadingId = 1241,
    kAutoEasingId = 14083,
    kEasingHeadingId = 14141,
  };
  // The fourteen number edits, in the order of their members.
  static constexpr int kEditIds[14] = {
      kCurvePathInTensionId,  kCurvePathInBiasId,  kCurvePathInContinuityId,
      kCurvePathOutTensionId, kCurvePathOutBiasId, kCurvePathOutContinuityId,
      kTravelInTensionId,     kTravelInBiasId,     kTravelInContinuityId,
      kTravelOutTensionId,    kTravelOutBiasId,    kTravelOutContinuityId,
      kEaseInId,              kEaseOutId};

  // The translation: its fresh tweening is shown when nothing was gathered
  // (on a temporary smart object) and copied by the defaults button (on a
  // temporary object).
  static const GUID kDefaultsProperty;

  // The section's id, by which the editor finds it in its holder.
  static void SectionUuid(UUID& id);

  // The editor's records, read on every use; the editor keeps them alive for
  // as long as the section is in its holder.
  explicit CMarloKfp3dPointTweeningSection(const CMarloKeyframeEditorDataArray& records);
  ~CMarloKfp3dPointTweeningSection() override;

  // As in the real-number section.
  void UpdateControls();
  void EnableAllControls(bool on);
  void ApplyControlValue(CWnd* control);
  bool Gathered() const { return m_gathered; }

  CMarloRealNumberEdit& Edit(int id);
  CComboBox& Combo(int id);
  CButton& Check(int id);

  // ---- Section
  void Uuid(UUID& id) const override { SectionUuid(id); }
  CString Caption() override;
  void OnDefaultsButton() override;
  void OnHelpButton() override;
  BOOL DestroyWindow() override;
  // The real-number section's rules, once for the curve path and once for
  // the travel, with these additions: an incoming step disables the outgoing
  // tension, bias and continuity of its block; "custom" (in, or the effective
  // outgoing type) is decided by the travel types; automatic easing stays
  // enabled. Nothing was gathered: everything stays greyed.
  void EnableDisableControls() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void RepositionControls(bool firstTime) override;
  afx_msg void OnMatchIncomingClicked();
  afx_msg void OnMatchIncomingClicked2();
  afx_msg void OnEaseInOutMatchClicked();
  afx_msg void OnAutomaticEasingEnabledClicked();
  afx_msg void OnControl1198SelChange();
  afx_msg void OnControl1199SelChange();
  afx_msg void OnControl1220SelChange();
  afx_msg void OnControl1221SelChange();
  // The number edits' changed message: writes the edit's value; answers 0.
  afx_msg LRESULT OnRegisteredMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void InitControls();
  void OnCheckClicked(CButton& box);
  void OnComboChanged(CComboBox& combo);

  const CMarloKeyframeEditorDataArray& m_records;
  bool m_gathered = false;
  CZVKStaticTextBar m_easingHeading;
  CZVKStaticTextBar m_curvePathInHeading;
  CZVKStaticTextBar m_curvePathOutHeading;
  CZVKStaticTextBar m_travelHeading;
  CZVKStaticTextBar m_curvePathHeading;
  CZVKStaticTextBar m_travelInHeading;
  CZVKStaticTextBar m_travelOutHeading;
  CButton m_curvePathMatch;
  CButton m_easeMatch;
  CButton m_travelMatch;
  CButton m_autoEasing;
  CComboBox m_curvePathInType;
  CComboBox m_curvePathOutType;
  CComboBox m_travelInType;
  CComboBox m_travelOutType;
  CMarloRealNumberEdit m_edits[14];
};
