#pragma once

// Brushes: solid colours, linear gradients between two points (or across a
// rectangle) and hatch patterns.
//
// A linear gradient repeats beyond its two ends (WrapModeTile), as on
// Windows; WrapModeClamp keeps the end colours instead. The flipped wrap modes
// mirror every second repetition. Hatch patterns are 8 by 8 pixels, fixed to
// the device's pixels rather than to the drawn shape; the styles provided are
// the horizontal, vertical, both diagonal, cross and diagonal-cross lines and
// the 5 and 50 percent dots. Others stop the process, naming the style.

#include <memory>

#include "gdiplus/GdiplusColor.h"
#include "gdiplus/GdiplusTypes.h"

struct _cairo_pattern;

namespace Gdiplus {

class ORVEX_EXPORT Brush {
 public:
  virtual ~Brush();
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;

  virtual Brush* Clone() const = 0;
  BrushType GetType() const { return m_type; }
  // The last failure, then Ok again.
  Status GetLastStatus() const;

  // A new Cairo pattern of the brush (the caller releases it); fixedToDevice
  // tells that it must be set while user space is the device's.
  virtual _cairo_pattern* CreatePattern(bool* fixedToDevice) const = 0;

 protected:
  explicit Brush(BrushType type) : m_type(type) {}
  Status SetStatus(Status status) const;

  BrushType m_type;
  mutable Status m_lastStatus = Ok;
};

class ORVEX_EXPORT SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& color);
  Brush* Clone() const override;
  Status GetColor(Color* color) const;
  Status SetColor(const Color& color);
  _cairo_pattern* CreatePattern(bool* fixedToDevice) const override;

 private:
  Color m_color;
};

class ORVEX_EXPORT LinearGradientBrush : public Brush {
 public:
  LinearGradientBrush(const PointF& point1, const PointF& point2, const Color& color1,
                      const Color& color2);
  LinearGradientBrush(const Point& point1, const Point& point2, const Color& color1,
                      const Color& color2);
  // From the rectangle's left edge to its right (horizontal), top to bottom
  // (vertical), or corner to corner (the diagonals).
  LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2,
                      LinearGradientMode mode);
  LinearGradientBrush(const Rect& rect, const Color& color1, const Color& color2,
                      LinearGradientMode mode);
  Brush* Clone() const override;

  Status GetLinearColors(Color* colors) const;
  Status SetLinearColors(const Color& color1, const Color& color2);
  Status GetRectangle(RectF* rect) const;
  WrapMode GetWrapMode() const { return m_wrap; }
  Status SetWrapMode(WrapMode wrapMode);
  _cairo_pattern* CreatePattern(bool* fixedToDevice) const override;

 private:
  PointF m_start;
  PointF m_end;
  Color m_colors[2];
  RectF m_rect;
  WrapMode m_wrap = WrapModeTile;
};

class ORVEX_EXPORT HatchBrush : public Brush {
 public:
  HatchBrush(HatchStyle hatchStyle, const Color& foreColor, const Color& backColor = Color());
  Brush* Clone() const override;
  HatchStyle GetHatchStyle() const { return m_style; }
  Status GetForegroundColor(Color* color) const;
  Status GetBackgroundColor(Color* color) const;
  _cairo_pattern* CreatePattern(bool* fixedToDevice) const override;

 private:
  HatchStyle m_style;
  Color m_fore;
  Color m_back;
};

}  // namespace Gdiplus
