#pragma once

// The "Marlo" page of the host's object properties panel: eleven collapsible
// sections over the animation settings of the selected objects, in the kit's
// automatic UI (style 2) over the whole page.
//
// - Sections, top to bottom: general, settings, pivot, joint, joint limits
//   (rotation, scaling, translation), universal joint limits, global
//   constraint, constraint, monitor. The pivot section shows and hides the
//   joint, global-constraint and constraint sections, the joint section the
//   limit sections.
// - The page hears the core's events (object and light changes, selection,
//   the document; a document's property change only when its IkEnabled
//   changed) and refreshes every section once, kRefreshMs after the first
//   event of a burst, on window timer kRefreshTimer. Hidden, it neither
//   listens nor refreshes; shown again, it refreshes once.
// - Whether each section is expanded is remembered, process-wide, when a page
//   window is made again (from the sections of the window before); a new page
//   object starts from what was remembered last.
//
// The UI plug-in object makes a new page each time the host asks for pages,
// without a parent; the host makes its window.

#include <COrvexObjectPropertiesDialogPageEx.h>
#include <afx.h>
#include <windows.h>

#include "CMarloEventSink.h"

class IQvVukAutomaticUI;
class CMarloExpandingSection;

class CMarloObjectPropertiesDLG : public COrvexObjectPropertiesDialogPageEx,
                                  public Marlo2SDK::CMarloEventSink {
  DECLARE_DYNAMIC(CMarloObjectPropertiesDLG)

 public:
  static constexpr UINT kTemplateId = 122;
  static constexpr UINT kTitleText = 0;
  static constexpr UINT kIcon = 14144;
  static constexpr int kIconSize = 24;
  static constexpr UINT_PTR kRefreshTimer = 7;
  static constexpr UINT kRefreshMs = 100;
  // The host's queries.
  static constexpr int kPageOrder = 5000;
  static constexpr int kShowForSelection = 1;
  static constexpr int kPageFlags = 0;
  static const wchar_t kHelpTopic[];

  // Positions of the sections, in the order they are added (top to bottom).
  enum eSection {
    kGeneral = 0,
    kSettings,
    kPivot,
    kJoint,
    kRotationLimits,
    kScalingLimits,
    kTranslationLimits,
    kUniversalLimits,
    kGlobalConstraint,
    kConstraint,
    kMonitor,
    kSectionCount
  };

  explicit CMarloObjectPropertiesDLG(CWnd* pParent = nullptr);
  ~CMarloObjectPropertiesDLG() override;

  // The section at a position; null before the page window is made.
  CMarloExpandingSection* Section(int position) const;
  // The section holder; null before the page window is made.
  IQvVukAutomaticUI* Holder() const { return m_holder; }
  // Whether a refresh is pending.
  bool IsRefreshPending() const { return m_refreshTimer != 0; }
  // Re-reads every section, in the refresh order, when the window is visible.
  void RefreshSections();
  // The remembered expanded flag of a position (shared by every page).
  static bool RememberedExpanded(int position);

  // ---- Host page
  const wchar_t* EnglishPageTitle() override;
  const wchar_t* LocalPageTitle() override;
  HICON PageIcon(const CSize& size) override;
  int PageOrder() override { return kPageOrder; }
  int ShowForSelection() override { return kShowForSelection; }
  int PageFlags() override { return kPageFlags; }
  BOOL OnActivate(BOOL bActive) override;
  void MovePage() override;

  // ---- Core events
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
  void OnEntitySelectionChanged(const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnDocumentChanged(const bool& setsMerged, const bool& undone) override;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnClose();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  DECLARE_MESSAGE_MAP()

 private:
  // Remembers the expanded flags of an earlier holder, then makes the
  // holder and its sections again.
  void BuildSections();
  void FitHolder();
  // Starts timer kRefreshTimer unless a refresh is pending.
  void StartRefreshTimer();
  void StopRefreshTimer();
  static bool IsObjectOrLight(Marlo2SDK::CMarloEntity::eEntityType type);

  IQvVukAutomaticUI* m_holder = nullptr;
  UINT_PTR m_refreshTimer = 0;
  CMarloExpandingSection* m_sections[kSectionCount] = {};
  CString m_englishTitle;
  CString m_localTitle;
};
