// The item resizer and the host dialog's sizing: controls keep the margins
// their flags name as the dialog grows, the dialog never gets smaller than
// its minimum, and controls the resizer cannot place are refused or passed
// over.

#include <COrvexApp.h>
#include <COrvexDialog.h>
#include <COrvexUiDialogItemResizer.h>
#include <gtest/gtest.h>
#include <win32/UserInput.h>

#include <OrvexHostFixture.h>

namespace {

// Dialog 301 of tests/resources/Dialogs.orc: label 3011, list view 3012, OK, Cancel.
constexpr UINT kDialog = 301;
constexpr int kList = 3012;

class DialogResizing : public ::testing::Test {
 protected:
  void SetUp() override {
    orvex::ResetUserInput();
    ASSERT_TRUE(dialog_.Create(kDialog, CWnd::FromHandle(OrvexApp().MainWnd())));
  }
  void TearDown() override {
    dialog_.DestroyWindow();
    orvex::ResetUserInput();
  }

  // The control's rectangle in the dialog's client area.
  RECT ControlRect(int id) const {
    RECT rect{};
    HWND control = ::GetDlgItem(dialog_.GetSafeHwnd(), id);
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, dialog_.GetSafeHwnd(), reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
  }
  SIZE WindowSize() const {
    RECT rect{};
    ::GetWindowRect(dialog_.GetSafeHwnd(), &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
  }
  void GrowBy(int dx, int dy) {
    const SIZE size = WindowSize();
    ::SetWindowPos(dialog_.GetSafeHwnd(), nullptr, 0, 0, size.cx + dx, size.cy + dy,
                   SWP_NOMOVE | SWP_NOZORDER);
  }

  orvex::testing::OrvexHostFixture host_;
  COrvexUiDialog dialog_{kDialog, nullptr};
};

TEST_F(DialogResizing, EachFlagKeepsItsMarginAsTheDialogGrows) {
  constexpr int dx = 40;
  constexpr int dy = 30;
  struct Case {
    unsigned int flags;
    // How far each edge moves: left, top, right, bottom.
    int left, top, right, bottom;
  };
  const Case cases[] = {
      {15, 0, 0, dx, dy},    // stretches
      {10, dx, dy, dx, dy},  // keeps the lower-right place
      {1 | 4, 0, 0, 0, 0},   // keeps the upper-left place
      {0, 0, 0, 0, 0},       // stays where it is
      {2 | 4 | 8, dx, 0, dx, dy},
      {1 | 2 | 8, 0, dy, dx, dy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const SIZE start = WindowSize();
    dialog_.m_Resize.Clear();
    const RECT before = ControlRect(kList);
    ASSERT_TRUE(dialog_.m_Resize.Add(dialog_, kList, c.flags));
    GrowBy(dx, dy);
    const RECT after = ControlRect(kList);
    EXPECT_EQ(before.left + c.left, after.left);
    EXPECT_EQ(before.top + c.top, after.top);
    EXPECT_EQ(before.right + c.right, after.right);
    EXPECT_EQ(before.bottom + c.bottom, after.bottom);
    // Back to the start size: back to the start place.
    ::SetWindowPos(dialog_.GetSafeHwnd(), nullptr, 0, 0, start.cx, start.cy,
                   SWP_NOMOVE | SWP_NOZORDER);
    const RECT back = ControlRect(kList);
    EXPECT_EQ(before.left, back.left);
    EXPECT_EQ(before.bottom, back.bottom);
  }
}

TEST_F(DialogResizing, TheButtonsKeepTheirLowerRightPlaceBesideAStretchedList) {
  ASSERT_TRUE(dialog_.m_Resize.Add(dialog_, kList, 15));
  ASSERT_TRUE(dialog_.m_Resize.Add(dialog_, IDOK, 10));
  ASSERT_TRUE(dialog_.m_Resize.Add(dialog_, IDCANCEL, 10));
  EXPECT_EQ(3, dialog_.m_Resize.Count());
  const RECT list = ControlRect(kList);
  const RECT ok = ControlRect(IDOK);
  GrowBy(100, 60);
  const RECT grownList = ControlRect(kList);
  const RECT grownOk = ControlRect(IDOK);
  EXPECT_EQ(list.bottom + 60, grownList.bottom);
  EXPECT_EQ(ok.top + 60, grownOk.top);
  EXPECT_EQ(ok.right - ok.left, grownOk.right - grownOk.left);
  // The gap between the list and the buttons stays.
  EXPECT_EQ(ok.top - list.bottom, grownOk.top - grownList.bottom);
}

TEST_F(DialogResizing, AMinimumSizeHoldsAndAShrinkingControlStopsAtNothing) {
  const SIZE start = WindowSize();
  ASSERT_TRUE(dialog_.m_Resize.Add(dialog_, kList, 15));
  // Without a minimum the list shrinks to nothing, never below.
  const RECT list = ControlRect(kList);
  ::SetWindowPos(dialog_.GetSafeHwnd(), nullptr, 0, 0, start.cx - (list.right - list.left) - 5,
                 start.cy - (list.bottom - list.top) - 5, SWP_NOMOVE | SWP_NOZORDER);
  const RECT tiny = ControlRect(kList);
  EXPECT_EQ(0, tiny.right - tiny.left);
  EXPECT_EQ(0, tiny.bottom - tiny.top);

  dialog_.SetMinimumSize(start);
  ::SetWindowPos(dialog_.GetSafeHwnd(), nullptr, 0, 0, 40, 400, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(start.cx, WindowSize().cx);
  EXPECT_EQ(400, WindowSize().cy);
  ::SetWindowPos(dialog_.GetSafeHwnd(), nullptr, 0, 0, start.cx + 10, 10,
                 SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(start.cx + 10, WindowSize().cx);
  EXPECT_EQ(start.cy, WindowSize().cy);
}

TEST_F(DialogResizing, TheResizerRefusesWindowsItCannotPlaceAndPassesOverGoneOnes) {
  COrvexUiDialogItemResizer resizer;
  // A top-level window, a missing control, no window at all.
  EXPECT_FALSE(resizer.Add(dialog_.GetSafeHwnd(), 15));
  EXPECT_FALSE(resizer.Add(dialog_, 4711, 15));
  EXPECT_FALSE(resizer.Add(nullptr, 15));
  // A child of another window than the first one added.
  COrvexUiDialog other(kDialog, nullptr);
  ASSERT_TRUE(other.Create(kDialog, CWnd::FromHandle(OrvexApp().MainWnd())));
  ASSERT_TRUE(resizer.Add(dialog_, kList, 15));
  EXPECT_FALSE(resizer.Add(other, kList, 15));
  // Added again: one item with the new flags.
  ASSERT_TRUE(resizer.Add(dialog_, kList, 10));
  EXPECT_EQ(1, resizer.Count());
  other.DestroyWindow();

  ASSERT_TRUE(resizer.Add(dialog_, IDOK, 10));
  ::DestroyWindow(::GetDlgItem(dialog_.GetSafeHwnd(), kList));
  const RECT ok = ControlRect(IDOK);
  GrowBy(20, 20);
  resizer.Resize();
  EXPECT_EQ(ok.left + 20, ControlRect(IDOK).left);
}

}  // namespace
