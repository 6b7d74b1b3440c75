/*
 * Renders small scenes to image files and checks the decoded pixels, along with the channels,
 * objects and attributes that conduits see while a frame is drawn. A test builds its scene with
 * Box and host_, captures it, and looks up the pixel of a world point with AtWorld. Conduits act
 * from inside ExecConduit and share the pipeline's channel attributes, so what one writes there is
 * seen by later calls. They have to be registered and enabled before the capture they should take
 * part in. Shaded surfaces are compared by margins, unlit drawing by exact colour.
 */
#include <OrvexDrawLog.h>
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

  // Logs the channel before anything else, so calls that end in termination are counted too. It
  // returns true in every case and drops objects through terminate alone: in object_visibility for
  // the whole frame, in draw_object for the rest of that object's channels.
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int channel,
                   bool& terminate) override {
    channels.push_back(channel);
    COrvexChannelAttributes& attributes = pipeline.ChannelAttributes();
    EXPECT_EQ(attributes.m_channel, channel);
    // Frame-wide channels must not carry an object left over from the one handled before.
    if ((channel & kObjectChannels) == 0) {
      EXPECT_EQ(attributes.m_object, nullptr) << channel;
    }
    if (channel == object_visibility && attributes.m_object == left_out) terminate = true;
    if (channel == draw_object) {
      objects.push_back(attributes.m_object);
      // A conduit called after the one that substituted sees the substitute.
      EXPECT_EQ(attributes.m_object_substituted, attributes.m_object == replacement);
      if (attributes.m_object == hidden) terminate = true;
      // The substitute goes into the attributes the conduits share, so the object's later channels
      // name it as well. Where replacement is null, the object stays as it is and the comparisons
      // with replacement expect the substituted flag to be false.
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
    // Copied by value, so the box can be checked after the frame has ended.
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
  // Also serves the checks of the substituted flag, so a conduit that merely watches another one
  // substitute needs it set too, with replaced left null.
  const COrvexObject* replacement = nullptr;
  // Filled in the bounding_box channel alone; a conduit whose mask lacks that channel keeps the
  // default box.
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
  // The colour is a setting of the application, not of the view, so the grey of 160 that other
  // frames are measured against is put back before the checks.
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
      // The window is 8 by 6 units, so the box of 2 units leaves room around it and the points at
      // 1.15 still fall inside the picture.
      vp.SetFrustum(-4, 4, -3, 3, 0.1, 1000.0);
      ASSERT_TRUE(Viewport().SetVP(vp));
    }
    const orvex::DecodedImage image = Picture();
    // The front face lies at y = -1 and ends at 1 and -1 in x and z. Samples at 0.9 are just
    // inside and those at 1.15 just outside, which pins the edge between them.
    const Rgb inside = AtWorld(image, XG_3dPoint(0.9, -1, 0.9));
    EXPECT_FALSE(IsBackground(inside));
    // Lighting alters the material's 200, 40, 40, so red has to lead green by a margin instead of
    // matching a value.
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
  // Location plus direction is the origin: the camera looks at the box's centre and sees the faces
  // y = -1 and x = 1.
  vp.SetCameraDirection(XG_3dVector(-6, 8, -3));
  ASSERT_TRUE(Viewport().SetVP(vp));
  // At x = -20 the light is behind the plane of the side face x = 1, so it reaches the front face
  // and not the side.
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
  // Along the side's outward normal (1, 0, 0) this direction gives 1, so the light travels away
  // from that face. Along the front's (0, -1, 0) it gives -2, so it strikes the front.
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
    // The table holds two lights, the point light and the sun. Each is changed as a copy and has
    // to go back through ModifyLight to take effect.
    XG_Light light = Doc().LightTable()[i].Light();
    light.Enable(false);
    ASSERT_TRUE(Doc().LightTable().ModifyLight(light, i));
  }
  // Nothing of the earlier frames' lights stays: the camera light alone
  // leaves the grey front face far from the white it was.
  const orvex::DecodedImage unlit = Picture("unlit.png");
  const Rgb camera_lit = AtWorld(unlit, XG_3dPoint(0, -1, 0));
  EXPECT_FALSE(IsBackground(camera_lit));
  // Full white sums to 765. A light remaining from the earlier frames would push the face up
  // towards that, past 600.
  EXPECT_LT(camera_lit.Sum(), 600);
  // The side was turned away from the point light in the first picture; under the camera light it
  // must be brighter than that reading.
  EXPECT_GT(AtWorld(unlit, XG_3dPoint(1, 0.5, 0.5)).Sum(), side.Sum());
}

TEST_F(DisplayPipelineTest, TheNearerObjectHidesTheFartherWhateverTheirOrder) {
  host_.AddLight(XG_3dPoint(0, -20, 0));
  // Near red first, far green second, and far blue before near yellow.
  Box(XG_3dPoint(-2, -1, 0), XG_3dPoint(0, 0, 1), Material(XG_Color(255, 0, 0)));
  // Near faces stand at y = -1, far ones at y = 2. Painting in document order would let this green
  // box cover the red one, while keeping whatever was drawn first would leave blue over yellow in
  // the lower row.
  Box(XG_3dPoint(-3, 2, 0), XG_3dPoint(1, 3, 1), Material(XG_Color(0, 255, 0)));
  Box(XG_3dPoint(-3, 2, -2), XG_3dPoint(1, 3, -1), Material(XG_Color(0, 0, 255)));
  Box(XG_3dPoint(-2, -1, -2), XG_3dPoint(0, 0, -1), Material(XG_Color(255, 255, 0)));
  const orvex::DecodedImage image = Picture();
  const Rgb red = AtWorld(image, XG_3dPoint(-1, -1, 0.5));
  const Rgb yellow = AtWorld(image, XG_3dPoint(-1, -1, -1.5));
  // The white highlight adds to every channel alike.
  EXPECT_GT(red.r, red.g + 100);
  // Blue is the channel to compare with: yellow has none of it, and the far box behind has nothing
  // else.
  EXPECT_GT(yellow.r, yellow.b + 100);
  EXPECT_GT(yellow.g, yellow.b + 100);
  // Beside the near boxes the far ones show.
  const Rgb green = AtWorld(image, XG_3dPoint(0.6, -1, 0.5));
  // The near boxes end at x = 0 and the far one at x = 1, so a ray through x = 0.6 passes the
  // first and still meets the second as it spreads with distance.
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
  // A sum of 765 is possible only with all three channels at 255, so the glyph must be drawn
  // without shading.
  EXPECT_EQ(AtWorld(image, XG_3dPoint(-1, 0, -1)).Sum(), 3 * 255) << "the light's white glyph";
}

TEST_F(DisplayPipelineTest, ConduitsAreCalledInTheChannelOrderAndCanSubstituteObjects) {
  // The order of creation is the order of drawing the expected lists rely on. All five objects go
  // through the visibility pass; four go on to draw_object, because the first conduit leaves one
  // out.
  const COrvexObject* kept = Box(XG_3dPoint(-3, -1, -1), XG_3dPoint(-1, 1, 1));
  const COrvexObject* hidden = Box(XG_3dPoint(1, -1, -1), XG_3dPoint(3, 1, 1));
  const COrvexObject* replaced = Box(XG_3dPoint(-0.5, -1, 0.2), XG_3dPoint(0.5, 1, 0.8));
  const COrvexObject* curve = host_.AddCurve(XG_3dPoint(-3, 0, -2), XG_3dPoint(3, 0, -2));
  const COrvexObject* left_out = Box(XG_3dPoint(-3, -1, 1.2), XG_3dPoint(-2, 1, 2));
  // The replacement, outside the document, stands lower down, and is drawn
  // under the replaced box's dynamic transform.
  COrvexObject replacement(*replaced);
  XG_Geometry* lowered = replacement.ModifiableGeometry();
  // The box's z range of 0.2 to 0.8 becomes -1.8 to -1.2 in the replacement. Drawn under the
  // replaced box's move of 1 upwards, it shows at -0.8 to -0.2.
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
  // The full sequence has 24 entries: nine before the objects, thirteen for the objects themselves
  // and two after them. Visibility is settled for all objects before the bounding box is offered,
  // and only then does drawing begin.
  std::vector<unsigned int> every = {C::frame_start,       C::object_visibility,
                                     C::object_visibility, C::object_visibility,
                                     C::object_visibility, C::object_visibility,
                                     C::bounding_box,      C::clipping,
                                     C::pre_objects};
  // In drawing order: the kept box with four channels, the hidden box with draw_object alone, the
  // replaced box with four, and the curve with its wires.
  every.insert(every.end(), shaded.begin(), shaded.end());
  every.push_back(C::draw_object);
  every.insert(every.end(), shaded.begin(), shaded.end());
  every.insert(every.end(), wires.begin(), wires.end());
  every.insert(every.end(), {C::post_objects, C::overlay});
  // Termination ends an object's later channels, not the calls to other conduits in the same
  // channel. So the others still get draw_object four times, with the hidden box among them, and
  // object_visibility five times, but object_shaded just twice.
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
  // Holding the conduits by pointer keeps each one in place while the vector grows, which matters
  // because earlier ones are already registered by then.
  std::vector<std::unique_ptr<ProbeConduit>> conduits;
  for (const Case& test : cases) {
    conduits.push_back(std::make_unique<ProbeConduit>(test.mask));
    conduits.back()->Register();
    if (test.enabled) conduits.back()->Enable();
    // Every conduit gets the replacement so that its flag checks agree with what the first one
    // substitutes. The first alone gets replaced, so no other conduit substitutes.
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
  // The probe logs the object before it substitutes, hence the replaced box here and not its
  // replacement.
  EXPECT_EQ(first.objects, (std::vector<const COrvexObject*>{kept, hidden, replaced, curve}));
  // Three entries per object: object_attributes, then object_shaded or object_wires, then
  // object_drawn. The hidden box has none, since it ended at draw_object.
  EXPECT_EQ(first.drawn, (std::vector<const COrvexObject*>{kept, kept, kept, &replacement,
                                                           &replacement, &replacement, curve,
                                                           curve, curve}));
  // The box holds the objects as shown: the replaced one moved up, the one
  // left out not at all. Meshes keep single-precision vertices.
  constexpr double kFloat = 1e-6;
  // The lowest z of -2 comes from the curve. The highest is the replaced box's 0.8 raised by 1,
  // giving 1.8; counting the box that was left out would make it 2.
  EXPECT_EQ(first.box.Min(), XG_3dPoint(-3, -1, -2));
  EXPECT_EQ(first.box.Max().x, 3);
  EXPECT_NEAR(first.box.Max().z, 1.8, kFloat);

  EXPECT_FALSE(IsBackground(AtWorld(image, XG_3dPoint(-2, -1, 0.5))));
  EXPECT_TRUE(IsBackground(AtWorld(image, XG_3dPoint(2, -1, 0.5)))) << "terminated";
  EXPECT_TRUE(IsBackground(AtWorld(image, XG_3dPoint(-2.5, -1, 1.6)))) << "left out";
  // Three places must stay empty at x = 0: z = 0.5, where the replaced box is stored; 1.5, where
  // its transform would show it; and -1.5, where the replacement's geometry lies untransformed.
  EXPECT_TRUE(IsBackground(AtWorld(image, XG_3dPoint(0, -1, 0.5)))) << "replaced";
  EXPECT_TRUE(IsBackground(AtWorld(image, XG_3dPoint(0, -1, 1.5)))) << "replaced";
  EXPECT_TRUE(IsBackground(AtWorld(image, XG_3dPoint(0, -1, -1.5)))) << "not where it stands";
  EXPECT_FALSE(IsBackground(AtWorld(image, XG_3dPoint(0, -1, -0.5))))
      << "the replacement, moved as the replaced box";
}

TEST_F(DisplayPipelineTest, ObjectsAndLightsAreDrawnWhereTheirDynamicTransformsPutThem) {
  const COrvexObject* box = Box(XG_3dPoint(-1, -1, -1), XG_3dPoint(1, 1, 1));
  const int light = host_.AddLight(XG_3dPoint(0, 0, 0));
  // Moves the box's x range from -1..1 to 1.5..3.5, so a sample at -0.5 has to be empty and one at
  // 2.5 covered.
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
  // The box starts at y = 2, behind the line at y = 0, so nothing may cover the line, and its
  // colour must arrive without shading.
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
  // Asks for one channel, so ExecConduit can draw without looking at which channel it is called
  // for.
  ShapesConduit() : COrvexDisplayConduit(post_objects) {}
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int, bool&) override {
    COrvexViewport& vp = pipeline.Viewport();
    // The draw colour stays set on the viewport, so each viewport call below sets its own first.
    // The pipeline's DrawPoint takes its colour as an argument instead.
    vp.SetDrawColor(XG_Color(255, 0, 0));
    vp.DrawSphere(XG_Sphere(XG_3dPoint(-2, 0, 1), 0.4));
    vp.SetDrawColor(XG_Color(0, 255, 0));
    // From its plane at z = 1.5 the cone runs one unit along the downward normal to z = 0.5, so
    // the probe at z = 1 meets it halfway.
    vp.DrawCone(XG_Cone(XG_Plane(XG_3dPoint(0, 0, 1.5), XG_3dVector(0, 0, -1)), 1.0, 0.4));
    vp.SetDrawColor(XG_Color(0, 0, 255));
    // Rises from z = 0.6 by 0.8 to 1.4, with the probe at z = 1 in the middle.
    vp.DrawCylinder(XG_Cylinder(XG_Circle(XG_3dPoint(2, 0, 0.6), 0.4), 0.8));
    vp.SetDrawColor(XG_Color(255, 255, 0));
    vp.DrawTriangle(XG_3dPoint(-2.5, 0, -1.5), XG_3dPoint(-1.5, 0, -1.5), XG_3dPoint(-2, 0, -0.5));
    vp.SetDrawColor(XG_Color(0, 255, 255));
    vp.DrawDottedLine(XG_3dPoint(-3, 0, -1.8), XG_3dPoint(3, 0, -1.8));
    pipeline.DrawPoint(XG_3dPoint(0, 0, -1), 8, 100, XG_Color(255, 0, 255));
    const XG_3dPoint text = vp.WorldToScreen(XG_3dPoint(1.5, 0, -1));
    vp.SetDrawColor(XG_Color(255, 255, 255));
    vp.DrawString(L"MMMM", XG_2dPoint(text.x, text.y), 30);
    // Kept for the test, which searches the picture for the text around this screen position. It
    // has a meaning only after a frame has been drawn.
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
  // Each probe lies within its shape, and the colours must match exactly because these calls draw
  // without lighting.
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
    // Walks 40 pixels to the right along the line. A pixel of blended colour counts as neither dot
    // nor gap, so both totals rest on clear pixels.
    if (c.r == 0 && c.g == 255 && c.b == 255) ++dots;
    if (IsBackground(c)) ++gaps;
  }
  EXPECT_GE(dots, 10);
  EXPECT_GE(gaps, 10);
  // The text grows up and right from its point.
  int white = 0;
  // Rows grow downwards in the image, so the negative offsets lie above the text's point. The
  // window is 80 by 25 pixels, 2000 in all, and more than 100 of them must be pure white.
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
  // The screen point's z is a depth between 0 and 1. ScreenToWorld needs it to find how far along
  // the view ray the point was; x and y alone give just the ray.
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
  // A tall, narrow picture needs another port and another aspect than the view has, so any
  // adjustment made for it would show in the checks that follow.
  ASSERT_TRUE(Capture((folder_.Path() / "small.png").wstring(), 64, 200));
  int left, right, bottom, top;
  ASSERT_TRUE(Viewport().VP().GetScreenPort(left, right, bottom, top));
  EXPECT_EQ(right - left, kWidth);
  EXPECT_EQ(bottom - top, kHeight);
  double lens = 0, lens_before = 0;
  ASSERT_TRUE(Viewport().VP().GetCamera35mmLensLength(lens));
  ASSERT_TRUE(before.GetCamera35mmLensLength(lens_before));
  EXPECT_DOUBLE_EQ(lens, lens_before);
  // The counter is compared as well as the values, so a camera that is changed and then set back
  // through counted changes would still be noticed.
  EXPECT_EQ(Viewport().ChangeCounter(), changes);
  orvex::DecodedImage image;
  ASSERT_TRUE(orvex::ReadImageFile((folder_.Path() / "small.png").string(), image, nullptr));
  EXPECT_EQ(image.width, 64);
  EXPECT_EQ(image.height, 200);
}

TEST_F(DisplayPipelineTest, EveryImageTypeIsWrittenAndReadsBack) {
  // The mixed-case extensions require the file type to be recognised whatever the case of its
  // letters.
  for (const char* name : {"a.bmp", "b.JPG", "c.tif", "d.TGA", "e.Png"}) {
    SCOPED_TRACE(name);
    const orvex::DecodedImage image = Picture(name);
    const Rgb corner = At(image, 2, 2);
    // The tolerance of 3 allows for JPG, whose compression does not keep exact values.
    EXPECT_NEAR(corner.r, 160, 3);
    EXPECT_NEAR(corner.b, 160, 3);
  }
}

TEST_F(DisplayPipelineTest, GridAndAxesAreDrawnOnlyWhenAsked) {
  XG_Viewport vp = Viewport().VP();
  vp.SetCameraLocation(XG_3dPoint(0, 0, 30));
  // Looks straight down at the plane z = 0, so grid lines and axes are seen from above with Y
  // pointing up in the picture.
  vp.SetCameraDirection(XG_3dVector(0, 0, -1));
  vp.SetCameraUp(XG_3dVector(0, 1, 0));
  ASSERT_TRUE(Viewport().SetVP(vp));
  const fs::path plain = folder_.Path() / "plain.png";
  const fs::path grid = folder_.Path() / "grid.png";
  ASSERT_TRUE(Capture(plain.wstring()));
  // The last argument turns the grid, the axes and the icon on together; the capture before it
  // relies on the default, which shows none of them.
  ASSERT_TRUE(Capture(grid.wstring(), kWidth, kHeight, L"_YES"));
  orvex::DecodedImage without, with;
  ASSERT_TRUE(orvex::ReadImageFile(plain.string(), without, nullptr));
  ASSERT_TRUE(orvex::ReadImageFile(grid.string(), with, nullptr));
  EXPECT_TRUE(IsBackground(AtWorld(without, XG_3dPoint(2, 0.5, 0))));
  EXPECT_FALSE(IsBackground(AtWorld(with, XG_3dPoint(2, 0.5, 0)))) << "a grid line";
  EXPECT_FALSE(IsBackground(AtWorld(with, XG_3dPoint(10, 0, 0)))) << "the X axis";
  // Addressed in pixels, not through the camera: 47 from the left and 35 up from the bottom,
  // because the icon keeps to the picture's lower left corner.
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
    // Without this, a case could pass on the message printed for the one before.
    host_.ClearPrinted();
    EXPECT_FALSE(Capture(c.path, c.width, c.height));
    const std::wstring& printed = host_.Printed();
    EXPECT_NE(printed.find(L"\"" + c.path + L"\""), std::wstring::npos)
        << std::string(printed.begin(), printed.end());
    // The search for the reason starts after the quoted path. Otherwise "none" or ".cpp" would be
    // found in the path itself and a message without a reason would pass. If the separator is
    // absent, the search starts at npos and fails.
    EXPECT_NE(printed.find(c.reason, printed.find(L"\": ")), std::wstring::npos);
  }
  // A refused capture must leave nothing behind, neither a partial file nor the missing folder.
  EXPECT_TRUE(fs::is_empty(folder_.Path()));
}

}  // namespace

namespace {

// Draws a large red sphere far behind the scene, and unites its box into the
// scene's when asked.
class FarSphereConduit : public COrvexDisplayConduit {
 public:
  explicit FarSphereConduit(bool unite)
      : COrvexDisplayConduit(bounding_box | post_objects), m_unite(unite) {}
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int channel, bool&) override {
    const XG_Sphere sphere(XG_3dPoint(0, 2000, 0), 300);
    if (channel == bounding_box && m_unite) {
      // Taken by reference: the union has to be written back into the channel's attributes, where
      // the pipeline picks it up.
      XG_BoundingBox& box = pipeline.ChannelAttributes().m_bounding_box;
      const XG_3dVector reach(sphere.Radius(), sphere.Radius(), sphere.Radius());
      box = XG_BoundingBox::Union(
          box, XG_BoundingBox(sphere.Center() - reach, sphere.Center() + reach));
    }
    // Draws the sphere whether or not its box was united, so the clipping range is all that
    // differs between the two runs.
    if (channel == post_objects) {
      pipeline.Viewport().SetDrawColor(XG_Color(255, 0, 0));
      pipeline.Viewport().DrawSphere(sphere);
    }
    return true;
  }

 private:
  bool m_unite;
};

}  // namespace

// The camera's far plane (1000) lies before the sphere: only the box a conduit
// unites in the bounding-box channel brings it into the frame.
TEST_F(DisplayPipelineTest, AConduitsBoxSetsTheClippingRange) {
  Box(XG_3dPoint(-1, -1, -1), XG_3dPoint(1, 1, 1));
  for (const bool unite : {false, true}) {
    SCOPED_TRACE(unite);
    FarSphereConduit conduit(unite);
    conduit.Register();
    conduit.Enable();
    const orvex::DecodedImage image = Picture();
    // The sphere spans y = 1700 to 2300, past the far plane at 1000. A height of 250 is within its
    // radius of 300 and lets the view ray pass above the box in front.
    const Rgb far = AtWorld(image, XG_3dPoint(0, 2000, 250));
    EXPECT_EQ(far.r == 255 && far.g == 0, unite);
    EXPECT_FALSE(IsBackground(AtWorld(image, XG_3dPoint(0, -1, 0)))) << "the box in front";
  }
}

// Members go through the object channels one by one, under the transform of
// the instance (and of the instances around it), never under their own.
TEST_F(DisplayPipelineTest, BlockInstancesAreDrawnMemberByMember) {
  const COrvexObject* inner_box = Box(XG_3dPoint(-0.5, -0.5, -0.5), XG_3dPoint(0.5, 0.5, 0.5));
  const COrvexObject* outer_box = Box(XG_3dPoint(-0.5, -0.5, -0.5), XG_3dPoint(0.5, 0.5, 0.5));
  COrvexInstanceDefinitionTable& table = Doc().InstanceDefinitionTable();
  XG_SimpleArray<const COrvexObject*> members;
  members.Append(inner_box);
  const int inner = table.AddInstanceDefinition(GUID(), L"Inner", members);
  ASSERT_GE(inner, 0);
  // The nested instance lifts the inner box by 1.5 and goes straight into the outer definition
  // without being added to the document.
  const COrvexInstanceObject nested(table[inner]->Id(), Moved(0, 0, 1.5));
  members.Empty();
  members.Append(outer_box);
  members.Append(&nested);
  const int outer = table.AddInstanceDefinition(GUID(), L"Outer", members);
  ASSERT_GE(outer, 0);
  // With the source boxes gone, whatever the picture shows comes from the instance.
  ASSERT_TRUE(Doc().DeleteObject(inner_box));
  ASSERT_TRUE(Doc().DeleteObject(outer_box));
  auto* instance = new COrvexInstanceObject(table[outer]->Id(), Moved(-2, 0, -1));
  ASSERT_TRUE(Doc().AddObject(instance));
  // A preview moves the instance; the member's own transform is not used.
  instance->SetDynamicTransform(Moved(0, 0, 0.5));
  const COrvexObject* outer_member = table[outer]->Object(0);
  const COrvexObject* inner_member = table[inner]->Object(0);
  // Would put the box at x = 2 if it were applied; the checks below require that it is ignored.
  outer_member->SetDynamicTransform(Moved(4, 0, 0));

  ProbeConduit conduit(COrvexDisplayConduit::draw_object | COrvexDisplayConduit::object_drawn);
  conduit.Register();
  conduit.Enable();
  orvex::StartDrawLog();
  const orvex::DecodedImage image = Picture();
  const std::vector<orvex::OrvexDrawRecord> log = orvex::StopDrawLog();
  // Neither the instance nor the nested one appears in the log: both are opened up into their
  // boxes, in the order of the definition's members.
  EXPECT_EQ(conduit.objects, (std::vector<const COrvexObject*>{outer_member, inner_member}));
  EXPECT_EQ(conduit.drawn, conduit.objects);
  std::vector<std::pair<const COrvexObject*, XG_Xform>> drawn;
  for (const orvex::OrvexDrawRecord& record : log) {
    // The log can hold records of other kinds, so only those for objects are compared.
    if (record.kind == orvex::OrvexDrawRecord::object) {
      drawn.emplace_back(record.drawn_object, record.object_xform);
    }
  }
  // The preview is applied after the instance's own placement: (-2, 0, -1) and then 0.5 up gives
  // (-2, 0, -0.5). The nested box adds its 1.5 first and ends at z = 1.
  const XG_Xform placed = Moved(0, 0, 0.5) * Moved(-2, 0, -1);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].first, outer_member);
  EXPECT_EQ(drawn[0].second, placed);
  EXPECT_EQ(drawn[1].first, inner_member);
  EXPECT_EQ(drawn[1].second, placed * Moved(0, 0, 1.5));
  EXPECT_FALSE(IsBackground(AtWorld(image, XG_3dPoint(-2, -0.5, -0.5))));
  EXPECT_FALSE(IsBackground(AtWorld(image, XG_3dPoint(-2, -0.5, 1))));
  EXPECT_TRUE(IsBackground(AtWorld(image, XG_3dPoint(0, -0.5, 0)))) << "the definition's place";
  EXPECT_TRUE(IsBackground(AtWorld(image, XG_3dPoint(2, -0.5, -0.5)))) << "the member's own";
}

namespace {

// Moves a copy of the first light of the table in front of the scene for one
// frame, with the lighting value it is given; notes what the frame start saw.
class LightCopyConduit : public COrvexDisplayConduit {
 public:
  explicit LightCopyConduit(int lighting)
      : COrvexDisplayConduit(frame_start | draw_object), m_lighting(lighting) {}
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int channel, bool&) override {
    COrvexDisplayAttributes& display = pipeline.DisplayAttributes();
    if (channel == frame_start) {
      lights_at_start.push_back(display.m_lights.size());
      lighting_at_start.push_back(pipeline.ChannelAttributes().m_lighting);
      return true;
    }
    // draw_object comes once per object, so the check for an empty list keeps the copy from being
    // added again for each further object.
    if (display.m_lights.empty()) {
      COrvexLight copy(pipeline.Document()->LightTable()[0]);
      XG_Light moved = copy.Light();
      moved.SetLocation(XG_3dPoint(0, -30, 0));
      copy.SetLight(moved);
      display.m_lights.push_back(copy);
    }
    // Set again for each object drawn, after the frame start has logged the value the frame began
    // with.
    pipeline.ChannelAttributes().m_lighting = m_lighting;
    return true;
  }
  std::vector<std::size_t> lights_at_start;
  std::vector<int> lighting_at_start;

 private:
  int m_lighting;
};

}  // namespace

// The only light stands behind the box; with lighting value 3 its moved copy
// lights the box's front instead.
TEST_F(DisplayPipelineTest, LightCopiesStandInForTheirLightsWithTheDisplayLighting) {
  Box(XG_3dPoint(-1, -1, -1), XG_3dPoint(1, 1, 1));
  host_.AddLight(XG_3dPoint(0, 30, 0));
  // The baseline is taken before any conduit exists. The light at y = 30 is behind the box, so the
  // front face at y = -1 gets nothing from it.
  const int unlit = AtWorld(Picture("plain.png"), XG_3dPoint(0, -1, 0)).Sum();
  struct Case {
    int lighting;
    bool lit;
  };
  for (const Case& test : {Case{0, false}, Case{2, false}, Case{3, true}}) {
    SCOPED_TRACE(test.lighting);
    LightCopyConduit conduit(test.lighting);
    conduit.Register();
    conduit.Enable();
    const int front = AtWorld(Picture(), XG_3dPoint(0, -1, 0)).Sum();
    // Compared with the expected flag both ways: values 0 and 2 must leave the face near the
    // baseline, and only 3 may raise it by more than 100.
    EXPECT_EQ(front > unlit + 100, test.lit) << front << " against " << unlit;
    // Both are the frame's own: the next frame starts without them.
    Picture("again.png");
    // Two entries for two frames. The second would be 1 if the copy added during the first frame
    // had survived it.
    EXPECT_EQ(conduit.lights_at_start, (std::vector<std::size_t>{0, 0}));
    EXPECT_EQ(conduit.lighting_at_start, (std::vector<int>{0, 0}));
  }
}

namespace {

class HiddenLightsConduit : public COrvexDisplayConduit {
 public:
  HiddenLightsConduit() : COrvexDisplayConduit(frame_start) {}
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int, bool&) override {
    // Set at the frame's start so that it is in place before the lights are drawn, and set anew in
    // each frame.
    pipeline.DisplayAttributes().m_show_hidden_lights = true;
    return true;
  }
};

}  // namespace

TEST_F(DisplayPipelineTest, HiddenLightsAreShownOnlyWhenTheDisplayAsks) {
  // The glyph's size follows the scene's.
  Box(XG_3dPoint(-3, -1, -1), XG_3dPoint(-2, 1, 1));
  XG_Light light;
  light.SetStyle(XG_PointLight);
  light.SetLocation(XG_3dPoint(1, 0, 0));
  COrvexObjectAttributes hidden;
  hidden.SetMode(COrvexObjectAttributes::hidden_object);
  ASSERT_GE(Doc().LightTable().AddLight(light, &hidden), 0);
  // The same scene is pictured first without the conduit, so the glyph in the second picture can
  // come only from the flag it sets.
  EXPECT_TRUE(IsBackground(AtWorld(Picture(), XG_3dPoint(1, 0, 0))));
  HiddenLightsConduit conduit;
  conduit.Register();
  conduit.Enable();
  EXPECT_EQ(AtWorld(Picture("shown.png"), XG_3dPoint(1, 0, 0)).Sum(), 3 * 255);
}

namespace {

// Lines that set a width or switch the depth test off for themselves, each
// followed by one that asks for neither.
class LineStateConduit : public COrvexDisplayConduit {
 public:
  LineStateConduit() : COrvexDisplayConduit(post_objects) {}
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int, bool&) override {
    // Each pair draws the line with the special state first. If that state leaked, the plain line
    // after it would come out wide, or would show through the box.
    pipeline.DrawLine(XG_3dPoint(-3, 0, 1.5), XG_3dPoint(3, 0, 1.5), XG_Color(255, 0, 0), 7);
    pipeline.DrawLine(XG_3dPoint(-3, 0, -1.5), XG_3dPoint(3, 0, -1.5), XG_Color(0, 0, 255));
    // The last argument is the depth test: 0 draws the line over the box, 1 lets the box hide it.
    pipeline.DrawDisplayLine(XG_3dPoint(-3, 0, 0.3), XG_3dPoint(3, 0, 0.3), XG_Color(0, 255, 0),
                             1, 0);
    pipeline.DrawDisplayLine(XG_3dPoint(-3, 0, -0.3), XG_3dPoint(3, 0, -0.3),
                             XG_Color(0, 255, 0), 1, 1);
    return true;
  }
};

bool IsGreen(const Rgb& c) { return c.r == 0 && c.g == 255 && c.b == 0; }

}  // namespace

TEST_F(DisplayPipelineTest, ALineKeepsItsWidthAndDepthTestToItself) {
  // In front of the lines' middle.
  Box(XG_3dPoint(-1, -2, -0.6), XG_3dPoint(1, -1, 0.6));
  LineStateConduit conduit;
  conduit.Register();
  conduit.Enable();
  const orvex::DecodedImage image = Picture();
  // Steps dy pixels up or down from the line's own row, so the line's thickness can be probed
  // whatever the camera's scale.
  const auto near_line = [&](const XG_3dPoint& world, int dy) {
    const XG_3dPoint screen = Viewport().WorldToScreen(world);
    return At(image, static_cast<int>(screen.x), static_cast<int>(screen.y) + dy);
  };
  for (const int dy : {-2, 2}) {
    SCOPED_TRACE(dy);
    EXPECT_EQ(near_line(XG_3dPoint(2, 0, 1.5), dy).r, 255) << "the wide line";
    EXPECT_TRUE(IsBackground(near_line(XG_3dPoint(2, 0, -1.5), dy))) << "the thin line after it";
  }
  EXPECT_EQ(AtWorld(image, XG_3dPoint(0, 0, -1.5)).b, 255) << "the thin line itself";
  EXPECT_TRUE(IsGreen(AtWorld(image, XG_3dPoint(0, 0, 0.3)))) << "over the box";
  // The box covers x from -1 to 1 and stands in front of the lines, so this line is hidden at x =
  // 0 and visible again at x = 2.
  EXPECT_FALSE(IsGreen(AtWorld(image, XG_3dPoint(0, 0, -0.3)))) << "behind the box";
  EXPECT_TRUE(IsGreen(AtWorld(image, XG_3dPoint(2, 0, -0.3)))) << "beside the box";
}

TEST_F(DisplayPipelineTest, TheFramesWideAxesLeaveTheLightGlyphAfterThemThin) {
  Box(XG_3dPoint(-1, -1, -1), XG_3dPoint(1, 1, 1));
  host_.AddLight(XG_3dPoint(3, 0, 2));
  const fs::path path = folder_.Path() / "axes.png";
  ASSERT_TRUE(Capture(path.wstring(), kWidth, kHeight, L"_YES"));
  orvex::DecodedImage image;
  ASSERT_TRUE(orvex::ReadImageFile(path.string(), image, nullptr));
  // Across the glyph's vertical arm, clear of its centre.
  const XG_3dPoint arm = Viewport().WorldToScreen(XG_3dPoint(3, 0, 2.05));
  int covered = 0;
  for (int dx = -4; dx <= 4; ++dx) {
    if (!IsBackground(At(image, static_cast<int>(arm.x) + dx, static_cast<int>(arm.y)))) {
      ++covered;
    }
  }
  // Nine pixels are looked at across the arm, and exactly one may be covered. A width kept from
  // the axes would cover more.
  EXPECT_EQ(covered, 1);
}
