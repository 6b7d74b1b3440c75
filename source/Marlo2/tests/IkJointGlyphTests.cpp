// The IK joint glyphs as primitives: each kind's geometry in its own frame,
// the turn to the joint's axis and the pivot frame on top, and the glyphs
// that are not drawn.

#include <gtest/gtest.h>

#include <XG_3dPoint.h>
#include <XG_Xform.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "MotionFixture.h"
#include "shell/MarloIkJointGlyphs.h"

namespace {

using marlo_motion_testing::kPi;
using marlo_motion_testing::Rx;
using marlo_motion_testing::Ry;
using marlo_motion_testing::Rz;
using marlo_motion_testing::Sc;
using marlo_motion_testing::Tr;

// Products of a few quarter turns and scales of 2 agree to about 1e-15.
constexpr double kGlyphTolerance = 1e-9;

using Kind = CMarloGlyphPrimitive::eKind;

// A primitive by the points that fix it: a line's ends; an arc's centre,
// start, middle and end; a circle's centre and its points at 0 and 90
// degrees; a cylinder's bottom and top centres and its base's points at 0
// and 90 degrees; a sphere's centre. The points move with a transform, the
// radius with its scale.
struct Shape {
  Kind kind;
  std::vector<XG_3dPoint> points;
  // Zero for a line. It is kept apart from the points because a transform applied to the points
  // leaves it unchanged, so Moved has to scale it separately.
  double radius;
};

// Reduces a primitive to points and a radius, so that primitives of different kinds can be
// compared by plain distances. The order of the points counts: an arc running from its end to its
// start, or a circle turned in its own plane, gives a different Shape although it would look the
// same on screen.
Shape Describe(const CMarloGlyphPrimitive& p) {
  switch (p.kind) {
    case Kind::Line:
      return {p.kind, {p.line.from, p.line.to}, 0.0};
    case Kind::Arc:
      return {p.kind, {p.arc.Center(), p.arc.StartPoint(), p.arc.MidPoint(), p.arc.EndPoint()},
              p.arc.Radius()};
    case Kind::Circle:
      return {p.kind,
              {p.circle.Center(), p.circle.PointAt(0.0), p.circle.PointAt(0.5 * kPi)},
              p.circle.Radius()};
    case Kind::Cylinder: {
      // The far centre is the base centre moved along the normal by the height, so a negative
      // height works too: a base at z 1 with normal +z and height -0.5 has its far centre at z
      // 0.5.
      const XG_Circle& base = p.cylinder.BottomCircle();
      return {p.kind,
              {base.Center(), base.Center() + base.Normal() * p.cylinder.Height(),
               base.PointAt(0.0), base.PointAt(0.5 * kPi)},
              p.cylinder.Radius()};
    }
    case Kind::Sphere:
      return {p.kind, {p.sphere.Center()}, p.sphere.Radius()};
  }
  // Reached only for a kind outside the five cases. The Shape has no points then, so it cannot
  // match an expected shape, which has at least one.
  return {};
}

// Keeps the order in which the glyph holds its primitives, since SameShapes compares by index.
// Reordering what a Make function emits therefore fails these tests even if the drawing stays the
// same.
std::vector<Shape> Describe(const CMarloIkJointGlyph& glyph) {
  std::vector<Shape> shapes;
  for (const CMarloGlyphPrimitive& p : glyph) shapes.push_back(Describe(p));
  return shapes;
}

// The shapes come in by value, so the caller's list stays as it was. The scale has to be the
// uniform scale factor contained in xform, as it is not worked out from the matrix here: 1 for
// turns and moves, 2 for a frame with Sc(2, 2, 2).
std::vector<Shape> Moved(std::vector<Shape> shapes, const XG_Xform& xform, double scale) {
  for (Shape& shape : shapes) {
    for (XG_3dPoint& point : shape.points) point = xform * point;
    shape.radius *= scale;
  }
  return shapes;
}

const char* KindName(Kind kind) {
  // Indexed by the enumerator's number, so the names must stand in the order of eKind, and a new
  // kind needs a name here or the lookup runs past the end.
  static const char* const kNames[] = {"line", "arc", "circle", "cylinder", "sphere"};
  return kNames[kind];
}

std::string Text(const std::vector<Shape>& shapes) {
  std::ostringstream text;
  text.precision(6);
  for (const Shape& shape : shapes) {
    text << "\n  " << KindName(shape.kind) << " r " << shape.radius << ":";
    for (const XG_3dPoint& p : shape.points) text << " (" << p.x << ", " << p.y << ", " << p.z << ")";
  }
  return text.str();
}

::testing::AssertionResult SameShapes(const std::vector<Shape>& expected,
                                      const std::vector<Shape>& actual) {
  // The flag is also a loop condition, so the first mismatch ends both loops. That keeps the
  // indexing valid: with lists of different length no element is read at all.
  bool same = expected.size() == actual.size();
  for (std::size_t i = 0; same && i < expected.size(); ++i) {
    // The point counts are compared last but before the inner loop, which indexes both point lists
    // by the same j. A NaN radius or distance fails its <= test and so counts as a difference.
    same = expected[i].kind == actual[i].kind &&
           std::fabs(expected[i].radius - actual[i].radius) <= kGlyphTolerance &&
           expected[i].points.size() == actual[i].points.size();
    for (std::size_t j = 0; same && j < expected[i].points.size(); ++j) {
      same = expected[i].points[j].DistanceTo(actual[i].points[j]) <= kGlyphTolerance;
    }
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected:" << Text(expected)
                                       << "\nactual:" << Text(actual);
}

// A point of a circle of radius 0.5 about the z axis at the height.
XG_3dPoint Rim(double degrees, double z) {
  // The radius of 0.5 is fixed here and again in Arc below, so the two have to change together.
  const double a = degrees * kPi / 180.0;
  return XG_3dPoint(0.5 * std::cos(a), 0.5 * std::sin(a), z);
}

Shape Line(XG_3dPoint from, XG_3dPoint to) { return {Kind::Line, {from, to}, 0.0}; }
// Start, middle and end are given in the order Describe reads them. The middle point settles which
// way round the arc runs, which the two ends alone would leave open for a half circle.
Shape Arc(XG_3dPoint centre, XG_3dPoint start, XG_3dPoint mid, XG_3dPoint end) {
  return {Kind::Arc, {centre, start, mid, end}, 0.5};
}
// Flat circles and cylinders lie parallel to the XY plane.
Shape Circle(double z, double r) {
  return {Kind::Circle, {XG_3dPoint(0, 0, z), XG_3dPoint(r, 0, z), XG_3dPoint(0, r, z)}, r};
}
// The height is signed, as in Describe: Cylinder(2, -2, 0.25) starts at z 2 and has its far centre
// at the origin.
Shape Cylinder(double z, double height, double r) {
  return {Kind::Cylinder,
          {XG_3dPoint(0, 0, z), XG_3dPoint(0, 0, z + height), XG_3dPoint(r, 0, z),
           XG_3dPoint(0, r, z)},
          r};
}

// Gives the three axes the same bounds and value, so a test using it as it stands cannot tell
// which axis a glyph read. The bounds are stored as pairs of minimum and maximum, axis 1 at
// indices 2 and 3.
CMarloJointGlyphRange Range(bool enabled, double min, double max, double value) {
  CMarloJointGlyphRange range;
  range.boundsEnabled = enabled;
  for (int axis = 0; axis < 3; ++axis) {
    range.bounds[2 * axis] = min;
    range.bounds[2 * axis + 1] = max;
  }
  range.value = XG_3dPoint(value, value, value);
  return range;
}

enum class Glyph { Rotation, Translation, Scaling, Ball };

// Gives the four Make functions one signature so that tables can drive them. Scaling ignores the
// range, and the ball ignores both range and axis. The glyph starts out empty, so an empty result
// means the function added nothing.
CMarloIkJointGlyph Make(Glyph kind, int axis, const XG_Xform& frame,
                        const CMarloJointGlyphRange& range) {
  CMarloIkJointGlyph glyph;
  switch (kind) {
    case Glyph::Rotation:
      MakeRotationJointGlyph(axis, frame, range, glyph);
      break;
    case Glyph::Translation:
      MakeTranslationJointGlyph(axis, frame, range, glyph);
      break;
    case Glyph::Scaling:
      MakeScalingJointGlyph(axis, frame, glyph);
      break;
    case Glyph::Ball:
      MakeBallJointSphere(frame, glyph);
      break;
  }
  return glyph;
}

// Fixes the z glyph that the next test builds on. Bounds are drawn relative to the current value:
// -30..60 at 10 gives an arc from -40 to 50 with its middle at 5, while the indicator stays at
// angle 0. Translation bounds -2..3 at 1 become -3..2, with the narrow cylinder running down from
// 2 to the origin and the wide one up from -3.
TEST(IkJointGlyphs, EachKindHasItsShapeAlongZ) {
  const XG_3dPoint o(0, 0, 0), top(0, 0, 2.5), mark(1, 0, 0), markTop(1, 0, 2.5);
  const struct {
    const char* name;
    Glyph kind;
    CMarloJointGlyphRange range;
    std::vector<Shape> expected;
  } rows[] = {
      {"rotation without bounds: cylinder and indicator",
       Glyph::Rotation,
       Range(false, -30, 60, 10),
       {Cylinder(0, 2.5, 0.5), Line(mark, markTop), Line(top, markTop), Line(o, mark)}},
      {"rotation bounds -30..60 at 10: arcs -40..50 with spokes",
       Glyph::Rotation,
       Range(true, -30, 60, 10),
       {Line(top, Rim(-40, 2.5)), Line(top, Rim(50, 2.5)),
        Arc(top, Rim(-40, 2.5), Rim(5, 2.5), Rim(50, 2.5)), Line(o, Rim(-40, 0)),
        Line(o, Rim(50, 0)), Arc(o, Rim(-40, 0), Rim(5, 0), Rim(50, 0)), Line(top, o),
        Line(Rim(-40, 2.5), Rim(-40, 0)), Line(Rim(50, 2.5), Rim(50, 0)), Line(mark, markTop),
        Line(top, markTop), Line(o, mark)}},
      {"translation without bounds",
       Glyph::Translation,
       Range(false, -2, 3, 1),
       {Cylinder(1, -0.5, 0.25), Cylinder(0, 0.5, 0.5), Circle(1, 1), Circle(0, 1)}},
      {"translation bounds -2..3 at 1: cylinders meet at the origin",
       Glyph::Translation,
       Range(true, -2, 3, 1),
       {Cylinder(2, -2, 0.25), Cylinder(-3, 3, 0.5), Circle(2, 1), Circle(-3, 1)}},
      {"translation bounds equal to the value: everything at the origin",
       Glyph::Translation,
       Range(true, 4, 4, 4),
       {Cylinder(0, 0, 0.25), Cylinder(0, 0, 0.5), Circle(0, 1), Circle(0, 1)}},
      {"scaling: four half circles across y and z, eight lines",
       Glyph::Scaling,
       Range(true, -30, 60, 10),
       {Arc(o, {0, 0.5, 0}, {0, 0, -0.5}, {0, -0.5, 0}),
        Arc(top, {0, 0.5, 2.5}, {0, 0, 3}, {0, -0.5, 2.5}),
        Arc({0.5, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, -0.5}, {0.5, -0.5, 0}),
        Arc({0.5, 0, 2.5}, {0.5, 0.5, 2.5}, {0.5, 0, 3}, {0.5, -0.5, 2.5}),
        Line({0, 0.5, 0}, {0, 0.5, 2.5}), Line({0, -0.5, 0}, {0, -0.5, 2.5}),
        Line({0.5, 0.5, 0}, {0.5, 0.5, 2.5}), Line({0.5, -0.5, 0}, {0.5, -0.5, 2.5}),
        Line({0.5, 0.5, 0}, {0, 0.5, 0}), Line({0.5, -0.5, 0}, {0, -0.5, 0}),
        Line({0.5, 0.5, 2.5}, {0, 0.5, 2.5}), Line({0.5, -0.5, 2.5}, {0, -0.5, 2.5})}},
      {"ball: a unit sphere", Glyph::Ball, Range(true, -30, 60, 10), {{Kind::Sphere, {o}, 1.0}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Axis 2 and a default transform leave the glyph in its own frame, so the expected points can
    // be written without any turn.
    EXPECT_TRUE(SameShapes(row.expected, Describe(Make(row.kind, 2, XG_Xform(), row.range))));
  }
}

// Every glyph drawn for a mask is the z glyph turned to the mask's axis and
// then placed by the pivot frame.
TEST(IkJointGlyphs, TurnToTheMaskAxisThenFollowThePivotFrame) {
  const XG_Xform identity;
  // The rightmost factor acts on a point first: tilt about x, turn about z, then move. There is no
  // scaling in it, so its rows expect scale 1.
  const XG_Xform placed = Tr(4, -2, 7) * Rz(30) * Rx(20);
  // The uniform scale acts before the turn and the move, so the glyph's top at (0, 0, 2.5) lands
  // at (1, 2, 8).
  const XG_Xform doubled = Tr(1, 2, 3) * Rz(45) * Sc(2, 2, 2);
  const struct {
    const char* name;
    Glyph kind;
    int mask;
    XG_Xform frame;
    XG_Xform turn;
    double scale;
  } rows[] = {
      {"rotation about x", Glyph::Rotation, 1, identity, Ry(90), 1},
      {"rotation about y", Glyph::Rotation, 2, identity, Rx(-90), 1},
      {"rotation about z", Glyph::Rotation, 4, identity, identity, 1},
      {"rotation mask 3 (x and y) uses x", Glyph::Rotation, 3, identity, Ry(90), 1},
      {"rotation mask 6 (y and z) uses x", Glyph::Rotation, 6, identity, Ry(90), 1},
      {"rotation mask 0 uses x", Glyph::Rotation, 0, placed, Ry(90), 1},
      {"rotation under scale 2 is twice the size", Glyph::Rotation, 2, doubled, Rx(-90), 2},
      {"translation along x", Glyph::Translation, 1, placed, Ry(90), 1},
      {"translation along y", Glyph::Translation, 2, placed, Rx(-90), 1},
      {"translation under scale 2", Glyph::Translation, 4, doubled, identity, 2},
      {"scaling along x turns about z first", Glyph::Scaling, 1, placed, Ry(90) * Rz(90), 1},
      {"scaling along y", Glyph::Scaling, 2, placed, Rx(-90), 1},
      {"scaling under scale 2", Glyph::Scaling, 7, doubled, Ry(90) * Rz(90), 2},
      {"ball has no axis", Glyph::Ball, 1, placed, identity, 1},
      {"ball under scale 2", Glyph::Ball, 2, doubled, identity, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Bounds that differ per axis, so a glyph reading the wrong axis shows.
    CMarloJointGlyphRange range = Range(true, 0, 0, 0);
    // Pairs for x, y and z in turn. They replace the zero range above, which only served to switch
    // the bounds on.
    const double bounds[6] = {-30, 60, -80, 10, -20, 45};
    std::copy(bounds, bounds + 6, range.bounds);
    range.value = XG_3dPoint(10, -5, 15);
    // The mask is a set of bits, the axis an index from 0 to 2. The rows expect 1, 2 and 4 to give
    // x, y and z, and the masks 0, 3, 6 and 7 to fall back to x.
    const int axis = JointGlyphAxis(row.mask);
    // The expected glyph is built along z, so the bounds and the value of the chosen axis are
    // copied into the z places. For mask 2 that is -80..10 at -5, which turns the rotation arc
    // into -75..15.
    CMarloJointGlyphRange alongZ = range;
    alongZ.bounds[4] = range.bounds[2 * axis];
    alongZ.bounds[5] = range.bounds[2 * axis + 1];
    alongZ.value.z = range.value[axis];
    // The turn stands to the right of the frame because it has to act first, in the glyph's own
    // space. Swapped, a tilted or shifted frame would itself be turned about the world origin.
    const std::vector<Shape> expected =
        Moved(Describe(Make(row.kind, 2, identity, alongZ)), row.frame * row.turn, row.scale);
    EXPECT_TRUE(SameShapes(expected, Describe(Make(row.kind, axis, row.frame, range))));
  }
}

// Codes outside 0..2 must leave the glyph empty. The ball is not in the list because it takes no
// axis.
TEST(IkJointGlyphs, AxisCodesOfNoAxisDrawNothing) {
  for (const int axis : {3, 4, -1}) {
    for (const Glyph kind : {Glyph::Rotation, Glyph::Translation, Glyph::Scaling}) {
      SCOPED_TRACE(testing::Message() << "axis " << axis << ", glyph " << int(kind));
      // The same call with a valid axis has to draw something first; otherwise the emptiness
      // checked below could come from the range or the frame instead of the axis code.
      CMarloIkJointGlyph glyph = Make(kind, 2, XG_Xform(), Range(true, -30, 60, 10));
      ASSERT_FALSE(glyph.IsEmpty());
      EXPECT_TRUE(Make(kind, axis, XG_Xform(), Range(true, -30, 60, 10)).IsEmpty());
    }
  }
}

// Stretched along one axis a circle would be an ellipse: the round parts go,
// the lines stay where the frame puts them.
TEST(IkJointGlyphs, AFrameThatStretchesKeepsOnlyTheLines) {
  // Only y is stretched. The three lines of the unbounded rotation glyph lie in the plane y = 0,
  // so all they show of this frame is the move by 1 in z.
  const XG_Xform stretch = Tr(0, 0, 1) * Sc(1, 3, 1);
  const XG_3dPoint o(0, 0, 1), top(0, 0, 3.5), mark(1, 0, 1), markTop(1, 0, 3.5);
  EXPECT_TRUE(SameShapes({Line(mark, markTop), Line(top, markTop), Line(o, mark)},
                         Describe(Make(Glyph::Rotation, 2, stretch, Range(false, 0, 0, 0)))));
  // Without bounds this glyph consists of cylinders and circles alone, and the ball of one sphere,
  // so once the round parts are dropped nothing is left.
  EXPECT_TRUE(Make(Glyph::Translation, 2, stretch, Range(false, 0, 0, 0)).IsEmpty());
  EXPECT_TRUE(Make(Glyph::Ball, 2, stretch, Range(false, 0, 0, 0)).IsEmpty());
}

}  // namespace
