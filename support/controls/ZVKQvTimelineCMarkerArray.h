#pragma once

// An array of marker pointers. A strip's own list of tick markers is one (the
// strip owns what it points to); every other array, such as those the control
// hands to its hooks, points at markers that stay owned by their strips and
// lives only for the call.

#include <afx.h>
#include <gdiplus.h>

#include "XG_SimpleArray.h"

namespace ZVKQvTimeline {

class CMarker;

class CMarkerArray : public XG_SimpleArray<CMarker*> {
 public:
  // Gives every marker whose own enabled flag is set and whose selection
  // differs the new state (its strip reports OnStripChanged, the control
  // updates its selection rectangle); true when any changed. Reports nothing
  // to the owner.
  bool SelectAll(bool select);
  // Appends each element to the first array when it is a tick marker, else
  // to the second, in order.
  void SplitByKind(CMarkerArray& tickMarkers, CMarkerArray& limitMarkers) const;
  // Removes from this array every marker that CanDelete and has it Delete
  // itself (out of its strip, destroyed). Limit markers stay.
  void DeleteDeletable();
  // The first marker that counts as visible and enabled whose rectangle,
  // grown by 1 pixel left and top and 2 right and bottom, holds the client
  // point; null when none. Needs the control's layout for the rectangles.
  CMarker* FindAt(CPoint point) const;
  // The lowest and highest drawn tick of the markers that count as visible
  // and enabled; false, with both untouched, when there is none.
  [[nodiscard]] bool GetDrawnRange(int& lowest, int& highest) const;
  // Whether any element is drawn at the tick.
  bool HasMarkerDrawnAt(int tick) const;
  // Draws from the last element to the first, so earlier ones end on top.
  void DrawAll(Gdiplus::Graphics* graphics) const;
};

}  // namespace ZVKQvTimeline
