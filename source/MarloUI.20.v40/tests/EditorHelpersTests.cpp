// The editors' icon button (no focus rectangle, Space still clicks), the
// focus keeper, and the timeline's button icons among the plug-in's
// resources.

#include <afx.h>
#include <gtest/gtest.h>

#include <vector>

#include "controls/CMarloFocusPreserver.h"
#include "controls/CMarloThemeBitmapButton.h"

namespace {

// A strong yellow, unlike the usual grey face and the dark dots of a focus frame, so a single
// foreign pixel makes the comparison fail.
constexpr COLORREF kFace = RGB(240, 220, 0);

// A real, visible top-level window, because a child can take the focus only in one. It records the
// ids of clicked buttons in order and still passes the command on to the base class.
class ParentWindow : public CWnd {
 public:
  ParentWindow() {
    CreateEx(0, AfxRegisterWndClass(0), L"Parent", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100, nullptr,
             nullptr);
  }
  // The window is destroyed here, while the object is still a ParentWindow, and not left to the
  // base class's destructor.
  ~ParentWindow() override { DestroyWindow(); }

  std::vector<UINT> clicked;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) == BN_CLICKED) clicked.push_back(LOWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
  }
};

COLORREF Pixel(CWnd& window, int x, int y) {
  // Forces the paint to happen before the pixel is read; an invalidated window would otherwise be
  // painted later, from the message loop.
  window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = ::GetDC(window.m_hWnd);
  const COLORREF c = ::GetPixel(dc, x, y);
  ::ReleaseDC(window.m_hWnd, dc);
  return c;
}

TEST(ThemeBitmapButton, AFocusedButtonShowsNoFocusRectangleAndSpaceClicksIt) {
  ParentWindow parent;
  CMarloThemeBitmapButton button;
  ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 40, 30),
                            &parent, 1045));
  button.SetBackgroundColor(kFace);
  button.DrawBorder(FALSE, FALSE);
  EXPECT_FALSE(button.DrawsFocusRect());
  button.SetFocus();
  ASSERT_EQ(button.m_hWnd, ::GetFocus());
  // Where the kit draws its dotted frame (3 pixels in) the face stays plain.
  for (int x = 3; x < 37; ++x) EXPECT_EQ(kFace, Pixel(button, x, 3)) << x;
  // The button is 40 by 30, so 3 to 36 across and 3 to 26 down follow the top and left edges of a
  // frame drawn 3 pixels in.
  for (int y = 3; y < 27; ++y) EXPECT_EQ(kFace, Pixel(button, 3, y)) << y;

  button.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
  // A Windows push button clicks when Space is released, so both messages are needed. The list
  // then has to hold exactly one click.
  button.SendMessage(WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(std::vector<UINT>{1045}, parent.clicked);
}

class FocusPreserver : public ::testing::Test {
 protected:
  void SetUp() override {
    for (CEdit* edit : {&a_, &b_})
      ASSERT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &parent_, 1));
  }
  // Declared before the edits, so it is destroyed after them.
  ParentWindow parent_;
  CEdit a_, b_;
};

TEST_F(FocusPreserver, GivesTheFocusBackToTheWindowThatHadIt) {
  a_.SetFocus();
  {
    // The inner braces matter: the focus is given back by the destructor, so the result can be
    // checked only after the scope ends.
    CMarloFocusPreserver preserver;
    EXPECT_EQ(a_.m_hWnd, preserver.FocusWindow());
    b_.SetFocus();
  }
  EXPECT_EQ(a_.m_hWnd, ::GetFocus());
}

TEST_F(FocusPreserver, NoFocusAtTheStartIsNoFocusAtTheEnd) {
  ::SetFocus(nullptr);
  ASSERT_EQ(nullptr, ::GetFocus());
  {
    CMarloFocusPreserver preserver;
    EXPECT_EQ(nullptr, preserver.FocusWindow());
    b_.SetFocus();
  }
  EXPECT_EQ(nullptr, ::GetFocus());
}

TEST_F(FocusPreserver, AFocusedWindowDestroyedMeanwhileLeavesTheFocusWhereTheWorkPutIt) {
  a_.SetFocus();
  {
    CMarloFocusPreserver preserver;
    a_.DestroyWindow();  // a rebuild made the window anew
    b_.SetFocus();
  }
  EXPECT_EQ(b_.m_hWnd, ::GetFocus());
}

TEST(TimelineIcons, EachIsAPlugInIconOf16By16) {
  for (int id : {402, 403, 405, 407, 409, 410, 14121, 14122, 14133}) {
    const LPCWSTR name = MAKEINTRESOURCEW(id);
    // A width and height of 0 without LR_DEFAULTSIZE load the icon in its own size, so the 16 by
    // 16 below is measured and not requested.
    HICON icon = static_cast<HICON>(::LoadImageW(::AfxFindResourceHandle(name, RT_GROUP_ICON), name,
                                                 IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    ASSERT_NE(nullptr, icon) << id;
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon, &info)) << id;
    BITMAP bm{};
    ::GetObjectW(info.hbmColor, sizeof(bm), &bm);
    EXPECT_EQ(16, bm.bmWidth) << id;
    EXPECT_EQ(16, bm.bmHeight) << id;
    // GetIconInfo hands out new bitmaps that the caller must delete, apart from destroying the
    // icon.
    if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
  }
}

}  // namespace
