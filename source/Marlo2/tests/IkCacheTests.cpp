// The IK solution cache: where samples sit, nearest and blended lookups over
// a range, refused sample counts, samples never stored, the cancelled flag,
// its keyed table, the test command that leaves it alone, and the line a
// pre-calculation prints.

#include <gtest/gtest.h>

#include <OrvexHostFixture.h>
#include <OrvexSdk.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CorePlugInsForTests.h"
#include "ZVKHelpers.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "motion/CIKCache.h"
#include "motion/CIKKeyedTable.h"
#include "motion/MarloIkPrecalcReport.h"

namespace {

using marlo_testing::Uuid;

// The two ids must give different table keys, or one chain's store would take the other's place;
// TheKeyOfAnIdIsTheCrcOfItsBytes checks that they do.
const GUID kChain = Uuid(L"1C0FFEE0-0000-4000-8000-000000000001");
const GUID kOtherChain = Uuid(L"1C0FFEE0-0000-4000-8000-000000000002");

// Blends are exact up to rounding of a few operations on small numbers.
constexpr double kBlendTolerance = 1e-9;

// Sample i of the stores below: (i, -2i), so a blend at tick t reads (t, -2t)
// on a range of whole ticks.
std::vector<double> SampleOf(double i) { return {i, -2 * i}; }

// Output buffers start as junk, so that an untouched one shows.
const std::vector<double> kJunk = {12345.0};

// One lookup and its outcome; the name goes into the failure trace, as several ticks run against
// the same store.
struct LookupCase {
  const char* name;
  double tick;
  // Expected vector; nullopt: the lookup fails and leaves out untouched.
  std::optional<std::vector<double>> expected;
};

// Runs the cases in order on one store, so a case may follow one at a later tick. A fatal
// assertion in here ends this helper, not the test that called it.
void ExpectLookups(const CIKChainSolutionCache& store, const std::vector<LookupCase>& cases) {
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> out = kJunk;
    const bool found = store.Lookup(c.tick, out);
    ASSERT_EQ(c.expected.has_value(), found) << "tick " << c.tick;
    if (!found) {
      EXPECT_EQ(kJunk, out);
      continue;
    }
    // The loop below indexes the expected vector by the size of out, so the sizes have to agree
    // first.
    ASSERT_EQ(c.expected->size(), out.size());
    for (size_t i = 0; i < out.size(); ++i)
      EXPECT_NEAR((*c.expected)[i], out[i], kBlendTolerance) << "tick " << c.tick << " [" << i << "]";
  }
}

// The cache belongs to the process and outlives each test. Emptying it before and after keeps
// stores and the cancelled flag from leaking into the next test, even when an assertion ends a
// test early.
class IkCacheTest : public ::testing::Test {
 protected:
  IkCacheTest() { ResetIkSolutionCache(); }
  ~IkCacheTest() override { ResetIkSolutionCache(); }

  // A full pre-calculation's store: ticks 0 .. 99 in 100 samples.
  static void FillWholeTicks(const GUID& root) {
    // The spacing is (99 - 0) / (100 - 1) = 1 tick, so sample i sits on tick i and expected values
    // can be read straight off the tick.
    ASSERT_TRUE(Cache().CreateChainCache(root, 0, 99, 100));
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(Cache().Store(root, i, SampleOf(i)));
  }
  // The same instance that the free functions ResetIkSolutionCache, NeedsIkPrecalc and
  // RemoveChainSolutions act on.
  static CIKCache& Cache() { return CIKCache::Process(); }
};

TEST_F(IkCacheTest, SamplesOnWholeTicksBlendBetweenNeighbours) {
  FillWholeTicks(kChain);
  const CIKChainSolutionCache* store = Cache().ChainCache(kChain);
  ASSERT_NE(nullptr, store);
  EXPECT_EQ(10.0, store->SampleTick(10));
  EXPECT_EQ(99.0, store->SampleTick(99));
  // A blend weighs the two neighbours by the fraction u. At tick 10.25 that is 0.75 * 10 + 0.25 *
  // 11 = 10.25, and 0.75 * -20 + 0.25 * -22 = -20.5. Ticks outside the range take the end sample
  // and are not extrapolated.
  ExpectLookups(*store, {
                            {"before the range: the first", -5, SampleOf(0)},
                            {"on the first", 0, SampleOf(0)},
                            {"on a sample", 10, SampleOf(10)},
                            {"a quarter past: u = 0.25", 10.25, SampleOf(10.25)},
                            {"a hair below the next", 10.999999, SampleOf(10.999999)},
                            {"within the last span", 98.5, SampleOf(98.5)},
                            {"on the last", 99, SampleOf(99)},
                            {"after the range: the last", 150, SampleOf(99)},
                            {"going back", 3.5, SampleOf(3.5)},
                        });
  // The cache's own lookup is the store's.
  std::vector<double> out = kJunk;
  ASSERT_TRUE(Cache().LookupBlended(kChain, 10.25, out));
  EXPECT_NEAR(10.25, out[0], kBlendTolerance);
  EXPECT_NEAR(-20.5, out[1], kBlendTolerance);
}

TEST_F(IkCacheTest, StoresGoToTheNearestSample) {
  ASSERT_TRUE(Cache().CreateChainCache(kChain, 0, 99, 100));
  const struct {
    double tick;
    int index;
  } cases[] = {{-1e9, 0}, {-0.4, 0}, {0.49, 0}, {0.5, 1}, {10.25, 10},
               {10.5, 11}, {98.6, 99}, {1e9, 99}, {std::nan(""), 0}};
  const CIKChainSolutionCache* store = Cache().ChainCache(kChain);
  // With one tick per sample the index is the tick rounded, halves going up: 0.49 gives 0, 0.5
  // gives 1, 10.5 gives 11. Ticks far outside are held to 0 and 99. NaN needs an answer of its
  // own, since converting it to an integer is undefined; it gives 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tick);
    EXPECT_EQ(c.index, store->NearestIndex(c.tick));
  }
}

// Start and end are equal, so the ten samples have no spacing to divide by. A store at tick 40
// lands in the last sample, and lookups at or after 40 read that one.
TEST_F(IkCacheTest, ARangeOfOneTickKeepsEveryStoreInTheLastSample) {
  ASSERT_TRUE(Cache().CreateChainCache(kChain, 40, 40, 10));
  ASSERT_TRUE(Cache().Store(kChain, 40, SampleOf(7)));
  ExpectLookups(*Cache().ChainCache(kChain),
                {
                    {"at the range tick", 40, SampleOf(7)},
                    {"after it", 41, SampleOf(7)},
                    // Before its middle the first sample, never stored.
                    {"before it", 39, std::nullopt},
                });
}

// With one sample, count - 1 is zero and there is no span to blend over, so each tick maps to
// sample 0.
TEST_F(IkCacheTest, OneSampleSitsAtTheStartAndServesEveryTick) {
  ASSERT_TRUE(Cache().CreateChainCache(kChain, 20, 80, 1));
  const CIKChainSolutionCache* store = Cache().ChainCache(kChain);
  EXPECT_EQ(20.0, store->SampleTick(0));
  // The store is made at tick 70 although the sample sits at 20: the nearest sample is the one
  // there is.
  ASSERT_TRUE(Cache().Store(kChain, 70, SampleOf(3)));
  ExpectLookups(*store, {{"before", 0, SampleOf(3)},
                         {"within", 50, SampleOf(3)},
                         {"after", 500, SampleOf(3)}});
}

// Both edges of the accepted range, 1 and kMaxSamples, are tried along with the first value beyond
// each.
TEST_F(IkCacheTest, SampleCountsOutsideTheBoundMakeNoStore) {
  const struct {
    int count;
    bool made;
  } cases[] = {{-1, false},
               {0, false},
               {1, true},
               {CIKChainSolutionCache::kMaxSamples, true},
               {CIKChainSolutionCache::kMaxSamples + 1, false},
               {2000000000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // A refused count also drops the store from before.
    FillWholeTicks(kChain);
    EXPECT_EQ(c.made, Cache().CreateChainCache(kChain, 0, 99, c.count));
    EXPECT_EQ(!c.made, Cache().IsNotCached(kChain));
    EXPECT_EQ(!c.made, NeedsIkPrecalc(kChain));
    std::vector<double> out = kJunk;
    // This fails for either outcome: a refused count leaves no store, and an accepted one starts
    // empty, without the hundred samples filled in above.
    EXPECT_FALSE(Cache().LookupBlended(kChain, 10, out));
    // Storing needs an existing store, so its result follows whether one was made.
    EXPECT_EQ(c.made, Cache().Store(kChain, 10, SampleOf(1)));
  }
}

TEST_F(IkCacheTest, SamplesNeverStoredAreNoSolution) {
  ASSERT_TRUE(Cache().CreateChainCache(kChain, 0, 99, 100));
  std::vector<double> out = kJunk;
  // Nothing stored yet.
  EXPECT_FALSE(Cache().LookupBlended(kChain, 10, out));
  // An empty vector is not a solution either.
  EXPECT_FALSE(Cache().Store(kChain, 10, {}));

  // Two stored samples with gaps around them: 10 has no stored neighbour, and 99 is the end of the
  // range, where no neighbour is needed.
  ASSERT_TRUE(Cache().Store(kChain, 10, SampleOf(10)));
  ASSERT_TRUE(Cache().Store(kChain, 99, SampleOf(99)));
  ExpectLookups(*Cache().ChainCache(kChain),
                {
                    // Neighbour 11 was never stored: no blend, no fallback.
                    {"beside a missing sample", 10.25, std::nullopt},
                    {"between two missing samples", 50.5, std::nullopt},
                    {"before the range, sample 0 missing", -3, std::nullopt},
                    {"at the end, stored", 99, SampleOf(99)},
                });
  std::vector<double> nearest = kJunk;
  // The nearest lookup reads one sample and ignores its neighbours: 10.4 rounds to 10, which is
  // stored, while a blend at 10.25 fails for want of sample 11.
  EXPECT_TRUE(Cache().ChainCache(kChain)->LookupNearest(10.4, nearest));
  EXPECT_EQ(SampleOf(10), nearest);
  nearest = kJunk;
  EXPECT_FALSE(Cache().ChainCache(kChain)->LookupNearest(11, nearest));
  EXPECT_EQ(kJunk, nearest);
}

// Both neighbours are stored, but with two and three values, so they cannot be paired up; the
// lookup fails and leaves the buffer as it was.
TEST_F(IkCacheTest, NeighboursOfDifferentLengthsDoNotBlend) {
  ASSERT_TRUE(Cache().CreateChainCache(kChain, 0, 99, 100));
  ASSERT_TRUE(Cache().Store(kChain, 10, {1, 2}));
  ASSERT_TRUE(Cache().Store(kChain, 11, {1, 2, 3}));
  std::vector<double> out = kJunk;
  EXPECT_FALSE(Cache().LookupBlended(kChain, 10.5, out));
  EXPECT_EQ(kJunk, out);
}

TEST_F(IkCacheTest, ACancelledPrecalcDropsItsStoreAndSwitchesTheCacheOff) {
  FillWholeTicks(kChain);
  FillWholeTicks(kOtherChain);
  EXPECT_FALSE(NeedsIkPrecalc(kChain));

  // A sample that failed without a cancel: only that chain's store goes.
  Cache().AbandonPrecalc(kChain, false);
  EXPECT_TRUE(Cache().IsNotCached(kChain));
  EXPECT_FALSE(Cache().PrecalcCancelled());
  EXPECT_TRUE(NeedsIkPrecalc(kChain));
  EXPECT_FALSE(Cache().IsNotCached(kOtherChain));

  // The abandoned store is gone, so it is filled again to show that a cancel drops it as well.
  FillWholeTicks(kChain);
  Cache().AbandonPrecalc(kChain, true);
  EXPECT_TRUE(Cache().IsNotCached(kChain));
  EXPECT_TRUE(Cache().PrecalcCancelled());
  // Cancelled: no chain needs a pre-calculation, stored or not.
  EXPECT_FALSE(NeedsIkPrecalc(kChain));
  // This chain still has its store; the answer would be the same without one, as the next step
  // shows.
  EXPECT_FALSE(NeedsIkPrecalc(kOtherChain));

  // Only emptying the cache switches it on again.
  RemoveChainSolutions(kOtherChain);
  // Removing a single chain's store leaves the cancelled flag set, so the chain without a store
  // still asks for nothing.
  EXPECT_FALSE(NeedsIkPrecalc(kOtherChain));
  ResetIkSolutionCache();
  EXPECT_FALSE(Cache().PrecalcCancelled());
  EXPECT_EQ(0u, Cache().ChainCount());
  EXPECT_TRUE(NeedsIkPrecalc(kChain));
  EXPECT_TRUE(NeedsIkPrecalc(kOtherChain));
}

TEST_F(IkCacheTest, RemovingOneChainKeepsTheOthers) {
  FillWholeTicks(kChain);
  FillWholeTicks(kOtherChain);
  RemoveChainSolutions(kChain);
  RemoveChainSolutions(kChain);  // again: nothing to remove
  EXPECT_TRUE(Cache().IsNotCached(kChain));
  std::vector<double> out;
  ASSERT_TRUE(Cache().LookupBlended(kOtherChain, 42, out));
  // An exact comparison is enough here, because tick 42 falls on a sample and there is no fraction
  // to round.
  EXPECT_EQ(SampleOf(42), out);
  EXPECT_EQ(1u, Cache().ChainCount());
}

// Counts the values alive, to see the table delete what it owns.
struct Counted {
  // Only this constructor raises the count; an implicit copy would not, yet its destructor would
  // lower it. Values therefore have to be created with new and handed over by pointer.
  explicit Counted(int v) : value(v) { ++alive; }
  ~Counted() { --alive; }
  int value;
  static inline int alive = 0;
};

TEST(CIKKeyedTable, OwnsItsValuesAcrossPagesAndReusesRemovedNodes) {
  {
    // The inner scope destroys the table before the last check, which then shows that the
    // destructor deleted the remaining values.
    CIKKeyedTable<Counted> table;
    // More than one page of nodes.
    constexpr int kCount = 2500;
    for (int i = 0; i < kCount; ++i) ASSERT_TRUE(table.SetAt(static_cast<DWORD>(i), new Counted(i)));
    EXPECT_EQ(kCount, Counted::alive);
    EXPECT_EQ(static_cast<std::uint64_t>(kCount), table.Count());

    // Replacing deletes the former value.
    ASSERT_TRUE(table.SetAt(7, new Counted(-7)));
    EXPECT_EQ(kCount, Counted::alive);
    EXPECT_EQ(-7, table.Lookup(7)->value);

    // Removes the even keys, 1250 of the 2500. The odd ones stay, among them 1, 7 and the last
    // key, 2499.
    for (int i = 0; i < kCount; i += 2) EXPECT_TRUE(table.Remove(static_cast<DWORD>(i)));
    EXPECT_FALSE(table.Remove(0));
    EXPECT_EQ(kCount / 2, Counted::alive);
    EXPECT_EQ(nullptr, table.Lookup(0));
    EXPECT_EQ(1, table.Lookup(1)->value);
    EXPECT_EQ(kCount - 1, table.Lookup(kCount - 1)->value);

    // Removed nodes come back before a new page is taken.
    for (int i = 0; i < kCount; i += 2) ASSERT_TRUE(table.SetAt(static_cast<DWORD>(i), new Counted(i)));
    int sum = 0, seen = 0;
    table.ForEach([&](Counted* c) {
      sum += c->value;
      ++seen;
    });
    EXPECT_EQ(kCount, seen);
    // Keys 0 to 2499 sum to 3123750. Key 7 is odd, so it was not refilled and still holds -7 in
    // place of 7, which takes off 14. A sum does not depend on the order of the walk.
    EXPECT_EQ(kCount * (kCount - 1) / 2 - 7 - 7, sum);
  }
  EXPECT_EQ(0, Counted::alive);
}

TEST(CIKKeyedTable, TheKeyOfAnIdIsTheCrcOfItsBytes) {
  EXPECT_EQ(ZVKUuidCrc(kChain), CIKKeyedTable<int>::KeyOf(kChain));
  // The key is shorter than the id, so different ids could in principle share one; this covers
  // just the pair used in these tests.
  EXPECT_NE(CIKKeyedTable<int>::KeyOf(kChain), CIKKeyedTable<int>::KeyOf(kOtherChain));
}

// Adds a host and an initialised core, which running a command needs. The base constructor has
// already emptied the cache by the time the core starts.
class IkCacheTestCommandTest : public IkCacheTest {
 protected:
  IkCacheTestCommandTest() {
    DeleteCoreContext();
    // A fatal assertion cannot be used in a constructor, so a failed start is recorded and the
    // test body still runs.
    EXPECT_TRUE(CoreInitialise(plugIn));
  }
  ~IkCacheTestCommandTest() override {
    CoreShutdown();
    DeleteCoreContext();
  }

  // Members outlive the destructor's body, so the core shuts down while the host and the plug-in
  // still exist. The plug-in, declared second, is destroyed before the host.
  orvex::testing::OrvexHostFixture host;
  marlo_testing::CoreHostPlugIn plugIn;
};

TEST_F(IkCacheTestCommandTest, HoseMarloIkCacheChangesNothing) {
  FillWholeTicks(kChain);
  // Set after the fill, so that the command meets both a store and a raised flag and a change to
  // either would show. The flag does not stop lookups: the blend below still succeeds.
  Cache().SetPrecalcCancelled();
  EXPECT_TRUE(OrvexApp().RunScript(L"_hoseMarloIkCache"));
  EXPECT_EQ(1u, Cache().ChainCount());
  EXPECT_TRUE(Cache().PrecalcCancelled());
  std::vector<double> out;
  ASSERT_TRUE(Cache().LookupBlended(kChain, 10.25, out));
  EXPECT_NEAR(10.25, out[0], kBlendTolerance);
}

TEST(IkPrecalcReport, TheElapsedLineGivesSecondsBetweenTexts) {
  // The surrounding texts come from the string table, so the expected line does not fix their
  // wording. They are checked for being empty because two missing texts would otherwise compare
  // equal.
  const std::wstring took = LocalizedStrings().LookupString(700).AsWide();
  const std::wstring unit = LocalizedStrings().LookupString(701).AsWide();
  ASSERT_FALSE(took.empty());
  ASSERT_FALSE(unit.empty());
  // The difference is taken in unsigned 32-bit arithmetic, so it survives the wrap: 0x100 -
  // 0xFFFFFF00 is 0x200, which is 512 milliseconds or 0.512000 seconds.
  const struct {
    const char* name;
    DWORD start, end;
    const wchar_t* seconds;
  } cases[] = {
      {"a second and a half", 1000, 2500, L"1.500000"},
      {"no time", 7, 7, L"0.000000"},
      {"across the wrap of the tick count", 0xFFFFFF00u, 0x100u, L"0.512000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(took + L" " + c.seconds + L" " + unit + L".\n",
              std::wstring(IkPrecalcElapsedLine(c.start, c.end).AsWide()));
  }
}

}  // namespace
