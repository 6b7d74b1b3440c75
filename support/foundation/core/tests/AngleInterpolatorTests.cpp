// The angle curve: keys unwrapped to take the shorter way round, answers
// wrapped into [0, period), and the period in the checksum.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CZVKQvAngleInterpolator.h"
#include "ZVKQvHermiteTangentGenerators.h"

namespace {

struct AngleKey {
  double x;
  double y;
};

// Within 1e-6 of the expected angle, either side of the wrap: a curve through
// 360 may answer just below it or 0.
::testing::AssertionResult SameAngle(double expected, double actual) {
  const double apart = std::fmod(std::fabs(expected - actual), 360.0);
  if (std::fmin(apart, 360.0 - apart) < 1e-6) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not the angle " << expected;
}

// Linear keys, so that the curve between two keys is a straight line.
void AddKeys(CZVKQvAngleInterpolator& curve, const std::vector<AngleKey>& keys) {
  for (const AngleKey& key : keys) {
    ASSERT_GE(curve.AddPoint(key.x, key.y, new CZVKQvLinearHermiteTangentGenerator,
                             new CZVKQvLinearHermiteTangentGenerator, 0.0, 0.0, false, 0.1),
              0);
  }
}

TEST(AngleInterpolatorTest, TakesTheShorterWayAndWrapsTheAnswer) {
  const struct {
    const char* name;
    std::vector<AngleKey> keys;
    double x;
    double expected;
  } cases[] = {
      {"350 to 10 passes 0, not 180", {{0, 350}, {10, 10}}, 5, 0},
      {"350 to 10, before the middle", {{0, 350}, {10, 10}}, 2.5, 355},
      {"350 to 10, after the middle", {{0, 350}, {10, 10}}, 7.5, 5},
      {"10 to 350 backwards over 0", {{0, 10}, {10, 350}}, 2.5, 5},
      {"three keys keep unwrapping", {{0, 350}, {10, 10}, {20, 30}}, 15, 20},
      {"keys given out of order", {{10, 10}, {0, 350}}, 7.5, 5},
      {"a key beyond one turn is wrapped", {{0, 370}, {10, 30}}, 0, 10},
      {"a negative key is wrapped", {{0, -10}, {10, 10}}, 2.5, 355},
      {"beyond the last key: its value, wrapped", {{0, 350}, {10, 10}}, 20, 10},
      {"before the first key: its value", {{0, 350}, {10, 10}}, -5, 350},
      // The wrap's range is half-open, so a key half a turn away goes down.
      {"half a turn apart", {{0, 0}, {10, 180}}, 5, 270},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CZVKQvAngleInterpolator curve(360.0, -10.0, 30.0);
    AddKeys(curve, c.keys);
    const double y = curve.Evaluate(c.x);
    EXPECT_TRUE(SameAngle(c.expected, y));
    EXPECT_GE(y, 0.0);
    EXPECT_LT(y, 360.0);
  }
}

TEST(AngleInterpolatorTest, StoredKeysKeepTheirUnwrappedValuesAndPointsAreWrapped) {
  CZVKQvAngleInterpolator curve(360.0, 0.0, 10.0);
  const int first = curve.AddPoint(0, 350, new CZVKQvLinearHermiteTangentGenerator,
                                   new CZVKQvLinearHermiteTangentGenerator, 0, 0, false, 0.1);
  const int second = curve.AddPoint(10, 10, new CZVKQvLinearHermiteTangentGenerator,
                                    new CZVKQvLinearHermiteTangentGenerator, 0, 0, false, 0.1);
  curve.Evaluate(5.0);  // builds the curve
  EXPECT_DOUBLE_EQ(350.0, curve.PointPosition(first).y);
  EXPECT_DOUBLE_EQ(370.0, curve.PointPosition(second).y);

  // The curve runs from 350 up to 370; its points come back within a turn.
  EXPECT_TRUE(SameAngle(355.0, curve.PointAt(0.25).y));
  EXPECT_TRUE(SameAngle(5.0, curve.PointAt(0.75).y));
  EXPECT_TRUE(SameAngle(5.0, curve.PointAtLength(curve.LengthAt(0.75)).y));
  for (double u = 0.0; u <= 1.0; u += 0.125) {
    const double y = curve.PointAt(u).y;
    EXPECT_GE(y, 0.0) << u;
    EXPECT_LT(y, 360.0) << u;
  }
}

TEST(AngleInterpolatorTest, ChecksumFollowsThePeriod) {
  auto crc = [](double period) {
    CZVKQvAngleInterpolator curve(period, 0.0, 10.0);
    AddKeys(curve, {{0, 1}, {10, 2}});
    return curve.DataCRC();
  };
  EXPECT_EQ(crc(360.0), crc(360.0));
  EXPECT_NE(crc(360.0), crc(6.283185307179586));

  CZVKQv2dHermiteInterpolator plain(0.0, 10.0, CZVKQv2dHermiteInterpolator::kUnboundedMin,
                                    CZVKQv2dHermiteInterpolator::kUnboundedMax);
  plain.AddPoint(0, 1, new CZVKQvLinearHermiteTangentGenerator,
                 new CZVKQvLinearHermiteTangentGenerator, 0, 0, false, 0.1);
  plain.AddPoint(10, 2, new CZVKQvLinearHermiteTangentGenerator,
                 new CZVKQvLinearHermiteTangentGenerator, 0, 0, false, 0.1);
  EXPECT_NE(plain.DataCRC(), crc(360.0));
}

}  // namespace
