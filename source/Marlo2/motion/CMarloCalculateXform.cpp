#include "motion/CMarloCalculateXform.h"

#include <COrvexApp.h>

#include <cmath>
#include <cstring>

#include "CMarloAnimatableProperty.h"
#include "CMarloApp.h"
#include "CQvVukVariant.h"
#include "IMarloAppSettings.h"
#include "IMarloDocumentProperties.h"
#include "IMarloExpression.h"
#include "IMarloExpressions.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "ZVKCrcBuilder.h"
#include "ZVKHelpers.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "keyframes/CMarloKeyframes.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloObjectConstraints.h"
#include "model/CMarloObjectProperties.h"
#include "model/CMarloSolidEntityWrapper.h"
#include "model/MarloPreviewState.h"
#include "motion/CMarloIKPoseRecord.h"
#include "motion/CMarloIkChains.h"
#include "motion/MarloDocumentStamp.h"
#include "motion/MarloEntityCacheScope.h"
#include "shared/MarloHostLookups.h"
#include "shared/MarloXformUtilities.h"

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::CMarloSolidEntity;
using Marlo2SDK::IMarloObjectProperties;
namespace Ids = Marlo2SDK::MarloPropertyIds;

namespace {

// Evaluators alive in the process (host main thread only).
int g_liveEvaluators = 0;

constexpr double kRadiansPerDegree = 0.017453292519943295;

// The axes of each rotation order, in the order they are applied.
constexpr int kRotationOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                       {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

constexpr GUID kPositionIds[3] = {Ids::TranslationX, Ids::TranslationY, Ids::TranslationZ};
constexpr GUID kRotationIds[3] = {Ids::RotationX, Ids::RotationY, Ids::RotationZ};
constexpr GUID kScaleIds[3] = {Ids::ScaleX, Ids::ScaleY, Ids::ScaleZ};

// The usages of an expression: its value replaces the keyed one in the
// weighted blend, or is added to the blended value.
constexpr int kExpressionBlends = 1;
constexpr int kExpressionAdds = 2;
// An expression in this space gives world coordinates, not an offset of the
// pivot's rest point.
constexpr int kExpressionWorldSpace = 1;

double& Component(XG_3dPoint& point, int i) {
  return i == 0 ? point.x : i == 1 ? point.y : point.z;
}
double Component(const XG_3dVector& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

bool IsFinite(const XG_Xform& xform) {
  for (const auto& row : xform.m_xform) {
    for (double entry : row) {
      if (!std::isfinite(entry)) return false;
    }
  }
  return true;
}

// X <- M * X, in place.
void Apply(const XG_Xform& m, XG_Xform& x) { x = m * x; }

XG_Xform TranslationBy(const XG_3dPoint& point) {
  XG_Xform xform;
  xform.Translation(point.x, point.y, point.z);
  return xform;
}

// A 4-byte little-endian integer into the key.
unsigned char* PutInt(unsigned char* out, int value) {
  const auto bits = static_cast<unsigned int>(value);
  out[0] = static_cast<unsigned char>(bits);
  out[1] = static_cast<unsigned char>(bits >> 8);
  out[2] = static_cast<unsigned char>(bits >> 16);
  out[3] = static_cast<unsigned char>(bits >> 24);
  return out + 4;
}

unsigned char* PutGuid(unsigned char* out, const GUID& id) {
  static_assert(sizeof(GUID) == 16);
  std::memcpy(out, &id, 16);
  return out + 16;
}

// truncate((value + 1e-10) * precision + 0.5); false when that lies beyond
// the int range (or the value is not finite), where distinct values would
// share the saturated number.
bool Quantised(double value, int& quantised) {
  constexpr double kPrecision = 10000.0;
  const double scaled = (value + 1e-10) * kPrecision + 0.5;
  if (!(scaled > -2147483648.0 && scaled < 2147483648.0)) return false;
  quantised = ZVKTruncateToInt(scaled);
  return true;
}

bool AnyAxis(void (Marlo2SDK::IMarloObjectConstraints::*axes)(bool&, bool&, bool&) const,
             const Marlo2SDK::IMarloObjectConstraints& constraints) {
  bool x = false, y = false, z = false;
  (constraints.*axes)(x, y, z);
  return x || y || z;
}

XG_3dVector AsVector(const XG_3dPoint& p) { return XG_3dVector(p.x, p.y, p.z); }

std::uint64_t TickBits(double tick) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &tick, sizeof bits);
  return bits;
}

// What a parent passes on to its children, from one walk up its chain.
struct ParentPasses {
  bool motion = false;
  bool rotation = false;
  bool scaling = false;
  bool actsOnChildsPivot = false;
};

// Calculate calls under way, nested ones included.
int g_evaluationDepth = 0;

// What evaluations read of the document's settings: what parents pass on,
// and whether the document has settings at all.
struct DocumentReading {
  ParentPasses passes;
  bool settings = false;
};

// The document's settings, read once per outermost evaluation: they cannot
// change while one runs, and may change (another set shown, another model
// opened, a setting edited) between two.
struct DocumentPasses {
  bool known = false;
  DocumentReading reading;
};
DocumentPasses g_documentPasses;

// Marks a Calculate call; the document's settings read under the outermost
// one are forgotten when it ends.
class EvaluationScope {
 public:
  EvaluationScope() { ++g_evaluationDepth; }
  ~EvaluationScope() {
    if (--g_evaluationDepth == 0) g_documentPasses.known = false;
  }
  EvaluationScope(const EvaluationScope&) = delete;
  EvaluationScope& operator=(const EvaluationScope&) = delete;
};

// The settings kept from one outermost evaluation to the next with the
// step cache, while the stamp they were read under holds: reading them
// makes and drops a document wrapper when none lives.
struct KeptDocumentPasses {
  bool known = false;
  MarloDocumentStamp stamp;
  DocumentReading reading;
};
KeptDocumentPasses g_keptDocumentPasses;

DocumentReading ReadDocument() {
  if (g_evaluationDepth > 0 && g_documentPasses.known) return g_documentPasses.reading;
  const bool keeps = StepCacheSwitchedOn();
  MarloDocumentStamp stamp;
  if (keeps && g_keptDocumentPasses.known && TakeDocumentStamp(stamp) &&
      stamp == g_keptDocumentPasses.stamp) {
    if (g_evaluationDepth > 0) g_documentPasses = {true, g_keptDocumentPasses.reading};
    return g_keptDocumentPasses.reading;
  }
  DocumentReading reading;
  {
    CMarloDocumentWrapperRef document(false);
    if (const auto* settings =
            dynamic_cast<const Marlo2SDK::IMarloDocumentProperties*>(document->Properties())) {
      reading.passes.motion = settings->ControlsMotion();
      reading.passes.rotation = settings->ControlsRotation();
      reading.passes.scaling = settings->ControlsScaling();
      reading.passes.actsOnChildsPivot = settings->ActsOnChildsPivot();
      reading.settings = true;
    }
  }
  // Stamped once the wrapper is gone: what reading left is what the next
  // reading would find.
  g_keptDocumentPasses.known = keeps && TakeDocumentStamp(stamp);
  if (g_keptDocumentPasses.known) g_keptDocumentPasses = {true, stamp, reading};
  if (g_evaluationDepth > 0) g_documentPasses = {true, reading};
  return reading;
}

// Each question is decided by the first object up the chain whose setting is
// not inherited: a "controls" setting that is off there answers whether that
// object lies above the one asked about; acts_on_childs_pivot answers with
// its own value. Questions still open at the top take the document's
// settings. A parent chain that loops is cut at the depth where evaluations
// are refused.
ParentPasses WalkParentChain(IMarloObjectProperties* properties) {
  ParentPasses passes;
  bool decided[4] = {false, false, false, false};
  bool* answers[4] = {&passes.motion, &passes.rotation, &passes.scaling, &passes.actsOnChildsPivot};
  std::optional<CMarloSolidReading> ancestor;
  for (int depth = 0;; ++depth) {
    if (properties == nullptr) break;
    if (!properties->InheritedFromParent()) {
      const bool own[3] = {properties->ControlsMotion(), properties->ControlsRotation(),
                           properties->ControlsScaling()};
      for (int q = 0; q < 3; ++q) {
        if (!decided[q] && !own[q]) {
          decided[q] = true;
          *answers[q] = depth != 0;
        }
      }
      if (!decided[3]) {
        decided[3] = true;
        passes.actsOnChildsPivot = properties->ActsOnChildsPivot();
      }
    }
    if (decided[0] && decided[1] && decided[2] && decided[3]) return passes;
    const GUID parentId = properties->ParentUuid();
    if (depth >= CMarloCalculateXform::kMaxLiveEvaluators || parentId == GUID()) break;
    const COrvexObject* parent = LookupObjectById(parentId);
    if (parent == nullptr) break;
    ancestor.emplace(*parent);
    properties = ancestor->ObjectProperties();
  }
  const ParentPasses document = ReadDocument().passes;
  const bool documentAnswers[4] = {document.motion, document.rotation, document.scaling,
                                   document.actsOnChildsPivot};
  for (int q = 0; q < 4; ++q) {
    if (!decided[q]) *answers[q] = documentAnswers[q];
  }
  return passes;
}

// One evaluation's part in the pose record being made, if any: it ends as
// failed unless marked as succeeded.
class PoseRecordScope {
 public:
  explicit PoseRecordScope(const GUID& entityId) : m_record(CMarloIKPoseRecord::Recording()) {
    if (m_record != nullptr) m_record->BeginEvaluation(entityId);
  }
  ~PoseRecordScope() {
    if (m_record != nullptr) m_record->EndEvaluation(m_succeeded);
  }
  PoseRecordScope(const PoseRecordScope&) = delete;
  PoseRecordScope& operator=(const PoseRecordScope&) = delete;
  void Succeeded() { m_succeeded = true; }
  void Refuse() {
    if (m_record != nullptr) m_record->Refuse();
  }
  void Add(CMarloIKPoseRecord::Step kind, const XG_Xform& m) {
    if (m_record != nullptr) m_record->Add(kind, m);
  }

 private:
  CMarloIKPoseRecord* m_record;
  bool m_succeeded = false;
};

}  // namespace

CMarloCalculateXform::CMarloCalculateXform(const GUID& entityId, bool useCache, bool noParent)
    : m_entityId(entityId),
      m_useCache(useCache && TransformCacheSwitchedOn()),
      m_noParent(noParent) {
  ++g_liveEvaluators;
}

CMarloCalculateXform::~CMarloCalculateXform() {
  ForgetEntity();
  --g_liveEvaluators;
}

int CMarloCalculateXform::LiveCount() { return g_liveEvaluators; }

// ---- Handle and interfaces ---------------------------------------------------

CMarloSolidEntityWrapper* CMarloCalculateXform::Entity() {
  if (!m_entityResolved) {
    m_entityResolved = true;
    const COrvexObject* object = !m_framesFromChild && m_object != nullptr
                                     ? m_object
                                     : LookupObjectById(m_framesFromChild ? m_childId : m_entityId);
    if (object != nullptr && object == m_foundObject && m_foundLive != nullptr) {
      m_entity.Bind(*object, *m_foundLive);
    } else if (object != nullptr) {
      m_entity.Bind(*object);
    }
  }
  return m_entity.Side();
}

void CMarloCalculateXform::ShareFound(const COrvexObject* object, CMarloObjectWrapper* live) {
  m_foundObject = object;
  m_foundLive = live;
}

void CMarloCalculateXform::ForgetEntity() {
  m_properties = nullptr;
  m_keyframes = nullptr;
  m_constraints = nullptr;
  m_expressions = nullptr;
  m_expressionsKnown = false;
  m_entity.Release();
  m_entityResolved = false;
}

IMarloObjectProperties* CMarloCalculateXform::ObjectProperties() {
  if (m_properties == nullptr) {
    if (CMarloSolidEntityWrapper* entity = Entity()) m_properties = entity->ObjectProperties();
  }
  return m_properties;
}

Marlo2SDK::IMarloKeyframes* CMarloCalculateXform::Keyframes() {
  if (m_keyframes == nullptr) {
    if (CMarloSolidEntityWrapper* entity = Entity()) m_keyframes = entity->Keyframes();
  }
  return m_keyframes;
}

Marlo2SDK::IMarloObjectConstraints* CMarloCalculateXform::ObjectConstraints() {
  if (m_constraints == nullptr) {
    if (CMarloSolidEntityWrapper* entity = Entity()) m_constraints = entity->ObjectConstraints();
  }
  return m_constraints;
}

Marlo2SDK::IMarloExpressions* CMarloCalculateXform::Expressions() {
  if (!m_expressionsKnown) {
    m_expressionsKnown = true;
    CMarloSolidEntityWrapper* entity = Entity();
    // Most entities have none: the lookup per property is then skipped.
    m_expressions = entity != nullptr && entity->HasExpressions() ? entity->Expressions() : nullptr;
  }
  return m_expressions;
}

bool CMarloCalculateXform::DocumentInPreview() {
  // A preview is the process's state, kept in no document: asked each time,
  // of a document with settings as their own answer is.
  return ReadDocument().settings && PreviewState().count > 0;
}

// ---- Evaluation --------------------------------------------------------------

bool CMarloCalculateXform::RefusedForDepth() const {
  if (g_liveEvaluators <= kMaxLiveEvaluators) return false;
  OrvexApp().Print(LocalizedStrings().LookupString(kTooDeepTextId).AsWide());
  return true;
}

bool CMarloCalculateXform::Prepare(double tick) {
  // What the loop makes of the tick, when KeptSteps has just worked it out
  // for the same evaluation: nothing it reads has changed since.
  const bool remapped = m_remappedKnown && m_rawTick == tick;
  const double remappedTick = m_remappedTick;
  m_remappedKnown = false;
  m_remappedTick = m_rawTick = tick;
  // The handle is taken from the child while its frames are loaded; the
  // entity's own, when it was resolved already, serves as it is.
  if (m_pivotFromChild || m_framesFromChild || !m_entityResolved) ForgetEntity();
  m_framesFromChild = m_pivotFromChild;
  if (Entity() == nullptr || !m_entity.IsAnimated()) {
    m_framesFromChild = false;
    return false;
  }
  if (ObjectProperties() == nullptr) {
    m_framesFromChild = false;
    return false;
  }
  LoadFrames(m_properties->PivotFrames());
  if (m_framesFromChild) {
    m_framesFromChild = false;
    ForgetEntity();
  }

  IMarloObjectProperties* properties = ObjectProperties();
  if (properties == nullptr) return false;
  m_parentId = properties->ParentUuid();
  m_transformType = properties->TransformType();
  m_rotateInWcs = properties->RotateInWcs();
  m_inIkChain = CoreContext().IkChains().IsJointInChains(m_entityId);
  Marlo2SDK::IMarloObjectConstraints* constraints = ObjectConstraints();
  m_constraintsActive = constraints != nullptr && constraints->ConstraintCount() > 0 &&
                        m_transformType == IMarloObjectProperties::TransformConstrained;
  m_ikDrives = m_inIkChain && constraints != nullptr && constraints->JointEnabled() &&
               (m_transformType == IMarloObjectProperties::TransformJoint ||
                m_transformType == IMarloObjectProperties::TransformJointAndGlobalConstraint);
  if (m_loopRemap) m_remappedTick = remapped ? remappedTick : RemappedTick();
  return true;
}

bool CMarloCalculateXform::PrepareAtTick(double tick) {
  if (RefusedForDepth()) return false;
  // Found afresh: the object Calculate found may be gone since.
  m_object = nullptr;
  return Prepare(tick);
}

bool CMarloCalculateXform::Calculate(double tick, XG_Xform& xform) {
  const EvaluationScope scope;
  PoseRecordScope record(m_entityId);
  if (RefusedForDepth()) return false;
  m_object = m_foundObject != nullptr ? m_foundObject : LookupObjectById(m_entityId);
  // Found for this evaluation only.
  m_foundObject = m_object;
  if (m_object == nullptr) return false;
  // A tick that is not a number poses nothing.
  if (!std::isfinite(tick)) return false;
  m_remappedTick = m_rawTick = tick;
  m_remappedKnown = false;
  const bool keepsSteps = StepCacheSwitchedOn();
  if (keepsSteps && g_evaluationDepth == 1) {
    CMarloStepCache::Process().Hold(tick, OrvexApp().ActiveDoc(),
                                    Marlo2SDK::MarloApp().AppSettings()->TweenTangentType());
  }

  CMarloXformCacheKey key;
  bool cached = false;
  if (m_useCache) {
    cached = CacheKey(xform, key);
    if (cached && CMarloXformCache::Process().Lookup(key, xform)) {
      // Its steps are not known.
      record.Refuse();
      return true;
    }
  } else {
    // Only the transforms: the step cache answers for its own entries.
    CMarloXformCache::Process().Clear();
  }

  CMarloStepKey stepKey;
  const CMarloEvaluationSteps* kept = nullptr;
  const bool stepKeyed = keepsSteps && StepKey(stepKey);
  if (stepKeyed) kept = KeptSteps(stepKey);
  if (kept == nullptr && !Prepare(tick)) return false;
  XG_Xform x = xform;

  if (kept != nullptr) {
    CMarloStepCache::Process().CountReplay();
    // The entry lives until the next store, which only the parent step below
    // can make.
    XG_Xform step;
    for (int i = 0; i < kept->count; ++i) {
      std::memcpy(step.m_xform, kept->matrices[i], sizeof step.m_xform);
      Apply(step, x);
      record.Add(CMarloIKPoseRecord::Step::kFixed, step);
    }
    m_parentId = kept->parentId;
    m_inIkChain = false;
  } else {
    CMarloEvaluationSteps record;
    const bool recording = stepKeyed && StepsKeepable();
    OwnSteps(x, recording ? &record : nullptr);
    if (recording && record.count <= CMarloEvaluationSteps::kMostSteps) {
      record.parentId = m_parentId;
      record.entity = m_stamp;
      record.frames = m_framesStamp;
      // The key again: the remapped tick is known now.
      stepKey.remappedTickBits = TickBits(m_remappedTick);
      CMarloStepCache::Process().Store(stepKey, record);
    }
  }

  if (!m_noParent) ApplyParent(x);
  if (!m_inIkChain) ApplyGlobalAxisLock(x);

  // Key values that blow the transform up never reach the caller.
  if (!IsFinite(x)) return false;
  xform = x;
  if (cached && !m_parentLoopCut) CMarloXformCache::Process().Store(key, xform);
  record.Succeeded();
  return true;
}

void CMarloCalculateXform::FetchCurvesAhead() {
  if (m_ikDrives) return;
  auto* keyframes = dynamic_cast<CMarloKeyframes*>(Keyframes());
  IMarloObjectProperties* properties = ObjectProperties();
  if (keyframes == nullptr || properties == nullptr) return;
  // In the order OwnSteps asks for them.
  GUID ids[9];
  int count = 0;
  const auto add = [&ids, &count](const GUID(&from)[3]) {
    for (const GUID& id : from) ids[count++] = id;
  };
  if (m_applyScale) add(kScaleIds);
  if (m_applyRotation) add(kRotationIds);
  if (properties->Tweening3dEnabled()) {
    ids[count++] = Ids::Translation;
  } else {
    add(kPositionIds);
  }
  keyframes->FetchTweensAhead(ids, count);
}

void CMarloCalculateXform::OwnSteps(XG_Xform& x, CMarloEvaluationSteps* record) {
  FetchCurvesAhead();
  using PoseStep = CMarloIKPoseRecord::Step;
  CMarloIKPoseRecord* const pose = CMarloIKPoseRecord::Recording();
  // Steps beyond the entity's own IK values, which a pose record cannot redo.
  if (pose != nullptr && (m_constraintsActive || Expressions() != nullptr)) pose->Refuse();
  // X <- M * X, the step kept when recording; a pose record keeps a step
  // made of IK values as the kind of step it is.
  auto step = [&x, record, pose](const XG_Xform& m, PoseStep kind = PoseStep::kFixed) {
    Apply(m, x);
    if (record != nullptr && record->count < CMarloEvaluationSteps::kMostSteps) {
      std::memcpy(record->matrices[record->count++], m.m_xform, sizeof m.m_xform);
    } else if (record != nullptr) {
      // More steps than the record holds: it could not replay this
      // evaluation, so it is marked and never stored.
      record->count = CMarloEvaluationSteps::kMostSteps + 1;
    }
    if (pose != nullptr) pose->Add(kind, m);
  };
  const bool ikTranslation = pose != nullptr && IkDrivesAxes(0);

  XG_Xform translation;
  bool translationKnown = false;
  auto translationXform = [&]() -> const XG_Xform& {
    if (!translationKnown) {
      translation = TranslationXform();
      translationKnown = true;
    }
    return translation;
  };
  const bool keepsOwnPlace = m_parentMode && !m_applyTranslation;
  if (keepsOwnPlace) {
    bool inverted = false;
    const XG_Xform inverse = translationXform().Inverse(&inverted);
    if (inverted) {
      step(inverse, ikTranslation ? PoseStep::kIkTranslationInverse : PoseStep::kFixed);
    } else if (pose != nullptr && ikTranslation) {
      // Other IK values may have an inverse.
      pose->Refuse();
    }
  }

  // Scaling about the pivot, or about the world origin with scale_in_wcs.
  const bool scaleInWcs = ObjectProperties()->ScaleInWcs();
  if (!scaleInWcs) step(m_frames.intoPivot);
  if (m_applyScale) {
    const XG_3dVector factors = ScaleFactors();
    XG_Xform scale;
    scale.Scale(factors.x, factors.y, factors.z);
    step(scale, pose != nullptr && IkDrivesAxes(2) ? PoseStep::kIkScaling : PoseStep::kFixed);
  }
  if (scaleInWcs) step(m_frames.intoPivot);

  if (m_applyRotation) {
    const XG_3dVector angles = RotationAngles();
    const bool ikRotation = pose != nullptr && IkDrivesAxes(1);
    const bool turns = angles.x != 0.0 || angles.y != 0.0 || angles.z != 0.0;
    int order = turns || ikRotation ? ObjectProperties()->RotationOrder() : 0;
    if (order < 0 || order > 5) order = 0;
    if (ikRotation) {
      const XG_3dVector axes[3] = {AxisDirection(0), AxisDirection(1), AxisDirection(2)};
      pose->SetRotationAxes(kRotationOrders[order], axes);
    }
    if (turns) {
      XG_Xform rotation;
      for (int axis : kRotationOrders[order]) {
        rotation = AxisRotation(axis, Component(angles, axis)) * rotation;
      }
      step(rotation, ikRotation ? PoseStep::kIkRotation : PoseStep::kFixed);
    } else if (ikRotation) {
      // Other IK angles turn it.
      pose->Add(PoseStep::kIkRotation, XG_Xform());
    }
    if (!m_skipConstraints && m_constraintsActive) step(ConstraintRotation());
  }

  const PoseStep translationKind = ikTranslation ? PoseStep::kIkTranslation : PoseStep::kFixed;
  if (m_applyTranslation) step(translationXform(), translationKind);
  step(m_frames.outOfPivot);
  if (keepsOwnPlace) step(translationXform(), translationKind);
}

// ---- Step cache --------------------------------------------------------------

bool CMarloCalculateXform::StampOf(CMarloSolidEntity& entity, CMarloEntityStamp& stamp) {
  return StampOf(CMarloSolidEntityWrapper::Of(entity), stamp);
}

bool CMarloCalculateXform::StampOf(CMarloSolidEntityWrapper& wrapper, CMarloEntityStamp& stamp) {
  CMarloEntityUserData* data = wrapper.TypedHostFace().UserData(true);
  if (data == nullptr) return false;
  const CZVK_XMLRootNode& root = data->Root();
  stamp.root = &root;
  stamp.generation = root.Generation();
  stamp.animationId = wrapper.AnimationId();
  return true;
}

bool CMarloCalculateXform::StepKey(CMarloStepKey& key) {
  // The frames of a child come from the evaluation below, whose own stamp
  // was taken; a child set from outside is not known here.
  if (m_pivotFromChild &&
      (m_childEvaluator == nullptr || m_childEvaluator->m_entityId != m_childId ||
       !m_childEvaluator->m_stamped)) {
    return false;
  }
  // The entity's own handle: a replay reads nothing through it but the
  // stamp, the loop and the IK membership.
  m_framesFromChild = false;
  CMarloSolidEntityWrapper* entity = Entity();
  if (entity == nullptr || !StampOf(*entity, m_stamp)) return false;
  m_stamped = true;
  m_framesStamp = m_pivotFromChild ? m_childEvaluator->m_stamp : m_stamp;
  key.entityId = m_entityId;
  key.framesId = m_pivotFromChild ? m_childId : m_entityId;
  key.flags = (m_applyTranslation ? 1u : 0u) | (m_applyRotation ? 2u : 0u) |
              (m_applyScale ? 4u : 0u) | (m_pivotFromChild ? 8u : 0u) |
              (m_skipConstraints ? 16u : 0u) | (m_parentMode && !m_applyTranslation ? 32u : 0u);
  key.remappedTickBits = TickBits(m_rawTick);
  return true;
}

const CMarloEvaluationSteps* CMarloCalculateXform::KeptSteps(CMarloStepKey& key) {
  if (CMarloStepCache::Process().Count() == 0) return nullptr;
  // What the loop makes of the tick is read afresh: it may hang on the
  // parents' loops, which no stamp covers.
  m_remappedTick = m_loopRemap ? RemappedTick() : m_rawTick;
  m_remappedKnown = true;
  key.remappedTickBits = TickBits(m_remappedTick);
  const CMarloEvaluationSteps* kept = CMarloStepCache::Process().Find(key);
  if (kept == nullptr || !(kept->entity == m_stamp) || !(kept->frames == m_framesStamp)) {
    return nullptr;
  }
  // Joining an IK chain changes no stamp.
  if (CoreContext().IkChains().IsJointInChains(m_entityId)) return nullptr;
  return kept;
}

bool CMarloCalculateXform::StepsKeepable() {
  // Targets, expressions and the IK solution are read from beyond the two
  // stamps.
  return m_stamped && !m_inIkChain && !m_constraintsActive && Expressions() == nullptr;
}

void CMarloCalculateXform::ApplyParent(XG_Xform& xform) {
  if (m_parentId == GUID()) return;
  const COrvexObject* parentObject = LookupObjectById(m_parentId);
  if (parentObject == nullptr) return;
  // A handle made for the reading, when no live one shares the parent's
  // wrapper, also serves the parent's evaluation below.
  CMarloSolidReading parent(*parentObject);
  if (!parent.IsAnimated()) return;
  IMarloObjectProperties* properties = parent.ObjectProperties();
  if (properties == nullptr || !properties->Enabled()) return;
  const ParentPasses passes = WalkParentChain(properties);
  if (!passes.motion && !passes.rotation && !passes.scaling) return;
  // Parent links that loop (as a file may hold them) are cut where the chain
  // meets an object it has evaluated already: each applies once.
  for (const CMarloCalculateXform* below = this; below != nullptr;
       below = below->m_childEvaluator) {
    if (below->m_entityId != m_parentId) continue;
    for (CMarloCalculateXform* cut = this; cut != nullptr; cut = cut->m_childEvaluator) {
      cut->m_parentLoopCut = true;
    }
    return;
  }

  CMarloCalculateXform evaluator(m_parentId, m_useCache, false);
  evaluator.ShareFound(parentObject, parent.Shared());
  evaluator.m_childEvaluator = this;
  evaluator.SetChildId(m_entityId);
  evaluator.SetPivotFromChild(passes.actsOnChildsPivot);
  evaluator.SetLoopRemap(properties->ControlsLooping());
  evaluator.SetParentMode(true);
  evaluator.SetApplyTranslation(passes.motion);
  evaluator.SetApplyRotation(passes.rotation);
  evaluator.SetApplyScale(passes.scaling);
  if (CMarloIKPoseRecord* pose = CMarloIKPoseRecord::Recording()) pose->ParentFollows();
  // A refused or failed parent contributes nothing.
  (void)evaluator.Calculate(m_rawTick, xform);
}

// ---- Steps -------------------------------------------------------------------

void CMarloCalculateXform::LoadFrames(const CMarloPivotFrames& frames) {
  m_frames = frames;
}

void CMarloCalculateXform::ToPivotFrame(XG_Xform& xform) const { Apply(m_frames.intoPivot, xform); }

void CMarloCalculateXform::FromPivotFrame(XG_Xform& xform) const {
  Apply(m_frames.outOfPivot, xform);
}

XG_3dPoint CMarloCalculateXform::RestPoint() const {
  return m_frames.outOfPivot * XG_3dPoint(0.0, 0.0, 0.0);
}

bool CMarloCalculateXform::IkDrivesAxes(int kind) {
  if (!m_ikDrives) return false;
  Marlo2SDK::IMarloObjectConstraints* constraints = ObjectConstraints();
  if (constraints == nullptr) return false;
  using Constraints = Marlo2SDK::IMarloObjectConstraints;
  switch (kind) {
    case 0:
      return AnyAxis(&Constraints::JointTranslationAxis, *constraints);
    case 1:
      return AnyAxis(&Constraints::JointRotationAxis, *constraints);
    default:
      return AnyAxis(&Constraints::JointScalingAxis, *constraints);
  }
}

XG_Xform CMarloCalculateXform::TranslationXform() {
  if (IkDrivesAxes(0)) return TranslationBy(ObjectConstraints()->IkTranslation());
  return TranslationBy(m_frames.intoPivot * Position());
}

XG_3dVector CMarloCalculateXform::AxisDirection(int axis) const {
  XG_3dVector direction(axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0);
  if (m_rotateInWcs) direction = m_frames.inverseObject * (m_frames.animation * direction);
  return direction;
}

XG_Xform CMarloCalculateXform::AxisRotation(int axis, double degrees) const {
  XG_Xform rotation;
  rotation.Rotation(degrees * kRadiansPerDegree, AxisDirection(axis), XG_3dPoint(0.0, 0.0, 0.0));
  return rotation;
}

XG_3dVector CMarloCalculateXform::ScaleFactors() {
  XG_3dVector factors;
  if (IkDrivesAxes(2)) {
    factors = AsVector(ObjectConstraints()->IkScaling());
  } else {
    factors = XG_3dVector(ScalarValue(kScaleIds[0]), ScalarValue(kScaleIds[1]),
                          ScalarValue(kScaleIds[2]));
  }
  if (factors.x == 0.0) factors.x = 1.0;
  if (factors.y == 0.0) factors.y = 1.0;
  if (factors.z == 0.0) factors.z = 1.0;
  return factors;
}

XG_3dVector CMarloCalculateXform::RotationAngles() {
  if (IkDrivesAxes(1)) return AsVector(ObjectConstraints()->IkRotation());
  return XG_3dVector(ScalarValue(kRotationIds[0]), ScalarValue(kRotationIds[1]),
                     ScalarValue(kRotationIds[2]));
}

void CMarloCalculateXform::ApplyGlobalAxisLock(XG_Xform& xform) {
  Marlo2SDK::IMarloObjectConstraints* constraints = ObjectConstraints();
  if (constraints == nullptr || !constraints->GlobalConstraintEnabled()) return;
  // Not a matrix step: a pose record cannot redo it.
  if (CMarloIKPoseRecord* pose = CMarloIKPoseRecord::Recording()) pose->Refuse();
  XG_3dVector scale, angles, translation;
  DecomposeXform(xform, scale, angles, translation);
  bool flags[3] = {false, false, false};
  constraints->GlobalConstraintTranslation(flags[0], flags[1], flags[2]);
  if (flags[0] || flags[1] || flags[2]) {
    if (!flags[0]) translation.x = 0.0;
    if (!flags[1]) translation.y = 0.0;
    if (!flags[2]) translation.z = 0.0;
  }
  constraints->GlobalConstraintRotation(flags[0], flags[1], flags[2]);
  if (flags[0] || flags[1] || flags[2]) {
    if (!flags[0]) angles.x = 0.0;
    if (!flags[1]) angles.y = 0.0;
    if (!flags[2]) angles.z = 0.0;
  }
  xform = ComposeXform(scale, angles, translation);
}

bool CMarloCalculateXform::ControlsMotionOf(CMarloSolidEntity& object) {
  return WalkParentChain(object.ObjectProperties()).motion;
}

bool CMarloCalculateXform::ControlsRotationOf(CMarloSolidEntity& object) {
  return WalkParentChain(object.ObjectProperties()).rotation;
}

bool CMarloCalculateXform::ControlsScalingOf(CMarloSolidEntity& object) {
  return WalkParentChain(object.ObjectProperties()).scaling;
}

bool CMarloCalculateXform::ActsOnChildsPivotOf(CMarloSolidEntity& object) {
  return WalkParentChain(object.ObjectProperties()).actsOnChildsPivot;
}

// ---- Keyframed motion values -------------------------------------------------

bool CMarloCalculateXform::TweenedScalarAndWeight(const GUID& propertyId, double& value,
                                                  double& weight) {
  Marlo2SDK::IMarloKeyframes* keyframes = Keyframes();
  if (keyframes == nullptr) return false;
  CQvVukVariant sample;
  double weighting = 0.0;
  if (!keyframes->TweenedValueAndWeighting(m_remappedTick, propertyId, sample, weighting)) {
    return false;
  }
  value = sample.AsDouble();
  weight = weighting;
  return true;
}

bool CMarloCalculateXform::TweenedPointAndWeight(const GUID& propertyId, XG_3dPoint& point,
                                                 double& weight) {
  Marlo2SDK::IMarloKeyframes* keyframes = Keyframes();
  if (keyframes == nullptr) return false;
  CQvVukVariant sample;
  double weighting = 0.0;
  if (!keyframes->TweenedValueAndWeighting(m_remappedTick, propertyId, sample, weighting)) {
    return false;
  }
  const XG_3dVector v = sample.AsVector3d();
  point = XG_3dPoint(v.x, v.y, v.z);
  weight = weighting;
  return true;
}

bool CMarloCalculateXform::ApplyExpression(const GUID& propertyId,
                                           CMarloWeightedValue<double>& collection, double base,
                                           double& value) {
  value = collection.Count() > 0 ? collection.Value() : 0.0;
  if (m_skipExpressions) return false;
  Marlo2SDK::IMarloExpressions* expressions = Expressions();
  if (expressions == nullptr) return false;
  Marlo2SDK::IMarloExpression* expression = expressions->Expression(propertyId);
  if (expression == nullptr) return false;
  CQvVukVariant result;
  expression->Evaluate(m_remappedTick, result);
  if (result.IsNull()) return false;
  const double e = result.AsDouble();
  switch (expression->Usage()) {
    case kExpressionAdds:
      value += e;
      return true;
    case kExpressionBlends:
      collection.Add(expression->Space() == kExpressionWorldSpace ? e : e + base,
                     expression->Weight());
      value = collection.Value();
      return true;
    default:
      return false;
  }
}

double CMarloCalculateXform::ScalarValue(const GUID& propertyId) {
  CMarloWeightedValue<double> collection;
  double value = 0.0, weight = 0.0;
  if (TweenedScalarAndWeight(propertyId, value, weight)) collection.Add(value, weight);
  ApplyExpression(propertyId, collection, 0.0, value);
  return value;
}

void CMarloCalculateXform::PositionValues(double (&values)[3], double (&weights)[3]) {
  for (int i = 0; i < 3; ++i) values[i] = weights[i] = 0.0;
  IMarloObjectProperties* properties = ObjectProperties();
  if (properties != nullptr && properties->Tweening3dEnabled()) {
    XG_3dPoint point;
    double weight = 0.0;
    if (TweenedPointAndWeight(Ids::Translation, point, weight)) {
      for (int i = 0; i < 3; ++i) {
        values[i] = Component(point, i);
        weights[i] = weight;
      }
    }
    return;
  }
  for (int i = 0; i < 3; ++i) {
    if (!TweenedScalarAndWeight(kPositionIds[i], values[i], weights[i])) {
      values[i] = weights[i] = 0.0;
    }
  }
}

void CMarloCalculateXform::PositionCollections(CMarloWeightedValue<double> (&collections)[3],
                                               XG_3dPoint& rest) {
  rest = RestPoint();
  double values[3], weights[3];
  PositionValues(values, weights);
  for (int i = 0; i < 3; ++i) collections[i].Add(values[i] + Component(rest, i), weights[i]);
  if (m_constraintsActive) AddConstraintPositions(collections[0], collections[1], collections[2]);
}

XG_3dPoint CMarloCalculateXform::Position() {
  CMarloWeightedValue<double> collections[3];
  XG_3dPoint rest;
  PositionCollections(collections, rest);
  XG_3dPoint position;
  for (int i = 0; i < 3; ++i) {
    ApplyExpression(kPositionIds[i], collections[i], Component(rest, i), Component(position, i));
  }
  return position;
}

double CMarloCalculateXform::RemappedTick() {
  return LoopRemappedTick(m_entityId, ObjectProperties(), m_rawTick);
}

double CMarloCalculateXform::PositionComponent(int i) {
  if (i < 0 || i > 2) return 0.0;
  if (IkDrivesAxes(0)) {
    XG_3dPoint ik = ObjectConstraints()->IkTranslation();
    return Component(ik, i);
  }
  CMarloWeightedValue<double> collections[3];
  XG_3dPoint rest;
  PositionCollections(collections, rest);
  XG_3dPoint alone(0.0, 0.0, 0.0);
  ApplyExpression(kPositionIds[i], collections[i], Component(rest, i), Component(alone, i));
  XG_3dPoint mapped = m_frames.intoPivot * alone;
  return Component(mapped, i);
}

double CMarloCalculateXform::RotationComponent(int i) {
  return i >= 0 && i <= 2 ? Component(RotationAngles(), i) : 0.0;
}

double CMarloCalculateXform::ScaleComponent(int i) {
  return i >= 0 && i <= 2 ? Component(ScaleFactors(), i) : 0.0;
}

// ---- Cache key ---------------------------------------------------------------

bool CMarloCalculateXform::CacheKey(const XG_Xform& incoming, CMarloXformCacheKey& key) const {
  unsigned char* out = key.bytes;
  const bool flags[] = {m_applyTranslation, m_applyRotation, m_applyScale, m_pivotFromChild,
                        m_skipConstraints,  m_loopRemap,     m_parentMode};
  for (bool flag : flags) out = PutInt(out, flag ? 1 : 0);
  out = PutGuid(out, m_entityId);
  int quantised = 0;
  if (!Quantised(m_rawTick, quantised)) return false;
  out = PutInt(out, quantised);
  out = PutGuid(out, m_pivotFromChild ? m_childId : m_entityId);
  for (const auto& row : incoming.m_xform) {
    for (double entry : row) {
      if (!Quantised(entry, quantised)) return false;
      out = PutInt(out, quantised);
    }
  }
  key.crc = ZVKCrc32(key.bytes, sizeof key.bytes);
  return true;
}
