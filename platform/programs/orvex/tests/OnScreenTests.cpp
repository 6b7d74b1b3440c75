// orvex on an X display of the test's own, as a person at a terminal starts
// it or a program pipes commands to it: the main window shows what its
// picture shows, its close box and the desktop's end the program as _Exit
// does, a dialog is answered in its window, piped commands run as they
// arrive, and losing the display leaves the program working headless.

#include <poll.h>
#include <stdlib.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "PngPixels.h"
#include "ProgramRun.h"
#include "RunningProgram.h"
#include "ScopedTempFolder.h"
#include "XvfbServer.h"

namespace {

// Whether the condition came true within a generous time, looking again
// every 50 ms.
bool WaitUntil(const std::function<bool()>& done) {
  for (int waited = 0; waited < 30000; waited += 50) {
    if (done()) return true;
    ::poll(nullptr, 0, 50);
  }
  return done();
}

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class OnScreenOrvex : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!m_server.Start()) GTEST_SKIP() << "no Xvfb";
    m_registry = (m_folder.Path() / "registry").string();
  }

  // An install folder with the program and the test plug-in file; the
  // program's path in it.
  std::string InstallWithTestPlugIn() const {
    const std::filesystem::path install = m_folder.Path() / "install";
    std::filesystem::create_directories(install / "Plug-ins");
    std::filesystem::copy_file(ORVEX_PROGRAM_PATH, install / "orvex",
                               std::filesystem::copy_options::skip_existing);
    std::filesystem::copy_file(ORVEX_TEST_PLUGIN_PATH, install / "Plug-ins" / "ProgramTest.ovp",
                               std::filesystem::copy_options::skip_existing);
    return (install / "orvex").string();
  }

  // The top-level X window with the title, once the server has it; 0 when
  // it does not come.
  xcb_window_t WindowTitled(const std::string& title) const {
    xcb_window_t found = 0;
    WaitUntil([&] { return (found = m_server.FindByTitle(title)) != 0; });
    return found;
  }

  // A left click at the point of the X window (its own coordinates).
  ::testing::AssertionResult ClickOn(xcb_window_t window, int x, int y) const {
    xcb_connection_t* conn = m_server.Connection();
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        conn, xcb_translate_coordinates(conn, window, m_server.Root(), 0, 0), nullptr);
    if (at == nullptr) return ::testing::AssertionFailure() << "the window is gone";
    const int rootX = at->dst_x + x, rootY = at->dst_y + y;
    std::free(at);
    if (!m_server.Xdotool(
            {"mousemove", std::to_string(rootX), std::to_string(rootY), "click", "1"}))
      return ::testing::AssertionFailure() << "xdotool failed";
    return ::testing::AssertionSuccess();
  }

  // The middle of the close box at the right end of the window's caption.
  POINT CloseBoxOf(xcb_window_t window) const {
    xcb_connection_t* conn = m_server.Connection();
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr);
    const int width = geometry != nullptr ? geometry->width : 0;
    std::free(geometry);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    return POINT{width - GetSystemMetrics(SM_CXFRAME) - 2 - (caption - 5) / 2,
                 GetSystemMetrics(SM_CYFRAME) + 2 + (caption - 5) / 2};
  }

  // For a person to look at: the whole X screen as the server shows it, in
  // build/look.
  void LookAtTheScreen(const std::string& name) const {
    std::filesystem::create_directories(ORVEX_LOOK_DIR);
    const std::filesystem::path look = std::filesystem::path(ORVEX_LOOK_DIR) / name;
    EXPECT_TRUE(orvex::testing::WriteRgbPng(look, m_server.RootPixels(0, 0, 1600, 900), 1600, 900))
        << look;
    std::printf("The X screen: %s\n", look.c_str());
  }

  orvex::testing::ScopedTempFolder m_folder;
  orvex::testing::XvfbServer m_server;
  std::string m_registry;
};

TEST_F(OnScreenOrvex, TheMainWindowShowsItsPictureAndClosingItEndsTheProgram) {
  const std::filesystem::path shown = m_folder.Path() / "shown.png";
  RunningProgram orvex(RunningProgram::kAtTerminal, ORVEX_PROGRAM_PATH,
                       {"--display", m_server.Name(), "--no-plugins"}, m_registry);
  ASSERT_TRUE(orvex.WaitFor("Command: ")) << orvex.Screen();
  orvex.Type("-_WindowCapture Orvex \"" + shown.string() + "\"\n");
  ASSERT_TRUE(orvex.WaitFor("Wrote the picture")) << orvex.Screen();
  ASSERT_TRUE(orvex.WaitFor("Command: ")) << orvex.Screen();

  const xcb_window_t window = m_server.FindByTitle("Orvex");
  ASSERT_NE(window, 0u);
  int width = 0, height = 0;
  const std::vector<std::uint32_t> picture = orvex::testing::PngRgbPixels(shown, &width, &height);
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(m_server.Pixels(window, width, height), picture);

  // Headless, with the display reachable and --headless or without one, the
  // picture is the same byte for byte (the views show only on a display).
  const std::filesystem::path headless = m_folder.Path() / "headless.png";
  const std::filesystem::path none = m_folder.Path() / "none.png";
  const char* display = std::getenv("DISPLAY");
  const std::string kept = display != nullptr ? display : "";
  setenv("DISPLAY", m_server.Name().c_str(), 1);
  const ProgramRun withDisplay = RunProgram(ORVEX_PROGRAM_PATH,
                                            {"--headless", "--no-plugins", "--run",
                                             "-_WindowCapture Orvex \"" + headless.string() + "\""},
                                            m_folder.Path(), m_registry, "/dev/null");
  unsetenv("DISPLAY");
  const ProgramRun withoutDisplay =
      RunProgram(ORVEX_PROGRAM_PATH,
                 {"--no-plugins", "--run", "-_WindowCapture Orvex \"" + none.string() + "\""},
                 m_folder.Path(), m_registry, "/dev/null");
  if (display != nullptr) setenv("DISPLAY", kept.c_str(), 1);
  EXPECT_EQ(withDisplay.status, 0) << withDisplay.err;
  EXPECT_EQ(withoutDisplay.status, 0) << withoutDisplay.err;
  const std::string headlessBytes = Bytes(headless);
  EXPECT_FALSE(headlessBytes.empty());
  EXPECT_TRUE(headlessBytes == Bytes(none)) << "the headless pictures differ";

  // The desktop's close button ends the program as _Exit does.
  m_server.SendDeleteWindow(window);
  EXPECT_EQ(orvex.Status(), 0) << orvex.Screen();
}

// The close box the main window draws in its caption ends the program as
// _Exit does: asked about the unsaved changes, the person may keep them and
// go on, or let them go.
TEST_F(OnScreenOrvex, TheCloseBoxEndsTheProgramAskingAboutChanges) {
  RunningProgram orvex(RunningProgram::kAtTerminal, ORVEX_PROGRAM_PATH,
                       {"--display", m_server.Name(), "--no-plugins"}, m_registry);
  ASSERT_TRUE(orvex.WaitFor("Command: ")) << orvex.Screen();
  orvex.Type("_Box _Enter\n");
  ASSERT_TRUE(orvex.WaitFor("Command: ")) << orvex.Screen();
  const xcb_window_t window = WindowTitled("Orvex");
  ASSERT_NE(window, 0u);
  const POINT box = CloseBoxOf(window);

  ASSERT_TRUE(ClickOn(window, box.x, box.y));
  ASSERT_TRUE(orvex.WaitFor("Save changes to Untitled? (Yes/No/Cancel): ")) << orvex.Screen();
  LookAtTheScreen("close-box-asks.png");
  orvex.Type("Cancel\n");
  ASSERT_TRUE(orvex.WaitFor("The document Untitled stays open with its changes."))
      << orvex.Screen();
  EXPECT_TRUE(orvex.Running());

  ASSERT_TRUE(ClickOn(window, box.x, box.y));
  ASSERT_TRUE(orvex.WaitFor("Save changes to Untitled? (Yes/No/Cancel): ")) << orvex.Screen();
  orvex.Type("No\n");
  EXPECT_EQ(orvex.Status(), 0) << orvex.Screen();
  EXPECT_EQ(orvex.Screen().find("were not saved"), std::string::npos) << orvex.Screen();
}

TEST_F(OnScreenOrvex, WithoutItsDisplayItGoesOnHeadlessAndSaves) {
  const std::filesystem::path model = m_folder.Path() / "after.kmf";
  RunningProgram orvex(RunningProgram::kAtTerminal, ORVEX_PROGRAM_PATH,
                       {"--display", m_server.Name(), "--no-plugins"}, m_registry);
  ASSERT_TRUE(orvex.WaitFor("Command: ")) << orvex.Screen();
  orvex.Type("_Box _Enter\n");
  ASSERT_TRUE(orvex.WaitFor("Command: ")) << orvex.Screen();
  m_server.Stop();
  ASSERT_TRUE(orvex.WaitFor("the X display is gone")) << orvex.Screen();
  orvex.Type("-_SaveAs \"" + model.string() + "\"\n");
  ASSERT_TRUE(orvex.WaitFor("Command: ")) << orvex.Screen();
  orvex.Type("_Exit\n");
  EXPECT_EQ(orvex.Status(), 0) << orvex.Screen();
  EXPECT_TRUE(std::filesystem::exists(model)) << orvex.Screen();
  // Said once.
  const std::string& screen = orvex.Screen();
  EXPECT_EQ(screen.find("the X display is gone"), screen.rfind("the X display is gone"));
}

// A dialog on the screen is the person's: the terminal asks nothing for it,
// and the button pressed on the screen gives the dialog's result. A scripted
// answer waiting for it still answers it.
TEST_F(OnScreenOrvex, ADialogIsAnsweredOnTheScreenAndTheTerminalAsksNothing) {
  const std::string program = InstallWithTestPlugIn();
  RunningProgram orvex(RunningProgram::kAtTerminal, program, {"--display", m_server.Name()},
                       m_registry);
  ASSERT_TRUE(orvex.WaitFor("Command: ")) << orvex.Screen();
  orvex.Type("_ProgramTestDialog\n");
  ASSERT_TRUE(orvex.WaitFor("Dialog size: ")) << orvex.Screen();
  ASSERT_TRUE(orvex.WaitFor("\n")) << orvex.Screen();
  const xcb_window_t dialog = WindowTitled("Program Test Dialog");
  ASSERT_NE(dialog, 0u);
  // Its OK button (50, 40, 50 x 14 dialog units) under the caption.
  ASSERT_TRUE(ClickOn(dialog, 134, 107));
  ASSERT_TRUE(orvex.WaitFor("Dialog: 1")) << orvex.Screen();
  ASSERT_TRUE(orvex.WaitFor("Command: ")) << orvex.Screen();
  const std::string& screen = orvex.Screen();
  const std::size_t opened = screen.find('\n', screen.find("Dialog size: "));
  const std::string between = screen.substr(opened, screen.find("Dialog: 1") - opened);
  EXPECT_EQ(between.find(':'), std::string::npos) << "the terminal asked:\n" << screen;
  EXPECT_EQ(orvex.Screen().find("[user]"), std::string::npos) << orvex.Screen();
  orvex.Type("_Exit\n");
  EXPECT_EQ(orvex.Status(), 0) << orvex.Screen();

  const ProgramRun scripted = RunProgram(
      program, {"--display", m_server.Name(), "--answer", "OK", "--run", "_ProgramTestDialog"},
      m_folder.Path(), m_registry);
  EXPECT_EQ(scripted.status, 0) << scripted.err;
  EXPECT_NE(scripted.out.find("Dialog: 1"), std::string::npos) << scripted.out;
}

// Commands from a pipe run as their lines arrive, on a display as headless: a
// command whose getter wants the next line waits for it while the host goes
// on serving, and on a display the main window shows meanwhile.
TEST_F(OnScreenOrvex, PipedCommandsRunAsTheyArrive) {
  const std::string program = InstallWithTestPlugIn();
  const std::filesystem::path shown = m_folder.Path() / "shown.png";
  for (const bool on_display : {true, false}) {
    SCOPED_TRACE(on_display ? "on a display" : "headless");
    std::filesystem::remove(shown);
    const std::vector<std::string> args =
        on_display ? std::vector<std::string>{"--display", m_server.Name()}
                   : std::vector<std::string>{"--headless"};
    RunningProgram orvex(RunningProgram::kPiped, program, args, m_registry);
    orvex.Type("_ProgramTestEcho\n");
    ASSERT_TRUE(orvex.WaitFor("_ProgramTestEcho\n")) << orvex.Screen();
    orvex.Type("first\n");
    ASSERT_TRUE(orvex.WaitFor("Echo: first")) << orvex.Screen();
    orvex.Type("-_WindowCapture Orvex \"" + shown.string() + "\"\n");
    ASSERT_TRUE(orvex.WaitFor("Wrote the picture")) << orvex.Screen();
    EXPECT_TRUE(orvex.Running());
    if (on_display) {
      const xcb_window_t window = WindowTitled("Orvex");
      ASSERT_NE(window, 0u);
      int width = 0, height = 0;
      const std::vector<std::uint32_t> picture =
          orvex::testing::PngRgbPixels(shown, &width, &height);
      ASSERT_FALSE(picture.empty());
      EXPECT_TRUE(WaitUntil([&] { return m_server.Pixels(window, width, height) == picture; }));
    }
    orvex.EndInput();
    EXPECT_EQ(orvex.Status(), 0) << orvex.Screen();
    EXPECT_EQ(orvex.Screen().find("orvex:"), std::string::npos) << orvex.Screen();
  }
}

}  // namespace
