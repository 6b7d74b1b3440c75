#include <windows.h>

#include <gtest/gtest.h>

namespace {

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WindowScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = L"ScrollBarTestWindow";
    RegisterClassExW(&wc);
    hwnd_ = CreateWindowExW(0, L"ScrollBarTestWindow", L"", WS_OVERLAPPED, 0, 0, 200, 100,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
  }
  void TearDown() override { DestroyWindow(hwnd_); }

  SCROLLINFO Info(int bar) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(GetScrollInfo(hwnd_, bar, &info));
    return info;
  }
  DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)); }

  HWND hwnd_ = nullptr;
};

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
  SCROLLINFO fits{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 9, 10, 0, 0};
  SetScrollInfo(hwnd_, SB_HORZ, &fits, FALSE);
  EXPECT_EQ(Style() & WS_HSCROLL, 0u);
  fits.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(hwnd_, SB_VERT, &scrolls, FALSE);
  SetScrollInfo(hwnd_, SB_VERT, &fits, FALSE);
  EXPECT_NE(Style() & WS_VSCROLL, 0u) << "SIF_DISABLENOSCROLL keeps the bar shown";
}

TEST_F(WindowScrollBarTest, TheOlderCallsReadAndWriteTheSameValues) {
  EXPECT_TRUE(SetScrollRange(hwnd_, SB_HORZ, 5, 50, FALSE));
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
  EXPECT_FALSE(GetScrollInfo(hwnd_, 7, &info));
  info.fMask = 0;
  EXPECT_FALSE(GetScrollInfo(hwnd_, SB_VERT, &info));
  EXPECT_EQ(GetScrollPos(reinterpret_cast<HWND>(0x1234), SB_VERT), 0);
}

}  // namespace
