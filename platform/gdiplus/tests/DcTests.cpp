#include <gdiplus.h>

#include <gtest/gtest.h>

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

}  // namespace
