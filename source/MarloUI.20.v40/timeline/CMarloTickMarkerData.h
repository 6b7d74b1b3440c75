#pragma once

// What the product keeps on the timeline's markers (CMarker::OwnerData).
//
// A tick marker holds a CMarloTickMarkerData: the ids of the entities counted
// as selected that have a keyframe at the marker's tick, and the tick that
// the timeline window last applied to those keyframes while the marker is
// dragged (the marker's own tick until then). A strip's start limit marker
// holds a bare CMarloEntityIdList: the selected ones among the entities whose
// looping range the limit markers show. Markers the user makes (copies of a
// drag) carry nothing until the next rebuild.
//
// Both are owned by their marker and freed by CMarloTimeline::OnMarkerDeleting.

#include <windows.h>

#include <XG_SimpleArray.h>

using CMarloEntityIdList = XG_SimpleArray<UUID>;

struct CMarloTickMarkerData {
  explicit CMarloTickMarkerData(int tick) : m_lastAppliedTick(tick) {}

  CMarloEntityIdList m_entityIds;
  int m_lastAppliedTick;
};
