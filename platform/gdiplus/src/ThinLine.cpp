#include "Internal.h"

#include "gdiplus/ThinLines.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace Gdiplus::internal {

namespace {

// The integral over a run of length `length` of f clamped into [lo, hi],
// f going linearly from fa to fb; `inverse` is 1 / |fb - fa| (the caller
// has it for several runs of one slope, and a division costs many
// multiplications).
[[gnu::always_inline]] inline double ClampedIntegral(double fa, double fb, double lo, double hi,
                                                     double length, double inverse) {
  if (fa > fb) std::swap(fa, fb);
  if (fb <= lo) return lo * length;
  if (fa >= hi) return hi * length;
  if (fa == fb) return fa * length;
  const double span = fb - fa;
  const double t1 = std::clamp((lo - fa) * inverse, 0.0, 1.0);
  const double t2 = std::clamp((hi - fa) * inverse, 0.0, 1.0);
  const double middle = (t2 - t1) * (fa + span * (t1 + t2) / 2.0);
  return (lo * t1 + middle + hi * (1.0 - t2)) * length;
}

// floor and ceil of a coordinate as pixel indices, held within [lo, hi] so
// that far-off points neither overflow nor walk pixels that cannot show.
// Between the bounds the value fits an int, and truncation corrected by one
// gives floor and ceil without a call into the maths library.
int FloorWithin(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (v >= hi) return hi;
  const int i = static_cast<int>(v);
  return i > v ? i - 1 : i;
}
int CeilWithin(double v, int lo, int hi) {
  if (!(v < hi)) return hi;
  if (v <= lo) return lo;
  const int i = static_cast<int>(v);
  return i < v ? i + 1 : i;
}

// Coverage of one pass, in 1/4096 of a pixel, saturating; kept zero between
// passes, so that a pass clears only the cells it touched.
struct Coverage {
  std::vector<uint16_t> cells;
  std::vector<int> rowFirst;
  std::vector<int> rowLast;
  int left = 0, top = 0, width = 0, height = 0;

  void Begin(int l, int t, int w, int h) {
    left = l, top = t, width = w, height = h;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (cells.size() < n) cells.assign(n, 0);
    if (rowFirst.size() < static_cast<size_t>(h)) {
      rowFirst.resize(static_cast<size_t>(h));
      rowLast.resize(static_cast<size_t>(h));
    }
    std::fill(rowFirst.begin(), rowFirst.begin() + h, w);
    std::fill(rowLast.begin(), rowLast.begin() + h, -1);
  }
  // Whether Add keeps the larger area rather than the sum.
  bool keepLarger = false;

  // Adds area (0..1) to the pixel at surface column x, row y.
  void Add(int x, int y, double area) {
    x -= left, y -= top;
    if (x < 0 || y < 0 || x >= width || y >= height || !(area > 0.0)) return;
    if (AddTo(cells[static_cast<size_t>(y) * width + x], area)) Touch(x, y);
  }
  // Adds area to a cell of the pass; false (and nothing done) when there is
  // none to add.
  bool AddTo(uint16_t& cell, double area) const {
    if (!(area > 0.0)) return false;
    const double added = area * 4096.0;
    const double sum = keepLarger ? std::max<double>(cell, added) : cell + added;
    cell = static_cast<uint16_t>(std::min(4096.0, sum + 0.5));
    return true;
  }
  // Widens row y's span of touched cells to column x (both within the pass).
  void Touch(int x, int y) {
    rowFirst[y] = std::min(rowFirst[y], x);
    rowLast[y] = std::max(rowLast[y], x);
  }
};

// Each thread's coverage, found once per line: a thread-local object used
// in place costs a lookup at every use.
[[gnu::noinline]] Coverage& PassCoverage() {
  thread_local Coverage coverage;
  return coverage;
}

// The cosine below which a segment counts as turned back onto its
// predecessor (about 135 degrees of turn), measured against the general
// stroker: gentler turns overlap little and add up closer to it.
constexpr double kTurnedBack = -0.7;

// One segment of a line one pixel wide: for each column (or row, for a steep
// segment) it crosses, the exact area of each pixel under the band between
// the segment's ends. Neighbouring segments of one direction share no area,
// so their areas add up; a segment turned back (kTurnedBack) lies over its
// predecessor's band near the join instead, and keeps the larger area there.
void AddSegment(Coverage& coverage, double x0, double y0, double x1, double y1) {
  const bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
  if (steep) {
    std::swap(x0, y0);
    std::swap(x1, y1);
  }
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  if (!(x1 > x0)) return;
  const double slope = (y1 - y0) / (x1 - x0);
  const double half = std::sqrt(1.0 + slope * slope) / 2.0;
  // Only the columns and rows of the area the pass covers.
  const int columnsFrom = steep ? coverage.top : coverage.left;
  const int columnsTo = columnsFrom + (steep ? coverage.height : coverage.width);
  const int rowsFrom = steep ? coverage.left : coverage.top;
  const int rowsTo = rowsFrom + (steep ? coverage.width : coverage.height);
  // Cells outside the area would be dropped one by one: the walk keeps to it.
  const int firstColumn = FloorWithin(x0, columnsFrom, columnsTo);
  const int lastColumn = CeilWithin(x1, columnsFrom, columnsTo) - 1;
  const int rowStride = steep ? 1 : coverage.width;
  const int columnStride = steep ? coverage.width : 1;
  for (int column = firstColumn; column <= lastColumn; ++column) {
    const double a = std::max(x0, static_cast<double>(column));
    const double b = std::min(x1, column + 1.0);
    const double length = b - a;
    if (length <= 0.0) continue;
    const double ya = y0 + slope * (a - x0), yb = y0 + slope * (b - x0);
    const double inverse = 1.0 / std::fabs(yb - ya);
    const int firstRow = FloorWithin(std::min(ya, yb) - half, rowsFrom, rowsTo);
    const int lastRow = CeilWithin(std::max(ya, yb) + half, rowsFrom, rowsTo) - 1;
    if (firstRow > lastRow) continue;
    uint16_t* cell = coverage.cells.data() +
                     static_cast<ptrdiff_t>(column - columnsFrom) * columnStride +
                     static_cast<ptrdiff_t>(firstRow - rowsFrom) * rowStride;
    int touchedFirst = lastRow + 1, touchedLast = firstRow - 1;
    for (int row = firstRow; row <= lastRow; ++row, cell += rowStride) {
      const double area = ClampedIntegral(ya + half, yb + half, row, row + 1.0, length, inverse) -
                          ClampedIntegral(ya - half, yb - half, row, row + 1.0, length, inverse);
      if (!coverage.AddTo(*cell, area)) continue;
      if (steep) {
        touchedFirst = std::min(touchedFirst, row);
        touchedLast = row;
      } else {
        coverage.Touch(column - coverage.left, row - coverage.top);
      }
    }
    // A steep segment's column is a surface row: its span widens once.
    if (steep && touchedFirst <= touchedLast) {
      coverage.Touch(touchedFirst - coverage.left, column - coverage.top);
      coverage.Touch(touchedLast - coverage.left, column - coverage.top);
    }
  }
}

// The convex polygon a (n corners) cut to the side of a line x = limit
// (axis 0) or y = limit (axis 1) where sign * (coordinate - limit) >= 0,
// into b; the number of corners left.
int ClipPolygon(const double (*a)[2], int n, int axis, double limit, double sign,
                double (*b)[2]) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const double* p = a[i];
    const double* q = a[i + 1 == n ? 0 : i + 1];
    const double dp = sign * (p[axis] - limit), dq = sign * (q[axis] - limit);
    if (dp >= 0) b[m][0] = p[0], b[m][1] = p[1], ++m;
    if ((dp >= 0) != (dq >= 0)) {
      const double t = dp / (dp - dq);
      b[m][0] = p[0] + (q[0] - p[0]) * t, b[m][1] = p[1] + (q[1] - p[1]) * t, ++m;
    }
  }
  return m;
}

double PolygonArea(const double (*a)[2], int n) {
  double area = 0.0;
  for (int i = 0; i < n; ++i) {
    const double* p = a[i];
    const double* q = a[i + 1 == n ? 0 : i + 1];
    area += p[0] * q[1] - q[0] * p[1];
  }
  return std::fabs(area) / 2.0;
}

// The area of the triangle inside each pixel it touches, added to the
// coverage: the triangle cut to each row of pixels, then each pixel's share
// as the difference of the areas left of its two edges (one cut a pixel).
void AddTriangle(Coverage& coverage, const double (&corners)[3][2]) {
  double minY = corners[0][1], maxY = minY;
  for (const auto& c : corners) minY = std::min(minY, c[1]), maxY = std::max(maxY, c[1]);
  const int top = coverage.top, bottom = coverage.top + coverage.height;
  const int left = coverage.left, right = coverage.left + coverage.width;
  const int lastY = CeilWithin(maxY, top, bottom);
  for (int y = FloorWithin(minY, top, bottom); y < lastY; ++y) {
    double band[8][2], cut[8][2];
    int n = ClipPolygon(corners, 3, 1, y, 1.0, cut);
    n = ClipPolygon(cut, n, 1, y + 1.0, -1.0, band);
    if (n < 3) continue;
    const double total = PolygonArea(band, n);
    if (!(total > 0.0)) continue;
    double minX = band[0][0], maxX = minX;
    for (int i = 1; i < n; ++i) minX = std::min(minX, band[i][0]), maxX = std::max(maxX, band[i][0]);
    const auto areaLeftOf = [&](double x) {
      if (x >= maxX) return total;
      if (x <= minX) return 0.0;
      return PolygonArea(cut, ClipPolygon(band, n, 0, x, -1.0, cut));
    };
    const int firstX = FloorWithin(minX, left, right), lastX = CeilWithin(maxX, left, right);
    double before = areaLeftOf(firstX);
    for (int x = firstX; x < lastX; ++x) {
      const double upTo = areaLeftOf(x + 1.0);
      coverage.Add(x, y, upTo - before);
      before = upTo;
    }
  }
}

// The outer point of a mitred join, beyond the two segments' bands, as the
// general stroker draws it (miter limit 10); a bevelled join adds nothing.
void AddJoin(Coverage& coverage, const double* p0, const double* p1, const double* p2) {
  double d1[2] = {p1[0] - p0[0], p1[1] - p0[1]}, d2[2] = {p2[0] - p1[0], p2[1] - p1[1]};
  const double l1 = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1]);
  const double l2 = std::sqrt(d2[0] * d2[0] + d2[1] * d2[1]);
  if (!(l1 > 0.0) || !(l2 > 0.0)) return;
  d1[0] /= l1, d1[1] /= l1, d2[0] /= l2, d2[1] /= l2;
  const double cosine = d1[0] * d2[0] + d1[1] * d2[1];
  const double cross = d1[0] * d2[1] - d1[1] * d2[0];
  if (std::fabs(cross) < 1e-9 || 1.0 + cosine < 0.02) return;
  // Normals on the outer side of the turn.
  const double side = cross > 0.0 ? 1.0 : -1.0;
  const double n1[2] = {side * d1[1], -side * d1[0]}, n2[2] = {side * d2[1], -side * d2[0]};
  const double reach = 0.5 / (1.0 + cosine);
  const double corners[3][2] = {{p1[0] + 0.5 * n1[0], p1[1] + 0.5 * n1[1]},
                                {p1[0] + reach * (n1[0] + n2[0]), p1[1] + reach * (n1[1] + n2[1])},
                                {p1[0] + 0.5 * n2[0], p1[1] + 0.5 * n2[1]}};
  AddTriangle(coverage, corners);
}

inline uint32_t Div255(uint32_t v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}

// The polyline's coverage in the thread's pass, over the pixels it may touch
// within [0, surfaceWidth) x [0, surfaceHeight) and the clip's extents; null
// when the points are not all finite (nothing done) or it touches none of
// those pixels. Cells of the pass outside its row spans stay zero.
Coverage* CoverPolyline(const double* xy, int count, int surfaceWidth, int surfaceHeight,
                        const cairo_rectangle_int_t& extents, bool& finite) {
  double minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
  finite = false;
  for (int i = 1; i < count; ++i) {
    const double x = xy[2 * i], y = xy[2 * i + 1];
    if (!std::isfinite(x) || !std::isfinite(y)) return nullptr;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  if (!std::isfinite(xy[0]) || !std::isfinite(xy[1])) return nullptr;
  finite = true;
  // The pixels the line may touch, within the surface and the clip.
  const double reach = 2.0;
  const int left = std::max({0, extents.x, FloorWithin(minX - reach, -1, surfaceWidth)});
  const int top = std::max({0, extents.y, FloorWithin(minY - reach, -1, surfaceHeight)});
  const int right = std::min(
      {surfaceWidth, extents.x + extents.width, CeilWithin(maxX + reach, -1, surfaceWidth)});
  const int bottom = std::min(
      {surfaceHeight, extents.y + extents.height, CeilWithin(maxY + reach, -1, surfaceHeight)});
  if (right <= left || bottom <= top) return nullptr;

  Coverage& coverage = PassCoverage();
  coverage.Begin(left, top, right - left, bottom - top);
  // Points repeated in a row make no segment and no join.
  int previous = -1;  // the point before the last distinct one
  int last = 0;
  for (int i = 1; i < count; ++i) {
    const double* from = &xy[2 * last];
    const double* to = &xy[2 * i];
    if (from[0] == to[0] && from[1] == to[1]) continue;
    coverage.keepLarger = false;
    if (previous >= 0) {
      const double* before = &xy[2 * previous];
      const double turn =
          (from[0] - before[0]) * (to[0] - from[0]) + (from[1] - before[1]) * (to[1] - from[1]);
      AddJoin(coverage, before, from, to);
      const double ax = from[0] - before[0], ay = from[1] - before[1];
      const double bx = to[0] - from[0], by = to[1] - from[1];
      const double lengths = std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by));
      coverage.keepLarger = turn < kTurnedBack * lengths;
    }
    AddSegment(coverage, from[0], from[1], to[0], to[1]);
    previous = last;
    last = i;
  }
  coverage.keepLarger = false;
  return &coverage;
}

// Calls put(surface x, m) for each pixel of the pass's row y (a surface row
// sy) within [from, to] (surface columns) whose coverage shows (m, 1..255,
// is the colour's share), then clears the row's cells.
template <typename Put>
inline void WalkRow(Coverage& coverage, int y, int from, int to, Put&& put) {
  uint16_t* cells = coverage.cells.data() + static_cast<size_t>(y) * coverage.width;
  const int left = coverage.left;
  for (int sx = from; sx <= to; ++sx) {
    // A dense curve touches a wide span of each row but few of its
    // pixels: untouched runs are passed four cells at a time.
    if (sx + 4 <= to + 1) {
      uint64_t four;
      std::memcpy(&four, &cells[sx - left], sizeof four);
      if (four == 0) {
        sx += 3;
        continue;
      }
    }
    const uint32_t m = (cells[sx - left] * 255u + 2048u) >> 12;
    if (m != 0) put(sx, m);
  }
}

inline void ClearRow(Coverage& coverage, int y) {
  uint16_t* cells = coverage.cells.data() + static_cast<size_t>(y) * coverage.width;
  std::fill(cells + coverage.rowFirst[y], cells + coverage.rowLast[y] + 1, 0);
}

// The colour over the pixel at share m (1..255): premultiplied source-over,
// as the general path composites.
inline void Blend(uint32_t& pixel, uint32_t m, ARGB color) {
  // Fully covered: the blend below gives the colour itself.
  if (m == 255) {
    pixel = 0xFF000000u | (color & 0xFFFFFFu);
    return;
  }
  const uint32_t d = pixel;
  const uint32_t keep = 255 - m;
  const uint32_t a = m + Div255(((d >> 24) & 0xFF) * keep);
  const uint32_t red = Div255(((color >> 16) & 0xFF) * m) + Div255(((d >> 16) & 0xFF) * keep);
  const uint32_t green = Div255(((color >> 8) & 0xFF) * m) + Div255(((d >> 8) & 0xFF) * keep);
  const uint32_t blue = Div255((color & 0xFF) * m) + Div255((d & 0xFF) * keep);
  pixel = (std::min(a, 255u) << 24) | (std::min(red, 255u) << 16) | (std::min(green, 255u) << 8) |
          std::min(blue, 255u);
}

}  // namespace

bool DrawThinPolyline(unsigned char* data, int surfaceWidth, int surfaceHeight, int stride,
                      const cairo_region_t* clip, const double* xy, int count, ARGB color) {
  if ((color >> 24) != 0xFF || count < 2) return false;
  cairo_rectangle_int_t extents;
  cairo_region_get_extents(clip, &extents);
  bool finite = false;
  Coverage* pass = CoverPolyline(xy, count, surfaceWidth, surfaceHeight, extents, finite);
  if (pass == nullptr) return finite;
  Coverage& coverage = *pass;

  // The colour over each touched pixel by its coverage, within the clip.
  const int rectangles = cairo_region_num_rectangles(clip);
  for (int y = 0; y < coverage.height; ++y) {
    const int first = coverage.rowFirst[y], last = coverage.rowLast[y];
    if (first > last) continue;
    const int sy = y + coverage.top;
    uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(sy) * stride);
    for (int r = 0; r < rectangles; ++r) {
      cairo_rectangle_int_t box;
      cairo_region_get_rectangle(clip, r, &box);
      if (sy < box.y || sy >= box.y + box.height) continue;
      const int from = std::max(first + coverage.left, box.x);
      const int to = std::min(last + coverage.left, box.x + box.width - 1);
      WalkRow(coverage, y, from, to, [&](int sx, uint32_t m) { Blend(row[sx], m, color); });
    }
    ClearRow(coverage, y);
  }
  return true;
}

}  // namespace Gdiplus::internal

namespace orvex::gdiplus {

using Gdiplus::internal::Coverage;

void ThinLines::Begin(int stride, const RECT& clip) {
  m_stride = stride;
  m_clip = clip;
  m_at.clear();
  m_cover.clear();
  m_lines.clear();
}

bool ThinLines::Add(const Gdiplus::PointF* points, int count, Gdiplus::REAL penWidth,
                    Gdiplus::ARGB color) {
  using namespace Gdiplus::internal;
  if ((color >> 24) != 0xFF || count < 2 || penWidth > 1.0f) return false;
  const cairo_rectangle_int_t extents{m_clip.left, m_clip.top, m_clip.right - m_clip.left,
                                      m_clip.bottom - m_clip.top};
  if (extents.width > 0 && extents.height > 0 &&
      static_cast<uint64_t>(m_clip.bottom) * static_cast<uint64_t>(m_stride) > UINT32_MAX) {
    return false;
  }
  // On the pixel grid as DrawLines strokes a pen of odd width: at the
  // pixels' centres.
  m_xy.resize(static_cast<size_t>(count) * 2);
  for (int i = 0; i < count; ++i) {
    m_xy[2 * i] = points[i].X + 0.5;
    m_xy[2 * i + 1] = points[i].Y + 0.5;
  }
  bool finite = false;
  // The clip lies within the pixels: its far edges bound them as well.
  Coverage* pass = CoverPolyline(m_xy.data(), count, m_clip.right, m_clip.bottom, extents, finite);
  if (!finite) return false;
  if (pass != nullptr) {
    Coverage& coverage = *pass;
    for (int y = 0; y < coverage.height; ++y) {
      const int first = coverage.rowFirst[y], last = coverage.rowLast[y];
      if (first > last) continue;
      const uint32_t row = static_cast<uint32_t>(y + coverage.top) * static_cast<uint32_t>(m_stride);
      WalkRow(coverage, y, first + coverage.left, last + coverage.left, [&](int sx, uint32_t m) {
        m_at.push_back(row + static_cast<uint32_t>(sx));
        m_cover.push_back(static_cast<uint8_t>(m));
      });
      ClearRow(coverage, y);
    }
  }
  m_lines.push_back(Line{m_at.size(), color});
  return true;
}

void ThinLines::Put(std::uint32_t* pixels) const {
  size_t i = 0;
  for (const Line& line : m_lines) {
    for (; i < line.end; ++i) Gdiplus::internal::Blend(pixels[m_at[i]], m_cover[i], line.color);
  }
}

}  // namespace orvex::gdiplus
