// The installed product's orvex on an X display of the case's own, as a
// person at a terminal starts it or a program pipes commands to it: the
// timeline's play pop-up is a window the person clicks, so playing and
// stopping leave the terminal at its prompt and count as no failure, and
// piped commands run as they arrive while the windows show (the splash goes
// as it does at a terminal).

#include <poll.h>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "InstalledProduct.h"
#include "PngPixels.h"
#include "RunningProgram.h"
#include "ScopedTempFolder.h"
#include "XvfbServer.h"

namespace {

// Whether the condition came true within a generous time.
bool WaitUntil(const std::function<bool()>& done) {
  for (int waited = 0; waited < 30000; waited += 50) {
    if (done()) return true;
    ::poll(nullptr, 0, 50);
  }
  return done();
}

struct Shown {
  xcb_window_t window = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The top-level windows the server shows, bottom to top.
std::vector<Shown> ShownWindows(const orvex::testing::XvfbServer& server) {
  std::vector<Shown> shown;
  xcb_connection_t* conn = server.Connection();
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(conn, xcb_query_tree(conn, server.Root()), nullptr);
  if (tree == nullptr) return shown;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        conn, xcb_get_window_attributes(conn, children[i]), nullptr);
    const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!viewable) continue;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(conn, xcb_get_geometry(conn, children[i]), nullptr);
    if (geometry != nullptr) {
      shown.push_back(
          Shown{children[i], geometry->x, geometry->y, geometry->width, geometry->height});
    }
    std::free(geometry);
  }
  std::free(tree);
  return shown;
}

// The play pop-up (50 x 25, over the timeline's play button) while the
// server shows it: its place on the screen.
bool PopUpShown(const orvex::testing::XvfbServer& server, Shown& popUp) {
  for (const Shown& window : ShownWindows(server)) {
    if (window.width == 50 && window.height == 25) {
      popUp = window;
      return true;
    }
  }
  return false;
}

// How many windows show besides the main window.
std::size_t OthersShown(const orvex::testing::XvfbServer& server) {
  const xcb_window_t main = server.FindByTitle("Orvex");
  std::size_t others = 0;
  for (const Shown& window : ShownWindows(server)) others += window.window != main ? 1 : 0;
  return others;
}

::testing::AssertionResult Click(const orvex::testing::XvfbServer& server, int x, int y) {
  if (server.Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "xdotool failed";
}

// For a person to look at: the whole X screen as the server shows it, in
// build/look.
void LookAtTheScreen(const orvex::testing::XvfbServer& server, const std::string& name) {
  std::filesystem::create_directories(MARLOUI_LOOK_DIR);
  const std::filesystem::path look = std::filesystem::path(MARLOUI_LOOK_DIR) / name;
  EXPECT_TRUE(orvex::testing::WriteRgbPng(look, server.RootPixels(0, 0, 1600, 900), 1600, 900))
      << look;
  std::printf("The X screen: %s\n", look.c_str());
}

class OnScreenPlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!m_server.Start()) GTEST_SKIP() << "no Xvfb";
    const ProgramRun installed = marloui_testing::InstallProductInto(m_folder.Path());
    ASSERT_EQ(installed.status, 0) << installed.err;
  }

  // orvex of the installed product on the case's display.
  RunningProgram Start(RunningProgram::Input input) const {
    return RunningProgram(input, m_folder.Path() / "install" / "orvex",
                          {"--display", m_server.Name()},
                          (m_folder.Path() / "registry").string());
  }

  orvex::testing::XvfbServer m_server;
  orvex::testing::ScopedTempFolder m_folder{"onscreen-playback"};
};

TEST_F(OnScreenPlayback, PlayAndStopByClickLeaveTheTerminalAtItsPrompt) {
  RunningProgram orvex = Start(RunningProgram::kAtTerminal);
  ASSERT_TRUE(orvex.WaitFor("Command: ")) << orvex.Screen();
  // The splash goes by itself while the prompt waits.
  ASSERT_TRUE(WaitUntil([&] { return OthersShown(m_server) == 0; })) << "the splash stays";

  // The command plays once the host is idle, as the play button does; the
  // pop-up lies over that button.
  orvex.Type("_MarloPreviewAnimation _Play\n");
  Shown popUp;
  ASSERT_TRUE(WaitUntil([&] { return PopUpShown(m_server, popUp); })) << orvex.Screen();
  LookAtTheScreen(m_server, "play-pop-up.png");
  // Its stop button is its right half.
  ASSERT_TRUE(Click(m_server, popUp.x + 37, popUp.y + 12));
  Shown shown;
  ASSERT_TRUE(WaitUntil([&] { return !PopUpShown(m_server, shown); }));
  ASSERT_TRUE(orvex.WaitFor("Command: ")) << orvex.Screen();
  const std::size_t prompt = orvex.Screen().size();

  // Now the person plays by a click while the prompt waits, types a command
  // meanwhile and stops by a click: the command runs once the pop-up is gone.
  ASSERT_TRUE(Click(m_server, popUp.x + 12, popUp.y + 12));
  ASSERT_TRUE(WaitUntil([&] { return PopUpShown(m_server, shown); })) << orvex.Screen();
  EXPECT_EQ(shown.x, popUp.x);
  EXPECT_EQ(shown.y, popUp.y);
  orvex.Type("_ListObjects\n");
  ASSERT_TRUE(orvex.WaitFor("_ListObjects")) << orvex.Screen();
  ASSERT_TRUE(Click(m_server, popUp.x + 37, popUp.y + 12));
  ASSERT_TRUE(WaitUntil([&] { return !PopUpShown(m_server, shown); }));
  ASSERT_TRUE(orvex.WaitFor("Document Untitled")) << orvex.Screen();
  ASSERT_TRUE(orvex.WaitFor("Command: ")) << orvex.Screen();
  // The terminal showed nothing between the prompt and what was typed.
  const std::string& screen = orvex.Screen();
  EXPECT_EQ(screen.substr(prompt, screen.find("_ListObjects", prompt) - prompt), "") << screen;
  orvex.Type("\x04");
  EXPECT_EQ(orvex.Status(), 0) << orvex.Screen();
  EXPECT_EQ(orvex.Screen().find("[user]"), std::string::npos) << orvex.Screen();
}

// Piped commands run as they arrive while the windows show: the splash goes
// with the input still open, a piped Play shows the pop-up for the person to
// click, and a command piped meanwhile runs once the playback stopped.
TEST_F(OnScreenPlayback, PipedCommandsRunWhileTheWindowsShow) {
  RunningProgram orvex = Start(RunningProgram::kPiped);
  ASSERT_TRUE(WaitUntil([&] { return OthersShown(m_server) > 0; })) << "no splash";
  orvex.Type("_ListObjects\n");
  ASSERT_TRUE(orvex.WaitFor("Document Untitled")) << orvex.Screen();
  ASSERT_TRUE(WaitUntil([&] { return OthersShown(m_server) == 0; })) << "the splash stays";
  LookAtTheScreen(m_server, "piped-commands.png");

  orvex.Type("_MarloPreviewAnimation _Play\n");
  Shown popUp;
  ASSERT_TRUE(WaitUntil([&] { return PopUpShown(m_server, popUp); })) << orvex.Screen();
  orvex.Type("_ListObjects\n");
  ASSERT_TRUE(Click(m_server, popUp.x + 37, popUp.y + 12));
  ASSERT_TRUE(WaitUntil([&] { return !PopUpShown(m_server, popUp); }));
  ASSERT_TRUE(orvex.WaitFor("Document Untitled")) << orvex.Screen();
  EXPECT_TRUE(orvex.Running());

  orvex.EndInput();
  EXPECT_EQ(orvex.Status(), 0) << orvex.Screen();
  EXPECT_EQ(orvex.Screen().find("[user]"), std::string::npos) << orvex.Screen();
  EXPECT_EQ(orvex.Screen().find("orvex:"), std::string::npos) << orvex.Screen();
}

}  // namespace
