// The seam through which windows make DCs over their pictures.

#include <windows.h>

#include <cairo.h>
#include <string>
#include <gtest/gtest.h>

#include "gdi/GdiSurface.h"

namespace {

// The flush makes pending cairo drawing reach memory before it is read. Stride counts bytes, so
// the row offset is added before the cast, while x then counts 32-bit pixels. The mask drops
// alpha, so a result reads 0xRRGGBB and transparent black equals opaque black. Both coordinates
// must lie inside the image.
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
  // The region is relative to the DC's origin: 10 by 10 from (4, 20) covers surface pixels 4 to 13
  // across and 20 to 29 down. Hence (13, 29) is the last pixel painted and (14, 20) stays at the
  // zero a new surface starts with.
  cairo_region_t* region = cairo_region_create_rectangle(&visible);
  // Not a real window; the value only has to come back from WindowFromDC.
  HWND window = reinterpret_cast<HWND>(0x1234);
  HDC dc = orvex::gdi::CreateSurfaceDC(surface, POINT{4, 20}, region, window);
  // The test gives up its reference here, yet the clip must still hold for the fill below.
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
  // The clip box is in logical units, so its right edge is 10, not 14.
  EXPECT_EQ(box.right, 10);

  // The window moved: a new origin and a wider visible region.
  cairo_rectangle_int_t wider{0, 0, 20, 5};
  region = cairo_region_create_rectangle(&wider);
  orvex::gdi::SetSurfaceDCPlacement(dc, POINT{0, 0}, region);
  cairo_region_destroy(region);
  // Row 20 is now outside the five visible rows, although that surface pixel is red. (4, 0) is
  // visible and was never painted.
  EXPECT_EQ(GetPixel(dc, 4, 20), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, 4, 0), 0u);

  {
    // What GDI+ reads: the surface, the origin, the clip in surface pixels
    // and the logical-to-surface transform.
    SetViewportOrgEx(dc, 2, 1, nullptr);
    orvex::gdi::SurfaceLock lock(dc);
    ASSERT_EQ(lock.Surface(), surface);
    // The viewport origin moves drawing but not the clip, so column 19, row 4 is still the last
    // pixel inside.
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
  // COLORREF keeps red in its low byte and Pixel in its high one, so the same blue is written
  // RGB(0, 0, 255) here and 0x0000FF below.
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
  // The handle is stale by now, and the copy must report that with null.
  EXPECT_EQ(orvex::gdi::CopyBitmapSurface(hbm), nullptr);
}

// Solid fills on a memory DC's colour bitmap write its pixels directly; a DC
// over a surface draws through a context. Both give the same pixels, for
// every kind of solid fill, clip and mapping.
TEST(GdiSurface, SolidFillsOnAMemoryBitmapMatchThoseDrawnThroughAContext) {
  constexpr int kW = 40, kH = 30;
  struct Setup {
    const char* what;
    void (*apply)(HDC);
  };
  // Each entry alters clip or mapping before the fill. For the rectangle 4, 3, 15, 9, the window
  // origin gives 1, 5, 12, 11 in pixels and the scaled mapping 8, 6, 30, 18.
  const Setup setups[] = {
      {"no clip", [](HDC) {}},
      {"a clip rectangle", [](HDC dc) { IntersectClipRect(dc, 5, 5, 20, 20); }},
      {"a clip with a hole",
       [](HDC dc) {
         IntersectClipRect(dc, 2, 2, 30, 25);
         ExcludeClipRect(dc, 8, 8, 12, 12);
       }},
      {"a window origin", [](HDC dc) { SetWindowOrgEx(dc, 3, -2, nullptr); }},
      {"a scaled mapping",
       [](HDC dc) {
         // The mode comes first because extents are ignored in the fixed mapping modes.
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowExtEx(dc, 1, 1, nullptr);
         SetViewportExtEx(dc, 2, 2, nullptr);
       }},
  };
  // Besides a plain rectangle, these run past the edges, have their corners reversed, have no
  // width, or cover the whole bitmap.
  const RECT rects[] = {{4, 3, 15, 9},   {-5, -5, 10, 50}, {30, 20, 60, 40},
                        {12, 10, 6, 4},  {7, 7, 7, 20},    {0, 0, kW, kH}};
  struct Fill {
    const char* what;
    void (*draw)(HDC, const RECT&);
  };
  // With no text, ETO_OPAQUE paints just the rectangle in the background colour. A system colour
  // index plus one, cast to a brush, is a form FillRect accepts.
  const Fill fills[] = {
      {"opaque text rectangle",
       [](HDC dc, const RECT& r) {
         SetBkColor(dc, RGB(10, 200, 30));
         ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
       }},
      {"solid brush",
       [](HDC dc, const RECT& r) {
         HBRUSH brush = CreateSolidBrush(RGB(250, 120, 5));
         FillRect(dc, &r, brush);
         DeleteObject(brush);
       }},
      {"DC brush",
       [](HDC dc, const RECT& r) {
         SetDCBrushColor(dc, RGB(1, 2, 254));
         FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
       }},
      {"system colour",
       [](HDC dc, const RECT& r) { FillRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)); }},
      {"frame",
       [](HDC dc, const RECT& r) {
         HBRUSH brush = CreateSolidBrush(RGB(90, 0, 180));
         FrameRect(dc, &r, brush);
         DeleteObject(brush);
       }},
  };
  for (const Setup& setup : setups) {
    for (const RECT& rect : rects) {
      for (const Fill& fill : fills) {
        SCOPED_TRACE(std::string(setup.what) + ", " + fill.what + ", rect " +
                     std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
                     std::to_string(rect.right) + " " + std::to_string(rect.bottom));
        HDC memory = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateBitmap(kW, kH, 1, 32, nullptr);
        HGDIOBJ old = SelectObject(memory, bitmap);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
        HDC drawn = orvex::gdi::CreateSurfaceDC(surface, POINT{0, 0}, nullptr, nullptr);
        // Both DCs get the same setup and fill, so a difference can only come from how each one
        // draws.
        for (HDC dc : {memory, drawn}) {
          setup.apply(dc);
          fill.draw(dc, rect);
        }
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteDC(drawn);
        cairo_surface_t* direct = orvex::gdi::CopyBitmapSurface(bitmap);
        ASSERT_NE(direct, nullptr);
        // Counting gives one failure per combination instead of up to 1200.
        int differing = 0;
        for (int y = 0; y < kH; ++y) {
          for (int x = 0; x < kW; ++x) differing += Pixel(direct, x, y) != Pixel(surface, x, y);
        }
        EXPECT_EQ(differing, 0);
        cairo_surface_destroy(direct);
        cairo_surface_destroy(surface);
        DeleteObject(bitmap);
      }
    }
  }
}

}  // namespace
