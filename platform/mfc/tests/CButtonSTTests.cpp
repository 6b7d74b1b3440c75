/*
 * Checks an owner-drawn button mostly by its looks: a case makes a real child window, brings it
 * into a state by calls or messages, and reads single pixels back. The fixture gives the
 * background a flat colour per state, so one pixel tells which face was drawn. Of the points read,
 * (5, 5) lies on the background, (20, 15) on the icon and (13, 8) in the icon's transparent
 * corner. The parent window belongs to the fixture and so outlives the buttons, which are locals
 * of the cases.
 */
#include <afx.h>

#include <gtest/gtest.h>

#include <string>

#include "mfc/CButtonST.h"
#include "mfc/CXPStyleButtonST.h"

// Icons 220 (red 200, 0, 0) and 221 (blue 0, 0, 200) of
// tests/resources/Dialogs.orc: 16 x 16, the top left 4 x 4 corner
// transparent. On a 40 x 30 button an icon sits at (12, 7).

namespace {

// The five colours differ from one another, so a pixel cannot match the wrong face or icon. The
// hot colour is also the one expected for a pressed or checked button.
constexpr COLORREF kHot = RGB(0, 160, 0);
constexpr COLORREF kNormal = RGB(10, 20, 30);
constexpr COLORREF kFocus = RGB(240, 220, 0);
constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);

class ParentWindow : public CWnd {
 public:
  ParentWindow() {
    // Visible from the start, because a child of a hidden window is not shown and would not be
    // painted.
    CreateEx(0, AfxRegisterWndClass(0), L"Parent", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100, nullptr,
             nullptr);
  }
};

// A button without its focus rectangle, as the plug-in's buttons are.
class NoFocusRectButton : public CButtonST {
 protected:
  BOOL DrawsFocusRect() const override { return FALSE; }
};

class ButtonKit : public ::testing::Test {
 protected:
  // Makes the button a child of the parent, with the test colours and no
  // border, so that its face is one colour.
  void Make(CButtonST& button, DWORD style = BS_PUSHBUTTON, LPCWSTR caption = L"") {
    ASSERT_TRUE(
        button.Create(caption, WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 40, 30), &parent_, 10));
    button.SetColor(CButtonST::BTNST_COLOR_BK_IN, kHot, FALSE);
    button.SetColor(CButtonST::BTNST_COLOR_BK_OUT, kNormal, FALSE);
    button.SetColor(CButtonST::BTNST_COLOR_BK_FOCUS, kFocus, FALSE);
    button.DrawBorder(FALSE, FALSE);
  }

  // Paints the button at once and reads one pixel in client coordinates. Without the forced redraw
  // the pixel could still show the state before the last change.
  static COLORREF Pixel(CButtonST& button, int x, int y) {
    button.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = ::GetDC(button.m_hWnd);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(button.m_hWnd, dc);
    return c;
  }

  // Hover and Leave send the mouse messages straight to the button, so the cases need no real
  // pointer over it.
  static void Hover(CButtonST& button) { button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); }
  static void Leave(CButtonST& button) { button.SendMessage(WM_MOUSELEAVE); }

  ParentWindow parent_;
};

TEST_F(ButtonKit, TheBackgroundIsTheHotFocusedOrNormalColour) {
  CButtonST plain;
  CXPStyleButtonST themed;  // no visual theme here: the same classic face
  // The braced list needs one element type, so the derived button is cast to its base.
  for (CButtonST* button : {static_cast<CButtonST*>(&plain), static_cast<CButtonST*>(&themed)}) {
    Make(*button);
    EXPECT_EQ(kNormal, Pixel(*button, 5, 5));
    button->SetFocus();
    EXPECT_EQ(kFocus, Pixel(*button, 5, 5));
    Hover(*button);  // hot wins over focus
    EXPECT_TRUE(button->IsHot());
    EXPECT_EQ(kHot, Pixel(*button, 5, 5));
    Leave(*button);
    EXPECT_FALSE(button->IsHot());
    parent_.SetFocus();
    EXPECT_EQ(kNormal, Pixel(*button, 5, 5));
    button->SetState(TRUE);  // pressed
    EXPECT_EQ(kHot, Pixel(*button, 5, 5));
    button->SetState(FALSE);
    button->DestroyWindow();
  }
  COLORREF colour = 0;
  // The window of plain is already destroyed, so this also shows that the colours live in the
  // object. Index 6 is refused, and index 2 still holds the kNormal that Make set.
  EXPECT_EQ(static_cast<DWORD>(CButtonST::BTNST_INVALIDINDEX), plain.SetColor(6, kRed));
  EXPECT_EQ(static_cast<DWORD>(CButtonST::BTNST_OK), plain.GetColor(2, &colour));
  EXPECT_EQ(kNormal, colour);
}

TEST_F(ButtonKit, IconsByIdAreRememberedAndTheSecondMayBeAMadeCopy) {
  // Both made copies start from the red first icon (200, 0, 0): the grey 60 is 30 percent of 200,
  // the darker 150 three quarters of it.
  struct Case {
    const char* name;
    int out;
    COLORREF normal;  // the icon's face while the button is neither hot nor pressed
  } cases[] = {
      {"loaded", 221, kBlue},
      {"none: the first icon", 0, kRed},
      {"grey copy", CButtonST::BTNST_AUTO_GRAY, RGB(60, 60, 60)},
      {"darker copy", CButtonST::BTNST_AUTO_DARKER, RGB(150, 0, 0)},
  };
  for (const Case& c : cases) {
    CButtonST button;
    Make(button);
    ASSERT_EQ(static_cast<DWORD>(CButtonST::BTNST_OK), button.SetIcon(220, c.out)) << c.name;
    EXPECT_EQ(220, button.GetIconInId()) << c.name;
    // The special values 0, BTNST_AUTO_GRAY and BTNST_AUTO_DARKER are remembered as given.
    EXPECT_EQ(c.out, button.GetIconOutId()) << c.name;
    EXPECT_EQ(c.normal, Pixel(button, 20, 15)) << c.name;
    EXPECT_EQ(kNormal, Pixel(button, 13, 8)) << c.name;  // the transparent corner
    Hover(button);
    EXPECT_EQ(kRed, Pixel(button, 20, 15)) << c.name;  // the "in" icon
    EXPECT_EQ(kHot, Pixel(button, 13, 8)) << c.name;
  }
}

TEST_F(ButtonKit, AMissingIconOrHandlesLeaveTheRememberedIdsAlone) {
  CButtonST button;
  Make(button);
  ASSERT_EQ(static_cast<DWORD>(CButtonST::BTNST_OK), button.SetIcon(220, 221));
  const HICON in = button.GetIconIn();
  EXPECT_EQ(static_cast<DWORD>(CButtonST::BTNST_INVALIDRESOURCE), button.SetIcon(999, 0));
  // The first icon exists here and only the second is missing: the call must still change neither.
  EXPECT_EQ(static_cast<DWORD>(CButtonST::BTNST_INVALIDRESOURCE), button.SetIcon(220, 998));
  EXPECT_EQ(in, button.GetIconIn());
  EXPECT_EQ(221, button.GetIconOutId());

  // By handles: the button takes them and keeps the ids of the last setter by ids.
  HICON red = static_cast<HICON>(::LoadImageW(::AfxGetResourceHandle(), MAKEINTRESOURCEW(220),
                                              IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  ASSERT_NE(nullptr, red);
  button.SetIcon(red, nullptr);
  EXPECT_EQ(red, button.GetIconIn());
  EXPECT_EQ(nullptr, button.GetIconOut());
  EXPECT_EQ(220, button.GetIconInId());
  EXPECT_EQ(kRed, Pixel(button, 20, 15));
  // Set again by the same handle, also as both icons: held once, not destroyed.
  button.SetIcon(red, nullptr);
  button.SetIcon(red, red);
  EXPECT_EQ(nullptr, button.GetIconOut());
  EXPECT_EQ(kRed, Pixel(button, 20, 15));

  CButtonST byHandle;
  Make(byHandle);
  // A copy, because the first button has taken red and two owners would each destroy the same
  // handle. With no icon set by id, the remembered id is 0.
  byHandle.SetIcon(::CopyIcon(red), nullptr);
  EXPECT_EQ(0, byHandle.GetIconInId());
}

TEST_F(ButtonKit, ADisabledButtonDrawsItsIconDisabled) {
  CButtonST button;
  Make(button);
  button.SetIcon(220, 0);
  EXPECT_EQ(kRed, Pixel(button, 20, 15));
  button.EnableWindow(FALSE);
  EXPECT_NE(kRed, Pixel(button, 20, 15));
}

TEST_F(ButtonKit, APushLikeCheckBoxKeepsItsOwnCheckAndAClickFlipsIt) {
  CButtonST box;
  Make(box, BS_AUTOCHECKBOX | BS_PUSHLIKE);
  EXPECT_TRUE(box.IsCheckBox());
  // The type bits, cut out by BS_TYPEMASK, now say owner draw instead of check box, while
  // BS_PUSHLIKE lies outside them and stays. An owner-drawn button has no check state in Windows,
  // so the object keeps it.
  EXPECT_EQ(static_cast<DWORD>(BS_OWNERDRAW), box.GetStyle() & BS_TYPEMASK);
  EXPECT_NE(0u, box.GetStyle() & BS_PUSHLIKE);
  box.SetIcon(220, 221);
  EXPECT_EQ(kBlue, Pixel(box, 20, 15));
  box.SetCheck(1);
  EXPECT_EQ(1, box.GetCheck());
  EXPECT_EQ(kRed, Pixel(box, 20, 15));  // checked: the "in" icon on the hot face
  EXPECT_EQ(kHot, Pixel(box, 5, 5));
  // BM_CLICK acts as a press and a release, so the two clicks take the check from 1 to 0 and back
  // to 1.
  box.SendMessage(BM_CLICK);
  EXPECT_EQ(0, box.GetCheck());
  box.SendMessage(BM_CLICK);
  EXPECT_EQ(1, box.GetCheck());
  box.SetCheck(7);  // any non-zero state is 1
  EXPECT_EQ(1, box.GetCheck());

  // A push button has no check state of its own.
  CButtonST push;
  Make(push);
  EXPECT_FALSE(push.IsCheckBox());
  push.SetCheck(1);
  EXPECT_EQ(0, push.GetCheck());
  push.SendMessage(BM_CLICK);
  EXPECT_EQ(0, push.GetCheck());
}

TEST_F(ButtonKit, TheFocusRectangleIsDrawnOnlyWhenTheButtonAsksForIt) {
  // Looks along row 3 for a pixel that is not the focus colour. The whole row is scanned, from x =
  // 3 to 36 on the 40 wide button, because a single point could fall in a gap between dots.
  auto dotted = [](CButtonST& button) {
    button.SetFocus();
    bool any = false;
    for (int x = 3; x < 37; ++x) any = any || Pixel(button, x, 3) != kFocus;
    return any;
  };
  CButtonST plain;
  Make(plain);
  EXPECT_TRUE(dotted(plain));
  NoFocusRectButton quiet;
  Make(quiet);
  EXPECT_FALSE(dotted(quiet));
}

TEST_F(ButtonKit, TheBorderIsRaisedSunkenWhilePressedAndAFlatButtonShowsItOnlyWhenHot) {
  CButtonST button;
  Make(button);
  EXPECT_EQ(kNormal, Pixel(button, 0, 0));
  button.DrawBorder(TRUE);
  const COLORREF raised = Pixel(button, 0, 0);
  EXPECT_NE(kNormal, raised);
  button.SetState(TRUE);
  EXPECT_NE(raised, Pixel(button, 0, 0));
  button.SetState(FALSE);
  // While not hot, the flat button's corner shows the bare face. After the hover it differs from
  // kHot, so a border covers the hot face there.
  button.SetFlat(TRUE);
  EXPECT_EQ(kNormal, Pixel(button, 0, 0));
  Hover(button);
  EXPECT_NE(kHot, Pixel(button, 0, 0));
}

TEST_F(ButtonKit, TheTooltipIsMadeOnFirstTextAndKeepsOneTool) {
  struct Probe : CButtonST {
    CToolTipCtrl& Tip() { return m_ToolTip; }
  } button;
  Make(button);
  button.SetTooltipText(nullptr);
  button.ActivateTooltip(TRUE);  // nothing to activate yet
  EXPECT_EQ(nullptr, button.Tip().GetSafeHwnd());
  button.SetTooltipText(L"Play");
  ASSERT_NE(nullptr, button.Tip().GetSafeHwnd());
  button.SetTooltipText(L"Stop", FALSE);
  EXPECT_EQ(1, button.Tip().GetToolCount());
  wchar_t text[80] = {};
  TOOLINFOW info{};
  info.cbSize = sizeof(info);
  // The control copies the tool's text into this buffer, so it must be set before the call.
  info.lpszText = text;
  ASSERT_TRUE(button.Tip().GetToolInfo(info, &button, 1));
  EXPECT_EQ(std::wstring(L"Stop"), text);
  // Read before the button goes, since the object may no longer hold the handle afterwards.
  const HWND tip = button.Tip().GetSafeHwnd();
  button.DestroyWindow();
  EXPECT_FALSE(::IsWindow(tip));
}

}  // namespace
