/*
 * Tests bitmaps through real files, locked pixel buffers, memory owned by the caller and drawing
 * onto the canvas. Expected colours are mostly exact; a small tolerance is allowed where
 * premultiplied alpha is converted and may round. Files are written into a temporary folder first
 * and then opened through the bitmap classes, while the drawing tests use the fixture's graphics_
 * and read the result back with At.
 */
#include "GdiplusTesting.h"

#include <ScopedTempFolder.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

using namespace Gdiplus;

namespace {

using Bitmaps = gdiplus_testing::Canvas;

// A 24-bit bottom-up BMP file of 2 by 2 pixels: red, green on the top row,
// blue, white below.
void WriteBmp(const std::string& path) {
  // 54 bytes of headers (14 for the file, 40 for the image), then two rows of 2 * 3 = 6 bytes,
  // each padded to a multiple of four: 8 * 2 = 16.
  std::vector<uint8_t> file(54 + 16, 0);
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&file[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&file[at], &v, 2); };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, 2);
  // A positive height means the rows are stored bottom first.
  put32(22, 2);
  put16(26, 1);
  put16(28, 24);
  put32(34, 16);
  const uint8_t rows[] = {255, 0, 0, 255, 255, 255, 0, 0,   // bottom row: blue, white (BGR)
                          0, 0, 255, 0, 255, 0, 0, 0};      // top row: red, green
  std::memcpy(&file[54], rows, sizeof rows);
  // The temporary stream closes at the end of this statement, so the file is complete before
  // anyone opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
}

TEST_F(Bitmaps, ReadsBmpAndPngFilesAndReportsMissingAndUnreadableOnes) {
  orvex::testing::ScopedTempFolder folder("gdiplus");
  const std::string bmp = (folder.Path() / "small.bmp").string();
  WriteBmp(bmp);
  Bitmap fromBmp(folder.Wide("small.bmp").c_str());
  ASSERT_EQ(fromBmp.GetLastStatus(), Ok);
  EXPECT_EQ(fromBmp.GetWidth(), 2u);
  EXPECT_EQ(fromBmp.GetPixelFormat(), PixelFormat24bppRGB);
  Color c;
  // The top row comes last in the file, so red at (0, 0) shows that the rows were flipped on
  // reading.
  fromBmp.GetPixel(0, 0, &c);
  EXPECT_EQ(c.GetValue(), 0xFFFF0000u);
  fromBmp.GetPixel(1, 0, &c);
  EXPECT_EQ(c.GetValue(), 0xFF00FF00u);
  fromBmp.GetPixel(0, 1, &c);
  EXPECT_EQ(c.GetValue(), 0xFF0000FFu);

  // A PNG with a half-transparent pixel, written by Cairo.
  const std::string png = (folder.Path() / "alpha.png").string();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 1);
  // Cairo's pixels are premultiplied: alpha 0x80 with red 0x40 is straight red 64 * 255 / 128,
  // about 0x80, as checked below. The other two pixels stay transparent.
  reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface))[1] = 0x80400000;
  // Cairo must be told that its pixels were changed directly, before it uses the surface again.
  cairo_surface_mark_dirty(surface);
  ASSERT_EQ(cairo_surface_write_to_png(surface, png.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
  std::unique_ptr<Bitmap> fromPng(Bitmap::FromFile(folder.Wide("alpha.png").c_str()));
  ASSERT_EQ(fromPng->GetLastStatus(), Ok);
  EXPECT_EQ(fromPng->GetPixelFormat(), PixelFormat32bppARGB);
  fromPng->GetPixel(1, 0, &c);
  EXPECT_EQ(c.GetA(), 0x80);
  EXPECT_NEAR(c.GetR(), 0x80, 2);
  fromPng->GetPixel(0, 0, &c);
  EXPECT_EQ(c.GetA(), 0);

  Bitmap missing(L"/no/such/file.png");
  EXPECT_EQ(missing.GetLastStatus(), FileNotFound);
  const std::string junk = (folder.Path() / "junk.png").string();
  std::ofstream(junk) << "not an image";
  Bitmap unreadable(folder.Wide("junk.png").c_str());
  EXPECT_EQ(unreadable.GetLastStatus(), UnknownImageFormat);
  EXPECT_EQ(unreadable.GetWidth(), 0u);
}

TEST_F(Bitmaps, LockBitsHandsOutAndTakesBackPixelsInEachFormat) {
  SolidBrush half(Color(128, 255, 0, 0));
  Bitmap bitmap(4, 4);
  {
    Graphics graphics(&bitmap);
    graphics.SetCompositingMode(CompositingModeSourceCopy);
    graphics.FillRectangle(&half, 0, 0, 2, 4);
  }
  BitmapData data;
  Rect left(0, 0, 2, 2);
  ASSERT_EQ(bitmap.LockBits(&left, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
  // A second lock is refused while the first is held. It is given the same data, which is read
  // just below, so the refusal must leave the first lock's values in place.
  EXPECT_EQ(bitmap.LockBits(&left, ImageLockModeRead, PixelFormat32bppARGB, &data), WrongState);
  uint32_t pixel = 0;
  std::memcpy(&pixel, data.Scan0, 4);
  EXPECT_EQ(pixel >> 24, 0x80u);
  EXPECT_NEAR((pixel >> 16) & 0xFF, 255, 1);
  ASSERT_EQ(bitmap.UnlockBits(&data), Ok);

  ASSERT_EQ(bitmap.LockBits(&left, ImageLockModeRead, PixelFormat32bppPARGB, &data), Ok);
  std::memcpy(&pixel, data.Scan0, 4);
  // The same pixel as above, now with red scaled by alpha: 255 * 128 / 255 = 128.
  EXPECT_NEAR((pixel >> 16) & 0xFF, 128, 1);  // premultiplied
  bitmap.UnlockBits(&data);

  Rect right(2, 0, 2, 4);
  ASSERT_EQ(bitmap.LockBits(&right, ImageLockModeWrite, PixelFormat24bppRGB, &data), Ok);
  // Two pixels of three bytes make 6, rounded up to a multiple of four.
  EXPECT_EQ(data.Stride, 8);
  auto* bytes = static_cast<BYTE*>(data.Scan0);
  // Row 3, second pixel of the locked rectangle: its column 1 is column 2 + 1 = 3 of the bitmap.
  // Bytes run blue, green, red.
  bytes[data.Stride * 3 + 3] = 0x11;  // blue of (3, 3)
  bytes[data.Stride * 3 + 4] = 0x22;
  bytes[data.Stride * 3 + 5] = 0x33;
  bitmap.UnlockBits(&data);
  Color c;
  bitmap.GetPixel(3, 3, &c);
  // The 24-bit format carries no alpha, so the pixel comes back opaque.
  EXPECT_EQ(c.GetValue(), 0xFF332211u);
  // Columns and rows 3 to 4 reach past the 4 by 4 bitmap. The earlier lock has been released, so
  // the rectangle alone causes the failure.
  Rect outside(3, 3, 2, 2);
  EXPECT_EQ(bitmap.LockBits(&outside, ImageLockModeRead, PixelFormat32bppARGB, &data), InvalidParameter);
}

TEST_F(Bitmaps, BitmapOnCallersPixelsDrawsIntoThemAndDrawImageScales) {
  // Declared before the bitmaps that use it, so it outlives them.
  std::vector<uint32_t> pixels(4 * 4, 0);
  {
    // The stride is 4 pixels * 4 bytes = 16.
    Bitmap wrapped(4, 4, 16, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(pixels.data()));
    Graphics graphics(&wrapped);
    SolidBrush green(Color(0, 255, 0));
    graphics.FillRectangle(&green, 1, 1, 2, 2);
  }
  // Index 5 is row 1, column 1, the first filled pixel; index 0 lies outside the rectangle.
  EXPECT_EQ(pixels[5], 0xFF00FF00u);
  EXPECT_EQ(pixels[0], 0u);

  // Its 2 by 2 pixels from (0, 1): transparent on the left, green on the right.
  Bitmap source(2, 2, 16, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(pixels.data()) + 16);
  // Nearest neighbour keeps the edge sharp: each source pixel becomes a 10 by 10 block, so the
  // colour changes exactly at x = 20.
  graphics_->SetInterpolationMode(InterpolationModeNearestNeighbor);
  ASSERT_EQ(graphics_->DrawImage(&source, Rect(10, 10, 20, 20)), Ok);
  EXPECT_EQ(At(10, 10), 0xFFFFFFFFu);  // the transparent pixel leaves white
  EXPECT_EQ(At(19, 29), 0xFFFFFFFFu);
  EXPECT_EQ(At(20, 10), 0xFF00FF00u);
  EXPECT_EQ(At(29, 29), 0xFF00FF00u);
  // The target covers 10 to 29 both ways, so 30 is the first untouched column and row.
  EXPECT_EQ(At(30, 10), 0xFFFFFFFFu);
  EXPECT_EQ(At(20, 30), 0xFFFFFFFFu);
  // Without a size the image keeps its 2 by 2 pixels, so green lands in column 51 and column 52
  // stays white.
  ASSERT_EQ(graphics_->DrawImage(&source, 50, 50), Ok);
  EXPECT_EQ(At(51, 51), 0xFF00FF00u);
  EXPECT_EQ(At(52, 50), 0xFFFFFFFFu);
}

// A size that is not a number leaves the drawing context failed. Each image
// drawn after that must leave nothing behind: the sanitizer build's leak check
// is what sees it.
TEST_F(Bitmaps, ImagesDrawnOnAFailedContextLeaveNothingBehind) {
  SolidBrush black(Color(0, 0, 0));
  graphics_->FillEllipse(&black, 0.0f, 0.0f, std::nanf(""), 10.0f);
  Bitmap source(2, 2);
  for (int i = 0; i < 3; ++i) graphics_->DrawImage(&source, 0, 0);
}

}  // namespace
