/*
 * Works out the camera of an animated view at one tick and writes it into a viewport. The cache is
 * asked first; on a miss the sorted keyframes are reduced, property by property, to lists of tick,
 * value and tweening, and each list is interpolated to a location, target, lens length or roll.
 * Active constraints blend further points into location and target. The up vector comes last,
 * since it needs the final location, target and roll. The reference viewport fills in for a
 * property without keys and decides between perspective and parallel handling. Scratch buffers are
 * shared between calls, so each user empties them first.
 */
#include "shell/CMarloCalculateViewport.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexDocProperties.h>
#include <COrvexObject.h>
#include <XG_Math.h>
#include <XG_Xform.h>
#include <XG_kmfView.h>

#include <cmath>
#include <memory>

#include "CMarloAnimatableProperty.h"
#include "CMarloEntity.h"
#include "CMarloSmartObject.h"
#include "CZVKQv2dHermiteInterpolator.h"
#include "CZVKQvAngleInterpolator.h"
#include "IMarloConstraint.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframeParameterTweening.h"
#include "IMarloKeyframes.h"
#include "IMarloViewConstraint.h"
#include "IMarloViewConstraints.h"
#include "IMarloViewProperties.h"
#include "ZVKQvKeyFrameList.h"
#include "ZVKScratch.h"
#include "base/CMarloCoreContext.h"
#include "base/MarloMotionMath.h"
#include "base/MarloStoredNames.h"
#include "keyframes/CMarloKeyframesTweening.h"
#include "model/CMarloConstraint.h"
#include "keyframes/CMarloKeyframeParameter.h"
#include "keyframes/CMarloKeyframeParameterTweening.h"
#include "motion/CMarloCurveCaches.h"
#include "shared/MarloHostLookups.h"
#include "shared/MarloXformUtilities.h"
#include "shell/CMarloNamedView.h"
#include "shell/CMarloViewportCache.h"

namespace {

namespace Ids = Marlo2SDK::MarloPropertyIds;
using Marlo2SDK::CMarloEntity;
using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeParameter3DPointTweening;
using Marlo2SDK::IMarloKeyframeParameterRealNumberTweening;
using CKeyframesList = CMarloCalculateViewport::CKeyframesList;

// The interpolators' plateau threshold (the key-frame paths take the core's
// pair of list tolerances).
constexpr double kPlateauThreshold = 1e-10;
// The largest finite double. Given as both bounds of a curve, it leaves the curve's values in
// effect unclamped.
constexpr double kLargest = 1.7976931348623157e308;
// Coordinates and directions shorter than this are no coordinate or
// direction at all.
constexpr double kTiny = 1e-7;
// A viewing direction this close to world Z takes world X as reference for
// the natural up.
constexpr double kVerticalTolerance = 1e-3;

// Point keys travel in the variant as vectors, which is also how CollectKeyframes packs the points
// it reads from a named view.
XG_3dPoint PointOf(const CQvVukVariant& value) {
  const XG_3dVector v = value.AsVector3d();
  return XG_3dPoint(v.x, v.y, v.z);
}

// One NaN or infinite component rejects the whole point. Calculate tests this before it calls any
// setter on the output.
bool IsFinite(const XG_3dPoint& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
bool IsFinite(const XG_3dVector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Null both for an entry without tweening and for one whose tweening is of another kind, such as
// point tweening. AddNumberPoint takes null as the request for default settings.
const IMarloKeyframeParameterRealNumberTweening* NumberSettings(
    const CMarloCalculateViewport::CKeyframes& entry) {
  return dynamic_cast<const IMarloKeyframeParameterRealNumberTweening*>(entry.tweening);
}

// A point of an interpolator with the entry's real-number settings, or the
// defaults when it has none.
void AddNumberPoint(CZVKQvHermiteInterpolator& curve, double tick, double y,
                    const IMarloKeyframeParameterRealNumberTweening* settings) {
  if (settings != nullptr) {
    const NumberKeyTweening key = NumberKeyTweeningOf(*settings);
    curve.AddPoint(tick, y, key.incoming, key.outgoing, key.easeIn, key.easeOut, key.plateau,
                   kPlateauThreshold);
    return;
  }
  // The defaults are cardinal tangents, no easing and the plateau on. A new pair of generators is
  // made for each point, and nothing here keeps or deletes them once AddPoint has them.
  IZVKQvHermiteTangentGenerator* incoming = nullptr;
  IZVKQvHermiteTangentGenerator* outgoing = nullptr;
  MakeCardinalTangentGenerators(&incoming, &outgoing);
  curve.AddPoint(tick, y, incoming, outgoing, 0.0, 0.0, true, kPlateauThreshold);
}

// What an evaluation borrows for its own length (ZVKScratch) and fills again
// at every call, keeping the room it took: a warm evaluation allocates
// nothing. Each user empties or resets what it borrows before filling it.
struct BorrowedPath {
  // The tolerances are set once, at construction. PathAt only clears the keys between uses.
  ZVKQvKeyFrameList list{kListPlateauThreshold, kListCoincidenceTolerance};
};
// The zero bounds are placeholders: a borrower calls Reset with its own tick range and value
// limits before adding points.
struct BorrowedCurve {
  CZVKQv2dHermiteInterpolator curve{0.0, 0.0, 0.0, 0.0};
};
// One curve per spherical coordinate. The azimuth's period of 2 pi means that angles here are in
// radians, unlike the roll, which is in degrees.
struct BorrowedSphere {
  CZVKQv2dHermiteInterpolator radius{0.0, 0.0, 0.0, 0.0};
  CZVKQv2dHermiteInterpolator polar{0.0, 0.0, 0.0, 0.0};
  CZVKQvAngleInterpolator azimuth{2.0 * XG_PI, 0.0, 0.0};
};
// The period is 360 because roll keys are in degrees; UpFromRoll converts to radians at the end.
struct BorrowedRoll {
  CZVKQvAngleInterpolator curve{360.0, 0.0, 0.0};
};
// Borrows nest: Calculate still reads its keyframes after ConstrainedCameraAndTarget and PathPoint
// have borrowed and filled lists of their own. An inner borrow must therefore never share storage
// with an outer one that is still held.
struct BorrowedKeyframes {
  XG_SimpleArray<IMarloKeyframe*> keyframes;
  CKeyframesList entries;
};
// The unbounded values of a fresh angle curve.
constexpr double kUnbounded = CZVKQv2dHermiteInterpolator::kUnboundedMax;

// The entries tweened as a 3-D key-frame path at the tick.
XG_3dPoint PathAt(const CKeyframesList& keyframes, double tick) {
  // Expects the entries in tick order. Each one carries either its own point tweening or the
  // default generators, and the two kinds can be mixed within one path.
  const CZVKScratch<BorrowedPath> borrowed;
  ZVKQvKeyFrameList& list = borrowed->list;
  list.Clear();
  for (const CMarloCalculateViewport::CKeyframes& entry : keyframes) {
    const XG_3dPoint p = PointOf(entry.value);
    if (const auto* settings =
            dynamic_cast<const IMarloKeyframeParameter3DPointTweening*>(entry.tweening)) {
      const PathKeyTweening key = PathKeyTweeningOf(*settings);
      list.AddKey(entry.tick, p.x, p.y, p.z, key.travelIncoming, key.travelOutgoing,
                  key.pathIncoming, key.pathOutgoing, key.easeIn, key.easeOut, key.plateau);
      continue;
    }
    // The order differs between the two calls: AddKey takes the travel pair before the path pair,
    // while the maker fills the path pair first. That is why elements 2 and 3 are passed ahead of
    // 0 and 1.
    IZVKQvHermiteTangentGenerator* generators[4] = {};
    MakeDefaultPathTangentGenerators(&generators[0], &generators[1], &generators[2],
                                     &generators[3]);
    list.AddKey(entry.tick, p.x, p.y, p.z, generators[2], generators[3], generators[0],
                generators[1], 0.0, 0.0, true);
  }
  return list.Evaluate3dPoint(tick);
}

// FirstTick and LastTick need a list that is not empty and is sorted by tick. Their callers deal
// with empty and single-entry lists before asking.
double FirstTick(const CKeyframesList& keyframes) { return keyframes.front().tick; }
double LastTick(const CKeyframesList& keyframes) { return keyframes.back().tick; }

// The keyframes of the view, sorted by tick, into list.
void SortedKeyframes(CMarloEntity& view, XG_SimpleArray<IMarloKeyframe*>& list) {
  // Emptied even when the view has no keyframes object, so that the borrowed list cannot show the
  // keyframes of an earlier evaluation.
  list.Empty();
  if (Marlo2SDK::IMarloKeyframes* keys = view.Keyframes()) keys->KeyframeList(GUID{}, list, true);
}

// The keyed weighting of the property at the tick; 0 when unkeyed.
double KeyedWeighting(CMarloEntity& view, const GUID& propertyId, double tick) {
  Marlo2SDK::IMarloKeyframes* keys = view.Keyframes();
  if (keys == nullptr) return 0.0;
  // The tweened value is required by the call but dropped here; only the weighting is used, and a
  // failed call counts as 0.
  CQvVukVariant value;
  double weighting = 0.0;
  return keys->TweenedValueAndWeighting(tick, propertyId, value, weighting) ? weighting : 0.0;
}

// The constraint's weight at the tick, 0 to 100.
double ConstraintWeight(CMarloEntity& view, const GUID& constraintId, double tick) {
  // Several keyframes are joined by straight lines, with the weights scaled to 0..1 inside the
  // curve and back afterwards. With weight 20 at tick 0 and 80 at tick 100, tick 50 evaluates 0.2
  // and 0.8 to 0.5 and answers 50.
  Marlo2SDK::IMarloKeyframes* keys = view.Keyframes();
  if (keys == nullptr) return 0.0;
  const CZVKScratch<BorrowedKeyframes> borrowed;
  XG_SimpleArray<IMarloKeyframe*>& keyframes = borrowed->keyframes;
  keyframes.Empty();
  keys->KeyframeList(constraintId, keyframes, true);
  if (keyframes.Count() == 0) return 0.0;
  // A single keyframe holds its weight at every tick, before and after its own as well.
  if (keyframes.Count() == 1) {
    const auto* parameter = keyframes[0]->ConstraintParameter(constraintId);
    return parameter != nullptr ? parameter->Weight() : 0.0;
  }
  const CZVKScratch<BorrowedCurve> borrowedCurve;
  CZVKQv2dHermiteInterpolator& curve = borrowedCurve->curve;
  curve.Reset(keyframes[0]->Tick(), keyframes[keyframes.Count() - 1]->Tick(), -kLargest, kLargest);
  for (int i = 0; i < keyframes.Count(); ++i) {
    const auto* parameter = keyframes[i]->ConstraintParameter(constraintId);
    // A keyframe without a parameter for this constraint adds no point, though its tick still
    // counts in the range given to Reset. If all are skipped, the answer is 0.
    if (parameter == nullptr) continue;
    curve.AddPoint(keyframes[i]->Tick(), parameter->Weight() / 100.0,
                   new CZVKQvLinearHermiteTangentGenerator, new CZVKQvLinearHermiteTangentGenerator,
                   0.0, 0.0, true, kPlateauThreshold);
  }
  if (curve.PointCount() == 0) return 0.0;
  return curve.Evaluate(tick) * 100.0;
}

// The pivot of the object the constraint targets.
XG_3dPoint PivotOf(const COrvexObject* object) {
  Marlo2SDK::CMarloSmartObject handle(object);
  return handle.Pivot();
}

// The id the view's cameras are cached under. A named view's record carries
// the viewport id of the view it was saved from, which that view and every
// other named view saved from it share: a named view goes by the id made
// from its name, as the entity cache lists it.
GUID CacheId(CMarloEntity& view) {
  if (const auto* named = dynamic_cast<const CMarloNamedView*>(&view)) return named->NamedViewId();
  return view.EntityId();
}

}  // namespace

// The reference supplies the projection kind and stands in for location, target, lens length and
// roll wherever the view has no keys for them.
CMarloCalculateViewport::CMarloCalculateViewport(const XG_Viewport& reference)
    : m_reference(reference) {}

// After a cache miss, false means that no setter was called on out: the view is not animated, has
// no keyframes, or gave a camera that is not finite.
bool CMarloCalculateViewport::Calculate(CMarloEntity& view, XG_Viewport& out, double tick) {
  const GUID viewId = CacheId(view);
  CMarloViewportCache& cache = CoreContext().ViewportCache();
  // A hit answers before the animation state, the settings or the keyframes are looked at. What
  // was stored for this id and tick stands until the cache drops it.
  if (cache.Restore(viewId, tick, out)) return true;

  if (!view.IsAnimated()) return false;
  Marlo2SDK::IMarloKeyframes* keys = view.Keyframes();
  if (keys == nullptr || keys->KeyframeCount(GUID{}) == 0) return false;

  auto* settings = dynamic_cast<Marlo2SDK::IMarloViewProperties*>(view.Properties());
  auto* constraints = dynamic_cast<Marlo2SDK::IMarloViewConstraints*>(view.Constraints());
  // A view without view properties is treated as spherical, and it is never constrained, because
  // the constrained path also needs the transform type from those properties.
  const bool spherical = settings == nullptr || settings->Spherical();
  const bool constrained = view.ConstraintsAllowed() && constraints != nullptr &&
                           constraints->ConstraintCount() > 0 && settings != nullptr &&
                           settings->TransformType() == 2;

  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  const CZVKScratch<BorrowedKeyframes> borrowed;
  XG_SimpleArray<IMarloKeyframe*>& keyframes = borrowed->keyframes;
  CKeyframesList& entries = borrowed->entries;
  SortedKeyframes(view, keyframes);

  XG_3dPoint location, target;
  if (constrained) {
    ConstrainedCameraAndTarget(view, tick, spherical, location, target);
  } else {
    CollectKeyframes(doc, keyframes,
                     spherical ? Ids::SphericalCameraLocation : Ids::CameraLocation, entries);
    location = CameraLocationAt(entries, tick, spherical);
    CollectKeyframes(doc, keyframes, Ids::Target, entries);
    target = TargetAt(entries, tick);
  }

  // Done before the direction is taken, so that the direction starts from the same location the
  // viewport will receive.
  ZeroTinyComponents(location);
  XG_3dVector direction = target - location;
  // A camera sitting on its target has no direction to unitize, so the target is moved a little
  // along world X. Location and target both at (5, 0, 0) give a viewing direction of (1, 0, 0).
  if (direction.Length() < kTiny) {
    target = location + XG_3dVector(kTiny, 0.0, 0.0);
    direction = target - location;
  }
  ZeroTinyComponents(target);
  direction.Unitize();

  // The same list serves one property after another, since CollectKeyframes clears it first. The
  // lens is worked out for a parallel view too, but is neither checked nor set there.
  CollectKeyframes(doc, keyframes, Ids::LensLength, entries);
  const double lens = LensLengthAt(entries, tick);
  const bool perspective = m_reference.IsPerspectiveProjection();
  // In a parallel view the length of the camera direction carries the scale, so the reference's
  // length d is kept and the camera is placed behind the target at d raised to the power constant.
  // With the target at the origin, a unit direction of (0, 1, 0) and d = 2, the direction becomes
  // (0, 2, 0) and the location lies on negative Y. The keyed location thus decides only where the
  // camera looks from, not how far away it is.
  if (m_reference.IsParallelProjection()) {
    const double d = m_reference.CameraDirection().Length();
    const double distance = std::pow(d, kParallelCameraDistancePower);
    location = target - distance * direction;
    direction = d * direction;
  }
  CollectKeyframes(doc, keyframes, Ids::CameraAngle, entries);
  const double roll = RollAt(entries, tick, &view);
  // Taken after the parallel case has moved the location, so that the up belongs to the camera
  // that is actually set.
  const XG_3dVector up = UpFromRoll(location, target, roll);

  // A key that makes any part of the camera not finite leaves the view as
  // it is: nothing reaches the viewport, and nothing is cached.
  // (A roll that is not a number would turn nothing, which is no answer
  // either.)
  if (!IsFinite(location) || !IsFinite(target) || !IsFinite(direction) || !std::isfinite(roll) ||
      !IsFinite(up) || (perspective && !std::isfinite(lens))) {
    return false;
  }
  // Finite, and the direction and the up are unit vectors: the viewport
  // takes them. A lens it refuses (0 or less) leaves it its own.
  if (perspective) out.SetCamera35mmLensLength(lens);
  out.SetTargetPoint(target);
  out.SetCameraLocation(location);
  out.SetCameraDirection(direction);
  out.SetCameraUp(up);
  cache.Store(viewId, tick, out);
  return true;
}

// Gives the same entries in a list of its own. The evaluation itself uses the overload below,
// which refills a borrowed list.
CKeyframesList CMarloCalculateViewport::CollectKeyframes(
    const COrvexDoc* doc, const XG_SimpleArray<IMarloKeyframe*>& keyframes,
    const GUID& propertyId) {
  CKeyframesList entries;
  CollectKeyframes(doc, keyframes, propertyId, entries);
  return entries;
}

// A keyframe gives at most one entry, in the order of the input, so sorted keyframes give the
// sorted entries that the curves need. An enabled parameter of the property wins; otherwise an
// enabled named-view reference supplies the value. A keyframe with both a target parameter and a
// named view thus takes its target from the parameter and its lens length from the named view.
void CMarloCalculateViewport::CollectKeyframes(const COrvexDoc* doc,
                                               const XG_SimpleArray<IMarloKeyframe*>& keyframes,
                                               const GUID& propertyId, CKeyframesList& entries) {
  entries.clear();
  for (int i = 0; i < keyframes.Count(); ++i) {
    IMarloKeyframe* keyframe = keyframes[i];
    if (keyframe == nullptr) continue;
    // A disabled parameter is treated like a missing one: the keyframe can still contribute
    // through its named view.
    if (Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->Parameter(propertyId);
        parameter != nullptr && parameter->Enabled()) {
      entries.push_back({keyframe->Tick(), parameter->Value(), parameter->Tweening()});
      continue;
    }
    Marlo2SDK::IMarloKeyframeParameter* reference = keyframe->Parameter(Ids::NamedView);
    // Without a document no name can be looked up, so only the keyframes' own parameters count.
    if (reference == nullptr || !reference->Enabled() || doc == nullptr) continue;
    // The stored text as it is: the name is not a value of the property's
    // type.
    auto* stored = dynamic_cast<CMarloKeyframeParameter*>(reference);
    if (stored == nullptr) continue;
    const CZVKString name = stored->RawProperty(MarloStoredNames::kValue).AsString();
    const XG_kmfView* named = doc->Properties().NamedView(name.AsWide());
    // A name the document does not know gives no entry, and the neighbouring keys are interpolated
    // across the gap.
    if (named == nullptr) continue;
    const XG_Viewport& vp = named->Viewport();
    CQvVukVariant value;
    // Both location properties take the same Cartesian point. The change to spherical coordinates
    // happens later, in CameraLocationAt.
    if (propertyId == Ids::CameraLocation || propertyId == Ids::SphericalCameraLocation) {
      const XG_3dPoint p = vp.CameraLocation();
      value.SetValue(XG_3dVector(p.x, p.y, p.z));
    } else if (propertyId == Ids::Target) {
      const XG_3dPoint p = ViewportTargetPoint(vp);
      value.SetValue(XG_3dVector(p.x, p.y, p.z));
    } else if (propertyId == Ids::LensLength) {
      // A named view that cannot report a lens length gives no key.
      double lens = 0.0;
      if (!vp.GetCamera35mmLensLength(lens)) continue;
      value.SetValue(lens);
    } else if (propertyId == Ids::CameraAngle) {
      value.SetValue(TwistAngle(vp.CameraDirection(), vp.CameraUp()));
    } else {
      // A named view can answer only for the camera properties tested above, whereas a keyframe's
      // own parameter is accepted for whatever property id is asked for.
      continue;
    }
    // The reference's one tweening goes with every property read from the named view. Where it is
    // not of the kind a curve expects, that curve falls back to its defaults.
    entries.push_back({keyframe->Tick(), value, reference->Tweening()});
  }
}

// No entries give the reference camera, one entry holds at every tick, and two or more are
// interpolated, either as a path in space or over the sphere.
XG_3dPoint CMarloCalculateViewport::CameraLocationAt(const CKeyframesList& keyframes, double tick,
                                                     bool spherical) const {
  if (OrvexApp().ActiveDoc() == nullptr || keyframes.empty()) return m_reference.CameraLocation();
  if (keyframes.size() == 1) return PointOf(keyframes.front().value);
  if (!spherical) return PathAt(keyframes, tick);

  // Over the sphere about the origin: the radius and the polar angle as
  // numbers, the azimuth the shorter way round.
  const double first = FirstTick(keyframes), last = LastTick(keyframes);
  const CZVKScratch<BorrowedSphere> sphere;
  CZVKQv2dHermiteInterpolator& radius = sphere->radius;
  CZVKQv2dHermiteInterpolator& polar = sphere->polar;
  CZVKQvAngleInterpolator& azimuth = sphere->azimuth;
  // The limits keep the radius from going negative and the polar angle within 0 to pi. The azimuth
  // is left open so that it can run past a full turn: from 170 to -170 degrees it passes through
  // 180, not back through 0.
  radius.Reset(first, last, 0.0, kLargest);
  polar.Reset(first, last, 0.0, XG_PI);
  azimuth.Reset(first, last, -kUnbounded, kUnbounded);
  for (const CKeyframes& entry : keyframes) {
    double r = 0.0, p = 0.0, a = 0.0;
    CartesianToSpherical(PointOf(entry.value), r, p, a);
    // One entry's settings shape all three curves, so radius, polar angle and azimuth ease
    // together.
    const auto* settings = NumberSettings(entry);
    AddNumberPoint(radius, entry.tick, r, settings);
    AddNumberPoint(polar, entry.tick, p, settings);
    AddNumberPoint(azimuth, entry.tick, a, settings);
  }
  return SphericalToCartesian(radius.Evaluate(tick), polar.Evaluate(tick), azimuth.Evaluate(tick));
}

// The target is tweened as a path in space even when the camera location moves over the sphere.
XG_3dPoint CMarloCalculateViewport::TargetAt(const CKeyframesList& keyframes, double tick) const {
  if (OrvexApp().ActiveDoc() == nullptr || keyframes.empty())
    return ViewportTargetPoint(m_reference);
  if (keyframes.size() == 1) return PointOf(keyframes.front().value);
  return PathAt(keyframes, tick);
}

double CMarloCalculateViewport::LensLengthAt(const CKeyframesList& keyframes, double tick) const {
  if (OrvexApp().ActiveDoc() == nullptr || keyframes.empty()) return ViewportLensLength(m_reference);
  if (keyframes.size() == 1) return keyframes.front().value.AsDouble();
  const CZVKScratch<BorrowedCurve> borrowed;
  CZVKQv2dHermiteInterpolator& curve = borrowed->curve;
  // The open bounds do not hold the curve between the smallest and largest key, so the result is
  // not clamped to a usable lens length here.
  curve.Reset(FirstTick(keyframes), LastTick(keyframes), -kLargest, kLargest);
  for (const CKeyframes& entry : keyframes) {
    AddNumberPoint(curve, entry.tick, entry.value.AsDouble(), NumberSettings(entry));
  }
  return curve.Evaluate(tick);
}

// The roll is in degrees, about the viewing direction. The view is used only when there are no
// keys, and may be null.
double CMarloCalculateViewport::RollAt(const CKeyframesList& keyframes, double tick,
                                       const CMarloEntity* view) const {
  if (OrvexApp().ActiveDoc() == nullptr || keyframes.empty()) {
    // The reference camera's own roll about the viewing direction: at a
    // whole tick the direction of the keyed camera, where there is one.
    if (view != nullptr)
      return ViewDirectionAngle(*view, m_reference, m_reference.CameraUp(), tick);
    const XG_3dVector d = ViewportTargetPoint(m_reference) - m_reference.CameraLocation();
    // With location and target practically coincident there is no axis to measure a twist about,
    // so the roll is taken as 0.
    return d.Length() < 1e-9 ? 0.0 : TwistAngle(d, m_reference.CameraUp());
  }
  if (keyframes.size() == 1) return keyframes.front().value.AsDouble();
  const CZVKScratch<BorrowedRoll> borrowed;
  // An angle curve rather than a plain one, so that 350 to 10 degrees turns by 20 through 360
  // instead of by 340 backwards. A result outside 0..360 does no harm, since UpFromRoll only uses
  // it as a rotation.
  CZVKQvAngleInterpolator& curve = borrowed->curve;
  curve.Reset(FirstTick(keyframes), LastTick(keyframes), -kUnbounded, kUnbounded);
  for (const CKeyframes& entry : keyframes) {
    AddNumberPoint(curve, entry.tick, entry.value.AsDouble(), NumberSettings(entry));
  }
  return curve.Evaluate(tick);
}

// Collects weighted points separately for the camera and the target, starting with the keyed ones
// and adding those of each constraint; the two collections then give the results. A constraint
// type can feed either collection or both.
void CMarloCalculateViewport::ConstrainedCameraAndTarget(CMarloEntity& view, double tick,
                                                         bool spherical, XG_3dPoint& location,
                                                         XG_3dPoint& target) const {
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  const CZVKScratch<BorrowedKeyframes> borrowed;
  XG_SimpleArray<IMarloKeyframe*>& keyframes = borrowed->keyframes;
  CKeyframesList& entries = borrowed->entries;
  SortedKeyframes(view, keyframes);
  const GUID& locationId = spherical ? Ids::SphericalCameraLocation : Ids::CameraLocation;

  CMarloWeightedPointCollection cameras, targets;
  CollectKeyframes(doc, keyframes, locationId, entries);
  // The keyed point is always added, even when it is only the reference's location. A property
  // without a keyed weighting enters with weight 0.
  cameras.Add(CameraLocationAt(entries, tick, spherical), KeyedWeighting(view, locationId, tick));
  CollectKeyframes(doc, keyframes, Ids::Target, entries);
  targets.Add(TargetAt(entries, tick), KeyedWeighting(view, Ids::Target, tick));

  if (auto* constraints = dynamic_cast<Marlo2SDK::IMarloViewConstraints*>(view.Constraints())) {
    // Ids first: the contributions below walk the same list by id.
    const CZVKScratch<XG_SimpleArray<GUID>> borrowedIds;
    XG_SimpleArray<GUID>& ids = *borrowedIds;
    ids.Empty();
    // The enumerator keeps its position inside the constraints object, so it is reset before the
    // walk to begin at the first constraint.
    constraints->ResetConstraintEnumerator();
    while (Marlo2SDK::IMarloConstraint* constraint = constraints->NextConstraint()) {
      ids.Append(constraint->Id());
    }
    for (int i = 0; i < ids.Count(); ++i) {
      const auto* constraint =
          dynamic_cast<Marlo2SDK::IMarloViewConstraint*>(constraints->FindConstraint(ids[i]));
      // Constraints that are not view constraints, and below those whose target object cannot be
      // found, contribute nothing at all.
      if (constraint == nullptr) continue;
      const COrvexObject* object = LookupObjectById(constraint->Target());
      if (object == nullptr) continue;
      const GUID type = constraint->Type();
      const double lookAlong = constraint->LookAlongLength();
      const double weight = ConstraintWeight(view, ids[i], tick);
      if (type == kMarloViewCameraToPath) {
        cameras.Add(PathPoint(view, ids[i], tick), weight);
      } else if (type == kMarloViewCameraToPivot) {
        cameras.Add(PivotOf(object), weight);
      } else if (type == kMarloViewLookAlongPath) {
        const XG_3dPoint point = PathPoint(view, ids[i], tick);
        cameras.Add(point, weight);
        XG_3dVector tangent;
        // The point is turned back into a length fraction to find the tangent there, and the
        // target lies the look-along length ahead of it: from (0, 0, 0) with tangent (1, 0, 0) and
        // length 10, at (10, 0, 0). If no tangent is found, the camera keeps its contribution and
        // the target gets none.
        if (CurveTangentAt(object, CurveLengthFractionAtPoint(object, point, true), tangent)) {
          targets.Add(point + lookAlong * tangent, weight);
        }
      } else if (type == kMarloViewTargetToPath) {
        targets.Add(PathPoint(view, ids[i], tick), weight);
      } else if (type == kMarloViewTargetToPivot) {
        targets.Add(PivotOf(object), weight);
      }
    }
  }
  location = cameras.Value();
  target = targets.Value();
}

// The point on the constraint's target curve at the tick. The world origin is the answer when the
// constraint, its object, the keyframes or the point on the curve cannot be had.
XG_3dPoint CMarloCalculateViewport::PathPoint(CMarloEntity& view, const GUID& constraintId,
                                              double tick) {
  const XG_3dPoint origin(0.0, 0.0, 0.0);
  Marlo2SDK::IMarloConstraints* constraints = view.Constraints();
  if (constraints == nullptr) return origin;
  Marlo2SDK::IMarloConstraint* constraint = constraints->FindConstraint(constraintId);
  if (constraint == nullptr) return origin;
  const COrvexObject* object = LookupObjectById(constraint->Target());
  Marlo2SDK::IMarloKeyframes* keys = view.Keyframes();
  if (object == nullptr || keys == nullptr) return origin;

  const CZVKScratch<BorrowedKeyframes> borrowed;
  XG_SimpleArray<IMarloKeyframe*>& keyframes = borrowed->keyframes;
  keyframes.Empty();
  keys->KeyframeList(constraintId, keyframes, true);
  double fraction = 0.0;
  // One keyframe fixes the parameter for every tick. With no keyframes at all the fraction stays
  // 0.
  if (keyframes.Count() == 1) {
    const auto* parameter = keyframes[0]->ConstraintParameter(constraintId);
    if (parameter == nullptr) return origin;
    fraction = parameter->Param();
  } else if (keyframes.Count() > 1) {
    const CZVKScratch<BorrowedCurve> borrowedCurve;
    CZVKQv2dHermiteInterpolator& curve = borrowedCurve->curve;
    curve.Reset(keyframes[0]->Tick(), keyframes[keyframes.Count() - 1]->Tick(), -kLargest,
                kLargest);
    for (int i = 0; i < keyframes.Count(); ++i) {
      auto* parameter = keyframes[i]->ConstraintParameter(constraintId);
      const IMarloKeyframeParameterRealNumberTweening* settings =
          parameter != nullptr ? parameter->Tweening() : nullptr;
      // A keyframe counts only if its constraint parameter has tweening settings; there are no
      // defaults here, unlike for the property curves. If none counts, the fraction stays 0.
      if (settings == nullptr) continue;
      AddNumberPoint(curve, keyframes[i]->Tick(), parameter->Param(), settings);
    }
    if (curve.PointCount() > 0) fraction = curve.Evaluate(tick);
  }
  XG_3dPoint point;
  return PointOnCurveAtParam(object, fraction, point) ? point : origin;
}

// Takes the natural up, meaning world Z made perpendicular to the viewing direction, and turns it
// by the roll in degrees. Looking along (0, 1, 0), roll 0 gives (0, 0, 1) and roll 90 gives (1, 0,
// 0).
XG_3dVector CMarloCalculateViewport::UpFromRoll(const XG_3dPoint& location,
                                                const XG_3dPoint& target, double roll) {
  XG_3dVector d = target - location;
  d.Unitize();
  XG_3dVector axis(0.0, 0.0, 1.0);
  const double along = XG_DotProduct(d, axis);
  // The test is on the cosine, so 0.001 covers about 2.6 degrees around straight up or down, where
  // the cross product with Z would shrink towards nothing. Looking straight down, world X becomes
  // the natural up.
  if (std::fabs(along - 1.0) < kVerticalTolerance || std::fabs(along + 1.0) < kVerticalTolerance) {
    axis = XG_3dVector(1.0, 0.0, 0.0);
  }
  // The double cross product leaves the part of the axis perpendicular to d. Its length is the
  // sine of the angle between them, not 1, which is why up is unitized at the end.
  XG_3dVector up = XG_CrossProduct(XG_CrossProduct(d, axis), d);
  // Turned by -roll about the camera's own axis, which points back from the
  // target: that is +roll about the viewing direction, the sense in which a
  // camera's roll is measured and recorded (TwistAngle), so that a recorded
  // up plays back as it was.
  XG_Xform turn;
  turn.Rotation(-roll * XG_PI / 180.0, -d, location);
  up = turn * up;
  up.Unitize();
  return up;
}

// A one-call form for callers that need no calculator of their own; the result and the handling of
// out are those of Calculate.
bool EvaluateViewCameraAtTick(const XG_Viewport& reference, CMarloEntity& view, XG_Viewport& out,
                              double tick) {
  return CMarloCalculateViewport(reference).Calculate(view, out, tick);
}
