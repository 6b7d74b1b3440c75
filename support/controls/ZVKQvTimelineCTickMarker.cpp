/*
 * Gives a tick marker its rectangle, its removal and its enabled flag. GetRectAt starts from the
 * row the layout gave the strip, then takes one of two ways: the measured label box in scroll
 * mode, the x of the tick otherwise.
 */
#include "ZVKQvTimelineCTickMarker.h"

#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTimeline.h"
#include "ZVKQvTimelineLayout.h"

namespace ZVKQvTimeline {

// Reported here and not in the base destructor, where the object is no longer a CTickMarker.
CTickMarker::~CTickMarker() { ReportDeleting(); }

void CTickMarker::Delete() {
  m_strip->RemoveTickMarker(this);
  delete this;
}

void CTickMarker::NotifySelection() {
  CMarkerArray markers;
  markers.Append(this);
  Control()->OnTickMarkerSelectionChanged(markers);
}

void CTickMarker::GetRect(CRect& rect) const { GetRectAt(rect, m_tick); }

void CTickMarker::GetRectAt(CRect& rect, double tick) const {
  CTimeline* control = Control();
  const CRect area = control->GetMarkerAreaRect();
  const bool compact = control->IsCompactMode();
  const int y0 = Layout::RowTop(area, m_strip->RowIndex(), control->RowHeight(), compact);
  if (control->IsScrollMode()) {
    // Must precede the next statement, which reads the label fields this call fills.
    if (m_strip->LabelsStale()) m_strip->MeasureLabels();
    rect = Layout::TickMarkerLabelRect(area, y0, m_labelX, m_labelWidth, m_strip->LabelHeight(),
                                       control->ScrollOffset(), compact);
    return;
  }
  rect = Layout::TickMarkerRect(area, y0, control->TickToX(tick), compact);
}

void CTickMarker::SetEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  // Comes before the flag changes, because DeselectBeforeHiding passes over a marker whose flag is
  // already off.
  if (!enabled) DeselectBeforeHiding();
  m_enabled = enabled;
  ReportChange(true);
}

}  // namespace ZVKQvTimeline
