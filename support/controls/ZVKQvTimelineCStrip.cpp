/*
 * Keeps one strip's markers: a list of tick markers in order of creation and a fixed pair of limit
 * markers, all created here. Changes go to the control through ReportChanged; those that affect
 * the tick numbers also set m_labelsStale, so that MeasureLabels does its work again when the
 * label boxes are next needed. Before tick markers are destroyed in bulk they are moved out of the
 * list, because each destructor calls into the control, which may look at the strip again.
 */
#include "ZVKQvTimelineCStrip.h"

#include <cassert>
#include <utility>
#include <vector>

#include "ZVKHelpers.h"

#include "ZVKQvTimelineCLimitMarker.h"
#include "ZVKQvTimelineCTickMarker.h"
#include "ZVKQvTimelineCTimeline.h"
#include "ZVKQvTimelineLayout.h"

namespace ZVKQvTimeline {

namespace {

struct LabelSize {
  double width = 0.0;
  double height = 0.0;
};

// A label's size in the label font. The font comes with the platform, so a
// text that cannot be measured is a broken installation, not a user's case.
LabelSize MeasuredLabel(const CZVKString& text) {
  LabelSize size;
  const bool measured = Layout::MeasureLabelText(text.AsWide(), size.width, size.height);
  assert(measured && "the timeline's label font cannot be measured");
  (void)measured;
  return size;
}

}  // namespace

// Both limit markers receive the strip while it is still being built. That holds as long as the
// marker constructors store the pointer and do not use it.
CStrip::CStrip(CTimeline* control, const UUID& uuid, int rowKey)
    : m_startLimitMarker(new CLimitMarker(this, 0, CLimitMarker::kStart)),
      m_endLimitMarker(new CLimitMarker(this, 99, CLimitMarker::kEnd)),
      m_uuid(uuid),
      m_rowKey(rowKey),
      m_control(control) {
  // The partners can be joined once both exist; a limit marker's MoveBy needs the link to keep its
  // distance.
  m_startLimitMarker->m_partner = m_endLimitMarker;
  m_endLimitMarker->m_partner = m_startLimitMarker;
}

CStrip::~CStrip() {
  // Out of the list first, so that a hook that looks at the strip while a
  // marker goes never meets a destroyed one.
  CMarkerArray markers = std::move(m_tickMarkers);
  for (int i = 0; i < markers.Count(); ++i) delete markers[i];
  delete m_startLimitMarker;
  delete m_endLimitMarker;
}

void CStrip::ReportChanged() { m_control->OnStripChanged(this); }

void CStrip::SetColor(COLORREF color) {
  if (color == m_color) return;
  m_color = color;
  ReportChanged();
}

void CStrip::SetLimitMarkerColor(COLORREF color) {
  if (color == m_limitMarkerColor) return;
  m_limitMarkerColor = color;
  ReportChanged();
}

void CStrip::SetRowKey(int key) {
  if (key == m_rowKey) return;
  m_rowKey = key;
  ReportChanged();
}

bool CStrip::SetLimits(int start, int end) {
  // Equal ticks are refused too, so an accepted range spans at least one tick.
  if (start >= end) return false;
  if (m_startLimitMarker->Tick() == start && m_endLimitMarker->Tick() == end) return true;
  m_startLimitMarker->SetTick(start);
  m_endLimitMarker->SetTick(end);
  ReportChanged();
  return true;
}

void CStrip::ShowLimitMarkers(bool show) {
  // The start marker stands for both, since the two are shown and hidden together here.
  if (m_startLimitMarker->IsVisible() == show) return;
  m_startLimitMarker->SetVisible(show);
  m_endLimitMarker->SetVisible(show);
  m_control->OnLimitMarkersShown(this, show);
  ReportChanged();
}

CTickMarker* CStrip::AddTickMarker(int tick) {
  // Refused before anything is created, so a null answer leaves the strip as it was.
  if (FindTickMarker(tick) != nullptr) return nullptr;
  CTickMarker* marker = new CTickMarker(this, tick);
  m_tickMarkers.Append(marker);
  m_labelsStale = true;
  ReportChanged();
  // A strip with no tick markers may have had no row of its own.
  if (m_tickMarkers.Count() == 1) {
    m_control->Relayout();
    m_control->OnLayoutChanged();
  }
  return marker;
}

CTickMarker* CStrip::FindTickMarker(int tick) const {
  for (int i = 0; i < m_tickMarkers.Count(); ++i) {
    if (m_tickMarkers[i]->Tick() == tick) return static_cast<CTickMarker*>(m_tickMarkers[i]);
  }
  return nullptr;
}

void CStrip::RemoveTickMarkers() {
  CMarkerArray markers = std::move(m_tickMarkers);
  for (int i = 0; i < markers.Count(); ++i) delete markers[i];
  m_labelsStale = true;
  // The base control lays its rows out again in this hook, as a strip without tick markers may no
  // longer need a row.
  m_control->OnStripCleared(this);
  ReportChanged();
}

bool CStrip::RemoveTickMarker(const CMarker* marker) {
  for (int i = 0; i < m_tickMarkers.Count(); ++i) {
    if (m_tickMarkers[i] == marker) {
      m_tickMarkers.Remove(i);
      m_labelsStale = true;
      return true;
    }
  }
  return false;
}

bool CStrip::GetMarkers(int filter, CMarkerArray& markers, int kinds) const {
  if ((kinds & kTickMarkers) != 0) {
    for (int i = 0; i < m_tickMarkers.Count(); ++i) {
      if (m_tickMarkers[i]->PassesFilter(filter)) markers.Append(m_tickMarkers[i]);
    }
  }
  if ((kinds & kLimitMarkers) != 0) {
    if (m_startLimitMarker->PassesFilter(filter)) markers.Append(m_startLimitMarker);
    if (m_endLimitMarker->PassesFilter(filter)) markers.Append(m_endLimitMarker);
  }
  // Counts what the caller already had in the array as well; CTimeline::GetMarkers compares the
  // count before and after instead.
  return !markers.IsEmpty();
}

void CStrip::SelectMarkers(bool select, int kinds) {
  if ((kinds & kTickMarkers) != 0) m_tickMarkers.SelectAll(select);
  if ((kinds & kLimitMarkers) != 0) {
    m_startLimitMarker->Select(select);
    m_endLimitMarker->Select(select);
  }
}

int CStrip::MeasureLabels() {
  if (!m_labelsStale) return m_labelHeight;
  std::vector<Layout::LabelSlot> slots;
  slots.reserve(m_tickMarkers.Count());
  for (int i = 0; i < m_tickMarkers.Count(); ++i) {
    const auto* marker = static_cast<const CTickMarker*>(m_tickMarkers[i]);
    Layout::LabelSlot slot;
    slot.tick = marker->Tick();
    slot.enabled = marker->IsEnabled();
    slot.labelX = marker->LabelX();
    slot.labelWidth = marker->LabelWidth();
    // A disabled marker is not measured; it goes into PlaceLabels with the box it had.
    if (slot.enabled) slot.measuredWidth = MeasuredLabel(ZVKFormat(L"%d", slot.tick)).width;
    slots.push_back(slot);
  }
  Layout::PlaceLabels(slots);
  // Slot i goes back to marker i, so PlaceLabels must leave the slots in the order of the list.
  for (int i = 0; i < m_tickMarkers.Count(); ++i)
    static_cast<CTickMarker*>(m_tickMarkers[i])->SetLabel(slots[i].labelX, slots[i].labelWidth);
  // One fixed sample text sets the height, so it does not depend on the digits of the ticks.
  m_labelHeight = ZVKTruncateToInt(MeasuredLabel(CZVKString(Layout::kLabelHeightText)).height);
  m_labelsStale = false;
  return m_labelHeight;
}

}  // namespace ZVKQvTimeline
