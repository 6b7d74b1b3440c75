// The viewport cache: which ticks share an entry, what a hit puts back, ids
// whose checksums collide, pools, and the clears of the core context.

#include <gtest/gtest.h>

#include <XG_Viewport.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/CMarloCoreContext.h"
#include "shell/CMarloViewportCache.h"

namespace {

// Two ids that differ from the first byte on. The tests copy a GUID as raw memory, so what counts
// is its layout there: on a little-endian machine kViewA starts with the byte 4C, not 1F.
const GUID kViewA = {0x1F2E3D4C, 0x5B6A, 0x4978, {0x86, 0x95, 0xA4, 0xB3, 0xC2, 0xD1, 0xE0, 0xF0}};
const GUID kViewB = {0x0A0B0C0D, 0x1A1B, 0x4C1D, {0x8E, 0x2F, 0x3A, 0x4B, 0x5C, 0x6D, 0x7E, 0x8F}};

// A perspective camera at the location looking at the target, with its lens.
XG_Viewport Camera(const XG_3dPoint& location, const XG_3dPoint& target, double lens = 50.0) {
  XG_Viewport vp;
  vp.SetCameraLocation(location);
  vp.SetCameraDirection(target - location);
  vp.SetCameraUp(XG_3dVector(0, 0, 1));
  vp.SetTargetPoint(target);
  vp.SetCamera35mmLensLength(lens);
  return vp;
}

// A viewport that gives no lens yields -1, which no real lens equals. In ExpectSameCamera two
// viewports without a lens therefore match, while one with and one without do not.
double Lens(const XG_Viewport& vp) {
  double lens = 0.0;
  return vp.GetCamera35mmLensLength(lens) ? lens : -1.0;
}

// Points and vectors have to come back bit for bit equal in value, while the lens is given a
// tolerance of 1e-9.
void ExpectSameCamera(const XG_Viewport& expected, const XG_Viewport& actual) {
  EXPECT_EQ(expected.TargetPoint(), actual.TargetPoint());
  EXPECT_EQ(expected.CameraLocation(), actual.CameraLocation());
  EXPECT_EQ(expected.CameraDirection(), actual.CameraDirection());
  EXPECT_EQ(expected.CameraUp(), actual.CameraUp());
  EXPECT_NEAR(Lens(expected), Lens(actual), 1e-9);
}

// Another id whose key at the tick equals the key of id: the first byte
// flipped, and bytes 12 to 15 solved for. Over messages of one length CRC-32
// is affine in the message bits, so the key as a function of those 32 bits
// is c0 ^ L(x) with L linear; solving L(x) = wanted ^ c0 over GF(2) gives x.
GUID CollidingId(const GUID& id, double tick) {
  std::uint32_t wanted = 0;
  EXPECT_TRUE(CMarloViewportCache::Key(id, tick, wanted));
  unsigned char base[16];
  std::memcpy(base, &id, 16);
  // Flipping bits in byte 0 makes the result differ from id whatever value the solver finds for
  // bytes 12 to 15.
  base[0] ^= 0x5A;
  // Computes the key of the altered id with x placed in bytes 12 to 15, low byte first. The final
  // id below has to be packed in the same order, or the solved x would land in the wrong bits.
  auto keyWith = [&](std::uint32_t x) {
    unsigned char bytes[16];
    std::memcpy(bytes, base, 16);
    for (int i = 0; i < 4; ++i) bytes[12 + i] = static_cast<unsigned char>(x >> (8 * i));
    GUID other;
    std::memcpy(&other, bytes, 16);
    std::uint32_t key = 0;
    CMarloViewportCache::Key(other, tick, key);
    return key;
  };
  // The constant part of the affine function. XORing it out of each later key leaves the linear
  // part alone.
  const std::uint32_t c0 = keyWith(0);
  // Rows of the system: column j of L is keyWith(1 << j) ^ c0. Each row
  // holds the coefficients of one output bit over the 32 unknowns plus the
  // right-hand side in bit 32.
  std::uint64_t rows[32] = {};
  // Feeding in one set bit at a time gives the columns of L. They are stored by row, so bit j of
  // rows[i] tells whether unknown j affects key bit i.
  for (int j = 0; j < 32; ++j) {
    const std::uint32_t column = keyWith(1u << j) ^ c0;
    for (int i = 0; i < 32; ++i) {
      if ((column >> i) & 1u) rows[i] |= std::uint64_t{1} << j;
    }
  }
  const std::uint32_t right = wanted ^ c0;
  for (int i = 0; i < 32; ++i) {
    if ((right >> i) & 1u) rows[i] |= std::uint64_t{1} << 32;
  }
  // Gauss-Jordan elimination, where addition is XOR. pivotRow counts the pivots found so far, and
  // pivotOf[j] is the row that settles unknown j, or -1 if there is none.
  int pivotRow = 0;
  int pivotOf[32];
  for (int j = 0; j < 32; ++j) {
    pivotOf[j] = -1;
    int found = -1;
    for (int i = pivotRow; i < 32; ++i) {
      if ((rows[i] >> j) & 1u) {
        found = i;
        break;
      }
    }
    // A column without a pivot leaves its unknown free. It stays 0 in x, which is a valid choice
    // whenever the system has a solution.
    if (found < 0) continue;
    std::swap(rows[found], rows[pivotRow]);
    // The pivot's column is cleared in the rows above as well as below, so no back substitution is
    // needed: bit 32 of a pivot row is the value of its unknown.
    for (int i = 0; i < 32; ++i) {
      if (i != pivotRow && ((rows[i] >> j) & 1u)) rows[i] ^= rows[pivotRow];
    }
    pivotOf[j] = pivotRow++;
  }
  std::uint32_t x = 0;
  for (int j = 0; j < 32; ++j) {
    if (pivotOf[j] >= 0 && ((rows[pivotOf[j]] >> 32) & 1u)) x |= 1u << j;
  }
  unsigned char bytes[16];
  std::memcpy(bytes, base, 16);
  for (int i = 0; i < 4; ++i) bytes[12 + i] = static_cast<unsigned char>(x >> (8 * i));
  GUID other;
  std::memcpy(&other, bytes, 16);
  return other;
}

TEST(ViewportCache, QuantisesTicksToTenThousandthsTowardZero) {
  struct Case {
    double tick;
    bool has;
    std::int32_t quantised;
  } const cases[] = {
      {3.00001, true, 30000},
      {3.00004, true, 30000},
      {3.00005, true, 30001},
      {3.0001, true, 30001},
      {0.0, true, 0},
      // Truncated toward zero after adding a half: negative ticks land one
      // ten-thousandth up, and -0.0001 joins 0.
      {-0.0001, true, 0},
      {-1.0, true, -9999},
      {214748.3647, true, 2147483647},
      {214748.3648, false, 0},
      {-214748.3649, true, -2147483648},
      {-214748.3650, false, 0},
      {std::numeric_limits<double>::quiet_NaN(), false, 0},
      {std::numeric_limits<double>::infinity(), false, 0},
  };
  // Worked through: 3.00004 gives 30000.4 + 0.5 = 30000.9, cut to 30000, and -1.0 gives -10000 +
  // 0.5 = -9999.5, cut to -9999. The limits apply after the half is added, so 214748.3648 gives
  // 2147483648.5 and is one too large for 32 bits.
  for (const Case& c : cases) {
    std::int32_t quantised = 0;
    EXPECT_EQ(c.has, CMarloViewportCache::QuantisedTick(c.tick, quantised)) << c.tick;
    // The output is compared only for ticks that have a quantised form; for the others the return
    // value alone is the contract.
    if (c.has) {
      EXPECT_EQ(c.quantised, quantised) << c.tick;
    }
  }
}

TEST(ViewportCache, KeyIsTheCrcOfTheIdAndTheLittleEndianTick) {
  // CRC-32 of the 20 bytes, worked out independently of the toolkit's
  // checksum: bitwise, reflected polynomial 0xEDB88320.
  auto crc = [](const unsigned char* bytes, int count) {
    // This CRC starts from all ones and is inverted at the end. Leaving out either step gives a
    // different checksum.
    std::uint32_t c = 0xFFFFFFFFu;
    for (int i = 0; i < count; ++i) {
      c ^= bytes[i];
      // 0u - (c & 1u) is all ones when the low bit is set and 0 otherwise, so the polynomial is
      // applied just when a 1 is shifted out.
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
  };
  unsigned char bytes[20];
  std::memcpy(bytes, &kViewA, 16);
  // 3.00001 quantises to 30000 = 0x7530.
  const unsigned char tick[4] = {0x30, 0x75, 0x00, 0x00};
  std::memcpy(bytes + 16, tick, 4);
  std::uint32_t key = 0;
  ASSERT_TRUE(CMarloViewportCache::Key(kViewA, 3.00001, key));
  EXPECT_EQ(crc(bytes, 20), key);
  // The bucket: the low byte of the CCITT CRC-16 (seed 0) of the key's four
  // bytes, low byte first.
  auto crc16 = [](const unsigned char* data, int count) {
    std::uint16_t c = 0;
    for (int i = 0; i < count; ++i) {
      // This checksum runs from the high bit down, unlike the reflected one above, so the byte
      // enters at the top of the 16 bits.
      c ^= static_cast<std::uint16_t>(data[i] << 8);
      for (int k = 0; k < 8; ++k) {
        c = (c & 0x8000u) ? static_cast<std::uint16_t>((c << 1) ^ 0x1021u)
                          : static_cast<std::uint16_t>(c << 1);
      }
    }
    return c;
  };
  const unsigned char keyBytes[4] = {
      static_cast<unsigned char>(key), static_cast<unsigned char>(key >> 8),
      static_cast<unsigned char>(key >> 16), static_cast<unsigned char>(key >> 24)};
  // The mask keeps the expected bucket within 0 to 255.
  EXPECT_EQ(crc16(keyBytes, 4) & 0xFF, CMarloViewportCache::Bucket(key));
}

// 3.00001 and 3.00004 both quantise to 30000 and share the entry. 3.0001 quantises to 30001 and
// has to miss.
TEST(ViewportCache, TicksOfOneTenThousandthShareAnEntry) {
  CMarloViewportCache cache;
  const XG_Viewport stored = Camera(XG_3dPoint(10, 0, 0), XG_3dPoint(0, 0, 0), 35.0);
  cache.Store(kViewA, 3.00001, stored);
  EXPECT_EQ(1, cache.Count());

  XG_Viewport found;
  ASSERT_TRUE(cache.Restore(kViewA, 3.00004, found));
  ExpectSameCamera(stored, found);

  // A miss must leave the caller's viewport as it was, so a copy taken beforehand is compared
  // after the failed lookup.
  XG_Viewport untouched;
  const XG_Viewport before = untouched;
  EXPECT_FALSE(cache.Restore(kViewA, 3.0001, untouched));
  ExpectSameCamera(before, untouched);
  EXPECT_FALSE(cache.Restore(kViewB, 3.00001, untouched)) << "another view";
}

TEST(ViewportCache, StoringAPairAgainReplacesItsCamera) {
  CMarloViewportCache cache;
  cache.Store(kViewA, 1.0, Camera(XG_3dPoint(10, 0, 0), XG_3dPoint(0, 0, 0)));
  const XG_Viewport second = Camera(XG_3dPoint(0, 20, 5), XG_3dPoint(1, 1, 1), 80.0);
  cache.Store(kViewA, 1.0, second);
  EXPECT_EQ(1, cache.Count());
  XG_Viewport found;
  ASSERT_TRUE(cache.Restore(kViewA, 1.0, found));
  ExpectSameCamera(second, found);
}

TEST(ViewportCache, AParallelCameraLeavesTheLensAlone) {
  CMarloViewportCache cache;
  XG_Viewport parallel = Camera(XG_3dPoint(0, 0, 50), XG_3dPoint(0, 0, 0));
  ASSERT_TRUE(parallel.SetProjection(XG_ParallelProjection));
  cache.Store(kViewA, 2.0, parallel);
  // The target starts with a 70 mm lens of its own. The location must come from the cache, while
  // the lens has to survive, since the stored parallel camera has none to put back.
  XG_Viewport found = Camera(XG_3dPoint(5, 5, 5), XG_3dPoint(0, 0, 0), 70.0);
  ASSERT_TRUE(cache.Restore(kViewA, 2.0, found));
  EXPECT_EQ(parallel.CameraLocation(), found.CameraLocation());
  EXPECT_NEAR(70.0, Lens(found), 1e-9);
}

TEST(ViewportCache, ACollidingKeyGivesNoOtherViewsCamera) {
  const double tick = 12.5;
  const GUID other = CollidingId(kViewA, tick);
  // These assertions are the preconditions of the test: two different ids with one key. Without
  // the collision the lookups below would pass without exercising the comparison of ids.
  ASSERT_NE(0, std::memcmp(&other, &kViewA, sizeof(GUID)));
  std::uint32_t a = 0, b = 0;
  ASSERT_TRUE(CMarloViewportCache::Key(kViewA, tick, a));
  ASSERT_TRUE(CMarloViewportCache::Key(other, tick, b));
  ASSERT_EQ(a, b) << "the forged id must collide";

  CMarloViewportCache cache;
  const XG_Viewport first = Camera(XG_3dPoint(10, 0, 0), XG_3dPoint(0, 0, 0));
  cache.Store(kViewA, tick, first);
  XG_Viewport found;
  const XG_Viewport before = found;
  EXPECT_FALSE(cache.Restore(other, tick, found));
  ExpectSameCamera(before, found);

  // Both views now sit under the same key. Storing the second must add an entry rather than
  // overwrite the first, and each lookup has to find its own camera.
  const XG_Viewport second = Camera(XG_3dPoint(0, 30, 0), XG_3dPoint(0, 0, 3), 24.0);
  cache.Store(other, tick, second);
  EXPECT_EQ(2, cache.Count());
  ASSERT_TRUE(cache.Restore(kViewA, tick, found));
  ExpectSameCamera(first, found);
  ASSERT_TRUE(cache.Restore(other, tick, found));
  ExpectSameCamera(second, found);
}

TEST(ViewportCache, TicksWithoutAQuantisedFormAreNeverCached) {
  CMarloViewportCache cache;
  const XG_Viewport camera = Camera(XG_3dPoint(10, 0, 0), XG_3dPoint(0, 0, 0));
  // NaN has no order, and 1e12 times 10000 is far beyond 32 bits in either direction. Store has to
  // ignore such ticks silently, which the final count of 0 confirms.
  for (double tick : {std::numeric_limits<double>::quiet_NaN(), 1e12, -1e12}) {
    cache.Store(kViewA, tick, camera);
    XG_Viewport found;
    EXPECT_FALSE(cache.Restore(kViewA, tick, found)) << tick;
  }
  EXPECT_EQ(0, cache.Count());
}

TEST(ViewportCache, FillsPoolAfterPoolAndEmptiesWhole) {
  CMarloViewportCache cache;
  // 2055 entries are two runs of 1024 and 7 more. The indexes looked up below are the first, the
  // two on either side of the 1024 boundary, and the last.
  const int entries = 2 * 1024 + 7;
  for (int i = 0; i < entries; ++i) {
    // The x coordinate i + 1 tells the entries apart, and the added 1 keeps camera 0 away from its
    // target at the origin.
    cache.Store(kViewA, i, Camera(XG_3dPoint(i + 1, 0, 0), XG_3dPoint(0, 0, 0)));
  }
  EXPECT_EQ(entries, cache.Count());
  for (int i : {0, 1023, 1024, entries - 1}) {
    XG_Viewport found;
    ASSERT_TRUE(cache.Restore(kViewA, i, found)) << i;
    EXPECT_EQ(XG_3dPoint(i + 1, 0, 0), found.CameraLocation());
  }
  cache.Clear();
  EXPECT_EQ(0, cache.Count());
  XG_Viewport found;
  EXPECT_FALSE(cache.Restore(kViewA, 0, found));
  // Usable again after the clear.
  cache.Store(kViewA, 0, Camera(XG_3dPoint(7, 0, 0), XG_3dPoint(0, 0, 0)));
  ASSERT_TRUE(cache.Restore(kViewA, 0, found));
  EXPECT_EQ(XG_3dPoint(7, 0, 0), found.CameraLocation());
}

TEST(ViewportCache, TheContextsCacheIsMadeOnFirstUseAndEmptiedByTheClears) {
  CMarloCoreContext& context = CoreContext();
  CMarloViewportCache& cache = context.ViewportCache();
  // The order matters here: the cache is requested first, so the accessor that does not create one
  // has to return that same object.
  EXPECT_EQ(&cache, context.ViewportCacheIfMade());
  EXPECT_EQ(&cache, &context.ViewportCache());
  const XG_Viewport camera = Camera(XG_3dPoint(10, 0, 0), XG_3dPoint(0, 0, 0));

  cache.Store(kViewA, 1.0, camera);
  ClearViewportCache();
  EXPECT_EQ(0, cache.Count());

  // The first clear emptied the cache, so it is filled again to give the second clear something to
  // remove.
  cache.Store(kViewA, 1.0, camera);
  ClearAnimationCaches();
  EXPECT_EQ(0, cache.Count());
}

}  // namespace
