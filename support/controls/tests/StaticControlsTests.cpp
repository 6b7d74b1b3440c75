/*
 * Creates each static control as a child of a host window and checks what it shows by reading back
 * single pixels or counting those of a colour. The fixture gives the host a font and a static
 * background, and the tests measure text in that same font and take frame colours from the system,
 * so expected positions and shades follow the machine they run on. Most drawing tests run a table
 * of cases, with one control per row that is destroyed before the next takes its place. The other
 * tests cover Z order, bitmap ownership, the tooltip and the click messages the host records.
 */
#include <afx.h>
#include <gtest/gtest.h>
#include <win32/InputEvents.h>

#include <memory>

#include "CZVKBitmapDC.h"
#include "CZVKBitmapPreview.h"
#include "CZVKGroupBox.h"
#include "CZVKStaticDialogLinks.h"
#include "CZVKStaticTextBar.h"
#include "ControlsTestSupport.h"

namespace {

using controls_test::CountPixels;
using controls_test::PixelOf;

constexpr COLORREF kDialog = RGB(180, 220, 250);  // the host's static-control background
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Text ink in the black text colour, allowing for smoothed glyph edges; the
// grey and white of embossed (disabled) text never gets this dark.
bool DarkInk(COLORREF c) { return GetRValue(c) < 64 && GetGValue(c) < 64 && GetBValue(c) < 64; }

// The weights add up to 1000, so a grey of level v gives 1000 * v and white gives 255000. Compare
// results with thresholds on that scale, such as 80 * 1000 for grey 80.
int Luma(COLORREF c) { return 299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c); }

class StaticControls : public ::testing::Test {
 protected:
  void SetUp() override {
    orvex::input::ResetInput();
    font_.CreatePointFont(90, L"Tahoma");
    host_.SetHostFont(&font_);
    host_.SetStaticBackground(kDialog);
  }
  // Width and height of a single line of text in the host's font.
  CSize TextSize(const CString& text) {
    // DT_CALCRECT draws nothing and only fits the rectangle to the text. A new DC starts with the
    // system font, so the host's font must be selected for the size to match what the controls
    // draw, and the old one goes back before the DC is released.
    CClientDC dc(&host_);
    CFont* old = dc.SelectObject(&font_);
    CRect r(0, 0, 1000, 0);
    dc.DrawText(text, &r, DT_SINGLELINE | DT_CALCRECT);
    dc.SelectObject(old);
    return r.Size();
  }

  // Members are destroyed in reverse order, so the host, which was given this font's address, goes
  // before the font does. Keep the font declared first.
  CFont font_;
  controls_test::CHostWnd host_;
};

// ---- Text bar

TEST_F(StaticControls, TextBarDrawsTextThenAShadedLine) {
  // The line's colour is the button face with 40 taken off each channel, stopping at 0: a face of
  // (240, 240, 240) gives (200, 200, 200).
  const COLORREF line = [] {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto down = [](int v) { return v - 40 < 0 ? 0 : v - 40; };
    return RGB(down(GetRValue(face)), down(GetGValue(face)), down(GetBValue(face)));
  }();
  // A very dark face would run into the stop at 0 and the line would hardly differ from it. A grey
  // face above 80 stays above 40 after the shading.
  ASSERT_GT(Luma(GetSysColor(COLOR_BTNFACE)), 80 * 1000) << "a light face is shaded darker";

  struct Row {
    const char* what;
    const wchar_t* text;
    int width;
    bool showLine;
    bool enabled;
    int lineRow;    // -1: no line
    bool lineFromText;  // the line starts 5 pixels after the text (else at x = 0)
    bool darkInk;   // text ink in the text colour
  };
  const Row rows[] = {
      {"heading", L"Easing", 200, true, true, 9, true, true},
      {"empty text: line along the top row", L"", 200, true, true, 0, false, false},
      {"line switched off", L"Easing", 200, false, true, -1, false, true},
      {"too wide: cut, no line", L"Incoming tangent of the selected keyframes", 60, true, true, -1,
       false, true},
      {"disabled text is embossed, not black", L"Easing", 200, true, false, 9, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CZVKStaticTextBar bar;
    bar.m_showLine = row.showLine;
    ASSERT_TRUE(bar.Create(row.text, WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + row.width, 30),
                           &host_, 5));
    if (!row.enabled) bar.EnableWindow(FALSE);
    const CRect all(0, 0, row.width, 20);

    // Counting over the whole bar, not just along the expected row, also catches a line drawn in
    // the wrong place or drawn twice.
    const int shaded = CountPixels(bar, all, [line](COLORREF c) { return c == line; });
    if (row.lineRow < 0) {
      EXPECT_EQ(shaded, 0);
    } else {
      // With empty text the line starts at 0 and covers x = 0 to 198 of a 200 pixel bar, which is
      // 199 pixels. With text 30 pixels wide it would start at 35 and cover 35 to 198, which is
      // 164.
      const int start = row.lineFromText ? TextSize(row.text).cx + 5 : 0;
      // LineTo leaves out its end: the line stops two pixels short of the edge.
      EXPECT_EQ(shaded, row.width - 1 - start);
      EXPECT_EQ(PixelOf(bar, start, row.lineRow), line);
      EXPECT_NE(PixelOf(bar, start - 1, row.lineRow), line);
      EXPECT_EQ(PixelOf(bar, row.width - 2, row.lineRow), line);
      EXPECT_EQ(PixelOf(bar, row.width - 1, row.lineRow), kDialog);
    }
    // Off the text and the line the bar shows the parent's static background.
    EXPECT_EQ(PixelOf(bar, row.width - 1, 19), kDialog);
    const int dark = CountPixels(bar, all, DarkInk);
    EXPECT_EQ(dark > 0, row.darkInk) << dark;
    // Only the row with the cut text is 60 wide, so the width picks it out.
    if (row.width == 60) {
      // Cut to the bar: ink reaches near its right edge and never past it.
      const int inkAtEnd = CountPixels(bar, CRect(50, 0, 60, 20), [](COLORREF c) {
        return c != kDialog;
      });
      EXPECT_GT(inkAtEnd, 0);
    }
    bar.DestroyWindow();
  }
}

// ---- Group box

TEST_F(StaticControls, GroupBoxDrawsAnEtchedFrameUnderItsCaption) {
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  struct Row {
    const char* what;
    const wchar_t* text;
    // The caption is measured with a space on each side, as the frame's gap is that wide. With no
    // text only the height of a letter matters, and its width is left out of captionRight.
    const wchar_t* measured;  // what sets the frame's top
    bool caption;
  };
  const Row rows[] = {
      {"caption", L"Travel", L" Travel ", true},
      {"empty text: frame only, top at half a letter", L"", L"A", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CZVKGroupBox box;
    ASSERT_TRUE(box.Create(row.text, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(20, 20, 220, 120),
                           &host_, 9));
    // The box has to use the font that TextSize measures with, or the frame's top and the
    // caption's right end would not match the values below.
    box.SetFont(&font_);
    const CSize caption = TextSize(row.measured);
    // The frame's top line runs through the middle of the caption: a text height of 14 puts it at
    // y = 7.
    const int top = caption.cy / 2;
    const int captionRight = row.caption ? 7 + TextSize(row.measured).cx : 7;

    // Etched: a shadow line with a light line inside it, on every side.
    EXPECT_EQ(PixelOf(box, 0, 60), shadow);
    // The box is 200 x 100, and the light line is the shadow line moved one pixel right and down.
    // So the light line is at x = 1 on the left, but on the right and bottom it takes the last
    // column, 199, and the last row, 99.
    EXPECT_EQ(PixelOf(box, 1, 60), light);
    EXPECT_EQ(PixelOf(box, 198, 60), shadow);
    EXPECT_EQ(PixelOf(box, 199, 60), light);
    EXPECT_EQ(PixelOf(box, 100, 98), shadow);
    EXPECT_EQ(PixelOf(box, 100, 99), light);
    // Five pixels past the caption's end the top line is clear of the caption's background, so the
    // same probe serves with and without text.
    EXPECT_EQ(PixelOf(box, captionRight + 5, top), shadow);
    EXPECT_EQ(PixelOf(box, captionRight + 5, top + 1), light);
    EXPECT_NE(PixelOf(box, captionRight + 5, top - 1), shadow);

    // The caption box covers the frame's top line with the dialog's background.
    const CRect captionBox(7, 0, captionRight, caption.cy + 2);
    // The rectangle is one pixel high, just the frame's top line across the caption's width. Any
    // shadow pixel left there means the caption did not cover the frame.
    const int frameUnderCaption =
        CountPixels(box, CRect(7, top, captionRight, top + 1), [shadow](COLORREF c) {
          return c == shadow;
        });
    if (row.caption) {
      EXPECT_EQ(frameUnderCaption, 0);
      EXPECT_GT(CountPixels(box, captionBox, DarkInk), 0);
      EXPECT_EQ(PixelOf(box, 7, top), kDialog);
    } else {
      EXPECT_EQ(PixelOf(box, 8, top), shadow);
    }
    box.DestroyWindow();
  }
}

TEST_F(StaticControls, GroupBoxGoesToTheBottomAndAnswersTheQuery) {
  CButton check;
  // The check box lies inside the group box's rectangle and is created first, so the Z order
  // starts as check, box, plain.
  ASSERT_TRUE(check.Create(L"Loop", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(30, 40, 120, 60),
                           &host_, 10));
  CZVKGroupBox box;
  ASSERT_TRUE(box.Create(L"Travel", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(20, 20, 220, 120),
                         &host_, 9));
  CButton plain;
  ASSERT_TRUE(plain.Create(L"Plain", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(230, 20, 390, 120),
                           &host_, 11));
  // An ordinary group box button answers 0 to the same message, so the reply tells the two kinds
  // apart.
  EXPECT_EQ(box.SendMessage(CZVKGroupBox::kQueryMessage), 1);
  EXPECT_EQ(plain.SendMessage(CZVKGroupBox::kQueryMessage), 0);

  // The move to the bottom happens at the first paint, not at creation. Nothing may paint the box
  // before these two checks; UpdateWindow then paints it at once, without a message loop, and the
  // order becomes check, plain, box.
  EXPECT_TRUE(box.m_firstPaint);
  EXPECT_EQ(::GetWindow(box, GW_HWNDNEXT), plain.GetSafeHwnd());
  box.UpdateWindow();
  EXPECT_FALSE(box.m_firstPaint);
  // Last in the Z order, under the controls it holds.
  EXPECT_EQ(::GetWindow(box, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(::GetWindow(host_, GW_CHILD), check.GetSafeHwnd());
}

// ---- Bitmap preview

// A bitmap of one colour, for the preview to own.
HBITMAP SolidBitmap(CWnd& window, int cx, int cy, COLORREF colour) {
  CClientDC reference(&window);
  CZVKBitmapDC dc(CSize(cx, cy), &reference, colour);
  std::unique_ptr<CZVKBitmap> bitmap(dc.Close());
  // Detach takes the handle out of the wrapper, whose destructor would otherwise delete the bitmap
  // when the function returns. From here the caller owns the handle.
  return static_cast<HBITMAP>(bitmap->Detach());
}

// Fills its interior itself.
class CSelfDrawnPreview : public CZVKBitmapPreview {
 public:
  BOOL DrawPreview(CDC* dc, const CRect& interior) override {
    dc->FillSolidRect(&interior, RGB(0, 0, 255));
    // Returning TRUE keeps the preview from drawing its own bitmap on top.
    return TRUE;
  }
};

TEST_F(StaticControls, BitmapPreviewCentresItsBitmapInsideTheFrame) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  CZVKBitmapPreview preview;
  ASSERT_TRUE(preview.Create(CRect(10, 10, 110, 90), &host_, 81));  // 100 x 80
  CString title;
  preview.GetWindowText(title);
  EXPECT_EQ(title, L"ZVKBitmapPreview");

  // Without a bitmap: the frame and the button face inside it.
  preview.SetBitmap(nullptr);
  // The frame is two pixels wide, so the interior of the 100 x 80 window is x = 2 to 97 and y = 2
  // to 77.
  EXPECT_EQ(CountPixels(preview, CRect(2, 2, 98, 78), [face](COLORREF c) { return c != face; }), 0);
  EXPECT_NE(PixelOf(preview, 0, 0), face);

  // 20 x 10 in a 96 x 76 interior from (2, 2): at (40, 35).
  preview.SetBitmap(SolidBitmap(host_, 20, 10, kRed));
  // The left edge is 2 + (96 - 20) / 2 = 40 and the top is 2 + (76 - 10) / 2 = 35, so the last red
  // pixel is (59, 44). The probes just outside these corners fail if the bitmap is off by one
  // pixel.
  EXPECT_EQ(PixelOf(preview, 40, 35), kRed);
  EXPECT_EQ(PixelOf(preview, 59, 44), kRed);
  EXPECT_EQ(PixelOf(preview, 39, 35), face);
  EXPECT_EQ(PixelOf(preview, 60, 44), face);
  EXPECT_EQ(PixelOf(preview, 40, 34), face);
  EXPECT_EQ(PixelOf(preview, 40, 45), face);

  // The same handle again stays owned and shown.
  const HBITMAP same = preview.GetBitmap();
  preview.SetBitmap(same);
  BITMAP info{};
  // GetObject returns 0 for a deleted handle, so this fails if setting the bitmap already held
  // frees it as the old one.
  EXPECT_NE(::GetObjectW(same, sizeof info, &info), 0);
  EXPECT_EQ(PixelOf(preview, 40, 35), kRed);

  // Larger than the interior: cut at the frame.
  preview.SetBitmap(SolidBitmap(host_, 300, 300, kRed));
  EXPECT_EQ(CountPixels(preview, CRect(2, 2, 98, 78), [](COLORREF c) { return c != kRed; }), 0);
  EXPECT_EQ(CountPixels(preview, CRect(0, 0, 100, 2), [](COLORREF c) { return c == kRed; }), 0);
  EXPECT_EQ(CountPixels(preview, CRect(98, 0, 100, 80), [](COLORREF c) { return c == kRed; }), 0);
}

TEST_F(StaticControls, BitmapPreviewFrameStyles) {
  struct Row {
    const char* what;
    int style;
    int topLeftVsBottomRight;  // sign of luma(top-left) - luma(bottom-right)
  };
  const Row rows[] = {{"sunken", 0, -1}, {"raised", 1, 1}, {"flat", 2, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CZVKBitmapPreview preview;
    preview.m_borderStyle = row.style;
    ASSERT_TRUE(preview.Create(CRect(10, 10, 110, 90), &host_, 81));
    const int difference = Luma(PixelOf(preview, 0, 0)) - Luma(PixelOf(preview, 99, 79));
    // The expression reduces the difference to -1, 0 or 1, so the test holds for whatever shades
    // the system uses: a sunken frame is darker at the top left, a raised one lighter, a flat one
    // equal.
    EXPECT_EQ((difference > 0) - (difference < 0), row.topLeftVsBottomRight);
    preview.DestroyWindow();
  }
}

TEST_F(StaticControls, BitmapPreviewHookDrawsInsteadOfTheBitmap) {
  CSelfDrawnPreview preview;
  ASSERT_TRUE(preview.Create(CRect(10, 10, 110, 90), &host_, 81));
  preview.SetBitmap(SolidBitmap(host_, 20, 10, kRed));
  // The point lies where the centred red bitmap would be, x = 40 to 59 and y = 35 to 44, so blue
  // here shows that the hook replaced it.
  EXPECT_EQ(PixelOf(preview, 45, 40), RGB(0, 0, 255));
  EXPECT_EQ(CountPixels(preview, CRect(0, 0, 100, 80), [](COLORREF c) { return c == kRed; }), 0);
}

// Gives the test access to the tooltip's window, which is null until the preview's own window is
// created.
class CPreviewWithTip : public CZVKBitmapPreview {
 public:
  HWND Tip() const { return m_tooltip.GetSafeHwnd(); }
};

TEST_F(StaticControls, BitmapPreviewMakesItsTooltipWithTheWindow) {
  CPreviewWithTip preview;
  EXPECT_EQ(preview.Tip(), nullptr);
  ASSERT_TRUE(preview.Create(CRect(10, 10, 110, 90), &host_, 81));
  ASSERT_NE(preview.Tip(), nullptr);
  // A pop-up owned by a child is owned by the child's top-level window.
  EXPECT_EQ(::GetWindow(preview.Tip(), GW_OWNER), host_.GetSafeHwnd());
  EXPECT_NE(::GetWindowLongPtrW(preview.Tip(), GWL_STYLE) & TTS_ALWAYSTIP, 0);
  // A tooltip with a maximum width breaks longer text into several lines instead of showing one
  // long line.
  EXPECT_EQ(::SendMessageW(preview.Tip(), TTM_GETMAXTIPWIDTH, 0, 0), 400);
}

TEST_F(StaticControls, BitmapPreviewTellsItsParentOfClicks) {
  CZVKBitmapPreview preview;
  ASSERT_TRUE(preview.Create(CRect(10, 10, 110, 90), &host_, 81));
  // Messages left from creating the window are handled first, and each click is handled before the
  // next is made, so the host records the left click ahead of the right one.
  controls_test::Pump();
  orvex::input::Click(orvex::input::OnWindow(preview, 30, 30));
  controls_test::Pump();
  orvex::input::Click(orvex::input::OnWindow(preview, 30, 30), orvex::input::MouseButton::Right);
  controls_test::Pump();
  const auto& sent = host_.SentToHost();
  // This must stop the test when it fails, since the lines below index both entries.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].message, CZVKBitmapPreview::kLeftClickMessage);
  // The messages carry the control ID given to Create, 81, so a parent with several previews can
  // tell which was clicked.
  EXPECT_EQ(sent[0].wParam, 81u);
  EXPECT_EQ(sent[0].lParam, 0);
  EXPECT_EQ(sent[1].message, CZVKBitmapPreview::kRightClickMessage);
  EXPECT_EQ(sent[1].wParam, 81u);
}

// ---- Dialog links

TEST_F(StaticControls, DialogLinksDrawTheirBracket) {
  // 40 x 30: half width 20, half height 15.
  struct Probe {
    int x, y;
    bool black;
  };
  struct Row {
    const char* what;
    bool rightSide;
    bool withStem;
    std::vector<Probe> probes;
  };
  // Without a stem the upright stands at the window's side edge and both arms run the full width.
  // With a stem the upright moves to x = 20, the arms cover only the half away from the stem, and
  // the stem runs along y = 15 from the upright to the side edge. The probes just beside a line,
  // such as (19, 0) and (10, 14), check where it ends and how thick it is.
  const Row rows[] = {
      {"left", false, false,
       {{0, 0, true}, {39, 0, true}, {0, 15, true}, {0, 29, true}, {39, 29, true}, {39, 15, false},
        {20, 15, false}}},
      {"right", true, false,
       {{0, 0, true}, {39, 0, true}, {39, 15, true}, {39, 29, true}, {0, 15, false}}},
      {"left with stem", false, true,
       {{20, 0, true}, {39, 0, true}, {19, 0, false}, {20, 10, true}, {20, 29, true},
        {0, 15, true}, {10, 15, true}, {10, 14, false}, {39, 15, false}}},
      {"right with stem", true, true,
       {{0, 0, true}, {20, 0, true}, {25, 0, false}, {20, 10, true}, {0, 29, true},
        {39, 15, true}, {30, 15, true}, {0, 15, false}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CZVKStaticDialogLinks links;
    ASSERT_TRUE(links.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 40), &host_, 12));
    links.SetRightSide(row.rightSide);
    links.SetStem(row.withStem);
    for (const Probe& p : row.probes) {
      SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
      // Comparing two truth values lets one table hold points that must be black and points that
      // must not, whatever the background colour there is.
      EXPECT_EQ(PixelOf(links, p.x, p.y) == kBlack, p.black);
    }
    links.DestroyWindow();
  }
}

}  // namespace
