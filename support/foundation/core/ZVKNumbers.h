#pragma once

// Number helpers of the core: tolerance tests of transforms, points and
// vectors, wrapping a value into a range, and an int compare for sorting.

#include <XG_3dPoint.h>
#include <XG_3dVector.h>
#include <XG_Xform.h>

// All entries, or x, y and z, differ by less than 1e-10.
bool XformsEqualWithinTolerance(const XG_Xform& a, const XG_Xform& b);
bool PointsEqualWithinTolerance(const XG_3dPoint& a, const XG_3dPoint& b);
bool VectorsEqualWithinTolerance(const XG_3dVector& a, const XG_3dVector& b);

// The value moved by whole periods (high - low) into [low, high); a value that
// lands on high becomes low. Low when low equals high, when high lies below
// low, and for a value, bound or period that is not finite.
double WrapToRange(double value, double low, double high);

// -1, 0 or 1 as *a is below, equal to or above *b (a sort callback).
int ZVKIntCompare(const int* a, const int* b);
