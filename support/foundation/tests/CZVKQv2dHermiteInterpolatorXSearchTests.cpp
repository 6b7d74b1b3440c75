// The search for t with x(t) = x on curved segments: the safeguarded Newton
// search against the halving search it replaced, which stays available as
// BisectedSegmentParameterAt.

#include "CZVKQv2dHermiteInterpolator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using ZVKQvHermite::CubicSlope;
using ZVKQvHermite::CubicValue;
using ZVKQvHermite::CubicValueByPowers;

constexpr double kLow = CZVKQv2dHermiteInterpolator::kUnboundedMin;
constexpr double kHigh = CZVKQv2dHermiteInterpolator::kUnboundedMax;

// Two answers for the same x agree when their x lie within the halving
// search's own tolerance of each other.
constexpr double kXTolerance = ZVKQvHermite::kHalvingXTolerance;
// Room for the rounding of a cubic evaluated at ticks near 1e4, in units of
// the size of its coefficients.
constexpr double kRounding = 1e-12;

// The largest |y'(t)| between two parameters: at either end or at the
// parabola's vertex between them.
double LargestSlope(const double* cy, double t0, double t1) {
  const double lo = std::min(t0, t1), hi = std::max(t0, t1);
  double largest = std::max(std::fabs(CubicSlope(cy, lo)), std::fabs(CubicSlope(cy, hi)));
  if (cy[0] != 0.0) {
    const double vertex = -cy[1] / (3.0 * cy[0]);
    if (vertex > lo && vertex < hi) largest = std::max(largest, std::fabs(CubicSlope(cy, vertex)));
  }
  return largest;
}

// The x at which the searches are compared on a segment from xa to xb: the
// ends, a hair inside them, a little outside (clamped), and random ones.
std::vector<double> AwkwardXs(double xa, double xb, std::mt19937& random, int randomCount) {
  std::vector<double> xs = {xa,
                            xb,
                            std::nextafter(xa, xb),
                            std::nextafter(xb, xa),
                            xa + 1e-9,
                            xb - 1e-9,
                            xa + 1e-5 * (xb - xa),
                            xb - 1e-5 * (xb - xa),
                            xa - 1.0,
                            xb + 1.0,
                            (xa + xb) / 2.0};
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < randomCount; ++i) xs.push_back(xa + (xb - xa) * unit(random));
  return xs;
}

struct Tally {
  int newton = 0;   // x(t) rising: the Newton search answered
  int halving = 0;  // the halving search answered
};

// Compares the search for t on one segment with the halving search at the
// awkward x: t in [0, 1]; x(t) within the halving search's tolerance of x at
// its answer; y within what that distance in t can change it. Where the
// Newton search is not sure of itself the answer is the halving search's.
void ExpectSearchesAgree(const double* cx, const double* cy, std::mt19937& random,
                         int randomCount, Tally& tally) {
  const double xa = CubicValue(cx, 0.0), xb = CubicValue(cx, 1.0);
  const bool newton = ZVKQvHermite::XInverse::Of(cx).newton;
  const bool straight = cx[0] == 0.0 && cx[1] == 0.0;
  if (!straight) ++(newton ? tally.newton : tally.halving);
  for (double x : AwkwardXs(xa, xb, random, randomCount)) {
    const double t = CZVKQv2dHermiteInterpolator::SegmentParameterAt(cx, x);
    const double reference = CZVKQv2dHermiteInterpolator::BisectedSegmentParameterAt(cx, x);
    const double scale = std::max({1.0, std::fabs(xa), std::fabs(xb)});
    const double ySize = std::fabs(cy[0]) + std::fabs(cy[1]) + std::fabs(cy[2]) + std::fabs(cy[3]);
    if (!straight && !newton) {
      ASSERT_EQ(t, reference) << "x " << x;
      continue;
    }
    ASSERT_GE(t, 0.0) << "x " << x;
    ASSERT_LE(t, 1.0) << "x " << x;
    EXPECT_LE(std::fabs(CubicValue(cx, t) - CubicValue(cx, reference)),
              kXTolerance + kRounding * scale)
        << "x " << x << " t " << t << " halving's t " << reference;
    const double y = CubicValue(cy, t), expected = CubicValue(cy, reference);
    EXPECT_LE(std::fabs(y - expected),
              LargestSlope(cy, t, reference) * std::fabs(t - reference) + kRounding * ySize)
        << "x " << x << " t " << t << " halving's t " << reference;
  }
}

IZVKQvHermiteTangentGenerator* KochanekBartels(double tension, double bias, double continuity) {
  return new CZVKQvKochanekBartelsSplineHermiteTangentGenerator(tension, bias, continuity);
}

// Tension, bias and continuity at their ends, near them, at 0 and between.
double RandomSetting(std::mt19937& random) {
  static const double kExtremes[] = {-1.0, -0.999, 0.0, 0.999, 1.0};
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  return random() % 3 == 0 ? kExtremes[random() % 5] : unit(random);
}

// Keys as the tweening makes them: Kochanek-Bartels with settings anywhere in
// [-1, 1], on keys spaced evenly, unevenly or wildly unevenly (a thousandth
// of a tick beside a thousand), now and then custom tangents of extreme or
// zero size, near-vertical or flat values, eases and plateaus.
std::unique_ptr<CZVKQv2dHermiteInterpolator> RandomCurve(std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int keys = 2 + static_cast<int>(random() % 10);
  const int spacing = static_cast<int>(random() % 3);
  std::vector<double> xs;
  double x = std::floor(-1000.0 + 2000.0 * unit(random));
  for (int i = 0; i < keys; ++i) {
    xs.push_back(x);
    if (spacing == 0) x += 10.0;
    if (spacing == 1) x += 1.0 + std::floor(30.0 * unit(random));
    if (spacing == 2) x += std::pow(10.0, -3.0 + 6.0 * unit(random));
  }
  auto curve = std::make_unique<CZVKQv2dHermiteInterpolator>(xs.front(), xs.back(), kLow, kHigh);
  const bool steep = random() % 4 == 0;
  for (double keyX : xs) {
    const double y = steep ? 1e6 * unit(random) : 100.0 * unit(random);
    IZVKQvHermiteTangentGenerator* in;
    IZVKQvHermiteTangentGenerator* out;
    if (random() % 6 == 0) {
      // Tangents of extreme or no x (the curve raises 0 to 1e-6), steep or flat y.
      static const double kTangentXs[] = {0.0, 1e-6, 1e-3, 1.0, 1e3, 1e6};
      static const double kTangentYs[] = {0.0, 1.0, -50.0, 1e6};
      in = new CZVKQvCustomHermiteTangentGenerator(
          {kTangentXs[random() % 6], kTangentYs[random() % 4], 0.0},
          {kTangentXs[random() % 6], kTangentYs[random() % 4], 0.0});
      out = new CZVKQvCustomHermiteTangentGenerator(
          {kTangentXs[random() % 6], kTangentYs[random() % 4], 0.0},
          {kTangentXs[random() % 6], kTangentYs[random() % 4], 0.0});
    } else {
      const double tension = RandomSetting(random), bias = RandomSetting(random),
                   continuity = RandomSetting(random);
      in = KochanekBartels(tension, bias, continuity);
      out = random() % 4 == 0 ? KochanekBartels(RandomSetting(random), RandomSetting(random),
                                                RandomSetting(random))
                              : KochanekBartels(tension, bias, continuity);
    }
    const bool eased = random() % 5 == 0;
    curve->AddPoint(keyX, y, in, out, eased ? unit(random) : 0.0, eased ? unit(random) : 0.0,
                    random() % 8 == 0, 1e-10);
  }
  return curve;
}

// Over thousands of random curves, every segment's search for t answers
// within the halving search's tolerance of the halving search, at the
// segment's ends, a hair inside them and at random x; and the curve's value
// strictly inside a segment is that segment's y at the search's t.
TEST(CZVKQv2dHermiteInterpolatorXSearch, AgreesWithTheHalvingSearchOnRandomCurves) {
  std::mt19937 random(20261216);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Tally tally;
  for (int c = 0; c < 3000; ++c) {
    SCOPED_TRACE("curve " + std::to_string(c));
    const auto curve = RandomCurve(random);
    curve->Evaluate(0.0);  // built
    for (int index = 0; index < curve->SegmentCount(); ++index) {
      SCOPED_TRACE("segment " + std::to_string(index));
      const CZVKQv2dHermiteCurveSegment& segment = curve->Segment(index);
      ExpectSearchesAgree(segment.m_cubic[0], segment.m_cubic[1], random, 6, tally);
      if (HasFatalFailure()) return;
      const double xa = CubicValue(segment.m_cubic[0], 0.0);
      const double xb = CubicValue(segment.m_cubic[0], 1.0);
      const double x = xa + (xb - xa) * (0.01 + 0.98 * unit(random));
      if (x > xa && x < xb) {
        const double t = CZVKQv2dHermiteInterpolator::SegmentParameterAt(segment.m_cubic[0], x);
        EXPECT_EQ(curve->Evaluate(x), CubicValueByPowers(segment.m_cubic[1], t)) << "x " << x;
      }
    }
  }
  // The Newton search answered nearly everywhere; the rest were segments
  // whose x(t) rounding keeps from rising strictly.
  EXPECT_GT(tally.newton, 10000);
}

// Segments chosen for trouble, each x(t) built as the curve builds it, plus
// cubics that no curve builds: x(t) falling back, level, or at ticks so large
// that the Newton search's tolerance is below their rounding. Where x(t) rises
// the Newton search answers; elsewhere the halving search does, exactly.
TEST(CZVKQv2dHermiteInterpolatorXSearch, AgreesWithTheHalvingSearchOnAwkwardSegments) {
  struct Row {
    const char* name;
    double x0, x1;    // the keys' x
    double m0, m1;    // the tangents' x (as the curve gets them, before its fixes)
    bool raw;         // the cubic as given, without the curve's fixes
    bool newton;      // the Newton search answers
  } const rows[] = {
      {"tension 0.3, keys 10 apart", 0.0, 10.0, 7.14, 6.86, false, true},
      {"tension 1: tangents raised to 1e-6", 0.0, 10.0, 0.0, 0.0, false, true},
      {"tension -1: tangents scaled back to monotone", 0.0, 10.0, 20.0, 20.0, false, true},
      {"bias 1", 0.0, 10.0, 10.0, 0.0, false, true},
      {"continuity -1", 0.0, 10.0, 0.0, 10.0, false, true},
      {"uneven: 1 tick after 1000", 0.0, 1.0, 500.5, 0.5, false, true},
      {"uneven: 1000 ticks after 1", 0.0, 1000.0, 0.5, 500.5, false, true},
      {"a thousandth of a tick", 5.0, 5.001, 0.0007, 0.0013, false, true},
      {"extreme tangents", -3.0, 7.0, 1e6, 1e-6, false, true},
      {"ticks near 1e7", 1e7, 1e7 + 30.0, 3.0, 40.0, false, true},
      {"ticks near 1e9: halving", 1e9, 1e9 + 30.0, 3.0, 40.0, false, false},
      {"x(t) turns back: halving", 0.0, 10.0, 40.0, 40.0, true, false},
      {"x(t) level at one point: halving", 0.0, 1.0, 0.0, 3.0, true, false},
      {"x(t) falls: halving", 10.0, 0.0, -5.0, -5.0, true, false},
  };
  std::mt19937 random(31);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    double cx[4];
    if (row.raw) {
      cx[0] = 2.0 * (row.x0 - row.x1) + row.m0 + row.m1;
      cx[1] = 3.0 * (row.x1 - row.x0) - 2.0 * row.m0 - row.m1;
      cx[2] = row.m0;
      cx[3] = row.x0;
    } else {
      CZVKQv2dHermiteInterpolator curve(row.x0, row.x1, kLow, kHigh);
      curve.AddPoint(row.x0, 0.0, new CZVKQvCustomHermiteTangentGenerator({}, {row.m0, 0.0, 0.0}),
                     new CZVKQvCustomHermiteTangentGenerator({}, {row.m0, 0.0, 0.0}), 0.0, 0.0,
                     false, 0.1);
      curve.AddPoint(row.x1, 0.0, new CZVKQvCustomHermiteTangentGenerator({row.m1, 0.0, 0.0}, {}),
                     new CZVKQvCustomHermiteTangentGenerator({row.m1, 0.0, 0.0}, {}), 0.0, 0.0,
                     false, 0.1);
      ASSERT_EQ(curve.SegmentCount(), 1);
      std::copy(curve.Segment(0).m_cubic[0], curve.Segment(0).m_cubic[0] + 4, cx);
    }
    ASSERT_EQ(ZVKQvHermite::XInverse::Of(cx).newton, row.newton);
    // A value that swings hard, and a level one.
    const double steep[4] = {-2e6, 3e6, 0.0, 5.0}, level[4] = {0.0, 0.0, 0.0, 5.0};
    Tally tally;
    ExpectSearchesAgree(cx, steep, random, 200, tally);
    ExpectSearchesAgree(cx, level, random, 0, tally);
  }
}

// Plain Kochanek-Bartels keys 14, 6 and 10 ticks apart: on the 6-tick
// segment (x(t) = 6 t^3 - 10 t^2 + 10 t + 14) one Newton step from the guess
// is not sure of itself at about half of the x, and the search goes on from
// that step. The answers keep to the halving search's, rise with x, and are
// what the curve answers.
TEST(CZVKQv2dHermiteInterpolatorXSearch, UnevenKeysThatNeedMoreThanOneStep) {
  CZVKQv2dHermiteInterpolator curve(0.0, 30.0, kLow, kHigh);
  const double xs[] = {0.0, 14.0, 20.0, 30.0}, ys[] = {0.0, 40.0, -10.0, 25.0};
  for (int i = 0; i < 4; ++i) {
    curve.AddPoint(xs[i], ys[i], KochanekBartels(0.0, 0.0, 0.0), KochanekBartels(0.0, 0.0, 0.0),
                   0.0, 0.0, false, 0.1);
  }
  ASSERT_EQ(curve.SegmentCount(), 3);
  const double* cx = curve.Segment(1).m_cubic[0];
  const double* cy = curve.Segment(1).m_cubic[1];
  ASSERT_EQ(cx[0], 6.0);
  ASSERT_EQ(cx[1], -10.0);
  std::mt19937 random(14);
  Tally tally;
  ExpectSearchesAgree(cx, cy, random, 4000, tally);
  EXPECT_EQ(tally.newton, 1);
  double previous = -1.0;
  for (double x = 14.0; x <= 20.0; x += 1e-3) {
    const double t = CZVKQv2dHermiteInterpolator::SegmentParameterAt(cx, x);
    ASSERT_GE(t, previous) << x;
    previous = t;
    // The Newton search's own promise, a hundredth of the halving search's.
    ASSERT_LE(std::fabs(CubicValue(cx, t) - x), ZVKQvHermite::kNewtonXTolerance + kRounding * 20.0)
        << x;
    if (x > 14.0 && x < 20.0) {
      ASSERT_EQ(curve.Evaluate(x), CubicValueByPowers(cy, t)) << x;
    }
  }
}

// Where x(t) rises the answers rise with x: at x further apart than twice the
// Newton search's tolerance no later x gets an earlier t, so a value that
// rises along t rises along x too.
TEST(CZVKQv2dHermiteInterpolatorXSearch, RisingXGivesRisingT) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double step = 4.0 * ZVKQvHermite::kNewtonXTolerance;
  int swept = 0;
  for (int c = 0; c < 40; ++c) {
    SCOPED_TRACE("curve " + std::to_string(c));
    const auto curve = RandomCurve(random);
    curve->Evaluate(0.0);  // built
    for (int index = 0; index < curve->SegmentCount(); ++index) {
      const double* cx = curve->Segment(index).m_cubic[0];
      if (!ZVKQvHermite::XInverse::Of(cx).newton) continue;
      const double xa = CubicValue(cx, 0.0), xb = CubicValue(cx, 1.0);
      // Every x near both ends, and a stretch at a random place between.
      const double middle = xa + (xb - xa) * unit(random);
      for (double from : {xa, middle, xb - 2000.0 * step}) {
        double previous = -1.0;
        for (int i = 0; i < 2000; ++i) {
          const double x = from + i * step;
          if (x < xa || x > xb) continue;
          const double t = CZVKQv2dHermiteInterpolator::SegmentParameterAt(cx, x);
          ASSERT_GE(t, previous) << "segment " << index << " x " << x;
          previous = t;
          ++swept;
        }
      }
    }
  }
  EXPECT_GT(swept, 100000);
}

// Keys that rise, with flat tangents in value (tension 1) and bias and
// continuity set, unevenly spaced: every segment's value rises with t, so the
// curve's values rise with the tick all along.
TEST(CZVKQv2dHermiteInterpolatorXSearch, RisingKeysWithFlatTangentsTweenRising) {
  CZVKQv2dHermiteInterpolator curve(0.0, 100.0, kLow, kHigh);
  const double xs[] = {0.0, 3.0, 4.5, 20.0, 21.0, 60.0, 100.0};
  double y = 0.0;
  for (double x : xs) {
    curve.AddPoint(x, y, KochanekBartels(1.0, 0.5, -0.4), KochanekBartels(1.0, -0.7, 0.8), 0.0,
                   0.0, false, 0.1);
    y += 1.0 + x;
  }
  double previous = curve.Evaluate(0.0);
  for (double x = 0.0; x <= 100.0; x += 1e-4) {
    const double value = curve.Evaluate(x);
    ASSERT_GE(value, previous) << x;
    previous = value;
  }
}

// A curve asked at x after x remembers the segment it found last and looks
// there and in the next one first: walked forwards, backwards, in random
// order, onto the keys themselves, onto their neighbouring doubles and past
// the ends, it answers to the bit what the same curve answers when asked
// only that once.
TEST(CZVKQv2dHermiteInterpolatorXSearch, ValuesWalkedInAnyOrderAreThoseOfAFreshCurve) {
  std::mt19937 random(541216);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int checks = 0;
  for (int c = 0; c < 300; ++c) {
    SCOPED_TRACE("curve " + std::to_string(c));
    const std::mt19937 state = random;
    const auto walked = RandomCurve(random);
    walked->Evaluate(0.0);  // built
    std::vector<double> keyXs;
    for (int index = 0; index < walked->SegmentCount(); ++index) {
      keyXs.push_back(CubicValue(walked->Segment(index).m_cubic[0], 0.0));
      keyXs.push_back(CubicValue(walked->Segment(index).m_cubic[0], 1.0));
    }
    if (keyXs.empty()) continue;
    const double first = keyXs.front(), last = keyXs.back();
    std::vector<double> xs;
    for (double key : keyXs) {
      xs.push_back(key);
      xs.push_back(std::nextafter(key, kLow));
      xs.push_back(std::nextafter(key, kHigh));
    }
    // Steps of a tenth, a half and about one segment.
    const double span = last - first;
    const double segment = span / static_cast<double>(walked->SegmentCount());
    for (double step : {segment / 10.0, segment / 2.0, segment * 0.93}) {
      for (double x = first - step; x <= last + step; x += step) xs.push_back(x);
    }
    for (int i = 0; i < 20; ++i) xs.push_back(first - 1.0 + (span + 2.0) * unit(random));
    std::vector<double> sorted = xs;
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> order = sorted;
    order.insert(order.end(), sorted.rbegin(), sorted.rend());
    order.insert(order.end(), xs.begin(), xs.end());
    std::shuffle(xs.begin(), xs.end(), random);
    order.insert(order.end(), xs.begin(), xs.end());
    order.push_back(std::numeric_limits<double>::quiet_NaN());
    order.push_back(first + segment / 3.0);
    for (double x : order) {
      std::mt19937 again = state;
      const auto fresh = RandomCurve(again);
      const double expected = fresh->Evaluate(x);
      const double walkedValue = walked->Evaluate(x);
      const double valueAt = walked->ValueAt(x);
      EXPECT_TRUE(std::memcmp(&expected, &walkedValue, sizeof expected) == 0)
          << "x " << x << ": " << walkedValue << " walked, " << expected << " fresh";
      EXPECT_TRUE(std::memcmp(&expected, &valueAt, sizeof expected) == 0) << "ValueAt at x " << x;
      ++checks;
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(checks, 30000);
}

}  // namespace
