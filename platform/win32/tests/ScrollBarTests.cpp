/*
 * Checks scroll bars in their two forms: the bars that belong to a window, named by SB_HORZ and
 * SB_VERT, and the stand-alone control, named by SB_CTL. The fixture's tests set values on a fresh
 * window and read back positions, styles and client size. The later tests send mouse input and
 * compare the scroll codes that the parent, or the window itself, receives. Input is handled
 * through messages, so they call Pump before looking at what was heard.
 */
#include <windows.h>

#include <gtest/gtest.h>

namespace {

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Each test gets a new window created without scroll bar styles, so values and styles start from
// their defaults and nothing carries over between tests.
class WindowScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = L"ScrollBarTestWindow";
    // The class outlives the window, so from the second test on this call fails because the name
    // is taken. That is harmless, and only the window's creation is asserted.
    RegisterClassExW(&wc);
    hwnd_ = CreateWindowExW(0, L"ScrollBarTestWindow", L"", WS_OVERLAPPED, 0, 0, 200, 100,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
  }
  void TearDown() override { DestroyWindow(hwnd_); }

  // Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns
  // one.
  SCROLLINFO Info(int bar) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(GetScrollInfo(hwnd_, bar, &info));
    return info;
  }
  DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)); }

  HWND hwnd_ = nullptr;
};

// The highest position is max - page + 1, and a page of 0 limits nothing. With 0..100 and page 10,
// asking for 95 keeps 91. A page of 200 is cut to the 101 units of the range, which leaves 0 as
// the only position.
TEST_F(WindowScrollBarTest, APositionStaysWithinTheRangeLessThePage) {
  struct Case {
    int min, max;
    UINT page;
    int asked;
    int kept;
  };
  const Case cases[] = {
      {0, 100, 0, 50, 50},     {0, 100, 0, 150, 100},  {0, 100, 0, -5, 0},
      {0, 100, 10, 95, 91},    {10, 20, 5, 0, 10},     {0, 100, 200, 50, 0},
  };
  for (const Case& c : cases) {
    SCROLLINFO set{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, c.min, c.max, c.page, c.asked, 0};
    // The return value is the position after limiting, not the one asked for. Each case sets
    // range, page and position together, so the case before leaves nothing behind.
    EXPECT_EQ(SetScrollInfo(hwnd_, SB_VERT, &set, FALSE), c.kept);
    const SCROLLINFO got = Info(SB_VERT);
    EXPECT_EQ(got.nPos, c.kept);
    EXPECT_EQ(got.nMin, c.min);
    EXPECT_EQ(got.nMax, c.max);
    EXPECT_LE(got.nPage, static_cast<UINT>(c.max - c.min + 1)) << "the page is kept within the range";
  }
}

TEST_F(WindowScrollBarTest, TheBarsStyleFollowsWhetherTheRangeScrolls) {
  SCROLLINFO scrolls{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
  SetScrollInfo(hwnd_, SB_HORZ, &scrolls, FALSE);
  EXPECT_NE(Style() & WS_HSCROLL, 0u);
  // The range 0..9 holds 10 units and the page shows 10, so there is nothing to scroll and the
  // style bit goes. Above, 100 units against a page of 10 bring it.
  SCROLLINFO fits{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 9, 10, 0, 0};
  SetScrollInfo(hwnd_, SB_HORZ, &fits, FALSE);
  EXPECT_EQ(Style() & WS_HSCROLL, 0u);
  fits.fMask |= SIF_DISABLENOSCROLL;
  // The bar has to be shown first, otherwise the next call would have nothing to keep.
  SetScrollInfo(hwnd_, SB_VERT, &scrolls, FALSE);
  SetScrollInfo(hwnd_, SB_VERT, &fits, FALSE);
  EXPECT_NE(Style() & WS_VSCROLL, 0u) << "SIF_DISABLENOSCROLL keeps the bar shown";
}

// The bar takes its room from the client area at once.
TEST_F(WindowScrollBarTest, ShowingOrHidingABarResizesTheClientArea) {
  RECT before{};
  GetClientRect(hwnd_, &before);
  ASSERT_TRUE(ShowScrollBar(hwnd_, SB_VERT, TRUE));
  RECT shown{};
  GetClientRect(hwnd_, &shown);
  // A client rectangle starts at 0, so its right edge is its width: the vertical bar takes exactly
  // its own width and none of the height.
  EXPECT_EQ(before.right - GetSystemMetrics(SM_CXVSCROLL), shown.right);
  EXPECT_EQ(before.bottom, shown.bottom);
  ASSERT_TRUE(ShowScrollBar(hwnd_, SB_VERT, FALSE));
  RECT hidden{};
  GetClientRect(hwnd_, &hidden);
  EXPECT_EQ(before.right, hidden.right);
}

TEST_F(WindowScrollBarTest, TheOlderCallsReadAndWriteTheSameValues) {
  EXPECT_TRUE(SetScrollRange(hwnd_, SB_HORZ, 5, 50, FALSE));
  // The call returns the position before it. That is 5 and not the initial 0, because setting the
  // range 5..50 had already pulled the position up to its minimum.
  EXPECT_EQ(SetScrollPos(hwnd_, SB_HORZ, 20, FALSE), 5);
  EXPECT_EQ(GetScrollPos(hwnd_, SB_HORZ), 20);
  int min = 0;
  int max = 0;
  EXPECT_TRUE(GetScrollRange(hwnd_, SB_HORZ, &min, &max));
  EXPECT_EQ(min, 5);
  EXPECT_EQ(max, 50);
  EXPECT_EQ(Info(SB_HORZ).nPos, 20);
  // The other bar keeps its own values: a window's bar starts at 0..100.
  EXPECT_EQ(Info(SB_VERT).nMax, 100);
  EXPECT_EQ(Info(SB_VERT).nPos, 0);
}

TEST_F(WindowScrollBarTest, BadWindowsAndRequestsFail) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_FALSE(GetScrollInfo(reinterpret_cast<HWND>(0x1234), SB_VERT, &info));
  // 7 is none of the bar constants. Below, a mask of 0 asks for no values, which also counts as
  // failure.
  EXPECT_FALSE(GetScrollInfo(hwnd_, 7, &info));
  info.fMask = 0;
  EXPECT_FALSE(GetScrollInfo(hwnd_, SB_VERT, &info));
  // This older call has no separate failure result: 0 can also be a real position.
  EXPECT_EQ(GetScrollPos(reinterpret_cast<HWND>(0x1234), SB_VERT), 0);
}

}  // namespace

#include "ControlTestSupport.h"

namespace {

using controls_test::Host;
using controls_test::PixelOf;
using controls_test::Pump;
namespace input = orvex::input;

TEST(ScrollBarControlTest, ClicksAndThumbDragsTellTheParentWithoutMovingTheBar) {
  Host host;
  HWND bar = host.Child(L"ScrollBar", SBS_VERT, 10, 10, 17, 200, 9);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(bar, SB_CTL, &info, TRUE);
  const int arrow = GetSystemMetrics(SM_CYVSCROLL);
  // The bar is 17 wide and 200 tall, so x = 8 is its middle and half an arrow above 200 is the
  // middle of the bottom arrow. At y = 150 the next click meets the track below the thumb, which
  // pages.
  input::Click(input::OnWindow(bar, 8, 200 - arrow / 2));
  input::Click(input::OnWindow(bar, 8, 150));
  Pump();
  std::vector<UINT> codes;
  for (const auto& heard : host.heard()) codes.push_back(heard.code);
  // Each click gives two codes, the action and then the end of scrolling when the button is
  // released.
  const std::vector<UINT> expected{SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL};
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0) << "the parent moves the bar, not the bar itself";
  for (const auto& heard : host.heard()) EXPECT_EQ(heard.message, static_cast<UINT>(WM_VSCROLL));

  // The thumb sits just below the top arrow; dragging it down tracks.
  host.Clear();
  // Three pixels below the arrow is inside the thumb, since the position is still 0.
  input::PressMouse(input::MouseButton::Left, input::OnWindow(bar, 8, arrow + 3));
  Pump();
  input::MoveMouse(input::OnWindow(bar, 8, arrow + 83));
  Pump();
  SCROLLINFO track{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
  // Read while the button is still down, because the track position belongs to the drag in
  // progress.
  GetScrollInfo(bar, SB_CTL, &track);
  // With a 17-pixel arrow the track is 166 tall and the thumb about 17, so 80 pixels out of some
  // 149 of travel over 90 positions come to about 48. The bound of 30 leaves room for rounding.
  EXPECT_GT(track.nTrackPos, 30);
  input::ReleaseMouse(input::MouseButton::Left, input::OnWindow(bar, 8, arrow + 83));
  Pump();
  // Guards the size() - 2 below. The first and the last two entries are checked, which allows for
  // further tracking messages between them.
  ASSERT_GE(host.heard().size(), 3u);
  EXPECT_EQ(host.heard()[0].code, static_cast<UINT>(SB_THUMBTRACK));
  EXPECT_EQ(host.heard()[0].item, track.nTrackPos);
  EXPECT_EQ(host.heard()[host.heard().size() - 2].code, static_cast<UINT>(SB_THUMBPOSITION));
  EXPECT_EQ(host.heard().back().code, static_cast<UINT>(SB_ENDSCROLL));
}

TEST(ScrollBarControlTest, TheThumbIsDrawnWhereThePositionPutsIt) {
  Host host;
  HWND bar = host.Child(L"ScrollBar", SBS_VERT, 10, 10, 17, 200, 9);
  // 90 is the last position this range allows: 99 - 10 + 1.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 90, 0};
  SetScrollInfo(bar, SB_CTL, &info, TRUE);
  const int arrow = GetSystemMetrics(SM_CYVSCROLL);
  // At the end of the range the thumb touches the bottom arrow: its raised
  // edge's light line is a tenth of the track (the page) above the arrow.
  const int track = 200 - 2 * arrow;
  // With a 17-pixel arrow the track is 166, the thumb 16 and its top 200 - 17 - 16 = 167. The
  // light edge is then read at 168, and bare track at 163 and near the top at 37.
  const int thumbTop = 200 - arrow - track / 10;
  EXPECT_EQ(PixelOf(bar, 8, thumbTop + 1), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(PixelOf(bar, 8, thumbTop - 4), GetSysColor(COLOR_SCROLLBAR));
  EXPECT_EQ(PixelOf(bar, 8, arrow + 20), GetSysColor(COLOR_SCROLLBAR));
}

}  // namespace

namespace {

// Global because the window procedure is a plain function with no test object to reach. The test
// empties it after setting up the bar, so that only the click is counted.
std::vector<UINT> g_windowScrolls;

LRESULT CALLBACK ScrolledProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The low word of wParam holds the scroll code; the high word is a position, used by the thumb
  // codes only.
  if (message == WM_VSCROLL) g_windowScrolls.push_back(LOWORD(wParam));
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The bars of a WS_VSCROLL window sit beside its client area: pressed there,
// they tell the window itself.
TEST(WindowOwnScrollBarTest, ClicksOnTheBarBesideTheClientAreaScrollTheWindow) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = ScrolledProc;
  wc.lpszClassName = L"ScrolledTestWindow";
  RegisterClassExW(&wc);
  HWND hwnd = CreateWindowExW(0, L"ScrolledTestWindow", L"", WS_POPUP | WS_VISIBLE | WS_VSCROLL,
                              100, 100, 200, 150, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
  g_windowScrolls.clear();
  RECT client{};
  GetClientRect(hwnd, &client);
  // A point right of the client area, in client coordinates: with a 17-pixel bar the client is 183
  // wide and x is 183 + 8 = 191, the middle of the bar. Half an arrow up from the bottom is the
  // middle of the down arrow.
  POINT downArrow{client.right + GetSystemMetrics(SM_CXVSCROLL) / 2,
                  client.bottom - GetSystemMetrics(SM_CYVSCROLL) / 2};
  // The click is given in screen coordinates, so the window's place on the screen has to be added
  // first.
  ClientToScreen(hwnd, &downArrow);
  input::Click(downArrow);
  Pump();
  EXPECT_EQ(g_windowScrolls, (std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL}));
  DestroyWindow(hwnd);
  input::ResetInput();
}

}  // namespace
