#pragma once

// Small IK scenes for the solver's tests: unit boxes one apart up +z whose
// joints turn about x, goal objects with point targets, the document's IK
// settings, and a progress display that records what the solver reports.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <OrvexHostFixture.h>

#include <cmath>
#include <functional>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloSmartObject.h"
#include "IMarloDocumentProperties.h"
#include "IMarloObjectConstraints.h"
#include "MotionFixture.h"
#include "base/CMarloCoreContext.h"
#include "base/MarloMotionMath.h"
#include "model/CMarloObjectConstraints.h"
#include "motion/CIKCache.h"
#include "motion/CMarloIKJoint.h"
#include "motion/CMarloIKSolver.h"
#include "motion/CMarloIkChain.h"
#include "motion/CMarloIkChains.h"
#include "motion/IMarloIkProgressUi.h"

namespace marlo_ik_testing {

using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloDocumentProperties;
using Marlo2SDK::IMarloObjectConstraints;
using Marlo2SDK::IMarloObjectProperties;
using marlo_motion_testing::MotionTest;

constexpr int kAxisX = IMarloObjectConstraints::AxisX;

// What the solve leaves: a world point against the goal error of 0.001 per
// axis, with room for the decomposition's rounding.
constexpr double kReachSlack = 1e-9;

// A progress display that counts what the solver reports, records the first
// joint's IK rotation about x at the start of each least-squares run (the
// seed it was given) and cancels from a chosen sample on.
class RecordingProgress : public IMarloIkProgressUi {
 public:
  void Start(int) override {}
  void SetChain(int) override {}
  void SetSampleCount(int count) override { sampleCount = count; }
  void SetSample(int number) override {
    sample = number;
    samples.push_back(number);
  }
  void SetPriorityLevelCount(int count) override { levelCount = count; }
  void SetPriorityLevel(int) override {}
  void SetIterationLimit(int) override {}
  void SetIteration(int iteration) override {
    ++iterations;
    if (iteration == 0 && seedJoint != GUID()) {
      CMarloSmartObject joint(seedJoint);
      seeds.push_back(joint.ObjectConstraints()->IkRotation().x);
    }
  }
  bool IsCancelled() override { return cancelFromSample > 0 && sample >= cancelFromSample; }

  GUID seedJoint = GUID();
  int cancelFromSample = 0;
  int sampleCount = 0;
  int sample = 0;
  int levelCount = 0;
  int iterations = 0;
  std::vector<int> samples;
  std::vector<double> seeds;
};

class IkSceneTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    ResetIkSolutionCache();
  }
  void TearDown() override {
    ResetIkSolutionCache();
    MotionTest::TearDown();
  }

  // A joint turning about the axes of the mask, its box centred at height z.
  GUID Joint(double z, const GUID& parent, int rotationAxes = kAxisX, double x = 0.0) {
    const GUID id = BoxAt(x, 0.0, z);
    Settings(id, [&](IMarloObjectProperties& p) {
      p.SetTransformType(IMarloObjectProperties::TransformJoint);
      p.SetParentUuid(parent);
    });
    Constraints(id, [&](IMarloObjectConstraints& c) {
      c.SetJointEnabled(true);
      c.SetJointAxes(0, rotationAxes, 0);
    });
    return id;
  }
  // A goal object at height z: its position goes to the target, or with no
  // target, the axes of the masks stay at the reference (bit set = kept).
  GUID Goal(double z, const GUID& parent, const GUID& target, int kept = 7, int keptRotation = 0,
            int keptScaling = 0, double x = 0.0) {
    const GUID id = BoxAt(x, 0.0, z);
    Settings(id, [&](IMarloObjectProperties& p) {
      p.SetTransformType(IMarloObjectProperties::TransformGlobalConstraint);
      p.SetParentUuid(parent);
    });
    Constraints(id, [&](IMarloObjectConstraints& c) {
      c.SetGlobalConstraintEnabled(true);
      // Keeping the pivot's location only would relax every rotation axis.
      c.SetGlobalConstraintTargetType(target == GUID() ? IMarloObjectConstraints::KeepPivotPlacement
                                                       : IMarloObjectConstraints::ToTargetObject);
      c.SetGlobalConstraintTarget(target);
      c.SetGlobalConstraintTranslation(!(kept & 1), !(kept & 2), !(kept & 4));
      c.SetGlobalConstraintRotation(!(keptRotation & 1), !(keptRotation & 2), !(keptRotation & 4));
      c.SetGlobalConstraintScaling(!(keptScaling & 1), !(keptScaling & 2), !(keptScaling & 4));
    });
    return id;
  }
  GUID Target(double y, double z, double x = 0.0) {
    return host.AddPoint(XG_3dPoint(x, y, z))->ModelObjectId();
  }
  void Constraints(const GUID& id, const std::function<void(IMarloObjectConstraints&)>& edit) {
    Edit(id, [&](CMarloSmartObject& handle) { edit(*handle.ObjectConstraints()); });
  }
  void Document(const std::function<void(IMarloDocumentProperties&)>& edit) {
    Marlo2SDK::CMarloDocument document;
    edit(*document.DocumentProperties());
  }

  static CMarloIkChains& Chains() { return CoreContext().IkChains(); }
  static XG_3dPoint IkRotation(const GUID& id) {
    CMarloSmartObject handle(id);
    return handle.ObjectConstraints()->IkRotation();
  }
  static void SetIkRotation(const GUID& id, double x) {
    CMarloSmartObject handle(id);
    handle.ObjectConstraints()->SetIkRotation(XG_3dPoint(x, 0.0, 0.0));
  }
  // The flag starts true on every object: a test of who was solved clears
  // it first.
  static void ClearGoalReached(const GUID& id) {
    CMarloSmartObject handle(id);
    static_cast<CMarloObjectConstraints*>(handle.ObjectConstraints())->SetIkGoalReached(false);
  }
  static bool GoalReached(const GUID& id) {
    CMarloSmartObject handle(id);
    return handle.ObjectConstraints()->IkGoalReached();
  }
  // Where the point that rests at `rest` stands at the tick, by the
  // evaluator.
  XG_3dPoint At(const GUID& id, const XG_3dPoint& rest, double tick = 0.0) {
    ClearTransformCache();
    return Evaluate(id, tick) * rest;
  }
  // Where the centre of a box of Joint or Goal stands.
  XG_3dPoint Centre(const GUID& id, double z, double tick = 0.0) {
    return At(id, XG_3dPoint(0.0, 0.0, z), tick);
  }
  ::testing::AssertionResult Reaches(const XG_3dPoint& at, const XG_3dPoint& target) {
    const double error = DocumentAbsoluteTolerance() + kReachSlack;
    if (std::fabs(at.x - target.x) <= error && std::fabs(at.y - target.y) <= error &&
        std::fabs(at.z - target.z) <= error) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "at (" << at.x << ", " << at.y << ", " << at.z
                                         << "), target (" << target.x << ", " << target.y << ", "
                                         << target.z << ")";
  }
  // The chain whose root is the object; fails the test when none is.
  static CMarloIkChain* ChainOf(const GUID& root) {
    for (int i = 0; i < Chains().ChainCount(); ++i) {
      CMarloIkChain* chain = Chains().Chain(i);
      if (chain->Root() != nullptr && chain->Root()->ObjectId() == root) return chain;
    }
    ADD_FAILURE() << "no chain has that root";
    return nullptr;
  }
  // Solves the chain of the root without pre-calculation.
  bool Solve(const GUID& root, double tick = 0.0, IMarloIkProgressUi* progress = nullptr) {
    CMarloIkChain* chain = ChainOf(root);
    if (chain == nullptr) return false;
    CMarloIKSolver solver(*chain, progress);
    return solver.Solve(tick, false);
  }
};

}  // namespace marlo_ik_testing
