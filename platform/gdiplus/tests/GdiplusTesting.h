/*
 * Provides the fixture that the drawing and text tests share: they draw through its graphics and
 * read the result back from its bitmap.
 */
#pragma once

// A started GDI+ and a white bitmap with a graphics on it, for the tests.

#include <gdiplus.h>

#include <gtest/gtest.h>

#include <memory>

namespace gdiplus_testing {

class Canvas : public ::testing::Test {
 protected:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    bitmap_ = std::make_unique<Gdiplus::Bitmap>(100, 60, Gdiplus::PixelFormat32bppARGB);
    graphics_ = std::make_unique<Gdiplus::Graphics>(bitmap_.get());
    graphics_->Clear(Gdiplus::Color(255, 255, 255));
  }
  // The graphics draws on the bitmap, so it goes first, and both must be gone before GDI+ shuts
  // down.
  void TearDown() override {
    graphics_.reset();
    bitmap_.reset();
    Gdiplus::GdiplusShutdown(token_);
  }

  Gdiplus::ARGB At(int x, int y) {
    Gdiplus::Color color;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(bitmap_->GetPixel(x, y, &color), Gdiplus::Ok) << x << "," << y;
    return color.GetValue();
  }
  bool Inked(int x, int y) { return At(x, y) != 0xFFFFFFFF; }

  ULONG_PTR token_ = 0;
  std::unique_ptr<Gdiplus::Bitmap> bitmap_;
  std::unique_ptr<Gdiplus::Graphics> graphics_;
};

}  // namespace gdiplus_testing
