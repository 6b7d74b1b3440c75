// The core context: the sleep switch, and the members made once on first
// use. The context is process-wide, so every test puts back what it changes.

#include <gtest/gtest.h>

#include <OrvexHostFixture.h>
#include <OrvexSdk.h>

#include "CMarloEventSink.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/MarloDocumentState.h"

namespace {

class SleepCountingSink : public Marlo2SDK::CMarloEventSinkBase {
 public:
  void OnMarloWakeUp() override { ++wakeUps; }
  void OnMarloSleep() override { ++sleeps; }

  int wakeUps = 0;
  int sleeps = 0;
};

class CoreContextSleepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_wasSleeping = CoreContext().IsSleeping();
    CoreContext().EventMachine().AddSink(&m_sink);
  }
  void TearDown() override {
    CoreContext().EventMachine().RemoveSink(&m_sink);
    CoreContext().SetSleeping(m_wasSleeping);
  }

  orvex::testing::OrvexHostFixture m_host;
  SleepCountingSink m_sink;
  bool m_wasSleeping = true;
};

TEST_F(CoreContextSleepTest, OnlyAChangeOfStateRaisesAnEventAndRedraws) {
  CoreContext().SetSleeping(true);
  const int redraws = m_host.Doc().DeferredRedrawCount();
  const int wakeUps = m_sink.wakeUps;
  const int sleeps = m_sink.sleeps;

  // Each step: the request, then the totals since the start.
  const struct {
    bool sleep;
    int wakeUps;
    int sleeps;
    int redraws;
  } steps[] = {
      {true, 0, 0, 0},   // asleep already
      {false, 1, 0, 1},  // wakes
      {false, 1, 0, 1},  // awake already
      {true, 1, 1, 2},   // goes to sleep
  };
  int step = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(step++);
    CoreContext().SetSleeping(s.sleep);
    EXPECT_EQ(s.sleep, CoreContext().IsSleeping());
    EXPECT_EQ(s.wakeUps, m_sink.wakeUps - wakeUps);
    EXPECT_EQ(s.sleeps, m_sink.sleeps - sleeps);
    EXPECT_EQ(s.redraws, m_host.Doc().DeferredRedrawCount() - redraws);
  }
}

TEST(CoreContext, MembersAreMadeOnceAndKept) {
  orvex::testing::OrvexHostFixture host;
  CMarloCoreContext& context = CoreContext();
  EXPECT_EQ(&context, &CoreContext());
  EXPECT_EQ(&context.DocumentDataLocation(), &context.DocumentDataLocation());
  EXPECT_EQ(context.DocumentDataLocation().Data(), context.DocumentDataLocation().Data());
  EXPECT_EQ(&context.EventMachine(), &context.EventMachine());
  EXPECT_TRUE(context.EventMachine().IsEnabled());
  // The core's string tables are the context's.
  EXPECT_EQ(&context.StringTables(), &LocalizedStrings());
  EXPECT_TRUE(LocalizedStrings().IsLoaded());
}

TEST(CoreContext, LiveDocumentDataStartsWithOneSetThatIsCurrent) {
  orvex::testing::OrvexHostFixture host;
  CMarloDocumentUserData& data = *CoreContext().DocumentDataLocation().Data();
  const CZVK_XMLNode* animations = data.Root().NodeAtPath(L"marlo_document_data/animations", false);
  ASSERT_NE(nullptr, animations);
  EXPECT_EQ(1, animations->ChildCount());
  EXPECT_NE(GUID(), data.CurrentAnimationId());
  EXPECT_EQ(animations->GetFirstChild(), data.FindAnimationNode(data.CurrentAnimationId()));
  // What the entity data asks of the document is read from it.
  EXPECT_EQ(data.CurrentAnimationId(), MarloActiveAnimationId());
  const bool animateMode = data.AnimateMode();
  data.SetAnimateMode(!animateMode);
  EXPECT_EQ(!animateMode, MarloAnimateMode());
  data.SetAnimateMode(animateMode);
}

}  // namespace
