// The IK solver's reused working storage: a solver that takes the chain's
// warm workspace (vectors, handle slots, target entries kept from the solves
// before) answers exactly as one that starts from a new workspace, tick after
// tick, on a six-joint chain following an animated target and on a chain
// with joint limits and two priority levels; and after a joint's keys are
// edited, and the edit undone, between solves, nothing from before is
// reused.

#include <gtest/gtest.h>

#include <COrvexDoc.h>

#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "IkSceneFixture.h"
#include "StoredParentLink.h"

namespace {

using namespace marlo_ik_testing;
namespace Ids = Marlo2SDK::MarloPropertyIds;

constexpr int kAxisY = IMarloObjectConstraints::AxisY;

// What one solve leaves: its answer and every joint's IK values.
struct Outcome {
  bool reached = false;
  std::vector<XG_3dPoint> rotations;
  std::vector<XG_3dPoint> translations;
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

 protected:
  void SetStart(const Outcome& start) {
    for (std::size_t j = 0; j < m_joints.size(); ++j) {
      CMarloSmartObject handle(m_joints[j]);
      handle.ObjectConstraints()->SetIkRotation(start.rotations[j]);
      handle.ObjectConstraints()->SetIkTranslation(start.translations[j]);
    }
  }
  Outcome Current(bool reached) const {
    Outcome outcome;
    outcome.reached = reached;
    for (const GUID& joint : m_joints) {
      CMarloSmartObject handle(joint);
      outcome.rotations.push_back(handle.ObjectConstraints()->IkRotation());
      outcome.translations.push_back(handle.ObjectConstraints()->IkTranslation());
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
  // Solves at the tick from where the solves before left the joints, warm
  // (from the solves of the ticks before) and fresh from the same start;
  // both must agree to the last bit. The outcome stays on the joints, as the
  // next tick's start.
  Outcome ExpectWarmEqualsFresh(const GUID& root, double tick) {
    const Outcome start = Current(false);
    const Outcome warm = SolveWarm(root, tick);
    SetStart(start);
    const Outcome fresh = SolveFresh(root, tick);
    ExpectEqual(fresh, warm);
    SetStart(warm);
    return warm;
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
  const Outcome edited = ExpectWarmEqualsFresh(root, 3);
  EXPECT_FALSE(SameRotations(edited, plain)) << "the key changed nothing: the test shows nothing";

  ASSERT_TRUE(doc.Undo());
  SetStart(before);
  const Outcome undone = ExpectWarmEqualsFresh(root, 3);
  ExpectEqual(plain, undone);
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
