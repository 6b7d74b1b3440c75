#pragma once

// An X server of a test's own (Xvfb on a free display number, ended with the
// test), the person's hands on it (xdotool) and its pixels read back
// (xcb_get_image). Tests that need a display use this; all others stay
// without one.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace orvex::testing {

// Whether a program is on the PATH.
inline bool HaveProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string rest = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t at = 0;
  while (at <= rest.size()) {
    const std::size_t end = rest.find(':', at);
    const std::string folder =
        rest.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return false;
}

// Runs a program (found on the PATH) with DISPLAY set and waits for it; its
// exit status, or -1 when it did not start.
inline int RunOnDisplay(const std::string& display, const std::vector<std::string>& args) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  }
  env.push_back("DISPLAY=" + display);
  std::vector<char*> argv, envp;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class XvfbServer {
 public:
  XvfbServer() = default;
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  ~XvfbServer() { Stop(); }

  // Starts the server with one screen of width x height at 24 bits; false
  // when Xvfb is missing or did not come up.
  bool Start(int width = 1600, int height = 900) {
    if (!HaveProgram("Xvfb")) return false;
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd,    "-screen", "0",
                                     screen, "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Its chatter stays out of the test's output.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
      ::close(fds[0]);
      m_pid = 0;
      return false;
    }
    std::string number;
    for (;;) {
      pollfd wait{fds[0], POLLIN, 0};
      if (::poll(&wait, 1, 20000) <= 0) break;
      char ch;
      if (::read(fds[0], &ch, 1) != 1 || ch == '\n') break;
      number += ch;
    }
    ::close(fds[0]);
    if (number.empty()) {
      Stop();
      return false;
    }
    m_name = ":" + number;
    m_conn = xcb_connect(m_name.c_str(), nullptr);
    if (xcb_connection_has_error(m_conn) != 0) {
      Stop();
      return false;
    }
    return true;
  }

  void Stop() {
    if (m_conn != nullptr) xcb_disconnect(m_conn);
    m_conn = nullptr;
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      int status;
      waitpid(m_pid, &status, 0);
    }
    m_pid = 0;
  }

  const std::string& Name() const { return m_name; }
  xcb_connection_t* Connection() const { return m_conn; }
  xcb_window_t Root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root; }

  // What the desktop's close button sends: WM_DELETE_WINDOW to the window.
  void SendDeleteWindow(xcb_window_t window) const {
    auto atom = [this](const char* name) {
      xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
          m_conn, xcb_intern_atom(m_conn, 0, std::strlen(name), name), nullptr);
      const xcb_atom_t value = reply != nullptr ? reply->atom : XCB_NONE;
      std::free(reply);
      return value;
    };
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = window;
    close.type = atom("WM_PROTOCOLS");
    close.data.data32[0] = atom("WM_DELETE_WINDOW");
    xcb_send_event(m_conn, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&close));
    xcb_flush(m_conn);
  }

  // xdotool with these arguments; true when it succeeded.
  bool Xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    return RunOnDisplay(m_name, all) == 0;
  }
  // setxkbmap with these arguments (setxkbmap de).
  bool SetKeyboardLayout(const std::string& layout) const {
    return RunOnDisplay(m_name, {"setxkbmap", layout}) == 0;
  }

  // The window's pixels as the server shows them, 0x00RRGGBB, rows top-down;
  // empty when it cannot be read.
  std::vector<std::uint32_t> Pixels(xcb_window_t window, int width, int height) const {
    return Read(window, 0, 0, width, height);
  }
  // What the screen shows there (root coordinates; all of it on the screen).
  std::vector<std::uint32_t> RootPixels(int x, int y, int width, int height) const {
    return Read(Root(), x, y, width, height);
  }

 private:
  std::vector<std::uint32_t> Read(xcb_window_t window, int x, int y, int width, int height) const {
    std::vector<std::uint32_t> out;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        m_conn,
        xcb_get_image(m_conn, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), ~0u),
        nullptr);
    if (reply == nullptr) return out;
    const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
    if (xcb_get_image_data_length(reply) >= width * height * 4) {
      out.assign(data, data + static_cast<std::size_t>(width) * height);
      for (std::uint32_t& pixel : out) pixel &= 0xFFFFFF;
    }
    std::free(reply);
    return out;
  }

 public:
  // A text property of a window (UTF-8), empty when it has none.
  std::string TextProperty(xcb_window_t window, const char* name) const {
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(m_conn, xcb_intern_atom(m_conn, 0, std::strlen(name), name), nullptr);
    if (atom == nullptr) return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_conn, xcb_get_property(m_conn, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr);
    std::free(atom);
    if (reply == nullptr) return {};
    std::string text(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return text;
  }

  // The top-level windows of the root whose _NET_WM_NAME is `title`.
  xcb_window_t FindByTitle(const std::string& title) const {
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(m_conn, xcb_query_tree(m_conn, Root()), nullptr);
    if (tree == nullptr) return 0;
    xcb_window_t found = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      if (TextProperty(children[i], "_NET_WM_NAME") == title) found = children[i];
    }
    std::free(tree);
    return found;
  }

 private:
  pid_t m_pid = 0;
  std::string m_name;
  xcb_connection_t* m_conn = nullptr;
};

}  // namespace orvex::testing
