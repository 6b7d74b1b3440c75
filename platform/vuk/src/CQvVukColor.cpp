/*
 * Holds a colour as four float channels and turns it into packed bytes. The setters and the
 * arithmetic bring every channel into 0 to 1, which the packing relies on; ColorRef and ToXGColor
 * both start from ColorRefAlpha.
 */
#include "CQvVukColor.h"

#include <cmath>

namespace {

float Clamp01(float channel) {
  // NaN fails every comparison, so the negated test turns it into 0, where channel <= 0 would let
  // it through to the rounding.
  if (!(channel > 0.0f)) return 0.0f;  // also NaN
  return channel > 1.0f ? 1.0f : channel;
}

// Rounds to the nearest byte: 0.5 gives 127.5, hence 128. A channel above 1 would spill into the
// neighbouring byte in ColorRefAlpha.
DWORD ToByte(float channel) { return static_cast<DWORD>(std::lround(channel * 255.0f)); }

}  // namespace

CQvVukColor::CQvVukColor(float red, float green, float blue, float alpha) {
  Set(red, green, blue, alpha);
}

CQvVukColor::CQvVukColor(COLORREF colorRef, float alpha) : CQvVukColor(colorRef | 0xFF000000u) {
  SetAlpha(alpha);
}

void CQvVukColor::Set(float red, float green, float blue, float alpha) {
  m_red = Clamp01(red);
  m_green = Clamp01(green);
  m_blue = Clamp01(blue);
  m_alpha = Clamp01(alpha);
}

void CQvVukColor::SetRed(float red) { m_red = Clamp01(red); }
void CQvVukColor::SetGreen(float green) { m_green = Clamp01(green); }
void CQvVukColor::SetBlue(float blue) { m_blue = Clamp01(blue); }
void CQvVukColor::SetAlpha(float alpha) { m_alpha = Clamp01(alpha); }

DWORD CQvVukColor::ColorRefAlpha() const {
  return ToByte(m_red) | (ToByte(m_green) << 8) | (ToByte(m_blue) << 16) | (ToByte(m_alpha) << 24);
}

COLORREF CQvVukColor::ColorRef() const { return ColorRefAlpha() & 0x00FFFFFFu; }

XG_Color CQvVukColor::ToXGColor() const { return XG_Color(std::uint32_t{ColorRefAlpha()}); }

float CQvVukColor::Luminance() const {
  return 0.2126f * m_red + 0.7152f * m_green + 0.0722f * m_blue;
}

// The tolerance applies per channel, so equality is not transitive.
bool CQvVukColor::operator==(const CQvVukColor& other) const {
  return std::fabs(m_red - other.m_red) <= Tolerance &&
         std::fabs(m_green - other.m_green) <= Tolerance &&
         std::fabs(m_blue - other.m_blue) <= Tolerance &&
         std::fabs(m_alpha - other.m_alpha) <= Tolerance;
}

// The sum is clamped and the left alpha stays, so subtracting may not undo it: red 0.8 + 0.5 stops
// at 1, and 1 - 0.5 gives 0.5.
CQvVukColor CQvVukColor::operator+(const CQvVukColor& other) const {
  return CQvVukColor(m_red + other.m_red, m_green + other.m_green, m_blue + other.m_blue, m_alpha);
}

CQvVukColor CQvVukColor::operator-(const CQvVukColor& other) const {
  return CQvVukColor(m_red - other.m_red, m_green - other.m_green, m_blue - other.m_blue, m_alpha);
}

CQvVukColor& CQvVukColor::operator+=(const CQvVukColor& other) { return *this = *this + other; }

CQvVukColor& CQvVukColor::operator-=(const CQvVukColor& other) { return *this = *this - other; }
