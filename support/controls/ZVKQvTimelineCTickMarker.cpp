#include "ZVKQvTimelineCTickMarker.h"

#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTimeline.h"

namespace ZVKQvTimeline {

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

void CTickMarker::SetEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  if (!enabled) DeselectBeforeHiding();
  m_enabled = enabled;
  ReportChange(true);
}

}  // namespace ZVKQvTimeline
