// The IK solver on small chains of unit boxes one apart up +z, each joint
// turning about x: chains reaching fixed and moving targets, priority levels,
// bounds, goals that constrain nothing, the residuals' scaling and errors,
// and the pre-calculation's samples, seeds and report.

#include <gtest/gtest.h>

#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "IMarloAnimationProperties.h"
#include "IkSceneFixture.h"
#include "base/LocalizedStrings.h"
#include "motion/CMarloIKGoal.h"
#include "motion/CMarloIKJoint.h"

namespace {

using namespace marlo_ik_testing;
using IkSolverTest = IkSceneTest;

TEST_F(IkSolverTest, ChainsReachAFixedTargetAndSayItToTheirGoals) {
  const struct {
    const char* name;
    int joints;
    double y, z;
    bool reachable;
  } cases[] = {
      {"two joints", 2, 1.0, 1.0, true},
      {"three joints", 3, 1.5, 1.8, true},
      {"two joints, target beyond reach", 2, 3.0, 1.0, false},
  };
  // Each case's scene stands apart from the ones before.
  double x = 0.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    x += 10.0;
    GUID root = GUID();
    GUID parent = GUID();
    for (int j = 0; j < c.joints; ++j) {
      parent = Joint(j, parent, kAxisX, x);
      if (j == 0) root = parent;
    }
    const GUID tip = Goal(c.joints, parent, Target(c.y, c.z, x), 7, 0, 0, x);
    ClearGoalReached(tip);
    Chains().SetDirty();

    EXPECT_EQ(c.reachable, Solve(root));
    EXPECT_EQ(c.reachable, GoalReached(tip));
    if (c.reachable) {
      EXPECT_TRUE(Reaches(At(tip, XG_3dPoint(x, 0.0, c.joints)), XG_3dPoint(x, c.y, c.z)));
    }
  }
}

TEST_F(IkSolverTest, AHigherPriorityJoinsOnlyWhenTheLowerOnesFail) {
  const struct {
    const char* name;
    double y, z;
    bool baseMoves;
  } cases[] = {
      // One from the upper joint: it reaches alone.
      {"within the upper joint's reach", 1.0, 1.0, false},
      {"beyond it", 1.2, 0.4, true},
  };
  double x = 0.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    x += 10.0;
    const GUID base = Joint(0, GUID(), kAxisX, x);
    Constraints(base, [](IMarloObjectConstraints& k) { k.SetJointPriority(5); });
    const GUID upper = Joint(1, base, kAxisX, x);
    const GUID tip = Goal(2, upper, Target(c.y, c.z, x), 7, 0, 0, x);
    Chains().SetDirty();

    EXPECT_TRUE(Solve(base));
    EXPECT_TRUE(Reaches(At(tip, XG_3dPoint(x, 0.0, 2.0)), XG_3dPoint(x, c.y, c.z)));
    EXPECT_EQ(c.baseMoves, IkRotation(base).x != 0.0) << IkRotation(base).x;
  }
}

TEST_F(IkSolverTest, BoundsLimitAJointOnlyWhileTheyAreOn) {
  // Straight down from the joint: a turn of 180 degrees, beyond the default
  // bounds of -100 .. 100.
  constexpr double kDown = -0.8660254037844386;
  double x = 0.0;
  for (const bool boundsOn : {false, true}) {
    SCOPED_TRACE(boundsOn ? "bounds on" : "bounds off");
    x += 10.0;
    const GUID joint = Joint(0, GUID(), kAxisX, x);
    Constraints(joint, [&](IMarloObjectConstraints& k) { k.SetJointBoundsEnabled(boundsOn); });
    const GUID tip = Goal(1, joint, Target(0.5, kDown, x), 7, 0, 0, x);
    Chains().SetDirty();

    EXPECT_EQ(!boundsOn, Solve(joint));
    const double turn = IkRotation(joint).x;
    if (boundsOn) {
      EXPECT_GE(turn, -100.0);
      EXPECT_LE(turn, 100.0);
    } else {
      EXPECT_GT(std::fabs(turn), 100.0);
      EXPECT_TRUE(Reaches(At(tip, XG_3dPoint(x, 0.0, 1.0)), XG_3dPoint(x, 0.5, kDown)));
    }
  }
}

TEST_F(IkSolverTest, ATargetBelowTheRootMovesWithTheChain) {
  const GUID base = Joint(0, GUID());
  const GUID upper = Joint(1, base);
  // Hangs from the base: where it stands depends on the base's turn.
  const GUID target = Target(1.0, 1.0);
  Link(target, base);
  const GUID tip = Goal(2, upper, target);
  // The base starts turned, so the target starts away from its rest place.
  SetIkRotation(base, 30.0);
  Chains().SetDirty();

  EXPECT_TRUE(Solve(base));
  EXPECT_TRUE(Reaches(Centre(tip, 2), At(target, XG_3dPoint(0.0, 1.0, 1.0))));
}

TEST_F(IkSolverTest, AGoalThatKeepsNothingIsSolvedWithoutMovingAJoint) {
  const GUID joint = Joint(0, GUID());
  const GUID tip = Goal(1, joint, GUID(), 0, 0, 0);
  SetIkRotation(joint, 12.0);
  ClearGoalReached(tip);
  Chains().SetDirty();

  RecordingProgress progress;
  EXPECT_TRUE(Solve(joint, 0.0, &progress));
  EXPECT_TRUE(GoalReached(tip));
  EXPECT_EQ(0, progress.iterations);
  EXPECT_EQ(12.0, IkRotation(joint).x);
}

TEST_F(IkSolverTest, AGoalWithoutTargetKeepsItsStateOfTickZero) {
  // The goal keeps its turn about x of tick 0; at tick 10 its keyed parent
  // (no IK object, passed over) has turned it by 40 degrees, and the joint
  // turns it back.
  const GUID keyed = BoxAt(0.0, 0.0, -1.0);
  KeyRotation(keyed, 0, 0.0, 0.0, 0.0);
  KeyRotation(keyed, 10, 40.0, 0.0, 0.0);
  const GUID joint = Joint(0, keyed);
  const GUID tip = Goal(1, joint, GUID(), 0, kAxisX);
  ClearGoalReached(tip);
  Chains().SetDirty();

  EXPECT_TRUE(Solve(joint, 10.0));
  EXPECT_TRUE(GoalReached(tip));
  EXPECT_NEAR(-40.0, IkRotation(joint).x, DocumentAbsoluteTolerance() + kReachSlack);
}

// The residuals of one goal, read through the problem interface of a solver
// over a chain made by hand: a goal object that is no joint, with its
// references and errors set directly.
class IkResidualTest : public IkSolverTest {
 protected:
  std::vector<double> Residuals(const GUID& goalObject,
                                const std::function<void(CMarloIKGoal&)>& setUp,
                                double* tolerance = nullptr) {
    auto* root = new CMarloIKJoint(goalObject);
    root->SetJointRole(false);
    CMarloIKGoal& goal = root->EnsureGoal();
    goal.SetTranslationRelax(true, true, true);
    setUp(goal);
    CMarloIkChain chain(root, 0);
    chain.AppendGoal(&goal);
    CMarloIKSolver solver(chain, nullptr);
    if (tolerance != nullptr) *tolerance = solver.Tolerance();
    std::vector<double> residuals(static_cast<std::size_t>(solver.ResidualCount()),
                                  std::numeric_limits<double>::quiet_NaN());
    solver.EvaluateResiduals(nullptr, residuals.data());
    return residuals;
  }
};

TEST_F(IkResidualTest, ScalingIsComparedAsARatioUnlessItsReferenceIsZero) {
  const GUID box = BoxAt(0.0, 0.0, 0.0);
  KeyScale(box, 0, 0.5, 1.0, 1.0);
  const struct {
    double reference;
    double expected;  // in units of tolerance / error
  } cases[] = {{2.0, (2.0 - 0.5) / 2.0}, {0.0, 0.0 - 0.5}, {-1.0, (-1.0 - 0.5) / -1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    double tolerance = 0.0;
    const std::vector<double> r = Residuals(box, [&](CMarloIKGoal& goal) {
      goal.SetReferences(XG_3dPoint(0, 0, 0), XG_3dPoint(0, 0, 0), XG_3dPoint(c.reference, 1, 1));
      goal.SetScalingRelax(false, true, true);
      goal.SetErrors(0.01, 0.01, 0.01);
    }, &tolerance);
    ASSERT_EQ(1u, r.size());
    EXPECT_NEAR(tolerance / 0.01 * c.expected, r[0], 1e-12);
  }
}

TEST_F(IkResidualTest, AnErrorThatIsNotPositiveAndFiniteReadsAsTheAbsoluteTolerance) {
  const GUID box = BoxAt(3.0, 0.0, 0.0);
  const double absolute = DocumentAbsoluteTolerance();
  const struct {
    const char* name;
    double error, divisor;
  } cases[] = {
      {"positive", 0.5, 0.5},
      {"zero", 0.0, absolute},
      {"negative", -0.5, absolute},
      {"NaN", std::numeric_limits<double>::quiet_NaN(), absolute},
      {"infinite", std::numeric_limits<double>::infinity(), absolute},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double tolerance = 0.0;
    const std::vector<double> r = Residuals(box, [&](CMarloIKGoal& goal) {
      goal.SetTranslationRelax(false, true, true);
      goal.SetErrors(c.error, c.error, c.error);
    }, &tolerance);
    ASSERT_EQ(1u, r.size());
    // Reference 0 against the box's pivot at x = 3.
    EXPECT_NEAR(tolerance / c.divisor * (0.0 - 3.0), r[0], 1e-9);
    EXPECT_TRUE(std::isfinite(r[0]));
  }
}

TEST_F(IkResidualTest, TheToleranceIsTheLargestUsableDocumentError) {
  const GUID box = BoxAt(0.0, 0.0, 0.0);
  const double absolute = DocumentAbsoluteTolerance();
  const struct {
    double translation, rotation, scaling, expected;
  } cases[] = {
      {0.002, 0.5, 0.01, 0.5},
      {0.0, 0.0, 0.0, absolute},
      {-1.0, 0.0, -0.5, absolute},
      {0.0, 0.0, 0.0001, absolute},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    Document([&](IMarloDocumentProperties& d) {
      d.SetIkTransError(c.translation);
      d.SetIkRotError(c.rotation);
      d.SetIkScaleError(c.scaling);
    });
    double tolerance = 0.0;
    Residuals(box, [](CMarloIKGoal&) {}, &tolerance);
    EXPECT_DOUBLE_EQ(c.expected, tolerance);
  }
}

// ---- Pre-calculation ---------------------------------------------------------

class IkPrecalcTest : public IkSolverTest {
 protected:
  // One joint whose tip follows a target that a keyed turn carries from
  // (0, 1, 0) at tick 0 to (0, 0, 1) at tick 9, always at the tip's distance
  // from the joint.
  void SetUp() override {
    IkSolverTest::SetUp();
    joint = Joint(0, GUID());
    spinner = BoxAt(0.0, 0.0, 0.0);
    KeyRotation(spinner, 0, 0.0, 0.0, 0.0);
    KeyRotation(spinner, 9, 90.0, 0.0, 0.0);
    target = Target(1.0, 0.0);
    Link(target, spinner);
    tip = Goal(1, joint, target);
    Chains().SetDirty();
    ASSERT_EQ(1, Chains().ChainCount());
  }
  CMarloIkChain& Chain() const { return *ChainOf(joint); }
  const CIKChainSolutionCache* Store() const {
    return CIKCache::Process().ChainCache(joint);
  }

  GUID joint, spinner, target, tip;
};

TEST_F(IkPrecalcTest, StoresEverySampleSeededByExtrapolatingTheTwoBefore) {
  RecordingProgress progress;
  progress.seedJoint = joint;
  CMarloIKSolver solver(Chain(), &progress);
  host.ClearPrinted();
  ASSERT_TRUE(solver.PreCalculate(0.0, 9.0, 10));

  EXPECT_EQ(10, progress.sampleCount);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), progress.samples);
  EXPECT_EQ(1, progress.levelCount);
  const CIKChainSolutionCache* store = Store();
  ASSERT_NE(nullptr, store);
  EXPECT_EQ(10, store->SampleCount());
  std::vector<double> v[10];
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(store->LookupNearest(i, v[i])) << i;
    ASSERT_EQ(1u, v[i].size());
  }
  // The first sample starts from the rest pose, the second from the first.
  ASSERT_EQ(10u, progress.seeds.size());
  EXPECT_EQ(0.0, progress.seeds[0]);
  EXPECT_EQ(v[0][0], progress.seeds[1]);
  for (int i = 2; i < 10; ++i) EXPECT_DOUBLE_EQ(2.0 * v[i - 1][0] - v[i - 2][0], progress.seeds[i]) << i;

  // "%s %f %s.\n" with texts 700 and 701.
  const std::wstring line = std::wstring(LocalizedStrings().LookupString(700).AsWide()) +
                            L" [0-9]+\\.[0-9]{6} " +
                            LocalizedStrings().LookupString(701).AsWide() + L"\\.\n";
  EXPECT_TRUE(std::regex_search(host.Printed(), std::wregex(line)));
}

TEST_F(IkPrecalcTest, ACancelInsideASampleLeavesNoStoreAndSwitchesTheCacheOff) {
  RecordingProgress progress;
  progress.cancelFromSample = 3;
  CMarloIKSolver solver(Chain(), &progress);
  EXPECT_FALSE(solver.PreCalculate(0.0, 9.0, 10));
  EXPECT_EQ(3, progress.samples.back());
  EXPECT_EQ(nullptr, Store());
  EXPECT_TRUE(CIKCache::Process().PrecalcCancelled());
  EXPECT_FALSE(NeedsIkPrecalc(joint));
}

TEST_F(IkPrecalcTest, ASolveWithPrecalculationLooksTheTickUpOrRunsUncached) {
  const struct {
    int samples;
    bool stored;
  } cases[] = {{10, true}, {1, true}, {0, false}, {-3, false}, {100001, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.samples);
    ResetIkSolutionCache();
    Document([&](IMarloDocumentProperties& d) {
      d.AnimationProperties()->SetStartTick(9);
      d.AnimationProperties()->SetStopTick(0);
      d.SetIkPrecalcSamples(c.samples);
    });
    CMarloIKSolver solver(Chain(), nullptr);
    EXPECT_TRUE(solver.Solve(4.5, true));
    EXPECT_TRUE(Reaches(Centre(tip, 1.0, 4.5), At(target, XG_3dPoint(0.0, 1.0, 0.0), 4.5)));
    ASSERT_EQ(c.stored, Store() != nullptr);
    if (c.stored) {
      // Over the range from the smaller tick to the larger.
      EXPECT_EQ(0.0, Store()->StartTick());
      EXPECT_EQ(9.0, Store()->EndTick());
      EXPECT_EQ(c.samples, Store()->SampleCount());
    }
  }
}

}  // namespace
