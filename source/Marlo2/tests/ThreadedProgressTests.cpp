#include <afx.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>

#include "ScopedTempFolder.h"
#include "shell/CThreadedProgress.h"

namespace {

constexpr int kText = CThreadedProgressDlg::IDC_PROGRESS_TEXT;
constexpr int kBar = CThreadedProgressDlg::IDC_PROGRESS_BAR;

// Waits for what another thread brings about; false when it never comes.
// Bounded by a number of looks, never by a measured time.
template <class Condition>
bool Eventually(Condition condition) {
  for (int look = 0; look < 1500; ++look) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

HWND ProgressWindow() { return ::FindWindowW(nullptr, L"Progress"); }

std::wstring TextOf(HWND hwnd) {
  wchar_t text[256] = {};
  ::GetWindowTextW(hwnd, text, 256);
  return text;
}

std::size_t ThreadCount() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}

// How far the bar's fill reaches in the dialog's picture: one past the last
// column of the highlight colour on the bar's middle row, 0 for none.
int FillReach(HWND dialog) {
  orvex::testing::ScopedTempFolder folder("progress");
  const std::wstring path = folder.Wide("progress.png");
  if (!orvex::CaptureWindowToPng(dialog, path)) return -1;
  auto picture = static_cast<HBITMAP>(
      ::LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (picture == nullptr) return -1;
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, picture);
  HWND bar = ::GetDlgItem(dialog, kBar);
  RECT window, client;
  ::GetWindowRect(dialog, &window);
  ::GetClientRect(bar, &client);
  POINT origin{0, client.bottom / 2};
  ::ClientToScreen(bar, &origin);
  int reach = 0;
  for (int x = 0; x < client.right; ++x)
    if (::GetPixel(dc, origin.x + x - window.left, origin.y - window.top) ==
        ::GetSysColor(COLOR_HIGHLIGHT))
      reach = x + 1;
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(picture);
  return reach;
}

// Whether the picture shows the bar filled to the fraction: nothing for 0,
// else to within one of the classic bar's blocks (narrower than its height).
bool ShowsFill(HWND dialog, double fraction) {
  RECT client;
  ::GetClientRect(::GetDlgItem(dialog, kBar), &client);
  const int reach = FillReach(dialog);
  if (fraction <= 0.0) return reach == 0;
  const int inner = client.right - 2;
  const int expected = 1 + static_cast<int>(inner * fraction);
  return reach > 0 && std::abs(reach - expected) <= client.bottom;
}

class ThreadedProgress : public ::testing::Test {
 protected:
  void SetUp() override { orvex::input::ResetInput(); }
  void TearDown() override { orvex::input::ResetInput(); }

  // The dialog of a started handle, once its thread shows it.
  static HWND OpenedDialog() {
    HWND dialog = nullptr;
    Eventually([&] {
      dialog = ProgressWindow();
      return dialog != nullptr && ::IsWindowVisible(dialog);
    });
    return dialog;
  }

  // The dialog's thread has ended: it deleted itself with the dialog, its
  // queue is gone, and so is the thread itself (a thread id is its task id).
  static bool Ended(HWND dialog, DWORD thread) {
    const std::filesystem::path task = "/proc/self/task/" + std::to_string(thread);
    return Eventually([&] { return !::IsWindow(dialog); }) &&
           Eventually([&] { return !::PostThreadMessageW(thread, WM_NULL, 0, 0); }) &&
           Eventually([&] { return !std::filesystem::exists(task); });
  }
};

TEST_F(ThreadedProgress, TheDialogRunsOnAThreadOfItsOwnUntilTheHandleGoes) {
  HWND dialog = nullptr;
  DWORD thread = 0;
  {
    CThreadedProgress progress;
    EXPECT_FALSE(progress.IsCancelled());
    progress.SetText(L"Rendering frame 3 of 12");
    progress.SetProgress(0.25);
    dialog = OpenedDialog();
    ASSERT_NE(dialog, nullptr);
    thread = ::GetWindowThreadProcessId(dialog, nullptr);
    EXPECT_NE(thread, ::GetCurrentThreadId());
    EXPECT_TRUE(Eventually([&] { return TextOf(::GetDlgItem(dialog, kText)) == L"Rendering frame 3 of 12"; }));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDCANCEL)));
    // The caller's thread stays free while the dialog's thread shows each
    // value it hands over; fractions beyond the ends show an empty or full bar.
    EXPECT_TRUE(Eventually([&] { return ShowsFill(dialog, 0.25); }));
    progress.SetProgress(1.7);
    EXPECT_TRUE(Eventually([&] { return ShowsFill(dialog, 1.0); }));
    progress.SetProgress(-0.5);
    EXPECT_TRUE(Eventually([&] { return ShowsFill(dialog, 0.0); }));
    progress.SetText(L"Encoding the video");
    EXPECT_TRUE(Eventually([&] { return TextOf(::GetDlgItem(dialog, kText)) == L"Encoding the video"; }));
    EXPECT_TRUE(::IsWindow(dialog));
  }
  EXPECT_TRUE(Ended(dialog, thread));
}

TEST_F(ThreadedProgress, CancelPressedByThePersonIsReportedToTheCaller) {
  // The caller's own window is active and has the focus, as a main window
  // would while its work runs; it stays clear of the dialog.
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), L"Main", WS_POPUP | WS_VISIBLE, 1600, 20,
                            200, 100, nullptr, nullptr));
  main.SetFocus();
  ASSERT_EQ(::GetActiveWindow(), main.GetSafeHwnd());
  HWND dialog = nullptr;
  DWORD thread = 0;
  {
    CThreadedProgress progress;
    progress.SetProgress(0.1);
    dialog = OpenedDialog();
    ASSERT_NE(dialog, nullptr);
    thread = ::GetWindowThreadProcessId(dialog, nullptr);
    HWND cancel = ::GetDlgItem(dialog, IDCANCEL);
    ASSERT_TRUE(::IsWindowVisible(cancel));
    EXPECT_FALSE(progress.IsCancelled());
    orvex::input::Click(orvex::input::CentreOf(cancel));
    EXPECT_TRUE(Eventually([&] { return progress.IsCancelled(); }));
    // The dialog's own answer to Cancel stays: it hides.
    EXPECT_TRUE(Eventually([&] { return !::IsWindowVisible(dialog); }));
    // The click belonged to the dialog's thread: the caller's thread keeps
    // its active window and focus.
    EXPECT_EQ(::GetActiveWindow(), main.GetSafeHwnd());
    EXPECT_EQ(::GetFocus(), main.GetSafeHwnd());
  }
  EXPECT_TRUE(Ended(dialog, thread));
  main.DestroyWindow();
}

TEST_F(ThreadedProgress, TheCancelButtonIsHiddenWhenTheCallerAsksBeforeTheStart) {
  HWND dialog = nullptr;
  DWORD thread = 0;
  {
    CThreadedProgress progress;
    progress.SetShowCancelButton(false);
    EXPECT_TRUE(progress.Start());
    EXPECT_FALSE(progress.Start());
    dialog = OpenedDialog();
    ASSERT_NE(dialog, nullptr);
    thread = ::GetWindowThreadProcessId(dialog, nullptr);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, IDCANCEL)));
  }
  EXPECT_TRUE(Ended(dialog, thread));
}

TEST_F(ThreadedProgress, AHandleNeverUsedStartsNothing) {
  const std::size_t threads = ThreadCount();
  int client = 0;
  {
    CThreadedProgress progress(&client);
    progress.SetShowCancelButton(false);
    EXPECT_FALSE(progress.IsCancelled());
  }
  EXPECT_EQ(ThreadCount(), threads);
  EXPECT_EQ(ProgressWindow(), nullptr);
}

// The values' way to the bar, on this thread: the thread object is not
// started, so its dialog opens here and its controls can be asked.
TEST_F(ThreadedProgress, TheBarShowsTheHandedFractionInThousandths) {
  CThreadedProgressThread thread;
  ASSERT_TRUE(thread.InitInstance());
  HWND dialog = ProgressWindow();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(::IsWindowVisible(dialog));
  HWND bar = ::GetDlgItem(dialog, kBar);
  PBRANGE range{};
  ::SendMessageW(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(range.iHigh, 1000);
  const struct {
    double fraction;
    LRESULT position;
  } cases[] = {
      {0.4996, 500}, {0.4994, 499}, {1.7, 1000}, {0.25, 250},
      {-0.5, 0},     {0.9, 900},    {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    thread.SetProgress(c.fraction);
    thread.ShowPending();
    EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), c.position) << c.fraction;
  }
}

TEST_F(ThreadedProgress, WhatIsShownBeforeTheWindowExistsAppearsWhenItOpens) {
  CThreadedProgressDlg dialog;
  dialog.ShowText(L"Saving R&D frames");
  dialog.ShowProgress(0.4996);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(TextOf(::GetDlgItem(dialog, kText)), L"Saving R&D frames");
  EXPECT_EQ(::SendDlgItemMessageW(dialog, kBar, PBM_GETPOS, 0, 0), 500);
  // Once it exists, the window shows each value at once.
  dialog.ShowText(L"Done");
  dialog.ShowProgress(1.0);
  EXPECT_EQ(TextOf(::GetDlgItem(dialog, kText)), L"Done");
  EXPECT_EQ(::SendDlgItemMessageW(dialog, kBar, PBM_GETPOS, 0, 0), 1000);
  EXPECT_FALSE(dialog.IsCancelled());
}

}  // namespace
