#pragma once

// The product's page of the host's document properties dialog: the active
// document's animation settings (IMarloDocumentProperties) as rows of the
// host's options list, in five groups: animation, inverse kinematics,
// decorations, playback and paths.
//
// - The page reads the values when its window is made and writes every row
//   back when the host's dialog applies (OK), inside one undo record (text
//   8623), through one document handle that commits at the end.
// - The "hide pivot and view paths" row is checked when the stored value is
//   false.
// - The samples row is enabled only while the pre-calculation row is checked
//   and follows it at once.
// - A number edit whose text is no number writes its fallback (samples 100,
//   pivot size 5, animation length 10, marker gap 10); a tolerance edit
//   whose text is no number is not written. A radio column without a
//   selection is not written.
// - A page whose list could not be made, or that had no document to read,
//   applies nothing.
//
// The UI plug-in object makes a new page each time the host asks for
// document properties pages, with the host's dialog window as parent, under
// the plug-in's module state; the plug-in owns it.

#include <COrvexUiOptionsListCtrl.h>
#include <afx.h>
#include <windows.h>

#include "dialogs/CMarloOptionsListPage.h"

class CMarloDocSettingsDlg : public CMarloOptionsListPage {
  DECLARE_DYNAMIC(CMarloDocSettingsDlg)

 public:
  static constexpr UINT kTemplateId = 111;
  static constexpr UINT kPlaceholderId = 1015;
  static constexpr UINT kTitleText = 8613;
  static constexpr UINT kUndoRecordText = 8623;
  static constexpr int kColumnWidth = 80;
  // The rows' indent levels: most rows, the edits under a caption, and the
  // path marker column.
  static constexpr int kRowIndent = 1;
  static constexpr int kCaptionedIndent = 4;
  static constexpr int kMarkerColumnIndent = 3;
  // What an edit whose text is no number gives at apply.
  static constexpr int kUnreadSamples = 100;
  static constexpr int kUnreadPivotSize = 5;
  static constexpr int kUnreadAnimationLength = 10;
  static constexpr int kUnreadMarkerGap = 10;
  static const wchar_t kHelpTopic[];

  // The check rows, in the order they are declared.
  enum eCheckRow {
    kAnimateInsideBlocks = 0,  // 8600
    kUseProxy,                 // 8601
    kSmartObjectDragging,      // 8627
    kReticle,                  // 8602
    kParentChildLinks,         // 8604
    kPivot,                    // 8605
    kPivotsForAllObjects,      // 8606
    kHidePivotAndViewPath,     // 8607, inverted
    kConstraintHeading,        // 8628
    kHiddenDecorations,        // 8632
    kContinuous,               // 8633
    kPrecalculateIk,           // 8608
    kIkTag,                    // 8603
    kIkEnabled,                // 8625
    kCheckRowCount
  };
  // The edit rows, in the order they are declared.
  enum eEditRow {
    kPivotSize = 0,      // 8609
    kAnimationLength,    // 8610
    kMarkerGap,          // 8611
    kSamples,            // 8626
    kTranslationError,   // 8629
    kRotationError,      // 8630
    kScalingError,       // 8631
    kEditRowCount
  };

  // Every row with its label; the edits without text.
  explicit CMarloDocSettingsDlg(CWnd* pParent = nullptr);
  ~CMarloDocSettingsDlg() override;

  // ---- Host page
  BOOL OnApply() override;

  // ---- What the page holds
  // Null for a position out of the rows.
  COrvexUiOptionsListCtrlCheckBox* CheckRow(int row);
  COrvexUiOptionsListCtrlEditBox* EditRow(int row);
  COrvexUiOptionsListCtrlRadioButtonColumn& AnimationModeColumn() { return m_animationMode; }
  COrvexUiOptionsListCtrlRadioButtonColumn& PathMarkerColumn() { return m_pathMarker; }

 protected:
  void SetUpList() override;
  // The rows, and the active document's values.
  void FillList() override;
  // The list's notifications: the samples row follows the pre-calculation
  // check; every notification is left to the list.
  afx_msg LRESULT OnListNotification(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  static COrvexUiOptionsListCtrlCheckBox CMarloDocSettingsDlg::* const kCheckMembers[kCheckRowCount];
  static COrvexUiOptionsListCtrlEditBox CMarloDocSettingsDlg::* const kEditMembers[kEditRowCount];

  // The five groups and their rows, groups expanded.
  void AddRows();
  // Shows the active document's values; false without a document.
  bool ReadValues();
  void FollowPrecalculation();

  COrvexUiOptionsListCtrlCheckBox m_animateInsideBlocks;
  COrvexUiOptionsListCtrlCheckBox m_useProxy;
  COrvexUiOptionsListCtrlCheckBox m_smartObjectDragging;
  COrvexUiOptionsListCtrlCheckBox m_reticle;
  COrvexUiOptionsListCtrlCheckBox m_parentChildLinks;
  COrvexUiOptionsListCtrlCheckBox m_pivot;
  COrvexUiOptionsListCtrlCheckBox m_pivotsForAllObjects;
  COrvexUiOptionsListCtrlCheckBox m_hidePivotAndViewPath;
  COrvexUiOptionsListCtrlCheckBox m_constraintHeading;
  COrvexUiOptionsListCtrlCheckBox m_hiddenDecorations;
  COrvexUiOptionsListCtrlEditBox m_pivotSize;
  COrvexUiOptionsListCtrlEditBox m_animationLength;
  COrvexUiOptionsListCtrlEditBox m_markerGap;
  COrvexUiOptionsListCtrlCheckBox m_continuous;
  COrvexUiOptionsListCtrlRadioButtonColumn m_animationMode;
  COrvexUiOptionsListCtrlRadioButtonColumn m_pathMarker;
  COrvexUiOptionsListCtrlCheckBox m_precalculateIk;
  COrvexUiOptionsListCtrlCheckBox m_ikTag;
  COrvexUiOptionsListCtrlCheckBox m_ikEnabled;
  COrvexUiOptionsListCtrlEditBox m_samples;
  COrvexUiOptionsListCtrlEditBox m_translationError;
  COrvexUiOptionsListCtrlEditBox m_rotationError;
  COrvexUiOptionsListCtrlEditBox m_scalingError;
  COrvexUiOptionsListCtrlStaticText m_markerCaption;
  COrvexUiOptionsListCtrlStaticText m_toleranceCaption;
  // Set once the values were read: an apply writes only what was shown.
  bool m_valuesRead = false;
};
