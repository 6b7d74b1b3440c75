/*
 * Runs one operation over a list of marker pointers: selecting, sorting by kind, deleting, hit
 * testing or drawing. A marker is destroyed through its own Delete, which also takes it out of its
 * strip. FindAt searches forwards and DrawAll paints backwards, so among overlapping enabled
 * markers the one found is the one painted last.
 */
#include "ZVKQvTimelineCMarkerArray.h"

#include "ZVKQvTimelineCMarker.h"
#include "ZVKQvTimelineCTickMarker.h"

namespace ZVKQvTimeline {

bool CMarkerArray::SelectAll(bool select) {
  bool changed = false;
  for (int i = 0; i < Count(); ++i) {
    if ((*this)[i]->Select(select)) changed = true;
  }
  return changed;
}

void CMarkerArray::SplitByKind(CMarkerArray& tickMarkers, CMarkerArray& limitMarkers) const {
  for (int i = 0; i < Count(); ++i) {
    CMarker* marker = (*this)[i];
    if (dynamic_cast<CTickMarker*>(marker) != nullptr) {
      tickMarkers.Append(marker);
    } else {
      limitMarkers.Append(marker);
    }
  }
}

void CMarkerArray::DeleteDeletable() {
  int i = 0;
  while (i < Count()) {
    CMarker* marker = (*this)[i];
    if (!marker->CanDelete()) {
      ++i;
      continue;
    }
    // Every entry of it goes before it is destroyed, so none is left dangling.
    for (int j = Count() - 1; j >= i; --j) {
      // Running down from the end keeps the indexes still to be checked valid after a Remove.
      if ((*this)[j] == marker) Remove(j);
    }
    // i stays where it is, because the removal has brought the next entry to this index.
    marker->Delete();
  }
}

CMarker* CMarkerArray::FindAt(CPoint point) const {
  for (int i = 0; i < Count(); ++i) {
    CMarker* marker = (*this)[i];
    if (!marker->IsVisible() || !marker->IsEnabled()) continue;
    CRect rect;
    marker->GetRect(rect);
    // A little slack, more on the far sides, so thin markers are easy to hit.
    rect.left -= 1;
    rect.top -= 1;
    rect.right += 2;
    rect.bottom += 2;
    // PtInRect leaves out the right and bottom edges: a marker from x 10 to 16 is hit from 9 to
    // 17.
    if (rect.PtInRect(point)) return marker;
  }
  return nullptr;
}

bool CMarkerArray::GetDrawnRange(int& lowest, int& highest) const {
  // Start values the wrong way round, so that the first marker counted sets both.
  int low = 999999999;
  int high = -999999999;
  bool any = false;
  for (int i = 0; i < Count(); ++i) {
    const CMarker* marker = (*this)[i];
    if (!marker->IsVisible() || !marker->IsEnabled()) continue;
    any = true;
    if (marker->DrawnTick() < low) low = marker->DrawnTick();
    if (marker->DrawnTick() > high) high = marker->DrawnTick();
  }
  if (!any) return false;
  lowest = low;
  highest = high;
  return true;
}

bool CMarkerArray::HasMarkerDrawnAt(int tick) const {
  for (int i = 0; i < Count(); ++i) {
    if ((*this)[i]->DrawnTick() == tick) return true;
  }
  return false;
}

void CMarkerArray::DrawAll(Gdiplus::Graphics* graphics) const {
  for (int i = Count() - 1; i >= 0; --i) (*this)[i]->Draw(graphics);
}

}  // namespace ZVKQvTimeline
