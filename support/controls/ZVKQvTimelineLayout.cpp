/*
 * Turns ticks, flags and rectangles into pixel positions, hit codes, grid steps, colours and
 * texts, keeping no state between calls. The flags decide which bands exist, and those bands shift
 * the ruler and the strips area and gate the hit tests. Two separate mappings turn ticks into x,
 * one for the strips area and one for the slider, and hit testing uses the same ones. For the
 * vertical layout, the row count from AssignRows feeds RowHeight, and RowTop turns a row index
 * into the y0 that the marker rectangles take. In horizontal-scroll mode PlaceLabels needs the
 * measured widths first, and its results go into TickMarkerLabelRect.
 */
#include "ZVKQvTimelineLayout.h"

#include <gdiplus.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>
#include <vector>

#include "ZVKHelpers.h"

namespace ZVKQvTimeline {
namespace Layout {

namespace {

// A displayed width below this maps every tick to the left edge.
constexpr double kMinDisplayWidth = 1e-10;
// The grid's step candidates, smallest first; 5000 when none fits.
constexpr int kStepCandidates[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 5000};
constexpr int kMajorStepPixels = 50;
constexpr int kMinorStepPixels = 5;
constexpr int kFallbackStep = 5000;
// The slider's part boundaries from its left edge.
constexpr int kLeftEndRight = 11;
constexpr int kLeftButtonRight = 31;
constexpr int kCentreRight = 93;
constexpr int kRightButtonRight = 113;
constexpr int kSliderRight = 124;

// A tick far outside a narrow displayed range lies billions of pixels away;
// pixels are kept within 2^28 of the origin, far beyond any screen, so that
// the sums made from them later cannot overflow.
constexpr double kFarPixel = 268435456.0;

RECT Rect(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }

int Pixels(double value) { return ZVKTruncateToInt(std::clamp(value, -kFarPixel, kFarPixel)); }

bool IsAllZeros(const RECT& r) {
  return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The negated comparison also catches a NaN width, which a plain "less than" would let through. A
// range whose end lies before its start counts as degenerate too, because its width is negative.
bool Degenerate(const DisplayRange& range, int width) {
  return !(range.Width() >= kMinDisplayWidth) || width < 1;
}

}  // namespace

// ---- Areas

bool HasSliderBand(const LayoutFlags& flags) { return flags.sliderShown && !flags.scrollMode; }

bool HasRulerBand(const LayoutFlags& flags) { return flags.rulerShown && !flags.scrollMode; }

RECT GetSliderBandRect(const RECT& client, const LayoutFlags& flags) {
  if (!HasSliderBand(flags)) return RECT{};
  // The client's top row is left out of this rectangle, yet HitTest still counts that row as part
  // of the band.
  return Rect(client.left, client.top + 1, client.right, client.top + kSliderBandHeight);
}

RECT GetRulerBandRect(const RECT& client, const LayoutFlags& flags) {
  if (!HasRulerBand(flags)) return RECT{};
  const int top = client.top + (HasSliderBand(flags) ? kSliderBandHeight : 0);
  return Rect(client.left, top, client.right, top + kRulerBandHeight);
}

RECT GetMarkerAreaRect(const RECT& client, const LayoutFlags& flags) {
  RECT area = client;
  if (HasSliderBand(flags)) area.top += kSliderBandHeight;
  if (HasRulerBand(flags)) area.top += kRulerBandHeight;
  return area;
}

// ---- Strips-area mapping

int MarkerAreaWidth(int clientWidth) { return clientWidth - 2 * kMarkerAreaMargin; }

// With a client width of 210, W is 198; in the range 0 to 99, tick 50 gives 198 * 50 / 99 = 100,
// plus the margin 6, so x is 106. The result does not include the area's left edge; the marker
// rectangles add it themselves.
int TickToX(double tick, const DisplayRange& range, int clientWidth) {
  const int w = MarkerAreaWidth(clientWidth);
  if (Degenerate(range, w)) return 0;
  return Pixels(w * (tick - range.start) / range.Width()) + kMarkerAreaMargin;
}

// Inverse of TickToX up to the lost fraction: x 106 at client width 210 leads back to tick 50 in
// the range 0 to 99. Since x is a double, the division by the integer W keeps its fraction.
// Nothing clamps the result, so an x in the margin gives a tick outside the range.
double XToTick(double x, const DisplayRange& range, int clientWidth) {
  const int w = MarkerAreaWidth(clientWidth);
  if (Degenerate(range, w)) return range.start;
  return range.Width() * ((x - kMarkerAreaMargin) / w) + range.start;
}

// Unlike TickToX, this takes the strips area itself and adds its left edge, so the result is a
// client coordinate. The area may stand in for the client in the width because the bands only move
// its top.
int CurrentTickIndicatorX(double currentTick, const DisplayRange& range, const RECT& area) {
  const int w = MarkerAreaWidth(area.right - area.left);
  if (Degenerate(range, w)) return area.left;
  // A negative current tick is drawn where tick 0 lies, in line with CurrentTickText, which shows
  // it as 0.
  const double tick = std::max(currentTick, 0.0);
  return area.left + Pixels(w * (tick - range.start) / range.Width()) + kIndicatorOffset;
}

// ---- Slider mapping

RECT GetSliderTrackRect(const RECT& client) {
  // A client narrower than 125 pixels leaves a track width of zero or less; both slider mappings
  // test for that before they use the width.
  return Rect(client.left + kSliderHalfWidth, client.top, client.right - kSliderHalfWidth,
              kSliderBandHeight);
}

// For a client from 0 to 224 the track runs from 62 to 162, and the end of the range gives centre
// 162, so the slider's right edge falls exactly on 224. The added 0.5 rounds to the nearest pixel
// for ticks at or after the start. A tick outside the range is not clamped and puts the slider
// beyond the track.
int SliderCentreX(double tick, const DisplayRange& range, const RECT& client) {
  const RECT track = GetSliderTrackRect(client);
  const int width = track.right - track.left;
  if (Degenerate(range, width)) return track.left;
  return track.left + Pixels((tick - range.start) / range.Width() * width + 0.5);
}

double SliderXToTick(double x, const DisplayRange& range, const RECT& client, bool unclamped) {
  const RECT track = GetSliderTrackRect(client);
  const int width = track.right - track.left;
  // Only the track width is tested, since it is the divisor here; the displayed width is merely a
  // factor and may be zero.
  if (width < 1) return range.start;
  const double tick = (x - track.left) / width * range.Width() + range.start;
  if (unclamped) return tick;
  if (tick < range.start) return range.start;
  if (tick > range.end) return range.end;
  return tick;
}

SliderRects GetSliderRects(int centreX, const RECT& client) {
  const int a = centreX - kSliderHalfWidth;
  const int top = client.top;
  const int bottom = kSliderBandHeight;
  return SliderRects{
      Rect(a, top, a + kLeftEndRight, bottom),
      Rect(a + kLeftEndRight, top, a + kLeftButtonRight, bottom),
      Rect(a + kLeftButtonRight, top, a + kCentreRight, bottom),
      Rect(a + kCentreRight, top, a + kRightButtonRight, bottom),
      Rect(a + kRightButtonRight, top, a + kSliderRight, bottom),
  };
}

// ---- Hit testing

unsigned int HitTest(POINT point, const HitTestInput& input) {
  const RECT& client = input.client;
  if (HasSliderBand(input.flags)) {
    // The slider's parts are placed from the current tick with the same mapping that gives its
    // centre, and they are tested before the band, which would otherwise swallow their points.
    const SliderRects parts =
        GetSliderRects(SliderCentreX(input.currentTick, input.range, client), client);
    if (Contains(parts.leftEnd, point)) return kHitSliderLeftEnd;
    if (Contains(parts.leftButton, point)) return kHitSliderLeftButton;
    if (Contains(parts.centre, point)) return kHitSliderCentre;
    if (Contains(parts.rightButton, point)) return kHitSliderRightButton;
    if (Contains(parts.rightEnd, point)) return kHitSliderRightEnd;
    const RECT band = Rect(client.left, client.top, client.right, client.top + kSliderBandHeight);
    // A point that gets here lies beside the slider, so comparing it with the centre part's left
    // edge is enough to tell the two sides apart.
    if (Contains(band, point)) return point.x < parts.centre.left ? kHitBandLeft : kHitBandRight;
  }
  // Must come before the client test, because the client rectangle contains the ruler band.
  if (HasRulerBand(input.flags) && Contains(GetRulerBandRect(client, input.flags), point))
    return kHitRuler;
  if (Contains(client, point)) return kHitClient;
  return kHitNone;
}

int HitTestLimits(POINT point, const HitTestInput& input, int limitStart, int limitEnd) {
  if (!HasRulerBand(input.flags)) return kLimitNone;
  const RECT ruler = GetRulerBandRect(input.client, input.flags);
  const int width = input.client.right - input.client.left;
  // The handles lie outside the limits, so they stay apart even when both limits share a column:
  // at x 50 the range is 36 to 64, columns 36 to 49 give the start and 50 to 63 the end.
  const RECT range =
      Rect(TickToX(limitStart, input.range, width) - kLimitHandleHitWidth, ruler.top,
           TickToX(limitEnd, input.range, width) + kLimitHandleHitWidth, ruler.bottom);
  if (!Contains(range, point)) return kLimitNone;
  if (point.x < range.left + kLimitHandleHitWidth) return kLimitStart;
  if (point.x >= range.right - kLimitHandleHitWidth) return kLimitEnd;
  return kLimitRange;
}

// ---- Grid

void GetLabelSteps(int clientWidth, const DisplayRange& range, int& major, int& minor) {
  // With a client width of 1006 and a displayed width of 98, there are 1000 / 100 = 10 pixels per
  // tick, so the major step is 5 (50 pixels) and the minor step is 1 (10 pixels).
  const double ticks = range.Width() + 2.0;
  // A range that is not wider than -2 has no pixels per tick: both steps
  // fall back to the largest.
  const double pixelsPerTick = ticks > 0.0 ? (clientWidth - 6) / ticks : 0.0;
  major = kFallbackStep;
  minor = kFallbackStep;
  // The first match wins, so the candidates must stay in ascending order. Below a client width of
  // 6 the pixels per tick are negative, nothing matches and the fallback stays.
  for (int step : kStepCandidates) {
    if (pixelsPerTick * step >= kMajorStepPixels) {
      major = step;
      break;
    }
  }
  for (int step : kStepCandidates) {
    if (pixelsPerTick * step >= kMinorStepPixels) {
      minor = step;
      break;
    }
  }
}

GridTicks GetGridTicks(int clientWidth, const DisplayRange& range) {
  GridTicks grid;
  GetLabelSteps(clientWidth, range, grid.major, grid.minor);
  const int big = grid.major;
  const int small = grid.minor;
  // In doubles, so that a far range saturates instead of overflowing.
  grid.firstMinor =
      ZVKTruncateToInt(small * (std::trunc((range.start - big + 2.0 * small) / small) - 1.0));
  // For a start at or above zero this is the last major tick not after it: start 12 with step 5
  // gives 5 * (trunc(17 / 5) - 1) = 10. Both first ticks are multiples of their step, so the lines
  // stay on round ticks while the range scrolls.
  grid.firstMajor = ZVKTruncateToInt(big * (std::trunc((range.start + big) / big) - 1.0));
  grid.lastTick = ZVKTruncateToInt(range.end + big);
  // At most clientWidth + 2 steps a walk: more would lie closer than a pixel.
  const double budget = std::max(clientWidth, 0) + 2.0;
  // A budget of 100 and 250 steps of 5000 give ceil(2.5) = 3, so the stride becomes 15000. It
  // remains a multiple of the step, which keeps the walk on ticks the grid would have had anyway.
  const auto stride = [&grid, budget](int step, int first) {
    const double steps = (static_cast<double>(grid.lastTick) - first) / step;
    if (!(steps > budget)) return static_cast<std::int64_t>(step);
    // Multiplied in 64 bits: two int ticks can lie almost 2^32 apart and the budget can be as
    // small as 2, so the stride may exceed an int.
    return static_cast<std::int64_t>(step) * static_cast<std::int64_t>(std::ceil(steps / budget));
  };
  grid.minorStride = stride(small, grid.firstMinor);
  grid.majorStride = stride(big, grid.firstMajor);
  return grid;
}

bool FrameNumberRect(int x, SIZE size, const RECT& client, RECT& place) {
  if (x < client.left || x >= client.right) return false;
  int left = x - size.cx / 2;
  // Right bound first, left bound second, so a number wider than the client keeps its leading
  // digits in view. In a client from 0 to 100, a 30-pixel number at x 95 moves from 80 to 70.
  left = std::min(left, static_cast<int>(client.right) - static_cast<int>(size.cx));
  left = std::max(left, static_cast<int>(client.left));
  place = Rect(left, client.bottom - size.cy, left + size.cx, client.bottom);
  return true;
}

// ---- Colours

DWORD ToArgb(BYTE alpha, COLORREF color) {
  // COLORREF holds red in its lowest byte and ARGB holds blue there, so red and blue change
  // places. The alpha is widened before the shift because 160 << 24 does not fit a signed int.
  return (static_cast<DWORD>(alpha) << 24) | (static_cast<DWORD>(GetRValue(color)) << 16) |
         (static_cast<DWORD>(GetGValue(color)) << 8) | GetBValue(color);
}

COLORREF ScaleColor(COLORREF color, double factor) {
  auto channel = [factor](BYTE c) {
    // The clamp must precede the cast to BYTE: 255 * 1.2 is 306, which would wrap to 50 and turn a
    // bright channel dark.
    return static_cast<BYTE>(std::clamp(ZVKTruncateToInt(c * factor), 0, 255));
  };
  return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

void GetGridPenColors(COLORREF background, COLORREF& inside, COLORREF& outside) {
  // A channel of 100 gives 10 inside the limits, and one of 50 gives 230. The modulo matters only
  // for the inside shade, where channels 76 to 89 pass 255: 80 + 180 = 260 becomes 4.
  auto shade = [](BYTE c, int down, int up) {
    return static_cast<BYTE>((c >= down ? c - down : c + up) % 256);
  };
  const BYTE r = GetRValue(background);
  const BYTE g = GetGValue(background);
  const BYTE b = GetBValue(background);
  inside = RGB(shade(r, 90, 180), shade(g, 90, 180), shade(b, 90, 180));
  outside = RGB(shade(r, 20, 40), shade(g, 20, 40), shade(b, 20, 40));
}

COLORREF NegativeFrameNumberColor(COLORREF background) { return ScaleColor(background, 0.8); }

COLORREF HatchStripeColor(COLORREF color) { return ScaleColor(color, 1.2); }

COLORREF RulerRowColor(COLORREF ruler, int row) {
  static constexpr double kRowFactors[kRulerBarRows] = {1.0,  0.84, 0.8,  0.75,
                                                        0.84, 0.8,  0.71, 0.51};
  assert(row >= 0 && row < kRulerBarRows && "the limits bar has 8 rows");
  // The clamp keeps the index within the table when NDEBUG removes the assert.
  return ScaleColor(ruler, kRowFactors[std::clamp(row, 0, kRulerBarRows - 1)] * 1.3);
}

DWORD LimitHandleFillArgb(COLORREF ruler) { return ToArgb(160, ScaleColor(ruler, 0.7)); }

DWORD LimitHandleOutlineArgb(COLORREF ruler) { return ToArgb(150, ScaleColor(ruler, 0.6)); }

// ---- Ruler and band geometry

RECT RulerBarRect(int startX, int endX, int rulerTop) {
  return Rect(startX - 9, rulerTop + 2, endX + 10, rulerTop + 2 + kRulerBarRows);
}

void GetLimitHandlePoints(bool endHandle, int tickX, int rulerTop, HandlePoint points[6]) {
  const float x1 = static_cast<float>(tickX);
  // x0 is the handle's outer side, so the sign alone mirrors the shape. A start handle at tickX
  // 100 and rulerTop 19 runs through (90, 29), (97.5, 32.63), (100, 40), (100, 29), (100, 20) and
  // (90, 21); the order of the points defines the curve.
  const float x0 = x1 + (endHandle ? 10.0f : -10.0f);
  const float t = static_cast<float>(rulerTop);
  points[0] = {x0, t + 10.0f};
  points[1] = {x0 + 0.75f * (x1 - x0), t + 10.0f + 0.33f * 11.0f};
  points[2] = {x1, t + 21.0f};
  points[3] = {x1, t + 10.0f};
  points[4] = {x1, t + 1.0f};
  points[5] = {x0, t + 2.0f};
}

std::vector<HatchStripe> GetHatchStripes(const RECT& rect) {
  const int height = rect.bottom - rect.top;
  const int width = rect.right - rect.left;
  std::vector<HatchStripe> stripes;
  // Each stripe moves right by the full height on its way down, so the walk starts one height to
  // the left to cover the lower left corner. The stripes reach past the rectangle on both sides,
  // so confining them to it takes a clip.
  for (int x0 = -height; x0 < 2 * height + width; x0 += kHatchStep) {
    stripes.push_back(HatchStripe{{{x0, rect.top},
                                   {x0 + height, rect.bottom},
                                   {x0 + height + kHatchWidth, rect.bottom},
                                   {x0 + kHatchWidth, rect.top}}});
  }
  return stripes;
}

// ---- Labels over the bands

int TickLabelLeft(int tickX, int labelWidth, int alignment, int clientRight) {
  int left = tickX - labelWidth / 2;
  // The extra 1 makes the tick's own column the label's last one: tickX 95 and width 30 give left
  // 66, covering columns 66 to 95.
  if (alignment < 0) left = tickX + 1 - labelWidth;
  if (alignment > 0) left = tickX;
  // The right bound first, so a label wider than the client starts at 0.
  left = std::min(left, clientRight - labelWidth);
  return std::max(left, 0);
}

POINT CopyBadgeOrigin(const RECT& selection, int clientRight) {
  POINT origin{selection.right, selection.top};
  // With clientRight 400, a selection ending at 391 keeps its corner, while one ending at 392 puts
  // the badge at 391.
  if (origin.x + 8 >= clientRight) origin.x = clientRight - 9;
  return origin;
}

// ---- Texts

CZVKString CurrentTickText(double tick) {
  double d = tick < 0.0 ? 0.0 : tick;
  const double whole = std::floor(d);
  if (d == whole) return ZVKFormat(L"%.0f", d);
  // Rounding to one decimal would show 12.96 as 13.0, a tick the slider is
  // not on yet.
  if (d - whole > 0.94) d -= 0.05;
  return ZVKFormat(L"%.1f", d);
}

// ---- Limits during a drag

int LimitDragValue(int which, double draggedStart, double draggedEnd) {
  // Each call bounds the asked limit by the other one and then rounds non-negative values to the
  // nearest tick: a start dragged to 20 with the end at 15 gives min(20, 14) + 0.5, so 14. Every
  // value of which other than 0 means the end.
  if (which == 0) return ZVKTruncateToInt(std::min(draggedStart, draggedEnd - 1.0) + 0.5);
  return ZVKTruncateToInt(std::max(draggedEnd, draggedStart + 1.0) + 0.5);
}

// ---- Rows

int AssignRows(std::span<RowSlot> slots) {
  // Sorts indices instead of slots, so the caller's order survives and the row indices are written
  // back in place. Keys 3, 3 and 7 get rows 0, 0 and 1, and the result is 2.
  std::vector<size_t> order(slots.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return slots[a].rowKey < slots[b].rowKey; });
  int row = -1;
  int previousKey = 0;
  for (size_t i : order) {
    RowSlot& slot = slots[i];
    // Skipped before previousKey is updated, so a strip that takes no part neither opens a row nor
    // leaves a gap.
    if (!slot.takesPart) continue;
    // The first strip needs its own case: a key of 0 would equal the initial previousKey and leave
    // the row at -1.
    if (row < 0)
      row = 0;
    else if (slot.rowKey != previousKey)
      ++row;
    slot.rowIndex = row;
    previousKey = slot.rowKey;
  }
  return row < 0 ? 1 : row + 1;
}

double RowHeight(int markerAreaHeight, int rows, const LayoutFlags& flags, int scrollBarHeight) {
  // The reserve plus the 4 subtracted below equals the extra that IdealHeight adds (13 + 4 = 17, 3
  // + 4 = 7). Change these together, or rows at the ideal height no longer come out at unit + 2.
  const int reserve = flags.scrollMode ? kRowReserveScroll : kRowReserveTimeline;
  const int scrollBar = flags.scrollMode && !flags.compact ? scrollBarHeight : 0;
  return static_cast<double>(markerAreaHeight - reserve - scrollBar - 4) / std::max(rows, 1);
}

int IdealHeight(int rows, const LayoutFlags& flags, int labelTextHeight, int scrollBarHeight) {
  int unit = flags.compact ? kRowUnitCompact : kRowUnit;
  int scrollBar = 0;
  if (flags.scrollMode && !flags.compact) {
    unit = labelTextHeight;
    scrollBar = scrollBarHeight;
  }
  // Three rows in timeline mode with both bands need 30 + 3 * 13 + 17 = 86 pixels. RowHeight then
  // sees a strips area of 56 and returns (56 - 13 - 4) / 3 = 13, the same unit + 2.
  const int bands =
      (HasSliderBand(flags) ? kSliderBandHeight : 0) + (HasRulerBand(flags) ? kRulerBandHeight : 0);
  const int extra = flags.scrollMode ? kIdealExtraScroll : kIdealExtraTimeline;
  return bands + scrollBar + std::max(rows, 1) * (unit + 2) + extra;
}

// ---- Markers

int RowTop(const RECT& area, int rowIndex, double rowHeight, bool compact) {
  const double h = compact ? kCompactRowHeight : rowHeight;
  // Rounds the product instead of adding up rounded heights, so errors do not pile up: a height of
  // 12.4 puts rows 1, 2 and 3 at 12, 25 and 37.
  return area.top + ZVKTruncateToInt(rowIndex * h + 0.5);
}

RECT TickMarkerRect(const RECT& area, int y0, int tickX, bool compact) {
  const int left = area.left + tickX - 3;
  const int top = y0 + 4;
  return Rect(left, top, left + 6, top + (compact ? 4 : 11));
}

RECT TickMarkerLabelRect(const RECT& area, int y0, int labelX, int labelWidth, int labelHeight,
                         int scrollOffset, bool compact) {
  // labelX is the unscrolled position from PlaceLabels, so scrolling changes only the offset and
  // needs no new label layout.
  const int left = area.left + labelX - scrollOffset;
  const int top = y0 + 4;
  return Rect(left, top, left + labelWidth, top + (compact ? 4 : labelHeight));
}

RECT StartLimitMarkerRect(const RECT& area, int y0, int tickX, bool compact) {
  // Ends where EndLimitMarkerRect begins, so a start and an end marker on the same tick stand side
  // by side without overlapping.
  const int left = area.left + tickX - 6;
  const int top = y0 + 2;
  return Rect(left, top, left + 6, top + (compact ? 4 : 18));
}

RECT EndLimitMarkerRect(const RECT& area, int y0, int tickX, bool compact) {
  const int left = area.left + tickX;
  const int top = y0 + 2;
  return Rect(left, top, left + 6, top + (compact ? 4 : 18));
}

RECT LimitMarkerGetRect(const RECT& atTick) {
  return Rect(atTick.left - 1, atTick.top - 1, atTick.right + 1, atTick.bottom);
}

RECT FindAtRect(const RECT& getRect) {
  // A marker rectangle spanning 97 to 103 is hit from column 96 through 104, as the right edge is
  // exclusive.
  return Rect(getRect.left - 1, getRect.top - 1, getRect.right + 2, getRect.bottom + 2);
}

bool FindAtHits(const RECT& getRect, POINT point) { return Contains(FindAtRect(getRect), point); }

// ---- Selection

RECT SelectionRect(std::span<const RECT> markerRects) {
  // The first non-empty rectangle replaces the zeros instead of being united with them; otherwise
  // every selection would stretch to the client's origin.
  RECT united{};
  bool any = false;
  for (const RECT& r : markerRects) {
    if (r.left >= r.right || r.top >= r.bottom) continue;  // an empty rectangle adds nothing
    if (!any) {
      united = r;
      any = true;
      continue;
    }
    united.left = std::min(united.left, r.left);
    united.top = std::min(united.top, r.top);
    united.right = std::max(united.right, r.right);
    united.bottom = std::max(united.bottom, r.bottom);
  }
  // Without this exit an empty selection would grow into a 6 by 6 rectangle around the origin.
  if (IsAllZeros(united)) return united;
  return Rect(united.left - 3, united.top - 3, united.right + 3, united.bottom + 3);
}

RECT GetBandRect(POINT anchor, POINT pointer, const RECT& area) {
  // Growing by 1 gives even a press without movement an area: anchor and pointer both at (50, 20)
  // make a band from (49, 19) to (51, 21).
  RECT band = Rect(std::min(anchor.x, pointer.x) - 1, std::min(anchor.y, pointer.y) - 1,
                   std::max(anchor.x, pointer.x) + 1, std::max(anchor.y, pointer.y) + 1);
  band.left = std::max(band.left, area.left);
  band.top = std::max(band.top, area.top);
  band.right = std::min(band.right, area.right);
  band.bottom = std::min(band.bottom, area.bottom);
  // Clipping a band that lies wholly outside the area leaves its edges crossed or touching; such a
  // band is returned as all zeros.
  if (band.left >= band.right || band.top >= band.bottom) return RECT{};
  return band;
}

// ---- Horizontal-scroll mode labels

void PlaceLabels(std::span<LabelSlot> slots) {
  std::vector<size_t> order(slots.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // The sort is stable, so markers on the same tick keep their slot order and their boxes do not
  // swap places between layouts.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return slots[a].tick < slots[b].tick; });
  int sum = 0;
  for (size_t i : order) {
    LabelSlot& slot = slots[i];
    if (!slot.enabled) continue;
    slot.labelX = sum;
    // The sum advances by the rounded width, not the measured one, which keeps neighbours flush:
    // widths 7.4 and 13.6 become 7 and 14, with boxes at 0 and 7.
    slot.labelWidth = ZVKTruncateToInt(slot.measuredWidth + 0.5);
    sum += slot.labelWidth;
  }
}

bool MeasureLabelText(const wchar_t* text, double& width, double& height) {
  if (text == nullptr) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // The screen DC is needed only to create the memory DC, and releasing it before the null check
  // covers the failure path too.
  ReleaseDC(nullptr, screen);
  if (memory == nullptr) return false;
  bool measured = false;
  {
    // The inner block destroys the Graphics object before DeleteDC runs; it must not outlive the
    // DC it was built on.
    Gdiplus::Graphics graphics(memory);
    const Gdiplus::FontFamily family(kLabelFontFace);
    const Gdiplus::Font font(&family, kLabelFontPoints, Gdiplus::FontStyleRegular,
                             Gdiplus::UnitPoint);
    Gdiplus::RectF box;
    if (graphics.GetLastStatus() == Gdiplus::Ok && font.IsAvailable() &&
        graphics.MeasureString(text, -1, &font, Gdiplus::PointF(0.0f, 0.0f), &box) == Gdiplus::Ok) {
      width = box.Width;
      height = box.Height;
      measured = true;
    }
  }
  DeleteDC(memory);
  return measured;
}

bool NeedsScrollBar(int pageWidth, const RECT& contentRect) {
  return pageWidth < contentRect.right - contentRect.left;
}

}  // namespace Layout
}  // namespace ZVKQvTimeline
