#include "CZVKTextProgressCtrl.h"

#include <afx.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "ControlsTestSupport.h"

namespace {

using controls_test::CountOtherThan;
using controls_test::PixelOf;

constexpr COLORREF kBar = RGB(200, 0, 0);
constexpr COLORREF kBack = RGB(255, 255, 255);

// Counts the paints (each one asks for the font once).
class CCountingProgress : public CZVKTextProgressCtrl {
 public:
  int m_paints = 0;
  CFont* GetTextFont() override {
    ++m_paints;
    return CZVKTextProgressCtrl::GetTextFont();
  }
};

class TextProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    font_.CreatePointFont(90, L"Tahoma");
    host_.SetHostFont(&font_);
  }
  // The bar's thin sunken edge takes a pixel on each side: a client area of 200 x 20.
  void Make(DWORD style = 0, CRect rect = CRect(10, 10, 212, 32)) {
    ASSERT_TRUE(bar_.Create(WS_CHILD | WS_VISIBLE | style, rect, &host_, 7));
    CRect client;
    bar_.GetClientRect(&client);
    ASSERT_EQ(client.Width(), rect.Width() - 2);
    bar_.SendMessage(PBM_SETBARCOLOR, 0, kBar);
    bar_.SendMessage(PBM_SETBKCOLOR, 0, kBack);
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return bar_.SendMessage(message, wParam, lParam);
  }
  COLORREF Pixel(int x, int y) { return PixelOf(bar_, x, y); }

  CFont font_;
  controls_test::CHostWnd host_;
  CCountingProgress bar_;
};

TEST_F(TextProgress, MessagesKeepTheirArithmetic) {
  Make();
  struct Row {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer;
    int position;  // PBM_GETPOS afterwards
  };
  const Row rows[] = {
      {"range 0 to 200", PBM_SETRANGE, 0, MAKELPARAM(0, 200), 0, 0},
      {"upper answered", PBM_GETRANGE, FALSE, 0, 200, 0},
      {"lower answered", PBM_GETRANGE, TRUE, 0, 0, 0},
      {"set answers the old position", PBM_SETPOS, 50, 0, 0, 50},
      {"delta", PBM_DELTAPOS, 25, 0, 50, 75},
      {"negative delta", PBM_DELTAPOS, static_cast<WPARAM>(-100), 0, 75, -25},
      {"step answers the old step", PBM_SETSTEP, 10, 0, 1, -25},
      {"step it", PBM_STEPIT, 0, 0, -25, -15},
      {"position beyond the range is kept", PBM_SETPOS, 500, 0, -15, 500},
      {"range 32 with negatives", PBM_SETRANGE32, static_cast<WPARAM>(-50), 50, 0, 500},
      {"lower of the 32-bit range", PBM_GETRANGE, TRUE, 0, -50, 500},
      {"a 16-bit range takes words as unsigned", PBM_SETRANGE, 0, MAKELPARAM(0, 60000), 0, 500},
      {"upper above 32767", PBM_GETRANGE, FALSE, 0, 60000, 500},
      {"bar colour answers the old one", PBM_SETBARCOLOR, 0, RGB(1, 2, 3), kBar, 500},
      {"background colour likewise", PBM_SETBKCOLOR, 0, RGB(4, 5, 6), kBack, 500},
      {"text colour starts as the default", ZVK_PBM_SETTEXTCOLOR, 0, RGB(7, 8, 9), CLR_DEFAULT, 500},
      {"text colour answers the old one", ZVK_PBM_SETTEXTCOLOR, 0, CLR_DEFAULT, RGB(7, 8, 9), 500},
      {"show text answers 0", ZVK_PBM_SHOWTEXT, FALSE, 0, 0, 500},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Send(row.message, row.wParam, row.lParam), row.answer);
    EXPECT_EQ(Send(PBM_GETPOS), row.position);
  }
  PBRANGE range{99, 99};
  EXPECT_EQ(Send(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 0);
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(range.iHigh, 60000);
}

TEST_F(TextProgress, TheRenderDialogsSequenceCountsFrames) {
  Make();
  const int frames = 37;
  bar_.SetRange(0, static_cast<short>(frames));
  bar_.SetStep(1);
  bar_.SetPos(0);
  for (int i = 0; i < frames; ++i) bar_.StepIt();
  EXPECT_EQ(bar_.GetPos(), frames);
  // Done: the whole bar is filled.
  EXPECT_EQ(Pixel(1, 1), kBar);
  EXPECT_EQ(Pixel(198, 18), kBar);
}

TEST_F(TextProgress, RedrawsOnlyWhenTheFilledWidthChanges) {
  Make();  // 200 pixels wide, range 0 to 100: two pixels a step
  bar_.SendMessage(PBM_SETRANGE32, 0, 1000);  // a fifth of a pixel a step
  controls_test::Pump();
  bar_.m_paints = 0;
  bar_.SetPos(1);  // 0.2 pixels: width 0, but nothing was drawn since the bar was made
  const int afterFirst = bar_.m_paints;
  EXPECT_EQ(afterFirst, 1);
  bar_.SetPos(2);  // 0.4 pixels
  bar_.SetPos(4);  // 0.8 pixels
  EXPECT_EQ(bar_.m_paints, afterFirst);
  bar_.SetPos(5);  // 1 pixel
  EXPECT_EQ(bar_.m_paints, afterFirst + 1);
  // A new size forces the next one.
  bar_.MoveWindow(10, 10, 100, 20);
  controls_test::Pump();
  bar_.m_paints = 0;
  bar_.SetPos(5);
  EXPECT_EQ(bar_.m_paints, 1);
}

TEST_F(TextProgress, AVerticalBarRedrawsAsItsHeightFills) {
  Make(PBS_VERTICAL, CRect(10, 10, 32, 212));  // 20 wide, 200 high: two pixels a step
  controls_test::Pump();
  for (int position = 1; position <= 3; ++position) {
    SCOPED_TRACE(position);
    bar_.m_paints = 0;
    bar_.SetPos(position);
    EXPECT_EQ(bar_.m_paints, 1);
    EXPECT_EQ(Pixel(10, 200 - 2 * position), kBar);
    EXPECT_EQ(Pixel(10, 199 - 2 * position), kBack);
  }
}

TEST_F(TextProgress, HalfwaySplitsBarAndTextColoursAtTheMiddle) {
  Make();
  bar_.SetPos(50);
  // Outside the text's band the halves are plain.
  EXPECT_EQ(Pixel(0, 0), kBar);
  EXPECT_EQ(Pixel(99, 19), kBar);
  EXPECT_EQ(Pixel(100, 0), kBack);
  EXPECT_EQ(Pixel(199, 19), kBack);
  // "50%" is centred across the split: over the bar its ink leans to the
  // background colour, over the rest to the bar colour.
  const CRect leftOfMiddle(70, 0, 100, 20);
  const CRect rightOfMiddle(100, 0, 130, 20);
  auto nearBack = [](COLORREF c) { return GetGValue(c) > 128; };
  auto nearBar = [](COLORREF c) { return GetGValue(c) < 128; };
  EXPECT_GT(controls_test::CountPixels(bar_, leftOfMiddle, nearBack), 0);
  EXPECT_GT(controls_test::CountPixels(bar_, rightOfMiddle, nearBar), 0);
  // Only the two colours and their blends at the glyphs' edges: a blend of
  // (200, 0, 0) and white keeps red = 200 + 55 x green / 255 and green = blue.
  auto thirdColour = [](COLORREF c) {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    return g != b || std::abs(r - (200 + 55 * g / 255)) > 2;
  };
  EXPECT_EQ(controls_test::CountPixels(bar_, CRect(0, 0, 200, 20), thirdColour), 0);
}

TEST_F(TextProgress, TextShowsOnlyWhenAskedAndNeverOnAVerticalBar) {
  struct Row {
    const char* what;
    DWORD style;
    bool showText;
    const wchar_t* text;
    bool ink;
  };
  const Row rows[] = {
      {"percentage", 0, true, nullptr, true},
      {"window text instead", 0, true, L"Frame 3 of 10", true},
      {"text switched off", 0, false, nullptr, false},
      {"vertical", PBS_VERTICAL, true, L"Frame 3 of 10", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    bar_.DestroyWindow();
    Make(row.style, CRect(10, 10, 212, 62));
    bar_.SendMessage(ZVK_PBM_SHOWTEXT, row.showText);
    if (row.text != nullptr) bar_.SetWindowText(row.text);
    bar_.SetPos(0);  // all rest, no bar
    const int ink = CountOtherThan(bar_, CRect(0, 0, 200, 50), kBack);
    EXPECT_EQ(ink > 0, row.ink) << ink;
  }
  // The vertical bar fills from the bottom.
  bar_.SetPos(40);
  EXPECT_EQ(Pixel(100, 49), kBar);
  EXPECT_EQ(Pixel(100, 30), kBar);
  EXPECT_EQ(Pixel(100, 29), kBack);
  EXPECT_EQ(CountOtherThan(bar_, CRect(0, 30, 200, 50), kBar), 0);
}

TEST_F(TextProgress, OutsideTheRangeNothingIsClamped) {
  Make();
  bar_.SetPos(150);
  EXPECT_EQ(Pixel(199, 0), kBar);
  EXPECT_EQ(bar_.GetPos(), 150);
  bar_.SetPos(-50);
  EXPECT_EQ(Pixel(0, 0), kBack);
  EXPECT_EQ(bar_.GetPos(), -50);
  // "-50%" shows in the bar colour over the rest.
  EXPECT_GT(CountOtherThan(bar_, CRect(0, 0, 200, 20), kBack), 0);
}

TEST_F(TextProgress, WindowTextIsKeptAndCopiedCut) {
  Make();
  bar_.SetWindowText(L"Rendering");
  wchar_t buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), L'#');
  EXPECT_EQ(Send(WM_GETTEXT, 5, reinterpret_cast<LPARAM>(buffer)), 4);
  EXPECT_STREQ(buffer, L"Rend");
  EXPECT_EQ(buffer[5], L'#');
  EXPECT_EQ(Send(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_EQ(buffer[0], L'R');
  CString all;
  bar_.GetWindowText(all);
  EXPECT_EQ(all, L"Rendering");
  bar_.SetWindowText(nullptr);
  bar_.GetWindowText(all);
  EXPECT_TRUE(all.IsEmpty());
}

TEST_F(TextProgress, AnEmptyRangeDrawsNothingAndStillEndsThePaint) {
  Make();
  bar_.SendMessage(PBM_SETRANGE32, 10, 10);
  bar_.m_paints = 0;
  EXPECT_EQ(bar_.SetPos(10), 0);
  bar_.Invalidate();
  controls_test::Pump();
  EXPECT_EQ(bar_.m_paints, 0);  // the font is never asked for
  CRect update;
  EXPECT_FALSE(bar_.GetUpdateRect(&update));
}

}  // namespace
