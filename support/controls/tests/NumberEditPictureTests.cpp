// The number edit's picture, probed at chosen pixels: its sunken frame, the
// background of each state, the flash colour, the text and the spin column.
// One test also writes a small dialog with number edits to
// build/look/number-edit.png for a person to look at.

#include <afx.h>
#include <gtest/gtest.h>
#include <win32/Clock.h>
#include <win32/InputEvents.h>
#include <win32/WindowCapture.h>

#include <filesystem>

#include "CZVKIntegerNumberEdit.h"
#include "CZVKRealNumberEdit.h"
#include "NumberEditTestSupport.h"

namespace {

using numedit_test::COwnerWnd;
using numedit_test::Pump;

constexpr COLORREF kFlash = RGB(255, 160, 0);

// The pixel of a window's client area as it shows after painting.
COLORREF PixelOf(HWND hwnd, int x, int y) {
  Pump();
  UpdateWindow(hwnd);
  HDC dc = GetDC(hwnd);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return colour;
}

bool Ink(COLORREF c) { return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100; }

// Pixels of the area that pass the test.
template <typename Test>
int Count(HWND hwnd, const CRect& area, Test test) {
  Pump();
  UpdateWindow(hwnd);
  HDC dc = GetDC(hwnd);
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) count += test(GetPixel(dc, x, y)) ? 1 : 0;
  ReleaseDC(hwnd, dc);
  return count;
}

// Shows the state a flash paints: the inner edit moved out of the way and
// the flash colour on.
class CFlashProbe : public CZVKRealNumberEdit {
 public:
  void ShowFlashState() {
    ASSERT_NE(m_innerEdit, nullptr);
    m_innerEdit->MoveWindow(0, 0, 0, 0, FALSE);
    m_flashing = true;
    RedrawWindow();
  }
};

class NumberEditPicture : public ::testing::Test {
 protected:
  void SetUp() override { orvex::input::ResetInput(); }
  void TearDown() override { orvex::input::ResetInput(); }

  orvex::VirtualClockScope clock_{1000};
  COwnerWnd owner_;
};

TEST_F(NumberEditPicture, FrameBackgroundTextAndSpinColumn) {
  CZVKRealNumberEdit edit;
  owner_.Attach(edit, CRect(10, 10, 130, 34));
  edit.SetDecimals(2);
  edit.SetValue(12.5);
  CRect client;
  edit.GetClientRect(&client);
  ASSERT_EQ(client.Width(), 120) << "the taken-over edit lost its frame";
  const int w = client.Width(), h = client.Height();

  // The sunken frame: shadow outside, dark shadow inside at the top left,
  // light at the bottom right.
  EXPECT_EQ(PixelOf(edit, 0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(PixelOf(edit, 1, 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(PixelOf(edit, w - 1, h - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
  // The window colour behind the text; the text in window-text ink.
  const CRect text = edit.TextRect();
  EXPECT_EQ(PixelOf(edit, text.right - 2, h / 2), GetSysColor(COLOR_WINDOW));
  EXPECT_GT(Count(edit, text, Ink), 10);
  // The spin column: 15 pixels and the classic look's 2, ending a pixel
  // inside the right edge; the window colour just left of it.
  const CRect spin = edit.SpinRect();
  EXPECT_EQ(spin.Width(), 16);
  EXPECT_EQ(spin.left, w - 17);
  EXPECT_EQ(PixelOf(edit, spin.left - 1, 6), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(PixelOf(edit, spin.left + 3, 6), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(PixelOf(edit, spin.right - 1, 6), GetSysColor(COLOR_3DDKSHADOW));
  // The dark line along the top of the upper half.
  EXPECT_EQ(PixelOf(edit, spin.left + 2, spin.top), GetSysColor(COLOR_3DDKSHADOW));
  // Each half holds a dark arrow.
  EXPECT_GT(Count(edit, edit.UpperRect(), Ink), 2);
  EXPECT_GT(Count(edit, edit.LowerRect(), Ink), 2);
}

TEST_F(NumberEditPicture, StatesPaintTheirBackgroundsAndText) {
  struct State {
    const char* name;
    void (*set)(CZVKRealNumberEdit&, COwnerWnd&);
    COLORREF background;
    bool text;
  };
  const State states[] = {
      {"plain", [](CZVKRealNumberEdit&, COwnerWnd&) {}, GetSysColor(COLOR_WINDOW), true},
      {"undefined", [](CZVKRealNumberEdit& e, COwnerWnd&) { e.SetUndefined(true); },
       GetSysColor(COLOR_WINDOW), false},
      {"read-only",
       [](CZVKRealNumberEdit& e, COwnerWnd&) {
         e.ModifyStyle(0, ES_READONLY);
         e.Invalidate();
       },
       GetSysColor(COLOR_BTNFACE), true},
      {"disabled", [](CZVKRealNumberEdit& e, COwnerWnd&) { e.EnableWindow(FALSE); },
       GetSysColor(COLOR_BTNFACE), false},
      {"no spin", [](CZVKRealNumberEdit& e, COwnerWnd&) { e.ShowSpinButtons(false); },
       GetSysColor(COLOR_WINDOW), true},
  };
  for (const State& state : states) {
    SCOPED_TRACE(state.name);
    CZVKRealNumberEdit edit;
    owner_.Attach(edit, CRect(10, 40, 130, 64));
    edit.SetValue(4.25);
    state.set(edit, owner_);
    CRect client;
    edit.GetClientRect(&client);
    const CRect text = edit.TextRect();
    // Between the frame and the text (the inner edit covers the text).
    EXPECT_EQ(PixelOf(edit, 2, client.Height() / 2), state.background);
    // Ink: window text; a disabled box greys its text instead.
    EXPECT_EQ(Count(edit, text, Ink) > 0, state.text);
    // The arrows are black while the spin is active, greyed while the box is
    // undefined or disabled.
    const bool active = std::string(state.name) != "undefined" && std::string(state.name) != "disabled";
    if (std::string(state.name) != "no spin") {
      EXPECT_EQ(Count(edit, edit.UpperRect(), [](COLORREF c) { return c == RGB(0, 0, 0); }) > 0, active);
    }
    if (std::string(state.name) == "disabled") {
      EXPECT_GT(Count(edit, text, [](COLORREF c) { return c == GetSysColor(COLOR_GRAYTEXT); }), 0);
    }
    if (std::string(state.name) == "no spin") {
      EXPECT_EQ(text.right, client.right - 2) << "the text reaches the right margin";
      EXPECT_EQ(PixelOf(edit, client.right - 6, 6), GetSysColor(COLOR_WINDOW));
    }
    edit.DestroyWindow();
  }
}

TEST_F(NumberEditPicture, AFlashShowsTheFlashColourWithoutText) {
  CFlashProbe edit;
  owner_.Attach(edit, CRect(10, 10, 130, 34));
  edit.SetValue(88.0);
  edit.SetFocus();
  Pump();
  edit.ShowFlashState();
  const CRect text = edit.TextRect();
  EXPECT_EQ(Count(edit, text, [](COLORREF c) { return c != kFlash; }), 0);
  EXPECT_EQ(PixelOf(edit, 3, 3), kFlash);
}

TEST_F(NumberEditPicture, ASmallDialogWithNumberEditsForAPersonToLookAt) {
  CWnd dialog;
  ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE)),
                              L"Number edits", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                              CRect(40, 40, 300, 200), nullptr, 0));
  CFont font;
  font.CreateStockObject(DEFAULT_GUI_FONT);
  const wchar_t* labels[] = {L"Width:", L"Scale:", L"Frames:", L"Mixed:"};
  for (int i = 0; i < 4; ++i) {
    const HWND label = CreateWindowExW(0, WC_STATICW, labels[i], WS_CHILD | WS_VISIBLE, 12,
                                       16 + 30 * i, 60, 16, dialog, nullptr, nullptr, nullptr);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), 0);
  }
  const auto attach = [&](CZVKNumberEdit& edit, int row) {
    const HWND control = CreateWindowExW(
        WS_EX_CLIENTEDGE, WC_EDITW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 80, 12 + 30 * row, 120,
        22, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(2000 + row)), nullptr, nullptr);
    ASSERT_TRUE(edit.SubclassWindow(control));
  };
  CZVKIntegerNumberEdit width;
  CZVKRealNumberEdit scale;
  CZVKIntegerNumberEdit frames;
  CZVKRealNumberEdit mixed;
  attach(width, 0);
  attach(scale, 1);
  attach(frames, 2);
  attach(mixed, 3);
  width.SetValue(640);
  scale.SetDecimals(3);
  scale.SetValue(1.25);
  frames.SetValue(48);
  frames.EnableWindow(FALSE);
  mixed.SetUndefined(true);
  Pump();

  const std::filesystem::path folder(ORVEX_LOOK_DIR);
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "number-edit.png";
  ASSERT_TRUE(orvex::CaptureWindowToPng(dialog, file.wstring()));
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  dialog.DestroyWindow();
}

}  // namespace
