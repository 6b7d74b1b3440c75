// Constraint blending and path travel of the transform evaluator: the
// weighted positions that path and pivot constraints add to the position
// blend, and the aim-and-twist orientation that look-at and look-along
// constraints put in place of part of the rotation.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "CMarloSmartObject.h"
#include "COrvexApp.h"
#include "COrvexObject.h"
#include "CZVKQv2dHermiteInterpolator.h"
#include "IMarloConstraint.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframeParameterTweening.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "XG_Curve.h"
#include "ZVKQvHermiteTangentGenerators.h"
#include "keyframes/CMarloKeyframeParameterTweening.h"
#include "keyframes/CMarloKeyframes.h"
#include "model/CMarloConstraint.h"
#include "model/CMarloObjectProperties.h"
#include "motion/CMarloCalculateXform.h"
#include "motion/CMarloCurveCaches.h"
#include "shared/MarloHostLookups.h"

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloConstraint;
using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeConstraintParameter;
using Marlo2SDK::IMarloKeyframeParameterRealNumberTweening;
using Marlo2SDK::IMarloKeyframeParameterTweening;
using Marlo2SDK::IMarloObjectConstraints;
using Marlo2SDK::IMarloObjectProperties;

namespace {

// Each tolerance belongs to its own step; they are not interchangeable.
// Aim: the cosine of a heading that already points along, or against, the
// direction.
constexpr double kAimCosineTolerance = 1e-15;
// Aim: a cross product this short has no direction.
constexpr double kAimAxisTolerance = 1e-12;
// Up candidate and twist: cosines of aligned and opposed axes.
constexpr double kUpCosineTolerance = 1e-10;
// Up candidate, up axis and twist: directions this close (0.1 degree) are
// parallel.
constexpr double kParallelAngle = 0.0017453292519943296;
// Weights of the position pass are tweened in hundredths, with this plateau
// threshold; the orientation pass tweens whole weights with its own.
constexpr double kPositionWeightTolerance = 0.1;
constexpr double kOrientationWeightTolerance = 1e-10;
constexpr double kParamTolerance = 1e-10;

const XG_3dVector kAxes[3] = {XG_3dVector::XAxis, XG_3dVector::YAxis, XG_3dVector::ZAxis};

// One stored constraint record, copied out before any nested evaluation:
// the list's enumeration is shared by every handle of the entity.
struct ConstraintRecord {
  GUID id;
  GUID target;
  GUID type;
};

bool OnPath(const GUID& type) {
  return type == kMarloConstraintToPath || type == kMarloConstraintLookAlong ||
         type == kMarloConstraintLookAlongNormal;
}
// The types of the two passes; view types and unknown ones take no part.
bool PlacesPosition(const GUID& type) { return OnPath(type) || type == kMarloConstraintToPivot; }
bool TurnsHeading(const GUID& type) {
  return type == kMarloConstraintLookAt || type == kMarloConstraintLookAlong ||
         type == kMarloConstraintLookAlongNormal;
}

// The records of the types a pass uses, in stored order. The first few live
// in place, so that an entity with a handful of constraints allocates
// nothing per evaluation.
class PassRecords {
 public:
  PassRecords(IMarloObjectConstraints& constraints, bool (*ofPass)(const GUID&)) {
    constraints.ResetConstraintEnumerator();
    while (IMarloConstraint* constraint = constraints.NextConstraint()) {
      const GUID type = constraint->Type();
      if (!ofPass(type)) continue;
      const ConstraintRecord record{constraint->Id(), constraint->Target(), type};
      if (m_count < kInPlace) {
        m_inPlace[m_count] = record;
      } else {
        m_more.push_back(record);
      }
      ++m_count;
    }
  }
  bool empty() const { return m_count == 0; }
  int size() const { return m_count; }
  const ConstraintRecord& operator[](int i) const {
    return i < kInPlace ? m_inPlace[i] : m_more[static_cast<std::size_t>(i - kInPlace)];
  }

 private:
  static constexpr int kInPlace = 8;
  ConstraintRecord m_inPlace[kInPlace];
  std::vector<ConstraintRecord> m_more;
  int m_count = 0;
};

XG_Xform RotationAbout(double angle, const XG_3dVector& axis) {
  XG_Xform rotation;
  // A zero axis leaves the identity.
  rotation.Rotation(angle, axis, XG_3dPoint::Origin);
  return rotation;
}

XG_3dVector Unit(XG_3dVector v) { return v.Unitize() ? v : XG_3dVector::ZeroVector; }

// The same direction within the angle; never for a zero vector.
bool SameDirection(const XG_3dVector& a, const XG_3dVector& b, double angle) {
  const double lengths = a.Length() * b.Length();
  if (!(lengths > 0.0)) return false;
  const double c = std::fmax(-1.0, std::fmin(1.0, XG_DotProduct(a, b) / lengths));
  return std::acos(c) < angle;
}

// The angle of a cosine of unit vectors: exactly pi or 0 within the
// tolerance of -1 or 1.
double AngleOfCosine(double c, double tolerance) {
  if (std::fabs(c + 1.0) < tolerance) return XG_PI;
  if (std::fabs(c - 1.0) < tolerance) return 0.0;
  return std::acos(std::fmax(-1.0, std::fmin(1.0, c)));
}

// The keyframes that hold a constraint, in stored order, with the count and
// the first and last tick of all the entity's keyframes: the curves through
// them need no sorted list, only its span. Only those read get a handle.
struct KeyframeSpan {
  XG_SimpleArray<IMarloKeyframe*> keyframes;
  int count = 0;
  int first = 0;
  int last = 0;
};

// False when the entity has no keyframe.
bool GatherKeyframes(Marlo2SDK::IMarloKeyframes& keys, const GUID& constraintId,
                     KeyframeSpan& span) {
  XG_SimpleArray<int> ticks;
  span.count = keys.KeyframeTicks(GUID(), ticks, false);
  if (span.count == 0) return false;
  span.first = span.last = ticks[0];
  for (int i = 1; i < ticks.Count(); ++i) {
    if (ticks[i] < span.first) span.first = ticks[i];
    if (ticks[i] > span.last) span.last = ticks[i];
  }
  keys.KeyframeList(constraintId, span.keyframes, false);
  return true;
}

// A curve of unbounded values over the span of the keyframes.
CZVKQv2dHermiteInterpolator TickCurve(const KeyframeSpan& span) {
  return CZVKQv2dHermiteInterpolator(span.first, span.last, -DBL_MAX, DBL_MAX);
}

// The world pose of an animated target at the tick relative to where the
// host geometry stands: Xt * A^-1 of the target. The identity when its
// evaluation is refused.
XG_Xform TargetMotion(const GUID& targetId, IMarloObjectProperties& target, double tick) {
  XG_Xform pose = XG_Xform::IdentityTransformation;
  CMarloCalculateXform evaluator(targetId, true, false);
  if (!evaluator.Calculate(tick, pose)) pose = XG_Xform::IdentityTransformation;
  return pose * target.InverseAnimationXform();
}

XG_3dPoint BoxCentre(const COrvexObject& object) { return object.BoundingBox().Center(); }

// How a constraint's weight comes out of the keyframes.
enum class WeightSource {
  kNoKeyframes,  // the entity has none: nothing is steered
  kNone,         // one keyframe, without a parameter for the constraint
  kFixed,        // one keyframe's own weight
  kCurve,        // the curve through the keyframes that hold it (0 without any)
};

// The weight of one constraint in one pass, as read from the keyframes.
struct ConstraintWeightCurve {
  WeightSource source = WeightSource::kNoKeyframes;
  double fixed = 0.0;
  // Null for a curve through no keyframe.
  std::unique_ptr<CZVKQv2dHermiteInterpolator> curve;
};

// Reads the keyframes into the weight of the constraint in the pass.
void BuildConstraintWeight(Marlo2SDK::IMarloKeyframes& keys, const GUID& constraintId,
                           bool positionPass, ConstraintWeightCurve& out) {
  out.fixed = 0.0;
  out.curve.reset();
  KeyframeSpan span;
  if (!GatherKeyframes(keys, constraintId, span)) {
    out.source = WeightSource::kNoKeyframes;
    return;
  }
  const XG_SimpleArray<IMarloKeyframe*>& keyframes = span.keyframes;
  if (span.count == 1) {
    IMarloKeyframeConstraintParameter* parameter =
        keyframes.Count() == 1 ? keyframes[0]->ConstraintParameter(constraintId) : nullptr;
    out.source = parameter == nullptr ? WeightSource::kNone : WeightSource::kFixed;
    if (parameter != nullptr) out.fixed = parameter->Weight();
    return;
  }
  out.source = WeightSource::kCurve;
  // The position pass tweens hundredths, so that its plateau threshold of 0.1
  // means a tenth of a whole weight.
  const double scale = positionPass ? 100.0 : 1.0;
  auto curve =
      std::make_unique<CZVKQv2dHermiteInterpolator>(span.first, span.last, -DBL_MAX, DBL_MAX);
  for (int i = 0; i < keyframes.Count(); ++i) {
    IMarloKeyframeConstraintParameter* parameter = keyframes[i]->ConstraintParameter(constraintId);
    if (parameter == nullptr) continue;
    curve->AddPoint(keyframes[i]->Tick(), parameter->Weight() / scale,
                    new CZVKQvLinearHermiteTangentGenerator, new CZVKQvLinearHermiteTangentGenerator,
                    0.0, 0.0, !positionPass,
                    positionPass ? kPositionWeightTolerance : kOrientationWeightTolerance);
  }
  if (curve->PointCount() > 0) out.curve = std::move(curve);
}

// The weight curves read so far, one per entity, constraint and pass, each
// kept with what it was read from: the entity's "keyframes" element
// (compared by address and generation, never read through) and the keyframe
// list's binding generation, as the tweens are kept. A curve whose element
// changed is read again in place; the table is emptied when posing moves to
// another document.
class ConstraintWeightCache {
 public:
  // The weight of the key's constraint, read afresh or from the kept curve;
  // false when the keyframes cannot be reached as kept ones.
  const ConstraintWeightCurve* Find(Marlo2SDK::IMarloKeyframes& keys, const GUID& entityId,
                                    const GUID& constraintId, bool positionPass) {
    auto* list = dynamic_cast<CMarloKeyframes*>(&keys);
    const CZVK_XMLNode* node = list != nullptr ? list->ChildNode(0) : nullptr;
    if (node == nullptr) return nullptr;
    const void* document = OrvexApp().ActiveDoc();
    if (document != m_document) {
      m_entries.clear();
      m_document = document;
    }
    const Key key{entityId, constraintId, positionPass};
    Entry& entry = m_entries[key];
    if (entry.node == node && entry.nodeGeneration == node->Generation() &&
        entry.bindingGeneration == list->BindingGeneration()) {
      return &entry.weight;
    }
    const std::uint64_t generation = node->Generation();
    BuildConstraintWeight(keys, constraintId, positionPass, entry.weight);
    // Reading makes the bindings of parameters read for the first time, which
    // raises the binding generation; the element itself must not change.
    if (list->ChildNode(0) != node || node->Generation() != generation) {
      entry.node = nullptr;
    } else {
      entry.node = node;
      entry.nodeGeneration = generation;
      entry.bindingGeneration = list->BindingGeneration();
    }
    return &entry.weight;
  }
  void Clear() { m_entries.clear(); }

  static ConstraintWeightCache& Process() {
    static ConstraintWeightCache cache;
    return cache;
  }

 private:
  struct Key {
    GUID entityId;
    GUID constraintId;
    bool positionPass;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      CMarloKeyHash hash;
      hash.Mix(&key.entityId, sizeof key.entityId);
      hash.Mix(&key.constraintId, sizeof key.constraintId);
      hash.Mix(&key.positionPass, sizeof key.positionPass);
      return hash.Value();
    }
  };
  struct Entry {
    const CZVK_XMLNode* node = nullptr;  // compared, never read through
    std::uint64_t nodeGeneration = 0;
    std::uint64_t bindingGeneration = 0;
    ConstraintWeightCurve weight;
  };
  std::unordered_map<Key, Entry, KeyHash> m_entries;
  const void* m_document = nullptr;
};

bool g_constraintWeightCacheOn = true;

// The weight of a constraint at the raw tick. False where the record has no
// weight: a single keyframe without a parameter for it, in the orientation
// pass. `steered` is false when the entity has no keyframe at all.
bool ConstraintWeight(Marlo2SDK::IMarloKeyframes& keys, const GUID& entityId,
                      const GUID& constraintId, bool positionPass, double tick, double& weight,
                      bool& steered) {
  ConstraintWeightCurve fresh;
  const ConstraintWeightCurve* read =
      g_constraintWeightCacheOn
          ? ConstraintWeightCache::Process().Find(keys, entityId, constraintId, positionPass)
          : nullptr;
  if (read == nullptr) {
    BuildConstraintWeight(keys, constraintId, positionPass, fresh);
    read = &fresh;
  }
  steered = read->source != WeightSource::kNoKeyframes;
  switch (read->source) {
    case WeightSource::kNoKeyframes:
    case WeightSource::kNone:
      weight = 0.0;
      return positionPass && steered;
    case WeightSource::kFixed:
      weight = read->fixed;
      return true;
    case WeightSource::kCurve:
      break;
  }
  const double scale = positionPass ? 100.0 : 1.0;
  weight = read->curve != nullptr ? read->curve->Evaluate(tick) * scale : 0.0;
  return true;
}

// P: the parent's pose at the raw tick (without its constraints) taken back
// to this entity's pivot frame, the frame in which aim and twist turn.
XG_Xform ParentPivotFrame(const GUID& parentId, double rawTick,
                          const XG_Xform& inverseAnimationXform, const XG_Xform& objectXform) {
  XG_Xform parent = XG_Xform::IdentityTransformation;
  if (parentId != GUID() && LookupObjectById(parentId) != nullptr) {
    CMarloCalculateXform evaluator(parentId, true, false);
    evaluator.SetSkipConstraints(true);
    if (!evaluator.Calculate(rawTick, parent)) parent = XG_Xform::IdentityTransformation;
  }
  return parent * inverseAnimationXform * objectXform;
}

}  // namespace

bool ConstraintWeightCacheSwitchedOn() { return g_constraintWeightCacheOn; }

void SwitchConstraintWeightCache(bool on) {
  g_constraintWeightCacheOn = on;
  ConstraintWeightCache::Process().Clear();
}

void CMarloCalculateXform::AddConstraintPositions(CMarloWeightedValue<double>& x,
                                                  CMarloWeightedValue<double>& y,
                                                  CMarloWeightedValue<double>& z) {
  IMarloObjectConstraints* constraints = ObjectConstraints();
  Marlo2SDK::IMarloKeyframes* keys = Keyframes();
  if (constraints == nullptr || keys == nullptr) return;
  const PassRecords records(*constraints, &PlacesPosition);
  for (int r = 0; r < records.size(); ++r) {
    const ConstraintRecord& record = records[r];
    const COrvexObject* target = LookupObjectById(record.target);
    if (target == nullptr) continue;
    if (!constraints->IsValidConstraintTarget(record.target, record.type)) continue;
    const bool onPath = OnPath(record.type);
    double weight = 0.0;
    bool steered = false;
    ConstraintWeight(*keys, m_entityId, record.id, true, m_rawTick, weight, steered);
    // Without keyframes nothing is placed, by this record or any other.
    if (!steered) return;

    CMarloSmartObject targetHandle(target);
    IMarloObjectProperties* targetProperties = targetHandle.ObjectProperties();
    const bool targetMoves =
        targetHandle.IsAnimated() && targetProperties != nullptr && targetProperties->Enabled();
    XG_3dPoint point = XG_3dPoint::Origin;
    if (onPath) {
      // A parameter that cannot be evaluated still adds the origin with its
      // weight.
      double s = 0.0;
      if (constraints->FindConstraint(record.id) != nullptr &&
          ConstraintParameterAtTick(record.id, s) && !PointOnCurveAtParam(target, s, point))
        point = XG_3dPoint::Origin;
      if (targetMoves) point = TargetMotion(record.target, *targetProperties, m_rawTick) * point;
    } else if (targetMoves) {
      point = TargetMotion(record.target, *targetProperties, m_rawTick) *
              (targetProperties->ObjectXform() * XG_3dPoint::Origin);
    } else {
      point = BoxCentre(*target);
    }
    x.Add(point.x, weight);
    y.Add(point.y, weight);
    z.Add(point.z, weight);
  }
}

XG_Xform CMarloCalculateXform::ConstraintRotation() {
  if (!m_constraintsActive) return XG_Xform::IdentityTransformation;
  IMarloObjectConstraints* constraints = ObjectConstraints();
  Marlo2SDK::IMarloKeyframes* keys = Keyframes();
  if (constraints == nullptr || keys == nullptr) return XG_Xform::IdentityTransformation;
  const PassRecords records(*constraints, &TurnsHeading);
  if (records.empty()) return XG_Xform::IdentityTransformation;

  CMarloWeightedPointCollection headings;
  CMarloWeightedPointCollection ups;
  for (int r = 0; r < records.size(); ++r) {
    const ConstraintRecord& record = records[r];
    if (LookupObjectById(record.target) == nullptr) continue;
    if (!constraints->IsValidConstraintTarget(record.target, record.type)) continue;
    double weight = 0.0;
    bool steered = false;
    const bool weighs =
        ConstraintWeight(*keys, m_entityId, record.id, false, m_rawTick, weight, steered);
    // Without keyframes nothing is turned, by this record or any other.
    if (!steered) return XG_Xform::IdentityTransformation;
    if (!weighs || weight == 0.0) continue;
    if (record.type == kMarloConstraintLookAt || record.type == kMarloConstraintLookAlong) {
      XG_3dVector heading;
      if (record.type == kMarloConstraintLookAt) {
        heading = Unit(TargetDirection(record.target));
      } else {
        XG_3dVector normal;
        if (!PathFrame(record.id, heading, normal)) continue;
        heading = Unit(heading);
      }
      headings.Add(XG_3dPoint(heading.x, heading.y, heading.z), weight);
      const XG_Xform aim = AimRotation(heading);
      const XG_3dVector& up = kAxes[UpAxis(aim, heading)];
      ups.Add(XG_3dPoint(up.x, up.y, up.z), weight);
    } else {
      // Along the curve with its normal for up.
      XG_3dVector direction, normal;
      if (!PathFrame(record.id, direction, normal)) continue;
      direction = Unit(direction);
      normal = Unit(normal);
      headings.Add(XG_3dPoint(direction.x, direction.y, direction.z), weight);
      ups.Add(XG_3dPoint(normal.x, normal.y, normal.z), weight);
    }
  }
  if (headings.Count() == 0) return XG_Xform::IdentityTransformation;
  const XG_3dPoint meanHeading = headings.Value();
  const XG_3dVector heading(meanHeading.x, meanHeading.y, meanHeading.z);
  if (heading.IsZero()) return XG_Xform::IdentityTransformation;
  const XG_3dPoint meanUp = ups.Value();
  const XG_Xform aim = AimRotation(heading);
  return TwistRotation(aim, heading, XG_3dVector(meanUp.x, meanUp.y, meanUp.z)) * aim;
}

XG_3dVector CMarloCalculateXform::TargetDirection(const GUID& targetId) {
  const COrvexObject* target = LookupObjectById(targetId);
  if (target == nullptr) return XG_3dVector::ZeroVector;
  CMarloSmartObject targetHandle(target);
  IMarloObjectProperties* targetProperties = targetHandle.ObjectProperties();
  XG_3dPoint targetPoint;
  if (targetHandle.IsAnimated() && targetProperties != nullptr) {
    const double targetTick = targetHandle.VirtualSliderPos(m_rawTick);
    XG_Xform toPivot = targetProperties->ObjectXform();
    XG_Xform fromHost = targetProperties->InverseAnimationXform();
    if (DocumentInPreview()) {
      // In preview the host geometry does not stand at the pose: measure
      // from where the target stands at its tick instead.
      const XG_Xform standing = targetHandle.TransformAtTick(targetTick);
      toPivot = standing * toPivot;
      fromHost = (standing * targetProperties->AnimationXform()).Inverse();
    }
    XG_Xform pose = XG_Xform::IdentityTransformation;
    CMarloCalculateXform evaluator(targetId, true, false);
    evaluator.SetApplyScale(false);
    if (!evaluator.Calculate(targetTick, pose)) pose = XG_Xform::IdentityTransformation;
    targetPoint = pose * fromHost * toPivot * XG_3dPoint::Origin;
  } else {
    targetPoint = BoxCentre(*target);
  }

  XG_Xform ownPose = XG_Xform::IdentityTransformation;
  CMarloCalculateXform own(m_entityId, true, false);
  own.ShareFound(m_object, m_entity.Shared());
  own.SetSkipConstraints(true);
  if (!own.Calculate(m_rawTick, ownPose)) ownPose = XG_Xform::IdentityTransformation;
  const XG_3dPoint ownPoint =
      ownPose * m_frames.inverseAnimation * m_frames.object * XG_3dPoint::Origin;
  return targetPoint - ownPoint;
}

XG_Xform CMarloCalculateXform::AimRotation(const XG_3dVector& direction) {
  const XG_Xform frame =
      ParentPivotFrame(m_parentId, m_rawTick, m_frames.inverseAnimation, m_frames.object);
  XG_Xform headingXform = XG_Xform::IdentityTransformation;
  if (const auto* properties = dynamic_cast<const CMarloObjectProperties*>(ObjectProperties()))
    headingXform = properties->ConstraintXform();
  XG_3dVector h = frame * (headingXform * XG_3dVector::XAxis);
  XG_3dVector v = direction;
  // Without a heading or a direction there is nothing to turn towards: the
  // orientation stays as it was.
  if (!h.Unitize() || !v.Unitize()) return XG_Xform::IdentityTransformation;

  const double angle = AngleOfCosine(XG_DotProduct(v, h), kAimCosineTolerance);
  XG_3dVector axis = XG_CrossProduct(h, v);
  if (axis.Length() < kAimAxisTolerance) {
    // Along or against the heading: turn about an axis across it, z x h, or
    // y x h for a heading along -x.
    XG_3dVector g = XG_3dVector::ZAxis;
    bool keep = false;
    if (std::fabs(XG_DotProduct(h, XG_3dVector::XAxis) + 1.0) < kAimCosineTolerance) {
      g = XG_3dVector::YAxis;
      if (std::fabs(XG_DotProduct(h, XG_3dVector::YAxis) + 1.0) < kAimCosineTolerance) {
        g = XG_3dVector::ZAxis;
        keep = std::fabs(XG_DotProduct(h, XG_3dVector::ZAxis) + 1.0) < kAimCosineTolerance;
      }
    }
    if (!keep) axis = XG_CrossProduct(g, h);
  }
  if (angle == 0.0) return XG_Xform::IdentityTransformation;
  bool invertible = false;
  const XG_Xform toLocal = frame.Inverse(&invertible);
  if (!axis.Unitize() || !invertible) return XG_Xform::IdentityTransformation;
  axis = toLocal * axis;
  // A zero axis (a heading along z turned straight back) turns nothing.
  if (!axis.Unitize()) return XG_Xform::IdentityTransformation;
  return RotationAbout(angle, axis);
}

XG_3dVector CMarloCalculateXform::UpCandidate(int axis, const XG_Xform& aim) {
  const XG_3dVector& wanted = kAxes[axis];
  const XG_3dVector h = Unit(m_frames.object * (m_frames.inverseAnimation * XG_3dVector::XAxis));
  const double angle = AngleOfCosine(XG_DotProduct(h, wanted), kUpCosineTolerance);
  const XG_3dVector r = Unit(XG_CrossProduct(h, XG_3dVector::ZAxis));
  XG_Xform turn = RotationAbout(angle, r);
  if (!SameDirection(turn * h, wanted, kParallelAngle)) turn = RotationAbout(-angle, r);
  const XG_3dVector up =
      m_frames.inverseObject *
      (m_frames.animation *
       (aim * (turn * (m_frames.object * (m_frames.inverseAnimation * XG_3dVector::XAxis)))));
  return Unit(up);
}

int CMarloCalculateXform::UpAxis(const XG_Xform& aim, const XG_3dVector& direction) {
  const XG_Xform frame =
      ParentPivotFrame(m_parentId, m_rawTick, m_frames.inverseAnimation, m_frames.object);
  const XG_3dVector local = frame.Inverse() * direction;
  const XG_3dVector up = UpCandidate(2, aim);
  if (SameDirection(up, local, kParallelAngle) || SameDirection(up, -local, kParallelAngle))
    return 0;
  return 2;
}

XG_Xform CMarloCalculateXform::TwistRotation(const XG_Xform& aim, const XG_3dVector& direction,
                                             const XG_3dVector& up) {
  const XG_Xform frame =
      ParentPivotFrame(m_parentId, m_rawTick, m_frames.inverseAnimation, m_frames.object);
  const XG_Xform toLocal = frame.Inverse();
  const XG_3dVector local = toLocal * direction;
  XG_3dVector present = UpCandidate(2, aim);
  if (SameDirection(present, local, kParallelAngle) ||
      SameDirection(present, -local, kParallelAngle))
    present = UpCandidate(0, aim);

  const XG_3dVector wantedUp = toLocal * up;
  // Both ups made perpendicular to the direction; where either lies along it
  // there is no twist to measure and the orientation stays.
  XG_3dVector wanted = XG_CrossProduct(local, Unit(XG_CrossProduct(wantedUp, local)));
  XG_3dVector current = XG_CrossProduct(local, Unit(XG_CrossProduct(present, local)));
  if (!wanted.Unitize() || !current.Unitize()) return XG_Xform::IdentityTransformation;

  const double c = XG_DotProduct(current, wanted);
  double angle = 0.0;
  if (std::fabs(c + 1.0) < kUpCosineTolerance) {
    const IMarloObjectProperties* properties = ObjectProperties();
    if (properties != nullptr && SameDirection(properties->ConstraintHeading(), up, kParallelAngle))
      return XG_Xform::IdentityTransformation;
    angle = XG_PI;
  } else {
    angle = AngleOfCosine(c, kUpCosineTolerance);
  }
  if (!SameDirection(RotationAbout(angle, local) * current, wanted, kParallelAngle)) angle = -angle;
  return RotationAbout(angle, local);
}

bool CMarloCalculateXform::ConstraintParameterAtTick(const GUID& constraintId, double& param) {
  Marlo2SDK::IMarloKeyframes* keys = Keyframes();
  if (keys == nullptr) return false;
  KeyframeSpan span;
  if (!GatherKeyframes(*keys, constraintId, span)) return false;
  const XG_SimpleArray<IMarloKeyframe*>& keyframes = span.keyframes;
  if (span.count == 1) {
    IMarloKeyframeConstraintParameter* parameter =
        keyframes.Count() == 1 ? keyframes[0]->ConstraintParameter(constraintId) : nullptr;
    if (parameter == nullptr) return false;
    param = parameter->Param();
    return true;
  }
  CZVKQv2dHermiteInterpolator curve = TickCurve(span);
  for (int i = 0; i < keyframes.Count(); ++i) {
    IMarloKeyframeConstraintParameter* parameter = keyframes[i]->ConstraintParameter(constraintId);
    if (parameter == nullptr) continue;
    IMarloKeyframeParameterRealNumberTweening* tweening = parameter->Tweening();
    if (tweening == nullptr ||
        tweening->TweeningType() != IMarloKeyframeParameterTweening::RealNumber)
      continue;
    const NumberKeyTweening key = NumberKeyTweeningOf(*tweening);
    curve.AddPoint(keyframes[i]->Tick(), parameter->Param(), key.incoming, key.outgoing, key.easeIn,
                   key.easeOut, key.plateau, kParamTolerance);
  }
  param = curve.PointCount() > 0 ? curve.Evaluate(m_remappedTick) : 0.0;
  return true;
}

bool CMarloCalculateXform::PathFrame(const GUID& constraintId, XG_3dVector& direction,
                                     XG_3dVector& normal) {
  IMarloObjectConstraints* constraints = ObjectConstraints();
  if (constraints == nullptr) return false;
  IMarloConstraint* record = constraints->FindConstraint(constraintId);
  if (record == nullptr) return false;
  const GUID targetId = record->Target();
  const COrvexObject* target = LookupObjectById(targetId);
  const XG_Curve* curve = target != nullptr ? XG_Curve::Cast(target->Geometry()) : nullptr;
  if (curve == nullptr) return false;
  double s = 0.0;
  if (!ConstraintParameterAtTick(constraintId, s)) return false;
  const double t = CurveParameterAtParam(targetId, *curve, s);
  XG_3dVector tangent, curveNormal;
  if (!CurveTangentAt(target, t, tangent) || !CurveNormalAt(target, t, curveNormal)) return false;
  tangent = tangent * 10.0;

  if (DocumentInPreview()) {
    // The host curve stands where it was last posed; in preview follow it
    // to where it stands at the tick.
    CMarloSmartObject targetHandle(target);
    IMarloObjectProperties* targetProperties = targetHandle.ObjectProperties();
    if (targetHandle.IsAnimated() && targetProperties != nullptr) {
      const XG_Xform motion = TargetMotion(targetId, *targetProperties, m_rawTick);
      tangent = motion * tangent;
      curveNormal = motion * curveNormal;
    }
  }
  direction = tangent;
  normal = curveNormal;
  return true;
}
