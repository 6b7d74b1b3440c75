/*
 * Tests the draw log, which turns the drawing calls of a frame into records with world points,
 * screen points and looks. A conduit runs a chosen call in a display channel, a picture forces a
 * frame, and the records gathered between StartDrawLog and StopDrawLog are compared with what was
 * drawn. The log is shared by the whole process, so a run must be stopped before the next test
 * begins. Objects in the document add records of their own ahead of those from the conduits.
 */
#include <OrvexDrawLog.h>
#include <XG_Arc.h>
#include <XG_Circle.h>
#include <XG_Cone.h>
#include <XG_Cylinder.h>
#include <XG_Sphere.h>

#include <functional>
#include <vector>

#include "ViewFrameTesting.h"

namespace {

using namespace orvex_host_tests;
using orvex::OrvexDrawRecord;
using C = COrvexDisplayConduit;

// A conduit that runs a drawing call in its channels.
class DrawingConduit : public COrvexDisplayConduit {
 public:
  using Draw = std::function<void(COrvexDisplayPipeline&)>;
  // Draws in each frame from construction until destruction, in the channels the mask names. Tests
  // that count records depend on its scope: a conduit left alive would add its record to the next
  // frame too.
  DrawingConduit(unsigned int mask, Draw draw) : COrvexDisplayConduit(mask), m_draw(draw) {
    Register();
    Enable();
  }
  bool ExecConduit(COrvexDisplayPipeline& pipeline, unsigned int, bool&) override {
    m_draw(pipeline);
    return true;
  }

 private:
  Draw m_draw;
};

class DrawLogTest : public ViewFrameTest {
 protected:
  // Ends a log still running when a test stops between start and stop; otherwise it would go on
  // recording into the next test.
  ~DrawLogTest() override { orvex::StopDrawLog(); }

  // The records of one captured frame.
  std::vector<OrvexDrawRecord> Logged(const std::string& name = "frame.png") {
    // Starting also forgets earlier records, so the result holds this one frame only.
    orvex::StartDrawLog();
    last_picture_ = Picture(name);
    return orvex::StopDrawLog();
  }

  // The frame the last Logged() call captured, kept so that a test can check pixels as well as
  // records.
  orvex::DecodedImage last_picture_;
};

void ExpectNear(const XG_3dPoint& actual, const XG_3dPoint& expected, const char* what) {
  constexpr double kClose = 1e-9;
  EXPECT_NEAR(actual.x, expected.x, kClose) << what;
  EXPECT_NEAR(actual.y, expected.y, kClose) << what;
  EXPECT_NEAR(actual.z, expected.z, kClose) << what;
}

TEST_F(DrawLogTest, EachPrimitiveIsRecordedWithItsPointsAndLooks) {
  const XG_Color red(255, 0, 0), blue(0, 0, 255), white(255, 255, 255);
  // One drawing call and the record it must leave. Values that do not apply to a kind, such as the
  // pattern of a triangle or the radius of a line, are expected to be zero or empty.
  struct Case {
    const char* label;
    std::function<void(COrvexDisplayPipeline&)> draw;
    OrvexDrawRecord::Kind kind;
    std::vector<XG_3dPoint> world;  // the first points, and the last one
    // Exact number of world points, or 0 for arcs and circles, which are sampled and whose number
    // of points is left open.
    std::size_t count;
    XG_Color color;
    int thickness;
    unsigned int pattern;
    std::wstring text;
    int height;
    std::wstring font;
    double radius;
    double shape_height;
  };
  const XG_3dPoint a(-1, 0, 0), b(1, 0, 1), c(0, 0, 2);
  // Viewport calls take no colour of their own, so the wrapper sets the draw colour just before
  // the call. It captures both arguments by value because the returned function outlives this one.
  const auto with_color = [](const XG_Color& color, auto draw) {
    return [color, draw](COrvexDisplayPipeline& p) {
      p.Viewport().SetDrawColor(color);
      draw(p.Viewport());
    };
  };
  XG_SimpleArray<XG_3dPoint> strip;
  strip.Append(a);
  strip.Append(b);
  strip.Append(c);
  XG_Arc quarter;
  // A quarter turn of radius 2 in the world XY plane, from (2, 0, 0) to (0, 2, 0); the arc case
  // lists these two points.
  ASSERT_TRUE(quarter.Create(XG_Circle(XG_Plane::World_xy, 2.0), XG_Interval(0.0, 0.5 * XG_PI)));
  // The solids list their axis points. The cone starts at c, z = 2, and runs 1.5 along -z to z =
  // 0.5. The cylinder has height -0.5 and so ends below a, at z = -0.5; its record keeps the
  // negative sign.
  const std::vector<Case> cases = {
      {"pipeline line", [&](auto& p) { p.DrawLine(a, b, red, 3, 0xF0F0F0F0); },
       OrvexDrawRecord::line, {a, b}, 2, red, 3, 0xF0F0F0F0, L"", 0, L"", 0, 0},
      {"polyline", [&](auto& p) { p.DrawPolyline(strip, blue, 2); }, OrvexDrawRecord::polyline,
       {a, b, c}, 3, blue, 2, 0xFFFFFFFF, L"", 0, L"", 0, 0},
      {"point", [&](auto& p) { p.DrawPoint(a, 8, 50, red); }, OrvexDrawRecord::point, {a}, 1,
       red, 0, 0, L"", 4, L"", 0, 0},
      {"labelled dot, one record for dot and text",
       [&](auto& p) { p.DrawDot(b, L"12", blue, white); }, OrvexDrawRecord::dot, {b}, 1, blue, 0,
       0, L"12", 10, L"Arial", 0, 0},
      {"viewport line", with_color(red, [&](auto& v) { v.DrawLine(a, c); }),
       OrvexDrawRecord::line, {a, c}, 2, red, 1, 0xFFFFFFFF, L"", 0, L"", 0, 0},
      {"dotted line", with_color(blue, [&](auto& v) { v.DrawDottedLine(a, c); }),
       OrvexDrawRecord::line, {a, c}, 2, blue, 1, 0x33333333, L"", 0, L"", 0, 0},
      {"triangle", with_color(red, [&](auto& v) { v.DrawTriangle(a, b, c); }),
       OrvexDrawRecord::triangle, {a, b, c}, 3, red, 0, 0, L"", 0, L"", 0, 0},
      {"arc, start to end", with_color(blue, [&](auto& v) { v.DrawArc(quarter); }),
       OrvexDrawRecord::arc, {XG_3dPoint(2, 0, 0), XG_3dPoint(0, 2, 0)}, 0, blue, 1, 0xFFFFFFFF,
       L"", 0, L"", 2, 0},
      {"circle", with_color(red, [&](auto& v) { v.DrawCircle(XG_Circle(c, 0.5)); }),
       OrvexDrawRecord::circle, {XG_3dPoint(0.5, 0, 2)}, 0, red, 1, 0xFFFFFFFF, L"", 0, L"", 0.5,
       0},
      {"cone",
       with_color(blue, [&](auto& v) { v.DrawCone(XG_Cone(XG_Plane(c, XG_3dVector(0, 0, -1)), 1.5, 0.25)); }),
       OrvexDrawRecord::cone, {c, XG_3dPoint(0, 0, 0.5)}, 2, blue, 0, 0, L"", 0, L"", 0.25, 1.5},
      {"cylinder",
       with_color(red, [&](auto& v) { v.DrawCylinder(XG_Cylinder(XG_Circle(a, 0.5), -0.5)); }),
       OrvexDrawRecord::cylinder, {a, XG_3dPoint(-1, 0, -0.5)}, 2, red, 0, 0, L"", 0, L"", 0.5,
       -0.5},
      {"sphere", with_color(blue, [&](auto& v) { v.DrawSphere(XG_Sphere(b, 0.75)); }),
       OrvexDrawRecord::sphere, {b}, 2, blue, 0, 0, L"", 0, L"", 0.75, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    // Lives for one pass of the loop, which is why exactly one record is expected each time.
    DrawingConduit conduit(C::post_objects, test.draw);
    const std::vector<OrvexDrawRecord> log = Logged();
    ASSERT_EQ(log.size(), 1u);
    const OrvexDrawRecord& record = log[0];
    EXPECT_EQ(record.kind, test.kind);
    EXPECT_EQ(record.channel, C::post_objects);
    if (test.count != 0) {
      EXPECT_EQ(record.world.size(), test.count);
    }
    // These are ASSERTs because the loops below index both lists and would read past the end if
    // one were shorter.
    ASSERT_EQ(record.screen.size(), record.world.size());
    ASSERT_GE(record.world.size(), test.world.size());
    // The listed points lead; all of them when counted, else the last one
    // ends the sampled points.
    const bool ends = test.count == 0 && test.kind != OrvexDrawRecord::circle;
    // For the arc, ends is true: the loop checks point 0 and the line after it compares the second
    // listed point with the last sample. The circle lists only its first point, which the loop
    // checks.
    for (std::size_t i = 0; i < test.world.size() - (ends ? 1 : 0); ++i) {
      ExpectNear(record.world[i], test.world[i], "world point");
    }
    if (ends) ExpectNear(record.world.back(), test.world.back(), "last point");
    if (test.kind == OrvexDrawRecord::circle) {
      // c is the centre used in the circle case, so each sample must lie on the radius of 0.5.
      for (const XG_3dPoint& p : record.world) EXPECT_NEAR(p.DistanceTo(c), 0.5, 1e-9);
    }
    for (std::size_t i = 0; i < record.world.size(); ++i) {
      // The view does not change after the frame, so projecting the world point again must give
      // the recorded screen point.
      ExpectNear(record.screen[i], Viewport().WorldToScreen(record.world[i]), "screen point");
    }
    EXPECT_EQ(record.color, test.color);
    EXPECT_EQ(record.thickness, test.thickness);
    EXPECT_EQ(record.pattern, test.pattern);
    EXPECT_EQ(record.text, test.text);
    EXPECT_EQ(record.height, test.height);
    EXPECT_EQ(record.font, test.font);
    EXPECT_DOUBLE_EQ(record.radius, test.radius);
    EXPECT_DOUBLE_EQ(record.shape_height, test.shape_height);
    EXPECT_EQ(record.drawn_object, nullptr);
  }
  // The sphere's second point lies on its equator.
  DrawingConduit sphere(C::overlay, [&](auto& p) { p.Viewport().DrawSphere(XG_Sphere(b, 0.75)); });
  const std::vector<OrvexDrawRecord> log = Logged();
  ASSERT_EQ(log.size(), 1u);
  // The centre b is (1, 0, 1), so the second point is 0.75 away from it and also at z = 1.
  EXPECT_NEAR(log[0].world[1].DistanceTo(b), 0.75, 1e-9);
  EXPECT_NEAR(log[0].world[1].z, b.z, 1e-9);
  EXPECT_EQ(log[0].channel, C::overlay);
}

TEST_F(DrawLogTest, TextIsRecordedAtItsScreenPoint) {
  DrawingConduit conduit(C::overlay, [](COrvexDisplayPipeline& p) {
    p.Viewport().SetDrawColor(XG_Color(1, 2, 3));
    p.Viewport().DrawString(L"42", XG_2dPoint(30, 40), 20, L"Sans");
  });
  const std::vector<OrvexDrawRecord> log = Logged();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, OrvexDrawRecord::string);
  ASSERT_EQ(log[0].screen.size(), 1u);
  // The text is placed in screen coordinates, and the record gives the point a z of 0.
  EXPECT_EQ(log[0].screen[0], XG_3dPoint(30, 40, 0));
  ASSERT_EQ(log[0].world.size(), 1u);
  // There is no world position for such text, yet an entry is kept so that both point lists stay
  // equally long. Readers must test it with IsValid().
  EXPECT_FALSE(log[0].world[0].IsValid());
  EXPECT_EQ(log[0].text, L"42");
  EXPECT_EQ(log[0].height, 20);
  EXPECT_EQ(log[0].font, L"Sans");
  EXPECT_EQ(log[0].color, XG_Color(1, 2, 3));
}

TEST_F(DrawLogTest, InvalidShapesRecordNothing) {
  DrawingConduit conduit(C::post_objects, [](COrvexDisplayPipeline& p) {
    COrvexViewport& v = p.Viewport();
    v.DrawArc(XG_Arc());  // the default arc is a full circle: drawn
    XG_Arc empty;
    // The interval from 1 to 1 gives an arc without any sweep.
    empty.Create(XG_Circle(XG_3dPoint(0, 0, 0), 1.0), XG_Interval(1.0, 1.0));
    v.DrawArc(empty);
    v.DrawCircle(XG_Circle(XG_3dPoint(0, 0, 0), 0.0));
    v.DrawCone(XG_Cone(XG_Plane::World_xy, 0.0, 1.0));
    // Only a height of zero is refused for a cylinder; a negative one is drawn, as the primitives
    // test shows.
    v.DrawCylinder(XG_Cylinder(XG_Circle(XG_3dPoint(0, 0, 0), 1.0), 0.0));
    v.DrawSphere(XG_Sphere(XG_3dPoint(0, 0, 0), -1.0));
  });
  const std::vector<OrvexDrawRecord> log = Logged();
  // The single record is the default arc's. It proves that the conduit ran, so the other shapes
  // were left out and not merely never reached.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, OrvexDrawRecord::arc);
}

// The frame's own drawing is logged outside any channel: each object with
// the transform it is drawn under, its curves in world points.
TEST_F(DrawLogTest, ObjectsAreRecordedWithTheTransformTheyAreDrawnUnder) {
  const COrvexObject* box = Box(XG_3dPoint(-1, -1, -1), XG_3dPoint(1, 1, 1));
  const COrvexObject* curve = host_.AddCurve(XG_3dPoint(-2, 0, 1), XG_3dPoint(2, 0, 1));
  box->SetDynamicTransform(Moved(2, 0, 0));
  curve->SetDynamicTransform(Moved(0, 0, -3));
  const std::vector<OrvexDrawRecord> log = Logged();
  // One record for each object and one more for the curve's points, which follows its object.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].kind, OrvexDrawRecord::object);
  EXPECT_EQ(log[0].drawn_object, box);
  EXPECT_EQ(log[0].object_xform, Moved(2, 0, 0));
  EXPECT_EQ(log[0].channel, 0u);
  EXPECT_EQ(log[1].kind, OrvexDrawRecord::object);
  EXPECT_EQ(log[1].drawn_object, curve);
  EXPECT_EQ(log[1].object_xform, Moved(0, 0, -3));
  EXPECT_EQ(log[2].kind, OrvexDrawRecord::polyline);
  ASSERT_EQ(log[2].world.size(), 2u);
  // The curve's start (-2, 0, 1) moved by (0, 0, -3) is (-2, 0, -2): the points are recorded after
  // the transform, not as stored in the object.
  ExpectNear(log[2].world[0], XG_3dPoint(-2, 0, -2), "moved curve");
  ExpectNear(log[2].screen[1], Viewport().WorldToScreen(XG_3dPoint(2, 0, -2)), "on the screen");
  EXPECT_EQ(log[2].channel, 0u);
}

TEST_F(DrawLogTest, TheLogRecordsOnlyWhileItRunsAndInsideFrames) {
  DrawingConduit conduit(C::overlay, [](COrvexDisplayPipeline& p) {
    p.Viewport().DrawLine(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 0, 0));
  });
  Picture("before.png");
  orvex::StartDrawLog();
  Viewport().DrawLine(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 0, 0));  // outside a frame
  EXPECT_TRUE(orvex::DrawLog().empty());
  Picture("first.png");
  Picture("second.png");
  // The conduit draws one line per frame, and the log keeps adding up over both frames.
  EXPECT_EQ(orvex::DrawLog().size(), 2u);
  orvex::StartDrawLog();
  EXPECT_TRUE(orvex::DrawLog().empty()) << "a new start forgets what was recorded";
  Picture("third.png");
  // Stopping hands out the records and empties the log, so the next check finds nothing.
  EXPECT_EQ(orvex::StopDrawLog().size(), 1u);
  EXPECT_TRUE(orvex::DrawLog().empty());
  Picture("after.png");
  EXPECT_TRUE(orvex::DrawLog().empty());
}

// Display lines take the display attributes' thickness times the factor, and
// with depth testing off they show through the box in front of them.
TEST_F(DrawLogTest, DisplayLinesFollowTheDisplayThicknessAndMayDrawOnTop) {
  Box(XG_3dPoint(-1, -1, -1), XG_3dPoint(1, 1, 1));
  struct Case {
    int line_thickness, factor, depth_tested;
    int thickness;
    bool shows_through;
  };
  // The expected thickness is the product, but at least 1: 2 * 3 = 6, while 3 * 0 = 0 is raised to
  // 1. The line shows through exactly when depth_tested is 0.
  const Case cases[] = {
      {1, 1, 1, 1, false}, {2, 3, 1, 6, false}, {3, 0, 0, 1, true}, {2, 2, 0, 4, true}};
  const XG_Color red(255, 0, 0);
  const XG_3dPoint from(-3, 3, 0), to(3, 3, 0);  // behind the box
  for (const Case& test : cases) {
    SCOPED_TRACE(test.factor);
    DrawingConduit conduit(C::post_objects, [&](COrvexDisplayPipeline& p) {
      // Saved and put back so that the case's thickness reaches only this one line and not
      // whatever is drawn with the same attributes later.
      const int saved = p.DisplayAttributes().m_line_thickness;
      p.DisplayAttributes().m_line_thickness = test.line_thickness;
      p.DrawDisplayLine(from, to, red, test.factor, test.depth_tested);
      p.DisplayAttributes().m_line_thickness = saved;
    });
    const std::vector<OrvexDrawRecord> log = Logged();
    // The box is recorded first and the conduit's line second, because post_objects runs after the
    // objects are drawn.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].kind, OrvexDrawRecord::line);
    EXPECT_EQ(log[1].thickness, test.thickness);
    EXPECT_EQ(log[1].pattern, 0xFFFFFFFFu);
    // The middle of the line, at x = 0, lies behind the box, which spans -1 to 1. Pure red there
    // means the line was drawn over it.
    const Rgb behind = AtWorld(last_picture_, XG_3dPoint(0, 3, 0));
    EXPECT_EQ(behind.r == 255 && behind.g == 0, test.shows_through);
    const Rgb beside = AtWorld(last_picture_, XG_3dPoint(2.5, 3, 0));
    EXPECT_EQ(beside.r, 255) << "beside the box the line shows anyway";
  }
}

}  // namespace
