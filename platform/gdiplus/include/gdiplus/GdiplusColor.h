#pragma once

// A GDI+ colour: one 32-bit ARGB value, alpha in the top byte and blue in the
// bottom one (0xAARRGGBB). GDI's COLORREF is 0x00BBGGRR, so the two convert
// only through SetFromCOLORREF and ToCOLORREF, never by a cast.

#include "gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class Color {
 public:
  // Opaque black.
  Color() : Argb(MakeARGB(255, 0, 0, 0)) {}
  Color(BYTE r, BYTE g, BYTE b) : Argb(MakeARGB(255, r, g, b)) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : Argb(MakeARGB(a, r, g, b)) {}
  Color(ARGB argb) : Argb(argb) {}  // NOLINT: as GDI+ converts

  BYTE GetAlpha() const { return static_cast<BYTE>(Argb >> AlphaShift); }
  BYTE GetA() const { return GetAlpha(); }
  BYTE GetRed() const { return static_cast<BYTE>(Argb >> RedShift); }
  BYTE GetR() const { return GetRed(); }
  BYTE GetGreen() const { return static_cast<BYTE>(Argb >> GreenShift); }
  BYTE GetG() const { return GetGreen(); }
  BYTE GetBlue() const { return static_cast<BYTE>(Argb >> BlueShift); }
  BYTE GetB() const { return GetBlue(); }
  ARGB GetValue() const { return Argb; }
  void SetValue(ARGB argb) { Argb = argb; }

  // The colour of a COLORREF, opaque.
  void SetFromCOLORREF(COLORREF rgb) { Argb = MakeARGB(255, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)); }
  // The colour without its alpha, as GDI takes it.
  COLORREF ToCOLORREF() const { return RGB(GetRed(), GetGreen(), GetBlue()); }

  static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    return (static_cast<ARGB>(a) << AlphaShift) | (static_cast<ARGB>(r) << RedShift) |
           (static_cast<ARGB>(g) << GreenShift) | (static_cast<ARGB>(b) << BlueShift);
  }

  enum {
    AlphaShift = 24,
    RedShift = 16,
    GreenShift = 8,
    BlueShift = 0,
  };

  enum : ARGB {
    Black = 0xFF000000,
    White = 0xFFFFFFFF,
    Transparent = 0x00FFFFFF,
    Red = 0xFFFF0000,
    Lime = 0xFF00FF00,
    Green = 0xFF008000,
    Blue = 0xFF0000FF,
    Yellow = 0xFFFFFF00,
    Gray = 0xFF808080,
    DarkGray = 0xFFA9A9A9,
    LightGray = 0xFFD3D3D3,
  };

 protected:
  ARGB Argb;
};

}  // namespace Gdiplus
