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

// The named colours start as the host's own table of distinct colours, none of
// them the dialog grey, and a restart brings an emptied list back.
TEST_F(AppTest, NamedColorsAreDistinctAndComeBackAfterARestart) {
  COrvexApp& app = OrvexApp();
  XG_SimpleArray<COrvexNamedColor>& colors = app.AppSettings().NamedColorList();
  ASSERT_GE(colors.Count(), 8);
  for (int i = 0; i < colors.Count(); ++i) {
    EXPECT_NE(colors[i].m_color, ::GetSysColor(COLOR_BTNFACE)) << i;
    for (int j = 0; j < i; ++j) EXPECT_NE(colors[i].m_color, colors[j].m_color) << i << " " << j;
  }
  const int count = colors.Count();
  colors.Empty();
  app.Shutdown();
  ASSERT_TRUE(app.Startup());
  EXPECT_EQ(app.AppSettings().NamedColorList().Count(), count);
}

}  // namespace
