/*
 * Checks font lookup, text measuring and text drawing against each other. The font test starts
 * GDI+ itself and needs no bitmap, while the others use the Canvas fixture. Expected sizes are
 * derived from the font's own em and line height where possible, with tolerances for the rest, and
 * drawn text is judged by where its ink lies.
 */
#include "GdiplusTesting.h"

#include <string>

using namespace Gdiplus;

namespace {

using Text = gdiplus_testing::Canvas;

// A family found through a substitute keeps the name it was asked for, so GetFamilyName returns
// "tahoma" while MatchedFamily returns "DejaVu Sans". That entry also shows that case does not
// matter.
TEST(GdiplusFontTest, WindowsFaceNamesStandForDejaVuAndUnknownNamesAreNotFound) {
  GdiplusStartupInput input;
  ULONG_PTR token = 0;
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  struct Case {
    const wchar_t* name;
    const char* family;
  } cases[] = {
      {L"MS Shell Dlg", "DejaVu Sans"},
      {L"tahoma", "DejaVu Sans"},
      {L"Courier New", "DejaVu Sans Mono"},
      {L"Times New Roman", "DejaVu Serif"},
      {L"DejaVu Sans", "DejaVu Sans"},
  };
  for (const Case& c : cases) {
    FontFamily family(c.name);
    EXPECT_TRUE(family.IsAvailable()) << c.family;
    EXPECT_EQ(family.MatchedFamily(), c.family);
    WCHAR name[32];
    family.GetFamilyName(name);
    EXPECT_EQ(std::wstring(name), c.name);
  }
  FontFamily missing(L"No Such Face At All");
  EXPECT_FALSE(missing.IsAvailable());
  EXPECT_EQ(missing.GetLastStatus(), FontFamilyNotFound);
  Font font(L"No Such Face At All", 8);
  EXPECT_EQ(font.GetLastStatus(), FontFamilyNotFound);

  // 8 points at 96 dots per inch: a 10.67 pixel em; a line is a little more.
  Font shell(L"MS Shell Dlg", 8);
  EXPECT_NEAR(shell.EmPixels(), 10.667, 0.01);
  EXPECT_GT(shell.GetHeight(96.0f), 11.5f);
  EXPECT_LT(shell.GetHeight(96.0f), 13.5f);
  // A size in pixels does not depend on the resolution, so doubling the dots per inch must not
  // change the height.
  Font pixels(L"Arial", 20, FontStyleBold, UnitPixel);
  EXPECT_NEAR(pixels.GetHeight(192.0f), pixels.GetHeight(96.0f), 1e-4);
  GdiplusShutdown(token);
}

TEST_F(Text, MeasuredWidthGrowsWithTheStringAndLinesWrapInANarrowRectangle) {
  Font font(L"MS Shell Dlg", 8);
  RectF one, two, typographic;
  ASSERT_EQ(graphics_->MeasureString(L"12", -1, &font, PointF(0, 0), &one), Ok);
  graphics_->MeasureString(L"1234", -1, &font, PointF(0, 0), &two);
  graphics_->MeasureString(L"12", -1, &font, PointF(0, 0), StringFormat::GenericTypographic(),
                           &typographic);
  // Only the difference between the strings is tested, as the padding at the ends is the same for
  // both and cancels out.
  EXPECT_GT(two.Width, one.Width + 8);
  EXPECT_NEAR(one.Height, font.GetHeight(graphics_.get()), 0.5);
  // The default format pads the line by a sixth of the em on each side.
  EXPECT_NEAR(one.Width - typographic.Width, font.EmPixels() / 3, 0.2);

  // A layout height of 0 sets no limit, so the text wraps at 40 pixels into as many lines as it
  // needs. All 18 characters, spaces included, count as fitted.
  RectF wrapped;
  INT fitted = 0, lines = 0;
  const wchar_t* words = L"one two three four";
  ASSERT_EQ(graphics_->MeasureString(words, -1, &font, RectF(0, 0, 40, 0), nullptr, &wrapped,
                                     &fitted, &lines),
            Ok);
  EXPECT_GE(lines, 3);
  EXPECT_LE(wrapped.Width, 40.0f);
  EXPECT_EQ(fitted, 18);
  EXPECT_NEAR(wrapped.Height, lines * font.GetHeight(graphics_.get()), 0.5);
  // A rectangle two lines high lays out two lines.
  graphics_->MeasureString(words, -1, &font, RectF(0, 0, 40, 2 * font.GetHeight(96.0f)), nullptr,
                           &wrapped, &fitted, &lines);
  EXPECT_EQ(lines, 2);
  EXPECT_LT(fitted, 18);
}

TEST_F(Text, DrawnInkLiesInsideTheMeasuredBoxAtItsAlignment) {
  Font font(L"MS Shell Dlg", 12, FontStyleBold);
  SolidBrush black(Color(0, 0, 0));
  StringFormat centred;
  centred.SetAlignment(StringAlignmentCenter);
  centred.SetLineAlignment(StringAlignmentCenter);
  const RectF layout(0, 0, 100, 60);
  RectF box;
  graphics_->MeasureString(L"HH", -1, &font, layout, &centred, &box);
  EXPECT_NEAR(box.X + box.Width / 2, 50, 0.5);
  EXPECT_NEAR(box.Y + box.Height / 2, 30, 0.5);
  ASSERT_EQ(graphics_->DrawString(L"HH", -1, &font, layout, &centred, &black), Ok);
  // The bounds start inside out, so if nothing was drawn right stays -1 and the ASSERT below stops
  // the test before the comparisons.
  int left = 100, right = -1, top = 60, bottom = -1;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x)
      if (Inked(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0);
  EXPECT_GE(left, static_cast<int>(box.X));
  // One pixel of slack allows for a box edge that falls within a pixel.
  EXPECT_LE(right, static_cast<int>(box.GetRight()) + 1);
  EXPECT_GE(top, static_cast<int>(box.Y));
  EXPECT_LE(bottom, static_cast<int>(box.GetBottom()) + 1);
  EXPECT_NEAR((left + right) / 2.0, 50, 2.5);

  // Clipped to the layout rectangle unless asked not to be.
  graphics_->Clear(Color(255, 255, 255));
  graphics_->DrawString(L"WWWWWWWW", -1, &font, RectF(0, 0, 20, 30),
                        StringFormat::GenericDefault(), &black);
  for (int y = 0; y < 30; ++y) EXPECT_FALSE(Inked(25, y)) << y;
  // Without NoWrap the text could break at the 20 pixel width instead of running past it, and
  // NoClip would have nothing to show.
  StringFormat unclipped(StringFormatFlagsNoClip | StringFormatFlagsNoWrap);
  graphics_->DrawString(L"WWWWWWWW", -1, &font, RectF(0, 30, 20, 30), &unclipped, &black);
  bool beyond = false;
  // Two columns are probed over all the rows, so a gap between strokes at one of them does not
  // matter.
  for (int y = 30; y < 60; ++y) beyond = beyond || Inked(25, y) || Inked(35, y);
  EXPECT_TRUE(beyond);
}

}  // namespace
