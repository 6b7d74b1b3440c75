#pragma once

// The general section of the object properties page, always first and never
// collapsed: a row of nine icon buttons that act on the selected objects.
//
// - The first button animates the selection while at least one selected
//   object is not animated (tooltip 6300, icon 14144), else removes the
//   selection's data of the active animation set (tooltip 6301, icon 14168).
//   The second deletes every keyframe of the selected objects. These run
//   in one undo record each (UI text 6305).
// - The other seven run the product's commands as scripts; each script begins
//   with '!', which cancels a command running when the button is pressed.
// - With an empty selection every button is disabled; "delete keyframes"
//   needs an animated selected object with a keyframe, "match" exactly one
//   selected object, animated.
// - Buttons whose right edge lies beyond the section's are hidden.

#include <afx.h>
#include <windows.h>

#include "controls/CMarloThemeBitmapButton.h"
#include "panels/CMarloExpandingSection.h"

class CMarloObjectPropertiesGeneralSection : public CMarloExpandingSection {
  DECLARE_DYNAMIC(CMarloObjectPropertiesGeneralSection)

 public:
  static constexpr UINT kTemplateId = 120;
  static constexpr UINT kCaptionText = 6304;
  static constexpr UINT kUndoRecordText = 6305;
  static const wchar_t kHelpTopic[];

  // The buttons, left to right.
  static constexpr int kAnimateButton = 1156;
  static constexpr int kDeleteKeyframesButton = 1157;
  static constexpr int kMatchButton = 1158;
  static constexpr int kMovePivotButton = 1159;
  static constexpr int kRotatePivotButton = 1160;
  static constexpr int kSelectParentButton = 1164;
  static constexpr int kSelectChildrenButton = 1161;
  static constexpr int kHierarchyButton = 1162;
  static constexpr int kHeadingButton = 1163;
  static constexpr int kButtonCount = 9;
  static const int kButtons[kButtonCount];

  // The first button's two faces.
  static constexpr UINT kAnimateTooltip = 6300;
  static constexpr UINT kRemoveTooltip = 6301;
  static constexpr UINT kAnimateIcon = 14144;
  static constexpr UINT kRemoveIcon = 14168;

  // The script a button runs; null for the two buttons that act directly
  // and for any other id.
  static const wchar_t* ScriptOf(int buttonId);

  static void SectionUuid(UUID& id);

  CMarloObjectPropertiesGeneralSection();
  ~CMarloObjectPropertiesGeneralSection() override;

  // True while the first button animates, false while it removes.
  bool IsAnimateMode() const { return m_animateMode; }
  // The button with the id; null for any other id.
  CMarloThemeBitmapButton* Button(int buttonId);

  // The direct actions, each in one undo record.
  static void AnimateSelection();
  static void RemoveSelectionAnimation();
  static void DeleteSelectionKeyframes();

  // ---- Section
  void Uuid(UUID& id) const override { SectionUuid(id); }
  CString Caption() override;
  // Help only.
  int HeaderButtonCount() const override { return 1; }
  void OnHelpButton() override;
  // Updates the first button, then UpdateEnabledState.
  void UpdateFromSelection() override;
  void UpdateEnabledState() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnButtonClicked(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateFirstButton();
  // Hides the buttons that reach beyond the client area's right edge.
  void HideButtonsBeyondRightEdge();

  CMarloThemeBitmapButton m_buttons[kButtonCount];  // in the order of kButtons
  bool m_animateMode = true;
};
