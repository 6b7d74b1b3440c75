/*
 * Exercises piecewise cubic Hermite paths: points and lengths by parameter, the way back from a
 * length to a point, the bounding box, the fingerprint and the sampling into polylines. A path is
 * built point by point through Add, with one tangent generator for the segment arriving at the
 * point and one for the segment leaving it. The parameter u counts segments, so u = 2 is the third
 * point. Expected values come from closed forms or from slower reference computations kept here: a
 * fine polyline for lengths, a plain bisection for the length search, and a fresh path per query.
 * Where a search may carry state from one step or call to the next, results are compared bit for
 * bit.
 */
#include "CZVKQv3dHermiteInterpolator.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each helper allocates a new generator, so no two points and no two sides of a point share one.
// The tests hand the pointer on to InsertPoint and do not delete it themselves.
IZVKQvHermiteTangentGenerator* Linear() { return new CZVKQvLinearHermiteTangentGenerator; }
IZVKQvHermiteTangentGenerator* Cardinal(double tension = 0.0) {
  return new CZVKQvCardinalSplineHermiteTangentGenerator(tension);
}
IZVKQvHermiteTangentGenerator* KochanekBartels() {
  return new CZVKQvKochanekBartelsSplineHermiteTangentGenerator(-0.5, 0.3, 0.2);
}
// A segment takes its starting tangent from the second vector of the generator on the outgoing
// side, and its ending tangent from the first vector of the one on the incoming side. The paths
// below leave the vector that plays no part as {}.
IZVKQvHermiteTangentGenerator* Custom(const XG_3dVector& in, const XG_3dVector& out) {
  return new CZVKQvCustomHermiteTangentGenerator(in, out);
}
IZVKQvHermiteTangentGenerator* Step() { return new CZVKQvDiscontinuityGenerator; }

void Add(CZVKQv3dHermiteInterpolator& path, const XG_3dPoint& p, IZVKQvHermiteTangentGenerator* in,
         IZVKQvHermiteTangentGenerator* out) {
  // The trailing arguments are the same for all points, so paths built here differ only in their
  // points and generators.
  path.InsertPoint(p.x, p.y, p.z, in, out, 0.0, 0.0, false, 0.1);
}

// Checks axis by axis, so the distance between the points may reach sqrt(3) times the tolerance. A
// coordinate that is not a number fails.
void ExpectPointNear(const XG_3dPoint& actual, const XG_3dPoint& expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Five points make four segments; kWiggle[4] is the end point that the length tests expect.
const XG_3dPoint kWiggle[] = {{0, 0, 0}, {3, 4, 0}, {6, 0, 2}, {10, 5, 1}, {12, -3, 4}};

// Curved paths of every kind, including a segment whose speed drops to zero
// inside (x'(t) = 3 (2t - 1)^2) and a bulge that leaves the points' box.
struct CurvedPath {
  const char* name;
  void (*build)(CZVKQv3dHermiteInterpolator&);
};
// The order matters: the bounding box and refinement tests pick the bulge as kCurvedPaths[3], so a
// new path belongs at the end. The lambdas capture nothing, which lets them convert to the plain
// function pointer in build.
const CurvedPath kCurvedPaths[] = {
    {"Catmull-Rom",
     [](CZVKQv3dHermiteInterpolator& path) {
       for (const XG_3dPoint& p : kWiggle) Add(path, p, Cardinal(), Cardinal());
     }},
    {"Kochanek-Bartels",
     [](CZVKQv3dHermiteInterpolator& path) {
       for (const XG_3dPoint& p : kWiggle) Add(path, p, KochanekBartels(), KochanekBartels());
     }},
    {"stationary point",
     [](CZVKQv3dHermiteInterpolator& path) {
       // The end slopes of 3 over a rise of 1 give x = 4t^3 - 6t^2 + 3t, and the slopes 1 and -1
       // give y = t (1 - t). Both derivatives vanish at t = 0.5, so the path stands still at (0.5,
       // 0.25, 0).
       Add(path, {0, 0, 0}, Linear(), Custom({}, {3, 1, 0}));
       Add(path, {1, 0, 0}, Custom({3, -1, 0}, {}), Linear());
     }},
    {"bulge",
     [](CZVKQv3dHermiteInterpolator& path) {
       // The tangents have no x part, so x eases from 0 to 10 while y and z swing out and back.
       // Halfway the path is at (5, 7.5, -3), far from the straight line between its two points.
       Add(path, {0, 0, 0}, Linear(), Custom({}, {0, 30, -12}));
       Add(path, {10, 0, 0}, Custom({0, -30, 12}, {}), Linear());
     }},
};

// The length of a fine polyline along the path.
double BruteForceLength(CZVKQv3dHermiteInterpolator& path, double u) {
  // Chords cut corners, so the sum comes out slightly short of the true length; this many steps
  // keep the gap well below the relative 1e-5 that the length test allows. For u equal to the
  // segment count, the last step evaluates exactly that count, which matters because PointAt gives
  // the origin beyond it.
  const int steps = 20000;
  double length = 0.0;
  XG_3dPoint previous = path.PointAt(0.0);
  for (int i = 1; i <= steps; ++i) {
    const XG_3dPoint p = path.PointAt(u * i / steps);
    length += p.DistanceTo(previous);
    previous = p;
  }
  return length;
}

TEST(CZVKQv3dHermiteInterpolator, StraightPathOfLengthTen) {
  CZVKQv3dHermiteInterpolator path;
  Add(path, {0, 0, 0}, Linear(), Linear());
  Add(path, {10, 0, 0}, Linear(), Linear());
  EXPECT_NEAR(path.LengthAt(1.0), 10.0, 1e-6);
  EXPECT_NEAR(path.LengthAt(0.25), 2.5, 1e-6);
  ExpectPointNear(path.PointAtLength(2.5), {2.5, 0, 0}, 1e-6);
  // A parameter outside the path is not clamped: the length is 0 and the point is the origin, also
  // for one that is not a number. PointAtLength differs, since it clamps a length to the ends of
  // the path.
  for (double u : {-0.5, 1.5, std::nan("")}) EXPECT_EQ(path.LengthAt(u), 0.0) << u;
  EXPECT_EQ(path.PointAt(1.5), XG_3dPoint::Origin);
  EXPECT_EQ(path.PointAt(1.0), XG_3dPoint(10, 0, 0));
}

TEST(CZVKQv3dHermiteInterpolator, LengthsBeyondTheEndsGiveTheEndPoints) {
  CZVKQv3dHermiteInterpolator path;
  for (const XG_3dPoint& p : kWiggle) Add(path, p, Cardinal(), Cardinal());
  const double total = path.LengthAt(path.SegmentCount());
  EXPECT_EQ(path.PointAtLength(-1.0), kWiggle[0]);
  EXPECT_EQ(path.PointAtLength(0.0), kWiggle[0]);
  // The start is compared exactly but the end only to 1e-12, which leaves room for the rounding of
  // a cubic evaluated at its far end.
  ExpectPointNear(path.PointAtLength(total), kWiggle[4], 1e-12);
  ExpectPointNear(path.PointAtLength(total + 5.0), kWiggle[4], 1e-12);

  // Without segments: the only point, or the origin.
  CZVKQv3dHermiteInterpolator single;
  Add(single, {1, 2, 3}, Linear(), Linear());
  for (double s : {-1.0, 0.0, 4.0}) EXPECT_EQ(single.PointAtLength(s), XG_3dPoint(1, 2, 3));
  EXPECT_EQ(single.PointAt(0.0), XG_3dPoint(1, 2, 3));
  EXPECT_EQ(single.LengthAt(0.0), 0.0);
  CZVKQv3dHermiteInterpolator empty;
  EXPECT_EQ(empty.PointAtLength(3.0), XG_3dPoint::Origin);
  EXPECT_EQ(empty.PointAt(0.0), XG_3dPoint::Origin);
}

TEST(CZVKQv3dHermiteInterpolator, ArcLengthMatchesABruteForceReference) {
  for (const CurvedPath& curved : kCurvedPaths) {
    SCOPED_TRACE(curved.name);
    CZVKQv3dHermiteInterpolator path;
    curved.build(path);
    const int n = path.SegmentCount();
    // The values 0.999 and 1.0 lie just before and right on the end of the first segment, while n
    // - 0.4 lies inside the last one, where the lengths of the earlier segments must be added in.
    for (double u : {0.3, 0.5, 0.999, 1.0, n - 0.4, static_cast<double>(n)}) {
      if (u > n) continue;
      const double reference = BruteForceLength(path, u);
      EXPECT_NEAR(path.LengthAt(u), reference, 1e-5 * reference) << u;
    }
  }
}

TEST(CZVKQv3dHermiteInterpolator, PointAtLengthInvertsLengthAt) {
  for (const CurvedPath& curved : kCurvedPaths) {
    SCOPED_TRACE(curved.name);
    CZVKQv3dHermiteInterpolator path;
    curved.build(path);
    const int n = path.SegmentCount();
    for (double u = 0.05; u < n; u += 0.1) {
      // Compares points rather than parameters. Near a standstill a tiny error in length shifts
      // the parameter a lot but hardly moves the point. The steps from 0.05 by 0.1 pass on both
      // sides of the standstill at 0.5.
      ExpectPointNear(path.PointAtLength(path.LengthAt(u)), path.PointAt(u), 1e-5);
    }
  }
}

// The bisection for a length as a plain reading of it: each round measures
// the length up to its middle afresh.
template <int N>
double BisectedParameterAtLength(CZVKQvHermiteCurveSegment<N>& segment, double s) {
  // Ten halvings narrow the range to 1/1024, and a straight line between the lengths at its two
  // ends gives the rest. On a straight segment of length 10 at constant speed, s = 2.5 ends with
  // hi = 0.25 and lo one 1024th below, and the interpolation returns 0.25. An s that is not a
  // number passes both guards and fails each comparison, so hi moves in every round.
  const double total = segment.LengthUpTo(1.0);
  if (s < 0.0) return 0.0;
  if (s > total) return 1.0;
  double lo = 0.0, hi = 1.0, lengthLo = 0.0, lengthHi = total;
  for (int round = 0; round < 10; ++round) {
    const double mid = (lo + hi) / 2.0;
    const double length = segment.LengthUpTo(mid);
    if (s > length) {
      lo = mid;
      lengthLo = length;
    } else {
      // A tie lowers the upper bound. The search under test has to break ties the same way, or its
      // last bits would differ.
      hi = mid;
      lengthHi = length;
    }
  }
  // Equal lengths mean the segment does not move within the range, and interpolating would divide
  // zero by zero; the middle stands in.
  if (lengthLo == lengthHi) return (lo + hi) / 2.0;
  return lo + (hi - lo) * (s - lengthLo) / (lengthHi - lengthLo);
}

// Segments whose axes turn and inflect anywhere, several at one parameter
// (the same cubic on two axes), straight ones and one that stands still: the
// search keeps the lengths of whole pieces between rounds, and must land on
// the same parameter, to the last bit, as measuring every round afresh.
template <int N>
void ExpectLengthSearchAsBisected() {
  // A small generator with a fixed seed, relying on unsigned arithmetic that wraps at 2^32. The
  // upper 24 bits become a fraction in [0, 1), which is scaled to [-10, 10).
  std::uint32_t state = 12345u;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0 * 20.0 - 10.0;
  };
  for (int trial = 0; trial < 300; ++trial) {
    XG_3dPoint p0(next(), next(), next()), p1(next(), next(), next());
    XG_3dVector m0(next() * 3, next() * 3, next() * 3), m1(next() * 3, next() * 3, next() * 3);
    // The remainders pick out special shapes: equal end tangents, a segment that stands still, and
    // a straight one at constant speed because both tangents equal the chord. Later lines win when
    // several apply. In trial 68 the last two meet, and the chord is then zero, so the segment
    // still stands still.
    if (trial % 7 == 1) m1 = m0;
    if (trial % 11 == 2) p1 = p0, m0 = m1 = XG_3dVector(0, 0, 0);
    if (trial % 13 == 3) m0 = m1 = p1 - p0;
    auto segment = CZVKQvHermiteCurveSegment<N>::FromEnds(p0, p1, m0, m1);
    // Copying the cubic of the first axis onto the others makes all axes turn and inflect at the
    // same parameters.
    if (trial % 5 == 4) {
      for (int k = 1; k < N; ++k) {
        for (int c = 0; c < 4; ++c) segment.m_cubic[k][c] = segment.m_cubic[0][c];
      }
    }
    // The copy is taken before any search, so that measuring the reference and searching the
    // segment work on separate objects.
    auto reference = segment;
    const double total = reference.LengthUpTo(1.0);
    std::vector<double> lengths;
    for (double fraction : {-0.1, 0.0, 1e-9, 0.013, 0.25, 0.5, 0.61, 0.875, 0.999999, 1.0, 1.2}) {
      lengths.push_back(fraction * total);
    }
    // Lengths anywhere, so that every round goes either way; and the lengths
    // at the middles of the first rounds and a unit in the last place either
    // side, where a round's comparison ties or only just tips.
    for (int i = 0; i < 40; ++i) lengths.push_back((next() + 10.0) / 20.0 * total);
    // The multiples of 1/32 are the middles that the first five rounds can reach, from 1/2 in the
    // first to odd multiples of 1/32 in the fifth. The upper target 2 * at + 1 lies above at even
    // when at is 0, so nextafter does step upwards.
    for (int k = 1; k < 32; ++k) {
      const double at = reference.LengthUpTo(k / 32.0);
      lengths.insert(lengths.end(), {at, std::nextafter(at, -1.0), std::nextafter(at, 2.0 * at + 1.0)});
    }
    lengths.push_back(std::numeric_limits<double>::quiet_NaN());
    for (double s : lengths) {
      const double expected = BisectedParameterAtLength<N>(reference, s);
      const double actual = segment.ParameterAtLength(s);
      // Comparing bytes lets two results that are not numbers match when their bits agree, and
      // tells 0.0 from -0.0, neither of which == would do.
      EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0)
          << "trial " << trial << " length " << s << ": " << actual << " instead of " << expected;
    }
  }
}

TEST(CZVKQvHermiteCurveSegment, LengthSearchLandsWhereBisectingFreshLengthsDoes) {
  ExpectLengthSearchAsBisected<2>();
  ExpectLengthSearchAsBisected<3>();
}

TEST(CZVKQv3dHermiteInterpolator, StepMakesTheNextSegmentSitAtTheNextPoint) {
  CZVKQv3dHermiteInterpolator path;
  Add(path, {0, 0, 0}, Linear(), Step());
  Add(path, {10, 0, 0}, Linear(), Linear());
  Add(path, {10, 10, 0}, Linear(), Linear());
  // An outgoing step puts the whole first segment at its far point, so the path already starts at
  // (10, 0, 0) instead of its first point. The length of 10 at u = 2 thus comes from the second
  // segment alone.
  EXPECT_EQ(path.LengthAt(1.0), 0.0);
  for (double u : {0.0, 0.5, 1.0}) EXPECT_EQ(path.PointAt(u), XG_3dPoint(10, 0, 0)) << u;
  EXPECT_NEAR(path.LengthAt(2.0), 10.0, 1e-6);

  CZVKQv3dHermiteInterpolator hold;  // an incoming step holds the segment at its start
  Add(hold, {0, 0, 0}, Linear(), Linear());
  Add(hold, {10, 0, 0}, Step(), Linear());
  EXPECT_EQ(hold.PointAt(0.7), XG_3dPoint(0, 0, 0));
  EXPECT_EQ(hold.LengthAt(1.0), 0.0);
}

TEST(CZVKQv3dHermiteInterpolator, BoundingBoxIncludesTheBulge) {
  CZVKQv3dHermiteInterpolator path;
  kCurvedPaths[3].build(path);  // y = 30 t (1 - t), z = -12 t (1 - t)
  const XG_BoundingBox box = path.BoundingBox();
  // Both curves peak at t = 0.5, where t (1 - t) is 0.25: y reaches 30 * 0.25 = 7.5 and z reaches
  // -12 * 0.25 = -3. A box round the two points alone would be flat in y and z.
  ExpectPointNear(box.Min(), {0, 0, -3}, 1e-12);
  ExpectPointNear(box.Max(), {10, 7.5, 0}, 1e-12);
}

TEST(CZVKQv3dHermiteInterpolator, InsertionOrderIsKept) {
  CZVKQv3dHermiteInterpolator path;
  Add(path, {5, 0, 0}, Linear(), Linear());
  Add(path, {5, 0, 0}, Linear(), Linear());  // the same place twice is allowed
  Add(path, {-5, 0, 0}, Linear(), Linear());
  EXPECT_EQ(path.PointPosition(1), XG_3dPoint(5, 0, 0));
  // The points run from x = 5 down to x = -5 and are not sorted. The first segment joins two equal
  // points and adds no length, so the total of 10 is that of the second.
  EXPECT_EQ(path.PointAt(2.0), XG_3dPoint(-5, 0, 0));
  EXPECT_NEAR(path.LengthAt(2.0), 10.0, 1e-6);
  EXPECT_EQ(path.Evaluate(3.0), 0.0);
}

TEST(CZVKQv3dHermiteInterpolator, FingerprintMarksAPath) {
  CZVKQv3dHermiteInterpolator path;
  Add(path, {1, 2, 3}, Cardinal(0.5), Linear());
  // The qualified name calls the base class version even where DataCRC is overridden. Passing its
  // result to crc32 as the starting value continues the same checksum over the four marker bytes,
  // so their order counts.
  const std::uint32_t base = path.CZVKQvHermiteInterpolator::DataCRC();
  const unsigned char mark[] = {0x38, 0xFB, 0x21, 0xC3};
  EXPECT_EQ(path.DataCRC(), crc32(base, mark, sizeof mark));
}

using Polyline = XG_SimpleArray<XG_3dPoint>;

struct Tolerances {
  double relative;
  double absolute;
};
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Loose, tight, zero, negative and not-a-number tolerances. The tests that loop over these check
// only what must hold whatever the tolerance.
const Tolerances kAnyTolerances[] = {{0.01, 0.01}, {1.0, 1.0},   {1e-9, 1e-9}, {0.0, 0.0},
                                     {-1.0, -1.0}, {kNaN, kNaN}, {kNaN, 1.0}};

TEST(CZVKQv3dHermiteInterpolator, StraightSegmentSamplesOnlyItsEnds) {
  const std::pair<XG_3dPoint, XG_3dPoint> lines[] = {
      {{0, 0, 0}, {10, 0, 0}}, {{10, 0, 0}, {0, 0, 0}}, {{1, 2, 3}, {4, -2, 7}}};
  for (const auto& [from, to] : lines) {
    CZVKQv3dHermiteInterpolator path;
    Add(path, from, Linear(), Linear());
    Add(path, to, Linear(), Linear());
    for (const Tolerances& tolerances : kAnyTolerances) {
      Polyline points;
      // Sample returns the number of segments, not of points: 1 here, with two points in the
      // array.
      EXPECT_EQ(path.Sample(points, tolerances.relative, tolerances.absolute), 1);
      ASSERT_EQ(points.Count(), 2) << tolerances.relative << " " << tolerances.absolute;
      EXPECT_EQ(points[0], from);
      ExpectPointNear(points[1], to, 1e-12);
    }
  }
}

// The largest distance of the path, finely sampled, from the polyline.
double Deviation(CZVKQv3dHermiteInterpolator& path, const Polyline& points) {
  // The nearest chord is sought along the whole polyline, not just within the piece that belongs
  // to the parameter. With fewer than two points there is no chord, and the result is infinite,
  // which fails the comparison in the caller.
  double worst = 0.0;
  const int n = path.SegmentCount();
  for (int i = 0; i <= n * 2000; ++i) {
    const XG_3dPoint p = path.PointAt(i / 2000.0);
    double nearest = std::numeric_limits<double>::infinity();
    for (int k = 0; k + 1 < points.Count(); ++k) {
      const XG_3dVector along = points[k + 1] - points[k];
      const double lengthSquared = along.LengthSquared();
      // Projects the point onto the chord and clamps to its ends. For a chord from (0, 0, 0) to
      // (10, 0, 0) and the point (12, 1, 0), t is 1.2, becomes 1, and the distance is sqrt(5)
      // rather than 1. A chord of no length uses its start and avoids a division by zero.
      double t = lengthSquared > 0.0 ? XG_DotProduct(p - points[k], along) / lengthSquared : 0.0;
      t = std::clamp(t, 0.0, 1.0);
      nearest = std::min(nearest, p.DistanceTo(points[k] + along * t));
    }
    worst = std::max(worst, nearest);
  }
  return worst;
}

TEST(CZVKQv3dHermiteInterpolator, CurvedSamplesFollowTheTolerance) {
  for (const CurvedPath& curved : kCurvedPaths) {
    SCOPED_TRACE(curved.name);
    CZVKQv3dHermiteInterpolator path;
    curved.build(path);
    int previousCount = 0;
    // Nine tolerances, from 0.5 down to about 0.002. The relative one stays at 1e9 throughout, so
    // only the absolute one varies, and halving it must not make the polyline coarser.
    for (double tolerance = 0.5; tolerance > 1e-3; tolerance /= 2.0) {
      Polyline points;
      EXPECT_EQ(path.Sample(points, 1e9, tolerance), path.SegmentCount());
      EXPECT_GE(points.Count(), previousCount) << tolerance;
      previousCount = points.Count();
      EXPECT_EQ(points[0], path.PointPosition(0));
      // Each piece lies within the tolerance across its chord, on each of the two axes.
      EXPECT_LE(Deviation(path, points), std::sqrt(2.0) * tolerance) << tolerance;
      for (int k = 1; k < points.Count(); ++k) EXPECT_NE(points[k], points[k - 1]);
    }
    // Guards against a sampler that returns little more than the ends of the segments: at the
    // tightest tolerance a path of one segment needs at least three points, and one of four at
    // least nine.
    EXPECT_GT(previousCount, 2 * path.SegmentCount());
  }
}

TEST(CZVKQv3dHermiteInterpolator, SamplingRefinementIsCapped) {
  // Tolerances that no piece can meet, and coordinates that compare with
  // nothing, end at the depth cap.
  for (const Tolerances& tolerances : kAnyTolerances) {
    CZVKQv3dHermiteInterpolator path;
    kCurvedPaths[3].build(path);  // the bulge
    Polyline points;
    EXPECT_EQ(path.Sample(points, tolerances.relative, tolerances.absolute), 1);
    EXPECT_LT(points.Count(), 1000000);
    ExpectPointNear(*points.Last(), {10, 0, 0}, 1e-9);
  }
  CZVKQv3dHermiteInterpolator broken;
  // The two middle points carry the bad coordinates, on different axes, so all three segments
  // touch one of them.
  Add(broken, {0, 0, 0}, Cardinal(), Cardinal());
  Add(broken, {kNaN, 1, 2}, Cardinal(), Cardinal());
  Add(broken, {4, kNaN, 0}, Cardinal(), Cardinal());
  Add(broken, {6, 1, 1}, Cardinal(), Cardinal());
  Polyline points;
  EXPECT_EQ(broken.Sample(points, 0.01, 0.01), 3);
  EXPECT_LT(points.Count(), 1000000);
  // The results of these two calls are not checked; it is enough that they return.
  broken.BoundingBox();
  broken.PointAtLength(1.0);
}

// A path asked for one length after another looks first in the segment it
// found last and in the next: walked forwards, backwards and in random order,
// onto the running lengths at the points, onto their neighbouring doubles and
// past the ends, and again after a point is added, it answers to the bit what
// the same path answers when asked only that once. Paths with a standstill,
// with steps (segments of no length) and with points that are not numbers
// (lengths that are not numbers either) included.
TEST(CZVKQv3dHermiteInterpolator, LengthsWalkedInAnyOrderAreThoseOfAFreshPath) {
  using Build = std::function<void(CZVKQv3dHermiteInterpolator&)>;
  std::vector<std::pair<std::string, Build>> builds;
  for (const CurvedPath& curved : kCurvedPaths) builds.emplace_back(curved.name, curved.build);
  builds.emplace_back("long", [](CZVKQv3dHermiteInterpolator& path) {
    // With 39 segments, the shuffled lengths often land far from the segment found last, while the
    // ordered walks mostly stay near it.
    for (int i = 0; i < 40; ++i) {
      Add(path, {i * 3.0, (i % 3) * 2.0 - 2.0, (i % 5) * 1.0}, Cardinal(), Cardinal());
    }
  });
  builds.emplace_back("steps", [](CZVKQv3dHermiteInterpolator& path) {
    // Two steps in a row give two segments of no length, so the running length is 0 at the first
    // three points and only the last segment moves. Length 0 then matches several segments.
    Add(path, {0, 0, 0}, Linear(), Step());
    Add(path, {10, 0, 0}, Linear(), Step());
    Add(path, {10, 5, 0}, Linear(), Linear());
    Add(path, {20, 5, 3}, Cardinal(), Cardinal());
  });
  builds.emplace_back("not a number", [](CZVKQv3dHermiteInterpolator& path) {
    Add(path, {0, 0, 0}, Cardinal(), Cardinal());
    Add(path, {3, 1, 0}, Cardinal(), Cardinal());
    Add(path, {kNaN, 1, 2}, Cardinal(), Cardinal());
    Add(path, {6, 1, 1}, Cardinal(), Cardinal());
  });
  // Works coordinate by coordinate on the bits, so results that are not numbers can match and 0.0
  // differs from -0.0.
  const auto sameBits = [](const XG_3dPoint& a, const XG_3dPoint& b) {
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof a.z) == 0;
  };
  std::mt19937 random(5412);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int checks = 0;
  for (const auto& entry : builds) {
    // Named apart rather than bound: a lambda below captures the build.
    const std::string& name = entry.first;
    const Build& build = entry.second;
    SCOPED_TRACE(name);
    // This path lives through both rounds, so when the extra point arrives it has already answered
    // a full round of queries. Anything it kept from the shorter path would show up in the second
    // round.
    CZVKQv3dHermiteInterpolator walked;
    build(walked);
    for (const bool extended : {false, true}) {
      SCOPED_TRACE(extended ? "after a point was added" : "as built");
      const Build freshBuild = [&build, extended](CZVKQv3dHermiteInterpolator& path) {
        build(path);
        if (extended) Add(path, {50, -4, 2}, Cardinal(), Cardinal());
      };
      if (extended) Add(walked, {50, -4, 2}, Cardinal(), Cardinal());
      // Lengths are measured on a path of their own, which leaves the state of the walked one to
      // its queries alone.
      CZVKQv3dHermiteInterpolator measured;
      freshBuild(measured);
      const int n = measured.SegmentCount();
      const double total = measured.LengthAt(n);
      std::vector<double> lengths = {-1.0, 0.0, 0.5, 1.0, 2.0, 5.0, total, total + 1.0};
      for (int i = 0; i <= n; ++i) {
        const double at = measured.LengthAt(i);
        lengths.insert(lengths.end(), {at, std::nextafter(at, -1.0), std::nextafter(at, 1e300)});
      }
      // The guard is needed for the loops below: a total of 0 would make the step 0 and the walk
      // endless, and no segments would mean dividing by 0. A total that is not a number fails it
      // too.
      if (total > 0.0 && n > 0) {
        // The finest step takes several queries per average segment on these paths, while the
        // other two cover about half and nearly all of one, so the walk moves between staying in a
        // segment and going on to a later one.
        for (double step : {total / 200.0, total / n * 0.5, total / n * 0.93}) {
          for (double s = -step; s <= total + step; s += step) lengths.push_back(s);
        }
        for (int i = 0; i < 20; ++i) lengths.push_back(total * unit(random));
      }
      std::vector<double> sorted = lengths;
      std::sort(sorted.begin(), sorted.end());
      std::vector<double> order = sorted;
      order.insert(order.end(), sorted.rbegin(), sorted.rend());
      std::shuffle(lengths.begin(), lengths.end(), random);
      order.insert(order.end(), lengths.begin(), lengths.end());
      order.push_back(kNaN);
      for (double s : order) {
        // A new path for each length has no earlier query to remember, so it serves as the
        // reference.
        CZVKQv3dHermiteInterpolator fresh;
        freshBuild(fresh);
        const XG_3dPoint expected = fresh.PointAtLength(s);
        const XG_3dPoint actual = walked.PointAtLength(s);
        EXPECT_TRUE(sameBits(actual, expected)) << "length " << s;
        ++checks;
      }
      // Stops after the first round that fails instead of flooding the output with thousands of
      // further mismatches.
      if (HasFailure()) return;
    }
  }
  // Makes sure that the loops above really ran, since empty lists of lengths would otherwise pass
  // unnoticed.
  EXPECT_GT(checks, 5000);
}

}  // namespace
