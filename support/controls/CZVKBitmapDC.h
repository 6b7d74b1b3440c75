#pragma once

// A drawing context on a new bitmap of a given size, filled with a colour,
// that hands the finished bitmap over (Close). The bitmap is compatible with
// the reference context, or with the screen when none is given, and the
// context takes the reference's mapping mode.

#include <afx.h>

#include "CZVKBitmap.h"

class CZVKBitmapDC : public CDC {
 public:
  CZVKBitmapDC(CSize size, CDC* reference, COLORREF fill);
  // Deletes the bitmap unless it was handed over.
  ~CZVKBitmapDC() override;
  CZVKBitmapDC(const CZVKBitmapDC&) = delete;
  CZVKBitmapDC& operator=(const CZVKBitmapDC&) = delete;

  // Selects the former bitmap back and hands the drawn one to the caller, who
  // then owns it; null when it was handed over already.
  CZVKBitmap* Close();

 private:
  CZVKBitmap* m_bitmap = nullptr;
  CBitmap* m_oldBitmap = nullptr;
};
