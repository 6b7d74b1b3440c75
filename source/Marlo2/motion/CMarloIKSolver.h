#pragma once

// Solves one IK chain at one tick: finds the run-time IK rotation,
// translation and scaling of the chain's joints that bring its goals within
// their errors, and leaves them on the joints' objects, where the transform
// evaluator applies them. The chain is stated as a bounded least-squares
// problem (IMarloIKProblem) for the least-squares core.
//
// Parameters: per solver joint (CollectJoints) taking part at the level, its
// free rotation axes x, y, z (degrees), then translation, then scaling; a
// joint of a missing or unanimated object gives none. Bounds are the
// object's joint bounds when "joint_bounds_enabled", else unbounded.
//
// Residuals: per goal in the chain's goal order; a goal whose
// "global_constraint_target" names an existing object gives its constrained
// translation axes (distance to the closest point of the target), any other
// goal its constrained translation, rotation and scaling axes (distance to
// its reference state). Each is scaled by tolerance / goal error, so every
// goal is reached when every residual lies within the tolerance, the
// largest of the document's three IK errors. Errors that are not positive
// and finite read as the document's absolute tolerance.
//
// Levels: joints are solved by "joint_priority", compared as unsigned: first
// the lowest level's joints, then with the next level's added, until one
// level reaches the goals.
//
// A solver lives for one chain and one solve of the document; the chain
// must outlive it. Its working storage is the chain's
// (CMarloIKSolverWorkspace), so the solver made for each solve allocates
// none of its own once the chain has been solved. Host main thread only.

#include <windows.h>

#include <XG_3dPoint.h>
#include <XG_Xform.h>

#include <memory>
#include <optional>
#include <vector>

#include "motion/CIKKeyedTable.h"
#include "motion/CMarloIKParameter.h"
#include "motion/CMarloIKSolverWorkspace.h"
#include "motion/IMarloIKProblem.h"
#include "motion/IkLeastSquares.h"

class COrvexObject;
class CMarloIKJoint;
class CMarloIkChain;
class IMarloIkProgressUi;
namespace Marlo2SDK {
class CMarloSmartObject;
class IMarloObjectConstraints;
}  // namespace Marlo2SDK

class CMarloIKSolver : public IMarloIKProblem {
 public:
  // The level with every bit set takes every joint.
  static constexpr unsigned kAllLevels = 0xFFFFFFFFu;
  // The largest finite double: the bounds of an unbounded parameter.
  static constexpr double kUnbounded = 1.7976931348623157e308;

  // progress may be null; neither is owned.
  CMarloIKSolver(CMarloIkChain& chain, IMarloIkProgressUi* progress);
  ~CMarloIKSolver() override;
  CMarloIKSolver(const CMarloIKSolver&) = delete;
  CMarloIKSolver& operator=(const CMarloIKSolver&) = delete;

  // ---- Solving -------------------------------------------------------------

  // Solves the chain at the tick; true when its goals were reached, which
  // every goal object of the chain is told (its goal-reached flag). With
  // usePrecalculation, and the solution cache not switched off by a cancel,
  // a chain not cached yet is first pre-calculated over the document's
  // animation range, and the cached vector at the tick is the start.
  bool Solve(double tick, bool usePrecalculation);
  // One sample of the pre-calculation: solves level by level, seeded by
  // values when not empty (reset values for the first sample), stores the
  // result at the sample nearest to the tick and returns it in values.
  // False when no level could be tried to its end (a cancel), or the store
  // refused the result.
  bool SolveAtTick(double tick, bool firstSample, std::vector<double>& values);
  // Fills the chain's store with sampleCount samples over startTick ..
  // endTick, each seeded by extrapolating the two before, and prints the
  // time taken. False, with no store left for the chain, when the chain has
  // no root, the store cannot be made (a sample count outside what the
  // cache takes), a sample fails, or the user cancels (the cache is then
  // switched off until it is emptied).
  bool PreCalculate(double startTick, double endTick, int sampleCount);
  // Whether the current state of the joints reaches every goal (without
  // applying any parameters); true for a chain without residuals.
  bool IsSolved();

  double Tolerance() const { return m_tolerance; }

  // The object's translation, rotation (degrees) and scaling at the tick,
  // from its world transform with its parents; any output may be null.
  // False for a missing object or a failed evaluation.
  static bool JointStateAtTick(const GUID& objectId, double tick, XG_3dPoint* translation,
                               XG_3dPoint* rotation, XG_3dPoint* scaling);
  // The error as given when positive and finite, else the active document's
  // absolute tolerance.
  static double UsableError(double error);
  // The translation of world * inverseAnimation * object, bit for bit as
  // XG_Xform's products give it, from only the entries it is made of: the
  // first three rows of the first product and the last column of the
  // second.
  static XG_3dPoint PosedTranslation(const XG_Xform& world, const XG_Xform& inverseAnimation,
                                     const XG_Xform& object);

  // ---- IMarloIKProblem -----------------------------------------------------
  int ParameterCount() override { return m_parameterCount; }
  int ResidualCount() override;
  // Writes the parameters into the joints of the current level, then
  // computes the residuals at the solver's tick.
  void EvaluateResiduals(const double* parameters, double* residuals) override;
  void ParameterBounds(double* lower, double* upper) override;
  // False when the progress display reports a cancel.
  bool ReportProgress(int iteration, int limit) override;

 private:
  using Target = CMarloIKSolverWorkspace::Target;
  using JointHandle = CMarloIKSolverWorkspace::JointHandle;

  // What the document's IK errors would be read from now; false while a
  // document wrapper lives.
  static bool ToleranceStamp(CMarloIKSolverWorkspace::KeptTolerance& stamp);
  // A goal (or a target on the chain) whose steps could not be recorded is
  // evaluated in full at every step, reading objects beyond those the chain
  // holds: a solve that holds its objects then keeps the entity caches on
  // for its rest, as a solve that holds nothing does throughout.
  void OpenScopeUnlessRecorded();
  void EndLateScope();
  // Holds the chain's objects, the targets of its goals and the parents
  // above them until the next solve (CMarloIKHeldEntities).
  void HoldEntities();
  // The joints whose axes are parameters: each with the joint role or
  // without a goal, root first, then in pre-order.
  void CollectJoints();
  // The distinct priorities of the chain's joints, ascending as unsigned,
  // into the workspace's levels.
  const std::vector<unsigned>& PriorityLevels();
  bool TakesPart(const CMarloIKJoint& joint, unsigned level) const;
  // New joint handles for the level; start values (current, or the reset
  // values 0, 0, 1) and bounds of each free axis.
  void BuildParameters(unsigned level, bool reset, std::vector<double>& values,
                       std::vector<CMarloIKParameter>& parameters);
  // Writes the vector into the free axes of the level's joints through the
  // joint handles (made by BuildParameters for the same level).
  void ApplyParameters(const double* values, unsigned level);
  // Writes the joint's IK values of the kind, as its constraints would.
  static void WriteIkValues(JointHandle& slot, int kind, const XG_3dPoint& values);
  // Readies the least-squares problem of the level from the start values:
  // clamps them into their bounds and keeps the bounds. False when the level
  // has no parameters.
  bool PrepareLevel(unsigned level, std::vector<double>& start);
  // Applies a vector of every level's parameters to all joints; false when
  // its length does not fit the chain.
  bool ApplyToAllLevels(const std::vector<double>& values, bool reset);
  // The goals' residuals at the solver tick, from the joints' current
  // state.
  void ComputeResiduals(double* residuals);
  int GoalResiduals(int goalIndex, double* residuals);
  // The state of the chain's goal at the solver tick, as JointStateAtTick
  // gives it, with the goal's frames read once per solve.
  bool GoalStateAtTick(int goalIndex, XG_3dPoint* translation, XG_3dPoint* rotation,
                       XG_3dPoint* scaling);
  // The goal's world transform at the solver tick: recorded at its first
  // evaluation in the solve (unless a record kept from the solve before
  // still holds), replayed from the joints' IK values after.
  bool GoalWorldXform(int goalIndex, XG_Xform& world);
  // The goal objects' targets at the tick (see Target), and the frames of
  // their states.
  void PrepareTargets(double tick);
  void ClearTargets();
  Target* TargetOf(const GUID& goalObjectId) const;
  // The active target of the chain's goal: the one PrepareTargets found,
  // during a solve; by key outside one.
  Target* GoalTarget(int goalIndex) const;
  // The point of the target nearest to p at the solver tick; false leaves
  // the goal's residuals at 0.
  bool ClosestTargetPoint(Target& target, const XG_3dPoint& p, XG_3dPoint& closest);
  // The world transform at the solver tick of an object whose steps the
  // record keeps (see GoalWorldXform); with keep, a record made now is
  // stamped to be kept for the next solve (CMarloIKPoseRecord).
  bool RecordedWorldXform(CMarloIKPoseRecord& pose, const GUID& id, XG_Xform& world, bool keep);
  // Tells the pose records that the object's IK values of the kind were
  // written: their replays take only those, as written
  // (CMarloIKPoseRecord::ReplayWithNotedWrites).
  void NoteIkWrite(const GUID& id, int kind, const XG_3dPoint& values);
  void SetGoalsReached(bool reached);
  // What the solve holds (CMarloIKHeldEntities) once it has held its
  // objects, until its end; null outside that and when nothing is held.
  const CMarloIKHeldEntities* Holding() const;
  // A handle of the object for the solve: the one held for it where there
  // is one, else one made in made.
  Marlo2SDK::CMarloSmartObject& HandleOf(const COrvexObject& object,
                                         std::optional<Marlo2SDK::CMarloSmartObject>& made);
  // The handle's IsAnimated, for any handle HandleOf gave.
  bool IsAnimated(const Marlo2SDK::CMarloSmartObject& handle) const;
  // One level of one pre-calculation sample; solution receives every
  // level's current values afterwards.
  bool SolveLevel(double tick, unsigned level, const std::vector<double>* seed,
                  std::vector<double>& solution, bool reset);
  bool Cancelled() const;

  CMarloIkChain& m_chain;
  IMarloIkProgressUi* m_progress;
  // The chain's working storage, taken for the solver's lifetime and given
  // back: a warm solve allocates none of its own.
  std::unique_ptr<CMarloIKSolverWorkspace> m_work;
  int m_parameterCount = 0;
  unsigned m_level = kAllLevels;
  double m_tick = 0.0;
  double m_tolerance;
  // Set by a solve that holds the chain's objects until its first
  // evaluation is made; m_lateScope once it opened the entity caches itself
  // (OpenScopeUnlessRecorded).
  bool m_scopeWhenUnrecorded = false;
  bool m_lateScope = false;
  bool m_holding = false;
};
