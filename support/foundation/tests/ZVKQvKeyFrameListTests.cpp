#include "ZVKQvKeyFrameList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Generators that count the live instances, so that a leak or a double delete shows.
int g_liveGenerators = 0;

template <class Base>
class Counted : public Base {
 public:
  template <class... Args>
  explicit Counted(Args... args) : Base(args...) {
    ++g_liveGenerators;
  }
  ~Counted() override { --g_liveGenerators; }
};

IZVKQvHermiteTangentGenerator* Linear() {
  return new Counted<CZVKQvLinearHermiteTangentGenerator>();
}
IZVKQvHermiteTangentGenerator* Cardinal() {
  return new Counted<CZVKQvCardinalSplineHermiteTangentGenerator>(0.0);
}
IZVKQvHermiteTangentGenerator* Step() { return new Counted<CZVKQvDiscontinuityGenerator>(); }
IZVKQvHermiteTangentGenerator* Custom(const XG_3dVector& in, const XG_3dVector& out) {
  return new Counted<CZVKQvCustomHermiteTangentGenerator>(in, out);
}

class KeyFrameListTest : public ::testing::Test {
 protected:
  void SetUp() override { g_liveGenerators = 0; }
  void TearDown() override { EXPECT_EQ(g_liveGenerators, 0) << "generators leaked or freed twice"; }

  // A key with linear generators throughout, or with the given path generators.
  static bool Key(ZVKQvKeyFrameList& list, double time, const XG_3dPoint& p,
                  IZVKQvHermiteTangentGenerator* pathIn = nullptr,
                  IZVKQvHermiteTangentGenerator* pathOut = nullptr) {
    return list.AddKey(time, p.x, p.y, p.z, Linear(), Linear(), pathIn ? pathIn : Linear(),
                       pathOut ? pathOut : Linear(), 0.0, 0.0, false);
  }
};

void ExpectPointNear(const XG_3dPoint& actual, const XG_3dPoint& expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(KeyFrameListTest, StaticListsTravelNowhere) {
  struct Case {
    const char* name;
    int keys;
    bool sameTime;
  } const cases[] = {{"no key", 0, true}, {"one key", 1, true}, {"keys at one time", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZVKQvKeyFrameList list(1e-5, 1e-7);
    for (int i = 0; i < c.keys; ++i) Key(list, 4.0, {1.0 + i, 2.0, 3.0});
    for (double time : {-10.0, 0.0, 4.0, 100.0}) EXPECT_EQ(list.Evaluate(time), 0.0) << time;
    EXPECT_TRUE(list.IsStatic());
    EXPECT_EQ(list.TravelCurve(), nullptr);
    EXPECT_EQ(list.Evaluate3dPoint(7.0), c.keys == 0 ? XG_3dPoint::Origin : XG_3dPoint(1, 2, 3));
  }
}

TEST_F(KeyFrameListTest, TravelsAStraightPath) {
  ZVKQvKeyFrameList list(1e-5, 1e-7);
  Key(list, 0.0, {0, 0, 0});
  Key(list, 10.0, {10, 0, 0});
  struct Case {
    double time;
    double distance;
  } const cases[] = {{5.0, 5.0}, {-3.0, 0.0}, {20.0, 10.0}, {0.0, 0.0}, {2.5, 2.5}};
  for (const Case& c : cases) {
    EXPECT_NEAR(list.Evaluate(c.time), c.distance, 1e-6) << c.time;
    ExpectPointNear(list.Evaluate3dPoint(c.time), {c.distance, 0, 0}, 1e-6);
  }
  EXPECT_FALSE(list.IsStatic());
  EXPECT_NEAR(list.TotalLength(), 10.0, 1e-6);
}

TEST_F(KeyFrameListTest, CoincidentKeysShareOnePathPoint) {
  ZVKQvKeyFrameList list(1e-5, 1e-7);
  Key(list, 0.0, {0, 0, 0});
  Key(list, 10.0, {10, 0, 0});
  Key(list, 20.0, {10, 5e-8, -5e-8});  // within the tolerance of the key before
  Key(list, 30.0, {10, 2e-7, 0});      // not
  list.Build();
  ASSERT_NE(list.Path(), nullptr);
  EXPECT_EQ(list.Path()->PointCount(), 3);
  const double total = list.TotalLength();
  CZVKQv2dHermiteInterpolator* travel = list.TravelCurve();
  ASSERT_NE(travel, nullptr);
  EXPECT_NEAR(travel->PointPosition(1).y, 10.0, 1e-6);
  EXPECT_EQ(travel->PointPosition(2).y, travel->PointPosition(1).y);
  EXPECT_EQ(travel->PointPosition(3).y, total);
  // Between the two coincident keys the value rests at the shared point.
  ExpectPointNear(list.Evaluate3dPoint(15.0), {10, 0, 0}, 1e-6);
}

TEST_F(KeyFrameListTest, StepsHoldThenJump) {
  // An incoming step on the path: hold the previous key's distance, jump at the key.
  ZVKQvKeyFrameList hold(1e-5, 1e-7);
  Key(hold, 0.0, {0, 0, 0});
  Key(hold, 10.0, {10, 0, 0});
  Key(hold, 20.0, {20, 0, 0}, Step());
  for (double time : {10.0, 15.0, 19.99}) EXPECT_NEAR(hold.Evaluate(time), 10.0, 1e-6) << time;
  EXPECT_NEAR(hold.Evaluate(20.0), 20.0, 1e-6);
  // The path itself is not broken: the step became a linear path tangent.
  ExpectPointNear(hold.Evaluate3dPoint(20.0), {20, 0, 0}, 1e-6);
  EXPECT_NEAR(hold.Path()->LengthAt(1.0), 10.0, 1e-6);

  // An outgoing step: jump to the next key's distance right after the key.
  ZVKQvKeyFrameList jump(1e-5, 1e-7);
  Key(jump, 0.0, {0, 0, 0});
  Key(jump, 10.0, {10, 0, 0}, nullptr, Step());
  Key(jump, 20.0, {20, 0, 0});
  EXPECT_NEAR(jump.Evaluate(10.0), 10.0, 1e-6);
  for (double time : {10.01, 15.0, 20.0}) EXPECT_NEAR(jump.Evaluate(time), 20.0, 1e-6) << time;
}

TEST_F(KeyFrameListTest, DistanceStaysWithinThePath) {
  // Steep travel tangents make the travel curve overshoot at both ends.
  ZVKQvKeyFrameList list(1e-5, 1e-7);
  list.AddKey(0.0, 0, 0, 0, Linear(), Custom({}, {10, -40, 0}), Linear(), Linear(), 0, 0, false);
  list.AddKey(10.0, 10, 0, 0, Custom({10, -40, 0}, {}), Linear(), Linear(), Linear(), 0, 0, false);
  list.Build();
  const double total = list.TotalLength();
  double lowest = 0.0, highest = 0.0;
  for (double time = -1.0; time <= 11.0; time += 0.01) {
    lowest = std::min(lowest, list.TravelCurve()->Evaluate(time));
    highest = std::max(highest, list.TravelCurve()->Evaluate(time));
    const double d = list.Evaluate(time);
    EXPECT_GE(d, 0.0) << time;
    EXPECT_LE(d, total) << time;
  }
  EXPECT_LT(lowest, 0.0);
  EXPECT_GT(highest, total);
}

TEST_F(KeyFrameListTest, Evaluate3dPointFollowsACurvedPath) {
  const XG_3dPoint values[] = {{0, 0, 0}, {10, 5, 0}, {20, 0, 3}, {25, -4, 1}};
  ZVKQvKeyFrameList list(1e-5, 1e-7);
  for (int i = 0; i < 4; ++i) Key(list, 10.0 * i, values[i], Cardinal(), Cardinal());
  for (int i = 0; i < 4; ++i) ExpectPointNear(list.Evaluate3dPoint(10.0 * i), values[i], 1e-6);
  // Between keys the point lies on the path at the distance travelled.
  const double d = list.Evaluate(13.0);
  EXPECT_GT(d, list.Path()->LengthAt(1.0));
  EXPECT_LT(d, list.Path()->LengthAt(2.0));
  ExpectPointNear(list.Evaluate3dPoint(13.0), list.Path()->PointAtLength(d), 1e-12);
}

TEST_F(KeyFrameListTest, GeneratorsAreOwnedOnceAndFreedOnce) {
  {
    ZVKQvKeyFrameList neverBuilt(1e-5, 1e-7);
    Key(neverBuilt, 0.0, {0, 0, 0});
    Key(neverBuilt, 1.0, {1, 0, 0}, Step(), Step());
    // The steps and their travel partners were replaced by generators of the list's own.
    EXPECT_EQ(g_liveGenerators, 4);
  }
  EXPECT_EQ(g_liveGenerators, 0);
  {
    ZVKQvKeyFrameList list(1e-5, 1e-7);
    Key(list, 0.0, {0, 0, 0});
    Key(list, 5.0, {0, 0, 0});  // coincident: two path generators go
    Key(list, 10.0, {3, 0, 0});
    list.Build();
    EXPECT_EQ(g_liveGenerators, 12 - 2);
    // Too late to take part: refused, and its generators do not outlive the call.
    EXPECT_FALSE(Key(list, 20.0, {5, 0, 0}));
    EXPECT_EQ(g_liveGenerators, 12 - 2);
    EXPECT_NEAR(list.Evaluate(30.0), 3.0, 1e-6);
  }
  EXPECT_EQ(g_liveGenerators, 0);
  {
    ZVKQvKeyFrameList still(1e-5, 1e-7);  // static: the travel generators go at Build
    Key(still, 2.0, {0, 0, 0});
    Key(still, 2.0, {1, 0, 0});
    EXPECT_EQ(still.Evaluate(2.0), 0.0);
    EXPECT_EQ(g_liveGenerators, 4);
  }
}

TEST_F(KeyFrameListTest, OneGeneratorForTwoSidesIsRefused) {
  ZVKQvKeyFrameList list(1e-5, 1e-7);
  IZVKQvHermiteTangentGenerator* shared = Linear();
  EXPECT_FALSE(list.AddKey(0.0, 0, 0, 0, shared, Linear(), shared, Linear(), 0, 0, false));
  EXPECT_EQ(g_liveGenerators, 0);
  EXPECT_TRUE(Key(list, 0.0, {0, 0, 0}));
  EXPECT_EQ(list.Evaluate(0.0), 0.0);
}

}  // namespace

TEST_F(KeyFrameListTest, AClearedListIsFilledAgainAsANewOne) {
  // Fillings one after the other into one list, each compared with a new list
  // filled alike: curved with a step, static, moving again, and one left
  // unbuilt before the next Clear.
  using Keys = std::vector<std::pair<double, XG_3dPoint>>;
  const struct {
    const char* name;
    Keys keys;
    int stepAt;  // the key whose incoming path side is a step; -1 for none
  } fillings[] = {
      {"curved", {{0, {0, 0, 0}}, {10, {10, 5, 0}}, {20, {0, 10, 2}}, {35, {-4, 3, 1}}}, 2},
      {"one key", {{4, {1, 2, 3}}}, -1},
      {"keys at one time", {{7, {1, 0, 0}}, {7, {2, 0, 0}}}, -1},
      {"straight", {{-5, {0, 0, 0}}, {5, {0, 0, 8}}}, -1},
      {"curved again", {{0, {0, 0, 0}}, {10, {10, 5, 0}}, {20, {0, 10, 2}}, {35, {-4, 3, 1}}}, 2},
  };
  const auto fill = [](ZVKQvKeyFrameList& list, const Keys& keys, int stepAt) {
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
      const XG_3dPoint& p = keys[i].second;
      IZVKQvHermiteTangentGenerator* pathIn =
          i == stepAt
              ? static_cast<IZVKQvHermiteTangentGenerator*>(new CZVKQvDiscontinuityGenerator)
              : new CZVKQvCardinalSplineHermiteTangentGenerator(0.0);
      ASSERT_TRUE(list.AddKey(
          keys[i].first, p.x, p.y, p.z, new CZVKQvCardinalSplineHermiteTangentGenerator(0.0),
          new CZVKQvCardinalSplineHermiteTangentGenerator(0.0), pathIn,
          new CZVKQvCardinalSplineHermiteTangentGenerator(0.0), 0.0, 0.0, true));
    }
  };
  ZVKQvKeyFrameList reused(1e-5, 1e-7);
  for (const auto& f : fillings) {
    SCOPED_TRACE(f.name);
    reused.Clear();
    EXPECT_EQ(reused.Path(), nullptr);
    EXPECT_EQ(reused.TravelCurve(), nullptr);
    fill(reused, f.keys, f.stepAt);
    ZVKQvKeyFrameList fresh(1e-5, 1e-7);
    fill(fresh, f.keys, f.stepAt);
    for (double time : {-20.0, -5.0, 0.0, 3.3, 7.0, 10.0, 15.5, 19.99, 20.0, 35.0, 50.0}) {
      EXPECT_EQ(fresh.Evaluate(time), reused.Evaluate(time)) << time;
      const XG_3dPoint a = fresh.Evaluate3dPoint(time), b = reused.Evaluate3dPoint(time);
      EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << time;
    }
    EXPECT_EQ(fresh.IsStatic(), reused.IsStatic());
    EXPECT_EQ(fresh.TotalLength(), reused.TotalLength());
    EXPECT_EQ(fresh.StartTime(), reused.StartTime());
    EXPECT_EQ(fresh.EndTime(), reused.EndTime());
    EXPECT_EQ(fresh.TravelCurve() == nullptr, reused.TravelCurve() == nullptr);
    ASSERT_NE(reused.Path(), nullptr);
    EXPECT_EQ(fresh.Path()->DataCRC(), reused.Path()->DataCRC());
    if (fresh.TravelCurve() != nullptr) {
      EXPECT_EQ(fresh.TravelCurve()->DataCRC(), reused.TravelCurve()->DataCRC());
    }
  }
  // Keys added and never built give their generators back at the Clear.
  reused.Clear();
  ASSERT_TRUE(reused.AddKey(1.0, 0, 0, 0, Linear(), Linear(), Linear(), Linear(), 0, 0, false));
  EXPECT_EQ(g_liveGenerators, 4);
  reused.Clear();
  EXPECT_EQ(g_liveGenerators, 0);
  EXPECT_FALSE(reused.IsBuilt());
}
