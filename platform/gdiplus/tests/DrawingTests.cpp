/*
 * Checks GDI+ startup, colour conversion and shape drawing, mostly by drawing something and
 * reading single pixels back. The startup test runs without the fixture because it needs a moment
 * before GDI+ has started, and the colour test only does arithmetic on values. The remaining tests
 * use the Canvas fixture, so each begins with a fresh white bitmap of 100 by 60 pixels. Within one
 * test the shapes share that bitmap and are kept apart, so moving one can disturb the probes of
 * another.
 */
#include "GdiplusTesting.h"

#include <cstdlib>

using namespace Gdiplus;

namespace {

using Drawing = gdiplus_testing::Canvas;

// Both constants carry full alpha, and probes compare the whole ARGB value, so a pixel of the
// right colour with another alpha does not match.
constexpr ARGB kWhite = 0xFFFFFFFF;
constexpr ARGB kBlack = 0xFF000000;

int Red(ARGB argb) { return (argb >> 16) & 0xFF; }
int Blue(ARGB argb) { return argb & 0xFF; }

// The order matters: both refused startups must leave GDI+ stopped, or the bitmap made next would
// not report GdiplusNotInitialized.
TEST(GdiplusStartupTest, OnlyVersionOneStartsAndObjectsMadeBeforeDrawNothing) {
  GdiplusStartupInput input;
  input.GdiplusVersion = 2;
  ULONG_PTR token = 0;
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
  input.GdiplusVersion = 1;
  // With the background thread suppressed the caller must get hook functions back through the
  // output structure, so passing null for it is an error.
  input.SuppressBackgroundThread = TRUE;
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), InvalidParameter);

  Bitmap early(10, 10);
  EXPECT_EQ(early.GetLastStatus(), GdiplusNotInitialized);
  // The failure carries over: a graphics made on the uninitialised bitmap reports the same status
  // when it is asked to fill.
  Graphics graphics(&early);
  SolidBrush brush(Color(255, 0, 0));
  EXPECT_EQ(graphics.FillRectangle(&brush, 0, 0, 5, 5), GdiplusNotInitialized);

  // Zeroed first, so a hook that is not null must have been written by the startup call.
  GdiplusStartupOutput output{};
  ASSERT_EQ(GdiplusStartup(&token, &input, &output), Ok);
  EXPECT_NE(output.NotificationHook, nullptr);
  Bitmap later(10, 10);
  EXPECT_EQ(later.GetLastStatus(), Ok);
  GdiplusShutdown(token);
}

// COLORREF keeps red in the low byte and ARGB keeps blue there, so the conversion swaps them:
// 0x00563412 becomes 0xFF123456. COLORREF has no alpha; converting to it drops the 0x80, and
// converting from it gives 255.
TEST(GdiplusColorTest, ConvertsBetweenColorrefAndArgb) {
  Color color;
  color.SetFromCOLORREF(RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(color.GetValue(), 0xFF123456u);
  EXPECT_EQ(Color(0x80, 0xAA, 0xBB, 0xCC).ToCOLORREF(), RGB(0xAA, 0xBB, 0xCC));
  EXPECT_EQ(Color(1, 2, 3).GetValue(), Color::MakeARGB(255, 1, 2, 3));
  EXPECT_EQ(Color(0x7F, 1, 2, 3).GetA(), 0x7F);
}

// A fill of width 10 from x = 10 covers pixels 10 to 19 and leaves 20 white. An outline of width
// 10 from x = 40 inks both 40 and 50, so it spans eleven pixels.
TEST_F(Drawing, FillsCoverThePixelsInsideAndOutlinesTheirEdgePixels) {
  SolidBrush black(Color(0, 0, 0));
  Pen red(Color(255, 0, 0));
  ASSERT_EQ(graphics_->FillRectangle(&black, 10, 10, 10, 10), Ok);
  ASSERT_EQ(graphics_->DrawRectangle(&red, 40, 10, 10, 10), Ok);
  struct Probe {
    int x, y;
    ARGB expected;
  } probes[] = {
      {10, 10, kBlack},     {19, 19, kBlack},     {20, 15, kWhite},     {9, 15, kWhite},
      {15, 20, kWhite},     {40, 10, 0xFFFF0000}, {50, 20, 0xFFFF0000}, {45, 10, 0xFFFF0000},
      {50, 15, 0xFFFF0000}, {45, 15, kWhite},     {51, 15, kWhite},     {39, 15, kWhite},
  };
  for (const Probe& p : probes) EXPECT_EQ(At(p.x, p.y), p.expected) << p.x << "," << p.y;
}

// A pen of width 3 is centred on its line: at y = 15 it inks rows 14, 15 and 16. The inset pen
// instead puts its whole width inside, so the left edge at x = 60 inks columns 60 to 62.
TEST_F(Drawing, LinesLieOnTheirPixelsWithWidthDashesAndInsetAlignment) {
  Pen thin(Color(0, 0, 0));
  Pen wide(Color(0, 0, 0), 3);
  Pen dotted(Color(0, 0, 0));
  dotted.SetDashStyle(DashStyleDot);
  Pen inset(Color(0, 0, 0), 3);
  inset.SetAlignment(PenAlignmentInset);
  graphics_->DrawLine(&thin, 0, 5, 40, 5);
  graphics_->DrawLine(&wide, 0, 15, 40, 15);
  graphics_->DrawLine(&dotted, 0, 25, 40, 25);
  graphics_->DrawRectangle(&inset, 60, 10, 20, 20);
  EXPECT_TRUE(Inked(20, 5));
  EXPECT_FALSE(Inked(20, 4));
  EXPECT_FALSE(Inked(20, 6));
  for (int y : {14, 15, 16}) EXPECT_TRUE(Inked(20, y)) << y;
  EXPECT_FALSE(Inked(20, 13));
  EXPECT_FALSE(Inked(20, 17));
  // One pixel on, one off.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(Inked(x, 25), x % 2 == 0) << x;
  // Inset: the outer edge stays where a thin pen draws, the width goes inside.
  EXPECT_TRUE(Inked(60, 20));
  EXPECT_TRUE(Inked(62, 20));
  EXPECT_FALSE(Inked(59, 20));
  EXPECT_FALSE(Inked(63, 20));
  EXPECT_TRUE(Inked(80, 20));
  EXPECT_FALSE(Inked(81, 20));
}

TEST_F(Drawing, ClosedCurvePassesThroughItsPointsAndTensionZeroIsThePolygon) {
  // A diamond: the curve bulges beyond its straight edges, the polygon not.
  const PointF diamond[] = {PointF(25, 5), PointF(45, 25), PointF(25, 45), PointF(5, 25)};
  SolidBrush black(Color(0, 0, 0));
  Pen pen(Color(0, 0, 0));
  ASSERT_EQ(graphics_->DrawClosedCurve(&pen, diamond, 4, 0.5f), Ok);
  for (const PointF& p : diamond)
    EXPECT_TRUE(Inked(static_cast<int>(p.X), static_cast<int>(p.Y))) << p.X << "," << p.Y;
  // The edge's midpoint (35, 15) lies on the polygon; the curve runs outside it.
  EXPECT_FALSE(Inked(35, 15));
  // That edge is the line y = x - 20: ink well beyond it comes from the bulge.
  bool outside = false;
  // On the straight edge x - y is 20; asking for more than 22 leaves a margin, so a pixel rounded
  // off the polygon's edge is not taken for the bulge.
  for (int y = 5; y < 25; ++y)
    for (int x = 25; x < 45; ++x) outside = outside || (x - y > 22 && Inked(x, y));
  EXPECT_TRUE(outside);

  const PointF shifted[] = {PointF(75, 5), PointF(95, 25), PointF(75, 45), PointF(55, 25)};
  ASSERT_EQ(graphics_->FillClosedCurve(&black, shifted, 4, FillModeAlternate, 0.0f), Ok);
  // The edge from (75, 5) to (95, 25) is x - y = 70. The probe (84, 15) gives 69, inside, and (87,
  // 13) gives 74, outside.
  EXPECT_TRUE(Inked(75, 25));
  EXPECT_TRUE(Inked(84, 15));   // just inside the edge from (75, 5) to (95, 25)
  EXPECT_FALSE(Inked(87, 13));  // just outside it
  // Two points cannot enclose an area, so a closed curve needs at least three.
  EXPECT_EQ(graphics_->FillClosedCurve(&black, shifted, 2), InvalidParameter);
  // Reading the status also resets it: the first call returns the stored failure and the second
  // returns Ok. An extra read between these lines would break the test.
  EXPECT_EQ(graphics_->GetLastStatus(), InvalidParameter);
  EXPECT_EQ(graphics_->GetLastStatus(), Ok);
}

// The axis runs from x = 0 to 50 and the fill to 100, so the second half shows the repeat.
// Halfway, at x = 25, red is about 127; x = 51 is one pixel into the next tile and is nearly full
// red again.
TEST_F(Drawing, GradientRunsFromEndToEndAndRepeatsBeyond) {
  LinearGradientBrush brush(PointF(0, 0), PointF(50, 0), Color(255, 0, 0), Color(0, 0, 255));
  ASSERT_EQ(graphics_->FillRectangle(&brush, 0, 0, 100, 10), Ok);
  EXPECT_GT(Red(At(0, 5)), 240);
  EXPECT_LT(Blue(At(0, 5)), 15);
  EXPECT_GT(Blue(At(49, 5)), 235);
  EXPECT_NEAR(Red(At(25, 5)), 127, 8);
  // Tiled: red again after the end.
  EXPECT_GT(Red(At(51, 5)), 230);

  LinearGradientBrush clamped(Rect(0, 20, 100, 20), Color(0, 0, 0), Color(255, 255, 255),
                              LinearGradientModeVertical);
  clamped.SetWrapMode(WrapModeClamp);
  graphics_->FillRectangle(&clamped, 0, 20, 100, 40);
  EXPECT_LT(Red(At(50, 20)), 10);
  EXPECT_GT(Red(At(50, 39)), 240);
  EXPECT_EQ(At(50, 55), kWhite);
}

TEST_F(Drawing, HatchBrushRepeatsItsCellAndSolidPolygonsFill) {
  HatchBrush hatch(HatchStyleHorizontal, Color(0, 0, 0), Color(255, 255, 255));
  graphics_->FillRectangle(&hatch, 0, 0, 40, 40);
  // The hatch cell is eight pixels high with its foreground on the first row, so rows 0, 8 and 16
  // are inked.
  for (int y = 0; y < 20; ++y) EXPECT_EQ(Inked(5, y), y % 8 == 0) << y;

  SolidBrush blue(Color(0, 0, 255));
  // The slanted side is x + y = 100: (55, 15) sums to 70 and is inside, (85, 45) sums to 130 and
  // is outside.
  const Point triangle[] = {Point(50, 10), Point(90, 10), Point(50, 50)};
  graphics_->FillPolygon(&blue, triangle, 3);
  EXPECT_EQ(At(55, 15), 0xFF0000FFu);
  EXPECT_EQ(At(85, 45), kWhite);
}

// Alpha 128 of black over white leaves 255 - 128 = 127 in each channel and the result stays
// opaque. Source copy does not blend: the brush's own value, alpha included, replaces the pixel.
TEST_F(Drawing, CompositingAndSmoothingModes) {
  SolidBrush half(Color(128, 0, 0, 0));
  graphics_->FillRectangle(&half, 0, 0, 10, 10);
  EXPECT_EQ(At(5, 5) >> 24, 0xFFu);
  EXPECT_NEAR(Red(At(5, 5)), 127, 2);
  ASSERT_EQ(graphics_->SetCompositingMode(CompositingModeSourceCopy), Ok);
  graphics_->FillRectangle(&half, 20, 0, 10, 10);
  EXPECT_EQ(At(25, 5), 0x80000000u);
  EXPECT_EQ(graphics_->GetCompositingMode(), CompositingModeSourceCopy);
  // The mode stays set on the graphics between calls, so it is put back before the ellipses are
  // drawn.
  graphics_->SetCompositingMode(CompositingModeSourceOver);

  // Without smoothing an ellipse's edge has only the two colours; with it,
  // some pixels between.
  SolidBrush black(Color(0, 0, 0));
  // Counts pixels neither black nor white in a block 40 wide over rows 20 to 59. The block holds
  // one ellipse and starts below the half-transparent squares, whose grey would otherwise be
  // counted.
  auto greys = [&](int left) {
    int count = 0;
    for (int y = 20; y < 60; ++y)
      for (int x = left; x < left + 40; ++x)
        if (At(x, y) != kWhite && At(x, y) != kBlack) ++count;
    return count;
  };
  EXPECT_EQ(graphics_->GetSmoothingMode(), SmoothingModeNone);
  graphics_->FillEllipse(&black, 2, 22, 35, 35);
  graphics_->SetSmoothingMode(SmoothingModeAntiAlias);
  graphics_->FillEllipse(&black, 52, 22, 35, 35);
  EXPECT_EQ(greys(0), 0);
  EXPECT_GT(greys(50), 10);
  EXPECT_EQ(At(19, 39), kBlack);
}

TEST_F(Drawing, BadParametersDrawNothing) {
  SolidBrush black(Color(0, 0, 0));
  Pen pen(Color(0, 0, 0));
  const PointF one[] = {PointF(1, 1)};
  EXPECT_EQ(graphics_->FillRectangle(nullptr, 0, 0, 5, 5), InvalidParameter);
  EXPECT_EQ(graphics_->DrawLines(&pen, one, 1), InvalidParameter);
  EXPECT_EQ(graphics_->DrawImage(nullptr, 0, 0), InvalidParameter);
  EXPECT_EQ(Pen(Color(0, 0, 0)).GetDashStyle(), DashStyleSolid);
  EXPECT_EQ(pen.SetDashStyle(DashStyleCustom), NotImplemented);
  // A negative width is accepted but draws nothing. Were the rectangle flipped instead, it would
  // cover x from 2 to 4, which is why (4, 6) is probed.
  EXPECT_EQ(graphics_->FillRectangle(&black, 5, 5, -3, 4), Ok);
  EXPECT_FALSE(Inked(4, 6));
}

}  // namespace
