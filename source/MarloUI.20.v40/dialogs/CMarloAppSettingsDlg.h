#pragma once

// The product's page of the host's options dialog: the per-user settings of
// the core (IMarloAppSettings) and four of the UI (CMarloUiSettings) as rows
// of the host's options list, which covers the whole page. Its child page,
// the colours page, follows it in the dialog's strip.
//
// - The page shows the values current when its window is made and writes
//   them back when the host's dialog applies (OK), in a fixed order: the six
//   checks, the two weights, the animation length (with a note when it
//   changed), the edit-box digits, the length itself, the tangent type.
// - Defaults puts the built-in values into the rows only; nothing is written
//   before the next apply, so Defaults then Cancel changes nothing.
// - The tangent drop-down offers linear, cardinal and Kochanek-Bartels
//   (choice i shows text 8002 + i); the choice maps to a tangent type the way
//   the keyframe editor's combos do.
// - A page whose list could not be made (no placeholder, or the list window
//   failed) stays empty and applies nothing.
//
// The UI plug-in object makes a new page each time the host asks for option
// pages, with the host's dialog window as parent, under the plug-in's module
// state; the plug-in owns it.

#include <COrvexUiOptionsListCtrl.h>
#include <afx.h>
#include <windows.h>

#include <array>

#include "dialogs/CMarloAppSettingsColorsDlg.h"
#include "dialogs/CMarloOptionsListPage.h"

class CMarloAppSettingsDlg : public CMarloOptionsListPage {
  DECLARE_DYNAMIC(CMarloAppSettingsDlg)

 public:
  static constexpr UINT kTemplateId = 113;
  // The static whose place, style and id the options list takes.
  static constexpr UINT kPlaceholderId = 1015;
  static constexpr UINT kTitleText = 9223;
  // Shown when an apply changes the animation length.
  static constexpr UINT kLengthChangedText = 9229;
  // Groups.
  static constexpr UINT kGeneralGroupText = 9224;
  static constexpr UINT kValuesGroupText = 9225;
  // The drop-down's choices are texts kFirstChoiceText + 0, 1, 2.
  static constexpr UINT kFirstChoiceText = 8002;
  static constexpr int kChoiceCount = 3;
  // The options list's value column width.
  static constexpr int kColumnWidth = 120;
  // What an edit whose text is no number gives at apply.
  static constexpr int kUnreadWeight = 100;
  static constexpr int kUnreadLength = 100;
  static constexpr int kUnreadDigits = 3;
  static constexpr int kCheckRowCount = 6;
  static const wchar_t kHelpTopic[];

  // Rows with the current values of the edits; the colours page is made and
  // listed as this page's child.
  explicit CMarloAppSettingsDlg(CWnd* pParent = nullptr);
  ~CMarloAppSettingsDlg() override;

  // ---- Host page
  BOOL OnApply() override;
  bool ShowDefaultsButton() override { return true; }
  void OnDefaults() override;

  // ---- What the page holds
  CMarloAppSettingsColorsDlg& ColorsPage() { return m_colorsPage; }
  // The drop-down's choice: 0, 1, 2 offered; 3 and 4 stand for the step and
  // custom types, which the drop-down does not offer; -1 for none.
  int TangentChoice() const { return m_tangentChoice; }
  COrvexUiOptionsListCtrlEditBox& CameraWeightRow() { return m_cameraWeight; }
  COrvexUiOptionsListCtrlEditBox& ObjectWeightRow() { return m_objectWeight; }
  COrvexUiOptionsListCtrlEditBox& AnimationLengthRow() { return m_animationLength; }
  COrvexUiOptionsListCtrlEditBox& EditBoxDigitsRow() { return m_editBoxDigits; }
  COrvexUiOptionsListCtrlCheckBox& ActiveViewRedrawOnlyRow() { return m_activeViewRedrawOnly; }
  COrvexUiOptionsListCtrlCheckBox& ShowSplashScreenRow() { return m_showSplashScreen; }
  COrvexUiOptionsListCtrlCheckBox& CloseEncoderRow() { return m_closeEncoder; }
  COrvexUiOptionsListCtrlCheckBox& SmoothTrackingRow() { return m_smoothTracking; }
  COrvexUiOptionsListCtrlCheckBox& ScalePivotToViewportRow() { return m_scalePivotToViewport; }
  COrvexUiOptionsListCtrlCheckBox& RenderContentSelectionRow() { return m_renderContentSelection; }
  COrvexUiOptionsListCtrlComboBox& TangentTypeRow() { return m_tangentType; }

 protected:
  void SetUpList() override;
  // The rows with the current values.
  void FillList() override;
  // The list's notifications: the page serves the tangent drop-down.
  afx_msg LRESULT OnListNotification(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  using CheckRowList = std::array<COrvexUiOptionsListCtrlCheckBox*, kCheckRowCount>;
  // The check rows in list order (also the order an apply writes them in).
  CheckRowList CheckRows();
  // The two groups and their rows, groups expanded.
  void AddRows();
  // Shows the choice in the drop-down row's text.
  void SetTangentChoice(int choice);

  COrvexUiOptionsListCtrlEditBox m_cameraWeight;
  COrvexUiOptionsListCtrlEditBox m_objectWeight;
  COrvexUiOptionsListCtrlEditBox m_animationLength;
  COrvexUiOptionsListCtrlEditBox m_editBoxDigits;
  COrvexUiOptionsListCtrlCheckBox m_activeViewRedrawOnly;
  COrvexUiOptionsListCtrlCheckBox m_showSplashScreen;
  COrvexUiOptionsListCtrlCheckBox m_closeEncoder;
  COrvexUiOptionsListCtrlCheckBox m_smoothTracking;
  COrvexUiOptionsListCtrlCheckBox m_scalePivotToViewport;
  COrvexUiOptionsListCtrlCheckBox m_renderContentSelection;
  COrvexUiOptionsListCtrlComboBox m_tangentType;
  CMarloAppSettingsColorsDlg m_colorsPage;
  int m_tangentChoice = 0;
};
