#include "timeline/CMarloTimelineCtrl.h"

#include "ZVKWindowHelpers.h"
#include "timeline/CMarloTimelineDlg.h"

CMarloTimelineCtrl::CMarloTimelineCtrl(CMarloTimelineDlg* dialog) : m_dialog(dialog) {}

CMarloTimelineCtrl::~CMarloTimelineCtrl() = default;

void CMarloTimelineCtrl::OnCurrentTickChanged(int tick, int /*reason*/) {
  m_dialog->SetCurrentTick(tick);
  ZVKPumpPaintMessages();
}

void CMarloTimelineCtrl::OnViewChangeStarted() { m_dialog->BeginTickGesture(); }

void CMarloTimelineCtrl::OnViewChangeEnded() { m_dialog->EndTransaction(); }

void CMarloTimelineCtrl::OnSliderDragStarted(double /*tick*/) { m_dialog->BeginSliderDrag(); }

void CMarloTimelineCtrl::OnSliderDragged(double tick) {
  m_dialog->SetScrubTick(tick);
  ZVKPumpPaintMessages();
}

void CMarloTimelineCtrl::OnSliderDragEnded() { m_dialog->EndSliderDrag(); }

double CMarloTimelineCtrl::VirtualSliderPosition(ZVKQvTimeline::CStrip* /*strip*/, double tick) {
  return m_dialog->VirtualSliderTick(tick);
}

void CMarloTimelineCtrl::OnDisplayRangeChanged() { m_dialog->OnDisplayRangeChanged(); }

void CMarloTimelineCtrl::OnLayoutChanged() { m_dialog->RelayoutDockBar(); }

bool CMarloTimelineCtrl::AppendOptionsMenu(CMenu* menu, int firstOwnerCommand, int unused,
                                           int tick) {
  if (menu != nullptr) m_dialog->AddOptionsMenuItems(menu, firstOwnerCommand);
  return ZVKQvTimeline::CTimeline::AppendOptionsMenu(menu, firstOwnerCommand, unused, tick);
}

bool CMarloTimelineCtrl::OnOptionsCommand(int command, int firstOwnerCommand, int tick) {
  m_dialog->OnOptionsMenuCommand(command, firstOwnerCommand, tick);
  return ZVKQvTimeline::CTimeline::OnOptionsCommand(command, firstOwnerCommand, tick);
}
