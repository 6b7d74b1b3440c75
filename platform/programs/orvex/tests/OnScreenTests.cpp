// orvex on an X display of the test's own, as a person at a terminal starts
// it: the main window shows what its picture shows, closing it ends the
// program, and losing the display leaves the program working headless.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PngPixels.h"
#include "ProgramRun.h"
#include "ScopedTempFolder.h"
#include "XvfbServer.h"

namespace {

// orvex on a pseudo-terminal: what it shows there, and the person typing.
class TerminalOrvex {
 public:
  TerminalOrvex(std::vector<std::string> args, const std::string& registry,
                std::string path = ORVEX_PROGRAM_PATH) {
    m_pid = StartAtTerminal(path, std::move(args), registry, &m_terminal);
  }
  ~TerminalOrvex() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (m_terminal >= 0) ::close(m_terminal);
  }

  // Until the screen shows the text after what was waited for before; false
  // when it does not within ten seconds.
  bool WaitFor(const std::string& text) {
    for (int waited = 0; waited < 10000; waited += 50) {
      const std::size_t at = m_screen.find(text, m_seen);
      if (at != std::string::npos) {
        m_seen = at + text.size();
        return true;
      }
      if (!ReadSome(50)) return false;
    }
    return false;
  }
  void Type(const std::string& text) {
    [[maybe_unused]] ssize_t written = ::write(m_terminal, text.data(), text.size());
  }
  // The exit status once the program ended by itself; -1 when it did not
  // within ten seconds.
  int Status() {
    for (int waited = 0; waited < 10000; waited += 50) {
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      // The terminal's end says nothing of when the process is reaped.
      if (!ReadSome(50)) ::poll(nullptr, 0, 50);
    }
    return -1;
  }
  const std::string& Screen() const { return m_screen; }

 private:
  bool ReadSome(int milliseconds) {
    pollfd ready{m_terminal, POLLIN, 0};
    if (::poll(&ready, 1, milliseconds) <= 0) return true;
    char buffer[4096];
    const ssize_t got = ::read(m_terminal, buffer, sizeof buffer);
    if (got <= 0) return false;
    m_screen.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  int m_terminal = -1;
  pid_t m_pid = 0;
  std::string m_screen;
  std::size_t m_seen = 0;
};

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
  orvex::testing::ScopedTempFolder m_folder;
  orvex::testing::XvfbServer m_server;
  std::string m_registry;
};

TEST_F(OnScreenOrvex, TheMainWindowShowsItsPictureAndClosingItEndsTheProgram) {
  const std::filesystem::path shown = m_folder.Path() / "shown.png";
  TerminalOrvex orvex({"--display", m_server.Name(), "--no-plugins"}, m_registry);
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

TEST_F(OnScreenOrvex, WithoutItsDisplayItGoesOnHeadlessAndSaves) {
  const std::filesystem::path model = m_folder.Path() / "after.kmf";
  TerminalOrvex orvex({"--display", m_server.Name(), "--no-plugins"}, m_registry);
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

// A dialog on the screen while the terminal asks for its answer: the person
// presses its button on the screen instead, and the dialog's own result stands.
TEST_F(OnScreenOrvex, ADialogClosedOnTheScreenNeedsNoTypedAnswer) {
  const std::filesystem::path install = m_folder.Path() / "install";
  std::filesystem::create_directories(install / "Plug-ins");
  std::filesystem::copy_file(ORVEX_PROGRAM_PATH, install / "orvex");
  std::filesystem::copy_file(ORVEX_TEST_PLUGIN_PATH, install / "Plug-ins" / "ProgramTest.ovp");
  TerminalOrvex orvex({"--display", m_server.Name()}, m_registry, (install / "orvex").string());
  ASSERT_TRUE(orvex.WaitFor("Command: ")) << orvex.Screen();
  orvex.Type("_ProgramTestDialog\n");
  ASSERT_TRUE(orvex.WaitFor("Dialog size: ")) << orvex.Screen();
  xcb_window_t dialog = 0;
  for (int i = 0; i < 200 && dialog == 0; ++i) {
    dialog = m_server.FindByTitle("Program Test Dialog");
    if (dialog == 0) ::poll(nullptr, 0, 50);
  }
  ASSERT_NE(dialog, 0u);
  xcb_connection_t* conn = m_server.Connection();
  xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
      conn, xcb_translate_coordinates(conn, dialog, m_server.Root(), 0, 0), nullptr);
  ASSERT_NE(at, nullptr);
  // Its OK button (50, 40, 50 x 14 dialog units) under the caption.
  const int x = at->dst_x + 134, y = at->dst_y + 107;
  std::free(at);
  ASSERT_TRUE(m_server.Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}));
  EXPECT_TRUE(orvex.WaitFor("Dialog: 1")) << orvex.Screen();
  ASSERT_TRUE(orvex.WaitFor("Command: ")) << orvex.Screen();
  orvex.Type("_Exit\n");
  EXPECT_EQ(orvex.Status(), 0) << orvex.Screen();
}

}  // namespace
