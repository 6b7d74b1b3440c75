/*
 * Holds the state that both kinds of marker share and turns a change of it into calls on the strip
 * and the control. A changed tick or visibility goes through ReportChange, which marks the strip's
 * labels stale before the control hears of it; a changed selection goes to the control directly.
 * Dragging works on a position of its own: SyncPosition starts it at the tick, MoveBy shifts it,
 * and the stored tick stays as it is until SetTick.
 */
#include "ZVKQvTimelineCMarker.h"

#include "ZVKHelpers.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTimeline.h"

namespace ZVKQvTimeline {

CMarker::CMarker(CStrip* strip, int tick) : m_strip(strip), m_tick(tick) {}

CMarker::~CMarker() = default;

CTimeline* CMarker::Control() const { return m_strip->Control(); }

void CMarker::ReportDeleting() { Control()->OnMarkerDeleting(this); }

void CMarker::SyncPosition() {
  m_dragPosition = m_tick;
  m_drawnTick = m_tick;
}

void CMarker::PlaceDragPosition(double position) {
  m_dragPosition = position;
  // A half goes up: 12.4 gives 12 and 12.5 gives 13. The fraction stays in m_dragPosition, so many
  // small moves add up.
  m_drawnTick = ZVKTruncateToInt(position + 0.5);
}

void CMarker::MoveBy(double delta) {
  if (!IsVisible() || !IsEnabled()) return;
  PlaceDragPosition(m_dragPosition + delta);
}

void CMarker::ReportChange(bool labelsStale) {
  if (labelsStale) m_strip->MarkLabelsStale();
  Control()->OnStripChanged(m_strip);
}

void CMarker::SetTick(int tick) {
  if (tick == m_tick) return;
  m_tick = tick;
  ReportChange(true);
}

bool CMarker::Select(bool select) {
  if (!m_enabled || m_selected == select) return false;
  m_selected = select;
  Control()->OnStripChanged(m_strip);
  Control()->UpdateSelectionRect();
  return true;
}

bool CMarker::IsEnabled() const { return m_enabled && m_strip->IsEnabled(); }

bool CMarker::IsVisible() const { return m_visible && m_strip->IsVisible(); }

void CMarker::DeselectBeforeHiding() {
  if (m_enabled && m_selected) {
    m_selected = false;
    Control()->OnStripChanged(m_strip);
  }
  Control()->UpdateSelectionRect();
}

void CMarker::SetVisible(bool show) {
  if (show == m_visible) return;
  if (!show) DeselectBeforeHiding();
  m_visible = show;
  ReportChange(true);
}

bool CMarker::PassesFilter(int filter) const {
  switch (filter) {
    case kFilterAll:
      return true;
    case kFilterEnabled:
      return IsEnabled();
    case kFilterDisabled:
      return !IsEnabled();
    case kFilterSelected:
      return m_selected;
    case kFilterVisible:
      return IsVisible();
    case kFilterMoving:
      return m_moving;
    default:
      return false;
  }
}

}  // namespace ZVKQvTimeline
