#pragma once

// The camera of an animated view or named view at a tick: location, target,
// up direction and 35 mm lens length, from the view's keyframes, its
// keyframes that take their camera from a named view, and its view
// constraints (camera or target on a curve, on an object's pivot, or looking
// along a curve). The result is written into a host viewport and kept in the
// core's viewport cache, so a (view, tick) pair played again costs one
// lookup.
//
// The evaluator is made per call on the stack over a reference viewport:
// the viewport of the view or named view being evaluated, which gives the
// projection, the defaults of unkeyed properties and the current camera.

#include <windows.h>

#include <vector>

#include "CQvVukVariant.h"
#include "XG_3dPoint.h"
#include "XG_3dVector.h"
#include "XG_SimpleArray.h"
#include "XG_Viewport.h"
#include "model/MarloViewCameraAtTick.h"

class COrvexDoc;
namespace Marlo2SDK {
class CMarloEntity;
class IMarloKeyframe;
class IMarloKeyframeParameterTweening;
}  // namespace Marlo2SDK

// A parallel view keeps the length d of its camera direction vector, and its
// camera stands d to this power (d squared) from the target along the
// viewing direction. Squared rather than d itself: every stored animation of
// a parallel view was rendered with the camera there, and a parallel
// projection only shows the difference in its near and far clipping, so the
// stored animations must keep rendering as they always have.
inline constexpr int kParallelCameraDistancePower = 2;

class CMarloCalculateViewport {
 public:
  // What one keyframe gives one camera property: its tick, its value and the
  // tweening settings of the parameter that gave it (not owned; null, or
  // settings of a kind the value does not use, take the defaults: cardinal
  // generators of tension 0, both eases 0, auto-threshold on).
  struct CKeyframes {
    int tick = 0;
    CQvVukVariant value;
    Marlo2SDK::IMarloKeyframeParameterTweening* tweening = nullptr;
  };
  using CKeyframesList = std::vector<CKeyframes>;

  explicit CMarloCalculateViewport(const XG_Viewport& reference);
  CMarloCalculateViewport(const CMarloCalculateViewport&) = delete;
  CMarloCalculateViewport& operator=(const CMarloCalculateViewport&) = delete;

  // Writes the camera of the view (a view or named view handle) at the tick
  // into out: from the viewport cache when it holds the pair, else evaluated
  // and then cached (under the view's id; a named view's record carries the
  // id of the view it was saved from, so a named view goes by the id made
  // from its name). False, with out untouched, when the view is not
  // animated, has no keyframe, or its keys give a camera that is not finite.
  bool Calculate(Marlo2SDK::CMarloEntity& view, XG_Viewport& out, double tick);

  // The entries of one camera property, in the order of the keyframes given
  // (sorted by tick): from each keyframe's enabled parameter of the property,
  // else from the named view that its enabled named-view parameter names in
  // the document (none when that view is missing, or for the lens when the
  // named view has no lens length).
  static CKeyframesList CollectKeyframes(
      const COrvexDoc* doc, const XG_SimpleArray<Marlo2SDK::IMarloKeyframe*>& keyframes,
      const GUID& propertyId);
  // The same into entries (emptied first), keeping their room.
  static void CollectKeyframes(const COrvexDoc* doc,
                               const XG_SimpleArray<Marlo2SDK::IMarloKeyframe*>& keyframes,
                               const GUID& propertyId, CKeyframesList& entries);

  // Each tweens its entries at the tick; without an active document or
  // without entries it answers the reference viewport's value, and one entry
  // gives its value at every tick.
  // Spherical: the location moves over the sphere about the world origin.
  XG_3dPoint CameraLocationAt(const CKeyframesList& keyframes, double tick, bool spherical) const;
  XG_3dPoint TargetAt(const CKeyframesList& keyframes, double tick) const;
  double LensLengthAt(const CKeyframesList& keyframes, double tick) const;
  // Degrees. The default is the reference viewport's roll about the viewing
  // direction; at a whole tick the direction runs from the view's keyed
  // location to its keyed target (view may be null: then always the
  // reference viewport's).
  double RollAt(const CKeyframesList& keyframes, double tick,
                const Marlo2SDK::CMarloEntity* view = nullptr) const;

  // The keyed camera and target blended with the view's constraints at the
  // tick.
  void ConstrainedCameraAndTarget(Marlo2SDK::CMarloEntity& view, double tick, bool spherical,
                                  XG_3dPoint& location, XG_3dPoint& target) const;
  // The point of the constraint's curve at the tick; the origin without the
  // constraint, its target or a keyed fraction.
  static XG_3dPoint PathPoint(Marlo2SDK::CMarloEntity& view, const GUID& constraintId, double tick);
  // The unit up vector of a camera at location looking at target, turned by
  // roll degrees about the viewing direction, right-handed: the inverse of
  // the twist that records a camera's roll (TwistAngle). The untwisted up is
  // the one nearest world Z, or world X for a camera looking within 1e-3 of
  // straight up or down.
  static XG_3dVector UpFromRoll(const XG_3dPoint& location, const XG_3dPoint& target, double roll);

 private:
  const XG_Viewport& m_reference;
};

// EvaluateViewCameraAtTick (model/MarloViewCameraAtTick.h) is Calculate over
// the reference viewport given.
