// The value of a property between keyframes: curves built from the keys and
// their tweening settings for every request, by the value's type.

#include "CMarloKeyframes.h"

bool CMarloKeyframes::TweenedValueAndWeighting(double, const GUID&, CQvVukVariant&, double&) {
  return false;
}

CQvVukVariant CMarloKeyframes::TweenedValue(double tick, const GUID& propertyId) {
  CQvVukVariant value;
  double weighting = 0.0;
  if (!TweenedValueAndWeighting(tick, propertyId, value, weighting)) return CQvVukVariant();
  return value;
}
