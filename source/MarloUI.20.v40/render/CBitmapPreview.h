#pragma once

// The video texture section's preview: the frame picture stretched into the
// window, centred and with its aspect ratio kept, over a black diagonal-cross
// hatch that fills the rest; with no picture it draws nothing of its own.

#include <afx.h>

#include "CZVKBitmapPreview.h"

class CBitmapPreview : public CZVKBitmapPreview {
 public:
  // Where a picture of `width` x `height` goes in `interior`: as large as
  // fits, aspect kept, centred. Empty for an empty picture or interior.
  static CRect FittedRect(const CRect& interior, int width, int height);

  BOOL DrawPreview(CDC* dc, const CRect& interior) override;
};
