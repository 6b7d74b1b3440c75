// The seam through which windows make DCs over their pictures.

#include <windows.h>

#include <cairo.h>
#include <gtest/gtest.h>

#include "gdi/GdiSurface.h"

namespace {

uint32_t Pixel(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                     y * cairo_image_surface_get_stride(s))[x] &
         0xFFFFFF;
}

TEST(GdiSurface, ADcDrawsAtItsOriginWithinItsVisibleRegion) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
  // The client area starts at (4, 20); only its left part is visible.
  cairo_rectangle_int_t visible{0, 0, 10, 10};
  cairo_region_t* region = cairo_region_create_rectangle(&visible);
  HWND window = reinterpret_cast<HWND>(0x1234);
  HDC dc = orvex::gdi::CreateSurfaceDC(surface, POINT{4, 20}, region, window);
  cairo_region_destroy(region);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(WindowFromDC(dc), window);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  RECT all{0, 0, 100, 100};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  EXPECT_EQ(Pixel(surface, 4, 20), 0xFF0000u);
  EXPECT_EQ(Pixel(surface, 13, 29), 0xFF0000u);
  EXPECT_EQ(Pixel(surface, 14, 20), 0u) << "outside the visible region";
  EXPECT_EQ(Pixel(surface, 3, 20), 0u) << "left of the origin";
  RECT box;
  GetClipBox(dc, &box);
  EXPECT_EQ(box.right, 10);

  // The window moved: a new origin and a wider visible region.
  cairo_rectangle_int_t wider{0, 0, 20, 5};
  region = cairo_region_create_rectangle(&wider);
  orvex::gdi::SetSurfaceDCPlacement(dc, POINT{0, 0}, region);
  cairo_region_destroy(region);
  EXPECT_EQ(GetPixel(dc, 4, 20), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, 4, 0), 0u);

  {
    // What GDI+ reads: the surface, the origin, the clip in surface pixels
    // and the logical-to-surface transform.
    SetViewportOrgEx(dc, 2, 1, nullptr);
    orvex::gdi::SurfaceLock lock(dc);
    ASSERT_EQ(lock.Surface(), surface);
    EXPECT_TRUE(cairo_region_contains_point(lock.Clip(), 19, 4));
    EXPECT_FALSE(cairo_region_contains_point(lock.Clip(), 20, 4));
    cairo_matrix_t m = lock.LogicalToSurface();
    double x = 0, y = 0;
    cairo_matrix_transform_point(&m, &x, &y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 1);
  }
  EXPECT_TRUE(DeleteDC(dc));
  DeleteObject(red);
  EXPECT_EQ(cairo_surface_get_reference_count(surface), 1u) << "the DC let go of the surface";
  cairo_surface_destroy(surface);
}

TEST(GdiSurface, BitmapsAndSurfacesConvertBothWays) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  HBITMAP hbm = orvex::gdi::CreateBitmapFromSurface(surface);
  cairo_surface_destroy(surface);
  BITMAP bm{};
  GetObject(hbm, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, hbm);
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 0, 255));
  SetPixel(dc, 0, 0, RGB(255, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  cairo_surface_t* copy = orvex::gdi::CopyBitmapSurface(hbm);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Pixel(copy, 0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(copy, 1, 0), 0x0000FFu);
  cairo_surface_destroy(copy);
  DeleteObject(hbm);
  EXPECT_EQ(orvex::gdi::CopyBitmapSurface(hbm), nullptr);
}

}  // namespace
