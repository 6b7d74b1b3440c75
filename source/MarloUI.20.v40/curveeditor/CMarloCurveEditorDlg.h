#pragma once

// The curve editor window: the client dialog (template 102) of the curve
// editor's dock bar. From left to right: the tree pane of the selected
// animated things with their property and constraint rows, a splitter bar,
// the curve graph with the selected rows' keys over ticks, and a column of
// five buttons (Animate, tree, zoom extents, select mode, zoom mode).
//
// Events never rebuild: they only set dirty bits (1 tree, 2 curves), and
// timer 7 runs one refresh every 100 ms while the bar is shown and the window
// visible. Hidden, the window hears no core or host events (timer, core sinks
// and watcher are off; the UI sink stays for the window's life) and the next
// showing rebuilds everything.
//
// The curves themselves are built and written back by CMarloCurveEditorCurves;
// the window adds the rows (from its tree pane), the drags' undo records,
// preview mode and scene refreshes. Its own commits carry source of change 64
// and the events that carry 64 are ignored.
//
// The window lives in two files: CMarloCurveEditorDlg.cpp (the window, its
// layout, settings, events and refresh) and CMarloCurveEditorDlgEditing.cpp
// (what the graph's gestures do to the animation).

#include <COrvexEventWatcher.h>
#include <XG_SimpleArray.h>
#include <afx.h>

#include "CMarloEventSink.h"
#include "CZVKQv_OrvexUiDockBarDialog.h"
#include "CZVKRedToggleButton.h"
#include "controls/CMarloThemeBitmapButton.h"
#include "curveeditor/CMarloCurveEditorCurves.h"
#include "curveeditor/CMarloTreeCurveSplitter.h"
#include "keyframeeditor/CMarloKeyframeEditorDlg.h"
#include "shell/CMarloUiEventMachine.h"

namespace Marlo2SDK {
class CMarloDocument;
class CMarloEntity;
}  // namespace Marlo2SDK

class CMarloCurveEditorTreeDlg;
class CMarloUndoRecordScope;
class CMyCurveCtrl;

class CMarloCurveEditorDlg : public CZVKQv_OrvexUiDockBarDialog,
                             public Marlo2SDK::CMarloEventSink,
                             public CMarloUiEventSink,
                             public COrvexEventWatcher,
                             public CMarloCurveEditorCurves {
  DECLARE_DYNCREATE(CMarloCurveEditorDlg)

 public:
  static constexpr UINT kTemplateId = 102;
  // Child ids of the windows the dialog makes itself.
  static constexpr UINT kGraphId = 1;
  static constexpr UINT kSplitterId = 2;
  // Controls of template 102, in the column's order from the top.
  static constexpr UINT kAnimateButtonId = 1192;
  static constexpr UINT kTreeButtonId = 14093;
  static constexpr UINT kZoomExtentsButtonId = 14095;
  static constexpr UINT kSelectModeButtonId = 14096;
  static constexpr UINT kZoomModeButtonId = 14094;
  // The deferred refresh's window timer and its period.
  static constexpr UINT_PTR kRefreshTimer = 7;
  static constexpr UINT kRefreshPeriod = 100;

  // What the next refresh rebuilds.
  enum : unsigned {
    kDirtyTree = 1,
    kDirtyCurves = 2,
    kDirtyAll = 0xFFFF,
  };

  // Layout in pixels.
  static constexpr int kDefaultSplitterPosition = 150;
  static constexpr int kSplitterMaxPosition = 400;
  static constexpr int kButtonWidth = 70;
  static constexpr int kButtonHeight = 26;
  static constexpr int kButtonPitch = 28;
  static constexpr int kGraphButtonGap = 2;

  // UI texts of the undo records: drags and menu commands, range changes,
  // the Animate button.
  static constexpr UINT kEditUndoText = 8800;
  static constexpr UINT kViewUndoText = 8811;
  static constexpr UINT kAnimateUndoText = 4108;

  // Commands of the graph's context menu (returned by the menu, not sent).
  enum : UINT {
    kMenuOpenInKeyframeEditor = 1,
    kMenuLinear = 2,
    kMenuCardinal = 3,
    kMenuKochanekBartels = 4,
    kMenuStep = 5,
    kMenuCustom = 6,
  };

  // The settings key under HKEY_CURRENT_USER (the bar's id names it) and
  // its two values.
  static const wchar_t kSettingsKey[];
  static const wchar_t kTreeHiddenValue[];
  static const wchar_t kTreeSplitterPosValue[];
  static constexpr const wchar_t* kHelpTopic = L"keyframes.htm#MarloCurveEditor_command";

  CMarloCurveEditorDlg();
  ~CMarloCurveEditorDlg() override;
  CMarloCurveEditorDlg(const CMarloCurveEditorDlg&) = delete;
  CMarloCurveEditorDlg& operator=(const CMarloCurveEditorDlg&) = delete;

  // ---- What other parts of the plug-in call

  // pending true ORs the bits in; false forgets every bit. Either way the
  // refresh-pending flag becomes pending.
  void SetDirty(bool pending, unsigned bits);
  // The same; resetView has no effect, since every rebuild of the curves
  // fits the view anyway.
  void SetDirty(bool pending, unsigned bits, bool resetView);
  // The dock bar was shown or hidden: shown makes everything dirty and
  // starts the refresh; hidden forgets every bit and stops it. A showing's
  // first tree rebuild that leaves nothing selected in the tree selects the
  // entities it lists, so that the editor opens on their curves.
  void ShowEditor(bool shown);
  // The tree pane's selection changed: the curves follow on the next refresh.
  void MarkCurvesDirty();
  // Timer 7, the tree pane's core sink, the host watcher and the window's
  // core sink on or off together.
  void EnableRefresh(bool on);

  unsigned DirtyBits() const { return m_dirtyBits; }
  bool IsRefreshPending() const { return m_refreshPending; }
  bool IsRefreshRunning() const { return m_timer != 0; }
  bool IsTreeHidden() const { return m_treeHidden; }
  // The tree pane's width kept for when it shows (the splitter's position
  // while it shows).
  int SplitterPosition() const { return m_splitterPosition; }
  int BusyCount() const { return m_busyCount; }
  CMyCurveCtrl* GraphCtrl() const { return m_graph; }
  CMarloCurveEditorTreeDlg* TreePane() const { return m_treePane; }
  CMarloTreeCurveSplitter& TreeSplitter() { return m_treeSplitter; }
  CZVKRedToggleButton& AnimateButton() { return m_animateButton; }
  CMarloThemeBitmapButton& TreeButton() { return m_treeButton; }
  CMarloThemeBitmapButton& ZoomExtentsButton() { return m_zoomExtentsButton; }
  CMarloThemeBitmapButton& SelectModeButton() { return m_selectModeButton; }
  CMarloThemeBitmapButton& ZoomModeButton() { return m_zoomModeButton; }

  // ---- The refresh

  // Timer 7's work: once the window is visible and a refresh is pending,
  // rebuilds what the dirty bits name, then follows the document.
  void Refresh();
  // The curves of the rows selected in the tree pane.
  void RebuildCurves();
  // The graph's range from the UI document's timeline ticks, its position
  // from the current tick, the Animate button from the animate mode.
  void SyncWithDocument();
  // Check states, icons and enabled states of the buttons; tree pane and
  // splitter shown or hidden.
  void UpdateControls();
  // The column of buttons at the right edge, the graph beside it, the tree
  // pane at the left.
  void ArrangeControls();

  // ---- Editing (CMarloCurveEditorDlgEditing.cpp); the graph's hooks call these

  // A point drag begins; once a point moves, the selected rows' entities
  // are held, an undo record (8800) is opened and the document goes into
  // preview mode (NoteMovedCurve below).
  void BeginPointDrag();
  // Holds an entity handle of each selected row's entity, once per entity.
  void CollectDragEntities();
  // Deletes (commits) the held entity handles.
  void ReleaseDragEntities();
  // After each drag step: every curve moved since the last rebuild written
  // back, then the preview cache dropped and the scene refreshed.
  void ApplyMovedCurves();
  // The point drag ends: preview mode off, handles committed, record ended.
  void EndPointDrag();
  // The position cursor's drag begins, in its own undo record and preview.
  void BeginPositionDrag();
  // The cursor moved during its drag: the document's current tick follows.
  void ScrubToPosition(double position);
  // The cursor was let go: the current tick becomes the position rounded,
  // at most the range end.
  void EndPositionDrag(double position);
  // The first and last view change of a nesting: an undo record (8811) held
  // apart from a drag's record.
  void BeginViewUndoRecord();
  void EndViewUndoRecord();
  // The graph's range to the UI document's timeline ticks (change flags 64).
  void WriteTimelineRange();
  // Ends and frees the drag's (edit) undo record, when one is open.
  void EndEditUndoRecord();
  // The context menu at a client point of the graph (nothing without a
  // selected key).
  void ShowContextMenu(const POINT& clientPoint);
  // The selected keys' entities, properties and ticks to the keyframe editor.
  void OpenInKeyframeEditor();
  // One new record per entity with selected keys (ticks and property ids);
  // the caller deletes them.
  void CollectKeyframeSelection(XG_SimpleArray<CMarloKeyframeEditorDlg::CData*>& items);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg void OnDestroy();
  afx_msg void OnTreeButtonClicked();
  afx_msg void OnZoomExtentsClicked();
  afx_msg void OnSelectModeClicked();
  afx_msg void OnZoomModeClicked();
  afx_msg void OnAnimateClicked();
  DECLARE_MESSAGE_MAP()

 public:
  // ---- Core sink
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
  void OnSmoothScrubbingPositionChanged(const double& oldTick, const double& newTick) override;
  // Both sinks have this slot; either makes everything dirty.
  void OnDocumentChanged(const bool& setsMerged, const bool& undone) override;

  // ---- UI sink
  void OnUiDocumentDataChanged(CMarloUiDocument& before, CMarloUiDocument& now) override;
  void OnUiSettingsChanged(const CMarloUiSettings& previous) override;

  // ---- Host events
  // The host's one slot for the end of a command.
  void OnEndCommand(const COrvexCommand& command, const COrvexCommandContext& context,
                    int result) override;
  void OnCommandFinished(const COrvexCommand& command, const COrvexCommandContext& context,
                         int result);
  void GroupTableEvent(group_event event, const COrvexGroupTable& table, int group_index,
                       const XG_Group* old_group) override;

 private:
  void MarkAllDirty() { SetDirty(true, kDirtyAll); }
  // All dirty unless the entity's change is the editor's own (source 64).
  void MarkAllDirtyUnlessOwn(const UUID& entityId,
                             const Marlo2SDK::CMarloEntity::eEntityType& type);
  // The source of change of the entity's handle; false without a handle.
  [[nodiscard]] static bool SourceOfChange(const UUID& entityId,
                                           const Marlo2SDK::CMarloEntity::eEntityType& type,
                                           unsigned& source);
  void OnDocumentPropertiesChanged(const UUID& entityId,
                                   const Marlo2SDK::IMarloProperties& oldProperties,
                                   const Marlo2SDK::IMarloProperties& newProperties);
  void LoadDialogSettings();
  void SaveDialogSettings();
  void InitButtons();

  // Fields in the order of the window's model.
  CMarloTreeCurveSplitter m_treeSplitter;
  bool m_refreshPending = false;
  UINT_PTR m_timer = 0;
  // Owned; its window is made in OnInitDialog.
  CMyCurveCtrl* m_graph = nullptr;
  // Owned; made in OnInitDialog.
  CMarloCurveEditorTreeDlg* m_treePane = nullptr;
  // (The curve map and the moved-curve list are CMarloCurveEditorCurves'.)
  // Owned handles of the entities a point drag edits.
  XG_SimpleArray<Marlo2SDK::CMarloEntity*> m_dragEntities;
  // Owned; held during a point drag or a position drag.
  Marlo2SDK::CMarloDocument* m_editDocument = nullptr;
  // Owned; the record of a point drag, a position drag (8800).
  CMarloUndoRecordScope* m_editUndoRecord = nullptr;
  // Owned; the record of a nesting of view changes (8811), kept apart so a
  // view change during a drag neither ends nor loses the drag's record.
  CMarloUndoRecordScope* m_viewUndoRecord = nullptr;
  unsigned m_dirtyBits = 0;
  // Nonzero while the window itself changes the current tick or the
  // animate mode: their echoes are not followed.
  int m_busyCount = 0;
  CMarloThemeBitmapButton m_treeButton;         // 14093
  CMarloThemeBitmapButton m_zoomExtentsButton;  // 14095
  CMarloThemeBitmapButton m_selectModeButton;   // 14096
  CMarloThemeBitmapButton m_zoomModeButton;     // 14094
  CZVKRedToggleButton m_animateButton;          // 1192
  int m_splitterPosition = kDefaultSplitterPosition;
  bool m_treeHidden = false;
  // The editor was shown and its tree not rebuilt since.
  bool m_opening = false;

  // ---- Point drags that move nothing (CMarloCurveEditorDlgEditing.cpp)
  // The graph begins a point drag at the first mouse move but ends it only
  // when points moved, so a drag whose key stays put (snapped back to its
  // tick, held at a limit) would leave preview mode and the record open. The
  // drag's record, preview and handles are therefore opened by the first
  // moved point.
 public:
  // The moved point's curve is noted; the first of a drag opens the drag.
  void NoteMovedCurve(ZVKQvCurveCtrl::CBasePoint* point);
  // A point drag has begun and no point has moved yet.
  bool IsPointDragPending() const { return m_pointDragPending; }

 private:
  void OpenPointDrag();
  bool m_pointDragPending = false;
};
