#pragma once

// A 4x4 transform of doubles, row-major, acting on column vectors: the
// translation sits in the last column (m[0][3], m[1][3], m[2][3]) and A * B
// applies B first. Points get the homogeneous divide; vectors are directions
// and take the upper 3x3 part only.

#include <win32/OrvexExport.h>

#include "XG_3dPoint.h"
#include "XG_3dVector.h"
#include "XG_4dPoint.h"

class XG_Plane;

class ORVEX_EXPORT XG_Xform {
 public:
  double m_xform[4][4];

  // The identity.
  constexpr XG_Xform() : XG_Xform(1.0) {}
  // Diagonal d, d, d, 1 (d = 1 gives the identity); d = 0 gives the zero transform.
  constexpr explicit XG_Xform(double d) : m_xform{} {
    m_xform[0][0] = m_xform[1][1] = m_xform[2][2] = d;
    m_xform[3][3] = d == 0.0 ? 0.0 : 1.0;
  }
  explicit XG_Xform(const double (&m)[4][4]);
  // Sixteen numbers in row order.
  explicit XG_Xform(const double* rowMajor16);

  static const XG_Xform IdentityTransformation;
  static const XG_Xform ZeroTransformation;

  double* operator[](int row) { return m_xform[row]; }
  const double* operator[](int row) const { return m_xform[row]; }

  bool operator==(const XG_Xform& other) const;
  bool operator!=(const XG_Xform& other) const { return !(*this == other); }

  XG_Xform operator*(const XG_Xform& rhs) const;
  XG_4dPoint operator*(const XG_4dPoint& p) const;
  // With the homogeneous divide; when w comes out 0 the x, y and z are returned as they are.
  XG_3dPoint operator*(const XG_3dPoint& p) const;
  // A direction: the translation and the last row take no part.
  XG_3dVector operator*(const XG_3dVector& v) const;

  void Identity();
  void Zero();
  // Every entry within the tolerance of the identity's (0: exactly the identity).
  bool IsIdentity(double tolerance = 0.0) const;
  bool IsZero() const;
  // Every entry finite and the last row not all zero.
  bool IsValid() const;

  double Determinant() const;
  // Inverts in place; a singular (or invalid) transform is left as it is and gives false.
  bool Invert();
  // The inverse; for a singular transform the zero transform, with *success false.
  XG_Xform Inverse(bool* success = nullptr) const;
  void Transpose();

  // The setters below replace the whole transform.
  void Translation(const XG_3dVector& delta);
  void Translation(double dx, double dy, double dz);
  // Scaling about the origin.
  void Scale(double s);
  void Scale(double sx, double sy, double sz);
  // Scaling that keeps the fixed point where it is.
  void Scale(const XG_3dPoint& fixedPoint, double s);
  void Scale(const XG_3dPoint& fixedPoint, double sx, double sy, double sz);
  // Right-handed rotation by the angle (radians) about the axis through the centre.
  // A zero or invalid axis gives the identity and false.
  bool Rotation(double angle, const XG_3dVector& axis, const XG_3dPoint& center);
  // The rotation about the origin that turns the direction `from` into the direction `to`
  // (unit vectors as a rule; others are unitized first); opposite directions give a half
  // turn about an axis perpendicular to both. A zero or invalid vector gives the identity
  // and false.
  bool Rotation(const XG_3dVector& from, const XG_3dVector& to);
  // Maps the frame of one plane onto the frame of the other: from.origin + u*x0 + v*y0 + w*z0
  // goes to to.origin + u*x1 + v*y1 + w*z1. An invalid plane gives the identity and false.
  bool PlaneToPlane(const XG_Plane& from, const XG_Plane& to);
};
