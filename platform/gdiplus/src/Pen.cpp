/*
 * A pen that owns its brush. Brushes are cloned on the way in and out, so caller and pen never
 * share one. Setters return their status, and a failure is also kept until GetLastStatus reads it,
 * which resets it to Ok.
 */
#include "gdiplus/GdiplusPen.h"

namespace Gdiplus {

Pen::Pen(const Color& color, REAL width) : m_brush(new SolidBrush(color)), m_width(width) {}

Pen::Pen(const Brush* brush, REAL width)
    : m_brush(brush != nullptr ? brush->Clone() : nullptr), m_width(width) {
  if (brush == nullptr) SetStatus(InvalidParameter);
}

Pen::~Pen() = default;

Pen* Pen::Clone() const {
  // A null brush makes the constructor mark the copy InvalidParameter; otherwise the copy starts
  // at Ok, whatever failure this pen holds.
  Pen* copy = new Pen(m_brush.get(), m_width);
  copy->m_dash = m_dash;
  copy->m_alignment = m_alignment;
  return copy;
}

Status Pen::SetStatus(Status status) const {
  if (status != Ok) m_lastStatus = status;
  return status;
}

Status Pen::GetLastStatus() const {
  const Status status = m_lastStatus;
  m_lastStatus = Ok;
  return status;
}

Status Pen::SetWidth(REAL width) {
  m_width = width;
  return Ok;
}

Status Pen::GetColor(Color* color) const {
  if (color == nullptr) return SetStatus(InvalidParameter);
  // A null brush fails this cast too, so it also gives WrongState.
  const auto* solid = dynamic_cast<const SolidBrush*>(m_brush.get());
  if (solid == nullptr) return SetStatus(WrongState);
  return solid->GetColor(color);
}

Status Pen::SetColor(const Color& color) {
  m_brush.reset(new SolidBrush(color));
  return Ok;
}

Brush* Pen::GetBrush() const { return m_brush ? m_brush->Clone() : nullptr; }

Status Pen::SetBrush(const Brush* brush) {
  if (brush == nullptr) return SetStatus(InvalidParameter);
  // The clone is made before reset frees the old brush, so passing the pen's own brush works.
  m_brush.reset(brush->Clone());
  return Ok;
}

Status Pen::SetDashStyle(DashStyle dashStyle) {
  // Must come first: the range check below would let DashStyleCustom through.
  if (dashStyle == DashStyleCustom) return SetStatus(NotImplemented);
  if (dashStyle < DashStyleSolid || dashStyle > DashStyleCustom) return SetStatus(InvalidParameter);
  m_dash = dashStyle;
  return Ok;
}

Status Pen::SetAlignment(PenAlignment penAlignment) {
  if (penAlignment != PenAlignmentCenter && penAlignment != PenAlignmentInset)
    return SetStatus(InvalidParameter);
  m_alignment = penAlignment;
  return Ok;
}

}  // namespace Gdiplus
