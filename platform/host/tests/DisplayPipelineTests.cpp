#include <XG_Cone.h>
#include <XG_Cylinder.h>
#include <XG_Sphere.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "ViewFrameTesting.h"

namespace {

using namespace orvex_host_tests;

// A conduit that logs its channels and can draw or substitute in them.
class ProbeConduit : public COrvexDisplayConduit {
 public:
  explicit ProbeConduit(unsigned int mask) : COrvexDisplayConduit(mask) {}

  // The channels that name an object: the visibility pass and the object's own.
  static constexpr unsigned int kObjectChannels = object_visibility | draw_object |
                                                  object_attributes | object_shaded |
                                                  object_wires | object_drawn;

  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int channel,
                   bool& terminate) override {
    channels.push_back(channel);
    COrvexChannelAttributes& attributes = pipeline.ChannelAttributes();
    EXPECT_EQ(attributes.m_channel, channel);
    if ((channel & kObjectChannels) == 0) {
      EXPECT_EQ(attributes.m_object, nullptr) << channel;
    }
    if (channel == object_visibility && attributes.m_object == left_out) terminate = true;
    if (channel == draw_object) {
      objects.push_back(attributes.m_object);
      // A conduit called after the one that substituted sees the substitute.
      EXPECT_EQ(attributes.m_object_substituted, attributes.m_object == replacement);
      if (attributes.m_object == hidden) terminate = true;
      if (attributes.m_object == replaced && replacement != nullptr) {
        attributes.m_object = replacement;
        attributes.m_object_substituted = true;
      }
    } else if ((channel & kObjectChannels) != 0 && channel != object_visibility) {
      // The rest of the object's channels name what is drawn.
      drawn.push_back(attributes.m_object);
      EXPECT_EQ(attributes.m_object_substituted, attributes.m_object == replacement);
    } else if (channel == object_visibility) {
      EXPECT_FALSE(attributes.m_object_substituted);
    }
    if (channel == bounding_box) box = attributes.m_bounding_box;
    if (channel == overlay && draw_overlay) {
      // A red line across the frame at the scene's centre height.
      COrvexViewport& viewport = pipeline.Viewport();
      viewport.SetDrawColor(XG_Color(255, 0, 0));
      viewport.DrawLine(XG_3dPoint(-50, 0, 0), XG_3dPoint(50, 0, 0));
    }
    return true;
  }

  std::vector<unsigned int> channels;
  std::vector<const COrvexObject*> objects;
  std::vector<const COrvexObject*> drawn;
  // Left out of the frame, drawn as nothing, and drawn as the replacement.
  const COrvexObject* left_out = nullptr;
  const COrvexObject* hidden = nullptr;
  const COrvexObject* replaced = nullptr;
  const COrvexObject* replacement = nullptr;
  XG_BoundingBox box;
  bool draw_overlay = false;
};

class DisplayPipelineTest : public ViewFrameTest {};

TEST_F(DisplayPipelineTest, AnEmptyViewIsTheBackgroundColour) {
  const orvex::DecodedImage image = Picture();
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  for (const auto& [x, y] :
       {std::pair{0, 0}, {kWidth - 1, kHeight - 1}, {kWidth / 2, kHeight / 2}}) {
    EXPECT_TRUE(IsBackground(At(image, x, y))) << x << ", " << y;
  }
  OrvexApp().AppSettings().DisplaySettings().m_background_color = RGB(10, 20, 30);
  const Rgb changed = At(Picture("dark.png"), 5, 5);
  OrvexApp().AppSettings().DisplaySettings().m_background_color = RGB(160, 160, 160);
  EXPECT_EQ(changed.r, 10);
  EXPECT_EQ(changed.g, 20);
  EXPECT_EQ(changed.b, 30);
}

// The box's front face covers the pixels the camera maps it to, and nothing
// beyond its edges, in both projections.
TEST_F(DisplayPipelineTest, AnObjectCoversThePixelsTheCameraPutsItAt) {
  Box(XG_3dPoint(-1, -1, -1), XG_3dPoint(1, 1, 1), Material(XG_Color(200, 40, 40)));
  host_.AddLight(XG_3dPoint(0, -20, 0));
  for (const XG_ViewProjection projection : {XG_PerspectiveProjection, XG_ParallelProjection}) {
    SCOPED_TRACE(projection);
    if (projection == XG_ParallelProjection) {
      XG_Viewport vp = Viewport().VP();
      vp.SetProjection(XG_ParallelProjection);
      vp.SetFrustum(-4, 4, -3, 3, 0.1, 1000.0);
      ASSERT_TRUE(Viewport().SetVP(vp));
    }
    const orvex::DecodedImage image = Picture();
    const Rgb inside = AtWorld(image, XG_3dPoint(0.9, -1, 0.9));
    EXPECT_FALSE(IsBackground(inside));
    EXPECT_GT(inside.r, inside.g + 50) << "the material's red";
    EXPECT_FALSE(IsBackground(AtWorld(image, XG_3dPoint(-0.9, -1, -0.9))));
    EXPECT_TRUE(IsBackground(AtWorld(image, XG_3dPoint(1.15, -1, 0))));
    EXPECT_TRUE(IsBackground(AtWorld(image, XG_3dPoint(0, -1, -1.15))));
  }
}

TEST_F(DisplayPipelineTest, TheFaceTowardsTheLightIsBrighter) {
  Box(XG_3dPoint(-1, -1, -1), XG_3dPoint(1, 1, 1));
  // Seen from the front right; the light stands to the front left.
  XG_Viewport vp = Viewport().VP();
  vp.SetCameraLocation(XG_3dPoint(6, -8, 3));
  vp.SetCameraDirection(XG_3dVector(-6, 8, -3));
  ASSERT_TRUE(Viewport().SetVP(vp));
  host_.AddLight(XG_3dPoint(-20, -30, 5));
  const orvex::DecodedImage image = Picture();
  const Rgb front = AtWorld(image, XG_3dPoint(0, -1, 0));
  const Rgb side = AtWorld(image, XG_3dPoint(1, 0, 0));
  EXPECT_FALSE(IsBackground(front));
  EXPECT_FALSE(IsBackground(side));
  EXPECT_GT(front.Sum(), side.Sum() + 60);

  // A directional light shades each face of the box evenly: the faces are
  // flat, not rounded by normals averaged over the box's corners.
  XG_Light sun;
  sun.SetStyle(XG_DirectionalLight);
  sun.SetDirection(XG_3dVector(1, 2, -0.5));
  Doc().LightTable().AddLight(sun);
  const orvex::DecodedImage even = Picture("even.png");
  // Opposite corners of the side face away from both lights (smooth normals
  // would light its corner at the front), and of the front face.
  const std::pair<XG_3dPoint, XG_3dPoint> corners[] = {
      {XG_3dPoint(1, -0.85, -0.85), XG_3dPoint(1, 0.85, 0.85)},
      {XG_3dPoint(-0.85, -1, 0.85), XG_3dPoint(0.85, -1, -0.85)},
  };
  // The near point light's direction turns a little across a face, so the
  // corners differ by a few levels; normals averaged over the corners would
  // make them differ by far more.
  for (const auto& [a, b] : corners) {
    EXPECT_NEAR(AtWorld(even, a).Sum(), AtWorld(even, b).Sum(), 20) << a.x << ", " << a.y;
  }

  // Disabled lights light nothing: the camera light takes over.
  for (int i = 0; i < 2; ++i) {
    XG_Light light = Doc().LightTable()[i].Light();
    light.Enable(false);
    ASSERT_TRUE(Doc().LightTable().ModifyLight(light, i));
  }
  // Nothing of the earlier frames' lights stays: the camera light alone
  // leaves the grey front face far from the white it was.
  const orvex::DecodedImage unlit = Picture("unlit.png");
  const Rgb camera_lit = AtWorld(unlit, XG_3dPoint(0, -1, 0));
  EXPECT_FALSE(IsBackground(camera_lit));
  EXPECT_LT(camera_lit.Sum(), 600);
  EXPECT_GT(AtWorld(unlit, XG_3dPoint(1, 0.5, 0.5)).Sum(), side.Sum());
}

TEST_F(DisplayPipelineTest, TheNearerObjectHidesTheFartherWhateverTheirOrder) {
  host_.AddLight(XG_3dPoint(0, -20, 0));
  // Near red first, far green second, and far blue before near yellow.
  Box(XG_3dPoint(-2, -1, 0), XG_3dPoint(0, 0, 1), Material(XG_Color(255, 0, 0)));
  Box(XG_3dPoint(-3, 2, 0), XG_3dPoint(1, 3, 1), Material(XG_Color(0, 255, 0)));
  Box(XG_3dPoint(-3, 2, -2), XG_3dPoint(1, 3, -1), Material(XG_Color(0, 0, 255)));
  Box(XG_3dPoint(-2, -1, -2), XG_3dPoint(0, 0, -1), Material(XG_Color(255, 255, 0)));
  const orvex::DecodedImage image = Picture();
  const Rgb red = AtWorld(image, XG_3dPoint(-1, -1, 0.5));
  const Rgb yellow = AtWorld(image, XG_3dPoint(-1, -1, -1.5));
  // The white highlight adds to every channel alike.
  EXPECT_GT(red.r, red.g + 100);
  EXPECT_GT(yellow.r, yellow.b + 100);
  EXPECT_GT(yellow.g, yellow.b + 100);
  // Beside the near boxes the far ones show.
  const Rgb green = AtWorld(image, XG_3dPoint(0.6, -1, 0.5));
  EXPECT_GT(green.g, green.r + 50);
}

TEST_F(DisplayPipelineTest, CurvesPointsAndLightsAreDrawn) {
  host_.AddCurve(XG_3dPoint(-2, 0, 1), XG_3dPoint(2, 0, 1));
  host_.AddPoint(XG_3dPoint(1, 0, -1));
  host_.AddLight(XG_3dPoint(-1, 0, -1));
  const orvex::DecodedImage image = Picture();
  const Rgb curve = AtWorld(image, XG_3dPoint(0, 0, 1));
  EXPECT_LT(curve.Sum(), 100) << "black: the object's colour";
  EXPECT_LT(AtWorld(image, XG_3dPoint(1, 0, -1)).Sum(), 100);
  EXPECT_EQ(AtWorld(image, XG_3dPoint(-1, 0, -1)).Sum(), 3 * 255) << "the light's white glyph";
}

TEST_F(DisplayPipelineTest, ConduitsAreCalledInTheChannelOrderAndCanSubstituteObjects) {
  const COrvexObject* kept = Box(XG_3dPoint(-3, -1, -1), XG_3dPoint(-1, 1, 1));
  const COrvexObject* hidden = Box(XG_3dPoint(1, -1, -1), XG_3dPoint(3, 1, 1));
  const COrvexObject* replaced = Box(XG_3dPoint(-0.5, -1, 0.2), XG_3dPoint(0.5, 1, 0.8));
  const COrvexObject* curve = host_.AddCurve(XG_3dPoint(-3, 0, -2), XG_3dPoint(3, 0, -2));
  const COrvexObject* left_out = Box(XG_3dPoint(-3, -1, 1.2), XG_3dPoint(-2, 1, 2));
  // The replacement, outside the document, stands lower down, and is drawn
  // under the replaced box's dynamic transform.
  COrvexObject replacement(*replaced);
  XG_Geometry* lowered = replacement.ModifiableGeometry();
  lowered->Transform(Moved(0, 0, -2));
  replaced->SetDynamicTransform(Moved(0, 0, 1));

  using C = COrvexDisplayConduit;
  struct Case {
    const char* label;
    unsigned int mask;
    bool enabled;
    std::vector<unsigned int> channels;
  };
  // Per object: draw_object, object_attributes, object_shaded or
  // object_wires, object_drawn; the terminated box gets draw_object only.
  const std::vector<unsigned int> shaded = {C::draw_object, C::object_attributes,
                                            C::object_shaded, C::object_drawn};
  const std::vector<unsigned int> wires = {C::draw_object, C::object_attributes, C::object_wires,
                                           C::object_drawn};
  std::vector<unsigned int> every = {C::frame_start,       C::object_visibility,
                                     C::object_visibility, C::object_visibility,
                                     C::object_visibility, C::object_visibility,
                                     C::bounding_box,      C::clipping,
                                     C::pre_objects};
  every.insert(every.end(), shaded.begin(), shaded.end());
  every.push_back(C::draw_object);
  every.insert(every.end(), shaded.begin(), shaded.end());
  every.insert(every.end(), wires.begin(), wires.end());
  every.insert(every.end(), {C::post_objects, C::overlay});
  const std::vector<Case> cases = {
      {"every channel, the one that terminates and substitutes", 0xFFFFFFFF, true, every},
      {"disabled", 0xFFFFFFFF, false, {}},
      {"overlay only", C::overlay, true, {C::overlay}},
      {"the main conduit's channels", 1928, true,
       {C::bounding_box, C::pre_objects, C::draw_object, C::draw_object, C::draw_object,
        C::draw_object, C::post_objects, C::overlay}},
      {"wires and shading", C::object_shaded | C::object_wires | C::frame_start, true,
       {C::frame_start, C::object_shaded, C::object_shaded, C::object_wires}},
      {"visibility and clipping", C::object_visibility | C::clipping, true,
       {C::object_visibility, C::object_visibility, C::object_visibility, C::object_visibility,
        C::object_visibility, C::clipping}},
  };
  std::vector<std::unique_ptr<ProbeConduit>> conduits;
  for (const Case& test : cases) {
    conduits.push_back(std::make_unique<ProbeConduit>(test.mask));
    conduits.back()->Register();
    if (test.enabled) conduits.back()->Enable();
    conduits.back()->replacement = &replacement;
  }
  ProbeConduit& first = *conduits[0];
  first.left_out = left_out;
  first.hidden = hidden;
  first.replaced = replaced;

  const orvex::DecodedImage image = Picture();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].label);
    EXPECT_EQ(conduits[i]->channels, cases[i].channels);
  }
  EXPECT_EQ(first.objects, (std::vector<const COrvexObject*>{kept, hidden, replaced, curve}));
  EXPECT_EQ(first.drawn, (std::vector<const COrvexObject*>{kept, kept, kept, &replacement,
                                                           &replacement, &replacement, curve,
                                                           curve, curve}));
  // The box holds the objects as shown: the replaced one moved up, the one
  // left out not at all. Meshes keep single-precision vertices.
  constexpr double kFloat = 1e-6;
  EXPECT_EQ(first.box.Min(), XG_3dPoint(-3, -1, -2));
  EXPECT_EQ(first.box.Max().x, 3);
  EXPECT_NEAR(first.box.Max().z, 1.8, kFloat);

  EXPECT_FALSE(IsBackground(AtWorld(image, XG_3dPoint(-2, -1, 0.5))));
  EXPECT_TRUE(IsBackground(AtWorld(image, XG_3dPoint(2, -1, 0.5)))) << "terminated";
  EXPECT_TRUE(IsBackground(AtWorld(image, XG_3dPoint(-2.5, -1, 1.6)))) << "left out";
  EXPECT_TRUE(IsBackground(AtWorld(image, XG_3dPoint(0, -1, 0.5)))) << "replaced";
  EXPECT_TRUE(IsBackground(AtWorld(image, XG_3dPoint(0, -1, 1.5)))) << "replaced";
  EXPECT_TRUE(IsBackground(AtWorld(image, XG_3dPoint(0, -1, -1.5)))) << "not where it stands";
  EXPECT_FALSE(IsBackground(AtWorld(image, XG_3dPoint(0, -1, -0.5))))
      << "the replacement, moved as the replaced box";
}

TEST_F(DisplayPipelineTest, ObjectsAndLightsAreDrawnWhereTheirDynamicTransformsPutThem) {
  const COrvexObject* box = Box(XG_3dPoint(-1, -1, -1), XG_3dPoint(1, 1, 1));
  const int light = host_.AddLight(XG_3dPoint(0, 0, 0));
  box->SetDynamicTransform(Moved(2.5, 0, 0));
  Doc().LightTable()[light].SetDynamicTransform(Moved(-2.5, 0, 1.5));
  const orvex::DecodedImage image = Picture();
  EXPECT_TRUE(IsBackground(AtWorld(image, XG_3dPoint(-0.5, -1, 0.5))));
  EXPECT_FALSE(IsBackground(AtWorld(image, XG_3dPoint(2.5, -1, 0.5))));
  EXPECT_EQ(AtWorld(image, XG_3dPoint(-2.5, 0, 1.5)).Sum(), 3 * 255) << "the light's glyph";
}

TEST_F(DisplayPipelineTest, AConduitsOverlayLineAppearsInTheCapture) {
  Box(XG_3dPoint(-1, 2, -1), XG_3dPoint(1, 4, 1));
  ProbeConduit conduit(COrvexDisplayConduit::overlay);
  conduit.draw_overlay = true;
  conduit.Register();
  conduit.Enable();
  const orvex::DecodedImage image = Picture("overlay.bmp");
  for (const double x : {-3.0, 0.0, 3.0}) {
    const Rgb line = AtWorld(image, XG_3dPoint(x, 0, 0));
    EXPECT_EQ(line.r, 255) << x;
    EXPECT_EQ(line.g, 0) << x;
  }
  // The viewport draws only inside a frame.
  Viewport().DrawLine(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
}

// Each of the drawing calls, in its own colour at its own place of a plane
// facing the camera (y = 0).
class ShapesConduit : public COrvexDisplayConduit {
 public:
  ShapesConduit() : COrvexDisplayConduit(post_objects) {}
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int, bool&) override {
    COrvexViewport& vp = pipeline.Viewport();
    vp.SetDrawColor(XG_Color(255, 0, 0));
    vp.DrawSphere(XG_Sphere(XG_3dPoint(-2, 0, 1), 0.4));
    vp.SetDrawColor(XG_Color(0, 255, 0));
    vp.DrawCone(XG_Cone(XG_Plane(XG_3dPoint(0, 0, 1.5), XG_3dVector(0, 0, -1)), 1.0, 0.4));
    vp.SetDrawColor(XG_Color(0, 0, 255));
    vp.DrawCylinder(XG_Cylinder(XG_Circle(XG_3dPoint(2, 0, 0.6), 0.4), 0.8));
    vp.SetDrawColor(XG_Color(255, 255, 0));
    vp.DrawTriangle(XG_3dPoint(-2.5, 0, -1.5), XG_3dPoint(-1.5, 0, -1.5), XG_3dPoint(-2, 0, -0.5));
    vp.SetDrawColor(XG_Color(0, 255, 255));
    vp.DrawDottedLine(XG_3dPoint(-3, 0, -1.8), XG_3dPoint(3, 0, -1.8));
    pipeline.DrawPoint(XG_3dPoint(0, 0, -1), 8, 100, XG_Color(255, 0, 255));
    const XG_3dPoint text = vp.WorldToScreen(XG_3dPoint(1.5, 0, -1));
    vp.SetDrawColor(XG_Color(255, 255, 255));
    vp.DrawString(L"MMMM", XG_2dPoint(text.x, text.y), 30);
    text_at = text;
    return true;
  }
  XG_3dPoint text_at;
};

TEST_F(DisplayPipelineTest, TheViewportsDrawingCallsDrawIntoTheFrame) {
  ShapesConduit conduit;
  conduit.Register();
  conduit.Enable();
  const orvex::DecodedImage image = Picture();
  struct Probe {
    const char* label;
    XG_3dPoint at;
    Rgb color;
  };
  const Probe probes[] = {
      {"sphere", XG_3dPoint(-2, 0, 1), {255, 0, 0}},
      {"cone", XG_3dPoint(0, 0, 1), {0, 255, 0}},
      {"cylinder", XG_3dPoint(2, 0, 1), {0, 0, 255}},
      {"triangle", XG_3dPoint(-2, 0, -1.2), {255, 255, 0}},
      {"point", XG_3dPoint(0, 0, -1), {255, 0, 255}},
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(probe.label);
    const Rgb c = AtWorld(image, probe.at);
    EXPECT_EQ(c.r, probe.color.r);
    EXPECT_EQ(c.g, probe.color.g);
    EXPECT_EQ(c.b, probe.color.b);
  }
  // Dots and gaps along the dotted line.
  int dots = 0, gaps = 0;
  const XG_3dPoint from = Viewport().WorldToScreen(XG_3dPoint(-1, 0, -1.8));
  for (int x = 0; x < 40; ++x) {
    const Rgb c = At(image, static_cast<int>(from.x) + x, static_cast<int>(from.y));
    if (c.r == 0 && c.g == 255 && c.b == 255) ++dots;
    if (IsBackground(c)) ++gaps;
  }
  EXPECT_GE(dots, 10);
  EXPECT_GE(gaps, 10);
  // The text grows up and right from its point.
  int white = 0;
  for (int y = -25; y < 0; ++y) {
    for (int x = 0; x < 80; ++x) {
      const Rgb c = At(image, static_cast<int>(conduit.text_at.x) + x,
                       static_cast<int>(conduit.text_at.y) + y);
      if (c.Sum() == 3 * 255) ++white;
    }
  }
  EXPECT_GT(white, 100);
}

TEST_F(DisplayPipelineTest, ScreenAndWorldPointsMapBothWays) {
  const XG_3dPoint world(1, 2, 0.5);
  const XG_3dPoint screen = Viewport().WorldToScreen(world);
  EXPECT_GT(screen.z, 0.0);
  EXPECT_LT(screen.z, 1.0);
  const XG_3dPoint back = Viewport().ScreenToWorld(screen);
  constexpr double kRoundTrip = 1e-6;
  EXPECT_NEAR(back.x, 1, kRoundTrip);
  EXPECT_NEAR(back.y, 2, kRoundTrip);
  EXPECT_NEAR(back.z, 0.5, kRoundTrip);
  // The camera's axis meets the port's centre.
  const XG_3dPoint centre = Viewport().WorldToScreen(XG_3dPoint(0, 5, 0));
  EXPECT_NEAR(centre.x, kWidth / 2.0, kRoundTrip);
  EXPECT_NEAR(centre.y, kHeight / 2.0, kRoundTrip);
}

TEST_F(DisplayPipelineTest, ACaptureLeavesTheCameraAsItWas) {
  const XG_Viewport before = Viewport().VP();
  const unsigned int changes = Viewport().ChangeCounter();
  ASSERT_TRUE(Capture((folder_.Path() / "small.png").wstring(), 64, 200));
  int left, right, bottom, top;
  ASSERT_TRUE(Viewport().VP().GetScreenPort(left, right, bottom, top));
  EXPECT_EQ(right - left, kWidth);
  EXPECT_EQ(bottom - top, kHeight);
  double lens = 0, lens_before = 0;
  ASSERT_TRUE(Viewport().VP().GetCamera35mmLensLength(lens));
  ASSERT_TRUE(before.GetCamera35mmLensLength(lens_before));
  EXPECT_DOUBLE_EQ(lens, lens_before);
  EXPECT_EQ(Viewport().ChangeCounter(), changes);
  orvex::DecodedImage image;
  ASSERT_TRUE(orvex::ReadImageFile((folder_.Path() / "small.png").string(), image, nullptr));
  EXPECT_EQ(image.width, 64);
  EXPECT_EQ(image.height, 200);
}

TEST_F(DisplayPipelineTest, EveryImageTypeIsWrittenAndReadsBack) {
  for (const char* name : {"a.bmp", "b.JPG", "c.tif", "d.TGA", "e.Png"}) {
    SCOPED_TRACE(name);
    const orvex::DecodedImage image = Picture(name);
    const Rgb corner = At(image, 2, 2);
    EXPECT_NEAR(corner.r, 160, 3);
    EXPECT_NEAR(corner.b, 160, 3);
  }
}

TEST_F(DisplayPipelineTest, GridAndAxesAreDrawnOnlyWhenAsked) {
  XG_Viewport vp = Viewport().VP();
  vp.SetCameraLocation(XG_3dPoint(0, 0, 30));
  vp.SetCameraDirection(XG_3dVector(0, 0, -1));
  vp.SetCameraUp(XG_3dVector(0, 1, 0));
  ASSERT_TRUE(Viewport().SetVP(vp));
  const fs::path plain = folder_.Path() / "plain.png";
  const fs::path grid = folder_.Path() / "grid.png";
  ASSERT_TRUE(Capture(plain.wstring()));
  ASSERT_TRUE(Capture(grid.wstring(), kWidth, kHeight, L"_YES"));
  orvex::DecodedImage without, with;
  ASSERT_TRUE(orvex::ReadImageFile(plain.string(), without, nullptr));
  ASSERT_TRUE(orvex::ReadImageFile(grid.string(), with, nullptr));
  EXPECT_TRUE(IsBackground(AtWorld(without, XG_3dPoint(2, 0.5, 0))));
  EXPECT_FALSE(IsBackground(AtWorld(with, XG_3dPoint(2, 0.5, 0)))) << "a grid line";
  EXPECT_FALSE(IsBackground(AtWorld(with, XG_3dPoint(10, 0, 0)))) << "the X axis";
  EXPECT_FALSE(IsBackground(At(with, 35 + 12, kHeight - 35))) << "the world axes icon";
}

TEST_F(DisplayPipelineTest, AFailedCaptureNamesTheFileAndTheReason) {
  struct Case {
    const char* label;
    std::wstring path;
    int width, height;
    const wchar_t* reason;
  };
  const Case cases[] = {
      {"unknown extension", (folder_.Path() / "frame.cpp").wstring(), 64, 48, L"\".cpp\""},
      {"no extension", (folder_.Path() / "frame").wstring(), 64, 48, L"no extension"},
      {"zero width", (folder_.Path() / "frame.png").wstring(), 0, 48, L"0 x 48"},
      {"zero height", (folder_.Path() / "frame.png").wstring(), 64, 0, L"64 x 0"},
      {"missing folder", (folder_.Path() / "none" / "frame.png").wstring(), 64, 48, L"none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    host_.ClearPrinted();
    EXPECT_FALSE(Capture(c.path, c.width, c.height));
    const std::wstring& printed = host_.Printed();
    EXPECT_NE(printed.find(L"\"" + c.path + L"\""), std::wstring::npos)
        << std::string(printed.begin(), printed.end());
    EXPECT_NE(printed.find(c.reason, printed.find(L"\": ")), std::wstring::npos);
  }
  EXPECT_TRUE(fs::is_empty(folder_.Path()));
}

}  // namespace
