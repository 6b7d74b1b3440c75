#pragma once

// The keyframe editor: a modeless window (template 100) with the entity tree
// of the selected animated things on the left, a splitter, and on the right
// the render kit's stack of collapsible sections over a keyframe strip (one
// row per entity kind). What is selected in the tree and on the strip
// becomes seven selection records (CMarloKeyframeEditorData), and the
// records decide the sections (CMarloKeyframeEditorSectionList).
//
// The UI manager makes the window once at load and destroys it at unload;
// MarloKeyframeEditor shows and hides it. Events only set dirty bits; timer
// 123 rebuilds what is dirty every 100 ms while the window is shown. While
// hidden the window hears no core or host events (its UI sink stays, so a
// keyframe selection made elsewhere still reaches the strip); showing it
// rebuilds everything at once.
//
// The sections keep pointers into the records: they are removed before the
// records are deleted, and the records are rebuilt right before the
// sections.

#include <COrvexDialog.h>
#include <COrvexEventWatcher.h>
#include <XG_SimpleArray.h>
#include <afx.h>

#include <cstdint>

#include "CMarloEventSink.h"
#include "keyframeeditor/CMarloKeyframeEditorData.h"
#include "shared/CMarloIntByteMap.h"
#include "shared/CMarloUuidByteMap.h"
#include "shell/CMarloUiEventMachine.h"

class CZVKQvWindowState;
class CMarloKeyframeEditorTreeDlg;
class CMarloKeyframeDisplayCtrl;
class CMarloTreeKfEditorSplitter;
class CQvVukExpandingSectionHolder;
class IQvVukAutomaticUI;

class CMarloKeyframeEditorDlg : public COrvexUiDialog,
                                public Marlo2SDK::CMarloEventSink,
                                public CMarloUiEventSink,
                                public COrvexEventWatcher {
 public:
  static constexpr UINT kTemplateId = 100;
  // Child ids of the panes the window makes itself.
  static constexpr UINT kSplitterId = 2;
  static constexpr UINT kKeyframeDisplayId = 101;
  // The refresh timer and its period.
  static constexpr UINT_PTR kRefreshTimer = 123;
  static constexpr UINT kRefreshPeriod = 100;
  // Sets the tree width from wParam (pixels); answers 1.
  static constexpr UINT kSetTreeWidthMessage = 0x9E3F;
  // Commits of the editor's own sections carry it; their events are ignored.
  static constexpr unsigned kKeyframeEditorSourceOfChange = 16;
  // Pane geometry in pixels.
  static constexpr int kSplitterMaxPosition = 400;
  static constexpr COLORREF kSplitterEdgeColor = 0xAEAEAE;
  static constexpr int kMinimumSectionWidth = 86;
  static constexpr int kMinimumHeight = 240;
  static constexpr int kMinimumTreeWidth = 80;
  // UI text shown by an empty section stack until the first rebuild.
  static constexpr UINT kNoKeyframeSelectedText = 8102;

  // What the next refresh rebuilds.
  enum : unsigned {
    DirtyTree = 1,
    DirtyKeyframes = 2,
    DirtySections = 4,
    // Alone: only the sections' values are shown again ("DisplayData").
    DirtyValues = 8,
    DirtyAll = 0xFFFF,
  };

  // A request of another window to show keyframes (the entity tree builds
  // it); the caller owns the records.
  struct CData {
    GUID m_entityId{};
    // CMarloEntity::eEntityType.
    std::uint32_t m_entityType = 0;
    // Property rows to select instead of the entity row; may be empty.
    XG_SimpleArray<GUID> m_propertyIds;
    XG_SimpleArray<int> m_ticks;
  };

  // The registry: the setting under the dialog's id, the placement under its
  // name. Both keys sit under HKEY_CURRENT_USER.
  static const wchar_t kSettingsKey[];
  static const wchar_t kShowOnlyAnimatedPropsValue[];
  static const wchar_t kWindowStateKey[];

  CMarloKeyframeEditorDlg();
  ~CMarloKeyframeEditorDlg() override;
  CMarloKeyframeEditorDlg(const CMarloKeyframeEditorDlg&) = delete;
  CMarloKeyframeEditorDlg& operator=(const CMarloKeyframeEditorDlg&) = delete;

  // ---- What other parts of the plug-in call

  // pending true ORs the bits in; false forgets every bit. Sets the
  // refresh-pending flag to pending either way.
  void SetDirty(bool pending, unsigned bits);
  unsigned DirtyBits() const { return m_dirtyBits; }
  bool IsRefreshPending() const { return m_refreshPending != 0; }
  bool ShowOnlyAnimatedProps() const { return m_showOnlyAnimatedProps != 0; }
  // A change marks the tree dirty; the same value does nothing.
  void SetShowOnlyAnimatedProps(bool on);
  // The general section's defaults: the flag back on, the values shown again.
  void RestoreGeneralDefaults();
  // Makes the given entities' keyframes the selection: shows a hidden
  // window, selects the entities (or their property rows) in the tree and
  // the ticks on the strip and in the UI's keyframe selection storage.
  // Null items are skipped. Nothing without tree pane or strip.
  void ShowKeyframes(const XG_SimpleArray<const CData*>& items);
  // The tree's selection changed: the sections follow on the next refresh.
  void RequestSectionRebuild();
  // Closes the expression section's completion lists, when that section is
  // in the stack.
  void CloseExpressionPopups();

  // ---- The refresh (run by timer 123 unforced, by showing forced)
  void Refresh(bool forced);
  // Adds to the tree's selection the entity items of the entities whose
  // keyframes the strip shows; true when there was one. No selection hook
  // runs. The process's first tree rebuild that leaves nothing selected
  // runs it, and selects the tree's first item when it finds none.
  bool SelectEntitiesOfStrip();
  // Tests: the next tree rebuild counts as the process's first.
  static void ForgetFirstTreeRebuild();
  // Timer and core sinks on (shown) or off (hidden).
  void Activate(bool on);
  bool IsActive() const { return m_timerId != 0; }

  // ---- Selection and sections (CMarloKeyframeEditorSections.cpp)

  // 0 mixed, 1 real-number, 2 3-D point: the one tweening kind that the
  // properties share; constraints are real-number tweened.
  static int CommonTweeningType(const XG_SimpleArray<GUID>& parameterIds,
                                const XG_SimpleArray<GUID>& constraintIds);
  // The seven records from the tree's selected rows and the strip's
  // selected ticks; none without an active document.
  void RebuildRecords();
  void DeleteRecords();
  // Removes every section and adds those the records call for.
  void RebuildSections();
  void RebuildKeyframeDisplay();
  void SaveSectionStates();
  void RestoreSectionStates();
  // The ids on the strip's selected tick markers.
  void CollectMarkedEntities();
  bool IsMarkedEntity(const GUID& id) const;

  const CMarloKeyframeEditorDataArray& Records() const { return m_records; }
  CMarloKeyframeEditorTreeDlg* TreePane() const { return m_treePane; }
  CMarloKeyframeDisplayCtrl* KeyframeDisplay() const { return m_keyframeDisplay; }
  CMarloTreeKfEditorSplitter* Splitter() const { return m_splitter; }
  IQvVukAutomaticUI* SectionUi() const { return m_sectionUi; }
  // The automatic UI's window as the section holder; null without one.
  CQvVukExpandingSectionHolder* SectionHolder() const;
  int TreeWidth() const { return m_treeWidth; }
  int FrameWidth() const { return m_frameWidth; }

  // Places tree, section holder and strip after the splitter's position.
  void LayoutPanes();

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
  void OnEntityExpressionsChanged(const UUID& entityId,
                                  const Marlo2SDK::IMarloExpressions& oldExpressions,
                                  const Marlo2SDK::IMarloExpressions& newExpressions,
                                  const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnAddOrvexEntity(COrvexDoc& doc, const UUID& entityId,
                        const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnDeleteOrvexEntity(COrvexDoc& doc, const UUID& entityId,
                           const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnEntitySelectionChanged(const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnAnimatedEntityListChanged() override;
  void OnActiveAnimationSetChanged(const Marlo2SDK::CMarloAnimations& oldSets,
                                   const Marlo2SDK::CMarloAnimations& newSets) override;
  // The core's and the UI machine's slot alike (same signature): the UI's
  // relays the core's, so marking everything on either is the same.
  void OnDocumentChanged(const bool& setsMerged, const bool& undone) override;

  // ---- UI events
  void OnKeyframeSelectionChanged(CMarloKeyframeSelectionStorage& storage) override;
  void OnUiSettingsChanged(const CMarloUiSettings& previous) override;

  // ---- Host events
  // The host's end-of-command slot.
  void OnEndCommand(const COrvexCommand& command, const COrvexCommandContext& context,
                    int result) override;
  void OnCommandFinished(const COrvexCommand& command, const COrvexCommandContext& context,
                         int result);
  void GroupTableEvent(group_event event, const COrvexGroupTable& table, int groupIndex,
                       const XG_Group* oldGroup) override;

 protected:
  BOOL OnInitDialog() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
  afx_msg void OnMoving(UINT fwSide, LPRECT pRect);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg LRESULT OnMessage9E3F(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void MarkAllDirty();
  // Saves the section states and empties the stack (drawing switched off
  // until RebuildSections ends); an empty stack is left as it is, so its
  // saved states stay.
  void ClearSections();
  void LoadSettings();
  void SaveSettings();
  // The entity's latest commit came from another place than the editor;
  // false too when the id gives no handle.
  static bool ChangedElsewhere(const UUID& entityId, int kind);

  CMarloKeyframeEditorDataArray m_records;
  CZVKQvWindowState* m_windowState = nullptr;
  CMarloKeyframeEditorTreeDlg* m_treePane = nullptr;
  CMarloTreeKfEditorSplitter* m_splitter = nullptr;
  CMarloKeyframeDisplayCtrl* m_keyframeDisplay = nullptr;
  unsigned char m_refreshPending = 0;
  UINT_PTR m_timerId = 0;
  // Above 0 while ShowKeyframes pushes a selection: its own echoes are ignored.
  unsigned m_pushDepth = 0;
  int m_treeWidth = 0;
  int m_frameWidth = 0;
  unsigned m_dirtyBits = 0;
  unsigned m_savedCurrentSection = 0;
  CMarloUuidByteMap m_sectionStatesById;
  CMarloIntByteMap m_sectionStatesByKey;
  CMarloUuidByteMap m_markedEntities;
  unsigned char m_showOnlyAnimatedProps = 1;
  IQvVukAutomaticUI* m_sectionUi = nullptr;
};
