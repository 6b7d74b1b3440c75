// The value of a property between keyframes: curves built from the keys and
// their tweening settings, by the value's type, compiled once and kept while
// nothing they were built from changes.

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <type_traits>
#include <vector>

#include "keyframes/CMarloKeyframesTweening.h"

#include "CMarloAnimatableProperty.h"
#include "CMarloApp.h"
#include "CQvVukColor.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "CZVKQv2dHermiteInterpolator.h"
#include "CZVKQvAngleInterpolator.h"
#include "CZVK_XMLNode.h"
#include "IMarloAppSettings.h"
#include "XG_2dVector.h"
#include "XG_3dVector.h"
#include "XG_4dPoint.h"
#include "XG_Math.h"
#include "ZVKHelpers.h"
#include "ZVKQvKeyFrameList.h"
#include "base/MarloMotionMath.h"
#include "base/MarloStoredNames.h"
#include "base/MarloValueConversions.h"
#include "keyframes/CMarloKeyframe.h"
#include "keyframes/CMarloKeyframeParameter.h"
#include "keyframes/CMarloKeyframeParameterTweening.h"
#include "keyframes/CMarloKeyframes.h"
#include "shared/MarloXformUtilities.h"

using namespace MarloStoredNames;

namespace {

using Marlo2SDK::IMarloKeyframeParameter3DPointTweening;
using Marlo2SDK::IMarloKeyframeParameterRealNumberTweening;

// Curve thresholds: the weighting and alpha curves plateau coarsely, values
// finely; the key-frame lists take their own pair (see the header).
constexpr double kWeightingPlateauThreshold = 0.1;
constexpr double kValuePlateauThreshold = 1e-10;

// A key of K that holds a parameter of the property.
struct TweenKey {
  double tick;
  // The parameter, kept by its keyframe or made for the compile alone.
  CMarloKeyframeParameter* parameter;
  std::unique_ptr<CMarloKeyframeParameter> ownParameter;
  // The stored "value" attribute, null where there is none (the XML stays
  // as it is while curves are compiled), and the weighting, read once.
  const CZVK_XMLProperty* attribute;
  double weighting;
  // The key's tweening settings, read when first needed through a handle
  // kept by the parameter or made for the compile alone.
  mutable bool settingsRead = false;
  mutable Marlo2SDK::IMarloKeyframeParameterTweening* settings = nullptr;
  mutable std::unique_ptr<CMarloUserDataXmlImpl> scratch;

  Marlo2SDK::IMarloKeyframeParameterTweening* Settings() const {
    if (!settingsRead) {
      settings = parameter->TweeningToRead(scratch);
      settingsRead = true;
    }
    return settings;
  }
  // The stored value as a variant; made on first ask and then kept by the
  // attribute, so the numbers below are read without it where they can be.
  const CZVKVariant& Value() const {
    return attribute != nullptr ? attribute->GetValue() : NullVariant();
  }
  // What Value().AsDouble() gives.
  double Number() const {
    return attribute != nullptr ? attribute->AsDouble() : NullVariant().AsDouble();
  }
};

// The key's attribute of that name, or null.
const CZVK_XMLProperty* KeyAttribute(const CMarloKeyframeParameter& parameter,
                                     const wchar_t* name) {
  const CZVK_XMLNode* element = parameter.ChildNode(0);
  return element != nullptr ? element->GetNamedProperty(name) : nullptr;
}

double KeyWeighting(const CMarloKeyframeParameter& parameter) {
  const CZVK_XMLProperty* stored = KeyAttribute(parameter, kWeighting);
  // A type known without the variant is never null.
  if (stored == nullptr ||
      (stored->KnownType() == ZVKVariantType::Null && stored->GetValue().IsNull())) {
    return parameter.Weighting();
  }
  return stored->AsDouble();
}

// The key's stored value as the list hands it out: a double read straight
// from the attribute, so that compiling adds no variant to the tree.
void KeyValue(const TweenKey& key, CQvVukVariant& value) {
  if (key.attribute != nullptr && key.attribute->KnownType() == ZVKVariantType::Double) {
    value.SetValue(key.attribute->AsDouble());
  } else {
    ConvertZvkVariantToVukVariant(key.Value(), value);
  }
}

// Whether the parameter reads an element held under the id in a keyframe of
// the list's element, or none. A parameter made for the compile is bound to
// an element found by the id; a kept handle keeps the one it was bound to.
bool ReadsItsParameter(const CMarloKeyframeParameter& parameter, bool kept, const GUID& id,
                       const CZVK_XMLNode* keyframes) {
  const CZVK_XMLNode* element = parameter.ChildNode(0);
  if (element == nullptr) return true;
  const CZVK_XMLNode* keyframe = element->GetParent();
  if (keyframe == nullptr || keyframe->GetParent() != keyframes) return false;
  if (!kept) return true;
  // Asked for every key of every compile: a query made once.
  static const ZVKXmlNameQuery typeName(kType);
  const CZVK_XMLProperty* type = element->GetNamedProperty(typeName);
  return type != nullptr && type->AsUuid() == id;
}

// A float out of a double; out-of-range values saturate rather than overflow.
float NarrowToFloat(double value) {
  return static_cast<float>(
      std::clamp(value, static_cast<double>(-FLT_MAX), static_cast<double>(FLT_MAX)));
}

std::unique_ptr<CZVKQv2dHermiteInterpolator> UnboundedCurve(double first, double last) {
  return std::make_unique<CZVKQv2dHermiteInterpolator>(first, last,
                                                       CZVKQv2dHermiteInterpolator::kUnboundedMin,
                                                       CZVKQv2dHermiteInterpolator::kUnboundedMax);
}

int AddLinearPoint(CZVKQvHermiteInterpolator& curve, double tick, double y) {
  return curve.AddPoint(tick, y, new CZVKQvLinearHermiteTangentGenerator,
                        new CZVKQvLinearHermiteTangentGenerator, 0.0, 0.0, false,
                        kWeightingPlateauThreshold);
}

// A value point of a key tweened as a number, with the key's own generators,
// ease and plateau flag.
int AddNumberPoint(CZVKQvHermiteInterpolator& curve, double tick, double y,
                   const IMarloKeyframeParameterRealNumberTweening& settings) {
  const NumberKeyTweening key = NumberKeyTweeningOf(settings);
  return curve.AddPoint(tick, y, key.incoming, key.outgoing, key.easeIn, key.easeOut, key.plateau,
                        kValuePlateauThreshold);
}

// A key of a list tweened along a path.
void AddPathKey(ZVKQvKeyFrameList& list, double tick, double x, double y, double z,
                const PathKeyTweening& key) {
  list.AddKey(tick, x, y, z, key.travelIncoming, key.travelOutgoing, key.pathIncoming,
              key.pathOutgoing, key.easeIn, key.easeOut, key.plateau);
}

void AddPathKey(ZVKQvKeyFrameList& list, double tick, double x, double y, double z,
                const IMarloKeyframeParameter3DPointTweening& settings) {
  AddPathKey(list, tick, x, y, z, PathKeyTweeningOf(settings));
}

void AddPathKey(ZVKQvKeyFrameList& list, double tick, double x, double y, double z,
                const PathKeySettings& settings) {
  AddPathKey(list, tick, x, y, z, PathKeyTweeningOf(settings));
}

const IMarloKeyframeParameterRealNumberTweening* NumberSettings(const TweenKey& key) {
  return dynamic_cast<const IMarloKeyframeParameterRealNumberTweening*>(key.Settings());
}

const IMarloKeyframeParameter3DPointTweening* PathSettings(const TweenKey& key) {
  return dynamic_cast<const IMarloKeyframeParameter3DPointTweening*>(key.Settings());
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
// day's midnight, so that the date and the time of day move on their own. The
// curves of the days and the hours; false where a key's time cannot be read
// as a local date.
bool BuildTimeCurves(const std::vector<TweenKey>& keys, double first, double last,
                     std::unique_ptr<CZVKQv2dHermiteInterpolator>& days,
                     std::unique_ptr<CZVKQv2dHermiteInterpolator>& hours) {
  std::int64_t base = 0;
  if (!MakeLocalTime(1980, 1, 1, 0, 0, 0, base)) return false;
  days = UnboundedCurve(first, last);
  hours = UnboundedCurve(first, last);
  bool havePrevious = false;
  double previousHours = 0.0;
  for (const TweenKey& key : keys) {
    std::tm local{};
    std::int64_t midnight = 0, clock = 0;
    if (!LocalDateAndTime(key.Value().AsTime(), local) ||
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
    if (const auto* settings = NumberSettings(key)) {
      AddNumberPoint(*days, key.tick, keyDays, *settings);
      AddNumberPoint(*hours, key.tick, keyHours, *settings);
    }
  }
  return true;
}

// The time at which the day and hour curves stand at x.
bool TimeAt(CZVKQv2dHermiteInterpolator& days, CZVKQv2dHermiteInterpolator& hours, double x,
            CQvVukVariant& value) {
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
  value.SetTime(seconds);
  return true;
}

// The value type of a property that is not built in, as the render kit has
// it registered now.
CQvVukVariant::Types RegisteredValueType(const GUID& id) {
  const CQvVukRegisteredProperty* registered = QvVukRegisteredPropertiesManager().FindProperty(id);
  return registered != nullptr ? registered->ValueType() : CQvVukVariant::vtNull;
}

int DefaultTangentKind() { return Marlo2SDK::MarloApp().AppSettings()->TweenTangentType(); }

std::uint64_t g_compilations = 0;

// Properties a list keeps compiled curves for; the least recently asked goes
// first beyond that.
constexpr std::size_t kKeptProperties = 64;

}  // namespace

// CMarloFlatCurve

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The y cubic (t^3, t^2, t, 1) of a segment from y0 to y1 with the y
// tangents m0 and m1, as the interpolator builds its segments.
inline void HermiteYCubic(double y0, double y1, double m0, double m1, double c[4]) {
  c[0] = 2.0 * (y0 - y1) + m0 + m1;
  c[1] = 3.0 * (y1 - y0) - 2.0 * m0 - m1;
  c[2] = m0;
  c[3] = y0;
}

}  // namespace

bool CMarloFlatCurve::CompactSegment(const CZVKQv2dHermiteCurveSegment& segment, double x0,
                                     double y0, double x1, double y1, double& m0, double& m1) {
  const double* cx = segment.m_cubic[0];
  const double* cy = segment.m_cubic[1];
  // x(t) the straight line between the points, whose reciprocal extent the
  // answer works out as the interpolator keeps it.
  if (cx[0] != 0.0 || cx[1] != 0.0) return false;
  if (!SameBits(ZVKQvHermite::CubicValue(cx, 0.0), x0) ||
      !SameBits(ZVKQvHermite::CubicValue(cx, 1.0), x1) || !(x1 != x0)) {
    return false;
  }
  const double reciprocal = 1.0 / (x1 - x0);
  if (!std::isfinite(reciprocal) || reciprocal == 0.0) return false;
  // The start tangent is the t coefficient itself; the end one is worked
  // back from the t^3 or the t^2 coefficient, which rounding may leave a
  // unit in the last place off. Kept only where the blend gives every
  // coefficient again to the bit.
  m0 = cy[2];
  const double candidates[] = {cy[0] - (2.0 * (y0 - y1) + m0),
                               (3.0 * (y1 - y0) - 2.0 * m0) - cy[1]};
  const double infinity = std::numeric_limits<double>::infinity();
  for (double candidate : candidates) {
    for (double m :
         {candidate, std::nextafter(candidate, infinity), std::nextafter(candidate, -infinity)}) {
      double c[4];
      HermiteYCubic(y0, y1, m0, m, c);
      if (std::memcmp(c, cy, sizeof c) == 0) {
        m1 = m;
        return true;
      }
    }
  }
  return false;
}

bool CMarloFlatCurve::Take(CZVKQv2dHermiteInterpolator& curve, const std::vector<int>& ids,
                           const std::vector<double>& ys) {
  *this = CMarloFlatCurve();
  // The points as added, where the curve put them (an x already taken moves).
  std::vector<std::pair<double, double>> points;
  points.reserve(ids.size() + 2);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] < 0) continue;
    const double x = curve.PointPosition(ids[i]).x;
    if (!std::isfinite(x)) return false;
    points.emplace_back(x, ys[i]);
  }
  if (points.empty()) return curve.PointCount() == 0;
  curve.Evaluate(curve.XMin());  // builds it
  std::sort(points.begin(), points.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // The curve pads the domain's ends with the nearest point's value.
  if (points.front().first != curve.XMin())
    points.insert(points.begin(), {curve.XMin(), points.front().second});
  if (points.back().first != curve.XMax()) points.emplace_back(curve.XMax(), points.back().second);
  const int n = static_cast<int>(points.size());
  // Every point must be the one the curve has there: at distinct x, each
  // segment starting at its point.
  if (n != curve.PointCount() || curve.SegmentCount() != n - 1) return false;
  for (int i = 0; i < n; ++i) {
    if (i > 0 && !(points[i - 1].first < points[i].first)) return false;
    if (i + 1 < n && curve.Segment(i).m_cubic[0][3] != points[i].first) return false;
  }
  m_count = n;
  m_level = curve.IsLevel();

  std::vector<double> compact(static_cast<std::size_t>(n) * kCompactStride, 0.0);
  bool fits = true;
  for (int i = 0; i < n && fits; ++i) {
    double* at = compact.data() + static_cast<std::size_t>(i) * kCompactStride;
    at[0] = points[i].first;
    at[1] = points[i].second;
    if (i + 1 < n) {
      fits = CompactSegment(curve.Segment(i), points[i].first, points[i].second,
                            points[i + 1].first, points[i + 1].second, at[2], at[3]);
    }
  }
  if (fits) {
    // Keys evenly apart share the reciprocal of their segments' extent.
    m_reciprocal = 1.0 / (points[1].first - points[0].first);
    for (int i = 1; i + 1 < n; ++i) {
      if (!SameBits(1.0 / (points[i + 1].first - points[i].first), m_reciprocal)) {
        m_reciprocal = 0.0;
        break;
      }
    }
    m_compact = true;
    m_stride = kCompactStride;
    m_yOffset = 1;
    m_points = std::move(compact);
    return true;
  }
  compact = std::vector<double>();

  m_stride = 1;
  m_yOffset = n;
  m_points.resize(2 * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    m_points[i] = points[i].first;
    m_points[n + i] = points[i].second;
  }
  m_spans.resize(n - 1);
  for (int i = 0; i + 1 < n; ++i) {
    const CZVKQv2dHermiteCurveSegment& segment = curve.Segment(i);
    const double* cx = segment.m_cubic[0];
    Span& span = m_spans[i];
    span.xa = ZVKQvHermite::CubicValue(cx, 0.0);
    span.xb = ZVKQvHermite::CubicValue(cx, 1.0);
    span.reciprocal = 0.0;
    // A straight x(t) between different x: the linear step multiplies by
    // the reciprocal of the extent where a double can hold it.
    if (cx[0] == 0.0 && cx[1] == 0.0 && span.xb != span.xa) {
      const double reciprocal = 1.0 / (span.xb - span.xa);
      if (std::isfinite(reciprocal) && reciprocal != 0.0) span.reciprocal = reciprocal;
    }
    span.curved = -1;
    if (span.reciprocal == 0.0) {
      span.curved = static_cast<int>(m_curved.size());
      Curved curved;
      std::copy(cx, cx + 4, curved.x);
      curved.inverse = ZVKQvHermite::XInverse::Of(cx);
      m_curved.push_back(curved);
    }
    std::copy(segment.m_cubic[1], segment.m_cubic[1] + 4, span.y);
  }
  m_curved.shrink_to_fit();
  return true;
}

template <int kStride>
int CMarloFlatCurve::SearchSegmentOf(const double* p, int count, double x) {
  // Halving without jumps (the side x lies on is unpredictable), fetching
  // both next middles ahead.
  int lo = 0;
  for (int length = count; length > 1;) {
    const int half = length / 2;
    __builtin_prefetch(p + (lo + half / 2) * kStride);
    __builtin_prefetch(p + (lo + half + half / 2) * kStride);
    lo = p[(lo + half) * kStride] <= x ? lo + half : lo;
    length -= half;
  }
  return lo;
}

int CMarloFlatCurve::PointAt(double x) const {
  if (m_compact) return CompactPointAt(m_points.data(), m_count, m_hint, x);
  // Whole ticks come in tick order too: the search starts where the last
  // answer's did, and the curve's ends are read only when x lies elsewhere.
  int lo = NearSegmentOf<1>(m_points.data(), m_count, m_hint, x);
  if (lo < 0) {
    if (m_count == 0 || !(x >= PointX(0) && x <= PointX(m_count - 1))) return -1;
    if (x == PointX(m_count - 1)) return m_count - 1;
    lo = SearchSegmentOf<1>(m_points.data(), m_count, x);
  }
  return PointX(lo) == x ? lo : -1;
}

int CMarloFlatCurve::CompactPointAt(const double* p, int count, int hint, double x) {
  constexpr int s = kCompactStride;
  // As PointAt above.
  int lo = NearSegmentOf<s>(p, count, hint, x);
  if (lo < 0) {
    if (count == 0 || !(x >= p[0] && x <= p[(count - 1) * s])) return -1;
    if (x == p[(count - 1) * s]) return count - 1;
    lo = SearchSegmentOf<s>(p, count, x);
  }
  return p[lo * s] == x ? lo : -1;
}

double CMarloFlatCurve::ValueAt(double x) {
  if (m_count == 0) return 0.0;
  if (x != x) return std::numeric_limits<double>::quiet_NaN();
  const double* xs = m_points.data();
  if (m_compact) {
    return m_level ? xs[1] : CompactValue(xs, m_count, m_hint, m_reciprocal, x);
  }
  const double* ys = xs + m_count;
  if (m_level) return ys[0];
  // The ends are read only when x lies beyond the last answer's segments.
  int lo = NearSegmentOf<1>(xs, m_count, m_hint, x);
  if (lo < 0) {
    if (x <= xs[0]) return ys[0];
    const int last = m_count - 1;
    if (x >= xs[last]) return ys[last];
    lo = SearchSegmentOf<1>(xs, m_count, x);
  }
  m_hint = lo;
  if (xs[lo] == x) return ys[lo];
  const Span& span = m_spans[lo];
  double t;
  if (span.curved < 0) {
    t = (std::max(span.xa, std::min(x, span.xb)) - span.xa) * span.reciprocal;
  } else {
    const Curved& curved = m_curved[span.curved];
    t = curved.inverse.ParameterAt(curved.x, x);
  }
  // As the interpolator answers, to the bit.
  return ZVKQvHermite::CubicValueByPowers(span.y, t);
}

[[gnu::always_inline]] inline double CMarloFlatCurve::CompactValue(const double* p, int count,
                                                                   int& hint, double reciprocal,
                                                                   double x) {
  constexpr int s = kCompactStride;
  // The ends are read only when x lies beyond the last answer's segments.
  int lo = NearSegmentOf<s>(p, count, hint, x);
  if (lo < 0) {
    const int last = count - 1;
    if (x <= p[0]) return p[1];
    if (x >= p[last * s]) return p[last * s + 1];
    lo = SearchSegmentOf<s>(p, count, x);
  }
  hint = lo;
  const double* at = p + lo * s;
  if (at[0] == x) return at[1];
  const double xa = at[0], xb = at[s];
  const double r = reciprocal != 0.0 ? reciprocal : 1.0 / (xb - xa);
  const double t = (std::max(xa, std::min(x, xb)) - xa) * r;
  double y[4];
  HermiteYCubic(at[1], at[s + 1], at[2], at[3], y);
  return ZVKQvHermite::CubicValueByPowers(y, t);
}

void CMarloFlatCurve::FetchAheadCurve() const {
  ZVKQvHermite::FetchLine(this);
  if (!m_compact) ZVKQvHermite::FetchLine(&m_spans);
}

void CMarloFlatCurve::FetchAheadSegment() const {
  if (m_hint + 1 >= m_count) return;
  const double* at = m_points.data() + m_hint * m_stride;
  ZVKQvHermite::FetchLine(at);
  if (m_compact) {
    // The segment's two points, and the next segment's end.
    ZVKQvHermite::FetchLine(at + 2 * kCompactStride - 1);
    if (m_hint + 2 < m_count) ZVKQvHermite::FetchLine(at + 3 * kCompactStride - 1);
    return;
  }
  ZVKQvHermite::FetchLine(m_spans.data() + m_hint);
  ZVKQvHermite::FetchLine(m_spans.data() + m_hint + 1);
}

void CMarloFlatCurve::AheadSpans(CMarloAheadSpans& spans) const {
  if (m_level || m_count < 2) return;
  CMarloAheadSpans own;
  SetAheadSpans(own);
  for (int i = 0; i < own.count; ++i) spans.Add(own.at[i], own.bytes[i]);
}

// CMarloFlatPath

bool CMarloFlatPath::Take(ZVKQvKeyFrameList& list) {
  *this = CMarloFlatPath();
  list.Build();
  CZVKQv3dHermiteInterpolator* path = list.Path();
  CZVKQv2dHermiteInterpolator* travel = list.TravelCurve();
  if (path == nullptr || travel == nullptr) return false;
  const int n = path->SegmentCount();
  if (n < 1) return false;
  // The list adds a travel point per key, numbered as added; the curve
  // checks them against its segments.
  std::vector<int> ids(static_cast<std::size_t>(travel->PointCount()));
  std::vector<double> ys(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    ids[i] = static_cast<int>(i);
    ys[i] = travel->PointPosition(ids[i]).y;
  }
  if (!m_travel.Take(*travel, ids, ys)) {
    *this = CMarloFlatPath();
    return false;
  }
  m_segments = path->Segments();
  m_startTime = list.StartTime();
  m_endTime = list.EndTime();
  m_totalLength = list.TotalLength();
  if (!SameBits(m_totalLength, m_segments.TotalLength())) {
    *this = CMarloFlatPath();
    return false;
  }
  return true;
}

XG_3dPoint CMarloFlatPath::PointAt(double time) {
  // The distance travelled, as the list's Evaluate.
  if (time < m_startTime) time = m_startTime;
  double distance = m_travel.ValueAt(std::min(time, m_endTime));
  if (distance < 0.0) distance = 0.0;
  return m_segments.PointAtLength(std::min(distance, m_totalLength));
}

void CMarloFlatPath::AheadSpans(CMarloAheadSpans& spans) const {
  spans.Add(this, sizeof *this);
  m_travel.AheadSpans(spans);
  const void* at[2];
  std::size_t bytes[2];
  const int ranges = m_segments.HintedRanges(at, bytes);
  for (int i = 0; i < ranges; ++i) spans.Add(at[i], bytes[i]);
}

// CMarloCompiledTween::KeyValues

namespace {

// The plain types a key's value is kept as bytes of, with their sizes.
std::size_t PlainSize(CQvVukVariant::Types type) {
  switch (type) {
    case CQvVukVariant::vtNull:
      return 0;
    case CQvVukVariant::vtBool:
      return sizeof(bool);
    case CQvVukVariant::vtInteger:
      return sizeof(int);
    case CQvVukVariant::vtFloat:
      return sizeof(float);
    case CQvVukVariant::vtDouble:
      return sizeof(double);
    case CQvVukVariant::vtColor:
      return sizeof(CQvVukColor);
    case CQvVukVariant::vtVector2d:
      return sizeof(XG_2dVector);
    case CQvVukVariant::vtVector3d:
      return sizeof(XG_3dVector);
    case CQvVukVariant::vtUuid:
      return sizeof(GUID);
    case CQvVukVariant::vtTime:
      return sizeof(std::int64_t);
    case CQvVukVariant::vtPoint4d:
      return sizeof(XG_4dPoint);
    default:
      return SIZE_MAX;
  }
}

template <class T>
void PutBytes(const T& value, std::uint64_t* words) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(words, &value, sizeof value);
}

template <class T>
T GetBytes(const std::uint64_t* words) {
  static_assert(std::is_trivially_copyable_v<T>);
  // Trivially copyable, so its bytes are the whole of it (default-made first
  // where it has a constructor of its own).
  T value{};
  std::memcpy(static_cast<void*>(&value), words, sizeof value);
  return value;
}

}  // namespace

void CMarloCompiledTween::KeyValues::Keep(const std::vector<CQvVukVariant>& values) {
  bool plain = !values.empty();
  for (const CQvVukVariant& value : values) {
    plain = plain && value.Type() == values[0].Type() && !value.Varies() &&
            PlainSize(value.Type()) != SIZE_MAX;
  }
  if (!plain) {
    variants = values;
    return;
  }
  type = values[0].Type();
  words = static_cast<int>((PlainSize(type) + 7) / 8);
  bytes.assign(values.size() * words, 0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::uint64_t* at = bytes.data() + i * words;
    const CQvVukVariant& value = values[i];
    switch (type) {
      case CQvVukVariant::vtBool:
        PutBytes(value.AsBool(), at);
        break;
      case CQvVukVariant::vtInteger:
        PutBytes(value.AsInteger(), at);
        break;
      case CQvVukVariant::vtFloat:
        PutBytes(value.AsFloat(), at);
        break;
      case CQvVukVariant::vtDouble:
        PutBytes(value.AsDouble(), at);
        break;
      case CQvVukVariant::vtColor:
        PutBytes(value.AsVukColor(), at);
        break;
      case CQvVukVariant::vtVector2d:
        PutBytes(value.AsVector2d(), at);
        break;
      case CQvVukVariant::vtVector3d:
        PutBytes(value.AsVector3d(), at);
        break;
      case CQvVukVariant::vtUuid:
        PutBytes(value.AsUuid(), at);
        break;
      case CQvVukVariant::vtTime:
        PutBytes(value.AsTime(), at);
        break;
      case CQvVukVariant::vtPoint4d:
        PutBytes(value.AsPoint4d(), at);
        break;
      default:
        break;
    }
  }
}

void CMarloCompiledTween::KeyValues::Get(std::size_t i, CQvVukVariant& value) const {
  if (!variants.empty()) {
    value = variants[i];
    return;
  }
  const std::uint64_t* at = bytes.data() + i * words;
  switch (type) {
    case CQvVukVariant::vtBool:
      value.SetValue(GetBytes<bool>(at));
      break;
    case CQvVukVariant::vtInteger:
      value.SetValue(GetBytes<int>(at));
      break;
    case CQvVukVariant::vtFloat:
      value.SetValue(GetBytes<float>(at));
      break;
    case CQvVukVariant::vtDouble:
      value.SetValue(GetBytes<double>(at));
      break;
    case CQvVukVariant::vtColor:
      value.SetValue(GetBytes<CQvVukColor>(at));
      break;
    case CQvVukVariant::vtVector2d:
      value.SetValue(GetBytes<XG_2dVector>(at));
      break;
    case CQvVukVariant::vtVector3d:
      value.SetValue(GetBytes<XG_3dVector>(at));
      break;
    case CQvVukVariant::vtUuid:
      value.SetValue(GetBytes<GUID>(at));
      break;
    case CQvVukVariant::vtTime:
      value.SetTime(GetBytes<std::int64_t>(at));
      break;
    case CQvVukVariant::vtPoint4d:
      value.SetValue(GetBytes<XG_4dPoint>(at));
      break;
    default:
      value.SetNull();
  }
}

// CMarloCompiledTween

CMarloCompiledTween::~CMarloCompiledTween() = default;

std::unique_ptr<CMarloCompiledTween> CMarloCompiledTween::Compile(
    CMarloKeyframes& list, const GUID& propertyId, const CMarloCompiledTween* previous) {
  std::unique_ptr<CMarloCompiledTween> tween = Build(list, propertyId, previous);
  tween->ShareWithCurve();
  return tween;
}

void CMarloCompiledTween::ShareWithCurve() {
  m_aheadValueAlone = m_kind == Kind::Number && m_curves[0] == nullptr &&
                      m_value.PointCount() > 1 && !m_value.Level() && m_levelWeighting;
  if (m_weightings.size() > 1 &&
      std::all_of(m_weightings.begin(), m_weightings.end(),
                  [this](double w) { return SameBits(w, m_weightings[0]); })) {
    // A vector of its own: assigning in place would keep the room of every key.
    m_weightings = std::vector<double>{m_weightings[0]};
    m_oneWeighting = true;
  }
  if (m_kind != Kind::Number || m_curves[0] != nullptr) return;
  const int count = m_value.PointCount();
  if (count == 0 || static_cast<std::size_t>(count) != m_ticks.size()) return;
  for (int i = 0; i < count; ++i) {
    if (!SameBits(m_value.PointX(i), m_ticks[i])) return;
  }
  m_ticks = std::vector<double>();
  m_ticksOnCurve = true;
  if (!m_stored.variants.empty() || m_stored.type != CQvVukVariant::vtDouble) return;
  for (int i = 0; i < count; ++i) {
    if (!SameBits(m_value.PointY(i), GetBytes<double>(m_stored.bytes.data() + i))) return;
  }
  m_stored = KeyValues();
  m_storedOnCurve = true;
}

void CMarloCompiledTween::StoredValue(std::size_t i, CQvVukVariant& value) const {
  if (m_storedOnCurve) {
    value.SetValue(m_value.PointY(static_cast<int>(i)));
  } else {
    m_stored.Get(i, value);
  }
}

int CMarloCompiledTween::KeyAt(double tick) const {
  if (m_ticksOnCurve) return m_value.PointAt(tick);
  const auto key = std::lower_bound(m_ticks.begin(), m_ticks.end(), tick);
  return key != m_ticks.end() && *key == tick ? static_cast<int>(key - m_ticks.begin()) : -1;
}

std::unique_ptr<CMarloCompiledTween> CMarloCompiledTween::Build(
    CMarloKeyframes& list, const GUID& propertyId, const CMarloCompiledTween* previous) {
  ++g_compilations;
  std::unique_ptr<CMarloCompiledTween> tween(new CMarloCompiledTween);
  std::vector<CMarloKeyframes::KeyToRead> keyframes;
  list.KeysToRead(propertyId, keyframes);
  tween->m_keyCount = static_cast<int>(keyframes.size());
  if (keyframes.empty()) return tween;

  std::vector<TweenKey> keys;
  keys.reserve(keyframes.size());
  const CZVK_XMLNode* element = list.ChildNode(0);
  for (CMarloKeyframes::KeyToRead& keyframe : keyframes) {
    if (CMarloKeyframeParameter* parameter = keyframe.parameter) {
      if (tween->m_readsOnlyItsParameters &&
          !ReadsItsParameter(*parameter, keyframe.scratch == nullptr, propertyId, element)) {
        tween->m_readsOnlyItsParameters = false;
      }
      keys.push_back({static_cast<double>(keyframe.tick), parameter, std::move(keyframe.scratch),
                      KeyAttribute(*parameter, kValue), KeyWeighting(*parameter), false, nullptr,
                      {}});
    }
  }
  tween->m_ticks.reserve(keys.size());
  tween->m_weightings.reserve(keys.size());
  std::vector<CQvVukVariant> values(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    tween->m_ticks.push_back(keys[i].tick);
    KeyValue(keys[i], values[i]);
    tween->m_weightings.push_back(keys[i].weighting);
  }
  if (!keys.empty()) tween->m_firstWeighting = keys[0].weighting;
  tween->m_stored.Keep(values);
  if (keyframes.size() == 1) return tween;

  const double first = keyframes.front().tick;
  const double last = keyframes.back().tick;
  const CQvVukVariant::Types type = Marlo2SDK::CMarloAnimatableProperty(propertyId).ValueType();
  tween->m_type = type;

  switch (type) {
    case CQvVukVariant::vtBool:
    case CQvVukVariant::vtUuid:
      // Steps: the last key at or before the tick, with its own weighting.
      tween->m_kind = Kind::Steps;
      tween->m_tweened = true;
      {
        std::vector<CQvVukVariant> steps(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
          const CZVKVariant& stored = keys[i].Value();
          steps[i] = type == CQvVukVariant::vtBool ? CQvVukVariant(stored.AsBool())
                                                   : CQvVukVariant(stored.AsUuid());
        }
        tween->m_stepsAreStored = steps == values;
        if (!tween->m_stepsAreStored) tween->m_stepValues.Keep(steps);
      }
      return tween;
    case CQvVukVariant::vtInteger:
    case CQvVukVariant::vtFloat:
    case CQvVukVariant::vtDouble: {
      tween->m_kind = Kind::Number;
      auto curve = UnboundedCurve(first, last);
      std::vector<int> ids;
      std::vector<double> ys;
      for (const TweenKey& key : keys) {
        if (const auto* settings = NumberSettings(key)) {
          const double y = key.Number();
          ids.push_back(AddNumberPoint(*curve, key.tick, y, *settings));
          ys.push_back(y);
        }
      }
      tween->KeepCurve(std::move(curve), ids, ys, tween->m_value, tween->m_curves[0]);
      tween->m_tweened = true;
      break;
    }
    case CQvVukVariant::vtVector3d:
      if (propertyId == Marlo2SDK::MarloPropertyIds::SphericalCameraLocation) {
        // The spherical camera location moves on its sphere about the origin:
        // radius and polar angle tweened as numbers, the azimuth the shorter
        // way round.
        tween->m_kind = Kind::Spherical;
        tween->m_curves[0] = std::make_unique<CZVKQv2dHermiteInterpolator>(
            first, last, 0.0, CZVKQv2dHermiteInterpolator::kUnboundedMax);
        tween->m_curves[1] = std::make_unique<CZVKQv2dHermiteInterpolator>(first, last, 0.0, XG_PI);
        tween->m_curves[2] = std::make_unique<CZVKQvAngleInterpolator>(2.0 * XG_PI, first, last);
        CZVKQvHermiteInterpolator* curves[] = {tween->m_curves[0].get(), tween->m_curves[1].get(),
                                               tween->m_curves[2].get()};
        for (const TweenKey& key : keys) {
          double r = 0.0, theta = 0.0, phi = 0.0;
          const double* point = key.Value().As3dPoint();
          CartesianToSpherical(XG_3dPoint(point[0], point[1], point[2]), r, theta, phi);
          const double coordinates[] = {r, theta, phi};
          const auto* settings =
              dynamic_cast<const CMarloKeyframeParameterRealNumberTweening*>(key.Settings());
          for (int i = 0; i < 3; ++i) {
            if (settings != nullptr) {
              AddNumberPoint(*curves[i], key.tick, coordinates[i], *settings);
              continue;
            }
            IZVKQvHermiteTangentGenerator* incoming = nullptr;
            IZVKQvHermiteTangentGenerator* outgoing = nullptr;
            MakeCardinalTangentGenerators(&incoming, &outgoing);
            curves[i]->AddPoint(key.tick, coordinates[i], incoming, outgoing, 0.0, 0.0, true,
                                kValuePlateauThreshold);
          }
        }
      } else {
        tween->m_kind = Kind::Path;
        tween->m_path =
            std::make_unique<ZVKQvKeyFrameList>(kListPlateauThreshold, kListCoincidenceTolerance);
        // Curves compiled again are mostly a drag's: of a long path, a key
        // or a few have changed settings since the last compile.
        const std::vector<KeptPathKey>* before =
            previous != nullptr ? &previous->m_pathKeys : nullptr;
        for (const TweenKey& key : keys) {
          const auto* settings = PathSettings(key);
          if (settings == nullptr) continue;
          const double* point = key.Value().As3dPoint();
          const CZVK_XMLNode* element =
              previous != nullptr ? PathKeySettingsElement(*settings) : nullptr;
          if (element == nullptr) {
            AddPathKey(*tween->m_path, key.tick, point[0], point[1], point[2], *settings);
            continue;
          }
          const std::uint64_t generation = element->Generation();
          const std::size_t at = tween->m_pathKeys.size();
          if (at < before->size() && (*before)[at].element == element &&
              (*before)[at].generation == generation) {
            tween->m_pathKeys.push_back((*before)[at]);
          } else {
            KeptPathKey read{element, generation, {}};
            if (!ReadPathKeySettings(*settings, read.settings)) {
              AddPathKey(*tween->m_path, key.tick, point[0], point[1], point[2], *settings);
              continue;
            }
            tween->m_pathKeys.push_back(read);
          }
          AddPathKey(*tween->m_path, key.tick, point[0], point[1], point[2],
                     tween->m_pathKeys.back().settings);
        }
      }
      tween->m_tweened = true;
      break;
    case CQvVukVariant::vtColor: {
      // Red, green and blue travel along a path in colour space; alpha
      // changes linearly between keys.
      tween->m_kind = Kind::Color;
      tween->m_path =
          std::make_unique<ZVKQvKeyFrameList>(kListPlateauThreshold, kListCoincidenceTolerance);
      auto alpha = UnboundedCurve(first, last);
      for (const TweenKey& key : keys) {
        if (const auto* settings = PathSettings(key)) {
          const double* rgba = key.Value().As4dPoint();
          AddPathKey(*tween->m_path, key.tick, rgba[0], rgba[1], rgba[2], *settings);
          AddLinearPoint(*alpha, key.tick, rgba[3]);
        }
      }
      tween->m_curves[0] = std::move(alpha);
      tween->m_tweened = true;
      break;
    }
    case CQvVukVariant::vtTime:
      tween->m_kind = Kind::Time;
      tween->m_tweened = BuildTimeCurves(keys, first, last, tween->m_curves[0], tween->m_curves[1]);
      break;
    default:
      return tween;
  }

  // With linear generators on both sides the weighting runs straight from key
  // to key and stays level beyond the first and the last.
  auto weighting = UnboundedCurve(first, last);
  std::vector<int> ids;
  std::vector<double> ys;
  for (const TweenKey& key : keys) {
    ids.push_back(AddLinearPoint(*weighting, key.tick, key.weighting));
    ys.push_back(key.weighting);
  }
  // Built here rather than by the first request, so that a kept tween is
  // only read from then on.
  for (const auto& curve : tween->m_curves) {
    if (curve != nullptr) curve->Evaluate(first);
  }
  tween->m_levelWeighting = weighting->IsLevel();
  if (!tween->m_levelWeighting) {
    tween->KeepCurve(std::move(weighting), ids, ys, tween->m_weighting, tween->m_wholeWeighting);
  }
  if (tween->m_path != nullptr) {
    auto flat = std::make_unique<CMarloFlatPath>();
    if (flat->Take(*tween->m_path)) {
      tween->m_flatPath = std::move(flat);
      tween->m_path.reset();
    }
  }
  return tween;
}

void CMarloCompiledTween::KeepCurve(std::unique_ptr<CZVKQv2dHermiteInterpolator> curve,
                                    const std::vector<int>& ids, const std::vector<double>& ys,
                                    CMarloFlatCurve& flat,
                                    std::unique_ptr<CZVKQv2dHermiteInterpolator>& whole) {
  if (!flat.Take(*curve, ids, ys)) whole = std::move(curve);
}

[[gnu::always_inline]] inline double CMarloCompiledTween::ValueCurveAt(double x) {
  return m_curves[0] != nullptr ? m_curves[0]->ValueAt(x) : m_value.ValueAt(x);
}

XG_3dPoint CMarloCompiledTween::PathPointAt(double x) {
  return m_flatPath != nullptr ? m_flatPath->PointAt(x) : m_path->Evaluate3dPoint(x);
}

double CMarloCompiledTween::WeightingAt(double x) {
  // A level curve has points, so a NaN tick gets NaN from it.
  if (m_levelWeighting) return x == x ? m_firstWeighting : std::numeric_limits<double>::quiet_NaN();
  return m_wholeWeighting != nullptr ? m_wholeWeighting->ValueAt(x) : m_weighting.ValueAt(x);
}

namespace {

// Whether a key at the tick would count: the test is one-sided, just above a
// key is the key, just below it is tweened. (IsWholeTick, inline: truncation
// saturates, so a magnitude beyond the int range is no whole tick, and NaN
// is none either.)
[[gnu::always_inline]] inline bool AtWholeTick(double x) {
  const double magnitude = std::fabs(x);
  return magnitude - (magnitude < 2147483647.0 ? static_cast<int>(magnitude) : INT_MAX) <= 1e-9;
}

// A number curve's value as a value of the property's type.
[[gnu::always_inline]] inline void SetNumber(int type, double y, CQvVukVariant& value) {
  if (type == CQvVukVariant::vtDouble) {
    value.SetValue(y);
  } else if (type == CQvVukVariant::vtFloat) {
    value.SetValue(NarrowToFloat(y));
  } else {
    value.SetValue(ZVKTruncateToInt(y));
  }
}

}  // namespace

std::uint64_t CMarloCompiledTween::Compilations() { return g_compilations; }

bool CMarloCompiledTween::Answer(double x, CQvVukVariant& value, double& weighting) {
  if (m_keyCount < 2) {
    if (m_keyCount == 0 || m_weightings.empty()) return false;
    StoredValue(0, value);
    weighting = m_weightings[0];
    return true;
  }

  // At a key its stored value counts.
  if (AtWholeTick(x)) {
    const double tick = ZVKTruncateToInt(x);
    if (const int key = KeyAt(tick); key >= 0) {
      StoredValue(key, value);
      weighting = Weighting(key);
      return true;
    }
  }

  if (m_kind == Kind::Number) {
    SetNumber(m_type, ValueCurveAt(x), value);
  } else if (m_kind == Kind::Steps) {
    // The last key at or before the tick; a NaN tick finds none.
    if (std::isnan(x)) return false;
    const auto after = std::upper_bound(m_ticks.begin(), m_ticks.end(), x);
    if (after == m_ticks.begin()) return false;
    const std::size_t index = static_cast<std::size_t>(after - m_ticks.begin()) - 1;
    (m_stepsAreStored ? m_stored : m_stepValues).Get(index, value);
    weighting = Weighting(index);
    return true;
  } else if (!m_tweened || !AnswerBetweenKeys(x, value)) {
    return false;
  }
  weighting = WeightingAt(x);
  return true;
}

bool CMarloCompiledTween::Quick(CMarloQuickTween& quick) const {
  if (m_keyCount < 2 || m_kind != Kind::Number || m_curves[0] != nullptr ||
      m_value.CompactPoints() == nullptr || m_value.PointCount() < 2 || !m_levelWeighting) {
    return false;
  }
  quick.points = m_value.CompactPoints();
  quick.reciprocal = m_value.Reciprocal();
  quick.weighting = m_firstWeighting;
  quick.count = m_value.PointCount();
  quick.hint = 0;
  quick.type = static_cast<std::uint8_t>(m_type);
  quick.level = m_value.Level();
  quick.keysOnCurve = m_ticksOnCurve && m_storedOnCurve && m_oneWeighting;
  return true;
}

// Answer's steps for a tween Quick took, but for whole ticks where the keys
// are not the curve's points.
[[gnu::always_inline]] inline bool CMarloQuickTween::Answer(double x, CQvVukVariant& value,
                                                            double& weighting) {
  constexpr int s = CMarloFlatCurve::kCompactStride;
  if (AtWholeTick(x)) {
    if (!keysOnCurve) return false;
    const double tick = ZVKTruncateToInt(x);
    if (const int key = CMarloFlatCurve::CompactPointAt(points, count, hint, tick); key >= 0) {
      value.SetValue(points[key * s + 1]);
      weighting = this->weighting;
      return true;
    }
  }
  double y;
  if (x != x) {
    y = std::numeric_limits<double>::quiet_NaN();
  } else {
    y = level ? points[1] : CMarloFlatCurve::CompactValue(points, count, hint, reciprocal, x);
  }
  SetNumber(type, y, value);
  weighting = x == x ? this->weighting : std::numeric_limits<double>::quiet_NaN();
  return true;
}

void CMarloCompiledTween::FetchAhead() const {
  // The two lines every answer reads.
  ZVKQvHermite::FetchLine(this);
  ZVKQvHermite::FetchLine(reinterpret_cast<const char*>(this) + 64);
}

void CMarloCompiledTween::FetchAheadCurves() const {
  if (m_kind == Kind::Steps) ZVKQvHermite::FetchLine(m_weightings.data());
  if (m_kind == Kind::Number) {
    if (m_curves[0] != nullptr) {
      m_curves[0]->FetchAheadCurve();
    } else {
      m_value.FetchAheadCurve();
    }
  }
  if (m_wholeWeighting != nullptr) {
    m_wholeWeighting->FetchAheadCurve();
  } else if (!m_levelWeighting) {
    m_weighting.FetchAheadCurve();
  }
}

void CMarloCompiledTween::FetchAheadSegments() const {
  if (m_kind == Kind::Number) {
    if (m_curves[0] != nullptr) {
      m_curves[0]->FetchAheadSegment();
    } else {
      m_value.FetchAheadSegment();
    }
  }
  if (m_wholeWeighting != nullptr) {
    m_wholeWeighting->FetchAheadSegment();
  } else if (!m_levelWeighting) {
    m_weighting.FetchAheadSegment();
  }
}

void CMarloCompiledTween::AllAheadSpans(CMarloAheadSpans& spans) const {
  spans = CMarloAheadSpans();
  if (m_kind == Kind::Number && m_curves[0] == nullptr) m_value.AheadSpans(spans);
  if (m_flatPath != nullptr) m_flatPath->AheadSpans(spans);
  if (m_wholeWeighting == nullptr && !m_levelWeighting) m_weighting.AheadSpans(spans);
}

bool CMarloCompiledTween::AnswerBetweenKeys(double x, CQvVukVariant& value) {
  switch (m_kind) {
    case Kind::Path: {
      const XG_3dPoint point = PathPointAt(x);
      value.SetValue(XG_3dVector(point.x, point.y, point.z));
      return true;
    }
    case Kind::Color: {
      const XG_3dPoint rgb = PathPointAt(x);
      value.SetValue(CQvVukColor(NarrowToFloat(rgb.x), NarrowToFloat(rgb.y), NarrowToFloat(rgb.z),
                                 NarrowToFloat(m_curves[0]->Evaluate(x))));
      return true;
    }
    case Kind::Spherical: {
      const XG_3dPoint point = SphericalToCartesian(
          m_curves[0]->Evaluate(x), m_curves[1]->Evaluate(x), m_curves[2]->Evaluate(x));
      value.SetValue(XG_3dVector(point.x, point.y, point.z));
      return true;
    }
    case Kind::Time:
      return TimeAt(*m_curves[0], *m_curves[1], x, value);
    default:
      return false;
  }
}

// CMarloTweenCache

static_assert(std::is_trivially_copyable_v<CMarloQuickTween> &&
              std::is_trivially_copyable_v<CMarloAheadSpans>);

CMarloTweenCache::CMarloTweenCache() {
  // The nine properties an object asks for take 16 cache lines.
  static_assert(sizeof(Entry) <= 112);
}
CMarloTweenCache::~CMarloTweenCache() = default;

int CMarloTweenCache::EntryCount() const { return static_cast<int>(m_count); }

[[gnu::always_inline]] inline bool CMarloTweenCache::Holds(const Entry& entry,
                                                           const CMarloKeyframes& list,
                                                           const CZVK_XMLNode* node) {
  return entry.node == node && entry.nodeGeneration == node->Generation() &&
         entry.bindingGeneration == list.BindingGeneration() &&
         (entry.builtIn || RegisteredValueType(entry.propertyId) == entry.type) &&
         (!entry.usesDefaultKind || DefaultTangentKind() == entry.defaultKind);
}

[[gnu::always_inline]] inline CMarloTweenCache::Entry* CMarloTweenCache::Find(
    const GUID& propertyId) {
  if (m_last < m_count && m_entries[m_last].propertyId == propertyId) {
    return &m_entries[m_last];
  }
  return FindAfterLast(propertyId);
}

CMarloTweenCache::Entry* CMarloTweenCache::FindAfterLast(const GUID& propertyId) {
  const std::size_t count = m_count;
  const std::size_t next = m_last + 1;
  if (next < count && m_entries[next].propertyId == propertyId) {
    m_last = next;
    return &m_entries[next];
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (m_entries[i].propertyId == propertyId) {
      m_last = i;
      return &m_entries[i];
    }
  }
  return nullptr;
}

void CMarloTweenCache::FetchAhead(const GUID* propertyIds, int count) {
  constexpr int kMostAhead = 16;
  // From now on the answers keep where the next ones read.
  m_fetchesAhead = true;
  const CMarloCompiledTween* tweens[kMostAhead];
  int found = 0;
  // The entries first, all of them at once: the lookups below wait on them.
  // Those within the cache (as many as are asked for) together with its own
  // fields, without waiting for the fields; those beside it once known.
  const char* self = reinterpret_cast<const char*>(this);
  const std::size_t within =
      static_cast<std::size_t>(reinterpret_cast<const char*>(m_inline) - self) +
      std::min<std::size_t>(std::max(count, 1), kInline) * sizeof(Entry);
  for (std::size_t at = 0; at < within; at += 64) ZVKQvHermite::FetchLine(self + at);
  ZVKQvHermite::FetchLine(self + within - 1);
  if (m_entries != m_inline) {
    const char* entries = reinterpret_cast<const char*>(m_entries);
    const std::size_t bytes = m_count * sizeof(Entry);
    for (std::size_t at = 0; at < bytes; at += 64) ZVKQvHermite::FetchLine(entries + at);
    if (bytes != 0) ZVKQvHermite::FetchLine(entries + bytes - 1);
  }
  const std::size_t last = m_last;
  const CZVK_XMLNode* node = nullptr;
  for (int i = 0; i < count && found < kMostAhead; ++i) {
    const Entry* entry = Find(propertyIds[i]);
    if (entry == nullptr || entry->tween == nullptr) continue;
    if (entry->node != node) {
      // The element whose generation every answer checks first (asked for,
      // never read through: it may be gone).
      node = entry->node;
      ZVKQvHermite::FetchLine(node);
      ZVKQvHermite::FetchLine(reinterpret_cast<const char*>(node) + 64);
    }
    if (entry->isQuick) {
      // Its answer reads the entry and the points alone.
      entry->quick.FetchAhead();
      continue;
    }
    tweens[found] = entry->tween.get();
    tweens[found++]->FetchAhead();
    entry->ahead.Fetch();
  }
  m_last = last;
  for (int i = 0; i < found; ++i) tweens[i]->FetchAheadCurves();
  for (int i = 0; i < found; ++i) tweens[i]->FetchAheadSegments();
}

CMarloTweenCache::Entry& CMarloTweenCache::Store(const GUID& propertyId) {
  if (Entry* entry = Find(propertyId)) return *entry;
  if (m_count >= kKeptProperties) {
    std::size_t oldest = 0;
    for (std::size_t i = 1; i < m_count; ++i) {
      if (m_entries[i].lastUse < m_entries[oldest].lastUse) oldest = i;
    }
    Remove(oldest);
  }
  Entry& entry = Append();
  entry.propertyId = propertyId;
  m_last = m_count - 1;
  return entry;
}

CMarloTweenCache::Entry& CMarloTweenCache::Append() {
  if (m_entries == m_inline && m_count == kInline) {
    m_spill.reserve(kInline + 4);
    for (Entry& entry : m_inline) {
      m_spill.push_back(std::move(entry));
      entry = Entry();
    }
  }
  if (m_entries != m_inline || !m_spill.empty()) {
    m_spill.emplace_back();
    m_entries = m_spill.data();
  }
  return m_entries[m_count++];
}

void CMarloTweenCache::Remove(std::size_t index) {
  std::move(m_entries + index + 1, m_entries + m_count, m_entries + index);
  --m_count;
  if (m_entries == m_inline) {
    m_inline[m_count] = Entry();
  } else {
    m_spill.pop_back();
  }
}

[[gnu::always_inline]] inline bool CMarloTweenCache::AnswerFrom(Entry& entry, double tick,
                                                                CQvVukVariant& value,
                                                                double& weighting) {
  entry.lastUse = ++m_uses;
  if (entry.isQuick) {
    return entry.quick.Answer(tick, value, weighting) ||
           entry.tween->Answer(tick, value, weighting);
  }
  const bool answered = entry.tween->Answer(tick, value, weighting);
  if (m_fetchesAhead) entry.tween->AheadSpans(entry.ahead);
  return answered;
}

[[gnu::always_inline]] inline bool CMarloTweenCache::Answer(CMarloKeyframes& list, double tick,
                                                            const GUID& propertyId,
                                                            CQvVukVariant& value,
                                                            double& weighting) {
  const CZVK_XMLNode* node = list.ChildNode(0);
  if (node != nullptr) {
    if (Entry* entry = Find(propertyId); entry != nullptr && Holds(*entry, list, node)) {
      return AnswerFrom(*entry, tick, value, weighting);
    }
  }
  return CompileAndAnswer(list, node, tick, propertyId, value, weighting);
}

void CMarloTweenCache::CatchUp(const CZVK_XMLNode& node, std::uint64_t binding) {
  std::uint64_t from = 0;
  if (!m_changes.CatchUp(node, binding, from)) return;
  const std::uint64_t now = node.Generation();
  if (from == now) return;
  for (std::size_t i = 0; i < m_count; ++i) {
    Entry& entry = m_entries[i];
    if (entry.byProperty && entry.node == &node && entry.nodeGeneration == from &&
        entry.bindingGeneration == binding && !m_changes.Changed(entry.propertyId)) {
      entry.nodeGeneration = now;
    }
  }
}

[[gnu::noinline]] bool CMarloTweenCache::CompileAndAnswer(CMarloKeyframes& list,
                                                          const CZVK_XMLNode* node, double tick,
                                                          const GUID& propertyId,
                                                          CQvVukVariant& value, double& weighting) {
  // The curves this compile replaces, if any: compiling reads the keys and
  // nothing of this cache, so the entry stays until the new curves are kept.
  Entry* replaced = Find(propertyId);
  if (node != nullptr) {
    Entry* entry = replaced;
    // The element changed since the entry was compiled: its curves may hold
    // all the same. A record of the element is made once that happens, and
    // then followed before each compile, so that the curves compiled now
    // can be kept across the next change.
    const std::uint64_t binding = list.BindingGeneration();
    const bool edited = entry != nullptr && entry->node == node &&
                        entry->bindingGeneration == binding &&
                        entry->nodeGeneration != node->Generation();
    if (edited || m_changes.Follows(*node, binding)) {
      CatchUp(*node, binding);
      if (entry != nullptr && Holds(*entry, list, node)) {
        return AnswerFrom(*entry, tick, value, weighting);
      }
    }
  }
  const std::uint64_t generation = node != nullptr ? node->Generation() : 0;
  const std::uint64_t bindingBefore = list.BindingGeneration();
  const std::uint64_t defaultKindReads = DefaultTangentKindReads();
  std::unique_ptr<CMarloCompiledTween> tween = CMarloCompiledTween::Compile(
      list, propertyId, replaced != nullptr ? replaced->tween.get() : nullptr);
  // Kept only when compiling read a node that stayed as it was.
  const CZVK_XMLNode* after = list.ChildNode(0);
  if (node == nullptr || after != node || after->Generation() != generation || !tween->Keepable()) {
    return tween->Answer(tick, value, weighting);
  }
  // Compiling only reads, but reading makes the bindings of the keys and
  // parameters it reaches for the first time, and that raises the list's
  // generation. The curves kept for other properties were read from the
  // same unchanged node, so they still hold; without this, each property
  // compiled on a fresh list would drop the curves compiled before it.
  const std::uint64_t bindingAfter = list.BindingGeneration();
  if (bindingAfter != bindingBefore) {
    m_changes.FollowBinding(*node, generation, bindingBefore, bindingAfter);
    for (std::size_t i = 0; i < m_count; ++i) {
      Entry& entry = m_entries[i];
      if (entry.node == node && entry.nodeGeneration == generation &&
          entry.bindingGeneration == bindingBefore) {
        entry.bindingGeneration = bindingAfter;
      }
    }
  }
  Entry& entry = Store(propertyId);
  entry.node = node;
  entry.nodeGeneration = generation;
  entry.bindingGeneration = list.BindingGeneration();
  const Marlo2SDK::CMarloAnimatableProperty property(propertyId);
  entry.builtIn = property.ParamSource() == Marlo2SDK::CMarloAnimatableProperty::BuiltIn;
  entry.type = static_cast<std::uint8_t>(property.ValueType());
  entry.usesDefaultKind = DefaultTangentKindReads() != defaultKindReads;
  entry.defaultKind = entry.usesDefaultKind ? DefaultTangentKind() : 0;
  entry.byProperty = tween->ReadsOnlyItsParameters();
  entry.Keep(std::move(tween));
  return AnswerFrom(entry, tick, value, weighting);
}

// CMarloKeyframes

bool CMarloKeyframes::TweenedValueAndWeighting(double x, const GUID& propertyId,
                                               CQvVukVariant& value, double& weighting) {
  if (m_tweenCache == nullptr) m_tweenCache = std::make_unique<CMarloTweenCache>();
  return m_tweenCache->Answer(*this, x, propertyId, value, weighting);
}

void CMarloKeyframes::FetchTweensAhead(const GUID* propertyIds, int count) {
  if (m_tweenCache != nullptr) m_tweenCache->FetchAhead(propertyIds, count);
}

bool CMarloKeyframes::FreshTweenedValueAndWeighting(double x, const GUID& propertyId,
                                                    CQvVukVariant& value, double& weighting) {
  return CMarloCompiledTween::Compile(*this, propertyId)->Answer(x, value, weighting);
}

CQvVukVariant CMarloKeyframes::TweenedValue(double tick, const GUID& propertyId) {
  CQvVukVariant value;
  double weighting = 0.0;
  if (!TweenedValueAndWeighting(tick, propertyId, value, weighting)) return CQvVukVariant();
  return value;
}
