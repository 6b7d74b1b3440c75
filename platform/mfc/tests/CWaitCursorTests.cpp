// The wait cursor shows while any CWaitCursor lives, whatever order they end
// in, and the cursor from before comes back after the last.

#include <afx.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CWaitCursor, ShowsWhileAnyLivesAndGivesTheFormerCursorBack) {
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  SetCursor(arrow);
  ASSERT_EQ(0, CWaitCursor::AliveCount());
  ASSERT_FALSE(CWaitCursor::WaitCursorShows());

  auto outer = std::make_unique<CWaitCursor>();
  EXPECT_EQ(1, CWaitCursor::AliveCount());
  EXPECT_TRUE(CWaitCursor::WaitCursorShows());
  {
    CWaitCursor inner;
    EXPECT_EQ(2, CWaitCursor::AliveCount());
    // Something else sets the cursor; Restore shows the wait cursor again.
    SetCursor(arrow);
    EXPECT_FALSE(CWaitCursor::WaitCursorShows());
    inner.Restore();
    EXPECT_TRUE(CWaitCursor::WaitCursorShows());
    // The first one ends before the second: the wait cursor stays.
    outer.reset();
    EXPECT_EQ(1, CWaitCursor::AliveCount());
    EXPECT_TRUE(CWaitCursor::WaitCursorShows());
  }
  EXPECT_EQ(0, CWaitCursor::AliveCount());
  EXPECT_EQ(arrow, GetCursor());
}

}  // namespace
