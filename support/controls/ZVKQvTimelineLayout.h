#pragma once

// Where everything of the timeline control lies: the bands and the strips
// area of the client rectangle, the two tick-to-pixel mappings, the slider's
// parts and the hit codes, the grid steps, the rows and the sizes the control
// asks for, the markers' rectangles, the label layout of horizontal-scroll
// mode, and the colours and shapes its painting derives from its own.
//
// Plain arithmetic over plain numbers (client rectangle, displayed range,
// flags): no window, no device context. The control's members of the same
// names are to forward here with their own fields, so that painting, hit
// testing and the tests share one computation. Only MeasureLabelText needs
// GDI+ (started by the host), and it draws nothing.
//
// Coordinates are client coordinates, top = 0. Rectangles include their left
// and top edges and exclude their right and bottom ones, as RECT does.
// Every double-to-int step truncates toward zero (ZVKTruncateToInt); the
// mappings keep pixels within 2^28 of the origin, so ticks far outside a
// narrow range give far-off pixels, never an overflow.
//
// Degenerate ranges: the control's callers keep the display start below its
// end, yet a window can be narrower than its margins. A displayed width below
// 1e-10, or a strips area under 13 pixels wide (W below 1), maps every tick to
// the strips area's left edge and every x to the display start, instead of
// dividing by zero. The slider mapping does the same when its narrowed band
// has no width.

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

#include "CZVKString.h"

namespace ZVKQvTimeline {

// The control's state that decides what is shown where.
struct LayoutFlags {
  bool sliderShown = true;
  bool rulerShown = true;
  bool scrollMode = false;  // horizontal-scroll mode: no bands, no grid
  bool compact = false;     // 5-pixel rows, 4-pixel markers
};

// The displayed range in ticks: start at the left end of the strips area,
// end at its right end.
struct DisplayRange {
  double start = 0.0;
  double end = 99.0;
  double Width() const { return end - start; }
};

namespace Layout {

// ---- Fixed sizes, in pixels

constexpr int kSliderBandHeight = 19;
constexpr int kRulerBandHeight = 11;
// The strips-area mapping leaves this many columns on each side.
constexpr int kMarkerAreaMargin = 6;
// The slider spans this much on each side of its centre; the slider mapping
// narrows the band by as much on each side, so the slider never leaves it.
constexpr int kSliderHalfWidth = 62;
// The limit handles' hit width at each end of the limits range.
constexpr int kLimitHandleHitWidth = 14;
// The current-tick indicator stands at +4 where a tick's x is at +6.
constexpr int kIndicatorOffset = 4;
// Rows below the last strip row: 13 in timeline mode (frame numbers), 3 in
// horizontal-scroll mode; the ideal height adds 17 or 7.
constexpr int kRowReserveTimeline = 13;
constexpr int kRowReserveScroll = 3;
constexpr int kIdealExtraTimeline = 17;
constexpr int kIdealExtraScroll = 7;
// Row units of the ideal height; horizontal-scroll mode without compact rows
// takes the label text height instead.
constexpr int kRowUnit = 11;
constexpr int kRowUnitCompact = 4;
// A compact row's height in GetRectAt, whatever the row height.
constexpr int kCompactRowHeight = 5;
// The label font of horizontal-scroll mode and of the tick labels.
constexpr const wchar_t* kLabelFontFace = L"MS Shell Dlg";
constexpr float kLabelFontPoints = 8.0f;
// The text measured for the height of a label row.
constexpr const wchar_t* kLabelHeightText = L"0123456789";

// Hit codes of HitTest, tested in the order 16, 64, 1, 128, 32, band, ruler,
// client. Values the owner sees; never change them.
enum HitCode : unsigned int {
  kHitNone = 0,
  kHitSliderCentre = 1,
  kHitSliderLeftEnd = 16,       // jump to the limit start
  kHitSliderRightEnd = 32,      // jump to the limit end
  kHitSliderLeftButton = 64,    // one tick back
  kHitSliderRightButton = 128,  // one tick forward
  kHitBandLeft = 256,           // slider band, left of the centre part
  kHitBandRight = 512,          // slider band, at or right of the centre part
  kHitRuler = 0x10000000,
  kHitClient = 0x80000000,  // anywhere else in the client: the strips area
};

// Limit hit codes of HitTestLimits (also the limit drag parts).
enum LimitHit : int {
  kLimitNone = 0,
  kLimitStart = 64,
  kLimitEnd = 128,
  kLimitRange = 192,
};

// ---- Areas of the client rectangle

// The slider band is present when the slider is shown and not in
// horizontal-scroll mode; the ruler band likewise with the ruler.
bool HasSliderBand(const LayoutFlags& flags);
bool HasRulerBand(const LayoutFlags& flags);
// The slider band as painted: rows top + 1 .. top + 19. Empty when absent.
RECT GetSliderBandRect(const RECT& client, const LayoutFlags& flags);
// The 11 rows below the slider band (below the top when the slider is
// hidden). Empty when absent.
RECT GetRulerBandRect(const RECT& client, const LayoutFlags& flags);
// The client rectangle, its top moved down by 19 for the slider band and by
// a further 11 for the ruler band, each when present.
RECT GetMarkerAreaRect(const RECT& client, const LayoutFlags& flags);

// ---- Strips-area mapping (markers, grid, ruler, current-tick indicator)

// W: the client width less 6 columns on each side; the bands do not change it.
int MarkerAreaWidth(int clientWidth);
// truncate(W × (t − s) / (e − s)) + 6, measured from the strips area's left
// edge; 0 for a degenerate range or area (see the top of this file).
int TickToX(double tick, const DisplayRange& range, int clientWidth);
// (e − s) × ((x − 6) / W) + s; the display start when degenerate.
double XToTick(double x, const DisplayRange& range, int clientWidth);
// x of the current-tick indicator: A.left + truncate(W × (max(t, 0) − s) /
// (e − s)) + 4, with A the strips area; A.left when degenerate.
int CurrentTickIndicatorX(double currentTick, const DisplayRange& range, const RECT& area);

// ---- Slider mapping (slider band only)

// The client rectangle with its bottom at 19, narrowed by 62 on each side.
RECT GetSliderTrackRect(const RECT& client);
// Where the slider's centre stands for a tick: R.left + truncate((t − s) /
// (e − s) × R.width + 0.5).
int SliderCentreX(double tick, const DisplayRange& range, const RECT& client);
// (x − R.left) / R.width × (e − s) + s, kept in s .. e unless unclamped.
double SliderXToTick(double x, const DisplayRange& range, const RECT& client, bool unclamped);

// The five parts of the slider from its left edge a = centre − 62, each from
// the client's top to row 19: left end [a, a+11), left button [a+11, a+31),
// centre [a+31, a+93), right button [a+93, a+113), right end [a+113, a+124).
struct SliderRects {
  RECT leftEnd;      // 16
  RECT leftButton;   // 64
  RECT centre;       // 1
  RECT rightButton;  // 128
  RECT rightEnd;     // 32
};
SliderRects GetSliderRects(int centreX, const RECT& client);

// ---- Hit testing

// What the control's HitTest needs besides the point.
struct HitTestInput {
  RECT client{};
  LayoutFlags flags;
  DisplayRange range;
  double currentTick = 0.0;
};
// The code of the part under a client point (HitCode). The band codes cover
// the slider band's rows from the client's top, as the slider's parts do.
unsigned int HitTest(POINT point, const HitTestInput& input);
// The limits range spans the ruler band's rows from TickToX (limit start) − 14
// to TickToX (limit end) + 14: its leftmost 14 columns give 64, else its
// rightmost 14 give 128, else 192; outside it 0 (also without a ruler band).
int HitTestLimits(POINT point, const HitTestInput& input, int limitStart, int limitEnd);

// ---- Grid

// Major and minor grid steps: with p = (client width − 6) / (e − s + 2)
// pixels per tick, the first of 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 5000
// with p × step ≥ 50 (major) and ≥ 5 (minor); 5000 when none qualifies.
void GetLabelSteps(int clientWidth, const DisplayRange& range, int& major, int& minor);

// The ticks DrawGrid walks: minor ticks from firstMinor, major ticks from
// firstMajor, both up to and including lastTick, by their strides. A stride
// is its step, unless that would walk more steps than the client has pixels
// (a range far wider than the steps reach, set from outside the control's
// own zoom): then the least multiple of the step that keeps the walk within
// clientWidth + 2 steps, so a paint costs no more than the pixels it shows.
struct GridTicks {
  int major = 0;
  int minor = 0;
  int firstMinor = 0;  // m × (truncate((s − M + 2m) / m) − 1)
  int firstMajor = 0;  // M × (truncate((s + M) / M) − 1)
  int lastTick = 0;    // truncate(e + M)
  std::int64_t minorStride = 0;
  std::int64_t majorStride = 0;
};
GridTicks GetGridTicks(int clientWidth, const DisplayRange& range);

// Where the frame number of a grid tick at column x is drawn, its text
// measuring size: centred on x with its bottom on the client's bottom, moved
// sideways into the client where it would stick out, so that a number is
// seen whole or not at all. False, and nothing to draw, when x lies outside
// the client: the tick's line is not seen either.
bool FrameNumberRect(int x, SIZE size, const RECT& client, RECT& place);

// ---- Colours
//
// The control's colours are COLORREF values 0x00BBGGRR; GDI+ wants ARGB
// 0xAARRGGBB, so every colour passes through ToArgb on its way to GDI+.

DWORD ToArgb(BYTE alpha, COLORREF color);
// Each channel × factor, truncated, at most 255.
COLORREF ScaleColor(COLORREF color, double factor);
// The grid's pens from the background, per channel c: inside the limits
// c − 90 (c + 180 below 90), outside them c − 20 (c + 40 below 20), modulo 256.
void GetGridPenColors(COLORREF background, COLORREF& inside, COLORREF& outside);
// A negative tick's frame number: the background × 0.8.
COLORREF NegativeFrameNumberColor(COLORREF background);
// The lighter stripes of a hatched band: the colour × 1.2.
COLORREF HatchStripeColor(COLORREF color);
// Row 0..7 of the limits bar: the ruler colour × f(row) × 1.3, with f = 1.0,
// 0.84, 0.8, 0.75, 0.84, 0.8, 0.71, 0.51. The row must lie in 0..7.
COLORREF RulerRowColor(COLORREF ruler, int row);
// The limit handles: fill ARGB(160, 0.7 × ruler), outline ARGB(150, 0.6 × ruler).
DWORD LimitHandleFillArgb(COLORREF ruler);
DWORD LimitHandleOutlineArgb(COLORREF ruler);

// ---- Ruler and band geometry

constexpr int kRulerBarRows = 8;
// The limits bar: rows T + 2 .. T + 9 of the ruler band at T, columns xs − 9
// through xe + 9 (xs, xe: TickToX of the limits).
RECT RulerBarRect(int startX, int endX, int rulerTop);
// The six points of a limit handle's closed curve, for the start handle
// (x0 = xs − 10, x1 = xs) or the end handle (x0 = xe + 10, x1 = xe):
// (x0, T+10), (x0 + 0.75 (x1 − x0), T + 10 + 0.33 × 11), (x1, T+21),
// (x1, T+10), (x1, T+1), (x0, T+2). They reach 10 rows into the strips area.
struct HandlePoint {
  float x = 0.0f;
  float y = 0.0f;
};
void GetLimitHandlePoints(bool endHandle, int tickX, int rulerTop, HandlePoint points[6]);
// The stripes of a hatched rectangle: parallelograms (x0, top), (x0 + h,
// bottom), (x0 + h + 8, bottom), (x0 + 8, top) for x0 from −h while
// x0 < 2h + width, in steps of 16; x from the control's left edge.
constexpr int kHatchStep = 16;
constexpr int kHatchWidth = 8;
struct HatchStripe {
  POINT points[4];
};
std::vector<HatchStripe> GetHatchStripes(const RECT& rect);

// ---- Labels over the bands

// Left edge of a tick label box w wide: centred on tickX (alignment 0),
// ending at it (−1: tickX + 1 − w) or starting at it (1); kept in
// 0 .. client right − w.
int TickLabelLeft(int tickX, int labelWidth, int alignment, int clientRight);
// The copy badge's top-left: the selection rectangle's top-right corner,
// moved to client right − 9 when the 8-pixel badge would reach the edge.
POINT CopyBadgeOrigin(const RECT& selection, int clientRight);

// ---- Texts

// The current tick as the slider shows it: a negative tick as 0; "%.0f" when
// whole; otherwise "%.1f", after subtracting 0.05 when the fraction exceeds
// 0.94, so 12.96 shows as "12.9", never as "13.0".
CZVKString CurrentTickText(double tick);

// ---- Limits during a drag

// The limit (which: 0 start, 1 end) a drag gives for the dragged handle
// positions: start = truncate(min(start, end − 1) + 0.5), end =
// truncate(max(end, start + 1) + 0.5), so the start stays a tick before the
// end and the end a tick after the start.
int LimitDragValue(int which, double draggedStart, double draggedEnd);

// ---- Rows

// One strip as the row assignment sees it.
struct RowSlot {
  int rowKey = 0;
  // Visible, with a tick marker or a limit marker that counts as visible.
  bool takesPart = false;
  // In: the strip's row index; out: its new one (kept when not taking part).
  int rowIndex = 0;
};
// Walks the slots in row-key order: the first taking part gets row 0, each
// next one the previous row, plus 1 when its key differs from the previous
// taking part's. Returns the number of rows, at least 1.
int AssignRows(std::span<RowSlot> slots);

// (strips area height − m − b − 4) / rows, with m = 13 (3 in horizontal-scroll
// mode) and b = scrollBarHeight in horizontal-scroll mode without compact
// rows, else 0. scrollBarHeight: SM_CYHSCROLL while the scroll bar is shown,
// else 0. Fewer than 1 row counts as 1.
double RowHeight(int markerAreaHeight, int rows, const LayoutFlags& flags, int scrollBarHeight);

// The window height at which all rows fit, for a client width:
// bands + b + rows × (unit + 2) + 17 (7 in horizontal-scroll mode).
// unit = 4 compact, else 11; in horizontal-scroll mode without compact rows
// unit = labelTextHeight (the height of "0123456789" in the label font) and
// b = scrollBarHeight (SM_CYHSCROLL when the scroll bar would be shown at
// that client width, else 0). The bands never count in horizontal-scroll mode.
int IdealHeight(int rows, const LayoutFlags& flags, int labelTextHeight, int scrollBarHeight);

// ---- Markers

// Top of a row: A.top + truncate(row index × h + 0.5), h = 5 when compact,
// else the row height.
int RowTop(const RECT& area, int rowIndex, double rowHeight, bool compact);
// A tick marker in timeline mode: 6 wide from tickX − 3 (tickX from TickToX),
// from y0 + 4, 11 high (4 when compact).
RECT TickMarkerRect(const RECT& area, int y0, int tickX, bool compact);
// A tick marker in horizontal-scroll mode: its label box, moved left by the
// scroll offset.
RECT TickMarkerLabelRect(const RECT& area, int y0, int labelX, int labelWidth, int labelHeight,
                         int scrollOffset, bool compact);
// The limit markers, 6 × 18 (× 4 when compact) from y0 + 2: the start marker
// ends at the tick, the end marker begins there.
RECT StartLimitMarkerRect(const RECT& area, int y0, int tickX, bool compact);
RECT EndLimitMarkerRect(const RECT& area, int y0, int tickX, bool compact);
// A limit marker's GetRect: one pixel wider on the left and the right and
// one taller at the top.
RECT LimitMarkerGetRect(const RECT& atTick);
// FindAt's target: the marker's GetRect grown 1 to the left and top and 2 to
// the right and bottom.
RECT FindAtRect(const RECT& getRect);
bool FindAtHits(const RECT& getRect, POINT point);

// ---- Selection

// The selection rectangle: the union of the selected markers' rectangles,
// grown by 3 on every side; stays all zeros when the union is.
RECT SelectionRect(std::span<const RECT> markerRects);
// A selection band: the rectangle between the anchor and the pointer,
// normalised, grown by 1 and clipped to the strips area.
RECT GetBandRect(POINT anchor, POINT pointer, const RECT& area);

// ---- Horizontal-scroll mode labels

// One tick marker of a strip for the label layout.
struct LabelSlot {
  int tick = 0;
  bool enabled = true;         // counts as enabled
  double measuredWidth = 0.0;  // width of "%d" of the tick in the label font
  int labelX = 0;              // in: earlier value; out: new one when enabled
  int labelWidth = 0;          // likewise
};
// Lays the labels out side by side in tick order without gaps: each enabled
// marker's box starts at the running sum and is truncate(measured width +
// 0.5) wide. Disabled markers keep their earlier values. The slots need not
// be sorted; their order is kept.
void PlaceLabels(std::span<LabelSlot> slots);
// The width and height of a text in the label font ("MS Shell Dlg", 8 points,
// regular) on a memory DC compatible with the screen. GDI+ must be started.
// False, with width and height untouched, when it cannot be measured.
[[nodiscard]] bool MeasureLabelText(const wchar_t* text, double& width, double& height);

// UpdateScrollBar's test: the scroll bar is needed only when the content is
// wider than the page.
bool NeedsScrollBar(int pageWidth, const RECT& contentRect);

}  // namespace Layout
}  // namespace ZVKQvTimeline
