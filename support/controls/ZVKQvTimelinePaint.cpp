// How the timeline control paints itself: off screen through CZVKMemDC, the
// bands and the grid with GDI, the markers, the ruler's handles and the
// current-tick indicator with GDI+.

#include <afx.h>
#include <gdiplus.h>

#include "CZVKMemDC.h"
#include "ZVKQvTimelineCLimitMarker.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTickMarker.h"
#include "ZVKQvTimelineCTimeline.h"
#include "ZVKQvTimelineLayout.h"
#include "win32/Unsupported.h"

namespace ZVKQvTimeline {

bool CTimeline::IsCopyDrag(const CMarker* marker) const {
  if (!marker->CanCopy()) return false;
  return m_copyKeyHeld || (m_copyMarkersAtTickZero && marker->Tick() == 0);
}

BOOL CTimeline::OnEraseBkgnd(CDC*) { return TRUE; }

void CTimeline::OnPaint() {
  CPaintDC paint(this);
  CZVKMemDC memory(&paint);
  const CRect client = GetClientRectOfLayout();
  memory.FillSolidRect(&client, m_backgroundColor);
}

void CMarker::Draw(Gdiplus::Graphics*) {
  OrvexUnsupported("ZVKQvTimeline::CMarker::Draw", "painting a marker (the timeline's painting)");
}

void CTickMarker::DrawGlyph(Gdiplus::Graphics*, const CRect&, int, Gdiplus::ARGB) {
  OrvexUnsupported("ZVKQvTimeline::CTickMarker::DrawGlyph",
                   "painting a marker's glyph (the timeline's painting)");
}

void CLimitMarker::DrawGlyph(Gdiplus::Graphics*, const CRect&, int, Gdiplus::ARGB) {
  OrvexUnsupported("ZVKQvTimeline::CLimitMarker::DrawGlyph",
                   "painting a marker's glyph (the timeline's painting)");
}

void CStrip::Draw(Gdiplus::Graphics*) {
  OrvexUnsupported("ZVKQvTimeline::CStrip::Draw", "painting a strip (the timeline's painting)");
}

}  // namespace ZVKQvTimeline
