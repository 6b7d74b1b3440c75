#pragma once

// The timeline window's control: the product's timeline layer with a back
// pointer to its window, to which it hands every gesture on the timeline the
// window acts on (the current tick, tick gestures of the wheel and the right
// button, slider drags, the slider's drawn position, the displayed range and
// the layout; the options menu and the marker and limit gestures below). It
// overrides nothing else; the window owns it.

#include "timeline/CMarloTimeline.h"

class CMarloTimelineDlg;

class CMarloTimelineCtrl : public CMarloTimeline {
 public:
  // The window stays the control's owner for the control's whole life.
  explicit CMarloTimelineCtrl(CMarloTimelineDlg* dialog);
  CMarloTimelineCtrl(const CMarloTimelineCtrl&) = delete;
  CMarloTimelineCtrl& operator=(const CMarloTimelineCtrl&) = delete;
  ~CMarloTimelineCtrl() override;

  CMarloTimelineDlg* Dialog() const { return m_dialog; }

  // ---- Hooks handed to the window

  // The window's SetCurrentTick, then the pending paint messages, so that
  // views and the control repaint while the slider moves.
  void OnCurrentTickChanged(int tick, int reason) override;
  // A wheel burst or a right-button drag: one transaction for the gesture.
  void OnViewChangeStarted() override;
  void OnViewChangeEnded() override;
  void OnSliderDragStarted(double tick) override;
  // The window's SetScrubTick, then the pending paint messages.
  void OnSliderDragged(double tick) override;
  void OnSliderDragEnded() override;
  // The window's VirtualSliderTick; every strip shows the same position.
  double VirtualSliderPosition(ZVKQvTimeline::CStrip* strip, double tick) override;
  void OnDisplayRangeChanged() override;
  // The window's RelayoutDockBar: the control's ideal height may differ.
  void OnLayoutChanged() override;
  // The window's items first, then the control's own.
  bool AppendOptionsMenu(CMenu* menu, int firstOwnerCommand, int unused, int tick) override;
  // The window's handling first, then the control's own.
  bool OnOptionsCommand(int command, int firstOwnerCommand, int tick) override;

  // ---- Marker and limit hooks: keyframe drags, deletions, copies, the
  // markers' menus and double clicks, entity loop ranges and the animation
  // limits (CMarloTimelineMarkerEditing.cpp holds the window's side).
  void OnTickMarkersMoveStarted(const ZVKQvTimeline::CMarkerArray& markers) override;
  // A drag step: the window's live move, preview and repaint.
  void OnTickMarkersMoving(const ZVKQvTimeline::CMarkerArray& markers) override;
  // The drop: the markers still stand at their old ticks, drawn at the new.
  void OnTickMarkersMoved(const ZVKQvTimeline::CMarkerArray& markers) override;
  // Dropped outside the strips.
  void OnTickMarkersDeleted(const ZVKQvTimeline::CMarkerArray& markers) override;
  void OnTickMarkersCopied(const ZVKQvTimeline::CMarkerArray& originals,
                           const ZVKQvTimeline::CMarkerArray& copies) override;
  void OnTickMarkersContextMenu(const ZVKQvTimeline::CMarkerArray& markers) override;
  void OnTickMarkersDoubleClicked(const ZVKQvTimeline::CMarkerArray& markers) override;
  void OnLimitMarkersMoved(const ZVKQvTimeline::CMarkerArray& markers) override;
  void OnLimitMarkersContextMenu(const ZVKQvTimeline::CMarkerArray& markers) override;
  void OnLimitMarkersDoubleClicked(const ZVKQvTimeline::CMarkerArray& markers) override;
  void OnLimitChanged(int which, int oldTick, int newTick) override;
  void OnLimitRangeDoubleClicked() override;
  void OnLimitDoubleClicked(int which, int tick) override;
  void OnLimitRangeContextMenu() override;
  void OnLimitContextMenu(int which, int tick) override;

 private:
  CMarloTimelineDlg* m_dialog;  // not owned
};
