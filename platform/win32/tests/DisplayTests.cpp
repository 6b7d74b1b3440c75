// Windows on an X display of the test's own: what shows there, and the
// person's input through the real server.

#include <win32/Display.h>
#include <win32/InputEvents.h>
#include <win32/Monitors.h>
#include <win32/WindowCapture.h>
#include <windows.h>

#include <cairo.h>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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
         message == WM_ENTERSIZEMOVE || message == WM_EXITSIZEMOVE;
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
  std::vector<std::uint32_t> out;
  if (!orvex::CaptureWindowToPng(hwnd, file.wstring())) return out;
  cairo_surface_t* image = cairo_image_surface_create_from_png(file.string().c_str());
  *width = cairo_image_surface_get_width(image);
  *height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  for (int y = 0; y < *height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    for (int x = 0; x < *width; ++x) out.push_back(row[x] & 0xFFFFFF);
  }
  cairo_surface_destroy(image);
  return out;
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
