/*
 * Checks each kind of tangent generator against tangents worked out by hand and against zlib's own
 * CRC-32. The generators share three fixed points, whose differences serve as the building blocks
 * of the expected vectors. One table-driven test runs the five kinds through the common interface;
 * the tests after it pin down particular settings, independence from the points, and which
 * generators must have different fingerprints. Tangents that involve arithmetic are compared
 * within 1e-12, fingerprints and stored vectors exactly.
 */
#include "ZVKQvHermiteTangentGenerators.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Points chosen so that O - P and N - O differ on every axis.
const XG_3dPoint kPrevious{1.0, 2.0, -1.0};
const XG_3dPoint kOwn{4.0, 3.0, 1.0};
const XG_3dPoint kNext{6.0, 7.0, 0.0};
const XG_3dVector kBack = kOwn - kPrevious;     // (3, 1, 2)
const XG_3dVector kAhead = kNext - kOwn;        // (2, 4, -1)
const XG_3dVector kAcross = kNext - kPrevious;  // (5, 5, 1)

// Compares axis by axis without stopping the test, so one run can report several wrong axes; the
// label tells the incoming from the outgoing side.
void ExpectVectorNear(const XG_3dVector& actual, const XG_3dVector& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-12) << what;
}

// The CRC-32 as zlib computes it, continued from a running value.
std::uint32_t ZlibCrc(std::uint32_t crc, const void* bytes, size_t count) {
  return static_cast<std::uint32_t>(
      crc32(crc, static_cast<const Bytef*>(bytes), static_cast<uInt>(count)));
}

// One row of the table: how to make a generator, and what it must answer for the three shared
// points.
struct KindCase {
  const char* name;
  std::unique_ptr<IZVKQvHermiteTangentGenerator> (*make)();
  XG_3dVector incoming;
  XG_3dVector outgoing;
  bool discontinuity;
  // The kinds with settings continue the running value over them; the two
  // without fingerprint the running value itself, from a seed of their own.
  std::vector<double> settings;
  // 0 marks a kind with settings, so the expected value is then taken over the settings and not
  // over the running value.
  std::uint32_t seed;
};

// Takes ownership of the new generator and gives each lambda in the table the same return type,
// which the plain function pointer in the row needs.
template <class T>
std::unique_ptr<IZVKQvHermiteTangentGenerator> Make(T* generator) {
  return std::unique_ptr<IZVKQvHermiteTangentGenerator>(generator);
}

TEST(ZVKQvHermiteTangentGenerators, TangentsAndFingerprintOfEveryKind) {
  // With these settings the incoming tangent is 0.046875 of the way back plus 0.984375 of the way
  // ahead, and the outgoing one 0.328125 and 0.140625. The four factors differ, so a swapped sign
  // or side shows.
  const double t = 0.25, b = -0.5, c = 0.75;
  const KindCase cases[] = {
      {"linear",
       [] { return Make(new CZVKQvLinearHermiteTangentGenerator); },
       kBack,
       kAhead,
       false,
       {},
       0xC767D5BAu},
      {"cardinal 0.3",
       [] { return Make(new CZVKQvCardinalSplineHermiteTangentGenerator(0.3)); },
       kAcross * (0.7 * 0.5),
       kAcross * (0.7 * 0.5),
       false,
       {0.3},
       0},
      {"Kochanek-Bartels",
       [] {
         // The numbers are written out again because a lambda that becomes a plain function
         // pointer cannot capture the local doubles. They must stay equal to t, b and c.
         return Make(new CZVKQvKochanekBartelsSplineHermiteTangentGenerator(0.25, -0.5, 0.75));
       },
       kBack * ((1 - t) * (1 - c) * (1 + b) * 0.5) + kAhead * ((1 - t) * (1 + c) * (1 - b) * 0.5),
       kBack * ((1 - t) * (1 + c) * (1 + b) * 0.5) + kAhead * ((1 - t) * (1 - c) * (1 - b) * 0.5),
       false,
       {0.25, -0.5, 0.75},
       0},
      {"custom",
       [] {
         return Make(new CZVKQvCustomHermiteTangentGenerator({1.5, -2.0, 0.5}, {-3.0, 0.25, 8.0}));
       },
       {1.5, -2.0, 0.5},
       {-3.0, 0.25, 8.0},
       false,
       {1.5, -2.0, 0.5, -3.0, 0.25, 8.0},
       0},
      {"discontinuity",
       [] { return Make(new CZVKQvDiscontinuityGenerator); },
       XG_3dVector::ZeroVector,
       XG_3dVector::ZeroVector,
       true,
       {},
       0xBE644506u},
  };
  for (const KindCase& kind : cases) {
    SCOPED_TRACE(kind.name);
    const auto generator = kind.make();
    ExpectVectorNear(generator->IncomingTangent(kPrevious, kOwn, kNext), kind.incoming, "in");
    ExpectVectorNear(generator->OutgoingTangent(kPrevious, kOwn, kNext), kind.outgoing, "out");
    EXPECT_EQ(generator->IsDiscontinuity(), kind.discontinuity);
    for (std::uint32_t running : {0u, 0x12345678u, 0xFFFFFFFFu}) {
      // With a seed, the four bytes of the running value are the data and the seed is the start.
      // Without one, the running value is the start and the settings are the data, eight bytes for
      // each double, in the order listed.
      const std::uint32_t expected =
          kind.seed != 0 ? ZlibCrc(kind.seed, &running, sizeof running)
                         : ZlibCrc(running, kind.settings.data(), 8 * kind.settings.size());
      EXPECT_EQ(generator->DataCRC(running), expected) << std::hex << running;
    }
  }
}

// The factor is (1 - tension) / 2: tension 0.5 gives 0.25, tension 1 flattens the tangent to zero,
// and -1 gives the whole of N - P.
TEST(ZVKQvHermiteTangentGenerators, CardinalTensionScalesTheCatmullRomTangent) {
  struct Case {
    double tension;
    double factor;  // of N - P
  } const cases[] = {{0.0, 0.5}, {0.5, 0.25}, {1.0, 0.0}, {-1.0, 1.0}};
  for (const Case& c : cases) {
    const CZVKQvCardinalSplineHermiteTangentGenerator generator(c.tension);
    ExpectVectorNear(generator.IncomingTangent(kPrevious, kOwn, kNext), kAcross * c.factor, "in");
    ExpectVectorNear(generator.OutgoingTangent(kPrevious, kOwn, kNext), kAcross * c.factor, "out");
  }
}

// With zero settings each of the four factors is 1/2, and half of back plus half of ahead is half
// of N - P, the cardinal tangent at tension 0.
TEST(ZVKQvHermiteTangentGenerators, KochanekBartelsSpecialSettings) {
  // All zero: the Catmull-Rom tangent on both sides.
  const CZVKQvKochanekBartelsSplineHermiteTangentGenerator plain(0.0, 0.0, 0.0);
  const CZVKQvCardinalSplineHermiteTangentGenerator catmullRom(0.0);
  ExpectVectorNear(plain.IncomingTangent(kPrevious, kOwn, kNext),
                   catmullRom.IncomingTangent(kPrevious, kOwn, kNext), "in");
  ExpectVectorNear(plain.OutgoingTangent(kPrevious, kOwn, kNext),
                   catmullRom.OutgoingTangent(kPrevious, kOwn, kNext), "out");

  // Bias 1 looks only back.
  const double t = 0.2, c = -0.4;
  // Bias 1 makes (1 - b) zero, which drops the part ahead, and (1 + b) / 2 one. What is left here
  // is 0.8 * 1.4 = 1.12 of the way back coming in and 0.8 * 0.6 = 0.48 going out.
  const CZVKQvKochanekBartelsSplineHermiteTangentGenerator back(t, 1.0, c);
  ExpectVectorNear(back.IncomingTangent(kPrevious, kOwn, kNext), kBack * ((1 - t) * (1 - c)), "in");
  ExpectVectorNear(back.OutgoingTangent(kPrevious, kOwn, kNext), kBack * ((1 - t) * (1 + c)),
                   "out");
}

TEST(ZVKQvHermiteTangentGenerators, CustomVectorsIgnoreThePoints) {
  const CZVKQvCustomHermiteTangentGenerator custom({1, 2, 3}, {-4, 5, -6});
  const XG_3dPoint virtualStart = kOwn - (kNext - kOwn);
  for (const XG_3dPoint& previous : {kPrevious, virtualStart, XG_3dPoint::Origin}) {
    EXPECT_EQ(custom.IncomingTangent(previous, kOwn, kNext), XG_3dVector(1, 2, 3));
    // The own point is passed as the next one too, so the way ahead has no length; the stored
    // vector must still come back exactly.
    EXPECT_EQ(custom.OutgoingTangent(previous, kOwn, kOwn), XG_3dVector(-4, 5, -6));
  }
}

TEST(ZVKQvHermiteTangentGenerators, FingerprintsTellSettingsApart) {
  const CZVKQvCustomHermiteTangentGenerator a({1, 2, 3}, {4, 5, 6});
  const CZVKQvCustomHermiteTangentGenerator same({1, 2, 3}, {4, 5, 6});
  // The same six numbers with the sides exchanged, so only their order can tell the fingerprints
  // apart.
  const CZVKQvCustomHermiteTangentGenerator swapped({4, 5, 6}, {1, 2, 3});
  const std::uint32_t running = 0xDEADBEEFu;
  EXPECT_EQ(a.DataCRC(running), same.DataCRC(running));
  EXPECT_NE(a.DataCRC(running), swapped.DataCRC(running));

  const CZVKQvLinearHermiteTangentGenerator linear;
  const CZVKQvDiscontinuityGenerator step;
  // Both kinds run the same four bytes through the CRC from different seeds, and for equal data
  // different starts cannot end in the same CRC.
  for (std::uint32_t value : {0u, 1u, running}) {
    EXPECT_NE(linear.DataCRC(value), step.DataCRC(value)) << value;
  }

  // The KB settings count in their order.
  const CZVKQvKochanekBartelsSplineHermiteTangentGenerator kb(0.1, 0.2, 0.3);
  const CZVKQvKochanekBartelsSplineHermiteTangentGenerator kbSwapped(0.2, 0.1, 0.3);
  EXPECT_NE(kb.DataCRC(running), kbSwapped.DataCRC(running));
}

}  // namespace
