/*
 * Paints in two layers: the hatch over the whole interior, then the picture over the part
 * FittedRect works out in whole pixels. The bitmap is borrowed, and the caller's stretch mode is
 * put back.
 */
#include "render/CBitmapPreview.h"

CRect CBitmapPreview::FittedRect(const CRect& interior, int width, int height) {
  if (width <= 0 || height <= 0 || interior.Width() <= 0 || interior.Height() <= 0)
    return CRect(interior.left, interior.top, interior.left, interior.top);
  // The side that limits the scale decides; the other is centred.
  int fitWidth = interior.Width();
  // A 1920 x 1080 picture in a 200 x 200 interior gets 200 x 112 and starts 44 down. The product
  // is taken in 64 bits so large pictures do not overflow.
  int fitHeight = static_cast<int>(static_cast<long long>(height) * fitWidth / width);
  // A 100 x 400 picture in 200 x 100 would be 800 high, so the height becomes 100 and the width
  // 25.
  if (fitHeight > interior.Height()) {
    fitHeight = interior.Height();
    fitWidth = static_cast<int>(static_cast<long long>(width) * fitHeight / height);
  }
  const int left = interior.left + (interior.Width() - fitWidth) / 2;
  const int top = interior.top + (interior.Height() - fitHeight) / 2;
  return CRect(left, top, left + fitWidth, top + fitHeight);
}

BOOL CBitmapPreview::DrawPreview(CDC* dc, const CRect& interior) {
  if (m_bitmap == nullptr || dc == nullptr) return TRUE;
  BITMAP info{};
  if (::GetObjectW(m_bitmap, sizeof info, &info) == 0) return TRUE;
  HBRUSH hatch = ::CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
  ::FillRect(dc->GetSafeHdc(), &interior, hatch);
  ::DeleteObject(hatch);
  const CRect target = FittedRect(interior, info.bmWidth, info.bmHeight);
  CDC source;
  source.CreateCompatibleDC(dc);
  CBitmap* old = source.SelectObject(CBitmap::FromHandle(m_bitmap));
  const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
  dc->StretchBlt(target.left, target.top, target.Width(), target.Height(), &source, 0, 0,
                 info.bmWidth, info.bmHeight, SRCCOPY);
  dc->SetStretchBltMode(oldMode);
  // The borrowed bitmap must leave the memory context before that context is destroyed.
  source.SelectObject(old);
  return TRUE;
}
