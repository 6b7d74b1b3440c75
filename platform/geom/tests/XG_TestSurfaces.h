#pragma once

// Surfaces that several test files build.

#include "XG_NurbsSurface.h"

// One biquadratic patch: S(u, v) = (2u - 1, 2v - 1, x^2 + y^2) on [0, 1]^2.
inline XG_NurbsSurface Paraboloid() {
  XG_NurbsSurface s(3, false, 3, 3, 3, 3);
  const double z[3] = {1, -1, 1};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) s.SetCV(i, j, XG_3dPoint(i - 1.0, j - 1.0, z[i] + z[j]));
  }
  s.MakeClampedUniformKnotVector(0);
  s.MakeClampedUniformKnotVector(1);
  return s;
}
