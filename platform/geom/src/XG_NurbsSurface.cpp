/*
 * Implements a tensor-product B-spline surface of dimension 2 or 3, held as one flat vertex array
 * plus one knot array per direction. The second vertex index runs fastest, and a rational vertex
 * stores its coordinates already multiplied by the weight that follows them. Create sizes the
 * arrays but leaves the knots at zero, so both knot vectors must be filled before IsValid can
 * pass. Evaluation runs the curve routine of xg_nurbs along t and then along s, and divides the
 * weights out last.
 */
#include "XG_NurbsSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "XG_BinaryArchive.h"
#include "XG_BoundingBox.h"
#include "XG_NurbsMath.h"
#include "XG_Xform.h"

XG_OBJECT_IMPLEMENT(XG_NurbsSurface, XG_Surface, "D2051AAE-B06B-44B1-A9B0-014CDFF51E5A");

namespace {

// Largest sizes an archive may ask for (see XG_NurbsCurve).
constexpr int kMaxOrder = 64;
// Applies to each direction, so a grid has at most 4096 * 4096 = 2^24 vertices and their count
// fits an int.
constexpr int kMaxCVCount = 1 << 12;

}  // namespace

// A rejected size cannot be returned from here. The surface is then empty and IsValid reports
// false.
XG_NurbsSurface::XG_NurbsSurface(int dimension, bool is_rational, int order0, int order1,
                                 int cv_count0, int cv_count1) {
  Create(dimension, is_rational, order0, order1, cv_count0, cv_count1);
}

bool XG_NurbsSurface::Create(int dimension, bool is_rational, int order0, int order1, int cv_count0,
                             int cv_count1) {
  // Runs before the size checks, so a failed call leaves an empty surface rather than the previous
  // one.
  Destroy();
  if (dimension < 2 || dimension > 3 || order0 < 2 || order1 < 2 || order0 > kMaxOrder ||
      order1 > kMaxOrder || cv_count0 < order0 || cv_count1 < order1 || cv_count0 > kMaxCVCount ||
      cv_count1 > kMaxCVCount)
    return false;
  m_dim = dimension;
  m_is_rat = is_rational;
  m_order[0] = order0;
  m_order[1] = order1;
  m_cv_count[0] = cv_count0;
  m_cv_count[1] = cv_count1;
  m_cv.assign(static_cast<size_t>(CVCount()) * CVSize(), 0.0);
  // Weights start at 1 because SetCV with a 3d point multiplies by the stored weight, and a zero
  // there would wipe out the coordinates.
  if (is_rational) {
    for (int i = 0; i < CVCount(); ++i) m_cv[static_cast<size_t>(i) * CVSize() + m_dim] = 1.0;
  }
  // KnotCount reads the orders and counts, so these must be set first. Order 4 with 6 vertices
  // gives 8 knots.
  m_knot[0].assign(KnotCount(0), 0.0);
  m_knot[1].assign(KnotCount(1), 0.0);
  return true;
}

void XG_NurbsSurface::Destroy() {
  m_dim = 0;
  m_is_rat = false;
  m_order[0] = m_order[1] = 0;
  m_cv_count[0] = m_cv_count[1] = 0;
  m_cv.clear();
  m_knot[0].clear();
  m_knot[1].clear();
}

// Zero for a bad direction or an empty surface, which lets the other methods use this as their
// check of dir before indexing m_knot.
int XG_NurbsSurface::KnotCount(int dir) const {
  if ((dir != 0 && dir != 1) || m_order[dir] < 2) return 0;
  return xg_nurbs::KnotCount(m_order[dir], m_cv_count[dir]);
}

bool XG_NurbsSurface::IsValid() const {
  if (m_dim < 2 || m_dim > 3) return false;
  for (int dir = 0; dir < 2; ++dir) {
    // The array size is compared before the knot check, which gets a bare pointer and relies on
    // that many values being there.
    if (m_order[dir] < 2 || m_cv_count[dir] < m_order[dir] ||
        m_knot[dir].size() != static_cast<size_t>(KnotCount(dir)) ||
        !xg_nurbs::IsValidKnotVector(m_order[dir], m_cv_count[dir], m_knot[dir].data()))
      return false;
  }
  if (m_cv.size() != static_cast<size_t>(CVCount()) * CVSize()) return false;
  return xg_nurbs::AreValidControlVertices(m_cv.data(), CVCount(), CVSize(), m_dim, m_is_rat);
}

// Read expects exactly this sequence: version, sizes, vertices, then the knots of each direction.
// The sizes go first because Read allocates from them.
bool XG_NurbsSurface::Write(XG_BinaryArchive& archive) const {
  return archive.WriteInt(1) && archive.WriteInt(m_dim) && archive.WriteBool(m_is_rat) &&
         archive.WriteInt(m_order[0]) && archive.WriteInt(m_order[1]) &&
         archive.WriteInt(m_cv_count[0]) && archive.WriteInt(m_cv_count[1]) &&
         archive.WriteDouble(m_cv.size(), m_cv.data()) &&
         archive.WriteDouble(m_knot[0].size(), m_knot[0].data()) &&
         archive.WriteDouble(m_knot[1].size(), m_knot[1].data());
}

bool XG_NurbsSurface::Read(XG_BinaryArchive& archive) {
  Destroy();
  int version = 0, dim = 0, order0 = 0, order1 = 0, count0 = 0, count1 = 0;
  bool is_rat = false;
  if (!archive.ReadInt(version) || version != 1 || !archive.ReadInt(dim) ||
      !archive.ReadBool(is_rat) || !archive.ReadInt(order0) || !archive.ReadInt(order1) ||
      !archive.ReadInt(count0) || !archive.ReadInt(count1))
    return false;
  if (dim < 2 || dim > 3 || order0 < 2 || order1 < 2 || order0 > kMaxOrder || order1 > kMaxOrder ||
      count0 < order0 || count1 < order1 || count0 > kMaxCVCount || count1 > kMaxCVCount)
    return false;
  // A damaged count must not make us allocate more than the archive holds.
  const std::uint64_t doubles =
      static_cast<std::uint64_t>(count0) * count1 * (dim + (is_rat ? 1 : 0)) +
      xg_nurbs::KnotCount(order0, count0) + xg_nurbs::KnotCount(order1, count1);
  // Checked before Create allocates. The largest rational 3D grid would take 2^24 * 4 doubles, or
  // 512 MiB, on the word of a few header bytes.
  if (doubles * sizeof(double) > archive.BytesLeft()) return false;
  // Filled on the side and moved over at the end, so a read that breaks off midway leaves this
  // surface empty, not half loaded.
  XG_NurbsSurface s;
  if (!s.Create(dim, is_rat, order0, order1, count0, count1)) return false;
  if (!archive.ReadDouble(s.m_cv.size(), s.m_cv.data()) ||
      !archive.ReadDouble(s.m_knot[0].size(), s.m_knot[0].data()) ||
      !archive.ReadDouble(s.m_knot[1].size(), s.m_knot[1].data()))
    return false;
  *this = std::move(s);
  return true;
}

// Bounds the control vertices, not the surface itself. With positive weights the surface lies in
// their convex hull, so the box encloses it but can be larger.
XG_BoundingBox XG_NurbsSurface::BoundingBox() const {
  XG_BoundingBox box;
  XG_3dPoint p;
  for (int i = 0; i < m_cv_count[0]; ++i) {
    for (int j = 0; j < m_cv_count[1]; ++j) {
      if (GetCV(i, j, p)) box.Grow(p);
    }
  }
  return box;
}

XG_Interval XG_NurbsSurface::Domain(int dir) const {
  if (KnotCount(dir) == 0) return XG_Interval();
  // For order 4 and 6 vertices the domain runs from knot 2 to knot 5 of the 8 stored.
  return XG_Interval(m_knot[dir][m_order[dir] - 2], m_knot[dir][m_cv_count[dir] - 1]);
}

// Collapses repeated knots into one break. Order 4 with 5 vertices and knots 0, 0, 0, 0.5, 1, 1, 1
// visits indices 2 to 4 and gives 0, 0.5, 1. Fewer than two distinct values means an empty domain
// and returns false.
bool XG_NurbsSurface::GetSpanVector(int dir, XG_SimpleArray<double>& span_parameters) const {
  span_parameters.Empty();
  if (KnotCount(dir) == 0) return false;
  for (int i = m_order[dir] - 2; i < m_cv_count[dir]; ++i) {
    const double k = m_knot[dir][i];
    const double* last = span_parameters.Last();
    if (last == nullptr || k > *last) span_parameters.Append(k);
  }
  return span_parameters.Count() >= 2;
}

// Writes (der_count + 1) * (der_count + 2) / 2 rows, stride doubles apart, in the order of
// SurfaceDerIndex. With der_count 2 these are the six rows S, Su, Sv, Suu, Suv, Svv, and v must
// have room for them.
bool XG_NurbsSurface::Evaluate(double s, double t, int der_count, int stride, double* v) const {
  if (v == nullptr || der_count < 0 || stride < m_dim || !std::isfinite(s) || !std::isfinite(t) ||
      KnotCount(0) == 0 || KnotCount(1) == 0 || m_cv.empty())
    return false;
  const int size = CVSize();
  const int rows = der_count + 1;
  // First along t for each row of vertices acting on s's span, then along s over
  // those results; each t-result row holds all t derivatives.
  const int span = xg_nurbs::FindSpan(m_order[0], m_cv_count[0], m_knot[0].data(), s, 0);
  const int row_size = rows * size;
  std::vector<double> partial(static_cast<size_t>(m_order[0]) * row_size);
  // Only m_order[0] vertex rows influence the span of s. FindSpan returns at most cv_count -
  // order, so span + i stays inside the grid.
  for (int i = 0; i < m_order[0]; ++i) {
    xg_nurbs::EvaluateBSpline(size, m_order[1], m_cv_count[1], size, CV(span + i, 0),
                              m_knot[1].data(), t, der_count, 0,
                              partial.data() + static_cast<size_t>(i) * row_size);
  }
  std::vector<double> full(static_cast<size_t>(rows) * row_size);
  // The intermediate rows now serve as the control vertices of a one-span B-spline, hence the
  // order is also passed as the vertex count. The knot pointer moves by span to match: with order
  // 4 and span 2 it covers knots 2 to 7.
  xg_nurbs::EvaluateBSpline(row_size, m_order[0], m_order[0], row_size, partial.data(),
                            m_knot[0].data() + span, s, der_count, 0, full.data());
  // full[ds][dt][c]; keep the partials of total order <= der_count.
  const int count = rows * (rows + 1) / 2;
  std::vector<double> h(static_cast<size_t>(count) * size);
  // The two passes yield a full square of derivatives, nine for der_count 2, of which the six with
  // ds + dt <= 2 are kept. Suv, for example, goes to row 2 * 3 / 2 + 1 = 4.
  for (int ds = 0; ds <= der_count; ++ds) {
    for (int dt = 0; ds + dt <= der_count; ++dt) {
      std::copy_n(full.data() + static_cast<size_t>(ds * rows + dt) * size, size,
                  h.data() + static_cast<size_t>(xg_nurbs::SurfaceDerIndex(ds, dt)) * size);
    }
  }
  std::vector<double> e(static_cast<size_t>(count) * m_dim);
  if (m_is_rat) {
    if (!xg_nurbs::RationalSurfaceDerivatives(m_dim, der_count, h.data(), e.data())) return false;
  } else {
    // Without a weight a vertex holds just m_dim doubles, so h already has the layout of e.
    e = h;
  }
  for (int r = 0; r < count; ++r) {
    double* out = v + static_cast<size_t>(r) * stride;
    // A 2D surface gets z = 0 when the stride has room for it. Values past the third in a row are
    // left untouched.
    for (int c = 0; c < std::min(stride, 3); ++c) out[c] = c < m_dim ? e[r * m_dim + c] : 0.0;
  }
  return true;
}

int XG_NurbsSurface::GetNurbForm(XG_NurbsSurface& nurbs) const {
  if (!IsValid()) return 0;
  if (&nurbs != this) nurbs = *this;
  return 1;
}

// With 5 vertices in direction 1 and 4 doubles each, vertex (2, 3) starts at (2 * 5 + 3) * 4 = 52.
// The pointer goes stale once m_cv is rebuilt, as Create and MakeRational do.
double* XG_NurbsSurface::CV(int i, int j) {
  if (i < 0 || j < 0 || i >= m_cv_count[0] || j >= m_cv_count[1]) return nullptr;
  return m_cv.data() + (static_cast<size_t>(i) * m_cv_count[1] + j) * CVSize();
}

const double* XG_NurbsSurface::CV(int i, int j) const {
  if (i < 0 || j < 0 || i >= m_cv_count[0] || j >= m_cv_count[1]) return nullptr;
  return m_cv.data() + (static_cast<size_t>(i) * m_cv_count[1] + j) * CVSize();
}

// Gives the Euclidean location, so the weight is divided out, and a zero weight fails because it
// has none.
bool XG_NurbsSurface::GetCV(int i, int j, XG_3dPoint& point) const {
  const double* c = CV(i, j);
  if (c == nullptr) return false;
  const double w = m_is_rat ? c[m_dim] : 1.0;
  if (w == 0.0) return false;
  point = {c[0] / w, c[1] / w, m_dim == 3 ? c[2] / w : 0.0};
  return true;
}

// Gives the homogeneous values as stored, without dividing, and w = 1 for a non-rational surface.
bool XG_NurbsSurface::GetCV(int i, int j, XG_4dPoint& point) const {
  const double* c = CV(i, j);
  if (c == nullptr) return false;
  point = {c[0], c[1], m_dim == 3 ? c[2] : 0.0, m_is_rat ? c[m_dim] : 1.0};
  return true;
}

// Moves the vertex and keeps its weight: with weight 2, the point (1, 2, 3) is stored as (2, 4,
// 6). Changing the weight takes the 4d overload.
bool XG_NurbsSurface::SetCV(int i, int j, const XG_3dPoint& point) {
  double* c = CV(i, j);
  if (c == nullptr) return false;
  const double w = m_is_rat ? c[m_dim] : 1.0;
  c[0] = point.x * w;
  c[1] = point.y * w;
  if (m_dim == 3) c[2] = point.z * w;
  return true;
}

bool XG_NurbsSurface::SetCV(int i, int j, const XG_4dPoint& point) {
  double* c = CV(i, j);
  // A non-rational vertex has no slot for a weight, so anything but exactly 1 is refused. Call
  // MakeRational first.
  if (c == nullptr || (!m_is_rat && point.w != 1.0)) return false;
  c[0] = point.x;
  c[1] = point.y;
  if (m_dim == 3) c[2] = point.z;
  if (m_is_rat) c[m_dim] = point.w;
  return true;
}

// Also 1 for an index outside the grid, so the result does not tell a bad index from a unit
// weight.
double XG_NurbsSurface::Weight(int i, int j) const {
  const double* c = CV(i, j);
  return (c != nullptr && m_is_rat) ? c[m_dim] : 1.0;
}

bool XG_NurbsSurface::MakeRational() {
  if (m_order[0] < 2) return false;
  if (m_is_rat) return true;
  // Each vertex grows by one double, so the array is rebuilt rather than patched. Unit weights
  // leave the shape unchanged.
  std::vector<double> cv;
  cv.reserve(static_cast<size_t>(CVCount()) * (m_dim + 1));
  for (int i = 0; i < CVCount(); ++i) {
    cv.insert(cv.end(), m_cv.begin() + static_cast<size_t>(i) * m_dim,
              m_cv.begin() + static_cast<size_t>(i + 1) * m_dim);
    cv.push_back(1.0);
  }
  m_cv.swap(cv);
  m_is_rat = true;
  return true;
}

double XG_NurbsSurface::Knot(int dir, int i) const {
  return (i >= 0 && i < KnotCount(dir)) ? m_knot[dir][i] : XG_UNSET_VALUE;
}

// Order against the neighbouring knots is not checked here, as they are set one by one. IsValid
// judges the finished vector.
bool XG_NurbsSurface::SetKnot(int dir, int i, double value) {
  if (i < 0 || i >= KnotCount(dir) || !std::isfinite(value)) return false;
  m_knot[dir][i] = value;
  return true;
}

bool XG_NurbsSurface::MakeClampedUniformKnotVector(int dir, double t0, double t1) {
  // Written as a negated comparison so that NaN limits are refused as well.
  if (KnotCount(dir) == 0 || !(t0 < t1)) return false;
  xg_nurbs::MakeClampedUniformKnots(m_order[dir], m_cv_count[dir], t0, t1, m_knot[dir].data());
  return true;
}

bool XG_NurbsSurface::TransformGeometry(const XG_Xform& xform) {
  if (!xform.IsValid() || m_order[0] < 2) return false;
  const bool affine =
      xform[3][0] == 0.0 && xform[3][1] == 0.0 && xform[3][2] == 0.0 && xform[3][3] == 1.0;
  // A projective matrix gives each vertex its own w, which needs a place to be stored. An affine
  // one leaves w as it was.
  if (!affine) MakeRational();
  for (int i = 0; i < m_cv_count[0]; ++i) {
    for (int j = 0; j < m_cv_count[1]; ++j) {
      XG_4dPoint h;
      // The homogeneous overload is needed: evaluation is linear in these values, so transforming
      // the vertices equals transforming the surface.
      GetCV(i, j, h);
      const XG_4dPoint r = xform * h;
      double* c = CV(i, j);
      c[0] = r.x;
      c[1] = r.y;
      if (m_dim == 3) c[2] = r.z;
      if (m_is_rat) c[m_dim] = r.w;
    }
  }
  return true;
}
