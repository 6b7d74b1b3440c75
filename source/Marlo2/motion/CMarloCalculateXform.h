#pragma once

// The world transform of one solid entity (object, light or smart object) at
// a real tick: the one place where keyframed position, rotation and scale,
// the loop range, expressions, constraints, the inverse-kinematic solution,
// the parent chain and the object's transform options meet.
//
// An evaluator lives for one evaluation: made on the stack, Calculate called
// once, destroyed. Evaluators nest (the parent chain, the constraint and path
// steps make further ones); every live evaluator counts, and an evaluation
// begun while more than kMaxLiveEvaluators live is refused with text 900 on
// the command line, so a constraint cycle ends instead of hanging. Parent
// links that loop (as a file may hold them) are cut where the chain meets an
// object it has evaluated already.
//
// Conventions: transforms act on column vectors; X <- M * X applies M after
// X. O is the pivot frame (`object_xform`), A the transform the host geometry
// carries from the animation (`animation_xform`), A^-1 its stored inverse.
// Into the pivot frame is X <- O^-1 * A * X, back is X <- A^-1 * O * X.
//
// An evaluation whose own steps were kept for the tick (motion/
// CMarloXformCache.h, the step cache) replays them instead of sampling its
// keys again, so that a parent is sampled once per tick for all its
// children; its parent chain and axis lock are applied as always.
//
// Host main thread only: the live count and the transform cache are plain
// process-wide state, taken without a lock.

#include <windows.h>

#include <XG_3dPoint.h>
#include <XG_3dVector.h>
#include <XG_Xform.h>

#include <optional>

#include "CMarloSmartObject.h"
#include "base/MarloMotionMath.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloPivotFrames.h"
#include "motion/CMarloXformCache.h"
#include "motion/MarloEntityCacheScope.h"

class COrvexObject;
class CMarloObjectProperties;
class CMarloObjectWrapper;
class CMarloSolidEntityWrapper;

namespace Marlo2SDK {
class CMarloSolidEntity;
class IMarloExpressions;
class IMarloKeyframes;
class IMarloObjectConstraints;
class IMarloObjectProperties;
}  // namespace Marlo2SDK

class CMarloCalculateXform {
 public:
  // More live evaluators than this refuse to evaluate (the 51st, the refused
  // one included).
  static constexpr int kMaxLiveEvaluators = 50;
  // The core's text printed when an evaluation is refused for depth.
  static constexpr int kTooDeepTextId = 900;

  // useCache is granted only when the process-wide "UseTransformCache"
  // switch is on too. noParent leaves the parent chain out.
  CMarloCalculateXform(const GUID& entityId, bool useCache, bool noParent);
  virtual ~CMarloCalculateXform();
  CMarloCalculateXform(const CMarloCalculateXform&) = delete;
  CMarloCalculateXform& operator=(const CMarloCalculateXform&) = delete;

  // What the entity's user data is now; false without user data. Whatever
  // an evaluation computed from it holds while the stamp taken again equals.
  static bool StampOf(Marlo2SDK::CMarloSolidEntity& entity, CMarloEntityStamp& stamp);
  static bool StampOf(CMarloSolidEntityWrapper& side, CMarloEntityStamp& stamp);

  // ---- Evaluation ----------------------------------------------------------

  // xform <- T(tick) * xform, T the entity's world transform at the tick
  // (callers pass the identity; a nested parent step passes the child's
  // transform). False leaves xform as it was: too many live evaluators, no
  // host object, an entity without animation, or a tick or result that is
  // not finite.
  [[nodiscard]] bool Calculate(double tick, XG_Xform& xform);
  // Loads what the component queries read (frames, settings, the remapped
  // tick) and nothing else; false only when too many evaluators live or the
  // entity cannot be reached.
  [[nodiscard]] bool PrepareAtTick(double tick);
  // After PrepareAtTick, i = 0, 1, 2: the world position of the pivot, the
  // rotation angle in degrees, and the scale factor (0 reads as 1).
  double PositionComponent(int i);
  double RotationComponent(int i);
  double ScaleComponent(int i);

  // How many evaluators live in the process.
  static int LiveCount();

  // ---- Options of nested evaluators, set after construction ----------------

  // The child this evaluator evaluates a parent for; with pivotFromChild the
  // pivot frames come from that child.
  void SetChildId(const GUID& childId) { m_childId = childId; }
  void SetPivotFromChild(bool on) { m_pivotFromChild = on; }
  void SetLoopRemap(bool on) { m_loopRemap = on; }
  void SetParentMode(bool on) { m_parentMode = on; }
  void SetApplyTranslation(bool on) { m_applyTranslation = on; }
  void SetApplyRotation(bool on) { m_applyRotation = on; }
  void SetApplyScale(bool on) { m_applyScale = on; }
  void SetSkipConstraints(bool on) { m_skipConstraints = on; }
  void SetSkipExpressions(bool on) { m_skipExpressions = on; }
  bool UsesCache() const { return m_useCache; }

  // ---- Keyframed motion values (at the remapped tick) ----------------------

  // One rotation angle (degrees) or scale factor: the keyed value with its
  // weighting, then the property's expression. 0 with neither.
  double ScalarValue(const GUID& propertyId);
  // The pivot's world position: its rest point offset by the keyed position,
  // blended with constraint positions, then the expressions.
  XG_3dPoint Position();
  // The keyed position offset and its weightings; 0 where nothing is keyed.
  void PositionValues(double (&values)[3], double (&weights)[3]);
  // value = the collection's weighted mean (0 when empty), then the
  // property's expression: usage 2 adds to it, usage 1 joins the collection
  // with the expression's weight (offset by base unless its space is 1).
  // False when no expression applied.
  bool ApplyExpression(const GUID& propertyId, CMarloWeightedValue<double>& collection, double base,
                       double& value);
  // False when no keyframe holds the property.
  [[nodiscard]] bool TweenedScalarAndWeight(const GUID& propertyId, double& value, double& weight);
  [[nodiscard]] bool TweenedPointAndWeight(const GUID& propertyId, XG_3dPoint& point,
                                           double& weight);

  // ---- Steps of the evaluation ----------------------------------------------

  // O, O^-1, A and A^-1 and their products, as the settings keep them.
  void LoadFrames(const CMarloPivotFrames& frames);
  // X <- O^-1 * A * X.
  void ToPivotFrame(XG_Xform& xform) const;
  // X <- A^-1 * O * X.
  void FromPivotFrame(XG_Xform& xform) const;
  // Where the pivot rests: A^-1 * O applied to the origin.
  XG_3dPoint RestPoint() const;
  // The translation by the pivot's position at the tick, in pivot-frame
  // coordinates (O^-1 * A applied to it), or by the IK translation.
  XG_Xform TranslationXform();
  // The rotation by the angle about axis k (0 x, 1 y, 2 z) through the
  // origin; with `rotate_in_wcs` the axis is A then O^-1 of the world axis.
  XG_Xform AxisRotation(int axis, double degrees) const;
  // The axis k (0 x, 1 y, 2 z) that AxisRotation turns about.
  XG_3dVector AxisDirection(int axis) const;
  // Exactly 0 reads as 1.
  XG_3dVector ScaleFactors();
  // Degrees.
  XG_3dVector RotationAngles();
  // The entity's global axis lock: the translation components (and the
  // angles) whose flag is off become 0, when at least one flag of that kind
  // is on; the scaling flags take no part.
  void ApplyGlobalAxisLock(XG_Xform& xform);

  // What a parent passes to its children, walking up `parent_uuid`; the
  // document's setting at the top.
  static bool ControlsMotionOf(Marlo2SDK::CMarloSolidEntity& object);
  static bool ControlsRotationOf(Marlo2SDK::CMarloSolidEntity& object);
  static bool ControlsScalingOf(Marlo2SDK::CMarloSolidEntity& object);
  static bool ActsOnChildsPivotOf(Marlo2SDK::CMarloSolidEntity& object);

  // ---- Constraint blending and path travel ---------------------------------
  // (defined in CMarloCalculateXformConstraints.cpp; the curve steps in
  // motion/CMarloCurveCaches.h)
  //
  // Used while an evaluation runs, after its frames and settings are loaded.
  // A record steers only when its target is an object of the document that
  // IsValidConstraintTarget accepts. Weights come from the keyframes'
  // constraint parameters tweened linearly at the raw tick; with one
  // keyframe its weight holds everywhere, with none nothing is steered.
  // Weights that sum to 0 without all being 0 count alike (the plain mean).
  // Nested evaluations (targets, the entity itself, its parent) run at the
  // raw tick; one refused for depth counts as the identity.

  // Adds the points of the path constraints (the target curve's point at the
  // keyed parameter, or the origin when there is none) and of the pivot
  // constraints (the target's pivot at the tick, or the centre of its box
  // when it is not animated), each with its weight, 0 included.
  void AddConstraintPositions(CMarloWeightedValue<double>& x, CMarloWeightedValue<double>& y,
                              CMarloWeightedValue<double>& z);
  // The blended aim-and-twist orientation of the look-at and look-along
  // constraints, in the pivot frame: the heading turned to the weighted
  // mean of the directions, then twisted about it to the mean up. The
  // identity when constraintsActive is false, no record weighs, or the
  // mean direction is the zero vector.
  XG_Xform ConstraintRotation();
  // From the entity's own pivot at the tick to the target's (the target
  // evaluated without scaling, at its own loop's tick); the target's box
  // centre when it is not animated. The zero vector for a missing target.
  XG_3dVector TargetDirection(const GUID& targetId);
  // The rotation that turns the constraint heading towards the direction,
  // about an axis across both (z x h, or y x h for a heading along -x, when
  // they are parallel). The identity for a zero heading or direction, and
  // for an axis that comes out zero: the orientation stays as it was.
  XG_Xform AimRotation(const XG_3dVector& direction);
  // 2 (z) unless the aimed z axis is parallel to the direction, then 0 (x).
  int UpAxis(const XG_Xform& aim, const XG_3dVector& direction);
  // The object's x axis turned onto the axis (0 x, 1 y, 2 z), then by the
  // aim, in the pivot frame; unit.
  XG_3dVector UpCandidate(int axis, const XG_Xform& aim);
  // The turn about the direction that brings the aimed up onto `up`, both
  // made perpendicular to the direction; the identity where either lies
  // along it.
  XG_Xform TwistRotation(const XG_Xform& aim, const XG_3dVector& direction, const XG_3dVector& up);
  // The keyed path parameter of the constraint at the remapped tick: one
  // keyframe's own, or the curve through the keyframes holding it (0 when
  // none of several does). False without keyframes, or when a single one
  // holds no parameter for it.
  [[nodiscard]] bool ConstraintParameterAtTick(const GUID& constraintId, double& param);
  // The look-along frame at the keyed parameter: the curve's unit tangent
  // times 10 and its rail-frame normal, carried to where an animated target
  // curve stands at the tick in preview mode. False for a missing record,
  // a target that is no curve, or a parameter or frame that cannot be had.
  [[nodiscard]] bool PathFrame(const GUID& constraintId, XG_3dVector& direction,
                               XG_3dVector& normal);

  // ---- End of constraint blending and path travel --------------------------

 private:
  // The entity's host object and its live wrapper (null: none found), as a
  // nested step's caller found them: Calculate and the binding take them
  // instead of looking them up again.
  void ShareFound(const COrvexObject* object, CMarloObjectWrapper* live);
  // The entity's wrapper, bound on first use (the child's while the frames
  // of a pivotFromChild evaluation load); null when the host object is gone.
  CMarloSolidEntityWrapper* Entity();
  // Drops the handle and the interfaces fetched from it.
  void ForgetEntity();
  // Fetched from the handle on first use; owned by it.
  Marlo2SDK::IMarloObjectProperties* ObjectProperties();
  Marlo2SDK::IMarloKeyframes* Keyframes();
  Marlo2SDK::IMarloObjectConstraints* ObjectConstraints();
  // Null when the entity has no expression at all.
  Marlo2SDK::IMarloExpressions* Expressions();
  // The raw tick in the entity's loop (after the handle is resolved).
  double RemappedTick();
  // Whether the active document shows a preview.
  bool DocumentInPreview();
  // Prints text 900 when too many evaluators live.
  bool RefusedForDepth() const;
  // Handle, frames, settings and the remapped tick; false for an entity
  // without animation.
  bool Prepare(double tick);
  // The parent's contribution, left-multiplied onto the transform.
  void ApplyParent(XG_Xform& xform);
  // The three position collections as Position fills them, before the
  // expressions.
  void PositionCollections(CMarloWeightedValue<double> (&collections)[3], XG_3dPoint& rest);
  // Whether the IK solution drives the axes of the kind (0 translation,
  // 1 rotation, 2 scaling).
  bool IkDrivesAxes(int kind);
  // Asks the memory ahead for the curves OwnSteps is about to sample, so
  // that their fetches overlap rather than follow one another.
  void FetchCurvesAhead();
  // The entity's own steps (its place kept under a parent, pivot frames,
  // scaling, rotation, constraint orientation, translation) left-multiplied
  // onto x in order, each one also kept in the record when there is one.
  void OwnSteps(XG_Xform& x, CMarloEvaluationSteps* record);
  // The step cache's key of this evaluation at the raw tick, with the stamps
  // taken; false when the evaluation cannot be keyed (no user data, or a
  // child's frames from a child not evaluated below).
  bool StepKey(CMarloStepKey& key);
  // The kept steps of the key at the remapped tick, read afresh, when their
  // stamps hold; null otherwise.
  const CMarloEvaluationSteps* KeptSteps(CMarloStepKey& key);
  // After Prepare: whether the own steps read only what the stamps cover.
  bool StepsKeepable();
  // The transform cache's key of this evaluation with the incoming transform;
  // false when a tick or entry is too large to be keyed, and the evaluation
  // then goes without it.
  bool CacheKey(const XG_Xform& incoming, CMarloXformCacheKey& key) const;

  // Loaded at the start of each evaluation, with the two products the pivot
  // frame mappings apply.
  CMarloPivotFrames m_frames;
  GUID m_childId = GUID();
  GUID m_entityId;
  GUID m_parentId = GUID();
  bool m_useCache;
  bool m_inIkChain = false;
  bool m_ikDrives = false;
  bool m_constraintsActive = false;
  double m_remappedTick = 0.0;
  double m_rawTick = 0.0;
  // KeptSteps remapped the raw tick for this evaluation; Prepare takes it.
  bool m_remappedKnown = false;
  bool m_applyTranslation = true;
  bool m_applyRotation = true;
  bool m_applyScale = true;
  bool m_pivotFromChild = false;
  bool m_skipConstraints = false;
  bool m_parentMode = false;
  bool m_loopRemap = true;
  bool m_noParent;
  bool m_skipExpressions = false;
  int m_transformType = 1;
  bool m_rotateInWcs = false;

  // The host object, as Calculate found it: evaluations change no object.
  const COrvexObject* m_object = nullptr;
  // Set by ShareFound for the one Calculate of a nested step.
  const COrvexObject* m_foundObject = nullptr;
  CMarloObjectWrapper* m_foundLive = nullptr;
  // Held for the evaluation: it allocates no handle, and makes none while a
  // live one shares the wrapper.
  CMarloHeldSolid m_entity;
  bool m_entityResolved = false;
  // The handle is the child's while its frames load.
  bool m_framesFromChild = false;
  // In a nested parent step, the evaluator of the child it evaluates the
  // parent for: the chain below, where a parent link that loops is cut.
  CMarloCalculateXform* m_childEvaluator = nullptr;
  // A parent link was cut here or above: the result depends on where the
  // chain began, so it is not cached.
  bool m_parentLoopCut = false;
  CMarloObjectProperties* m_properties = nullptr;
  Marlo2SDK::IMarloKeyframes* m_keyframes = nullptr;
  Marlo2SDK::IMarloObjectConstraints* m_constraints = nullptr;
  Marlo2SDK::IMarloExpressions* m_expressions = nullptr;
  bool m_expressionsKnown = false;
  // The stamps of the entity's user data and of the one its frames come
  // from, taken before anything is read; m_stamped once they are.
  CMarloEntityStamp m_stamp;
  CMarloEntityStamp m_framesStamp;
  bool m_stamped = false;
};
