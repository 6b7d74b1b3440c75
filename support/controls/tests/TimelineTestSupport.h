#pragma once

// A timeline control that writes down every hook call in order, as short
// texts ("OnCurrentTickChanged 12 1"), so that a case compares what was
// reported with a list. OnStripChanged (a redraw request) comes often and is
// counted apart instead.

#include <afx.h>

#include <string>
#include <vector>

#include "ZVKQvTimelineCTimeline.h"

namespace timeline_test {

// "tick 5" or "start 0" / "end 99": the marker's kind, side and tick.
std::string Describe(const ZVKQvTimeline::CMarker* marker);
// The markers described, joined by ", ".
std::string Describe(const ZVKQvTimeline::CMarkerArray& markers);

class CRecordingTimeline : public ZVKQvTimeline::CTimeline {
 public:
  std::vector<std::string> m_log;
  int m_stripChanges = 0;
  // Where the settings go; the control's own key unless a case sets another.
  CZVKString m_registryKey;

  // The log so far, then emptied.
  std::vector<std::string> TakeLog();

  using CTimeline::BeginViewChange;
  using CTimeline::EndViewChange;
  using CTimeline::ReadSettings;

  HCURSOR DragOutCursor() override { return nullptr; }
  bool SetCurrentTickExact(double tick, bool notify) override;
  CZVKString RegistryKeyPath() override;
  void OnTickMarkerSelectionChanged(const ZVKQvTimeline::CMarkerArray& markers) override;
  void OnMarkerDeleting(ZVKQvTimeline::CMarker* marker) override;
  void OnStripChanged(ZVKQvTimeline::CStrip* strip) override;
  void OnStripCleared(ZVKQvTimeline::CStrip* strip) override;
  void OnLimitMarkersShown(ZVKQvTimeline::CStrip* strip, bool shown) override;
  void OnLimitMarkerSelectionChanged(const ZVKQvTimeline::CMarkerArray& markers) override;
  void OnCurrentTickChanged(int tick, int reason) override;
  void OnViewChangeStarted() override;
  void OnDisplayRangeChanged() override;
  void OnViewChangeEnded() override;
  void OnLayoutChanged() override;

 private:
  void Log(const std::string& entry) { m_log.push_back(entry); }
};

}  // namespace timeline_test
