// The pooled id maps: one entry per key, buckets of GUIDs and ints, pages of
// 1024 nodes handed out in address order and freed together, and the child
// lists built from the document's animated objects and lights.

#include <gtest/gtest.h>

#include <COrvexDoc.h>
#include <COrvexLight.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <XG_SimpleArray.h>
#include <windows.h>

#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

#include "CMarloSmartObject.h"
#include "IMarloObjectProperties.h"
#include "shared/CMarloChildListMap.h"
#include "shared/CMarloIntIntMap.h"
#include "shared/CMarloIntPtrMap.h"
#include "shared/CMarloUuidMap.h"
#include "shared/ZVKUuidBucket.h"

namespace {

GUID Id(std::uint32_t data1, std::uint8_t last = 0) {
  GUID id = {};
  id.Data1 = data1;
  id.Data4[7] = last;
  return id;
}

// Sets the key to one value, another key to it too, then the key to a
// different value.
template <class Map, class Key>
void ExpectOneEntryWithTheLaterValue(const Key& key, const Key& other) {
  Map map;
  using Value = decltype(Map::Node::value);
  Value first{}, later{}, found{};
  if constexpr (std::is_pointer_v<Value>) {
    static int a = 0, b = 0;
    first = &a;
    later = &b;
  } else {
    first = 7;
    later = -3;
  }
  EXPECT_TRUE(map.SetAt(key, first));
  EXPECT_TRUE(map.SetAt(other, first));
  EXPECT_TRUE(map.SetAt(key, later));
  EXPECT_EQ(2u, map.Count());
  ASSERT_TRUE(map.Lookup(key, found));
  EXPECT_EQ(later, found);
  ASSERT_TRUE(map.Lookup(other, found));
  EXPECT_EQ(first, found);
}

TEST(CMarloPooledMap, AKeySetTwiceKeepsOneEntryWithTheLaterValue) {
  // GUIDs equal in their first eight bytes differ in the last eight.
  ExpectOneEntryWithTheLaterValue<CMarloUuidMap>(Id(0x1234, 1), Id(0x1234, 2));
  ExpectOneEntryWithTheLaterValue<CMarloIntPtrMap>(std::int32_t{5}, std::int32_t{-5});
  ExpectOneEntryWithTheLaterValue<CMarloIntIntMap>(std::int32_t{5}, std::int32_t{261});
}

TEST(CMarloPooledMap, AbsentKeysAreMissesNotValues) {
  CMarloIntIntMap ints;
  ASSERT_TRUE(ints.SetAt(1, 10));
  std::int32_t value = 99;
  EXPECT_FALSE(ints.Lookup(2, value));
  EXPECT_EQ(99, value);

  CMarloUuidMap ids;
  int target = 0;
  ASSERT_TRUE(ids.SetAt(Id(0x42), &target));
  EXPECT_EQ(&target, ids.Lookup(Id(0x42)));
  EXPECT_EQ(nullptr, ids.Lookup(Id(0x42, 1)));
  EXPECT_EQ(nullptr, ids.Lookup(Id(0x142)));
}

TEST(CMarloPooledMap, BucketsOfGuidsAndInts) {
  // A GUID's bucket is the lowest byte of its first field.
  EXPECT_EQ(0x42, ZVKUuidBucket(Id(0x11223342u)));
  EXPECT_EQ(0x42, CMarloUuidMap::Bucket(Id(0xFFFFFF42u, 9)));
  EXPECT_EQ(0, CMarloUuidMap::Bucket(Id(0x100u)));
  // An int's is the low byte of the CCITT CRC-16 (seed 0) over its four
  // bytes as stored, worked out by hand.
  const struct {
    std::int32_t key;
    int bucket;
  } kInts[] = {{0, 0}, {1, 180}, {2, 104}, {255, 163}, {256, 48}, {-1, 207}, {123456789, 230}};
  for (const auto& c : kInts) {
    EXPECT_EQ(c.bucket, CMarloIntIntMap::Bucket(c.key)) << c.key;
    EXPECT_EQ(c.bucket, CMarloIntPtrMap::Bucket(c.key)) << c.key;
  }
}

TEST(CMarloPooledMap, NodesComeFromPagesOf1024AndGoWithThem) {
  CMarloUuidMapOf<int> map;
  // Half of the ids share the first byte, so one chain grows long.
  constexpr int kCount = CMarloUuidMapOf<int>::kNodesPerPage + 200;
  auto idOf = [](int i) {
    GUID id = {};
    id.Data1 = i % 2 == 0 ? 0x11223342u : static_cast<std::uint32_t>(i) << 8;
    id.Data2 = static_cast<unsigned short>(i);
    id.Data3 = static_cast<unsigned short>(i >> 16);
    return id;
  };
  for (int i = 0; i < CMarloUuidMapOf<int>::kNodesPerPage; ++i) ASSERT_TRUE(map.SetAt(idOf(i), i));
  EXPECT_EQ(1, map.PageCount());
  // The 1025th takes a second page.
  for (int i = CMarloUuidMapOf<int>::kNodesPerPage; i < kCount; ++i) {
    ASSERT_TRUE(map.SetAt(idOf(i), i));
  }
  EXPECT_EQ(static_cast<std::uint64_t>(kCount), map.Count());
  EXPECT_EQ(2, map.PageCount());
  for (int i : {0, 1, 2, kCount / 2, kCount - 2, kCount - 1}) {
    int value = -1;
    ASSERT_TRUE(map.Lookup(idOf(i), value)) << i;
    EXPECT_EQ(i, value);
  }
  EXPECT_EQ(nullptr, map.Find(idOf(kCount)));
  // The newest entry heads its chain.
  EXPECT_EQ(kCount - 2, map.Head(0x42)->value);

  map.RemoveAll();
  EXPECT_EQ(0u, map.Count());
  EXPECT_EQ(0, map.PageCount());
  EXPECT_EQ(nullptr, map.Find(idOf(0)));
  for (int bucket = 0; bucket < CMarloUuidMapOf<int>::kBucketCount; ++bucket) {
    EXPECT_EQ(nullptr, map.Head(bucket)) << bucket;
  }
  ASSERT_TRUE(map.SetAt(idOf(3), 3));
  EXPECT_EQ(1, map.PageCount());
  EXPECT_EQ(3, map.Find(idOf(3))->value);
}

TEST(CMarloPooledMap, FreeNodesAreHandedOutInAddressOrder) {
  CMarloIntIntMap map;
  for (std::int32_t key = 0; key < 3; ++key) ASSERT_TRUE(map.SetAt(key, key));
  const CMarloIntIntMap::Node* first = map.Find(0);
  EXPECT_EQ(first + 1, map.Find(1));
  EXPECT_EQ(first + 2, map.Find(2));
}

// A host document with animated boxes and lights; handles commit as they go.
class ChildListMapTest : public ::testing::Test {
 protected:
  GUID Box(double at) const {
    return host.AddBox(XG_3dPoint(at, 0, 0), XG_3dPoint(at + 1, 1, 1))->ModelObjectId();
  }
  GUID Light() const {
    return host.Doc().LightTable()[host.AddLight(XG_3dPoint(0, 0, 5))].ModelObjectId();
  }
  static void Animate(const GUID& id, const GUID& parent = GUID()) {
    Marlo2SDK::CMarloSmartObject handle(id);
    ASSERT_TRUE(handle.Animate());
    if (parent != GUID()) handle.ObjectProperties()->SetParentUuid(parent);
  }
  static XG_SimpleArray<GUID> List(std::initializer_list<GUID> ids) {
    XG_SimpleArray<GUID> list;
    for (const GUID& id : ids) list.Append(id);
    return list;
  }
  static std::vector<GUID> Children(const CMarloChildListNode& node) {
    std::vector<GUID> children;
    for (int i = 0; i < node.children.Count(); ++i) children.push_back(node.children[i]);
    return children;
  }

  orvex::testing::OrvexHostFixture host;
};

TEST_F(ChildListMapTest, BuildLinksAnimatedChildrenToTheirParents) {
  const GUID parent = Box(0), child = Box(2), grandchild = Box(4), loose = Box(6);
  const GUID light = Light();
  const GUID unanimatedParent = Box(8), orphan = Box(10);
  Animate(parent);
  Animate(child, parent);
  Animate(grandchild, child);
  Animate(loose);
  Animate(light, parent);
  Animate(orphan, unanimatedParent);

  CMarloChildListMap map;
  map.Build(List({parent, child, grandchild, loose, orphan}), List({light}));

  const struct {
    const char* name;
    GUID id;
    GUID parentId;
    std::vector<GUID> children;
  } kNodes[] = {
      {"parent", parent, GUID(), {child, light}},
      {"child", child, parent, {grandchild}},
      {"grandchild", grandchild, child, {}},
      {"loose", loose, GUID(), {}},
      {"light", light, parent, {}},
      {"orphan", orphan, unanimatedParent, {}},
      // Made only because an animated child names it.
      {"unanimated parent", unanimatedParent, GUID(), {orphan}},
  };
  EXPECT_EQ(std::size(kNodes), map.Count());
  for (const auto& expected : kNodes) {
    SCOPED_TRACE(expected.name);
    const CMarloChildListNode* node = map.Lookup(expected.id);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(expected.id, node->ownId);
    EXPECT_EQ(expected.parentId, node->parentId);
    EXPECT_EQ(expected.children, Children(*node));
  }
  EXPECT_EQ(nullptr, map.Lookup(Id(0xDEAD)));

  // Building again starts from empty.
  map.Build(List({loose}), List({}));
  EXPECT_EQ(1u, map.Count());
  EXPECT_EQ(nullptr, map.Lookup(parent));
  map.RemoveAll();
  EXPECT_EQ(0u, map.Count());
  EXPECT_EQ(0, map.Nodes().PageCount());
}

}  // namespace
