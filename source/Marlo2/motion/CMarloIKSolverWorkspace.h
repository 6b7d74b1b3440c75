#pragma once

// The working storage of a chain's solves, kept by the chain from one solve
// to the next: the document makes a new solver for every solve, and a warm
// solve should allocate none of its own vectors, tables or handle slots.
//
// Only storage is kept, never an answer: every solve fills what it reads
// afresh (joints, levels, parameters, bounds, targets), so an edit or an
// undo between solves cannot leak into the next one. The handle slots are
// emptied, and the target entries cleared, at the end of every solve. The
// held handles (CMarloIKHeldEntities) stay, checked at every solve: what
// they keep is what the wrappers read, each wrapper checking its own
// against the data it was read from.
//
// A solver takes the chain's workspace for its lifetime and gives it back;
// a second solver of the same chain at the same time gets one of its own.
// Host main thread only.

#include <windows.h>

#include <XG_3dPoint.h>
#include <XG_Xform.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "CMarloSmartObject.h"
#include "motion/CIKKeyedTable.h"
#include "motion/CMarloIKHeldEntities.h"
#include "motion/CMarloIKParameter.h"
#include "motion/CMarloIKPoseRecord.h"
#include "motion/IkLeastSquares.h"
#include "motion/MarloDocumentStamp.h"

class COrvexObject;
class CMarloIKJoint;
class CMarloEntityUserData;
template <class T>
class IZVKQvWrapper;

namespace Marlo2SDK {
class IMarloObjectConstraints;
}  // namespace Marlo2SDK

class CMarloIKSolverWorkspace {
 public:
  CMarloIKSolverWorkspace() = default;
  CMarloIKSolverWorkspace(const CMarloIKSolverWorkspace&) = delete;
  CMarloIKSolverWorkspace& operator=(const CMarloIKSolverWorkspace&) = delete;

  // A goal's target as the residuals read it. Entries stay in the table
  // from solve to solve; only an active one is a target of the solve.
  struct Target {
    Target() = default;
    ~Target();
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    // Keeps a duplicate as the spare and leaves the entry inactive.
    void Clear();

    bool active = false;
    // The target descends from the chain's root: it moves with the chain,
    // so it is evaluated afresh at every residual evaluation.
    bool moving = false;
    GUID id = GUID();
    // Owned when it belongs to no document (a duplicate).
    COrvexObject* object = nullptr;
    // The last solve's duplicate, owned, for the next one to copy into.
    COrvexObject* spare = nullptr;
    // A target that stays where it is and answers its box centre for any
    // point: that answer, worked out once per solve.
    bool fixedClosest = false;
    bool closestFound = false;
    XG_3dPoint closest;
    // A moving target's frames, read once.
    XG_Xform animationXform;
    XG_Xform inverseAnimationXform;
    // A moving target's world transform, recorded at its first evaluation
    // in the solve and replayed from the joints' IK values after.
    CMarloIKPoseRecord pose;
  };

  // One joint handle with what the evaluations read of it; no handle for a
  // missing or unanimated object.
  struct JointHandle {
    GUID jointId = GUID();
    std::optional<Marlo2SDK::CMarloSmartObject> handle;
    Marlo2SDK::IMarloObjectConstraints* constraints = nullptr;
    // What the constraints' IK setters write through: the handle's face to
    // the host, and the user data it found at the first write since the
    // least-squares core last reported progress (found again after every
    // report, as the setters would find it, rather than at every write).
    IZVKQvWrapper<CMarloEntityUserData>* face = nullptr;
    CMarloEntityUserData* data = nullptr;
    // The IK rotation, translation and scaling the joint holds: read when
    // the handle is made, then as the level last wrote them. A least-squares
    // step changes one parameter at a time, and the joints whose values stay
    // are neither read nor written again.
    XG_3dPoint written[3];
    bool writtenKnown[3] = {false, false, false};
    // The joint's free axes of each kind (bit 0 x, 1 y, 2 z), read once
    // when the handle is made.
    unsigned char freeAxes[3] = {0, 0, 0};
  };

  // The frames a goal's state is read in: the goal object's stored
  // settings, which no solve changes, read once per solve rather than at
  // every residual evaluation.
  struct GoalFrames {
    // The goal's object and its settings exist.
    bool readable = false;
    // Its bottom row set to 0 0 0 1.
    XG_Xform inverseAnimation;
    XG_Xform object;
    // Its entry in targets while active in the solve, else null: found
    // once rather than by key at every residual evaluation.
    Target* target = nullptr;
  };

  // The tolerance the solves before read from the document's IK errors, and
  // what it was read from: the document data (its tree by address and
  // generation, never read through), the set it shows, the active document
  // and its absolute tolerance, which stands in for an error that is not
  // usable. Read again as soon as any of them differs.
  struct KeptTolerance {
    MarloDocumentStamp document;
    double absoluteTolerance = 0.0;
    bool operator==(const KeptTolerance&) const = default;
  };
  bool toleranceKept = false;
  KeptTolerance toleranceStamp;
  double tolerance = 0.0;

  CIKKeyedTable<Target> targets;
  // The entries of targets made active in the solve under way: cleared at
  // its end without a walk over the whole table.
  std::vector<Target*> activeTargets;
  // The chain's objects, their targets and the parents above them, held
  // from solve to solve.
  CMarloIKHeldEntities held;
  // Per goal in the chain's goal order while a solve runs; empty between
  // solves.
  std::vector<GoalFrames> goalFrames;
  // Per goal: its world transform's steps, recorded at its first
  // evaluation of the solve and replayed at the others. At the end of every
  // solve a record lets go of its handles and is kept for the next solve
  // where it may be (CMarloIKPoseRecord), else cleared; never dropped: the
  // records keep their storage.
  std::vector<CMarloIKPoseRecord> goalPoses;
  std::vector<JointHandle> handles;
  // The IK values the parameters are written into, in parameter order:
  // each the handle (an index into handles), the kind and its free axes.
  struct ParameterWrite {
    std::size_t handle = 0;
    int kind = 0;
    unsigned char freeAxes = 0;
  };
  std::vector<ParameterWrite> writes;
  std::vector<CMarloIKJoint*> solverJoints;
  // The stack of the tree walks.
  std::vector<CMarloIKJoint*> pending;
  std::vector<unsigned> levels;
  std::vector<double> lower, upper;
  std::vector<double> start;
  std::vector<double> residuals;
  std::vector<double> cached;
  // Every level's values, when a vector is applied to all joints.
  std::vector<double> allLevels;
  std::vector<CMarloIKParameter> parameters;
  std::vector<CMarloIKParameter> allLevelParameters;
  std::unique_ptr<IkLeastSquaresSetup> setup;
};
