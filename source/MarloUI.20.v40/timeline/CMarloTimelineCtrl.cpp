/*
 * Forwards the timeline control's gestures to the dialog, which does the actual work. The hooks
 * mostly translate: they drop arguments the dialog has no use for, and several gestures can end in
 * the same dialog call. Gestures with a duration come as a start, steps and an end, and the dialog
 * relies on getting them in that order. The dialog pointer is used without a test, so it must be
 * valid whenever a hook can run.
 */
#include "timeline/CMarloTimelineCtrl.h"

#include "ZVKWindowHelpers.h"
#include "timeline/CMarloTimelineDlg.h"

CMarloTimelineCtrl::CMarloTimelineCtrl(CMarloTimelineDlg* dialog) : m_dialog(dialog) {}

CMarloTimelineCtrl::~CMarloTimelineCtrl() = default;

void CMarloTimelineCtrl::OnCurrentTickChanged(int tick, int /*reason*/) {
  m_dialog->SetCurrentTick(tick);
  // Windows delivers paint messages only when nothing else is waiting, so a stream of mouse moves
  // would otherwise hold back the repaint.
  ZVKPumpPaintMessages();
}

void CMarloTimelineCtrl::OnViewChangeStarted() { m_dialog->BeginTickGesture(); }

// Closes what BeginTickGesture opened, so the two hooks must stay paired.
void CMarloTimelineCtrl::OnViewChangeEnded() { m_dialog->EndTransaction(); }

void CMarloTimelineCtrl::OnSliderDragStarted(double /*tick*/) { m_dialog->BeginSliderDrag(); }

void CMarloTimelineCtrl::OnSliderDragged(double tick) {
  // The tick stays a double here, so the slider can stand between two whole ticks, unlike in
  // OnCurrentTickChanged.
  m_dialog->SetScrubTick(tick);
  ZVKPumpPaintMessages();
}

void CMarloTimelineCtrl::OnSliderDragEnded() { m_dialog->EndSliderDrag(); }

double CMarloTimelineCtrl::VirtualSliderPosition(ZVKQvTimeline::CStrip* /*strip*/, double tick) {
  return m_dialog->VirtualSliderTick(tick);
}

void CMarloTimelineCtrl::OnDisplayRangeChanged() { m_dialog->OnDisplayRangeChanged(); }

void CMarloTimelineCtrl::OnLayoutChanged() { m_dialog->RelayoutDockBar(); }

// ---- Marker and limit hooks

void CMarloTimelineCtrl::OnTickMarkersMoveStarted(const ZVKQvTimeline::CMarkerArray& markers) {
  // First of three calls for one drag: this one, then MoveDraggedKeyframes for the steps, then
  // DropDraggedKeyframes.
  m_dialog->BeginKeyframeDrag(markers);
}

void CMarloTimelineCtrl::OnTickMarkersMoving(const ZVKQvTimeline::CMarkerArray& markers) {
  m_dialog->MoveDraggedKeyframes(markers);
}

void CMarloTimelineCtrl::OnTickMarkersMoved(const ZVKQvTimeline::CMarkerArray& markers) {
  m_dialog->DropDraggedKeyframes(markers);
}

void CMarloTimelineCtrl::OnTickMarkersDeleted(const ZVKQvTimeline::CMarkerArray& markers) {
  m_dialog->DeleteMarkedKeyframes(markers);
}

void CMarloTimelineCtrl::OnTickMarkersCopied(const ZVKQvTimeline::CMarkerArray& originals,
                                             const ZVKQvTimeline::CMarkerArray& copies) {
  m_dialog->CopyMarkedKeyframes(originals, copies);
}

void CMarloTimelineCtrl::OnTickMarkersContextMenu(const ZVKQvTimeline::CMarkerArray& markers) {
  m_dialog->ShowKeyframeMarkerMenu(markers);
}

void CMarloTimelineCtrl::OnTickMarkersDoubleClicked(const ZVKQvTimeline::CMarkerArray& markers) {
  m_dialog->OpenMarkersInKeyframeEditor(markers);
}

void CMarloTimelineCtrl::OnLimitMarkersMoved(const ZVKQvTimeline::CMarkerArray& markers) {
  m_dialog->SetEntityLimitTicks(markers);
}

void CMarloTimelineCtrl::OnLimitMarkersContextMenu(const ZVKQvTimeline::CMarkerArray& markers) {
  m_dialog->ShowLimitMarkerMenu(markers);
}

void CMarloTimelineCtrl::OnLimitMarkersDoubleClicked(const ZVKQvTimeline::CMarkerArray&) {
  // The command takes no markers, so it is the same whichever limit marker was clicked.
  m_dialog->RunLoopingCommand();
}

void CMarloTimelineCtrl::OnLimitChanged(int which, int /*oldTick*/, int newTick) {
  m_dialog->SetAnimationLimitTick(which, newTick);
}

void CMarloTimelineCtrl::OnLimitRangeDoubleClicked() { m_dialog->RunAnimationLimitsCommand(); }

void CMarloTimelineCtrl::OnLimitDoubleClicked(int /*which*/, int /*tick*/) {
  // A single limit and the range between the limits lead to the same command; the context menus
  // below are shared in the same way.
  m_dialog->RunAnimationLimitsCommand();
}

void CMarloTimelineCtrl::OnLimitRangeContextMenu() { m_dialog->ShowAnimationLimitsMenu(); }

void CMarloTimelineCtrl::OnLimitContextMenu(int /*which*/, int /*tick*/) {
  m_dialog->ShowAnimationLimitsMenu();
}

bool CMarloTimelineCtrl::AppendOptionsMenu(CMenu* menu, int firstOwnerCommand, int unused,
                                           int tick) {
  // Without a menu the dialog adds nothing, but the base class is still called and its result
  // returned.
  if (menu != nullptr) m_dialog->AddOptionsMenuItems(menu, firstOwnerCommand);
  return ZVKQvTimeline::CTimeline::AppendOptionsMenu(menu, firstOwnerCommand, unused, tick);
}

bool CMarloTimelineCtrl::OnOptionsCommand(int command, int firstOwnerCommand, int tick) {
  // Both the dialog and the base class see every command; the returned result is the base class's
  // alone.
  m_dialog->OnOptionsMenuCommand(command, firstOwnerCommand, tick);
  return ZVKQvTimeline::CTimeline::OnOptionsCommand(command, firstOwnerCommand, tick);
}
