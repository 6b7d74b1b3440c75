/*
 * Tests how a window's position and size are kept in the registry and brought back onto the
 * monitors present. The fixture gives each test its own registry folder and a chosen main window,
 * and some tests also choose the monitors. A state object is made for a key, then saves a window
 * or restores it. Monitors and main window have to be set before that object is made, since it
 * takes its default size when constructed.
 */
#include "CZVKQvWindowState.h"

#include <COrvexApp.h>
#include <ScopedTempFolder.h>
#include <afx.h>
#include <gtest/gtest.h>
#include <win32/Registry.h>
#include <windows.h>

#include <climits>
#include <filesystem>
#include <vector>

#include "ZVKRegistryKey.h"

namespace {

constexpr wchar_t kKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\Dialog Settings\\Test";
constexpr int kAbsent = INT_MIN;  // a value not written into the registry
constexpr int kUnset = CZVKQvWindowState::kUnset;

HWND MakeTopLevel(const RECT& r) {
  // A static initialiser runs once, so the class is registered by the first call only; registering
  // the same name again would fail.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"ZVKWindowStateTest";
    return RegisterClassExW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  // The window is created without WS_VISIBLE, so the tests work on windows that are never shown.
  return CreateWindowExW(0, L"ZVKWindowStateTest", L"", WS_OVERLAPPEDWINDOW, r.left, r.top,
                         r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
}

RECT WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

// A registry folder of its own, monitors that the case sets, and a host main
// window the case places; everything goes back at the end.
class WindowState : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder_ = orvex::RegistryFolder();
    orvex::SetRegistryFolder(folder_.Path());
    previousMain_ = OrvexApp().MainWnd();
  }
  void TearDown() override {
    // The former main window goes back first, so that the application doesn't keep the handle of a
    // window destroyed on the next line.
    OrvexApp().SetMainWnd(previousMain_);
    for (HWND hwnd : windows_) DestroyWindow(hwnd);
    orvex::SetVirtualScreen({});
    orvex::SetRegistryFolder(previousFolder_);
  }

  void SetMainWindow(const RECT& r) {
    HWND main = MakeTopLevel(r);
    windows_.push_back(main);
    OrvexApp().SetMainWnd(main);
  }
  // A CWnd over a new top-level window, destroyed with the case.
  void MakeWindow(const RECT& r) {
    HWND hwnd = MakeTopLevel(r);
    windows_.push_back(hwnd);
    // Attach needs a CWnd without a handle, so a test that calls this more than once must detach
    // before each further call.
    window_.Attach(hwnd);
  }
  void Store(const wchar_t* name, int value) {
    // Leaving the value unwritten is what makes it missing for the restore.
    if (value == kAbsent) return;
    ASSERT_TRUE(ZVKRegistryKey::WriteDwordW(HKEY_CURRENT_USER, kKey, name, value));
  }
  static int Stored(const wchar_t* name) {
    // When the value isn't there this start value is returned, and the tests compare against it.
    int value = kAbsent;
    ZVKRegistryKey::ReadDwordW(HKEY_CURRENT_USER, kKey, name, value);
    return value;
  }

  // Declared after the CWnd, so its destructor runs first and takes the handle out. TearDown has
  // already destroyed the window by then, and the CWnd's own destructor would otherwise try to
  // destroy it again.
  struct Detach {
    CWnd& window;
    ~Detach() { window.Detach(); }
  };

  orvex::testing::ScopedTempFolder folder_{"windowstate"};
  std::filesystem::path previousFolder_;
  HWND previousMain_ = nullptr;
  std::vector<HWND> windows_;
  CWnd window_;
  Detach detach_{window_};
};

constexpr RECT kLeftMonitor{0, 0, 1920, 1080};
constexpr RECT kRightMonitor{1920, 0, 3840, 1080};
constexpr RECT kMainOnLeft{0, 0, 1280, 800};  // default size 640 x 400
constexpr RECT kCurrent{100, 100, 400, 300};   // 300 x 200

TEST_F(WindowState, RestorePlacesTheWindowOnTheMonitorsThatExist) {
  struct Row {
    const char* what;
    std::vector<RECT> monitors;
    RECT main;
    int left, top, width, height;  // stored values, kAbsent when missing
    int storedValues;
    int preferredLeft, preferredTop, fixedWidth, fixedHeight;
    RECT expected;  // left, top, width, height
  };
  // The mask has one bit for each of left, top, width and height; 15 sets the four of them.
  const int all = 15;
  // In the second row the main window is 1000 x 800, so the default is 500 x 400, and centring on
  // (2880, 540) gives (2630, 340). In the row with the removed monitor, 2500 + 800 passes the
  // right edge at 1920 and 900 + 600 the bottom at 1080, so the window moves to (1120, 480) and
  // keeps its size.
  const Row rows[] = {
      {"first use: half the main window, centred on its monitor's work area",
       {kLeftMonitor}, kMainOnLeft, kAbsent, kAbsent, kAbsent, kAbsent, all,
       kUnset, kUnset, kUnset, kUnset, {960 - 320, 540 - 200, 640, 400}},
      {"first use with the main window on the second monitor",
       {kLeftMonitor, kRightMonitor}, {2000, 100, 3000, 900}, kAbsent, kAbsent, kAbsent, kAbsent,
       all, kUnset, kUnset, kUnset, kUnset, {2880 - 250, 540 - 200, 500, 400}},
      {"stored placement inside the screen is kept",
       {kLeftMonitor}, kMainOnLeft, 50, 60, 700, 500, all,
       kUnset, kUnset, kUnset, kUnset, {50, 60, 700, 500}},
      {"a zero width and a negative height take the defaults",
       {kLeftMonitor}, kMainOnLeft, 50, 60, 0, -20, all,
       kUnset, kUnset, kUnset, kUnset, {50, 60, 640, 400}},
      {"a stored 999999999 counts as missing",
       {kLeftMonitor}, kMainOnLeft, kUnset, kUnset, 700, 500, all,
       kUnset, kUnset, kUnset, kUnset, {960 - 350, 540 - 250, 700, 500}},
      {"saved on a monitor since removed: pushed back inside",
       {kLeftMonitor}, kMainOnLeft, 2500, 900, 800, 600, all,
       kUnset, kUnset, kUnset, kUnset, {1920 - 800, 1080 - 600, 800, 600}},
      {"left of the screen: moved right to its left edge",
       {kLeftMonitor}, kMainOnLeft, -3000, -5, 800, 600, all,
       kUnset, kUnset, kUnset, kUnset, {0, 0, 800, 600}},
      {"a monitor left of the primary one keeps negative positions",
       {kLeftMonitor, {-1920, 0, 0, 1080}}, kMainOnLeft, -1500, 10, 800, 600, all,
       kUnset, kUnset, kUnset, kUnset, {-1500, 10, 800, 600}},
      {"larger than all monitors together: cut to their union",
       {kLeftMonitor, kRightMonitor}, kMainOnLeft, 100, 100, 5000, 3000, all,
       kUnset, kUnset, kUnset, kUnset, {0, 0, 3840, 1080}},
      {"preferred position replaces centring when none is stored",
       {kLeftMonitor}, kMainOnLeft, kAbsent, kAbsent, 700, 500, all,
       30, 40, kUnset, kUnset, {30, 40, 700, 500}},
      {"fixed size overrides stored and default sizes",
       {kLeftMonitor}, kMainOnLeft, 50, 60, 700, 500, all,
       kUnset, kUnset, 321, 123, {50, 60, 321, 123}},
      {"values outside the mask take the window's current ones",
       {kLeftMonitor}, kMainOnLeft, 50, 60, 700, 500, CZVKQvWindowState::kLeft,
       kUnset, kUnset, kUnset, kUnset, {50, 100, 300, 200}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Removes what the row before stored; otherwise a value meant to be missing would still be
    // found.
    RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
    orvex::SetVirtualScreen(row.monitors);
    SetMainWindow(row.main);
    Store(L"Left", row.left);
    Store(L"Top", row.top);
    Store(L"Width", row.width);
    Store(L"Height", row.height);
    // Frees the CWnd from the previous row's window, which itself lives on until TearDown.
    window_.Detach();
    MakeWindow(kCurrent);

    CZVKQvWindowState state(kKey);
    // The mask, the preferred position and the fixed size are plain fields that Restore reads, so
    // they have to be set before it is called.
    state.m_storedValues = row.storedValues;
    state.m_preferredLeft = row.preferredLeft;
    state.m_preferredTop = row.preferredTop;
    state.m_fixedWidth = row.fixedWidth;
    state.m_fixedHeight = row.fixedHeight;
    ASSERT_TRUE(state.Restore(&window_, true));
    EXPECT_EQ(state.Left(), row.expected.left);
    EXPECT_EQ(state.Top(), row.expected.top);
    EXPECT_EQ(state.Width(), row.expected.right);
    EXPECT_EQ(state.Height(), row.expected.bottom);
    // The first four checks cover the computed values; these ask the system where the window
    // really went.
    const RECT moved = WindowRect(window_.GetSafeHwnd());
    EXPECT_EQ(moved.left, row.expected.left);
    EXPECT_EQ(moved.top, row.expected.top);
    EXPECT_EQ(moved.right - moved.left, row.expected.right);
    EXPECT_EQ(moved.bottom - moved.top, row.expected.bottom);
  }
}

TEST_F(WindowState, WithoutAHostMainWindowTheDefaultsAreHalfTheDesktop) {
  OrvexApp().SetMainWnd(nullptr);
  MakeWindow(kCurrent);
  CZVKQvWindowState state(kKey);
  // Half of a 1920 x 1080 desktop, already there after construction. Centred on it, the window
  // starts at (1920 - 960) / 2 = 480 and (1080 - 540) / 2 = 270.
  EXPECT_EQ(state.m_defaultWidth, 960);
  EXPECT_EQ(state.m_defaultHeight, 540);
  ASSERT_TRUE(state.Restore(&window_, false));
  // Centred on the primary monitor's work area.
  EXPECT_EQ(state.Left(), 480);
  EXPECT_EQ(state.Top(), 270);
}

TEST_F(WindowState, RestoreWithoutMoveOnlyComputes) {
  SetMainWindow(kMainOnLeft);
  MakeWindow(kCurrent);
  CZVKQvWindowState state(kKey);
  ASSERT_TRUE(state.Restore(&window_, false));
  // The width was computed, 640 being half of the main window's 1280, while the window itself
  // keeps its old edges.
  EXPECT_EQ(state.Width(), 640);
  const RECT r = WindowRect(window_.GetSafeHwnd());
  EXPECT_EQ(r.left, kCurrent.left);
  EXPECT_EQ(r.right, kCurrent.right);
}

TEST_F(WindowState, RestoreAndSaveRefuseWhatIsNoWindow) {
  SetMainWindow(kMainOnLeft);
  CZVKQvWindowState state(kKey);
  // A CWnd object that has no window behind it is refused just like a null pointer.
  CWnd empty;
  EXPECT_FALSE(state.Restore(nullptr, true));
  EXPECT_FALSE(state.Restore(&empty, true));
  EXPECT_FALSE(state.Save(nullptr));
  EXPECT_FALSE(state.Save(&empty));
  // The refused saves left no value behind.
  EXPECT_EQ(Stored(L"Left"), kAbsent);
}

TEST_F(WindowState, SaveWritesTheWindowRectangleThatRestoreBringsBack) {
  orvex::SetVirtualScreen({kLeftMonitor, kRightMonitor});
  SetMainWindow(kMainOnLeft);
  // On the right-hand monitor, 800 x 600. The registry gets width and height, not the right and
  // bottom edges.
  MakeWindow({2100, 150, 2900, 750});
  CZVKQvWindowState state(kKey);
  ASSERT_TRUE(state.Save(&window_));
  EXPECT_EQ(Stored(L"Left"), 2100);
  EXPECT_EQ(Stored(L"Top"), 150);
  EXPECT_EQ(Stored(L"Width"), 800);
  EXPECT_EQ(Stored(L"Height"), 600);

  // Moves and shrinks the window first, so that the old rectangle can come only from the stored
  // values.
  window_.MoveWindow(0, 0, 10, 10);
  ASSERT_TRUE(state.Restore(&window_, true));
  const RECT r = WindowRect(window_.GetSafeHwnd());
  EXPECT_EQ(r.left, 2100);
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ(r.right, 2900);
  EXPECT_EQ(r.bottom, 750);
}

TEST_F(WindowState, SaveWritesOnlyMaskedValuesAndNothingForAMinimisedWindow) {
  SetMainWindow(kMainOnLeft);
  MakeWindow(kCurrent);
  CZVKQvWindowState state(kKey);
  state.m_storedValues = CZVKQvWindowState::kWidth | CZVKQvWindowState::kHeight;
  ASSERT_TRUE(state.Save(&window_));
  EXPECT_EQ(Stored(L"Left"), kAbsent);
  EXPECT_EQ(Stored(L"Top"), kAbsent);
  EXPECT_EQ(Stored(L"Width"), 300);
  EXPECT_EQ(Stored(L"Height"), 200);

  // The first save stored a width; it has to go before its absence can show that the second save
  // wrote nothing.
  RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
  // With all four values in the mask again, the minimised state is the one reason left for writing
  // none.
  state.m_storedValues = 15;
  // The platform's ShowWindow does not minimise; the style bit is what IsIconic reads.
  window_.ModifyStyle(0, WS_MINIMIZE);
  ASSERT_TRUE(window_.IsIconic());
  // Skipping a minimised window counts as success: the answer is true although nothing is stored.
  EXPECT_TRUE(state.Save(&window_));
  EXPECT_EQ(Stored(L"Width"), kAbsent);
}

}  // namespace
