#pragma once

// One category of markers of the timeline control, drawn as one row (the
// product: one kind of animated entity). A strip owns any number of tick
// markers, at most one per tick, and always exactly two limit markers, the
// start (tick 0) and the end (tick 99) of a range it can show.
//
// Only CTimeline::AddStrip makes a strip and only the control destroys it
// (DeleteAllStrips, or the control's own end). Every change that alters what
// is drawn ends with the control's OnStripChanged (the control redraws).
//
// The row the strip is drawn in and the label boxes of horizontal-scroll mode
// come from the control's layout; Draw is part of the control's painting.

#include <afx.h>
#include <gdiplus.h>

#include <cstdint>

#include "ZVKQvTimelineCMarkerArray.h"

namespace ZVKQvTimeline {

class CLimitMarker;
class CMarker;
class CTickMarker;
class CTimeline;

class CStrip {
 public:
  CStrip(const CStrip&) = delete;
  CStrip& operator=(const CStrip&) = delete;
  // Destroys the tick markers, then the two limit markers; each reports
  // OnMarkerDeleting first. No other hook.
  ~CStrip();

  // ---- Identity and looks

  const UUID& Uuid() const { return m_uuid; }
  CTimeline* Control() const { return m_control; }
  // Free for the owner (the product keeps the entity kind).
  std::int64_t Type() const { return m_type; }
  void SetType(std::int64_t type) { m_type = type; }
  COLORREF Color() const { return m_color; }
  void SetColor(COLORREF color);
  // 0 means the strip's colour.
  COLORREF LimitMarkerColor() const { return m_limitMarkerColor; }
  void SetLimitMarkerColor(COLORREF color);
  // Strips with the same key share a row; rows are ordered by key.
  int RowKey() const { return m_rowKey; }
  void SetRowKey(int key);
  // The row the control's layout put the strip in.
  int RowIndex() const { return m_rowIndex; }
  void SetRowIndex(int row) { m_rowIndex = row; }
  // A marker counts as enabled (visible) only while its strip is enabled
  // (visible) too. Both start true; nothing clears them.
  bool IsEnabled() const { return m_enabled; }
  bool IsVisible() const { return m_visible; }

  // ---- Limit markers

  CLimitMarker* StartLimitMarker() const { return m_startLimitMarker; }
  CLimitMarker* EndLimitMarker() const { return m_endLimitMarker; }
  // False, changing nothing, when start >= end. Otherwise moves the limit
  // markers there (each that differs reports its change) and reports
  // OnStripChanged once more; true also when they already stood there.
  bool SetLimits(int start, int end);
  // Shows or hides both limit markers, then the control's
  // OnLimitMarkersShown and OnStripChanged; nothing when the start limit
  // marker already counts as visible as asked.
  void ShowLimitMarkers(bool show);

  // ---- Tick markers

  // The strip's own list, in order of creation.
  const CMarkerArray& TickMarkers() const { return m_tickMarkers; }
  // A new tick marker at the tick, or null (nothing changed) when one
  // already stands there. The strip's first tick marker also re-lays the
  // control's rows out and calls OnLayoutChanged.
  CTickMarker* AddTickMarker(int tick);
  // The first tick marker at the tick, or null.
  CTickMarker* FindTickMarker(int tick) const;
  // Destroys every tick marker (each reports OnMarkerDeleting), then the
  // control's OnStripCleared and OnStripChanged.
  void RemoveTickMarkers();
  // For CTickMarker::Delete: takes the marker out of the list (labels go
  // stale); false when it is not there. Does not destroy it.
  bool RemoveTickMarker(const CMarker* marker);

  // ---- Collecting and selecting

  // Appends the tick markers that pass the filter (kinds 4), then the start
  // and the end limit marker if they pass (kinds 8); true when the array is
  // not empty afterwards.
  bool GetMarkers(int filter, CMarkerArray& markers, int kinds) const;
  // Selects or deselects the tick markers (kinds 4) and the limit markers
  // (kinds 8) whose own enabled flag is set; reports nothing to the owner.
  void SelectMarkers(bool select, int kinds);

  // ---- Labels of horizontal-scroll mode

  int LabelHeight() const { return m_labelHeight; }
  bool LabelsStale() const { return m_labelsStale; }
  void MarkLabelsStale() { m_labelsStale = true; }
  // While the labels are stale: lays the enabled tick markers' label boxes
  // side by side in tick order, each as wide as its number in the label
  // font, and measures the label height. Answers the label height.
  int MeasureLabels();
  // The two limit markers, then, while they show, the slider indicator
  // where the control's VirtualSliderPosition differs from the current tick.
  void Draw(Gdiplus::Graphics* graphics);

 private:
  friend class CTimeline;
  CStrip(CTimeline* control, const UUID& uuid, int rowKey);

  void ReportChanged();

  // Fields in the order of the model.
  CLimitMarker* m_startLimitMarker;  // owned
  CLimitMarker* m_endLimitMarker;    // owned
  std::int64_t m_type = 0;
  UUID m_uuid;
  COLORREF m_color = 0x808080;
  COLORREF m_limitMarkerColor = 0;
  int m_rowKey;
  int m_rowIndex = 0;
  bool m_enabled = true;
  bool m_visible = true;
  CTimeline* m_control;        // not owned
  CMarkerArray m_tickMarkers;  // owned
  int m_labelHeight = 0;
  bool m_labelsStale = false;
};

}  // namespace ZVKQvTimeline
