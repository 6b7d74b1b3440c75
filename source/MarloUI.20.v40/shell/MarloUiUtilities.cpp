/*
 * Converts a Cartesian point to a radius and two angles in radians, with a branch of its own for
 * points close to the z axis. The functions here keep no state between calls and hand their
 * results back by value or through reference parameters.
 */
#include "MarloUiUtilities.h"

#include <cmath>

bool XformHasShear(const XG_Xform&) { return false; }

void DecomposeXform(const XG_Xform&, XG_3dVector& scale, XG_3dVector& anglesDegrees,
                    XG_3dVector& translation) {
  scale = XG_3dVector(1.0, 1.0, 1.0);
  anglesDegrees = XG_3dVector(0.0, 0.0, 0.0);
  translation = XG_3dVector(0.0, 0.0, 0.0);
}

XG_Xform ComposeXform(const XG_3dVector&, const XG_3dVector&, const XG_3dVector&) {
  return XG_Xform::IdentityTransformation;
}

XG_Xform XformFromText(const wchar_t*) { return XG_Xform::IdentityTransformation; }

bool XformHasAffineBottomRow(const XG_Xform&) { return false; }

bool IsPositive(int value) { return value > 0; }

double RoundToDecimals(double value, int) { return value; }

bool IsNumberText(const wchar_t*) { return false; }

CZVKString LanguageCodeFromLcid(int) { return CZVKString(); }

bool CartesianToSpherical(const XG_3dPoint& point, double& radius, double& polar,
                          double& azimuth) {
  const double planar = point.x * point.x + point.y * point.y;
  // planar is a squared distance, so the limit lies about 0.0032 from the z axis. The azimuth
  // loses its meaning there, and the division by sqrt(planar) further down would be by almost
  // nothing.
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
  // acos only gives 0 to pi, so the sign of y picks the half plane: (0, -1, 0) gives -pi/2.
  if (point.y < 0.0) azimuth = -azimuth;
  return true;
}

const COrvexObject* LookupObjectById(const GUID&) { return nullptr; }

CZVKString ReadMachineRegistryString(const wchar_t*, const wchar_t*) { return CZVKString(); }

bool IsResolvableHostName(const wchar_t*) { return false; }

bool IsPlausibleMailAddress(const wchar_t*) { return false; }

int MarloMessageBox(const wchar_t*, UINT) { return 0; }

double CurveLengthFractionAtPoint(const COrvexObject*, const XG_3dPoint&, bool) { return 0.0; }
