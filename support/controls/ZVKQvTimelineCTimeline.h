#pragma once

// The timeline control: a window that shows a horizontal axis of ticks and
// lets the user read and change a current tick, a pair of animation limits
// and rows (strips) of markers that stand at ticks. From the top: the slider
// band (19 pixels), the ruler band with the limits (11 pixels), the strips
// area. In horizontal-scroll mode the bands and the grid go and each strip's
// tick markers stand side by side as boxes with their numbers.
//
// The control knows nothing of documents. It reports everything through its
// virtual operations (the hooks), whose defaults do nothing; an owner derives
// from it and overrides them. Every hook is called on the control itself.
//
// Ticks: the displayed range and the current tick are doubles (the current
// tick holds a fraction only during a smooth slider drag); the limits and the
// markers' ticks are ints. The current tick and the display bounds never go
// above the maximum tick, 100000.
//
// Ownership: the control owns its strips, a strip its markers. The owner
// calls DeleteAllStrips itself before it destroys the control, while its
// OnMarkerDeleting is still in force; whatever is left the control's
// destructor deletes, reporting to its own (empty) hook.
//
// Until Create has run, every operation skips its window work (redraws,
// measuring) and the selection rectangle stays empty; a marker's rectangle
// needs the window. Where things lie is the arithmetic of
// ZVKQvTimelineLayout.h over the control's own fields; painting lives in
// ZVKQvTimelinePaint.cpp; the mouse, keys, wheel, timers, the options menu
// and the tick entry box in ZVKQvTimelineInput.cpp.

#include <afx.h>

#include "CZVKString.h"
#include "XG_SimpleArray.h"
#include "ZVKQvTimelineCMarkerArray.h"
#include "ZVKQvTimelineLayout.h"

class CMenu;

namespace ZVKQvTimeline {

class CMarker;
class CPopUpEdit;
class CStrip;
class CTickMarker;

class CTimeline : public CWnd {
 public:
  // Reasons of OnCurrentTickChanged.
  enum TickReason : int {
    kReasonStep = 0,         // a step of the slider buttons or a press beside the slider
    kReasonSet = 1,          // a setter asked to notify: a typed tick, a slider end click
    kReasonDragMoved = 2,    // a slider drag ended on another tick than it began
    kReasonDragSnapped = 3,  // a slider drag ended where it began, or SnapCurrentTick
  };
  // The options menu's commands (OnOptionsCommand).
  enum OptionsCommand : int {
    kShowFrameNumbersCommand = 5000,
    kSmoothScrubbingCommand = 5001,
    kResetHorizontalPositionCommand = 5002,
  };
  // The scroll bar's child id (horizontal-scroll mode).
  static constexpr UINT kScrollBarId = 100;

  CTimeline();
  // Deletes the remaining strips (reporting to this class's hooks, the
  // owner's being gone), then releases the font, the scroll bar and the window.
  ~CTimeline() override;

  // Registers the window class, reads the two settings (ReadSettings),
  // creates the window and its hidden scroll bar and lays the rows out.
  // True when the window was created.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // ---- Owner's settings: written directly; the control reads them when it
  // next paints or handles input.

  COLORREF m_backgroundColor = 0xD2D2D2;
  COLORREF m_sliderBandColor = 0xD2D2D2;
  COLORREF m_animateBandColor = 0x0000AD;
  // Also the colour of the limits bar's handles.
  COLORREF m_rulerColor = 0xAA9A87;
  // Fractional ticks while the slider is dragged; replaced by the stored
  // setting in Create, toggled by the options menu, never written back.
  bool m_smoothSlider = false;
  // Set while the animation plays.
  bool m_playing = false;
  // Set around work that auto-repeat must not interrupt.
  bool m_busy = false;
  // A dragged tick marker at tick 0 leaves a copy behind.
  bool m_copyMarkersAtTickZero = false;
  // The limits cannot be dragged as a whole.
  bool m_noRangeDrag = false;
  // Set by the owner while it pushes a scrub position itself; the control
  // never reads it.
  bool m_scrubPushing = false;

  // ---- Strips

  // A new strip with that UUID (another strip may have it too), given the
  // next row key; appended, then a redraw.
  CStrip* AddStrip(const UUID& uuid);
  // The first strip with the UUID, or null.
  CStrip* FindStrip(const UUID& uuid) const;
  int StripCount() const { return m_strips.Count(); }
  // Null for an index outside 0 .. StripCount() - 1.
  CStrip* GetStrip(int index) const;
  // Destroys every strip with its markers (each marker reports
  // OnMarkerDeleting) and empties the list.
  void DeleteAllStrips();

  // ---- Markers

  // The tick marker at the tick in the first strip with the UUID, or null.
  CTickMarker* FindTickMarker(int tick, const UUID& uuid) const;
  // Appends, strip after strip, the markers of the kinds (MarkerKinds) that
  // pass the filter (MarkerFilter); true when anything was appended.
  bool GetMarkers(int filter, CMarkerArray& markers, int kinds) const;
  // Selects or deselects the tick marker at the tick in the strip; a disabled
  // marker is left alone. False only when there is no such marker. Reports
  // nothing to the owner.
  bool SelectMarker(int tick, const UUID& uuid, bool select);
  // The same for every marker of the kinds in every strip whose own enabled
  // flag is set. Reports nothing to the owner.
  void SelectMarkers(bool select, int kinds);
  // Deselects every tick marker, then every limit marker, whose own enabled
  // flag is set (a disabled one keeps its selection). When a tick marker
  // changed, OnTickMarkerSelectionChanged once with all tick markers of all
  // strips; when a limit marker changed, OnLimitMarkerSelectionChanged with
  // all limit markers. No change, no hook.
  void DeselectAllMarkers();

  // ---- Displayed range (ticks)

  // Both bounds. An end above the maximum tick shows the last ticks up to
  // the maximum at the current display width, whatever start was asked.
  // Each bound is stored only when it differs by 1e-10 or more; when one
  // changed: OnDisplayRangeChanged, UpdateSelectionRect, a redraw, and the
  // thread's pending paint messages are dispatched at once. Start below end
  // is the caller's to keep.
  void SetDisplayRange(double start, double end);
  void GetDisplayRange(double& start, double& end) const {
    start = m_displayStart;
    end = m_displayEnd;
  }
  // One bound, capped at the maximum tick; when it differs by 1e-10 or
  // more: stored, OnDisplayRangeChanged, UpdateSelectionRect, a redraw (no
  // paint dispatch). True.
  bool SetDisplayStart(double start);
  bool SetDisplayEnd(double end);
  double MaximumTick() const { return m_maximumTick; }

  // After a wheel zoom step or a pan: the current tick becomes whole, with
  // OnCurrentTickChanged (tick, 3). It is rounded up from 0.95 (truncate
  // (t + 0.95)) only when it moved more than 0.1 from the pan start tick and
  // lies in the left half of the range; otherwise truncated.
  void SnapCurrentTick();

  // ---- Modes

  bool ShowsFrameNumbers() const { return m_showFrameNumbers; }
  // Stores the flag, writes "ShowFrameNumbers" (1 or 0) under
  // RegistryKeyPath in HKEY_CURRENT_USER (a failed write is ignored) and
  // redraws.
  void SetShowFrameNumbers(bool show);
  bool IsCompactMode() const { return m_compact; }
  // On a change: OnLayoutChanged, then Relayout.
  void SetCompactMode(bool compact);
  bool IsLoopMode() const { return m_loopMode; }
  // Stored for the owner, drawn by nothing; on a change OnLayoutChanged,
  // then Relayout.
  void SetLoopMode(bool loop);

  // ---- Layout

  // Gives each strip that has something to draw its row (strips of one row
  // key share a row, rows in key order), then the row height, then the
  // selection rectangle. Nothing while the window does not exist.
  void Relayout();
  // The window height (for a window width) at which all rows fit; without
  // a window the width is taken as the client width.
  int GetIdealHeight(int width);
  // The bounding box of the selected markers that count as visible and
  // enabled, 3 pixels larger on every side, then a redraw. Nothing in
  // horizontal-scroll mode; emptied while there is no window (nothing to
  // measure in).
  void UpdateSelectionRect();
  const CRect& SelectionRect() const { return m_selectionRect; }
  // The view changes (wheel zoom bursts, pans) running now.
  int ViewChangeCount() const { return m_viewChangeCount; }

  // ---- Older names the timeline windows call; each forwards to the
  // operation that does the work (an override of that one runs).

  bool SetCurrentTickAsDouble(double tick, bool notify) {
    return SetCurrentTickExact(tick, notify);
  }
  void SetHorizontalScrollMode(bool scrollMode) { SetScrollMode(scrollMode); }

  // ---- Painting (ZVKQvTimelinePaint.cpp)
  //
  // The geometry that painting, hit testing and the markers share: the
  // layout functions over this control's fields. Whatever is in pixels
  // needs the window.

  // The state the layout functions take.
  LayoutFlags GetLayoutFlags() const;
  DisplayRange GetDisplayRangeOfLayout() const {
    return DisplayRange{m_displayStart, m_displayEnd};
  }
  CRect GetClientRectOfLayout() const;
  // The client rectangle below the bands; all of it in horizontal-scroll mode.
  CRect GetMarkerAreaRect() const;
  // A tick's x from the strips area's left edge, and back.
  int TickToX(double tick) const;
  double XToTick(double x) const;
  // Pixels of one strip row, set by Relayout.
  double RowHeight() const { return m_rowHeight; }
  // Horizontal-scroll mode: the union of the rectangles of every marker that
  // counts as visible and enabled.
  void GetContentRect(CRect& rect) const;
  // Horizontal-scroll mode with the scroll bar made: hides the bar (position
  // 0) and answers false when the content fits the page width; otherwise
  // sets range and page, puts the bar along the bottom, shows it, true.
  bool UpdateScrollBar(int pageWidth);
  // A dragged marker leaves a copy at its old tick: it can be copied, and
  // the copy key is held or the owner copies markers at tick 0 and it
  // stands there. Painting shows the copy; the drop makes it.
  bool IsCopyDrag(const CMarker* marker) const;
  // Dragged markers are outside the control (tick markers will be deleted).
  bool IsDragOutCursorShown() const { return m_dragOutCursorShown; }

 protected:
  afx_msg void OnPaint();
  // Never erases: painting covers every pixel, off screen.
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* scrollBar);
  // One map for painting and input.
  DECLARE_MESSAGE_MAP()

 private:
  // Row assignment over the strips in row-key order; the number of rows
  // (at least 1). Stores the row indices only when asked.
  int AssignStripRows(bool store);
  void DrawSliderBand(CDC& dc);
  void DrawMarkerArea(Gdiplus::Graphics& graphics);
  void DrawGrid(CDC& dc);
  void DrawRuler(Gdiplus::Graphics& graphics);
  void DrawLimitHandle(Gdiplus::Graphics& graphics, bool endHandle, int tickX, int rulerTop);
  void DrawSelectionBand(Gdiplus::Graphics& graphics);
  void DrawCopyBadge(CDC& dc);
  void DrawTickLabel(CDC& dc, int tick, int alignment);
  // The number of a major grid tick at column x (Layout::FrameNumberRect).
  void DrawFrameNumber(CDC& dc, int tick, int x, const CRect& client);
  void DrawHatched(CDC& dc, const CRect& rect, COLORREF color);
  void DrawCurrentTickIndicator(Gdiplus::Graphics& graphics);

 public:
  // ---- Input (ZVKQvTimelineInput.cpp)
  //
  // The mouse, the keys and the wheel; the timers 2 (auto-repeat of the
  // slider's buttons and of a press beside the slider, auto-scroll while
  // markers are dragged) and 3 (the end of a wheel zoom burst, 600 ms after
  // the last notch); the options menu and the tick entry box.

  // Timers of the control window.
  static constexpr UINT_PTR kRepeatTimer = 2;
  static constexpr UINT_PTR kWheelBurstTimer = 3;

  // The code (Layout::HitCode) of the part under a client point: the
  // slider's parts in the order 16, 64, 1, 128, 32, then the band beside the
  // slider (256 left of its centre part, 512 from it on), the ruler, the rest
  // of the client rectangle; 0 outside it.
  unsigned int HitTest(CPoint point);
  // Over the ruler: 64 in the leftmost 14 columns of the limits range, else
  // 128 in its rightmost 14, else 192 in it; 0 outside it.
  int HitTestLimits(CPoint point);
  // The tick entry box over the slider's centre part, showing the current
  // tick and taking the focus; made on first use.
  void ShowPopUpEdit();
  // The box, or null before its first use.
  CPopUpEdit* PopUpEdit() const { return m_popUpEdit; }
  // The selection a click on the marker gives: without Ctrl the marker
  // becomes the only selected one (unless it already is selected); with Ctrl
  // it toggles. A change reports the marker's NotifySelection.
  void ClickSelect(CMarker* marker);
  // The drag-out cursor on or off: showing it keeps the cursor it replaces,
  // which comes back when it goes.
  void SetDragOutCursor(bool show);
  // While markers are dragged, Ctrl held: dropped tick markers leave copies.
  bool IsCopyKeyHeld() const { return m_copyKeyHeld; }
  // The gesture under way.
  int PressHit() const { return m_pressHit; }
  bool IsSliderDragging() const { return m_sliderDragging; }
  bool IsBandSelecting() const { return m_bandSelecting; }
  bool IsPanActive() const { return m_panActive; }
  // While a limit drag runs: 64 the start handle, 128 the end, 192 both.
  int LimitDragPart() const { return m_limitDragPart; }
  // Milliseconds between auto-scroll steps of a marker drag.
  int AutoScrollInterval() const { return m_autoScrollInterval; }

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint);
  // Timer 3 ends a wheel burst; while the owner is busy every other timer is
  // ignored; timer 2 runs RepeatStep. An owner that handles WM_TIMER itself
  // calls this first.
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnSetFocus(CWnd* oldWindow);
  afx_msg void OnKillFocus(CWnd* newWindow);

  // The right-button options menu at a client point: the control's items
  // and the owner's (AppendOptionsMenu), then OnOptionsCommand with the
  // choice (0 when dismissed).
  void ShowOptionsMenu(CPoint point);

 private:
  // The slider's mapping, for the client rectangle as it is now.
  double SliderXToTick(double x, bool unclamped) const;
  // One step of the auto-repeat for a press hit (also once at the release);
  // the milliseconds to the next step, 0 for none.
  UINT RepeatStep(int pressHit);
  // After a step of a slider button: the pointer follows the slider when it
  // would still be on the same button.
  void KeepCursorOnSlider(double oldTick, double newTick);
  // While markers are dragged beyond the strips area, the range scrolls 3 %
  // toward the pointer; the interval shortens while it keeps scrolling.
  void AutoScroll();
  // A pan that reaches the window's edge wraps the pointer to the other side.
  void WrapCursor();
  // The pan or zoom cursor while the right button is down (Ctrl: zoom);
  // true when one was set.
  bool UpdateRightDragCursor();
  // The mouse-move steps of the gestures.
  void MoveSelectionBand(CPoint point);
  void MovePan(CPoint point);
  // A zoom's new range about the share of the width at the pointer: false
  // when the range is to stay (fewer than 2 ticks, or as wide as it goes
  // already); a range wider than the maximum tick is narrowed to it, so that
  // zooming out ends where every tick is on show.
  bool BoundZoom(double share, double& start, double& end) const;
  void MoveMarkers(CPoint point, double delta);
  // The release of dragged markers: deleted when dragged out, else moved,
  // replacing what stands there, and copied with the copy key.
  void DropMovingMarkers();
  static bool IsCtrlDown();

 public:
  // ---- Virtual operations, in slot order after those of CWnd

  // The current tick truncated toward zero.
  virtual int CurrentTickInt();
  // A negative tick is taken as 0; then SetCurrentTickExact (this virtual);
  // then the displayed range moves by whole ticks, just far enough that the
  // tick (before any clamp to the maximum) is the first or the last visible
  // one. True.
  virtual bool SetCurrentTick(int tick, bool notify);
  virtual double CurrentTick();
  // Clamps to 0 .. maximum tick; nothing when it equals the current tick
  // exactly; else stores, redraws, and with notify OnCurrentTickChanged
  // (truncated tick, 1). True.
  virtual bool SetCurrentTickExact(double tick, bool notify);
  // The cursor shown while dragged markers are outside the control.
  virtual HCURSOR DragOutCursor() = 0;
  // Display start (end) rounded half away from zero.
  virtual int DisplayStartInt();
  virtual bool SetDisplayStartInt(int start);
  virtual int DisplayEndInt();
  virtual bool SetDisplayEndInt(int end);
  virtual double DisplayWidth();
  virtual int LimitEnd();
  virtual bool IsAnimateMode();
  // Stores, redraws.
  virtual void SetAnimateMode(bool animate);
  virtual void GetLimits(int& start, int& end);
  // False, changing nothing, when start >= end; else stores both (a redraw
  // when either changed) and true. No hook.
  virtual bool SetLimits(int start, int end);
  virtual bool ShowsSelectionTicks();
  // Redraws on a change.
  virtual void SetShowSelectionTicks(bool show);
  virtual bool ShowsRuler();
  // On a change: OnLayoutChanged, then Relayout.
  virtual void SetShowRuler(bool show);
  virtual bool ShowsSlider();
  // On a change: OnLayoutChanged, then Relayout.
  virtual void SetShowSlider(bool show);
  virtual bool IsScrollMode();
  // Stores only; the owner switches it right after creation.
  virtual void SetScrollMode(bool scrollMode);
  virtual int ScrollOffset();
  // Pixels; a negative offset is taken as 0. On a change: stored,
  // UpdateSelectionRect.
  virtual void SetScrollOffset(int offset);
  // The options menu's captions: 0 "Show Frame &Numbers", 1 "&Smooth
  // Scrubbing", 2 "&Reset Horizontal Position", else "??Timeline??".
  virtual CZVKString OptionsMenuText(int index);
  // Appends the control's items to the menu: in timeline mode 5000 "Show
  // Frame &Numbers" and 5001 "&Smooth Scrubbing", each checked while on; in
  // horizontal-scroll mode 5002 "&Reset Horizontal Position" alone. False,
  // appending nothing, without a menu.
  virtual bool AppendOptionsMenu(CMenu* menu, int firstOwnerCommand, int unused, int tick);
  // Carries out 5000 (frame numbers on or off, stored), 5001 (smooth slider
  // on or off, not stored) and 5002 (scroll offset 0, UpdateSelectionRect)
  // and answers true; false for any other command, which it leaves alone.
  virtual bool OnOptionsCommand(int command, int firstOwnerCommand, int tick);
  // Where a strip shows its slider indicator for a tick; the tick itself.
  virtual double VirtualSliderPosition(CStrip* strip, double tick);
  // "Software\Tarrow\Marlo\Version 2.0", under HKEY_CURRENT_USER.
  virtual CZVKString RegistryKeyPath();
  virtual void OnTickMarkersMoveStarted(const CMarkerArray& markers);
  virtual void OnTickMarkersMoving(const CMarkerArray& markers);
  virtual void OnTickMarkersMoved(const CMarkerArray& markers);
  virtual void OnTickMarkersDeleted(const CMarkerArray& markers);
  virtual void OnTickMarkerSelectionChanged(const CMarkerArray& markers);
  virtual void OnTickMarkersContextMenu(const CMarkerArray& markers);
  virtual void OnTickMarkersDoubleClicked(const CMarkerArray& markers);
  virtual void OnTickMarkersCopied(const CMarkerArray& originals, const CMarkerArray& copies);
  // Every marker that is destroyed calls this first, still whole.
  virtual void OnMarkerDeleting(CMarker* marker);
  // Redraws the whole control.
  virtual void OnStripChanged(CStrip* strip);
  // Five layout hooks; each re-lays the rows out. The control itself calls
  // only OnStripCleared (after RemoveTickMarkers); the others are there for
  // owners that change a strip's rows behind the control's back.
  virtual void OnStripAdded(CStrip* strip);
  virtual void OnStripRemoved(CStrip* strip);
  virtual void OnStripRowChanged(CStrip* strip);
  virtual void OnStripCleared(CStrip* strip);
  virtual void OnStripShown(CStrip* strip);
  virtual void OnLimitMarkersShown(CStrip* strip, bool shown);
  virtual void OnLimitMarkersMoveStarted(const CMarkerArray& markers);
  virtual void OnLimitMarkersMoving(const CMarkerArray& markers);
  virtual void OnLimitMarkersMoved(const CMarkerArray& markers);
  virtual void OnLimitMarkerSelectionChanged(const CMarkerArray& markers);
  virtual void OnLimitMarkersContextMenu(const CMarkerArray& markers);
  virtual void OnLimitMarkersDoubleClicked(const CMarkerArray& markers);
  virtual void OnLimitRangeDoubleClicked();
  // which: 0 the start, 1 the end.
  virtual void OnLimitDoubleClicked(int which, int tick);
  virtual void OnLimitChanged(int which, int oldTick, int newTick);
  virtual void OnLimitRangeContextMenu();
  virtual void OnLimitContextMenu(int which, int tick);
  virtual void OnSliderDragStarted(double tick);
  virtual void OnSliderDragged(double tick);
  virtual void OnSliderDragEnded();
  // reason: TickReason.
  virtual void OnCurrentTickChanged(int tick, int reason);
  virtual void OnEmptyDoubleClick();
  virtual void OnViewChangeStarted();
  virtual void OnDisplayRangeChanged();
  virtual void OnViewChangeEnded();
  virtual void OnLayoutChanged();
  // The cursors of a right-button pan and zoom; null leaves the cursor alone.
  virtual HCURSOR PanCursor();
  virtual HCURSOR ZoomCursor();

 protected:
  // Reads "ShowFrameNumbers" and "SmoothSlider" under RegistryKeyPath; each
  // flag becomes (value == 1). A missing value is written with 1 and read
  // as 1; registry failures keep the defaults.
  void ReadSettings();
  // A wheel zoom burst or a pan begins (ends): the count goes up (down);
  // OnViewChangeStarted when it leaves 0, OnViewChangeEnded when it returns
  // to 0. An end without a beginning is a broken rule.
  void BeginViewChange();
  void EndViewChange();
  // Invalidates the whole client area; nothing without a window.
  void Redraw();

 private:
  // Moves the range by whole ticks (SetDisplayRange).
  void ShiftDisplayRange(int ticks);

  // Fields in the order of the model; the owner's settings are above.
  int m_limitDragPart = 0;
  XG_SimpleArray<CStrip*> m_strips;  // owned
  CScrollBar m_scrollBar;
  int m_pressHit = 0;
  // The tick entry box, made on first use; owned.
  CPopUpEdit* m_popUpEdit = nullptr;
  int m_limitStart = 0;
  int m_limitEnd = 99;
  int m_sliderStartTick = 0;
  double m_maximumTick = 100000.0;
  double m_draggedLimitStart = 0;
  double m_draggedLimitEnd = 0;
  double m_displayEnd = 99.0;
  double m_displayStart = 0.0;
  double m_rowHeight = 0;
  double m_pointerTick = 0;
  double m_currentTick = 0.0;
  // The initial current tick until the first pan.
  double m_panStartTick = 0.0;
  double m_lastDraggedTick = 0;
  double m_zoomAnchorTick = 0;
  CPoint m_pressPoint{0, 0};
  CPoint m_bandAnchorPoint{0, 0};
  CPoint m_lastPanPoint{0, 0};
  CRect m_selectionRect{0, 0, 0, 0};
  HCURSOR m_savedCursor = nullptr;
  CFont m_font;
  int m_stripCounter = 0;
  int m_autoScrollInterval = 100;
  int m_scrollOffset = 0;
  int m_viewChangeCount = 0;
  bool m_wheelBurst = false;
  bool m_compact = false;
  bool m_rulerShown = true;
  bool m_sliderShown = true;
  bool m_selectionTicksShown = true;
  bool m_scrollMode = false;
  bool m_leftButtonDown = false;
  bool m_rightButtonDown = false;
  bool m_panPending = false;
  bool m_panActive = false;
  bool m_markersMoving = false;
  bool m_dragOutCursorShown = false;
  bool m_copyKeyHeld = false;
  bool m_sliderDragging = false;
  bool m_animateMode = false;
  bool m_bandSelecting = false;
  bool m_showFrameNumbers = true;
  bool m_loopMode = false;
};

}  // namespace ZVKQvTimeline
