#pragma once

// The host's device-independent bitmap for plug-ins: a 24-bit picture that
// owns its pixels (the platform's DIB sections are 32-bit, drawn on by GDI;
// this one is read and written pixel by pixel). Rows are stored bottom-up,
// blue, green, red, each row padded to 4 bytes, as a 24-bit DIB.

#include <windows.h>

#include <vector>

class ORVEX_EXPORT COrvexUiDib {
 public:
  COrvexUiDib() = default;

  // Makes a white bitmap of width x height pixels. Only colour depth 24 without
  // a palette exists here: another depth or palette stops the process, naming
  // the call. bits, when given, are the rows to start from, in this class's
  // layout. False for a size that is not positive.
  bool CreateDib(int width, int height, int colorDepth, int paletteColors, const void* bits);
  void DestroyDib();

  // A pixel outside the bitmap is left alone (GetPixel answers black). alpha is
  // that of 32-bit bitmaps; -1 means none, the only value a 24-bit one takes.
  void SetPixel(int x, int y, COLORREF color, int alpha = -1);
  COLORREF GetPixel(int x, int y) const;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int ColorDepth() const { return m_width > 0 ? 24 : 0; }
  // Bytes from one row to the next.
  int RowBytes() const { return (m_width * 3 + 3) & ~3; }
  // The rows, bottom-up; null without a bitmap.
  const BYTE* Bits() const { return m_bits.empty() ? nullptr : m_bits.data(); }

 private:
  BYTE* PixelAt(int x, int y);

  int m_width = 0;
  int m_height = 0;
  std::vector<BYTE> m_bits;
};
