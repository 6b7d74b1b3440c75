// The installed product's orvex on an X display of the case's own, as a
// person at a terminal starts it: the timeline's play pop-up is a window the
// person clicks, so playing and stopping leave the terminal at its prompt and
// count as no failure.

#include <poll.h>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "InstalledProduct.h"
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

struct Place {
  int x = 0;
  int y = 0;
};

// The play pop-up (50 x 25, over the timeline's play button) while the
// server shows it: its place on the screen.
bool PopUpShown(const orvex::testing::XvfbServer& server, Place& place) {
  xcb_connection_t* conn = server.Connection();
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(conn, xcb_query_tree(conn, server.Root()), nullptr);
  if (tree == nullptr) return false;
  bool found = false;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        conn, xcb_get_window_attributes(conn, children[i]), nullptr);
    const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!viewable) continue;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(conn, xcb_get_geometry(conn, children[i]), nullptr);
    if (geometry != nullptr && geometry->width == 50 && geometry->height == 25) {
      place = Place{geometry->x, geometry->y};
      found = true;
    }
    std::free(geometry);
  }
  std::free(tree);
  return found;
}

::testing::AssertionResult Click(const orvex::testing::XvfbServer& server, int x, int y) {
  if (server.Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "xdotool failed";
}

TEST(OnScreenPlayback, PlayAndStopByClickLeaveTheTerminalAtItsPrompt) {
  orvex::testing::XvfbServer server;
  if (!server.Start()) GTEST_SKIP() << "no Xvfb";
  orvex::testing::ScopedTempFolder folder("onscreen-playback");
  const ProgramRun installed = marloui_testing::InstallProductInto(folder.Path());
  ASSERT_EQ(installed.status, 0) << installed.err;
  RunningProgram orvex(RunningProgram::kAtTerminal, folder.Path() / "install" / "orvex",
                       {"--display", server.Name()}, (folder.Path() / "registry").string());
  ASSERT_TRUE(orvex.WaitFor("Command: ")) << orvex.Screen();

  // The command plays once the host is idle, as the play button does; the
  // pop-up lies over that button.
  orvex.Type("_MarloPreviewAnimation _Play\n");
  Place popUp;
  ASSERT_TRUE(WaitUntil([&] { return PopUpShown(server, popUp); })) << orvex.Screen();
  // Its stop button is its right half.
  ASSERT_TRUE(Click(server, popUp.x + 37, popUp.y + 12));
  Place shown;
  ASSERT_TRUE(WaitUntil([&] { return !PopUpShown(server, shown); }));
  ASSERT_TRUE(orvex.WaitFor("Command: ")) << orvex.Screen();
  const std::size_t prompt = orvex.Screen().size();

  // Now the person plays by a click while the prompt waits, types a command
  // meanwhile and stops by a click: the command runs once the pop-up is gone.
  ASSERT_TRUE(Click(server, popUp.x + 12, popUp.y + 12));
  ASSERT_TRUE(WaitUntil([&] { return PopUpShown(server, shown); })) << orvex.Screen();
  EXPECT_EQ(shown.x, popUp.x);
  EXPECT_EQ(shown.y, popUp.y);
  orvex.Type("_ListObjects\n");
  ASSERT_TRUE(orvex.WaitFor("_ListObjects")) << orvex.Screen();
  ASSERT_TRUE(Click(server, popUp.x + 37, popUp.y + 12));
  ASSERT_TRUE(WaitUntil([&] { return !PopUpShown(server, shown); }));
  ASSERT_TRUE(orvex.WaitFor("Document Untitled")) << orvex.Screen();
  ASSERT_TRUE(orvex.WaitFor("Command: ")) << orvex.Screen();
  // The terminal showed nothing between the prompt and what was typed.
  const std::string& screen = orvex.Screen();
  EXPECT_EQ(screen.substr(prompt, screen.find("_ListObjects", prompt) - prompt), "") << screen;
  orvex.Type("\x04");
  EXPECT_EQ(orvex.Status(), 0) << orvex.Screen();
  EXPECT_EQ(orvex.Screen().find("[user]"), std::string::npos) << orvex.Screen();
}

}  // namespace
