#include <COrvexUiDockBarManager.h>
#include <gtest/gtest.h>

namespace {

constexpr GUID kBarA = {0x1, 0x2, 0x3, {1, 0, 0, 0, 0, 0, 0, 0}};
constexpr GUID kBarB = {0x1, 0x2, 0x3, {2, 0, 0, 0, 0, 0, 0, 0}};
constexpr GUID kTab1 = {0x4, 0x5, 0x6, {1, 0, 0, 0, 0, 0, 0, 0}};
constexpr GUID kTab2 = {0x4, 0x5, 0x6, {2, 0, 0, 0, 0, 0, 0, 0}};

class DockBarTest : public ::testing::Test {
 protected:
  void TearDown() override { manager_.Clear(); }
  COrvexUiDockBarManager manager_;
};

TEST_F(DockBarTest, BarsAreFoundByIdAndShownOrHidden) {
  EXPECT_EQ(manager_.FindDockBar(kBarA), nullptr);
  ASSERT_TRUE(manager_.CreateDockBar(kBarA, L"A"));
  EXPECT_FALSE(manager_.CreateDockBar(kBarA, L"again"));
  EXPECT_FALSE(manager_.CreateDockBar(GUID(), L"nil"));
  const COrvexDockBar* bar = manager_.FindDockBar(kBarA);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->DockBarName(), L"A");
  // New bars start hidden.
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_TRUE(manager_.ShowDockBar(kBarA, true));
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_FALSE(manager_.ShowDockBar(kBarB, true));
  EXPECT_TRUE(manager_.DestroyDockBar(kBarA));
  EXPECT_EQ(manager_.FindDockBar(kBarA), nullptr);
  EXPECT_FALSE(manager_.DestroyDockBar(kBarA));
}

TEST_F(DockBarTest, VisibilityAsThePlugInsAskAndSetIt) {
  ASSERT_TRUE(manager_.CreateDockBar(kBarA, L"A"));
  EXPECT_FALSE(manager_.IsDockBarVisible(kBarA));
  // A delayed show is done at once.
  EXPECT_TRUE(manager_.ShowDockBar(kBarA, true, true));
  EXPECT_TRUE(manager_.IsDockBarVisible(kBarA));
  EXPECT_TRUE(manager_.ShowDockBar(kBarA, false, false));
  EXPECT_FALSE(manager_.IsDockBarVisible(kBarA));
  // An unknown bar is not visible and cannot be shown.
  EXPECT_FALSE(manager_.ShowDockBar(kBarB, true, false));
  EXPECT_FALSE(manager_.IsDockBarVisible(kBarB));
  EXPECT_FALSE(manager_.IsDockBarVisible(GUID()));
}

TEST_F(DockBarTest, APageShowsWhenItsBarIsVisibleAndShowsIt) {
  ASSERT_TRUE(manager_.CreateDockBar(kBarA, L"Tabs"));
  ASSERT_TRUE(manager_.CreateDockBar(kBarB, L"Other"));
  ASSERT_TRUE(manager_.AddTab(kBarA, kTab1));
  ASSERT_TRUE(manager_.AddTab(kBarA, kTab2));
  // One page belongs to one bar.
  EXPECT_FALSE(manager_.AddTab(kBarB, kTab1));
  EXPECT_FALSE(manager_.AddTab(GUID(), kTab1));

  EXPECT_FALSE(manager_.IsTabVisible(kTab1));  // the bar is hidden
  manager_.ShowDockBar(kBarA, true);
  EXPECT_TRUE(manager_.IsTabVisible(kTab1));  // the first page added shows
  EXPECT_FALSE(manager_.IsTabVisible(kTab2));
  EXPECT_TRUE(manager_.SelectTab(kTab2));
  EXPECT_FALSE(manager_.IsTabVisible(kTab1));
  EXPECT_TRUE(manager_.IsTabVisible(kTab2));

  EXPECT_TRUE(manager_.RemoveTab(kTab2));
  EXPECT_TRUE(manager_.IsTabVisible(kTab1));
  EXPECT_FALSE(manager_.IsTabVisible(kTab2));
  EXPECT_FALSE(manager_.SelectTab(kTab2));
  // Destroying the bar takes its pages along.
  manager_.DestroyDockBar(kBarA);
  EXPECT_FALSE(manager_.IsTabVisible(kTab1));
  EXPECT_TRUE(manager_.AddTab(kBarB, kTab1));
}

}  // namespace
