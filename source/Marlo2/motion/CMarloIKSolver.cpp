/*
 * Poses a joint chain so that its goals meet their references or their target objects, by least
 * squares: the joints' free axes are the parameters and the goals' scaled misses are the
 * residuals. Solve handles one tick, starting from the values the joints hold or from cached ones;
 * PreCalculate fills that cache by running SolveAtTick over a range of ticks. In both, targets are
 * prepared first, then joints are collected and a level's parameters built, and only then does the
 * least-squares run begin. Each evaluation writes the parameters into the joints' constraints,
 * clears the transform cache and reads the goals' poses back. Priority levels are tried in rising
 * order until one is reached. Handles, targets, pose records and buffers live in a workspace
 * borrowed from the chain for the solver's lifetime.
 */
#include "motion/CMarloIKSolver.h"
#include "shared/MarloHostLookups.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <XG_Geometry.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "CMarloSmartObject.h"
#include "IMarloAnimationProperties.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "ZVKNumbers.h"
#include "base/MarloMotionMath.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloObjectConstraints.h"
#include "model/CMarloSolidEntityWrapper.h"
#include "motion/CIKCache.h"
#include "motion/CMarloCalculateXform.h"
#include "motion/CMarloIKGoal.h"
#include "motion/CMarloIKJoint.h"
#include "motion/CMarloIkChain.h"
#include "motion/CMarloXformCache.h"
#include "motion/IMarloIkProgressUi.h"
#include "motion/MarloEntityCacheScope.h"
#include "motion/MarloIkPrecalcReport.h"
#include "shared/MarloXformUtilities.h"

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloDocumentProperties;
using Marlo2SDK::IMarloObjectConstraints;
using Marlo2SDK::IMarloObjectProperties;

namespace {

// The kinds of joint axes and goal residuals, in parameter order.
enum Kind { kRotation = 0, kTranslation = 1, kScaling = 2 };
// NoteIkWrite casts a kind straight to an IkPart, so the two enumerations must keep the same
// numbers.
static_assert(static_cast<int>(CMarloIKPoseRecord::IkPart::kRotation) == kRotation &&
              static_cast<int>(CMarloIKPoseRecord::IkPart::kTranslation) == kTranslation &&
              static_cast<int>(CMarloIKPoseRecord::IkPart::kScaling) == kScaling);
// This order is part of the meaning of a parameter list: for each joint rotation x, y, z, then
// translation, then scaling, with locked axes left out. Cached solutions are plain lists in this
// order, so changing it changes what they mean.
constexpr Kind kParameterKinds[] = {kRotation, kTranslation, kScaling};

double& Component(XG_3dPoint& point, int axis) {
  return axis == 0 ? point.x : axis == 1 ? point.y : point.z;
}
double Component(const XG_3dPoint& point, int axis) {
  return axis == 0 ? point.x : axis == 1 ? point.y : point.z;
}
XG_3dPoint AsPoint(const XG_3dVector& v) { return XG_3dPoint(v.x, v.y, v.z); }

// The pose's parts, where asked for.
void WriteState(const XG_Xform& pose, XG_3dPoint* translation, XG_3dPoint* rotation,
                XG_3dPoint* scaling) {
  if (rotation == nullptr && scaling == nullptr) {
    // The decomposition's translation is the pose's last column as it
    // stands: the angles it would work out too are not wanted.
    if (translation != nullptr) *translation = XG_3dPoint(pose[0][3], pose[1][3], pose[2][3]);
    return;
  }
  XG_3dVector scale, angles, offset;
  DecomposeXform(pose, scale, angles, offset);
  if (translation != nullptr) *translation = AsPoint(offset);
  if (rotation != nullptr) *rotation = AsPoint(angles);
  if (scaling != nullptr) *scaling = AsPoint(scale);
}

bool JointAxisFree(const CMarloIKJoint& joint, Kind kind, int axis) {
  switch (kind) {
    case kRotation:
      return joint.RotationAxis(axis);
    case kTranslation:
      return joint.TranslationAxis(axis);
    default:
      return joint.ScalingAxis(axis);
  }
}

// The goal stores which axes are relaxed, so the answer is inverted here. A constrained axis is
// one that yields a residual.
bool GoalAxisConstrained(const CMarloIKGoal& goal, Kind kind, int axis) {
  switch (kind) {
    case kRotation:
      return !goal.RotationRelaxed(axis);
    case kTranslation:
      return !goal.TranslationRelaxed(axis);
    default:
      return !goal.ScalingRelaxed(axis);
  }
}

int ConstrainedAxes(const CMarloIKGoal& goal, Kind kind) {
  int count = 0;
  for (int axis = 0; axis < 3; ++axis) count += GoalAxisConstrained(goal, kind, axis) ? 1 : 0;
  return count;
}

XG_3dPoint IkValues(const IMarloObjectConstraints& constraints, Kind kind) {
  switch (kind) {
    case kRotation:
      return constraints.IkRotation();
    case kTranslation:
      return constraints.IkTranslation();
    default:
      return constraints.IkScaling();
  }
}

// Minimum and maximum of each axis, x min first.
void JointBounds(const IMarloObjectConstraints& constraints, Kind kind, double (&bounds)[6]) {
  double* b = bounds;
  switch (kind) {
    case kRotation:
      constraints.JointRotationBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
      break;
    case kTranslation:
      constraints.JointTranslationBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
      break;
    default:
      constraints.JointScalingBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
      break;
  }
}

double GoalError(const CMarloIKGoal& goal, Kind kind) {
  switch (kind) {
    case kRotation:
      return goal.RotationError();
    case kTranslation:
      return goal.TranslationError();
    default:
      return goal.ScalingError();
  }
}

const XG_3dPoint& GoalReference(const CMarloIKGoal& goal, Kind kind) {
  switch (kind) {
    case kRotation:
      return goal.ReferenceRotation();
    case kTranslation:
      return goal.ReferenceTranslation();
    default:
      return goal.ReferenceScaling();
  }
}

// The object with the id in the active document, unless it is deleted.
const COrvexObject* LiveObject(const GUID& id) {
  // Without an active document no object is found, and callers treat that like a deleted object.
  const COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return nullptr;
  return LookupLiveObject(*doc, id);
}

// The result has to be tested by the caller: the cast gives null where the properties are missing
// or do not offer this interface.
IMarloDocumentProperties* DocumentSettings(CMarloDocumentWrapperRef& document) {
  return dynamic_cast<IMarloDocumentProperties*>(document->Properties());
}

// The world transform of the object at the tick, its parents included and
// without the transform cache.
bool WorldXformAtTick(const GUID& id, double tick, XG_Xform& xform) {
  xform = XG_Xform::IdentityTransformation;
  CMarloCalculateXform evaluator(id, false, false);
  return evaluator.Calculate(tick, xform);
}

// Whether a parent of the object (through "parent_uuid") is the root. Parent
// links that loop (as a file may hold them) end the walk where it meets an
// object again: Brent's cycle test, so the walk keeps no list of the ids it
// passed and allocates nothing, and every id is still tested against the
// root before the loop is seen. Objects held for the solve are read through
// the handles held for them.
bool DescendsFrom(const GUID& objectId, const GUID& rootId, const CMarloIKHeldEntities* held) {
  // The object to compare against as the walk goes on. It starts at the object itself, so a loop
  // leading straight back to it can be seen before the mark has moved.
  GUID mark = objectId;
  int power = 1;
  int length = 0;
  for (GUID id = objectId;;) {
    const COrvexObject* object = LiveObject(id);
    if (object == nullptr) return false;
    std::optional<CMarloSmartObject> made;
    CMarloSmartObject* entity = held != nullptr ? held->HeldThisRound(*object) : nullptr;
    if (entity == nullptr) entity = &made.emplace(object);
    const IMarloObjectProperties* settings = entity->ObjectProperties();
    if (settings == nullptr) return false;
    // The step to the parent comes before the tests, so the object itself does not count as its
    // own ancestor: the root is found only when it is met as a parent.
    id = settings->ParentUuid();
    if (id == GUID()) return false;
    if (id == rootId) return true;
    if (id == mark) return false;
    // The mark moves after 1, 3, 7, ... steps, so in a loop it ends up inside the loop with enough
    // steps left to come round to it. With A and B as each other's parent, starting at A: the
    // first step reaches B and marks it, the second reaches A, the third meets B again and ends
    // the walk.
    if (++length == power) {
      mark = id;
      power *= 2;
      length = 0;
    }
  }
}

// The object's geometry in an object of no document: all that the closest-
// point queries read of a target. Its attributes, and the animation in their
// user data, are not copied.
COrvexObject* GeometryCopy(const COrvexObject& object) {
  XG_Geometry* copy = nullptr;
  if (const XG_Geometry* geometry = object.Geometry()) {
    XG_Object* duplicate = geometry->DuplicateObject();
    copy = XG_Geometry::Cast(duplicate);
    // A duplicate that is not geometry has no other owner, so it is deleted here. The object
    // returned below then simply holds no geometry.
    if (copy == nullptr) delete duplicate;
  }
  return new COrvexObject(copy);
}

// The same copy made in the spare copy of an earlier solve where that holds
// geometry of the same class (assigned: the same numbers as a new copy), so
// that a warm solve allocates none; the spare is taken either way.
COrvexObject* ReusedGeometryCopy(COrvexObject*& spare, const COrvexObject& object) {
  // Ownership passes to this pointer at once, so a spare that cannot be reused is deleted when the
  // function ends and the caller's pointer is never left dangling.
  std::unique_ptr<COrvexObject> reused(spare);
  spare = nullptr;
  const XG_Geometry* geometry = object.Geometry();
  XG_Geometry* into = reused != nullptr ? reused->ModifiableGeometry() : nullptr;
  // Copying into existing geometry needs both sides to be of the same class. If the classes differ
  // or the copy fails, a new object is made instead. The caller owns the result either way.
  if (geometry != nullptr && into != nullptr && into->ClassId() == geometry->ClassId() &&
      geometry->ClassId()->Copy(geometry, into)) {
    return reused.release();
  }
  return GeometryCopy(object);
}

// Switches the entity caches of the scene evaluation on for its lifetime.
class EntityCacheScope {
 public:
  // Begin and end calls are paired through the object's lifetime, so early returns close the scope
  // too. Copying is ruled out because a copy would end the scope a second time.
  EntityCacheScope() { BeginEntityCacheScope(); }
  ~EntityCacheScope() { EndEntityCacheScope(); }
  EntityCacheScope(const EntityCacheScope&) = delete;
  EntityCacheScope& operator=(const EntityCacheScope&) = delete;
};

}  // namespace

// Clear may move the current copy into spare, so spare can only be deleted after it.
CMarloIKSolverWorkspace::Target::~Target() {
  Clear();
  delete spare;
}

void CMarloIKSolverWorkspace::Target::Clear() {
  // An object without a document is a copy owned by this target. One that belongs to a document is
  // only borrowed, and forgetting the pointer below is all that may be done with it.
  if (object != nullptr && object->Document() == nullptr) {
    // Kept for the next solve's copy.
    delete spare;
    spare = object;
  }
  object = nullptr;
  active = false;
  moving = false;
  fixedClosest = false;
  pose.Clear();
}

// The tolerance is worked out once and kept in the workspace with a stamp of the document. A later
// solver on the same chain whose stamp is equal takes it from there without opening the document's
// settings. With entity holding switched off no stamp is taken and the settings are read each
// time.
CMarloIKSolver::CMarloIKSolver(CMarloIkChain& chain, IMarloIkProgressUi* progress)
    : m_chain(chain), m_progress(progress), m_work(chain.TakeSolverWorkspace()) {
  CMarloIKSolverWorkspace::KeptTolerance stamp;
  const bool stamped = CMarloIKHeldEntities::SwitchedOn() && ToleranceStamp(stamp);
  if (stamped && m_work->toleranceKept && stamp == m_work->toleranceStamp) {
    m_tolerance = m_work->tolerance;
    return;
  }
  {
    CMarloDocumentWrapperRef document(false);
    const IMarloDocumentProperties* settings = DocumentSettings(document);
    if (settings != nullptr) {
      // The largest of the three errors becomes the one tolerance of the solve. Goals with tighter
      // errors are not loosened by this, because GoalResiduals scales each kind's miss up to this
      // common tolerance.
      m_tolerance =
          std::max({UsableError(settings->IkTransError()), UsableError(settings->IkRotError()),
                    UsableError(settings->IkScaleError())});
    } else {
      m_tolerance = DocumentAbsoluteTolerance();
    }
  }
  // Stamped once the wrapper is gone: what reading left is what the next
  // solve would read.
  m_work->toleranceKept = stamped && ToleranceStamp(m_work->toleranceStamp);
  m_work->tolerance = m_tolerance;
}

// The absolute tolerance is stamped beside the document because UsableError and the fallback
// without settings both depend on it. Without a document stamp the result is false and nothing may
// be reused.
bool CMarloIKSolver::ToleranceStamp(CMarloIKSolverWorkspace::KeptTolerance& stamp) {
  if (!TakeDocumentStamp(stamp.document)) return false;
  stamp.absoluteTolerance = DocumentAbsoluteTolerance();
  return true;
}

// All of this needs the workspace, so it comes before the move that hands it back. The handles and
// targets are dropped so that the next solver finds none of this one's; the buffers and the spare
// geometry stay for reuse.
CMarloIKSolver::~CMarloIKSolver() {
  EndLateScope();
  ClearTargets();
  m_work->handles.clear();
  m_chain.ReturnSolverWorkspace(std::move(m_work));
}

double CMarloIKSolver::UsableError(double error) {
  return CMarloIKGoal::UsableError(error, DocumentAbsoluteTolerance());
}

// ---- Solving ---------------------------------------------------------------

bool CMarloIKSolver::Solve(double tick, bool usePrecalculation) {
  std::vector<double>& cached = m_work->cached;
  // The buffer is reused from solve to solve, so old values have to go before the lookup fills it.
  cached.clear();
  bool haveCached = false;
  CIKCache& cache = CIKCache::Process();
  const CMarloIKJoint* root = m_chain.Root();
  // Cached values are a starting point only: the least-squares run still follows. Once the user
  // has cancelled a precalculation, the cache is neither filled nor read here.
  if (usePrecalculation && !cache.PrecalcCancelled() && root != nullptr) {
    bool ready = !cache.IsNotCached(root->ObjectId());
    if (!ready) {
      CMarloDocumentWrapperRef document(false);
      IMarloDocumentProperties* settings = DocumentSettings(document);
      Marlo2SDK::IMarloAnimationProperties* range =
          settings != nullptr ? settings->AnimationProperties() : nullptr;
      // Without animation properties there is no range to sample, so the solve goes on without
      // cached values. The range may be stored with its stop before its start, hence the ordering
      // in the call below.
      if (range != nullptr) {
        const double start = range->StartTick(), stop = range->StopTick();
        ready = PreCalculate(std::min(start, stop), std::max(start, stop),
                             settings->IkPrecalcSamples());
      }
    }
    // A failed lookup leaves haveCached false, and the solve then starts from what the joints
    // hold.
    if (ready) haveCached = cache.LookupBlended(root->ObjectId(), tick, cached);
  }

  // Each iteration evaluates the chain n + 2 times: the entities' wrappers
  // and parsed settings are kept rather than made again by every
  // evaluation, from solve to solve where the chain holds its objects.
  std::optional<EntityCacheScope> entityCaches;
  // Two ways to avoid making the entities anew at each evaluation. With holding on, the handles
  // stay with the workspace and the cache scope is opened later, and only if some pose cannot be
  // replayed. Otherwise the scope is open for the rest of this function.
  if (CMarloIKHeldEntities::SwitchedOn()) {
    HoldEntities();
    m_holding = true;
    m_scopeWhenUnrecorded = true;
  } else {
    entityCaches.emplace();
  }
  // Set after any precalculation above, which runs on this same solver and leaves m_tick at its
  // own last sample.
  m_tick = tick;
  PrepareTargets(tick);
  bool reached = false;
  // The list belongs to the workspace, so nothing called in this loop may rebuild it. A level that
  // fails leaves its values in the joints, and without cached values the next level, with more
  // joints, goes on from there.
  for (const unsigned level : PriorityLevels()) {
    if (m_chain.GoalCount() == 0) continue;
    // The test looks at the pose the joints hold now. With cached values it would judge a pose
    // that is about to be overwritten, so it is left out.
    if (!haveCached && IsSolved()) {
      reached = true;
      break;
    }
    // Needed before the two calls below, which both build their parameters from the collected
    // joints.
    CollectJoints();
    // The cached values are written again at each level, so each one starts from the cached pose.
    // If their count does not match the chain's free axes, nothing is written and the level is
    // passed over.
    if (haveCached && !ApplyToAllLevels(cached, false)) continue;
    if (!PrepareLevel(level, m_work->start)) continue;
    if (SolveLeastSquares(*m_work->setup, m_work->start.data(), m_tolerance)) {
      reached = true;
      break;
    }
  }
  // The joints' handles go with the solve, as the entity caches do.
  m_work->handles.clear();
  ClearTargets();
  // Comes before m_holding is cleared, so that the goals are still reached through their held
  // handles.
  SetGoalsReached(reached);
  m_holding = false;
  EndLateScope();
  return reached;
}

// Null means that no objects are held, as during a precalculation; those who take the pointer then
// make their own handles.
const CMarloIKHeldEntities* CMarloIKSolver::Holding() const {
  return m_holding ? &m_work->held : nullptr;
}

// The reference points either into the held entities or into the caller's optional, so that
// optional must live as long as the handle is used. It stays empty when a held handle is found.
CMarloSmartObject& CMarloIKSolver::HandleOf(const COrvexObject& object,
                                            std::optional<CMarloSmartObject>& made) {
  if (m_holding) {
    if (CMarloSmartObject* held = m_work->held.HeldThisRound(object)) return *held;
  }
  return made.emplace(&object);
}

bool CMarloIKSolver::IsAnimated(const CMarloSmartObject& handle) const {
  return m_holding ? m_work->held.IsAnimated(handle) : handle.IsAnimated();
}

void CMarloIKSolver::OpenScopeUnlessRecorded() {
  // Asked once, after the first evaluation, which records the steps.
  if (!m_scopeWhenUnrecorded) return;
  m_scopeWhenUnrecorded = false;
  // One pose that cannot be replayed is enough to open the scope, since that pose goes through the
  // full scene evaluation each time. If all can be replayed, the scope would bring nothing.
  bool replayable = CMarloIKPoseRecord::SwitchedOn();
  for (int i = 0; replayable && i < m_chain.GoalCount(); ++i) {
    replayable = m_work->goalPoses[static_cast<std::size_t>(i)].Replayable();
  }
  for (const Target* target : m_work->activeTargets) {
    // A target that does not move with the chain is not evaluated again during the solve, so its
    // pose record does not matter.
    if (target->active && target->moving && !target->pose.Replayable()) replayable = false;
  }
  if (replayable) return;
  BeginEntityCacheScope();
  m_lateScope = true;
}

// May be called more than once: the flag makes sure that a scope is ended only if this solver
// opened it. Solve and the destructor both call it.
void CMarloIKSolver::EndLateScope() {
  m_scopeWhenUnrecorded = false;
  if (!m_lateScope) return;
  m_lateScope = false;
  EndEntityCacheScope();
}

// On entry, values holds the seed or is empty; on return it holds the solution for all levels. The
// result says whether the sample was stored, not whether the goals were reached: a sample that
// misses its goals is stored as well. Cancelling leaves values as they were.
bool CMarloIKSolver::SolveAtTick(double tick, bool firstSample, std::vector<double>& values) {
  m_tick = tick;
  PrepareTargets(tick);
  const std::vector<unsigned>& levels = PriorityLevels();
  if (m_progress != nullptr) m_progress->SetPriorityLevelCount(static_cast<int>(levels.size()));
  bool reached = false;
  std::vector<double> solution;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (m_progress != nullptr) m_progress->SetPriorityLevel(static_cast<int>(i));
    // A level that stops early leaves the solution untouched, so clearing keeps the previous
    // level's result from being taken for this one's.
    solution.clear();
    reached =
        SolveLevel(tick, levels[i], values.empty() ? nullptr : &values, solution, firstSample);
    if (reached) break;
    if (Cancelled()) {
      ClearTargets();
      return false;
    }
  }
  // Only now may the seed be overwritten, because each level of the loop starts from it again.
  values = solution;
  const CMarloIKJoint* root = m_chain.Root();
  const bool stored =
      root != nullptr && CIKCache::Process().Store(root->ObjectId(), tick, solution);
  ClearTargets();
  if (stored) SetGoalsReached(reached);
  return stored;
}

// Solves one level from the seed, from the rest pose when reset is set without a seed, or else
// from what the joints hold. The solution is read back from the joints afterwards whether or not
// the goals were reached.
bool CMarloIKSolver::SolveLevel(double tick, unsigned level, const std::vector<double>* seed,
                                std::vector<double>& solution, bool reset) {
  if (m_chain.GoalCount() == 0) return false;
  m_tick = tick;
  CollectJoints();
  if (seed != nullptr || reset) {
    static const std::vector<double> kNone;
    if (!ApplyToAllLevels(seed != nullptr ? *seed : kNone, reset)) return false;
  }
  if (!PrepareLevel(level, m_work->start)) return false;
  const bool reached = SolveLeastSquares(*m_work->setup, m_work->start.data(), m_tolerance);
  // Read for all levels, not just the solved one, so the samples of a chain have one entry for
  // each free axis whichever level succeeded. That keeps them comparable from sample to sample and
  // fit for ApplyToAllLevels.
  BuildParameters(kAllLevels, false, solution, m_work->allLevelParameters);
  return reached;
}

bool CMarloIKSolver::PreCalculate(double startTick, double endTick, int sampleCount) {
  const CMarloIKJoint* root = m_chain.Root();
  if (root == nullptr) return false;
  const GUID rootId = root->ObjectId();
  CIKCache& cache = CIKCache::Process();
  // If the store cannot be made, whatever the cache holds for this root is removed as well, so no
  // later lookup uses it.
  if (!cache.CreateChainCache(rootId, startTick, endTick, sampleCount)) {
    cache.Remove(rootId);
    return false;
  }
  const DWORD started = GetTickCount();
  const EntityCacheScope entityCaches;
  if (m_progress != nullptr) m_progress->SetSampleCount(sampleCount);

  std::vector<double> values, previous;
  // The samples include both ends of the range: from tick 0 to 100 with five samples they fall at
  // 0, 25, 50, 75 and 100. The first starts from the rest pose, since values is still empty and
  // the reset flag is set.
  for (int i = 0; i < sampleCount; ++i) {
    if (m_progress != nullptr) m_progress->SetSample(i + 1);
    // One sample lies at the start tick.
    const double tick =
        sampleCount > 1 ? i * (endTick - startTick) / (sampleCount - 1) + startTick : startTick;
    if (!SolveAtTick(tick, i == 0, values)) {
      // No partial store: its never-stored samples would be looked up.
      cache.AbandonPrecalc(rootId, Cancelled());
      return false;
    }
    // The next sample starts from the linear extrapolation of the last two.
    if (i > 0 && previous.size() == values.size()) {
      for (std::size_t k = 0; k < values.size(); ++k) {
        // If an axis was 8 at the sample before and 10 now, the next sample starts from 12. The
        // solved 10, not the guess, is kept as the previous value. The second sample starts from
        // the first one's solution, as there are not yet two to extend.
        const double seed = 2.0 * values[k] - previous[k];
        previous[k] = values[k];
        values[k] = seed;
      }
    } else {
      previous = values;
    }
    // Cancelling may also come after a sample was stored, and then the whole store is given up as
    // well.
    if (Cancelled()) {
      cache.AbandonPrecalc(rootId, true);
      return false;
    }
  }
  PrintIkPrecalcElapsed(started, GetTickCount());
  return true;
}

bool CMarloIKSolver::IsSolved() {
  // The buffer must have exactly the size that ComputeResiduals fills, and both go by the same
  // constrained axes. With none of them the loop below does not run and the chain counts as
  // solved.
  const int count = ResidualCount();
  std::vector<double>& residuals = m_work->residuals;
  residuals.resize(static_cast<std::size_t>(count));
  ComputeResiduals(residuals.data());
  for (const double r : residuals) {
    // Written as a negated range test so that a residual that is not a number counts as unsolved;
    // comparing for being outside the range would let it pass.
    if (!(r >= -m_tolerance && r <= m_tolerance)) return false;
  }
  return true;
}

bool CMarloIKSolver::Cancelled() const {
  return m_progress != nullptr && m_progress->IsCancelled();
}

// ---- Held objects ------------------------------------------------------------

void CMarloIKSolver::HoldEntities() {
  CMarloIKHeldEntities& held = m_work->held;
  // Everything held until EndRound belongs to this round, and HeldThisRound is what the rest of
  // the solve asks for.
  held.BeginRound();
  // Each object with the parents above it; a walk ends at an object held in
  // this round already, so parents that loop end it too.
  const auto holdWithParents = [&held](GUID id) {
    while (CMarloSmartObject* handle = held.Hold(id)) {
      const IMarloObjectProperties* settings = handle->ObjectProperties();
      if (settings == nullptr) break;
      id = settings->ParentUuid();
    }
  };
  if (CMarloIKJoint* root = m_chain.Root()) {
    // This stack is shared with CollectJoints and PriorityLevels. Each empties it before
    // returning, so the walks must not be nested.
    std::vector<CMarloIKJoint*>& pending = m_work->pending;
    pending.assign(1, root);
    while (!pending.empty()) {
      const CMarloIKJoint* joint = pending.back();
      pending.pop_back();
      holdWithParents(joint->ObjectId());
      for (int i = 0; i < joint->ChildCount(); ++i) pending.push_back(joint->Child(i));
    }
  }
  for (int i = 0; i < m_chain.GoalCount(); ++i) {
    const GUID goalId = m_chain.Goal(i)->ObjectId();
    holdWithParents(goalId);
    const COrvexObject* goalObject = LiveObject(goalId);
    if (goalObject == nullptr) continue;
    CMarloSmartObject goal(goalObject);
    // The targets are held with their parents too, since DescendsFrom climbs from the target
    // towards the chain's root at each solve.
    if (const IMarloObjectConstraints* constraints = goal.ObjectConstraints()) {
      holdWithParents(constraints->GlobalConstraintTarget());
    }
  }
  held.EndRound();
}

// ---- Joints and parameters -------------------------------------------------

void CMarloIKSolver::CollectJoints() {
  std::vector<CMarloIKJoint*>& solverJoints = m_work->solverJoints;
  solverJoints.clear();
  CMarloIKJoint* root = m_chain.Root();
  if (root == nullptr) return;
  // Pre-order without the joints' shared child cursor, which enumerations
  // of the chain may be using.
  std::vector<CMarloIKJoint*>& pending = m_work->pending;
  pending.assign(1, root);
  while (!pending.empty()) {
    CMarloIKJoint* joint = pending.back();
    pending.pop_back();
    // A joint that carries a goal is an end of the chain and is moved by the solver only if it
    // also has the joint role.
    if (joint->Goal() == nullptr || joint->IsJointRole()) solverJoints.push_back(joint);
    // Pushed last child first, so that the first child is taken from the stack first. The order of
    // the joints fixes the order of the parameters, and with it that of the cached solutions.
    for (int i = joint->ChildCount() - 1; i >= 0; --i) pending.push_back(joint->Child(i));
  }
}

const std::vector<unsigned>& CMarloIKSolver::PriorityLevels() {
  std::vector<unsigned>& levels = m_work->levels;
  levels.clear();
  CMarloIKJoint* root = m_chain.Root();
  if (root == nullptr) return levels;
  std::vector<CMarloIKJoint*>& pending = m_work->pending;
  pending.assign(1, root);
  while (!pending.empty()) {
    const CMarloIKJoint* joint = pending.back();
    pending.pop_back();
    levels.push_back(static_cast<unsigned>(joint->Priority()));
    for (int i = 0; i < joint->ChildCount(); ++i) pending.push_back(joint->Child(i));
  }
  // Duplicates have to be neighbours for std::unique, hence the sort. Priorities 2, 0, 1, 0 give
  // the levels 0, 1, 2. The order also makes the solver try the fewest joints first.
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  return levels;
}

// Levels add up: at level 1 the joints of priority 0 and 1 move, and those of priority 2 keep
// their values.
bool CMarloIKSolver::TakesPart(const CMarloIKJoint& joint, unsigned level) const {
  return static_cast<unsigned>(joint.Priority()) <= level;
}

// Fills values and parameters with one entry per free axis, and rebuilds the workspace's handles
// and write list to match. ApplyParameters goes by that list, so the latest call here decides
// which joints it writes and how many values it takes. After a call for all levels, a level has to
// be built again before it is solved.
void CMarloIKSolver::BuildParameters(unsigned level, bool reset, std::vector<double>& values,
                                     std::vector<CMarloIKParameter>& parameters) {
  values.clear();
  parameters.clear();
  std::vector<JointHandle>& handles = m_work->handles;
  handles.clear();
  m_work->writes.clear();
  for (const CMarloIKJoint* joint : m_work->solverJoints) {
    if (!TakesPart(*joint, level)) continue;
    JointHandle& slot = handles.emplace_back();
    slot.jointId = joint->ObjectId();
    if (const COrvexObject* object = LiveObject(joint->ObjectId())) {
      // Made in its slot where none is held, so that a warm solve
      // allocates no handle.
      CMarloSmartObject& handle = HandleOf(*object, slot.handle);
      if (IsAnimated(handle) && handle.ObjectConstraints() != nullptr) {
        slot.constraints = handle.ObjectConstraints();
        // The constraints' IK setters write through their entity's face.
        slot.face = &CMarloSolidEntityWrapper::Of(handle).TypedHostFace();
      } else {
        // A joint that is not animated or has no constraints keeps its slot, but with no
        // constraints set. It is skipped below and gives no parameters.
        slot.handle.reset();
      }
    }
    if (slot.constraints == nullptr) continue;
    const bool bounded = slot.constraints->JointBoundsEnabled();
    for (const Kind kind : kParameterKinds) {
      for (int axis = 0; axis < 3; ++axis) {
        // One bit per axis: x is 1, y is 2 and z is 4, so a joint free in x and z has the mask 5.
        if (JointAxisFree(*joint, kind, axis)) slot.freeAxes[kind] |= 1u << axis;
      }
      if (slot.freeAxes[kind] == 0) continue;
      // The slot is named by its index and not by a pointer, because the vector may move its slots
      // as it grows.
      m_work->writes.push_back({handles.size() - 1, kind, slot.freeAxes[kind]});
      const XG_3dPoint current = IkValues(*slot.constraints, kind);
      // What the joint holds: the level's first write of the same values
      // (bit for bit) has nothing to change.
      slot.written[kind] = current;
      slot.writtenKnown[kind] = true;
      // Read only where they bound: each is a lookup in the stored settings.
      double bounds[6] = {};
      if (bounded) JointBounds(*slot.constraints, kind, bounds);
      for (int axis = 0; axis < 3; ++axis) {
        if (!JointAxisFree(*joint, kind, axis)) continue;
        // The rest value: no rotation, no translation, and a scaling of 1, as 0 would collapse the
        // geometry.
        const double resetValue = kind == kScaling ? 1.0 : 0.0;
        values.push_back(reset ? resetValue : Component(current, axis));
        CMarloIKParameter& parameter = parameters.emplace_back();
        parameter.bounded = bounded;
        // The bounds lie in pairs per axis, so y has its minimum at index 2 and its maximum at
        // index 3.
        parameter.lower = bounded ? bounds[2 * axis] : -kUnbounded;
        parameter.upper = bounded ? bounds[2 * axis + 1] : kUnbounded;
      }
    }
  }
}

void CMarloIKSolver::ApplyParameters(const double* values, unsigned /*level*/) {
  // The writes were listed with the handles, for the level.
  std::size_t next = 0;
  std::vector<JointHandle>& handles = m_work->handles;
  for (const CMarloIKSolverWorkspace::ParameterWrite& write : m_work->writes) {
    JointHandle& slot = handles[write.handle];
    const auto kind = static_cast<Kind>(write.kind);
    const unsigned free = write.freeAxes;
    XG_3dPoint& written = slot.written[kind];
    // The whole point is taken first and only the free axes are replaced, so locked axes keep
    // their values. With the mask 5 and the values 7 and 9, x becomes 7, z becomes 9 and y stays.
    XG_3dPoint current = slot.writtenKnown[kind] ? written : IkValues(*slot.constraints, kind);
    if ((free & 1u) != 0) current.x = values[next++];
    if ((free & 2u) != 0) current.y = values[next++];
    if ((free & 4u) != 0) current.z = values[next++];
    // Compared by their bits: 0 and -0 are not the same value to write.
    if (slot.writtenKnown[kind] && std::memcmp(&current, &written, sizeof current) == 0) {
      continue;
    }
    WriteIkValues(slot, kind, current);
    // The pose records replay from the values they were told, so a write that is not reported here
    // would leave them giving the old pose.
    NoteIkWrite(slot.jointId, kind, current);
    written = current;
    slot.writtenKnown[kind] = true;
  }
}

void CMarloIKSolver::WriteIkValues(JointHandle& slot, int kind, const XG_3dPoint& values) {
  // As the constraints' setters write them: into the user data their face
  // finds, nowhere when it finds none.
  if (slot.data == nullptr) slot.data = slot.face->UserData(true);
  if (slot.data == nullptr) return;
  switch (kind) {
    case kRotation:
      slot.data->SetIkRotation(values);
      break;
    case kTranslation:
      slot.data->SetIkTranslation(values);
      break;
    default:
      slot.data->SetIkScaling(values);
      break;
  }
}

bool CMarloIKSolver::ApplyToAllLevels(const std::vector<double>& values, bool reset) {
  std::vector<double>& built = m_work->allLevels;
  // Called for the handles and the write list as much as for the values: ApplyParameters below
  // needs them built for all levels.
  BuildParameters(kAllLevels, reset, built, m_work->allLevelParameters);
  // A list of another length belongs to a different set of free axes, and its values would land on
  // the wrong ones. Nothing has been written at this point.
  if (!reset && built.size() != values.size()) return false;
  ApplyParameters(reset ? built.data() : values.data(), kAllLevels);
  return true;
}

bool CMarloIKSolver::PrepareLevel(unsigned level, std::vector<double>& start) {
  std::vector<CMarloIKParameter>& parameters = m_work->parameters;
  BuildParameters(level, false, start, parameters);
  // With no free axis at this level there is nothing to solve, and the caller treats the level as
  // not reached.
  if (start.empty()) return false;
  std::vector<double>& lowerBounds = m_work->lower;
  std::vector<double>& upperBounds = m_work->upper;
  lowerBounds.resize(parameters.size());
  upperBounds.resize(parameters.size());
  for (std::size_t p = 0; p < parameters.size(); ++p) {
    const CMarloIKParameter& parameter = parameters[p];
    if (parameter.bounded) {
      // std::clamp needs its low end not above its high end, so the pair is put in order first:
      // bounds of 30 and -30 with a start of 50 still give 30. Only the start vector changes here;
      // the joint takes the value at the first evaluation.
      start[p] = std::clamp(start[p], std::min(parameter.lower, parameter.upper),
                            std::max(parameter.lower, parameter.upper));
    }
    lowerBounds[p] = parameter.bounded ? parameter.lower : -kUnbounded;
    upperBounds[p] = parameter.bounded ? parameter.upper : kUnbounded;
  }
  // The setup works on this solver, so the count, the level and the bounds are in place before it
  // is made or reset.
  m_parameterCount = static_cast<int>(start.size());
  m_level = level;
  if (m_work->setup) {
    m_work->setup->Reset(*this);
  } else {
    m_work->setup = std::make_unique<IkLeastSquaresSetup>(*this);
  }
  return true;
}

// ---- The problem -------------------------------------------------------------

int CMarloIKSolver::ResidualCount() {
  // Has to count as GoalResiduals does. A goal on a target only has its place compared, so with
  // all axes constrained it counts 3, while a goal without a target counts 9.
  int count = 0;
  for (int i = 0; i < m_chain.GoalCount(); ++i) {
    const CMarloIKGoal& goal = *m_chain.Goal(i);
    count += ConstrainedAxes(goal, kTranslation);
    if (GoalTarget(i) == nullptr) {
      count += ConstrainedAxes(goal, kRotation) + ConstrainedAxes(goal, kScaling);
    }
  }
  return count;
}

void CMarloIKSolver::EvaluateResiduals(const double* parameters, double* residuals) {
  // The joints must hold the new values before the residuals are read, since the goals' poses are
  // evaluated from them.
  ApplyParameters(parameters, m_level);
  ComputeResiduals(residuals);
}

void CMarloIKSolver::ParameterBounds(double* lower, double* upper) {
  std::copy(m_work->lower.begin(), m_work->lower.begin() + m_parameterCount, lower);
  std::copy(m_work->upper.begin(), m_work->upper.begin() + m_parameterCount, upper);
}

bool CMarloIKSolver::ReportProgress(int iteration, int limit) {
  // Between iterations the progress display runs, and what the faces find
  // is found again.
  for (JointHandle& slot : m_work->handles) slot.data = nullptr;
  if (m_progress == nullptr) return true;
  // False is returned only when the display reports a cancel; without a display the answer is
  // true.
  if (m_progress->IsCancelled()) return false;
  m_progress->SetIterationLimit(limit);
  m_progress->SetIteration(iteration);
  return true;
}

void CMarloIKSolver::ComputeResiduals(double* residuals) {
  // The joints' IK values changed since the transforms were cached.
  ClearTransformCache();
  // Each goal moves the pointer on by its own count. That count does not depend on whether the
  // goal could be read, so the goals after it keep their places.
  for (int i = 0; i < m_chain.GoalCount(); ++i) residuals += GoalResiduals(i, residuals);
  OpenScopeUnlessRecorded();
}

int CMarloIKSolver::GoalResiduals(int goalIndex, double* residuals) {
  const CMarloIKGoal& goal = *m_chain.Goal(goalIndex);
  Target* target = GoalTarget(goalIndex);
  int count = ConstrainedAxes(goal, kTranslation);
  if (target == nullptr)
    count += ConstrainedAxes(goal, kRotation) + ConstrainedAxes(goal, kScaling);
  // The zeros stand wherever the goal or its target cannot be read below. Such a goal adds no
  // error, and the solver works on the others.
  std::fill(residuals, residuals + count, 0.0);
  if (count == 0) return 0;

  int next = 0;
  if (target != nullptr) {
    XG_3dPoint p;
    XG_3dPoint closest;
    if (target->object == nullptr || !GoalStateAtTick(goalIndex, &p, nullptr, nullptr) ||
        !ClosestTargetPoint(*target, p, closest)) {
      return count;
    }
    // Scaled so that a miss of exactly the goal's own error gives a residual of m_tolerance. With
    // a tolerance of 0.1 and a usable goal error of 0.001 the scale is 100, and a miss of 0.001
    // becomes 0.1. One limit then suits all residuals.
    const double scale = m_tolerance / UsableError(goal.TranslationError());
    for (int axis = 0; axis < 3; ++axis) {
      if (GoalAxisConstrained(goal, kTranslation, axis)) {
        residuals[next++] = scale * (Component(p, axis) - Component(closest, axis));
      }
    }
    return count;
  }

  // Only the kinds with a constrained axis are read.
  XG_3dPoint current[3];
  XG_3dPoint* wanted[3] = {nullptr, nullptr, nullptr};
  for (const Kind kind : kParameterKinds) {
    // A pointer left null tells GoalStateAtTick that the kind is not wanted, which may save it
    // decomposing the pose. The same pointer marks the kinds to compare below.
    if (ConstrainedAxes(goal, kind) > 0) wanted[kind] = &current[kind];
  }
  if (!GoalStateAtTick(goalIndex, wanted[kTranslation], wanted[kRotation], wanted[kScaling])) {
    return count;
  }
  for (const Kind kind : {kTranslation, kRotation, kScaling}) {
    if (wanted[kind] == nullptr) continue;
    const double scale = m_tolerance / UsableError(GoalError(goal, kind));
    const XG_3dPoint& reference = GoalReference(goal, kind);
    for (int axis = 0; axis < 3; ++axis) {
      if (!GoalAxisConstrained(goal, kind, axis)) continue;
      // For scaling, a reference of 2 against a current 1.5 gives 0.5 here and 0.25 after the
      // division, so the goal's scaling error is a share of the reference and not a length.
      double d = Component(reference, axis) - Component(current[kind], axis);
      // Scaling compares ratios, unless the reference is 0.
      if (kind == kScaling && Component(reference, axis) != 0.0) d /= Component(reference, axis);
      residuals[next++] = scale * d;
    }
  }
  return count;
}

bool CMarloIKSolver::JointStateAtTick(const GUID& objectId, double tick, XG_3dPoint* translation,
                                      XG_3dPoint* rotation, XG_3dPoint* scaling) {
  // Nothing is asked for, so nothing is evaluated. From here on at least one pointer is set, and
  // the translation-only branch below can write through its pointer without a test.
  if (translation == nullptr && rotation == nullptr && scaling == nullptr) return true;
  const COrvexObject* object = LiveObject(objectId);
  if (object == nullptr) return false;
  CMarloSmartObject entity(object);
  const IMarloObjectProperties* settings = entity.ObjectProperties();
  if (settings == nullptr) return false;
  XG_Xform world;
  if (!WorldXformAtTick(objectId, tick, world)) return false;
  XG_Xform inverseAnimation = settings->InverseAnimationXform();
  // Done before the matrix is multiplied, here and wherever an inverse animation transform is
  // read, since its last row enters the products below.
  SetXformBottomRow(inverseAnimation);
  if (rotation == nullptr && scaling == nullptr) {
    *translation = PosedTranslation(world, inverseAnimation, settings->ObjectXform());
    return true;
  }
  // Read from right to left: the object's own transform, then the undoing of its stored animation
  // transform, then the world transform at the tick.
  const XG_Xform pose = world * inverseAnimation * settings->ObjectXform();
  WriteState(pose, translation, rotation, scaling);
  return true;
}

// Works out only the last column of world * inverseAnimation * object, which is the translation,
// and multiplies in the same grouping as the full product. The first two matrices are combined one
// row at a time, and that row is applied to the object's last column.
XG_3dPoint CMarloIKSolver::PosedTranslation(const XG_Xform& world, const XG_Xform& inverseAnimation,
                            const XG_Xform& object) {
  double moved[3];
  for (int i = 0; i < 3; ++i) {
    double first[4];
    for (int k = 0; k < 4; ++k) {
      double sum = 0.0;
      for (int m = 0; m < 4; ++m) sum += world.m_xform[i][m] * inverseAnimation.m_xform[m][k];
      first[k] = sum;
    }
    double sum = 0.0;
    for (int k = 0; k < 4; ++k) sum += first[k] * object.m_xform[k][3];
    moved[i] = sum;
  }
  return XG_3dPoint(moved[0], moved[1], moved[2]);
}

bool CMarloIKSolver::GoalStateAtTick(int goalIndex, XG_3dPoint* translation, XG_3dPoint* rotation,
                                     XG_3dPoint* scaling) {
  const GUID& goalId = m_chain.Goal(goalIndex)->ObjectId();
  const std::vector<CMarloIKSolverWorkspace::GoalFrames>& frames = m_work->goalFrames;
  // Outside a solve (IsSolved asked on its own) the frames are read here.
  if (static_cast<std::size_t>(goalIndex) >= frames.size()) {
    return JointStateAtTick(goalId, m_tick, translation, rotation, scaling);
  }
  if (translation == nullptr && rotation == nullptr && scaling == nullptr) return true;
  const CMarloIKSolverWorkspace::GoalFrames& goal = frames[static_cast<std::size_t>(goalIndex)];
  // The object or its settings were not found when the targets were prepared. GoalResiduals then
  // leaves the goal's residuals at zero.
  if (!goal.readable) return false;
  XG_Xform world;
  if (!GoalWorldXform(goalIndex, world)) return false;
  if (rotation == nullptr && scaling == nullptr) {
    // A goal on a target is read at every evaluation, for its place alone.
    *translation = PosedTranslation(world, goal.inverseAnimation, goal.object);
    return true;
  }
  const XG_Xform pose = world * goal.inverseAnimation * goal.object;
  WriteState(pose, translation, rotation, scaling);
  return true;
}

bool CMarloIKSolver::GoalWorldXform(int goalIndex, XG_Xform& world) {
  return RecordedWorldXform(m_work->goalPoses[static_cast<std::size_t>(goalIndex)],
                            m_chain.Goal(goalIndex)->ObjectId(), world, true);
}

bool CMarloIKSolver::RecordedWorldXform(CMarloIKPoseRecord& pose, const GUID& id,
                                        XG_Xform& world, bool keep) {
  // With records switched off, each call is a full scene evaluation.
  if (!CMarloIKPoseRecord::SwitchedOn()) return WorldXformAtTick(id, m_tick, world);
  // The first call evaluates and records together. Only goals ask for the record to be kept, so it
  // can be resumed by a later solve; a moving target's record is cleared with the target.
  if (!pose.Recorded()) {
    const bool evaluated = pose.Record(id, m_tick, world, Holding());
    if (keep) pose.StampForKeeping(id);
    return evaluated;
  }
  // A replay that is refused falls back to the full evaluation, so a record can save time but is
  // not needed for an answer.
  return pose.ReplayWithNotedWrites(world) || WorldXformAtTick(id, m_tick, world);
}

void CMarloIKSolver::NoteIkWrite(const GUID& id, int kind, const XG_3dPoint& values) {
  // The joint is animated (BuildParameters): its data takes the values as
  // they are, and gives them back so.
  const auto part = static_cast<CMarloIKPoseRecord::IkPart>(kind);
  // A record not made (a target read where it stands) has nothing to tell.
  for (CMarloIKPoseRecord& pose : m_work->goalPoses) {
    if (pose.Recorded()) pose.IkValuesWritten(id, part, values);
  }
  // A moving target hangs below the chain's root, so the same joint values move it and its record
  // must hear of them too.
  for (Target* target : m_work->activeTargets) {
    if (target->pose.Recorded()) target->pose.IkValuesWritten(id, part, values);
  }
}

// ---- Targets -----------------------------------------------------------------

void CMarloIKSolver::PrepareTargets(double tick) {
  // Leftovers of an earlier solve go first, so that the list of active targets holds only those
  // added below.
  ClearTargets();
  std::vector<CMarloIKSolverWorkspace::GoalFrames>& frames = m_work->goalFrames;
  frames.resize(static_cast<std::size_t>(m_chain.GoalCount()));
  std::vector<CMarloIKPoseRecord>& poses = m_work->goalPoses;
  // The records only grow in number, so a chain with fewer goals leaves some unused at the end.
  // Loops over them go by the goal count.
  if (poses.size() < frames.size()) poses.resize(frames.size());
  for (int i = 0; i < m_chain.GoalCount(); ++i) {
    // A record kept from the solve before replays from the first
    // evaluation on while what it was read from holds.
    poses[static_cast<std::size_t>(i)].ResumeKept(m_chain.Goal(i)->ObjectId(), Holding());
    CMarloIKSolverWorkspace::GoalFrames& goal = frames[static_cast<std::size_t>(i)];
    // Set before the early exits below, so a goal whose object or settings are missing is marked
    // unreadable and does not show the frames of an earlier solve.
    goal.readable = false;
    goal.target = nullptr;
    const COrvexObject* object = LiveObject(m_chain.Goal(i)->ObjectId());
    if (object == nullptr) continue;
    std::optional<CMarloSmartObject> made;
    const IMarloObjectProperties* settings = HandleOf(*object, made).ObjectProperties();
    if (settings == nullptr) continue;
    goal.inverseAnimation = settings->InverseAnimationXform();
    SetXformBottomRow(goal.inverseAnimation);
    goal.object = settings->ObjectXform();
    goal.readable = true;
  }
  const CMarloIKJoint* root = m_chain.Root();
  for (int i = 0; i < m_chain.GoalCount(); ++i) {
    const GUID goalId = m_chain.Goal(i)->ObjectId();
    const COrvexObject* goalObject = LiveObject(goalId);
    if (goalObject == nullptr) continue;
    std::optional<CMarloSmartObject> madeGoal;
    const IMarloObjectConstraints* constraints = HandleOf(*goalObject, madeGoal).ObjectConstraints();
    if (constraints == nullptr) continue;
    // No target id, or one whose object is gone, leaves the goal without a target. It is then
    // measured against its own reference values.
    const GUID targetId = constraints->GlobalConstraintTarget();
    if (targetId == GUID()) continue;
    const COrvexObject* targetObject = LiveObject(targetId);
    if (targetObject == nullptr) continue;

    // Entries stay in the table from solve to solve: only a goal without an
    // entry yet makes one.
    const DWORD key = CIKKeyedTable<Target>::KeyOf(goalId);
    Target* target = m_work->targets.Lookup(key);
    if (target == nullptr) {
      auto made = std::make_unique<Target>();
      // Until the table has taken the entry, the unique pointer owns it and frees it if SetAt
      // fails; the goal then goes without a target. After that the pointer is released to the
      // table.
      if (!m_work->targets.SetAt(key, made.get())) continue;
      target = made.release();
    }
    target->Clear();
    target->active = true;
    m_work->activeTargets.push_back(target);
    frames[static_cast<std::size_t>(i)].target = target;
    target->id = targetId;
    target->animationXform = XG_Xform();
    target->inverseAnimationXform = XG_Xform();
    std::optional<CMarloSmartObject> madeTarget;
    CMarloSmartObject& targetEntity = HandleOf(*targetObject, madeTarget);
    const IMarloObjectProperties* settings = targetEntity.ObjectProperties();
    // A target below the chain's root moves whenever the solver turns a joint. It gets its own
    // copy of the geometry, because ClosestTargetPoint transforms it at each evaluation and the
    // document's geometry must stay as it is.
    if (root != nullptr && DescendsFrom(targetId, root->ObjectId(), Holding())) {
      target->moving = true;
      target->object = ReusedGeometryCopy(target->spare, *targetObject);
      if (settings != nullptr) {
        target->animationXform = settings->AnimationXform();
        target->inverseAnimationXform = settings->InverseAnimationXform();
        SetXformBottomRow(target->inverseAnimationXform);
      }
    } else if (IsAnimated(targetEntity) && settings != nullptr) {
      // Where the target stands at the tick, once for the whole solve.
      XG_Xform world;
      // A copy is made only if the target stands elsewhere at this tick than its stored animation
      // transform says. Otherwise the document's geometry is already in the right place and is
      // used directly.
      if (WorldXformAtTick(targetId, tick, world) &&
          !XformsEqualWithinTolerance(world, settings->AnimationXform())) {
        XG_Xform inverseAnimation = settings->InverseAnimationXform();
        SetXformBottomRow(inverseAnimation);
        std::unique_ptr<COrvexObject> duplicate(ReusedGeometryCopy(target->spare, *targetObject));
        XG_Geometry* geometry = duplicate->ModifiableGeometry();
        // The geometry already carries the stored animation transform. The inverse takes that off,
        // and the world transform then puts the target where it stands at the tick.
        if (geometry != nullptr) geometry->Transform(world * inverseAnimation);
        target->object = duplicate.release();
      }
    }
    // A target that stays where it is is read in place.
    if (target->object == nullptr) target->object = const_cast<COrvexObject*>(targetObject);
    // The centre of a box is the same for whatever point is asked about, so for a target that
    // stays put one query, from the origin, serves the whole solve.
    if (!target->moving && ClosestPointIsBoxCentre(*target->object)) {
      target->fixedClosest = true;
      target->closestFound =
          ClosestPointOnObject(target->object, XG_3dPoint(0.0, 0.0, 0.0), target->closest);
    }
  }
}

// Safe to call when nothing is active. The entries stay in the table with their spare copies, but
// are no longer active. Emptying the frames sends GoalTarget to the table and GoalStateAtTick to a
// direct reading until targets are prepared again.
void CMarloIKSolver::ClearTargets() {
  for (Target* target : m_work->activeTargets) target->Clear();
  m_work->activeTargets.clear();
  m_work->goalFrames.clear();
  for (CMarloIKPoseRecord& pose : m_work->goalPoses) pose.EndSolve();
}

CMarloIKSolver::Target* CMarloIKSolver::GoalTarget(int goalIndex) const {
  const std::vector<CMarloIKSolverWorkspace::GoalFrames>& frames = m_work->goalFrames;
  if (static_cast<std::size_t>(goalIndex) < frames.size()) {
    return frames[static_cast<std::size_t>(goalIndex)].target;
  }
  return TargetOf(m_chain.Goal(goalIndex)->ObjectId());
}

CMarloIKSolver::Target* CMarloIKSolver::TargetOf(const GUID& goalObjectId) const {
  Target* target = m_work->targets.Lookup(CIKKeyedTable<Target>::KeyOf(goalObjectId));
  // Entries outlive the solve that made them, so finding one is not enough: only an active one
  // belongs to the present solve.
  return target != nullptr && target->active ? target : nullptr;
}

bool CMarloIKSolver::ClosestTargetPoint(Target& target, const XG_3dPoint& p,
                                        XG_3dPoint& closest) {
  if (target.fixedClosest) {
    if (target.closestFound) closest = target.closest;
    return target.closestFound;
  }
  if (!target.moving) return ClosestPointOnObject(target.object, p, closest);
  XG_Xform world;
  if (!RecordedWorldXform(target.pose, target.id, world, false)) {
    // Both ends at the origin: the goal counts as reached.
    closest = p;
    return true;
  }
  // The geometry already stands where the target is now, so the move there and back is not needed.
  if (XformsEqualWithinTolerance(world, target.animationXform)) {
    return ClosestPointOnObject(target.object, p, closest);
  }
  XG_Geometry* geometry = target.object->ModifiableGeometry();
  // There is nothing to transform, so the object is asked as it is.
  if (geometry == nullptr) return ClosestPointOnObject(target.object, p, closest);
  const XG_Xform move = world * target.inverseAnimationXform;
  geometry->Transform(move);
  const bool found = ClosestPointOnObject(target.object, p, closest);
  // The copy goes back to its starting place, because the next evaluation applies its move to the
  // stored pose and not to this one.
  geometry->Transform(move.Inverse());
  return found;
}

void CMarloIKSolver::SetGoalsReached(bool reached) {
  // All goals of the chain get the same answer. If one of three goals is missed, all three are
  // marked as not reached.
  for (int i = 0; i < m_chain.GoalCount(); ++i) {
    const COrvexObject* object = LiveObject(m_chain.Goal(i)->ObjectId());
    if (object == nullptr) continue;
    std::optional<CMarloSmartObject> made;
    CMarloSmartObject& goal = HandleOf(*object, made);
    // The flag is set through the concrete class; a goal whose constraints are missing or of
    // another type is passed over.
    if (auto* constraints = dynamic_cast<CMarloObjectConstraints*>(goal.ObjectConstraints())) {
      constraints->SetIkGoalReached(reached);
    }
  }
}
