/*
 * Tests how user data records attach to objects and what becomes of them when the owner is copied,
 * transformed or archived, together with the class registry that turns a stored class id back into
 * an object. The registry tests come first because reading an archive rests on them: the class id
 * in the bytes has to lead to a registered record before an item can be made. Most later tests
 * follow one path, in which a helper makes an item, an owner takes it, the owner is put through an
 * operation, and the item is looked up again by its user data id. Once attached, an item is left
 * to its owner to free, unless a test detaches or deletes it itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "XG_BinaryMemoryArchive.h"
#include "XG_Layer.h"
#include "XG_Light.h"
#include "XG_LineCurve.h"
#include "XG_Mesh.h"
#include "XG_NurbsSurface.h"
#include "XG_ObjectAttributes.h"
#include "XG_Point.h"
#include "XG_PointCloud.h"
#include "XG_TestUserData.h"
#include "XG_UnknownUserData.h"
#include "XG_Viewport.h"

// The refusal test further down spells out this same id to show that it is taken. Change both
// together, or that case would register a new id and fail.
XG_OBJECT_IMPLEMENT(XG_TestUserData, XG_UserData, "{7E0C2D43-1A5B-4F6E-8C9D-2B3A4E5F6071}")

const GUID XG_TestUserData::kUserDataId = {
    0x51A2B3C4, 0xD5E6, 0x4F70, {0x81, 0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8}};

namespace {

// An owner refuses a second item with the same user data id, so tests that need two items on one
// owner give one of them this id.
const GUID kOtherUserDataId = {
    0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// The caller owns the new item until an attach succeeds. The text holds a non-ASCII letter, so the
// copy and archive tests also show that such characters come through unchanged.
XG_TestUserData* MakeUserData(int number, int copy_count) {
  auto* u = new XG_TestUserData;
  u->number = number;
  u->text = L"payload \u00e9";
  u->SetCopyCount(copy_count);
  return u;
}

XG_Xform Translation(double x, double y, double z) {
  XG_Xform t;
  t.Translation(x, y, z);
  return t;
}

// ---------------------------------------------------------------------------
// The class registry

TEST(XG_ClassRegistry, FindsRegisteredClassesByNameAndIdAndKnowsTheirBases) {
  const XG_ClassId* by_name = XG_ClassId::ClassId("XG_TestUserData");
  ASSERT_NE(by_name, nullptr);
  // Pointers are compared, not contents: looking up by name, by id and through the macro must all
  // give the one registered record.
  EXPECT_EQ(by_name, XG_CLASS_ID(XG_TestUserData));
  EXPECT_EQ(XG_ClassId::ClassId(by_name->Uuid()), by_name);
  EXPECT_STREQ(by_name->BaseClassName(), "XG_UserData");
  EXPECT_EQ(by_name->BaseClass(), XG_CLASS_ID(XG_UserData));
  EXPECT_TRUE(by_name->IsDerivedFrom(XG_CLASS_ID(XG_Object)));
  EXPECT_FALSE(by_name->IsDerivedFrom(XG_CLASS_ID(XG_Geometry)));
  EXPECT_EQ(XG_ClassId::ClassId("NoSuchClass"), nullptr);

  std::unique_ptr<XG_Object> made(by_name->Create());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(XG_CLASS_ID(XG_UserData)));
  EXPECT_NE(XG_TestUserData::Cast(made.get()), nullptr);
  EXPECT_EQ(XG_Point::Cast(made.get()), nullptr);
  // Abstract classes are known but cannot be made.
  EXPECT_EQ(XG_CLASS_ID(XG_Geometry)->Create(), nullptr);
}

TEST(XG_ClassRegistry, KnowsWhichClassesDeriveFromWhichOverTheClassTree) {
  // The pairs cover a class against itself (true), its parent and grandparent, the same pairs
  // turned round, classes on separate branches, and a null base, which has to answer false and not
  // crash.
  const struct {
    const XG_ClassId* derived;
    const XG_ClassId* base;
    bool expected;
  } cases[] = {
      {XG_CLASS_ID(XG_Object), XG_CLASS_ID(XG_Object), true},
      {XG_CLASS_ID(XG_Geometry), XG_CLASS_ID(XG_Object), true},
      {XG_CLASS_ID(XG_Object), XG_CLASS_ID(XG_Geometry), false},
      {XG_CLASS_ID(XG_Point), XG_CLASS_ID(XG_Point), true},
      {XG_CLASS_ID(XG_Point), XG_CLASS_ID(XG_Geometry), true},
      {XG_CLASS_ID(XG_Point), XG_CLASS_ID(XG_Object), true},
      {XG_CLASS_ID(XG_Point), XG_CLASS_ID(XG_PointCloud), false},
      {XG_CLASS_ID(XG_LineCurve), XG_CLASS_ID(XG_Curve), true},
      {XG_CLASS_ID(XG_LineCurve), XG_CLASS_ID(XG_Geometry), true},
      {XG_CLASS_ID(XG_LineCurve), XG_CLASS_ID(XG_Surface), false},
      {XG_CLASS_ID(XG_Curve), XG_CLASS_ID(XG_LineCurve), false},
      {XG_CLASS_ID(XG_NurbsSurface), XG_CLASS_ID(XG_Surface), true},
      {XG_CLASS_ID(XG_NurbsSurface), XG_CLASS_ID(XG_Curve), false},
      {XG_CLASS_ID(XG_Mesh), XG_CLASS_ID(XG_UserData), false},
      {XG_CLASS_ID(XG_Layer), XG_CLASS_ID(XG_Object), true},
      {XG_CLASS_ID(XG_Layer), XG_CLASS_ID(XG_Geometry), false},
      {XG_CLASS_ID(XG_TestUserData), XG_CLASS_ID(XG_UserData), true},
      {XG_CLASS_ID(XG_TestUserData), XG_CLASS_ID(XG_UnknownUserData), false},
      {XG_CLASS_ID(XG_UnknownUserData), XG_CLASS_ID(XG_Geometry), false},
      {XG_CLASS_ID(XG_Point), nullptr, false},
  };
  // Asked twice: the second answer comes from what the first kept.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      EXPECT_EQ(c.derived->IsDerivedFrom(c.base), c.expected)
          << c.derived->ClassName() << " from " << (c.base ? c.base->ClassName() : "null")
          << ", round " << round;
    }
  }
}

// The same questions are put to one child record in four registry states: base absent, base under
// XG_Point, base removed, base under XG_Layer. An answer kept from one state must not leak into
// the next, so a change to the registry has to invalidate what IsDerivedFrom remembers.
TEST(XG_ClassRegistry, ClassChecksFollowClassesRegisteredAndRemovedLater) {
  // A class whose base is registered only after it was asked about, then
  // removed and registered again (a plug-in unloaded and loaded).
  const XG_ClassId child("XG_LateChild", "XG_LateBase", nullptr, nullptr,
                         "3F2504E0-4F89-41D3-9A0C-0305E82C3310");
  // Registration succeeds although the named base is not known yet, so classes may be registered
  // in any order.
  ASSERT_TRUE(child.IsRegistered());
  // One flag serves both XG_Point and XG_Geometry, since a class under XG_Point is under
  // XG_Geometry too. A record counts as derived from itself in every state, even with no base to
  // be found.
  const auto expect = [&child](bool from_point, bool from_object, const char* when) {
    EXPECT_EQ(child.IsDerivedFrom(XG_CLASS_ID(XG_Point)), from_point) << when;
    EXPECT_EQ(child.IsDerivedFrom(XG_CLASS_ID(XG_Geometry)), from_point) << when;
    EXPECT_EQ(child.IsDerivedFrom(XG_CLASS_ID(XG_Object)), from_object) << when;
    EXPECT_TRUE(child.IsDerivedFrom(&child)) << when;
  };
  expect(false, false, "before its base is registered");
  EXPECT_EQ(child.BaseClass(), nullptr);
  {
    // The block sets the lifetime of the base record: leaving it destroys the record and takes it
    // out of the registry. While it lives, the walk goes from XG_LateChild to XG_LateBase,
    // XG_Point, XG_Geometry and XG_Object.
    const XG_ClassId base("XG_LateBase", "XG_Point", nullptr, nullptr,
                          "3F2504E0-4F89-41D3-9A0C-0305E82C3311");
    ASSERT_TRUE(base.IsRegistered());
    EXPECT_EQ(child.BaseClass(), &base);
    expect(true, true, "with its base under XG_Point");
    EXPECT_TRUE(child.IsDerivedFrom(&base));
  }
  // The child outlives its base here, so BaseClass() has to go back to null and not return a
  // pointer to the destroyed record.
  EXPECT_EQ(child.BaseClass(), nullptr);
  expect(false, false, "after its base was removed");
  {
    // Same name as before, but another id and another parent. A remembered answer from the first
    // base would still say that the child derives from XG_Point.
    const XG_ClassId base("XG_LateBase", "XG_Layer", nullptr, nullptr,
                          "3F2504E0-4F89-41D3-9A0C-0305E82C3312");
    ASSERT_TRUE(base.IsRegistered());
    expect(false, true, "with its base registered again under XG_Layer");
    EXPECT_TRUE(child.IsDerivedFrom(XG_CLASS_ID(XG_Layer)));
  }
  // Records whose bases loop end the walk.
  const XG_ClassId a("XG_LoopA", "XG_LoopB", nullptr, nullptr,
                     "3F2504E0-4F89-41D3-9A0C-0305E82C3313");
  const XG_ClassId b("XG_LoopB", "XG_LoopA", nullptr, nullptr,
                     "3F2504E0-4F89-41D3-9A0C-0305E82C3314");
  ASSERT_TRUE(a.IsRegistered() && b.IsRegistered());
  // Each record finds the other in one step. XG_Object is not in the loop, so that question has to
  // end by noticing the loop; a plain walk up the bases would go round forever.
  EXPECT_TRUE(a.IsDerivedFrom(&b));
  EXPECT_TRUE(b.IsDerivedFrom(&a));
  EXPECT_FALSE(a.IsDerivedFrom(XG_CLASS_ID(XG_Object)));
}

TEST(XG_ClassRegistry, RefusesTakenIdsTakenNamesAndMalformedIdTexts) {
  struct Case {
    const char* name;
    const char* id_text;
  } cases[] = {
      {"XG_SecondTestClass", "7E0C2D43-1A5B-4F6E-8C9D-2B3A4E5F6071"},  // id of XG_TestUserData
      {"XG_TestUserData", "0A0B0C0D-0000-4000-8000-000000000001"},     // name taken
      {"XG_ThirdTestClass", "not a uuid"},
      {"XG_FourthTestClass", "7E0C2D43-1A5B-4F6E-8C9D-2B3A4E5F607"},  // one digit short
      {"XG_FifthTestClass", nullptr},
  };
  for (const Case& c : cases) {
    // Each refused record is also destroyed at the end of its pass. The lookup after the loop
    // therefore shows too that destroying a refused record does not remove the registered one that
    // has the same name.
    XG_ClassId record(c.name, "XG_UserData", nullptr, nullptr, c.id_text);
    EXPECT_FALSE(record.IsRegistered()) << c.name;
  }
  // The refused records did not disturb the registered one.
  EXPECT_EQ(XG_ClassId::ClassId("XG_TestUserData"), XG_CLASS_ID(XG_TestUserData));
}

TEST(XG_ClassRegistry, ARecordLeavesTheRegistryWhenItIsDestroyed) {
  GUID id{};
  {
    XG_ClassId record("XG_TransientClass", "XG_Object", nullptr, nullptr,
                      "3F2504E0-4F89-41D3-9A0C-0305E82C3301");
    ASSERT_TRUE(record.IsRegistered());
    // The id is copied out because the record no longer exists when the lookups after the block
    // need it.
    id = record.Uuid();
    EXPECT_EQ(XG_ClassId::ClassId(id), &record);
  }
  EXPECT_EQ(XG_ClassId::ClassId(id), nullptr);
  EXPECT_EQ(XG_ClassId::ClassId("XG_TransientClass"), nullptr);
}

TEST(XG_ClassRegistry, CopyFunctionCopiesOnlyBetweenObjectsOfTheClass) {
  XG_TestUserData source;
  source.number = 7;
  XG_TestUserData target;
  XG_Point point;
  const XG_ClassId* c = XG_CLASS_ID(XG_TestUserData);
  // The source comes first and the target second, so the 7 has to arrive in target. With an
  // XG_Point at either end the call must return false, since the bytes there are not an
  // XG_TestUserData.
  EXPECT_TRUE(c->Copy(&source, &target));
  EXPECT_EQ(target.number, 7);
  EXPECT_FALSE(c->Copy(&source, &point));
  EXPECT_FALSE(c->Copy(&point, &target));
}

// ---------------------------------------------------------------------------
// Attaching, finding, detaching

TEST(XG_UserDataAttach, AttachFindDetachOnGeometryAndAttributes) {
  XG_Point point;
  XG_ObjectAttributes attributes;
  // Going through XG_Object pointers runs the same checks on a geometry object and on attributes,
  // which share the attach functions of their base.
  for (XG_Object* owner : std::vector<XG_Object*>{&point, &attributes}) {
    XG_TestUserData* u = MakeUserData(1, 1);
    ASSERT_TRUE(owner->AttachUserData(u));
    EXPECT_EQ(u->Owner(), owner);
    EXPECT_EQ(owner->GetUserData(XG_TestUserData::kUserDataId), u);
    // The class id works as a second key beside the user data id, and both lead to the same item.
    EXPECT_EQ(owner->GetUserData(XG_CLASS_ID(XG_TestUserData)->Uuid()), u);
    EXPECT_EQ(owner->GetUserData(kOtherUserDataId), nullptr);

    // A second record of the same id, and a record that already has an owner, are refused.
    std::unique_ptr<XG_TestUserData> twin(MakeUserData(2, 1));
    EXPECT_FALSE(owner->AttachUserData(twin.get()));
    XG_Point other;
    EXPECT_FALSE(other.AttachUserData(u));

    // Detaching hands the item back to the test, which is why it is deleted below. A second detach
    // finds it without an owner and returns false.
    ASSERT_TRUE(owner->DetachUserData(u));
    EXPECT_EQ(u->Owner(), nullptr);
    EXPECT_EQ(owner->GetUserData(XG_TestUserData::kUserDataId), nullptr);
    EXPECT_FALSE(owner->DetachUserData(u));
    delete u;
  }
}

TEST(XG_UserDataAttach, RefusesNullAndNilIdsAndDataDeletedWhileAttachedLeavesItsOwner) {
  XG_Point point;
  EXPECT_FALSE(point.AttachUserData(nullptr));
  // This item lives on the stack, so the refusal matters twice: an owner that took it would later
  // try to free memory that was not allocated with new.
  XG_TestUserData nil_id;
  nil_id.SetUserDataId(GUID{});
  EXPECT_FALSE(point.AttachUserData(&nil_id));

  XG_TestUserData* first = MakeUserData(1, 1);
  XG_TestUserData* second = MakeUserData(2, 1);
  second->SetUserDataId(kOtherUserDataId);
  ASSERT_TRUE(point.AttachUserData(first));
  ASSERT_TRUE(point.AttachUserData(second));
  // Deleting an attached item has to unlink it from the owner's list. Otherwise point would hold a
  // dangling pointer and free the item again at the end of the test. The second item then stands
  // alone, with nothing after it.
  delete first;
  EXPECT_EQ(point.FirstUserData(), second);
  EXPECT_EQ(second->Next(), nullptr);
}

// ---------------------------------------------------------------------------
// Copies of the owner

TEST(XG_UserDataCopy, TravelsWithDuplicatesAndAssignmentOnlyWithAPositiveCopyCount) {
  // The sign of the count decides: 1 and 3 travel with a copy of the owner, 0 and -1 stay behind.
  struct Case {
    int copy_count;
    bool copied;
  } cases[] = {{1, true}, {3, true}, {0, false}, {-1, false}};
  for (const Case& c : cases) {
    XG_Point point(XG_3dPoint(1, 2, 3));
    XG_ObjectAttributes attributes;
    attributes.SetName(L"box");
    ASSERT_TRUE(point.AttachUserData(MakeUserData(5, c.copy_count)));
    ASSERT_TRUE(attributes.AttachUserData(MakeUserData(6, c.copy_count)));

    // Three ways of copying are tried: Duplicate() on geometry, then assignment and the copy
    // constructor on attributes. Each could forget the user data on its own.
    std::unique_ptr<XG_Point> duplicate(point.Duplicate());
    XG_ObjectAttributes assigned;
    assigned = attributes;
    const XG_ObjectAttributes constructed(attributes);

    for (const XG_Object* copy :
         std::vector<const XG_Object*>{duplicate.get(), &assigned, &constructed}) {
      auto* u = XG_TestUserData::Cast(copy->GetUserData(XG_TestUserData::kUserDataId));
      EXPECT_EQ(u != nullptr, c.copied) << "copy count " << c.copy_count;
      // For counts of 0 and -1 the missing item is the expected result, already checked above, and
      // there is nothing further to look at.
      if (u == nullptr) continue;
      EXPECT_EQ(u->Owner(), copy);
      // The count is carried over as it is: an item with count 3 arrives with 3, neither raised
      // nor lowered by the copy.
      EXPECT_EQ(u->CopyCount(), c.copy_count);
      EXPECT_EQ(u->text, XG_wString(L"payload \u00e9"));
    }
    // The owner's own values are copied whatever happened to its user data.
    EXPECT_EQ(duplicate->Point(), XG_3dPoint(1, 2, 3));
    EXPECT_EQ(assigned.Name(), XG_wString(L"box"));

    // A snapshot takes every item, whatever its copy count.
    XG_ObjectAttributes snapshot;
    snapshot.CopyUserData(attributes, XG_Object::UserDataCopy::All);
    auto* kept = XG_TestUserData::Cast(snapshot.GetUserData(XG_TestUserData::kUserDataId));
    ASSERT_NE(kept, nullptr) << "copy count " << c.copy_count;
    EXPECT_EQ(kept->CopyCount(), c.copy_count);
  }
}

TEST(XG_UserDataCopy, ACopyIsIndependentAndAssignmentReplacesTheTargetsData) {
  XG_Point point;
  ASSERT_TRUE(point.AttachUserData(MakeUserData(5, 1)));
  std::unique_ptr<XG_Point> duplicate(point.Duplicate());
  auto* copy = XG_TestUserData::Cast(duplicate->GetUserData(XG_TestUserData::kUserDataId));
  ASSERT_NE(copy, nullptr);
  // Writing 99 into the copy must leave the original at 5, which fails if both owners share one
  // item.
  copy->number = 99;
  EXPECT_EQ(XG_TestUserData::Cast(point.GetUserData(XG_TestUserData::kUserDataId))->number, 5);

  XG_Point target;
  XG_TestUserData* stale = MakeUserData(1, 1);
  // With an id of its own, the stale item would survive an assignment that merely added or
  // overwrote matching items. Its absence shows that the target's list is emptied first. Do not
  // use the pointer after the assignment.
  stale->SetUserDataId(kOtherUserDataId);
  ASSERT_TRUE(target.AttachUserData(stale));
  target = point;
  EXPECT_EQ(target.GetUserData(kOtherUserDataId), nullptr);
  EXPECT_NE(target.GetUserData(XG_TestUserData::kUserDataId), nullptr);
}

// ---------------------------------------------------------------------------
// Transforms

TEST(XG_UserDataTransform, IsCalledAfterEveryKindOfOwnerMovesAndKeepsTheHostTransform) {
  struct Case {
    const char* name;
    std::function<XG_Geometry*()> make;
  } cases[] = {
      {"point", [] { return new XG_Point(XG_3dPoint(1, 0, 0)); }},
      {"point cloud",
       [] {
         auto* cloud = new XG_PointCloud;
         cloud->AppendPoint(XG_3dPoint(1, 0, 0));
         return cloud;
       }},
      {"light", [] { return new XG_Light; }},
      {"viewport", [] { return new XG_Viewport; }},
  };
  // The order of the two transforms shows in the result, so a wrong order of multiplication is
  // caught. For x = 1, adding 1 and then doubling gives 4, while doubling and then adding 1 gives
  // 3.
  const XG_Xform first = Translation(1, 2, 3);
  XG_Xform second;
  second.Scale(2.0);
  for (const Case& c : cases) {
    std::unique_ptr<XG_Geometry> owner(c.make());
    XG_TestUserData* u = MakeUserData(1, 1);
    ASSERT_TRUE(owner->AttachUserData(u));
    // Taken before the move, as the expected centre is worked out from it. A translation carries
    // the centre of a box along: the point at (1, 0, 0) has to end at (2, 2, 3).
    const XG_3dPoint before = owner->BoundingBox().Center();

    ASSERT_TRUE(owner->Transform(first)) << c.name;
    EXPECT_EQ(u->transform_calls, 1) << c.name;
    EXPECT_EQ(u->HostTransform(), first) << c.name;
    // The owner moved before its data heard of it.
    EXPECT_EQ(owner->BoundingBox().Center(), first * before) << c.name;

    ASSERT_TRUE(owner->Transform(second)) << c.name;
    EXPECT_EQ(u->transform_calls, 2) << c.name;
    // The newer transform is multiplied on the left, so the host transform maps the owner's
    // position at attach time to its present one.
    EXPECT_EQ(u->HostTransform(), second * first) << c.name;
  }
}

TEST(XG_UserDataTransform, IsNotCalledWhenTheOwnerRefusesTheTransform) {
  // A zero transform would collapse the camera's direction.
  XG_Viewport viewport;
  XG_TestUserData* u = MakeUserData(1, 1);
  ASSERT_TRUE(viewport.AttachUserData(u));
  EXPECT_FALSE(viewport.Transform(XG_Xform(0.0)));
  // A refused transform must leave no trace: neither the call count nor the accumulated transform
  // may run ahead of the owner, which has not moved.
  EXPECT_EQ(u->transform_calls, 0);
  EXPECT_TRUE(u->HostTransform().IsIdentity());
}

// ---------------------------------------------------------------------------
// Archives

struct ArchiveOwner {
  const char* name;
  std::function<XG_Object*()> make;
};

const ArchiveOwner kArchiveOwners[] = {
    {"point", [] { return new XG_Point(XG_3dPoint(4, 5, 6)); }},
    {"attributes", [] { return new XG_ObjectAttributes; }},
};

TEST(XG_UserDataArchive, ComesBackThroughTheClassRegistryWithItsOwner) {
  for (const ArchiveOwner& o : kArchiveOwners) {
    std::unique_ptr<XG_Object> owner(o.make());
    XG_TestUserData* kept = MakeUserData(42, 2);
    kept->SetApplicationId(kOtherUserDataId);
    kept->SetHostTransform(Translation(7, 8, 9));
    XG_TestUserData* unsaved = MakeUserData(43, 1);
    // It needs another id than the first item, or the owner would refuse it. The first item has
    // the same GUID as its application id, but GetUserData goes by user data id, so the lookup at
    // the end still finds nothing.
    unsaved->SetUserDataId(kOtherUserDataId);
    unsaved->archive = false;
    ASSERT_TRUE(owner->AttachUserData(kept));
    ASSERT_TRUE(owner->AttachUserData(unsaved));

    XG_BinaryMemoryArchive out;
    ASSERT_TRUE(out.WriteObject(*owner)) << o.name;
    // This number marks where the object ends. If reading the object took too few or too many
    // bytes, the number read back afterwards would not be 12345.
    ASSERT_TRUE(out.WriteInt(12345));
    XG_BinaryMemoryArchive in(out.Buffer(), out.Size());
    XG_Object* read = nullptr;
    ASSERT_TRUE(in.ReadObject(read)) << o.name;
    // ReadObject hands over a new object, and the unique_ptr frees it together with the user data
    // attached to it.
    std::unique_ptr<XG_Object> back(read);
    EXPECT_EQ(back->ClassId(), owner->ClassId());

    auto* u = XG_TestUserData::Cast(back->GetUserData(XG_TestUserData::kUserDataId));
    ASSERT_NE(u, nullptr) << o.name;
    EXPECT_EQ(u->number, 42);
    EXPECT_EQ(u->text, XG_wString(L"payload \u00e9"));
    EXPECT_EQ(u->CopyCount(), 2);
    EXPECT_EQ(u->ApplicationId(), kOtherUserDataId);
    EXPECT_EQ(u->HostTransform(), Translation(7, 8, 9));
    EXPECT_EQ(u->Owner(), back.get());
    EXPECT_EQ(u->owner_seen_by_read, back.get()) << "attached before its Read ran";
    EXPECT_EQ(back->GetUserData(kOtherUserDataId), nullptr) << "Archive() false is not saved";

    int tail = 0;
    EXPECT_TRUE(in.ReadInt(tail));
    EXPECT_EQ(tail, 12345);
  }
}

// User data the reader cannot make is kept as XG_UnknownUserData (see
// XG_UnknownUserDataTests.cpp); user data whose own Read fails is dropped. In
// both cases the owner and whatever follows it in the archive are read as usual.
TEST(XG_UserDataArchive, UnknownDataIsKeptUnreadableDataIsDroppedAndTheOwnerSurvives) {
  enum Damage { kUnknownClass, kFailingRead };
  for (Damage damage : {kUnknownClass, kFailingRead}) {
    XG_Point point(XG_3dPoint(1, 1, 1));
    XG_TestUserData* u = MakeUserData(1, 1);
    // The failing case needs no change to the bytes: the item itself is written with version 2,
    // and its own Read is what turns it down.
    if (damage == kFailingRead) u->write_version = 2;
    ASSERT_TRUE(point.AttachUserData(u));
    XG_BinaryMemoryArchive out;
    ASSERT_TRUE(out.WriteObject(point));
    ASSERT_TRUE(out.WriteInt(777));
    // A copy is made because the unknown-class case edits the bytes before they are read.
    std::vector<unsigned char> bytes(out.Buffer(), out.Buffer() + out.Size());
    if (damage == kUnknownClass) {
      // Replace the stored class id of the user data by one nobody registered.
      unsigned char id[16];
      // Writing the id through an archive gives the bytes in the order the archive stores them.
      // The layout of a GUID in memory may differ, and a search for that could miss.
      XG_BinaryMemoryArchive probe;
      probe.WriteUuid(XG_CLASS_ID(XG_TestUserData)->Uuid());
      std::memcpy(id, probe.Buffer(), 16);
      // The class id is searched for, not the user data id, which is a different value and stays
      // intact. Flipping all bits of the first byte keeps the length the same, so the sizes and
      // positions of everything after it still hold.
      auto at = std::search(bytes.begin(), bytes.end(), id, id + 16);
      ASSERT_NE(at, bytes.end());
      *at ^= 0xFF;
    }
    XG_BinaryMemoryArchive in(bytes.data(), bytes.size());
    XG_Object* read = nullptr;
    ASSERT_TRUE(in.ReadObject(read)) << damage;
    std::unique_ptr<XG_Object> back(read);
    EXPECT_EQ(XG_Point::Cast(back.get())->Point(), XG_3dPoint(1, 1, 1));
    if (damage == kUnknownClass) {
      // Looking it up by the original user data id works because the damage touched the class id
      // alone.
      EXPECT_NE(XG_UnknownUserData::Cast(back->GetUserData(XG_TestUserData::kUserDataId)), nullptr);
    } else {
      EXPECT_EQ(back->FirstUserData(), nullptr);
    }
    int tail = 0;
    EXPECT_TRUE(in.ReadInt(tail));
    EXPECT_EQ(tail, 777);
  }
}

}  // namespace
