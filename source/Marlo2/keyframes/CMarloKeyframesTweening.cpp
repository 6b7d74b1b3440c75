// The value of a property between keyframes: curves built from the keys and
// their tweening settings for every request, by the value's type.

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CQvVukColor.h"
#include "CZVKQv2dHermiteInterpolator.h"
#include "CZVKQvAngleInterpolator.h"
#include "XG_3dVector.h"
#include "XG_Math.h"
#include "ZVKHelpers.h"
#include "ZVKQvKeyFrameList.h"
#include "base/MarloMotionMath.h"
#include "base/MarloStoredNames.h"
#include "base/MarloValueConversions.h"
#include "keyframes/CMarloKeyframeParameter.h"
#include "keyframes/CMarloKeyframeParameterTweening.h"
#include "keyframes/CMarloKeyframes.h"
#include "shared/MarloXformUtilities.h"

using namespace MarloStoredNames;

namespace {

using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeParameter3DPointTweening;
using Marlo2SDK::IMarloKeyframeParameterRealNumberTweening;

// Curve thresholds: the weighting and alpha curves plateau coarsely, values
// finely; the key-frame lists take their own pair.
constexpr double kWeightingPlateauThreshold = 0.1;
constexpr double kValuePlateauThreshold = 1e-10;
constexpr double kListPlateauThreshold = 1e-5;
constexpr double kListCoincidenceTolerance = 1e-7;

// A key of K that holds a parameter of the property.
struct TweenKey {
  double tick;
  CMarloKeyframeParameter* parameter;
};

double KeyWeighting(const CMarloKeyframeParameter& parameter) {
  const CZVKVariant& stored = parameter.RawProperty(kWeighting);
  return stored.IsNull() ? parameter.Weighting() : stored.AsDouble();
}

// Value and weighting of one key, whatever the value's type.
void StoredValueAndWeighting(const CMarloKeyframeParameter& parameter, CQvVukVariant& value,
                             double& weighting) {
  CQvVukVariant converted;
  ConvertZvkVariantToVukVariant(parameter.RawProperty(kValue), converted);
  value = converted;
  weighting = KeyWeighting(parameter);
}

CMarloKeyframeParameter* ParameterOf(IMarloKeyframe* keyframe, const GUID& propertyId) {
  if (keyframe == nullptr) return nullptr;
  return dynamic_cast<CMarloKeyframeParameter*>(keyframe->Parameter(propertyId));
}

// A float out of a double; out-of-range values saturate rather than overflow.
float NarrowToFloat(double value) {
  return static_cast<float>(
      std::clamp(value, static_cast<double>(-FLT_MAX), static_cast<double>(FLT_MAX)));
}

CZVKQv2dHermiteInterpolator UnboundedCurve(double first, double last) {
  return CZVKQv2dHermiteInterpolator(first, last, CZVKQv2dHermiteInterpolator::kUnboundedMin,
                                     CZVKQv2dHermiteInterpolator::kUnboundedMax);
}

void AddLinearPoint(CZVKQvHermiteInterpolator& curve, double tick, double y) {
  curve.AddPoint(tick, y, new CZVKQvLinearHermiteTangentGenerator,
                 new CZVKQvLinearHermiteTangentGenerator, 0.0, 0.0, false,
                 kWeightingPlateauThreshold);
}

// A value point of a key tweened as a number, with the key's own generators,
// ease and plateau flag.
void AddNumberPoint(CZVKQvHermiteInterpolator& curve, double tick, double y,
                    const IMarloKeyframeParameterRealNumberTweening& settings) {
  IZVKQvHermiteTangentGenerator* incoming = nullptr;
  IZVKQvHermiteTangentGenerator* outgoing = nullptr;
  TangentGeneratorsFromTweening(settings, &incoming, &outgoing);
  const double easeIn = settings.EaseIn();
  const double easeOut = settings.MatchEaseInOut() ? easeIn : settings.EaseOut();
  curve.AddPoint(tick, y, incoming, outgoing, easeIn, easeOut, settings.AutoThreshold(),
                 kValuePlateauThreshold);
}

// A key of a list tweened along a path.
void AddPathKey(ZVKQvKeyFrameList& list, double tick, double x, double y, double z,
                const IMarloKeyframeParameter3DPointTweening& settings) {
  IZVKQvHermiteTangentGenerator* pathIncoming = nullptr;
  IZVKQvHermiteTangentGenerator* pathOutgoing = nullptr;
  IZVKQvHermiteTangentGenerator* travelIncoming = nullptr;
  IZVKQvHermiteTangentGenerator* travelOutgoing = nullptr;
  PathTangentGeneratorsFromTweening(settings, &pathIncoming, &pathOutgoing, &travelIncoming,
                                    &travelOutgoing);
  const double easeIn = settings.TravelEaseIn();
  const double easeOut = settings.MatchTravelEaseInOut() ? easeIn : settings.TravelEaseOut();
  list.AddKey(tick, x, y, z, travelIncoming, travelOutgoing, pathIncoming, pathOutgoing, easeIn,
              easeOut, settings.AutoThreshold());
}

const IMarloKeyframeParameterRealNumberTweening* NumberSettings(CMarloKeyframeParameter& p) {
  return dynamic_cast<const IMarloKeyframeParameterRealNumberTweening*>(p.Tweening());
}

const IMarloKeyframeParameter3DPointTweening* PathSettings(CMarloKeyframeParameter& p) {
  return dynamic_cast<const IMarloKeyframeParameter3DPointTweening*>(p.Tweening());
}

bool TweenNumber(const std::vector<TweenKey>& keys, double first, double last, double x,
                 CQvVukVariant::Types type, CQvVukVariant& value) {
  CZVKQv2dHermiteInterpolator curve = UnboundedCurve(first, last);
  for (const TweenKey& key : keys) {
    if (const auto* settings = NumberSettings(*key.parameter)) {
      AddNumberPoint(curve, key.tick, key.parameter->RawProperty(kValue).AsDouble(), *settings);
    }
  }
  const double y = curve.Evaluate(x);
  if (type == CQvVukVariant::vtInteger) {
    value = CQvVukVariant(ZVKTruncateToInt(y));
  } else if (type == CQvVukVariant::vtFloat) {
    value = CQvVukVariant(NarrowToFloat(y));
  } else {
    value = CQvVukVariant(y);
  }
  return true;
}

bool TweenPath(const std::vector<TweenKey>& keys, double x, CQvVukVariant& value) {
  ZVKQvKeyFrameList list(kListPlateauThreshold, kListCoincidenceTolerance);
  for (const TweenKey& key : keys) {
    if (const auto* settings = PathSettings(*key.parameter)) {
      const double* point = key.parameter->RawProperty(kValue).As3dPoint();
      AddPathKey(list, key.tick, point[0], point[1], point[2], *settings);
    }
  }
  const XG_3dPoint point = list.Evaluate3dPoint(x);
  value = CQvVukVariant(XG_3dVector(point.x, point.y, point.z));
  return true;
}

// Red, green and blue travel along a path in colour space; alpha changes
// linearly between keys.
bool TweenColor(const std::vector<TweenKey>& keys, double first, double last, double x,
                CQvVukVariant& value) {
  ZVKQvKeyFrameList list(kListPlateauThreshold, kListCoincidenceTolerance);
  CZVKQv2dHermiteInterpolator alpha = UnboundedCurve(first, last);
  for (const TweenKey& key : keys) {
    if (const auto* settings = PathSettings(*key.parameter)) {
      const double* rgba = key.parameter->RawProperty(kValue).As4dPoint();
      AddPathKey(list, key.tick, rgba[0], rgba[1], rgba[2], *settings);
      AddLinearPoint(alpha, key.tick, rgba[3]);
    }
  }
  const XG_3dPoint rgb = list.Evaluate3dPoint(x);
  value = CQvVukVariant(CQvVukColor(NarrowToFloat(rgb.x), NarrowToFloat(rgb.y),
                                    NarrowToFloat(rgb.z), NarrowToFloat(alpha.Evaluate(x))));
  return true;
}

// The spherical camera location moves on its sphere about the origin: radius
// and polar angle tweened as numbers, the azimuth the shorter way round.
bool TweenSpherical(const std::vector<TweenKey>& keys, double first, double last, double x,
                    CQvVukVariant& value) {
  CZVKQv2dHermiteInterpolator radius(first, last, 0.0, CZVKQv2dHermiteInterpolator::kUnboundedMax);
  CZVKQv2dHermiteInterpolator polar(first, last, 0.0, XG_PI);
  CZVKQvAngleInterpolator azimuth(2.0 * XG_PI, first, last);
  for (const TweenKey& key : keys) {
    double r = 0.0, theta = 0.0, phi = 0.0;
    const double* point = key.parameter->RawProperty(kValue).As3dPoint();
    CartesianToSpherical(XG_3dPoint(point[0], point[1], point[2]), r, theta, phi);
    const auto* settings =
        dynamic_cast<const CMarloKeyframeParameterRealNumberTweening*>(key.parameter->Tweening());
    if (settings != nullptr) {
      AddNumberPoint(radius, key.tick, r, *settings);
      AddNumberPoint(polar, key.tick, theta, *settings);
      AddNumberPoint(azimuth, key.tick, phi, *settings);
      continue;
    }
    const double coordinates[] = {r, theta, phi};
    CZVKQvHermiteInterpolator* curves[] = {&radius, &polar, &azimuth};
    for (int i = 0; i < 3; ++i) {
      IZVKQvHermiteTangentGenerator* incoming = nullptr;
      IZVKQvHermiteTangentGenerator* outgoing = nullptr;
      MakeCardinalTangentGenerators(&incoming, &outgoing);
      curves[i]->AddPoint(key.tick, coordinates[i], incoming, outgoing, 0.0, 0.0, true,
                          kValuePlateauThreshold);
    }
  }
  const XG_3dPoint point =
      SphericalToCartesian(radius.Evaluate(x), polar.Evaluate(x), azimuth.Evaluate(x));
  value = CQvVukVariant(XG_3dVector(point.x, point.y, point.z));
  return true;
}

// Local-time conversions of the time tweening. Each fails where the C runtime
// cannot convert, and a time before 1970 counts as such a failure.
bool LocalDateAndTime(std::int64_t seconds, std::tm& local) {
  if (seconds < 0) return false;
  const std::time_t time = static_cast<std::time_t>(seconds);
  return localtime_r(&time, &local) != nullptr;
}

// The local time of a date and time of day, daylight saving left to the C
// runtime; fields out of their range roll over into the next ones.
bool MakeLocalTime(int year, int month, int day, int hour, int minute, int second,
                   std::int64_t& seconds) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  const std::time_t time = std::mktime(&local);
  if (time == static_cast<std::time_t>(-1)) return false;
  seconds = time;
  return true;
}

// A time is tweened as a day count from 1980-01-01 and an hour count from that
// day's midnight, so that the date and the time of day move on their own.
bool TweenTime(const std::vector<TweenKey>& keys, double first, double last, double x,
               CQvVukVariant& value) {
  std::int64_t base = 0;
  if (!MakeLocalTime(1980, 1, 1, 0, 0, 0, base)) return false;
  CZVKQv2dHermiteInterpolator days = UnboundedCurve(first, last);
  CZVKQv2dHermiteInterpolator hours = UnboundedCurve(first, last);
  bool havePrevious = false;
  double previousHours = 0.0;
  for (const TweenKey& key : keys) {
    std::tm local{};
    std::int64_t midnight = 0, clock = 0;
    if (!LocalDateAndTime(key.parameter->RawProperty(kValue).AsTime(), local) ||
        !MakeLocalTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0, midnight) ||
        !MakeLocalTime(1980, 1, 1, local.tm_hour, local.tm_min, local.tm_sec, clock)) {
      return false;
    }
    // Rounded: a midnight in summer time lies an hour short of whole days
    // after a base in winter time, and truncation would lose that day.
    const std::int64_t wholeHours = (midnight - base) / 3600;
    double keyDays = std::round(static_cast<double>(wholeHours) / 24.0);
    double keyHours = static_cast<double>(clock - base) / 3600.0;
    // A time of day that runs past midnight keeps rising, past as many
    // midnights as the keys so far have crossed; its day count steps back by
    // the same days, so that the key still stands for its own time.
    if (havePrevious && previousHours > keyHours) {
      const double crossed = std::ceil((previousHours - keyHours) / 24.0);
      keyHours += 24.0 * crossed;
      keyDays -= crossed;
    }
    havePrevious = true;
    previousHours = keyHours;
    if (const auto* settings = NumberSettings(*key.parameter)) {
      AddNumberPoint(days, key.tick, keyDays, *settings);
      AddNumberPoint(hours, key.tick, keyHours, *settings);
    }
  }

  double d = days.Evaluate(x);
  double h = hours.Evaluate(x);
  if (!std::isfinite(d) || !std::isfinite(h)) return false;
  const int carried = ZVKTruncateToInt(h / 24.0);
  d += carried;
  h -= 24.0 * carried;
  const int hour = ZVKTruncateToInt(h);
  const double minutes = (h - hour) * 60.0;
  const int minute = ZVKTruncateToInt(minutes);
  const int second = ZVKTruncateToInt((minutes - minute) * 60.0);
  // Whole days down, also before 1980; the date is counted on the calendar,
  // since adding whole days of seconds to the base can land on the day before
  // where summer time differs from the base's.
  const int day = ZVKTruncateToInt(std::floor(d));
  if (day == INT_MAX) return false;
  std::int64_t seconds = 0;
  if (!MakeLocalTime(1980, 1, 1 + day, hour, minute, second, seconds) || seconds < 0) return false;
  CQvVukVariant result;
  result.SetTime(seconds);
  value = result;
  return true;
}

}  // namespace

bool CMarloKeyframes::TweenedValueAndWeighting(double x, const GUID& propertyId,
                                               CQvVukVariant& value, double& weighting) {
  XG_SimpleArray<IMarloKeyframe*> keyframes;
  KeyframeList(propertyId, keyframes, true);
  if (keyframes.Count() == 0) return false;

  if (keyframes.Count() == 1) {
    const CMarloKeyframeParameter* parameter = ParameterOf(keyframes[0], propertyId);
    if (parameter == nullptr) return false;
    StoredValueAndWeighting(*parameter, value, weighting);
    return true;
  }

  // At a key its stored value counts. The test is one-sided: just above a key
  // is the key, just below it is tweened.
  if (IsWholeTick(x)) {
    if (const CMarloKeyframeParameter* parameter =
            ParameterOf(Keyframe(ZVKTruncateToInt(x)), propertyId)) {
      StoredValueAndWeighting(*parameter, value, weighting);
      return true;
    }
  }

  const double first = keyframes[0]->Tick();
  const double last = keyframes[keyframes.Count() - 1]->Tick();
  std::vector<TweenKey> keys;
  keys.reserve(keyframes.Count());
  for (int i = 0; i < keyframes.Count(); ++i) {
    if (CMarloKeyframeParameter* parameter = ParameterOf(keyframes[i], propertyId)) {
      keys.push_back({static_cast<double>(keyframes[i]->Tick()), parameter});
    }
  }

  const CQvVukVariant::Types type = Marlo2SDK::CMarloAnimatableProperty(propertyId).ValueType();

  // Steps: the last key at or before the tick, with its own weighting.
  if (type == CQvVukVariant::vtBool || type == CQvVukVariant::vtUuid) {
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
      // Written as "not at or before", so that a NaN tick finds no key.
      if (!(key->tick <= x)) continue;
      const CZVKVariant& stored = key->parameter->RawProperty(kValue);
      value = type == CQvVukVariant::vtBool ? CQvVukVariant(stored.AsBool())
                                            : CQvVukVariant(stored.AsUuid());
      weighting = KeyWeighting(*key->parameter);
      return true;
    }
    return false;
  }

  CQvVukVariant tweened;
  bool done = false;
  switch (type) {
    case CQvVukVariant::vtInteger:
    case CQvVukVariant::vtFloat:
    case CQvVukVariant::vtDouble:
      done = TweenNumber(keys, first, last, x, type, tweened);
      break;
    case CQvVukVariant::vtVector3d:
      done = propertyId == Marlo2SDK::MarloPropertyIds::SphericalCameraLocation
                 ? TweenSpherical(keys, first, last, x, tweened)
                 : TweenPath(keys, x, tweened);
      break;
    case CQvVukVariant::vtColor:
      done = TweenColor(keys, first, last, x, tweened);
      break;
    case CQvVukVariant::vtTime:
      done = TweenTime(keys, first, last, x, tweened);
      break;
    default:
      return false;
  }
  if (!done) return false;

  // With linear generators on both sides the weighting runs straight from key
  // to key and stays level beyond the first and the last.
  CZVKQv2dHermiteInterpolator weightings = UnboundedCurve(first, last);
  for (const TweenKey& key : keys)
    AddLinearPoint(weightings, key.tick, KeyWeighting(*key.parameter));
  value = tweened;
  weighting = weightings.Evaluate(x);
  return true;
}

CQvVukVariant CMarloKeyframes::TweenedValue(double tick, const GUID& propertyId) {
  CQvVukVariant value;
  double weighting = 0.0;
  if (!TweenedValueAndWeighting(tick, propertyId, value, weighting)) return CQvVukVariant();
  return value;
}
