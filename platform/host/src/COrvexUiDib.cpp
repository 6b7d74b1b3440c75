#include "COrvexUiDib.h"

#include <win32/Unsupported.h>

#include <cstring>

bool COrvexUiDib::CreateDib(int width, int height, int colorDepth, int paletteColors,
                            const void* bits) {
  if (colorDepth != 24 || paletteColors != 0) {
    OrvexUnsupported("COrvexUiDib::CreateDib", "bitmaps of another colour depth than 24 bits");
  }
  DestroyDib();
  if (width <= 0 || height <= 0) return false;
  m_width = width;
  m_height = height;
  const size_t size = static_cast<size_t>(RowBytes()) * static_cast<size_t>(height);
  if (bits != nullptr) {
    m_bits.assign(static_cast<const BYTE*>(bits), static_cast<const BYTE*>(bits) + size);
  } else {
    m_bits.assign(size, 0xFF);
  }
  return true;
}

void COrvexUiDib::DestroyDib() {
  m_width = 0;
  m_height = 0;
  m_bits.clear();
  m_bits.shrink_to_fit();
}

BYTE* COrvexUiDib::PixelAt(int x, int y) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return nullptr;
  return m_bits.data() + static_cast<size_t>(y) * RowBytes() + static_cast<size_t>(x) * 3;
}

void COrvexUiDib::SetPixel(int x, int y, COLORREF color, int /*alpha*/) {
  BYTE* pixel = PixelAt(x, y);
  if (pixel == nullptr) return;
  pixel[0] = GetBValue(color);
  pixel[1] = GetGValue(color);
  pixel[2] = GetRValue(color);
}

COLORREF COrvexUiDib::GetPixel(int x, int y) const {
  const BYTE* pixel = const_cast<COrvexUiDib*>(this)->PixelAt(x, y);
  return pixel == nullptr ? RGB(0, 0, 0) : RGB(pixel[2], pixel[1], pixel[0]);
}
