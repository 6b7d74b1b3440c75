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

#include <COrvexUiOptionsListCtrl.h>
#include <afx.h>
#include <windows.h>

#include "dialogs/CMarloOptionsListPage.h"

class CMarloAppSettingsColorsDlg : public CMarloOptionsListPage {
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
  BOOL OnApply() override;
  bool ShowDefaultsButton() override { return true; }
  void OnDefaults() override;

  // The row of a colour; null for a position out of the rows.
  COrvexUiOptionsListCtrlColorButton* Row(int row);

 protected:
  void SetUpList() override;
  // The three groups and their rows, groups expanded.
  void FillList() override;

 private:
  // The row members by position (the order of eColorRow).
  static COrvexUiOptionsListCtrlColorButton CMarloAppSettingsColorsDlg::* const
      kRowMembers[kColorRowCount];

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
};
