// A view's frame read back straight into the image a capture keeps from one
// capture to the next: rows top down, opaque, and the same pixels whatever
// the captures before it drew.

#include <COrvexDisplayConduit.h>
#include <COrvexView.h>
#include <XG_2dPoint.h>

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


// Draws the texts of a row in the overlay: "X" in red, green and red again
// at height 20, then at height 30, 60 pixels apart from x 20, base line 60.
class TextRow : public COrvexDisplayConduit {
 public:
  TextRow() : COrvexDisplayConduit(overlay) {}
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int, bool&) override {
    COrvexViewport& viewport = pipeline.Viewport();
    const struct {
      XG_Color color;
      int height;
    } texts[] = {{XG_Color(255, 0, 0), 20},
                 {XG_Color(0, 255, 0), 20},
                 {XG_Color(255, 0, 0), 20},
                 {XG_Color(255, 0, 0), 30}};
    for (int i = 0; i < 4; ++i) {
      viewport.SetDrawColor(texts[i].color);
      viewport.DrawString(L"X", XG_2dPoint(20 + 60 * i, 60), texts[i].height, L"Arial");
    }
    return true;
  }
};

// Texts are drawn from masks kept between calls: each drawing of a text
// covers the same pixels in its own colour, and another height is another mask.
TEST_F(ViewReadBackTest, ARepeatedTextCoversTheSamePixelsInEachColour) {
  TextRow row;
  row.Register();
  row.Enable();
  const orvex::DecodedImage image = Picture();
  row.Disable();
  // The pixels of the i-th text's 50 x 50 cell, as seen from its corner.
  auto cell = [&](int i) {
    std::vector<Rgb> pixels;
    for (int y = 20; y < 70; ++y) {
      for (int x = 10 + 60 * i; x < 60 + 60 * i; ++x) pixels.push_back(At(image, x, y));
    }
    return pixels;
  };
  const std::vector<Rgb> red = cell(0), green = cell(1), redAgain = cell(2), taller = cell(3);
  int covered = 0, differs = 0;
  for (std::size_t k = 0; k < red.size(); ++k) {
    EXPECT_EQ(IsBackground(red[k]), IsBackground(green[k])) << k;
    EXPECT_TRUE(red[k].r == redAgain[k].r && red[k].g == redAgain[k].g &&
                red[k].b == redAgain[k].b)
        << k;
    if (!IsBackground(red[k])) {
      ++covered;
      EXPECT_GT(red[k].r, red[k].g) << k;
      EXPECT_GT(green[k].g, green[k].r) << k;
    }
    if (IsBackground(red[k]) != IsBackground(taller[k])) ++differs;
  }
  EXPECT_GT(covered, 20);
  EXPECT_GT(differs, 20) << "a taller text covers other pixels";
}

}  // namespace
