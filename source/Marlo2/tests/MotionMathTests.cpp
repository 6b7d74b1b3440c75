/*
 * Checks the free functions and the two weighted accumulators of the motion maths against results
 * worked out by hand. Most tests are tables of rows, run in a loop that names the row in a trace,
 * so a failure points to its input. The small helpers at the top compare points by coordinate and
 * turn toolkit arrays into vectors. Tests of plain maths build their inputs on the stack, while
 * those that need document objects or the active document run on a fixture that holds a host.
 * Bounds are pinned from both sides, with one value just inside and one just outside.
 */
#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <COrvexViewport.h>
#include <OrvexHostFixture.h>
#include <XG_Brep.h>
#include <XG_Mesh.h>
#include <XG_NurbsSurface.h>
#include <XG_PointCloud.h>

#include <cmath>
#include <vector>

#include "base/MarloMotionMath.h"

namespace {

// The tolerance is absolute and applies to each coordinate by itself, not to the distance. A
// failure is reported at the lines in here, so callers with several rows set a trace first.
void ExpectNear(const XG_3dPoint& expected, const XG_3dPoint& actual, double tolerance = 1e-9) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Copies the frames into a vector, which gtest can compare and print as a whole. An empty array
// gives an empty vector, so rows that expect no frames need no special case.
std::vector<int> Frames(const XG_SimpleArray<int>& frames) {
  return std::vector<int>(frames.Array(), frames.Array() + frames.Count());
}

// The first row gives (2*1 + 4*3) / (1 + 3) = 3.5. In the fourth, 0.1 + 0.2 - 0.3 leaves about
// 5.6e-17 in floating point, so a test for exactly zero would miss it; the expected answer is the
// plain mean, 15 / 3 = 5. The last three rows place the bound on the sum between 1e-9 and 1e-7.
TEST(WeightedValue, MeansByWeightAndFallsBackToThePlainMean) {
  const struct {
    std::vector<double> values, weights;
    double expected;
  } cases[] = {
      {{2.0, 4.0}, {1.0, 3.0}, 3.5},
      {{2.0, 4.0}, {0.0, 0.0}, 3.0},
      // Weights that cancel out would divide by zero, or by rounding noise.
      {{2.0, 4.0}, {1.0, -1.0}, 3.0},
      {{2.0, 4.0, 9.0}, {0.1, 0.2, -0.3}, 5.0},
      {{2.0, 4.0}, {1e-9, 0.0}, 3.0},
      // Just above the bound the weights count.
      {{2.0, 4.0}, {1e-7, 0.0}, 2.0},
      {{2.0, 4.0}, {2.0, 0.0}, 2.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.weights));
    CMarloWeightedValue<double> value;
    for (std::size_t i = 0; i < c.values.size(); ++i) value.Add(c.values[i], c.weights[i]);
    EXPECT_EQ(static_cast<int>(c.values.size()), value.Count());
    EXPECT_DOUBLE_EQ(c.expected, value.Value());
  }
}

// The points added are (2, 1, 4) and (4, 1, 8). Weights 1 and 3 give x = (2 + 12) / 4 = 3.5 and z
// = (4 + 24) / 4 = 7. Weights 2 and -1 sum to 1 and give x = 4 - 4 = 0, y = 2 - 1 = 1 and z = 8 -
// 8 = 0, a point outside the segment between the two, which is right for a negative weight.
TEST(WeightedPointCollection, MeansByWeightWithItsOwnFallBacks) {
  const struct {
    double weights[2];
    XG_3dPoint expected;
  } cases[] = {
      {{1.0, 3.0}, XG_3dPoint(3.5, 1.0, 7.0)},
      // Weights within 1e-8 of 0 all count as 1.
      {{0.0, 1e-9}, XG_3dPoint(3.0, 1.0, 6.0)},
      // Weights that cancel out would divide by zero: the plain mean.
      {{1.0, -1.0}, XG_3dPoint(3.0, 1.0, 6.0)},
      {{1.0, -1.0 + 1e-9}, XG_3dPoint(3.0, 1.0, 6.0)},
      // A negative weight that leaves a sum still counts.
      {{2.0, -1.0}, XG_3dPoint(0.0, 1.0, 0.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.weights[0] << ", " << c.weights[1]);
    CMarloWeightedPointCollection points;
    points.Add(XG_3dPoint(2.0, 1.0, 4.0), c.weights[0]);
    points.Add(XG_3dPoint(4.0, 1.0, 8.0), c.weights[1]);
    EXPECT_EQ(2, points.Count());
    ExpectNear(c.expected, points.Value());
  }
}

// The tick is compared with its truncation towards zero. 10.0000000005 truncates to 10 and is
// 5e-10 away, which passes, but 9.9999999995 truncates to 9 and is almost 1 away. Negative ticks
// mirror this. A caller that computes ticks with rounding error therefore can't count on a value
// just short of a whole tick being accepted.
TEST(MotionMath, IsWholeTickIsOneSided) {
  const struct {
    double tick;
    bool whole;
  } cases[] = {
      {10.0, true},
      {10.0000000005, true},
      {9.9999999995, false},
      {-10.0000000005, true},
      {-9.9999999995, false},
      {0.5, false},
      {0.0, true},
      {2147483647.0, true},
      // Beyond the int range truncation saturates: no whole tick.
      {3e9, false},
      {NAN, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.whole, IsWholeTick(c.tick)) << c.tick;
  }
}

TEST(MotionMath, SmallNumberHelpers) {
  EXPECT_DOUBLE_EQ(XG_PI / 2.0, DegreesToRadians(90.0));
  const int one = 1, two = 2;
  EXPECT_EQ(-1, CompareIntsAscending(&one, &two));
  EXPECT_EQ(1, CompareIntsAscending(&two, &one));
  EXPECT_EQ(0, CompareIntsAscending(&two, &two));
  // The digits set a bound on the difference, here 10^-3, and 0.0009 is within it. Rounding both
  // numbers to three digits would instead compare 1.000 with 1.001 and fail. Negative digits widen
  // the bound: -2 allows 100, so a difference of 40 passes.
  EXPECT_TRUE(IsEqualWithinDigits(1.0, 1.0009, 3));
  EXPECT_FALSE(IsEqualWithinDigits(1.0, 1.0011, 3));
  EXPECT_TRUE(IsEqualWithinDigits(100.0, 140.0, -2));

  XG_Xform xform;
  // Fills the matrix with 1 to 16 row by row, so each entry is distinct and differs from what the
  // bottom row must become. Entry [2][3] is 1 + 8 + 3 = 12 and shows that the row above is left
  // alone.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) xform[i][j] = 1.0 + i * 4 + j;
  }
  SetXformBottomRow(xform);
  EXPECT_EQ(0.0, xform[3][0]);
  EXPECT_EQ(0.0, xform[3][2]);
  EXPECT_EQ(1.0, xform[3][3]);
  EXPECT_EQ(12.0, xform[2][3]);

  // The bound goes by magnitude and lies between 5e-8 and 2e-7. The comparison below is exact, as
  // a component is either set to 0 or left untouched.
  XG_3dPoint point(5e-8, -5e-8, 2e-7);
  ZeroTinyComponents(point);
  EXPECT_EQ(XG_3dPoint(0.0, 0.0, 2e-7), point);

  // The second argument is the angle from the z axis and the third the turn about it, both in
  // radians. At angle 0 the point is on the axis, so the turn of 1.0 must have no effect.
  ExpectNear(XG_3dPoint(0.0, 0.0, 2.0), SphericalToCartesian(2.0, 0.0, 1.0));
  ExpectNear(XG_3dPoint(0.0, 3.0, 0.0), SphericalToCartesian(3.0, XG_PI / 2.0, XG_PI / 2.0));
}

TEST(MotionMath, Angles) {
  const XG_3dVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  const struct {
    XG_3dVector u, v;
    double expected;
  } angles[] = {
      {x, x, 0.0},
      {x, -x, 180.0},
      {x, y, 90.0},
      {XG_3dVector(2, 0, 0), XG_3dVector(1, 0, 0), 0.0},
      {XG_3dVector(-3, 0, 0), XG_3dVector(1, 0, 0), 180.0},
      {XG_3dVector(1, 1, 0), x, 45.0},
      // A zero vector has no direction.
      {XG_3dVector(0, 0, 0), x, 0.0},
  };
  // Both functions must agree on each row, including vectors that aren't of unit length and the
  // zero vector, which gives 0 rather than NaN.
  for (const auto& c : angles) {
    SCOPED_TRACE(c.expected);
    EXPECT_NEAR(c.expected, AngleBetween(c.u, c.v), 1e-9);
    EXPECT_NEAR(c.expected, VectorAngleDegrees(c.u, c.v), 1e-9);
  }

  // The angle runs counterclockwise about the third vector, from 0 up to 360, so turning the axis
  // over changes 90 into 360 - 90 = 270. The length of the axis doesn't matter, as the (0, 0, 5)
  // case shows.
  EXPECT_NEAR(270.0, SignedAngleBetween(x, y, XG_3dVector(0, 0, -1)), 1e-9);
  EXPECT_NEAR(90.0, SignedAngleBetween(x, y, z), 1e-9);
  EXPECT_NEAR(90.0, SignedAngleBetween(x, y, XG_3dVector(0, 0, 5)), 1e-9);

  // Twist is measured counterclockwise about the direction, starting from z. Looking along y, a
  // quarter turn takes z to x, hence 90. The up vector (1, 1, 0) loses its part along y and
  // becomes (1, 0, 0), so it also gives 90.
  const struct {
    XG_3dVector direction, up;
    double expected;
  } twists[] = {
      {y, z, 0.0},
      {y, x, 90.0},
      {y, -x, 270.0},
      {y, -z, 180.0},
      // An up vector that leans along the direction is made perpendicular first.
      {y, XG_3dVector(1, 1, 0), 90.0},
      // Looking straight down takes x as the reference.
      {-z, y, 270.0},
  };
  for (const auto& c : twists) {
    SCOPED_TRACE(c.expected);
    EXPECT_NEAR(c.expected, TwistAngle(c.direction, c.up), 1e-9);
  }
}

// Frames come out in the order written, with duplicates kept. What was read before an error stays
// in the array: "1,5-2" leaves 1, and "2,1-2-3" leaves 2, 1, 2 because the range 1-2 is complete
// when the second dash arrives without a start. In "1-" the 1 is still a pending range start, so
// nothing is added. A range that is too large is refused whole, leaving just the 4.
TEST(ParseFrameList, CodesAndFrames) {
  const struct {
    const wchar_t* text;
    int code;
    std::vector<int> frames;
  } cases[] = {
      {L"3, 1-3", kFrameListParsed, {3, 1, 2, 3}},
      {L" 1 - 5 ,8, 10-12", kFrameListParsed, {1, 2, 3, 4, 5, 8, 10, 11, 12}},
      {L",,4", kFrameListParsed, {4}},
      {L"7-7", kFrameListParsed, {7}},
      {L"", kFrameListEmpty, {}},
      {L"   ", kFrameListEmpty, {}},
      {L"1;2", kFrameListBadCharacter, {}},
      {L"-3", kFrameListNoRangeStart, {}},
      {L"2,1-2-3", kFrameListNoRangeStart, {2, 1, 2}},
      {L"1-", kFrameListNoRangeEnd, {}},
      {L"1,5-2", kFrameListRangeReversed, {1}},
      {L"2147483647", kFrameListParsed, {2147483647}},
      {L"99999999999", kFrameListTooLarge, {}},
      {L"4,1-2000000000", kFrameListTooLarge, {4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    XG_SimpleArray<int> frames;
    EXPECT_EQ(c.code, ParseFrameList(c.text, frames));
    EXPECT_EQ(c.frames, Frames(frames));
  }
}

TEST(ParseFrameList, AppendsToWhatTheArrayHolds) {
  XG_SimpleArray<int> frames;
  frames.Append(42);
  EXPECT_EQ(kFrameListParsed, ParseFrameList(L"1-2", frames));
  EXPECT_EQ((std::vector<int>{42, 1, 2}), Frames(frames));
  // The bound is per call: a second full call is still allowed.
  frames.Empty();
  // Exactly 1000000 frames is still accepted.
  EXPECT_EQ(kFrameListParsed, ParseFrameList(L"1-1000000", frames));
  EXPECT_EQ(kFrameListParsed, ParseFrameList(L"1-1000000", frames));
  EXPECT_EQ(2000000, frames.Count());
  // Within one call the bound counts single frames as well as ranges.
  frames.Empty();
  // The range adds 999999 frames and the 5 brings the count to 1000000; the 6 is one too many. The
  // frames up to the bound remain in the array.
  EXPECT_EQ(kFrameListTooLarge, ParseFrameList(L"1-999999,5,6", frames));
  EXPECT_EQ(1000000, frames.Count());
}

// Points (4, 0, 0) and (0, 4, 0) put the hypotenuse on x + y = 4, so (3, 3, 0) drops to (2, 2, 0).
// From (6, -2, 0) the nearest points of both adjoining edges are clamped to their shared vertex b.
TEST(ClosestPoint, Triangle) {
  const XG_3dPoint a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
  const struct {
    const char* name;
    XG_3dPoint p, expected;
  } cases[] = {
      {"above the inside", XG_3dPoint(1, 1, 5), XG_3dPoint(1, 1, 0)},
      {"beside an edge", XG_3dPoint(2, -3, 1), XG_3dPoint(2, 0, 0)},
      {"beside the hypotenuse", XG_3dPoint(3, 3, 0), XG_3dPoint(2, 2, 0)},
      {"past a vertex", XG_3dPoint(6, -2, 0), XG_3dPoint(4, 0, 0)},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    XG_3dPoint closest;
    ASSERT_TRUE(ClosestPointOnTriangle(a, b, c, test.p, closest));
    ExpectNear(test.expected, closest);
  }
  // The argument order differs between the two functions: the point comes first here, but after
  // the corners in ClosestPointOnTriangle.
  EXPECT_TRUE(PointInTriangle(XG_3dPoint(1, 1, 0), a, b, c));
  EXPECT_FALSE(PointInTriangle(XG_3dPoint(3, 3, 0), a, b, c));

  // A triangle without area is answered by its edges; a single point by none.
  XG_3dPoint closest;
  ASSERT_TRUE(ClosestPointOnTriangle(a, b, XG_3dPoint(2, 0, 0), XG_3dPoint(1, 3, 0), closest));
  ExpectNear(XG_3dPoint(1, 0, 0), closest);
  EXPECT_FALSE(ClosestPointOnTriangle(a, a, a, XG_3dPoint(1, 3, 0), closest));
}

TEST(ClosestPoint, MeshWithAQuadAndATriangle) {
  XG_Mesh mesh;
  XG_3dPoint closest;
  EXPECT_FALSE(ClosestPointOnMesh(mesh, XG_3dPoint(0, 0, 0), closest));

  // A unit quad at z = 0 and a triangle standing at x = 10.
  mesh.AppendVertex(XG_3dPoint(0, 0, 0));
  mesh.AppendVertex(XG_3dPoint(1, 0, 0));
  mesh.AppendVertex(XG_3dPoint(1, 1, 0));
  mesh.AppendVertex(XG_3dPoint(0, 1, 0));
  mesh.AppendVertex(XG_3dPoint(10, 0, 0));
  mesh.AppendVertex(XG_3dPoint(10, 1, 0));
  mesh.AppendVertex(XG_3dPoint(10, 0, 1));
  // The returned value is the index of the new face, so this also confirms that both faces were
  // really added.
  ASSERT_EQ(0, mesh.AppendQuad(0, 1, 2, 3));
  ASSERT_EQ(1, mesh.AppendTriangle(4, 5, 6));

  const struct {
    XG_3dPoint p, expected;
  } cases[] = {
      // Each half of the quad.
      {XG_3dPoint(0.8, 0.2, 3), XG_3dPoint(0.8, 0.2, 0)},
      {XG_3dPoint(0.2, 0.8, -3), XG_3dPoint(0.2, 0.8, 0)},
      {XG_3dPoint(11, 0.2, 0.2), XG_3dPoint(10, 0.2, 0.2)},
      {XG_3dPoint(5, 0.5, 0), XG_3dPoint(1, 0.5, 0)},
  };
  // The last row chooses between faces: (5, 0.5, 0) is 4 away from the quad's edge and 5 from the
  // triangle's plane.
  for (const auto& c : cases) {
    ASSERT_TRUE(ClosestPointOnMesh(mesh, c.p, closest));
    ExpectNear(c.expected, closest, 1e-6);
  }

  // A face from a damaged file that points past the vertices is skipped.
  XG_MeshFace broken;
  // Two indices are valid and 99 is past the seven vertices. The query repeats the first row above
  // and must give the same answer, so the bad face neither fails the call nor affects the result.
  broken.vi[0] = 0;
  broken.vi[1] = 1;
  broken.vi[2] = broken.vi[3] = 99;
  mesh.m_F.Append(broken);
  ASSERT_TRUE(ClosestPointOnMesh(mesh, XG_3dPoint(0.8, 0.2, 3), closest));
  ExpectNear(XG_3dPoint(0.8, 0.2, 0), closest, 1e-6);
}

// A flat square surface from (0, 0, 0) to (10, 10, 0).
XG_NurbsSurface Square() {
  XG_NurbsSurface square(3, false, 2, 2, 2, 2);
  square.MakeClampedUniformKnotVector(0);
  square.MakeClampedUniformKnotVector(1);
  square.SetCV(0, 0, XG_3dPoint(0, 0, 0));
  square.SetCV(1, 0, XG_3dPoint(10, 0, 0));
  square.SetCV(0, 1, XG_3dPoint(0, 10, 0));
  square.SetCV(1, 1, XG_3dPoint(10, 10, 0));
  return square;
}

TEST(ClosestPoint, BrepFaces) {
  XG_Brep brep;
  XG_3dPoint closest;
  EXPECT_FALSE(ClosestPointOnBrepFaces(brep, XG_3dPoint(0, 0, 0), closest));
  ASSERT_TRUE(brep.Create(Square()));
  ASSERT_TRUE(ClosestPointOnBrepFaces(brep, XG_3dPoint(3, 4, 5), closest));
  ExpectNear(XG_3dPoint(3, 4, 0), closest, 1e-6);
  // The point projects onto the plane at x = 15, beyond the surface, so the answer must stop at
  // the edge x = 10.
  ASSERT_TRUE(ClosestPointOnBrepFaces(brep, XG_3dPoint(15, 4, -2), closest));
  ExpectNear(XG_3dPoint(10, 4, 0), closest, 1e-6);
}

// Gtest constructs the fixture anew for each test, so objects added or a document closed in one
// test don't reach the next.
class MotionMathWithHost : public testing::Test {
 protected:
  orvex::testing::OrvexHostFixture m_host;
};

TEST_F(MotionMathWithHost, ClosestPointOnObjectByGeometry) {
  XG_3dPoint closest;
  EXPECT_FALSE(ClosestPointOnObject(nullptr, XG_3dPoint(0, 0, 0), closest));

  auto* cloud = new XG_PointCloud();
  // The farther point is added first, so an answer that just took the first point would fail.
  cloud->AppendPoint(XG_3dPoint(5, 5, 5));
  cloud->AppendPoint(XG_3dPoint(1, 0, 0));
  auto* brep = new XG_Brep();
  ASSERT_TRUE(brep->Create(Square()));
  const struct {
    const char* name;
    const COrvexObject* object;
    XG_3dPoint p, expected;
    // Answered whatever the point.
    bool boxCentre;
  } cases[] = {
      {"surface", m_host.Doc().AddObject(new XG_NurbsSurface(Square())), XG_3dPoint(2, 3, 4),
       XG_3dPoint(2, 3, 0), false},
      {"curve", m_host.AddCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(10, 0, 0)), XG_3dPoint(4, 3, 0),
       XG_3dPoint(4, 0, 0), false},
      {"point cloud", m_host.Doc().AddObject(cloud), XG_3dPoint(0, 0, 0), XG_3dPoint(1, 0, 0),
       false},
      {"brep", m_host.Doc().AddObject(brep), XG_3dPoint(2, 3, -4), XG_3dPoint(2, 3, 0), false},
      {"mesh", m_host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(2, 2, 2)), XG_3dPoint(1, 1, 5),
       XG_3dPoint(1, 1, 2), false},
      // A point has no closest-point rule: the centre of its box.
      {"point", m_host.AddPoint(XG_3dPoint(7, 8, 9)), XG_3dPoint(0, 0, 0), XG_3dPoint(7, 8, 9),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A null object must end the test here, since it is dereferenced below.
    ASSERT_NE(nullptr, c.object);
    ASSERT_TRUE(ClosestPointOnObject(c.object, c.p, closest));
    ExpectNear(c.expected, closest, 1e-6);
    EXPECT_EQ(c.boxCentre, ClosestPointIsBoxCentre(*c.object));
    if (c.boxCentre) {
      XG_3dPoint elsewhere;
      // A far-off query must give the very same centre, compared exactly, which is what
      // ClosestPointIsBoxCentre promises to callers.
      ASSERT_TRUE(ClosestPointOnObject(c.object, XG_3dPoint(-40, 3, 1e6), elsewhere));
      EXPECT_EQ(closest.x, elsewhere.x);
      EXPECT_EQ(closest.y, elsewhere.y);
      EXPECT_EQ(closest.z, elsewhere.z);
    }
  }
}

TEST_F(MotionMathWithHost, DocumentAbsoluteToleranceFollowsTheActiveDocument) {
  // 0.25 differs from the fallback of 0.001, so the two sources can't be confused.
  ASSERT_TRUE(m_host.Doc().SetAbsoluteTolerance(0.25));
  EXPECT_DOUBLE_EQ(0.25, DocumentAbsoluteTolerance());
  ASSERT_TRUE(OrvexApp().CloseDocument(&m_host.Doc()));
  // Makes sure no other document became active, as its tolerance would then be read instead of the
  // fallback.
  ASSERT_EQ(nullptr, OrvexApp().ActiveDoc());
  EXPECT_DOUBLE_EQ(0.001, DocumentAbsoluteTolerance());
}

// The sources are unset one at a time to show their order: the target point, then the stored
// target, then the camera location plus its direction, (1, 2, 3) + (0, 0, -1) = (1, 2, 2).
TEST(MotionMath, ViewportTargetPointFallsBackTwice) {
  COrvexViewport viewport;
  XG_Viewport& vp = viewport.ModifiableVP();
  vp.SetCameraLocation(XG_3dPoint(1, 2, 3));
  vp.SetCameraDirection(XG_3dVector(0, 0, -1));
  vp.SetTargetPoint(XG_3dPoint(4, 5, 6));
  vp.SetStoredTarget(XG_3dPoint(7, 8, 9));
  EXPECT_EQ(XG_3dPoint(4, 5, 6), ViewportTargetPoint(viewport));
  vp.SetTargetPoint(XG_3dPoint::UnsetPoint);
  EXPECT_EQ(XG_3dPoint(7, 8, 9), ViewportTargetPoint(viewport));
  vp.SetStoredTarget(XG_3dPoint::UnsetPoint);
  EXPECT_EQ(XG_3dPoint(1, 2, 2), ViewportTargetPoint(viewport));
}

}  // namespace
