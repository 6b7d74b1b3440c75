#include <COrvexUiDib.h>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(UiDib, ThirtyTwoBitBitmapsKeepTheirAlpha) {
  COrvexUiDib dib;
  ASSERT_TRUE(dib.CreateDib(3, 2, 32, 0, nullptr));
  EXPECT_EQ(dib.ColorDepth(), 32);
  EXPECT_EQ(dib.RowBytes(), 12);

  int alpha = -1;
  // A new bitmap is white and opaque.
  EXPECT_EQ(dib.GetPixel(2, 1, alpha), RGB(255, 255, 255));
  EXPECT_EQ(alpha, 255);

  dib.SetPixel(1, 0, RGB(10, 20, 30), 128);
  EXPECT_EQ(dib.GetPixel(1, 0, alpha), RGB(10, 20, 30));
  EXPECT_EQ(alpha, 128);
  // Without an alpha the pixel keeps the one it had.
  dib.SetPixel(1, 0, RGB(40, 50, 60));
  EXPECT_EQ(dib.GetPixel(1, 0, alpha), RGB(40, 50, 60));
  EXPECT_EQ(alpha, 128);
  // Stored bottom-up as blue, green, red, alpha.
  const BYTE* pixel = dib.Bits() + 4;
  EXPECT_EQ(pixel[0], 60);
  EXPECT_EQ(pixel[1], 50);
  EXPECT_EQ(pixel[2], 40);
  EXPECT_EQ(pixel[3], 128);
}

TEST(UiDib, TwentyFourBitBitmapsAreOpaque) {
  COrvexUiDib dib;
  ASSERT_TRUE(dib.CreateDib(3, 2, 24, 0, nullptr));
  EXPECT_EQ(dib.ColorDepth(), 24);
  EXPECT_EQ(dib.RowBytes(), 12);
  dib.SetPixel(2, 1, RGB(1, 2, 3), 0);
  int alpha = -1;
  EXPECT_EQ(dib.GetPixel(2, 1, alpha), RGB(1, 2, 3));
  EXPECT_EQ(alpha, 255);
  // Outside the bitmap: black, opaque, nothing written.
  dib.SetPixel(3, 0, RGB(9, 9, 9), 0);
  EXPECT_EQ(dib.GetPixel(3, 0, alpha), RGB(0, 0, 0));
  EXPECT_EQ(alpha, 255);
}

TEST(UiDib, ABitmapMadeAgainTakesTheNewDepth) {
  COrvexUiDib dib;
  ASSERT_TRUE(dib.CreateDib(2, 2, 32, 0, nullptr));
  ASSERT_TRUE(dib.CreateDib(2, 2, 24, 0, nullptr));
  EXPECT_EQ(dib.ColorDepth(), 24);
  EXPECT_EQ(dib.RowBytes(), 8);
  EXPECT_FALSE(dib.CreateDib(0, 2, 32, 0, nullptr));
  EXPECT_EQ(dib.ColorDepth(), 0);
}

}  // namespace
