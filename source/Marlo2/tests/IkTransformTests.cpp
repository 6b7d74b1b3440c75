// The transform evaluator and the IK chains: a joint of a chain takes the
// run-time IK values on its free axes and its keys elsewhere, and the global
// axis lock leaves objects of a chain alone.

#include <gtest/gtest.h>

#include "IMarloObjectConstraints.h"
#include "MotionFixture.h"
#include "base/CMarloCoreContext.h"
#include "motion/CMarloIkChains.h"

namespace {

using namespace marlo_motion_testing;
using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloObjectConstraints;
using Marlo2SDK::IMarloObjectProperties;

class IkTransformTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    // The context outlives each test's document.
    CoreContext().MarkEntityCacheDirty();
    CoreContext().IkChains().SetDirty();
  }
  void TearDown() override {
    CoreContext().IkChains().SetDirty();
    MotionTest::TearDown();
  }

  void Roles(const GUID& id, int transformType, bool jointEnabled, bool goalEnabled) {
    Edit(id, [&](CMarloSmartObject& h) {
      h.ObjectProperties()->SetTransformType(transformType);
      h.ObjectConstraints()->SetJointEnabled(jointEnabled);
      h.ObjectConstraints()->SetGlobalConstraintEnabled(goalEnabled);
    });
  }
};

TEST_F(IkTransformTest, AJointOfAChainTakesTheIkValuesOfItsFreeAxes) {
  // The joint, pivot (3, 1, 1), keyed everywhere; the goal hangs below it.
  const GUID joint = BoxAt(3, 1, 1);
  KeyPosition(joint, 0, 5, 0, -1);
  KeyRotation(joint, 0, 10, 0, 0);
  KeyScale(joint, 0, 2, 3, 4);
  Edit(joint, [](CMarloSmartObject& h) {
    h.ObjectConstraints()->SetIkRotation(XG_3dPoint(0, 0, 90));
    h.ObjectConstraints()->SetIkTranslation(XG_3dPoint(7, 8, 9));
    h.ObjectConstraints()->SetIkScaling(XG_3dPoint(1, 1, 1));
  });
  const GUID goal = BoxAt(3, 4, 1);
  Roles(goal, IMarloObjectProperties::TransformGlobalConstraint, false, true);

  const XG_Xform intoPivot = Tr(-3, -1, -1), outOfPivot = Tr(3, 1, 1);
  const XG_Xform keyed = Tr(5, 0, -1) * outOfPivot * Rx(10) * Sc(2, 3, 4) * intoPivot;
  const struct {
    const char* name;
    int transformType;
    bool jointEnabled;
    bool translationFree;
    bool goalBelow;
    XG_Xform expected;
  } kCases[] = {
      {"only rotation free: the IK rotation, keyed position and scale",
       IMarloObjectProperties::TransformJoint, true, false, true,
       Tr(5, 0, -1) * outOfPivot * Rz(90) * Sc(2, 3, 4) * intoPivot},
      {"translation free too: the IK translation in the pivot frame",
       IMarloObjectProperties::TransformJoint, true, true, true,
       outOfPivot * Tr(7, 8, 9) * Rz(90) * Sc(2, 3, 4) * intoPivot},
      {"joint and goal at once", IMarloObjectProperties::TransformJointAndGlobalConstraint, true,
       false, true, Tr(5, 0, -1) * outOfPivot * Rz(90) * Sc(2, 3, 4) * intoPivot},
      {"the joint switched off: keys only", IMarloObjectProperties::TransformJoint, false, false,
       true, keyed},
      {"no goal below: in no chain, keys only", IMarloObjectProperties::TransformJoint, true,
       false, false, keyed},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Roles(joint, c.transformType, c.jointEnabled,
          c.transformType == IMarloObjectProperties::TransformJointAndGlobalConstraint);
    Edit(joint, [&](CMarloSmartObject& h) {
      h.ObjectConstraints()->SetJointRotationAxis(false, false, true);
      h.ObjectConstraints()->SetJointTranslationAxis(c.translationFree, false, false);
      h.ObjectConstraints()->SetJointScalingAxis(false, false, false);
    });
    Link(goal, c.goalBelow ? joint : GUID());
    EXPECT_TRUE(XformsNear(c.expected, Evaluate(joint, 0)));
  }
}

TEST_F(IkTransformTest, TheGlobalAxisLockLeavesObjectsOfAChainAlone) {
  const GUID box = BoxAt(0, 0, 0);
  KeyPosition(box, 0, 1, 2, 3);
  Edit(box, [](CMarloSmartObject& h) {
    // Only z of the position held.
    h.ObjectConstraints()->SetGlobalConstraintTranslation(false, false, true);
  });
  // A goal is a chain of its own: the lock is not applied.
  Roles(box, IMarloObjectProperties::TransformGlobalConstraint, false, true);
  ASSERT_TRUE(CoreContext().IkChains().IsJointInChains(box));
  EXPECT_TRUE(XformsNear(Tr(1, 2, 3), Evaluate(box, 0)));
  // The same settings without the goal role lock x and y.
  Roles(box, 0, false, true);
  ASSERT_FALSE(CoreContext().IkChains().IsJointInChains(box));
  EXPECT_TRUE(XformsNear(Tr(0, 0, 3), Evaluate(box, 0)));
}

}  // namespace
