// Windows on an X display of the test's own: what shows there, and the
// person's input through the real server.

#include <win32/Display.h>
#include <win32/InputEvents.h>
#include <win32/Monitors.h>
#include <win32/WindowCapture.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PngPixels.h"
#include "ScopedTempFolder.h"
#include "XvfbServer.h"
#include "display/XcbKeys.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

struct Heard {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

std::vector<Heard> g_heard;

bool Logged(UINT message) {
  return (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_MOUSEWHEEL ||
         (message >= WM_KEYDOWN && message <= WM_SYSCHAR) || message == WM_CLOSE ||
         message == WM_ENTERSIZEMOVE || message == WM_EXITSIZEMOVE || message == WM_COMMAND ||
         message == WM_INITMENUPOPUP;
}

LRESULT CALLBACK LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Logged(message)) g_heard.push_back({hwnd, message, wParam, lParam});
  if (message == WM_CLOSE) return 0;  // the test closes it
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT band{10, 10, 110, 60};
    HBRUSH brush = CreateSolidBrush(RGB(200, 40, 90));
    FillRect(hdc, &band, brush);
    DeleteObject(brush);
    TextOutW(hdc, 10, 70, L"On the screen", 13);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

const wchar_t kClass[] = L"OnScreenTestWindow";

void RegisterTestClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = LoggingProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClass;
    return RegisterClassExW(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
}

// Serves messages (and so the display) until the condition holds or a
// generous time passed.
bool ServeUntil(const std::function<bool()>& done, int milliseconds = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The window's picture, 0x00RRGGBB rows top-down.
std::vector<std::uint32_t> Picture(HWND hwnd, int* width, int* height) {
  orvex::testing::ScopedTempFolder folder;
  const std::filesystem::path file = folder.Path() / "picture.png";
  if (!orvex::CaptureWindowToPng(hwnd, file.wstring())) return {};
  return orvex::testing::PngRgbPixels(file, width, height);
}

class OnScreenDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_server = new orvex::testing::XvfbServer;
    if (!s_server->Start()) {
      delete s_server;
      s_server = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete s_server;
    s_server = nullptr;
  }

  void SetUp() override {
    if (s_server == nullptr) GTEST_SKIP() << "no Xvfb";
    RegisterTestClass();
    std::string why;
    ASSERT_TRUE(orvex::OpenDisplay(s_server->Name(), &why)) << why;
    orvex::input::ResetInput();
    g_heard.clear();
  }
  void TearDown() override {
    for (HWND hwnd : m_windows) {
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    orvex::CloseDisplay();
    orvex::input::ResetInput();
  }

  HWND MakeWindow(const wchar_t* title, int x, int y, int width, int height,
                  DWORD style = WS_OVERLAPPEDWINDOW, HWND owner = nullptr) {
    HWND hwnd = CreateWindowExW(0, kClass, title, style, x, y, width, height, owner, nullptr,
                                nullptr, nullptr);
    m_windows.push_back(hwnd);
    return hwnd;
  }

  // Shows the window and serves the display until the server shows its
  // picture; the X window's id.
  xcb_window_t ShowAndWait(HWND hwnd) {
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    UpdateWindow(hwnd);
    EXPECT_TRUE(ServeUntil([&] { return orvex::DisplayWindowOf(hwnd) != 0; }));
    orvex::FlushDisplay();
    return orvex::DisplayWindowOf(hwnd);
  }

  // Whether the server's pixels of the window equal its picture.
  static bool ShowsItsPicture(HWND hwnd) {
    int width = 0, height = 0;
    const std::vector<std::uint32_t> picture = Picture(hwnd, &width, &height);
    orvex::FlushDisplay();
    return !picture.empty() &&
           s_server->Pixels(orvex::DisplayWindowOf(hwnd), width, height) == picture;
  }

  static std::vector<Heard> HeardOf(UINT first, UINT last) {
    std::vector<Heard> out;
    for (const Heard& heard : g_heard) {
      if (heard.message >= first && heard.message <= last) out.push_back(heard);
    }
    return out;
  }

  static orvex::testing::XvfbServer* s_server;
  std::vector<HWND> m_windows;
};

orvex::testing::XvfbServer* OnScreenDisplay::s_server = nullptr;

TEST_F(OnScreenDisplay, TopLevelWindowsShowWithTitlePlaceOwnerAndTheirPicture) {
  HWND main = MakeWindow(L"Tëst – main ✓", 100, 120, 420, 300);
  CreateWindowExW(0, L"BUTTON", L"Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 150, 20, 90, 26,
                  main, nullptr, nullptr, nullptr);
  CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"12.5", WS_CHILD | WS_VISIBLE, 150, 60, 120, 22, main,
                  nullptr, nullptr, nullptr);
  const xcb_window_t id = ShowAndWait(main);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(s_server->TextProperty(id, "_NET_WM_NAME"), "Tëst – main ✓");

  // Where the layer has it is where the server has it: root coordinates.
  xcb_connection_t* conn = s_server->Connection();
  xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
      conn, xcb_translate_coordinates(conn, id, s_server->Root(), 0, 0), nullptr);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at->dst_x, 100);
  EXPECT_EQ(at->dst_y, 120);
  std::free(at);
  EXPECT_TRUE(ShowsItsPicture(main));

  // A dialog is transient for its owner; a menu-like pop-up is placed by us
  // alone.
  HWND dialog = MakeWindow(L"Dialog", 200, 200, 200, 120, WS_POPUP | WS_CAPTION | WS_SYSMENU, main);
  const xcb_window_t dialogId = ShowAndWait(dialog);
  const std::string transient = s_server->TextProperty(dialogId, "WM_TRANSIENT_FOR");
  ASSERT_EQ(transient.size(), 4u);
  EXPECT_EQ(*reinterpret_cast<const std::uint32_t*>(transient.data()), id);
  EXPECT_TRUE(ShowsItsPicture(dialog));
  HWND popup = MakeWindow(L"", 300, 150, 80, 60, WS_POPUP | WS_BORDER, main);
  const xcb_window_t popupId = ShowAndWait(popup);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, popupId), nullptr);
  ASSERT_NE(attributes, nullptr);
  EXPECT_TRUE(attributes->override_redirect);
  std::free(attributes);

  // Hidden, it is off the screen; moved, the server has the new place.
  ShowWindow(popup, SW_HIDE);
  EXPECT_EQ(orvex::DisplayWindowOf(popup), 0u);
  SetWindowPos(main, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  orvex::FlushDisplay();
  at = xcb_translate_coordinates_reply(
      conn, xcb_translate_coordinates(conn, id, s_server->Root(), 0, 0), nullptr);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(at->dst_x, 40);
  EXPECT_EQ(at->dst_y, 50);
  std::free(at);
}

TEST_F(OnScreenDisplay, MonitorsAreTheServersScreen) {
  const std::vector<RECT> monitors = orvex::VirtualScreen();
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].right - monitors[0].left, 1600);
  EXPECT_EQ(monitors[0].bottom - monitors[0].top, 900);
}

TEST_F(OnScreenDisplay, UnmappedAndMappedAgainItIsPaintedAgain) {
  HWND main = MakeWindow(L"Mapped again", 60, 60, 300, 200);
  const xcb_window_t id = ShowAndWait(main);
  ASSERT_TRUE(ShowsItsPicture(main));
  // Another client takes it off the screen and puts it back: what shows was
  // lost and comes back from the exposure.
  xcb_connection_t* conn = s_server->Connection();
  xcb_unmap_window(conn, id);
  xcb_map_window(conn, id);
  std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
  EXPECT_TRUE(ServeUntil([&] { return ShowsItsPicture(main); }));
}

TEST_F(OnScreenDisplay, ClicksThroughTheServerAreTheInjectedClicks) {
  HWND main = MakeWindow(L"Clicks", 200, 100, 300, 200);
  ShowAndWait(main);
  const POINT point = orvex::input::OnWindow(main, 40, 30);
  // The same click injected, then through the server.
  orvex::input::Click(point);
  ServeUntil([] { return !HeardOf(WM_LBUTTONUP, WM_LBUTTONUP).empty(); });
  const std::vector<Heard> injected = HeardOf(WM_LBUTTONDOWN, WM_LBUTTONUP);
  g_heard.clear();
  std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime() + 50));
  ASSERT_TRUE(s_server->Xdotool(
      {"mousemove", std::to_string(point.x), std::to_string(point.y), "click", "1"}));
  EXPECT_TRUE(ServeUntil([] { return !HeardOf(WM_LBUTTONUP, WM_LBUTTONUP).empty(); }));
  const std::vector<Heard> served = HeardOf(WM_LBUTTONDOWN, WM_LBUTTONUP);
  ASSERT_EQ(served.size(), injected.size());
  for (std::size_t i = 0; i < served.size(); ++i) {
    EXPECT_EQ(served[i].hwnd, injected[i].hwnd);
    EXPECT_EQ(served[i].message, injected[i].message);
    EXPECT_EQ(served[i].lParam, injected[i].lParam) << "client point";
  }

  // Two clicks within the double-click time are a double click.
  g_heard.clear();
  std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime() + 50));
  ASSERT_TRUE(s_server->Xdotool({"click", "--repeat", "2", "--delay", "60", "1"}));
  EXPECT_TRUE(ServeUntil([] { return HeardOf(WM_LBUTTONUP, WM_LBUTTONUP).size() == 2; }));
  EXPECT_EQ(HeardOf(WM_LBUTTONDBLCLK, WM_LBUTTONDBLCLK).size(), 1u);

  // The wheel away from the person is one notch up, to the focus window.
  g_heard.clear();
  SetFocus(main);
  ASSERT_TRUE(s_server->Xdotool({"click", "4"}));
  EXPECT_TRUE(ServeUntil([] { return !HeardOf(WM_MOUSEWHEEL, WM_MOUSEWHEEL).empty(); }));
  const std::vector<Heard> wheel = HeardOf(WM_MOUSEWHEEL, WM_MOUSEWHEEL);
  ASSERT_EQ(wheel.size(), 1u);
  EXPECT_EQ(static_cast<short>(HIWORD(wheel[0].wParam)), WHEEL_DELTA);
}

TEST_F(OnScreenDisplay, AHeldKeyRepeatsWithTheRepeatBitAndNoRelease) {
  HWND main = MakeWindow(L"Held", 100, 100, 300, 200);
  ShowAndWait(main);
  SetFocus(main);
  const POINT inside = orvex::input::OnWindow(main, 50, 50);
  ASSERT_TRUE(s_server->Xdotool(
      {"mousemove", std::to_string(inside.x), std::to_string(inside.y), "click", "1"}));
  ASSERT_TRUE(ServeUntil([] { return !HeardOf(WM_LBUTTONUP, WM_LBUTTONUP).empty(); }));
  SetFocus(main);
  g_heard.clear();
  // The server repeats a held key after its delay.
  ASSERT_TRUE(s_server->Xdotool({"keydown", "a"}));
  const bool repeated = ServeUntil([] { return HeardOf(WM_KEYDOWN, WM_KEYDOWN).size() >= 3; });
  ASSERT_TRUE(s_server->Xdotool({"keyup", "a"}));
  ASSERT_TRUE(ServeUntil([] { return !HeardOf(WM_KEYUP, WM_KEYUP).empty(); }));
  ASSERT_TRUE(repeated);
  const std::vector<Heard> keys = HeardOf(WM_KEYDOWN, WM_KEYUP);
  const std::vector<Heard> downs = HeardOf(WM_KEYDOWN, WM_KEYDOWN);
  EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(downs[0].lParam & (1 << 30), 0);
  for (std::size_t i = 1; i < downs.size(); ++i) EXPECT_NE(downs[i].lParam & (1 << 30), 0) << i;
  // One release, at the end; the characters in between are the key's own.
  EXPECT_EQ(HeardOf(WM_KEYUP, WM_KEYUP).size(), 1u);
  EXPECT_EQ(keys.back().message, static_cast<UINT>(WM_KEYUP));
  for (const Heard& ch : HeardOf(WM_CHAR, WM_CHAR)) EXPECT_EQ(ch.wParam, static_cast<WPARAM>('a'));
}

TEST_F(OnScreenDisplay, CaptionDragsMoveTheWindowAndTheCloseButtonAsksToClose) {
  HWND main = MakeWindow(L"Dragged", 300, 300, 300, 200);
  const xcb_window_t id = ShowAndWait(main);
  RECT before;
  GetWindowRect(main, &before);
  const int x = before.left + 60, y = before.top + GetSystemMetrics(SM_CYFRAME) + 6;
  ASSERT_TRUE(s_server->Xdotool({"mousemove", std::to_string(x), std::to_string(y), "mousedown",
                                 "1", "mousemove", std::to_string(x + 50), std::to_string(y + 30),
                                 "mouseup", "1"}));
  EXPECT_TRUE(ServeUntil([] { return !HeardOf(WM_EXITSIZEMOVE, WM_EXITSIZEMOVE).empty(); }));
  RECT after;
  GetWindowRect(main, &after);
  EXPECT_EQ(after.left - before.left, 50);
  EXPECT_EQ(after.top - before.top, 30);
  EXPECT_TRUE(HeardOf(WM_LBUTTONDOWN, WM_LBUTTONDOWN).empty());

  // The desktop's close button: WM_DELETE_WINDOW.
  s_server->SendDeleteWindow(id);
  EXPECT_TRUE(ServeUntil([] { return !HeardOf(WM_CLOSE, WM_CLOSE).empty(); }));

  // The close box the layer draws at the caption's right end: a click there
  // asks the same.
  g_heard.clear();
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const int boxX = after.right - GetSystemMetrics(SM_CXFRAME) - 2 - (caption - 5) / 2;
  const int boxY = after.top + GetSystemMetrics(SM_CYFRAME) + 2 + (caption - 5) / 2;
  ASSERT_TRUE(
      s_server->Xdotool({"mousemove", std::to_string(boxX), std::to_string(boxY), "click", "1"}));
  EXPECT_TRUE(ServeUntil([] { return !HeardOf(WM_CLOSE, WM_CLOSE).empty(); }));
  EXPECT_TRUE(HeardOf(WM_LBUTTONDOWN, WM_LBUTTONUP).empty());
}

std::wstring TextOf(HWND hwnd) {
  wchar_t text[64] = {};
  GetWindowTextW(hwnd, text, 64);
  return text;
}

TEST_F(OnScreenDisplay, TypedKeysFollowTheDisplaysLayout) {
  HWND main = MakeWindow(L"Typing", 100, 100, 300, 200);
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200,
                              22, main, nullptr, nullptr, nullptr);
  ShowAndWait(main);
  // The person clicks into the edit and types.
  const POINT inEdit = orvex::input::OnWindow(edit, 20, 8);
  ASSERT_TRUE(s_server->Xdotool(
      {"mousemove", std::to_string(inEdit.x), std::to_string(inEdit.y), "click", "1"}));
  ASSERT_TRUE(ServeUntil([&] { return GetFocus() == edit; }));
  ASSERT_TRUE(s_server->Xdotool({"type", "--delay", "20", "12.5"}));
  EXPECT_TRUE(ServeUntil([&] { return TextOf(edit) == L"12.5"; })) << TextOf(edit).size();

  // A German keyboard: the key where a US keyboard has Z makes 'y', the umlaut key its own letter,
  // and a dead key composes with the next.
  ASSERT_TRUE(s_server->SetKeyboardLayout("de"));
  SetWindowTextW(edit, L"");
  // The new layout's notice reaches the layer before the keys do.
  ServeUntil([] { return false; }, 300);
  g_heard.clear();
  ASSERT_TRUE(s_server->Xdotool({"type", "--delay", "20", "y\xc3\xb6"}));
  ASSERT_TRUE(s_server->Xdotool({"key", "--delay", "20", "dead_circumflex", "e"}));
  EXPECT_TRUE(ServeUntil([&] { return TextOf(edit).size() >= 3; }));
  EXPECT_EQ(TextOf(edit), L"y\u00f6\u00ea");
  ASSERT_TRUE(s_server->SetKeyboardLayout("us"));
}

// ---- Pop-up menus, dialog keys and cursors on the screen

// What a person does while a modal loop (a menu's, a dialog's) runs: steps
// taken on the ticks of a thread timer, so each runs inside that loop. A
// step answers false while what it looks for is not there yet and is tried
// again on the next tick. When the steps do not get through in time the
// mouse capture is let go, which takes a menu away, and the test fails on
// what it then sees rather than hanging.
class PersonSteps {
 public:
  explicit PersonSteps(std::vector<std::function<bool()>> steps) : m_steps(std::move(steps)) {
    s_current = this;
    m_timer = SetTimer(nullptr, 0, 150, &Tick);
  }
  ~PersonSteps() {
    KillTimer(nullptr, m_timer);
    s_current = nullptr;
  }
  PersonSteps(const PersonSteps&) = delete;
  PersonSteps& operator=(const PersonSteps&) = delete;

  bool AllTaken() const { return m_next == m_steps.size(); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    PersonSteps* self = s_current;
    if (self == nullptr || self->m_busy) return;
    if (++self->m_ticks > 80) {
      ReleaseCapture();
      return;
    }
    if (self->m_next >= self->m_steps.size()) return;
    self->m_busy = true;
    if (self->m_steps[self->m_next]()) ++self->m_next;
    self->m_busy = false;
  }

  static PersonSteps* s_current;
  std::vector<std::function<bool()>> m_steps;
  std::size_t m_next = 0;
  int m_ticks = 0;
  bool m_busy = false;
  UINT_PTR m_timer = 0;
};

PersonSteps* PersonSteps::s_current = nullptr;

// The open levels of a pop-up menu.
std::vector<HWND> MenuLevels() {
  std::vector<HWND> found;
  EnumWindows(
      [](HWND hwnd, LPARAM out) -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(hwnd, name, 16);
        if (std::wstring(name) == L"#32768" && IsWindowVisible(hwnd))
          reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// A point well inside the index-th of count rows of the same height.
POINT RowOf(HWND level, int index, int count) {
  RECT r;
  GetWindowRect(level, &r);
  return POINT{r.left + (r.right - r.left) / 3,
               r.top + static_cast<LONG>((r.bottom - r.top) * (2 * index + 1) / (2 * count))};
}

std::vector<std::string> MoveTo(POINT at) {
  return {"mousemove", std::to_string(at.x), std::to_string(at.y)};
}

// Where pictures go for a person to look at: ORVEX_TEST_PICTURES, else the
// test's temporary folder.
void KeepPicture(HWND hwnd, const char* name) {
  const char* named = std::getenv("ORVEX_TEST_PICTURES");
  std::filesystem::path folder = named != nullptr && *named != '\0'
                                     ? std::filesystem::path(named)
                                     : std::filesystem::path(::testing::TempDir());
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / name;
  if (orvex::CaptureWindowToPng(hwnd, file.wstring())) std::printf("picture: %s\n", file.c_str());
}

// Four rows: a command with a shortcut, a sub-menu of two, a grey one and a
// checked one.
struct TestMenu {
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  TestMenu() {
    AppendMenuW(sub, MF_STRING, 201, L"Deep");
    AppendMenuW(sub, MF_STRING, 202, L"Deeper");
    AppendMenuW(menu, MF_STRING, 101, L"&Open\tCtrl+O");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"More");
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 102, L"Grey");
    AppendMenuW(menu, MF_STRING | MF_CHECKED, 103, L"&Close");
  }
  ~TestMenu() { DestroyMenu(menu); }
};

TEST_F(OnScreenDisplay, PopupMenusShowWhereAskedOpenSubMenusOnHoverAndPickTheClickedItem) {
  HWND main = MakeWindow(L"Menus", 100, 100, 420, 320);
  ShowAndWait(main);
  TestMenu test;
  HWND top = nullptr;
  RECT topRect{}, subRect{};
  bool pictured = false, overrideRedirect = false;
  PersonSteps person({
      [&] {
        // The menu shows at the point, as its picture; the person rests on
        // "More".
        const std::vector<HWND> levels = MenuLevels();
        if (levels.size() != 1 || orvex::DisplayWindowOf(levels[0]) == 0) return false;
        top = levels[0];
        GetWindowRect(top, &topRect);
        pictured = ShowsItsPicture(top);
        KeepPicture(top, "popup-menu.png");
        xcb_connection_t* conn = s_server->Connection();
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            conn, xcb_get_window_attributes(conn, orvex::DisplayWindowOf(top)), nullptr);
        overrideRedirect = attributes != nullptr && attributes->override_redirect;
        std::free(attributes);
        return s_server->Xdotool(MoveTo(RowOf(top, 1, 4)));
      },
      [&] {
        // Its sub-menu opened beside it: a click on "Deeper".
        HWND sub = nullptr;
        for (HWND level : MenuLevels()) {
          if (level != top) sub = level;
        }
        if (sub == nullptr || orvex::DisplayWindowOf(sub) == 0) return false;
        GetWindowRect(sub, &subRect);
        KeepPicture(top, "popup-menu-hover.png");
        std::vector<std::string> click = MoveTo(RowOf(sub, 1, 2));
        click.insert(click.end(), {"click", "1"});
        return s_server->Xdotool(click);
      },
  });
  const BOOL picked = TrackPopupMenu(test.menu, TPM_RETURNCMD, 300, 200, 0, main, nullptr);
  EXPECT_TRUE(person.AllTaken());
  EXPECT_EQ(picked, 202);
  EXPECT_EQ(topRect.left, 300);
  EXPECT_EQ(topRect.top, 200);
  EXPECT_TRUE(pictured);
  EXPECT_TRUE(overrideRedirect);
  EXPECT_GE(subRect.left, topRect.right - 8) << "beside the menu";
  EXPECT_TRUE(MenuLevels().empty());
  // The owner heard of each level as it opened.
  const std::vector<Heard> opened = HeardOf(WM_INITMENUPOPUP, WM_INITMENUPOPUP);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].wParam, reinterpret_cast<WPARAM>(test.menu));
  EXPECT_EQ(opened[1].wParam, reinterpret_cast<WPARAM>(test.sub));
}

TEST_F(OnScreenDisplay, PopupMenusEndOnEscapeAPressElsewhereOrAKeyedPick) {
  HWND main = MakeWindow(L"Menus", 100, 100, 420, 320);
  ShowAndWait(main);
  TestMenu test;
  const auto whenShown = [](const std::vector<std::string>& person) {
    return [person] {
      const std::vector<HWND> levels = MenuLevels();
      if (levels.empty() || orvex::DisplayWindowOf(levels[0]) == 0) return false;
      return s_server->Xdotool(person);
    };
  };
  const struct {
    const char* what;
    std::vector<std::string> person;
    int picked;
  } cases[] = {
      {"Escape", {"key", "Escape"}, 0},
      {"a press on the desktop", {"mousemove", "20", "20", "click", "1"}, 0},
      {"a press on the owner", {"mousemove", "150", "180", "click", "1"}, 0},
      {"down and enter", {"key", "--delay", "40", "Down", "Return"}, 101},
      {"a mnemonic", {"key", "c"}, 103},
      {"down past the grey row into the sub-menu",
       {"key", "--delay", "40", "Down", "Down", "Right", "Down", "Return"},
       202},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_heard.clear();
    PersonSteps person({whenShown(c.person)});
    // Without TPM_RETURNCMD the pick reaches the owner as WM_COMMAND.
    EXPECT_TRUE(TrackPopupMenu(test.menu, 0, 300, 200, 0, main, nullptr));
    EXPECT_TRUE(person.AllTaken());
    EXPECT_TRUE(MenuLevels().empty());
    ServeUntil([] { return false; }, 200);
    const std::vector<Heard> commands = HeardOf(WM_COMMAND, WM_COMMAND);
    if (c.picked == 0) {
      EXPECT_TRUE(commands.empty());
    } else {
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(LOWORD(commands[0].wParam), c.picked);
    }
    // The press that took the menu away went nowhere.
    EXPECT_TRUE(HeardOf(WM_LBUTTONDOWN, WM_LBUTTONDOWN).empty());
  }
}

TEST_F(OnScreenDisplay, AScriptedAnswerStillAnswersAPopupMenu) {
  HWND main = MakeWindow(L"Menus", 100, 100, 420, 320);
  ShowAndWait(main);
  TestMenu test;
  orvex::ResetUserInput();
  orvex::QueueUserTextAnswer(L"Close");
  EXPECT_EQ(TrackPopupMenu(test.menu, TPM_RETURNCMD, 300, 200, 0, main, nullptr), 103);
  EXPECT_EQ(orvex::UserInputLog().size(), 1u);
  orvex::ResetUserInput();
}

// Dialog 100 of tests/resources/Test.orc: name edit 1001, check box 1002,
// radio buttons 1011..1013 in a group, OK (default) and Cancel.
struct DialogSeen {
  int focusAtEnd = 0;
  bool yChecked = false;
  HWND dialog = nullptr;
} g_dialogSeen;

INT_PTR CALLBACK KeysDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    g_dialogSeen.dialog = dialog;
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    g_dialogSeen.focusAtEnd = GetDlgCtrlID(GetFocus());
    g_dialogSeen.yChecked = IsDlgButtonChecked(dialog, 1012) == BST_CHECKED;
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

std::vector<int> g_filtered;

LRESULT CALLBACK RecordingFilter(int code, WPARAM, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && msg->message == WM_KEYDOWN && msg->wParam == VK_F5) {
    g_filtered.push_back(code);
    return 1;
  }
  return 0;
}

TEST_F(OnScreenDisplay, AModalDialogTakesThePersonsKeysWhileItWaits) {
  HWND main = MakeWindow(L"Owner", 100, 100, 420, 320);
  ShowAndWait(main);
  const HHOOK hook = SetWindowsHookExW(WH_MSGFILTER, &RecordingFilter, nullptr, GetCurrentThreadId());
  const struct {
    const char* what;
    std::vector<std::string> keys;
    INT_PTR result;
    int focusAtEnd;
    bool yChecked;
    std::size_t filtered;
  } cases[] = {
      // Tab, back, Tab twice into the radio group, down to Y, Enter: the
      // default button. F5 goes to the message filter hook, which takes it.
      {"navigation", {"Tab", "shift+Tab", "Tab", "Tab", "Down", "F5", "Return"}, IDOK, 1012, true, 1},
      {"escape", {"Escape"}, IDCANCEL, 1001, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_dialogSeen = DialogSeen{};
    g_filtered.clear();
    orvex::ResetUserInput();
    // Nothing scripted but time: the person answers on the screen.
    orvex::QueueUserPause(15000);
    PersonSteps person({[&] {
      HWND dialog = g_dialogSeen.dialog;
      if (dialog == nullptr || orvex::DisplayWindowOf(dialog) == 0) return false;
      // The keyboard follows the pointer on a server without a desktop.
      std::vector<std::string> keys = MoveTo(orvex::input::CentreOf(dialog));
      keys.insert(keys.end(), {"key", "--delay", "60"});
      keys.insert(keys.end(), c.keys.begin(), c.keys.end());
      return s_server->Xdotool(keys);
    }});
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(100), main, &KeysDialogProc, 0), c.result);
    EXPECT_TRUE(person.AllTaken());
    EXPECT_EQ(g_dialogSeen.focusAtEnd, c.focusAtEnd);
    EXPECT_EQ(g_dialogSeen.yChecked, c.yChecked);
    EXPECT_EQ(g_filtered.size(), c.filtered);
  }
  UnhookWindowsHookEx(hook);
  orvex::ResetUserInput();
}

// A dialog with nothing scripted for it is the person's on the screen: the
// reader (a terminal's) is not asked, and the log says where it was answered.
TEST_F(OnScreenDisplay, ADialogWithNothingScriptedIsAnsweredOnTheScreen) {
  HWND main = MakeWindow(L"Owner", 100, 100, 420, 320);
  ShowAndWait(main);
  orvex::ResetUserInput();
  int read = 0;
  orvex::SetUserInputReader([&read](const orvex::UserQuestion&, std::wstring&) {
    ++read;
    return false;
  });
  g_dialogSeen = DialogSeen{};
  int tries = 0;
  PersonSteps person({[&] {
    HWND dialog = g_dialogSeen.dialog;
    // A person who never gets there: the dialog ends, and the test fails on it.
    if (++tries > 80 && dialog != nullptr) return EndDialog(dialog, -2) != FALSE;
    if (dialog == nullptr || orvex::DisplayWindowOf(dialog) == 0) return false;
    std::vector<std::string> keys = MoveTo(orvex::input::CentreOf(dialog));
    keys.insert(keys.end(), {"key", "Escape"});
    return s_server->Xdotool(keys);
  }});
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(100), main, &KeysDialogProc, 0), IDCANCEL);
  orvex::SetUserInputReader(nullptr);
  EXPECT_TRUE(person.AllTaken());
  EXPECT_EQ(read, 0);
  const std::vector<orvex::UserAnswerRecord> log = orvex::UserInputLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].question.kind, orvex::UserQuestionKind::Dialog);
  EXPECT_TRUE(log[0].answered);
  EXPECT_EQ(log[0].textAnswer, L"(on the screen)");
  orvex::ResetUserInput();
}

HWND g_modeless = nullptr;

bool ModelessDialogKeys(MSG* msg) { return IsDialogMessageW(g_modeless, msg) != FALSE; }

TEST_F(OnScreenDisplay, AModelessDialogTakesItsKeysThroughTheProgramsPreTranslator) {
  g_modeless = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(100), nullptr, &KeysDialogProc, 0);
  ASSERT_NE(g_modeless, nullptr);
  m_windows.push_back(g_modeless);
  ShowAndWait(g_modeless);
  SetFocus(GetDlgItem(g_modeless, 1001));
  orvex::SetMessagePreTranslator(&ModelessDialogKeys);
  std::vector<std::string> keys = MoveTo(orvex::input::CentreOf(g_modeless));
  keys.insert(keys.end(), {"key", "--delay", "60", "Tab", "Tab", "Down"});
  ASSERT_TRUE(s_server->Xdotool(keys));
  // The program's loop serves the thread as orvex does while it waits.
  bool moved = false;
  for (int i = 0; i < 500 && !moved; ++i) {
    orvex::PumpPendingMessages();
    moved = IsDlgButtonChecked(g_modeless, 1012) == BST_CHECKED;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  orvex::SetMessagePreTranslator(nullptr);
  EXPECT_TRUE(moved);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1012);
}

// The pointer's picture as the server shows it (XFIXES) equals the cursor's.
bool PointerShows(const orvex::testing::XvfbServer& server, const orvex::IconPicture& picture) {
  xcb_connection_t* conn = server.Connection();
  std::free(xcb_xfixes_query_version_reply(conn, xcb_xfixes_query_version(conn, 4, 0), nullptr));
  xcb_xfixes_get_cursor_image_reply_t* reply =
      xcb_xfixes_get_cursor_image_reply(conn, xcb_xfixes_get_cursor_image(conn), nullptr);
  if (reply == nullptr) return false;
  bool same = reply->width == picture.width && reply->height == picture.height &&
              reply->xhot == picture.hotSpot.x && reply->yhot == picture.hotSpot.y;
  if (same) {
    const std::uint32_t* shown = xcb_xfixes_get_cursor_image_cursor_image(reply);
    same = std::equal(shown, shown + picture.width * picture.height, picture.pixels);
  }
  std::free(reply);
  return same;
}

TEST_F(OnScreenDisplay, ACursorFromResourcesShowsAsItsOwnPictureWithItsHotSpot) {
  // Cursor 301 of tests/resources/Test.orc: Mark.png, hot spot 3,5.
  const HCURSOR cursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(301));
  orvex::IconPicture picture;
  ASSERT_TRUE(orvex::GetIconPicture(cursor, &picture));
  ASSERT_EQ(picture.hotSpot.x, 3);
  ASSERT_EQ(picture.hotSpot.y, 5);
  static const bool registered = [cursor] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = LoggingProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.hCursor = cursor;
    wc.lpszClassName = L"OnScreenCursorWindow";
    return RegisterClassExW(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  HWND pictured = CreateWindowExW(0, L"OnScreenCursorWindow", L"Cursor", WS_OVERLAPPEDWINDOW, 100,
                                  100, 300, 200, nullptr, nullptr, nullptr, nullptr);
  m_windows.push_back(pictured);
  ShowAndWait(pictured);
  HWND plain = MakeWindow(L"Arrow", 450, 100, 300, 200);
  ShowAndWait(plain);
  ASSERT_TRUE(s_server->Xdotool(MoveTo(orvex::input::OnWindow(pictured, 60, 60))));
  EXPECT_TRUE(ServeUntil([&] { return PointerShows(*s_server, picture); }, 5000));
  // Over a window with a stock cursor the theme's shows again.
  ASSERT_TRUE(s_server->Xdotool(MoveTo(orvex::input::OnWindow(plain, 60, 60))));
  EXPECT_TRUE(ServeUntil([&] { return !PointerShows(*s_server, picture); }, 5000));
}

TEST(OnScreenKeys, VirtualKeysByWhatTheKeyGivesElseByItsPlace) {
  const struct {
    xkb_keysym_t plain;
    xcb_keycode_t code;
    int vKey;
  } cases[] = {
      {XKB_KEY_a, 38, 'A'},
      {XKB_KEY_y, 52, 'Y'},
      {XKB_KEY_z, 29, 'Z'},
      {XKB_KEY_7, 16, '7'},
      {XKB_KEY_KP_3, 89, VK_NUMPAD0 + 3},
      {XKB_KEY_F5, 71, VK_F1 + 4},
      {XKB_KEY_Return, 36, VK_RETURN},
      {XKB_KEY_Shift_R, 62, VK_SHIFT},
      {XKB_KEY_Alt_L, 64, VK_MENU},
      {XKB_KEY_Delete, 119, VK_DELETE},
      {XKB_KEY_odiaeresis, 47, 0xBA},  // by its place
      {XKB_KEY_dead_circumflex, 49, 0xC0},
      {XKB_KEY_ISO_Level3_Shift, 108, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(orvex::display::VirtualKeyOf(c.plain, c.code), c.vKey) << c.plain;
}

}  // namespace
