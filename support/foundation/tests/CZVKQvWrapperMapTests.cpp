#include "CZVKQvWrapperMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Counts its own deletions, so that a test sees which wrappers the map
// deleted.
class CountedWrapper {
 public:
  CountedWrapper(const GUID& id, int& deletions) : m_id(id), m_deletions(deletions) {}
  ~CountedWrapper() { ++m_deletions; }
  GUID Id() const { return m_id; }

 private:
  GUID m_id;
  int& m_deletions;
};

using WrapperMap = CZVKQvWrapperMap<CountedWrapper>;

// An id whose first byte is `bucket` and whose remaining bytes come from
// `serial`, spread over both 64-bit halves.
GUID MakeId(unsigned char bucket, std::uint32_t serial) {
  unsigned char bytes[sizeof(GUID)] = {};
  bytes[0] = bucket;
  std::memcpy(&bytes[4], &serial, sizeof(serial));
  std::memcpy(&bytes[12], &serial, sizeof(serial));
  GUID id;
  std::memcpy(&id, bytes, sizeof(id));
  return id;
}

TEST(CZVKQvWrapperMap, AddingUnderAnExistingIdReplacesWithoutGrowing) {
  int deletions = 0;
  WrapperMap map;
  const GUID id = MakeId(7, 1);
  CountedWrapper first(id, deletions);
  auto* second = new CountedWrapper(id, deletions);

  EXPECT_TRUE(map.Add(&first));
  EXPECT_TRUE(map.Add(second));
  EXPECT_EQ(1, map.Count());
  EXPECT_EQ(second, map.Find(id));
  // The replaced wrapper is the caller's; the map deletes only what it holds.
  EXPECT_EQ(0, deletions);
  EXPECT_TRUE(map.Remove(id));
  EXPECT_EQ(1, deletions);
  EXPECT_EQ(nullptr, map.Find(id));
}

TEST(CZVKQvWrapperMap, RemoveDeletesTheStoredWrapperAndNothingForAnAbsentId) {
  int deletions = 0;
  WrapperMap map;
  const GUID kept = MakeId(3, 1);
  const GUID removed = MakeId(3, 2);
  ASSERT_TRUE(map.Add(new CountedWrapper(kept, deletions)));
  ASSERT_TRUE(map.Add(new CountedWrapper(removed, deletions)));

  EXPECT_FALSE(map.Remove(MakeId(3, 99)));
  EXPECT_FALSE(map.Remove(MakeId(4, 1)));
  EXPECT_EQ(0, deletions);
  EXPECT_EQ(2, map.Count());

  EXPECT_TRUE(map.Remove(removed));
  EXPECT_EQ(1, deletions);
  EXPECT_EQ(1, map.Count());
  EXPECT_EQ(nullptr, map.Find(removed));
  EXPECT_NE(nullptr, map.Find(kept));
  EXPECT_FALSE(map.Remove(removed));
  EXPECT_EQ(1, deletions);

  EXPECT_TRUE(map.Remove(kept));
  EXPECT_EQ(0, map.Count());
}

TEST(CZVKQvWrapperMap, GoingAwayLeavesTheListedWrappersAlone) {
  int deletions = 0;
  CountedWrapper listed(MakeId(9, 1), deletions);
  {
    WrapperMap map;
    ASSERT_TRUE(map.Add(&listed));
  }
  EXPECT_EQ(0, deletions);
}

TEST(CZVKQvWrapperMap, IdsAreToldApartByAllSixteenBytes) {
  int deletions = 0;
  WrapperMap map;
  // The ids differ only in the low half, only in the high half, or in one
  // byte each.
  GUID ids[5] = {};
  for (GUID& id : ids) id = MakeId(0xAB, 0);
  reinterpret_cast<unsigned char*>(&ids[1])[1] = 1;
  reinterpret_cast<unsigned char*>(&ids[2])[7] = 1;
  reinterpret_cast<unsigned char*>(&ids[3])[8] = 1;
  reinterpret_cast<unsigned char*>(&ids[4])[15] = 1;
  std::vector<CountedWrapper*> wrappers;
  for (const GUID& id : ids) {
    wrappers.push_back(new CountedWrapper(id, deletions));
    ASSERT_TRUE(map.Add(wrappers.back()));
  }
  EXPECT_EQ(5, map.Count());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(wrappers[i], map.Find(ids[i])) << i;

  // Removing one keeps the others findable.
  EXPECT_TRUE(map.Remove(ids[2]));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(i == 2 ? nullptr : wrappers[i], map.Find(ids[i])) << i;
  for (int i : {0, 1, 3, 4}) EXPECT_TRUE(map.Remove(ids[i]));
  EXPECT_EQ(5, deletions);
}

TEST(CZVKQvWrapperMap, GrowsAndKeepsEveryEntryThroughRemovalsAndReuse) {
  int deletions = 0;
  WrapperMap map;
  // Past several doublings of the table.
  const int total = 32 * WrapperMap::kFirstCapacity + 100;
  auto idAt = [](int i) { return MakeId(static_cast<unsigned char>(i % 5), i); };
  for (int i = 0; i < total; ++i) ASSERT_TRUE(map.Add(new CountedWrapper(idAt(i), deletions)));
  EXPECT_EQ(total, map.Count());

  // Every other entry goes, then as many new ones come in; nothing that
  // stays may be lost behind the places the removals freed.
  for (int i = 0; i < total; i += 2) ASSERT_TRUE(map.Remove(idAt(i)));
  EXPECT_EQ(total / 2, deletions);
  for (int i = total; i < total + total / 2; ++i)
    ASSERT_TRUE(map.Add(new CountedWrapper(idAt(i), deletions)));
  EXPECT_EQ(total, map.Count());

  for (int i = 0; i < total + total / 2; ++i) {
    const CountedWrapper* found = map.Find(idAt(i));
    if (i < total && i % 2 == 0) {
      EXPECT_EQ(nullptr, found) << i;
    } else {
      ASSERT_NE(nullptr, found) << i;
      EXPECT_EQ(idAt(i), found->Id()) << i;
    }
  }
  for (int i = 1; i < total + total / 2; ++i) {
    if (i >= total || i % 2 == 1) {
      ASSERT_TRUE(map.Remove(idAt(i)));
    }
  }
  EXPECT_EQ(0, map.Count());
  EXPECT_EQ(total + total / 2, deletions);
}

}  // namespace
