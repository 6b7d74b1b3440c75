#pragma once

// The timeline window: the client dialog (template 125) of the timeline dock
// bar. It shows the timeline control and, below it, play and stop, the three
// transform-mode buttons with their X/Y/Z edits, IK, fit, the ticks edit and
// the Animate button on the right.
//
// Sink callbacks never redraw: they mark dirty bits, and timer 7 runs one
// deferred refresh every 100 ms while the window is active (its dock bar
// shown). Every change the window makes to the document runs in its edit
// transaction (one host undo record and one document handle, reused until
// ended) and tags what it changes with source of change 128; a re-entrance
// counter keeps the window's own echoes out.
//
// The window's parts live in five files: CMarloTimelineDlg.cpp (the window,
// its refresh, ticks and ranges), CMarloTimelinePlayback.cpp (playback),
// CMarloTimelineTransformEdits.cpp (the mode buttons and X/Y/Z edits),
// CMarloTimelineMarkerEditing.cpp (keyframe and limit marker gestures and
// menus) and CMarloTimelineOptionsMenu.cpp (the options menu).

#include <XG_SimpleArray.h>
#include <afx.h>

#include <cstdint>
#include <memory>

#include "CMarloEventSink.h"
#include "CZVKQv_OrvexUiDockBarDialog.h"
#include "CZVKRedToggleButton.h"
#include "controls/CMarloNumberEdits.h"
#include "controls/CMarloThemeBitmapButton.h"
#include "shared/CMarloUuidMap.h"
#include "shell/CMarloUiEventMachine.h"
#include "timeline/CMarloTimelineControls.h"

namespace Marlo2SDK {
class CMarloDocument;
class CMarloSmartObject;
}  // namespace Marlo2SDK

namespace ZVKQvTimeline {
class CMarker;
class CMarkerArray;
}  // namespace ZVKQvTimeline

class CMarloAddKeyframeMenu;
class CMarloTimelineCtrl;
class CMarloUndoRecordScope;
struct ZVKNumberEditOperation;

// What one play keeps between its steps (StartPlayback makes it on the
// stack; PlayStep reads and advances it).
struct CMarloPlayState {
  // Ticks per second.
  double speed = 0;
  // 0 forward, 1 backward, 2 ping-pong.
  int mode = 0;
  double currentTick = 0;
  double startTick = 0;
  double stopTick = 0;
  // GetTickCount of the last step taken, and at the end of the last timer
  // call.
  DWORD lastStepTime = 0;
  DWORD lastEndTime = 0;
};

class CMarloTimelineDlg : public CZVKQv_OrvexUiDockBarDialog,
                          public Marlo2SDK::CMarloEventSink,
                          public CMarloUiEventSink {
  DECLARE_DYNCREATE(CMarloTimelineDlg)

 public:
  static constexpr UINT kTemplateId = 125;
  // The deferred refresh's window timer and its period.
  static constexpr UINT_PTR kRefreshTimer = 7;
  static constexpr UINT kRefreshPeriod = 100;
  // The timeline control's child id.
  static constexpr UINT kTimelineCtrlId = 100;
  // Sent by the play button on a right-button press: the direction menu.
  static constexpr UINT kPlayDirectionMenuMessage = 0x900;
  // Source of change of the window's own commits and UI-document changes,
  // and that of the keyframe editor's value edits.
  static constexpr int kOwnSourceOfChange = 128;
  static constexpr int kKeyframeEditorSourceOfChange = 16;

  // Dirty bits: what the next deferred refresh rebuilds.
  enum : unsigned {
    kDirtyObjectStrip = 0x001,    // kind 1
    kDirtyViewStrip = 0x002,      // kind 2
    kDirtyDocumentStrip = 0x004,  // kind 6
    kDirtyLayerStrip = 0x008,     // kind 4
    kDirtyLightStrip = 0x010,     // kind 7
    kDirtyContentStrip = 0x020,   // kind 8
    kDirtyNamedViewStrip = 0x040, // kind 3
    kDirtyStrips = 0x07F,
    kDirtyLimitMarkers = 0x100,
    kDirtyFromDocument = 0x200,
    kDirtyTransformEdits = 0x400,
    kDirtyAll = 0xFFFF,
  };

  CMarloTimelineDlg();
  ~CMarloTimelineDlg() override;
  CMarloTimelineDlg(const CMarloTimelineDlg&) = delete;
  CMarloTimelineDlg& operator=(const CMarloTimelineDlg&) = delete;

  // ---- What other parts of the plug-in call

  // pending: mark the bits for the next refresh; false: forget every mark.
  void SetDirty(bool pending, unsigned bits);
  unsigned DirtyBits() const { return m_dirtyBits; }
  bool IsRefreshPending() const { return m_refreshPending; }
  // The control's current tick as a whole number.
  double CurrentTick();
  // The larger of the displayed end (rounded) and the animation limits' end:
  // the highest tick commands offer.
  int LastTick();
  void GetDisplayRange(double& start, double& end);
  // Sets the displayed start, then the displayed end.
  void SetDisplayRange(double start, double end);
  // The height the window wants at its current width (the dock bar's).
  int IdealHeight();
  bool IsCompactLayout() const { return m_compactLayout; }
  void SetCompactLayout(bool compact);
  CMarloTimelineCtrl* TimelineCtrl() const { return m_timeline; }

  // Called by the dock bar when it is shown or hidden: shown activates the
  // window with a full refresh; hidden deactivates it and ends animate mode.
  void OnDockBarShown(bool shown);
  // Runs the refresh timer and the core sink while active.
  void SetActive(bool active);
  // Timer 7's work: rebuilds what the dirty bits name, once.
  void DeferredRefresh();

  // ---- The control's hooks (CMarloTimelineCtrl forwards them here)
  // The current tick set by the person: written to the document in a 4122
  // record unless a transaction is open.
  void SetCurrentTick(int tick);
  void BeginTickGesture();
  void BeginSliderDrag();
  void SetScrubTick(double tick);
  void EndSliderDrag();
  double VirtualSliderTick(double tick);
  void OnDisplayRangeChanged();
  void RelayoutDockBar();

  // ---- The edit transaction
  // Begins one with the UI text as its undo name, unless one is open.
  void BeginTransaction(UINT textId);
  // Commits the document handle and ends the undo record.
  void EndTransaction();
  Marlo2SDK::CMarloDocument* TransactionDocument() const { return m_transactionDocument; }

  // ---- playback (CMarloTimelinePlayback.cpp)
  void OnStopButton();
  // Presses the play button and plays, unless it is pressed.
  void CheckPlayButton();
  // Releases the play button and pauses, unless it is released.
  void UncheckPlayButton();
  // One timer step; false ends playback.
  bool PlayStep(CMarloPlayState& state);
  void StartPlayback();
  void PausePlayback();
  void StopPlayback();
  CMarloThemeBitmapButtonStart& PlayButton() { return m_playButton; }
  CMarloThemeBitmapButton& StopButton() { return m_stopButton; }

  // ---- transform edits (CMarloTimelineTransformEdits.cpp)
  // Enables the mode buttons, labels and edits for the selection and
  // animate mode.
  void UpdateTransformControls();
  // Shows the selection's values of the mode at the current tick.
  void UpdateTransformEdits();
  // The X/Y/Z edit's change (axis 0, 1, 2): keys the selection; 1 after a
  // write, 0 to refuse.
  LRESULT WriteTransformValue(int axis, const ZVKNumberEditOperation& change, double value);
  // A drag, wheel or auto-repeat change of an X/Y/Z edit begins or ends.
  void BeginInteractiveEdit();
  void EndInteractiveEdit();

  // ---- Marker editing (CMarloTimelineMarkerEditing.cpp)
  // A keyframe drag runs from BeginKeyframeDrag to DropDraggedKeyframes (or
  // DeleteMarkedKeyframes) in one 4113 transaction with preview mode on: the
  // drag entities hold one handle per listed entity whose live moves are
  // thrown away at the drop, where only the final moves are committed, once
  // per entity. Markers are walked in the direction of the move (the largest
  // tick first to the right, the smallest first to the left), so that a
  // keyframe never lands on one that moves on next; a keyframe moved onto
  // another of its entity's is merged into it.
  void BeginKeyframeDrag(const ZVKQvTimeline::CMarkerArray& markers);
  void MoveDraggedKeyframes(const ZVKQvTimeline::CMarkerArray& markers);
  void DropDraggedKeyframes(const ZVKQvTimeline::CMarkerArray& markers);
  // Deletes the markers' keyframes at their old ticks; ends a drag.
  void DeleteMarkedKeyframes(const ZVKQvTimeline::CMarkerArray& markers);
  // After a copy drag: copies each source marker's keyframes (at its drop
  // tick) to the target marker's tick, paired by index, in a 4113 record.
  void CopyMarkedKeyframes(const ZVKQvTimeline::CMarkerArray& sources,
                           const ZVKQvTimeline::CMarkerArray& targets);
  // Delete, move, copy, open in the keyframe editor, and for one Object
  // marker the objects it lists to select.
  void ShowKeyframeMarkerMenu(const ZVKQvTimeline::CMarkerArray& markers);
  // One keyframe editor record per listed entity with the markers' ticks;
  // without any, the editor is only shown.
  void OpenMarkersInKeyframeEditor(const ZVKQvTimeline::CMarkerArray& markers);
  // Entity loop ranges from the Object and Light strips' limit markers.
  void SetEntityLimitTicks(const ZVKQvTimeline::CMarkerArray& markers);
  void ShowLimitMarkerMenu(const ZVKQvTimeline::CMarkerArray& markers);
  // The limit markers' menu as it is shown: its looping item is checked
  // while every entity of the markers' strips loops.
  void MakeLimitMarkerMenu(CMenu& menu, const ZVKQvTimeline::CMarkerArray& markers) const;
  void RunLoopingCommand();
  // The document's animation start (which 0) or stop (1); other values of
  // which change nothing but still refresh the scene.
  void SetAnimationLimitTick(int which, int tick);
  void RunAnimationLimitsCommand();
  void ShowAnimationLimitsMenu();
  // The animation limits' menu as it is shown: its looping item is checked
  // while the document loops.
  void MakeAnimationLimitsMenu(CMenu& menu) const;
  // Handles held while keyframe markers are dragged.
  std::uint64_t DragEntityCount() const { return m_dragEntities.Count(); }
  // ---- Options menu (CMarloTimelineOptionsMenu.cpp)
  // The window's items of the control's options menu, ids first .. first + 11,
  // then a fresh add-keyframe pop-up numbered from first + 12.
  void AddOptionsMenuItems(CMenu* menu, int first);
  // Carries out the chosen item (0 when the menu was dismissed) at the tick
  // under the cursor; then the add-keyframe pop-up keys its target when the
  // choice was one of its items, and is freed.
  void OnOptionsMenuCommand(int command, int first, int tick);
  // The add-keyframe pop-up of the options menu being shown; null otherwise.
  CMarloAddKeyframeMenu* AddKeyframeMenu() const { return m_addKeyframeMenu.get(); }

 private:
  struct AddKeyframeMenuDeleter {
    void operator()(CMarloAddKeyframeMenu* menu) const;
  };
  // Owned; made with each options menu, freed once its choice is handled.
  std::unique_ptr<CMarloAddKeyframeMenu, AddKeyframeMenuDeleter> m_addKeyframeMenu;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnAnimateClicked();
  afx_msg void OnControl1195Clicked();
  afx_msg void OnControl1196Clicked();
  afx_msg LRESULT OnRegisteredMessage(WPARAM wParam, LPARAM lParam);
  // ---- playback
  afx_msg void OnControl1193Clicked();
  afx_msg LRESULT OnMessage900(WPARAM wParam, LPARAM lParam);
  // ---- transform edits
  afx_msg void OnControl1045Clicked();
  afx_msg void OnControl1046Clicked();
  afx_msg void OnControl1047Clicked();
  DECLARE_MESSAGE_MAP()

  // ---- Core sink
  void OnEntityAnimated(const UUID& entityId,
                        const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnEntityConstraintsChanged(const UUID& entityId,
                                  const Marlo2SDK::IMarloConstraints& oldConstraints,
                                  const Marlo2SDK::IMarloConstraints& newConstraints,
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
  void OnAddOrvexEntity(COrvexDoc& doc, const UUID& entityId,
                        const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnDeleteOrvexEntity(COrvexDoc& doc, const UUID& entityId,
                           const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnEntitySelectionChanged(const Marlo2SDK::CMarloEntity::eEntityType& type) override;
  void OnActiveAnimationSetChanged(const Marlo2SDK::CMarloAnimations& oldSets,
                                   const Marlo2SDK::CMarloAnimations& newSets) override;
  void OnSmoothScrubbingPositionChanged(const double& oldTick, const double& newTick) override;
  void OnAppSettingsChanged(const Marlo2SDK::IMarloAppSettings& oldSettings) override;
  // Both sinks have this slot; the UI's fan-out of the same document change
  // marks nothing more than the core's.
  void OnDocumentChanged(const bool& setsMerged, const bool& undone) override;

  // ---- UI sink
  void OnKeyframeSelectionChanged(CMarloKeyframeSelectionStorage& storage) override;
  void OnUiDocumentDataChanged(CMarloUiDocument& before, CMarloUiDocument& now) override;
  void OnUiSettingsChanged(const CMarloUiSettings& previous) override;

 private:
  void Mark(unsigned bits);
  // Icons, pressed icons, tooltips, borders and the parent's background.
  void InitButtons();
  void Layout(int width);
  void UpdateFromDocument();
  // Shows a range read from the UI document without writing it back there.
  // A range beyond the control's ticks (more than the maximum tick either
  // side of 0) is shown clamped, an empty or inverted one as the default
  // 0 .. animation length − 1; either is said on the command line once for
  // each stored range.
  void ApplyStoredDisplayRange(double start, double end);
  // A number of ticks for the ticks edit, counted in doubles so that far
  // ends cannot overflow: at least 0, at most INT_MAX.
  static int TickCount(double ticks);
  void EnsureCurrentTickVisible();
  // Pushes the scene after a number-edit change (the frame of both edits).
  void RefreshSceneAfterEdit();
  // ---- playback
  void ExtendDisplayRangeToLimits();
  void EnablePlaybackLockedButtons(bool enable);

  // Fields in the order of the window's model.
  // 0 forward, 1 backward (ping-pong playback).
  int m_pingPongDirection = 0;
  bool m_refreshPending = false;
  // Only the control and the Animate button ("TimelineCompactMode").
  bool m_compactLayout = false;
  UINT_PTR m_refreshTimer = 0;
  CMarloThemeBitmapButton m_positionButton;  // 1045
  CMarloThemeBitmapButton m_rotationButton;  // 1046
  CMarloThemeBitmapButton m_scaleButton;     // 1047
  CMarloThemeBitmapButton m_stopButton;      // 1194
  CMarloThemeBitmapButtonStart m_playButton; // 1193
  CMarloThemeBitmapButton m_ikButton;        // 1195
  CMarloThemeBitmapButton m_fitButton;       // 1196
  CMarloTimelineRealNumberEdit m_xEdit;      // 1029
  CMarloTimelineRealNumberEdit m_yEdit;      // 1031
  CMarloTimelineRealNumberEdit m_zEdit;      // 1033
  CMarloIntegerNumberEdit m_ticksEdit;       // 1037
  CStatic m_ticksLabel;                      // 1036
  CStatic m_xLabel;                          // 1030
  CStatic m_yLabel;                          // 1032
  CStatic m_zLabel;                          // 1034
  CZVKRedToggleButton m_animateButton;       // 1192
  // Owned; made in OnCreate.
  CMarloTimelineCtrl* m_timeline = nullptr;
  int m_reentrance = 0;
  unsigned m_dirtyBits = 0;
  // The edit transaction: both owned, both null when none is open.
  Marlo2SDK::CMarloDocument* m_transactionDocument = nullptr;
  CMarloUndoRecordScope* m_transactionRecord = nullptr;
  bool m_refreshing = false;
  // Set while a range read from the UI document is shown.
  bool m_applyingStoredRange = false;
  // The stored range last said to be out of bounds.
  bool m_reportedStoredRange = false;
  double m_reportedStart = 0.0;
  double m_reportedEnd = 0.0;
  // Selected objects held during a slider drag or an interactive value
  // change; owned.
  XG_SimpleArray<Marlo2SDK::CMarloSmartObject*> m_transactionObjects;
  // ---- Marker editing
  // Entity id -> owned CMarloEntity handle, held during a keyframe drag.
  CMarloUuidMap m_dragEntities;
  // The dragged markers in walking order, kept between drag steps so that a
  // step allocates nothing.
  XG_SimpleArray<ZVKQvTimeline::CMarker*> m_walkOrder;
  // True when the strips of the limit markers list at least one entity and
  // every one of them loops.
  bool LimitMarkersLoop(const ZVKQvTimeline::CMarkerArray& markers) const;
  // Throws the drag entities' uncommitted changes away and deletes them.
  void DiscardDragEntities();
  // The markers in walking order for a move by the offset (its sign counts).
  const XG_SimpleArray<ZVKQvTimeline::CMarker*>& WalkOrder(
      const ZVKQvTimeline::CMarkerArray& markers, int offset);
};
