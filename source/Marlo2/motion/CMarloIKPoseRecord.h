#pragma once

// An object's world transform at one tick, kept as the list of steps the
// transform evaluator applied to work it out, so that it can be worked out
// again after only IK values changed, without the evaluator.
//
// A solve evaluates its goals after every change of its joints' IK values,
// and nothing else changes meanwhile: every step read from keys, frames and
// settings stays what it was. The record keeps those steps as matrices and
// the steps made of IK values (IK scaling, rotation, translation) as holes
// that the replay fills from the entity's current IK values, with the same
// maths the evaluator uses. The steps are applied in the same order, so a
// replay gives the evaluator's answer bit for bit.
//
// What a replay cannot redo makes the record unusable, and the caller
// evaluates as before: a transform taken from the transform cache, active
// constraints or expressions (they read other objects, which may be in the
// chain), a global axis lock (not a matrix step), a nested evaluation other
// than the parent chain, or an evaluation that failed. A replay whose result
// is not finite is refused too: the evaluator would have dropped steps.
//
// A record answers for the settings it was made with, and for the tick it
// was made at unless none of its steps depends on the tick. The solver
// makes it at the first evaluation of a solve (and of each pre-calculation
// sample) and lets go of its handles at the end. A record whose object and
// parents are all unkeyed is kept for the next solve, stamped with what it
// was read from (each object on the way up, its user data, and the
// document's settings); the next solve replays it, at any tick, while every
// stamp still holds, and makes it afresh otherwise. Storage is kept, so a
// warm record allocates nothing. Host main thread only.

#include <windows.h>

#include <XG_3dVector.h>
#include <XG_Xform.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "CMarloSmartObject.h"
#include "motion/CMarloXformCache.h"
#include "motion/MarloDocumentStamp.h"

class COrvexObject;
class CMarloIKHeldEntities;
namespace Marlo2SDK {
class IMarloObjectConstraints;
}  // namespace Marlo2SDK

class CMarloIKPoseRecord {
 public:
  // How one step is made.
  enum class Step {
    kFixed,
    // The IK scaling factors, 0 read as 1.
    kIkScaling,
    // The IK angles (degrees) about the recorded axes in the recorded
    // order; no step when all three are 0.
    kIkRotation,
    // The translation by the IK translation, or its inverse (no step when
    // it has none).
    kIkTranslation,
    kIkTranslationInverse,
  };

  CMarloIKPoseRecord() = default;
  CMarloIKPoseRecord(const CMarloIKPoseRecord&) = delete;
  CMarloIKPoseRecord& operator=(const CMarloIKPoseRecord&) = delete;
  CMarloIKPoseRecord(CMarloIKPoseRecord&&) = default;
  CMarloIKPoseRecord& operator=(CMarloIKPoseRecord&&) = default;

  // ---- The solver's side ---------------------------------------------------

  // Evaluates the object's world transform at the tick (its parents
  // included, without the transform cache), as CMarloCalculateXform does,
  // and records its steps. The evaluator's answer. With held, the handles
  // the record reads through are those it holds for the objects, where it
  // holds them (for the solve, which must not outlive its round).
  bool Record(const GUID& objectId, double tick, XG_Xform& world,
              const CMarloIKHeldEntities* held = nullptr);
  bool Recorded() const { return m_recorded; }
  // Recorded, and nothing in it that a replay cannot redo.
  bool Replayable() const { return m_recorded && !m_refused; }
  // The world transform from the current IK values; false when the record
  // is unusable or the result not finite (world is then unspecified). A
  // solve changes a few IK values between two replays: the steps before the
  // first hole whose values changed are not applied again, and a hole's
  // matrix is made again only when its values changed (the same maths on
  // the same numbers, so the answer is the same bit for bit).
  bool Replay(XG_Xform& world);
  // The same, for a caller that tells the record of every IK value it
  // writes (IkValuesWritten) between replays: only the values written since
  // the last replay are taken, as given (all are read at the first replay
  // after Record or ResumeKept).
  bool ReplayWithNotedWrites(XG_Xform& world);
  // The parts of an entity's IK values.
  enum class IkPart { kRotation = 0, kTranslation = 1, kScaling = 2 };
  // The entity's IK values of the part were written, as given: the next
  // noted replay takes them as they are rather than reading them back.
  void IkValuesWritten(const GUID& entityId, IkPart part, const XG_3dPoint& values);
  // Forgets the steps and the handles; keeps the storage.
  void Clear();

  // ---- Kept from solve to solve ------------------------------------------

  // After Record: stamps the object, each parent up from it and the
  // document's settings, so that the record may be kept past the solve.
  // Nothing is kept when the record is not replayable, an object on the way
  // is keyed (its steps depend on the tick) or a stamp cannot be taken.
  void StampForKeeping(const GUID& objectId);
  bool Kept() const { return m_keepable; }
  // At the end of a solve: lets go of the handles; the steps stay when the
  // record is kept, else the record is cleared.
  void EndSolve();
  // At the start of the next solve for the object: true, with the handles
  // made again (or taken from held, as Record does), when the kept record
  // still holds (every stamp taken again equals); otherwise clears it and
  // answers false.
  bool ResumeKept(const GUID& objectId, const CMarloIKHeldEntities* held = nullptr);
  // How many kept records were resumed, process-wide.
  static long long ResumedCount();
  // Whether records are kept from solve to solve (on unless switched off,
  // as the differential tests do to compare).
  static bool KeepsAcrossSolves();
  static void SwitchKeeping(bool on);

  // ---- The evaluator's side -------------------------------------------------

  // The record taking the steps of the evaluation under way; null when none.
  static CMarloIKPoseRecord* Recording();
  // An evaluation of the entity begins and ends.
  void BeginEvaluation(const GUID& entityId);
  void EndEvaluation(bool succeeded);
  // The next evaluation to begin is the parent step of the one under way.
  void ParentFollows() { m_parentFollows = true; }
  // Appends a step of the evaluation under way; m is the matrix applied
  // (ignored for a hole).
  void Add(Step kind, const XG_Xform& m);
  // The axes (unit vectors in the frame the angles turn in) and the order
  // the next kIkRotation step turns them in.
  void SetRotationAxes(const int (&order)[3], const XG_3dVector (&axes)[3]);
  // Something a replay cannot redo.
  void Refuse();

  // Whether solvers record and replay (on unless switched off, as the
  // differential tests do to compare).
  static bool SwitchedOn();
  static void Switch(bool on);

  // ---- The replay's product ------------------------------------------------

  // What a step's matrix is, as far as its product can make use of it: most
  // steps of a chain only move, or do nothing, and the rest (turns, scalings)
  // leave the fourth row and column alone.
  enum class Shape : unsigned char { kAny, kIdentity, kTranslation, kLinear };
  static Shape ShapeOf(const XG_Xform& m);
  // x <- m * x, bit for bit as XG_Xform's product gives it (where x is not
  // finite, not finite either).
  static void Multiply(const XG_Xform& m, Shape shape, XG_Xform& x);
  // The turn by the angle (radians) about an axis through the origin, bit
  // for bit as XG_Xform::Rotation makes it, for the axis as
  // XG_3dVector::Unitize leaves it (the zero vector where it fails): a
  // turn made again at every changed angle need not unitize its axis again,
  // nor work out its centre's translation.
  static void Turn(double angle, const XG_3dVector& unitAxis, XG_Xform& turn);

 private:
  // One step in the order applied: a fixed matrix, or a hole with its
  // matrix as last made. Kept small, so that a replay walks the steps
  // through few cache lines; what only holes need is in HoleRecord.
  struct StepRecord {
    Step kind = Step::kFixed;
    Shape shape = Shape::kAny;
    // A hole's matrix is made from its values; it applies nothing when they
    // make no step.
    bool applies = true;
    // The entity whose IK values fill a hole (an index into m_entities).
    int entity = -1;
    // A hole's entry in m_holes; -1 for a fixed step.
    int hole = -1;
    XG_Xform matrix;
  };
  struct HoleRecord {
    // Its entry in m_steps.
    std::size_t step = 0;
    int order[3] = {0, 1, 2};
    // Unitized (Turn).
    XG_3dVector axes[3];
    // The hole's values when its matrix was made, and the transform before it
    // at the last replay.
    bool made = false;
    double values[3] = {0.0, 0.0, 0.0};
    XG_Xform before;
    // An IK rotation's turns, in its order, each with the angle it was made
    // of, and the product of the turns up to each: a changed angle makes
    // its own turn and the products after it again, nothing before. A turn
    // that does nothing keeps no product of its own: the one up to it is
    // that of the turn at turnProductAt (-1: the identity).
    bool turnsMade = false;
    double turnAngles[3] = {0.0, 0.0, 0.0};
    XG_Xform turns[3];
    Shape turnShapes[3] = {Shape::kAny, Shape::kAny, Shape::kAny};
    XG_Xform turnProducts[3];
    int turnProductAt[3] = {-1, -1, -1};
    Shape turnProductShapes[3] = {Shape::kAny, Shape::kAny, Shape::kAny};
    // The hole's matrix before its last change, with its values: a probe
    // that moves a value and then puts it back finds it here.
    bool earlierMade = false;
    double earlierValues[3] = {0.0, 0.0, 0.0};
    XG_Xform earlierMatrix;
    Shape earlierShape = Shape::kAny;
    bool earlierApplies = true;
  };
  struct Entity {
    GUID id = GUID();
    // The values of each part written since the last replay
    // (IkValuesWritten), x y z.
    bool written[3] = {false, false, false};
    double writtenValues[3][3] = {};
    // Made for the replay of an entity with holes, built in place, unless
    // one held for the solve serves.
    std::optional<Marlo2SDK::CMarloSmartObject> handle;
    Marlo2SDK::IMarloObjectConstraints* constraints = nullptr;
  };
  // Resolves the handles of the entities with holes; false when one cannot
  // be had.
  bool ResolveEntities(const CMarloIKHeldEntities* held);
  // The hole's IK values, as its step reads them.
  void HoleValues(const StepRecord& step, double (&values)[3]) const;
  static IkPart PartOf(Step kind);
  // The hole's matrix from its values.
  static void MakeHole(StepRecord& step, HoleRecord& hole);

  std::vector<StepRecord> m_steps;
  // The holes among the steps, in the same order.
  std::vector<HoleRecord> m_holes;
  std::vector<Entity> m_entities;
  // The evaluations under way, innermost last (indices into m_entities).
  std::vector<int> m_open;
  int m_pendingOrder[3] = {0, 1, 2};
  XG_3dVector m_pendingAxes[3];
  bool m_parentFollows = false;
  bool ReplayReading(XG_Xform& world, bool onlyWritten);
  // The last replay's answer; the holes' transforms before them are those
  // of that replay.
  bool m_replayed = false;
  // Whether a noted replay must read every hole's values (none read yet in
  // this solve).
  bool m_readAll = true;
  XG_Xform m_lastReplay;
  bool m_recorded = false;
  bool m_refused = false;
  // What a kept record was read from: the object and its parents in order
  // up (the object as the evaluator finds it, whether it is deleted, and
  // its user data when it has any), and the document's settings.
  struct Stamped {
    GUID id = GUID();
    const COrvexObject* object = nullptr;
    bool live = false;
    bool stamped = false;
    CMarloEntityStamp stamp;
  };
  // Whether the stamps taken now equal those kept.
  bool StampsHold(const CMarloIKHeldEntities* held) const;
  std::vector<Stamped> m_stamped;
  MarloDocumentStamp m_document;
  bool m_keepable = false;
};
