// The keyframe selection: ticks per entity in selection order without
// repeats, entities told apart within a shared bucket, and emptying.

#include <gtest/gtest.h>

#include <vector>

#include "shell/CMarloKeyframeSelectionStorage.h"

namespace {

// Two ids whose first byte, and so whose bucket, is the same.
const GUID kFirst = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
const GUID kSameBucket = {0xAABBCC44, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
// Equal to kFirst in 15 of its 16 bytes, so a comparison that stops short of the whole GUID would
// merge the two entities.
const GUID kOnlyLastByteDiffers = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 9}};

// An entity without a list and one with an empty list both come back as an empty vector. A test
// that must tell them apart has to call SelectedTicks itself.
std::vector<int> Ticks(const CMarloKeyframeSelectionStorage& storage, const GUID& id) {
  const CMarloKeyframeSelectionStorage::TickList* ticks = storage.SelectedTicks(id);
  if (ticks == nullptr) return {};
  return {ticks->Array(), ticks->Array() + ticks->Count()};
}

struct Step {
  int tick;
  bool select;
};

struct SelectionCase {
  const char* what;
  std::vector<Step> steps;
  std::vector<int> selected;
};

TEST(KeyframeSelectionStorage, SelectingAndDeselectingKeepsTheOrderWithoutRepeats) {
  const SelectionCase cases[] = {
      {"in selection order", {{30, true}, {10, true}, {20, true}}, {30, 10, 20}},
      {"twice is once", {{10, true}, {10, true}}, {10}},
      {"later ticks move up", {{1, true}, {2, true}, {3, true}, {2, false}}, {1, 3}},
      {"deselecting an absent tick", {{1, true}, {5, false}}, {1}},
      {"reselected goes last", {{1, true}, {2, true}, {1, false}, {1, true}}, {2, 1}},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    CMarloKeyframeSelectionStorage storage;
    // The storage is new for each case, so the steps alone decide the outcome. In the last case 1,
    // 2 loses its 1, leaving 2, and selecting 1 again appends it: 2, 1.
    for (const Step& step : c.steps) storage.Select(kFirst, step.tick, step.select);
    EXPECT_EQ(c.selected, Ticks(storage, kFirst));
    for (int tick : c.selected) EXPECT_TRUE(storage.IsSelected(kFirst, tick));
  }
}

TEST(KeyframeSelectionStorage, DeselectingLeavesAnEmptyListForTheEntity) {
  CMarloKeyframeSelectionStorage storage;
  // The entity is unknown at this point, yet deselecting a tick on it still creates its entry. The
  // list is therefore non-null with no ticks, and the entity counts as one.
  storage.Select(kFirst, 4, false);
  EXPECT_FALSE(storage.IsSelected(kFirst, 4));
  ASSERT_NE(nullptr, storage.SelectedTicks(kFirst));
  EXPECT_EQ(0, storage.SelectedTicks(kFirst)->Count());
  EXPECT_EQ(1u, storage.EntityCount());
}

TEST(KeyframeSelectionStorage, IdsSharingABucketAreToldApart) {
  CMarloKeyframeSelectionStorage storage;
  storage.Select(kFirst, 1, true);
  storage.Select(kSameBucket, 2, true);
  storage.Select(kOnlyLastByteDiffers, 3, true);
  EXPECT_EQ(std::vector<int>{1}, Ticks(storage, kFirst));
  EXPECT_EQ(std::vector<int>{2}, Ticks(storage, kSameBucket));
  EXPECT_EQ(std::vector<int>{3}, Ticks(storage, kOnlyLastByteDiffers));
  EXPECT_FALSE(storage.IsSelected(kFirst, 2));
  EXPECT_FALSE(storage.IsSelected(kSameBucket, 1));
}

TEST(KeyframeSelectionStorage, RemoveAllLeavesNoEntitySelectedAndTheStorageUsable) {
  CMarloKeyframeSelectionStorage storage;
  for (int i = 0; i < 2000; ++i) {
    GUID id = kFirst;
    // Data1 stays the same, so all 2000 ids share their first byte and land in one bucket. Data2
    // runs from 0 to 1999, which keeps them distinct entities.
    id.Data2 = static_cast<unsigned short>(i);
    storage.Select(id, i, true);
  }
  EXPECT_EQ(2000u, storage.EntityCount());
  storage.RemoveAll();
  EXPECT_EQ(0u, storage.EntityCount());
  EXPECT_FALSE(storage.IsSelected(kFirst, 0));
  // Emptying must leave the buckets fit for new entries, not just report a count of 0.
  storage.Select(kFirst, 7, true);
  EXPECT_TRUE(storage.IsSelected(kFirst, 7));
}

}  // namespace
