/*
 * Holds a 24 or 32 bit image in one block of memory and gives access to its pixels by coordinates.
 * CreateDib sets the size and fills the block; SetPixel and GetPixel find their bytes through
 * PixelAt, whose null for a point outside makes a write do nothing and a read give black with
 * alpha 255.
 */
#include "COrvexUiDib.h"

#include <win32/Unsupported.h>

#include <cstring>

bool COrvexUiDib::CreateDib(int width, int height, int colorDepth, int paletteColors,
                            const void* bits) {
  if ((colorDepth != 24 && colorDepth != 32) || paletteColors != 0) {
    OrvexUnsupported("COrvexUiDib::CreateDib",
                     "bitmaps of another colour depth than 24 or 32 bits, or with a palette");
  }
  // The old image goes before the size is checked, so a refused size leaves the bitmap empty.
  DestroyDib();
  if (width <= 0 || height <= 0) return false;
  m_depth = colorDepth;
  m_width = width;
  m_height = height;
  const size_t size = static_cast<size_t>(RowBytes()) * static_cast<size_t>(height);
  if (bits != nullptr) {
    // The caller's block must hold RowBytes() times height bytes.
    m_bits.assign(static_cast<const BYTE*>(bits), static_cast<const BYTE*>(bits) + size);
  } else {
    m_bits.assign(size, 0xFF);
  }
  return true;
}

void COrvexUiDib::DestroyDib() {
  m_width = 0;
  m_height = 0;
  m_depth = 24;
  m_bits.clear();
  m_bits.shrink_to_fit();
}

BYTE* COrvexUiDib::PixelAt(int x, int y) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return nullptr;
  return m_bits.data() + static_cast<size_t>(y) * RowBytes() +
         static_cast<size_t>(x) * static_cast<size_t>(m_depth / 8);
}

void COrvexUiDib::SetPixel(int x, int y, COLORREF color, int alpha) {
  BYTE* pixel = PixelAt(x, y);
  if (pixel == nullptr) return;
  pixel[0] = GetBValue(color);
  pixel[1] = GetGValue(color);
  pixel[2] = GetRValue(color);
  // A negative alpha keeps the stored one; 300 is stored as 255.
  if (m_depth == 32 && alpha >= 0) pixel[3] = static_cast<BYTE>(alpha > 255 ? 255 : alpha);
}

COLORREF COrvexUiDib::GetPixel(int x, int y) const {
  int alpha = 0;
  return GetPixel(x, y, alpha);
}

COLORREF COrvexUiDib::GetPixel(int x, int y, int& alpha) const {
  alpha = 255;
  const BYTE* pixel = const_cast<COrvexUiDib*>(this)->PixelAt(x, y);
  if (pixel == nullptr) return RGB(0, 0, 0);
  if (m_depth == 32) alpha = pixel[3];
  return RGB(pixel[2], pixel[1], pixel[0]);
}
