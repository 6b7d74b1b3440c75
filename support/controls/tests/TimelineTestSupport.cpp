/*
 * Records what a timeline reports as short texts. A hook call is turned into one entry, its
 * markers go through Describe, and Log appends the result to m_log, which TakeLog hands over and
 * empties. SetCurrentTickExact and OnStripCleared log before they call the base control, so
 * entries made during the base call follow their cause. OnStripChanged adds to a counter instead
 * and leaves the log alone.
 */
#include "TimelineTestSupport.h"

#include <utility>

#include "ZVKQvTimelineCLimitMarker.h"
#include "ZVKQvTimelineCTickMarker.h"

namespace timeline_test {

using ZVKQvTimeline::CLimitMarker;
using ZVKQvTimeline::CMarker;
using ZVKQvTimeline::CMarkerArray;
using ZVKQvTimeline::CStrip;

std::string Describe(const CMarker* marker) {
  if (marker == nullptr) return "null";
  // Tested before the plain case, since a limit marker would otherwise read as "tick 5" instead of
  // "start 5".
  if (const auto* limit = dynamic_cast<const CLimitMarker*>(marker)) {
    return (limit->Side() == CLimitMarker::kStart ? "start " : "end ") +
           std::to_string(limit->Tick());
  }
  return "tick " + std::to_string(marker->Tick());
}

std::string Describe(const CMarkerArray& markers) {
  std::string text;
  for (int i = 0; i < markers.Count(); ++i) {
    if (i > 0) text += ", ";
    text += Describe(markers[i]);
  }
  return text;
}

std::vector<std::string> CRecordingTimeline::TakeLog() { return std::exchange(m_log, {}); }

bool CRecordingTimeline::SetCurrentTickExact(double tick, bool notify) {
  Log("SetCurrentTickExact");
  return CTimeline::SetCurrentTickExact(tick, notify);
}

CZVKString CRecordingTimeline::RegistryKeyPath() {
  // An empty m_registryKey means no override, and the base class picks the key.
  return m_registryKey.Length() == 0 ? CTimeline::RegistryKeyPath() : m_registryKey;
}

void CRecordingTimeline::OnTickMarkerSelectionChanged(const CMarkerArray& markers) {
  // An empty selection gives an empty description, so the entry then ends with the space after the
  // hook's name.
  Log("OnTickMarkerSelectionChanged " + Describe(markers));
}

void CRecordingTimeline::OnMarkerDeleting(CMarker* marker) {
  Log("OnMarkerDeleting " + Describe(marker));
}

void CRecordingTimeline::OnStripChanged(CStrip* strip) {
  ++m_stripChanges;
  CTimeline::OnStripChanged(strip);
}

void CRecordingTimeline::OnStripCleared(CStrip* strip) {
  Log("OnStripCleared");
  CTimeline::OnStripCleared(strip);
}

void CRecordingTimeline::OnLimitMarkersShown(CStrip*, bool shown) {
  Log(std::string("OnLimitMarkersShown ") + (shown ? "true" : "false"));
}

void CRecordingTimeline::OnLimitMarkerSelectionChanged(const CMarkerArray& markers) {
  Log("OnLimitMarkerSelectionChanged " + Describe(markers));
}

void CRecordingTimeline::OnCurrentTickChanged(int tick, int reason) {
  Log("OnCurrentTickChanged " + std::to_string(tick) + " " + std::to_string(reason));
}

void CRecordingTimeline::OnViewChangeStarted() { Log("OnViewChangeStarted"); }

void CRecordingTimeline::OnDisplayRangeChanged() { Log("OnDisplayRangeChanged"); }

void CRecordingTimeline::OnViewChangeEnded() { Log("OnViewChangeEnded"); }

void CRecordingTimeline::OnLayoutChanged() { Log("OnLayoutChanged"); }

}  // namespace timeline_test
