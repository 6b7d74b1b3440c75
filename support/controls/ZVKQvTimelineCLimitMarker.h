#pragma once

// A limit marker of the timeline control: the start or the end of the range
// a strip can show (the product: the looping range its entities share). Each
// strip has exactly two, made and destroyed with it; they cannot be deleted
// or copied, and while one is dragged it keeps one tick from its partner.

#include "ZVKQvTimelineCMarker.h"

namespace ZVKQvTimeline {

class CLimitMarker : public CMarker {
 public:
  enum Side : int { kStart = 0, kEnd = 1 };

  ~CLimitMarker() override;

  // A limit marker lives as long as its strip: nothing.
  void Delete() override {}
  bool CanDelete() const override { return false; }
  bool CanCopy() const override { return false; }
  // The plain move; then, unless the partner is moving too, the start marker
  // moved right stops at the partner's tick - 1 and the end marker moved left
  // at the partner's tick + 1.
  void MoveBy(double delta) override;
  // OnLimitMarkerSelectionChanged with this marker alone.
  void NotifySelection() override;
  // GetRectAt at its tick, one pixel wider on the left, the right and the top.
  void GetRect(CRect& rect) const override;
  // 6 × 18 (× 4 when compact) from 2 below the row's top; the start marker
  // ends at the tick's x, the end marker begins there.
  void GetRectAt(CRect& rect, double tick) const override;
  // A right triangle standing on the tick, on a wider foot.
  void DrawGlyph(Gdiplus::Graphics* graphics, const CRect& rect, int alpha,
                 Gdiplus::ARGB outline) override;

  int Side() const { return m_side; }
  CLimitMarker* Partner() const { return m_partner; }

 private:
  friend class CStrip;
  CLimitMarker(CStrip* strip, int tick, int side) : CMarker(strip, tick), m_side(side) {}

  CLimitMarker* m_partner = nullptr;  // the strip's other limit marker; not owned
  int m_side;
};

}  // namespace ZVKQvTimeline
