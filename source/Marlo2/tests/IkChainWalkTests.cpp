// The exported walk over the IK chains: a rebuild made while it runs (an edit
// that marks the model dirty between two steps) leaves the cursor counting
// on into the rebuilt chains instead of starting the walk over.

#include <gtest/gtest.h>

#include <vector>

#include "IMarloIkChain.h"
#include "IMarloIkChains.h"
#include "IMarloIkJoint.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "MotionFixture.h"
#include "base/CMarloCoreContext.h"
#include "motion/CIKCache.h"
#include "motion/CMarloIkChains.h"

namespace {

using namespace marlo_motion_testing;
using Marlo2SDK::IMarloIkChain;
using Marlo2SDK::IMarloObjectProperties;

// Helpers public: the table's edits use them.
class IkChainWalkTest : public MotionTest {
 public:
  void SetUp() override {
    MotionTest::SetUp();
    // The context outlives each test's document.
    CoreContext().MarkEntityCacheDirty();
    Chains().SetDirty();
    ResetIkSolutionCache();
    // Three goal objects without animated parents: three one-joint chains,
    // in the order they were made.
    for (int i = 0; i < 3; ++i) goals.push_back(Goal(BoxAt(3.0 * i, 0, 0), true));
    ASSERT_EQ(3, Chains().ChainCount());
  }
  void TearDown() override {
    ResetIkSolutionCache();
    Chains().SetDirty();
    MotionTest::TearDown();
  }

  static CMarloIkChains& Chains() { return CoreContext().IkChains(); }
  static Marlo2SDK::IMarloIkChains& Exported() { return Chains(); }

  GUID Goal(const GUID& id, bool on) {
    Settings(id, [&](IMarloObjectProperties& p) {
      p.SetTransformType(on ? IMarloObjectProperties::TransformGlobalConstraint
                            : IMarloObjectProperties::TransformKeyframed);
    });
    Edit(id, [&](Marlo2SDK::CMarloSmartObject& h) {
      h.ObjectConstraints()->SetGlobalConstraintEnabled(on);
    });
    return id;
  }
  // The goal's index, -1 for none, -2 for an object that is no goal here.
  int IndexOf(IMarloIkChain* chain) const {
    if (chain == nullptr) return -1;
    const GUID root = chain->RootJoint()->EntityId();
    for (std::size_t i = 0; i < goals.size(); ++i) {
      if (goals[i] == root) return static_cast<int>(i);
    }
    return -2;
  }

  std::vector<GUID> goals;
};

TEST_F(IkChainWalkTest, ARebuildBetweenTwoStepsLeavesTheCursorCounting) {
  const struct {
    const char* name;
    // Run between the second step and the third.
    void (*edit)(IkChainWalkTest&);
    // The chain the third step gives (-1: none).
    int third;
  } kCases[] = {
      {"marked dirty, the same chains", [](IkChainWalkTest&) { Chains().SetDirty(); }, 2},
      // The last goal leaves: the rebuilt list has no third chain.
      {"the last chain gone",
       [](IkChainWalkTest& t) { t.Goal(t.goals[2], false); }, -1},
      // The first goal leaves: the third place is past the end as well, and
      // the chain that moved up to second place is not visited again.
      {"the first chain gone",
       [](IkChainWalkTest& t) { t.Goal(t.goals[0], false); }, -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const GUID& goal : goals) Goal(goal, true);
    ASSERT_EQ(3, Chains().ChainCount());
    EXPECT_EQ(0, IndexOf(Exported().FirstChain()));
    EXPECT_EQ(1, IndexOf(Exported().NextChain()));
    c.edit(*this);
    ASSERT_TRUE(Chains().IsDirty());
    EXPECT_EQ(c.third, IndexOf(Exported().NextChain()));
    EXPECT_FALSE(Chains().IsDirty());
    EXPECT_EQ(nullptr, Exported().NextChain());
  }
}

// A walk whose every step marks the model dirty (as an edit made by the solve
// of each chain does) visits each chain once and ends.
TEST_F(IkChainWalkTest, AWalkThatDirtiesTheModelAtEachStepEnds) {
  std::vector<int> visited;
  for (IMarloIkChain* chain = Exported().FirstChain(); chain != nullptr && visited.size() < 10;
       chain = Exported().NextChain()) {
    visited.push_back(IndexOf(chain));
    Chains().SetDirty();
  }
  EXPECT_EQ((std::vector<int>{0, 1, 2}), visited);
  // A new walk starts at the first chain.
  EXPECT_EQ(0, IndexOf(Exported().FirstChain()));
}

}  // namespace
