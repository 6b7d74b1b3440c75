#pragma once

// A tick marker of the timeline control: one thing the owner has at a tick
// of a strip (the product: the keyframes of a kind of entity at that tick).
// A strip holds at most one tick marker per tick. It can be deleted and
// copied by the user.

#include "ZVKQvTimelineCMarker.h"

namespace ZVKQvTimeline {

class CTickMarker : public CMarker {
 public:
  // Only CStrip::AddTickMarker makes one.
  ~CTickMarker() override;

  // Removes itself from its strip's tick markers (the labels go stale) and
  // destroys itself; the pointer is dangling afterwards.
  void Delete() override;
  bool CanDelete() const override { return true; }
  bool CanCopy() const override { return true; }
  // OnTickMarkerSelectionChanged with this marker alone.
  void NotifySelection() override;
  // GetRectAt at its tick.
  void GetRect(CRect& rect) const override;
  // Timeline mode: 6 pixels wide centred on the tick's x, 11 high (4 when
  // compact), 4 below the row's top. Horizontal-scroll mode: its label box
  // (measured first when the strip's labels are stale), moved by the scroll
  // offset; the tick is not used.
  void GetRectAt(CRect& rect, double tick) const override;
  // The strip's colour, a gradient when enabled, the number in
  // horizontal-scroll mode, an outline with open corners.
  void DrawGlyph(Gdiplus::Graphics* graphics, const CRect& rect, int alpha,
                 Gdiplus::ARGB outline) override;

  // Enables or disables the marker. Disabling a selected marker deselects it
  // first; then the strip's labels are stale and the strip reports
  // OnStripChanged. Nothing when the flag is unchanged. A disabled marker
  // keeps its selection through every other selection operation.
  void SetEnabled(bool enabled);

  // The box of its tick number in horizontal-scroll mode (measured by the
  // layout): x offset in the row and width, in pixels.
  int LabelX() const { return m_labelX; }
  int LabelWidth() const { return m_labelWidth; }
  void SetLabel(int x, int width) {
    m_labelX = x;
    m_labelWidth = width;
  }

 private:
  friend class CStrip;
  CTickMarker(CStrip* strip, int tick) : CMarker(strip, tick) {}

  int m_labelX = 0;
  int m_labelWidth = 0;
};

}  // namespace ZVKQvTimeline
