// The IK solver's reused working storage: a solver that takes the chain's
// warm workspace (vectors, handle slots, target entries kept from the solves
// before) answers exactly as one that starts from a new workspace, and as
// one that evaluates its goals without pose records, tick after tick, on a
// six-joint chain following an animated target and on a chain with joint
// limits and two priority levels; and after a joint's keys are edited, and
// the edit undone, between solves, nothing from before is reused.
//
// The handles a chain holds from solve to solve, and the tolerance it keeps:
// a whole run of successive ticks with them answers as one without them, bit
// for bit; an edit made through another handle still reaches the document
// when that handle goes; and a joint moved or renamed by the host, a joint
// deleted (and the delete undone), the document's IK errors changed, and a second
// document are seen by the next solve, which then answers as one that held
// nothing.
//
// The pose record kept from one solve to the next where the goal and its
// parents are unkeyed: successive ticks with it answer as without it, bit for
// bit; a keyed chain keeps none; and after a joint's settings or keys are
// edited (and the edit undone), a joint is moved by the host or deleted (and
// the delete undone), or the document's settings change, the next solve
// makes the record afresh.
//
// The pose record alone: replayed after the IK values changed, it gives the
// evaluator's answer bit for bit, over IK rotation in other orders and about
// world axes, IK translation (also where a parent passes no motion), IK
// scaling, keyed joints and a keyed parent above the chain; what it cannot
// redo (an expression, a look-at constraint, an axis lock) it refuses.

#include <gtest/gtest.h>

#include <COrvexDoc.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "IMarloConstraint.h"
#include "IMarloExpression.h"
#include "IMarloExpressions.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframes.h"
#include "IkSceneFixture.h"
#include "StoredParentLink.h"
#include "model/CMarloConstraint.h"
#include "model/CMarloSolidEntityWrapper.h"
#include "motion/CMarloIKGoal.h"
#include "motion/CMarloIKHeldEntities.h"
#include "motion/CMarloIKPoseRecord.h"
#include "motion/CMarloIKSolver.h"

namespace {

using namespace marlo_ik_testing;
using marlo_motion_testing::SameBits;
namespace Ids = Marlo2SDK::MarloPropertyIds;

constexpr int kAxisY = IMarloObjectConstraints::AxisY;

// What one solve leaves: its answer and every joint's IK values.
struct Outcome {
  bool reached = false;
  std::vector<XG_3dPoint> rotations;
  std::vector<XG_3dPoint> translations;
  std::vector<XG_3dPoint> scalings;
};

class IkSolverReuseTest : public IkSceneTest {
 public:
  // The scenes, public for the table of cases; each answers its root.
  // The six-joint chain of the benchmark: joints one apart up +z, a little
  // zig-zagged, turning about x and y by turns; its tip follows a target
  // that hangs at radius 2.5 from a keyed spinner (turning once about z and
  // rising by 2 over ticks 0 .. 100), so the target is re-placed at every
  // tick.
  GUID SixJointChain() {
    const GUID spinner = BoxAt(0.0, 0.0, 3.0);
    KeyRotation(spinner, 0, 0.0, 0.0, 0.0);
    KeyRotation(spinner, 100, 0.0, 0.0, 360.0);
    KeyPosition(spinner, 0, 0.0, 0.0, 0.0);
    KeyPosition(spinner, 100, 0.0, 0.0, 2.0);
    const GUID target = Target(0.0, 3.0, 2.5);
    Link(target, spinner);
    GUID parent = GUID();
    for (int j = 0; j < 6; ++j) {
      parent = Joint(j, parent, j % 2 == 0 ? kAxisX : kAxisY, j % 2 == 0 ? 0.1 : -0.1);
      m_joints.push_back(parent);
    }
    Goal(6, parent, target);
    Chains().SetDirty();
    return m_joints.front();
  }

  // Three joints turning about x, the middle one limited to -20 .. 20 and
  // the top one of a higher priority, so that the target far to the side
  // needs both levels and pushes the middle joint against its limit.
  GUID LimitedChain() {
    GUID parent = GUID();
    for (int j = 0; j < 3; ++j) {
      parent = Joint(j, parent, kAxisX, 20.0);
      m_joints.push_back(parent);
    }
    Constraints(m_joints[1], [](IMarloObjectConstraints& c) {
      c.SetJointBoundsEnabled(true);
      c.SetJointRotationBounds(-20.0, 20.0, -100.0, 100.0, -100.0, 100.0);
    });
    Constraints(m_joints[2], [](IMarloObjectConstraints& c) { c.SetJointPriority(5); });
    Goal(3, parent, Target(1.6, 1.8, 20.0), 7, 0, 0, 20.0);
    Chains().SetDirty();
    return m_joints.front();
  }

  // Three joints under a keyed parent outside the chain: the root keyed,
  // turning about x and z in another order and about world axes; the
  // middle moving along x and y and turning about y, passing its rotation
  // and scaling but not its motion; the top turning about x and scaling
  // along x and z. The goal, keyed, goes to a target beside it.
  GUID MixedChain() {
    const GUID above = BoxAt(0.0, 0.0, -1.0);
    KeyRotation(above, 0, 0.0, 10.0, 0.0);
    KeyRotation(above, 20, 5.0, 30.0, 45.0);
    KeyPosition(above, 0, 0.0, 0.0, 0.0);
    KeyPosition(above, 20, 1.0, 0.5, 0.0);
    const GUID root = Joint(0, above, kAxisX | IMarloObjectConstraints::AxisZ, 0.2);
    Settings(root, [](IMarloObjectProperties& p) {
      p.SetRotationOrder(4);
      p.SetRotateInWcs(true);
    });
    KeyPosition(root, 0, 0.0, 0.0, 0.0);
    KeyPosition(root, 20, 0.0, 0.3, 0.1);
    const GUID middle = Joint(1, root, kAxisY, -0.2);
    Constraints(middle, [](IMarloObjectConstraints& c) {
      c.SetJointAxes(kAxisX | kAxisY, kAxisY, 0);
    });
    Settings(middle, [](IMarloObjectProperties& p) {
      p.SetInheritedFromParent(false);
      p.SetControlsMotion(false);
      p.SetControlsRotation(true);
      p.SetControlsScaling(true);
    });
    const GUID top = Joint(2, middle, kAxisX, 0.2);
    Constraints(top, [](IMarloObjectConstraints& c) {
      c.SetJointAxes(0, kAxisX, kAxisX | IMarloObjectConstraints::AxisZ);
    });
    m_joints = {root, middle, top};
    m_above = above;
    m_goal = Goal(3, top, Target(1.0, 2.5, 0.5));
    KeyRotation(m_goal, 0, 0.0, 0.0, 0.0);
    KeyRotation(m_goal, 20, 0.0, 0.0, 30.0);
    Chains().SetDirty();
    return root;
  }

  // Two joints whose target hangs from the root: it moves with the chain.
  GUID TargetOnTheChain() {
    const GUID base = Joint(0, GUID(), kAxisX | kAxisY);
    const GUID upper = Joint(1, base, kAxisX);
    m_joints = {base, upper};
    const GUID target = Target(1.0, 1.0);
    Link(target, base);
    m_goal = Goal(2, upper, target);
    SetIkRotation(base, 30.0);
    Chains().SetDirty();
    return base;
  }

 protected:
  void SetStart(const Outcome& start) {
    for (std::size_t j = 0; j < m_joints.size(); ++j) {
      CMarloSmartObject handle(m_joints[j]);
      handle.ObjectConstraints()->SetIkRotation(start.rotations[j]);
      handle.ObjectConstraints()->SetIkTranslation(start.translations[j]);
      handle.ObjectConstraints()->SetIkScaling(start.scalings[j]);
    }
  }
  Outcome Current(bool reached) const {
    Outcome outcome;
    outcome.reached = reached;
    for (const GUID& joint : m_joints) {
      CMarloSmartObject handle(joint);
      outcome.rotations.push_back(handle.ObjectConstraints()->IkRotation());
      outcome.translations.push_back(handle.ObjectConstraints()->IkTranslation());
      outcome.scalings.push_back(handle.ObjectConstraints()->IkScaling());
    }
    return outcome;
  }
  // A solve at the tick with the chain's own workspace, warm from the
  // solves before.
  Outcome SolveWarm(const GUID& root, double tick) {
    CMarloIKSolver solver(*ChainOf(root), nullptr);
    return Current(solver.Solve(tick, false));
  }
  // The same solve with a new workspace: a solver that holds the chain's
  // own meanwhile leaves the one under test none to reuse.
  Outcome SolveFresh(const GUID& root, double tick) {
    const CMarloIKSolver holder(*ChainOf(root), nullptr);
    CMarloIKSolver solver(*ChainOf(root), nullptr);
    return Current(solver.Solve(tick, false));
  }
  // The same solve evaluating its goals without pose records.
  Outcome SolveUnrecorded(const GUID& root, double tick) {
    CMarloIKPoseRecord::Switch(false);
    const Outcome outcome = SolveWarm(root, tick);
    CMarloIKPoseRecord::Switch(true);
    return outcome;
  }
  // Solves at the tick from where the solves before left the joints, warm
  // (from the solves of the ticks before), fresh and without pose records
  // from the same start; all must agree to the last bit. The outcome stays
  // on the joints, as the next tick's start.
  Outcome ExpectWarmEqualsFresh(const GUID& root, double tick) {
    const Outcome start = Current(false);
    const Outcome warm = SolveWarm(root, tick);
    SetStart(start);
    const Outcome fresh = SolveFresh(root, tick);
    ExpectEqual(fresh, warm);
    SetStart(start);
    const Outcome unrecorded = SolveUnrecorded(root, tick);
    ExpectEqual(unrecorded, warm);
    SetStart(warm);
    return warm;
  }
  // The same solve with nothing held from before and nothing held after.
  Outcome SolveUnheld(const GUID& root, double tick) {
    CMarloIKHeldEntities::Switch(false);
    const Outcome outcome = SolveWarm(root, tick);
    CMarloIKHeldEntities::Switch(true);
    return outcome;
  }
  // A solve with what the chain holds from the solves before, then the same
  // solve from the same start holding nothing: they must agree to the last
  // bit. A last solve from the same start holds the objects again for what
  // follows, and the outcome stays on the joints.
  Outcome ExpectHeldEqualsUnheld(const GUID& root, double tick) {
    const Outcome start = Current(false);
    const Outcome held = SolveWarm(root, tick);
    SetStart(start);
    const Outcome unheld = SolveUnheld(root, tick);
    ExpectEqual(unheld, held);
    SetStart(start);
    ExpectEqual(held, SolveWarm(root, tick));
    EXPECT_GT(HeldCount(*ChainOf(root)), 0);
    SetStart(held);
    return held;
  }
  // How many objects the chain's workspace holds.
  static int HeldCount(CMarloIkChain& chain) {
    std::unique_ptr<CMarloIKSolverWorkspace> work = chain.TakeSolverWorkspace();
    const int count = work->held.Count();
    chain.ReturnSolverWorkspace(std::move(work));
    return count;
  }
  static void ExpectEqual(const Outcome& expected, const Outcome& actual) {
    EXPECT_EQ(expected.reached, actual.reached);
    ASSERT_EQ(expected.rotations.size(), actual.rotations.size());
    for (std::size_t j = 0; j < expected.rotations.size(); ++j) {
      SCOPED_TRACE("joint " + std::to_string(j));
      // Bit-identical: the same maths on the same numbers.
      EXPECT_EQ(expected.rotations[j].x, actual.rotations[j].x);
      EXPECT_EQ(expected.rotations[j].y, actual.rotations[j].y);
      EXPECT_EQ(expected.rotations[j].z, actual.rotations[j].z);
      EXPECT_EQ(expected.translations[j].x, actual.translations[j].x);
      EXPECT_EQ(expected.translations[j].y, actual.translations[j].y);
      EXPECT_EQ(expected.translations[j].z, actual.translations[j].z);
      EXPECT_EQ(expected.scalings[j].x, actual.scalings[j].x);
      EXPECT_EQ(expected.scalings[j].y, actual.scalings[j].y);
      EXPECT_EQ(expected.scalings[j].z, actual.scalings[j].z);
    }
  }
  // Two runs over the same ticks, tick by tick.
  static void ExpectRunsEqual(const std::vector<Outcome>& expected,
                              const std::vector<Outcome>& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t tick = 0; tick < expected.size(); ++tick) {
      SCOPED_TRACE("tick " + std::to_string(tick));
      ExpectEqual(expected[tick], actual[tick]);
    }
  }
  static bool SameRotations(const Outcome& a, const Outcome& b) {
    for (std::size_t j = 0; j < a.rotations.size(); ++j) {
      if (a.rotations[j].x != b.rotations[j].x || a.rotations[j].y != b.rotations[j].y ||
          a.rotations[j].z != b.rotations[j].z) {
        return false;
      }
    }
    return true;
  }

  std::vector<GUID> m_joints;
  GUID m_above = GUID();
  GUID m_goal = GUID();
};


TEST_F(IkSolverReuseTest, AWarmWorkspaceSolvesSuccessiveTicksAsANewOne) {
  const struct {
    const char* name;
    GUID (IkSolverReuseTest::*build)();
    int firstTick, lastTick;
    bool everyTickReached;
  } cases[] = {
      {"six joints after a moving target", &IkSolverReuseTest::SixJointChain, 0, 30, true},
      {"limits and two priority levels", &IkSolverReuseTest::LimitedChain, 0, 4, false},
      {"translation, scaling and a parent above", &IkSolverReuseTest::MixedChain, 0, 6, false},
      {"a target that hangs from the root", &IkSolverReuseTest::TargetOnTheChain, 0, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_joints.clear();
    const GUID root = (this->*c.build)();
    int reached = 0;
    for (int tick = c.firstTick; tick <= c.lastTick; ++tick) {
      SCOPED_TRACE("tick " + std::to_string(tick));
      reached += ExpectWarmEqualsFresh(root, tick).reached ? 1 : 0;
      if (HasFailure()) return;
    }
    if (c.everyTickReached) {
      EXPECT_EQ(c.lastTick - c.firstTick + 1, reached);
    }
  }
}

TEST_F(IkSolverReuseTest, SuccessiveTicksWithHeldObjectsAnswerAsWithoutThem) {
  const struct {
    const char* name;
    GUID (IkSolverReuseTest::*build)();
    int lastTick;
  } cases[] = {
      {"six joints after a moving target", &IkSolverReuseTest::SixJointChain, 12},
      {"limits and two priority levels", &IkSolverReuseTest::LimitedChain, 3},
      {"translation, scaling and a parent above", &IkSolverReuseTest::MixedChain, 6},
      {"a target that hangs from the root", &IkSolverReuseTest::TargetOnTheChain, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_joints.clear();
    const GUID root = (this->*c.build)();
    const Outcome start = Current(false);
    std::vector<Outcome> runs[2];
    for (const bool holding : {true, false}) {
      CMarloIKHeldEntities::Switch(holding);
      SetStart(start);
      for (int tick = 0; tick <= c.lastTick; ++tick) {
        runs[holding ? 0 : 1].push_back(SolveWarm(root, tick));
        SetStart(runs[holding ? 0 : 1].back());
      }
      if (holding) {
        // The joints, the goal, its target and the parents above them.
        EXPECT_GE(HeldCount(*ChainOf(root)), static_cast<int>(m_joints.size()) + 1);
      } else {
        EXPECT_EQ(0, HeldCount(*ChainOf(root)));
      }
    }
    CMarloIKHeldEntities::Switch(true);
    ExpectRunsEqual(runs[1], runs[0]);
    if (HasFailure()) return;
  }
}

TEST_F(IkSolverReuseTest, AJointMovedRenamedOrDeletedByTheHostIsSeenByTheNextSolve) {
  const GUID root = SixJointChain();
  COrvexDoc& doc = host.Doc();
  for (int tick = 0; tick < 2; ++tick) ExpectHeldEqualsUnheld(root, tick);

  // Moved by the host, not by the core: the object is replaced by a moved
  // copy that takes its data, and the replaced one is freed.
  XG_Xform shift;
  shift.Translation(0.25, 0.0, 0.0);
  const int held = HeldCount(*ChainOf(root));
  ASSERT_NE(nullptr, doc.TransformObject(doc.LookupObject(m_joints[2]), shift));
  // Nobody else held its wrapper: let go of at once, before it is freed.
  EXPECT_EQ(held - 1, HeldCount(*ChainOf(root)));
  doc.ReleaseReplacedObjects();
  const Outcome moved = ExpectHeldEqualsUnheld(root, 2);
  ExpectHeldEqualsUnheld(root, 3);

  // Renamed by the host: new attributes, with a copy of its data.
  {
    const COrvexObject* joint = doc.LookupObject(m_joints[3]);
    COrvexObjectAttributes renamed(joint->Attributes());
    renamed.SetName(L"renamed joint");
    const int before = HeldCount(*ChainOf(root));
    ASSERT_TRUE(doc.ModifyObjectAttributes(joint, renamed));
    EXPECT_EQ(before - 1, HeldCount(*ChainOf(root)));
  }
  ExpectHeldEqualsUnheld(root, 3);

  // Deleted, and the delete undone.
  const unsigned int record = doc.BeginUndoRecordEx(L"Delete a joint");
  ASSERT_TRUE(doc.DeleteObject(doc.LookupObject(m_joints[4])));
  doc.EndUndoRecord(record);
  doc.ReleaseReplacedObjects();
  SetStart(moved);
  ExpectHeldEqualsUnheld(root, 4);
  ASSERT_TRUE(doc.Undo());
  doc.ReleaseReplacedObjects();
  SetStart(moved);
  ExpectHeldEqualsUnheld(root, 4);
}

TEST_F(IkSolverReuseTest, AHeldTargetWhoseAnimationGoesBetweenSolvesIsReadWhereItStands) {
  const GUID root = SixJointChain();
  for (int tick = 0; tick < 2; ++tick) ExpectHeldEqualsUnheld(root, tick);
  const Outcome before = Current(false);
  const Outcome plain = SolveUnheld(root, 50);
  SetStart(before);
  const GUID goal = ChainOf(root)->Goal(0)->ObjectId();
  const GUID target = CMarloSmartObject(goal).ObjectConstraints()->GlobalConstraintTarget();
  COrvexDoc& doc = host.Doc();
  const unsigned int record = doc.BeginUndoRecordEx(L"Unanimate the target");
  {
    CMarloSmartObject handle(target);
    ASSERT_TRUE(handle.DestroyAnimation(false));
  }
  doc.EndUndoRecord(record);
  ASSERT_FALSE(CMarloSmartObject(target).IsAnimated());
  // No longer hung from the spinner: the target stays where it was made.
  const Outcome still = ExpectHeldEqualsUnheld(root, 50);
  EXPECT_FALSE(SameRotations(still, plain)) << "the target still moved: the test shows nothing";
  ASSERT_TRUE(doc.Undo());
  SetStart(before);
  ExpectEqual(plain, ExpectHeldEqualsUnheld(root, 50));
}

TEST_F(IkSolverReuseTest, TheDocumentsIkErrorsChangedBetweenSolvesAreReadAgain) {
  const GUID root = SixJointChain();
  for (int tick = 0; tick < 2; ++tick) ExpectHeldEqualsUnheld(root, tick);
  const Outcome before = Current(false);
  const Outcome plain = SolveUnheld(root, 2);
  SetStart(before);
  double error = 0.0;
  Document([&error](IMarloDocumentProperties& p) { error = p.IkTransError(); });
  // A coarser error ends the least-squares run sooner: other angles.
  Document([](IMarloDocumentProperties& p) { p.SetIkTransError(0.2); });
  const Outcome coarse = ExpectHeldEqualsUnheld(root, 2);
  EXPECT_FALSE(SameRotations(coarse, plain)) << "the error changed nothing: the test shows nothing";
  // And back.
  Document([error](IMarloDocumentProperties& p) { p.SetIkTransError(error); });
  SetStart(before);
  ExpectEqual(plain, ExpectHeldEqualsUnheld(root, 2));
}

TEST_F(IkSolverReuseTest, ASecondDocumentLetsGoOfWhatTheChainHeld) {
  const GUID root = SixJointChain();
  ExpectHeldEqualsUnheld(root, 0);
  ASSERT_GT(HeldCount(*ChainOf(root)), 0);
  CMarloIkChain* chain = ChainOf(root);
  COrvexDoc* first = &host.Doc();
  COrvexDoc* second = OrvexApp().NewDocument();
  ASSERT_NE(nullptr, second);
  // The chain object outlives the switch only until the chains are read
  // again: asked directly, it holds nothing of the first document.
  EXPECT_EQ(0, HeldCount(*chain));
  ASSERT_TRUE(OrvexApp().SetActiveDoc(first));
  ExpectHeldEqualsUnheld(root, 2);
  ASSERT_TRUE(OrvexApp().CloseDocument(second));
}

TEST_F(IkSolverReuseTest, TheLimitedChainNeedsItsSecondLevelAndStaysInsideTheLimit) {
  const GUID root = LimitedChain();
  const Outcome outcome = ExpectWarmEqualsFresh(root, 0.0);
  EXPECT_TRUE(outcome.reached);
  EXPECT_GE(outcome.rotations[1].x, -20.0);
  EXPECT_LE(outcome.rotations[1].x, 20.0);
  EXPECT_NE(0.0, outcome.rotations[2].x);
}

TEST_F(IkSolverReuseTest, AnEditOfAJointsKeysAndItsUndoBetweenSolvesReuseNothingStale) {
  const GUID root = SixJointChain();
  for (int tick = 0; tick < 3; ++tick) ExpectWarmEqualsFresh(root, tick);
  const Outcome before = Current(false);
  // What tick 3 solves to from here without the edit.
  const Outcome plain = SolveFresh(root, 3);
  SetStart(before);

  // The second joint gets a keyed shift along x (its turns are the
  // solver's): the chain above it moves, so the same start no longer solves
  // to the same angles.
  COrvexDoc& doc = host.Doc();
  const unsigned int record = doc.BeginUndoRecordEx(L"Key a joint");
  Key(m_joints[1], 0, Ids::TranslationX, 0.5);
  doc.EndUndoRecord(record);
  {
    // The chain holds the joint's wrapper: the handle of the edit still
    // wrote it when it went.
    CMarloSmartObject joint(m_joints[1]);
    EXPECT_FALSE(CMarloSolidEntityWrapper::Of(joint).HostFace().IsModified());
  }
  SetStart(before);
  ExpectHeldEqualsUnheld(root, 3);
  SetStart(before);
  const Outcome edited = ExpectWarmEqualsFresh(root, 3);
  EXPECT_FALSE(SameRotations(edited, plain)) << "the key changed nothing: the test shows nothing";

  ASSERT_TRUE(doc.Undo());
  SetStart(before);
  ExpectHeldEqualsUnheld(root, 3);
  SetStart(before);
  const Outcome undone = ExpectWarmEqualsFresh(root, 3);
  ExpectEqual(plain, undone);
}

TEST_F(IkSolverReuseTest, AKeptPoseRecordAnswersAsOneMadeAfreshTickAfterTick) {
  const struct {
    const char* name;
    GUID (IkSolverReuseTest::*build)();
    int lastTick;
    // Unkeyed from the goal up: every solve after the first replays the
    // record of the one before.
    bool kept;
  } cases[] = {
      {"six joints after a moving target", &IkSolverReuseTest::SixJointChain, 12, true},
      {"limits and two priority levels", &IkSolverReuseTest::LimitedChain, 3, true},
      {"translation, scaling and a keyed parent above", &IkSolverReuseTest::MixedChain, 6,
       false},
      {"a target that hangs from the root", &IkSolverReuseTest::TargetOnTheChain, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_joints.clear();
    const GUID root = (this->*c.build)();
    const Outcome start = Current(false);
    std::vector<Outcome> runs[2];
    long long resumed = 0;
    for (const bool keeping : {true, false}) {
      CMarloIKPoseRecord::SwitchKeeping(keeping);
      SetStart(start);
      const long long before = CMarloIKPoseRecord::ResumedCount();
      for (int tick = 0; tick <= c.lastTick; ++tick) {
        runs[keeping ? 0 : 1].push_back(SolveWarm(root, tick));
        SetStart(runs[keeping ? 0 : 1].back());
      }
      if (keeping) resumed = CMarloIKPoseRecord::ResumedCount() - before;
    }
    CMarloIKPoseRecord::SwitchKeeping(true);
    EXPECT_EQ(c.kept ? c.lastTick : 0, resumed);
    ExpectRunsEqual(runs[1], runs[0]);
    if (HasFailure()) return;
  }
}

TEST_F(IkSolverReuseTest, AKeptPoseRecordIsMadeAfreshAfterWhatItWasReadFromChanges) {
  COrvexDoc& doc = host.Doc();
  // The document's IK error outlives the test: put back at its end.
  double error = 0.0;
  Document([&error](IMarloDocumentProperties& p) { error = p.IkTransError(); });
  struct PutBack {
    std::function<void()> undo;
    ~PutBack() { undo(); }
  } putBack{[this, error] {
    Document([error](IMarloDocumentProperties& p) { p.SetIkTransError(error); });
  }};
  const struct {
    const char* name;
    std::function<void()> edit;
    // Whether the solve after the edit may keep its record for the next.
    bool keptAfter;
  } cases[] = {
      {"a joint passes no motion to its children",
       [this] {
         Settings(m_joints[3], [](IMarloObjectProperties& p) {
           p.SetInheritedFromParent(false);
           p.SetControlsMotion(false);
           p.SetControlsRotation(true);
           p.SetControlsScaling(true);
         });
       },
       true},
      {"a joint keyed",
       [this] { Key(m_joints[1], 0, Ids::TranslationX, 0.5); }, false},
      {"a joint keyed, and the key undone",
       [this, &doc] {
         const unsigned int record = doc.BeginUndoRecordEx(L"Key a joint");
         Key(m_joints[1], 0, Ids::TranslationX, 0.5);
         doc.EndUndoRecord(record);
         ASSERT_TRUE(doc.Undo());
       },
       true},
      {"a joint moved by the host",
       [this, &doc] {
         XG_Xform shift;
         shift.Translation(0.25, 0.0, 0.0);
         ASSERT_NE(nullptr, doc.TransformObject(doc.LookupObject(m_joints[2]), shift));
         doc.ReleaseReplacedObjects();
       },
       true},
      {"a joint deleted, and the delete undone",
       [this, &doc] {
         const unsigned int record = doc.BeginUndoRecordEx(L"Delete a joint");
         ASSERT_TRUE(doc.DeleteObject(doc.LookupObject(m_joints[4])));
         doc.EndUndoRecord(record);
         doc.ReleaseReplacedObjects();
         ASSERT_TRUE(doc.Undo());
         doc.ReleaseReplacedObjects();
       },
       true},
      {"the document's IK errors",
       [this] { Document([](IMarloDocumentProperties& p) { p.SetIkTransError(0.2); }); },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_joints.clear();
    const GUID root = SixJointChain();
    for (int tick = 0; tick < 2; ++tick) SetStart(SolveWarm(root, tick));
    const Outcome start = Current(false);
    c.edit();
    if (HasFailure()) return;

    const long long before = CMarloIKPoseRecord::ResumedCount();
    const Outcome kept = SolveWarm(root, 2);
    EXPECT_EQ(before, CMarloIKPoseRecord::ResumedCount()) << "a record made before was replayed";
    SetStart(start);
    CMarloIKPoseRecord::SwitchKeeping(false);
    const Outcome fresh = SolveWarm(root, 2);
    CMarloIKPoseRecord::SwitchKeeping(true);
    ExpectEqual(fresh, kept);

    // The record made after the edit serves the next tick where it may.
    SetStart(kept);
    SolveWarm(root, 3);
    SetStart(kept);
    const long long again = CMarloIKPoseRecord::ResumedCount();
    const Outcome next = SolveWarm(root, 3);
    EXPECT_EQ(again + (c.keptAfter ? 1 : 0), CMarloIKPoseRecord::ResumedCount());
    SetStart(kept);
    CMarloIKPoseRecord::SwitchKeeping(false);
    ExpectEqual(SolveWarm(root, 3), next);
    CMarloIKPoseRecord::SwitchKeeping(true);
    if (HasFailure()) return;
  }
}

TEST_F(IkSolverReuseTest, ATargetWhoseParentsLoopIsReadWhereItStands) {
  // The target's parents loop among three objects outside the chain (as a
  // file may hold them); the walk that asks whether it hangs from the root
  // ends, and it does not.
  const GUID base = Joint(0, GUID());
  const GUID upper = Joint(1, base);
  m_joints = {base, upper};
  const GUID a = BoxAt(5.0, 0.0, 0.0), b = BoxAt(6.0, 0.0, 0.0);
  const GUID target = Target(1.0, 1.0);
  Link(target, a);
  Link(a, b);
  marlo_testing::StoreParentLink(host.Doc(), b, target);
  const GUID tip = Goal(2, upper, target);
  Chains().SetDirty();

  const Outcome outcome = ExpectWarmEqualsFresh(base, 0.0);
  EXPECT_TRUE(outcome.reached);
  EXPECT_TRUE(Reaches(Centre(tip, 2), At(target, XG_3dPoint(0.0, 1.0, 1.0))));
}

}  // namespace

namespace {

TEST_F(IkSolverReuseTest, APoseRecordReplaysTheEvaluatorsAnswerAfterTheIkValuesChange) {
  MixedChain();
  // Rotation, translation, scaling of the three joints; the first starts
  // from no turn at all, and scaling by 0 reads as 1.
  const Outcome values[] = {
      {false,
       {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
       {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
       {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
      {false,
       {{12.5, 0, -40}, {0, 33, 0}, {-71, 0, 0}},
       {{0, 0, 0}, {0.25, -0.5, 0}, {0, 0, 0}},
       {{1, 1, 1}, {1, 1, 1}, {1.5, 1, 0.75}}},
      {false,
       {{0, 0, 0}, {0, -1e-9, 0}, {190, 0, 0}},
       {{0, 0, 0}, {-3, 2, 0}, {0, 0, 0}},
       {{1, 1, 1}, {1, 1, 1}, {0, 1, 2}}},
      // One angle of a turn made of several changed, the ones before it
      // kept: the turn's product goes on from where they left it.
      {false,
       {{12.5, 0, -41}, {0, 33, 0}, {190, 5, 0}},
       {{0, 0, 0}, {0.25, -0.5, 0}, {0, 0, 0}},
       {{1, 1, 1}, {1, 1, 1}, {1.5, 1, 0.75}}},
      {false,
       {{12.5, -3, -41}, {0, 33, 0}, {190, 5, -0.0}},
       {{0, 0, 0}, {0.25, -0.5, 0}, {0, 0, 0}},
       {{1, 1, 1}, {1, 1, 1}, {1.5, 1, 0.75}}},
  };
  for (const double tick : {0.0, 7.5, 20.0}) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    SetStart(values[0]);
    // The chains are gathered at the first evaluation, which evaluates
    // their objects: done before the record is made.
    const XG_Xform expected = Evaluate(m_goal, tick);
    ClearTransformCache();
    CMarloIKPoseRecord record;
    XG_Xform recorded;
    ASSERT_TRUE(record.Record(m_goal, tick, recorded));
    EXPECT_TRUE(SameBits(expected, recorded));
    // There and back: a hole put back to values it had before takes the
    // matrix it had for them.
    for (const std::size_t v : {0u, 1u, 0u, 2u, 1u, 2u, 0u, 1u, 3u, 4u, 3u, 2u, 4u, 0u, 4u}) {
      SCOPED_TRACE("values " + std::to_string(v));
      SetStart(values[v]);
      ClearTransformCache();
      XG_Xform replayed;
      ASSERT_TRUE(record.Replay(replayed));
      EXPECT_TRUE(SameBits(Evaluate(m_goal, tick), replayed));
    }
  }
}

TEST_F(IkSolverReuseTest, APoseRecordRefusesWhatItCannotRedoAndRedoesTheRest) {
  const struct {
    const char* name;
    std::function<void()> edit;
    // An object with an axis lock is a goal of its own: in the chains, where
    // no lock applies, so the record redoes it; and the chain of the root
    // is another.
    bool refused;
  } cases[] = {
      {"an expression on a joint",
       [this] {
         Edit(m_joints[1], [](CMarloSmartObject& handle) {
           handle.Expressions()->AddExpression(Ids::RotationZ)->SetEquation(L"t");
         });
       },
       true},
      {"a look-at constraint above the chain",
       [this] {
         const GUID aim = BoxAt(4.0, 4.0, 4.0);
         Edit(m_above, [&](CMarloSmartObject& handle) {
           Marlo2SDK::IMarloConstraint* record =
               handle.ObjectConstraints()->AddConstraint(aim, kMarloConstraintLookAt);
           ASSERT_NE(nullptr, record);
           handle.ObjectProperties()->SetTransformType(
               IMarloObjectProperties::TransformConstrained);
           handle.Keyframes()->Keyframe(0)->AddConstraintParameter(record->Id())->SetWeight(100);
         });
       },
       true},
      {"an axis lock above the chain",
       [this] {
         Constraints(m_above, [](IMarloObjectConstraints& c) {
           c.SetGlobalConstraintEnabled(true);
           c.SetGlobalConstraintTranslation(true, false, true);
         });
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GUID root = MixedChain();
    c.edit();
    SetIkRotation(m_joints[2], 0.0);
    const XG_Xform expected = Evaluate(m_goal, 5.0);
    ClearTransformCache();
    CMarloIKPoseRecord record;
    XG_Xform recorded;
    ASSERT_TRUE(record.Record(m_goal, 5.0, recorded));
    EXPECT_TRUE(SameBits(expected, recorded));
    SetIkRotation(m_joints[2], 25.0);
    ClearTransformCache();
    XG_Xform replayed;
    if (c.refused) {
      EXPECT_FALSE(record.Replay(replayed));
      // The solver then evaluates as before, with the entity caches on.
      ExpectWarmEqualsFresh(root, 5.0);
      ExpectHeldEqualsUnheld(root, 5.0);
    } else {
      ASSERT_TRUE(record.Replay(replayed));
      EXPECT_TRUE(SameBits(Evaluate(m_goal, 5.0), replayed));
    }
  }
}

}  // namespace

namespace {

bool IsFiniteXform(const XG_Xform& x) {
  for (const auto& row : x.m_xform) {
    for (const double entry : row) {
      if (!std::isfinite(entry)) return false;
    }
  }
  return true;
}

XG_Xform Rows(std::initializer_list<std::initializer_list<double>> rows) {
  XG_Xform x;
  int i = 0;
  for (const auto& row : rows) {
    int j = 0;
    for (const double entry : row) x.m_xform[i][j++] = entry;
    ++i;
  }
  return x;
}

// The replay's own product of each shape of step (a move, no step, a turn
// or scaling that leaves the fourth row and column alone, anything) gives
// XG_Xform's product bit for bit: signed zeros, tiny and huge numbers on
// either side included; where the product is not finite it is not finite
// either, and stays so through the steps after.
TEST(IkPoseRecordProduct, MovesAndStillStepsMultiplyAsTheToolkitDoes) {
  constexpr double kTiny = 4.9406564584124654e-324;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  using Shape = CMarloIKPoseRecord::Shape;
  XG_Xform turn;
  turn.Rotation(0.5, XG_3dVector(1.0, 0.0, 0.0), XG_3dPoint(0.0, 0.0, 0.0));
  XG_Xform flat;
  flat.Scale(1.0, 0.0, 2.0);
  XG_Xform turnAbout;
  turnAbout.Rotation(-1.25, XG_3dVector(0.0, 1.0, 0.0), XG_3dPoint(0.5, 0.0, -2.0));
  const double third = 1.0 / 3.0;
  const struct {
    const char* name;
    XG_Xform m;
    Shape shape;
  } steps[] = {
      {"identity", XG_Xform(), Shape::kIdentity},
      {"identity with negative zeros",
       Rows({{1, -0.0, -0.0, -0.0}, {-0.0, 1, 0, -0.0}, {0, -0.0, 1, 0}, {-0.0, -0.0, 0, 1}}),
       Shape::kIdentity},
      {"a move", Rows({{1, 0, 0, 0.1}, {0, 1, 0, 0}, {0, 0, 1, -5}, {0, 0, 0, 1}}),
       Shape::kTranslation},
      {"a move along one axis, a negative zero beside",
       Rows({{1, 0, 0, -0.0}, {0, 1, 0, 3e-310}, {0, 0, 1, 0}, {0, 0, 0, 1}}),
       Shape::kTranslation},
      {"a huge move", Rows({{1, 0, 0, 1e308}, {0, 1, 0, -1e308}, {0, 0, 1, 1}, {0, 0, 0, 1}}),
       Shape::kTranslation},
      {"a turn", turn, Shape::kLinear},
      {"a flattening", flat, Shape::kLinear},
      {"a shear with negative zeros beside",
       Rows({{1, third, -0.0, -0.0}, {-0.0, 1, 0, 0}, {-1e-300, 0, 1, -0.0}, {-0.0, 0, -0.0, 1}}),
       Shape::kLinear},
      {"a turn about a point", turnAbout, Shape::kAny},
      {"a projection", Rows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0.5, 1}}),
       Shape::kAny},
      {"a weight of its own", Rows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 2}}),
       Shape::kAny},
  };
  const struct {
    const char* name;
    XG_Xform x;
  } inputs[] = {
      {"identity", XG_Xform()},
      {"negative zeros and tiny numbers",
       Rows({{-0.0, 2.5, -kTiny, 7}, {kTiny, -0.0, -1, -0.0}, {3, -0.0, 0, -2e-300}, {0, 0, 0, 1}})},
      {"huge numbers", Rows({{1e308, -1e308, 1, 0}, {0, 1, 0, 1e308}, {0, 0, 1, 0}, {0, 0, 0, 1}})},
      {"a bottom row of its own",
       Rows({{1, 2, 3, 4}, {-0.0, 1, 0, -3}, {0, 0, 1, 0}, {-0.0, 0.25, -0.0, 2}})},
      {"infinite", Rows({{1, 0, 0, kInf}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}})},
      {"not a number", Rows({{1, 0, 0, 0}, {0, nan, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}})},
      {"infinite in the fourth row",
       Rows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, -kInf, 0, 1}})},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(step.shape, CMarloIKPoseRecord::ShapeOf(step.m));
    for (const auto& input : inputs) {
      SCOPED_TRACE(input.name);
      const XG_Xform expected = step.m * input.x;
      XG_Xform actual = input.x;
      CMarloIKPoseRecord::Multiply(step.m, step.shape, actual);
      if (IsFiniteXform(expected)) {
        EXPECT_TRUE(SameBits(expected, actual));
      } else {
        EXPECT_FALSE(IsFiniteXform(actual));
        // Through every step after, in both products.
        XG_Xform expectedAfter = expected;
        for (const auto& after : steps) {
          expectedAfter = after.m * expectedAfter;
          CMarloIKPoseRecord::Multiply(after.m, after.shape, actual);
        }
        EXPECT_FALSE(IsFiniteXform(expectedAfter));
        EXPECT_FALSE(IsFiniteXform(actual));
      }
    }
  }
}

// A replay's own turn gives XG_Xform::Rotation's matrix about the origin
// bit for bit, for the axis unitized once: quarter turns and tiny angles
// snapped alike, axes of any length, and an axis or angle that makes no
// turn at all.
TEST(IkPoseRecordProduct, TurnsAboutTheOriginAsTheToolkitMakesThem) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Two below a quarter turn: its cosine lies between 1e-16 and 1e-15.
  const double nearQuarter = std::nextafter(std::nextafter(kPi / 2, 0.0), 0.0);
  const double angles[] = {0.0,         -0.0,    1e-16,   -3e-16, kPi / 2, -kPi / 2,
                           nearQuarter, kPi,     2 * kPi, 0.3,    -2.7,    12.5 * kPi / 180,
                           1e10,        -1e300,  5e-324,  kInf,   nan};
  const XG_3dVector axes[] = {
      {1, 0, 0},          {0, 1, 0},           {0, 0, 1},     {0, 0, -1},
      {1, 1, 0},          {0.6, 0, 0.8},       {-2, 3, 7.5},  {1e-200, 0, 0},
      {1e200, 1e200, 0},  {0, 0, 0},           {kInf, 0, 0},  {nan, 1, 0},
  };
  for (const XG_3dVector& axis : axes) {
    XG_3dVector unit = axis;
    if (!unit.Unitize()) unit = XG_3dVector::ZeroVector;
    for (const double angle : angles) {
      SCOPED_TRACE("axis " + std::to_string(axis.x) + " " + std::to_string(axis.y) + " " +
                   std::to_string(axis.z) + ", angle " + std::to_string(angle));
      XG_Xform expected;
      expected.Rotation(angle, axis, XG_3dPoint(0.0, 0.0, 0.0));
      // Over whatever the matrix held before.
      XG_Xform actual(nan);
      CMarloIKPoseRecord::Turn(angle, unit, actual);
      EXPECT_TRUE(SameBits(expected, actual));
    }
  }
}

// The place of a goal, read at every evaluation of a solve from the last
// column alone, is that of the whole pose's product bit for bit: turns about
// points, signed zeros, tiny and huge numbers, a bottom row of its own.
TEST(IkGoalPlace, TheTranslationOfAPoseIsThatOfItsWholeProduct) {
  constexpr double kTiny = 4.9406564584124654e-324;
  XG_Xform turn;
  turn.Rotation(0.7, XG_3dVector(1.0, 2.0, -0.5), XG_3dPoint(0.25, -3.0, 8.0));
  XG_Xform scaled;
  scaled.Scale(2.5, 1.0 / 3.0, -0.75);
  const XG_Xform frames[] = {
      XG_Xform(),
      turn,
      scaled * turn,
      Rows({{-0.0, 2.5, -kTiny, 7}, {kTiny, -0.0, -1, -0.0}, {3, -0.0, 0, -2e-300}, {0, 0, 0, 1}}),
      Rows({{1e308, -1e308, 1, 0}, {0, 1, 0, 1e308}, {0, 0, 1, 0}, {0, 0, 0, 1}}),
      Rows({{1, 2, 3, 4}, {-0.0, 1, 0, -3}, {0, 0, 1, 0}, {-0.0, 0.25, -0.0, 2}}),
  };
  for (std::size_t w = 0; w < std::size(frames); ++w) {
    for (std::size_t i = 0; i < std::size(frames); ++i) {
      for (std::size_t o = 0; o < std::size(frames); ++o) {
        SCOPED_TRACE(std::to_string(w) + " " + std::to_string(i) + " " + std::to_string(o));
        const XG_Xform pose = frames[w] * frames[i] * frames[o];
        const XG_3dPoint expected(pose[0][3], pose[1][3], pose[2][3]);
        const XG_3dPoint actual = CMarloIKSolver::PosedTranslation(frames[w], frames[i], frames[o]);
        EXPECT_EQ(0, std::memcmp(&expected, &actual, sizeof expected));
      }
    }
  }
}

}  // namespace
