/*
 * Checks the life of the host's main window: it exists while the host runs, goes away on shutdown
 * or when closed, and is made anew on the next start. A frame created before startup is taken over
 * by the host and destroyed with it.
 */
#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

class MainFrame : public ::testing::Test {
 protected:
  orvex::testing::OrvexHostFixture host;
};

HWND g_frame = nullptr;
HHOOK g_hook = nullptr;

// What a plug-in does while it renders: keeps the frame disabled whoever
// enables it.
LRESULT CALLBACK KeepFrameDisabled(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  // The hook runs for messages sent to the thread's windows. Disabling the frame here sends
  // another WM_ENABLE, this time with a zero wParam, so the wParam test is what stops the
  // recursion.
  if (code == HC_ACTION && sent->message == WM_ENABLE && sent->wParam && sent->hwnd == g_frame)
    EnableWindow(g_frame, FALSE);
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

TEST_F(MainFrame, IsAWindowOfTheTableWhileTheHostRuns) {
  COrvexApp& app = OrvexApp();
  const HWND frame = app.MainWnd();
  ASSERT_TRUE(IsWindow(frame));
  EXPECT_EQ(frame, FindWindowW(nullptr, L"Orvex"));
  EXPECT_TRUE(IsWindowVisible(frame));
  EXPECT_TRUE(IsWindowEnabled(frame));

  g_frame = frame;
  g_hook = SetWindowsHookExW(WH_CALLWNDPROC, KeepFrameDisabled, nullptr, GetCurrentThreadId());
  ASSERT_NE(nullptr, g_hook);
  // Disabled first so that the next call really changes the state and sends WM_ENABLE to the hook.
  EnableWindow(frame, FALSE);
  EnableWindow(frame, TRUE);
  EXPECT_FALSE(IsWindowEnabled(frame));
  ASSERT_TRUE(UnhookWindowsHookEx(g_hook));
  EnableWindow(frame, TRUE);
  EXPECT_TRUE(IsWindowEnabled(frame));

  // Each run of the host has a frame of its own.
  app.Shutdown();
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(nullptr, app.MainWnd());
  ASSERT_TRUE(app.Startup());
  EXPECT_TRUE(IsWindow(app.MainWnd()));
  EXPECT_NE(frame, app.MainWnd());
}

TEST_F(MainFrame, ClosingTheFrameFromOutsideLeavesTheHostWithoutOne) {
  COrvexApp& app = OrvexApp();
  const HWND frame = app.MainWnd();
  SendMessageW(frame, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(nullptr, app.MainWnd());
}

TEST(MainFrameBeforeStartup, IsTheOneTheHostKeeps) {
  COrvexApp& app = OrvexApp();
  ASSERT_EQ(nullptr, app.MainWnd());
  ASSERT_TRUE(app.CreateMainFrame());
  const HWND frame = app.MainWnd();
  EXPECT_TRUE(IsWindow(frame));
  // A second call keeps it too.
  ASSERT_TRUE(app.CreateMainFrame());
  EXPECT_EQ(frame, app.MainWnd());
  {
    // The inner block ends the fixture before the last checks, which expect the frame to be gone
    // with the host.
    orvex::testing::OrvexHostFixture host;
    EXPECT_EQ(frame, app.MainWnd());
  }
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(nullptr, app.MainWnd());
}

}  // namespace
