#pragma once

// An off-screen drawing context for paint handlers. Built over a window's
// paint context, it gives the handler a memory context with a bitmap of the
// window's client size, in the same logical coordinates as the paint context
// (mapping mode and extents copied), filled with the paint context's
// background colour. Its destruction copies the picture onto the paint
// context in one SRCCOPY, so the window's pixels change once per paint and
// the window never shows a half-drawn state.
//
// Over a printing context there is nothing to flicker: the object then draws
// straight onto the target and copies nothing at the end.
//
// The target must outlive the object.

#include <afx.h>

class CZVKMemDC : public CDC {
 public:
  // The rectangle argument is accepted for the callers that pass one and
  // ignored: the object always covers the client rectangle of the target's
  // window (the target's clip box when the target belongs to no window).
  explicit CZVKMemDC(CDC* target, const RECT* ignored = nullptr);
  ~CZVKMemDC() override;
  CZVKMemDC(const CZVKMemDC&) = delete;
  CZVKMemDC& operator=(const CZVKMemDC&) = delete;

  // The covered area, in the target's logical units.
  const CRect& Rect() const { return m_rect; }

 private:
  CDC* m_target = nullptr;
  CBitmap* m_activeBitmap = nullptr;
  CBitmap* m_oldBitmap = nullptr;
  CRect m_rect;
  bool m_isMemory = true;
  CBitmap m_bitmap;
};
