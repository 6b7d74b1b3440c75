// A view's frame read back straight into the image a capture keeps from one
// capture to the next: rows top down, opaque, and the same pixels whatever
// the captures before it drew.

#include <COrvexView.h>

#include <string>

#include "ViewFrameTesting.h"

namespace {

using namespace orvex_host_tests;

class ViewReadBackTest : public ViewFrameTest {
 protected:
  // A red box in the upper left quarter and a blue one in the lower right,
  // lit from the camera's side: a frame flipped or mirrored shows it.
  void TwoBoxes() {
    Box(XG_3dPoint(-3.5, -1, 0.8), XG_3dPoint(-1.5, 1, 2.2), Material(XG_Color(220, 30, 30)));
    Box(XG_3dPoint(1.5, -1, -2.2), XG_3dPoint(3.5, 1, -0.8), Material(XG_Color(30, 30, 220)));
    host_.AddLight(XG_3dPoint(0, -20, 5));
  }

  static bool Opaque(const orvex::DecodedImage& image) {
    for (std::size_t a = 3; a < image.pixels.size(); a += 4) {
      if (image.pixels[a] != 255) return false;
    }
    return true;
  }
};

TEST_F(ViewReadBackTest, TheTopRowOfTheFrameIsTheTopOfTheView) {
  TwoBoxes();
  const orvex::DecodedImage image = Picture();
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  ASSERT_EQ(image.channels, 4);
  ASSERT_EQ(image.pixels.size(), std::size_t{kWidth} * kHeight * 4);
  const Rgb upperLeft = AtWorld(image, XG_3dPoint(-2.5, -1, 1.5));
  const Rgb lowerRight = AtWorld(image, XG_3dPoint(2.5, -1, -1.5));
  EXPECT_GT(upperLeft.r, upperLeft.b + 50) << "red in the upper left";
  EXPECT_GT(lowerRight.b, lowerRight.r + 50) << "blue in the lower right";
  // Where a flip or a mirror would put them: background.
  EXPECT_TRUE(IsBackground(AtWorld(image, XG_3dPoint(-2.5, -1, -1.5))));
  EXPECT_TRUE(IsBackground(AtWorld(image, XG_3dPoint(2.5, -1, 1.5))));
  EXPECT_TRUE(Opaque(image));
}

TEST_F(ViewReadBackTest, ACaptureGetsTheSamePixelsWhateverTheCapturesBeforeDrew) {
  TwoBoxes();
  const orvex::DecodedImage first = Picture("first.png");
  ASSERT_EQ(first.channels, 4);
  struct Before {
    const char* name;
    int width, height;
  };
  // Each leaves the kept memory at another size (one an odd width), or at
  // the same size once more.
  const Before cases[] = {{"smaller", 33, 17}, {"larger", 2 * kWidth + 1, kHeight + 3},
                          {"the same size again", kWidth, kHeight}};
  for (const Before& before : cases) {
    SCOPED_TRACE(before.name);
    ASSERT_TRUE(Capture((folder_.Path() / "between.png").wstring(), before.width, before.height));
    const orvex::DecodedImage again = Picture("again.png");
    EXPECT_EQ(again.width, first.width);
    EXPECT_EQ(again.height, first.height);
    EXPECT_EQ(again.channels, first.channels);
    EXPECT_TRUE(again.pixels == first.pixels);
  }
}

}  // namespace
