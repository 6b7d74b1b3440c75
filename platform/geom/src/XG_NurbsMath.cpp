/*
 * Provides the B-spline arithmetic behind the curve code, working on raw arrays whose sizes the
 * caller vouches for, plus a general adaptive integrator. Evaluation finds the knot span for a
 * parameter, runs de Boor's algorithm on the vertices that act there, and differences those
 * vertices for derivatives. For rational input the results are still homogeneous, and a separate
 * quotient-rule step must follow to get Euclidean values. Knot vectors have order + count - 2
 * entries, with the domain running from knot[order - 2] to knot[cv_count - 1].
 */
#include "XG_NurbsMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "XG_Math.h"

namespace xg_nurbs {

// Returns a span number that is also the index of the first vertex acting on it. At or beyond the
// domain ends it steps over empty spans and ignores side. On an inner knot, side < 0 picks the
// span to the left: for cubic knots {0, 0, 0, 0.5, 1, 1, 1} and t = 0.5 it gives 0, otherwise 1.
int FindSpan(int order, int cv_count, const double* knot, double t, int side) {
  const int lo = order - 2;
  const int hi = cv_count - 1;
  const int last = cv_count - order;
  int s;
  if (t >= knot[hi]) {
    s = last;
    while (s > 0 && knot[lo + s] == knot[lo + s + 1]) --s;
  } else if (t <= knot[lo]) {
    s = 0;
    while (s < last && knot[lo + s] == knot[lo + s + 1]) ++s;
  } else if (side < 0) {
    s = static_cast<int>(std::lower_bound(knot + lo, knot + hi + 1, t) - knot) - 1 - lo;
  } else {
    s = static_cast<int>(std::upper_bound(knot + lo, knot + hi + 1, t) - knot) - 1 - lo;
  }
  // A NaN t fails both end tests and makes the searches give -1 or last + 1; the clamp keeps the
  // index in range.
  return std::clamp(s, 0, last);
}

bool AreValidControlVertices(const double* cv, int count, int cv_size, int dim, bool rational) {
  for (int i = 0; i < count; ++i) {
    const double* c = cv + static_cast<std::size_t>(i) * cv_size;
    for (int k = 0; k < cv_size; ++k) {
      if (!XG_IsValid(c[k])) return false;
    }
    // A zero weight would later be a divisor.
    if (rational && c[dim] == 0.0) return false;
  }
  return true;
}

bool IsValidKnotVector(int order, int cv_count, const double* knot) {
  if (order < 2 || cv_count < order || knot == nullptr) return false;
  const int n = KnotCount(order, cv_count);
  int run = 1;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(knot[i])) return false;
    if (i == 0) continue;
    if (knot[i] < knot[i - 1]) return false;
    run = knot[i] == knot[i - 1] ? run + 1 : 1;
    // A knot may repeat at most degree times: 3 equal knots pass for order 4, a fourth fails.
    if (run > order - 1) return false;
  }
  return knot[order - 2] < knot[cv_count - 1];
}

void MakeClampedUniformKnots(int order, int cv_count, double t0, double t1, double* knot) {
  const int n = KnotCount(order, cv_count);
  const int spans = cv_count - order + 1;
  for (int i = 0; i < n; ++i) {
    // For order 4 and 5 vertices on [0, 1], s runs 0, 0, 0, 1, 2, 2, 2 and gives {0, 0, 0, 0.5, 1,
    // 1, 1}. The end knots are set to t1 itself, so rounding cannot make them differ.
    const int s = std::clamp(i - (order - 2), 0, spans);
    knot[i] = s == spans ? t1 : t0 + (t1 - t0) * s / spans;
  }
}

void EvaluateBSpline(int size, int order, int cv_count, int stride, const double* cv,
                     const double* knot, double t, int der_count, int side, double* out) {
  const int s = FindSpan(order, cv_count, knot, t, side);
  const int degree = order - 1;
  // Local control vertices and the 2 * degree knots that act on this span.
  std::vector<double> c(static_cast<size_t>(order) * size);
  std::vector<double> work(c.size());
  for (int i = 0; i < order; ++i)
    std::copy_n(cv + static_cast<size_t>(s + i) * stride, size, c.begin() + i * size);
  const double* u = knot + s;
  // Derivatives above the degree are never reached by the loop and keep this zero.
  std::fill_n(out, static_cast<size_t>(der_count + 1) * size, 0.0);

  // The d-th derivative is a spline of degree p - d whose control vertices are
  // differences of the previous ones; its local knots drop one at each end.
  int p = degree;
  const double* uk = u;
  for (int d = 0; d <= der_count && p >= 0; ++d) {
    std::copy(c.begin(), c.begin() + (p + 1) * size, work.begin());
    for (int r = 1; r <= p; ++r) {
      // j runs downwards so that work[j - 1] still holds the previous round's value; after the
      // last round the point is in work[p].
      for (int j = p; j >= r; --j) {
        const double a0 = uk[j - 1];
        const double den = uk[j + p - r] - a0;
        const double alpha = den > 0.0 ? (t - a0) / den : 0.0;
        for (int k = 0; k < size; ++k)
          work[j * size + k] =
              (1.0 - alpha) * work[(j - 1) * size + k] + alpha * work[j * size + k];
      }
    }
    std::copy_n(work.begin() + p * size, size, out + static_cast<size_t>(d) * size);
    if (d == der_count || p == 0) break;
    // Going upwards, c[i + 1] is still the old value when c[i] is overwritten. For order 2, knots
    // {0, 2}, vertices 1 and 5 and t = 0.5, the value is 2 and the derivative is 1 / 2 * (5 - 1) =
    // 2.
    for (int i = 0; i < p; ++i) {
      const double den = uk[i + p] - uk[i];
      const double f = den > 0.0 ? p / den : 0.0;
      for (int k = 0; k < size; ++k)
        c[i * size + k] = f * (c[(i + 1) * size + k] - c[i * size + k]);
    }
    --p;
    ++uk;
  }
}

static double Binomial(int n, int k) {
  double r = 1.0;
  // Each step yields a whole binomial number, so the division leaves no remainder: Binomial(5, 2)
  // goes 1, 4, 10.
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

bool RationalDerivatives(int dim, int der_count, double* v) {
  const int hs = dim + 1;
  const double w0 = v[dim];
  if (w0 == 0.0 || !std::isfinite(w0)) return false;
  std::vector<double> e(static_cast<size_t>(der_count + 1) * dim);
  // Solves the product rule for the quotient, so row k needs all lower rows first. With numerators
  // 6, 5 and weights 2, 1, the value is 3 and the derivative is (5 - 1 * 3) / 2 = 1.
  for (int k = 0; k <= der_count; ++k) {
    for (int c = 0; c < dim; ++c) {
      double a = v[k * hs + c];
      for (int i = 1; i <= k; ++i) a -= Binomial(k, i) * v[i * hs + dim] * e[(k - i) * dim + c];
      e[k * dim + c] = a / w0;
    }
  }
  // The result is packed dim doubles to a row, narrower than the input rows.
  std::copy(e.begin(), e.end(), v);
  return true;
}

bool RationalSurfaceDerivatives(int dim, int der_count, const double* v, double* out) {
  const int hs = dim + 1;
  const double w00 = v[dim];
  if (w00 == 0.0 || !std::isfinite(w00)) return false;
  auto w = [&](int i, int j) { return v[SurfaceDerIndex(i, j) * hs + dim]; };
  // Rising total order n guarantees that the lower mixed derivatives subtracted below are already
  // in out. The weights are read from v throughout, so out must not overlap it.
  for (int n = 0; n <= der_count; ++n) {
    for (int k = n; k >= 0; --k) {
      const int l = n - k;
      const int row = SurfaceDerIndex(k, l);
      for (int c = 0; c < dim; ++c) {
        double a = v[row * hs + c];
        for (int i = 0; i <= k; ++i) {
          for (int j = 0; j <= l; ++j) {
            if (i == 0 && j == 0) continue;
            a -= Binomial(k, i) * Binomial(l, j) * w(i, j) *
                 out[SurfaceDerIndex(k - i, l - j) * dim + c];
          }
        }
        out[row * dim + c] = a / w00;
      }
    }
  }
  return true;
}

namespace {

// 10-point Gauss-Legendre nodes and weights on [-1, 1] (symmetric halves).
constexpr double kNode[5] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244,
                             0.8650633666889845, 0.9739065285171717};
constexpr double kWeight[5] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820,
                               0.1494513491505806, 0.0666713443086881};

double GaussLegendre(const std::function<double(double)>& f, double a, double b) {
  const double m = 0.5 * (a + b);
  const double h = 0.5 * (b - a);
  double sum = 0.0;
  // The half weights add up to 1, so a constant f gives f * (b - a). The ends a and b are not
  // sampled.
  for (int i = 0; i < 5; ++i) sum += kWeight[i] * (f(m - h * kNode[i]) + f(m + h * kNode[i]));
  return sum * h;
}

double Adaptive(const std::function<double(double)>& f, double a, double b, double whole,
                double tol, int depth) {
  const double m = 0.5 * (a + b);
  const double left = GaussLegendre(f, a, m);
  const double right = GaussLegendre(f, m, b);
  const double both = left + right;
  // A value that is not a number would never settle; give it back as it is.
  if (depth <= 0 || !std::isfinite(both) || std::fabs(both - whole) <= tol * std::fabs(both) ||
      std::fabs(both - whole) <= 1e-15)
    return both;
  // Each half passes on its own estimate as the new whole, so it is not computed again. The
  // tolerance is relative to each piece and is not split between them.
  return Adaptive(f, a, m, left, tol, depth - 1) + Adaptive(f, m, b, right, tol, depth - 1);
}

}  // namespace

double Integrate(const std::function<double(double)>& f, double a, double b,
                 double fractional_tolerance) {
  // An empty or reversed interval, or a NaN limit, gives zero rather than a signed integral.
  if (!(b > a)) return 0.0;
  const double tol = std::max(fractional_tolerance, 1e-14);
  return Adaptive(f, a, b, GaussLegendre(f, a, b), tol, 24);
}

}  // namespace xg_nurbs
