#pragma once

// The general section of the view properties bar: the animation switches of
// the view the bar shows, and its animate (or remove animation) and delete
// keyframes buttons.
//
// - Every change runs in one undo record (text kUndoRecordText) on a fresh
//   CMarloView of the current view: change, release the handle (it commits),
//   end the record, refresh the scene.
// - "Enable simple constraints" (transform type 2, else 1) also shows or hides
//   the view constraint section of the same bar.
// - The section follows the core's events of views (and of entity kind 3):
//   the first event of a burst starts window timer kRefreshTimer; when it
//   fires, this section and the constraint section display again, once.
//   Events of other entities start nothing.

#include <afx.h>
#include <mfc/CButton.h>
#include <windows.h>

#include <CQvVukViewDockBarCustomSection.h>
#include <IQvVukHeaderButtonHandler.h>

#include "CMarloEventSink.h"
#include "controls/CMarloThemeBitmapButton.h"

namespace Marlo2SDK {
class IMarloViewProperties;
}

class CMarloViewPropertiesGeneralSection : public CQvVukViewDockBarCustomSection,
                                           public IQvVukHeaderButtonHandler,
                                           public Marlo2SDK::CMarloEventSink {
  DECLARE_DYNAMIC(CMarloViewPropertiesGeneralSection)

 public:
  static constexpr UINT kTemplateId = 14078;
  static constexpr int kAnimateButton = 1156;
  static constexpr int kDeleteKeyframesButton = 1158;
  static constexpr int kEnabledBox = 1152;
  static constexpr int kShowCameraPathBox = 1147;
  static constexpr int kCameraPathPointsBox = 1148;
  static constexpr int kShowTargetPathBox = 1149;
  static constexpr int kTargetPathPointsBox = 1150;
  static constexpr int kSphericalBox = 1151;
  static constexpr int kSimpleConstraintsBox = 14083;

  static constexpr UINT kCaptionText = 2404;
  static constexpr UINT kUndoRecordText = 2401;
  static constexpr UINT kDeleteKeyframesTooltip = 2400;
  static constexpr UINT kAnimateTooltip = 2402;
  static constexpr UINT kRemoveAnimationTooltip = 2403;
  static constexpr UINT kIcon = 14144;
  static constexpr UINT kAnimateIcon = 14144;
  static constexpr UINT kRemoveAnimationIcon = 14168;
  static constexpr UINT kDeleteKeyframesIcon = 420;
  static constexpr UINT_PTR kRefreshTimer = 5;
  static constexpr UINT kRefreshMs = 100;
  // The transform types the simple-constraints box stands for.
  static constexpr int kSimpleConstraintsType = 2;
  static constexpr int kNoConstraintsType = 1;
  static const wchar_t kHelpTopic[];

  // The seven boxes in the order they are laid out.
  static constexpr int kBoxCount = 7;
  static const int kBoxes[kBoxCount];

  static void SectionUuid(UUID& id);

  CMarloViewPropertiesGeneralSection();
  ~CMarloViewPropertiesGeneralSection() override;

  // What button 1156 does next: true animates, false removes the animation.
  bool AnimateMode() const { return m_animateMode; }
  bool IsRefreshPending() const { return m_refreshTimer != 0; }
  CMarloThemeBitmapButton& AnimateButton() { return m_animateButton; }
  CMarloThemeBitmapButton& DeleteKeyframesButton() { return m_deleteKeyframesButton; }

  // ---- What the controls do (also run by their clicks)
  // Writes a box's state (checked: true) to its view property; false for a
  // control that is no box of the table, or without a current view.
  bool ApplyBox(int controlId, bool checked);
  // Button 1156: animates the view, or removes its animation.
  void OnAnimateButton();
  // Button 1158: deletes every keyframe of the view.
  void OnDeleteKeyframesButton();
  // The header's defaults button: the core's view defaults for the seven
  // settings.
  void OnDefaultsButton();
  void OnHelpButton();
  // Shows the constraint section of the bar while the simple-constraints box
  // is checked, hides it otherwise.
  void ApplyConstraintSectionVisibility();

  // ---- Kit
  void Uuid(UUID& id) const override { SectionUuid(id); }
  AFX_MODULE_STATE* GetModuleState() override;
  CString Caption() override;
  IQvVukHeaderButtonHandler* HeaderButtonHandler() override { return this; }
  // "EnglishCaption" (without case): the English caption; "GetIcon": the
  // section's icon at the size packed into the data (low half width, high
  // half height; 24 x 24 without one). Others go to the kit.
  void* EVF(const wchar_t* name, void* data) override;
  void DisplayData() override;
  void EnableDisableControls() override;

  // ---- Header buttons: defaults then help
  bool GetButtonInfo(int index, HICON& icon, CString& tooltip) override;
  bool OnButtonClicked(int index) override;
  void GetButtonRect(int index, const RECT& header, RECT& button) override;

  // ---- Core events: those of views start the refresh timer
  void OnEntityAnimated(const UUID& entityId,
                        const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnEntityUnAnimated(const UUID& entityId,
                          const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnEntityPropertiesChanged(const UUID& entityId,
                                 const Marlo2SDK::IMarloProperties& oldProperties,
                                 const Marlo2SDK::IMarloProperties& newProperties,
                                 const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnEntityKeyframesChanged(const UUID& entityId,
                                const Marlo2SDK::IMarloKeyframes& oldKeyframes,
                                const Marlo2SDK::IMarloKeyframes& newKeyframes,
                                const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnEntityConstraintsChanged(const UUID& entityId,
                                  const Marlo2SDK::IMarloConstraints& oldConstraints,
                                  const Marlo2SDK::IMarloConstraints& newConstraints,
                                  const Marlo2SDK::CMarloEntity::eEntityType& type) override;

 protected:
  // The kit's initialisation with m_dialogId nil, then the buttons, the
  // refresh timer and the event sink.
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void RepositionControls(bool firstTime) override;
  afx_msg void OnBoxClicked(UINT controlId);
  afx_msg void OnAnimateClicked();
  afx_msg void OnDeleteKeyframesClicked();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // Starts the refresh timer when the window exists and none is pending.
  void StartRefreshTimer();
  // A core event of an entity of this kind starts the refresh timer.
  void OnViewEvent(const Marlo2SDK::CMarloEntity::eEntityType& type);
  // The change order: undo record, fresh handle, change, commit, end the
  // record, refresh the scene. False, nothing done, without a current view.
  template <class Change>
  bool ChangeView(Change change);
  void ShowAnimateMode(bool animate);

  CMarloThemeBitmapButton m_animateButton;
  CMarloThemeBitmapButton m_deleteKeyframesButton;
  CButton m_boxes[kBoxCount];
  bool m_animateMode = true;
  UINT_PTR m_refreshTimer = 0;
  CString m_englishCaption;
};
