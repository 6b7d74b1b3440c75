// Travel along curves by a fraction of their length, their tangents and
// rail-frame normals, and the two caches and their switches.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <XG_ArcCurve.h>
#include <XG_CRC.h>
#include <XG_LineCurve.h>
#include <XG_NurbsCurve.h>
#include <XG_PolylineCurve.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "motion/CMarloCurveCaches.h"

namespace {

// Points come out of an arc-length inversion found within 1e-8 of the length.
constexpr double kArcLengthTolerance = 1e-7;
constexpr double kDirectionTolerance = 1e-9;

void ExpectNear(const XG_3dPoint& expected, const XG_3dPoint& actual, double tolerance) {
  EXPECT_LE(expected.DistanceTo(actual), tolerance)
      << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << "), got ("
      << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

void ExpectNear(const XG_3dVector& expected, const XG_3dVector& actual, double tolerance) {
  ExpectNear(XG_3dPoint(expected.x, expected.y, expected.z),
             XG_3dPoint(actual.x, actual.y, actual.z), tolerance);
}

XG_PolylineCurve* Polyline(std::initializer_list<XG_3dPoint> points) {
  XG_SimpleArray<XG_3dPoint> array;
  for (const XG_3dPoint& p : points) array.Append(p);
  return new XG_PolylineCurve(array);
}

// A planar cubic that bends left, then right: its curvature normal flips
// sides at the inflection, a rotation-minimising normal does not.
XG_NurbsCurve* SCurve() {
  auto* curve = new XG_NurbsCurve(3, false, 4, 4);
  const XG_3dPoint cv[4] = {{0, 0, 0}, {3, 3, 0}, {6, -3, 0}, {9, 0, 0}};
  for (int i = 0; i < 4; ++i) curve->SetCV(i, cv[i]);
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 6; ++i) curve->SetKnot(i, knots[i]);
  return curve;
}

// The CRC-32 of a cache key's bytes: the id, then the quantised parameter.
std::uint32_t KeyCrc(const GUID& id, std::int32_t quantised) {
  unsigned char bytes[20];
  std::memcpy(bytes, &id, 16);
  std::memcpy(bytes + 16, &quantised, 4);
  return XG_CRC32(0, sizeof bytes, bytes);
}

// The quantised parameter that gives the second id's key the checksum of
// the first's. CRC-32 is affine in the message bits, so the change that a
// value makes, KeyCrc(id, q) ^ KeyCrc(id, 0), is linear in q and one to one:
// the wanted value is solved bit by bit over GF(2).
std::int32_t CollidingQuantised(const GUID& first, std::int32_t quantised, const GUID& second) {
  std::uint32_t pivotRow[32] = {}, pivotValue[32] = {};
  for (int bit = 0; bit < 32; ++bit) {
    std::uint32_t row = KeyCrc(second, static_cast<std::int32_t>(1u << bit)) ^ KeyCrc(second, 0);
    std::uint32_t value = 1u << bit;
    for (int top = 31; top >= 0 && row != 0; --top) {
      if (!(row >> top & 1u)) continue;
      if (pivotRow[top] == 0) {
        pivotRow[top] = row;
        pivotValue[top] = value;
        break;
      }
      row ^= pivotRow[top];
      value ^= pivotValue[top];
    }
  }
  std::uint32_t wanted = KeyCrc(first, quantised) ^ KeyCrc(second, 0);
  std::uint32_t result = 0;
  for (int top = 31; top >= 0; --top) {
    if (!(wanted >> top & 1u)) continue;
    wanted ^= pivotRow[top];
    result ^= pivotValue[top];
  }
  return static_cast<std::int32_t>(result);
}

// A fraction whose quantised value truncate((s + 1e-10) * 10000 + 0.5) is q.
double FractionOf(std::int32_t quantised) {
  return quantised >= 0 ? quantised / 10000.0 : (quantised - 0.75) / 10000.0;
}

class CurveTravelTest : public ::testing::Test {
 protected:
  CurveTravelTest() {
    ClearCurveCaches();
    // The circle of radius 2 about the origin in the xy plane, from (2, 0, 0)
    // anticlockwise.
    circle = host.Doc().AddObject(new XG_ArcCurve(XG_Circle(XG_3dPoint(0, 0, 0), 2.0)));
    line = host.Doc().AddObject(new XG_LineCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(10, 0, 0)));
    // Legs of length 1 and 3, one parameter unit each.
    bent = host.Doc().AddObject(Polyline({{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}));
    box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
  }
  ~CurveTravelTest() override { ClearCurveCaches(); }

  XG_3dPoint At(const COrvexObject* object, double s) {
    XG_3dPoint point(-99, -99, -99);
    EXPECT_TRUE(PointOnCurveAtParam(object, s, point));
    return point;
  }

  orvex::testing::OrvexHostFixture host;
  const COrvexObject* circle = nullptr;
  const COrvexObject* line = nullptr;
  const COrvexObject* bent = nullptr;
  const COrvexObject* box = nullptr;
};

TEST_F(CurveTravelTest, FractionsOfTheLengthGoRoundClosedCurvesAndStopAtOpenEnds) {
  ASSERT_NE(nullptr, circle);
  ASSERT_NE(nullptr, line);
  ASSERT_NE(nullptr, bent);
  const struct {
    const char* what;
    const COrvexObject* curve;
    double s;
    XG_3dPoint expected;
  } cases[] = {
      {"closed, a quarter", circle, 0.25, {0, 2, 0}},
      {"closed, 1.25 goes round to a quarter", circle, 1.25, {0, 2, 0}},
      {"closed, -0.5 is 0.5", circle, -0.5, {-2, 0, 0}},
      {"closed, 2.5 is 0.5", circle, 2.5, {-2, 0, 0}},
      {"closed, whole turns end at the end", circle, 3.0, {2, 0, 0}},
      {"closed, the start", circle, 0.0, {2, 0, 0}},
      {"open, 1.25 stays at the end", line, 1.25, {10, 0, 0}},
      {"open, -0.3 is 0.3", line, -0.3, {3, 0, 0}},
      {"open, -7 is the end", line, -7.0, {10, 0, 0}},
      // By length, not by parameter: a quarter of the length is the corner
      // at parameter 1, where half the domain would stop halfway along.
      {"uneven legs, a quarter", bent, 0.25, {1, 0, 0}},
      {"uneven legs, a half", bent, 0.5, {1, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Once computed, once from the cache.
    ExpectNear(c.expected, At(c.curve, c.s), kArcLengthTolerance);
    ExpectNear(c.expected, At(c.curve, c.s), kArcLengthTolerance);
  }
}

TEST_F(CurveTravelTest, RefusesWhatIsNoCurveAndParametersThatAreNoNumbers) {
  XG_3dPoint point(5, 5, 5);
  XG_3dVector direction(5, 5, 5);
  EXPECT_FALSE(PointOnCurveAtParam(nullptr, 0.5, point));
  EXPECT_FALSE(PointOnCurveAtParam(box, 0.5, point));
  EXPECT_FALSE(PointOnCurveAtParam(line, NAN, point));
  EXPECT_FALSE(CurveTangentAt(nullptr, 0.5, direction));
  EXPECT_FALSE(CurveTangentAt(box, 0.5, direction));
  EXPECT_FALSE(CurveNormalAt(nullptr, 0.5, direction));
  EXPECT_FALSE(CurveNormalAt(box, 0.5, direction));
  // Rail frames start at the domain start and cannot reach beyond its end.
  EXPECT_FALSE(CurveNormalAt(line, 1.5, direction));
  EXPECT_FALSE(CurveNormalAt(line, NAN, direction));
  ExpectNear(XG_3dPoint(5, 5, 5), point, 0.0);
  ExpectNear(XG_3dVector(5, 5, 5), direction, 0.0);
  // Nothing that failed, and no parameter that is no number, was kept.
  EXPECT_EQ(0, CurveParameterCacheCount());
  EXPECT_EQ(0, CurveNormalCacheCount());
  // The parameter of a big fraction has no 4-byte key: computed, not kept.
  ExpectNear(XG_3dPoint(2, 0, 0), At(circle, 1e6), kArcLengthTolerance);
  EXPECT_EQ(0, CurveParameterCacheCount());
}

TEST_F(CurveTravelTest, TangentsAreUnitAndNormalsFollowTheRailFrames) {
  XG_3dVector tangent;
  ASSERT_TRUE(CurveTangentAt(circle, 0.5 * XG_PI, tangent));
  ExpectNear(XG_3dVector(-1, 0, 0), tangent, kDirectionTolerance);
  ASSERT_TRUE(CurveTangentAt(line, 0.3, tangent));
  ExpectNear(XG_3dVector(1, 0, 0), tangent, kDirectionTolerance);

  // On a circle the frames start along the curvature and keep to the plane:
  // the normal points at the centre all the way round, the end included.
  const struct {
    double t;
    XG_3dVector expected;
  } onCircle[] = {
      {0.0, {-1, 0, 0}},
      {0.5 * XG_PI, {0, -1, 0}},
      {XG_PI, {1, 0, 0}},
      {2.0 * XG_PI, {-1, 0, 0}},
  };
  for (const auto& c : onCircle) {
    SCOPED_TRACE(c.t);
    XG_3dVector normal;
    ASSERT_TRUE(CurveNormalAt(circle, c.t, normal));
    ExpectNear(c.expected, normal, 1e-8);
  }

  // Past the inflection of an S the curvature normal changes sides; the
  // rail frames' normal stays on the side it started on, in the plane.
  const COrvexObject* s = host.Doc().AddObject(SCurve());
  ASSERT_NE(nullptr, s);
  const XG_Curve* curve = XG_Curve::Cast(s->Geometry());
  double previousSide = 0.0;
  for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    SCOPED_TRACE(t);
    XG_3dVector normal;
    ASSERT_TRUE(CurveNormalAt(s, t, normal));
    EXPECT_NEAR(1.0, normal.Length(), 1e-12);
    EXPECT_NEAR(0.0, normal.z, 1e-9);
    EXPECT_NEAR(0.0, XG_DotProduct(normal, curve->TangentAt(t)), 1e-9);
    const double side = XG_CrossProduct(curve->TangentAt(t), normal).z;
    EXPECT_NEAR(1.0, std::fabs(side), 1e-9);
    if (previousSide != 0.0) {
      EXPECT_EQ(previousSide > 0.0, side > 0.0);
    }
    previousSide = side;
  }
}

TEST_F(CurveTravelTest, CachesAnswerForTheQuantisedParameterUntilCleared) {
  const XG_Curve& lineCurve = *XG_Curve::Cast(line->Geometry());
  const XG_Curve& bentCurve = *XG_Curve::Cast(bent->Geometry());
  const GUID id = line->ModelObjectId();
  const double onLine = CurveParameterAtParam(id, lineCurve, 0.25);
  EXPECT_NEAR(0.25, onLine, 1e-9);
  EXPECT_EQ(1, CurveParameterCacheCount());
  // Another curve under the same id and a parameter of the same 1/10000 is
  // answered from the entry: the cache never looks at the curve again.
  EXPECT_EQ(onLine, CurveParameterAtParam(id, bentCurve, 0.25 + 4e-5));
  EXPECT_EQ(1, CurveParameterCacheCount());
  // The next 1/10000 is an entry of its own.
  EXPECT_NEAR(1.0, CurveParameterAtParam(id, bentCurve, 0.2501), 1e-3);
  EXPECT_EQ(2, CurveParameterCacheCount());
  // Entries are kept for the parameter as passed: -0.25 is computed anew.
  EXPECT_NEAR(1.0, CurveParameterAtParam(id, bentCurve, -0.25), 1e-9);
  EXPECT_EQ(3, CurveParameterCacheCount());

  // The normal cache keys on the object's id: the object replaced by another
  // curve keeps its normal until the caches are cleared.
  XG_3dVector normal;
  ASSERT_TRUE(CurveNormalAt(circle, 0.5 * XG_PI, normal));
  EXPECT_EQ(1, CurveNormalCacheCount());
  // Stood up into the xz plane: its normal there would be (0, 0, -1).
  const XG_Plane upright(XG_3dPoint(0, 0, 0), XG_3dVector(1, 0, 0), XG_3dVector(0, 0, 1));
  const COrvexObject* moved =
      host.Doc().ReplaceObject(circle, new XG_ArcCurve(XG_Circle(upright, 2.0)));
  ASSERT_NE(nullptr, moved);
  ASSERT_TRUE(CurveNormalAt(moved, 0.5 * XG_PI, normal));
  ExpectNear(XG_3dVector(0, -1, 0), normal, 1e-8);

  ClearCurveCaches();
  EXPECT_EQ(0, CurveParameterCacheCount());
  EXPECT_EQ(0, CurveNormalCacheCount());
  EXPECT_TRUE(CurveParameterCacheEnabled());
  EXPECT_TRUE(CurveNormalCacheEnabled());
  EXPECT_NEAR(1.0, CurveParameterAtParam(id, bentCurve, 0.25), 1e-9);
  ASSERT_TRUE(CurveNormalAt(moved, 0.5 * XG_PI, normal));
  ExpectNear(XG_3dVector(0, 0, -1), normal, 1e-8);
}

TEST_F(CurveTravelTest, KeysWhoseChecksumsCollideKeepEntriesOfTheirOwn) {
  const XG_Curve& lineCurve = *XG_Curve::Cast(line->Geometry());
  const XG_Curve& circleCurve = *XG_Curve::Cast(circle->Geometry());
  const GUID lineId = line->ModelObjectId();
  const GUID circleId = circle->ModelObjectId();
  const std::int32_t colliding = CollidingQuantised(lineId, 2500, circleId);
  ASSERT_EQ(KeyCrc(lineId, 2500), KeyCrc(circleId, colliding));
  const double s = FractionOf(colliding);
  // The circle's own answer, computed with the cache off.
  ASSERT_TRUE(OrvexApp().RunScript(L"_MarloSwitchKeyframeParamToCurveParamCacheState", 0));
  const double onCircle = CurveParameterAtParam(circleId, circleCurve, s);
  ASSERT_TRUE(OrvexApp().RunScript(L"_MarloSwitchKeyframeParamToCurveParamCacheState", 0));

  EXPECT_NEAR(0.25, CurveParameterAtParam(lineId, lineCurve, 0.25), 1e-9);
  EXPECT_EQ(onCircle, CurveParameterAtParam(circleId, circleCurve, s));
  EXPECT_EQ(2, CurveParameterCacheCount());
  // Both are found again, each its own.
  EXPECT_NEAR(0.25, CurveParameterAtParam(lineId, circleCurve, 0.25), 1e-9);
  EXPECT_EQ(onCircle, CurveParameterAtParam(circleId, lineCurve, s));
  EXPECT_EQ(2, CurveParameterCacheCount());
}

TEST_F(CurveTravelTest, SwitchCommandsEmptyAndBypassTheirCacheUntilSwitchedBack) {
  const struct {
    const wchar_t* name;
    bool (*enabled)();
    int (*count)();
    const wchar_t* offText;
    const wchar_t* onText;
  } commands[] = {
      {L"MarloSwitchKeyframeParamToCurveParamCacheState", &CurveParameterCacheEnabled,
       &CurveParameterCacheCount, L"Keyframe param to curve param cache disabled.\n",
       L"Keyframe param to curve param cache enabled.\n"},
      {L"MarloSwitchCurveNormalCacheState", &CurveNormalCacheEnabled, &CurveNormalCacheCount,
       L"Curve normal cache disabled.\n", L"Curve normal cache enabled.\n"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(testing::Message() << command.name);
    // The host lists the switches apart, as test commands, and runs them by
    // their English names.
    COrvexCommand* registered = OrvexApp().CommandManager().LookupEnglishCommandName(command.name);
    ASSERT_NE(nullptr, registered);
    EXPECT_TRUE(registered->IsTestCommand());
    const std::wstring script = std::wstring(L"_") + command.name;
    XG_3dPoint point;
    XG_3dVector normal;
    ASSERT_TRUE(PointOnCurveAtParam(circle, 0.25, point));
    ASSERT_TRUE(CurveNormalAt(circle, 1.0, normal));
    ASSERT_EQ(1, command.count());

    host.ClearPrinted();
    EXPECT_TRUE(OrvexApp().RunScript(script.c_str(), 0));
    EXPECT_EQ(command.offText, host.Printed());
    EXPECT_FALSE(command.enabled());
    EXPECT_EQ(0, command.count());
    // Switched off, answers are still right but nothing is kept.
    ExpectNear(XG_3dPoint(0, 2, 0), At(circle, 0.25), kArcLengthTolerance);
    ASSERT_TRUE(CurveNormalAt(circle, 1.0, normal));
    EXPECT_EQ(0, command.count());

    host.ClearPrinted();
    EXPECT_TRUE(OrvexApp().RunScript(script.c_str(), 0));
    EXPECT_EQ(command.onText, host.Printed());
    EXPECT_TRUE(command.enabled());
    EXPECT_EQ(0, command.count());
    ASSERT_TRUE(PointOnCurveAtParam(circle, 0.25, point));
    ASSERT_TRUE(CurveNormalAt(circle, 1.0, normal));
    EXPECT_EQ(1, command.count());
    ClearCurveCaches();
  }
}

}  // namespace
