/*
 * Turns each kind of brush into a cairo pattern that the caller then owns. The brushes hold only
 * plain values, and CreatePattern builds a new pattern from them at each call, so a changed colour
 * or wrap mode shows in the next pattern and not in one already made. Through fixedToDevice a
 * brush also reports whether its pattern is tied to the device's pixels, which holds for hatches
 * alone. Invalid arguments are recorded in a status that GetLastStatus returns and clears.
 */
#include "gdiplus/GdiplusBrush.h"

#include "Internal.h"

#include <win32/Unsupported.h>

#include <cstdint>
#include <string>

namespace Gdiplus {

using internal::Channel;

Brush::~Brush() = default;

// Reading clears the status, so each recorded failure is reported once.
Status Brush::GetLastStatus() const {
  const Status status = m_lastStatus;
  m_lastStatus = Ok;
  return status;
}

// Ok is passed through without being stored, which keeps an earlier unread failure in place.
Status Brush::SetStatus(Status status) const {
  if (status != Ok) m_lastStatus = status;
  return status;
}

// ---- SolidBrush

SolidBrush::SolidBrush(const Color& color) : Brush(BrushTypeSolidColor), m_color(color) {}

Brush* SolidBrush::Clone() const { return new SolidBrush(m_color); }

Status SolidBrush::GetColor(Color* color) const {
  if (color == nullptr) return SetStatus(InvalidParameter);
  *color = m_color;
  return Ok;
}

Status SolidBrush::SetColor(const Color& color) {
  m_color = color;
  return Ok;
}

// Colour components go to cairo unpremultiplied, with alpha separate; cairo does the
// multiplication itself.
cairo_pattern_t* SolidBrush::CreatePattern(bool* fixedToDevice) const {
  *fixedToDevice = false;
  return cairo_pattern_create_rgba(Channel(m_color.GetR()), Channel(m_color.GetG()),
                                   Channel(m_color.GetB()), Channel(m_color.GetA()));
}

// ---- LinearGradientBrush

namespace {

// Orders the corners, so width and height are not negative whichever way the gradient runs: (5, 1)
// to (2, 4) gives left 2, top 1, width 3, height 3.
RectF Bounds(const PointF& a, const PointF& b) {
  const REAL left = std::min(a.X, b.X);
  const REAL top = std::min(a.Y, b.Y);
  return RectF(left, top, std::max(a.X, b.X) - left, std::max(a.Y, b.Y) - top);
}

}  // namespace

LinearGradientBrush::LinearGradientBrush(const PointF& point1, const PointF& point2,
                                         const Color& color1, const Color& color2)
    : Brush(BrushTypeLinearGradient),
      m_start(point1),
      m_end(point2),
      m_colors{color1, color2},
      m_rect(Bounds(point1, point2)) {
  if (point1.Equals(point2)) SetStatus(OutOfMemory);  // as GDI+ answers a gradient of no length
}

LinearGradientBrush::LinearGradientBrush(const Point& point1, const Point& point2,
                                         const Color& color1, const Color& color2)
    : LinearGradientBrush(PointF(point1), PointF(point2), color1, color2) {}

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& color1,
                                         const Color& color2, LinearGradientMode mode)
    : Brush(BrushTypeLinearGradient), m_colors{color1, color2}, m_rect(rect) {
  const REAL w = rect.Width;
  const REAL h = rect.Height;
  // The constructor carries on after recording the failure; t below becomes 0 for such a
  // rectangle, which avoids dividing by zero when both sides are 0.
  if (w <= 0 || h <= 0) SetStatus(OutOfMemory);
  // The diagonals put the two corners at the two colours and the other two
  // corners half-way, whatever the rectangle's shape.
  const REAL t = (w > 0 && h > 0) ? 2 * w * h / (w * w + h * h) : 0;
  switch (mode) {
    case LinearGradientModeHorizontal:
      m_start = PointF(rect.X, rect.Y);
      m_end = PointF(rect.X + w, rect.Y);
      break;
    case LinearGradientModeVertical:
      m_start = PointF(rect.X, rect.Y);
      m_end = PointF(rect.X, rect.Y + h);
      break;
    // The axis is perpendicular to the other diagonal, and t scales it to end level with the far
    // corner. For a rectangle 4 by 2 at the origin, t = 16 / 20 = 0.8 and the end is (1.6, 3.2).
    // Projected on that axis, corner (4, 2) falls at 1, while (4, 0) and (0, 2) both fall at 0.5.
    case LinearGradientModeForwardDiagonal:
      m_start = PointF(rect.X, rect.Y);
      m_end = PointF(rect.X + t * h, rect.Y + t * w);
      break;
    // The mirror image, starting at the top right. With the same 4 by 2 rectangle it runs from (4,
    // 0) to (2.4, 3.2), and the bottom left corner falls at 1.
    case LinearGradientModeBackwardDiagonal:
      m_start = PointF(rect.X + w, rect.Y);
      m_end = PointF(rect.X + w - t * h, rect.Y + t * w);
      break;
    default:
      SetStatus(InvalidParameter);
      break;
  }
}

LinearGradientBrush::LinearGradientBrush(const Rect& rect, const Color& color1,
                                         const Color& color2, LinearGradientMode mode)
    : LinearGradientBrush(RectF(static_cast<REAL>(rect.X), static_cast<REAL>(rect.Y),
                                static_cast<REAL>(rect.Width), static_cast<REAL>(rect.Height)),
                          color1, color2, mode) {}

// The two-point constructor derives its rectangle from the points, which for a diagonal differs
// from the one the brush was made with, so the rectangle is copied over it. The wrap mode is not a
// constructor argument and is copied too.
Brush* LinearGradientBrush::Clone() const {
  auto* copy = new LinearGradientBrush(m_start, m_end, m_colors[0], m_colors[1]);
  copy->m_rect = m_rect;
  copy->m_wrap = m_wrap;
  return copy;
}

// The caller's array must have room for two colours.
Status LinearGradientBrush::GetLinearColors(Color* colors) const {
  if (colors == nullptr) return SetStatus(InvalidParameter);
  colors[0] = m_colors[0];
  colors[1] = m_colors[1];
  return Ok;
}

Status LinearGradientBrush::SetLinearColors(const Color& color1, const Color& color2) {
  m_colors[0] = color1;
  m_colors[1] = color2;
  return Ok;
}

Status LinearGradientBrush::GetRectangle(RectF* rect) const {
  if (rect == nullptr) return SetStatus(InvalidParameter);
  *rect = m_rect;
  return Ok;
}

Status LinearGradientBrush::SetWrapMode(WrapMode wrapMode) {
  // A range test, which relies on tile and clamp being the first and last values of the
  // enumeration.
  if (wrapMode < WrapModeTile || wrapMode > WrapModeClamp) return SetStatus(InvalidParameter);
  m_wrap = wrapMode;
  return Ok;
}

cairo_pattern_t* LinearGradientBrush::CreatePattern(bool* fixedToDevice) const {
  *fixedToDevice = false;
  cairo_pattern_t* pattern = cairo_pattern_create_linear(m_start.X, m_start.Y, m_end.X, m_end.Y);
  // The index doubles as the stop's offset: the first colour sits at 0, the start point, and the
  // second at 1, the end point.
  for (int i = 0; i < 2; ++i) {
    const Color& c = m_colors[i];
    cairo_pattern_add_color_stop_rgba(pattern, i, Channel(c.GetR()), Channel(c.GetG()),
                                      Channel(c.GetB()), Channel(c.GetA()));
  }
  switch (m_wrap) {
    case WrapModeTile:
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
      break;
    case WrapModeClamp:
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
      break;
    // The flipping modes all become a reflection. A linear gradient varies along one axis only, so
    // the flips in x and y are not told apart here.
    default:
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REFLECT);
      break;
  }
  return pattern;
}

// ---- HatchBrush

HatchBrush::HatchBrush(HatchStyle hatchStyle, const Color& foreColor, const Color& backColor)
    : Brush(BrushTypeHatchFill), m_style(hatchStyle), m_fore(foreColor), m_back(backColor) {}

Brush* HatchBrush::Clone() const { return new HatchBrush(m_style, m_fore, m_back); }

Status HatchBrush::GetForegroundColor(Color* color) const {
  if (color == nullptr) return SetStatus(InvalidParameter);
  *color = m_fore;
  return Ok;
}

Status HatchBrush::GetBackgroundColor(Color* color) const {
  if (color == nullptr) return SetStatus(InvalidParameter);
  *color = m_back;
  return Ok;
}

namespace {

// Whether the 8 by 8 cell of the style has the foreground at (x, y).
bool HatchInk(HatchStyle style, int x, int y) {
  switch (style) {
    case HatchStyleHorizontal:
      return y == 0;
    case HatchStyleVertical:
      return x == 0;
    case HatchStyleForwardDiagonal:
      return x == y;
    case HatchStyleBackwardDiagonal:
      // Ink runs from the top right, (7, 0), down to the bottom left, (0, 7).
      return x == 7 - y;
    case HatchStyleCross:
      return x == 0 || y == 0;
    case HatchStyleDiagonalCross:
      return x == y || x == 7 - y;
    case HatchStyle50Percent:
      // A checkerboard: (0, 0) and (1, 1) have ink, (1, 0) does not. The even cell size keeps the
      // alternation unbroken where cells meet.
      return (x + y) % 2 == 0;
    default:
      OrvexUnsupported("HatchBrush", ("hatch style " + std::to_string(style)).c_str());
  }
}

}  // namespace

// Paints one 8 by 8 cell and lets cairo repeat it. It is marked as fixed to the device because the
// cell is defined in pixels, one entry for each.
cairo_pattern_t* HatchBrush::CreatePattern(bool* fixedToDevice) const {
  *fixedToDevice = true;
  cairo_surface_t* cell = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_surface_flush(cell);
  unsigned char* data = cairo_image_surface_get_data(cell);
  const int stride = cairo_image_surface_get_stride(cell);
  // Both colours are premultiplied once, before the loop, since the cell is written directly in
  // cairo's ARGB32 form.
  const uint32_t fore = internal::Premultiply(m_fore.GetValue());
  const uint32_t back = internal::Premultiply(m_back.GetValue());
  for (int y = 0; y < 8; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < 8; ++x) row[x] = HatchInk(m_style, x, y) ? fore : back;
  }
  cairo_surface_mark_dirty(cell);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(cell);
  // The pattern holds its own reference to the cell, so dropping this one leaves the pattern as
  // the sole owner.
  cairo_surface_destroy(cell);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  // Nearest sampling keeps the cell's pixels sharp; a smoothing filter could mix the two colours.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  return pattern;
}

}  // namespace Gdiplus
