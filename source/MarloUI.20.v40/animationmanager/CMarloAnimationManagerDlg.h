#pragma once

// The animation manager page of the host's tabbed dock bar (template 124):
// the entity tree dialog of the manager under two push-like mode buttons,
// entities (14140) and inverse-kinematic chains (14141).
//
// The page never rebuilds from an event: core and host events only mark it
// stale, and timer 7 (100 ms) rebuilds the tree once while the page is
// visible and stale. A hidden tab keeps its timer, watcher and sink and
// rebuilds on its first visible tick; as a dock bar's client, ShowPage
// stops and restarts all three.

#include <COrvexEventWatcher.h>
#include <COrvexTabbedDockBarDialog.h>
#include <afx.h>

#include "CMarloEventSink.h"
#include "controls/CMarloThemeBitmapButton.h"

class CMarloAnimationManagerTreeDlg;

class CMarloAnimationManagerDlg : public COrvexTabbedDockBarDialog,
                                  public COrvexEventWatcher,
                                  public Marlo2SDK::CMarloEventSink {
  DECLARE_DYNCREATE(CMarloAnimationManagerDlg)

 public:
  static constexpr UINT kTemplateId = 124;
  static constexpr UINT kEntitiesButtonId = 14140;
  static constexpr UINT kChainsButtonId = 14141;
  static constexpr UINT kPlaceholderId = 1182;
  static constexpr UINT_PTR kRefreshTimer = 7;
  static constexpr UINT kRefreshPeriod = 100;
  static constexpr UINT kEntitiesIcon = 14144;
  static constexpr UINT kChainsIcon = 14152;
  static constexpr UINT kTabIcon = 14169;
  static constexpr UINT kEntitiesTip = 13500;
  static constexpr UINT kChainsTip = 13501;
  static constexpr const wchar_t* kHelpTopic = L"animation_manager.htm";
  // {F9F4A9C2-8E32-41C1-921C-3137755F5558}
  static const GUID kTabId;
  // The source of change of the keyframe editor and its sections, and that
  // of settings changes the page never rebuilds for.
  static constexpr unsigned kKeyframeEditorSource = 16;
  static constexpr unsigned kIgnoredPropertiesSource = 32;

  CMarloAnimationManagerDlg();
  ~CMarloAnimationManagerDlg() override;
  CMarloAnimationManagerDlg(const CMarloAnimationManagerDlg&) = delete;
  CMarloAnimationManagerDlg& operator=(const CMarloAnimationManagerDlg&) = delete;

  // ---- The host's tab page
  CString Caption() const override { return L"Marlo"; }
  UUID TabId() const override { return kTabId; }
  UUID PlugInId() const override;
  HICON Icon(const CSize& size) override;
  void OnToggleDocking(bool docked) override;
  void OnBarShown() override;

  // ---- What the page shows
  CMarloAnimationManagerTreeDlg* TreeDialog() const { return m_treeDialog; }
  bool IsStale() const { return m_stale; }
  bool IsTimerRunning() const { return m_timer != 0; }
  // As a dock bar's client: a change of state marks the page stale (shown)
  // and switches the timer, the watcher and the sink.
  void ShowPage(bool show);
  void EnableUpdates(bool on);
  // The item resizer's places, then the tree dialog onto the placeholder.
  void ArrangeControls();
  void DestroyTreeDialog();
  // Timer 7: one rebuild when the page is visible and stale.
  void OnTimer(UINT_PTR nIDEvent);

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
  void OnAddOrvexEntity(COrvexDoc& doc, const UUID& entityId,
                        const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnDeleteOrvexEntity(COrvexDoc& doc, const UUID& entityId,
                           const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnAnimatedEntityListChanged() override;
  void OnActiveAnimationSetChanged(const Marlo2SDK::CMarloAnimations& oldSets,
                                   const Marlo2SDK::CMarloAnimations& newSets) override;
  void OnDocumentChanged(const bool& setsMerged, const bool& undone) override;

  // ---- Host events
  // The host's one slot for the end of a command.
  void OnEndCommand(const COrvexCommand& command, const COrvexCommandContext& context,
                    int result) override;
  void OnCommandFinished(const COrvexCommand& command, const COrvexCommandContext& context,
                         int result);
  void GroupTableEvent(group_event event, const COrvexGroupTable& table, int group_index,
                       const XG_Group* old_group) override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnEntitiesClicked();
  afx_msg void OnChainsClicked();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg LRESULT OnTreeModeChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void MarkStale() { m_stale = true; }
  // The handle's source of change; false when no handle comes back.
  [[nodiscard]] static bool SourceOfChange(const UUID& entityId,
                                           const Marlo2SDK::CMarloEntity::eEntityType& type,
                                           unsigned& source);
  void CheckModeButtons(int mode);
  void StartTimer();
  void StopTimer();

  CMarloAnimationManagerTreeDlg* m_treeDialog = nullptr;
  CStatic m_placeholder;
  CMarloThemeBitmapButton m_chainsButton;
  CMarloThemeBitmapButton m_entitiesButton;
  UINT_PTR m_timer = 0;
  bool m_stale = false;
};
