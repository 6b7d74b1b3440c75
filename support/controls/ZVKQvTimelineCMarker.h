#pragma once

// A marker of the timeline control: something that stands at a whole tick in
// a strip (one row of the control). Tick markers (CTickMarker) stand where the
// owner has something at a tick; each strip also has exactly two limit markers
// (CLimitMarker), the start and the end of a range it can show.
//
// A marker belongs to its strip, which creates and destroys it; its destructor
// first tells the control (CTimeline::OnMarkerDeleting) so that an owner can
// free what it keeps in the owner data.
//
// Two flags decide whether a marker takes part: its own enabled and visible
// flags, and those of its strip. "Counts as enabled" (IsEnabled) and "counts
// as visible" (IsVisible) need both; the filters, FindAt, GetDrawnRange and
// MoveBy ask those. The selection operations look at the marker's own enabled
// flag only. No operation clears a strip's flags, so both tests agree today.
//
// Where a marker lies in pixels comes from the control's layout (GetRectAt of
// each kind, which needs the control's window); how it looks is the control's
// painting (ZVKQvTimelinePaint.cpp).

#include <afx.h>
#include <gdiplus.h>

namespace ZVKQvTimeline {

class CStrip;
class CTimeline;

// What GetMarkers and the selection operations look at: the tick markers, the
// two limit markers of each strip, or both.
enum MarkerKinds : int { kTickMarkers = 4, kLimitMarkers = 8, kAllMarkers = 12 };

// The filter codes of PassesFilter and GetMarkers; any other code lets
// nothing pass.
enum MarkerFilter : int {
  kFilterAll = 0,
  kFilterEnabled = 1,   // counts as enabled
  kFilterDisabled = 2,  // does not count as enabled
  kFilterSelected = 3,
  kFilterVisible = 4,  // counts as visible
  kFilterMoving = 5,
};

class CMarker {
 public:
  CMarker(const CMarker&) = delete;
  CMarker& operator=(const CMarker&) = delete;

  // ---- Virtual operations, in slot order

  // Each kind's destructor reports OnMarkerDeleting while the marker is still
  // whole; only the strip (or Delete) destroys a marker.
  virtual ~CMarker();
  // Removes a tick marker from its strip and destroys it; a limit marker
  // stays (it lives as long as its strip).
  virtual void Delete() = 0;
  virtual bool CanDelete() const = 0;
  virtual bool CanCopy() const = 0;
  // Drag position and drawn tick back to the tick, before a drag begins.
  virtual void SyncPosition();
  // Moves the drag position by delta ticks while the marker counts as
  // visible and enabled; the drawn tick follows, rounded half up. A limit
  // marker then keeps one tick from its partner unless that moves too.
  virtual void MoveBy(double delta);
  // Paints the marker when it counts as visible: faint when disabled, a
  // moving one at its drawn tick with a line back to where it stood.
  virtual void Draw(Gdiplus::Graphics* graphics);
  // Tells the control's owner of this marker's new selection (an array of
  // this one marker).
  virtual void NotifySelection() = 0;
  // The marker's rectangle at its tick, in the control's client coordinates.
  virtual void GetRect(CRect& rect) const = 0;
  // The rectangle at a tick, in the row the layout gave the strip.
  virtual void GetRectAt(CRect& rect, double tick) const = 0;
  // The marker's shape in the rectangle, filled with the alpha, outlined.
  virtual void DrawGlyph(Gdiplus::Graphics* graphics, const CRect& rect, int alpha,
                         Gdiplus::ARGB outline) = 0;

  // ---- State

  int Tick() const { return m_tick; }
  // Stores a new tick (the drag position stays); when it changed, the
  // strip's labels are stale and the strip reports OnStripChanged.
  void SetTick(int tick);
  double DragPosition() const { return m_dragPosition; }
  // The tick the marker is drawn at while it moves: truncate(drag position + 0.5).
  int DrawnTick() const { return m_drawnTick; }

  CStrip* Strip() const { return m_strip; }
  CTimeline* Control() const;

  // Free for the owner; the control never reads it. Owned by the owner, who
  // frees it in OnMarkerDeleting.
  void* OwnerData() const { return m_ownerData; }
  void SetOwnerData(void* data) { m_ownerData = data; }

  bool IsSelected() const { return m_selected; }
  // Sets the selection when the marker's own enabled flag is set and the
  // state differs: OnStripChanged, the control's UpdateSelectionRect, true.
  // Reports nothing to the owner. False for a disabled marker or no change.
  bool Select(bool select);

  // Counts as enabled: its own flag and its strip's.
  bool IsEnabled() const;
  // Counts as visible: its own flag and its strip's.
  bool IsVisible() const;
  bool EnabledFlag() const { return m_enabled; }
  bool VisibleFlag() const { return m_visible; }
  // Shows or hides the marker. Hiding a selected marker (own enabled flag
  // set) deselects it first. Then the strip's labels are stale and the strip
  // reports OnStripChanged. Nothing when the flag is unchanged.
  void SetVisible(bool show);

  // Set while the marker is dragged; it is then drawn at its drawn tick.
  bool IsMoving() const { return m_moving; }
  void SetMoving(bool moving) { m_moving = moving; }
  // The selection when a selection band began.
  bool SavedSelection() const { return m_savedSelection; }
  void SaveSelection() { m_savedSelection = m_selected; }

  // Per the MarkerFilter codes; any other code: false.
  bool PassesFilter(int filter) const;

 protected:
  CMarker(CStrip* strip, int tick);

  // For the kinds' destructors: tells the control this marker goes.
  void ReportDeleting();
  // Sets the drag position and the drawn tick that belongs to it.
  void PlaceDragPosition(double position);
  // The clearing half of SetVisible and of a tick marker's SetEnabled.
  void DeselectBeforeHiding();
  // Strip labels stale, then OnStripChanged.
  void ReportChange(bool labelsStale);

  // Fields in the order of the model.
  void* m_ownerData = nullptr;
  CStrip* m_strip;  // not owned
  bool m_moving = false;
  bool m_savedSelection = false;
  bool m_selected = false;
  bool m_visible = true;
  bool m_enabled = true;
  double m_dragPosition = 0;
  int m_drawnTick = 0;
  int m_tick;
};

}  // namespace ZVKQvTimeline
