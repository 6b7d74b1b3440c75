// The initialised UI on an X display of the case's own: the main window with
// a view and the timeline bar shows what its picture shows, a modal dialog
// too, and the person's clicks and keys through the server do what the same
// input injected does.

#include <afx.h>
#include <gdiplus.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <XG_3dPoint.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <win32/Display.h>
#include <win32/InputEvents.h>
#include <win32/Messages.h>
#include <win32/UserInput.h>
#include <win32/WindowCapture.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"
#include "ScopedTempFolder.h"
#include "TimelineTestSupport.h"
#include "UiManagerFixture.h"
#include "XvfbServer.h"
#include "commands/CMarloRenderAnimationCmd.h"
#include "shell/CMarloUI.h"
#include "timeline/CMarloTimelineCtrl.h"
#include "timeline/CMarloTimelineDlg.h"

namespace {

constexpr UINT kTicksEdit = 1037;

// Serves messages (and so the display) until the condition holds or a
// generous time passed.
bool ServeUntil(const std::function<bool()>& done, int milliseconds = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    orvex::PumpPendingMessages();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

// Whether the server shows the window as its picture shows it.
::testing::AssertionResult ShowsItsPicture(const orvex::testing::XvfbServer& server, HWND hwnd) {
  orvex::testing::ScopedTempFolder folder("onscreen");
  const std::filesystem::path file = folder.Path() / "picture.png";
  if (!orvex::CaptureWindowToPng(hwnd, file.wstring()))
    return ::testing::AssertionFailure() << "no picture";
  orvex::FlushDisplay();
  cairo_surface_t* image = cairo_image_surface_create_from_png(file.string().c_str());
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  // The part of the window on the screen, as the screen shows it (a window
  // may reach past the screen's edge).
  RECT placed;
  GetWindowRect(hwnd, &placed);
  const int left = std::max<int>(0, -placed.left), top = std::max<int>(0, -placed.top);
  const int shownWidth = width - left, shownHeight = height - top;
  const std::vector<std::uint32_t> shown =
      server.RootPixels(placed.left + left, placed.top + top, shownWidth, shownHeight);
  int differing = 0;
  for (int y = 0; y < shownHeight && !shown.empty(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + (y + top) * stride);
    for (int x = 0; x < shownWidth; ++x)
      differing += (row[x + left] & 0xFFFFFF) != shown[y * shownWidth + x];
  }
  cairo_surface_destroy(image);
  if (shown.empty()) return ::testing::AssertionFailure() << "the server shows nothing";
  if (differing != 0) return ::testing::AssertionFailure() << differing << " pixels differ";
  return ::testing::AssertionSuccess();
}

class OnScreenTimeline : private marloui_testing::GdiplusSession,
                         public marloui_testing::UiManagerTest {
 protected:
  void SetUp() override {
    if (!m_server.Start()) GTEST_SKIP() << "no Xvfb";
    window = MarloUI().TimelineDlg();
    ASSERT_NE(nullptr, window);
    std::string why;
    ASSERT_TRUE(orvex::OpenDisplay(m_server.Name(), &why)) << why;
    orvex::input::ResetInput();
    SetDocumentTick(0);
    host.AddBox(XG_3dPoint(-10, -10, 0), XG_3dPoint(10, 10, 20));
    // The view shows once the host redraws.
    host.Doc().Redraw();
    ASSERT_TRUE(ServeUntil([] { return orvex::DisplayWindowOf(OrvexApp().MainWnd()) != 0; }));
    SetForegroundWindow(OrvexApp().MainWnd());
  }
  void TearDown() override {
    orvex::CloseDisplay();
    orvex::input::ResetInput();
  }

  static void SetDocumentTick(int tick) {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetCurrentTick(tick);
  }
  static int DocumentTick() {
    Marlo2SDK::CMarloDocument document;
    return document.DocumentProperties()->CurrentTick();
  }
  // Lets the double-click time pass, so the next press is a press of its own.
  static void AfterDoubleClickTime() {
    ServeUntil([] { return false; }, static_cast<int>(GetDoubleClickTime()) + 50);
  }

  orvex::testing::XvfbServer m_server;
  CMarloTimelineDlg* window = nullptr;
  // Makes the command known to the host.
  CMarloRenderAnimationCmd renderCommand;
};

TEST_F(OnScreenTimeline, TheMainWindowWithItsViewAndTheTimelineShowsItsPicture) {
  EXPECT_TRUE(ShowsItsPicture(m_server, OrvexApp().MainWnd()));
  // For a person to look at: the whole X screen, as the server shows it.
  const std::vector<std::uint32_t> screen = m_server.RootPixels(0, 0, 1600, 900);
  ASSERT_EQ(screen.size(), 1600u * 900u);
  cairo_surface_t* picture = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(screen.data())),
      CAIRO_FORMAT_RGB24, 1600, 900, 1600 * 4);
  std::filesystem::create_directories(MARLOUI_LOOK_DIR);
  const std::string look = std::string(MARLOUI_LOOK_DIR) + "/on-screen.png";
  EXPECT_EQ(cairo_surface_write_to_png(picture, look.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(picture);
  std::printf("The X screen: %s\n", look.c_str());

  // A modal dialog, compared while it waits for its answer: a timer of the
  // thread looks during the pause the first answer gives.
  // The statics are set afresh for each run: a second run in the process
  // has a server of its own.
  static const orvex::testing::XvfbServer* server = nullptr;
  static bool looked = false, same = false;
  static std::string why;
  server = &m_server;
  looked = same = false;
  why.clear();
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = GetActiveWindow();
    if (looked || dialog == nullptr || dialog == OrvexApp().MainWnd() ||
        orvex::DisplayWindowOf(dialog) == 0)
      return;
    looked = true;
    const ::testing::AssertionResult result = ShowsItsPicture(*server, dialog);
    same = static_cast<bool>(result);
    why = result.message();
  });
  orvex::QueueUserTextAnswer(L"<pause 1500>");
  OrvexApp().RunScriptEx(L"_MarloRenderAnimation", 0);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(looked);
  EXPECT_TRUE(same) << why;
}

TEST_F(OnScreenTimeline, TheSliderDraggedThroughTheServerSetsTheTickTheInjectedDragSets) {
  HWND timeline = window->TimelineCtrl()->GetSafeHwnd();
  RECT client;
  GetClientRect(timeline, &client);
  // The slider stands at tick 0 at the track's left end; it is dragged to
  // two fifths of the way: a press, a move, a release, each with the time a
  // hand takes (the slider follows the mouse smoothly).
  const POINT from = orvex::input::OnWindow(timeline, 62, 10);
  const POINT to = orvex::input::OnWindow(timeline, client.right * 2 / 5, 10);
  auto pause = [] { ServeUntil([] { return false; }, 300); };
  orvex::input::MoveMouse(from);
  orvex::input::PressMouse(orvex::input::MouseButton::Left, from);
  pause();
  orvex::input::MoveMouse(to);
  pause();
  orvex::input::ReleaseMouse(orvex::input::MouseButton::Left, to);
  pause();
  const int injected = DocumentTick();
  ASSERT_NE(injected, 0);

  // Back at 0, the slider too.
  SetDocumentTick(0);
  window->TimelineCtrl()->SetCurrentTick(0, false);
  AfterDoubleClickTime();
  ASSERT_TRUE(m_server.Xdotool(
      {"mousemove", std::to_string(from.x), std::to_string(from.y), "mousedown", "1"}));
  pause();
  ASSERT_TRUE(m_server.Xdotool({"mousemove", std::to_string(to.x), std::to_string(to.y)}));
  pause();
  ASSERT_TRUE(m_server.Xdotool({"mouseup", "1"}));
  EXPECT_TRUE(ServeUntil([&] { return DocumentTick() == injected; }))
      << injected << " " << DocumentTick();
}

TEST_F(OnScreenTimeline, ANumberTypedIntoTheTicksEditAndEnterApplies) {
  HWND edit = window->GetDlgItem(kTicksEdit)->GetSafeHwnd();
  const POINT point = orvex::input::OnWindow(edit, 10, 6);
  auto shownTicks = [this] {
    double start = 0, end = 0;
    window->GetDisplayRange(start, end);
    return static_cast<int>(end - start + 1.5);
  };
  ASSERT_NE(shownTicks(), 40);
  // The person clicks into the edit, wipes the number, types 40 and Enter.
  ASSERT_TRUE(m_server.Xdotool(
      {"mousemove", std::to_string(point.x), std::to_string(point.y), "click", "1"}));
  // The number edit types into an edit of its own.
  ASSERT_TRUE(ServeUntil([&] { return GetFocus() == edit || IsChild(edit, GetFocus()); }));
  ASSERT_TRUE(m_server.Xdotool({"key", "--delay", "20", "End", "BackSpace", "BackSpace",
                                "BackSpace", "BackSpace", "BackSpace"}));
  ASSERT_TRUE(m_server.Xdotool({"type", "--delay", "20", "40"}));
  ASSERT_TRUE(m_server.Xdotool({"key", "Return"}));
  EXPECT_TRUE(ServeUntil([&] { return shownTicks() == 40; })) << shownTicks();
}

}  // namespace
