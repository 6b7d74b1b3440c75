#pragma once

// B-spline arithmetic shared by the curve and surface classes. Works on raw
// arrays so that curves and surfaces of any dimension use the same code.
//
// Knot vectors hold order + cv_count - 2 values: the two outermost knots of the
// textbook form never influence an evaluation, so they are not stored. The
// domain is [knot[order - 2], knot[cv_count - 1]].

#include <functional>

namespace xg_nurbs {

inline int KnotCount(int order, int cv_count) { return order + cv_count - 2; }

// Index of the span (0 .. cv_count - order) that holds t. With side < 0 a
// parameter on an interior knot belongs to the span on its left. Parameters
// outside the domain use the first or last span.
int FindSpan(int order, int cv_count, const double* knot, double t, int side);

// True when the knot vector is non-decreasing, no knot repeats more than order - 1
// times in the interior (order times at the ends) and the domain is not empty.
bool IsValidKnotVector(int order, int cv_count, const double* knot);
// Control vertices of cv_size doubles each (dim coordinates, then the weight
// when rational): every value finite, no weight zero.
bool AreValidControlVertices(const double* cv, int count, int cv_size, int dim, bool rational);

// Clamped uniform knots over [t0, t1].
void MakeClampedUniformKnots(int order, int cv_count, double t0, double t1, double* knot);

// De Boor's algorithm on one span: the point and der_count derivatives of a
// (non-rational) B-spline whose control vertices hold `size` doubles each,
// `stride` apart. out receives (der_count + 1) * size values.
void EvaluateBSpline(int size, int order, int cv_count, int stride, const double* cv,
                     const double* knot, double t, int der_count, int side, double* out);

// Turns homogeneous derivatives (x, y, z, ..., w per row, dim + 1 values each)
// into Euclidean ones (dim values each), in place over der_count + 1 rows.
// False when the weight is zero.
bool RationalDerivatives(int dim, int der_count, double* v);

// Turns the homogeneous partial derivatives of a surface into Euclidean ones.
// v holds rows of dim + 1 doubles in the order of SurfaceDerIndex; out receives
// rows of dim doubles in the same order.
bool RationalSurfaceDerivatives(int dim, int der_count, const double* v, double* out);

// Row of the partial derivative d^(i+j) / du^i dv^j, for i + j <= der_count:
// rows are ordered by total order, then by decreasing i (S, Su, Sv, Suu, Suv, Svv, ...).
inline int SurfaceDerIndex(int i, int j) {
  const int n = i + j;
  return n * (n + 1) / 2 + j;
}

// The integral of f over [a, b] by adaptive Gauss-Legendre quadrature; each
// piece is split until halves agree within the fractional tolerance.
double Integrate(const std::function<double(double)>& f, double a, double b,
                 double fractional_tolerance);

}  // namespace xg_nurbs
