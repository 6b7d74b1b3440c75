#include "CZVKQv2dHermiteInterpolator.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double kLow = CZVKQv2dHermiteInterpolator::kUnboundedMin;
constexpr double kHigh = CZVKQv2dHermiteInterpolator::kUnboundedMax;

IZVKQvHermiteTangentGenerator* Linear() { return new CZVKQvLinearHermiteTangentGenerator; }
IZVKQvHermiteTangentGenerator* Cardinal(double tension = 0.0) {
  return new CZVKQvCardinalSplineHermiteTangentGenerator(tension);
}
IZVKQvHermiteTangentGenerator* Step() { return new CZVKQvDiscontinuityGenerator; }
IZVKQvHermiteTangentGenerator* Custom(const XG_3dVector& in, const XG_3dVector& out) {
  return new CZVKQvCustomHermiteTangentGenerator(in, out);
}

// A curve over [xMin, xMax] with unbounded values, keys added with the given kind.
class FunctionCurve {
 public:
  FunctionCurve(double xMin, double xMax, double yMin = kLow, double yMax = kHigh)
      : curve(xMin, xMax, yMin, yMax) {}
  int Key(double x, double y, IZVKQvHermiteTangentGenerator* in, IZVKQvHermiteTangentGenerator* out,
          double easeIn = 0.0, double easeOut = 0.0, bool plateau = false, double threshold = 0.1) {
    return curve.AddPoint(x, y, in, out, easeIn, easeOut, plateau, threshold);
  }
  CZVKQv2dHermiteInterpolator curve;
};

TEST(CZVKQv2dHermiteInterpolator, PadsTheDomainAndHoldsTheEndValues) {
  FunctionCurve f(0.0, 30.0);
  f.Key(10.0, 1.0, Cardinal(), Cardinal());
  f.Key(20.0, 3.0, Cardinal(), Cardinal());
  EXPECT_EQ(f.curve.PointCount(), 2);

  EXPECT_EQ(f.curve.Evaluate(10.0), 1.0);
  EXPECT_EQ(f.curve.PointCount(), 4);
  EXPECT_EQ(f.curve.PointPosition(2), XG_3dPoint(0.0, 1.0, 0.0));
  EXPECT_EQ(f.curve.PointPosition(3), XG_3dPoint(30.0, 3.0, 0.0));
  for (double x : {-1e9, -5.0, 0.0}) EXPECT_EQ(f.curve.Evaluate(x), 1.0) << x;
  for (double x : {30.0, 31.0, 1e9}) EXPECT_EQ(f.curve.Evaluate(x), 3.0) << x;
  EXPECT_EQ(f.curve.Evaluate(20.0), 3.0);
}

TEST(CZVKQv2dHermiteInterpolator, EmptyCurveAnswersZeroAndStaysEmpty) {
  FunctionCurve f(0.0, 10.0);
  EXPECT_EQ(f.curve.Evaluate(5.0), 0.0);
  EXPECT_EQ(f.curve.PointCount(), 0);
  XG_SimpleArray<XG_3dPoint> points;
  EXPECT_EQ(f.curve.Sample(points, 0.01, 0.01), 0);
  EXPECT_EQ(points.Count(), 0);
}

TEST(CZVKQv2dHermiteInterpolator, PassesThroughEveryKeyExactly) {
  struct Case {
    const char* name;
    IZVKQvHermiteTangentGenerator* (*make)();
  } const kinds[] = {
      {"linear", [] { return Linear(); }},
      {"cardinal", [] { return Cardinal(0.0); }},
      {"Kochanek-Bartels",
       [] {
         return static_cast<IZVKQvHermiteTangentGenerator*>(
             new CZVKQvKochanekBartelsSplineHermiteTangentGenerator(-0.5, 0.3, 0.6));
       }},
      {"custom",
       [] {
         return Custom({3, 9, 0}, {2, -7, 0});
       }},
      {"step", [] { return Step(); }},
  };
  const double xs[] = {0.0, 3.0, 7.5, 8.0, 20.0, 21.25};
  const double ys[] = {2.0, -4.0, 10.0, 9.5, 0.125, 7.0};
  for (const Case& kind : kinds) {
    SCOPED_TRACE(kind.name);
    FunctionCurve f(0.0, 21.25);
    for (int i = 0; i < 6; ++i) f.Key(xs[i], ys[i], kind.make(), kind.make());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(f.curve.Evaluate(xs[i]), ys[i]) << xs[i];
  }
}

TEST(CZVKQv2dHermiteInterpolator, StepsJumpAfterOrAtTheKey) {
  // An outgoing step jumps to the next value just after its key.
  FunctionCurve after(0.0, 10.0);
  after.Key(0.0, 0.0, Linear(), Step());
  after.Key(10.0, 5.0, Linear(), Linear());
  EXPECT_EQ(after.curve.Evaluate(0.0), 0.0);
  for (double x : {0.001, 5.0, 9.999}) EXPECT_EQ(after.curve.Evaluate(x), 5.0) << x;

  // An incoming step on the next key holds the value until that key.
  FunctionCurve at(0.0, 10.0);
  at.Key(0.0, 0.0, Linear(), Linear());
  at.Key(10.0, 5.0, Step(), Linear());
  for (double x : {0.0, 5.0, 9.999}) EXPECT_EQ(at.curve.Evaluate(x), 0.0) << x;
  EXPECT_EQ(at.curve.Evaluate(10.0), 5.0);
}

TEST(CZVKQv2dHermiteInterpolator, PlateauFlattensBetweenLevelKeys) {
  FunctionCurve f(0.0, 30.0);
  f.Key(0.0, 0.0, Cardinal(), Cardinal());
  f.Key(10.0, 2.0, Cardinal(), Cardinal(), 0.0, 0.0, true);
  f.Key(20.0, 2.0 + 1e-3, Cardinal(), Cardinal(), 0.0, 0.0, true, 0.01);
  f.Key(30.0, 0.0, Cardinal(), Cardinal());
  for (double x = 10.0; x <= 20.0; x += 0.5) {
    EXPECT_GE(f.curve.Evaluate(x), 2.0) << x;
    EXPECT_LE(f.curve.Evaluate(x), 2.0 + 1e-3) << x;
  }
  EXPECT_EQ(f.curve.PointOutgoingTangent(1).y, 0.0);
  EXPECT_EQ(f.curve.PointIncomingTangent(2).y, 0.0);
  // Without the flag the Catmull-Rom tangents overshoot the level stretch.
  FunctionCurve free(0.0, 30.0);
  free.Key(0.0, 0.0, Cardinal(), Cardinal());
  free.Key(10.0, 2.0, Cardinal(), Cardinal());
  free.Key(20.0, 2.0 + 1e-3, Cardinal(), Cardinal());
  free.Key(30.0, 0.0, Cardinal(), Cardinal());
  EXPECT_GT(free.curve.Evaluate(15.0), 2.0 + 1e-3);
}

TEST(CZVKQv2dHermiteInterpolator, EaseScalesOnlyTheValueSlope) {
  struct Case {
    double ease;
    double factor;
  } const cases[] = {{0.0, 1.0}, {0.5, 0.5}, {1.0, 0.0}};
  for (const Case& c : cases) {
    FunctionCurve f(0.0, 20.0);
    f.Key(0.0, 0.0, Linear(), Linear());
    const int middle = f.Key(10.0, 10.0, Linear(), Linear(), c.ease, c.ease);
    f.Key(20.0, 30.0, Linear(), Linear());
    EXPECT_EQ(f.curve.PointIncomingTangent(middle), XG_3dVector(10.0, 10.0 * c.factor, 0.0));
    EXPECT_EQ(f.curve.PointOutgoingTangent(middle), XG_3dVector(10.0, 20.0 * c.factor, 0.0));
  }
}

TEST(CZVKQv2dHermiteInterpolator, LinearKeysGiveTheStraightLine) {
  FunctionCurve f(0.0, 10.0);
  f.Key(0.0, 0.0, Linear(), Linear());
  f.Key(10.0, 10.0, Linear(), Linear());
  for (double x = -1.0; x <= 11.0; x += 0.37) {
    EXPECT_NEAR(f.curve.Evaluate(x), std::clamp(x, 0.0, 10.0), 1e-12) << x;
  }
}

// x(t) of the segments, sampled finely, must never run backwards.
void ExpectMonotoneX(CZVKQv2dHermiteInterpolator& curve) {
  const int segments = curve.PointCount() - 1;
  double previous = -std::numeric_limits<double>::infinity();
  for (int i = 0; i <= segments * 1000; ++i) {
    const double x = curve.PointAt(i / 1000.0).x;
    ASSERT_GE(x, previous) << "u = " << i / 1000.0;
    previous = x;
  }
}

TEST(CZVKQv2dHermiteInterpolator, TimeNeverRunsBackwards) {
  struct Case {
    const char* name;
    XG_3dVector in, out;  // tangents of the middle key
    double x0, x1, x2;
  } const cases[] = {
      {"long tangents", {60, 5, 0}, {60, -5, 0}, 0, 10, 20},
      {"backward tangents", {-5, 1, 0}, {-5, 1, 0}, 0, 10, 20},
      {"zero x tangents", {0, 3, 0}, {0, 3, 0}, 0, 1, 2},
      {"uneven spacing", {100, 0, 0}, {0.5, 0, 0}, 0, 0.5, 100},
      // 2 (p0 - p1) + a + b is zero: the root has no denominator.
      {"root without denominator", {10, 0, 0}, {10, 0, 0}, 0, 10, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FunctionCurve f(c.x0, c.x2);
    f.Key(c.x0, 0.0, Linear(), Linear());
    f.Key(c.x1, 1.0, Custom(c.in, c.in), Custom(c.out, c.out));
    f.Key(c.x2, 2.0, Linear(), Linear());
    ExpectMonotoneX(f.curve);
    for (double x = c.x0; x <= c.x2; x += (c.x2 - c.x0) / 97.0) {
      EXPECT_TRUE(std::isfinite(f.curve.Evaluate(x))) << x;
    }
    EXPECT_EQ(f.curve.Evaluate(c.x1), 1.0);
  }
}

// The fix shrinks the tangents only just below the largest factor that keeps
// x(t) monotone (here 0.5), and shrinks them whole, the value's slope with them.
TEST(CZVKQv2dHermiteInterpolator, MonotoneFixShrinksWholeTangentsJustEnough) {
  FunctionCurve f(0.0, 10.0);
  f.Key(0.0, 0.0, Linear(), Custom({}, {60, 6, 0}));
  f.Key(10.0, 1.0, Custom({60, 6, 0}, {}), Linear());
  const double h = 1e-6, factor = 0.99 * 0.5;
  // For equal end tangents a, x'(1/2) = 1.5 (x1 - x0) - 0.5 a.
  const double slopeX = (f.curve.PointAt(0.5 + h).x - f.curve.PointAt(0.5 - h).x) / (2.0 * h);
  EXPECT_NEAR(slopeX, 15.0 - 0.5 * 60.0 * factor, 1e-4);
  const double slopeY = (f.curve.PointAt(h).y - f.curve.PointAt(0.0).y) / h;
  EXPECT_NEAR(slopeY, 6.0 * factor, 1e-4);
}

TEST(CZVKQv2dHermiteInterpolator, ValueBoundsHoldTheCurveInside) {
  auto build = [](double yMin, double yMax) {
    auto f = std::make_unique<FunctionCurve>(0.0, 30.0, yMin, yMax);
    // Steep tangents at the middle keys: over 1 after the first, under 0 before the second.
    f->Key(0.0, 0.0, Linear(), Linear());
    f->Key(10.0, 1.0, Custom({10, 8, 0}, {}), Custom({}, {10, 8, 0}));
    f->Key(20.0, 0.0, Custom({10, 8, 0}, {}), Custom({}, {10, 8, 0}));
    f->Key(30.0, 1.0, Linear(), Linear());
    return f;
  };
  auto free = build(kLow, kHigh);
  auto bounded = build(0.0, 1.0);
  auto below = build(0.0, kHigh);
  double freeLow = 0.0, freeHigh = 1.0;
  for (double x = 0.0; x <= 30.0; x += 0.05) {
    freeLow = std::min(freeLow, free->curve.Evaluate(x));
    freeHigh = std::max(freeHigh, free->curve.Evaluate(x));
    const double y = bounded->curve.Evaluate(x);
    EXPECT_GE(y, -1e-9) << x;
    EXPECT_LE(y, 1.0 + 1e-9) << x;
    EXPECT_GE(below->curve.Evaluate(x), -1e-9) << x;
  }
  EXPECT_LT(freeLow, -0.1);
  EXPECT_GT(freeHigh, 1.1);
}

// The cubic Hermite blend of one coordinate at t, written out here so that the
// curve is checked against the textbook form rather than its own code.
double Hermite(double p0, double p1, double m0, double m1, double t) {
  const double t2 = t * t, t3 = t2 * t;
  return (2.0 * t3 - 3.0 * t2 + 1.0) * p0 + (t3 - 2.0 * t2 + t) * m0 + (-2.0 * t3 + 3.0 * t2) * p1 +
         (t3 - t2) * m1;
}

// y at x of a curve, found from PointAt alone: the first sampled stretch of the
// curve parameter whose x range holds x, then bisection on the parameter.
double ValueByInvertingPointAt(CZVKQv2dHermiteInterpolator& curve, double x) {
  curve.PointAt(0.0);  // builds the curve, padding keys included
  constexpr int kSamplesPerSegment = 256;
  const int samples = curve.SegmentCount() * kSamplesPerSegment;
  double low = 0.0, high = 0.0;
  for (int i = 0; i < samples; ++i) {
    low = static_cast<double>(i) / kSamplesPerSegment;
    high = static_cast<double>(i + 1) / kSamplesPerSegment;
    if (curve.PointAt(low).x <= x && x <= curve.PointAt(high).x) break;
  }
  for (int round = 0; round < 100; ++round) {
    const double middle = (low + high) / 2.0;
    (curve.PointAt(middle).x < x ? low : high) = middle;
  }
  return curve.PointAt((low + high) / 2.0).y;
}

// Where keys are unevenly spaced or tangents are not as long as their segment,
// x(t) is curved: y at x needs t with x(t) = x, not t in proportion to x.
TEST(CZVKQv2dHermiteInterpolator, EvaluateInvertsCurvedTime) {
  struct Key {
    double x, y;
    IZVKQvHermiteTangentGenerator* (*in)();
    IZVKQvHermiteTangentGenerator* (*out)();
  };
  auto catmullRom = [] { return Cardinal(0.0); };
  auto kochanekBartels = []() -> IZVKQvHermiteTangentGenerator* {
    return new CZVKQvKochanekBartelsSplineHermiteTangentGenerator(0.2, 0.5, -0.3);
  };
  auto slowStart = [] { return Custom({}, {2, 10, 0}); };
  auto fastEnd = [] { return Custom({25, -5, 0}, {}); };
  struct Case {
    const char* name;
    double xMin, xMax;
    std::vector<Key> keys;
  } const cases[] = {
      {"uneven Catmull-Rom",
       0.0,
       11.0,
       {{0, 0, catmullRom, catmullRom},
        {1, 5, catmullRom, catmullRom},
        {10, -3, catmullRom, catmullRom},
        {11, 2, catmullRom, catmullRom}}},
      {"short and long custom tangents",
       0.0,
       10.0,
       {{0, 0, Linear, slowStart}, {10, 4, fastEnd, Linear}}},
      {"padded ends",
       0.0,
       40.0,
       {{10, 1, catmullRom, catmullRom},
        {20, 3, catmullRom, catmullRom},
        {30, -2, catmullRom, catmullRom}}},
      {"Kochanek-Bartels",
       0.0,
       9.0,
       {{0, 0, kochanekBartels, kochanekBartels},
        {2, 3, kochanekBartels, kochanekBartels},
        {3, -1, kochanekBartels, kochanekBartels},
        {9, 4, kochanekBartels, kochanekBartels}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FunctionCurve f(c.xMin, c.xMax);
    for (const Key& key : c.keys) f.Key(key.x, key.y, key.in(), key.out());
    double proportionalError = 0.0;
    for (double x = c.xMin + 0.0731; x < c.xMax; x += (c.xMax - c.xMin) / 53.0) {
      const double expected = ValueByInvertingPointAt(f.curve, x);
      // The search narrows x to 1e-4 and steps linearly in t from there, which
      // leaves a few millionths where x(t) nearly stalls.
      EXPECT_NEAR(f.curve.Evaluate(x), expected, 1e-5) << x;
      // What t in proportion to x within the segment would give instead.
      int segment = 0;
      while (segment + 1 < f.curve.SegmentCount() && f.curve.PointAt(segment + 1).x <= x) {
        ++segment;
      }
      const double xa = f.curve.PointAt(segment).x, xb = f.curve.PointAt(segment + 1).x;
      const double proportional = f.curve.PointAt(segment + (x - xa) / (xb - xa)).y;
      proportionalError = std::max(proportionalError, std::fabs(proportional - expected));
    }
    // The case is curved enough that a proportional t is far off.
    EXPECT_GT(proportionalError, 0.05);
  }
}

// A random generator of one of the five kinds, with settings where the kind
// has them.
IZVKQvHermiteTangentGenerator* RandomGenerator(std::mt19937& random, int kind) {
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  switch (kind) {
    case ZVKQvTangentLinear:
      return Linear();
    case ZVKQvTangentCardinal:
      return Cardinal(random() % 2 == 0 ? 0.0 : unit(random));
    case ZVKQvTangentKochanekBartels:
      // Half of them with tension 0 and bias or continuity 0: on evenly
      // spaced keys x(t) is then a straight line.
      if (random() % 2 == 0) {
        return new CZVKQvKochanekBartelsSplineHermiteTangentGenerator(
            0.0, random() % 2 ? unit(random) : 0.0, random() % 2 ? 0.0 : unit(random));
      }
      return new CZVKQvKochanekBartelsSplineHermiteTangentGenerator(unit(random), unit(random),
                                                                    unit(random));
    case ZVKQvTangentCustom:
      return Custom({0.1 + 20.0 * std::fabs(unit(random)), 10.0 * unit(random), 0.0},
                    {0.1 + 20.0 * std::fabs(unit(random)), 10.0 * unit(random), 0.0});
    default:
      return Step();
  }
}

// Random curves of every tangent kind, on evenly and unevenly spaced keys,
// with eases, plateaus and value bounds now and then.
std::unique_ptr<CZVKQv2dHermiteInterpolator> RandomCurve(std::mt19937& random,
                                                         std::vector<double>& keyXs) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int keys = 2 + static_cast<int>(random() % 12);
  const bool even = random() % 2 == 0;
  const double spacing = random() % 3 == 0 ? 1.0 : 1.0 + std::floor(40.0 * unit(random));
  keyXs.clear();
  double x = std::floor(-50.0 + 100.0 * unit(random));
  for (int i = 0; i < keys; ++i) {
    keyXs.push_back(x);
    x += even ? spacing : 0.25 + 30.0 * unit(random);
  }
  const bool padded = random() % 4 == 0;
  const bool bounded = random() % 6 == 0;
  auto curve = std::make_unique<CZVKQv2dHermiteInterpolator>(
      padded ? keyXs.front() - 7.0 : keyXs.front(), padded ? keyXs.back() + 5.0 : keyXs.back(),
      bounded ? -40.0 : kLow, bounded ? 40.0 : kHigh);
  for (double keyX : keyXs) {
    const int inKind = 1 + static_cast<int>(random() % 5);
    const int outKind = random() % 3 == 0 ? 1 + static_cast<int>(random() % 5) : inKind;
    const bool eased = random() % 4 == 0;
    curve->AddPoint(keyX, 60.0 * unit(random) - 30.0, RandomGenerator(random, inKind),
                    RandomGenerator(random, outKind), eased ? unit(random) : 0.0,
                    eased ? unit(random) : 0.0, random() % 5 == 0, 0.5);
  }
  return curve;
}

// The search for t as written out: halve the bracket of t one step at a time
// until its x range is within 1e-4 (at most 64 times, where a huge tick range
// runs out of digits), then step linearly between the brackets.
double HalvingSearch(const double* cx, double x) {
  double xa = ZVKQvHermite::CubicValue(cx, 0.0), xb = ZVKQvHermite::CubicValue(cx, 1.0);
  x = std::max(xa, std::min(x, xb));
  double tl = 0.0, th = 1.0;
  for (int round = 0; round < 64 && xb - xa > 1e-4; ++round) {
    const double tm = (tl + th) / 2.0;
    const double xm = ZVKQvHermite::CubicValue(cx, tm);
    if (x > xm) {
      tl = tm;
      xa = xm;
    } else {
      th = tm;
      xb = xm;
    }
  }
  return xb == xa ? (tl + th) / 2.0 : tl + (th - tl) * (x - xa) / (xb - xa);
}

// The search for t keeps the halving search's answer: on thousands of random
// curves of every tangent kind, each built segment answers y within 1e-12 of
// the halving search at random x where x(t) is straight, and a t whose x lies
// within the halving search's tolerance of the halving search's where x(t) is
// curved (CZVKQv2dHermiteInterpolatorXSearchTests holds the closer look).
// Evaluate answers what the segment holding x answers.
TEST(CZVKQv2dHermiteInterpolator, SearchForTKeepsTheHalvingSearchsAnswer) {
  std::mt19937 random(20261215);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int straight = 0, curved = 0;
  std::vector<double> keyXs;
  for (int c = 0; c < 4000; ++c) {
    SCOPED_TRACE(c);
    const auto curve = RandomCurve(random, keyXs);
    curve->Evaluate(0.0);  // built
    const int segments = curve->SegmentCount();
    ASSERT_GE(segments, 1);
    for (int sample = 0; sample < 8; ++sample) {
      const int index = static_cast<int>(random() % segments);
      const CZVKQv2dHermiteCurveSegment& segment = curve->Segment(index);
      const double x0 = segment.m_cubic[0][3];
      const double x1 = ZVKQvHermite::CubicValue(segment.m_cubic[0], 1.0);
      const double x = x0 + (x1 - x0) * unit(random);
      const double fast = CZVKQv2dHermiteInterpolator::SegmentParameterAt(segment.m_cubic[0], x);
      const double halving = HalvingSearch(segment.m_cubic[0], x);
      EXPECT_EQ(halving,
                CZVKQv2dHermiteInterpolator::BisectedSegmentParameterAt(segment.m_cubic[0], x));
      const double y = ZVKQvHermite::CubicValueByPowers(segment.m_cubic[1], fast);
      const double expected = ZVKQvHermite::CubicValueByPowers(segment.m_cubic[1], halving);
      if (segment.m_cubic[0][0] == 0.0 && segment.m_cubic[0][1] == 0.0) {
        ++straight;
        EXPECT_NEAR(fast, halving, 1e-12) << x;
        EXPECT_NEAR(y, expected, 1e-12 * std::max(1.0, std::fabs(expected))) << x;
      } else {
        ++curved;
        EXPECT_LE(std::fabs(ZVKQvHermite::CubicValue(segment.m_cubic[0], fast) -
                            ZVKQvHermite::CubicValue(segment.m_cubic[0], halving)),
                  ZVKQvHermite::kHalvingXTolerance)
            << x;
      }
      // Strictly between the keys the curve itself answers the same.
      if (x > x0 && x < x1) {
        EXPECT_EQ(curve->Evaluate(x), y) << x;
      }
    }
  }
  // Both searches had their share.
  EXPECT_GT(straight, 2000);
  EXPECT_GT(curved, 5000);

  // Spans so wide that the halving stops at its last round, an odd or an
  // even one, before x is within 1e-4.
  for (double width : {1e15, 3e16, 1e18, 7e19, 1e22}) {
    const double cx[4] = {-0.5 * width, 0.75 * width, 0.75 * width, 3.0};
    for (double f = 0.01; f < 1.0; f += 0.0731) {
      const double x = 3.0 + f * width;
      EXPECT_EQ(HalvingSearch(cx, x),
                CZVKQv2dHermiteInterpolator::BisectedSegmentParameterAt(cx, x))
          << width << " " << f;
    }
  }
}

// Where x(t) is a straight line the linear step is its root: x(t) gives x back.
TEST(CZVKQv2dHermiteInterpolator, StraightTimeIsInvertedAtOnce) {
  FunctionCurve f(0.0, 40.0);
  for (int i = 0; i <= 4; ++i) f.Key(10.0 * i, (i % 2) * 3.0, Cardinal(), Cardinal());
  for (int index = 0; index < 4; ++index) {
    const double* cx = f.curve.Segment(index).m_cubic[0];
    ASSERT_EQ(cx[0], 0.0);
    ASSERT_EQ(cx[1], 0.0);
    for (double x = 10.0 * index; x <= 10.0 * (index + 1); x += 0.37) {
      const double t = CZVKQv2dHermiteInterpolator::SegmentParameterAt(cx, x);
      EXPECT_NEAR(ZVKQvHermite::CubicValue(cx, t), x, 1e-12);
    }
  }
}

// Where the search for a segment starts plays no part: any order of ticks,
// forwards, backwards or at random, gives the same values, keys included.
TEST(CZVKQv2dHermiteInterpolator, OrderOfQueriesPlaysNoPart) {
  std::mt19937 random(7);
  std::vector<double> keyXs;
  for (int c = 0; c < 200; ++c) {
    const auto curve = RandomCurve(random, keyXs);
    std::vector<double> ticks;
    const double first = curve->XMin() - 1.0, last = curve->XMax() + 1.0;
    for (double x = first; x <= last; x += 0.173) ticks.push_back(x);
    ticks.insert(ticks.end(), keyXs.begin(), keyXs.end());
    std::vector<double> forward;
    for (double x : ticks) forward.push_back(curve->Evaluate(x));
    for (int round = 0; round < 3; ++round) {
      std::vector<std::size_t> order(ticks.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      if (round == 1) std::reverse(order.begin(), order.end());
      if (round == 2) std::shuffle(order.begin(), order.end(), random);
      const auto fresh = RandomCurve(random, keyXs);  // moves the generator on only
      for (std::size_t i : order) {
        const double y = curve->Evaluate(ticks[i]);
        EXPECT_TRUE(y == forward[i] || (std::isnan(y) && std::isnan(forward[i])))
            << c << " " << ticks[i];
      }
    }
  }
}

// Keys inserted in any order end in the order of their x, as the sort of the
// whole array before each insertion leaves them: the points so far in order,
// then the new one (the fingerprint follows the array's order).
TEST(CZVKQv2dHermiteInterpolator, KeysInsertedInAnyOrderKeepTheSortedOrder) {
  std::mt19937 random(11);
  for (int c = 0; c < 50; ++c) {
    std::vector<double> xs;
    for (int i = 0; i < 200; ++i) xs.push_back(i * 0.5);
    std::shuffle(xs.begin(), xs.end(), random);
    FunctionCurve shuffled(0.0, 100.0);
    for (double x : xs) shuffled.Key(x, std::sin(x), Cardinal(), Cardinal());

    // The same points added in order, the last one last.
    std::vector<double> sorted(xs.begin(), xs.end() - 1);
    std::sort(sorted.begin(), sorted.end());
    sorted.push_back(xs.back());
    FunctionCurve inOrder(0.0, 100.0);
    for (double x : sorted) inOrder.Key(x, std::sin(x), Cardinal(), Cardinal());
    EXPECT_EQ(shuffled.curve.DataCRC(), inOrder.curve.DataCRC());

    for (int id = 0; id < 200; ++id) {
      EXPECT_EQ(shuffled.curve.PointPosition(id).x, xs[id]);
      EXPECT_EQ(shuffled.curve.Evaluate(xs[id]), std::sin(xs[id]));
    }
    for (double x = 0.0; x < 100.0; x += 0.7) {
      EXPECT_EQ(shuffled.curve.Evaluate(x), inOrder.curve.Evaluate(x)) << x;
    }
  }
}

// The insertion as written out step by step: sort, then move x off a taken
// x by the same jitter, then append; positions in the order the points have.
class InsertionModel {
 public:
  InsertionModel(double xMin, double xMax) : m_xMin(xMin), m_xMax(xMax) {}
  double Insert(double x) {
    std::sort(m_xs.begin(), m_xs.end());
    std::uniform_int_distribution<int> draw(0, 32767);
    for (int tries = 0;; ++tries) {
      x = std::clamp(x, m_xMin, m_xMax);
      const auto taken = std::find(m_xs.begin(), m_xs.end(), x);
      if (taken == m_xs.end()) break;
      if (tries < 1000) {
        x += (draw(m_jitter) / 32767.0 - 0.5) * 1e-6;
        continue;
      }
      const std::size_t d = static_cast<std::size_t>(taken - m_xs.begin());
      if (d > 0) {
        x = (m_xs[d - 1] + m_xs[d]) / 2.0;
      } else if (m_xs.size() == 1) {
        x = (m_xMin + m_xMax) / 2.0;
      } else {
        x = (m_xs[0] + m_xs[1]) / 2.0;
      }
      break;
    }
    m_xs.push_back(x);
    m_byId.push_back(x);
    return x;
  }
  // In the order the points have, and in the order they were inserted.
  const std::vector<double>& Xs() const { return m_xs; }
  const std::vector<double>& XsById() const { return m_byId; }

 private:
  double m_xMin, m_xMax;
  std::vector<double> m_xs;
  std::vector<double> m_byId;
  std::minstd_rand m_jitter;
};

// Keys in random order, many at x already taken, some in a domain too narrow
// to hold them: each key ends at the x the step-by-step insertion gives it,
// the fingerprint follows the order that insertion leaves, and queries
// between insertions change neither.
TEST(CZVKQv2dHermiteInterpolator, InsertionMovesKeysAsSortingFirstWould) {
  std::mt19937 random(19);
  const struct {
    double xMin, xMax, spread;
  } domains[] = {
      {0.0, 100.0, 100.0}, {0.0, 100.0, 10.0}, {5.0, 5.0 + 4e-6, 1e-6}, {5.0, 5.0 + 1e-13, 0.0}};
  for (const auto& domain : domains) {
    for (int round = 0; round < 6; ++round) {
      FunctionCurve f(domain.xMin, domain.xMax);
      InsertionModel model(domain.xMin, domain.xMax);
      // Keys at the domain's ends, so that a query pads nothing.
      for (double end : {domain.xMax, domain.xMin}) {
        model.Insert(end);
        f.Key(end, f.curve.PointCount(), Linear(), Linear());
      }
      const int keys = 40 + static_cast<int>(random() % 120);
      for (int id = 2; id < keys; ++id) {
        const double wanted =
            domain.xMin +
            std::floor(std::uniform_real_distribution<double>(0.0, domain.spread)(random) * 4.0) /
                4.0;
        const double expected = model.Insert(wanted);
        ASSERT_EQ(id, f.Key(wanted, id, Linear(), Linear()));
        ASSERT_EQ(expected, f.curve.PointPosition(id).x) << id;
        std::vector<double> distinct = model.Xs();
        std::sort(distinct.begin(), distinct.end());
        const bool repeated =
            std::adjacent_find(distinct.begin(), distinct.end()) != distinct.end();
        // Points at one x stand in no defined order among themselves.
        if (random() % 7 == 0 && !repeated) {
          // The order the model's points have, added in that order.
          std::vector<double> order = model.Xs();
          std::sort(order.begin(), order.end() - 1);
          FunctionCurve again(domain.xMin, domain.xMax);
          for (double x : order) {
            const auto where = std::find(model.XsById().begin(), model.XsById().end(), x);
            again.Key(x, static_cast<double>(where - model.XsById().begin()), Linear(), Linear());
          }
          EXPECT_EQ(again.curve.DataCRC(), f.curve.DataCRC()) << id;
        }
        if (random() % 11 == 0) f.curve.Evaluate(domain.xMin);
      }
    }
  }
}

// Keys inserted at an x already taken move off it and leave the order to the
// general sort from then on; the curve still finds every key where it ended.
TEST(CZVKQv2dHermiteInterpolator, RepeatedKeysStillSort) {
  FunctionCurve taken(0.0, 10.0);
  const double xs[] = {5.0, 2.0, 5.0, 8.0, 2.0, 1.0, 9.5, 0.5};
  for (double x : xs) taken.Key(x, x * x, Linear(), Linear());
  for (int id = 0; id < 8; ++id) {
    const XG_3dPoint p = taken.curve.PointPosition(id);
    EXPECT_EQ(taken.curve.Evaluate(p.x), p.y) << id;
  }
  std::vector<double> sorted;
  for (int i = 0; i <= taken.curve.SegmentCount(); ++i) sorted.push_back(taken.curve.PointAt(i).x);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
}

// The keys that pad the domain's ends carry cardinal generators of tension 0.5:
// a tangent of a quarter of the way between their neighbours, so x(t) of the
// padded stretch runs slower at the pad than at the key.
TEST(CZVKQv2dHermiteInterpolator, PaddingKeysHaveCardinalTangentsOfTensionHalf) {
  FunctionCurve f(0.0, 40.0);
  f.Key(10.0, 1.0, Cardinal(0.0), Cardinal(0.0));
  f.Key(25.0, 3.0, Cardinal(0.0), Cardinal(0.0));
  f.curve.Evaluate(5.0);
  ASSERT_EQ(f.curve.PointCount(), 4);
  // Neighbours of the start pad: its mirror (-10, 1) and the key (10, 1); of
  // the end pad: the key (25, 3) and its mirror (55, 3).
  EXPECT_EQ(f.curve.PointIncomingTangent(2), XG_3dVector(5.0, 0.0, 0.0));
  EXPECT_EQ(f.curve.PointOutgoingTangent(2), XG_3dVector(5.0, 0.0, 0.0));
  EXPECT_EQ(f.curve.PointIncomingTangent(3), XG_3dVector(7.5, 0.0, 0.0));
  EXPECT_EQ(f.curve.PointOutgoingTangent(3), XG_3dVector(7.5, 0.0, 0.0));

  // The padded stretches as textbook Hermite segments: the pad's tangent, and
  // the key's Catmull-Rom tangent half the way between its neighbours.
  struct Stretch {
    XG_3dPoint p0, p1;
    XG_3dVector m0, m1;
    std::vector<double> xs;
  } const stretches[] = {
      {{0, 1, 0}, {10, 1, 0}, {5, 0, 0}, {12.5, 1, 0}, {1.0, 2.5, 5.0, 7.5, 9.0}},
      {{25, 3, 0}, {40, 3, 0}, {15, 1, 0}, {7.5, 0, 0}, {27.0, 30.0, 35.0, 39.0}},
  };
  for (const Stretch& s : stretches) {
    for (double x : s.xs) {
      double low = 0.0, high = 1.0;
      for (int round = 0; round < 100; ++round) {
        const double middle = (low + high) / 2.0;
        (Hermite(s.p0.x, s.p1.x, s.m0.x, s.m1.x, middle) < x ? low : high) = middle;
      }
      const double expected = Hermite(s.p0.y, s.p1.y, s.m0.y, s.m1.y, low);
      EXPECT_NEAR(f.curve.Evaluate(x), expected, 1e-6) << x;
    }
  }
}

// Bounded values shrink a segment's tangents by the largest factor, to the
// bisection's 0.001, at which the segment stays within the bounds.
TEST(CZVKQv2dHermiteInterpolator, ValueBoundsShrinkTangentsByTheLargestFactorThatFits) {
  struct Case {
    double m0, m1;  // the y of the tangents; their x is the segment's length
  } const cases[] = {{10.0, 3.0}, {20.0, 20.0}, {3.0, 9.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.m0 << ", " << c.m1);
    // The largest factor found by sampling the textbook segment densely.
    auto fits = [&](double h) {
      for (int i = 0; i <= 20000; ++i) {
        const double y = Hermite(0.0, 1.0, h * c.m0, h * c.m1, i / 20000.0);
        if (y < 0.0 || y > 1.0) return false;
      }
      return true;
    };
    ASSERT_FALSE(fits(1.0));
    double low = 0.0, high = 1.0;
    for (int round = 0; round < 50; ++round)
      (fits((low + high) / 2.0) ? low : high) = (low + high) / 2.0;

    FunctionCurve f(0.0, 10.0, 0.0, 1.0);
    f.Key(0.0, 0.0, Linear(), Custom({}, {10, c.m0, 0}));
    f.Key(10.0, 1.0, Custom({10, c.m1, 0}, {}), Linear());
    // y at t = 1/10 is linear in the factor.
    const double t = 0.1;
    const double factor =
        (f.curve.PointAt(t).y - Hermite(0.0, 1.0, 0.0, 0.0, t)) / Hermite(0.0, 0.0, c.m0, c.m1, t);
    EXPECT_LE(factor, low + 1e-9);
    EXPECT_GE(factor, low - 0.001);
    // The x tangents shrink with it.
    EXPECT_NEAR(f.curve.PointAt(t).x, Hermite(0.0, 10.0, 10.0 * factor, 10.0 * factor, t), 1e-9);
  }
}

TEST(CZVKQv2dHermiteInterpolator, TakenXMovesByATinyJitterInsideTheDomain) {
  std::srand(20261214);
  const int expectedRand = std::rand();
  std::srand(20261214);

  FunctionCurve f(0.0, 10.0);
  const int first = f.Key(5.0, 1.0, Linear(), Linear());
  const int second = f.Key(5.0, 2.0, Linear(), Linear());
  const int third = f.Key(5.0, 3.0, Linear(), Linear());
  const double x1 = f.curve.PointPosition(first).x;
  const double x2 = f.curve.PointPosition(second).x;
  const double x3 = f.curve.PointPosition(third).x;
  EXPECT_EQ(x1, 5.0);
  EXPECT_NE(x2, 5.0);
  EXPECT_NEAR(x2, 5.0, 0.5e-6);
  EXPECT_NE(x3, x1);
  EXPECT_NE(x3, x2);
  EXPECT_NEAR(x3, 5.0, 1e-6);
  // The process-wide random sequence is left alone.
  EXPECT_EQ(std::rand(), expectedRand);

  // Outside the domain: clamped to its ends, and off an end already taken.
  const int low = f.Key(-4.0, 0.0, Linear(), Linear());
  const int high = f.Key(12.0, 0.0, Linear(), Linear());
  EXPECT_EQ(f.curve.PointPosition(low).x, 0.0);
  EXPECT_EQ(f.curve.PointPosition(high).x, 10.0);
  const int lowAgain = f.Key(-1.0, 0.0, Linear(), Linear());
  EXPECT_GT(f.curve.PointPosition(lowAgain).x, 0.0);
  EXPECT_LE(f.curve.PointPosition(lowAgain).x, 0.5e-6);
}

TEST(CZVKQv2dHermiteInterpolator, DomainOfOnePointKeepsEveryKeyAtIt) {
  // No x is free: after the tries the keys share the only x there is.
  FunctionCurve f(4.0, 4.0);
  f.Key(4.0, 1.0, Linear(), Linear());
  const int second = f.Key(4.0, 2.0, Linear(), Linear());
  EXPECT_EQ(f.curve.PointPosition(second).x, 4.0);
  EXPECT_TRUE(std::isfinite(f.curve.Evaluate(4.0)));
  EXPECT_EQ(f.curve.Evaluate(3.0), 1.0);
  EXPECT_EQ(f.curve.Evaluate(5.0), 2.0);
}

TEST(CZVKQv2dHermiteInterpolator, UnknownIdsAnswerTheOriginAndZeroVectors) {
  FunctionCurve f(0.0, 10.0);
  f.Key(2.0, 3.0, Linear(), Linear());
  f.Key(8.0, 1.0, Linear(), Linear());
  for (int id : {-1, 2, 1000}) {
    EXPECT_EQ(f.curve.PointPosition(id), XG_3dPoint::Origin) << id;
    EXPECT_EQ(f.curve.PointIncomingTangent(id), XG_3dVector::ZeroVector) << id;
    EXPECT_EQ(f.curve.PointOutgoingTangent(id), XG_3dVector::ZeroVector) << id;
  }
  EXPECT_EQ(f.curve.PointPosition(1), XG_3dPoint(8.0, 1.0, 0.0));
}

TEST(CZVKQv2dHermiteInterpolator, FindsKeysInsertedOutOfOrder) {
  FunctionCurve f(0.0, 100.0);
  const double xs[] = {50, 10, 90, 30, 70, 0, 100, 20, 80, 60, 40};
  for (double x : xs) f.Key(x, x * x, Linear(), Linear());
  for (int id = 0; id < 11; ++id) {
    EXPECT_EQ(f.curve.PointPosition(id).x, xs[id]);
    EXPECT_EQ(f.curve.Evaluate(xs[id]), xs[id] * xs[id]);
  }
}

TEST(CZVKQv2dHermiteInterpolator, BadInputEndsWithoutHanging) {
  // A NaN tick answers NaN; a NaN key cannot trap the search.
  FunctionCurve f(0.0, 10.0);
  f.Key(0.0, 0.0, Linear(), Linear());
  f.Key(std::nan(""), 4.0, Linear(), Linear());
  f.Key(10.0, 1.0, Linear(), Linear());
  EXPECT_TRUE(std::isnan(f.curve.Evaluate(std::nan(""))));
  for (double x : {-1.0, 2.5, 5.0, 7.5, 11.0}) f.curve.Evaluate(x);

  // Ticks so large that t runs out of digits before x is within 1e-4.
  FunctionCurve huge(0.0, 1e15);
  huge.Key(0.0, 0.0, Cardinal(), Cardinal());
  huge.Key(1e15, 1.0, Cardinal(), Cardinal());
  EXPECT_NEAR(huge.curve.Evaluate(5e14), 0.5, 1e-6);
}

TEST(CZVKQv2dHermiteInterpolator, LengthAndPointQueries) {
  FunctionCurve f(0.0, 10.0);
  f.Key(0.0, 0.0, Linear(), Linear());
  f.Key(10.0, 10.0, Linear(), Linear());
  const double diagonal = std::sqrt(200.0);
  EXPECT_NEAR(f.curve.LengthAt(1.0), diagonal, 1e-6);
  EXPECT_NEAR(f.curve.LengthAt(0.5), diagonal / 2.0, 1e-6);
  EXPECT_EQ(f.curve.LengthAt(-0.1), 0.0);
  EXPECT_EQ(f.curve.LengthAt(1.1), 0.0);
  EXPECT_EQ(f.curve.PointAt(-3.0), XG_3dPoint(0, 0, 0));  // clamped
  EXPECT_EQ(f.curve.PointAt(4.0), XG_3dPoint(10, 10, 0));
  const XG_3dPoint quarter = f.curve.PointAtLength(diagonal / 4.0);
  EXPECT_NEAR(quarter.x, 2.5, 1e-6);
  EXPECT_NEAR(quarter.y, 2.5, 1e-6);
  EXPECT_EQ(f.curve.PointAtLength(-1.0), XG_3dPoint::Origin);
  EXPECT_EQ(f.curve.PointAtLength(diagonal + 1.0), XG_3dPoint::Origin);

  XG_SimpleArray<XG_3dPoint> points;
  EXPECT_EQ(f.curve.Sample(points, 0.01, 0.01), 1);
  ASSERT_EQ(points.Count(), 2);
  EXPECT_EQ(points[1], XG_3dPoint(10, 10, 0));

  const XG_BoundingBox box = f.curve.BoundingBox();
  EXPECT_EQ(box.Min(), XG_3dPoint(0, 0, 0));
  EXPECT_EQ(box.Max(), XG_3dPoint(10, 10, 0));
}

TEST(CZVKQv2dHermiteInterpolator, FingerprintFollowsTheDefinition) {
  auto crc = [](double tension, double xMax, double ease) {
    FunctionCurve f(0.0, xMax);
    f.Key(0.0, 1.0, Cardinal(tension), Cardinal(tension), ease);
    f.Key(5.0, 2.0, Linear(), Step());
    return f.curve.DataCRC();
  };
  const std::uint32_t base = crc(0.5, 10.0, 0.0);
  EXPECT_EQ(crc(0.5, 10.0, 0.0), base);
  EXPECT_NE(crc(0.25, 10.0, 0.0), base);
  EXPECT_NE(crc(0.5, 11.0, 0.0), base);
  EXPECT_NE(crc(0.5, 10.0, 0.1), base);
}

// The fingerprint's bytes, in order: per point its position, the generators'
// own parts, the eases, the plateau flag (one byte) and threshold; then the
// domain and the value range.
TEST(CZVKQv2dHermiteInterpolator, FingerprintByteLayout) {
  auto chain = [](std::uint32_t crc, std::initializer_list<double> values) {
    for (double v : values) crc = crc32(crc, reinterpret_cast<const Bytef*>(&v), sizeof v);
    return static_cast<std::uint32_t>(crc);
  };
  FunctionCurve f(-1.0, 9.0, -4.0, 6.0);
  f.Key(2.0, 3.0, Cardinal(0.25), Linear(), 0.125, 0.5, true, 0.75);
  f.Key(5.0, -1.0, nullptr, Step(), 0.0, 0.0, false, 0.1);

  std::uint32_t expected = chain(0x354B1150u, {2.0, 3.0, 0.0});
  expected = chain(expected, {0.25});  // the cardinal generator's tension
  expected = crc32(0xC767D5BAu, reinterpret_cast<const Bytef*>(&expected), sizeof expected);
  expected = chain(expected, {0.125, 0.5});
  const unsigned char on = 1, off = 0;
  expected = crc32(expected, &on, 1);
  expected = chain(expected, {0.75, 5.0, -1.0, 0.0});
  // No incoming generator: nothing of it is folded in.
  expected = crc32(0xBE644506u, reinterpret_cast<const Bytef*>(&expected), sizeof expected);
  expected = chain(expected, {0.0, 0.0});
  expected = crc32(expected, &off, 1);
  expected = chain(expected, {0.1, -1.0, 9.0, -4.0, 6.0});
  EXPECT_EQ(f.curve.DataCRC(), expected);
}

}  // namespace

namespace {

// Fills a curve with keys of the given kinds: 0 cardinal, 1 linear, 2 step,
// 3 custom; eased and plateaued in turn.
void FillWithKinds(CZVKQv2dHermiteInterpolator& curve, const std::vector<int>& kinds,
                   double shift) {
  auto make = [](int kind) -> IZVKQvHermiteTangentGenerator* {
    switch (kind) {
      case 1:
        return Linear();
      case 2:
        return Step();
      case 3:
        return Custom(XG_3dVector(0.5, 1.0, 0.0), XG_3dVector(0.7, -2.0, 0.0));
      default:
        return Cardinal(0.2);
    }
  };
  for (size_t i = 0; i < kinds.size(); ++i) {
    const double x = 2.0 * static_cast<double>(i) + shift;
    curve.AddPoint(x, std::sin(x) * 3.0, make(kinds[i]), make(kinds[(i + 1) % kinds.size()]),
                   i % 3 == 0 ? 0.3 : 0.0, i % 4 == 1 ? 0.2 : 0.0, i % 5 == 2, 0.5);
  }
}

}  // namespace

TEST(CZVKQv2dHermiteInterpolator, RefillingAfterRemovingAllPointsAnswersAsANewCurve) {
  // Each refill follows a different earlier filling, fewer or more points
  // than it, so that kept points serve keys of other kinds and settings.
  const std::vector<std::vector<int>> fillings = {
      {0, 1, 2, 3, 0, 0, 1}, {3, 3}, {2, 0, 1, 3, 2, 0, 1, 3, 0, 0, 2}, {1, 0, 0}, {0, 2, 3, 1}};
  CZVKQv2dHermiteInterpolator reused(-5.0, 40.0, kLow, kHigh);
  for (size_t f = 0; f < fillings.size(); ++f) {
    const double shift = 0.25 * static_cast<double>(f);
    if (f % 2 == 0) {
      reused.RemoveAllPoints();
    } else {
      reused.Reset(-5.0, 40.0, kLow, kHigh);
    }
    FillWithKinds(reused, fillings[f], shift);
    CZVKQv2dHermiteInterpolator fresh(-5.0, 40.0, kLow, kHigh);
    FillWithKinds(fresh, fillings[f], shift);
    EXPECT_EQ(reused.DataCRC(), fresh.DataCRC()) << f;
    for (double x = -6.0; x <= 41.0; x += 0.37) {
      const double a = reused.Evaluate(x), b = fresh.Evaluate(x);
      EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << f << " at " << x;
    }
    ASSERT_EQ(reused.PointCount(), fresh.PointCount()) << f;
    for (int id = 0; id < fresh.PointCount(); ++id) {
      EXPECT_EQ(reused.PointPosition(id), fresh.PointPosition(id)) << f << " id " << id;
      EXPECT_EQ(reused.PointOutgoingTangent(id), fresh.PointOutgoingTangent(id))
          << f << " id " << id;
    }
  }
}
