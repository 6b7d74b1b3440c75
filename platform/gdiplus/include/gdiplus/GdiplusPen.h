#pragma once

// A pen: a brush (a solid colour or any brush), a width in world units,
// a dash style and an alignment.
//
// Dashes and gaps are multiples of the width (at least one pixel): dash 3
// and gap 1, dot 1 and 1, and the dash-dot forms of them; their ends are
// flat. A width below one pixel draws one pixel wide. PenAlignmentInset keeps
// the line inside rectangles and ellipses (its outer edge where a pen of
// width 1 would draw); lines have no inside and draw centred; on polygons and
// curves an inset pen stops the process, naming the call. Custom dash patterns are not provided.

#include <memory>

#include "gdiplus/GdiplusBrush.h"
#include "gdiplus/GdiplusColor.h"
#include "gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class ORVEX_EXPORT Pen {
 public:
  explicit Pen(const Color& color, REAL width = 1.0f);
  explicit Pen(const Brush* brush, REAL width = 1.0f);
  ~Pen();
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;

  Pen* Clone() const;

  REAL GetWidth() const { return m_width; }
  Status SetWidth(REAL width);
  // The colour of a solid pen; WrongState for a pen of another brush.
  Status GetColor(Color* color) const;
  Status SetColor(const Color& color);
  // A copy of the pen's brush, owned by the caller.
  Brush* GetBrush() const;
  Status SetBrush(const Brush* brush);
  DashStyle GetDashStyle() const { return m_dash; }
  // DashStyleCustom: NotImplemented.
  Status SetDashStyle(DashStyle dashStyle);
  PenAlignment GetAlignment() const { return m_alignment; }
  Status SetAlignment(PenAlignment penAlignment);
  Status GetLastStatus() const;

  const Brush* BrushOfPen() const { return m_brush.get(); }

 private:
  Status SetStatus(Status status) const;

  std::unique_ptr<Brush> m_brush;
  REAL m_width;
  DashStyle m_dash = DashStyleSolid;
  PenAlignment m_alignment = PenAlignmentCenter;
  mutable Status m_lastStatus = Ok;
};

}  // namespace Gdiplus
