// How the curve graph paints: off screen on a kept DIB section (PaintBuffer),
// the background, the shading beyond the limits, the three-level grid, the
// curves with their handles and keys, the key captions, the axis numbers,
// the zoom marker and the position cursor; then the legend or the curve list
// (ZVKQvCurveList.cpp).
//
// Long curves, where keys lie denser than pixels; none of this changes what
// the screen shows:
// - a curve is sampled only over the segments that reach into the plot (and
//   one more on each side), and a segment narrower than a pixel only to the
//   pixel;
// - within one pixel column its line keeps only the first, lowest, highest
//   and last sample;
// - only keys whose squares or handle lines can reach the plot are visited,
//   handle lines of no length are skipped;
// - key and handle squares are laid from the last to the first, each pixel
//   written once, by the square a painter would have drawn last there
//   (CSquareLayer); squares that later ones cover cost a few mask tests, and
//   a handle line that lies wholly under the curve's squares is not drawn;
// - many long curves are laid on several threads at once, each into its own
//   work, and put on the pixels one after another in drawing order
//   (PaintCurves), so the pixels are those of painting them one by one.

#include <afx.h>
#include <gdiplus.h>

#include <gdiplus/ThinLines.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "CZVKQv2dHermiteInterpolator.h"
#include "ZVKHelpers.h"
#include "ZVKQvCurveGraphCtrl.h"
#include "ZVKQvCurveModel.h"
#include "ZVKWindowHelpers.h"

namespace ZVKQvCurveCtrl {

namespace {

using Gdiplus::ARGB;

// Points of a curve that is not editable.
constexpr COLORREF kNotEditableGrey = 0x808080;
// The position cursor and the zoom marker.
constexpr ARGB kCursorFill = 0x78B4C8D2;     // ARGB(120, 180, 200, 210)
constexpr ARGB kCursorLine = 0x3C648CB4;     // ARGB(60, 100, 140, 180)
constexpr ARGB kCursorOutline = 0xB4466E96;  // ARGB(180, 70, 110, 150)
constexpr ARGB kZoomMarker = 0xC8C80000;     // ARGB(200, 200, 0, 0)
constexpr int kCursorHalfWidth = 3;
constexpr float kZoomCircle = 16.0f;
constexpr float kZoomTick = 9.6f;
// Curves are sampled within this part of each chord (and one pixel).
constexpr double kRelativeTolerance = 0.01;
// Segments narrower than this many pixels are sampled evenly rather than
// refined to kRelativeTolerance of their chord.
constexpr double kEvenSamplingPixels = 16.0;
// Curve lines are cut this far outside the plot.
constexpr double kClipMargin = 64.0;
// Pixels sampled beyond each side of the columns a paint changes.
constexpr LONG kColumnMargin = 32;
// Below this inner size nothing but the face is painted.
constexpr int kMinInnerSize = 32;
// Grid levels: the smaller scale s gives each level t = (s - a) / (b - a).
struct GridLevel {
  double a;
  double b;
};
constexpr GridLevel kCoarseLevel{0.0005, 0.005};
constexpr GridLevel kMiddleLevel{0.005, 0.05};
constexpr GridLevel kFineLevel{0.05, 1.2};
// Grid lines closer than this are not drawn.
constexpr int kMinGridSpacing = 2;
// Horizontal grid lines leave room for the y numbers' edge.
constexpr int kGridLineIndent = 4;
// The widest number label, and how often its step may grow tenfold.
constexpr const wchar_t* kLabelSample = L"88888.8";
constexpr int kLabelStepRounds = 5;
// Labels whose whole value is a multiple of this are bold.
constexpr long long kBoldLabelMultiple = 100;
// A loop over grid lines or labels never runs longer than this (a view
// scrolled to huge coordinates could otherwise make a step vanish in rounding).
constexpr int kMaxLines = 4096;

Gdiplus::Color Argb(BYTE alpha, COLORREF color) {
  return Gdiplus::Color(alpha, GetRValue(color), GetGValue(color), GetBValue(color));
}

// Whether two rectangles share a pixel (none for an empty one).
bool Overlap(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Whether a lies wholly within b.
bool Within(const RECT& a, const RECT& b) {
  return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Whether a segment between two client points can touch the rectangle.
bool LineMeets(const POINT& a, const POINT& b, const RECT& r) {
  return std::min(a.x, b.x) <= r.right && std::max(a.x, b.x) >= r.left &&
         std::min(a.y, b.y) <= r.bottom && std::max(a.y, b.y) >= r.top;
}

// A curve's key and handle squares as a painter drawing them key by key
// leaves them. Squares come from the last drawn to the first; each pixel
// goes to the first square that covers it (the one drawn last), so every
// pixel is written once, and the many squares that later ones hide wholly
// where keys lie denser than pixels cost a few mask tests each. The mask of
// taken pixels is one bit a pixel; the taken pixels wait in a list until
// Flush, which leaves the other pixels alone.
class CSquareLayer {
 public:
  // Starts over on the area (client pixels); nothing is taken.
  void Begin(const RECT& area) {
    m_area = area;
    m_width = std::clamp<long>(area.right - area.left, 0, kMaxSide);
    m_height = std::clamp<long>(area.bottom - area.top, 0, kMaxSide);
    m_words = (m_width + 63) / 64;
    m_mask.assign(static_cast<std::size_t>(m_words) * m_height, 0);
    m_taken.clear();
  }
  // A square beneath every square added before: fill covers [left, right) x
  // [top, bottom) in `fill`; a frame draws the outline of [left, right] x
  // [top, bottom] in `frame` over it. Colours as 0xRRGGBB.
  void Add(const RECT& r, bool framed, std::uint32_t fill, std::uint32_t frame) {
    const long grow = framed ? 1 : 0;
    const long x0 = std::max<long>(r.left - m_area.left, 0);
    const long x1 = std::min<long>(r.right + grow - m_area.left, m_width);
    const long y0 = std::max<long>(r.top - m_area.top, 0);
    const long y1 = std::min<long>(r.bottom + grow - m_area.top, m_height);
    if (x0 >= x1 || y0 >= y1) return;
    const long frameLeft = r.left - m_area.left, frameRight = r.right - m_area.left;
    const long frameTop = r.top - m_area.top, frameBottom = r.bottom - m_area.top;
    const long w0 = x0 >> 6, w1 = (x1 - 1) >> 6;
    // The bits of the first and the last word (whole words between).
    const std::uint64_t firstBits = SpanBits(x0 - (w0 << 6), w0 == w1 ? x1 - (w0 << 6) : 64);
    const std::uint64_t lastBits = SpanBits(0, x1 - (w1 << 6));
    if (w0 == w1) {
      // Most squares of a dense curve lie wholly under later ones: a test
      // of one word a row tells.
      const std::uint64_t* word = m_mask.data() + static_cast<std::size_t>(y0) * m_words + w0;
      bool shows = false;
      for (long y = y0; y < y1 && !shows; ++y, word += m_words) shows = (firstBits & ~*word) != 0;
      if (!shows) return;
    }
    for (long y = y0; y < y1; ++y) {
      std::uint64_t* row = m_mask.data() + static_cast<std::size_t>(y) * m_words;
      const bool edgeRow = framed && (y == frameTop || y == frameBottom);
      for (long w = w0; w <= w1; ++w) {
        const std::uint64_t bits = w == w0 ? firstBits : w == w1 ? lastBits : ~0ull;
        std::uint64_t fresh = bits & ~row[w];
        if (fresh == 0) continue;
        row[w] |= bits;
        const std::uint64_t rowBits = static_cast<std::uint64_t>(y) << kRowShift;
        while (fresh != 0) {
          const long x = (w << 6) + __builtin_ctzll(fresh);
          fresh &= fresh - 1;
          const std::uint32_t colour =
              edgeRow || (framed && (x == frameLeft || x == frameRight)) ? frame : fill;
          m_taken.push_back(rowBits | (static_cast<std::uint64_t>(x) << kColumnShift) | colour);
        }
      }
    }
  }
  // Whether every pixel of r within the area is taken here or in `other`
  // (begun on the same area); pixels outside the area are never drawn.
  bool Covers(const RECT& r, const CSquareLayer& other) const {
    const long x0 = std::max<long>(r.left - m_area.left, 0);
    const long x1 = std::min<long>(r.right - m_area.left, m_width);
    const long y0 = std::max<long>(r.top - m_area.top, 0);
    const long y1 = std::min<long>(r.bottom - m_area.top, m_height);
    if (x0 >= x1) return true;
    const long w0 = x0 >> 6, w1 = (x1 - 1) >> 6;
    const std::uint64_t firstBits = SpanBits(x0 - (w0 << 6), w0 == w1 ? x1 - (w0 << 6) : 64);
    const std::uint64_t lastBits = SpanBits(0, x1 - (w1 << 6));
    for (long y = y0; y < y1; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * m_words;
      for (long w = w0; w <= w1; ++w) {
        const std::uint64_t bits = w == w0 ? firstBits : w == w1 ? lastBits : ~0ull;
        if (((m_mask[at + w] | other.m_mask[at + w]) & bits) != bits) return false;
      }
    }
    return true;
  }
  // Puts the taken pixels on screen: into the pixels when given (the area
  // then lies within their clip), else through the DC, a run of one colour
  // at a time, row by row from the left.
  void Flush(CDC* dc, const PaintPixels* pixels) {
    if (pixels != nullptr) {
      ::GdiFlush();
      std::uint32_t* origin = pixels->bits + static_cast<std::ptrdiff_t>(m_area.top) * pixels->stride +
                              m_area.left;
      for (const std::uint64_t taken : m_taken) {
        origin[static_cast<std::ptrdiff_t>(taken >> kRowShift) * pixels->stride +
               static_cast<std::ptrdiff_t>((taken >> kColumnShift) & kSideMask)] =
            0xFF000000u | static_cast<std::uint32_t>(taken & 0xFFFFFF);
      }
      return;
    }
    // Row, then column order; each pixel is taken once.
    std::sort(m_taken.begin(), m_taken.end());
    for (std::size_t i = 0; i < m_taken.size();) {
      const std::uint64_t start = m_taken[i];
      std::size_t j = i + 1;
      // A run: the next column of the same row, in the same colour.
      while (j < m_taken.size() && m_taken[j] == start + ((j - i) << kColumnShift)) ++j;
      const std::uint32_t c = static_cast<std::uint32_t>(start & 0xFFFFFF);
      dc->FillSolidRect(m_area.left + static_cast<long>((start >> kColumnShift) & kSideMask),
                        m_area.top + static_cast<long>(start >> kRowShift), static_cast<int>(j - i), 1,
                        RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
      i = j;
    }
  }

 private:
  // A taken pixel is one word: its row, its column and its colour (0xRRGGBB).
  static constexpr int kColumnShift = 24;
  static constexpr int kRowShift = 44;
  static constexpr std::uint64_t kSideMask = (1 << 20) - 1;
  // Beyond what any surface has; a column's next one stays in its row's bits.
  static constexpr long kMaxSide = kSideMask;

  // Bits [from, to) of a word, 0 <= from < to <= 64.
  static std::uint64_t SpanBits(long from, long to) {
    return (~0ull >> (64 - to)) & (~0ull << from);
  }

  RECT m_area{0, 0, 0, 0};
  long m_width = 0;
  long m_height = 0;
  long m_words = 0;
  std::vector<std::uint64_t> m_mask;
  std::vector<std::uint64_t> m_taken;  // in the order taken
};

std::uint32_t PixelColour(COLORREF c) {
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// std::floor, without a call into the maths library for the coordinates a
// plot has.
double FloorOf(double x) {
  if (!(std::fabs(x) < 1e15)) return std::floor(x);
  const double t = static_cast<double>(static_cast<long long>(x));
  return t > x ? t - 1.0 : t;
}

// Appends a point of a curve's line. Within one pixel column only the
// column's first point, its lowest and highest and its last are kept, in
// their order: where samples lie denser than pixels the line covers the same
// pixels, at a fraction of the points.
class CColumnThinner {
 public:
  explicit CColumnThinner(std::vector<Gdiplus::PointF>& out) : m_out(out) {}
  void Add(double x, double y) {
    const double column = FloorOf(x);
    if (m_count == 0 || column != m_column) {
      Flush();
      m_column = column;
    }
    const Gdiplus::PointF p(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y));
    if (m_count == 0) {
      m_first = m_low = m_high = p;
      m_lowAt = m_highAt = 0;
    } else {
      if (p.Y < m_low.Y) m_low = p, m_lowAt = m_count;
      if (p.Y > m_high.Y) m_high = p, m_highAt = m_count;
    }
    m_last = p;
    ++m_count;
  }
  // Ends the column (before the line is drawn or broken).
  void Flush() {
    if (m_count == 0) return;
    m_out.push_back(m_first);
    const bool lowFirst = m_lowAt <= m_highAt;
    const Gdiplus::PointF& a = lowFirst ? m_low : m_high;
    const Gdiplus::PointF& b = lowFirst ? m_high : m_low;
    const int aAt = lowFirst ? m_lowAt : m_highAt, bAt = lowFirst ? m_highAt : m_lowAt;
    if (aAt != 0 && aAt != m_count - 1) m_out.push_back(a);
    if (bAt != 0 && bAt != m_count - 1 && bAt != aAt) m_out.push_back(b);
    if (m_count > 1) m_out.push_back(m_last);
    m_count = 0;
  }

 private:
  std::vector<Gdiplus::PointF>& m_out;
  double m_column = 0.0;
  int m_count = 0;
  Gdiplus::PointF m_first, m_low, m_high, m_last;
  int m_lowAt = 0, m_highAt = 0;
};

// Liang-Barsky: the part of the segment a..b inside the box, as parameters
// t0 <= t1 in [0, 1]; false when none of it is.
bool ClipSegment(double ax, double ay, double bx, double by, const double box[4], double& t0,
                 double& t1) {
  t0 = 0.0;
  t1 = 1.0;
  const double dx = bx - ax, dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - box[0], box[2] - ax, ay - box[1], box[3] - ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  return t0 <= t1;
}

// Whether the point lies in the box (left, top, right, bottom): a segment
// between two such points is all in it, as ClipSegment finds (0 and 1).
bool Inside(const XG_2dPoint& p, const double box[4]) {
  return p.x >= box[0] && p.y >= box[1] && p.x <= box[2] && p.y <= box[3];
}

// The segment's point at t in [0, 1], as its PointAt gives it.
XG_3dPoint PointOf(const CZVKQv2dHermiteCurveSegment& segment, double t) {
  return XG_3dPoint(ZVKQvHermite::CubicValue(segment.m_cubic[0], t),
                    ZVKQvHermite::CubicValue(segment.m_cubic[1], t), 0.0);
}

// The label value: v rounded half away from zero to tenths.
double RoundToTenthOf(double v) {
  return std::trunc((v < 0 ? v - 0.05 : v + 0.05) * 10.0) * 0.1;
}

}  // namespace

// ---- The graph's label rules (declared with the view)

double CGraph::RoundToTenth(double v) { return RoundToTenthOf(v); }

COLORREF CGraph::GetLimitShade() const {
  return RGB((GetRValue(m_backgroundColor) + GetRValue(m_faceColor)) / 2,
             (GetGValue(m_backgroundColor) + GetGValue(m_faceColor)) / 2,
             (GetBValue(m_backgroundColor) + GetBValue(m_faceColor)) / 2);
}

CGraph::AxisLabel CGraph::GetAxisLabel(double v, bool horizontal) const {
  AxisLabel label;
  const double d = RoundToTenthOf(v);
  const double lower = horizontal ? m_xLower : m_yLower;
  const double upper = horizontal ? m_xUpper : m_yUpper;
  const bool outside = (lower != kNoLimit && d < lower) || (upper != kNoLimit && d > upper);
  wchar_t text[64];
  std::swprintf(text, 64, L"%g", d);
  label.text = text;
  const bool whole = std::wcschr(text, L'.') == nullptr;
  label.bold = whole && std::fabs(d) < 9.2e18 &&
               static_cast<long long>(d) % kBoldLabelMultiple == 0;
  label.opaque = !outside;
  label.color = outside ? BlendColor(GetLimitShade(), 0.8)
                        : whole ? m_wholeLabelColor : m_fractionLabelColor;
  return label;
}

bool CGraph::XNumberBox(int x, SIZE size, const RECT& plot, LONG bottom, RECT& box) {
  if (x < plot.left || x >= plot.right) return false;
  LONG left = x - size.cx / 2;
  left = std::min(left, plot.right - size.cx);
  left = std::max(left, plot.left);
  box = RECT{left, bottom - size.cy, left + size.cx, bottom};
  return true;
}

// ---- Curves

const std::vector<CCurve::KeyPlace>& CCurve::Places() {
  if (m_placesCurrent) return m_places;
  const int n = m_keys.Count();
  m_places.resize(static_cast<std::size_t>(n));
  bool sorted = true;
  double before = 0.0, after = 0.0;
  for (int i = 0; i < n; ++i) {
    CCurvePoint* key = m_keys[i];
    const CTangentPoint& in = key->m_inHandle;
    const CTangentPoint& out = key->m_outHandle;
    const unsigned flags = (key->m_selected ? kPlaceSelected : 0u) |
                           (in.m_selected ? kPlaceInSelected : 0u) |
                           (out.m_selected ? kPlaceOutSelected : 0u) |
                           (in.m_tangentType == kTangentCustom ? kPlaceInCustom : 0u) |
                           (out.m_tangentType == kTangentCustom ? kPlaceOutCustom : 0u);
    m_places[static_cast<std::size_t>(i)] =
        KeyPlace{key, key->m_x, key->m_y, in.m_x, in.m_y, out.m_x, out.m_y, flags};
    // A value that is not finite orders nothing: such a curve is walked whole.
    if (!std::isfinite(key->m_x) || !std::isfinite(in.m_x) || !std::isfinite(out.m_x) ||
        (i > 0 && key->m_x < m_places[static_cast<std::size_t>(i) - 1].x)) {
      sorted = false;
    }
    before = std::max({before, -in.m_x, -out.m_x});
    after = std::max({after, in.m_x, out.m_x});
  }
  m_placesSorted = sorted;
  m_placesReachBefore = before;
  m_placesReachAfter = after;
  m_placesCurrent = true;
  return m_places;
}

namespace {

// Lines one paint draws, in order: kept as points, and found on the pixels
// ahead when the paint writes them and every line can be.
class CLineSet {
 public:
  void Begin() {
    m_points.clear();
    m_lines.clear();
    m_covered = false;
  }
  // The points of the line being added: Add ends it, Drop forgets it.
  std::vector<Gdiplus::PointF>& Points() { return m_points; }
  std::size_t Start() const { return m_lines.empty() ? 0 : m_lines.back().end; }
  void Add(COLORREF colour, float width) { m_lines.push_back({m_points.size(), colour, width}); }
  void Drop() { m_points.resize(Start()); }
  // Finds every line on the pixels, unless one of them cannot be so.
  void Cover(const PaintPixels& pixels) {
    if (m_lines.empty()) return;
    m_thin.Begin(pixels.stride, pixels.clip);
    std::size_t start = 0;
    m_covered = true;
    for (const Line& line : m_lines) {
      if (!m_thin.Add(m_points.data() + start, static_cast<int>(line.end - start), line.width,
                      Argb(255, line.colour).GetValue())) {
        m_covered = false;
        return;
      }
      start = line.end;
    }
  }
  bool Empty() const { return m_lines.empty(); }
  bool Covered() const { return m_covered || m_lines.empty(); }
  // Puts the lines found on the pixels (none were when there are none).
  void Put(const PaintPixels& pixels) const {
    if (!m_lines.empty()) m_thin.Put(pixels.bits);
  }
  // Draws the lines through the graphics.
  void Draw(Gdiplus::Graphics& graphics) const {
    if (m_lines.empty()) return;
    // One pen while the colour and the width stay (a curve's handle lines).
    Gdiplus::Pen pen(Argb(255, m_lines.front().colour), m_lines.front().width);
    std::size_t start = 0;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
      const Line& line = m_lines[i];
      if (i > 0 && (line.colour != m_lines[i - 1].colour || line.width != m_lines[i - 1].width)) {
        pen.SetColor(Argb(255, line.colour));
        pen.SetWidth(line.width);
      }
      graphics.DrawLines(&pen, m_points.data() + start, static_cast<INT>(line.end - start));
      start = line.end;
    }
  }

 private:
  struct Line {
    std::size_t end;  // of its points in m_points
    COLORREF colour;
    float width;
  };
  std::vector<Gdiplus::PointF> m_points;
  std::vector<Line> m_lines;
  orvex::gdiplus::ThinLines m_thin;
  bool m_covered = false;
};

}  // namespace

// What a curve's paint lays before it is put on the pixels, kept from paint
// to paint so that a paint allocates nothing once it has seen curves of
// this size. The line's part and the keys' part are apart, so that both
// can be laid at once.
struct CCurve::PaintWork {
  // The line's part: the curve's line in runs, then its flat continuation.
  std::vector<double> parameters;
  CLineSet line;
  // The keys' part: their squares and the handle lines.
  CLineSet handleLines;
  std::vector<int> shownKeys;  // indices into the curve's places
  std::vector<POINT> keyPixels;
  // The squares of the keys after a key with a caption, and of the others
  // (drawn before the caption).
  CSquareLayer above;
  CSquareLayer below;
  CCurvePoint* captionKey = nullptr;
  RECT captionSquare{0, 0, 0, 0};
};

namespace {

// The work of a curve painted on its own.
CCurve::PaintWork& OwnWork() {
  thread_local CCurve::PaintWork work;
  return work;
}

}  // namespace

void CCurve::Draw(CDC* dc, const PaintPixels* pixels) {
  if (m_interpolator == nullptr) return;
  RECT plot{0, 0, 0, 0};
  m_graph->GetPlotRect(&plot);
  POINT corner{plot.right, plot.bottom};
  const bool extends = m_graph->ExtendsLastValue(&corner);
  CCurve::PaintWork& work = OwnWork();
  LayPaint(work, kPaintLine | kPaintKeys, pixels, extends ? &corner : nullptr);
  PutPaint(dc, pixels, work);
}

void CCurve::LayPaint(PaintWork& work, int parts, const PaintPixels* pixels, const POINT* corner) {
  RECT plot{0, 0, 0, 0};
  m_graph->GetPlotRect(&plot);
  const bool ahead = pixels != nullptr && (parts & kPaintAhead) != 0;
  if ((parts & kPaintLine) != 0) {
    work.line.Begin();
    LayLine(work, plot, pixels, corner);
    if (ahead) work.line.Cover(*pixels);
  }
  if ((parts & kPaintKeys) != 0) {
    work.handleLines.Begin();
    LayKeys(work, plot, pixels);
    if (ahead) work.handleLines.Cover(*pixels);
  }
}

void CCurve::LayLine(PaintWork& work, const RECT& plot, const PaintPixels* pixels,
                     const POINT* corner) {
  CZVKQv2dHermiteInterpolator* curve = m_interpolator;
  CGraph* graph = m_graph;
  if (curve == nullptr) return;

  // Sampling: one world pixel, within 1 % of each chord.
  const XG_2dPoint a = graph->ClientToWorld(1, 1);
  const XG_2dPoint b = graph->ClientToWorld(2, 2);
  const double pixel = std::min(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
  // Only the columns the paint may change are sampled, with room each side
  // so that the line's cut ends and their joins never reach into them.
  LONG columnsFrom = plot.left, columnsTo = plot.right;
  if (pixels != nullptr) {
    columnsFrom = std::max<LONG>(columnsFrom, pixels->clip.left - kColumnMargin);
    columnsTo = std::min<LONG>(columnsTo, pixels->clip.right + kColumnMargin);
  }
  const double left = graph->ClientToWorld(columnsFrom, 0).x;
  const double right = graph->ClientToWorld(columnsTo, 0).x;

  // The line, sample by sample as the segments give them: each new point
  // (a point equal to the one before adds nothing) goes to client pixels,
  // is cut to the plot and thinned by column. The samples may run far off
  // the plot (a curve whose domain ends at a limit of 1e20): the line is cut
  // to the plot, widened so that the cut ends never show, and drawn in runs
  // that stay inside it.
  const CGraph::PixelMapping map = graph->GetPixelMapping();
  const COLORREF lineColour = GetDisplayColor();
  const float lineWidth = static_cast<float>(m_penWidth);
  const double box[4] = {plot.left - kClipMargin, plot.top - kClipMargin,
                         plot.right + kClipMargin, plot.bottom + kClipMargin};
  CLineSet& lines = work.line;
  CColumnThinner thinner(lines.Points());
  // Ends the run being thinned: a line of two points or more is kept.
  const auto flush = [&] {
    thinner.Flush();
    if (lines.Points().size() - lines.Start() > 1) {
      lines.Add(lineColour, lineWidth);
    } else {
      lines.Drop();
    }
  };
  XG_2dPoint previous(0.0, 0.0);
  XG_3dPoint lastSample;
  bool sampled = false;
  bool open = false;  // the run's last point is `previous`
  const auto emit = [&](const XG_3dPoint& p) {
    if (sampled && p == lastSample) return;
    lastSample = p;
    const XG_2dPoint next = map.ToClient(p.x, p.y);
    if (!sampled) {
      sampled = true;
      previous = next;
      return;
    }
    double t0 = 0.0, t1 = 1.0;
    if ((Inside(previous, box) && Inside(next, box)) ||
        ClipSegment(previous.x, previous.y, next.x, next.y, box, t0, t1)) {
      const double dx = next.x - previous.x, dy = next.y - previous.y;
      if (!open || t0 > 0.0) {
        flush();
        thinner.Add(previous.x + dx * t0, previous.y + dy * t0);
      }
      thinner.Add(previous.x + dx * t1, previous.y + dy * t1);
      open = t1 >= 1.0;
    } else {
      open = false;
    }
    previous = next;
  };

  // The segments that reach into [left, right], and one more each side.
  const int segments = curve->SegmentCount();
  int last = -1;
  if (segments > 0) {
    auto startOf = [curve](int i) { return curve->Segment(i).m_cubic[0][3]; };
    // The first segment starting after `left`, then back two: the one that
    // holds `left` and the one before it.
    int lo = 0, hi = segments;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (startOf(mid) <= left) lo = mid + 1; else hi = mid;
    }
    const int first = std::max(0, lo - 2);
    lo = first;
    hi = segments;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (startOf(mid) < right) lo = mid + 1; else hi = mid;
    }
    last = std::min(segments - 1, lo);
    // The built segments lie one after another.
    const CZVKQv2dHermiteCurveSegment* built = &curve->Segment(0);
    const CZVKQv2dHermiteCurveSegment& head = built[first];
    emit(PointOf(head, 0.0));
    // World x of one pixel: a segment narrower than that is held to the pixel
    // alone, its end and the turns of its y between, since 1 % of its chord
    // would refine it far below what the screen can show.
    const double pixelX = std::fabs(b.x - a.x);
    for (int i = first; i <= last; ++i) {
      const CZVKQv2dHermiteCurveSegment& segment = built[i];
      const double* x = segment.m_cubic[0];
      const double width = std::fabs(x[0] + x[1] + x[2]);
      if (width < pixelX) {
        double roots[2];
        const int n = ZVKQvHermite::SlopeRoots(segment.m_cubic[1], roots);
        if (n == 2 && roots[1] < roots[0]) std::swap(roots[0], roots[1]);
        for (int r = 0; r < n; ++r) {
          if (roots[r] > 0.0 && roots[r] < 1.0) {
            emit(PointOf(segment, roots[r]));
          }
        }
        emit(PointOf(segment, 1.0));
        continue;
      }
      if (width < kEvenSamplingPixels * pixelX) {
        // A few pixels wide: evenly in t, half a pixel apart on average, and
        // where its y turns; the column thinning keeps what shows of that.
        const int steps = static_cast<int>(std::ceil(2.0 * width / pixelX));
        double roots[2];
        const int n = ZVKQvHermite::SlopeRoots(segment.m_cubic[1], roots);
        if (n == 2 && roots[1] < roots[0]) std::swap(roots[0], roots[1]);
        int r = 0;
        for (int step = 1; step <= steps; ++step) {
          const double t = static_cast<double>(step) / steps;
          for (; r < n && roots[r] < t; ++r) {
            if (roots[r] > 0.0) emit(PointOf(segment, roots[r]));
          }
          emit(PointOf(segment, t));
        }
        continue;
      }
      work.parameters.clear();
      segment.SampleParameters(kRelativeTolerance, pixel, work.parameters);
      for (double t : work.parameters) emit(PointOf(segment, t));
    }
  }

  if (sampled) {
    flush();
    // The flat continuation after the last key, from the last sample on.
    if (last == segments - 1 && corner != nullptr && previous.x < plot.right &&
        previous.y > box[1] && previous.y < box[3]) {
      const double from = std::max(previous.x, box[0]);
      const Gdiplus::REAL y = static_cast<Gdiplus::REAL>(previous.y);
      lines.Points().push_back(Gdiplus::PointF(static_cast<Gdiplus::REAL>(from), y));
      lines.Points().push_back(Gdiplus::PointF(static_cast<Gdiplus::REAL>(corner->x), y));
      lines.Add(lineColour, lineWidth);
    }
  }
}

void CCurve::LayKeys(PaintWork& work, const RECT& plot, const PaintPixels* pixels) {
  CGraph* graph = m_graph;
  const RECT area = pixels != nullptr ? pixels->clip : plot;
  work.shownKeys.clear();
  work.keyPixels.clear();
  work.captionKey = nullptr;
  work.above.Begin(area);
  work.below.Begin(area);
  if (m_interpolator == nullptr) return;
  // The line is drawn, and with it the handle lines, when the curve has
  // segments.
  const bool sampled = m_interpolator->SegmentCount() > 0;
  const CGraph::PixelMapping map = graph->GetPixelMapping();

  // The keys that can show: those whose square, handles or handle lines may
  // reach into the plot. The pixels here come from one affine map of the
  // view, within a pixel of the exact ones, so the test keeps a margin.
  //
  // Their squares go from the last drawn to the first, in the same walk (a
  // long curve's keys are read once). A key draws its square, then its
  // handles' squares, then its caption (only while it is the curve's one
  // selected key): the squares of later keys lie above that caption, those
  // of the key and earlier ones beneath it.
  const int half = graph->GetPointHalfSize(), smallHalf = half * 85 / 100;
  const int keyHalf = m_editable ? half : smallHalf;
  const CCurvePoint* firstKey = FirstPoint();
  const CCurvePoint* lastKey = LastPoint();
  const std::uint32_t selectedColour = PixelColour(graph->GetSelectedPointColor());
  const std::uint32_t greyColour = PixelColour(kNotEditableGrey);
  const std::uint32_t keyColour = m_editable ? PixelColour(graph->GetKeyColor()) : greyColour;
  const std::uint32_t handleColour =
      m_editable ? PixelColour(graph->GetHandleColor()) : greyColour;
  const auto squareAt = [](const POINT& p, int h) {
    return RECT{p.x - h, p.y - h, p.x + h, p.y + h};
  };
  const bool oneSelected = SelectedKeyCount() == 1;
  CSquareLayer* layer = &work.above;
  // From the last shown key to the first, with each one's pixel, then its in
  // and its out handle's.
  const std::vector<KeyPlace>& places = Places();
  {
    const XG_2dPoint origin = graph->WorldToClient(0.0, 0.0);
    const XG_2dPoint unit = graph->WorldToClient(1.0, 1.0);
    const double ax = unit.x - origin.x, ay = unit.y - origin.y;
    const double reach = 2.0 * half + 2.0;
    // Only keys that reach into the columns painted, and the one key that
    // may have a caption (its text can reach far into them).
    const double minX = area.left - reach, maxX = area.right + reach;
    const double minY = plot.top - reach, maxY = plot.bottom + reach;
    // Keys in x order that carry no caption: only those whose x lies
    // within the columns, widened by the handles' reach and a pixel, can
    // pass the test below.
    int from = 0, to = static_cast<int>(places.size()) - 1;
    if (m_placesSorted && !oneSelected && ax > 0.0 && std::isfinite(ax)) {
      const double wl = (minX - origin.x) / ax, wr = (maxX - origin.x) / ax;
      const double pad = 1.0 / ax + 1e-9 * (std::fabs(wl) + std::fabs(wr));
      const double lo = wl - pad - m_placesReachAfter, hi = wr + pad + m_placesReachBefore;
      from = static_cast<int>(
          std::lower_bound(places.begin(), places.end(), lo,
                           [](const KeyPlace& p, double x) { return p.x < x; }) -
          places.begin());
      to = static_cast<int>(
               std::upper_bound(places.begin(), places.end(), hi,
                                [](double x, const KeyPlace& p) { return x < p.x; }) -
               places.begin()) - 1;
    }
    for (int i = to; i >= from; --i) {
      const KeyPlace& place = places[i];
      const bool selected = (place.flags & kPlaceSelected) != 0;
      const double inX = place.x + place.inX, inY = place.y + place.inY;
      const double outX = place.x + place.outX, outY = place.y + place.outY;
      const double x0 = std::min({place.x, inX, outX}), x1 = std::max({place.x, inX, outX});
      const double y0 = std::min({place.y, inY, outY}), y1 = std::max({place.y, inY, outY});
      const double left = origin.x + ax * x0, right = origin.x + ax * x1;
      const double top = origin.y + ay * y1, bottom = origin.y + ay * y0;
      if ((right < minX || left > maxX) && !(oneSelected && selected)) continue;
      if (bottom < minY || top > maxY) continue;
      work.shownKeys.push_back(i);
      const POINT at[3] = {map.ToPixel(place.x, place.y), map.ToPixel(inX, inY),
                           map.ToPixel(outX, outY)};
      work.keyPixels.insert(work.keyPixels.end(), at, at + 3);
      const RECT keySquare = squareAt(at[0], keyHalf);
      const bool keyShows = Overlap(keySquare, plot);
      if (oneSelected && selected && keyShows && work.captionKey == nullptr) {
        work.captionKey = place.key;
        layer = &work.below;
      }
      for (int h = 2; h >= 1; --h) {
        if (h == 1 ? place.key == firstKey : place.key == lastKey) continue;
        const bool selectable =
            m_editable && (place.flags & (h == 1 ? kPlaceInCustom : kPlaceOutCustom)) != 0;
        const bool handleSelected =
            (place.flags & (h == 1 ? kPlaceInSelected : kPlaceOutSelected)) != 0;
        const RECT r = squareAt(at[h], selectable ? half : smallHalf);
        if (!Overlap(r, plot)) continue;
        layer->Add(r, selectable, handleSelected ? selectedColour : handleColour,
                   handleSelected ? 0xA0A0A0u : 0u);
      }
      if (keyShows) {
        layer->Add(keySquare, m_editable, selected ? selectedColour : keyColour,
                   selected ? 0xA0A0A0u : 0u);
      }
    }
  }
  if (work.captionKey != nullptr) {
    work.captionSquare =
        squareAt(map.ToPixel(work.captionKey->m_x, work.captionKey->m_y), keyHalf);
  }

  if (sampled) {
    // Handle lines, from each key to its handles (not the hidden end ones).
    const COLORREF handleLineColour = m_editable ? graph->GetHandleColor() : kNotEditableGrey;
    for (std::size_t n = work.shownKeys.size(); n-- > 0;) {
      const KeyPlace& place = places[work.shownKeys[n]];
      const CCurvePoint* key = place.key;
      const POINT* at = &work.keyPixels[3 * n];
      const POINT k = at[0];
      for (int i = 1; i <= 2; ++i) {
        if (i == 1 ? key == firstKey : key == lastKey) continue;
        const POINT h = at[i];
        // A line of no length draws nothing; a 1-pixel line between pixel
        // centres stays within the pixels of its end points' bounding box.
        if ((k.x == h.x && k.y == h.y) || !LineMeets(k, h, plot)) continue;
        const RECT box{std::min(k.x, h.x), std::min(k.y, h.y), std::max(k.x, h.x) + 1,
                       std::max(k.y, h.y) + 1};
        // Short lines lie within their key's or their handle's square, which
        // was laid unless it misses the plot (then so does the line).
        const int handleHalf =
            m_editable && (place.flags & (i == 1 ? kPlaceInCustom : kPlaceOutCustom)) != 0
                ? half
                : smallHalf;
        if (Within(box, squareAt(k, keyHalf)) || Within(box, squareAt(h, handleHalf)) ||
            work.above.Covers(box, work.below)) {
          continue;
        }
        std::vector<Gdiplus::PointF>& points = work.handleLines.Points();
        points.push_back(Gdiplus::PointF(static_cast<Gdiplus::REAL>(k.x), static_cast<Gdiplus::REAL>(k.y)));
        points.push_back(Gdiplus::PointF(static_cast<Gdiplus::REAL>(h.x), static_cast<Gdiplus::REAL>(h.y)));
        work.handleLines.Add(handleLineColour, 1.0f);
      }
    }
  }

}

void CCurve::PutPaint(CDC* dc, const PaintPixels* pixels, PaintWork& work) {
  if (!work.line.Empty() || !work.handleLines.Empty()) {
    Gdiplus::Graphics graphics(dc->GetSafeHdc());
    if (work.line.Covered() && work.handleLines.Covered() && pixels != nullptr &&
        graphics.GetLastStatus() == Gdiplus::Ok) {
      ::GdiFlush();
      work.line.Put(*pixels);
      work.handleLines.Put(*pixels);
    } else {
      graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
      work.line.Draw(graphics);
      work.handleLines.Draw(graphics);
    }
  }
  work.below.Flush(dc, pixels);
  if (work.captionKey != nullptr) work.captionKey->DrawCaption(dc, work.captionSquare);
  work.above.Flush(dc, pixels);
}

// ---- Curves laid on several threads

namespace {

// More threads than this share no paint: ten long curves keep eight busy.
constexpr int kMaxPaintThreads = 8;
// Curves with fewer keys than this in all are painted on the painting thread
// alone: their work is shorter than waking the others.
constexpr int kSharedPaintKeys = 4096;
// Nor are paints of fewer columns than this (a drag step's).
constexpr int kSharedPaintColumns = 256;

std::atomic<int> g_paintThreads{0};

int PaintThreadCount() {
  const int wanted = g_paintThreads.load(std::memory_order_relaxed);
  if (wanted > 0) return std::min(wanted, kMaxPaintThreads);
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxPaintThreads);
}

// The threads that lay curves with the painting thread, made by the first
// paint that shares its work and kept (their number changes only with
// SetPaintThreads); with the curves' work kept from paint to paint. One paint
// at a time shares them: a paint on another thread meanwhile lays its curves
// alone.
class CPaintThreads {
 public:
  static CPaintThreads& Instance() {
    static CPaintThreads threads;
    return threads;
  }
  ~CPaintThreads() { Stop(); }

  std::mutex& Use() { return m_use; }
  // Calls lay(i) for each i in [0, groups * size) on this thread and
  // `threads` - 1 others, and put(g) on this thread for each group g of
  // `size` calls in turn, as soon as the group's calls have returned (this
  // thread lays while it waits); returns once every call has returned.
  template <typename Lay, typename Put>
  void Run(int threads, int groups, int size, Lay& lay, Put& put) {
    if (static_cast<int>(m_threads.size()) != threads - 1) {
      Stop();
      m_stop = false;
      for (int i = 1; i < threads; ++i) {
        m_threads.emplace_back([this, round = m_round] { Work(round); });
      }
    }
    const int count = groups * size;
    const Call call = [](void* context, int i) { (*static_cast<Lay*>(context))(i); };
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_call = call;
      m_context = &lay;
      m_count = count;
      m_size = size;
      m_left.assign(static_cast<std::size_t>(groups), size);
      m_next.store(0, std::memory_order_relaxed);
      m_running = static_cast<int>(m_threads.size());
      ++m_round;
    }
    m_wake.notify_all();
    for (int g = 0; g < groups; ++g) {
      for (;;) {
        const int i = m_next.fetch_add(1);
        if (i < count) {
          call(&lay, i);
          Finish(i);
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_left[g] == 0) break;
        if (i >= count) {
          m_done.wait(lock, [&] { return m_left[g] == 0; });
          break;
        }
      }
      put(g);
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_running == 0; });
  }

  // Each curve's work, by its place in the drawing order.
  std::vector<std::unique_ptr<CCurve::PaintWork>> works;
  std::vector<CCurve*> order;

 private:
  using Call = void (*)(void*, int);

  // Call i has returned.
  void Finish(int i) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (--m_left[static_cast<std::size_t>(i / m_size)] == 0) m_done.notify_one();
  }
  void Work(std::uint64_t seen) {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [&] { return m_stop || m_round != seen; });
      if (m_stop) return;
      seen = m_round;
      const Call call = m_call;
      void* context = m_context;
      const int count = m_count;
      lock.unlock();
      for (int i = m_next.fetch_add(1); i < count; i = m_next.fetch_add(1)) {
        call(context, i);
        Finish(i);
      }
      lock.lock();
      if (--m_running == 0) m_done.notify_one();
    }
  }
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) thread.join();
    m_threads.clear();
  }

  std::mutex m_use;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;  // a group done, or every thread out of the round
  std::vector<std::thread> m_threads;
  std::uint64_t m_round = 0;
  bool m_stop = false;
  Call m_call = nullptr;
  void* m_context = nullptr;
  int m_count = 0;
  int m_size = 1;
  std::vector<int> m_left;  // calls of each group not yet returned
  std::atomic<int> m_next{0};
  int m_running = 0;  // threads other than the painting one still in the round
};

// The curves in drawing order (those that cannot be edited beneath the
// others). Long curves on a plot whose pixels the paint writes are laid on
// several threads at once, each curve's lines found and its squares laid
// into its own work, then put on the pixels one curve after another in that
// order: the pixels come out as painting them one by one leaves them.
void PaintCurves(CGraph& graph, CDC* dc, const PaintPixels* pixels) {
  const int count = graph.CurveCount();
  const int threads = PaintThreadCount();
  long keys = 0;
  for (int i = 0; i < count; ++i) keys += graph.GetCurve(i)->PointCount();
  CPaintThreads* shared = nullptr;
  std::unique_lock<std::mutex> use;
  if (pixels != nullptr && threads > 1 && count > 1 && keys >= kSharedPaintKeys &&
      pixels->clip.right - pixels->clip.left >= kSharedPaintColumns) {
    shared = &CPaintThreads::Instance();
    use = std::unique_lock<std::mutex>(shared->Use(), std::try_to_lock);
  }
  if (shared == nullptr || !use.owns_lock()) {
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < count; ++i) {
        CCurve* curve = graph.GetCurve(i);
        if (curve->IsEditable() == (pass == 1)) curve->Draw(dc, pixels);
      }
    }
    return;
  }
  std::vector<CCurve*>& order = shared->order;
  order.clear();
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < count; ++i) {
      CCurve* curve = graph.GetCurve(i);
      if (curve->IsEditable() == (pass == 1) && curve->GetInterpolator() != nullptr) {
        order.push_back(curve);
      }
    }
  }
  auto& works = shared->works;
  while (works.size() < order.size()) works.push_back(std::make_unique<CCurve::PaintWork>());
  RECT plot{0, 0, 0, 0};
  graph.GetPlotRect(&plot);
  POINT corner{plot.right, plot.bottom};
  const POINT* extends = graph.ExtendsLastValue(&corner) ? &corner : nullptr;
  // A curve's line and its keys, curve after curve; each curve is put on
  // the pixels as soon as both are laid, while later ones are being laid.
  auto lay = [&](int i) {
    order[i / 2]->LayPaint(
        *works[i / 2],
        (i % 2 == 0 ? CCurve::kPaintLine : CCurve::kPaintKeys) | CCurve::kPaintAhead, pixels,
        extends);
  };
  auto put = [&](int c) { order[c]->PutPaint(dc, pixels, *works[c]); };
  shared->Run(threads, static_cast<int>(order.size()), 2, lay, put);
}

}  // namespace

void SetPaintThreads(int count) { g_paintThreads.store(std::max(0, count)); }

// ---- The control's paint

CDC& CGraphCtrl::PaintBuffer(CDC* target, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (m_paintDc.GetSafeHdc() == nullptr) m_paintDc.CreateCompatibleDC(target);
  if (m_paintBitmap == nullptr || width != m_paintWidth || height != m_paintHeight) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap =
        ::CreateDIBSection(target->GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = ::SelectObject(m_paintDc.GetSafeHdc(), bitmap);
    if (m_paintBitmap == nullptr) {
      m_paintOldBitmap = old;
    } else {
      ::DeleteObject(m_paintBitmap);
    }
    m_paintBitmap = bitmap;
    m_paintBits = static_cast<std::uint32_t*>(bits);
    m_paintWidth = width;
    m_paintHeight = height;
  }
  return m_paintDc;
}

bool CGraphCtrl::PlotPixels(CDC& dc, const RECT& plot, PaintPixels& pixels) {
  if (m_paintBits == nullptr) return false;
  if (m_paintClip == nullptr) m_paintClip = ::CreateRectRgn(0, 0, 0, 0);
  if (m_paintArea == nullptr) m_paintArea = ::CreateRectRgn(0, 0, 0, 0);
  ::SetRectRgn(m_paintArea, std::max<LONG>(plot.left, 0), std::max<LONG>(plot.top, 0),
               std::min<LONG>(plot.right, m_paintWidth), std::min<LONG>(plot.bottom, m_paintHeight));
  int kind = NULLREGION;
  if (::GetClipRgn(dc.GetSafeHdc(), m_paintClip) == 1) {
    kind = ::CombineRgn(m_paintClip, m_paintClip, m_paintArea, RGN_AND);
  }
  if (kind != SIMPLEREGION || ::GetRgnBox(m_paintClip, &pixels.clip) != SIMPLEREGION) return false;
  pixels.bits = m_paintBits;
  pixels.stride = m_paintWidth;
  return true;
}

void CGraphCtrl::OnPaint() {
  CPaintDC paintDc(this);
  const CRect client = m_clientRect;
  const bool fresh = m_paintBitmap == nullptr || client.Width() != m_paintWidth ||
                     client.Height() != m_paintHeight;
  CDC& dc = PaintBuffer(&paintDc, client.Width(), client.Height());
  // The buffer keeps the last paint: only what the window asks for is drawn
  // again, unless the buffer is new.
  CRect update = client;
  if (!fresh) update.IntersectRect(&client, &paintDc.m_ps.rcPaint);
  if (update.IsRectEmpty()) return;
  const int saved = dc.SaveDC();
  dc.SelectClipRgn(nullptr);
  dc.IntersectClipRect(&update);
  RECT plot{0, 0, 0, 0};
  GetPlotRect(&plot);
  // Each pixel is filled once: the window's background only where the plot
  // leaves room, the face only where the inner rectangle leaves room.
  if (!EqualRect(&plot, &client)) dc.FillSolidRect(&client, paintDc.GetBkColor());
  ZVKExcludeChildrenFromClip(m_hWnd, dc.GetSafeHdc());

  const CRect inner = GetInnerRect();
  if (inner.Width() >= kMinInnerSize && inner.Height() >= kMinInnerSize) {
    dc.FillSolidRect(CRect(plot.left, plot.top, plot.right, inner.top), m_faceColor);
    dc.FillSolidRect(CRect(plot.left, inner.bottom, plot.right, plot.bottom), m_faceColor);
    dc.FillSolidRect(CRect(plot.left, inner.top, inner.left, inner.bottom), m_faceColor);
    dc.FillSolidRect(CRect(inner.right, inner.top, plot.right, inner.bottom), m_faceColor);
  } else {
    dc.FillSolidRect(&plot, m_faceColor);
  }
  const RECT margins = GetMargins();
  dc.IntersectClipRect(plot.left, plot.top, plot.right, plot.bottom - margins.bottom);
  PaintPixels pixels;
  const bool direct = PlotPixels(dc, plot, pixels);
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  CFont* oldFont = dc.SelectObject(&m_normalFont);

  if (inner.Width() >= kMinInnerSize && inner.Height() >= kMinInnerSize) {
    dc.FillSolidRect(&inner, m_backgroundColor);

    // Beyond the limits.
    const COLORREF shade = GetLimitShade();
    if (m_xLower != kNoLimit) {
      const int x = std::min<LONG>(WorldToPixel(m_xLower, 0).x, inner.right);
      if (x > inner.left) dc.FillSolidRect(CRect(inner.left, inner.top, x, inner.bottom), shade);
    }
    if (m_xUpper != kNoLimit) {
      const int x = std::max<LONG>(WorldToPixel(m_xUpper, 0).x, inner.left);
      if (x < inner.right) dc.FillSolidRect(CRect(x, inner.top, inner.right, inner.bottom), shade);
    }
    if (m_yLower != kNoLimit) {
      const int y = std::max<LONG>(WorldToPixel(0, m_yLower).y, inner.top);
      if (y < inner.bottom) dc.FillSolidRect(CRect(inner.left, y, inner.right, inner.bottom), shade);
    }
    if (m_yUpper != kNoLimit) {
      const int y = std::min<LONG>(WorldToPixel(0, m_yUpper).y, inner.bottom);
      if (y > inner.top) dc.FillSolidRect(CRect(inner.left, inner.top, inner.right, y), shade);
    }

    // The grid: fine, middle, coarse, each fading in as the view zooms in.
    double coarseX = m_coarseGridX, coarseY = m_coarseGridY;
    double middleX = m_middleGridX, middleY = m_middleGridY;
    double fineX = m_fineGridX, fineY = m_fineGridY;
    bool fine = true;
    if (!m_fixedGrid) {
      middleX = AutoGridStep(0);
      middleY = AutoGridStep(1);
      coarseX = 5.0 * middleX;
      coarseY = 5.0 * middleY;
      fine = false;
    }
    const double s = std::min(m_scaleX, m_scaleY);
    auto level = [&](const GridLevel& range, double stepX, double stepY) {
      const double t = std::min(1.0, (s - range.a) / (range.b - range.a));
      if (t >= 0.0) {
        DrawGridLines(&dc, inner, BlendColor(m_backgroundColor, 1.0 - 0.35 * t), stepX, stepY);
      }
    };
    if (fine) level(kFineLevel, fineX, fineY);
    level(kMiddleLevel, middleX, middleY);
    level(kCoarseLevel, coarseX, coarseY);

    CBrush frame(BlendColor(m_backgroundColor, 0.7));
    dc.FrameRect(&inner, &frame);

    // Curves that cannot be edited lie beneath the others.
    PaintCurves(*this, &dc, direct ? &pixels : nullptr);
    if (m_showAxisLabels) DrawAxes(&dc, inner);
    if (m_panMoved && ZVKIsKeyDown(VK_CONTROL)) DrawZoomMarker(&dc);
    if (m_showPositionCursor) DrawPositionCursor(&dc);

    // The legend lies in the bottom margin; the list right of the plot.
    dc.SelectClipRgn(nullptr);
    dc.IntersectClipRect(&update);
    ZVKExcludeChildrenFromClip(m_hWnd, dc.GetSafeHdc());
    if (m_listShown) {
      DrawListPane(&dc);
    } else {
      DrawLegend(&dc);
    }
  }
  dc.SelectObject(oldFont);
  dc.SetBkMode(oldMode);
  dc.RestoreDC(saved);
  paintDc.BitBlt(update.left, update.top, update.Width(), update.Height(), &dc, update.left,
                 update.top, SRCCOPY);
}

void CGraphCtrl::DrawGridLines(CDC* dc, const CRect& inner, COLORREF color, double stepX,
                               double stepY) {
  CPen pen(PS_SOLID, 1, color);
  CPen* old = dc->SelectObject(&pen);
  const XG_2dPoint w0 = ClientToWorld(inner.left, inner.bottom);
  const XG_2dPoint w1 = ClientToWorld(inner.right, inner.top);
  const POINT p0 = WorldToPixel(0, 0);
  const POINT p1 = WorldToPixel(stepX, stepY);
  if (stepX != 0 && p1.x - p0.x >= kMinGridSpacing) {
    int lines = 0;
    for (double x = w0.x - std::fmod(w0.x, stepX); x < w1.x && lines < kMaxLines;
         x += stepX, ++lines) {
      const LONG px = WorldToPixel(x, 0).x;
      if (px < inner.left || px > inner.right) continue;
      dc->MoveTo(px, inner.top);
      dc->LineTo(px, inner.bottom);
    }
  }
  if (stepY != 0 && p0.y - p1.y >= kMinGridSpacing) {
    int lines = 0;
    for (double y = w0.y - std::fmod(w0.y, stepY); y < w1.y && lines < kMaxLines;
         y += stepY, ++lines) {
      const LONG py = WorldToPixel(0, y).y;
      if (py < inner.top || py > inner.bottom) continue;
      dc->MoveTo(inner.left + kGridLineIndent, py);
      dc->LineTo(inner.right, py);
    }
  }
  dc->SelectObject(old);
}

void CGraphCtrl::DrawAxes(CDC* dc, const CRect& inner) {
  const CSize label = dc->GetTextExtent(kLabelSample, static_cast<int>(std::wcslen(kLabelSample)));
  const POINT p0 = WorldToPixel(0, 0);
  double stepX = 0.1, stepY = 0.1;
  for (int i = 0; i < kLabelStepRounds && std::abs(WorldToPixel(stepX, 0).x - p0.x) < label.cx; ++i) {
    stepX *= 10.0;
  }
  for (int i = 0; i < kLabelStepRounds && std::abs(WorldToPixel(0, stepY).y - p0.y) < label.cy; ++i) {
    stepY *= 10.0;
  }

  RECT plot{0, 0, 0, 0};
  GetPlotRect(&plot);
  const int oldMode = dc->SetBkMode(OPAQUE);
  const COLORREF oldBack = dc->SetBkColor(m_backgroundColor);
  dc->SaveDC();
  const CRect clip(plot.left, inner.top + 1, plot.right, inner.bottom - 1);
  dc->IntersectClipRect(&clip);
  const XG_2dPoint w0 = ClientToWorld(clip.left, clip.bottom);
  const XG_2dPoint w1 = ClientToWorld(clip.right + 16, clip.top - 16);
  DrawAxisLabels(dc, inner, w0.x - std::fmod(w0.x, stepX), w1.x, stepX, true);
  dc->ExcludeClipRect(clip.left, clip.bottom - label.cy, clip.right, clip.bottom);
  DrawAxisLabels(dc, inner, w0.y - std::fmod(w0.y, stepY), w1.y, stepY, false);
  dc->RestoreDC(-1);
  dc->SetBkColor(oldBack);
  dc->SetBkMode(oldMode);
}

void CGraphCtrl::DrawAxisLabels(CDC* dc, const CRect& inner, double start, double end,
                                double step, bool horizontal) {
  if (!(step > 0)) return;
  RECT plot{0, 0, 0, 0};
  GetPlotRect(&plot);
  CFont* old = dc->GetCurrentFont();
  int count = 0;
  for (double v = start; v < end && count < kMaxLines; v += step, ++count) {
    const AxisLabel label = GetAxisLabel(v, horizontal);
    dc->SelectObject(label.bold ? &m_boldFont : &m_normalFont);
    const CSize size = dc->GetTextExtent(label.text.AsWide(), label.text.Length());
    const POINT p = WorldToPixel(v, v);
    CRect box;
    if (horizontal) {
      // A number whose column is beyond the plot would show a stray piece.
      if (!XNumberBox(p.x, size, plot, inner.bottom, box)) continue;
    } else {
      box.SetRect(inner.left + 2, p.y - size.cy / 2, inner.left + 2 + size.cx + 4,
                  p.y - size.cy / 2 + size.cy);
    }
    dc->SetBkMode(label.opaque ? OPAQUE : TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(label.color);
    dc->DrawText(label.text.AsWide(), label.text.Length(), &box,
                 DT_SINGLELINE | DT_VCENTER | (horizontal ? DT_CENTER : DT_LEFT));
    dc->SetTextColor(oldColor);
  }
  dc->SetBkMode(OPAQUE);
  dc->SelectObject(old);
}

void CGraphCtrl::DrawPositionCursor(CDC* dc) {
  const RECT band = GetPositionCursorRect();
  RECT plot{0, 0, 0, 0};
  GetPlotRect(&plot);
  if (!Meets(band, plot)) return;
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
  graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
  const INT height = band.bottom - band.top;
  Gdiplus::SolidBrush fill{Gdiplus::Color(kCursorFill)};
  graphics.FillRectangle(&fill, static_cast<INT>(band.left), static_cast<INT>(band.top),
                         2 * kCursorHalfWidth, height);
  const INT x = band.left + kCursorHalfWidth;
  Gdiplus::Pen line(Gdiplus::Color(kCursorLine), 1.0f);
  graphics.DrawLine(&line, x, static_cast<INT>(band.top + 1), x, static_cast<INT>(band.bottom));
  Gdiplus::Pen outline(Gdiplus::Color(kCursorOutline), 1.0f);
  graphics.DrawRectangle(&outline, static_cast<INT>(band.left), static_cast<INT>(band.top),
                         2 * kCursorHalfWidth, height - 2);
}

void CGraphCtrl::DrawZoomMarker(CDC* dc) {
  const POINT p = WorldToPixel(m_zoomCentreX, m_zoomCentreY);
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::Pen pen{Gdiplus::Color(kZoomMarker), 1.0f};
  const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
  const float r = kZoomCircle / 2, t = kZoomTick / 2;
  graphics.DrawEllipse(&pen, x - r, y - r, kZoomCircle, kZoomCircle);
  graphics.DrawLine(&pen, x - r - t, y, x - r + t, y);
  graphics.DrawLine(&pen, x + r - t, y, x + r + t, y);
  graphics.DrawLine(&pen, x, y - r - t, x, y - r + t);
  graphics.DrawLine(&pen, x, y + r - t, x, y + r + t);
}

}  // namespace ZVKQvCurveCtrl
