#pragma once

// Transform decomposition and composition, and spherical coordinates, shared
// by both plug-ins. Transforms act on column vectors, translation in the last
// column.

#include "XG_3dPoint.h"
#include "XG_3dVector.h"
#include "XG_Xform.h"

// Whether the columns of the transform's 3x3 part are not orthogonal.
bool XformHasShear(const XG_Xform& xform);
// Scale, angles about x, y and z in degrees, and translation of
// T * Rz * Ry * Rx * S. A sheared transform gives scale 1 and angles 0.
void DecomposeXform(const XG_Xform& xform, XG_3dVector& scale, XG_3dVector& anglesDegrees,
                    XG_3dVector& translation);
XG_Xform ComposeXform(const XG_3dVector& scale, const XG_3dVector& anglesDegrees,
                      const XG_3dVector& translation);
// Sixteen numbers separated by commas, row by row (missing ones are 0); a
// matrix whose bottom row is not 0, 0, 0, 1 was written column by column and
// is transposed.
XG_Xform XformFromText(const wchar_t* text);
bool XformHasAffineBottomRow(const XG_Xform& xform);

// Radius, polar angle from +z and azimuth from +x, in radians. Always true.
bool CartesianToSpherical(const XG_3dPoint& point, double& radius, double& polar, double& azimuth);
