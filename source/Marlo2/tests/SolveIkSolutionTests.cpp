// The document's IK solve: the announcement of the chains to pre-calculate,
// the walk over the chains, and what follows a cancel by Escape (the
// question whether to switch IK off, and the neutral pose).

#include <gtest/gtest.h>

#include <win32/Input.h>
#include <win32/UserInput.h>
#include <windows.h>

#include <string>

#include "CZVKString.h"
#include "IMarloAnimationProperties.h"
#include "IkSceneFixture.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloDocumentWrapper.h"

namespace {

using namespace marlo_ik_testing;

class SolveIkSolutionTest : public IkSceneTest {
 protected:
  void SetUp() override {
    IkSceneTest::SetUp();
    orvex::ResetUserInput();
    orvex::ReleaseAllKeys();
    // Two one-joint arms side by side, each with a target in reach.
    for (int arm = 0; arm < 2; ++arm) {
      const double x = 5.0 * arm;
      joints[arm] = Joint(0, GUID(), kAxisX, x);
      tips[arm] = Goal(1, joints[arm], Target(1.0, 0.0, x), 7, 0, 0, x);
    }
    Document([](IMarloDocumentProperties& d) {
      d.SetIkEnabled(true);
      d.SetPrecalculateIk(true);
      d.AnimationProperties()->SetStartTick(0);
      d.AnimationProperties()->SetStopTick(2);
      d.SetIkPrecalcSamples(3);
    });
    Chains().SetDirty();
    ASSERT_EQ(2, Chains().ChainCount());
    // The arm whose chain the walk takes first.
    first = Chains().Chain(0)->Root()->ObjectId() == joints[0] ? 0 : 1;
  }
  void TearDown() override {
    orvex::ReleaseAllKeys();
    orvex::ResetUserInput();
    IkSceneTest::TearDown();
  }
  static std::wstring Text(int id) { return LocalizedStrings().LookupString(id).AsWide(); }
  static std::wstring Announcement(int chains) {
    CZVKString text;
    text.Format(LocalizedStrings().LookupString(301).AsWide(), chains);
    return text.AsWide();
  }
  void SolveAt(double tick) {
    Marlo2SDK::CMarloDocument document;
    document.SolveIkSolution(tick);
  }

  GUID joints[2], tips[2];
  int first = 0;
};

TEST_F(SolveIkSolutionTest, AnnouncesTheChainsToPreCalculateAndSolvesThemAll) {
  for (const GUID& tip : tips) ClearGoalReached(tip);
  host.ClearPrinted();
  SolveAt(1.0);
  EXPECT_NE(std::wstring::npos, host.Printed().find(Announcement(2))) << host.Printed();
  for (int arm = 0; arm < 2; ++arm) {
    EXPECT_TRUE(GoalReached(tips[arm])) << arm;
    EXPECT_FALSE(CIKCache::Process().IsNotCached(joints[arm])) << arm;
  }

  // Both are cached now: nothing to announce.
  host.ClearPrinted();
  SolveAt(2.0);
  EXPECT_EQ(std::wstring::npos, host.Printed().find(Announcement(2)));
  EXPECT_EQ(std::wstring::npos, host.Printed().find(Announcement(1)));
}

TEST_F(SolveIkSolutionTest, SolvesNothingWithIkOffAndAnnouncesNothingWithoutPreCalculation) {
  const struct {
    const char* name;
    bool ikEnabled, precalculate;
    int samples;
    bool solved;
  } cases[] = {
      {"IK off", false, true, 3, false},
      {"pre-calculation off", true, false, 3, true},
      // A count the cache refuses: solved uncached.
      {"no samples", true, true, 0, true},
      {"too many samples", true, true, 100001, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetIkSolutionCache();
    for (const GUID& tip : tips) ClearGoalReached(tip);
    Document([&](IMarloDocumentProperties& d) {
      d.SetIkEnabled(c.ikEnabled);
      d.SetPrecalculateIk(c.precalculate);
      d.SetIkPrecalcSamples(c.samples);
    });
    host.ClearPrinted();
    SolveAt(1.0);
    EXPECT_EQ(std::wstring::npos, host.Printed().find(Announcement(2))) << host.Printed();
    for (int arm = 0; arm < 2; ++arm) {
      EXPECT_EQ(c.solved, GoalReached(tips[arm])) << arm;
      EXPECT_TRUE(CIKCache::Process().IsNotCached(joints[arm])) << arm;
    }
  }
}

// Escape is held on the real clock while the first chain pre-calculates: the
// display's worker sees it within 10 ms. The walk is long (1,000 samples) so
// that a worker thread scheduled late on a busy machine still sees it during
// the first chain; once seen, the walk stops at once.
TEST_F(SolveIkSolutionTest, ACancelStopsTheWalkAsksAndResetsEveryJoint) {
  const struct {
    const wchar_t* answer;
    bool ikStaysOn;
  } cases[] = {{L"No", true}, {L"Yes", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ikStaysOn ? "No" : "Yes");
    ResetIkSolutionCache();
    Document([](IMarloDocumentProperties& d) {
      d.SetIkEnabled(true);
      d.SetIkPrecalcSamples(1000);
    });
    SetIkRotation(joints[1 - first], 7.0);
    for (const GUID& tip : tips) ClearGoalReached(tip);
    const int undoRecords = host.Doc().UndoRecordCount();
    orvex::ResetUserInput();
    orvex::QueueUserTextAnswer(c.answer);

    {
      Marlo2SDK::CMarloDocument document;
      orvex::SetAsyncKeyDown(VK_ESCAPE, true);
      document.SolveIkSolution(1.0);
      orvex::SetAsyncKeyDown(VK_ESCAPE, false);
      if (!c.ikStaysOn) {
        CMarloDocumentWrapperRef wrapper(false);
        EXPECT_EQ(Text(305), wrapper->UndoName().AsWide());
      }
    }

    const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(orvex::UserQuestionKind::MessageBox, log[0].question.kind);
    EXPECT_EQ(Text(306), log[0].question.text);
    EXPECT_EQ(L"Marlo", log[0].question.caption);
    EXPECT_TRUE(log[0].answered);

    // The walk stopped after the first chain: the second was never solved.
    EXPECT_FALSE(GoalReached(tips[1 - first]));
    for (const GUID& joint : joints) EXPECT_EQ(0.0, IkRotation(joint).x);
    EXPECT_TRUE(CIKCache::Process().PrecalcCancelled());

    Marlo2SDK::CMarloDocument document;
    EXPECT_EQ(c.ikStaysOn, document.DocumentProperties()->IkEnabled());
    EXPECT_EQ(undoRecords + (c.ikStaysOn ? 0 : 1), host.Doc().UndoRecordCount());
  }
}

}  // namespace
