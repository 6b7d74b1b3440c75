/*
 * Pins down how CQvVukColor converts between a packed DWORD, float channels and XG_Color, and how
 * it clamps, compares and weighs those channels. Each test builds its own colours and shares no
 * state with the others. Packing reduces a channel to one byte, so the round trip from DWORD is
 * exact, while the one from floats relies on the tolerance of operator==.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "CQvVukColor.h"

namespace {

TEST(CQvVukColorTest, DwordRoundTripIsLossless) {
  // Every byte value on every channel, and a spread over the whole DWORD range.
  for (DWORD byte = 0; byte < 256; ++byte) {
    for (int shift : {0, 8, 16, 24}) {
      // The other three bytes hold 0x5A, so a channel spilling into its neighbour shows up: byte
      // 0xFF at shift 8 gives 0x5A5AFF5A.
      const DWORD value = (byte << shift) | (0x5A5A5A5Au & ~(0xFFu << shift));
      EXPECT_EQ(CQvVukColor(value).ColorRefAlpha(), value) << std::hex << value;
    }
  }
  // The counter is 64 bits wide because a 32-bit one would wrap before exceeding 0xFFFFFFFF and
  // the loop would never end. The step of 458647 gives 9365 values.
  for (std::uint64_t value = 0; value <= 0xFFFFFFFFu; value += 65521 * 7) {
    ASSERT_EQ(CQvVukColor(static_cast<DWORD>(value)).ColorRefAlpha(), value) << std::hex << value;
  }
}

TEST(CQvVukColorTest, ColourReadBackFromItsDwordIsTheSameColour) {
  // A fixed seed repeats the same 10000 colours on each run, so a failure can be reproduced.
  std::mt19937 random(8);
  std::uniform_real_distribution<float> channel(0.0f, 1.0f);
  for (int i = 0; i < 10000; ++i) {
    const CQvVukColor color(channel(random), channel(random), channel(random), channel(random));
    const CQvVukColor readBack(color.ColorRefAlpha());
    // The floats rarely fall on a whole byte step, so this equality holds only through the
    // tolerance; the packed values below must match exactly.
    ASSERT_EQ(readBack, color) << color.FRed() << " " << color.FGreen() << " " << color.FBlue()
                               << " " << color.FAlpha();
    ASSERT_EQ(readBack.ColorRefAlpha(), color.ColorRefAlpha());
  }
}

TEST(CQvVukColorTest, DwordLayoutIsRedLowAlphaHigh) {
  // Read from the top byte down: alpha 0x80 = 128, blue 0xFF = 255, green 0x40 = 64, red 0.
  const CQvVukColor color(0x80FF4000u);
  EXPECT_FLOAT_EQ(color.FRed(), 0.0f);
  EXPECT_FLOAT_EQ(color.FGreen(), 64.0f / 255.0f);
  EXPECT_FLOAT_EQ(color.FBlue(), 1.0f);
  EXPECT_FLOAT_EQ(color.FAlpha(), 128.0f / 255.0f);
  EXPECT_DOUBLE_EQ(color.Blue(), 1.0);
  EXPECT_EQ(color.ColorRef(), 0x00FF4000u);

  // The toolkit colour has the same layout, both ways.
  const XG_Color xg(0, 64, 255, 128);
  EXPECT_EQ(CQvVukColor(xg), color);
  EXPECT_EQ(color.ToXGColor(), xg);
  EXPECT_EQ(CQvVukColor(XG_Color(128, 128, 128, 255)).ColorRefAlpha(), 0xFF808080u);
}

TEST(CQvVukColorTest, PlainColorRefTakesTheGivenAlpha) {
  const CQvVukColor opaque(RGB(255, 0, 0), 1.0f);
  // RGB(255, 0, 0) is 0x000000FF, and alpha 1.0 fills the top byte with 0xFF.
  EXPECT_EQ(opaque.ColorRefAlpha(), 0xFF0000FFu);
  // A stray top byte of a COLORREF is not alpha.
  EXPECT_EQ(CQvVukColor(0x7F00FF00u, 0.0f).ColorRefAlpha(), 0x0000FF00u);
}

TEST(CQvVukColorTest, ChannelsAreClamped) {
  // NaN compares false with every bound, so a clamp made of plain comparisons could let it
  // through; here it has to become 0.
  const CQvVukColor color(-0.5f, 2.0f, std::nanf(""), 1.5f);
  EXPECT_EQ(color.FRed(), 0.0f);
  EXPECT_EQ(color.FGreen(), 1.0f);
  EXPECT_EQ(color.FBlue(), 0.0f);
  EXPECT_EQ(color.FAlpha(), 1.0f);
  CQvVukColor set;
  set.SetGreen(7.0f);
  set.SetAlpha(-1.0f);
  EXPECT_EQ(set.ColorRefAlpha(), 0x0000FF00u);
}

TEST(CQvVukColorTest, EqualityHasAToleranceOfHalfAByteStep) {
  const CQvVukColor color(0.5f, 0.25f, 1.0f, 1.0f);
  // 0.4 of a byte step lies inside the tolerance and a full step outside. Alpha counts too: 0.01
  // is about 2.5 steps.
  EXPECT_EQ(color, CQvVukColor(0.5f + 0.4f / 255.0f, 0.25f, 1.0f, 1.0f));
  EXPECT_NE(color, CQvVukColor(0.5f + 1.0f / 255.0f, 0.25f, 1.0f, 1.0f));
  EXPECT_NE(color, CQvVukColor(0.5f, 0.25f, 1.0f, 0.99f));
  EXPECT_FALSE(color != color);
}

TEST(CQvVukColorTest, WithinToleranceComparesRedGreenAndBlueOnly) {
  const CQvVukColor base(0.5f, 0.5f, 0.5f, 1.0f);
  // With a tolerance of 0.09, a channel off by 0.08 passes and one off by 0.1 fails. The last row
  // differs by a full 1.0 in alpha and still passes.
  struct Case {
    CQvVukColor other;
    bool equal;
  } cases[] = {
      {CQvVukColor(0.58f, 0.5f, 0.5f, 1.0f), true},
      {CQvVukColor(0.5f, 0.42f, 0.5f, 1.0f), true},
      {CQvVukColor(0.5f, 0.5f, 0.6f, 1.0f), false},
      {CQvVukColor(0.4f, 0.5f, 0.5f, 1.0f), false},
      {CQvVukColor(0.5f, 0.5f, 0.5f, 0.0f), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base.IsEqualWithinTolerance(c.other, 0.09), c.equal) << c.other.Red() << " " << c.other.Blue();
    // Swapping the two colours must not change the answer.
    EXPECT_EQ(c.other.IsEqualWithinTolerance(base, 0.09), c.equal);
  }
}

TEST(CQvVukColorTest, Luminance) {
  EXPECT_FLOAT_EQ(CQvVukColor(0.0f, 0.0f, 0.0f).Luminance(), 0.0f);
  // Alpha 0 still gives full luminance, so transparency plays no part.
  EXPECT_FLOAT_EQ(CQvVukColor(1.0f, 1.0f, 1.0f, 0.0f).Luminance(), 1.0f);
  const float red = CQvVukColor(1.0f, 0.0f, 0.0f).Luminance();
  const float green = CQvVukColor(0.0f, 1.0f, 0.0f).Luminance();
  const float blue = CQvVukColor(0.0f, 0.0f, 1.0f).Luminance();
  EXPECT_GT(green, red);
  EXPECT_GT(red, blue);
  // Only the order of the weights and their sum of 1 are fixed here, not the single values.
  EXPECT_FLOAT_EQ(red + green + blue, 1.0f);
}

}  // namespace
