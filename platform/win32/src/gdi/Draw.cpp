// Pixels, lines, shapes, rectangles, regions and blits.
//
// One-pixel pens are drawn pixel by pixel as GDI rasterises them (the last
// point of a line left out, dash styles continuing along a polyline); wide
// pens, fills and curves go through Cairo without anti-aliasing. Raster
// operations are computed on the pixels.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gdi/GdiInternal.h"
#include "win32/Unsupported.h"

namespace orvex::gdi {

// ---- Raster operations

uint32_t Rop2(int rop2, uint32_t pen, uint32_t dst) {
  // Bit (pen * 2 + dst) of the code (rop2 - 1) is the result for those bits.
  const unsigned code = static_cast<unsigned>(rop2 - 1);
  uint32_t out = 0;
  // With p and d standing for one pen bit and one destination bit, the loop ORs together the
  // combinations whose code bit is set. R2_COPYPEN is 13, so code is 12 (binary 1100): bits 2 and
  // 3 both need p = 1, and the result is the pen. R2_XORPEN is 7, code 6 (binary 0110): bits 1 and
  // 2, where pen and destination differ.
  for (unsigned p = 0; p < 2; ++p) {
    for (unsigned d = 0; d < 2; ++d) {
      if (!((code >> (p * 2 + d)) & 1)) continue;
      out |= (p ? pen : ~pen) & (d ? dst : ~dst);
    }
  }
  // The complements above also scramble the top byte, so alpha is set back to opaque whatever the
  // operation.
  return (out & 0x00FFFFFFu) | 0xFF000000u;
}

uint32_t Rop3(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst) {
  // Bit (pat * 4 + src * 2 + dst) of the operation's index byte.
  const unsigned code = (rop >> 16) & 0xFF;
  // Shortcuts for SRCCOPY, PATCOPY, BLACKNESS and WHITENESS. The first two hand back their operand
  // untouched, alpha included, while the general path below forces alpha to 0xFF. Blit depends on
  // this when it copies pixels that carry alpha.
  switch (code) {
    case 0xCC:
      return src;
    case 0xF0:
      return pat;
    case 0x00:
      return 0xFF000000u;
    case 0xFF:
      return 0xFFFFFFFFu;
    default:
      break;
  }
  uint32_t out = 0;
  // Same scheme as Rop2 with three operands. SRCINVERT has index 0x66 (binary 01100110): bits 1,
  // 2, 5 and 6 are the cases where source and destination differ, with the pattern bit either way,
  // so the pattern drops out and source XOR destination remains.
  for (unsigned i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    out |= ((i & 4) ? pat : ~pat) & ((i & 2) ? src : ~src) & ((i & 1) ? dst : ~dst);
  }
  return (out & 0x00FFFFFFu) | 0xFF000000u;
}

// Merges a separately drawn scratch image into the target, with its top left pixel at surface
// position (x0, y0). The scratch's alpha serves only as a mask telling which pixels were drawn;
// the colour that results comes from Rop2 and is opaque.
void CombineRop2(Target& target, cairo_surface_t* scratch, int rop2, int x0, int y0) {
  const int w = cairo_image_surface_get_width(scratch);
  const int h = cairo_image_surface_get_height(scratch);
  const int stride = cairo_image_surface_get_stride(scratch);
  const BYTE* data = cairo_image_surface_get_data(scratch);
  for (int y = 0; y < h; ++y) {
    const int sy = y0 + y;
    if (sy < 0 || sy >= target.Height()) continue;
    const auto* in = reinterpret_cast<const uint32_t*>(data + y * stride);
    uint32_t* out = target.Row(sy);
    for (int x = 0; x < w; ++x) {
      const int sx = x0 + x;
      // Alpha below 0x80 counts as not drawn. The column is checked against the surface here,
      // before the clip test and the write, because the scratch may hang over any edge; rows were
      // checked above.
      if ((in[x] >> 24) < 0x80 || sx < 0 || sx >= target.Width()) continue;
      if (!cairo_region_contains_point(target.Clip(), sx, sy)) continue;
      out[sx] = Rop2(rop2, in[x], out[sx]);
    }
  }
}

// Converts a COLORREF to the pixel value this target stores. A monochrome target holds only black
// and white, chosen by weighted brightness: pure red gives 255 * 30 / 100 = 76 and turns black,
// pure green gives 150 and turns white.
uint32_t OnTarget(const Target& t, COLORREF c) {
  uint32_t p = ToPixel(c);
  if (!t.Mono()) return p;
  const int lum = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
  return lum >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
}

// Expects a pixel value, with red in bits 16 to 23, not a COLORREF, which has red in the low byte.
// Convert with OnTarget or ToPixel first, or red and blue change places. Alpha is ignored and the
// source is opaque.
void SetSourceColor(cairo_t* cr, uint32_t p) {
  cairo_set_source_rgb(cr, ((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0,
                       (p & 0xFF) / 255.0);
}

// For a pen marked dcPen the colour is looked up in the DC at drawing time, so a change of
// dcPenColor shows in the next line without selecting the pen again.
COLORREF PenColor(const Dc& dc, const Pen& pen) {
  return pen.dcPen ? dc.state.dcPenColor : pen.color;
}

namespace {

// Tells whether cell (x, y) of the 8x8 hatch tile is a line pixel; both must be 0 to 7. Since y
// grows downwards, x == y runs down to the right and x + y == 7 runs up to the right. An unknown
// hatch has no line pixels, so its tile is all background.
bool HatchBit(int hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL:
      return y == 7;
    case HS_VERTICAL:
      return x == 7;
    case HS_FDIAGONAL:
      return x == y;
    case HS_BDIAGONAL:
      return x + y == 7;
    case HS_CROSS:
      return x == 7 || y == 7;
    case HS_DIAGCROSS:
      return x == y || x + y == 7;
    default:
      return false;
  }
}

// The brush as an 8x8 (or pattern-sized) surface in the DC's colours.
cairo_surface_t* BrushTile(Dc& dc, const Target& t, const Brush& brush) {
  if (brush.style == BS_HATCHED) {
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_surface_flush(tile);
    const uint32_t fore = OnTarget(t, brush.color);
    // In transparent mode the gaps are fully transparent pixels, so a Cairo fill leaves the
    // destination showing between the hatch lines. Blit tests for this zero alpha and puts the
    // background colour there instead.
    const uint32_t back = dc.state.bkMode == OPAQUE ? OnTarget(t, dc.state.bkColor) : 0;
    BYTE* data = cairo_image_surface_get_data(tile);
    for (int y = 0; y < 8; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(tile));
      for (int x = 0; x < 8; ++x) row[x] = HatchBit(brush.hatch, x, y) ? fore : back;
    }
    // Cairo has to be told that the pixels were changed behind its back; the flush before the loop
    // and this call bracket the direct access.
    cairo_surface_mark_dirty(tile);
    return tile;
  }
  // SetBrushSource has already dealt with BS_NULL and BS_SOLID, so every style that gets here is
  // taken from brush.pattern. The pixels are copied to a new tile because the colours of a
  // monochrome pattern belong to the DC and not to the brush.
  const int w = cairo_image_surface_get_width(brush.pattern);
  const int h = cairo_image_surface_get_height(brush.pattern);
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_surface_flush(tile);
  cairo_surface_flush(brush.pattern);
  // In a monochrome pattern the black pixels take the DC's text colour and the others its
  // background colour. With red text on a yellow background, the same brush paints red where the
  // pattern is black and yellow elsewhere.
  const uint32_t zero = OnTarget(t, dc.state.textColor);
  const uint32_t one = OnTarget(t, dc.state.bkColor);
  for (int y = 0; y < h; ++y) {
    const auto* in =
        reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(brush.pattern) +
                                          y * cairo_image_surface_get_stride(brush.pattern));
    auto* out = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(tile) +
                                            y * cairo_image_surface_get_stride(tile));
    for (int x = 0; x < w; ++x) {
      if (brush.monoPattern)
        out[x] = (in[x] & 0x00FFFFFFu) ? one : zero;
      else
        out[x] = in[x] | 0xFF000000u;
    }
  }
  cairo_surface_mark_dirty(tile);
  return tile;
}

}  // namespace

// Makes the brush the source of the Cairo context. On false, for an unknown brush or BS_NULL, the
// context keeps the source it had, so callers must skip the painting or they would fill with
// whatever colour was there before.
bool SetBrushSource(cairo_t* cr, Dc& dc, const Target& t, HBRUSH hbr) {
  Brush* brush = FindBrush(ResolveBrush(hbr));
  if (!brush || brush->style == BS_NULL) return false;
  if (brush->style == BS_SOLID) {
    SetSourceColor(cr, OnTarget(t, brush->dcBrush ? dc.state.dcBrushColor : brush->color));
    return true;
  }
  cairo_surface_t* tile = BrushTile(dc, t, *brush);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  // The pattern holds its own reference to the tile, and the context will hold one to the pattern,
  // so both can be let go here as soon as they are handed over. Without these calls each hatched
  // or patterned fill would leak a surface.
  cairo_surface_destroy(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  // A Cairo pattern matrix maps from drawing space to pattern space, hence the minus signs. With a
  // brush origin of x = 3, pixel 3 reads column 3 - 3 = 0 of the tile.
  cairo_matrix_init_translate(&m, -dc.state.brushOrg.x, -dc.state.brushOrg.y);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
  return true;
}

namespace {

// ---- One-pixel lines

// Dash lengths of the cosmetic styles, on and off alternately.
std::vector<int> DashesOf(int style) {
  // Even positions are drawn and odd ones are gaps. Every list has an even length, so wrapping
  // round to position 0 starts a dash again and never swaps dashes with gaps. The empty list means
  // a solid line.
  switch (style) {
    case PS_DASH:
      return {18, 6};
    case PS_DOT:
      return {3, 3};
    case PS_DASHDOT:
      return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
      return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE:
      return {1, 1};
    default:
      return {};
  }
}

// Draws one-pixel lines straight into the target's pixels. The place in the dash pattern lives in
// the object, so one PixelPen has to serve a whole figure for its dashes to run on round the
// corners; a new one starts the pattern afresh. It keeps references to the DC and the target and
// must not outlive them.
class PixelPen {
 public:
  PixelPen(Dc& dc, Target& t, const Pen& pen)
      : dc_(dc),
        t_(t),
        color_(OnTarget(t, PenColor(dc, pen))),
        dashes_(DashesOf(pen.style)),
        back_(dc.state.bkMode == OPAQUE) {
    backColor_ = OnTarget(t, dc.state.bkColor);
  }

  void Plot(int x, int y) {
    bool on = true;
    // The dash counters move on before anything is known about visibility, because Put drops
    // points outside the target only afterwards. Dashes therefore stay where they are when part of
    // a line is hidden. For PS_DOT, points 1 to 3 are on, 4 to 6 are off, and point 7 is on again.
    if (!dashes_.empty()) {
      on = (index_ % 2) == 0;
      if (++step_ >= dashes_[index_]) {
        step_ = 0;
        index_ = (index_ + 1) % dashes_.size();
      }
    }
    // Gaps are skipped in transparent mode and painted in the background colour in opaque mode.
    if (!on && !back_) return;
    Put(x, y, on ? color_ : backColor_);
  }

  // A line from (x0, y0) to (x1, y1) in device units, without its last point.
  void Line(int x0, int y0, int x1, int y1) {
    // Bresenham's algorithm for all directions, with dy held negative so that one error term
    // serves both axes. From (0, 0) to (3, 1), dx = 3, dy = -1 and err = 2: the points plotted are
    // (0, 0), (1, 0) and (2, 1), and the loop ends on reaching (3, 1).
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    // The end test comes before the plot, which is what leaves out the last point. A line whose
    // two ends are equal therefore plots nothing and does not advance the dashes.
    while (x0 != x1 || y0 != y1) {
      Plot(x0, y0);
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  }

 private:
  // Takes device coordinates. The containment test has to come before the row pointer is formed,
  // and the target's origin is added to get from device to surface coordinates. The raster
  // operation also applies to gap pixels painted in the background colour.
  void Put(int x, int y, uint32_t c) {
    if (!t_.ContainsDevice(x, y)) return;
    const int sx = x + t_.Origin().x, sy = y + t_.Origin().y;
    uint32_t* p = t_.Row(sy) + sx;
    *p = dc_.state.rop2 == R2_COPYPEN ? c : Rop2(dc_.state.rop2, c, *p);
    t_.MarkDirty();
  }

  Dc& dc_;
  Target& t_;
  uint32_t color_;
  std::vector<int> dashes_;
  bool back_;
  uint32_t backColor_ = 0;
  size_t index_ = 0;
  int step_ = 0;
};

// Gives null both for a handle without a pen and for PS_NULL, so callers need one test for "no
// outline".
Pen* CurrentPen(Dc& dc) {
  Pen* pen = FindPen(dc.state.pen);
  return pen && pen->style != PS_NULL ? pen : nullptr;
}

// A pen that is not geometric is one pixel wide at any scale. A geometric pen counts as thin once
// its scaled width is at most one pixel: width 3 at a scale of 0.25 is 0.75 and thin, while at a
// scale of 1 it is wide.
bool Thin(const Dc& dc, const Pen& pen) {
  return !pen.geometric || pen.width * ScaleX(dc.state) <= 1.0;
}

// Rounds to whole pixels and never goes below one: width 3 at a scale of 0.5 is 1.5 and becomes 2.
// The horizontal scale is used for strokes in every direction.
double DeviceWidth(const Dc& dc, const Pen& pen) {
  return std::max(1.0, std::round(pen.width * ScaleX(dc.state)));
}

void StrokeWide(Dc& dc, Target& t, const Pen& pen, const std::vector<POINT>& pts, bool closed) {
  const uint32_t color = OnTarget(t, PenColor(dc, pen));
  PaintWithRop2(dc, t, [&](cairo_t* cr) {
    // Integer device points name pixels, whose centres lie half a unit further on in Cairo's
    // coordinates. Without the 0.5 a stroke of odd width would have its edges in the middle of
    // pixels.
    for (size_t i = 0; i < pts.size(); ++i) {
      if (i == 0)
        cairo_move_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
      else
        cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
    }
    // Closing the path gives the first corner a join like the others; drawing a line back to the
    // start would leave two end caps there.
    if (closed) cairo_close_path(cr);
    cairo_set_line_width(cr, DeviceWidth(dc, pen));
    cairo_set_line_cap(cr, pen.endCap == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                           : pen.endCap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                            : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, pen.join == PS_JOIN_MITER   ? CAIRO_LINE_JOIN_MITER
                            : pen.join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_ROUND);
    SetSourceColor(cr, color);
    cairo_stroke(cr);
  });
}

// Draws the outline through device points with the DC's pen.
void Outline(Dc& dc, Target& t, const std::vector<POINT>& pts, bool closed) {
  Pen* pen = CurrentPen(dc);
  if (!pen || pts.empty()) return;
  if (!Thin(dc, *pen)) {
    StrokeWide(dc, t, *pen, pts, closed);
    return;
  }
  PixelPen pp(dc, t, *pen);
  // Each segment leaves out its last point and the next one starts on it, so a shared corner is
  // plotted once. With R2_XORPEN a second plot would undo the first. For a closed figure the extra
  // segment ends on the first point, which is already drawn.
  for (size_t i = 1; i < pts.size(); ++i) pp.Line(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y);
  if (closed && pts.size() > 1) pp.Line(pts.back().x, pts.back().y, pts.front().x, pts.front().y);
}

// Strokes a Cairo path (device units) with the DC's pen.
template <typename Path>
void OutlinePath(Dc& dc, Target& t, Path path) {
  Pen* pen = CurrentPen(dc);
  if (!pen) return;
  const uint32_t color = OnTarget(t, PenColor(dc, *pen));
  PaintWithRop2(dc, t, [&](cairo_t* cr) {
    // The path callback runs before the stroke and on the same context, so it may also change
    // stroke settings, as Rectangle does with the line join. The width is set after it and
    // overrides any the callback chose.
    path(cr);
    cairo_set_line_width(cr, Thin(dc, *pen) ? 1.0 : DeviceWidth(dc, *pen));
    SetSourceColor(cr, color);
    cairo_stroke(cr);
  });
}

template <typename Path>
void FillPath(Dc& dc, Target& t, HBRUSH hbr, Path path) {
  PaintWithRop2(dc, t, [&](cairo_t* cr) {
    // With a null or unknown brush nothing is drawn, so shapes with a hollow interior need no
    // special case in the callers.
    if (!SetBrushSource(cr, dc, t, hbr)) return;
    path(cr);
    // The polygon fill mode matters where contours overlap. Two nested squares drawn in the same
    // direction fill solid under WINDING, and leave the inner one empty under the even-odd rule.
    cairo_set_fill_rule(
        cr, dc.state.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  });
}

// Fills a device rectangle with a brush, ignoring the binary raster operation.
void FillDeviceRect(Dc& dc, Target& t, const RECT& r, HBRUSH hbr) {
  // Empty or inverted rectangles are left out before a context is asked for. Drawing goes to the
  // target's own context and not through PaintWithRop2, which is why the DC's rop2 has no effect
  // here.
  if (r.right <= r.left || r.bottom <= r.top) return;
  cairo_t* cr = t.Context();
  if (!SetBrushSource(cr, dc, t, hbr)) return;
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_fill(cr);
  t.MarkDirty();
}

std::vector<POINT> DevicePoints(const Dc& dc, const POINT* apt, int n) {
  std::vector<POINT> pts;
  // A negative count is raised to zero first, since the cast would turn it into an enormous size.
  // The loop then runs no times and the result is empty.
  pts.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) pts.push_back(ToDevicePoint(dc.state, apt[i].x, apt[i].y));
  return pts;
}

// Common frame of the drawing calls: it takes the drawing lock, finds the DC and builds a Target,
// and all three stay valid until fn returns. An unknown DC or an unusable target gives FALSE
// without running fn, so state changes made inside fn, such as the new position in LineTo, do not
// happen then.
template <typename Fn>
BOOL WithDc(HDC hdc, Fn fn) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  Target t(*dc);
  if (!t.Ok()) return FALSE;
  return fn(*dc, t);
}

void EllipsePath(cairo_t* cr, double l, double t, double r, double b) {
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  // A scale of zero would put the Cairo context into an error state that disables later drawing on
  // it, so flat ellipses add nothing to the path.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // The path keeps its shape when the matrix is restored. Restoring before the caller strokes
  // keeps the pen width even; under the scaled matrix the line would be stretched along with the
  // ellipse.
  cairo_restore(cr);
}

void RoundRectPath(cairo_t* cr, double l, double t, double r, double b, double ew, double eh) {
  // The corner ellipses are given as full widths and heights and are limited to the size of the
  // rectangle. For a box 20 wide and ew = 30, rx is min(15, 10) = 10 and the upper and lower edges
  // become pure curves.
  const double rx = std::min(ew / 2, (r - l) / 2), ry = std::min(eh / 2, (b - t) / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, l, t, r - l, b - t);
    return;
  }
  auto corner = [&](double cx, double cy, double a0, double a1) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, a0, a1);
    cairo_restore(cr);
  };
  // Without a new sub-path Cairo would draw a line from an earlier current point to the first arc.
  // The corners follow clockwise from the top right, and Cairo joins the end of one arc to the
  // start of the next with the straight edges.
  cairo_new_sub_path(cr);
  corner(r - rx, t + ry, -M_PI / 2, 0);
  corner(r - rx, b - ry, 0, M_PI / 2);
  corner(l + rx, b - ry, M_PI / 2, M_PI);
  corner(l + rx, t + ry, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// An elliptic arc counter-clockwise (on the screen) from the radial through
// start to the radial through end.
void ArcPath(cairo_t* cr, double l, double t, double r, double b, POINT start, POINT end,
             bool pie) {
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  if (rx <= 0 || ry <= 0) return;
  // Dividing by the radii carries the points into the space of the unit circle, where the arc is
  // built. For rx = 20 and ry = 10, a point offset by (20, 10) from the centre becomes (1, 1), 45
  // degrees there. The points give only a direction and need not lie on the ellipse.
  const double a0 = std::atan2((start.y - cy) / ry, (start.x - cx) / rx);
  const double a1 = std::atan2((end.y - cy) / ry, (end.x - cx) / rx);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  if (pie) cairo_move_to(cr, 0, 0);
  // With y downwards, falling angles run counter-clockwise on the screen. From a0 = 0 (right) to
  // a1 = pi / 2 (bottom), a1 becomes -3 pi / 2 and the arc takes three quarters of a turn over the
  // top and left. Equal angles also lose 2 pi, which gives the whole ellipse.
  cairo_arc_negative(cr, 0, 0, 1, a0, a1 >= a0 ? a1 - 2 * M_PI : a1);
  if (pie) cairo_close_path(cr);
  cairo_restore(cr);
}

}  // namespace

}  // namespace orvex::gdi

using namespace orvex::gdi;

// ---- Current position and lines

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (lppt) *lppt = dc->state.position;
  // The position is kept in logical units and converted only when a line is drawn, so a mapping
  // changed in between applies to it as well.
  dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt) {
  DrawingLock lock(DrawingMutex());
  Dc* dc = FindDc(hdc);
  // Here the pointer is the only way to return the result, so null is a failure, while MoveToEx
  // accepts it.
  if (!dc || !lppt) return FALSE;
  *lppt = dc->state.position;
  return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
  return WithDc(hdc, [&](Dc& dc, Target& t) {
    std::vector<POINT> pts{ToDevicePoint(dc.state, dc.state.position.x, dc.state.position.y),
                           ToDevicePoint(dc.state, x, y)};
    // With a null pen this draws nothing, but the position below still moves, as it does for a
    // visible line.
    Outline(dc, t, pts, false);
    dc.state.position = POINT{x, y};
    return TRUE;
  });
}

BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt) {
  // One point makes no line. Unlike PolylineTo, this neither uses nor changes the current
  // position.
  if (!apt || cpt < 2) return FALSE;
  return WithDc(hdc, [&](Dc& dc, Target& t) {
    Outline(dc, t, DevicePoints(dc, apt, cpt), false);
    return TRUE;
  });
}

BOOL WINAPI PolylineTo(HDC hdc, const POINT* apt, DWORD cpt) {
  // A single point is enough because the current position supplies the first one. The check also
  // guarantees that apt[cpt - 1] exists when the position is updated.
  if (!apt || cpt < 1) return FALSE;
  return WithDc(hdc, [&](Dc& dc, Target& t) {
    std::vector<POINT> pts{ToDevicePoint(dc.state, dc.state.position.x, dc.state.position.y)};
    for (DWORD i = 0; i < cpt; ++i) pts.push_back(ToDevicePoint(dc.state, apt[i].x, apt[i].y));
    Outline(dc, t, pts, false);
    dc.state.position = apt[cpt - 1];
    return TRUE;
  });
}

BOOL WINAPI PolyPolyline(HDC hdc, const POINT* apt, const DWORD* asz, DWORD csz) {
  if (!apt || !asz) return FALSE;
  return WithDc(hdc, [&](Dc& dc, Target& t) {
    // The points of all the polylines lie one after another in apt. With counts 3 and 2, the first
    // takes points 0 to 2 and the second points 3 and 4. Each goes through its own Outline call,
    // so its dashes start afresh.
    for (DWORD i = 0; i < csz; ++i) {
      Outline(dc, t, DevicePoints(dc, apt, static_cast<int>(asz[i])), false);
      apt += asz[i];
    }
    return TRUE;
  });
}

// ---- Shapes

BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
  if (!apt || cpt < 2) return FALSE;
  return WithDc(hdc, [&](Dc& dc, Target& t) {
    const std::vector<POINT> pts = DevicePoints(dc, apt, cpt);
    // The fill comes first so that the outline lies on top of its edge. It uses the bare
    // coordinates without the half pixel that strokes get, and the outline then goes over the same
    // points.
    FillPath(dc, t, dc.state.brush, [&](cairo_t* cr) {
      for (size_t i = 0; i < pts.size(); ++i) {
        if (i == 0)
          cairo_move_to(cr, pts[i].x, pts[i].y);
        else
          cairo_line_to(cr, pts[i].x, pts[i].y);
      }
      cairo_close_path(cr);
    });
    Outline(dc, t, pts, true);
    return TRUE;
  });
}

BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz) {
  if (!apt || !asz) return FALSE;
  return WithDc(hdc, [&](Dc& dc, Target& t) {
    std::vector<std::vector<POINT>> polygons;
    const POINT* p = apt;
    for (int i = 0; i < csz; ++i) {
      polygons.push_back(DevicePoints(dc, p, asz[i]));
      p += asz[i];
    }
    // All polygons go into one path and are filled together, so the fill mode decides where they
    // overlap; filling them one by one would lose the holes. The outlines are drawn separately
    // afterwards, each closed in itself.
    FillPath(dc, t, dc.state.brush, [&](cairo_t* cr) {
      for (const auto& pts : polygons) {
        for (size_t i = 0; i < pts.size(); ++i) {
          if (i == 0)
            cairo_move_to(cr, pts[i].x, pts[i].y);
          else
            cairo_line_to(cr, pts[i].x, pts[i].y);
        }
        cairo_close_path(cr);
      }
    });
    for (const auto& pts : polygons) Outline(dc, t, pts, true);
    return TRUE;
  });
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return WithDc(hdc, [&](Dc& dc, Target& t) {
    const RECT r = ToDeviceRect(dc.state, RECT{left, top, right, bottom});
    Pen* pen = CurrentPen(dc);
    if (!pen) {
      // Without a pen the rectangle is one pixel smaller, as in GDI.
      FillPath(dc, t, dc.state.brush, [&](cairo_t* cr) {
        cairo_rectangle(cr, r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
      });
      return TRUE;
    }
    // The fill is inset to meet the inner edge of the pen. For a box from 0 to 20 and w = 5,
    // PS_INSIDEFRAME strokes along 2.5 and covers 0 to 5, so the fill starts at 5. Other styles
    // stroke along 0.5 and cover -2 to 3, so it starts at (5 + 1) / 2 = 3.
    const int w = Thin(dc, *pen) ? 1 : static_cast<int>(DeviceWidth(dc, *pen));
    const int inset = pen->style == PS_INSIDEFRAME ? w : (w + 1) / 2;
    FillPath(dc, t, dc.state.brush, [&](cairo_t* cr) {
      cairo_rectangle(cr, r.left + inset, r.top + inset, r.right - r.left - 2 * inset,
                      r.bottom - r.top - 2 * inset);
    });
    if (w == 1) {
      // Right and bottom are exclusive, so the last column and row drawn are right - 1 and bottom
      // - 1.
      Outline(dc, t,
              {POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.right - 1, r.bottom - 1},
               POINT{r.left, r.bottom - 1}},
              true);
    } else {
      const double half = pen->style == PS_INSIDEFRAME ? w / 2.0 : 0.5;
      OutlinePath(dc, t, [&](cairo_t* cr) {
        cairo_rectangle(cr, r.left + half, r.top + half, r.right - r.left - 2 * half,
                        r.bottom - r.top - 2 * half);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
      });
    }
    return TRUE;
  });
}

BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  return WithDc(hdc, [&](Dc& dc, Target& t) {
    const RECT r = ToDeviceRect(dc.state, RECT{left, top, right, bottom});
    // The corner size arrives in logical units and is scaled like the rectangle, but kept
    // fractional.
    const double ew = width * ScaleX(dc.state), eh = height * ScaleY(dc.state);
    FillPath(dc, t, dc.state.brush, [&](cairo_t* cr) {
      RoundRectPath(cr, r.left, r.top, r.right - (CurrentPen(dc) ? 0 : 1),
                    r.bottom - (CurrentPen(dc) ? 0 : 1), ew, eh);
    });
    // Drawing half a pixel inside puts a one-pixel stroke on pixel centres: a box from 0 to 10 is
    // stroked from 0.5 to 9.5 and covers columns 0 to 9. Without a pen OutlinePath draws nothing,
    // and only the smaller fill above remains.
    OutlinePath(dc, t, [&](cairo_t* cr) {
      RoundRectPath(cr, r.left + 0.5, r.top + 0.5, r.right - 0.5, r.bottom - 0.5, ew, eh);
    });
    return TRUE;
  });
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return WithDc(hdc, [&](Dc& dc, Target& t) {
    const RECT r = ToDeviceRect(dc.state, RECT{left, top, right, bottom});
    // Same rule as in Rectangle: without a pen the filled shape loses one pixel at the right and
    // bottom.
    const int less = CurrentPen(dc) ? 0 : 1;
    FillPath(dc, t, dc.state.brush,
             [&](cairo_t* cr) { EllipsePath(cr, r.left, r.top, r.right - less, r.bottom - less); });
    OutlinePath(dc, t, [&](cairo_t* cr) {
      EllipsePath(cr, r.left + 0.5, r.top + 0.5, r.right - 0.5, r.bottom - 0.5);
    });
    return TRUE;
  });
}

BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return WithDc(hdc, [&](Dc& dc, Target& t) {
    const RECT r = ToDeviceRect(dc.state, RECT{x1, y1, x2, y2});
    // The two points go through the same mapping as the rectangle, so the radials keep their
    // direction relative to the ellipse when the mapping scales or flips.
    const POINT s = ToDevicePoint(dc.state, x3, y3), e = ToDevicePoint(dc.state, x4, y4);
    OutlinePath(dc, t, [&](cairo_t* cr) {
      ArcPath(cr, r.left + 0.5, r.top + 0.5, r.right - 0.5, r.bottom - 0.5, s, e, false);
    });
    return TRUE;
  });
}

BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2,
                int yr2) {
  return WithDc(hdc, [&](Dc& dc, Target& t) {
    const RECT r = ToDeviceRect(dc.state, RECT{left, top, right, bottom});
    const POINT s = ToDevicePoint(dc.state, xr1, yr1), e = ToDevicePoint(dc.state, xr2, yr2);
    // Fill and outline are built from the same two radials. The outline's pie path runs through
    // the centre, so both straight edges are stroked along with the arc.
    FillPath(dc, t, dc.state.brush,
             [&](cairo_t* cr) { ArcPath(cr, r.left, r.top, r.right, r.bottom, s, e, true); });
    OutlinePath(dc, t, [&](cairo_t* cr) {
      ArcPath(cr, r.left + 0.5, r.top + 0.5, r.right - 0.5, r.bottom - 0.5, s, e, true);
    });
    return TRUE;
  });
}

// ---- Pixels

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  // Stays CLR_INVALID if the DC is unknown, its target is unusable or the point lies outside; the
  // BOOL from WithDc is not needed. Otherwise the colour really stored is returned, which on a
  // monochrome target is black or white and may differ from the one asked for.
  COLORREF result = CLR_INVALID;
  WithDc(hdc, [&](Dc& dc, Target& t) {
    const POINT p = ToDevicePoint(dc.state, x, y);
    if (!t.ContainsDevice(p.x, p.y)) return FALSE;
    const uint32_t c = OnTarget(t, color);
    t.Row(p.y + t.Origin().y)[p.x + t.Origin().x] = c;
    t.MarkDirty();
    result = FromPixel(c);
    return TRUE;
  });
  return result;
}

BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color) {
  // Relies on SetPixel giving CLR_INVALID exactly when it wrote no pixel.
  return SetPixel(hdc, x, y, color) != CLR_INVALID;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  COLORREF result = CLR_INVALID;
  WithDc(hdc, [&](Dc& dc, Target& t) {
    const POINT p = ToDevicePoint(dc.state, x, y);
    // The point has to be checked before Row is indexed, and outside points then report
    // CLR_INVALID.
    if (!t.ContainsDevice(p.x, p.y)) return FALSE;
    result = FromPixel(t.Row(p.y + t.Origin().y)[p.x + t.Origin().x]);
    return TRUE;
  });
  return result;
}

// ---- user32's rectangles

namespace {

// Fills device rectangles with a solid brush straight into a memory DC's
// pixels (FillSolidDirect); false where that does not apply.
bool FillSolidRectsDirect(HDC hdc, HBRUSH hbr, const RECT* device, int count) {
  // Takes no lock itself: the caller must hold the drawing lock, as FillRect and FrameRect do.
  Dc* dc = FindDc(hdc);
  const Brush* brush = FindBrush(ResolveBrush(hbr));
  if (!dc || !brush || brush->style != BS_SOLID) return false;
  const COLORREF color = brush->dcBrush ? dc->state.dcBrushColor : brush->color;
  for (int i = 0; i < count; ++i) {
    // A refusal part of the way through may leave earlier rectangles painted. The callers then
    // paint all of them again by the general way in the same solid colour, so the result is the
    // same.
    if (!FillSolidDirect(*dc, device[i], color)) return false;
  }
  return true;
}

}  // namespace

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  if (!lprc) return FALSE;
  {
    // The quick way has a block of its own so that its lock is released before WithDc takes the
    // lock again. Everything it looked up is looked up afresh there, since the DC may have changed
    // in between.
    DrawingLock lock(DrawingMutex());
    Dc* dc = FindDc(hDC);
    if (dc) {
      const RECT r = ToDeviceRect(dc->state, *lprc);
      if (FillSolidRectsDirect(hDC, hbr, &r, 1)) return TRUE;
    }
  }
  return WithDc(hDC, [&](Dc& dc, Target& t) {
    // Separates an unknown brush, which fails, from a null brush, which draws nothing but
    // succeeds. FillDeviceRect returns nothing that would tell the two apart.
    if (!FindBrush(ResolveBrush(hbr))) return FALSE;
    FillDeviceRect(dc, t, ToDeviceRect(dc.state, *lprc), hbr);
    return TRUE;
  });
}

int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  if (!lprc) return FALSE;
  {
    DrawingLock lock(DrawingMutex());
    Dc* dc = FindDc(hDC);
    if (dc) {
      const RECT r = ToDeviceRect(dc->state, *lprc);
      // The frame is one device pixel thick whatever the mapping, because the sides are cut after
      // the conversion. The corners belong to two sides each, which does no harm when a plain
      // colour is written.
      const RECT sides[] = {{r.left, r.top, r.right, r.top + 1},
                            {r.left, r.bottom - 1, r.right, r.bottom},
                            {r.left, r.top, r.left + 1, r.bottom},
                            {r.right - 1, r.top, r.right, r.bottom}};
      // Empty rectangles must not get here, as their sides would still be one pixel wide. They go
      // on to the general way, which accepts them without drawing.
      if (r.right > r.left && r.bottom > r.top && FillSolidRectsDirect(hDC, hbr, sides, 4)) {
        return TRUE;
      }
    }
  }
  return WithDc(hDC, [&](Dc& dc, Target& t) {
    if (!FindBrush(ResolveBrush(hbr))) return FALSE;
    const RECT r = ToDeviceRect(dc.state, *lprc);
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    FillDeviceRect(dc, t, RECT{r.left, r.top, r.right, r.top + 1}, hbr);
    FillDeviceRect(dc, t, RECT{r.left, r.bottom - 1, r.right, r.bottom}, hbr);
    FillDeviceRect(dc, t, RECT{r.left, r.top, r.left + 1, r.bottom}, hbr);
    FillDeviceRect(dc, t, RECT{r.right - 1, r.top, r.right, r.bottom}, hbr);
    return TRUE;
  });
}

BOOL WINAPI InvertRect(HDC hDC, const RECT* lprc) {
  if (!lprc) return FALSE;
  // DSTINVERT reads neither source nor pattern, so PatBlt accepts it and the selected brush plays
  // no part. The corners are passed as origin and extent in logical units.
  return PatBlt(hDC, lprc->left, lprc->top, lprc->right - lprc->left, lprc->bottom - lprc->top,
                DSTINVERT);
}

BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc) {
  if (!lprc) return FALSE;
  return WithDc(hDC, [&](Dc& dc, Target& t) {
    const RECT r = ToDeviceRect(dc.state, *lprc);
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    auto flip = [&](int x, int y) {
      // Every other pixel, by position, so that drawing twice removes it.
      if (((x + y) & 1) != 0 || !t.ContainsDevice(x, y)) return;
      uint32_t* p = t.Row(y + t.Origin().y) + x + t.Origin().x;
      *p ^= 0x00FFFFFFu;
    };
    // Flipping is its own reverse, so no pixel may be visited twice in one call. The rows take the
    // corners and the columns below leave them out, and the second row or column is skipped when
    // it coincides with the first, as in a rectangle one pixel high.
    for (int x = r.left; x < r.right; ++x) {
      flip(x, r.top);
      if (r.bottom - 1 > r.top) flip(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
      flip(r.left, y);
      if (r.right - 1 > r.left) flip(r.right - 1, y);
    }
    t.MarkDirty();
    return TRUE;
  });
}

// ---- Regions drawn

namespace {

// The region (logical units) in device units, rectangle by rectangle.
cairo_region_t* DeviceRegion(const Dc& dc, const cairo_region_t* logical) {
  // The caller owns the result and has to destroy it. Building it by union matters because scaled
  // rectangles may come to overlap after rounding; the region merges them, so InvertRgn flips no
  // pixel twice.
  cairo_region_t* out = cairo_region_create();
  const int n = cairo_region_num_rectangles(logical);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(logical, i, &r);
    RECT d = ToDeviceRect(dc.state, RECT{r.x, r.y, r.x + r.width, r.y + r.height});
    cairo_rectangle_int_t dr{d.left, d.top, d.right - d.left, d.bottom - d.top};
    cairo_region_union_rectangle(out, &dr);
  }
  return out;
}

void FillDeviceRegion(Dc& dc, Target& t, const cairo_region_t* region, HBRUSH hbr) {
  const int n = cairo_region_num_rectangles(region);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region, i, &r);
    FillDeviceRect(dc, t, RECT{r.x, r.y, r.x + r.width, r.y + r.height}, hbr);
  }
}

}  // namespace

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
  return WithDc(hdc, [&](Dc& dc, Target& t) {
    Region* region = FindRegion(hrgn);
    // Both handles are checked before the device region is made, so the failing way out has
    // nothing to free.
    if (!region || !FindBrush(ResolveBrush(hbr))) return FALSE;
    cairo_region_t* d = DeviceRegion(dc, region->region);
    FillDeviceRegion(dc, t, d, hbr);
    cairo_region_destroy(d);
    return TRUE;
  });
}

BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn) {
  HBRUSH brush;
  {
    // Only the brush handle is read under this lock. It is released before FillRgn, which takes
    // the lock itself and checks the DC and the brush again.
    DrawingLock lock(DrawingMutex());
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    brush = dc->state.brush;
  }
  return FillRgn(hdc, hrgn, brush);
}

BOOL WINAPI FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h) {
  return WithDc(hdc, [&](Dc& dc, Target& t) {
    Region* region = FindRegion(hrgn);
    if (!region || !FindBrush(ResolveBrush(hbr))) return FALSE;
    cairo_region_t* d = DeviceRegion(dc, region->region);
    // The inside is what stays in the region when moved by the frame's size
    // each way; the frame is the rest.
    cairo_region_t* inside = cairo_region_copy(d);
    // A frame has at least one pixel each way, even if the size is zero or scales down to less
    // than half a pixel.
    const int dx = std::max(1, static_cast<int>(std::lround(w * ScaleX(dc.state))));
    const int dy = std::max(1, static_cast<int>(std::lround(h * ScaleY(dc.state))));
    // For a region from 0 to 10 and dx = 2, the copy moved right leaves 2 to 10 and the one moved
    // left cuts that to 2 to 8, so the frame is two pixels at either side. Where the region is no
    // wider than 2 * dx nothing stays inside, and that part is filled completely.
    for (POINT shift : {POINT{dx, 0}, POINT{-dx, 0}, POINT{0, dy}, POINT{0, -dy}}) {
      cairo_region_t* moved = cairo_region_copy(d);
      cairo_region_translate(moved, shift.x, shift.y);
      cairo_region_intersect(inside, moved);
      cairo_region_destroy(moved);
    }
    cairo_region_subtract(d, inside);
    FillDeviceRegion(dc, t, d, hbr);
    cairo_region_destroy(inside);
    cairo_region_destroy(d);
    return TRUE;
  });
}

BOOL WINAPI InvertRgn(HDC hdc, HRGN hrgn) {
  return WithDc(hdc, [&](Dc& dc, Target& t) {
    Region* region = FindRegion(hrgn);
    if (!region) return FALSE;
    cairo_region_t* d = DeviceRegion(dc, region->region);
    // The clip is in surface coordinates, so the region has to be moved by the origin before the
    // two are intersected. The loops below have no bounds checks and rely on this intersection.
    // The XOR mask leaves alpha alone.
    cairo_region_translate(d, t.Origin().x, t.Origin().y);
    cairo_region_intersect(d, t.Clip());
    const int n = cairo_region_num_rectangles(d);
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(d, i, &r);
      for (int y = r.y; y < r.y + r.height; ++y) {
        uint32_t* row = t.Row(y);
        for (int x = r.x; x < r.x + r.width; ++x) row[x] ^= 0x00FFFFFFu;
      }
    }
    cairo_region_destroy(d);
    t.MarkDirty();
    return TRUE;
  });
}

// ---- Blits

namespace {

// An operand matters only if the index byte differs between its 0 and 1 cases. Shifting by 2 lines
// up the source cases and 0x33 keeps the four comparisons: 0xCC gives 0xFF & 0x33, not zero, so
// SRCCOPY needs a source. 0xF0 gives 0xCC & 0x33 = 0, so PATCOPY does not. The pattern is tested
// the same way with a shift of 4.
bool UsesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x00330000u) != 0; }
bool UsesPattern(DWORD rop) { return (((rop >> 4) ^ rop) & 0x000F0000u) != 0; }

struct SourceImage {
  // Rows lie back to back without padding, so pixel (x, y) is at y * width + x, counted in surface
  // coordinates.
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  bool mono = false;
  bool dib = false;
  COLORREF bkColor = 0;
};

// A copy of what a DC shows, so that a blit within one surface reads the
// pixels as they were before it.
bool ReadSource(Dc& src, SourceImage& out) {
  Target t(src);
  if (!t.Ok()) return false;
  out.width = t.Width();
  out.height = t.Height();
  out.mono = t.Mono();
  out.bkColor = src.state.bkColor;
  // The dib flag is looked up only for memory DCs and stays false for all others.
  if (src.kind == DcKind::Memory) {
    if (Bitmap* b = FindBitmap(src.state.bitmap)) out.dib = b->dib;
  }
  // The whole surface is copied, not just the part the blit asks for, so the source's coordinates
  // can be used as they are. The resize may reuse the buffer that Blit swapped in.
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    std::memcpy(&out.pixels[static_cast<size_t>(y) * out.width], t.Row(y),
                static_cast<size_t>(out.width) * 4);
  return true;
}

// Copies the source's pixels from (sx, sy) onto the destination rectangle
// (x, y, w, h), inside the target's clip; pixels that would come from outside
// the source are left as they are.
void CopyRows(Target& t, const SourceImage& source, int x, int y, int w, int h, int sx, int sy) {
  cairo_region_t* area = cairo_region_copy(t.Clip());
  // The area is worked out in surface coordinates, clip and rectangle alike; x, y and sx, sy are
  // in device and source coordinates and are converted per span and per row.
  const cairo_rectangle_int_t whole{x + t.Origin().x, y + t.Origin().y, w, h};
  cairo_region_intersect_rectangle(area, &whole);
  const int spans = cairo_region_num_rectangles(area);
  for (int k = 0; k < spans; ++k) {
    cairo_rectangle_int_t span;
    cairo_region_get_rectangle(area, k, &span);
    // The span's columns in the source, cut to the source's width.
    int first = span.x - t.Origin().x - x + sx;
    int last = first + span.width;
    // Columns before the source's left edge are skipped on both sides. With a span at column 0 of
    // width 10 and first = -3, last is 7, skipped is 3 and first becomes 0: seven pixels are
    // copied, starting at destination column 3.
    const int skipped = first < 0 ? -first : 0;
    first = std::max(first, 0);
    last = std::min(last, source.width);
    if (last <= first) continue;
    for (int row = span.y; row < span.y + span.height; ++row) {
      const int iy = row - t.Origin().y - y + sy;
      if (iy < 0 || iy >= source.height) continue;
      std::memcpy(t.Row(row) + span.x + skipped,
                  &source.pixels[static_cast<size_t>(iy) * source.width + first],
                  static_cast<size_t>(last - first) * 4);
    }
  }
  cairo_region_destroy(area);
}

// Blits device rectangles: destination (x, y, w, h) from source (sx, sy,
// sw, sh) on the source's surface offset by the source's origin.
BOOL Blit(HDC hdcDest, int x, int y, int w, int h, HDC hdcSrc, int xs, int ys, int ws, int hs,
          DWORD rop, const COLORREF* transparent) {
  DrawingLock lock(DrawingMutex());
  Dc* dst = FindDc(hdcDest);
  if (!dst) return FALSE;
  // Flags such as CAPTUREBLT sit in the top byte. They are cleared so that the comparisons with
  // SRCCOPY below still hold.
  rop &= 0x00FFFFFFu;
  const bool needSource = transparent || UsesSource(rop);
  // The source's copy keeps its buffer from blit to blit (under the drawing
  // lock): a fresh one the size of a window costs more than the copy.
  static std::vector<uint32_t> reused;
  SourceImage source;
  source.pixels.swap(reused);
  // Returns the buffer on every way out, the early returns included. It is declared after source
  // and so destroyed before it, while the vector it refers to still exists.
  struct GiveBack {
    std::vector<uint32_t>& pixels;
    ~GiveBack() { pixels.swap(reused); }
  } giveBack{source.pixels};
  POINT srcOrigin{0, 0};
  double sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;
  if (needSource) {
    Dc* src = FindDc(hdcSrc);
    if (!src || !ReadSource(*src, source)) return FALSE;
    // The copy starts at the corner of the surface, so for a DC that is not a memory DC its origin
    // has to be added when pixels are looked up. For memory DCs the offset stays zero.
    if (src->kind != DcKind::Memory) srcOrigin = src->origin;
    // Both corners are converted, not corner and size, so a scale or a reversed axis in the
    // source's mapping shows up in the difference between them.
    sx0 = xs, sy0 = ys, sx1 = xs + ws, sy1 = ys + hs;
    ToDevice(src->state, sx0, sy0);
    ToDevice(src->state, sx1, sy1);
  }
  // Made only after ReadSource has finished with its own Target, so the source pixels are in the
  // copy before any drawing starts, even when both DCs share a surface.
  Target t(*dst);
  if (!t.Ok()) return FALSE;
  double dx0 = x, dy0 = y, dx1 = x + w, dy1 = y + h;
  ToDevice(dst->state, dx0, dy0);
  ToDevice(dst->state, dx1, dy1);
  if (!needSource) {
    // The destination stands in for the missing source, which keeps the flip tests below false.
    sx0 = dx0, sy0 = dy0, sx1 = dx1, sy1 = dy1;
  }
  // Mirroring: a negative extent on one side only flips the picture.
  const bool flipX = (dx1 < dx0) != (sx1 < sx0);
  const bool flipY = (dy1 < dy0) != (sy1 < sy0);
  // A negative extent covers the pixels from its start back, the start
  // pixel included.
  const int shiftX = dx1 < dx0 ? 1 : 0, shiftY = dy1 < dy0 ? 1 : 0;
  // For x = 10 and w = -5 the ends are 10 and 5 and the shift is 1, so left is 6 and right is 11:
  // five pixels, 6 to 10, with the start pixel among them.
  const int left = static_cast<int>(std::lround(std::min(dx0, dx1))) + shiftX;
  const int top = static_cast<int>(std::lround(std::min(dy0, dy1))) + shiftY;
  const int right = static_cast<int>(std::lround(std::max(dx0, dx1))) + shiftX;
  const int bottom = static_cast<int>(std::lround(std::max(dy0, dy1))) + shiftY;
  // The same shift for a source with a negative extent. These values stay fractional because a
  // scaled source may begin between two pixels.
  const double srcLeft = std::min(sx0, sx1) + (sx1 < sx0 ? 1 : 0);
  const double srcTop = std::min(sy0, sy1) + (sy1 < sy0 ? 1 : 0);
  const double srcW = std::fabs(sx1 - sx0), srcH = std::fabs(sy1 - sy0);
  if (right <= left || bottom <= top) return TRUE;

  // The pattern over the destination rectangle.
  std::vector<uint32_t> pattern;
  if (UsesPattern(rop)) {
    cairo_surface_t* tile =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, right - left, bottom - top);
    cairo_t* cr = cairo_create(tile);
    // Moves the drawing so that device position (left, top) falls on the tile's first pixel. The
    // brush then stays aligned to the DC's brush origin and not to the corner of the rectangle,
    // and neighbouring blits join without a seam.
    cairo_translate(cr, -left, -top);
    const bool ok = SetBrushSource(cr, *dst, t, dst->state.brush);
    if (ok) cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(tile);
    pattern.resize(static_cast<size_t>(right - left) * (bottom - top));
    const uint32_t back = OnTarget(t, dst->state.bkColor);
    for (int py = 0; py < bottom - top; ++py) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          cairo_image_surface_get_data(tile) + py * cairo_image_surface_get_stride(tile));
      for (int px = 0; px < right - left; ++px) {
        const uint32_t p = row[px];
        // Transparent pixels are the gaps of a hatched brush; a raster operation needs a colour
        // for every pixel, so they take the background colour.
        pattern[static_cast<size_t>(py) * (right - left) + px] = (p >> 24) ? p : back;
      }
    }
    cairo_surface_destroy(tile);
    // Without a usable brush the pattern counts as black.
    if (!ok) std::fill(pattern.begin(), pattern.end(), 0xFF000000u);
  }

  // A plain copy at one to one, the way double-buffered painting ends:
  // whole rows of pixels, which the general per-pixel path below gives too.
  if (rop == SRCCOPY && !transparent && source.mono == t.Mono() && !flipX && !flipY &&
      srcW == right - left && srcH == bottom - top && srcLeft == std::floor(srcLeft) &&
      srcTop == std::floor(srcTop)) {
    // Only source starts on whole pixels come here, so the casts lose nothing. Alpha is copied
    // along with the colour, as in the general path, where Rop3 returns the source unchanged for
    // SRCCOPY.
    CopyRows(t, source, left, top, right - left, bottom - top,
             static_cast<int>(srcLeft) + srcOrigin.x, static_cast<int>(srcTop) + srcOrigin.y);
    t.MarkDirty();
    return TRUE;
  }

  const bool keepAlpha = rop == SRCCOPY && source.dib && dst->kind == DcKind::Memory &&
                         FindBitmap(dst->state.bitmap) && FindBitmap(dst->state.bitmap)->dib;
  // Between a monochrome and a colour surface the DC colours decide. Black source pixels become
  // the destination's text colour and the others its background colour. The other way round,
  // pixels in the source DC's background colour become white and all others black, which is how
  // masks are made.
  const uint32_t monoZero = OnTarget(t, dst->state.textColor);
  const uint32_t monoOne = OnTarget(t, dst->state.bkColor);
  const uint32_t srcBack = ToPixel(source.bkColor) & 0x00FFFFFFu;
  // Only the pixels of the rectangle inside the clip, span by span.
  cairo_region_t* area = cairo_region_copy(t.Clip());
  const cairo_rectangle_int_t whole{left + t.Origin().x, top + t.Origin().y, right - left,
                                    bottom - top};
  cairo_region_intersect_rectangle(area, &whole);
  const int spans = cairo_region_num_rectangles(area);
  for (int k = 0; k < spans; ++k) {
    cairo_rectangle_int_t span;
    cairo_region_get_rectangle(area, k, &span);
    for (int sy = span.y; sy < span.y + span.height; ++sy) {
      const int py = sy - t.Origin().y;
      uint32_t* row = t.Row(sy);
      for (int sxp = span.x; sxp < span.x + span.width; ++sxp) {
        const int px = sxp - t.Origin().x;
        uint32_t s = 0;
        if (needSource) {
          // Samples at the centre of the destination pixel. Going from 2 source columns to 4,
          // pixel 1 gives 1.5 / 4 * 2 = 0.75 and column 0, while pixel 2 gives 1.25 and column 1.
          // When flipped, pixel 0 goes from 0.125 to 0.875 and reads column 1.
          double fx = (px - left + 0.5) / (right - left);
          double fy = (py - top + 0.5) / (bottom - top);
          if (flipX) fx = 1 - fx;
          if (flipY) fy = 1 - fy;
          const int ix = static_cast<int>(std::floor(srcLeft + fx * srcW)) + srcOrigin.x;
          const int iy = static_cast<int>(std::floor(srcTop + fy * srcH)) + srcOrigin.y;
          // Parts of the rectangle that would read beyond the source keep their destination
          // pixels, as in CopyRows.
          if (ix < 0 || iy < 0 || ix >= source.width || iy >= source.height) continue;
          s = source.pixels[static_cast<size_t>(iy) * source.width + ix];
          // The key is compared with the source's own colour, before any conversion between
          // monochrome and colour, and without alpha.
          if (transparent && (s & 0x00FFFFFFu) == (ToPixel(*transparent) & 0x00FFFFFFu)) continue;
          if (source.mono && !t.Mono()) {
            s = (s & 0x00FFFFFFu) ? monoOne : monoZero;
          } else if (!source.mono && t.Mono()) {
            s = (s & 0x00FFFFFFu) == srcBack ? 0xFFFFFFFFu : 0xFF000000u;
          }
        }
        // An empty pattern means that the operation does not depend on it, so any value would do
        // for Rop3.
        const uint32_t p =
            pattern.empty() ? 0
                            : pattern[static_cast<size_t>(py - top) * (right - left) + (px - left)];
        if (transparent) {
          row[sxp] = s | 0xFF000000u;
        } else if (keepAlpha) {
          row[sxp] = s;
        } else {
          row[sxp] = Rop3(rop, p, s, row[sxp]);
        }
      }
    }
  }
  cairo_region_destroy(area);
  t.MarkDirty();
  return TRUE;
}

}  // namespace

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  // Source and destination get the same logical extent, so the picture is stretched only when the
  // two DCs' mappings scale differently.
  return Blit(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop, nullptr);
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc,
                       int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
  // Extents with opposite signs mirror the picture; with the same sign on both sides it stays as
  // it is.
  return Blit(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop, nullptr);
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  // There is no source DC to read from, so operations that need one, such as SRCCOPY, are refused.
  // This check is also what allows the null handle below: Blit looks up the source only if the
  // operation uses it.
  if (UsesSource(rop)) return FALSE;
  return Blit(hdc, x, y, w, h, nullptr, 0, 0, 0, 0, rop, nullptr);
}

BOOL WINAPI TransparentBlt(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest,
                           HDC hdcSrc, int xoriginSrc, int yoriginSrc, int wSrc, int hSrc,
                           UINT crTransparent) {
  // Blit takes the key by pointer, with null meaning no transparency, so a key of 0 (black) still
  // works as a colour. The local variable only has to last for the call.
  const COLORREF key = crTransparent;
  return Blit(hdcDest, xoriginDest, yoriginDest, wDest, hDest, hdcSrc, xoriginSrc, yoriginSrc, wSrc,
              hSrc, SRCCOPY, &key);
}
