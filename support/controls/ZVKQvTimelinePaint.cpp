// How the timeline control paints itself: off screen through CZVKMemDC, the
// slider band, the grid and the labels with GDI, the strips, markers, ruler
// and current-tick indicator with GDI+. Every place comes from the layout
// functions (ZVKQvTimelineLayout.h); the control's colours are COLORREF and
// pass through Layout::ToArgb on their way to GDI+.

#include <afx.h>
#include <gdiplus.h>

#include <algorithm>
#include <vector>

#include "CZVKMemDC.h"
#include "ZVKHelpers.h"
#include "ZVKQvTimelineCLimitMarker.h"
#include "ZVKQvTimelineCStrip.h"
#include "ZVKQvTimelineCTickMarker.h"
#include "ZVKQvTimelineCTimeline.h"
#include "ZVKQvTimelineLayout.h"

namespace ZVKQvTimeline {

namespace {

using Gdiplus::ARGB;

// The selection's fill and the current-tick indicator.
constexpr ARGB kSelectionFill = 0x6E7896B4;         // ARGB(110, 120, 150, 180)
constexpr ARGB kIndicatorFill = 0x78B4C8D2;         // ARGB(120, 180, 200, 210)
constexpr ARGB kIndicatorLine = 0x3C648CB4;         // ARGB(60, 100, 140, 180)
constexpr ARGB kIndicatorOutline = 0xB4466E96;      // ARGB(180, 70, 110, 150)
constexpr ARGB kSelectionBandPen = 0xC8785078;      // ARGB(200, 120, 80, 120)
constexpr ARGB kVirtualSliderOutline = 0x50505050;  // ARGB(80, 80, 80, 80)
// A moving marker's trail and the copy it leaves behind.
constexpr ARGB kMoveTrail = 0x32323232;    // ARGB(50, 50, 50, 50)
constexpr ARGB kCopyOutline = 0xF0B40000;  // ARGB(240, 180, 0, 0)
// Markers: selected, enabled, disabled.
constexpr ARGB kSelectedOutline = 0xFF000000;
constexpr ARGB kEnabledOutline = 0xB4000000;
constexpr ARGB kDisabledOutline = 0x3C000000;
constexpr int kSelectedAlpha = 255;
constexpr int kEnabledAlpha = 180;
constexpr int kDisabledAlpha = 100;
// Limit markers are filled at this alpha whatever their state, because CLimitMarker::DrawGlyph
// ignores the alpha it is given; their state shows in the outline and the gloss.
constexpr int kLimitMarkerAlpha = 128;
// The grid's tick heights.
constexpr int kMinorTickHeight = 10;
constexpr int kMajorTickHeight = 20;
// The slider text's font height.
constexpr int kSliderFontHeight = 12;
// The selection tick labels: room around the number.
constexpr int kTickLabelPadding = 3;

Gdiplus::Color Argb(BYTE alpha, COLORREF color) {
  return Gdiplus::Color(Layout::ToArgb(alpha, color));
}

// The gloss over an enabled marker: darker when selected.
void FillGloss(Gdiplus::Graphics& graphics, bool selected, const Gdiplus::Point& from,
               const Gdiplus::Point& to, const Gdiplus::Rect* rect, const Gdiplus::PointF* polygon,
               int count) {
  // The shape to fill is whichever of rect and polygon is not null, and count is read only with
  // polygon. The gradient line runs from "from" to "to", so callers pass two opposite corners of
  // the shape to spread the shades over it.
  const Gdiplus::Color start =
      selected ? Gdiplus::Color(80, 50, 50, 50) : Gdiplus::Color(80, 255, 255, 255);
  const Gdiplus::Color end = selected ? Gdiplus::Color(80, 0, 0, 0) : Gdiplus::Color(20, 0, 0, 0);
  Gdiplus::LinearGradientBrush gloss(from, to, start, end);
  if (rect != nullptr) graphics.FillRectangle(&gloss, *rect);
  // A tension of 0 turns the closed curve into straight edges, so the gloss matches the polygon
  // beneath it.
  if (polygon != nullptr)
    graphics.FillClosedCurve(&gloss, polygon, count, Gdiplus::FillModeAlternate, 0.0f);
}

// The label font of the selection tick labels, as GDI draws it.
void CreateLabelFont(CFont& font, CDC& dc) {
  // CreatePointFont takes tenths of a point, hence the factor of ten, and needs the DC to convert
  // points to device units.
  font.CreatePointFont(static_cast<int>(Layout::kLabelFontPoints * 10), Layout::kLabelFontFace,
                       &dc);
}

// The lowest and highest tick the markers are shown at: a moving marker at
// its drawn tick, any other at its tick, as GetRectAt places them. (The
// drawn tick alone is stale outside a drag: a marker never dragged keeps 0.)
// Only markers that count as visible and enabled; false when there is none.
bool GetShownRange(const CMarkerArray& markers, int& lowest, int& highest) {
  // The first marker that counts seeds both ends. Ticks 30, 12 and 45 give 30/30, then 12/30, then
  // 12/45. When none counts, lowest and highest are left as the caller set them.
  bool any = false;
  for (int i = 0; i < markers.Count(); ++i) {
    const CMarker* marker = markers[i];
    if (!marker->IsVisible() || !marker->IsEnabled()) continue;
    const int tick = marker->IsMoving() ? marker->DrawnTick() : marker->Tick();
    lowest = any ? std::min(lowest, tick) : tick;
    highest = any ? std::max(highest, tick) : tick;
    any = true;
  }
  return any;
}

}  // namespace

// ---- The control

bool CTimeline::IsCopyDrag(const CMarker* marker) const {
  // A marker that cannot be copied is never a copy drag, whatever the key says. Otherwise the key
  // decides, or the option under which a marker taken from tick 0 leaves a copy without the key.
  // Tick() is the place the drag started from, since the drawn tick is kept apart, so the answer
  // does not change as the marker moves.
  if (!marker->CanCopy()) return false;
  return m_copyKeyHeld || (m_copyMarkersAtTickZero && marker->Tick() == 0);
}

// Returning TRUE tells Windows that the background is dealt with. OnPaint fills the whole client
// area itself, so an erase before it would only cause flicker.
BOOL CTimeline::OnEraseBkgnd(CDC*) { return TRUE; }

// The order of the calls is the order of the layers: background, slider band, marker area, copy
// badge, tick labels, and the selection band on top. GDI and GDI+ draw to the same memory DC. The
// memory DC is declared after the paint DC it is built on, so it is destroyed first.
void CTimeline::OnPaint() {
  CPaintDC paint(this);
  CZVKMemDC memory(&paint);
  const CRect client = GetClientRectOfLayout();

  LOGFONT description{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
  // A positive height asks for a cell 12 units high, with the internal leading included; a
  // negative one would measure the characters alone.
  description.lfHeight = kSliderFontHeight;
  description.lfQuality = CLEARTYPE_QUALITY;
  CFont font;
  font.CreateFontIndirect(&description);
  CFont* oldFont = memory.SelectObject(&font);
  {
    // The inner block ends the Graphics object's life before the font is restored and the memory
    // DC goes away.
    Gdiplus::Graphics graphics(memory.GetSafeHdc());
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);

    memory.FillSolidRect(&client, m_backgroundColor);
    DrawSliderBand(memory);
    DrawMarkerArea(graphics);

    CMarkerArray moving;
    GetMarkers(kFilterMoving, moving, kTickMarkers);
    if (!moving.IsEmpty() && !m_dragOutCursorShown) {
      // The loop runs only when the key is up, and stops at the first moving marker that would
      // leave a copy. One marker dragged off tick 0 can thus bring up the badge for the whole
      // drag.
      bool copies = m_copyKeyHeld;
      for (int i = 0; i < moving.Count() && !copies; ++i) copies = IsCopyDrag(moving[i]);
      if (copies) DrawCopyBadge(memory);
    }

    // The labels are left out in scroll mode, while the slider is dragged and when there is no
    // selection rectangle.
    if (m_selectionTicksShown && !m_scrollMode && !m_sliderDragging &&
        !m_selectionRect.IsRectNull()) {
      CMarkerArray selected;
      GetMarkers(kFilterSelected, selected, kAllMarkers);
      int lowest = 0;
      int highest = 0;
      if (GetShownRange(selected, lowest, highest)) {
        // Selected markers on one tick share a single label. Otherwise both ends of the range get
        // one: markers at 10, 18 and 25 give the labels 10 and 25, and the alignments -1 and 1 let
        // the layout place the two differently.
        if (lowest == highest) {
          DrawTickLabel(memory, lowest, 0);
        } else {
          DrawTickLabel(memory, lowest, -1);
          DrawTickLabel(memory, highest, 1);
        }
      }
    }

    if (m_bandSelecting) DrawSelectionBand(graphics);
  }
  // The font was declared after the memory DC and is destroyed before it, so it must be selected
  // out here: GDI does not delete a font that is still selected.
  memory.SelectObject(oldFont);
}

void CTimeline::DrawSliderBand(CDC& dc) {
  const LayoutFlags flags = GetLayoutFlags();
  if (!Layout::HasSliderBand(flags)) return;
  const CRect client = GetClientRectOfLayout();
  const CRect band = Layout::GetSliderBandRect(client, flags);
  // A press on the band to either side of the slider darkens the whole band, and this takes
  // precedence over the hatching shown while playing.
  if (m_pressHit == Layout::kHitBandLeft || m_pressHit == Layout::kHitBandRight) {
    dc.FillSolidRect(&band, ::GetSysColor(COLOR_3DDKSHADOW));
  } else {
    const COLORREF color = m_animateMode ? m_animateBandColor : m_sliderBandColor;
    if (m_playing)
      DrawHatched(dc, band, color);
    else
      dc.FillSolidRect(&band, color);
  }

  // Without this the tick text would be drawn on an opaque box over the button face.
  dc.SetBkMode(TRANSPARENT);
  // The five parts are laid out from the slider's centre, which follows the current tick, so they
  // move together.
  const Layout::SliderRects parts = Layout::GetSliderRects(
      Layout::SliderCentreX(m_currentTick, GetDisplayRangeOfLayout(), client), client);
  struct Part {
    RECT rect;
    unsigned int hit;
  };
  // Each rectangle is paired with its hit code, so that a comparison with m_pressHit finds the
  // part to draw as pressed.
  const Part drawn[] = {{parts.leftEnd, Layout::kHitSliderLeftEnd},
                        {parts.leftButton, Layout::kHitSliderLeftButton},
                        {parts.centre, Layout::kHitSliderCentre},
                        {parts.rightButton, Layout::kHitSliderRightButton},
                        {parts.rightEnd, Layout::kHitSliderRightEnd}};
  for (const Part& part : drawn) {
    CRect edge = part.rect;
    // The top pixel row of the band stays free. The text and the glyphs below are moved down by
    // the same pixel to stay in line with the buttons.
    edge.top += 1;
    UINT style = EDGE_RAISED;
    // Playing wins over a press: the parts look flat and do not sink.
    if (m_playing)
      style = EDGE_ETCHED;
    else if (static_cast<unsigned int>(m_pressHit) == part.hit)
      style = EDGE_SUNKEN;
    dc.DrawEdge(&edge, style, BF_ADJUST | BF_SOFT | BF_MIDDLE | BF_RECT);
  }

  CRect centre = parts.centre;
  centre.top += 1;
  const CZVKString text = Layout::CurrentTickText(m_currentTick);
  dc.DrawText(text.AsWide(), -1, &centre, DT_CENTER | DT_VCENTER);

  // The chevrons and bars of the step and jump parts, each list one polyline.
  struct Glyph {
    const RECT* part;
    unsigned int hit;
    std::vector<std::vector<POINT>> lines;
  };
  // The points are offsets from the part's top left corner. GDI leaves out the last point of a
  // polyline, so the lower arms run one step further than they show: {4, 4}, {2, 6}, {5, 9} is
  // visible down to {4, 8}, level with its upper arm.
  const Glyph glyphs[] = {
      {&parts.leftEnd,
       Layout::kHitSliderLeftEnd,
       {{{1, 3}, {1, 10}}, {{4, 4}, {2, 6}, {5, 9}}, {{5, 4}, {3, 6}, {6, 9}}}},
      {&parts.leftButton,
       Layout::kHitSliderLeftButton,
       {{{9, 3}, {6, 6}, {10, 10}}, {{8, 3}, {5, 6}, {9, 10}}}},
      {&parts.rightButton,
       Layout::kHitSliderRightButton,
       {{{6, 3}, {9, 6}, {5, 10}}, {{5, 3}, {8, 6}, {4, 10}}}},
      {&parts.rightEnd,
       Layout::kHitSliderRightEnd,
       {{{5, 3}, {5, 10}}, {{1, 4}, {3, 6}, {0, 9}}, {{2, 4}, {4, 6}, {1, 9}}}},
  };
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, ::GetSysColor(m_playing ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  CPen* oldPen = dc.SelectObject(&pen);
  for (const Glyph& glyph : glyphs) {
    // A pressed part's glyph moves one pixel right and down along with the sunken edge. With the
    // part at left 100, top 0, the point {4, 4} lands on (104, 5), or on (105, 6) when pressed.
    const int pressed = static_cast<unsigned int>(m_pressHit) == glyph.hit ? 1 : 0;
    const int x = glyph.part->left + pressed;
    const int y = glyph.part->top + 1 + pressed;
    for (const std::vector<POINT>& line : glyph.lines) {
      // The glyph table is const, so the offsets are added to a copy of the line.
      std::vector<POINT> points = line;
      for (POINT& point : points) {
        point.x += x;
        point.y += y;
      }
      dc.Polyline(points.data(), static_cast<int>(points.size()));
    }
  }
  // The pen must leave the DC before its destructor runs at the end of this function.
  dc.SelectObject(oldPen);
}

void CTimeline::DrawHatched(CDC& dc, const CRect& rect, COLORREF color) {
  // The base colour goes down first and the stripes are laid over it as four-cornered polygons.
  dc.FillSolidRect(&rect, color);
  CBrush stripe;
  stripe.CreateSolidBrush(Layout::HatchStripeColor(color));
  CBrush* oldBrush = dc.SelectObject(&stripe);
  // With the null pen the stripes get no outline in whatever pen the DC holds.
  HGDIOBJ oldPen = dc.SelectObject(::GetStockObject(NULL_PEN));
  for (const Layout::HatchStripe& hatch : Layout::GetHatchStripes(rect))
    dc.Polygon(hatch.points, 4);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

// Draws from back to front: grid, strips, disabled markers, enabled markers, selection rectangle,
// then the current-tick indicator and the ruler. Scroll mode leaves out the grid, the disabled
// markers, the indicator and the ruler.
void CTimeline::DrawMarkerArea(Gdiplus::Graphics& graphics) {
  if (!m_scrollMode) {
    // GDI+ allows no other call on the Graphics between GetHDC and ReleaseHDC, so the grid is
    // drawn in one go here.
    HDC gridDc = graphics.GetHDC();
    if (gridDc != nullptr) {
      CDC grid;
      grid.Attach(gridDc);
      DrawGrid(grid);
      // The CDC only borrows the handle. Without Detach its destructor would delete a DC that
      // belongs to the Graphics.
      grid.Detach();
      graphics.ReleaseHDC(gridDc);
    }
  }

  std::vector<CStrip*> byRow;
  for (int i = 0; i < m_strips.Count(); ++i) byRow.push_back(m_strips[i]);
  // Sorting a copy leaves the order of m_strips alone. The stable sort keeps strips with equal row
  // keys in list order, so which one lies on top does not vary between paints.
  std::stable_sort(byRow.begin(), byRow.end(),
                   [](const CStrip* a, const CStrip* b) { return a->RowKey() < b->RowKey(); });
  for (CStrip* strip : byRow) strip->Draw(&graphics);

  // Faint markers first, so that the markers one can work with lie on top.
  if (!m_scrollMode) {
    for (int i = 0; i < m_strips.Count(); ++i) {
      CMarkerArray disabled;
      m_strips[i]->GetMarkers(kFilterDisabled, disabled, kTickMarkers);
      disabled.DrawAll(&graphics);
    }
  }
  CMarkerArray enabled;
  GetMarkers(kFilterEnabled, enabled, kTickMarkers);
  enabled.DrawAll(&graphics);

  // The marker drawing sets its own smoothing modes and does not restore them, so the mode is set
  // afresh for the shapes that follow.
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  if (!m_dragOutCursorShown && !m_selectionRect.IsRectNull()) {
    Gdiplus::SolidBrush fill{Gdiplus::Color(kSelectionFill)};
    graphics.FillRectangle(&fill, m_selectionRect.left, m_selectionRect.top,
                           m_selectionRect.Width(), m_selectionRect.Height());
  }

  if (!m_scrollMode) {
    DrawCurrentTickIndicator(graphics);
    if (Layout::HasRulerBand(GetLayoutFlags())) DrawRuler(graphics);
  }
}

void CTimeline::DrawCurrentTickIndicator(Gdiplus::Graphics& graphics) {
  const CRect area = GetMarkerAreaRect();
  // The indicator spans x - 1 to x + 5 with its line at x + 2, the middle: for x = 100 that is 99
  // to 105 with the line at 102.
  const int x = Layout::CurrentTickIndicatorX(m_currentTick, GetDisplayRangeOfLayout(), area);
  Gdiplus::SolidBrush fill{Gdiplus::Color(kIndicatorFill)};
  graphics.FillRectangle(&fill, x - 1, area.top + 1, 6, area.Height());
  Gdiplus::Pen line(Gdiplus::Color(kIndicatorLine), 1.0f);
  graphics.DrawLine(&line, x + 2, area.top + 1, x + 2, area.bottom);
  Gdiplus::Pen outline(Gdiplus::Color(kIndicatorOutline), 1.0f);
  graphics.DrawRectangle(&outline, x - 1, area.top + 1, 6, area.Height() - 2);
}

// The line along the top is drawn piece by piece, one piece from each minor tick to the next, so
// that its colour can change at the limits. Major ticks are then drawn over the minor ones.
void CTimeline::DrawGrid(CDC& dc) {
  const CRect client = GetClientRectOfLayout();
  const CRect area = GetMarkerAreaRect();
  const int top = area.top + 1;
  const Layout::GridTicks grid = Layout::GetGridTicks(client.Width(), GetDisplayRangeOfLayout());
  COLORREF insideColor = 0;
  COLORREF outsideColor = 0;
  Layout::GetGridPenColors(m_backgroundColor, insideColor, outsideColor);
  CPen inside;
  CPen outside;
  inside.CreatePen(PS_SOLID, 1, insideColor);
  outside.CreatePen(PS_SOLID, 1, outsideColor);
  // Both limits count as inside: with limits 0 and 100, ticks -1 and 101 are outside while 0 and
  // 100 are not.
  auto outsideLimits = [this](int tick) { return tick < m_limitStart || tick > m_limitEnd; };

  // The ticks a dragged marker or limit stands on reach down the whole area.
  CMarkerArray moving;
  if (!m_dragOutCursorShown) GetMarkers(kFilterMoving, moving, kAllMarkers);
  const bool startDragged = (m_limitDragPart & Layout::kLimitStart) != 0;
  const bool endDragged = (m_limitDragPart & Layout::kLimitEnd) != 0;
  // DrawRuler takes the dragged limits from the same function, so the long tick and the limit's
  // handle agree on the value.
  const int draggedStart = Layout::LimitDragValue(0, m_draggedLimitStart, m_draggedLimitEnd);
  const int draggedEnd = Layout::LimitDragValue(1, m_draggedLimitStart, m_draggedLimitEnd);

  CPen* oldPen = dc.SelectObject(&inside);
  // 64-bit steps: a stride past the last tick must not wrap round.
  for (std::int64_t step = grid.firstMinor; step <= grid.lastTick; step += grid.minorStride) {
    const int tick = static_cast<int>(step);
    const int x = area.left + TickToX(tick);
    int height = kMinorTickHeight;
    // Only ticks this loop visits can grow: with minor ticks at 10 and 15, a marker dragged to 12
    // lengthens neither.
    if (moving.HasMarkerDrawnAt(tick) || (startDragged && tick == draggedStart) ||
        (endDragged && tick == draggedEnd))
      height = area.bottom - top;
    dc.SelectObject(outsideLimits(tick) ? &outside : &inside);
    // The tick is drawn upwards, so that the current position ends at the top and the next LineTo
    // can carry on along the top line.
    dc.MoveTo(x, top + height);
    dc.LineTo(x, top);
    // The end limit's own tick is inside, but the stretch to its right is not. With the end at
    // 100, the tick at 100 uses the inside pen and the line from there on the outside one.
    if (tick >= m_limitEnd) dc.SelectObject(&outside);
    // LineTo leaves out its end point, so one pixel more joins this piece to the next tick. The
    // sum is passed as a double because it may lie beyond the range of int.
    dc.LineTo(area.left + TickToX(static_cast<double>(step + grid.minorStride)) + 1, top);
  }
  for (std::int64_t step = grid.firstMajor; step <= grid.lastTick; step += grid.majorStride) {
    const int tick = static_cast<int>(step);
    const int x = area.left + TickToX(tick);
    dc.SelectObject(outsideLimits(tick) ? &outside : &inside);
    dc.MoveTo(x, top + kMajorTickHeight);
    dc.LineTo(x, top);
    if (!m_showFrameNumbers) continue;
    COLORREF color = ::GetSysColor(outsideLimits(tick) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    // Negative ticks get a colour derived from the background, in place of either system colour,
    // whether or not they lie within the limits.
    if (tick < 0) color = Layout::NegativeFrameNumberColor(m_backgroundColor);
    dc.SetTextColor(color);
    DrawFrameNumber(dc, tick, x, client);
  }
  dc.SelectObject(oldPen);
}

void CTimeline::DrawFrameNumber(CDC& dc, int tick, int x, const CRect& client) {
  const CZVKString text = ZVKFormat(L"%d", tick);
  // The text is measured with the font now selected in the DC, and the layout decides from its
  // size whether the number fits; if not, it is left out.
  const CSize size = dc.GetTextExtent(text.AsWide(), static_cast<int>(text.Length()));
  CRect place;
  if (!Layout::FrameNumberRect(x, size, client, place)) return;
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(text.AsWide(), -1, &place, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CTimeline::DrawRuler(Gdiplus::Graphics& graphics) {
  const CRect client = GetClientRectOfLayout();
  const int top = Layout::GetRulerBandRect(client, GetLayoutFlags()).top;
  // A limit that is not being dragged keeps its stored value; a dragged one shows its provisional
  // value, so the bar follows the mouse before the stored limit is read again.
  int start = m_limitStart;
  int end = m_limitEnd;
  if ((m_limitDragPart & Layout::kLimitStart) != 0)
    start = Layout::LimitDragValue(0, m_draggedLimitStart, m_draggedLimitEnd);
  if ((m_limitDragPart & Layout::kLimitEnd) != 0)
    end = Layout::LimitDragValue(1, m_draggedLimitStart, m_draggedLimitEnd);
  const int xs = client.left + TickToX(start);
  const int xe = client.left + TickToX(end);

  // The bar is built from rows one pixel high, each in its own shade. Smoothing would blend
  // neighbouring rows, so it is off here and on again for the handles.
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
  const RECT bar = Layout::RulerBarRect(xs, xe, top);
  for (int row = 0; row < Layout::kRulerBarRows; ++row) {
    Gdiplus::SolidBrush fill(Argb(255, Layout::RulerRowColor(m_rulerColor, row)));
    graphics.FillRectangle(&fill, static_cast<INT>(bar.left), static_cast<INT>(bar.top + row),
                           static_cast<INT>(bar.right - bar.left), 1);
  }

  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  DrawLimitHandle(graphics, false, xs, top);
  DrawLimitHandle(graphics, true, xe, top);
}

void CTimeline::DrawLimitHandle(Gdiplus::Graphics& graphics, bool endHandle, int tickX,
                                int rulerTop) {
  Layout::HandlePoint handle[6];
  Layout::GetLimitHandlePoints(endHandle, tickX, rulerTop, handle);
  Gdiplus::PointF points[6];
  for (int i = 0; i < 6; ++i) points[i] = Gdiplus::PointF(handle[i].x, handle[i].y);
  const Gdiplus::Color fillColor(Layout::LimitHandleFillArgb(m_rulerColor));
  Gdiplus::SolidBrush fill(fillColor);
  Gdiplus::Pen outline(Gdiplus::Color(Layout::LimitHandleOutlineArgb(m_rulerColor)), 1.0f);
  Gdiplus::Pen edge(fillColor, 1.0f);
  // No tension is given, so GDI+ uses its default and rounds the corners, unlike the markers,
  // whose tension of 0 keeps them straight.
  graphics.FillClosedCurve(&fill, points, 6);
  graphics.DrawClosedCurve(&outline, points, 6);
  // The straight lines take their x places from points 0 and 3, so this code depends on the order
  // in which GetLimitHandlePoints fills the array.
  const float x0 = points[0].X;
  const float x1 = points[3].X;
  const float t = static_cast<float>(rulerTop);
  graphics.DrawLine(&edge, x0, t + 10, x1, t + 10);
  graphics.DrawLine(&edge, x1, t + 10, x1, t + 21);
  // This comes last so that the outline colour lies over the fill-coloured line just drawn at the
  // same x.
  graphics.DrawLine(&outline, x1, t + 1, x1, t + 22);
}

void CTimeline::DrawSelectionBand(Gdiplus::Graphics& graphics) {
  // The pointer is read at paint time, in screen coordinates, and must be converted before it can
  // be compared with the anchor. The band therefore ends where the mouse is now, not where the
  // last mouse message put it.
  CPoint pointer;
  ::GetCursorPos(&pointer);
  ScreenToClient(&pointer);
  const RECT band = Layout::GetBandRect(m_bandAnchorPoint, pointer, GetMarkerAreaRect());
  // An empty band, such as one whose pointer is still on the anchor's row or column, is not drawn.
  if (band.right <= band.left || band.bottom <= band.top) return;
  Gdiplus::Pen pen(Gdiplus::Color(kSelectionBandPen), 2.0f);
  pen.SetDashStyle(Gdiplus::DashStyleDot);
  graphics.DrawRectangle(&pen, static_cast<INT>(band.left), static_cast<INT>(band.top),
                         static_cast<INT>(band.right - band.left),
                         static_cast<INT>(band.bottom - band.top));
}

void CTimeline::DrawCopyBadge(CDC& dc) {
  const CRect client = GetClientRectOfLayout();
  const POINT origin = Layout::CopyBadgeOrigin(m_selectionRect, client.right);
  const int x = origin.x;
  const int y = origin.y;
  HGDIOBJ oldPen = dc.SelectObject(::GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = dc.SelectObject(::GetStockObject(WHITE_BRUSH));
  // Rectangle and LineTo both leave out their far end. With the origin at (100, 50) the box covers
  // 100 to 107 by 50 to 57, and the plus has arms from 102 to 105 on row 54 and from 53 to 56 in
  // column 104.
  dc.Rectangle(x, y, x + 8, y + 8);
  dc.MoveTo(x + 2, y + 4);
  dc.LineTo(x + 6, y + 4);
  dc.MoveTo(x + 4, y + 6);
  dc.LineTo(x + 4, y + 2);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

void CTimeline::DrawTickLabel(CDC& dc, int tick, int alignment) {
  const CRect client = GetClientRectOfLayout();
  CFont font;
  CreateLabelFont(font, dc);
  CFont* oldFont = dc.SelectObject(&font);
  const CZVKString text = ZVKFormat(L"%d", tick);
  const CSize size = dc.GetTextExtent(text.AsWide(), static_cast<int>(text.Length()));
  // The padding covers the border pixel on either side and one spare pixel after the text.
  const int w = size.cx + kTickLabelPadding;
  const int h = size.cy;
  const int left = Layout::TickLabelLeft(client.left + TickToX(tick), w, alignment, client.right);
  const int top = client.top;
  // Two nested fills make a one-pixel frame. Text of 18 by 13 gives w = 21, so a 21 by 15 box in
  // the text colour and a 19 by 13 box in the tooltip background inside it.
  dc.FillSolidRect(left, top + 1, w, h + 2, ::GetSysColor(COLOR_INFOTEXT));
  dc.FillSolidRect(left + 1, top + 2, w - 2, h, ::GetSysColor(COLOR_INFOBK));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_INFOTEXT));
  dc.TextOut(left + 1, top + 2, text.AsWide(), static_cast<int>(text.Length()));
  dc.SelectObject(oldFont);
}

// ---- Strips

void CStrip::Draw(Gdiplus::Graphics* graphics) {
  // Both limit markers are drawn first, each checking its own visibility. The rest of this method
  // draws the strip's virtual slider, which depends on the start marker being visible and is left
  // out when its position equals the current tick.
  m_startLimitMarker->Draw(graphics);
  m_endLimitMarker->Draw(graphics);
  if (!m_startLimitMarker->IsVisible()) return;
  const double current = m_control->CurrentTick();
  const double virtualTick = m_control->VirtualSliderPosition(this, current);
  if (ZVKDoubleEquals(virtualTick, current, -1)) return;
  const CRect area = m_control->GetMarkerAreaRect();
  const bool compact = m_control->IsCompactMode();
  const int y0 = Layout::RowTop(area, m_rowIndex, m_control->RowHeight(), compact);
  const int x = area.left + m_control->TickToX(virtualTick);
  // Zero means that no limit marker colour is set, so black counts as unset and gives way to the
  // strip's colour. CLimitMarker::DrawGlyph follows the same rule.
  const COLORREF color = m_limitMarkerColor != 0 ? m_limitMarkerColor : m_color;
  // The gradient's two points are opposite corners of the rectangle filled next, 6 wide and 18
  // high, so the shades run across it once.
  Gdiplus::LinearGradientBrush fill(Gdiplus::Point(x - 3, y0 + 2), Gdiplus::Point(x + 3, y0 + 20),
                                    Argb(120, color), Argb(120, Layout::ScaleColor(color, 0.75)));
  graphics->FillRectangle(&fill, x - 3, y0 + 2, 6, 18);
  Gdiplus::Pen outline(Gdiplus::Color(kVirtualSliderOutline), 1.0f);
  graphics->DrawRectangle(&outline, x - 3, y0 + 2, 6, 18);
}

// ---- Markers

void CMarker::Draw(Gdiplus::Graphics* graphics) {
  if (!IsVisible()) return;
  // A limit marker drawn earlier leaves antialiasing on, which would blur the straight edges of a
  // tick marker.
  graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
  int alpha = kDisabledAlpha;
  ARGB outline = kDisabledOutline;
  // Selection is tested first, so a selected marker gets full strength even when it is disabled.
  if (m_selected) {
    alpha = kSelectedAlpha;
    outline = kSelectedOutline;
  } else if (IsEnabled()) {
    alpha = kEnabledAlpha;
    outline = kEnabledOutline;
  }
  CRect rect;
  // This is the place at the stored tick. A marker at rest is drawn here; for a moving one it is
  // where the trail begins.
  GetRectAt(rect, m_tick);
  if (m_moving) {
    CTimeline* control = Control();
    // A marker dragged out of the control is about to be deleted: gone already.
    if (CanDelete() && control->IsDragOutCursorShown()) return;
    Gdiplus::Pen trail(Gdiplus::Color(kMoveTrail), 1.0f);
    // The old centre has to be saved now, because rect is overwritten with the new place before
    // the trail's second line is drawn.
    const int oldX = rect.left + rect.Width() / 2;
    const int oldY = rect.top + rect.Height() / 2;
    graphics->DrawLine(&trail, oldX, rect.top, oldX, rect.bottom);
    // A copy drag shows a second glyph at the old place. With m_tick 10 and m_drawnTick 25, the
    // copy stands at 10 in its red outline, the marker itself at 25 and the trail between them; a
    // plain move leaves just the upright line at 10.
    if (control->IsCopyDrag(this)) DrawGlyph(graphics, rect, alpha, kCopyOutline);
    GetRectAt(rect, m_drawnTick);
    graphics->DrawLine(&trail, oldX, oldY, rect.left + rect.Width() / 2,
                       rect.top + rect.Height() / 2);
  }
  DrawGlyph(graphics, rect, alpha, outline);
}

void CTickMarker::DrawGlyph(Gdiplus::Graphics* graphics, const CRect& rect, int alpha,
                            Gdiplus::ARGB outline) {
  // The fill stays inside the outline. For a rect from 10 to 20 it covers 11 to 19, while the
  // lines below run at 10 and 20 and stop at 11 and 19, so no pixel is painted at the corners.
  const Gdiplus::Rect inside(rect.left + 1, rect.top + 1, rect.Width() - 1, rect.Height() - 1);
  Gdiplus::SolidBrush fill(Argb(static_cast<BYTE>(alpha), m_strip->Color()));
  graphics->FillRectangle(&fill, inside);
  if (IsEnabled()) {
    FillGloss(*graphics, m_selected, Gdiplus::Point(rect.left, rect.top),
              Gdiplus::Point(rect.right, rect.bottom), &inside, nullptr, 0);
  }
  CTimeline* control = Control();
  if (control->IsScrollMode() && !control->IsCompactMode()) {
    const Gdiplus::Font font(Layout::kLabelFontFace, Layout::kLabelFontPoints);
    // White ink for a selected marker, because its gloss is dark.
    Gdiplus::SolidBrush ink(m_selected ? Gdiplus::Color(255, 255, 255) : Gdiplus::Color(0, 0, 0));
    const CZVKString text = ZVKFormat(L"%d", m_tick);
    graphics->DrawString(
        text.AsWide(), -1, &font,
        Gdiplus::PointF(static_cast<float>(rect.left), static_cast<float>(rect.top)), &ink);
  }
  // Four lines that leave the corners open.
  Gdiplus::Pen pen{Gdiplus::Color(outline), 1.0f};
  graphics->DrawLine(&pen, rect.left + 1, rect.top, rect.right - 1, rect.top);
  graphics->DrawLine(&pen, rect.right, rect.top + 1, rect.right, rect.bottom - 1);
  graphics->DrawLine(&pen, rect.right - 1, rect.bottom, rect.left + 1, rect.bottom);
  graphics->DrawLine(&pen, rect.left, rect.bottom - 1, rect.left, rect.top + 1);
}

void CLimitMarker::DrawGlyph(Gdiplus::Graphics* graphics, const CRect& rect, int,
                             Gdiplus::ARGB outline) {
  // The slanted side needs antialiasing; CMarker::Draw turns it off again for the next marker.
  graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  const float left = static_cast<float>(rect.left);
  const float right = static_cast<float>(rect.right);
  const float top = static_cast<float>(rect.top);
  const float bottom = static_cast<float>(rect.bottom);
  // A right triangle with its upright side on the tick, on a wider foot.
  Gdiplus::PointF points[5];
  // For a rect from (10, 0) to (20, 20) the start marker's points are (10, 20), (20, 0), (20, 20),
  // (24, 22) and (6, 22); the end marker is its mirror image. The foot reaches four pixels past
  // the rect on both sides and two below it, so the glyph covers more than GetRectAt reports.
  if (m_side == kStart) {
    points[0] = {left, bottom};
    points[1] = {right, top};
    points[2] = {right, bottom};
    points[3] = {right + 4, bottom + 2};
    points[4] = {left - 4, bottom + 2};
  } else {
    points[0] = {right, bottom};
    points[1] = {left, top};
    points[2] = {left, bottom};
    points[3] = {left - 4, bottom + 2};
    points[4] = {right + 4, bottom + 2};
  }
  const COLORREF color =
      m_strip->LimitMarkerColor() != 0 ? m_strip->LimitMarkerColor() : m_strip->Color();
  Gdiplus::SolidBrush fill(Argb(kLimitMarkerAlpha, color));
  graphics->FillClosedCurve(&fill, points, 5, Gdiplus::FillModeAlternate, 0.0f);
  if (IsEnabled()) {
    FillGloss(*graphics, m_selected, Gdiplus::Point(rect.left, rect.top),
              Gdiplus::Point(rect.right + 4, rect.bottom + 2), nullptr, points, 5);
  }
  Gdiplus::Pen pen{Gdiplus::Color(outline), 1.0f};
  // The outline takes the same points and the same tension as the fill and the gloss, so the three
  // shapes coincide.
  graphics->DrawClosedCurve(&pen, points, 5, 0.0f);
}

}  // namespace ZVKQvTimeline
