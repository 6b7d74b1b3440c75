#pragma once

// The render kit's colour: red, green, blue and alpha as floats from 0 to 1
// (alpha 1 is opaque), with the DWORD form that settings and archives store.

#include <win32/OrvexExport.h>
#include <windows.h>

#include <cmath>

#include "XG_Color.h"

class ORVEX_EXPORT CQvVukColor {
 public:
  // Two colours closer than this on every channel are the same colour: half a
  // step of an 8-bit channel, so a colour read back from its DWORD equals itself.
  static constexpr float Tolerance = 0.5f / 255.0f + 1e-6f;

  // Opaque black.
  CQvVukColor() = default;
  // Channels from 0 to 1; values outside are clamped, NaN counts as 0. Note
  // that whole numbers are not 8-bit channels here: use XG_Color for those.
  CQvVukColor(float red, float green, float blue, float alpha = 1.0f);
  // A DWORD in the form 0xAABBGGRR, as ColorRefAlpha gives it: red in the
  // lowest byte, alpha in the top byte with 255 opaque (the layout of
  // XG_Color::Value). A plain COLORREF has a top byte of 0 and so gives a
  // fully transparent colour; use the constructor with an alpha for those.
  // Inline: renderers build one per texture sample.
  explicit CQvVukColor(DWORD colorRefAlpha)
      : m_red(FromByte(colorRefAlpha)),
        m_green(FromByte(colorRefAlpha >> 8)),
        m_blue(FromByte(colorRefAlpha >> 16)),
        m_alpha(FromByte(colorRefAlpha >> 24)) {}
  // A plain COLORREF (0x00BBGGRR; the top byte is ignored) with the given alpha.
  CQvVukColor(COLORREF colorRef, float alpha);
  explicit CQvVukColor(const XG_Color& color) : CQvVukColor(DWORD{color.Value()}) {}

  float FRed() const { return m_red; }
  float FGreen() const { return m_green; }
  float FBlue() const { return m_blue; }
  float FAlpha() const { return m_alpha; }
  double Red() const { return m_red; }
  double Green() const { return m_green; }
  double Blue() const { return m_blue; }
  double Alpha() const { return m_alpha; }

  // Each setter clamps to 0..1 as the constructor does.
  void Set(float red, float green, float blue, float alpha = 1.0f);
  void SetRed(float red);
  void SetGreen(float green);
  void SetBlue(float blue);
  void SetAlpha(float alpha);

  // 0xAABBGGRR (see the DWORD constructor); channels are rounded to the nearest
  // byte, so CQvVukColor(d).ColorRefAlpha() == d for every DWORD d.
  DWORD ColorRefAlpha() const;
  // The plain COLORREF 0x00BBGGRR, for drawing; alpha is dropped.
  COLORREF ColorRef() const;
  // The toolkit colour of the same bytes as ColorRefAlpha.
  XG_Color ToXGColor() const;

  // Relative luminance from the linear Rec. 709 weights of the channels as they
  // stand (0 black, 1 white); alpha plays no part.
  float Luminance() const;

  // Channel by channel sums and differences, each clamped to 0..1 (a
  // lightened white stays white, a darkened black black). Alpha stays the
  // left colour's: shifting a colour never makes it transparent.
  CQvVukColor operator+(const CQvVukColor& other) const;
  CQvVukColor operator-(const CQvVukColor& other) const;
  CQvVukColor& operator+=(const CQvVukColor& other);
  CQvVukColor& operator-=(const CQvVukColor& other);

  // Within Tolerance on each of the four channels.
  bool operator==(const CQvVukColor& other) const;
  bool operator!=(const CQvVukColor& other) const { return !(*this == other); }
  // Red, green and blue each within the given tolerance of the other's (alpha
  // plays no part): for "looks like" tests between colours from different sources.
  // Inline: a transparent colour is looked for at every texture sample.
  bool IsEqualWithinTolerance(const CQvVukColor& other, double tolerance) const {
    return std::fabs(Red() - other.Red()) <= tolerance &&
           std::fabs(Green() - other.Green()) <= tolerance &&
           std::fabs(Blue() - other.Blue()) <= tolerance;
  }

 private:
  static float FromByte(DWORD byte) { return static_cast<float>(byte & 0xFF) / 255.0f; }

  float m_red = 0.0f;
  float m_green = 0.0f;
  float m_blue = 0.0f;
  float m_alpha = 1.0f;
};
