#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <gtest/gtest.h>

namespace {

class AppTest : public ::testing::Test {
 protected:
  orvex::testing::OrvexHostFixture host;
};

// The host answers version 5; a test makes it the older version 4 to see what
// plug-ins do there, and a restart makes it 5 again.
TEST_F(AppTest, ExeVersionIsFiveUntilATestAsksForFour) {
  COrvexApp& app = OrvexApp();
  EXPECT_EQ(app.ExeVersion(), 5);
  EXPECT_TRUE(app.SetExeVersion(4));
  EXPECT_EQ(app.ExeVersion(), 4);
  for (const int other : {0, 3, 6, -5}) {
    EXPECT_FALSE(app.SetExeVersion(other)) << other;
    EXPECT_EQ(app.ExeVersion(), 4) << other;
  }
  app.Shutdown();
  ASSERT_TRUE(app.Startup());
  EXPECT_EQ(app.ExeVersion(), 5);
}

}  // namespace
