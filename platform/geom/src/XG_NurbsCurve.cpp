/*
 * Holds a 2D or 3D NURBS curve as two flat arrays, control vertices and knots, and edits, stores
 * and evaluates it. Rational vertices are homogeneous: their coordinates are already multiplied by
 * the weight stored after them. Dimension and rational flag fix the vertex stride, so flag and
 * array have to change together. The knot vector has order + count - 2 entries, without the extra
 * knot textbooks put at each end. Create leaves the knots at zero, so a knot vector must be set
 * before IsValid, and with it Trim or GetNurbForm, can succeed. Span search and basis arithmetic
 * are left to xg_nurbs.
 */
#include "XG_NurbsCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "XG_BinaryArchive.h"
#include "XG_BoundingBox.h"
#include "XG_NurbsMath.h"
#include "XG_Xform.h"

XG_OBJECT_IMPLEMENT(XG_NurbsCurve, XG_Curve, "A54862D5-1A6B-483A-929B-BC363A8576B7");

namespace {

// Largest sizes an archive may ask for; far beyond any real curve, small
// enough that the products below cannot overflow.
constexpr int kMaxOrder = 64;
// At this limit, 16777216 rational 3D vertices take 67108864 doubles, which still fits a 32-bit
// int.
constexpr int kMaxCVCount = 1 << 24;

// Inserts the knot t once (Boehm) into a B-spline whose vertices hold `size`
// doubles (homogeneous for rational curves).
void InsertKnot(int size, int order, int& cv_count, std::vector<double>& cv,
                std::vector<double>& knot, double t) {
  const int p = order - 1;
  const int s = xg_nurbs::FindSpan(order, cv_count, knot.data(), t, 0);
  const int k = s + p;  // textbook span index: U[k] <= t < U[k+1], U[j] = knot[j - 1]
  std::vector<double> q(static_cast<size_t>(cv_count + 1) * size);
  // Vertices up to k - p keep their place, those from k + 1 on move up by one, and the p between
  // become blends of two old neighbours, so the curve keeps its shape. For order 2, knots {0, 1}
  // and t = 0.25, s = 0 and k = 1: q[1] = 0.25 * cv[1] + 0.75 * cv[0], and the knots become {0,
  // 0.25, 1}.
  for (int i = 0; i <= cv_count; ++i) {
    double* qi = q.data() + static_cast<size_t>(i) * size;
    if (i <= k - p) {
      std::copy_n(cv.data() + static_cast<size_t>(i) * size, size, qi);
    } else if (i >= k + 1) {
      std::copy_n(cv.data() + static_cast<size_t>(i - 1) * size, size, qi);
    } else {
      const double u0 = knot[i - 1];
      const double den = knot[i + p - 1] - u0;
      const double a = den > 0.0 ? (t - u0) / den : 0.0;
      for (int c = 0; c < size; ++c)
        qi[c] = a * cv[static_cast<size_t>(i) * size + c] +
                (1.0 - a) * cv[static_cast<size_t>(i - 1) * size + c];
    }
  }
  // Index k is just past the knot that starts the span, so the vector stays sorted; at the domain
  // end, t lands in front of the equal end knots.
  knot.insert(knot.begin() + k, t);
  cv.swap(q);
  ++cv_count;
}

// Exact comparison is enough here, because InsertKnot stores the very double that Trim then
// counts.
int Multiplicity(const std::vector<double>& knot, double t) {
  return static_cast<int>(std::count(knot.begin(), knot.end(), t));
}

}  // namespace

// The result of Create is dropped, so refused sizes leave an empty curve that IsValid rejects.
XG_NurbsCurve::XG_NurbsCurve(int dimension, bool is_rational, int order, int cv_count) {
  Create(dimension, is_rational, order, cv_count);
}

// The old curve is cleared first, so refused sizes leave it empty rather than unchanged.
bool XG_NurbsCurve::Create(int dimension, bool is_rational, int order, int cv_count) {
  Destroy();
  if (dimension < 2 || dimension > 3 || order < 2 || order > kMaxOrder || cv_count < order ||
      cv_count > kMaxCVCount)
    return false;
  m_dim = dimension;
  m_is_rat = is_rational;
  m_order = order;
  m_cv_count = cv_count;
  m_cv.assign(static_cast<size_t>(cv_count) * CVSize(), 0.0);
  // Weight one makes each zeroed vertex a point at the origin; with weight zero, IsValid would
  // fail and the Euclidean GetCV would refuse it.
  if (is_rational) {
    for (int i = 0; i < cv_count; ++i) m_cv[static_cast<size_t>(i) * CVSize() + m_dim] = 1.0;
  }
  m_knot.assign(KnotCount(), 0.0);
  return true;
}

void XG_NurbsCurve::Destroy() {
  m_dim = 0;
  m_is_rat = false;
  m_order = 0;
  m_cv_count = 0;
  m_cv.clear();
  m_knot.clear();
}

bool XG_NurbsCurve::IsValid() const {
  if (m_dim < 2 || m_dim > 3 || m_order < 2 || m_cv_count < m_order) return false;
  // Sizes come before the value checks because the helpers index raw pointers using only these
  // counts.
  if (m_cv.size() != static_cast<size_t>(m_cv_count) * CVSize() ||
      m_knot.size() != static_cast<size_t>(KnotCount()))
    return false;
  if (!xg_nurbs::IsValidKnotVector(m_order, m_cv_count, m_knot.data())) return false;
  return xg_nurbs::AreValidControlVertices(m_cv.data(), m_cv_count, CVSize(), m_dim, m_is_rat);
}

// Read takes the fields in this same order, so the two must change together, along with the
// version number.
bool XG_NurbsCurve::Write(XG_BinaryArchive& archive) const {
  return archive.WriteInt(1) && archive.WriteInt(m_dim) && archive.WriteBool(m_is_rat) &&
         archive.WriteInt(m_order) && archive.WriteInt(m_cv_count) &&
         archive.WriteDouble(m_cv.size(), m_cv.data()) &&
         archive.WriteDouble(m_knot.size(), m_knot.data());
}

// Fills a local curve and moves it in only after the last read succeeds, so a failure leaves this
// curve empty. Only the sizes are checked here; knot order and weights are for IsValid to judge.
bool XG_NurbsCurve::Read(XG_BinaryArchive& archive) {
  Destroy();
  int version = 0, dim = 0, order = 0, cv_count = 0;
  bool is_rat = false;
  if (!archive.ReadInt(version) || version != 1 || !archive.ReadInt(dim) ||
      !archive.ReadBool(is_rat) || !archive.ReadInt(order) || !archive.ReadInt(cv_count))
    return false;
  if (dim < 2 || dim > 3 || order < 2 || order > kMaxOrder || cv_count < order ||
      cv_count > kMaxCVCount)
    return false;
  // A damaged count must not make us allocate more than the archive holds.
  const std::uint64_t doubles = static_cast<std::uint64_t>(cv_count) * (dim + (is_rat ? 1 : 0)) +
                                xg_nurbs::KnotCount(order, cv_count);
  // A rational 3D cubic with 4 vertices needs 4 * 4 + 6 = 22 doubles, or 176 bytes with 8-byte
  // doubles.
  if (doubles * sizeof(double) > archive.BytesLeft()) return false;
  XG_NurbsCurve c;
  if (!c.Create(dim, is_rat, order, cv_count)) return false;
  if (!archive.ReadDouble(c.m_cv.size(), c.m_cv.data()) ||
      !archive.ReadDouble(c.m_knot.size(), c.m_knot.data()))
    return false;
  *this = std::move(c);
  return true;
}

XG_BoundingBox XG_NurbsCurve::BoundingBox() const {
  // The control polygon holds the curve when the weights are positive.
  XG_BoundingBox box;
  XG_3dPoint p;
  for (int i = 0; i < m_cv_count; ++i) {
    // GetCV fails on a zero weight, so such a vertex does not enter the box.
    if (GetCV(i, p)) box.Grow(p);
  }
  return box;
}

// The curve is defined only where a full set of order basis functions acts, which excludes the
// outer knots. A cubic with 5 vertices has knots 0 to 6 and the domain knot[2] to knot[4].
XG_Interval XG_NurbsCurve::Domain() const {
  if (m_order < 2 || m_knot.empty()) return XG_Interval();
  return XG_Interval(m_knot[m_order - 2], m_knot[m_cv_count - 1]);
}

// Collects the distinct knots of the domain in rising order. Cubic knots {0, 0, 0, 0.5, 1, 1, 1}
// give {0, 0.5, 1}; fewer than two distinct values mean there is no span, and the result is false.
bool XG_NurbsCurve::GetSpanVector(XG_SimpleArray<double>& span_parameters) const {
  span_parameters.Empty();
  if (m_order < 2 || m_knot.empty()) return false;
  for (int i = m_order - 2; i < m_cv_count; ++i) {
    const double k = m_knot[i];
    const double* last = span_parameters.Last();
    if (last == nullptr || k > *last) span_parameters.Append(k);
  }
  return span_parameters.Count() >= 2;
}

// Writes the point and then each derivative as rows that are stride doubles apart. A t outside the
// domain is not refused: it extends the polynomial of the nearest end span.
bool XG_NurbsCurve::Evaluate(double t, int der_count, int stride, double* v, int side) const {
  if (v == nullptr || der_count < 0 || stride < m_dim || !std::isfinite(t) || m_order < 2 ||
      m_cv.empty())
    return false;
  const int size = CVSize();
  std::vector<double> h(static_cast<size_t>(der_count + 1) * size);
  xg_nurbs::EvaluateBSpline(size, m_order, m_cv_count, size, m_cv.data(), m_knot.data(), t,
                            der_count, side, h.data());
  // This packs the rows from m_dim + 1 down to m_dim doubles in place, which is why the loop below
  // can index h by m_dim for both kinds of curve.
  if (m_is_rat && !xg_nurbs::RationalDerivatives(m_dim, der_count, h.data())) return false;
  const int rows = der_count + 1;
  for (int r = 0; r < rows; ++r) {
    double* out = v + static_cast<size_t>(r) * stride;
    // A 2D curve gets z = 0 when the stride has room for it; anything past the third double of a
    // row is left untouched.
    for (int c = 0; c < std::min(stride, 3); ++c) out[c] = c < m_dim ? h[r * m_dim + c] : 0.0;
  }
  return true;
}

bool XG_NurbsCurve::Trim(const XG_Interval& sub_domain) {
  if (!IsValid() || !sub_domain.IsIncreasing()) return false;
  const XG_Interval d = Domain();
  // The slack grows with the size of the parameters: on [0, 1000] an end may lie 1e-9 outside, and
  // is then pulled back onto the domain.
  const double scale = std::max(1.0, std::fabs(d[0]) + std::fabs(d[1]));
  if (sub_domain[0] < d[0] - 1e-12 * scale || sub_domain[1] > d[1] + 1e-12 * scale) return false;
  const double a = std::max(sub_domain[0], d[0]);
  const double b = std::min(sub_domain[1], d[1]);
  if (!(a < b)) return false;

  // Insert both ends until they are full knots, then keep the vertices and knots
  // between them.
  const int p = m_order - 1;
  const int size = CVSize();
  int n = m_cv_count;
  // Work happens on copies, so the early returns leave the curve as it was.
  std::vector<double> cv = m_cv;
  std::vector<double> knot = m_knot;
  for (double e : {a, b}) {
    while (Multiplicity(knot, e) < p) InsertKnot(size, m_order, n, cv, knot, e);
  }
  // With p equal knots starting at index j, the curve passes through vertex j, so one index serves
  // both arrays. Trimming cubic knots {0, 0, 0, 1, 1, 1} to [0.25, 0.75] gives j = 3 and e = 6,
  // hence vertices 3 to 6 and knots 3 to 8.
  const int j = static_cast<int>(std::lower_bound(knot.begin(), knot.end(), a) - knot.begin());
  const int e = static_cast<int>(std::lower_bound(knot.begin(), knot.end(), b) - knot.begin());
  const int new_count = e - j + 1;
  if (new_count < m_order) return false;
  m_cv.assign(cv.begin() + static_cast<size_t>(j) * size,
              cv.begin() + static_cast<size_t>(j + new_count) * size);
  m_knot.assign(knot.begin() + j, knot.begin() + e + p);
  m_cv_count = new_count;
  return IsValid();
}

bool XG_NurbsCurve::Reverse() {
  if (m_order < 2 || m_cv.empty()) return false;
  const int size = CVSize();
  // Whole vertices are swapped, so each weight stays with its coordinates.
  for (int i = 0, k = m_cv_count - 1; i < k; ++i, --k)
    std::swap_ranges(m_cv.begin() + static_cast<size_t>(i) * size,
                     m_cv.begin() + static_cast<size_t>(i + 1) * size,
                     m_cv.begin() + static_cast<size_t>(k) * size);
  // Reversing alone would leave the knots falling; negating them makes them rise again. Knots {0,
  // 0, 1, 3, 3} become {-3, -3, -1, 0, 0}, and the point once at t is now at -t.
  std::reverse(m_knot.begin(), m_knot.end());
  for (double& k : m_knot) k = -k;
  return true;
}

int XG_NurbsCurve::GetNurbForm(XG_NurbsCurve& nurbs) const {
  if (!IsValid()) return 0;
  if (&nurbs != this) nurbs = *this;
  return 1;
}

// The pointer goes straight into m_cv, so it dies when the array is replaced, as in MakeRational
// or Trim.
double* XG_NurbsCurve::CV(int i) {
  if (i < 0 || i >= m_cv_count) return nullptr;
  return m_cv.data() + static_cast<size_t>(i) * CVSize();
}

const double* XG_NurbsCurve::CV(int i) const {
  if (i < 0 || i >= m_cv_count) return nullptr;
  return m_cv.data() + static_cast<size_t>(i) * CVSize();
}

bool XG_NurbsCurve::GetCV(int i, XG_3dPoint& point) const {
  const double* c = CV(i);
  if (c == nullptr) return false;
  const double w = m_is_rat ? c[m_dim] : 1.0;
  if (w == 0.0) return false;
  point = {c[0] / w, c[1] / w, m_dim == 3 ? c[2] / w : 0.0};
  return true;
}

// Returns the stored homogeneous values without dividing by the weight, unlike the 3D overload, so
// a zero weight is no failure.
bool XG_NurbsCurve::GetCV(int i, XG_4dPoint& point) const {
  const double* c = CV(i);
  if (c == nullptr) return false;
  point = {c[0], c[1], m_dim == 3 ? c[2] : 0.0, m_is_rat ? c[m_dim] : 1.0};
  return true;
}

// Takes a Euclidean point and keeps the vertex's weight: (2, 4) at weight 0.5 is stored as (1, 2,
// 0.5).
bool XG_NurbsCurve::SetCV(int i, const XG_3dPoint& point) {
  double* c = CV(i);
  if (c == nullptr) return false;
  const double w = m_is_rat ? c[m_dim] : 1.0;
  c[0] = point.x * w;
  c[1] = point.y * w;
  if (m_dim == 3) c[2] = point.z * w;
  return true;
}

// Takes coordinates already multiplied by w. A non-rational curve has no place for a weight, so it
// accepts only w = 1.
bool XG_NurbsCurve::SetCV(int i, const XG_4dPoint& point) {
  double* c = CV(i);
  if (c == nullptr || (!m_is_rat && point.w != 1.0)) return false;
  c[0] = point.x;
  c[1] = point.y;
  if (m_dim == 3) c[2] = point.z;
  if (m_is_rat) c[m_dim] = point.w;
  return true;
}

double XG_NurbsCurve::Weight(int i) const {
  const double* c = CV(i);
  return (c != nullptr && m_is_rat) ? c[m_dim] : 1.0;
}

// Changes the weight but not the Euclidean position, by rescaling the coordinates: (2, 4, 2) set
// to weight 3 becomes (3, 6, 3). A non-rational curve turns rational unless the weight is 1.
bool XG_NurbsCurve::SetWeight(int i, double weight) {
  if (CV(i) == nullptr || weight == 0.0 || !std::isfinite(weight)) return false;
  if (!m_is_rat) {
    if (weight == 1.0) return true;
    MakeRational();
  }
  // Fetched only now, since MakeRational replaces the array and widens the stride.
  double* c = CV(i);
  const double old = c[m_dim];
  for (int k = 0; k < m_dim; ++k) c[k] = c[k] / old * weight;
  c[m_dim] = weight;
  return true;
}

bool XG_NurbsCurve::MakeRational() {
  if (m_order < 2) return false;
  if (m_is_rat) return true;
  std::vector<double> cv;
  cv.reserve(static_cast<size_t>(m_cv_count) * (m_dim + 1));
  for (int i = 0; i < m_cv_count; ++i) {
    cv.insert(cv.end(), m_cv.begin() + static_cast<size_t>(i) * m_dim,
              m_cv.begin() + static_cast<size_t>(i + 1) * m_dim);
    cv.push_back(1.0);
  }
  m_cv.swap(cv);
  m_is_rat = true;
  return true;
}

// Succeeds only when the weights are exactly equal, since a common factor cancels out of the
// curve; it is divided out of the coordinates here. Otherwise the curve stays as it was.
bool XG_NurbsCurve::MakeNonRational() {
  if (m_order < 2) return false;
  if (!m_is_rat) return true;
  const double w0 = Weight(0);
  for (int i = 1; i < m_cv_count; ++i) {
    if (Weight(i) != w0) return false;
  }
  if (w0 == 0.0) return false;
  std::vector<double> cv;
  cv.reserve(static_cast<size_t>(m_cv_count) * m_dim);
  for (int i = 0; i < m_cv_count; ++i) {
    const double* c = CV(i);
    for (int k = 0; k < m_dim; ++k) cv.push_back(c[k] / w0);
  }
  m_cv.swap(cv);
  // CV uses the rational stride in the loop above, so the flag may drop only once the narrower
  // array is in place.
  m_is_rat = false;
  return true;
}

double XG_NurbsCurve::Knot(int i) const {
  return (i >= 0 && i < KnotCount()) ? m_knot[i] : XG_UNSET_VALUE;
}

// Order is not checked, so knots can be set one at a time; IsValid judges the finished vector.
bool XG_NurbsCurve::SetKnot(int i, double value) {
  if (i < 0 || i >= KnotCount() || !std::isfinite(value)) return false;
  m_knot[i] = value;
  return true;
}

bool XG_NurbsCurve::MakeClampedUniformKnotVector(double t0, double t1) {
  if (m_order < 2 || !(t0 < t1)) return false;
  xg_nurbs::MakeClampedUniformKnots(m_order, m_cv_count, t0, t1, m_knot.data());
  return true;
}

bool XG_NurbsCurve::TransformGeometry(const XG_Xform& xform) {
  if (!xform.IsValid() || m_order < 2) return false;
  // A projective transform makes the curve rational.
  const bool affine =
      xform[3][0] == 0.0 && xform[3][1] == 0.0 && xform[3][2] == 0.0 && xform[3][3] == 1.0;
  // This has to precede the loop, because the transformed w needs a slot in every vertex. A bottom
  // row that differs from (0, 0, 0, 1) only in its last entry also takes this path.
  if (!affine) MakeRational();
  for (int i = 0; i < m_cv_count; ++i) {
    XG_4dPoint h;
    GetCV(i, h);
    const XG_4dPoint r = xform * h;
    double* c = CV(i);
    c[0] = r.x;
    c[1] = r.y;
    if (m_dim == 3) c[2] = r.z;
    // Without a weight slot the transform was affine and h.w was 1, so dropping r.w loses nothing.
    if (m_is_rat) c[m_dim] = r.w;
  }
  return true;
}
