#include <gdiplus.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Gdiplus;

namespace {

// GDI+ on a 32-bit memory DC, filled white.
class OnDc : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(nullptr, 60, 40);
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, 60, 40};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc_, &all, white);
    DeleteObject(white);
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    GdiplusShutdown(token_);
  }

  ULONG_PTR token_ = 0;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(OnDc, DrawsWhereTheDcDrawsWithItsOriginClipAndColours) {
  {
    Graphics graphics(dc_);
    ASSERT_EQ(graphics.GetLastStatus(), Ok);
    SolidBrush brush(Color(255, 0x12, 0x34, 0x56));
    ASSERT_EQ(graphics.FillRectangle(&brush, 2, 2, 6, 6), Ok);
  }
  // ARGB 0xFF123456 is the COLORREF 0x00563412.
  EXPECT_EQ(GetPixel(dc_, 4, 4), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(GetPixel(dc_, 8, 4), RGB(255, 255, 255));

  // The window origin moves GDI+'s (0, 0) as it moves GDI's; the clip holds.
  SetWindowOrgEx(dc_, 10, 10, nullptr);
  ExcludeClipRect(dc_, 20, 10, 30, 20);
  {
    Graphics graphics(dc_);
    SolidBrush red(Color(255, 0, 0));
    graphics.FillRectangle(&red, 10, 10, 30, 5);
  }
  SetWindowOrgEx(dc_, 0, 0, nullptr);
  SelectClipRgn(dc_, nullptr);
  EXPECT_EQ(GetPixel(dc_, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 9, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 12, 2), RGB(255, 255, 255));  // excluded
  EXPECT_EQ(GetPixel(dc_, 25, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 5, 6), RGB(0x12, 0x34, 0x56));
}

TEST_F(OnDc, GetHdcGivesTheDcForGdiDrawingInBetween) {
  Graphics onDc(dc_);
  EXPECT_EQ(onDc.GetHDC(), dc_);
  onDc.ReleaseHDC(dc_);

  Bitmap bitmap(20, 20);
  Graphics onBitmap(&bitmap);
  onBitmap.Clear(Color(255, 255, 255));
  HDC hdc = onBitmap.GetHDC();
  ASSERT_NE(hdc, nullptr);
  EXPECT_EQ(onBitmap.GetHDC(), nullptr);
  EXPECT_EQ(onBitmap.GetLastStatus(), ObjectBusy);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT r{5, 5, 10, 10};
  FillRect(hdc, &r, blue);
  DeleteObject(blue);
  onBitmap.ReleaseHDC(hdc);
  Color c;
  bitmap.GetPixel(7, 7, &c);
  EXPECT_EQ(c.GetValue(), 0xFF0000FFu);
  bitmap.GetPixel(12, 7, &c);
  EXPECT_EQ(c.GetValue(), 0xFFFFFFFFu);

  Bitmap opaque(4, 4, PixelFormat24bppRGB);
  Graphics onOpaque(&opaque);
  EXPECT_EQ(onOpaque.GetHDC(), nullptr);
  EXPECT_EQ(Graphics(static_cast<HDC>(nullptr)).GetLastStatus(), InvalidParameter);
}

// A thin line cut by a clip of several rectangles draws nothing in the part
// clipped away, and leaves nothing behind there for the next line: the same
// line drawn again without the clip shows what it showed the first time.
TEST_F(OnDc, ThinLineClippedAwayLeavesNothingForTheNextLine) {
  // Steep and shallow parts, none turned back (a turned-back segment keeps
  // the larger coverage rather than the sum, which would hide what is left).
  std::vector<PointF> wave;
  for (int i = 0; i <= 55; ++i) wave.push_back(PointF(2.3f + i, 20.0f + 15.0f * std::sin(i * 0.4f)));
  const RECT all{0, 0, 60, 40};
  const RECT cut{20, 0, 40, 40};
  auto draw = [&](bool clipped) {
    SelectClipRgn(dc_, nullptr);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc_, &all, white);
    DeleteObject(white);
    if (clipped) ExcludeClipRect(dc_, cut.left, cut.top, cut.right, cut.bottom);
    Graphics graphics(dc_);
    graphics.SetSmoothingMode(SmoothingModeHighQuality);
    Pen pen(Color(255, 0x20, 0x40, 0x80), 1.0f);
    ASSERT_EQ(graphics.DrawLines(&pen, wave.data(), static_cast<INT>(wave.size())), Ok);
  };
  auto pixels = [&] {
    SelectClipRgn(dc_, nullptr);
    std::vector<COLORREF> out;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 60; ++x) out.push_back(GetPixel(dc_, x, y));
    }
    return out;
  };
  draw(false);
  const std::vector<COLORREF> first = pixels();
  draw(true);
  const std::vector<COLORREF> clipped = pixels();
  draw(false);
  const std::vector<COLORREF> again = pixels();
  int firstInkInCut = 0, inkInCut = 0, differentOutside = 0, differentAgain = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      const size_t i = static_cast<size_t>(y) * 60 + x;
      const bool inCut = x >= cut.left && x < cut.right;
      if (inCut) {
        inkInCut += clipped[i] != RGB(255, 255, 255);
        firstInkInCut += first[i] != RGB(255, 255, 255);
      } else {
        differentOutside += clipped[i] != first[i];
      }
      differentAgain += again[i] != first[i];
    }
  }
  EXPECT_GT(firstInkInCut, 100) << "the line crosses the cut";
  EXPECT_EQ(inkInCut, 0);
  EXPECT_EQ(differentOutside, 0);
  EXPECT_EQ(differentAgain, 0);
}

// Smooth lines one pixel wide on a DC are drawn straight onto its pixels;
// the same lines through the general stroker (a graphics on a bitmap) are
// the reference. Interior pixels agree within rounding; pixels at the ends
// and at sharp turns within a tolerance.
TEST_F(OnDc, ThinSmoothLinesMatchTheGeneralStroker) {
  struct Case {
    const char* name;
    std::vector<PointF> points;
    int maxDifference;  // per channel, 0..255, at any pixel
  };
  std::vector<PointF> wave;
  for (int i = 0; i <= 50; ++i) {
    wave.push_back(PointF(4.0f + i, 20.0f + 12.0f * std::sin(i * 0.3f)));
  }
  std::vector<PointF> columns;  // the shape of a dense curve thinned to columns
  for (int i = 0; i < 25; ++i) {
    const float x = 5.0f + 2 * i;
    columns.push_back(PointF(x, 10.0f + (i * 7) % 20));
    columns.push_back(PointF(x, 14.0f + (i * 11) % 20));
  }
  const Case cases[] = {
      {"horizontal", {PointF(5, 10), PointF(50, 10)}, 1},
      {"vertical", {PointF(30, 3), PointF(30, 35)}, 1},
      {"diagonal", {PointF(5, 5), PointF(35, 35)}, 40},
      {"shallow, fractional", {PointF(3.3f, 7.6f), PointF(55.1f, 19.2f)}, 40},
      {"steep", {PointF(10.2f, 2.5f), PointF(17.7f, 37.0f)}, 40},
      {"wave", wave, 64},
      {"columns", columns, 112},
      {"sharp turn", {PointF(5, 35), PointF(30, 5), PointF(55, 35)}, 96},
      // Nearly turned back, inside the mitre limit: a long thin mitre.
      {"long mitre", {PointF(5, 15), PointF(50, 20), PointF(5, 26)}, 112},
      {"far off", {PointF(-1e6f, 12.4f), PointF(1e6f, 31.6f), PointF(30, -1e6f)}, 40},
  };
  for (const Case& c : cases) {
    RECT all{0, 0, 60, 40};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc_, &all, white);
    DeleteObject(white);
    Bitmap reference(60, 40, PixelFormat32bppARGB);
    Pen pen(Color(255, 0x80, 0x40, 0x10), 1.0f);
    {
      Graphics onDc(dc_);
      onDc.SetSmoothingMode(SmoothingModeHighQuality);
      ASSERT_EQ(onDc.DrawLines(&pen, c.points.data(), static_cast<INT>(c.points.size())), Ok);
      Graphics onBitmap(&reference);
      onBitmap.Clear(Color(255, 255, 255));
      onBitmap.SetSmoothingMode(SmoothingModeHighQuality);
      ASSERT_EQ(onBitmap.DrawLines(&pen, c.points.data(), static_cast<INT>(c.points.size())), Ok);
    }
    int worst = 0;
    long inkDirect = 0, inkReference = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 60; ++x) {
        const COLORREF direct = GetPixel(dc_, x, y);
        Color r;
        reference.GetPixel(x, y, &r);
        const int d[3] = {std::abs(GetRValue(direct) - r.GetR()),
                          std::abs(GetGValue(direct) - r.GetG()),
                          std::abs(GetBValue(direct) - r.GetB())};
        worst = std::max({worst, d[0], d[1], d[2]});
        inkDirect += 255 - GetBValue(direct);
        inkReference += 255 - r.GetB();
      }
    }
    EXPECT_LE(worst, c.maxDifference) << c.name;
    // The same amount of ink within 5 %.
    EXPECT_NEAR(static_cast<double>(inkDirect), static_cast<double>(inkReference),
                0.05 * inkReference)
        << c.name;
    std::printf("%-20s worst channel difference %3d, ink %ld against %ld\n", c.name, worst,
                inkDirect, inkReference);
  }
}

}  // namespace
