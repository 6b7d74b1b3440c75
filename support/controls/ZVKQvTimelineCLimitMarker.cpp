/*
 * Handles one end of a timeline range: a drag goes through the base marker's move and is then held
 * back by the partner marker, while the rectangles come from the Layout functions, chosen by side.
 */
#include "ZVKQvTimelineCLimitMarker.h"

#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTimeline.h"
#include "ZVKQvTimelineLayout.h"

namespace ZVKQvTimeline {

// Runs while the object is still a CLimitMarker; after this body, virtual calls no longer reach
// its overrides.
CLimitMarker::~CLimitMarker() { ReportDeleting(); }

void CLimitMarker::MoveBy(double delta) {
  if (!IsVisible() || !IsEnabled()) return;
  CMarker::MoveBy(delta);
  // Dragged alone, the range cannot close up; dragged together, both move.
  if (m_partner == nullptr || m_partner->IsMoving()) return;
  if (m_side == kStart && delta > 0) {
    // The start stays one tick short of its partner: with the partner at 50, a drag position of 53
    // is put back to 49.
    const double highest = m_partner->Tick() - 1.0;
    if (m_dragPosition > highest) PlaceDragPosition(highest);
  } else if (m_side == kEnd && delta < 0) {
    const double lowest = m_partner->Tick() + 1.0;
    if (m_dragPosition < lowest) PlaceDragPosition(lowest);
  }
}

void CLimitMarker::NotifySelection() {
  CMarkerArray markers;
  markers.Append(this);
  Control()->OnLimitMarkerSelectionChanged(markers);
}

void CLimitMarker::GetRectAt(CRect& rect, double tick) const {
  CTimeline* control = Control();
  const CRect area = control->GetMarkerAreaRect();
  const bool compact = control->IsCompactMode();
  const int y0 = Layout::RowTop(area, m_strip->RowIndex(), control->RowHeight(), compact);
  const int x = control->TickToX(tick);
  rect = m_side == kStart ? Layout::StartLimitMarkerRect(area, y0, x, compact)
                          : Layout::EndLimitMarkerRect(area, y0, x, compact);
}

void CLimitMarker::GetRect(CRect& rect) const {
  GetRectAt(rect, m_tick);
  // The bottom edge alone is not widened.
  rect.left -= 1;
  rect.right += 1;
  rect.top -= 1;
}

}  // namespace ZVKQvTimeline
