/*
 * Takes transforms apart into scale, angles and translation, builds them from the same parts,
 * reads them from text and converts points to spherical coordinates. Decomposing and composing
 * share one convention, scale first, then the turns about x, y and z, then translation, so a
 * change to one must be matched in the other. Angles are in degrees at the interface and in
 * radians inside.
 */
#include "shared/MarloXformUtilities.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "XG_Math.h"
#include "ZVKCLocale.h"

namespace {

constexpr double kDegreesToRadians = XG_PI / 180.0;
constexpr double kRadiansToDegrees = 180.0 / XG_PI;

// A = Mt * M over the 3x3 part.
void ColumnProducts(const XG_Xform& m, double a[3][3]) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // The dot product of columns i and j: squared column lengths on the diagonal, and zeros
      // elsewhere when the columns are orthogonal.
      a[i][j] = m[0][i] * m[0][j] + m[1][i] * m[1][j] + m[2][i] * m[2][j];
    }
  }
}

}  // namespace

bool XformHasShear(const XG_Xform& xform) {
  XG_Xform m = xform;
  m[0][3] = m[1][3] = m[2][3] = 0.0;
  double a[3][3];
  ColumnProducts(m, a);
  const double offDiagonal = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][0]) +
                             std::fabs(a[1][2]) + std::fabs(a[2][0]) + std::fabs(a[2][1]);
  // An absolute limit of about 2.3e-10 that leaves room for rounding; it does not grow with the
  // scale.
  return offDiagonal >= std::ldexp(1.0, -32);
}

void DecomposeXform(const XG_Xform& xform, XG_3dVector& scale, XG_3dVector& anglesDegrees,
                    XG_3dVector& translation) {
  translation = XG_3dVector(xform[0][3], xform[1][3], xform[2][3]);
  XG_Xform m = xform;
  m[0][3] = m[1][3] = m[2][3] = 0.0;
  // Sheared columns fit no scale and rotation, so only the translation is given.
  if (XformHasShear(m)) {
    scale = XG_3dVector(1.0, 1.0, 1.0);
    anglesDegrees = XG_3dVector(0.0, 0.0, 0.0);
    return;
  }
  double a[3][3];
  ColumnProducts(m, a);
  scale = XG_3dVector(std::sqrt(a[0][0]), std::sqrt(a[1][1]), std::sqrt(a[2][2]));
  double r[3][3];
  for (int column = 0; column < 3; ++column) {
    // A column scaled to nothing stays zero rather than turning every angle into NaN.
    const double length = scale[column];
    for (int row = 0; row < 3; ++row) {
      r[row][column] = length > 0.0 ? m[row][column] / length : 0.0;
    }
  }
  // r[2][0] is -sin(y). Rounding can take it just past 1, which would make the square root below
  // NaN.
  const double s = std::clamp(-r[2][0], -1.0, 1.0);
  const double c = std::sqrt(1.0 - s * s);
  double x, y, z;
  // Reached at y near 90 or -90 degrees, where the divisions by c below would fail. With z at 0,
  // r[1][1] is cos(x) and r[1][2] is -sin(x).
  if (c < 1e-6) {
    // Gimbal lock: only the sum or difference of x and z is known, so z takes 0.
    x = std::atan2(-r[1][2], r[1][1]);
    y = std::atan2(s, c);
    z = 0.0;
  } else {
    x = std::atan2(r[2][1] / c, r[2][2] / c);
    y = std::atan2(s, c);
    z = std::atan2(r[1][0] / c, r[0][0] / c);
  }
  anglesDegrees = XG_3dVector(x * kRadiansToDegrees, y * kRadiansToDegrees, z * kRadiansToDegrees);
}

XG_Xform ComposeXform(const XG_3dVector& scale, const XG_3dVector& anglesDegrees,
                      const XG_3dVector& translation) {
  const double ax = anglesDegrees.x * kDegreesToRadians;
  const double ay = anglesDegrees.y * kDegreesToRadians;
  const double az = anglesDegrees.z * kDegreesToRadians;
  const double cx = std::cos(ax), sx = std::sin(ax);
  const double cy = std::cos(ay), sy = std::sin(ay);
  const double cz = std::cos(az), sz = std::sin(az);
  // Rz * Ry * Rx, each about its world axis.
  const double r[3][3] = {
      {cz * cy, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
      {sz * cy, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
      {-sy, cy * sx, cy * cx},
  };
  XG_Xform xform;
  for (int row = 0; row < 3; ++row) {
    // Scaling whole columns applies the scale before the rotation. Scale 2 on x with 90 degrees
    // about z makes the first column (0, 2, 0).
    for (int column = 0; column < 3; ++column) xform[row][column] = r[row][column] * scale[column];
    xform[row][3] = translation[row];
  }
  return xform;
}

XG_Xform XformFromText(const wchar_t* text) {
  std::wstring rest = text != nullptr ? text : L"";
  rest += L",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,";
  XG_Xform xform;
  std::size_t pos = 0;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      // Parsing stops at the comma, and an empty field reads as 0: "1,,3" gives 1, 0, 3 and then
      // zeros. Numbers after the sixteenth are ignored.
      xform[row][column] = wcstod_l(rest.c_str() + pos, nullptr, ZVKCLocale());
      // Sixteen commas were appended, so one always follows.
      pos = rest.find(L',', pos) + 1;
    }
  }
  // Written column by column, a translation of 5, 6, 7 arrives as the bottom row 5, 6, 7, 1;
  // transposing moves it to the last column.
  if (!XformHasAffineBottomRow(xform)) xform.Transpose();
  return xform;
}

bool XformHasAffineBottomRow(const XG_Xform& xform) {
  // Compared exactly, so even a tiny deviation makes XformFromText transpose.
  return xform[3][0] == 0.0 && xform[3][1] == 0.0 && xform[3][2] == 0.0 && xform[3][3] == 1.0;
}

bool CartesianToSpherical(const XG_3dPoint& point, double& radius, double& polar, double& azimuth) {
  const double planar = point.x * point.x + point.y * point.y;
  // The limit applies to the squared distance from the z axis, so it is about 0.003 units. So near
  // the axis the azimuth has no useful direction and is set to 0.
  if (planar < 1e-5) {
    radius = point.z;
    polar = 0.0;
    azimuth = 0.0;
    return true;
  }
  radius = std::sqrt(planar + point.z * point.z);
  polar = std::fabs(point.z) < 1e-8 ? std::acos(0.0) : std::acos(point.z / radius);
  const bool atAxis = std::fabs(point.x) < 1e-8 && std::fabs(point.y) < 1e-8;
  azimuth = std::acos((atAxis ? 0.0 : point.x) / std::sqrt(planar));
  // acos gives only 0 to pi, so the sign of y picks the half: (0, -1, 0) gives -pi/2.
  if (point.y < 0.0) azimuth = -azimuth;
  return true;
}
