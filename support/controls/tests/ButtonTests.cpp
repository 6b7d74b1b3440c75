// The support library's buttons, probed at chosen pixels: the plain button's
// colours and kept icon colours, the themed button's checked icon and
// halftone face, and the red toggle button's faces, presses and tooltip. One
// test also writes a row of them to build/look/buttons.png for a person to
// look at.

#include <afx.h>
#include <gtest/gtest.h>

#include <win32/WindowCapture.h>

#include <filesystem>
#include <string>

#include "ControlsTestSupport.h"
#include "CZVKButton.h"
#include "CZVKRedToggleButton.h"
#include "CZVKThemeBitmapButton.h"
#include "ZVKWindowHelpers.h"

// Icons 220 (red) and 221 (blue) of resources/ButtonTests.orc: on a 40 x 30
// button an icon covers (12, 7) to (28, 23), its top left 4 x 4 corner
// transparent.

namespace {

using controls_test::Pump;

// The colours differ from one another so that one pixel tells which state's face, or which icon,
// was drawn.
constexpr COLORREF kHot = RGB(0, 160, 0);
constexpr COLORREF kNormal = RGB(10, 20, 30);
constexpr COLORREF kFocus = RGB(240, 220, 0);
constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);
// A COLORREF holds its bytes as 0x00BBGGRR, so this is red 173, the same value as RGB(173, 0, 0).
constexpr COLORREF kOn = 0x0000AD;

// A visible pop-up to hold the buttons under test. It is shown because a child of a hidden window
// would not be painted, and the tests read painted pixels. Destroying it also destroys the child
// windows still in it.
class ParentWindow : public CWnd {
 public:
  ParentWindow() {
    CreateEx(0, AfxRegisterWndClass(0), L"Parent", WS_POPUP | WS_VISIBLE, 50, 50, 200, 100, nullptr,
             nullptr);
  }
  ~ParentWindow() override { DestroyWindow(); }
};

// Reads a pixel in the window's client coordinates, after a full repaint. RDW_UPDATENOW has the
// paint done before RedrawWindow returns, so a test may write a button's field directly and see
// its effect here. For the same reason this can't show whether the button repainted by itself.
COLORREF Pixel(CWnd& window, int x, int y) {
  window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = ::GetDC(window.m_hWnd);
  const COLORREF c = ::GetPixel(dc, x, y);
  ::ReleaseDC(window.m_hWnd, dc);
  return c;
}

// The test colours, no border: the face is one colour.
void Make(CButtonST& button, CWnd& parent, DWORD style = BS_PUSHBUTTON) {
  // A failed ASSERT leaves only this function: the calling test is marked as failed but goes on
  // with its next line.
  ASSERT_TRUE(
      button.Create(L"", WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 40, 30), &parent, 10));
  button.SetColor(CButtonST::BTNST_COLOR_BK_IN, kHot, FALSE);
  button.SetColor(CButtonST::BTNST_COLOR_BK_OUT, kNormal, FALSE);
  button.SetColor(CButtonST::BTNST_COLOR_BK_FOCUS, kFocus, FALSE);
  button.DrawBorder(FALSE, FALSE);
}

// The parent is a member of the fixture and the buttons are locals of the test bodies, so a button
// object is gone before its parent window is destroyed.
class Buttons : public ::testing::Test {
 protected:
  ParentWindow parent_;
};

// ---- CZVKButton

TEST_F(Buttons, OneBackgroundColourForEveryStateAndNoCheckedIcon) {
  CZVKButton button;
  Make(button, parent_);
  button.SetBackgroundColor(RGB(1, 2, 3));
  // The background colours of the kit's table: hot, normal and focused. The text colours sit at
  // the indices between them, and the check on the normal text colour below shows that the setter
  // leaves that one alone.
  for (BYTE index : {0, 2, 4}) {
    COLORREF colour = 0;
    button.GetColor(index, &colour);
    EXPECT_EQ(RGB(1, 2, 3), colour) << int{index};
  }
  COLORREF text = 0;
  button.GetColor(CButtonST::BTNST_COLOR_FG_OUT, &text);
  EXPECT_NE(RGB(1, 2, 3), text);
  // The face follows in every state.
  EXPECT_EQ(RGB(1, 2, 3), Pixel(button, 5, 5));
  button.SetFocus();
  EXPECT_EQ(RGB(1, 2, 3), Pixel(button, 20, 3));
  // The move makes the button hot, the last of the three states whose face is checked, after the
  // normal and the focused one.
  button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(RGB(1, 2, 3), Pixel(button, 5, 5));

  // The plain button keeps no checked icon.
  ASSERT_EQ(static_cast<DWORD>(CButtonST::BTNST_OK), button.SetIcon(220, 0));
  // The call answers 0, but the id and the pixel after it still belong to the first icon, so the
  // answer alone doesn't tell whether a checked icon was taken.
  EXPECT_EQ(0, button.SetCheckedIcon(221));
  EXPECT_EQ(220, button.GetIconInId());
  EXPECT_EQ(kRed, Pixel(button, 20, 15));
}

// Of the four combinations only a disabled button without the keep flag loses the red. The flag is
// set before the button is disabled and painted, and an enabled button looks the same with it and
// without it.
TEST_F(Buttons, ADisabledButtonGreysItsIconUnlessItKeepsItsColours) {
  struct Case {
    bool keep;
    bool enabled;
    bool red;
  } cases[] = {{false, true, true}, {false, false, false}, {true, true, true}, {true, false, true}};
  for (const Case& c : cases) {
    CZVKButton button;
    Make(button, parent_);
    button.SetIcon(220, 0);
    button.m_keepIconColorsWhenDisabled = c.keep;
    button.EnableWindow(c.enabled);
    // Compares two truth values: the pixel has to be exactly the icon's red or anything else. How
    // a greyed icon looks is left open.
    EXPECT_EQ(c.red, Pixel(button, 20, 15) == kRed) << "keep " << c.keep << ", enabled " << c.enabled;
    button.DestroyWindow();
  }
}

// ---- CZVKThemeBitmapButton

TEST_F(Buttons, ACheckedThemedButtonShowsItsCheckedIcon) {
  CZVKThemeBitmapButton button;
  Make(button, parent_, BS_AUTOCHECKBOX | BS_PUSHLIKE);
  // With the halftone off, the checked icon is the one feature of this class that the test
  // exercises.
  button.m_halftoneWhenChecked = false;
  ASSERT_EQ(static_cast<DWORD>(CButtonST::BTNST_OK), button.SetIcon(220, 0));
  EXPECT_EQ(0, button.SetCheckedIcon(221));
  EXPECT_EQ(221, button.CheckedIconId());
  EXPECT_EQ(kRed, Pixel(button, 20, 15));

  button.SetCheck(1);
  EXPECT_EQ(kBlue, Pixel(button, 20, 15));
  // The ids stay those of the setter by ids.
  EXPECT_EQ(220, button.GetIconInId());
  // Loaded again on every call, also without a change of state.
  const HICON checked = button.GetIconIn();
  button.SetCheck(1);
  EXPECT_NE(checked, button.GetIconIn());
  EXPECT_EQ(kBlue, Pixel(button, 20, 15));

  button.SetCheck(0);
  EXPECT_EQ(kRed, Pixel(button, 20, 15));
}

// The second id asks the kit to derive the icon shown while the button is not hot. Swapping the
// first icon on a check must hand that id on again; a swap that passed 0 instead would lose the
// grey icon as soon as the button is checked.
TEST_F(Buttons, TheCheckedIconKeepsTheSecondIconOfTheIds) {
  CZVKThemeBitmapButton button;
  Make(button, parent_, BS_AUTOCHECKBOX | BS_PUSHLIKE);
  ASSERT_EQ(static_cast<DWORD>(CButtonST::BTNST_OK),
            button.SetIcon(220, CButtonST::BTNST_AUTO_GRAY));
  button.SetCheckedIcon(221);
  button.SetCheck(1);
  EXPECT_EQ(CButtonST::BTNST_AUTO_GRAY, button.GetIconOutId());
  ASSERT_NE(nullptr, button.GetIconOut());
  button.SetCheck(0);
  // Unchecked and not hot: the grey copy of the red icon.
  const COLORREF grey = Pixel(button, 20, 15);
  // Equal channels mean grey. The red icon's own colour, (200, 0, 0), would fail the first
  // comparison.
  EXPECT_EQ(GetRValue(grey), GetGValue(grey));
  EXPECT_EQ(GetGValue(grey), GetBValue(grey));
}

// The swap of icons needs both an icon set by id, to return to when unchecked, and a checked icon.
// Each half of this test leaves one of them out and expects the check state to change while the
// icon handle stays the same.
TEST_F(Buttons, WithoutIdsOrACheckedIconOnlyTheKitsSetterRuns) {
  HICON red = static_cast<HICON>(::LoadImageW(::AfxGetResourceHandle(), MAKEINTRESOURCEW(220),
                                              IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  ASSERT_NE(nullptr, red);
  CZVKThemeBitmapButton byHandle;
  Make(byHandle, parent_, BS_AUTOCHECKBOX | BS_PUSHLIKE);
  byHandle.m_halftoneWhenChecked = false;
  byHandle.SetIcon(red, nullptr);
  byHandle.SetCheckedIcon(221);
  byHandle.SetCheck(1);
  EXPECT_EQ(1, byHandle.GetCheck());
  // The same handle, not just the same picture: the button still holds the icon it was given.
  EXPECT_EQ(red, byHandle.GetIconIn());

  CZVKThemeBitmapButton noChecked;
  Make(noChecked, parent_, BS_AUTOCHECKBOX | BS_PUSHLIKE);
  noChecked.m_halftoneWhenChecked = false;
  noChecked.SetIcon(220, 0);
  const HICON in = noChecked.GetIconIn();
  noChecked.SetCheck(1);
  EXPECT_EQ(1, noChecked.GetCheck());
  // When a swap does run, the icon is loaded anew and the handle changes, as the test of the
  // checked icon shows. An unchanged handle therefore means that no swap took place.
  EXPECT_EQ(in, noChecked.GetIconIn());
  EXPECT_EQ(kRed, Pixel(noChecked, 20, 15));
}

// The halftone needs three things at once: the push-like style, the flag and the checked state.
// The first row has them all, and each other row takes away one.
TEST_F(Buttons, ACheckedPushLikeButtonHasAHalftoneFace) {
  struct Case {
    const char* name;
    DWORD style;
    bool halftone;
    int check;
  } cases[] = {
      {"checked, push-like, halftone", BS_AUTOCHECKBOX | BS_PUSHLIKE, true, 1},
      {"checked, push-like, plain", BS_AUTOCHECKBOX | BS_PUSHLIKE, false, 1},
      {"unchecked, push-like", BS_AUTOCHECKBOX | BS_PUSHLIKE, true, 0},
      {"checked, not push-like", BS_AUTOCHECKBOX, true, 1},
  };
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  for (const Case& c : cases) {
    CZVKThemeBitmapButton button;
    Make(button, parent_, c.style);
    button.m_halftoneWhenChecked = c.halftone;
    button.SetCheck(c.check);
    const COLORREF a = Pixel(button, 5, 5);
    const COLORREF b = Pixel(button, 6, 5);
    // Building a std::string makes this a comparison of the characters; two plain char pointers
    // would be compared by address.
    if (c.name == std::string("checked, push-like, halftone")) {
      // Every other pixel in the button face colour, the others not.
      EXPECT_NE(a, b) << c.name;
      EXPECT_TRUE(a == face || b == face) << c.name;
      // The pattern is a checkerboard, so diagonal neighbours match: 5 + 5 and 6 + 6 are both
      // even, while (6, 5) has the odd sum 11 and the other colour.
      EXPECT_EQ(a, Pixel(button, 6, 6)) << c.name;
      // Inside the edges only: the off-screen white stays at the rim.
      EXPECT_EQ(RGB(255, 255, 255), Pixel(button, 0, 15)) << c.name;
    } else if (c.name == std::string("checked, push-like, plain")) {
      EXPECT_EQ(kNormal, a) << c.name;
      // Without the halftone the normal colour reaches the rim too, where the row above finds
      // white.
      EXPECT_EQ(kNormal, Pixel(button, 0, 15)) << c.name;
    } else if (c.check == 0) {
      EXPECT_EQ(kNormal, a) << c.name;
    } else {
      // The kit's background: a checked box draws pressed, on the hot colour.
      EXPECT_EQ(kHot, a) << c.name;
      // The second pixel rules out a pattern: in a checkerboard these two neighbours would differ.
      EXPECT_EQ(kHot, b) << c.name;
    }
    button.DestroyWindow();
  }
}

// ---- CZVKRedToggleButton

class RedToggle : public ::testing::Test {
 protected:
  // The button is 60 x 30, so the pixel (30, 15) read by the tests is its centre, and it has no
  // caption that could cover it.
  void SetUp() override {
    ASSERT_TRUE(button_.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 70, 40),
                               &parent_, 1192));
  }
  // SendMessage returns once the button has handled the message, so the state can be checked
  // straight after. Both points lie inside the button, which makes a press and a release together
  // a complete click.
  void Press() { button_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); }
  void Release() { button_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5)); }

  ParentWindow parent_;
  // Declared after the parent and so destroyed before it, while the parent window still exists.
  CZVKRedToggleButton button_;
};

TEST_F(RedToggle, PressesFlipTheStateAndTheFace) {
  EXPECT_EQ(0, button_.m_pressed);
  EXPECT_EQ(RGB(173, 0, 0), button_.m_onColor);
  EXPECT_EQ(button_.m_offColor, Pixel(button_, 30, 15));

  Press();
  Release();
  EXPECT_EQ(1, button_.m_pressed);
  EXPECT_EQ(kOn, Pixel(button_, 30, 15));
  // Sunken: the dark edge at the top left.
  EXPECT_NE(kOn, Pixel(button_, 0, 0));
  // The corner has neither the on nor the off colour, so an edge was drawn there and not just the
  // flat face.
  EXPECT_NE(button_.m_offColor, Pixel(button_, 0, 0));

  Press();
  Release();
  EXPECT_EQ(0, button_.m_pressed);
  EXPECT_EQ(button_.m_offColor, Pixel(button_, 30, 15));

  // Owners write the state and repaint.
  button_.m_pressed = 1;
  // Writing the field sends the button no message; the new face appears because Pixel repaints
  // before it reads.
  EXPECT_EQ(kOn, Pixel(button_, 30, 15));
}

TEST_F(RedToggle, TheOffFaceIsTheParentsBackground) {
  // A dialog's control, taken over: the off colour comes from the parent then.
  const HWND plain = ::CreateWindowExW(0, WC_BUTTONW, L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 80,
                                       10, 60, 30, parent_.m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, plain);
  CZVKRedToggleButton other;
  // A marker colour. The comparison after the subclassing can then succeed only if the attaching
  // replaced it.
  other.m_offColor = RGB(1, 1, 1);
  ASSERT_TRUE(other.SubclassWindow(plain));
  EXPECT_EQ(ZVKParentBackgroundColor(other.m_hWnd), other.m_offColor);
  EXPECT_EQ(other.m_offColor, Pixel(other, 30, 15));
  other.DestroyWindow();
}

// For a window class that asks for double clicks, Windows sends the second press of a quick pair
// as WM_LBUTTONDBLCLK. The button turns that message into a plain press before it is dispatched,
// so two quick clicks flip the state twice: 0, 1, 0.
TEST_F(RedToggle, ADoubleClickIsASecondPress) {
  Press();
  Release();
  MSG message{};
  message.hwnd = button_.m_hWnd;
  message.message = WM_LBUTTONDBLCLK;
  message.wParam = MK_LBUTTON;
  message.lParam = MAKELPARAM(5, 5);
  // No message loop runs here, so the test does the loop's two steps by hand. The answer FALSE
  // means that the message, now rewritten in place, is still to be dispatched.
  EXPECT_FALSE(button_.PreTranslateMessage(&message));
  EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), message.message);
  ::DispatchMessageW(&message);
  Release();
  EXPECT_EQ(0, button_.m_pressed);
}

TEST_F(RedToggle, SetColorRepaintsAtOnce) {
  button_.m_pressed = 1;
  EXPECT_EQ(kOn, Pixel(button_, 30, 15));
  button_.SetColor(RGB(0, 128, 0));
  // Reads the screen directly, since Pixel would repaint first and so hide a setter that didn't.
  HDC dc = ::GetDC(button_.m_hWnd);
  EXPECT_EQ(RGB(0, 128, 0), ::GetPixel(dc, 30, 15));
  ::ReleaseDC(button_.m_hWnd, dc);
  // Without a window only the colour is kept.
  CZVKRedToggleButton unmade;
  unmade.SetColor(RGB(1, 2, 3));
  EXPECT_EQ(RGB(1, 2, 3), unmade.m_onColor);
}

TEST_F(RedToggle, ADisabledButtonKeepsItsFaceAndGreysItsCaption) {
  CFont font;
  // The size is in tenths of a point, so this is 16 point. Strokes this thick contain pixels of
  // the pure text colour, which the exact comparison below looks for.
  font.CreatePointFont(160, L"MS Shell Dlg");
  button_.SetFont(&font);
  button_.SetWindowText(L"Animate");
  // Keeps clear of the button's edges, whose highlight pixels would otherwise be counted as
  // caption.
  const CRect face(6, 6, 54, 24);
  auto count = [&](COLORREF colour) {
    return controls_test::CountPixels(button_, face, [colour](COLORREF c) { return c == colour; });
  };
  button_.m_pressed = 1;
  // The caption of a pressed, enabled button is drawn in the highlight colour.
  EXPECT_GT(count(::GetSysColor(COLOR_BTNHIGHLIGHT)), 0);
  EXPECT_EQ(0, count(::GetSysColor(COLOR_GRAYTEXT)));
  button_.EnableWindow(FALSE);
  EXPECT_GT(count(::GetSysColor(COLOR_GRAYTEXT)), 0);
  EXPECT_EQ(0, count(::GetSysColor(COLOR_BTNHIGHLIGHT)));
  // Column 3 lies left of the counted rectangle, beside the caption, so this is the bare face.
  // Disabling changes the text and not the face, in the on state as in the off state below.
  EXPECT_EQ(kOn, Pixel(button_, 3, 15));
  button_.m_pressed = 0;
  EXPECT_EQ(button_.m_offColor, Pixel(button_, 3, 15));
}

// Setting a text on a button that already has a tooltip must replace the text of tool 1. Adding a
// second tool instead would show in the count.
TEST_F(RedToggle, TheTooltipIsMadeOnFirstTextAndKeepsOneTool) {
  button_.SetTooltipText(nullptr);
  EXPECT_EQ(nullptr, button_.m_tooltip.GetSafeHwnd());
  button_.SetTooltipText(L"Animate");
  ASSERT_NE(nullptr, button_.m_tooltip.GetSafeHwnd());
  button_.SetTooltipText(L"Record", FALSE);
  EXPECT_EQ(1, button_.m_tooltip.GetToolCount());
  wchar_t text[80] = {};
  TOOLINFOW info{};
  info.cbSize = sizeof(info);
  // The control copies the tool's text into this buffer, so it has to be set before the query.
  info.lpszText = text;
  ASSERT_TRUE(button_.m_tooltip.GetToolInfo(info, &button_, 1));
  EXPECT_EQ(std::wstring(L"Record"), text);
  // A null text changes nothing.
  button_.SetTooltipText(nullptr);
  ASSERT_TRUE(button_.m_tooltip.GetToolInfo(info, &button_, 1));
  EXPECT_EQ(std::wstring(L"Record"), text);
  // Kept as a plain handle so that the system can still be asked about the window after the button
  // is destroyed.
  const HWND tip = button_.m_tooltip.GetSafeHwnd();
  button_.DestroyWindow();
  EXPECT_FALSE(::IsWindow(tip));
}

// The hover is a second way to the tooltip window: it is made here although no text was ever set.
TEST_F(RedToggle, AMouseMoveMakesTheTooltip) {
  EXPECT_EQ(nullptr, button_.m_tooltip.GetSafeHwnd());
  button_.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_NE(nullptr, button_.m_tooltip.GetSafeHwnd());
}

TEST(ButtonPicture, ARowOfButtonsForAPersonToLookAt) {
  CWnd dialog;
  ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), L"Buttons", WS_POPUP | WS_VISIBLE, 0, 0,
                              260, 40, nullptr, nullptr));
  CFont font;
  font.CreatePointFont(80, L"MS Shell Dlg");
  CZVKThemeBitmapButton play, held, mode;
  CZVKRedToggleButton off, on;
  // As in Make, a failed ASSERT leaves only the lambda. The buttons are 25 high in a client area
  // 40 high, which leaves a margin above and below.
  const auto place = [&](CButton& button, DWORD style, int left, int width) {
    ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | style,
                              CRect(left, 5, left + width, 30), &dialog, 10));
    button.SetFont(&font);
  };
  place(play, BS_AUTOCHECKBOX | BS_PUSHLIKE, 5, 25);
  place(held, BS_AUTOCHECKBOX | BS_PUSHLIKE, 30, 25);
  place(mode, BS_AUTOCHECKBOX | BS_PUSHLIKE, 60, 25);
  place(off, BS_OWNERDRAW, 110, 70);
  place(on, BS_OWNERDRAW, 185, 70);
  for (CZVKThemeBitmapButton* button : {&play, &held, &mode}) {
    button->SetIcon(220, 0);
    button->SetCheckedIcon(221);
  }
  // The three themed buttons show unchecked, checked with the class's default face, and checked
  // without the halftone.
  held.SetCheck(1);
  mode.m_halftoneWhenChecked = false;
  mode.SetCheck(1);
  off.SetWindowText(L"Animate");
  on.SetWindowText(L"Animate");
  on.m_pressed = 1;
  // RDW_ALLCHILDREN paints the buttons together with the dialog, so that the capture finds them
  // complete.
  dialog.RedrawWindow(nullptr, nullptr,
                      RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Pump();

  const std::filesystem::path folder(ORVEX_LOOK_DIR);
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "buttons.png";
  ASSERT_TRUE(orvex::CaptureWindowToPng(dialog, file.wstring()));
  // The test asks only that a file with content was written; how the buttons look is for the
  // person to judge.
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  dialog.DestroyWindow();
}

}  // namespace
