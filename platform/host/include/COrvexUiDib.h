#pragma once

// The host's device-independent bitmap for plug-ins: a 24-bit or 32-bit
// picture that owns its pixels (the platform's DIB sections are drawn on by
// GDI; this one is read and written pixel by pixel). Rows are stored
// bottom-up, blue, green, red (and alpha in a 32-bit one), each row padded to
// 4 bytes, as a DIB of that depth.

#include <windows.h>

#include <vector>

class ORVEX_EXPORT COrvexUiDib {
 public:
  COrvexUiDib() = default;

  // Makes a white bitmap of width x height pixels (opaque when 32-bit). Only
  // colour depths 24 and 32 without a palette exist here: another depth or a
  // palette stops the process, naming the call. bits, when given, are the rows
  // to start from, in this class's layout. False for a size that is not
  // positive.
  bool CreateDib(int width, int height, int colorDepth, int paletteColors, const void* bits);
  void DestroyDib();

  // A pixel outside the bitmap is left alone (GetPixel answers black). alpha is
  // that of 32-bit bitmaps, 0..255; -1 keeps the pixel's alpha. A 24-bit
  // bitmap has none and ignores it.
  void SetPixel(int x, int y, COLORREF color, int alpha = -1);
  COLORREF GetPixel(int x, int y) const;
  // Also the pixel's alpha: a 32-bit bitmap's own, else 255 (opaque); 255
  // outside the bitmap.
  COLORREF GetPixel(int x, int y, int& alpha) const;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int ColorDepth() const { return m_width > 0 ? m_depth : 0; }
  // Bytes from one row to the next.
  int RowBytes() const { return (m_width * (m_depth / 8) + 3) & ~3; }
  // The rows, bottom-up; null without a bitmap.
  const BYTE* Bits() const { return m_bits.empty() ? nullptr : m_bits.data(); }

 private:
  BYTE* PixelAt(int x, int y);

  int m_width = 0;
  int m_height = 0;
  int m_depth = 24;
  std::vector<BYTE> m_bits;
};
