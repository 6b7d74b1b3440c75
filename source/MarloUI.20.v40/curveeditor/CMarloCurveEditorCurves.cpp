/*
 * Draws the animated properties and constraints of entities as curves and writes edited keys back
 * to their keyframes. BuildCurves turns tree rows into curves and stores a copy of the row for
 * each curve, through which later edits find the entity again. A key's tag holds the tick of its
 * stored keyframe while its x is where the user put it, and the difference between them is the
 * move to write. NoteMovedCurve must collect curves before WriteMovedCurves can write them;
 * SettleMovedKeys then sets keys back onto their stored ticks.
 */
#include "curveeditor/CMarloCurveEditorCurves.h"

#include <COrvexApp.h>
#include <COrvexObject.h>
#include <XG_3dPoint.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloApp.h"
#include "CMarloEntity.h"
#include "CMarloPropertyKeys.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "CQvVukRegisteredProperty.h"
#include "CZVKSun.h"
#include "IMarloAppSettings.h"
#include "IMarloConstraint.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "ZVKCrcBuilder.h"
#include "ZVKHelpers.h"
#include "ZVKQvHermiteTangentGenerators.h"
#include "ZVKQvKeyFrameList.h"
#include "ZVKTimeStamp.h"
#include "shared/MarloHostLookups.h"
#include "shared/MarloXformUtilities.h"
#include "shared/CMarloUuidMap.h"
#include "shell/CMarloKeyframeSelectionStorage.h"
#include "shell/CMarloUI.h"

using namespace ZVKQvCurveCtrl;
using Marlo2SDK::CMarloEntity;
using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeConstraintParameter;
using Marlo2SDK::IMarloKeyframeParameter;
using Marlo2SDK::IMarloKeyframeParameter3DPointTweening;
using Marlo2SDK::IMarloKeyframeParameterRealNumberTweening;
using Marlo2SDK::IMarloKeyframeParameterTweening;
using Marlo2SDK::IMarloKeyframes;

const GUID CMarloCurveEditorCurves::kSphericalPropertyId =
    Marlo2SDK::MarloPropertyIds::SphericalCameraLocation;
// Serves as the key under which the travel curve's colour is picked. The same bytes stand in
// kGroup3, which makes CurveColors treat the id as a double without looking for a registered
// property; change both together, or AddPointCurves may not get its fourth colour.
const GUID CMarloCurveEditorCurves::kTravelColorId = {
    0x16E4EDF3, 0xBAFA, 0x4D4D, {0x96, 0x0E, 0xA5, 0x7C, 0x18, 0xCD, 0x19, 0x60}};

namespace {

// The first of three texts in a row: AddPointCurves adds 0, 1 or 2 to it for the red, green and
// blue curves, so 8801 to 8803 are in use.
constexpr UINT kRedText = 8801;
// Also the first of three, 8804 to 8806, for the parts of a vector.
constexpr UINT kXText = 8804;
constexpr UINT kTravelText = 8807;
constexpr UINT kAzimuthText = 8808;
constexpr UINT kPolarText = 8809;
constexpr UINT kRadiusText = 8810;
// "…cannot move beyond tick %d…", printed once a drag.
constexpr UINT kTickRefusedText = 8831;
// How near a curve colour may come to the dialog's button face before CurveColors replaces it with
// black.
constexpr double kButtonFaceTolerance = 0.09;
// Given to the keys of real-number property curves only; keys of the other curve kinds keep the
// threshold they are created with.
constexpr double kRealCurveAutoEaseThreshold = 1e-10;
constexpr double kPathPlateauThreshold = 1e-5;
constexpr double kPathCoincidenceTolerance = 1e-7;

// The core's built-in properties and the grid colours (1 to 3) of their
// curves. Group 2's colours are kept apart from the dialog grey.
struct BuiltInColors {
  GUID id;
  int grid[3];  // 0 ends the list
};
namespace Ids = Marlo2SDK::MarloPropertyIds;
// An id found here takes its grid colours and still goes on to the lookup of registered
// properties. When that finds nothing, CurveColors returns before the comparison with the button
// face, so these grid colours stay as the host has them.
constexpr BuiltInColors kGroup1[] = {
    {Ids::Translation, {1, 2, 3}},  {Ids::TranslationX, {1, 0, 0}},
    {Ids::TranslationY, {2, 0, 0}}, {Ids::TranslationZ, {3, 0, 0}},
    {Ids::Rotation, {1, 2, 3}},     {Ids::RotationX, {1, 0, 0}},
    {Ids::RotationY, {2, 0, 0}},    {Ids::RotationZ, {3, 0, 0}},
};
constexpr BuiltInColors kGroup2[] = {
    {Ids::Scale, {1, 2, 3}},          {Ids::ScaleX, {1, 0, 0}},
    {Ids::ScaleY, {2, 0, 0}},         {Ids::ScaleZ, {3, 0, 0}},
    {Ids::CameraLocation, {1, 2, 3}}, {Ids::SphericalCameraLocation, {1, 2, 3}},
    {Ids::Target, {1, 2, 3}},         {Ids::CameraDirection, {1, 2, 3}},
};
// Double-valued ids outside the kit that get one named colour.
constexpr GUID kGroup3[] = {
    Ids::LensLength,
    Ids::CameraAngle,
    {0x16E4EDF3, 0xBAFA, 0x4D4D, {0x96, 0x0E, 0xA5, 0x7C, 0x18, 0xCD, 0x19, 0x60}},
};

// Takes the array by reference so that its length is deduced and a table can grow without a count
// to maintain. The result points into the static table.
template <std::size_t N>
const BuiltInColors* FindBuiltIn(const BuiltInColors (&table)[N], const GUID& id) {
  for (const BuiltInColors& entry : table) {
    if (IsEqualGUID(entry.id, id)) return &entry;
  }
  return nullptr;
}

void AppendGridColors(const BuiltInColors& entry, XG_SimpleArray<CQvVukColor>& colors) {
  const Marlo2SDK::IMarloAppSettings* settings = Marlo2SDK::MarloApp().AppSettings();
  // Appends in the order of the list, which becomes the order of the curves. Translation with {1,
  // 2, 3} gets three colours, RotationY with {2, 0, 0} only the second grid colour, since a 0
  // matches none of the tests.
  for (const int grid : entry.grid) {
    if (grid == 1) colors.Append(settings->HostGridColor1());
    if (grid == 2) colors.Append(settings->HostGridColor2());
    if (grid == 3) colors.Append(settings->HostGridColor3());
  }
}

// The number of named colours a value type gets.
int NamedColorCount(int valueType) {
  // The count must suit the kind of curve: AddRealNumberCurve goes on only with one colour,
  // AddSphericalCurves only with three, and AddPointCurves needs three here plus one for the
  // travel. A type that gets 0 therefore has no curve.
  switch (valueType) {
    case CQvVukVariant::vtBool:
    case CQvVukVariant::vtInteger:
    case CQvVukVariant::vtFloat:
    case CQvVukVariant::vtDouble:
    case CQvVukVariant::vtString:
    case CQvVukVariant::vtTime:
      return 1;
    case CQvVukVariant::vtColor:
    case CQvVukVariant::vtVector3d:
      return 3;
    default:
      return 0;
  }
}

// The i-th named colour of the id: a stable pick by the CRC of both. False
// when the host has no named colours.
bool NamedColor(const GUID& id, std::int32_t i, CQvVukColor& color) {
  const auto& list = OrvexApp().AppSettings().NamedColorList();
  if (list.Count() <= 0) return false;
  // The fixed seed, the id and the index give the same pick in each session while the host's list
  // keeps its colours and length. Two indices of one id may fall on the same colour. The index is
  // a 32-bit type so that the number of bytes hashed is fixed.
  ZVKCrcBuilder crc(100);
  crc.AddBytes(&id, sizeof id);
  crc.AddBytes(&i, sizeof i);
  color = CQvVukColor(list[static_cast<int>(crc.Crc() % static_cast<DWORD>(list.Count()))].m_color,
                      1.0f);
  return true;
}

// ---- The three tangent sets of a tweening, by role.

struct TangentValues {
  // When set, the incoming values stand for both sides and readers of this struct leave the
  // outgoing ones unused.
  bool match = false;
  // Types run from 1 to 5: linear, cardinal, Kochanek-Bartels, custom and step. Another number,
  // such as the 0 here, means that the side has no rule.
  int inType = 0;
  double inTension = 0, inBias = 0, inContinuity = 0;
  XG_3dVector inTangent{0, 0, 0};
  int outType = 0;
  double outTension = 0, outBias = 0, outContinuity = 0;
  XG_3dVector outTangent{0, 0, 0};
  // These and the two flags below keep their defaults for the curve path set, which has no eases
  // of its own.
  double easeIn = 0, easeOut = 0;
  bool easeMatch = false, autoThreshold = false;
};

// Maps the roles of a tangent set to the getters and setters of a tweening interface, so that Read
// and WriteSide are written once for three sets with different method names. The tables below fill
// it by position: the order of the fields is part of their meaning, and two swapped entries of the
// same signature would compile and silently exchange values.
template <class I>
struct SetRoles {
  bool (I::*match)() const;
  int (I::*inType)() const;
  void (I::*setInType)(int);
  double (I::*inTension)() const;
  void (I::*setInTension)(double);
  double (I::*inBias)() const;
  void (I::*setInBias)(double);
  double (I::*inContinuity)() const;
  void (I::*setInContinuity)(double);
  XG_3dVector (I::*inTangent)() const;
  void (I::*setInTangent)(const XG_3dVector&);
  int (I::*outType)() const;
  void (I::*setOutType)(int);
  double (I::*outTension)() const;
  void (I::*setOutTension)(double);
  double (I::*outBias)() const;
  void (I::*setOutBias)(double);
  double (I::*outContinuity)() const;
  void (I::*setOutContinuity)(double);
  XG_3dVector (I::*outTangent)() const;
  void (I::*setOutTangent)(const XG_3dVector&);
  // Null where the set has none (the curve path's eases are the travel's).
  double (I::*easeIn)() const;
  // Read tests only easeIn for null before it calls all four of these, so a table must give all of
  // them or none.
  bool (I::*easeMatch)() const;
  double (I::*easeOut)() const;
  bool (I::*autoThreshold)() const;
};

using Real = IMarloKeyframeParameterRealNumberTweening;
using Point = IMarloKeyframeParameter3DPointTweening;

// The eases sit at the end of the table because they are the only roles that a set may lack.
constexpr SetRoles<Real> kRealRoles = {
    &Real::MatchInputOutput,   &Real::IncomingTangentType,  &Real::SetIncomingTangentType,
    &Real::InputTension,       &Real::SetInputTension,      &Real::InputBias,
    &Real::SetInputBias,       &Real::InputContinuity,      &Real::SetInputContinuity,
    &Real::IncomingTangent,    &Real::SetIncomingTangent,   &Real::OutgoingTangentType,
    &Real::SetOutgoingTangentType, &Real::OutputTension,    &Real::SetOutputTension,
    &Real::OutputBias,         &Real::SetOutputBias,        &Real::OutputContinuity,
    &Real::SetOutputContinuity, &Real::OutgoingTangent,     &Real::SetOutgoingTangent,
    &Real::EaseIn,             &Real::MatchEaseInOut,       &Real::EaseOut,
    &Real::AutoThreshold};
constexpr SetRoles<Point> kCurvePathRoles = {
    &Point::MatchCurvePathInputOutput, &Point::IncomingCurvePathTangentType,
    &Point::SetIncomingCurvePathTangentType, &Point::CurvePathInputTension,
    &Point::SetCurvePathInputTension, &Point::CurvePathInputBias, &Point::SetCurvePathInputBias,
    &Point::CurvePathInputContinuity, &Point::SetCurvePathInputContinuity,
    &Point::CurvePathIncomingTangent, &Point::SetCurvePathIncomingTangent,
    &Point::OutgoingCurvePathTangentType, &Point::SetOutgoingCurvePathTangentType,
    &Point::CurvePathOutputTension, &Point::SetCurvePathOutputTension,
    &Point::CurvePathOutputBias, &Point::SetCurvePathOutputBias,
    &Point::CurvePathOutputContinuity, &Point::SetCurvePathOutputContinuity,
    &Point::CurvePathOutgoingTangent, &Point::SetCurvePathOutgoingTangent,
    nullptr, nullptr, nullptr, nullptr};
constexpr SetRoles<Point> kTravelRoles = {
    &Point::MatchTravelInputOutput, &Point::IncomingTravelTangentType,
    &Point::SetIncomingTravelTangentType, &Point::TravelInputTension,
    &Point::SetTravelInputTension, &Point::TravelInputBias, &Point::SetTravelInputBias,
    &Point::TravelInputContinuity, &Point::SetTravelInputContinuity,
    &Point::TravelIncomingTangent, &Point::SetTravelIncomingTangent,
    &Point::OutgoingTravelTangentType, &Point::SetOutgoingTravelTangentType,
    &Point::TravelOutputTension, &Point::SetTravelOutputTension, &Point::TravelOutputBias,
    &Point::SetTravelOutputBias, &Point::TravelOutputContinuity,
    &Point::SetTravelOutputContinuity, &Point::TravelOutgoingTangent,
    &Point::SetTravelOutgoingTangent, &Point::TravelEaseIn, &Point::MatchTravelEaseInOut,
    &Point::TravelEaseOut, &Point::AutoThreshold};

// Copies a whole set in one go, so that later steps need not know which interface it came from.
// Outgoing values are read even when the sides match; choosing between them is left to
// ApplyTangents and MakeSides.
template <class I>
TangentValues Read(const I& t, const SetRoles<I>& r) {
  TangentValues v;
  v.match = (t.*r.match)();
  v.inType = (t.*r.inType)();
  v.inTension = (t.*r.inTension)();
  v.inBias = (t.*r.inBias)();
  v.inContinuity = (t.*r.inContinuity)();
  v.inTangent = (t.*r.inTangent)();
  v.outType = (t.*r.outType)();
  v.outTension = (t.*r.outTension)();
  v.outBias = (t.*r.outBias)();
  v.outContinuity = (t.*r.outContinuity)();
  v.outTangent = (t.*r.outTangent)();
  if (r.easeIn != nullptr) {
    v.easeIn = (t.*r.easeIn)();
    v.easeMatch = (t.*r.easeMatch)();
    v.easeOut = (t.*r.easeOut)();
    v.autoThreshold = (t.*r.autoThreshold)();
  }
  return v;
}

// The values of the set; false when the tweening is not of the set's kind.
bool ReadSet(const IMarloKeyframeParameterTweening& tweening,
             CMarloCurveEditorCurves::TangentSet set, TangentValues& values) {
  if (set == CMarloCurveEditorCurves::kRealNumberSet) {
    const auto* real = dynamic_cast<const Real*>(&tweening);
    if (real == nullptr) return false;
    values = Read(*real, kRealRoles);
    return true;
  }
  // The curve path and the travel live on the same 3D point tweening, so one cast serves both sets
  // and only the table differs.
  const auto* point = dynamic_cast<const Point*>(&tweening);
  if (point == nullptr) return false;
  values = Read(*point, set == CMarloCurveEditorCurves::kTravelSet ? kTravelRoles : kCurvePathRoles);
  return true;
}

// One side of the set from its handle: the type, then what the type uses.
// With allSides (a path's sets), bias, continuity and tension are written
// whatever the type.
template <class I>
void WriteSide(I& t, const SetRoles<I>& r, const CTangentPoint* handle, bool in, bool allSides) {
  // A rule that has no type number of its own comes back as 4, custom, so the handle's position is
  // then stored as the tangent.
  const int type = CMarloCurveEditorCurves::TangentTypeFromHandleRule(handle->GetTangentType());
  if (allSides) {
    (t.*(in ? r.setInBias : r.setOutBias))(handle->GetBias());
    (t.*(in ? r.setInContinuity : r.setOutContinuity))(handle->GetContinuity());
    (t.*(in ? r.setInTension : r.setOutTension))(handle->GetTension());
  }
  (t.*(in ? r.setInType : r.setOutType))(type);
  // Reads the type back instead of using the local one, so the values written next suit the type
  // that the tweening really holds after the setter. Type 4 takes the handle's x and y, type 2 the
  // tension, type 3 tension, bias and continuity; types 1 and 5 need nothing more.
  const int stored = (t.*(in ? r.inType : r.outType))();
  if (stored == 4) {
    (t.*(in ? r.setInTangent : r.setOutTangent))(XG_3dVector(handle->m_x, handle->m_y, 0.0));
  } else if (stored == 2) {
    (t.*(in ? r.setInTension : r.setOutTension))(handle->GetTension());
  } else if (stored == 3) {
    (t.*(in ? r.setInBias : r.setOutBias))(handle->GetBias());
    (t.*(in ? r.setInContinuity : r.setOutContinuity))(handle->GetContinuity());
    (t.*(in ? r.setInTension : r.setOutTension))(handle->GetTension());
  }
}

template <class I>
void WriteSet(I& t, const SetRoles<I>& r, const CTangentPoint* in, const CTangentPoint* out,
              bool allSides) {
  // Both sides are written from their own handles whether or not the sides match, and the match
  // flag itself is left as it is stored.
  WriteSide(t, r, in, true, allSides);
  WriteSide(t, r, out, false, allSides);
}

// A key's handles (and its locks) from the values of its set.
void ApplyTangents(const TangentValues& v, CTangentPoint* in, CTangentPoint* out) {
  in->SetBias(v.inBias);
  in->SetContinuity(v.inContinuity);
  in->SetTension(v.inTension);
  in->SetTangentType(CMarloCurveEditorCurves::HandleRuleFromTangentType(v.inType));
  // With matching sides the outgoing handle takes the incoming rule and numbers, whatever the
  // tweening holds for its outgoing side.
  if (v.match) {
    out->SetBias(v.inBias);
    out->SetContinuity(v.inContinuity);
    out->SetTension(v.inTension);
    out->SetTangentType(CMarloCurveEditorCurves::HandleRuleFromTangentType(v.inType));
  } else {
    out->SetBias(v.outBias);
    out->SetContinuity(v.outContinuity);
    out->SetTension(v.outTension);
    out->SetTangentType(CMarloCurveEditorCurves::HandleRuleFromTangentType(v.outType));
  }
  // Only a custom tangent has a stored position; for the other types the handle's x and y are not
  // touched here.
  if (v.inType == 4) {
    in->SetX(v.inTangent.x);
    in->SetY(v.inTangent.y);
  }
  // Tests the type that the outgoing side really uses. A matched custom tangent is mirrored
  // through the key: an incoming tangent of (-2, 1) puts the outgoing handle at (2, -1), so the
  // curve runs straight through.
  if ((v.match ? v.inType : v.outType) == 4) {
    const XG_3dVector o = v.match ? -v.inTangent : v.outTangent;
    out->SetX(o.x);
    out->SetY(o.y);
  }
  // The locks follow the match flag both ways, so dressing a key again after its tweening changed
  // also releases them. A handle without a key has no locks to set.
  if (CCurvePoint* key = in->GetKey()) {
    key->SetLockMagnitude(v.match);
    key->SetLockRotation(v.match);
  }
}

// Key settings common to every curve kind: eases, auto ease, handles (from
// the values of the key's set, read once per keyframe), tag.
void DressKey(CCurvePoint* key, const TangentValues& eases, const TangentValues& handles, int tick) {
  // Eases and handles come in separately because the X, Y and Z keys of a point property take
  // their handles from the curve path set but their eases from the travel set.
  key->SetEaseIn(eases.easeIn);
  // With matched eases the stored outgoing ease is ignored: an ease in of 0.3 and a stored ease
  // out of 0.8 show as 0.3 on both sides.
  key->SetEaseOut(eases.easeMatch ? eases.easeIn : eases.easeOut);
  key->SetAutoEase(eases.autoThreshold);
  ApplyTangents(handles, &key->m_inHandle, &key->m_outHandle);
  // From here on the tag is the link back to the keyframe; dragging changes x but not the tag,
  // until a write succeeds.
  key->m_tag = static_cast<std::int64_t>(tick);
}

// Makes a new generator for one side of a key. Only the custom type uses the two tangents, and
// tension, bias and continuity count only for the types that name them.
IZVKQvHermiteTangentGenerator* MakeGenerator(int type, double tension, double bias,
                                             double continuity, const XG_3dVector& in,
                                             const XG_3dVector& out) {
  switch (type) {
    case 1:
      return new CZVKQvLinearHermiteTangentGenerator();
    case 2:
      return new CZVKQvCardinalSplineHermiteTangentGenerator(tension);
    case 3:
      return new CZVKQvKochanekBartelsSplineHermiteTangentGenerator(tension, bias, continuity);
    case 4:
      return new CZVKQvCustomHermiteTangentGenerator(in, out);
    case 5:
      return new CZVKQvDiscontinuityGenerator();
    // No rule for this side: the caller gets null and passes it on to the path.
    default:
      return nullptr;
  }
}

void MakeSides(const TangentValues& v, IZVKQvHermiteTangentGenerator** in,
               IZVKQvHermiteTangentGenerator** out) {
  // Fills the direction that an unmatched side does not use. Matched sides still get two separate
  // generators, built from the same incoming values, and not one shared object.
  const XG_3dVector zero(0, 0, 0);
  *in = MakeGenerator(v.inType, v.inTension, v.inBias, v.inContinuity, v.inTangent, zero);
  *out = v.match ? MakeGenerator(v.inType, v.inTension, v.inBias, v.inContinuity, v.inTangent,
                                 v.inTangent)
                 : MakeGenerator(v.outType, v.outTension, v.outBias, v.outContinuity, zero,
                                 v.outTangent);
}

// Time value (seconds since 1970) to Julian day in local time; 0 when the
// date cannot be taken.
double JulianDayOfTime(std::int64_t time) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0.0;
  // Turns the clock time into hours with a fraction, so 18:30:00 becomes 18.5.
  const double hours = local.tm_hour + local.tm_min / 60.0 + local.tm_sec / 3600.0;
  CZVKSun sun;
  // The tm fields count years from 1900 and months from 0, so a year of 124 and a month of 0 are
  // passed as 2024 and 1.
  if (!sun.SetLocalDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, hours)) return 0.0;
  return sun.JulianDay();
}

// Julian day to the local time value; false when the day cannot be taken.
bool TimeOfJulianDay(double julianDay, std::int64_t& time) {
  CZVKSun sun;
  // A key's y can be any number after a drag, so infinities and NaN are turned away before the day
  // is converted.
  if (!std::isfinite(julianDay) || !sun.SetJulianDay(julianDay)) return false;
  int year = 0, month = 0, day = 0;
  double hours = 0.0;
  sun.GetLocalDateTime(year, month, day, hours);
  while (hours < 0.0) hours += 24.0;
  while (hours >= 24.0) hours -= 24.0;
  // Splits the fraction step by step: 18.515625 hours give 30.9375 minutes, and the rest of 0.9375
  // minutes gives 56.25 seconds, stored as 56. Parts of a second are dropped.
  const double minutes = (hours - std::floor(hours)) * 60.0;
  const int seconds = static_cast<int>((minutes - std::floor(minutes)) * 60.0);
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = static_cast<int>(hours);
  local.tm_min = static_cast<int>(minutes);
  local.tm_sec = seconds;
  // Leaves it to mktime to find out whether daylight saving time applies on that date; a fixed 0
  // or 1 could shift the result by an hour.
  local.tm_isdst = -1;
  const std::time_t made = std::mktime(&local);
  // mktime reports failure as -1, so the one second before the start of 1970 in UTC, which has the
  // same value, counts as a failure too.
  if (made == static_cast<std::time_t>(-1)) return false;
  time = static_cast<std::int64_t>(made);
  return true;
}

// The key linked n steps after this one on the x axis; null past the chain.
CBasePoint* LinkedAfter(CBasePoint* key, int n) {
  // A count of 0 gives the key itself. The links follow the order in which the build appended the
  // keys, so from the X key of a point property, 1 is Y, 2 is Z and 3 is the travel key.
  for (int i = 0; i < n && key != nullptr; ++i) key = key->GetNextLinkedPoint(kAxisX);
  return key;
}

double LinkedY(CBasePoint* key, int n) {
  CBasePoint* linked = LinkedAfter(key, n);
  return linked != nullptr ? linked->m_y : 0.0;
}

// The value a property key's y (and its linked keys' y) stand for.
CQvVukVariant ValueOfKey(CCurvePoint* key, const GUID& propertyId, int valueType) {
  // For colours and vectors the key must be the first of its linked chain, since the other two
  // parts are taken from the keys after it. A part whose key is missing counts as 0.
  const double y = key->m_y;
  switch (valueType) {
    case CQvVukVariant::vtBool:
      // A switch has no steps between its values: any y above 0, such as 0.2, means true, while 0
      // and below mean false.
      return CQvVukVariant(y > 0.0);
    case CQvVukVariant::vtInteger:
      // Cuts towards zero and does not round: 2.9 gives 2 and -2.9 gives -2.
      return CQvVukVariant(static_cast<int>(std::trunc(y)));
    case CQvVukVariant::vtFloat:
      return CQvVukVariant(static_cast<float>(y));
    case CQvVukVariant::vtDouble:
      return CQvVukVariant(y);
    case CQvVukVariant::vtColor:
      return CQvVukVariant(CQvVukColor(static_cast<float>(y), static_cast<float>(LinkedY(key, 1)),
                                       static_cast<float>(LinkedY(key, 2)), 1.0f));
    case CQvVukVariant::vtVector3d: {
      const double b = LinkedY(key, 1), c = LinkedY(key, 2);
      // Undoes the conversion made in AddSphericalCurves. A radius of 2, a polar angle of a
      // quarter turn and an azimuth of 0 give the vector (2, 0, 0), apart from rounding.
      if (IsEqualGUID(propertyId, CMarloCurveEditorCurves::kSphericalPropertyId)) {
        // radius, polar angle, azimuth
        return CQvVukVariant(XG_3dVector(y * std::sin(b) * std::cos(c),
                                         y * std::sin(b) * std::sin(c), y * std::cos(b)));
      }
      return CQvVukVariant(XG_3dVector(y, b, c));
    }
    case CQvVukVariant::vtTime: {
      std::int64_t time = 0;
      // The null value tells WritePropertyKey to keep the stored value and to write only the
      // tangents.
      if (!TimeOfJulianDay(y, time)) return CQvVukVariant();
      return CQvVukVariant::FromTime(time);
    }
    default:
      return CQvVukVariant();
  }
}

// Ends the updates of the first count curves of a set left unfinished.
void EndUpdates(CCurve* const* curves, int count) {
  // The count is the index of the curve that could not be made, so exactly the curves before it,
  // whose updates have begun, are ended.
  for (int i = 0; i < count; ++i) curves[i]->EndUpdate();
}

// The tick a key's x stands for, rounded half up; false when that lies
// outside the ticks a keyframe can take (0 to INT_MAX), or x is no number.
bool TickOfX(double x, int& tick) {
  // Adding a half before cutting sends 3.4 to 3 and 3.5 to 4.
  const double rounded = std::trunc(x + 0.5);
  // Written as a negated test because comparisons with NaN are false, which refuses NaN as well.
  // It must come before the cast, since converting a double beyond the range of int is undefined
  // in C++. INT_MAX itself has an exact double value.
  if (!(rounded >= 0.0 && rounded <= static_cast<double>(INT_MAX))) return false;
  tick = static_cast<int>(rounded);
  return true;
}
int TickOfTag(const CBasePoint* key) { return static_cast<std::int32_t>(key->m_tag & 0xFFFFFFFF); }
// Where a write takes the key: the tick of its x, or its stored tick when x
// lies beyond the ticks.
int TargetTick(const CBasePoint* key) {
  // Used for sorting, where a key beyond the range must rank as unmoved. WriteCurveToKeyframes
  // makes the same choice again when it writes, because it also has to report it.
  int tick = 0;
  return TickOfX(key->m_x, tick) ? tick : TickOfTag(key);
}

}  // namespace

// ---- Captions of date-and-time keys

void CTimePointCaptionHandler::GetCaption(double x, double y, CZVKString& text) {
  // The y of such a key is the Julian day that AddRealNumberCurve put there.
  std::int64_t time = 0;
  if (TimeOfJulianDay(y, time)) {
    text = ZVKTimeToString(time);
  } else {
    // A day the time conversion cannot take is shown as a plain key is.
    text.Format(L"(%.2f, %.2f)", x, y);
  }
}

// ---- Building

CMarloCurveEditorCurves::CMarloCurveEditorCurves(CGraph* graph) : m_graph(graph) {}

CMarloCurveEditorCurves::~CMarloCurveEditorCurves() { ClearCurveMap(); }

void CMarloCurveEditorCurves::ClearCurveMap() {
  // The map holds plain pointers, so the records are deleted through the nodes before RemoveAll
  // drops the nodes that lead to them.
  for (int bucket = 0; bucket < 256; ++bucket) {
    for (const auto* node = m_curveMap.Head(bucket); node != nullptr; node = node->next)
      delete static_cast<CTreeItemData*>(node->value);
  }
  m_curveMap.RemoveAll();
  // The list names curves by id; those ids lead to no record once the map is empty.
  m_movedCurves.Empty();
  m_tickRefusalReported = false;
}

CMarloCurveEditorCurves::CTreeItemData* CMarloCurveEditorCurves::CurveRecord(
    const UUID& curveId) const {
  // Uses the same CRC key as NewCurve. The record stays the property of the map and is valid until
  // the next ClearCurveMap; a curve that was not built here gives null.
  const auto* node = m_curveMap.Find(static_cast<std::int32_t>(ZVKUuidCrc(curveId)));
  return node != nullptr ? static_cast<CTreeItemData*>(node->value) : nullptr;
}

void CMarloCurveEditorCurves::BuildCurves(const XG_SimpleArray<CTreeItemData*>& rows) {
  // Records and curves go together, so that no old curve is left whose edits could no longer be
  // traced to an entity.
  ClearCurveMap();
  m_graph->RemoveAllCurves();
  // One handle per entity for the whole build: an entity's rows share its
  // keyframes, read once instead of once per row.
  struct Held {
    GUID id;
    int kind;
    std::unique_ptr<CMarloEntity> entity;
  };
  // The handles live until the build returns, which is long enough because the curves take over
  // ticks, values and tangents and do not point into the keyframes.
  std::vector<Held> held;
  for (int i = 0; i < rows.Count(); ++i) {
    const CTreeItemData* row = rows[i];
    if (row == nullptr || XG_UuidIsNil(row->m_entityId)) continue;
    // Both id and kind must agree, since the handle is made from the two together.
    const auto same = [row](const Held& h) {
      return h.kind == row->m_entityKind && IsEqualGUID(h.id, row->m_entityId);
    };
    // Rows of an entity follow each other: the last one held is asked first.
    auto found = !held.empty() && same(held.back()) ? held.end() - 1
                                                    : std::find_if(held.begin(), held.end(), same);
    if (found == held.end()) {
      held.push_back({row->m_entityId, row->m_entityKind,
                      std::unique_ptr<CMarloEntity>(Marlo2SDK::Entity(
                          row->m_entityId,
                          static_cast<CMarloEntity::eEntityType>(row->m_entityKind)))});
      found = held.end() - 1;
    }
    // A failed lookup is held as null as well, so the other rows of that entity skip at once
    // without asking again.
    CMarloEntity* entity = found->entity.get();
    if (entity == nullptr || !entity->IsAnimated()) continue;
    if (row->m_subKind == CTreeItemData::kPropertyRow)
      AddPropertyCurves(*row, entity->Keyframes());
    else if (row->m_subKind == CTreeItemData::kConstraintRow)
      AddConstraintCurve(*row, entity->Keyframes(), entity->Constraints());
  }
  // The view is fitted once, after the last curve is in place, so that it takes in the whole set.
  m_graph->FitViewKeepRange(false, 3);
}

CCurve* CMarloCurveEditorCurves::NewCurve(const CTreeItemData& row, const CQvVukColor& color,
                                          const CZVKString& name) {
  CCurve* curve = m_graph->AddCurve();
  // Callers must expect null: a curve that the graph did not make gets no record either.
  if (curve == nullptr) return nullptr;
  curve->SetColor(color.ColorRef());
  curve->SetName(name.AsWide());
  // Stores a copy, so the record does not depend on the tree row living on. The map owns it until
  // ClearCurveMap deletes it.
  m_curveMap.SetAt(static_cast<std::int32_t>(ZVKUuidCrc(curve->GetId())), new CTreeItemData(row));
  return curve;
}

// Adds to the array and does not clear it. AddPointCurves relies on that: its first call gives
// three colours and its second, for the travel, the fourth.
void CMarloCurveEditorCurves::CurveColors(const GUID& id, XG_SimpleArray<CQvVukColor>& colors) {
  if (const BuiltInColors* entry = FindBuiltIn(kGroup1, id)) AppendGridColors(*entry, colors);
  const BuiltInColors* group2 = FindBuiltIn(kGroup2, id);
  if (group2 != nullptr) {
    AppendGridColors(*group2, colors);
  } else {
    int valueType = CQvVukVariant::vtDouble;
    if (std::none_of(std::begin(kGroup3), std::end(kGroup3),
                     [&](const GUID& g) { return IsEqualGUID(g, id); })) {
      const CQvVukRegisteredProperty* property = QvVukRegisteredPropertiesManager().FindProperty(id);
      // An id unknown to both groups, to kGroup3 and to the registered properties leaves with
      // whatever was added so far, which for a new array is nothing, and so no curve is built.
      if (property == nullptr) return;
      valueType = property->ValueType();
    }
    const int count = NamedColorCount(valueType);
    for (std::int32_t i = 0; i < count; ++i) {
      CQvVukColor color;
      // When the host has no named colours nothing is added, and the callers then find too few
      // colours and stop.
      if (NamedColor(id, i, color)) colors.Append(color);
    }
  }
  // Asks for the system colour at each call, so a changed colour scheme counts from the next build
  // on. The loop covers the whole array, including colours from an earlier call.
  const CQvVukColor face(::GetSysColor(COLOR_BTNFACE), 1.0f);
  for (int i = 0; i < colors.Count(); ++i) {
    if (colors[i].IsEqualWithinTolerance(face, kButtonFaceTolerance))
      colors[i] = CQvVukColor(0.0f, 0.0f, 0.0f, 1.0f);
  }
}

void CMarloCurveEditorCurves::AddPropertyCurves(const CTreeItemData& row, IMarloKeyframes* keyframes) {
  if (keyframes == nullptr) return;
  // The spherical location is tested first because it needs three curves that share real-number
  // tangents, which neither of the other two ways gives.
  if (IsEqualGUID(row.m_subId, kSphericalPropertyId)) {
    AddSphericalCurves(row, keyframes);
  } else if (Marlo2SDK::CMarloAnimatableProperty(row.m_subId).TweeningType() ==
             IMarloKeyframeParameterTweening::Point3d) {
    AddPointCurves(row, keyframes);
  } else {
    AddRealNumberCurve(row, keyframes);
  }
}

void CMarloCurveEditorCurves::AddRealNumberCurve(const CTreeItemData& row, IMarloKeyframes* keyframes) {
  XG_SimpleArray<CQvVukColor> colors;
  CurveColors(row.m_subId, colors);
  // One curve needs exactly one colour; none or several mean that the property cannot be shown as
  // a single number.
  if (colors.Count() != 1) return;
  const Marlo2SDK::CMarloAnimatableProperty property(row.m_subId);
  CCurve* curve = NewCurve(row, colors[0], property.Name());
  if (curve == nullptr) return;
  const int valueType = property.ValueType();
  curve->BeginUpdate();
  Marlo2SDK::CMarloPropertyKeys keys;
  keys.Read(*keyframes, row.m_subId);
  bool captioned = false;
  CQvVukVariant value;
  for (int k = 0; k < keys.Count(); ++k) {
    const IMarloKeyframeParameterTweening* tweening = keys.Tweening(k);
    TangentValues values;
    // A key without a real-number tweening has no tangents to show and is left out, while the rest
    // of the curve is still built.
    if (tweening == nullptr || !ReadSet(*tweening, kRealNumberSet, values)) continue;
    if (!keys.Value(k, value)) continue;
    double y = 0.0;
    // Relies on the type numbers from vtBool to vtDouble covering the types that can be read as a
    // double.
    if (valueType >= CQvVukVariant::vtBool && valueType <= CQvVukVariant::vtDouble) {
      y = value.AsDouble();
    } else if (valueType == CQvVukVariant::vtTime) {
      y = JulianDayOfTime(value.AsTime());
      // One handler serves the whole curve, so it is set at the first time key only. A curve
      // without such keys keeps its normal captions.
      if (!captioned) curve->SetPointCaptionHandler(new CTimePointCaptionHandler());
      captioned = true;
    } else {
      continue;
    }
    const int tick = keys.Tick(k);
    // The cardinal rule is only what the key starts with; DressKey puts the stored rule in its
    // place on the next line.
    CCurvePoint* key = curve->AddPoint(tick, y, kTangentCardinal);
    if (key == nullptr) continue;
    DressKey(key, values, values, tick);
    key->SetAutoEaseThreshold(kRealCurveAutoEaseThreshold);
  }
  curve->EndUpdate();
}

void CMarloCurveEditorCurves::AddPointCurves(const CTreeItemData& row, IMarloKeyframes* keyframes) {
  XG_SimpleArray<CQvVukColor> colors;
  CurveColors(row.m_subId, colors);
  CurveColors(kTravelColorId, colors);
  // Three parts and the travel need four colours; with fewer, not even one of the curves is begun.
  if (colors.Count() != 4) return;
  const Marlo2SDK::CMarloAnimatableProperty property(row.m_subId);
  const bool isColor = property.ValueType() == CQvVukVariant::vtColor;
  const UINT first = isColor ? kRedText : kXText;
  CCurve* curves[4] = {};
  for (int i = 0; i < 4; ++i) {
    const UINT text = i < 3 ? first + static_cast<UINT>(i) : kTravelText;
    CZVKString name = property.Name();
    name += L" ";
    name += MarloUI().LocalizedString(text);
    curves[i] = NewCurve(row, colors[i], name);
    // The curves made so far stay in the graph, without keys, but their updates must be closed
    // before leaving.
    if (curves[i] == nullptr) return EndUpdates(curves, i);
    curves[i]->BeginUpdate();
  }
  // The y of a travel key is a computed path length and is not written back, so it is locked
  // against dragging.
  curves[3]->SetLockY(true);

  Marlo2SDK::CMarloPropertyKeys keys;
  keys.Read(*keyframes, row.m_subId);
  // Each keyframe's two sets are read once: the travel path takes them all
  // first (a travel key's y is the path's length at its tick), then the keys.
  struct PathKey {
    int tick;
    CQvVukVariant value;
    TangentValues path, travel;
  };
  std::vector<PathKey> read;
  // Room for all keyframes is taken at once, so the entries are not moved while the list grows.
  read.reserve(static_cast<std::size_t>(keys.Count()));
  ZVKQvKeyFrameList path(kPathPlateauThreshold, kPathCoincidenceTolerance);
  for (int k = 0; k < keys.Count(); ++k) {
    const auto* tweening = dynamic_cast<const Point*>(keys.Tweening(k));
    if (tweening == nullptr) continue;
    PathKey& key = read.emplace_back(PathKey{keys.Tick(k), CQvVukVariant(),
                                             Read(*tweening, kCurvePathRoles),
                                             Read(*tweening, kTravelRoles)});
    // The entry was added first so that its value could be read in place; without a value it is
    // taken off again, which keeps the list and the path in step. The reference must not be used
    // after that.
    if (!keys.Value(k, key.value)) {
      read.pop_back();
      continue;
    }
    double x = 0, y = 0, z = 0;
    if (key.value.Type() == CQvVukVariant::vtColor) {
      const CQvVukColor c = key.value.AsVukColor();
      x = c.Red(), y = c.Green(), z = c.Blue();
    } else if (key.value.Type() == CQvVukVariant::vtVector3d) {
      const XG_3dVector v = key.value.AsVector3d();
      x = v.x, y = v.y, z = v.z;
    }
    IZVKQvHermiteTangentGenerator *pathIn = nullptr, *pathOut = nullptr, *travelIn = nullptr,
                                  *travelOut = nullptr;
    MakeSides(key.path, &pathIn, &pathOut);
    MakeSides(key.travel, &travelIn, &travelOut);
    // Ticks act as the path's time. The travel generators and the eases shape the progress along
    // the path, the path generators its shape.
    path.AddKey(key.tick, x, y, z, travelIn, travelOut, pathIn, pathOut, key.travel.easeIn,
                key.travel.easeMatch ? key.travel.easeIn : key.travel.easeOut,
                key.travel.autoThreshold);
  }
  XG_SimpleArray<CBasePoint*> linked(4);
  for (const PathKey& k : read) {
    double xyz[3];
    if (isColor) {
      const CQvVukColor color = k.value.AsVukColor();
      xyz[0] = color.Red(), xyz[1] = color.Green(), xyz[2] = color.Blue();
    } else {
      const XG_3dVector v = k.value.AsVector3d();
      xyz[0] = v.x, xyz[1] = v.y, xyz[2] = v.z;
    }
    // The array is reused, so the keys of the previous keyframe must go first, or two keyframes
    // would be linked together.
    linked.Empty();
    for (int i = 0; i < 4; ++i) {
      // Can only be asked now that all keys are in the path, because neighbouring keys shape the
      // stretch up to this tick.
      const double y = i < 3 ? xyz[i] : path.Evaluate(k.tick);
      CCurvePoint* key = curves[i]->AddPoint(k.tick, y, kTangentCardinal);
      if (key == nullptr) continue;
      DressKey(key, k.travel, i < 3 ? k.path : k.travel, k.tick);
      linked.Append(key);
    }
    // Ties the keys of one keyframe together along x, so that they stand for one tick. The order
    // X, Y, Z, travel matters: ValueOfKey and WritePropertyKey find the parts by counting links.
    if (linked.Count() >= 2) LinkPointsOnAxis(linked, kAxisX);
  }
  // Comes after the last AddPoint, so the curve is still open to changes while its keys are being
  // added.
  curves[3]->SetEditable(false);
  for (CCurve* curve : curves) curve->EndUpdate();
}

void CMarloCurveEditorCurves::AddSphericalCurves(const CTreeItemData& row, IMarloKeyframes* keyframes) {
  XG_SimpleArray<CQvVukColor> colors;
  CurveColors(row.m_subId, colors);
  if (colors.Count() != 3) return;
  const Marlo2SDK::CMarloAnimatableProperty property(row.m_subId);
  // The order is radius, polar angle, azimuth, which is not the order of the text ids. It must
  // agree with the results of CartesianToSpherical below and with the way ValueOfKey puts the
  // vector together.
  const UINT texts[3] = {kRadiusText, kPolarText, kAzimuthText};
  CCurve* curves[3] = {};
  for (int i = 0; i < 3; ++i) {
    CZVKString name = property.Name();
    name += L" ";
    name += MarloUI().LocalizedString(texts[i]);
    curves[i] = NewCurve(row, colors[i], name);
    if (curves[i] == nullptr) return EndUpdates(curves, i);
    curves[i]->BeginUpdate();
  }
  Marlo2SDK::CMarloPropertyKeys keys;
  keys.Read(*keyframes, row.m_subId);
  CQvVukVariant value;
  for (int k = 0; k < keys.Count(); ++k) {
    const IMarloKeyframeParameterTweening* tweening = keys.Tweening(k);
    TangentValues values;
    if (tweening == nullptr || !ReadSet(*tweening, kRealNumberSet, values)) continue;
    if (!keys.Value(k, value)) continue;
    const XG_3dVector v = value.AsVector3d();
    double spherical[3] = {0, 0, 0};
    CartesianToSpherical(XG_3dPoint(v.x, v.y, v.z), spherical[0], spherical[1], spherical[2]);
    const int tick = keys.Tick(k);
    XG_SimpleArray<CBasePoint*> linked(3);
    for (int i = 0; i < 3; ++i) {
      CCurvePoint* key = curves[i]->AddPoint(tick, spherical[i], kTangentCardinal);
      if (key == nullptr) continue;
      // The property has one real-number set per keyframe, so the three keys show the same eases
      // and handles.
      DressKey(key, values, values, tick);
      linked.Append(key);
    }
    if (linked.Count() >= 2) LinkPointsOnAxis(linked, kAxisX);
  }
  for (CCurve* curve : curves) curve->EndUpdate();
}

void CMarloCurveEditorCurves::AddConstraintCurve(const CTreeItemData& row, IMarloKeyframes* keyframes,
                                                 Marlo2SDK::IMarloConstraints* constraints) {
  if (keyframes == nullptr) return;
  CZVKString name;
  if (constraints != nullptr) {
    // The position in the list is kept by the constraints object itself, so a search must begin
    // with a reset or it would go on where the last one stopped.
    constraints->ResetConstraintEnumerator();
    for (Marlo2SDK::IMarloConstraint* c = constraints->NextConstraint(); c != nullptr;
         c = constraints->NextConstraint()) {
      if (!IsEqualGUID(c->Id(), row.m_subId)) continue;
      name = c->TypeName().Array();
      name += L" ";
      // A deleted target, kept for undo, names nothing.
      const COrvexObject* target = LookupObjectById(c->Target());
      if (target != nullptr && !target->IsDeleted()) name += target->Attributes().Name().Array();
      break;
    }
  }
  // The curve is made even when the constraint was not found; its name is then empty.
  CCurve* curve = NewCurve(row, CQvVukColor(kConstraintColor, 1.0f), name);
  if (curve == nullptr) return;
  curve->BeginUpdate();
  keyframes->ResetKeyframeEnumerator();
  for (IMarloKeyframe* keyframe = keyframes->NextKeyframe(); keyframe != nullptr;
       keyframe = keyframes->NextKeyframe()) {
    // Keyframes of the entity that hold nothing for this constraint give no parameter and are
    // passed over.
    IMarloKeyframeConstraintParameter* parameter = keyframe->ConstraintParameter(row.m_subId);
    IMarloKeyframeParameterRealNumberTweening* tweening =
        parameter != nullptr ? parameter->Tweening() : nullptr;
    if (tweening == nullptr) continue;
    const TangentValues values = Read(*tweening, kRealRoles);
    const int tick = keyframe->Tick();
    CCurvePoint* key = curve->AddPoint(tick, parameter->Param(), kTangentCardinal);
    if (key == nullptr) continue;
    DressKey(key, values, values, tick);
  }
  curve->EndUpdate();
}

// ---- Tangents

int CMarloCurveEditorCurves::HandleRuleFromTangentType(int type) {
  // The way back in TangentTypeFromHandleRule is exact for types 1 to 5 only: type 0 becomes
  // kTangentNone here, and that rule returns as 4.
  switch (type) {
    case 1: return kTangentLinear;
    case 2: return kTangentCardinal;
    case 3: return kTangentKochanekBartels;
    case 4: return kTangentCustom;
    case 5: return kTangentStep;
    default: return kTangentNone;
  }
}

int CMarloCurveEditorCurves::TangentTypeFromHandleRule(int rule) {
  switch (rule) {
    case kTangentLinear: return 1;
    case kTangentCardinal: return 2;
    case kTangentKochanekBartels: return 3;
    case kTangentStep: return 5;
    default: return 4;
  }
}

void CMarloCurveEditorCurves::TangentsFromTweening(IMarloKeyframeParameterTweening& tweening,
                                                   CTangentPoint* in, CTangentPoint* out,
                                                   TangentSet set) {
  TangentValues v;
  // A null handle or a tweening of another kind leaves both handles as they were.
  if (in == nullptr || out == nullptr || !ReadSet(tweening, set, v)) return;
  ApplyTangents(v, in, out);
}

void CMarloCurveEditorCurves::TweeningFromTangents(const CTangentPoint* in, const CTangentPoint* out,
                                                   IMarloKeyframeParameterTweening& tweening,
                                                   TangentSet set) {
  if (in == nullptr || out == nullptr) return;
  // Real-number sets write only the numbers that the type uses, so the tension of a side that
  // turned linear stays stored. The two sets of a path pass true and write them all.
  if (set == kRealNumberSet) {
    if (auto* real = dynamic_cast<Real*>(&tweening)) WriteSet(*real, kRealRoles, in, out, false);
    return;
  }
  if (auto* point = dynamic_cast<Point*>(&tweening))
    WriteSet(*point, set == kTravelSet ? kTravelRoles : kCurvePathRoles, in, out, true);
}

// ---- Writing back

void CMarloCurveEditorCurves::ReportTickRefused() {
  // The flag keeps a drag with many refused writes down to one message. SettleMovedKeys and
  // ClearCurveMap arm it again.
  if (m_tickRefusalReported) return;
  m_tickRefusalReported = true;
  OrvexApp().Print(
      (ZVKFormat(MarloUI().LocalizedString(kTickRefusedText).AsWide(), INT_MAX) + L"\n").AsWide());
}

void CMarloCurveEditorCurves::SettleMovedKeys() {
  m_tickRefusalReported = false;
  bool settled = false;
  for (int i = 0; i < m_movedCurves.Count(); ++i) {
    CCurve* curve = m_graph->FindCurve(m_movedCurves[i]);
    for (int k = 0; curve != nullptr && k < curve->PointCount(); ++k) {
      CCurvePoint* key = curve->GetPoint(k);
      const double stored = TickOfTag(key);
      // Compares the exact x, so a key that was written to tick 10 from an x of 10.3 also snaps to
      // 10, as does one whose new tick was taken.
      if (key->m_x == stored) continue;
      // The keys linked after it stand for the same keyframe.
      for (CBasePoint* p = key; p != nullptr; p = p->GetNextLinkedPoint(kAxisX)) p->SetX(stored);
      settled = true;
    }
  }
  if (!settled) return;
  m_graph->ResetAnchors();
  // Goes through all curves and not just the moved ones, because the linked keys set above lie on
  // curves that the moved list does not name. The redraw comes last, to show the rebuilt shapes.
  for (int c = 0; c < m_graph->CurveCount(); ++c) m_graph->GetCurve(c)->RebuildIfChanged();
  m_graph->OnRedraw(false);
}

void CMarloCurveEditorCurves::NoteMovedCurve(CBasePoint* point) {
  if (point == nullptr) return;
  // Dragging a handle changes the tangents of its key, so the key's curve is the one to write.
  if (point->IsHandle()) point = static_cast<CTangentPoint*>(point)->GetKey();
  // Walks back to the first key of the chain, since only from there can the whole value be read.
  // Moving the Y key of a point property thus notes the X curve.
  while (point != nullptr && point->GetPrevLinkedPoint(kAxisX) != nullptr)
    point = point->GetPrevLinkedPoint(kAxisX);
  if (point != nullptr && point->GetCurve() != nullptr)
    m_movedCurves.AddUuid(point->GetCurve()->GetId());
}

void CMarloCurveEditorCurves::WriteMovedCurves() {
  for (int i = 0; i < m_movedCurves.Count(); ++i) {
    CCurve* curve = m_graph->FindCurve(m_movedCurves[i]);
    // The curve or its record may be gone since the drag was noted; such an id is passed over.
    const CTreeItemData* record = curve != nullptr ? CurveRecord(curve->GetId()) : nullptr;
    if (record == nullptr) continue;
    // The handle is owned by this round and deleted at its end, so two curves of one entity are
    // written through two handles, one after the other.
    CMarloEntity* entity = Marlo2SDK::Entity(
        record->m_entityId, static_cast<CMarloEntity::eEntityType>(record->m_entityKind));
    if (entity == nullptr) continue;
    WriteCurveToKeyframes(curve, *record, entity->Keyframes());
    entity->SetSourceOfChange(kSourceOfChange);
    delete entity;
  }
}

void CMarloCurveEditorCurves::WriteCurveToKeyframes(CCurve* curve, const CTreeItemData& record,
                                                    IMarloKeyframes* keyframes) {
  if (curve == nullptr || keyframes == nullptr) return;
  // No key may land on the tick of one of its curve's keys that has still to
  // move: keys moving later go first from the latest new tick down, keys
  // moving earlier from the earliest up.
  m_writeOrder.Empty();
  for (int i = 0; i < curve->PointCount(); ++i) m_writeOrder.Append(curve->GetPoint(i));
  // Three keys at 10, 20 and 30 moved by 10 are written as 30 to 40, then 20 to 30, then 10 to 20.
  // Starting with 10 would find 20 still taken and leave that key behind. The tags and x values
  // that decide the order do not change while sorting.
  std::stable_sort(m_writeOrder.Array(), m_writeOrder.Array() + m_writeOrder.Count(),
                   [](const CCurvePoint* a, const CCurvePoint* b) {
                     const int ta = TargetTick(a), tb = TargetTick(b);
                     // Group 0 moves later, group 1 earlier, and group 2 stays on its tick and is
                     // written last, for its value and tangents only.
                     const int ga = ta > TickOfTag(a) ? 0 : (ta < TickOfTag(a) ? 1 : 2);
                     const int gb = tb > TickOfTag(b) ? 0 : (tb < TickOfTag(b) ? 1 : 2);
                     if (ga != gb) return ga < gb;
                     if (ga == 0) return ta > tb;
                     if (ga == 1) return ta < tb;
                     return false;
                   });
  for (int i = 0; i < m_writeOrder.Count(); ++i) {
    CCurvePoint* key = m_writeOrder[i];
    const int oldTick = TickOfTag(key);
    // Passed on by reference: the write methods set it back to the old tick when the new one is
    // taken, so after the call it tells where the key really is.
    int newTick = oldTick;
    if (!TickOfX(key->m_x, newTick)) {
      // Dragged past the last tick: the keyframe stays where it was.
      newTick = oldTick;
      ReportTickRefused();
    }
    bool written = false;
    if (record.m_subKind == CTreeItemData::kPropertyRow)
      written = WritePropertyKey(key, oldTick, newTick, record, keyframes);
    else if (record.m_subKind == CTreeItemData::kConstraintRow)
      written = WriteConstraintKey(key, oldTick, newTick, record, keyframes);
    // The tag keeps the old tick after a failed write, so it does not name a tick that the key
    // never reached.
    if (!written) continue;
    // The linked keys show the same keyframe, so their tags must change along with this one.
    for (CBasePoint* p = key; p != nullptr; p = p->GetNextLinkedPoint(kAxisX))
      p->m_tag = static_cast<std::int64_t>(newTick);
    // The stored selection goes by entity and tick, so a moved keyframe has to be unselected at
    // the old tick and selected at the new one to stay selected.
    if (newTick != oldTick) {
      if (CMarloKeyframeSelectionStorage* selection = MarloUI().KeyframeSelectionStorage()) {
        selection->Select(record.m_entityId, oldTick, false);
        selection->Select(record.m_entityId, newTick, true);
      }
    }
  }
}

namespace {

// The old keyframe goes once it holds nothing of either kind.
void DeleteIfEmpty(IMarloKeyframes* keyframes, IMarloKeyframe* keyframe, int tick) {
  // Each enumerator is reset first, so that one Next call is enough to show whether anything is
  // left. The caller must not use the keyframe pointer afterwards.
  keyframe->ResetParameterEnumerator();
  if (keyframe->NextParameter() != nullptr) return;
  keyframe->ResetConstraintParameterEnumerator();
  if (keyframe->NextConstraintParameter() != nullptr) return;
  keyframes->DeleteKeyframe(tick);
}

}  // namespace

bool CMarloCurveEditorCurves::WritePropertyKey(CCurvePoint* key, int oldTick, int& newTick,
                                               const CTreeItemData& record,
                                               IMarloKeyframes* keyframes) {
  const GUID& id = record.m_subId;
  if (newTick != oldTick) {
    IMarloKeyframe* target = keyframes->Keyframe(newTick);
    // A tick is taken only when its keyframe already holds this same property; a keyframe there
    // with other properties takes this one in.
    if (target != nullptr && target->Parameter(id) != nullptr) {
      newTick = oldTick;  // taken: stay until the tick is free
    } else {
      IMarloKeyframe* from = keyframes->Keyframe(oldTick);
      IMarloKeyframeParameter* old = from != nullptr ? from->Parameter(id) : nullptr;
      // Nothing has been changed up to this point, so a missing source ends the write without a
      // trace.
      if (old == nullptr) return false;
      IMarloKeyframe* to = keyframes->AddKeyframe(newTick);
      // Adding may have moved the list's storage: look the old one up again.
      IMarloKeyframeParameter* moved = to != nullptr ? to->AddParameter(id) : nullptr;
      from = keyframes->Keyframe(oldTick);
      old = from != nullptr ? from->Parameter(id) : nullptr;
      if (moved == nullptr || old == nullptr) return false;
      // The copy must come before the deletion, which ends the life of the old parameter. Only
      // then can the old keyframe be found empty.
      moved->CopyFrom(*old);
      from->DeleteParameter(id);
      DeleteIfEmpty(keyframes, from, oldTick);
    }
  }
  // Looked up afresh after a possible move. This part also runs when the tick was refused or
  // unchanged, so a new value and new tangents are kept in any case.
  IMarloKeyframe* keyframe = keyframes->Keyframe(newTick);
  IMarloKeyframeParameter* parameter = keyframe != nullptr ? keyframe->Parameter(id) : nullptr;
  if (parameter == nullptr) return false;
  const Marlo2SDK::CMarloAnimatableProperty property(id);
  const CQvVukVariant value = ValueOfKey(key, id, property.ValueType());
  if (!value.IsNull()) parameter->SetValue(value);
  if (IMarloKeyframeParameterTweening* tweening = parameter->Tweening()) {
    const bool path = tweening->TweeningType() == IMarloKeyframeParameterTweening::Point3d;
    TweeningFromTangents(&key->m_inHandle, &key->m_outHandle, *tweening,
                         path ? kCurvePathSet : kRealNumberSet);
    if (path) {
      // The travel key is the third link after X. When the chain is shorter, the cast of null
      // gives null and the travel set stays as it is.
      if (auto* travel = dynamic_cast<CCurvePoint*>(LinkedAfter(key, 3)))
        TweeningFromTangents(&travel->m_inHandle, &travel->m_outHandle, *tweening, kTravelSet);
    }
  }
  return true;
}

bool CMarloCurveEditorCurves::WriteConstraintKey(CCurvePoint* key, int oldTick, int& newTick,
                                                 const CTreeItemData& record,
                                                 IMarloKeyframes* keyframes) {
  const GUID& id = record.m_subId;
  if (newTick != oldTick) {
    IMarloKeyframe* target = keyframes->Keyframe(newTick);
    // Refuses the move only when the keyframe at the new tick has a key of this same constraint,
    // and then goes on to write the value at the old tick.
    if (target != nullptr && target->ConstraintParameter(id) != nullptr) {
      newTick = oldTick;
    } else {
      IMarloKeyframe* from = keyframes->Keyframe(oldTick);
      if (from == nullptr || from->ConstraintParameter(id) == nullptr) return false;
      IMarloKeyframe* to = keyframes->AddKeyframe(newTick);
      IMarloKeyframeConstraintParameter* moved = to != nullptr ? to->AddConstraintParameter(id) : nullptr;
      // Adding can shift the stored keyframes, so the pointer taken before it is replaced and
      // checked again.
      from = keyframes->Keyframe(oldTick);
      IMarloKeyframeConstraintParameter* old = from != nullptr ? from->ConstraintParameter(id) : nullptr;
      if (moved == nullptr || old == nullptr) return false;
      moved->CopyFrom(*old);
      from->DeleteConstraintParameter(id);
      DeleteIfEmpty(keyframes, from, oldTick);
    }
  }
  IMarloKeyframe* keyframe = keyframes->Keyframe(newTick);
  IMarloKeyframeConstraintParameter* parameter =
      keyframe != nullptr ? keyframe->ConstraintParameter(id) : nullptr;
  if (parameter == nullptr) return false;
  // The parameter is a plain number and takes y as it is, with no conversion by type as for
  // properties.
  parameter->SetParam(key->m_y);
  if (IMarloKeyframeParameterRealNumberTweening* tweening = parameter->Tweening())
    TweeningFromTangents(&key->m_inHandle, &key->m_outHandle, *tweening, kRealNumberSet);
  return true;
}

// ---- Tangent types of the selected keys

bool CMarloCurveEditorCurves::SelectionHasPointProperty() const {
  for (int c = 0; c < m_graph->CurveCount(); ++c) {
    CCurve* curve = m_graph->GetCurve(c);
    const CTreeItemData* record = CurveRecord(curve->GetId());
    // Constraint curves cannot count, as their tweenings are real-number ones, and curves without
    // selected keys are skipped before the property is looked at.
    if (record == nullptr || record->m_subKind != CTreeItemData::kPropertyRow ||
        curve->CountSelected(false) == 0)
      continue;
    if (Marlo2SDK::CMarloAnimatableProperty(record->m_subId).TweeningType() ==
        IMarloKeyframeParameterTweening::Point3d)
      return true;
  }
  return false;
}

void CMarloCurveEditorCurves::SetSelectedTangentType(int type) {
  CMarloUuidMap entities;  // entity id -> owned handle, each written once
  for (int c = 0; c < m_graph->CurveCount(); ++c) {
    CCurve* curve = m_graph->GetCurve(c);
    const CTreeItemData* record = CurveRecord(curve->GetId());
    if (record == nullptr || curve->CountSelected(false) == 0) continue;
    // Curves of one entity share a handle here, as the X, Y and Z curves of a property do, so
    // their changes go through the same keyframes object.
    CMarloEntity* entity = nullptr;
    if (const auto* node = entities.Find(record->m_entityId)) {
      entity = static_cast<CMarloEntity*>(node->value);
    } else {
      entity = Marlo2SDK::Entity(record->m_entityId,
                                 static_cast<CMarloEntity::eEntityType>(record->m_entityKind));
      if (entity == nullptr) continue;
      entity->SetSourceOfChange(kSourceOfChange);
      entities.SetAt(record->m_entityId, entity);
    }
    IMarloKeyframes* keyframes = entity->Keyframes();
    if (keyframes == nullptr) continue;
    for (int k = 0; k < curve->PointCount(); ++k) {
      CCurvePoint* key = curve->GetPoint(k);
      if (!key->IsSelected()) continue;
      // Goes by the tag and not by x, because the tag names the tick under which the keyframe is
      // stored.
      IMarloKeyframe* keyframe = keyframes->Keyframe(TickOfTag(key));
      if (keyframe == nullptr) continue;
      IMarloKeyframeParameterTweening* tweening = nullptr;
      if (record->m_subKind == CTreeItemData::kPropertyRow) {
        IMarloKeyframeParameter* parameter = keyframe->Parameter(record->m_subId);
        tweening = parameter != nullptr ? parameter->Tweening() : nullptr;
      } else if (record->m_subKind == CTreeItemData::kConstraintRow) {
        IMarloKeyframeConstraintParameter* parameter = keyframe->ConstraintParameter(record->m_subId);
        tweening = parameter != nullptr ? parameter->Tweening() : nullptr;
      }
      // Changes the curve path only; the travel set of a point property keeps its types. A null
      // tweening fails both casts, and the key is left alone.
      if (auto* point = dynamic_cast<Point*>(tweening)) {
        point->SetIncomingCurvePathTangentType(type);
        point->SetOutgoingCurvePathTangentType(type);
        // Reads the handles back from the changed tweening, so the graph shows the numbers stored
        // for the new type.
        TangentsFromTweening(*point, &key->m_inHandle, &key->m_outHandle, kCurvePathSet);
      } else if (auto* real = dynamic_cast<Real*>(tweening)) {
        real->SetIncomingTangentType(type);
        real->SetOutgoingTangentType(type);
        TangentsFromTweening(*real, &key->m_inHandle, &key->m_outHandle, kRealNumberSet);
      }
    }
  }
  // The handles can be deleted only after the last curve, since a later curve may still find its
  // entity in the map.
  for (int bucket = 0; bucket < 256; ++bucket) {
    for (const auto* node = entities.Head(bucket); node != nullptr; node = node->next)
      delete static_cast<CMarloEntity*>(node->value);
  }
}
