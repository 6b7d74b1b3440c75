#pragma once

// What the GDI+ sources share: the started state and colour conversions.

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "gdiplus/GdiplusColor.h"
#include "gdiplus/GdiplusTypes.h"

namespace Gdiplus::internal {

// Whether GdiplusStartup has run and not every token was shut down.
bool Started();

// Cairo and fontconfig take UTF-8.
std::string Utf8(const std::wstring& text);
// The state an object is made in: Ok, or GdiplusNotInitialized (said once on
// standard error, naming the object's kind).
Status StateForNewObject(const char* kind);

inline double Channel(BYTE value) { return value / 255.0; }

inline void SetSourceColor(cairo_t* cairo, const Color& color) {
  cairo_set_source_rgba(cairo, Channel(color.GetR()), Channel(color.GetG()), Channel(color.GetB()),
                        Channel(color.GetA()));
}

// One colour as Cairo's premultiplied native 32-bit pixel, and back.
inline uint32_t Premultiply(ARGB argb) {
  const uint32_t a = argb >> 24;
  auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (scale((argb >> 16) & 0xFF) << 16) | (scale((argb >> 8) & 0xFF) << 8) |
         scale(argb & 0xFF);
}
inline ARGB Unpremultiply(uint32_t pixel) {
  const uint32_t a = pixel >> 24;
  if (a == 0) return 0;
  auto scale = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (scale((pixel >> 16) & 0xFF) << 16) | (scale((pixel >> 8) & 0xFF) << 8) |
         scale(pixel & 0xFF);
}

}  // namespace Gdiplus::internal

namespace Gdiplus::internal {

// A polyline one pixel wide, anti-aliased, in one opaque colour, composited
// straight onto premultiplied 32-bit pixels within the clip (surface pixels;
// xy holds x, y pairs already on the pixel grid the general path strokes
// on). Each pixel's coverage is the exact area of the band around each
// segment, cut square at the segment's ends and summed over the segments;
// it differs from the general stroker's only at the ends and sharp turns.
// False, having drawn nothing, for a colour that is not opaque or points
// that are not finite numbers.
bool DrawThinPolyline(unsigned char* data, int width, int height, int stride,
                      const cairo_region_t* clip, const double* xy, int count, ARGB color);

}  // namespace Gdiplus::internal
