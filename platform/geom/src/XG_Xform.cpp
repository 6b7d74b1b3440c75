/*
 * Implements a 4x4 matrix that multiplies column vectors, stored row by row with the translation
 * in the last column. In a product the right-hand factor acts first. The builders overwrite the
 * whole matrix, and those returning bool leave the identity when they refuse their input.
 * Inversion runs through one elimination routine, used on the 3x3 linear part for affine matrices
 * and on all 16 entries otherwise. Invert leaves the matrix unchanged on failure, while Inverse
 * returns the zero matrix.
 */
#include "XG_Xform.h"

#include <cmath>
#include <cstring>

#include "XG_Plane.h"

namespace {

constexpr double kIdentity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// Writes the linear part (upper 3x3) row by row and keeps the last row affine.
void SetLinear(XG_Xform& x, const double (&r)[3][3], const XG_3dVector& translation) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) x.m_xform[i][j] = r[i][j];
  }
  x.m_xform[0][3] = translation.x;
  x.m_xform[1][3] = translation.y;
  x.m_xform[2][3] = translation.z;
  x.m_xform[3][0] = x.m_xform[3][1] = x.m_xform[3][2] = 0.0;
  x.m_xform[3][3] = 1.0;
}

}  // namespace

// Constant-initialised, so that they are usable while other modules are still starting up.
constinit const XG_Xform XG_Xform::IdentityTransformation(1.0);
constinit const XG_Xform XG_Xform::ZeroTransformation(0.0);

XG_Xform::XG_Xform(const double (&m)[4][4]) { std::memcpy(m_xform, m, sizeof m_xform); }

XG_Xform::XG_Xform(const double* rowMajor16) {
  // A null pointer gives the identity; any other pointer must lead to 16 readable doubles.
  if (rowMajor16 == nullptr) {
    Identity();
    return;
  }
  std::memcpy(m_xform, rowMajor16, sizeof m_xform);
}

// Compares exactly, without a tolerance. A matrix containing a NaN is not equal even to itself.
bool XG_Xform::operator==(const XG_Xform& other) const {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (m_xform[i][j] != other.m_xform[i][j]) return false;
    }
  }
  return true;
}

XG_Xform XG_Xform::operator*(const XG_Xform& rhs) const {
  // The sums go into a separate matrix because every entry of both operands is needed until the
  // end.
  XG_Xform product(0.0);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += m_xform[i][k] * rhs.m_xform[k][j];
      product.m_xform[i][j] = sum;
    }
  }
  return product;
}

XG_4dPoint XG_Xform::operator*(const XG_4dPoint& p) const {
  double out[4];
  for (int i = 0; i < 4; ++i) {
    out[i] = m_xform[i][0] * p.x + m_xform[i][1] * p.y + m_xform[i][2] * p.z + m_xform[i][3] * p.w;
  }
  return {out[0], out[1], out[2], out[3]};
}

XG_3dPoint XG_Xform::operator*(const XG_3dPoint& p) const {
  // Going through homogeneous coordinates lets the translation and the last row take part.
  return XG_3dPoint(*this * XG_4dPoint(p));
}

// Uses the linear part alone: a direction is not moved by a translation, and the last row is
// ignored.
XG_3dVector XG_Xform::operator*(const XG_3dVector& v) const {
  return {m_xform[0][0] * v.x + m_xform[0][1] * v.y + m_xform[0][2] * v.z,
          m_xform[1][0] * v.x + m_xform[1][1] * v.y + m_xform[1][2] * v.z,
          m_xform[2][0] * v.x + m_xform[2][1] * v.y + m_xform[2][2] * v.z};
}

void XG_Xform::Identity() { std::memcpy(m_xform, kIdentity, sizeof m_xform); }

void XG_Xform::Zero() { std::memset(m_xform, 0, sizeof m_xform); }

bool XG_Xform::IsIdentity(double tolerance) const {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // Written as a negated <= so that a NaN entry counts as a difference.
      if (!(std::fabs(m_xform[i][j] - kIdentity[i][j]) <= tolerance)) return false;
    }
  }
  return true;
}

bool XG_Xform::IsZero() const {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (m_xform[i][j] != 0.0) return false;
    }
  }
  return true;
}

bool XG_Xform::IsValid() const {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (!std::isfinite(m_xform[i][j])) return false;
    }
  }
  // An all-zero last row would give every point w = 0. A singular matrix can still pass this test,
  // so validity does not promise an inverse.
  return m_xform[3][0] != 0.0 || m_xform[3][1] != 0.0 || m_xform[3][2] != 0.0 ||
         m_xform[3][3] != 0.0;
}

double XG_Xform::Determinant() const {
  // Expansion by 2x2 minors of the first two rows and the last two.
  const double(&m)[4][4] = m_xform;
  // The s values come from rows 0 and 1, and each is paired with the c value of the two remaining
  // columns in rows 2 and 3. For the diagonal 2, 3, 4, 5 only s0 = 6 and c5 = 20 are non-zero,
  // giving 120.
  const double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  const double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
  const double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
  const double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
  const double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
  const double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
  const double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
  const double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
  const double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
  const double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
  const double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
  const double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

namespace {

// Gauss-Jordan elimination with full pivoting. A pivot this small against the largest
// entry means the matrix has no usable inverse.
template <int N>
bool GaussJordanInverse(const double (&m)[N][N], double (&result)[N][N]) {
  // `inv` starts as the identity and receives the same row operations as `a`. `result` may be
  // partly written when false is returned, so callers pass a temporary.
  double a[N][N], inv[N][N];
  double largest = 0.0;
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < N; ++j) {
      a[i][j] = m[i][j];
      inv[i][j] = i == j ? 1.0 : 0.0;
      largest = std::fmax(largest, std::fabs(m[i][j]));
    }
  }
  // The limit is relative, so a uniformly tiny matrix still inverts. A diagonal of 1, 1, 1e-15 is
  // refused because 1e-15 lies below 1e-14.
  const double tiny = largest * 1.0e-14;
  int cols[N];  // columns not pivoted yet come after `step`
  int colOfRow[N];
  for (int j = 0; j < N; ++j) cols[j] = j;
  for (int step = 0; step < N; ++step) {
    int pr = step, pc = step;
    double best = -1.0;
    for (int i = step; i < N; ++i) {
      for (int j = step; j < N; ++j) {
        if (std::fabs(a[i][cols[j]]) > best) {
          best = std::fabs(a[i][cols[j]]);
          pr = i;
          pc = j;
        }
      }
    }
    // The negated comparison also refuses the zero matrix, where best and tiny are both 0.
    if (!(best > tiny)) return false;
    if (pr != step) {
      for (int j = 0; j < N; ++j) {
        std::swap(a[pr][j], a[step][j]);
        std::swap(inv[pr][j], inv[step][j]);
      }
    }
    // Rows are really swapped, but columns only change places in this index list, so colOfRow must
    // record which unknown each row belongs to.
    std::swap(cols[pc], cols[step]);
    const int c = cols[step];
    colOfRow[step] = c;
    const double pivot = a[step][c];
    for (int j = 0; j < N; ++j) {
      a[step][j] /= pivot;
      inv[step][j] /= pivot;
    }
    for (int i = 0; i < N; ++i) {
      if (i == step) continue;
      // Saved first, because the loop below overwrites a[i][c].
      const double f = a[i][c];
      if (f == 0.0) continue;
      for (int j = 0; j < N; ++j) {
        a[i][j] -= f * a[step][j];
        inv[i][j] -= f * inv[step][j];
      }
    }
  }
  // Row `step` now solves for unknown colOfRow[step]: put it in its place.
  for (int step = 0; step < N; ++step) {
    for (int j = 0; j < N; ++j) {
      if (!std::isfinite(inv[step][j])) return false;
      // If the first pivot was in column 2, row 0 of `inv` holds row 2 of the inverse.
      result[colOfRow[step]][j] = inv[step][j];
    }
  }
  return true;
}

}  // namespace

bool XG_Xform::Invert() {
  if (!IsValid()) return false;
  const double(&m)[4][4] = m_xform;
  const double w = m[3][3];
  if (m[3][0] == 0.0 && m[3][1] == 0.0 && m[3][2] == 0.0 && w != 0.0) {
    // Affine: invert the linear part alone, so that a large translation does not make a
    // small scale look singular. [A t; 0 w]^-1 = [A^-1, -A^-1 t / w; 0, 1 / w].
    const double a[3][3] = {
        {m[0][0], m[0][1], m[0][2]}, {m[1][0], m[1][1], m[1][2]}, {m[2][0], m[2][1], m[2][2]}};
    double ai[3][3];
    // With scale 1e-6 and translation 1e9, the full matrix would set the pivot limit at 1e-5 and
    // be refused; the linear part alone passes.
    if (!GaussJordanInverse(a, ai)) return false;
    double result[4][4] = {};
    for (int i = 0; i < 3; ++i) {
      double moved = 0.0;
      for (int j = 0; j < 3; ++j) {
        result[i][j] = ai[i][j];
        moved += ai[i][j] * m[j][3];
      }
      // For a scale of 2 with a translation of 6 and w = 1 this gives 0.5 and -3, so x = 6 / 2 - 3
      // = 0 undoes the move of 0 to 6.
      result[i][3] = -moved / w;
    }
    result[3][3] = 1.0 / w;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        if (!std::isfinite(result[i][j])) return false;
      }
    }
    std::memcpy(m_xform, result, sizeof m_xform);
    return true;
  }
  // A last row with perspective terms mixes all four coordinates, so the whole matrix has to be
  // inverted.
  double result[4][4];
  if (!GaussJordanInverse(m_xform, result)) return false;
  std::memcpy(m_xform, result, sizeof m_xform);
  return true;
}

XG_Xform XG_Xform::Inverse(bool* success) const {
  XG_Xform inverse(*this);
  const bool ok = inverse.Invert();
  // The zero matrix fails IsValid, so a failure can be recognised even when no success pointer is
  // passed.
  if (!ok) inverse.Zero();
  if (success != nullptr) *success = ok;
  return inverse;
}

void XG_Xform::Transpose() {
  for (int i = 0; i < 4; ++i) {
    // Starting at i + 1 swaps each pair once; a full loop would swap it back.
    for (int j = i + 1; j < 4; ++j) std::swap(m_xform[i][j], m_xform[j][i]);
  }
}

void XG_Xform::Translation(const XG_3dVector& delta) { Translation(delta.x, delta.y, delta.z); }

void XG_Xform::Translation(double dx, double dy, double dz) {
  Identity();
  m_xform[0][3] = dx;
  m_xform[1][3] = dy;
  m_xform[2][3] = dz;
}

void XG_Xform::Scale(double s) { Scale(s, s, s); }

void XG_Xform::Scale(double sx, double sy, double sz) {
  Identity();
  m_xform[0][0] = sx;
  m_xform[1][1] = sy;
  m_xform[2][2] = sz;
}

void XG_Xform::Scale(const XG_3dPoint& fixedPoint, double s) { Scale(fixedPoint, s, s, s); }

void XG_Xform::Scale(const XG_3dPoint& fixedPoint, double sx, double sy, double sz) {
  Scale(sx, sy, sz);
  // Keeps the fixed point in place: with x = 10 and sx = 3 the translation is -20, and 3 * 10 - 20
  // = 10.
  m_xform[0][3] = fixedPoint.x * (1.0 - sx);
  m_xform[1][3] = fixedPoint.y * (1.0 - sy);
  m_xform[2][3] = fixedPoint.z * (1.0 - sz);
}

// The angle is in radians, counterclockwise when looking against the axis. The axis may have any
// non-zero length.
bool XG_Xform::Rotation(double angle, const XG_3dVector& axis, const XG_3dPoint& center) {
  Identity();
  XG_3dVector k = axis;
  if (!std::isfinite(angle) || !center.IsValid() || !k.Unitize()) return false;
  double s = std::sin(angle), c = std::cos(angle);
  // Whole quarter turns come out exact, so that they compose without drift.
  if (std::fabs(s) <= 1.0e-15) {
    // In double precision the sine of pi comes out near 1.2e-16 rather than 0, and this removes
    // that remainder.
    s = 0.0;
    c = c < 0.0 ? -1.0 : 1.0;
  } else if (std::fabs(c) <= 1.0e-15) {
    c = 0.0;
    s = s < 0.0 ? -1.0 : 1.0;
  }
  const double t = 1.0 - c;
  const double r[3][3] = {{t * k.x * k.x + c, t * k.x * k.y - s * k.z, t * k.x * k.z + s * k.y},
                          {t * k.x * k.y + s * k.z, t * k.y * k.y + c, t * k.y * k.z - s * k.x},
                          {t * k.x * k.z - s * k.y, t * k.y * k.z + s * k.x, t * k.z * k.z + c}};
  SetLinear(*this, r, XG_3dVector::ZeroVector);
  // The centre stays fixed: translation = centre - R * centre.
  const XG_3dVector centre(center.x, center.y, center.z);
  // The linear part must already be in place here, since this product rotates the centre with it.
  const XG_3dVector moved = *this * centre;
  SetLinear(*this, r, centre - moved);
  return true;
}

bool XG_Xform::Rotation(const XG_3dVector& from, const XG_3dVector& to) {
  Identity();
  XG_3dVector a = from, b = to;
  if (!a.IsValid() || !b.IsValid() || !a.Unitize() || !b.Unitize()) return false;
  // Rodrigues' formula about k = a x b / |a x b| with the sine and cosine taken straight
  // from the cross and dot products, so that nearly opposite and nearly equal vectors keep
  // their small angles.
  const XG_3dVector cross = XG_CrossProduct(a, b);
  const double s = cross.Length();
  const double c = XG_DotProduct(a, b);
  // Below this the cross product is rounding noise and gives no axis.
  if (!(s > 1.0e-15)) {
    if (c > 0.0) return true;  // the same direction
    // Opposite: a half turn about an axis perpendicular to a.
    XG_3dVector u;
    // Every axis perpendicular to `a` serves equally well, so the choice is arbitrary.
    u.PerpendicularTo(a);
    u.Unitize();
    // A half turn is 2 * u * u^T - I. For u = (0,0,1) this is the diagonal -1, -1, 1, which takes
    // (1,0,0) to (-1,0,0).
    const double r[3][3] = {{2 * u.x * u.x - 1, 2 * u.x * u.y, 2 * u.x * u.z},
                            {2 * u.y * u.x, 2 * u.y * u.y - 1, 2 * u.y * u.z},
                            {2 * u.z * u.x, 2 * u.z * u.y, 2 * u.z * u.z - 1}};
    SetLinear(*this, r, XG_3dVector::ZeroVector);
    return true;
  }
  const XG_3dVector k = cross / s;
  // 1 - c, without the cancellation for small angles.
  const double t = c > 0.0 ? s * s / (1.0 + c) : 1.0 - c;
  // For s = 1e-9 the cosine rounds to 1 and 1 - c would be 0, while s * s / (1 + c) keeps 5e-19.
  const double r[3][3] = {{t * k.x * k.x + c, t * k.x * k.y - s * k.z, t * k.x * k.z + s * k.y},
                          {t * k.x * k.y + s * k.z, t * k.y * k.y + c, t * k.y * k.z - s * k.x},
                          {t * k.x * k.z - s * k.y, t * k.y * k.z + s * k.x, t * k.z * k.z + c}};
  SetLinear(*this, r, XG_3dVector::ZeroVector);
  return true;
}

bool XG_Xform::PlaneToPlane(const XG_Plane& from, const XG_Plane& to) {
  Identity();
  if (!from.IsValid() || !to.IsValid()) return false;
  // M = T(to.origin) * [x1 y1 z1] * [x0 y0 z0]^T * T(-from.origin)
  const XG_3dVector f[3] = {from.xaxis, from.yaxis, from.zaxis};
  const XG_3dVector t[3] = {to.xaxis, to.yaxis, to.zaxis};
  double r[3][3];
  for (int i = 0; i < 3; ++i) {
    // Sums each target axis times the matching source axis. Because the source axes are
    // orthonormal, their transpose is their inverse, so each source axis lands on its counterpart.
    for (int j = 0; j < 3; ++j) r[i][j] = t[0][i] * f[0][j] + t[1][i] * f[1][j] + t[2][i] * f[2][j];
  }
  SetLinear(*this, r, XG_3dVector::ZeroVector);
  const XG_3dVector moved = *this * XG_3dVector(from.origin.x, from.origin.y, from.origin.z);
  // The source origin lands on the target origin. With equal axes and origins at x = 1 and x = 5,
  // the translation is 5 - 1 = 4.
  SetLinear(*this, r, (to.origin - XG_3dPoint::Origin) - moved);
  return true;
}
