#include "ZVKNumbers.h"

#include <cmath>

#include "ZVKHelpers.h"

namespace {

// ZVKDoubleEquals with its default bound of 1e-10.
bool Near(double a, double b) { return ZVKDoubleEquals(a, b, -1); }

}  // namespace

bool XformsEqualWithinTolerance(const XG_Xform& a, const XG_Xform& b) {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      if (!Near(a[row][column], b[row][column])) return false;
    }
  }
  return true;
}

bool PointsEqualWithinTolerance(const XG_3dPoint& a, const XG_3dPoint& b) {
  return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}

bool VectorsEqualWithinTolerance(const XG_3dVector& a, const XG_3dVector& b) {
  return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z);
}

double WrapToRange(double value, double low, double high) {
  if (low == high) return low;
  if (low <= value && value < high) return value;
  // Stepping one period at a time would take for ever on a huge value and
  // never end on NaN, infinity or a range turned round; the remainder gives
  // the same result at once.
  const double period = high - low;
  const double offset = value - low;
  if (!(high > low) || !std::isfinite(period) || !std::isfinite(offset)) return low;
  double wrapped = low + std::fmod(offset, period);
  if (wrapped < low) wrapped += period;
  if (wrapped >= high || wrapped < low) wrapped = low;
  return wrapped;
}

int ZVKIntCompare(const int* a, const int* b) {
  if (*a < *b) return -1;
  return *a > *b ? 1 : 0;
}
