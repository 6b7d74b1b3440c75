// The process's transform cache: which evaluations share an entry, what
// empties it, its registry switch, and keys whose checksums collide.

#include <gtest/gtest.h>

#include <cstring>

#include "MotionFixture.h"
#include "ZVKRegistryKey.h"
#include "motion/CMarloCurveCaches.h"

namespace {

using namespace marlo_motion_testing;

const wchar_t kSettingsKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";
const wchar_t kSwitch[] = L"UseTransformCache";

class TransformCacheTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kSettingsKey, kSwitch, 1));
    ReadTransformCacheSwitch();
  }
  void TearDown() override {
    ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kSettingsKey, kSwitch, 1);
    ReadTransformCacheSwitch();
    MotionTest::TearDown();
  }
  // A box at (2, 0, 0) sliding along x between keys at 0 and 10, so that any
  // two ticks give different transforms.
  GUID Slider() {
    const GUID box = BoxAt(2, 0, 0);
    Key(box, 0, Ids::TranslationX, 0);
    Key(box, 10, Ids::TranslationX, 100);
    ClearTransformCache();
    return box;
  }
  static int Entries() { return CMarloXformCache::Process().Count(); }
};

TEST_F(TransformCacheTest, TicksEqualToATenThousandthShareAnEntry) {
  const GUID box = Slider();
  const XG_Xform first = Evaluate(box, 5.00001, true);
  EXPECT_EQ(1, Entries());
  // 5.00004 quantises to the same 50000: the stored transform comes back,
  // though the slide has moved on a little.
  const XG_Xform second = Evaluate(box, 5.00004, true);
  EXPECT_EQ(1, Entries());
  EXPECT_TRUE(XformsNear(first, second, 0.0));
  ASSERT_FALSE(XformsNear(first, Evaluate(box, 5.00004, false), 1e-12));
  // The next ten-thousandth is another entry.
  Evaluate(box, 5.0001, true);
  EXPECT_EQ(1, Entries()) << "the uncached evaluation above emptied the cache";
  Evaluate(box, 5.0002, true);
  EXPECT_EQ(2, Entries());
}

TEST_F(TransformCacheTest, TheIncomingTransformAndTheOptionsAreInTheKey) {
  const GUID box = Slider();
  Evaluate(box, 3, true);
  {
    // Entries equal to a ten-thousandth: the same key.
    XG_Xform near = Tr(0.00001, 0, 0);
    CMarloCalculateXform evaluator(box, true, false);
    ASSERT_TRUE(evaluator.Calculate(3, near));
    EXPECT_EQ(1, Entries());
  }
  {
    XG_Xform moved = Tr(1, 0, 0);
    CMarloCalculateXform evaluator(box, true, false);
    ASSERT_TRUE(evaluator.Calculate(3, moved));
    EXPECT_EQ(2, Entries());
  }
  {
    // noParent is not in the key: it hits the entry of the other.
    XG_Xform xform;
    CMarloCalculateXform evaluator(box, true, true);
    ASSERT_TRUE(evaluator.Calculate(3, xform));
    EXPECT_EQ(2, Entries());
  }
  {
    XG_Xform xform;
    CMarloCalculateXform evaluator(box, true, false);
    evaluator.SetApplyScale(false);
    ASSERT_TRUE(evaluator.Calculate(3, xform));
    EXPECT_EQ(3, Entries());
  }
}

TEST_F(TransformCacheTest, AnUncachedEvaluationEmptiesTheCache) {
  const GUID box = Slider();
  const GUID other = BoxAt(0, 5, 0);
  Evaluate(box, 1, true);
  Evaluate(other, 1, true);
  ASSERT_EQ(2, Entries());
  Evaluate(other, 2, false);
  EXPECT_EQ(0, Entries());
}

TEST_F(TransformCacheTest, CommittingAnEntitysChangesEmptiesTheCaches) {
  const GUID box = Slider();
  const XG_Xform before = Evaluate(box, 5, true);
  ASSERT_EQ(1, Entries());
  // The curve caches go with it.
  ClearCurveCaches();
  const COrvexObject* curve = host.AddCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(10, 0, 0));
  XG_3dPoint point;
  ASSERT_TRUE(PointOnCurveAtParam(curve, 0.5, point));
  ASSERT_EQ(1, CurveParameterCacheCount());
  Key(box, 5, Ids::TranslationY, 7);
  EXPECT_EQ(0, Entries());
  EXPECT_EQ(0, CurveParameterCacheCount());
  // The next evaluation sees the new key, not the stored transform.
  EXPECT_FALSE(XformsNear(before, Evaluate(box, 5, true)));
  // A handle that changed nothing commits nothing and keeps the cache.
  { Marlo2SDK::CMarloSmartObject reader(box); }
  EXPECT_EQ(1, Entries());
}

TEST_F(TransformCacheTest, TheRegistrySwitch) {
  const GUID box = Slider();
  {
    SCOPED_TRACE("missing: written as 1, on");
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_ALL_ACCESS, &key));
    ASSERT_EQ(ERROR_SUCCESS, RegDeleteValueW(key, kSwitch));
    RegCloseKey(key);
    ReadTransformCacheSwitch();
    DWORD stored = 0;
    ASSERT_TRUE(ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, kSettingsKey, kSwitch, stored));
    EXPECT_EQ(1u, stored);
    EXPECT_TRUE(TransformCacheSwitchedOn());
    Evaluate(box, 1, true);
    EXPECT_EQ(1, Entries());
  }
  for (DWORD off : {0u, 2u}) {
    SCOPED_TRACE(off);
    ASSERT_TRUE(ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kSettingsKey, kSwitch, off));
    ReadTransformCacheSwitch();
    EXPECT_FALSE(TransformCacheSwitchedOn());
    CMarloCalculateXform evaluator(box, true, false);
    EXPECT_FALSE(evaluator.UsesCache());
    CMarloXformCacheKey key;
    key.crc = 7;
    CMarloXformCache::Process().Store(key, Tr(1, 2, 3));
    // Never consulted, and emptied by every evaluation.
    XG_Xform xform;
    ASSERT_TRUE(evaluator.Calculate(1, xform));
    EXPECT_EQ(0, Entries());
  }
}

CMarloXformCacheKey KeyOf(DWORD crc, unsigned char fill) {
  CMarloXformCacheKey key;
  key.crc = crc;
  std::memset(key.bytes, fill, sizeof key.bytes);
  return key;
}

TEST(CMarloXformCache, KeysWhoseChecksumsCollideKeepTheirOwnTransforms) {
  CMarloXformCache cache;
  const CMarloXformCacheKey a = KeyOf(0xDEADBEEF, 1);
  const CMarloXformCacheKey b = KeyOf(0xDEADBEEF, 2);
  cache.Store(a, Tr(1, 0, 0));
  XG_Xform found = Tr(9, 9, 9);
  EXPECT_FALSE(cache.Lookup(b, found));
  EXPECT_TRUE(XformsNear(Tr(9, 9, 9), found, 0.0));
  cache.Store(b, Tr(2, 0, 0));
  EXPECT_EQ(2, cache.Count());
  ASSERT_TRUE(cache.Lookup(a, found));
  EXPECT_TRUE(XformsNear(Tr(1, 0, 0), found, 0.0));
  ASSERT_TRUE(cache.Lookup(b, found));
  EXPECT_TRUE(XformsNear(Tr(2, 0, 0), found, 0.0));
  // The same bytes under another checksum are another key too.
  EXPECT_FALSE(cache.Lookup(KeyOf(0xDEADBEEE, 1), found));
}

// Many keys on few checksums: each run of slots holds entries from several
// pages, and doubling the slots moves them all; every key keeps its own
// transform, and a key never stored is found under no checksum.
TEST(CMarloXformCache, CollidingKeysStayApartAcrossPagesAndDoubling) {
  CMarloXformCache cache;
  constexpr DWORD kChecksums[] = {0xDEADBEEF, 0x00000000, 0xFFFFFFFF, 0x12345678};
  // Some 37 pages, and past three doublings.
  constexpr int kEntries = 2348;
  static_assert(kEntries > 2 * CMarloXformCache::kNodesPerPage);
  auto keyOf = [&](int i) {
    // (-1, a key never stored, takes the last checksum.)
    CMarloXformCacheKey key = KeyOf(kChecksums[(i % 4 + 4) % 4], 0);
    std::memcpy(key.bytes + 60, &i, sizeof i);
    return key;
  };
  for (int i = 0; i < kEntries; ++i) cache.Store(keyOf(i), Tr(i, -i, 0));
  ASSERT_EQ(kEntries, cache.Count());
  ASSERT_GT(cache.SlotCount(), CMarloXformCache::kFirstSlotCount);
  int wrong = 0;
  for (int i = 0; i < kEntries; ++i) {
    XG_Xform found;
    if (!cache.Lookup(keyOf(i), found) || found[0][3] != i || found[1][3] != -i) ++wrong;
  }
  EXPECT_EQ(0, wrong);
  for (int absent : {kEntries, kEntries + 1, -1}) {
    XG_Xform found = Tr(9, 9, 9);
    EXPECT_FALSE(cache.Lookup(keyOf(absent), found)) << absent;
    EXPECT_TRUE(XformsNear(Tr(9, 9, 9), found, 0.0));
  }
  // Replacing one in the middle of a long run touches no other.
  cache.Store(keyOf(1001), Tr(0, 0, 7));
  EXPECT_EQ(kEntries, cache.Count());
  XG_Xform found;
  ASSERT_TRUE(cache.Lookup(keyOf(1001), found));
  EXPECT_EQ(7, found[2][3]);
  ASSERT_TRUE(cache.Lookup(keyOf(1005), found));
  EXPECT_EQ(1005, found[0][3]);
  // Emptied, refilled with half of them: the other half is gone.
  cache.Clear();
  for (int i = 0; i < kEntries; i += 2) cache.Store(keyOf(i), Tr(i, 0, 0));
  wrong = 0;
  for (int i = 0; i < kEntries; ++i) {
    if (cache.Lookup(keyOf(i), found) != (i % 2 == 0)) ++wrong;
  }
  EXPECT_EQ(0, wrong);
}

TEST(CMarloXformCache, StoringAKeyAgainReplacesItsTransform) {
  CMarloXformCache cache;
  const CMarloXformCacheKey key = KeyOf(42, 3);
  cache.Store(key, Tr(1, 0, 0));
  cache.Store(key, Tr(0, 5, 0));
  EXPECT_EQ(1, cache.Count());
  XG_Xform found;
  ASSERT_TRUE(cache.Lookup(key, found));
  EXPECT_TRUE(XformsNear(Tr(0, 5, 0), found, 0.0));
}

TEST(CMarloXformCache, FillsPageAfterPageAndEmptiesWhole) {
  CMarloXformCache cache;
  const int entries = 3 * CMarloXformCache::kNodesPerPage + 5;
  for (int i = 0; i < entries; ++i) {
    CMarloXformCacheKey key = KeyOf(static_cast<DWORD>(i) * 2654435761u, 0);
    std::memcpy(key.bytes, &i, sizeof i);
    cache.Store(key, Tr(i, 0, 0));
  }
  EXPECT_EQ(entries, cache.Count());
  for (int i : {0, CMarloXformCache::kNodesPerPage - 1, CMarloXformCache::kNodesPerPage,
                entries - 1}) {
    CMarloXformCacheKey key = KeyOf(static_cast<DWORD>(i) * 2654435761u, 0);
    std::memcpy(key.bytes, &i, sizeof i);
    XG_Xform found;
    ASSERT_TRUE(cache.Lookup(key, found)) << i;
    EXPECT_EQ(i, found[0][3]);
  }
  cache.Clear();
  EXPECT_EQ(0, cache.Count());
  XG_Xform found;
  EXPECT_FALSE(cache.Lookup(KeyOf(0, 0), found));
  // Usable again after emptying.
  cache.Store(KeyOf(5, 5), Tr(5, 0, 0));
  EXPECT_TRUE(cache.Lookup(KeyOf(5, 5), found));
}

// Emptied and filled again, the cache takes the pages and bucket tables it
// already has: refreshes that clear and refill it take nothing from the heap.
TEST(CMarloXformCache, FillingAgainTakesTheStorageItKept) {
  CMarloXformCache cache;
  auto keyOf = [](int i) {
    CMarloXformCacheKey key = KeyOf(static_cast<DWORD>(i) * 2654435761u, 0);
    std::memcpy(key.bytes, &i, sizeof i);
    return key;
  };
  const int entries = 2 * CMarloXformCache::kNodesPerPage + 1;
  for (int i = 0; i < entries; ++i) cache.Store(keyOf(i), Tr(i, 0, 0));
  EXPECT_EQ(3, cache.PageCount());
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    cache.Clear();
    XG_Xform found;
    EXPECT_FALSE(cache.Lookup(keyOf(0), found));
    EXPECT_EQ(3, cache.PageCount());
    // Other keys this time, so that a stale node would show.
    for (int i = 0; i < entries; ++i) cache.Store(keyOf(i + 7 * round + 1), Tr(-i, 0, 0));
    int missing = 0;
    for (int i = 0; i < entries; ++i) {
      if (!cache.Lookup(keyOf(i + 7 * round + 1), found) || found[0][3] != -i) ++missing;
    }
    EXPECT_EQ(0, missing);
    EXPECT_EQ(entries, cache.Count());
    EXPECT_EQ(3, cache.PageCount());
  }
  cache.Release();
  EXPECT_EQ(0, cache.Count());
  EXPECT_EQ(0, cache.PageCount());
  cache.Store(keyOf(1), Tr(1, 0, 0));
  XG_Xform found;
  EXPECT_TRUE(cache.Lookup(keyOf(1), found));
}

// A cache with a limit starts again from empty when a new entry would pass
// it: playback storing tick after tick keeps its memory. Replacing the
// transform of a key it holds is no new entry.
TEST(CMarloXformCache, ALimitedCacheStartsAgainWhenFull) {
  constexpr int kMost = 3 * CMarloXformCache::kNodesPerPage;
  CMarloXformCache cache(kMost);
  auto keyOf = [](int i) {
    CMarloXformCacheKey key = KeyOf(static_cast<DWORD>(i) * 2654435761u, 0);
    std::memcpy(key.bytes, &i, sizeof i);
    return key;
  };
  for (int i = 0; i < kMost; ++i) cache.Store(keyOf(i), Tr(i, 0, 0));
  EXPECT_EQ(kMost, cache.Count());
  cache.Store(keyOf(5), Tr(-5, 0, 0));
  EXPECT_EQ(kMost, cache.Count());
  XG_Xform found;
  ASSERT_TRUE(cache.Lookup(keyOf(5), found));
  EXPECT_EQ(-5, found[0][3]);

  cache.Store(keyOf(kMost), Tr(kMost, 0, 0));
  EXPECT_EQ(1, cache.Count());
  EXPECT_FALSE(cache.Lookup(keyOf(0), found));
  ASSERT_TRUE(cache.Lookup(keyOf(kMost), found));
  EXPECT_EQ(kMost, found[0][3]);
  // Ten times its limit through it, it never holds more pages than its limit
  // fills.
  for (int i = 0; i < 10 * kMost; ++i) cache.Store(keyOf(kMost + 1 + i), Tr(i, 0, 0));
  EXPECT_LE(cache.Count(), kMost);
  EXPECT_EQ(3, cache.PageCount());
  ASSERT_TRUE(cache.Lookup(keyOf(11 * kMost), found));
  EXPECT_EQ(10 * kMost - 1, found[0][3]);
}

// Past half the slots taken the slots double, every entry still found;
// emptied, the cache starts again from its first slots.
TEST(CMarloXformCache, DoublesItsSlotsAsItFillsAndStartsAgainWhenEmptied) {
  CMarloXformCache cache;
  auto keyOf = [](int i) {
    CMarloXformCacheKey key = KeyOf(static_cast<DWORD>(i) * 2654435761u, 0);
    std::memcpy(key.bytes, &i, sizeof i);
    return key;
  };
  EXPECT_EQ(CMarloXformCache::kFirstSlotCount, cache.SlotCount());
  const struct {
    int entries;
    int slots;
  } kRows[] = {{256, 512}, {257, 1024}, {512, 1024}, {513, 2048}, {70000, 262144}};
  int stored = 0;
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.entries);
    for (; stored < row.entries; ++stored) cache.Store(keyOf(stored), Tr(stored, 0, 0));
    EXPECT_EQ(row.entries, cache.Count());
    EXPECT_EQ(row.slots, cache.SlotCount());
    int missing = 0;
    for (int i = 0; i < stored; ++i) {
      XG_Xform found;
      if (!cache.Lookup(keyOf(i), found) || found[0][3] != i) ++missing;
    }
    EXPECT_EQ(0, missing);
  }
  // Storing a key again replaces its transform and grows nothing.
  cache.Store(keyOf(7), Tr(-7, 0, 0));
  EXPECT_EQ(70000, cache.Count());
  XG_Xform found;
  ASSERT_TRUE(cache.Lookup(keyOf(7), found));
  EXPECT_EQ(-7, found[0][3]);

  cache.Clear();
  EXPECT_EQ(0, cache.Count());
  EXPECT_EQ(CMarloXformCache::kFirstSlotCount, cache.SlotCount());
  EXPECT_FALSE(cache.Lookup(keyOf(7), found));
  for (int i = 0; i < 300; ++i) cache.Store(keyOf(i), Tr(i, 0, 0));
  EXPECT_EQ(1024, cache.SlotCount());
  ASSERT_TRUE(cache.Lookup(keyOf(299), found));
  EXPECT_EQ(299, found[0][3]);
}

// Keys whose probes start at the table's last slot run on from its first,
// among keys that start there: each is found, and a key never stored is not,
// before and after the slots double.
TEST(CMarloXformCache, ProbesRunOnFromTheLastSlotToTheFirst) {
  const DWORD mask = CMarloXformCache::kFirstSlotCount - 1;
  auto checksumStartingAt = [&](DWORD slot, DWORD after) {
    DWORD crc = after + 1;
    while ((CMarloXformCache::SlotHash(crc) & mask) != slot) ++crc;
    return crc;
  };
  const DWORD atLast = checksumStartingAt(mask, 0);
  const DWORD atFirst = checksumStartingAt(0, 0);
  CMarloXformCache cache;
  auto keyOf = [](DWORD crc, int i) {
    CMarloXformCacheKey key = KeyOf(crc, 0);
    std::memcpy(key.bytes, &i, sizeof i);
    return key;
  };
  // Interleaved: the last slot's run and the first slot's share slots.
  for (int i = 0; i < 4; ++i) {
    cache.Store(keyOf(atLast, i), Tr(i, 0, 0));
    cache.Store(keyOf(atFirst, i), Tr(0, i, 0));
  }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    int wrong = 0;
    for (int i = 0; i < 4; ++i) {
      XG_Xform found;
      if (!cache.Lookup(keyOf(atLast, i), found) || found[0][3] != i) ++wrong;
      if (!cache.Lookup(keyOf(atFirst, i), found) || found[1][3] != i) ++wrong;
    }
    EXPECT_EQ(0, wrong);
    XG_Xform found;
    EXPECT_FALSE(cache.Lookup(keyOf(atLast, 4), found));
    EXPECT_FALSE(cache.Lookup(keyOf(atFirst, 4), found));
    // Enough others to double the slots once.
    for (int i = 0; round == 0 && cache.SlotCount() == CMarloXformCache::kFirstSlotCount; ++i) {
      cache.Store(keyOf(static_cast<DWORD>(i) * 2654435761u, 100 + i), Tr(0, 0, 0));
    }
  }
}

}  // namespace
