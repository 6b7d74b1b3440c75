/*
 * Stands in for a paint context: the constructor prepares a bitmap in the target's coordinates,
 * the handler draws on it, and the destructor copies the result across.
 */
#include "CZVKMemDC.h"

#include <cstdlib>

namespace {

CRect CoveredRect(CDC* target) {
  CRect rect;
  const HWND window = ::WindowFromDC(target->m_hDC);
  if (window != nullptr && ::GetClientRect(window, &rect)) return rect;
  target->GetClipBox(&rect);
  return rect;
}

}  // namespace

CZVKMemDC::CZVKMemDC(CDC* target, const RECT* /*ignored*/)
    : m_target(target), m_rect(CoveredRect(target)), m_isMemory(!target->IsPrinting()) {
  if (!m_isMemory) {
    m_bPrinting = target->m_bPrinting;
    m_hDC = target->m_hDC;
    m_hAttribDC = target->m_hAttribDC;
  } else {
    CreateCompatibleDC(target);
    // Bitmaps are sized in pixels, so the rectangle goes to device units here and back to logical
    // ones further down.
    target->LPtoDP(&m_rect);
    m_bitmap.CreateCompatibleBitmap(target, std::abs(m_rect.Width()), std::abs(m_rect.Height()));
    m_activeBitmap = &m_bitmap;
    m_oldBitmap = SelectObject(&m_bitmap);
    SetMapMode(target->GetMapMode());
    SetWindowExt(target->GetWindowExt());
    SetViewportExt(target->GetViewportExt());
    target->DPtoLP(&m_rect);
    SetWindowOrg(m_rect.left, m_rect.top);
  }
  FillSolidRect(&m_rect, target->GetBkColor());
}

CZVKMemDC::~CZVKMemDC() {
  if (m_isMemory) {
    m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left,
                     m_rect.top, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // before m_bitmap is destroyed.
    SelectObject(m_oldBitmap);
  } else {
    // The handles are the target's: they must not be deleted with this object.
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
  }
}
