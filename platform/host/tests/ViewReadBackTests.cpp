// A view's frame read back straight into the image a capture keeps from one
// capture to the next: rows top down, opaque, and the same pixels whatever
// the captures before it drew.

#include <COrvexDisplayConduit.h>
#include <COrvexView.h>
#include <XG_2dPoint.h>
#include <XG_Circle.h>
#include <XG_Cone.h>
#include <XG_Plane.h>

#include <algorithm>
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

  // A red box with a light before it, for shapes to hide behind.
  void LitBox(const XG_3dPoint& min, const XG_3dPoint& max) {
    Box(min, max, Material(XG_Color(220, 30, 30)));
    host_.AddLight(XG_3dPoint(0, -20, 5));
  }

  // The channel values two pictures of one size differ in.
  static int Differing(const orvex::DecodedImage& a, const orvex::DecodedImage& b) {
    EXPECT_EQ(a.pixels.size(), b.pixels.size());
    int differing = 0;
    for (std::size_t i = 0; i < std::min(a.pixels.size(), b.pixels.size()); ++i) {
      differing += a.pixels[i] != b.pixels[i];
    }
    return differing;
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

// Draws one text in the overlay at a screen point, or none.
class OneText : public COrvexDisplayConduit {
 public:
  OneText() : COrvexDisplayConduit(overlay) {}
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int, bool&) override {
    COrvexViewport& viewport = pipeline.Viewport();
    viewport.SetDrawColor(XG_Color(255, 200, 0));
    viewport.DrawString(L"Wg", at, height, L"Arial");
    return true;
  }
  XG_2dPoint at;
  int height = 12;
};

// A text the frame's edge cuts keeps the pixels it has where it lies whole,
// shifted: none lost along the cut, none moved, none dropped because its
// corner lies outside, at every size and on every side.
TEST_F(ViewReadBackTest, ATextCutByAnEdgeKeepsThePixelsItHasWhole) {
  OneText text;
  text.Register();
  text.Enable();
  const XG_2dPoint whole(140, 140);
  for (const int height : {8, 12, 20, 30}) {
    const struct {
      const char* side;
      XG_2dPoint at;
    } cuts[] = {{"left", XG_2dPoint(-height / 2, 140)},
                {"right", XG_2dPoint(kWidth - height / 2, 140)},
                {"top", XG_2dPoint(140, height / 2)},
                {"bottom", XG_2dPoint(140, kHeight + height / 4)}};
    text.height = height;
    text.at = whole;
    const orvex::DecodedImage reference = Picture("whole.png");
    for (const auto& cut : cuts) {
      SCOPED_TRACE(std::string(cut.side) + " at height " + std::to_string(height));
      text.at = cut.at;
      const orvex::DecodedImage image = Picture("cut.png");
      const int dx = static_cast<int>(cut.at.x - whole.x);
      const int dy = static_cast<int>(cut.at.y - whole.y);
      int covered_whole = 0, covered_cut = 0, mismatches = 0;
      // The text's box and a margin, as placed whole.
      for (int y = static_cast<int>(whole.y) - 2 * height; y < whole.y + height; ++y) {
        for (int x = static_cast<int>(whole.x) - 4; x < whole.x + 3 * height; ++x) {
          const Rgb was = At(reference, x, y);
          if (!IsBackground(was)) ++covered_whole;
          const Rgb now = At(image, x + dx, y + dy);
          if (now.r < 0) continue;  // outside the frame
          if (!IsBackground(now)) ++covered_cut;
          if (now.r != was.r || now.g != was.g || now.b != was.b) ++mismatches;
        }
      }
      EXPECT_EQ(mismatches, 0);
      EXPECT_GT(covered_cut, 0) << "the visible part is drawn";
      EXPECT_LT(covered_cut, covered_whole) << "the edge cuts the text";
    }
  }
  text.Disable();
}

// Depth-tested and untextured again after a text: what a conduit draws next
// in the same call hides behind the scene and keeps its colour.
class TextThenTriangle : public COrvexDisplayConduit {
 public:
  TextThenTriangle() : COrvexDisplayConduit(post_objects) {}
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int, bool&) override {
    COrvexViewport& viewport = pipeline.Viewport();
    const XG_3dPoint corner = viewport.WorldToScreen(XG_3dPoint(-1, 0, -1));
    viewport.SetDrawColor(XG_Color(255, 255, 255));
    viewport.DrawString(L"MMMM", XG_2dPoint(corner.x, corner.y), 30, L"Arial");
    // Behind the box (further from the camera) on its left, uncovered on
    // its right.
    viewport.SetDrawColor(XG_Color(0, 255, 0));
    viewport.DrawTriangle(XG_3dPoint(-3, 5, -2), XG_3dPoint(3, 5, -2), XG_3dPoint(0, 5, 2));
    return true;
  }
};

TEST_F(ViewReadBackTest, DrawingAfterATextIsDepthTestedAndUntextured) {
  LitBox(XG_3dPoint(-2, -1, -1), XG_3dPoint(0, 1, 1));
  TextThenTriangle conduit;
  conduit.Register();
  conduit.Enable();
  const orvex::DecodedImage image = Picture();
  conduit.Disable();
  const Rgb hidden = AtWorld(image, XG_3dPoint(-1, -1, 0.5));
  EXPECT_GT(hidden.r, hidden.g + 50) << "the box hides the triangle";
  const Rgb shown = AtWorld(image, XG_3dPoint(0.5, 5, 0));
  EXPECT_EQ(shown.r, 0);
  EXPECT_EQ(shown.g, 255);
  EXPECT_EQ(shown.b, 0);
}

// A text, then one shape across it: texts wait to be drawn in runs, and a
// shape drawn after a text still covers it.
class TextUnderShape : public COrvexDisplayConduit {
 public:
  enum Shape { none, triangle, line, point, cone };
  TextUnderShape() : COrvexDisplayConduit(post_objects) {}
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int, bool&) override {
    COrvexViewport& viewport = pipeline.Viewport();
    viewport.SetDrawColor(XG_Color(255, 255, 255));
    viewport.DrawString(L"MMMM", XG_2dPoint(100, 150), 30, L"Arial");
    const XG_Color green(0, 255, 0);
    viewport.SetDrawColor(green);
    switch (shape) {
      case triangle:
        viewport.DrawTriangle(XG_3dPoint(-1, 0, -0.7), XG_3dPoint(-0.2, 0, -0.7),
                              XG_3dPoint(-0.6, 0, 0.1));
        break;
      case line:
        pipeline.DrawLine(XG_3dPoint(-1.2, 0, -0.3), XG_3dPoint(0, 0, -0.3), green, 5);
        break;
      case point:
        pipeline.DrawPoint(kCentre, 9, 100, green);
        break;
      case cone:
        viewport.DrawCone(
            XG_Cone(XG_Plane(XG_3dPoint(-0.6, 0, 0), XG_3dVector(0, 0, -1)), 0.6, 0.3));
        break;
      case none:
        break;
    }
    return true;
  }
  // Inside the text's first letters.
  static inline const XG_3dPoint kCentre{-0.6, 0, -0.3};
  Shape shape = none;
};

TEST_F(ViewReadBackTest, AShapeDrawnAfterATextCoversIt) {
  TextUnderShape conduit;
  conduit.Register();
  conduit.Enable();
  const XG_3dPoint centre = Viewport().WorldToScreen(TextUnderShape::kCentre);
  const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
  const orvex::DecodedImage alone = Picture("alone.png");
  int text_pixels = 0;
  for (int y = cy - 1; y <= cy + 1; ++y) {
    for (int x = cx - 1; x <= cx + 1; ++x) {
      if (!IsBackground(At(alone, x, y))) ++text_pixels;
    }
  }
  ASSERT_GT(text_pixels, 0) << "the shapes' centre lies on the text";
  const struct {
    const char* name;
    TextUnderShape::Shape shape;
  } shapes[] = {{"triangle", TextUnderShape::triangle},
                {"line", TextUnderShape::line},
                {"point", TextUnderShape::point},
                {"cone", TextUnderShape::cone}};
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    conduit.shape = shape.shape;
    const orvex::DecodedImage image = Picture("covered.png");
    for (int y = cy - 1; y <= cy + 1; ++y) {
      for (int x = cx - 1; x <= cx + 1; ++x) {
        const Rgb c = At(image, x, y);
        EXPECT_TRUE(c.r == 0 && c.g == 255 && c.b == 0) << x << ", " << y;
      }
    }
  }
  conduit.Disable();
}

// Texts packed among shapes that pass through them, beside them and a pixel
// off their letters: lines of every width, strips and loops whose last
// segment reaches back over a text, points, cones, triangles and lines drawn
// over the box, some texts cut by the frame's edge. Drawn as they come, or
// with every text drawn before the call after it.
class TextsAmongShapes : public COrvexDisplayConduit {
 public:
  TextsAmongShapes() : COrvexDisplayConduit(overlay) {}
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int, bool&) override {
    COrvexViewport& viewport = pipeline.Viewport();
    unsigned int seed = 12345;
    // Uniform in [low, high).
    const auto next = [&seed](double low, double high) {
      seed = seed * 1103515245u + 12345u;
      return low + (high - low) * ((seed >> 8) & 0xFFFF) / 65536.0;
    };
    const wchar_t* const texts[] = {L"X", L"Y", L"Z", L"12", L"Wg"};
    for (int n = 0; n < 160; ++n) {
      // World points of the plane y = 0 the camera faces; 50 pixels a unit.
      const XG_3dPoint at(next(-3.4, 3.4), 0, next(-2.6, 2.6));
      const XG_3dPoint screen = viewport.WorldToScreen(at);
      viewport.SetDrawColor(XG_Color(255, (n * 53) % 256, 255 - n));
      viewport.DrawString(texts[n % 5], XG_2dPoint(screen.x, screen.y), 10 + n % 9, L"Arial");
      if (texts_first) DrawTextsNow(viewport);
      const XG_Color color((n * 37) % 256, (n * 91) % 256, 40 + n % 200);
      // Around the text: its letters lie up to twenty pixels right of and
      // above its corner.
      const auto near = [&] {
        return XG_3dPoint(at.x + next(-0.2, 0.5), next(-0.5, 0.5), at.z + next(-0.5, 0.2));
      };
      switch (n % 7) {
        case 0:
          pipeline.DrawLine(near(), near(), color, 1 + n % 4);
          break;
        case 1: {
          XG_SimpleArray<XG_3dPoint> strip;
          // Away from the text, then back across it.
          strip.Append(XG_3dPoint(at.x + 1.0, 0, at.z - 1.0));
          strip.Append(XG_3dPoint(at.x + 1.5, 0, at.z - 0.6));
          strip.Append(near());
          pipeline.DrawPolyline(strip, color, 1 + n % 3);
          break;
        }
        case 2:
          pipeline.DrawPoint(near(), 1 + n % 6, 100, color);
          break;
        case 3:
          viewport.SetDrawColor(color);
          viewport.DrawCone(XG_Cone(XG_Plane(near(), XG_3dVector(next(-1, 1), next(-1, 1), 1)),
                                    next(0.01, 0.2), next(0.01, 0.1)));
          break;
        case 4: {
          viewport.SetDrawColor(color);
          // The circle's closing segment lies by the text.
          const XG_3dPoint centre(at.x + 0.15, 0, at.z + next(0.05, 0.25));
          viewport.DrawCircle(XG_Circle(XG_Plane(centre, XG_3dVector(0, 1, 0)), 0.15));
          break;
        }
        case 5:
          viewport.SetDrawColor(color);
          viewport.DrawTriangle(near(), near(), near());
          break;
        case 6:
          pipeline.DrawDisplayLine(near(), near(), color, 1 + n % 2, n % 3 == 0 ? 0 : 1);
          break;
      }
    }
    return true;
  }
  bool texts_first = false;

 private:
  // A text never drawn before, far off the frame: making its mask draws the
  // waiting texts first.
  void DrawTextsNow(COrvexViewport& viewport) {
    const std::wstring text = L"now " + std::to_wstring(++m_made);
    viewport.DrawString(text.c_str(), XG_2dPoint(-5000, -5000), 10, L"Arial");
  }
  int m_made = 0;
};

// Texts wait for the shapes that may reach the pixels they cover, and no
// longer: the frame is the same to the pixel as when every text is drawn at
// once, at two sizes, with the shapes behind the box hidden by it.
TEST_F(ViewReadBackTest, TextsAmongShapesLookAsIfEachWereDrawnAtOnce) {
  LitBox(XG_3dPoint(-1.5, 1, -1), XG_3dPoint(1, 2, 1.5));
  TextsAmongShapes conduit;
  conduit.Register();
  conduit.Enable();
  for (const int width : {kWidth, 2 * kWidth}) {
    SCOPED_TRACE(width);
    const int height = width * kHeight / kWidth;
    conduit.texts_first = false;
    const orvex::DecodedImage waiting = Picture("waiting.png", width, height);
    conduit.texts_first = true;
    const orvex::DecodedImage at_once = Picture("at_once.png", width, height);
    ASSERT_EQ(waiting.width, width);
    EXPECT_EQ(Differing(waiting, at_once), 0);
  }
  conduit.Disable();
}

// Points of every size up to eight and short lines and strips of widths one
// to three, each right beside a text drawn just before it: on its letters'
// outer pixels, a fraction of a pixel off them, or a whole pixel or two off,
// at quarter pixels. Drawn as they come, or with every text drawn before the
// call after it.
class ShapesBesideTexts : public COrvexDisplayConduit {
 public:
  ShapesBesideTexts() : COrvexDisplayConduit(overlay) {}
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int, bool&) override {
    COrvexViewport& viewport = pipeline.Viewport();
    unsigned int seed = 4242;
    // A whole number in [0, count).
    const auto pick = [&seed](int count) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>(((seed >> 8) & 0xFFFF) % count);
    };
    // 50 pixels a unit on the plane y = 0 the camera faces.
    constexpr double kPixel = 1.0 / 50.0;
    int n = 0;
    for (int row = 0; row < 10; ++row) {
      for (int column = 0; column < 14; ++column, ++n) {
        const XG_3dPoint corner(-3.0 + 0.44 * column, 0, -2.2 + 0.45 * row);
        const XG_3dPoint screen = viewport.WorldToScreen(corner);
        viewport.SetDrawColor(XG_Color(255, 255, 255));
        viewport.DrawString(L"W", XG_2dPoint(screen.x, screen.y), 12, L"Arial");
        if (texts_first) DrawTextsNow(viewport);
        // Somewhere from four pixels left of and below the text's corner to
        // four past its far side, in quarter pixels.
        const auto near = [&] {
          return XG_3dPoint(corner.x + kPixel * (-4.0 + 0.25 * pick(80)), 0,
                            corner.z + kPixel * (-4.0 + 0.25 * pick(80)));
        };
        // A point, a line and a strip by each text.
        for (int kind = 0; kind < 3; ++kind) {
          const int k = 3 * n + kind;
          const XG_Color color((k * 37) % 256, (k * 91) % 256, 40 + k % 200);
          const XG_3dPoint at = near();
          switch (kind) {
            case 0:
              pipeline.DrawPoint(at, 1 + n % 8, 100, color);
              break;
            case 1: {
              const XG_3dPoint to(at.x + kPixel * (pick(13) - 6) * 0.25, 0,
                                  at.z + kPixel * (pick(13) - 6) * 0.25);
              pipeline.DrawLine(at, to, color, 1 + n % 3);
              break;
            }
            case 2: {
              XG_SimpleArray<XG_3dPoint> strip;
              strip.Append(at);
              strip.Append(near());
              strip.Append(near());
              pipeline.DrawPolyline(strip, color, 1 + n % 2);
              break;
            }
          }
        }
      }
    }
    return true;
  }
  bool texts_first = false;

 private:
  // A text never drawn before, far off the frame: making its mask draws the
  // waiting texts first.
  void DrawTextsNow(COrvexViewport& viewport) {
    const std::wstring text = L"at once " + std::to_wstring(++m_made);
    viewport.DrawString(text.c_str(), XG_2dPoint(-5000, -5000), 10, L"Arial");
  }
  int m_made = 0;
};

// A point's or a line's texts wait unless the shape's pixels may meet their
// letters: the frame is the same to the pixel as when every text is drawn
// at once.
TEST_F(ViewReadBackTest, ShapesBesideTextsLookAsIfEachTextWereDrawnAtOnce) {
  ShapesBesideTexts conduit;
  conduit.Register();
  conduit.Enable();
  conduit.texts_first = false;
  const orvex::DecodedImage waiting = Picture("beside_waiting.png");
  conduit.texts_first = true;
  const orvex::DecodedImage at_once = Picture("beside_at_once.png");
  conduit.Disable();
  const orvex::DecodedImage bare = Picture("beside_bare.png");
  EXPECT_EQ(Differing(waiting, at_once), 0);
  EXPECT_GT(Differing(waiting, bare), 0);
}

}  // namespace

// Cones from a tenth of a pixel to tens of pixels across, at fractions of a
// pixel apart, along every axis (towards and away from the eye too), cut by
// the frame's edge and reaching behind the eye; each in its own colour, so
// the order of overlapping ones shows. Drawn whole, or as the triangles a
// cone is made of, each drawn on its own.
class ConeField : public COrvexDisplayConduit {
 public:
  ConeField() : COrvexDisplayConduit(post_objects) {}
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int, bool&) override {
    COrvexViewport& viewport = pipeline.Viewport();
    const XG_3dVector axes[] = {XG_3dVector(1, 0, 0), XG_3dVector(0, 1, 0),
                                XG_3dVector(0, -1, 0), XG_3dVector(0, 0, 1),
                                XG_3dVector(1, 1, 1)};
    const double sizes[] = {0.002, 0.007, 0.013, 0.03, 0.08, 0.4};
    int n = 0;
    for (int a = 0; a < 5; ++a) {
      for (int s = 0; s < 6; ++s) {
        for (int k = 0; k < 4; ++k, ++n) {
          // A pixel is a fiftieth of a unit where the cones stand.
          const XG_3dPoint tip(-2.9 + 0.21 * (s * 4 + k) + 0.0037 * k, 0.1 * a,
                               -2.0 + 0.8 * a + 0.0051 * k);
          XG_3dVector axis = axes[a];
          axis.Unitize();
          Draw(viewport, XG_Cone(XG_Plane(tip, -axis), 2.0 * sizes[s], sizes[s]), n);
        }
      }
    }
    // Cut by the frame's left edge, and reaching from before the eye to
    // behind it.
    Draw(viewport, XG_Cone(XG_Plane(XG_3dPoint(-3.25, 0, 1.9), XG_3dVector(1, 0, 0)), 0.3, 0.2),
         n++);
    Draw(viewport,
         XG_Cone(XG_Plane(XG_3dPoint(0.2, -9.5, 0.1), XG_3dVector(0, 1, 0)), 1.0, 0.05), n++);
    return true;
  }
  bool as_triangles = false;

 private:
  void Draw(COrvexViewport& viewport, const XG_Cone& cone, int n) const {
    viewport.SetDrawColor(XG_Color((n * 37) % 256, (n * 91) % 256, (n * 53) % 256));
    if (!as_triangles) {
      viewport.DrawCone(cone);
      return;
    }
    constexpr int kSegments = 24;
    const XG_Circle base = cone.BaseCircle();
    XG_3dPoint rim[kSegments + 1];
    for (int i = 0; i <= kSegments; ++i) {
      rim[i] = base.PointAt(2.0 * 3.14159265358979323846 * i / kSegments);
    }
    for (const XG_3dPoint& hub : {cone.ApexPoint(), base.Center()}) {
      for (int i = 0; i < kSegments; ++i) viewport.DrawTriangle(hub, rim[i], rim[i + 1]);
    }
  }
};

TEST_F(ViewReadBackTest, AConeCoversThePixelsOfTheTrianglesItIsMadeOf) {
  LitBox(XG_3dPoint(-1, 0.05, -1.5), XG_3dPoint(1, 1, 1.5));
  ConeField conduit;
  conduit.Register();
  conduit.Enable();
  const orvex::DecodedImage whole = Picture("whole.png");
  conduit.as_triangles = true;
  const orvex::DecodedImage triangles = Picture("triangles.png");
  conduit.Disable();
  const orvex::DecodedImage bare = Picture("bare.png");
  EXPECT_EQ(Differing(whole, triangles), 0);
  EXPECT_GT(Differing(whole, bare), 0);
}
