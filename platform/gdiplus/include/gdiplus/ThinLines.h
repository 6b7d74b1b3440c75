#pragma once

// Smooth solid lines one pixel wide in an opaque colour, as Graphics::DrawLines
// draws them on a DC's 32-bit pixels (see Graphics.h), in two steps of the
// platform layer's own: Add finds which pixels each line covers and how
// much, touching no drawing object, so that any thread can do it (each on
// its own ThinLines); Put composites the lines onto the pixels in the order
// they were added, and the pixels come out exactly as the DrawLines calls in
// that order would have left them on a DC whose logical origin is pixel
// (0, 0), whose clip is the rectangle given, drawing with SmoothingMode
// AntiAlias or HighQuality and CompositingModeSourceOver.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gdiplus/GdiplusTypes.h"

namespace orvex::gdiplus {

class ORVEX_EXPORT ThinLines {
 public:
  // Starts over, with no lines, for pixels whose rows lie `stride` pixels
  // apart; only the pixels within clip (which lies within the pixels)
  // change.
  void Begin(int stride, const RECT& clip);
  // Keeps what a DrawLines of the points with a solid pen penWidth wide in
  // the colour draws. False, keeping nothing of this line, where DrawLines
  // would not draw it so: a pen wider than one pixel, a colour that is not
  // opaque, fewer than two points, points that are not finite numbers, or
  // pixels too many to number.
  bool Add(const Gdiplus::PointF* points, int count, Gdiplus::REAL penWidth, Gdiplus::ARGB color);
  // Composites the lines kept, in order, onto the pixels: 32-bit
  // premultiplied 0xAARRGGBB, pixel (x, y) at pixels[y * stride + x].
  void Put(std::uint32_t* pixels) const;
  bool Empty() const { return m_lines.empty(); }

 private:
  struct Line {
    std::size_t end;  // of its pixels in m_at and m_cover
    Gdiplus::ARGB color;
  };
  std::vector<std::uint32_t> m_at;    // y * stride + x of each pixel a line covers
  std::vector<std::uint8_t> m_cover;  // and how much, 1..255
  std::vector<Line> m_lines;
  std::vector<double> m_xy;  // the points of the line being added, on the pixel grid
  int m_stride = 0;
  RECT m_clip{0, 0, 0, 0};
};

}  // namespace orvex::gdiplus
