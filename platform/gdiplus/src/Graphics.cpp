/*
 * Draws shapes, text and images through Cairo for a GDI+ style Graphics object, which targets
 * either an image's surface or a GDI device context. Public overloads mostly convert their
 * arguments and hand over to a few workers that check Ready, open a Session, call Prepare, build a
 * path and finish in FillPath or StrokePath. For an image m_cairo lives as long as the object, so
 * its settings carry over from call to call; on a DC it exists only while a Session does, so
 * drawing code must open the Session before touching it. Text is laid out first, without a
 * Session, and drawn only if a brush is given. Failures are returned and also kept in m_lastStatus
 * until GetLastStatus reads them.
 */
#include "gdiplus/GdiplusGraphics.h"

#include "Internal.h"

#include <win32/Unsupported.h>

#include "gdi/GdiSurface.h"

#include <cmath>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

namespace Gdiplus {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Stands in for a side without a limit: it is the wrapping width of text that must not wrap, and
// it sets how far the text clip reaches in a direction the layout leaves open.
constexpr double kUnbounded = 1e7;

// Only these two modes turn antialiasing on; every other value draws hard edges.
bool Smooth(SmoothingMode mode) {
  return mode == SmoothingModeAntiAlias || mode == SmoothingModeHighQuality;
}

// Lines of odd width are centred on the pixels their coordinates name.
double StrokeOffset(const Pen* pen) {
  // Widths below 1 count as 1, as in StrokePath. A pen 1 wide at x = 3 is centred on 3.5 and
  // covers 3 to 4; a pen 2 wide stays on 3 and covers 2 to 4. A width of 2.5 rounds to 3 and so
  // gets the half pixel. The pen must not be null.
  const long width = std::lround(std::max(1.0f, pen->GetWidth()));
  return width % 2 == 1 ? 0.5 : 0.0;
}

struct P {
  double x;
  double y;
};

// Widens Point or PointF arrays to doubles for the path builders. The count must not be negative,
// because the cast to size_t would turn it into a huge reservation; callers check it first.
template <typename T>
std::vector<P> Points(const T* points, INT count) {
  std::vector<P> out;
  out.reserve(static_cast<size_t>(count));
  for (INT i = 0; i < count; ++i) out.push_back({static_cast<double>(points[i].X), static_cast<double>(points[i].Y)});
  return out;
}

// Appends the points to the current path without clearing it, so Prepare has to run first. The
// offset moves both axes by the same amount: fills pass 0 and strokes pass StrokeOffset.
void AddPolygon(cairo_t* cairo, const std::vector<P>& points, double offset, bool close) {
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0)
      cairo_move_to(cairo, points[i].x + offset, points[i].y + offset);
    else
      cairo_line_to(cairo, points[i].x + offset, points[i].y + offset);
  }
  // Closing joins the last point to the first with a proper line join, where an open path would
  // leave two butt ends.
  if (close) cairo_close_path(cairo);
}

// A closed cardinal spline: Bezier segments whose control points lie
// tension / 3 of the neighbours' distance from each point.
void AddClosedCurve(cairo_t* cairo, const std::vector<P>& points, double tension, double offset) {
  const size_t n = points.size();
  // Indices wrap round, which is what closes the curve. At least one point is needed, since n is
  // the divisor; the callers insist on three.
  auto at = [&](size_t i) { return points[i % n]; };
  const double k = tension / 3.0;
  cairo_move_to(cairo, points[0].x + offset, points[0].y + offset);
  // Each round adds the segment from p1 to p2, with p1 already the current point. For (0,0),
  // (6,0), (6,6), (0,6) and tension 0.5, k is 1/6; the first segment has p0 = (0,6) and p3 =
  // (6,6), giving control points (1,-1) and (5,-1), so the curve bulges outside the square.
  for (size_t i = 0; i < n; ++i) {
    // Adding n - 1 rather than subtracting 1 keeps the unsigned index from wrapping below zero
    // when i is 0.
    const P p0 = at(i + n - 1);
    const P p1 = at(i);
    const P p2 = at(i + 1);
    const P p3 = at(i + 2);
    cairo_curve_to(cairo, p1.x + k * (p2.x - p0.x) + offset, p1.y + k * (p2.y - p0.y) + offset,
                   p2.x - k * (p3.x - p1.x) + offset, p2.y - k * (p3.y - p1.y) + offset,
                   p2.x + offset, p2.y + offset);
  }
  cairo_close_path(cairo);
}

// Traces a unit circle under a matrix that stretches it to the box: x = 10 and w = 20 give centre
// 20 and radius 10. Both sizes must be above zero, because a zero scale cannot be inverted and
// puts the Cairo context into an error state that sticks.
void AddEllipse(cairo_t* cairo, double x, double y, double w, double h) {
  cairo_save(cairo);
  cairo_translate(cairo, x + w / 2, y + h / 2);
  cairo_scale(cairo, w / 2, h / 2);
  // Without a new sub-path the arc would be joined by a line to whatever point the path ended on.
  cairo_new_sub_path(cairo);
  cairo_arc(cairo, 0, 0, 1, 0, 2 * kPi);
  cairo_close_path(cairo);
  // The path keeps its shape when the matrix is restored. Restoring before the stroke matters,
  // because a pen applied under the stretched matrix would be thicker along one axis than the
  // other.
  cairo_restore(cairo);
}

// Makes the brush's pattern the source for the next fill, stroke or text. The pattern reference
// from CreatePattern belongs to this function and is dropped at the end; Cairo holds its own.
void SetSource(cairo_t* cairo, const Brush* brush) {
  bool fixed = false;
  cairo_pattern_t* pattern = brush->CreatePattern(&fixed);
  // Cairo ties a pattern to the matrix in force when it becomes the source. A fixed pattern is
  // therefore set under the identity matrix, which anchors it to the surface instead of to the
  // DC's shifted origin, and the drawing matrix is put back afterwards.
  if (fixed) {
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    cairo_identity_matrix(cairo);
    cairo_set_source(cairo, pattern);
    cairo_set_matrix(cairo, &matrix);
  } else {
    cairo_set_source(cairo, pattern);
  }
  cairo_pattern_destroy(pattern);
}

// A negative length means the string runs to its terminating null. Any other length is taken as it
// is, so the caller must have that many characters.
INT LengthOf(const WCHAR* string, INT length) {
  return length < 0 ? static_cast<INT>(std::wcslen(string)) : length;
}

// Uses the pen advance rather than the width of the ink, because the ink width ignores spaces at
// the ends and would place and measure such text too narrowly.
double Advance(cairo_scaled_font_t* font, const std::wstring& text) {
  if (text.empty()) return 0;
  cairo_text_extents_t extents;
  cairo_scaled_font_text_extents(font, internal::Utf8(text).c_str(), &extents);
  return extents.x_advance;
}

struct Line {
  std::wstring text;
  double width = 0;
  // Characters of the string the line took, with the break after it.
  INT consumed = 0;
};

// Strips spaces only; tabs and other white space stay and count towards the width.
std::wstring WithoutTrailingSpaces(const std::wstring& text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == L' ') --end;
  return text.substr(0, end);
}

// Lines of the text: broken at line feeds and, within maxWidth, between
// words or, for a word that does not fit alone, between characters.
std::vector<Line> BreakLines(cairo_scaled_font_t* font, const std::wstring& text, double maxWidth,
                             bool trailingSpaces) {
  std::vector<Line> lines;
  // Stores one line. The width is measured on the text as kept, so with trailingSpaces it includes
  // the spaces and may exceed maxWidth, while consumed is counted by the caller from the
  // unstripped string.
  auto finish = [&](std::wstring piece, INT consumed) {
    Line line;
    line.text = trailingSpaces ? piece : WithoutTrailingSpaces(piece);
    line.width = Advance(font, line.text);
    line.consumed = consumed;
    lines.push_back(line);
  };
  size_t start = 0;
  // Each round handles one paragraph, and the loop ends at the lastParagraph break. Text ending in
  // a line feed comes round once more with start equal to the size, which yields an empty last
  // line.
  while (start <= text.size()) {
    size_t end = text.find(L'\n', start);
    const bool lastParagraph = end == std::wstring::npos;
    if (lastParagraph) end = text.size();
    std::wstring paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == L'\r') paragraph.pop_back();
    // Counts the characters that end the paragraph but are not in it. For "ab\r\ncd" the first
    // paragraph is "ab", end is 3, and the result is (3 - 0 - 2) + 1 = 2; for "cd" it is 0.
    const INT breakLength = static_cast<INT>(end - start - paragraph.size()) + (lastParagraph ? 0 : 1);
    // Greedy wrapping.
    size_t from = 0;
    while (true) {
      const std::wstring rest = paragraph.substr(from);
      // Spaces at the end never force a break. An empty paragraph has width 0 and so ends here as
      // an empty line, given a maxWidth of at least 0.
      if (Advance(font, WithoutTrailingSpaces(rest)) <= maxWidth) {
        finish(rest, static_cast<INT>(rest.size()) + breakLength);
        break;
      }
      // The longest run of whole words that fits.
      size_t fit = 0;
      // Tries only the ends of words: the first space after a non-space, or the end of the text.
      // In "aa bb cc" these are 2, 5 and 8. The search stops at the first candidate that is too
      // wide, so fit keeps the last one that was not.
      for (size_t i = 1; i <= rest.size(); ++i) {
        if (i < rest.size() && !(rest[i] == L' ' && rest[i - 1] != L' ')) continue;
        if (Advance(font, rest.substr(0, i)) <= maxWidth)
          fit = i;
        else
          break;
      }
      // Taking at least one character keeps the loop moving forward even if a single character is
      // wider than maxWidth.
      if (fit == 0) {
        // No whole word fits: as many characters as fit, at least one.
        fit = 1;
        while (fit < rest.size() && Advance(font, rest.substr(0, fit + 1)) <= maxWidth) ++fit;
      }
      // The spaces at the break are skipped so the next line starts with a word, yet they count as
      // consumed. If "aa bb" fits out of "aa bb cc", fit is 5 and next is 6.
      size_t next = fit;
      while (next < rest.size() && rest[next] == L' ') ++next;
      finish(rest.substr(0, fit), static_cast<INT>(next));
      from += next;
      // Nothing is left of the paragraph, which happens when its last character was forced onto a
      // line too narrow for it. The line break then belongs to the line just stored, and no empty
      // line follows.
      if (from >= paragraph.size()) {
        lines.back().consumed += breakLength;
        break;
      }
    }
    if (lastParagraph) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

// ---- Making and state

// On a DC, each call draws through the DC's surface lock.
struct Graphics::Session {
  // Opens the drawing context for one call. For an image there is nothing to do, as m_cairo
  // already exists. On a DC it locks the surface and creates m_cairo, so sessions on the same
  // object must not nest: the inner one would replace the context and leave the outer one with
  // null.
  explicit Session(const Graphics& graphics) : graphics_(graphics) {
    if (graphics.m_hdc == nullptr) return;
    lock_ = std::make_unique<orvex::gdi::SurfaceLock>(graphics.m_hdc);
    // Leaves m_cairo null, so callers have to test ok before they draw.
    if (lock_->Surface() == nullptr) {
      ok = false;
      return;
    }
    // Only the shift of the origin, x0 and y0, is carried over into the Cairo context; a mapping
    // mode that scales, flips or rotates is reported as unsupported.
    const cairo_matrix_t m = lock_->LogicalToSurface();
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0)
      OrvexUnsupported("Graphics", "a DC whose mapping mode scales");
    cairo_t* cairo = cairo_create(lock_->Surface());
    const cairo_region_t* clip = lock_->Clip();
    // The clip rectangles are in surface coordinates, so they go in before the translation below.
    // A region without rectangles leaves an empty path, and clipping to that hides everything.
    for (int i = 0; i < cairo_region_num_rectangles(clip); ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(clip, i, &r);
      cairo_rectangle(cairo, r.x, r.y, r.width, r.height);
    }
    cairo_clip(cairo);
    cairo_translate(cairo, m.x0, m.y0);
    graphics.m_cairo = cairo;
    dx = m.x0;
    dy = m.y0;
  }
  // Acts for DC sessions that got as far as creating a context. Resetting m_cairo to null keeps
  // the next Session and ~Graphics from using or freeing the old one.
  ~Session() {
    if (graphics_.m_hdc == nullptr || graphics_.m_cairo == nullptr) return;
    cairo_destroy(graphics_.m_cairo);
    graphics_.m_cairo = nullptr;
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The surface a DC session draws on (null without a DC) and where the
  // DC's logical origin lies on it.
  cairo_surface_t* Surface() const { return lock_ ? lock_->Surface() : nullptr; }
  const cairo_region_t* Clip() const { return lock_ ? lock_->Clip() : nullptr; }
  // A smooth solid line one pixel wide drawn straight onto the DC's pixels;
  // false where the general path must draw it.
  bool DrawThinLines(const Pen* pen, const PointF* points, INT count) const;

  // False when the DC has no surface to draw on; the callers turn this into InvalidParameter.
  bool ok = true;
  // Offset of the DC's logical origin on the surface, needed by DrawThinLines because it bypasses
  // Cairo's matrix. Both stay 0 for an image.
  double dx = 0;
  double dy = 0;

 private:
  const Graphics& graphics_;
  // Null for an image. Members are destroyed after the destructor body, so the Cairo context is
  // gone before the surface is unlocked.
  std::unique_ptr<orvex::gdi::SurfaceLock> lock_;
};

// Smooth solid lines one pixel wide in an opaque colour, on a DC's 32-bit
// surface, are the common case (curves of many points) that Cairo's general
// stroker makes slow: they go straight onto the pixels. See
// internal::DrawThinPolyline for how closely it matches.
bool Graphics::Session::DrawThinLines(const Pen* pen, const PointF* points, INT count) const {
  const Session& session = *this;
  cairo_surface_t* surface = session.Surface();
  // The tests keep to what the pixel routine can stand in for. An image has no session surface and
  // so takes the general path. Pens thinner than 1 qualify, since StrokePath would draw them 1
  // wide as well.
  if (surface == nullptr || !Smooth(graphics_.m_smoothing) ||
      graphics_.m_compositing != CompositingModeSourceOver ||
      pen->GetWidth() > 1.0f || pen->GetDashStyle() != DashStyleSolid ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    return false;
  }
  Color color;
  // A colour that is not fully opaque, or a pen that cannot name a single colour, goes to the
  // general path.
  if (pen->GetColor(&color) != Ok || color.GetA() != 255) return false;
  // Kept between calls so that curves drawn again and again reuse the memory; one buffer per
  // thread avoids any sharing.
  thread_local std::vector<double> xy;
  xy.resize(static_cast<size_t>(count) * 2);
  const double offset = StrokeOffset(pen);
  for (INT i = 0; i < count; ++i) {
    // Coordinates alternate x, y in surface pixels. With a pen 1 wide and an origin at (5,2), the
    // point (10,4) becomes (15.5,6.5).
    xy[2 * i] = points[i].X + offset + session.dx;
    xy[2 * i + 1] = points[i].Y + offset + session.dy;
  }
  // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards, or
  // it may go on working from stale contents.
  cairo_surface_flush(surface);
  if (!internal::DrawThinPolyline(
          cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
          cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
          session.Clip(), xy.data(), count, color.GetValue())) {
    return false;
  }
  cairo_surface_mark_dirty(surface);
  return true;
}

// A constructor cannot return a status, so failure is kept in m_state, which makes the drawing
// methods refuse to work, and in m_lastStatus for the caller to read.
Graphics::Graphics(Image* image) {
  m_state = m_lastStatus = internal::StateForNewObject("graphics");
  if (m_state != Ok) return;
  if (image == nullptr || image->Surface() == nullptr) {
    m_state = m_lastStatus = InvalidParameter;
    return;
  }
  m_cairo = cairo_create(image->Surface());
}

Graphics::Graphics(HDC hdc) {
  m_state = m_lastStatus = internal::StateForNewObject("graphics");
  if (m_state != Ok) return;
  // The lock is a temporary that ends with this test. The object keeps only the handle, and each
  // later drawing call locks the surface afresh.
  if (hdc == nullptr || orvex::gdi::SurfaceLock(hdc).Surface() == nullptr) {
    m_state = m_lastStatus = InvalidParameter;
    return;
  }
  m_hdc = hdc;
}

Graphics::~Graphics() {
  // The DC goes first, because ReleaseHDC still needs m_cairo to reach the surface. On a DC,
  // m_cairo belongs to the sessions and is not freed here.
  if (m_ownDc != nullptr) ReleaseHDC(m_ownDc);
  if (m_hdc == nullptr && m_cairo != nullptr) cairo_destroy(m_cairo);
}

// The caller owns the new object. A bad image or handle shows up in its status, as with the
// constructors.
Graphics* Graphics::FromImage(Image* image) { return new Graphics(image); }

Graphics* Graphics::FromHDC(HDC hdc) { return new Graphics(hdc); }

// On a DC this hands back that same DC. For an image it makes a memory DC over the image's own
// pixels, one at a time: a second request before ReleaseHDC gives null and ObjectBusy.
HDC Graphics::GetHDC() {
  if (Ready() != Ok) return nullptr;
  if (m_hdc != nullptr) return m_hdc;
  if (m_ownDc != nullptr) {
    SetStatus(ObjectBusy);
    return nullptr;
  }
  cairo_surface_t* surface = cairo_get_target(m_cairo);
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    SetStatus(InvalidParameter);
    return nullptr;
  }
  // Finishes Cairo's pending drawing so that GDI sees it in the pixels; ReleaseHDC does the
  // reverse with mark_dirty.
  cairo_surface_flush(surface);
  m_ownDc = orvex::gdi::CreateSurfaceDC(surface, POINT{0, 0}, nullptr, nullptr);
  return m_ownDc;
}

void Graphics::ReleaseHDC(HDC hdc) {
  // Anything but the DC made by GetHDC is ignored. That includes the caller's own DC, which GetHDC
  // returns without setting m_ownDc and which must not be deleted here.
  if (hdc == nullptr || hdc != m_ownDc) return;
  DeleteDC(m_ownDc);
  m_ownDc = nullptr;
  cairo_surface_mark_dirty(cairo_get_target(m_cairo));
}

// Passes the status through so callers can return it in one step. Ok does not overwrite an earlier
// error, which stays until GetLastStatus fetches it.
Status Graphics::SetStatus(Status status) const {
  if (status != Ok) m_lastStatus = status;
  return status;
}

// Reading resets the stored status to Ok. A failed construction is not forgotten, since Ready
// records m_state again on the next call.
Status Graphics::GetLastStatus() const {
  const Status status = m_lastStatus;
  m_lastStatus = Ok;
  return status;
}

Status Graphics::Ready() const { return SetStatus(m_state); }

// Sets what must not carry over from an earlier call on an image's long-lived context: leftover
// path, antialiasing and operator. The fill rule, line style and source are set by the code that
// needs them. It uses m_cairo, so a Session must be open.
void Graphics::Prepare(bool smooth) {
  cairo_new_path(m_cairo);
  cairo_set_antialias(m_cairo, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(m_cairo, m_compositing == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE
                                                                         : CAIRO_OPERATOR_OVER);
}

Status Graphics::SetSmoothingMode(SmoothingMode smoothingMode) {
  // The range test relies on the order of the enumerators. A value outside it leaves the present
  // mode unchanged, and the setters below follow the same pattern.
  if (smoothingMode < SmoothingModeDefault || smoothingMode > SmoothingModeAntiAlias)
    return SetStatus(InvalidParameter);
  m_smoothing = smoothingMode;
  return Ready();
}

Status Graphics::SetCompositingMode(CompositingMode compositingMode) {
  if (compositingMode != CompositingModeSourceOver && compositingMode != CompositingModeSourceCopy)
    return SetStatus(InvalidParameter);
  m_compositing = compositingMode;
  return Ready();
}

Status Graphics::SetCompositingQuality(CompositingQuality compositingQuality) {
  if (compositingQuality < CompositingQualityDefault ||
      compositingQuality > CompositingQualityAssumeLinear)
    return SetStatus(InvalidParameter);
  m_compositingQuality = compositingQuality;
  return Ready();
}

Status Graphics::SetTextRenderingHint(TextRenderingHint newMode) {
  if (newMode < TextRenderingHintSystemDefault || newMode > TextRenderingHintClearTypeGridFit)
    return SetStatus(InvalidParameter);
  m_textHint = newMode;
  return Ready();
}

Status Graphics::SetInterpolationMode(InterpolationMode interpolationMode) {
  if (interpolationMode < InterpolationModeDefault ||
      interpolationMode > InterpolationModeHighQualityBicubic)
    return SetStatus(InvalidParameter);
  m_interpolation = interpolationMode;
  return Ready();
}

Status Graphics::Clear(const Color& color) {
  if (Ready() != Ok) return m_state;
  Session session(*this);
  if (!session.ok) return SetStatus(InvalidParameter);
  cairo_save(m_cairo);
  // The source operator replaces the pixels, alpha included, so clearing to a transparent colour
  // erases instead of blending. The save and restore around it keep the operator from leaking into
  // later calls.
  cairo_set_operator(m_cairo, CAIRO_OPERATOR_SOURCE);
  internal::SetSourceColor(m_cairo, color);
  cairo_paint(m_cairo);
  cairo_restore(m_cairo);
  return Ok;
}

void Graphics::Flush() {
  // On a DC there is no context between calls, so nothing is left to flush.
  if (m_hdc == nullptr && m_cairo != nullptr) cairo_surface_flush(cairo_get_target(m_cairo));
}

// ---- Filling and stroking the current path

Status Graphics::FillPath(const Brush* brush) {
  // Filling consumes the current path, as stroking does in StrokePath. The Session, Prepare and
  // the path itself are the caller's part.
  SetSource(m_cairo, brush);
  cairo_fill(m_cairo);
  return Ok;
}

// Sets every line property each time, because an image's context would otherwise keep those of the
// previous pen.
Status Graphics::StrokePath(const Pen* pen) {
  const double width = std::max(1.0f, pen->GetWidth());
  cairo_set_line_width(m_cairo, width);
  cairo_set_line_cap(m_cairo, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(m_cairo, CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(m_cairo, 10);
  // Lengths alternate between drawn and blank and are in units of the pen width: a dashed pen 3
  // wide gives 9 on and 3 off. An empty list switches dashing off, so solid pens must go through
  // cairo_set_dash too.
  std::vector<double> dashes;
  switch (pen->GetDashStyle()) {
    case DashStyleDash:
      dashes = {3, 1};
      break;
    case DashStyleDot:
      dashes = {1, 1};
      break;
    case DashStyleDashDot:
      dashes = {3, 1, 1, 1};
      break;
    case DashStyleDashDotDot:
      dashes = {3, 1, 1, 1, 1, 1};
      break;
    default:
      break;
  }
  for (double& dash : dashes) dash *= width;
  cairo_set_dash(m_cairo, dashes.data(), static_cast<int>(dashes.size()), 0);
  SetSource(m_cairo, pen->BrushOfPen());
  cairo_stroke(m_cairo);
  return Ok;
}

// ---- Rectangles

Status Graphics::FillRectangleF(const Brush* brush, double x, double y, double w, double h) {
  if (Ready() != Ok) return m_state;
  Session session(*this);
  if (!session.ok) return SetStatus(InvalidParameter);
  if (brush == nullptr) return SetStatus(InvalidParameter);
  // An empty or negative size is a successful call that draws nothing, but only after the object
  // and brush have been found valid.
  if (w <= 0 || h <= 0) return Ok;
  Prepare(Smooth(m_smoothing));
  cairo_rectangle(m_cairo, x, y, w, h);
  return FillPath(brush);
}

Status Graphics::FillRectangle(const Brush* brush, const RectF& rect) {
  return FillRectangleF(brush, rect.X, rect.Y, rect.Width, rect.Height);
}
Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  return FillRectangleF(brush, x, y, width, height);
}
Status Graphics::FillRectangle(const Brush* brush, const Rect& rect) {
  return FillRectangleF(brush, rect.X, rect.Y, rect.Width, rect.Height);
}
Status Graphics::FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
  return FillRectangleF(brush, x, y, width, height);
}

// figure 0: rectangle, 1: ellipse; values x, y, width, height.
Status Graphics::StrokeFigure(const Pen* pen, int figure, const double* v, int) {
  if (Ready() != Ok) return m_state;
  Session session(*this);
  if (!session.ok) return SetStatus(InvalidParameter);
  if (pen == nullptr) return SetStatus(InvalidParameter);
  // Negative sizes draw nothing and still succeed. A rectangle with a zero side goes on and is
  // stroked as a line; an ellipse with one is dropped further down.
  if (v[2] < 0 || v[3] < 0) return Ok;
  double x = v[0];
  double y = v[1];
  double w = v[2];
  double h = v[3];
  // Shrinks the figure so that a wider pen grows inwards. For a rectangle from 0 to 10 and a pen 3
  // wide, the inset is 1 and the offset 0.5, so the line runs from 1.5 to 9.5 and covers 0 to 11,
  // the same outer edge as a pen 1 wide.
  if (pen->GetAlignment() == PenAlignmentInset) {
    const double inset = (std::max(1.0f, pen->GetWidth()) - 1) / 2;
    x += inset;
    y += inset;
    w = std::max(0.0, w - 2 * inset);
    h = std::max(0.0, h - 2 * inset);
  }
  const double offset = StrokeOffset(pen);
  Prepare(Smooth(m_smoothing));
  if (figure == 0) {
    cairo_rectangle(m_cairo, x + offset, y + offset, w, h);
  } else {
    // The inset may have used up the whole size, and AddEllipse cannot take a zero scale.
    if (w <= 0 || h <= 0) return Ok;
    AddEllipse(m_cairo, x + offset, y + offset, w, h);
  }
  return StrokePath(pen);
}

Status Graphics::DrawRectangle(const Pen* pen, const RectF& rect) {
  const double v[] = {rect.X, rect.Y, rect.Width, rect.Height};
  return StrokeFigure(pen, 0, v, 4);
}
Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
  return DrawRectangle(pen, RectF(x, y, width, height));
}
Status Graphics::DrawRectangle(const Pen* pen, const Rect& rect) {
  const double v[] = {static_cast<double>(rect.X), static_cast<double>(rect.Y),
                      static_cast<double>(rect.Width), static_cast<double>(rect.Height)};
  return StrokeFigure(pen, 0, v, 4);
}
Status Graphics::DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height) {
  return DrawRectangle(pen, Rect(x, y, width, height));
}

// ---- Lines

namespace {

// Tells whether the pen asks for the inset that StrokeFigure works out for boxes; polygons and
// closed curves report it as unsupported. A null pen is accepted and gives false.
bool Inset(const Pen* pen) { return pen != nullptr && pen->GetAlignment() == PenAlignmentInset; }

}  // namespace

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  const PointF points[] = {PointF(x1, y1), PointF(x2, y2)};
  return DrawLines(pen, points, 2);
}
Status Graphics::DrawLine(const Pen* pen, const PointF& pt1, const PointF& pt2) {
  const PointF points[] = {pt1, pt2};
  return DrawLines(pen, points, 2);
}
Status Graphics::DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
  const Point points[] = {Point(x1, y1), Point(x2, y2)};
  return DrawLines(pen, points, 2);
}
Status Graphics::DrawLine(const Pen* pen, const Point& pt1, const Point& pt2) {
  const Point points[] = {pt1, pt2};
  return DrawLines(pen, points, 2);
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count) {
  if (Ready() != Ok) return m_state;
  Session session(*this);
  if (!session.ok) return SetStatus(InvalidParameter);
  if (pen == nullptr || points == nullptr || count < 2) return SetStatus(InvalidParameter);
  // Has to come after the argument checks, since it reads the pen and at least two points. False
  // means the ordinary Cairo stroke below draws the line.
  if (session.DrawThinLines(pen, points, count)) return Ok;
  Prepare(Smooth(m_smoothing));
  AddPolygon(m_cairo, Points(points, count), StrokeOffset(pen), false);
  return StrokePath(pen);
}

Status Graphics::DrawLines(const Pen* pen, const Point* points, INT count) {
  if (points == nullptr) return SetStatus(InvalidParameter);
  // Clamping keeps the range valid for a negative count. The original count is still passed on, so
  // the overload above rejects it.
  std::vector<PointF> real(points, points + std::max(0, count));
  return DrawLines(pen, real.data(), count);
}

// ---- Polygons

Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count,
                             FillMode fillMode) {
  if (Ready() != Ok) return m_state;
  Session session(*this);
  if (!session.ok) return SetStatus(InvalidParameter);
  if (brush == nullptr || points == nullptr || count < 3) return SetStatus(InvalidParameter);
  Prepare(Smooth(m_smoothing));
  // Set on each call because the rule stays in an image's context. Rectangles and ellipses do not
  // set it: their outline never crosses itself, so both rules fill them alike.
  cairo_set_fill_rule(m_cairo, fillMode == FillModeWinding ? CAIRO_FILL_RULE_WINDING
                                                           : CAIRO_FILL_RULE_EVEN_ODD);
  AddPolygon(m_cairo, Points(points, count), 0, true);
  return FillPath(brush);
}

Status Graphics::FillPolygon(const Brush* brush, const Point* points, INT count,
                             FillMode fillMode) {
  if (points == nullptr) return SetStatus(InvalidParameter);
  std::vector<PointF> real(points, points + std::max(0, count));
  return FillPolygon(brush, real.data(), count, fillMode);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count) {
  if (Ready() != Ok) return m_state;
  Session session(*this);
  if (!session.ok) return SetStatus(InvalidParameter);
  // Two points are enough for an outline, which runs there and back, while FillPolygon needs three
  // to enclose an area.
  if (pen == nullptr || points == nullptr || count < 2) return SetStatus(InvalidParameter);
  if (Inset(pen)) OrvexUnsupported("Graphics::DrawPolygon", "an inset pen");
  Prepare(Smooth(m_smoothing));
  AddPolygon(m_cairo, Points(points, count), StrokeOffset(pen), true);
  return StrokePath(pen);
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* points, INT count) {
  if (points == nullptr) return SetStatus(InvalidParameter);
  std::vector<PointF> real(points, points + std::max(0, count));
  return DrawPolygon(pen, real.data(), count);
}

// ---- Ellipses

Status Graphics::FillEllipse(const Brush* brush, const RectF& rect) {
  if (Ready() != Ok) return m_state;
  Session session(*this);
  if (!session.ok) return SetStatus(InvalidParameter);
  if (brush == nullptr) return SetStatus(InvalidParameter);
  // Besides having nothing to fill, an empty box would give AddEllipse a zero scale.
  if (rect.Width <= 0 || rect.Height <= 0) return Ok;
  Prepare(Smooth(m_smoothing));
  AddEllipse(m_cairo, rect.X, rect.Y, rect.Width, rect.Height);
  return FillPath(brush);
}
Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
  return FillEllipse(brush, RectF(x, y, width, height));
}
Status Graphics::FillEllipse(const Brush* brush, const Rect& rect) {
  return FillEllipse(brush, RectF(static_cast<REAL>(rect.X), static_cast<REAL>(rect.Y),
                                  static_cast<REAL>(rect.Width), static_cast<REAL>(rect.Height)));
}
Status Graphics::FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height) {
  return FillEllipse(brush, Rect(x, y, width, height));
}

Status Graphics::DrawEllipse(const Pen* pen, const RectF& rect) {
  const double v[] = {rect.X, rect.Y, rect.Width, rect.Height};
  return StrokeFigure(pen, 1, v, 4);
}
Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
  return DrawEllipse(pen, RectF(x, y, width, height));
}
Status Graphics::DrawEllipse(const Pen* pen, const Rect& rect) {
  return DrawEllipse(pen, RectF(static_cast<REAL>(rect.X), static_cast<REAL>(rect.Y),
                                static_cast<REAL>(rect.Width), static_cast<REAL>(rect.Height)));
}
Status Graphics::DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height) {
  return DrawEllipse(pen, Rect(x, y, width, height));
}

// ---- Closed curves

Status Graphics::FillClosedCurve(const Brush* brush, const PointF* points, INT count) {
  // Without further arguments closed curves use the even-odd rule and a tension of 0.5, a sixth of
  // the neighbours' distance for each control point.
  return FillClosedCurve(brush, points, count, FillModeAlternate, 0.5f);
}

Status Graphics::FillClosedCurve(const Brush* brush, const PointF* points, INT count,
                                 FillMode fillMode, REAL tension) {
  if (Ready() != Ok) return m_state;
  Session session(*this);
  if (!session.ok) return SetStatus(InvalidParameter);
  // The check on count also guards AddClosedCurve, which reads the first point and divides by the
  // number of points.
  if (brush == nullptr || points == nullptr || count < 3) return SetStatus(InvalidParameter);
  Prepare(Smooth(m_smoothing));
  cairo_set_fill_rule(m_cairo, fillMode == FillModeWinding ? CAIRO_FILL_RULE_WINDING
                                                           : CAIRO_FILL_RULE_EVEN_ODD);
  AddClosedCurve(m_cairo, Points(points, count), tension, 0);
  return FillPath(brush);
}

Status Graphics::FillClosedCurve(const Brush* brush, const Point* points, INT count) {
  return FillClosedCurve(brush, points, count, FillModeAlternate, 0.5f);
}

Status Graphics::FillClosedCurve(const Brush* brush, const Point* points, INT count,
                                 FillMode fillMode, REAL tension) {
  if (points == nullptr) return SetStatus(InvalidParameter);
  std::vector<PointF> real(points, points + std::max(0, count));
  return FillClosedCurve(brush, real.data(), count, fillMode, tension);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const PointF* points, INT count) {
  return DrawClosedCurve(pen, points, count, 0.5f);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension) {
  if (Ready() != Ok) return m_state;
  Session session(*this);
  if (!session.ok) return SetStatus(InvalidParameter);
  if (pen == nullptr || points == nullptr || count < 3) return SetStatus(InvalidParameter);
  if (Inset(pen)) OrvexUnsupported("Graphics::DrawClosedCurve", "an inset pen");
  Prepare(Smooth(m_smoothing));
  AddClosedCurve(m_cairo, Points(points, count), tension, StrokeOffset(pen));
  return StrokePath(pen);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const Point* points, INT count) {
  return DrawClosedCurve(pen, points, count, 0.5f);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const Point* points, INT count, REAL tension) {
  if (points == nullptr) return SetStatus(InvalidParameter);
  std::vector<PointF> real(points, points + std::max(0, count));
  return DrawClosedCurve(pen, real.data(), count, tension);
}

// ---- Text

Status Graphics::TextRun(const WCHAR* string, INT length, const Font* font, const RectF& layout,
                         bool hasLayoutSize, const StringFormat* format, const Brush* brush,
                         RectF* bounds, INT* fitted, INT* linesFilled) const {
  // Shared by DrawString and MeasureString: lays the text out, fills in whichever results are
  // asked for and draws if there is a brush. Without hasLayoutSize, layout gives only a point, and
  // the text is neither wrapped nor clipped.
  if (Ready() != Ok) return m_state;
  if (string == nullptr || font == nullptr) return SetStatus(InvalidParameter);
  const StringFormat* fmt = format != nullptr ? format : StringFormat::GenericDefault();
  const INT flags = fmt->GetFormatFlags();
  if ((flags & (StringFormatFlagsDirectionVertical | StringFormatFlagsDirectionRightToLeft)) != 0)
    OrvexUnsupported("Graphics::DrawString", "vertical and right-to-left text");
  // Only the two single-bit hints switch smoothing off. The choice is built into the scaled font,
  // so measuring and drawing use the same glyphs.
  const bool antialias = m_textHint != TextRenderingHintSingleBitPerPixel &&
                         m_textHint != TextRenderingHintSingleBitPerPixelGridFit;
  cairo_scaled_font_t* scaled = font->ScaledFont(antialias);
  if (scaled == nullptr) return SetStatus(FontFamilyNotFound);
  cairo_font_extents_t metrics;
  cairo_scaled_font_extents(scaled, &metrics);

  const std::wstring text(string, static_cast<size_t>(LengthOf(string, length)));
  // A padded format leaves a sixth of an em free on both sides. With an em of 12 pixels and a
  // layout 100 wide, pad is 2 and lines may be 96 wide.
  const double pad = fmt->Padded() ? font->EmPixels() / 6.0 : 0.0;
  // A width or height of zero or less counts as unlimited in that direction, not as an empty box.
  const bool width = hasLayoutSize && layout.Width > 0;
  const bool height = hasLayoutSize && layout.Height > 0;
  const bool wrap = width && (flags & StringFormatFlagsNoWrap) == 0;
  const double maxWidth = wrap ? std::max(0.0, layout.Width - 2 * pad) : kUnbounded;
  std::vector<Line> lines =
      text.empty() ? std::vector<Line>()
                   : BreakLines(scaled, text, maxWidth, (flags & StringFormatFlagsMeasureTrailingSpaces) != 0);
  const double lineHeight = metrics.height;
  if (height) {
    // Lines below the rectangle are not laid out; the one it cuts stays
    // unless whole lines are asked for.
    const bool whole = (flags & StringFormatFlagsLineLimit) != 0;
    size_t keep = 0;
    while (keep < lines.size()) {
      const double top = keep * lineHeight;
      if (top >= layout.Height || (whole && top + lineHeight > layout.Height + 1e-3)) break;
      ++keep;
    }
    // Has to happen before the measuring below, so that bounds, fitted and linesFilled describe
    // only the lines that are kept.
    lines.resize(keep);
  }

  double widest = 0;
  for (const Line& line : lines) widest = std::max(widest, line.width);
  const double total = lines.size() * lineHeight;
  // Finds where a piece of the given size starts, for both axes. In a box from 10 with extent 100,
  // size 40 starts at 40 when centred and at 70 at the far end. Without a box the text is aligned
  // about the point itself: centred it starts at -10, far at -30.
  auto place = [](StringAlignment align, double start, double extent, bool bounded, double size) {
    if (!bounded) {
      if (align == StringAlignmentCenter) return start - size / 2;
      if (align == StringAlignmentFar) return start - size;
      return start;
    }
    if (align == StringAlignmentCenter) return start + (extent - size) / 2;
    if (align == StringAlignmentFar) return start + extent - size;
    return start;
  };
  const double top = place(fmt->GetLineAlignment(), layout.Y, layout.Height, height, total);
  double left = std::numeric_limits<double>::max();
  std::vector<double> xs;
  for (const Line& line : lines) {
    // The line is aligned together with its padding. The text then starts pad further in, while
    // left follows the outer edge of the leftmost box for the bounds.
    const double box = place(fmt->GetAlignment(), layout.X, layout.Width, width, line.width + 2 * pad);
    xs.push_back(box + pad);
    left = std::min(left, box);
  }
  // Without lines, left still holds the largest double, so the bounds fall back to an empty box at
  // the layout's corner, whatever the alignment.
  if (lines.empty()) left = layout.X;

  if (bounds != nullptr) {
    *bounds = RectF(static_cast<REAL>(left), static_cast<REAL>(lines.empty() ? layout.Y : top),
                    static_cast<REAL>(lines.empty() ? 0 : widest + 2 * pad), static_cast<REAL>(total));
  }
  if (fitted != nullptr) {
    // Consumed includes skipped spaces and line breaks, so the sum is the index of the first
    // character that was not laid out.
    INT sum = 0;
    for (const Line& line : lines) sum += line.consumed;
    *fitted = sum;
  }
  if (linesFilled != nullptr) *linesFilled = static_cast<INT>(lines.size());
  // Measuring ends here and so never locks the DC's surface.
  if (brush == nullptr) return Ok;

  Session session(*this);
  if (!session.ok) return SetStatus(InvalidParameter);
  cairo_t* cairo = m_cairo;
  // Sets up the context itself instead of through Prepare, which is not const. Clip, source, font
  // and operator all go away with the restore.
  cairo_save(cairo);
  cairo_new_path(cairo);
  cairo_set_operator(cairo, m_compositing == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE
                                                                       : CAIRO_OPERATOR_OVER);
  // The clip holds back the part of a cut last line that hangs out of the box. A direction without
  // a limit gets a span wide enough to leave the text alone.
  if (hasLayoutSize && (flags & StringFormatFlagsNoClip) == 0 && (width || height)) {
    cairo_rectangle(cairo, width ? layout.X : -kUnbounded, height ? layout.Y : -kUnbounded,
                    width ? layout.Width : 2 * kUnbounded, height ? layout.Height : 2 * kUnbounded);
    cairo_clip(cairo);
  }
  SetSource(cairo, brush);
  cairo_set_scaled_font(cairo, scaled);
  for (size_t i = 0; i < lines.size(); ++i) {
    // An empty line draws nothing but keeps its index, so the lines after it stay at their proper
    // height.
    if (lines[i].text.empty()) continue;
    const std::string utf8 = internal::Utf8(lines[i].text);
    // Starting from null makes Cairo allocate the glyph array, which has to go back through
    // cairo_glyph_free. The y passed is the baseline: the top of the line plus the ascent.
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(scaled, xs[i], top + i * lineHeight + metrics.ascent,
                                         utf8.c_str(), static_cast<int>(utf8.size()), &glyphs,
                                         &count, nullptr, nullptr,
                                         nullptr) == CAIRO_STATUS_SUCCESS) {
      cairo_show_glyphs(cairo, glyphs, count);
      cairo_glyph_free(glyphs);
    }
  }
  cairo_restore(cairo);
  return Ok;
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font,
                            const PointF& origin, const Brush* brush) {
  return DrawString(string, length, font, origin, nullptr, brush);
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font,
                            const PointF& origin, const StringFormat* stringFormat,
                            const Brush* brush) {
  // Tested here because TextRun takes a null brush as a request to measure only and would return
  // Ok without drawing.
  if (brush == nullptr) return SetStatus(InvalidParameter);
  return TextRun(string, length, font, RectF(origin.X, origin.Y, 0, 0), false, stringFormat, brush,
                 nullptr, nullptr, nullptr);
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font,
                            const RectF& layoutRect, const StringFormat* stringFormat,
                            const Brush* brush) {
  if (brush == nullptr) return SetStatus(InvalidParameter);
  return TextRun(string, length, font, layoutRect, true, stringFormat, brush, nullptr, nullptr,
                 nullptr);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font,
                               const PointF& origin, RectF* boundingBox) const {
  return MeasureString(string, length, font, origin, nullptr, boundingBox);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font,
                               const PointF& origin, const StringFormat* stringFormat,
                               RectF* boundingBox) const {
  if (boundingBox == nullptr) return SetStatus(InvalidParameter);
  // The null brush makes TextRun stop after measuring.
  return TextRun(string, length, font, RectF(origin.X, origin.Y, 0, 0), false, stringFormat,
                 nullptr, boundingBox, nullptr, nullptr);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font,
                               const RectF& layoutRect, const StringFormat* stringFormat,
                               RectF* boundingBox, INT* codepointsFitted,
                               INT* linesFilled) const {
  if (boundingBox == nullptr) return SetStatus(InvalidParameter);
  return TextRun(string, length, font, layoutRect, true, stringFormat, nullptr, boundingBox,
                 codepointsFitted, linesFilled);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font,
                               const SizeF& layoutRectSize, const StringFormat* stringFormat,
                               SizeF* size, INT* codepointsFitted, INT* linesFilled) const {
  if (size == nullptr) return SetStatus(InvalidParameter);
  RectF box;
  const Status status =
      TextRun(string, length, font, RectF(0, 0, layoutRectSize.Width, layoutRectSize.Height), true,
              stringFormat, nullptr, &box, codepointsFitted, linesFilled);
  // On failure the caller's size is left untouched.
  if (status == Ok) *size = SizeF(box.Width, box.Height);
  return status;
}

// ---- Images

Status Graphics::ImageRun(Image* image, double dx, double dy, double dw, double dh, double sx,
                          double sy, double sw, double sh) {
  if (Ready() != Ok) return m_state;
  Session session(*this);
  if (!session.ok) return SetStatus(InvalidParameter);
  if (image == nullptr || image->Surface() == nullptr) return SetStatus(InvalidParameter);
  if (dw < 0 || dh < 0 || sw < 0 || sh < 0) OrvexUnsupported("Graphics::DrawImage", "mirrored images");
  // Nothing to draw; it also keeps zero out of the divisions by sw and sh and out of the scale.
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return Ok;
  // The image may have drawing of its own still pending, which must reach its pixels before they
  // are read.
  cairo_surface_flush(image->Surface());
  // Without antialiasing the clip below has hard edges, so images placed side by side on whole
  // pixels meet without a blended seam.
  Prepare(false);
  cairo_save(m_cairo);
  cairo_rectangle(m_cairo, dx, dy, dw, dh);
  cairo_clip(m_cairo);
  // Maps the target box onto the source box. For a target at x = 100, 20 wide, and a source at 8,
  // 10 wide, the scale is 2: target x = 110 becomes 5 here, and the pattern matrix adds 8 to read
  // source column 13.
  cairo_translate(m_cairo, dx, dy);
  cairo_scale(m_cairo, dw / sw, dh / sh);
  // A pattern of our own: a context that has failed answers cairo_get_source
  // with a new pattern each time, which nobody frees.
  cairo_pattern_t* source = cairo_pattern_create_for_surface(image->Surface());
  cairo_matrix_t origin;
  cairo_matrix_init_translate(&origin, sx, sy);
  cairo_pattern_set_matrix(source, &origin);
  // Beyond the image's border the edge pixels are repeated. Otherwise bilinear filtering would mix
  // in transparency and fade the rim of an enlarged image.
  cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(source, m_interpolation == InterpolationModeNearestNeighbor
                                       ? CAIRO_FILTER_NEAREST
                                       : CAIRO_FILTER_BILINEAR);
  cairo_set_source(m_cairo, source);
  // The context holds its own reference, so ours can go at once.
  cairo_pattern_destroy(source);
  cairo_paint(m_cairo);
  cairo_restore(m_cairo);
  return Ok;
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
  return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
  // Checked before ImageRun because the image's size is read here. The image is drawn at one
  // target unit per pixel, whatever resolution it may carry.
  if (image == nullptr) return SetStatus(InvalidParameter);
  const double w = image->GetWidth();
  const double h = image->GetHeight();
  return ImageRun(image, x, y, w, h, 0, 0, w, h);
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
  return DrawImage(image, RectF(static_cast<REAL>(x), static_cast<REAL>(y),
                                static_cast<REAL>(width), static_cast<REAL>(height)));
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) {
  return DrawImage(image, RectF(x, y, width, height));
}

Status Graphics::DrawImage(Image* image, const Rect& destRect) {
  return DrawImage(image, destRect.X, destRect.Y, destRect.Width, destRect.Height);
}

Status Graphics::DrawImage(Image* image, const RectF& destRect) {
  if (image == nullptr) return SetStatus(InvalidParameter);
  return ImageRun(image, destRect.X, destRect.Y, destRect.Width, destRect.Height, 0, 0,
                  image->GetWidth(), image->GetHeight());
}

Status Graphics::DrawImage(Image* image, const Rect& destRect, INT srcx, INT srcy, INT srcwidth,
                           INT srcheight, Unit srcUnit) {
  return DrawImage(image,
                   RectF(static_cast<REAL>(destRect.X), static_cast<REAL>(destRect.Y),
                         static_cast<REAL>(destRect.Width), static_cast<REAL>(destRect.Height)),
                   static_cast<REAL>(srcx), static_cast<REAL>(srcy), static_cast<REAL>(srcwidth),
                   static_cast<REAL>(srcheight), srcUnit);
}

Status Graphics::DrawImage(Image* image, const RectF& destRect, REAL srcx, REAL srcy,
                           REAL srcwidth, REAL srcheight, Unit srcUnit) {
  // The source box is taken in image pixels; any other unit is refused before the image is looked
  // at.
  if (srcUnit != UnitPixel) return SetStatus(NotImplemented);
  return ImageRun(image, destRect.X, destRect.Y, destRect.Width, destRect.Height, srcx, srcy,
                  srcwidth, srcheight);
}

}  // namespace Gdiplus
