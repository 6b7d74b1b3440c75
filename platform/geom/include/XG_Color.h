#pragma once

// A colour of four 8-bit channels. As one 32-bit value (the form the Win32
// COLORREF takes, with alpha in the top byte) red is the lowest byte, then
// green, blue and alpha. Alpha 255 is opaque.

#include <cstdint>

class XG_Color {
 public:
  constexpr XG_Color() = default;
  constexpr XG_Color(int red, int green, int blue, int alpha = 255)
      : m_red(Clamp(red)), m_green(Clamp(green)), m_blue(Clamp(blue)), m_alpha(Clamp(alpha)) {}
  constexpr explicit XG_Color(std::uint32_t value)
      : m_red(value & 0xFF),
        m_green((value >> 8) & 0xFF),
        m_blue((value >> 16) & 0xFF),
        m_alpha((value >> 24) & 0xFF) {}

  constexpr int Red() const { return m_red; }
  constexpr int Green() const { return m_green; }
  constexpr int Blue() const { return m_blue; }
  constexpr int Alpha() const { return m_alpha; }
  constexpr std::uint32_t Value() const {
    return std::uint32_t{m_red} | (std::uint32_t{m_green} << 8) | (std::uint32_t{m_blue} << 16) |
           (std::uint32_t{m_alpha} << 24);
  }

  void SetRGB(int red, int green, int blue) {
    m_red = Clamp(red);
    m_green = Clamp(green);
    m_blue = Clamp(blue);
  }
  void SetAlpha(int alpha) { m_alpha = Clamp(alpha); }

  constexpr bool operator==(const XG_Color& other) const { return Value() == other.Value(); }
  constexpr bool operator!=(const XG_Color& other) const { return !(*this == other); }

 private:
  static constexpr std::uint8_t Clamp(int channel) {
    return static_cast<std::uint8_t>(channel < 0 ? 0 : (channel > 255 ? 255 : channel));
  }

  std::uint8_t m_red = 0;
  std::uint8_t m_green = 0;
  std::uint8_t m_blue = 0;
  std::uint8_t m_alpha = 255;
};
