#pragma once

// The seam between the drawing code and what shows its pictures: windows
// make their DCs here over the Cairo surface that holds the window's pixels,
// and GDI+ and window pictures read what a DC draws on.
//
// A surface DC maps its device point (0, 0) to the surface pixel `origin`
// (a window's client area inside the window's picture, say). Its visible
// region, in device units, bounds everything it draws; the DC's own clip
// region (SelectClipRgn and the like) is intersected with it. Deleting the
// DC (DeleteDC, or the window code's own release) lets go of the surface.
//
// Surfaces are CAIRO_FORMAT_ARGB32 and kept opaque.

#include <cairo.h>

#include "win32/Gdi.h"
#include "win32/OrvexExport.h"

namespace orvex::gdi {

// A DC drawing on `surface` (referenced until the DC is deleted). `visible`
// is copied; null means the whole surface from the origin. `window` is what
// WindowFromDC answers (may be null). The DC starts with the defaults of a
// new window DC: SYSTEM_FONT, BLACK_PEN, WHITE_BRUSH, MM_TEXT.
ORVEX_EXPORT HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin,
                                 const cairo_region_t* visible, HWND window);
// Replaces the visible region (device units; null: the whole surface) and
// the origin of a surface DC, as when its window moves or is uncovered.
ORVEX_EXPORT void SetSurfaceDCPlacement(HDC hdc, POINT origin, const cairo_region_t* visible);
// The window a surface DC was made for; null for other DCs.
ORVEX_EXPORT HWND WindowOfDC(HDC hdc);

// What a DC draws on, its device origin on it, and the region it may touch
// (the visible region with the DC's clip, in surface pixels). The lock
// brings the surface up to date first (a DIB section's bits) and writes
// the pixels back to where they are kept when it ends; draw with Cairo only
// while it is held. Null surface for a handle that is no DC.
class ORVEX_EXPORT SurfaceLock {
 public:
  explicit SurfaceLock(HDC hdc);
  ~SurfaceLock();
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

  cairo_surface_t* Surface() const { return surface_; }
  POINT Origin() const { return origin_; }
  // Owned by the lock; never null while Surface() is not.
  const cairo_region_t* Clip() const { return clip_; }
  // Logical units of the DC to surface pixels (mapping mode and origins).
  cairo_matrix_t LogicalToSurface() const { return matrix_; }

 private:
  HDC hdc_;
  cairo_surface_t* surface_ = nullptr;
  POINT origin_{0, 0};
  cairo_region_t* clip_ = nullptr;
  cairo_matrix_t matrix_{};
};

// A new 32-bit bitmap with a copy of the pixels of an ARGB32 surface (alpha
// kept, as a DIB section keeps it).
ORVEX_EXPORT HBITMAP CreateBitmapFromSurface(cairo_surface_t* surface);
// A new ARGB32 surface with a copy of the bitmap's pixels (monochrome bits
// as black and white), or null for a handle that is no bitmap.
ORVEX_EXPORT cairo_surface_t* CopyBitmapSurface(HBITMAP hbm);

}  // namespace orvex::gdi
