// What the light and layer handles share, being bound to entries of a host
// table: one wrapper for all handles of an entry and one write of the table,
// temporary entries for ids the table does not know, records kept outside the
// table, other applications' data on an entry, removing all animation, the
// state before a pending change, and a commit the table refuses.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexLayerTable.h>
#include <COrvexLight.h>
#include <COrvexLightTable.h>
#include <OrvexHostFixture.h>
#include <XG_Layer.h>
#include <XG_Light.h>
#include <XG_UserData.h>

#include <memory>
#include <string>

#include "AnimationXmlFixture.h"
#include "CMarloLayer.h"
#include "CMarloLight.h"
#include "CommittingHandle.h"
#include "IMarloProperties.h"
#include "IZVKQvWrapper.h"
#include "model/CMarloEntityUserData.h"

// Another application's data on an entry, which copies of the entry leave
// behind (copy count 0).
class TableEntryOtherData : public XG_UserData {
  XG_OBJECT_DECLARE(TableEntryOtherData);

 public:
  // Only the id is set here; it is the key by which Carries later finds this data on an entry.
  TableEntryOtherData() {
    SetUserDataId(marlo_testing::Uuid(L"2E8B4F16-D05A-4C73-91B8-6A3D0E5F7C29"));
  }
};

XG_OBJECT_IMPLEMENT(TableEntryOtherData, XG_UserData, "{B1C6E803-4F2A-4D95-8E17-C05A9D3B62F4}")

namespace {

using Marlo2SDK::CMarloEntity;
using orvex::testing::OrvexHostFixture;

// No test adds an entry with this id. Together with the nil id it covers both ways an id can fail
// to name an entry.
const GUID kUnknown = marlo_testing::Uuid(L"5C1E7A30-9B42-4D8F-A6E1-03F7B2C94D58");

// The light kind: handle, record and the light table.
struct LightKind {
  using Handle = Marlo2SDK::CMarloLight;
  using Record = XG_Light;
  static constexpr CMarloEntity::eEntityType kType = CMarloEntity::Light;
  // What the refusal notice names: a light gone from the table has no name
  // left, so its id stands in.
  static std::wstring RefusedSubject(const wchar_t*) { return L"Light \""; }

  // The host goes unused for a light, but the parameter stays so that the fixture can call both
  // kinds in the same form.
  static Record NewRecord(const OrvexHostFixture&, const wchar_t* name) {
    XG_Light light;
    light.SetStyle(XG_PointLight);
    light.SetName(name);
    return light;
  }
  // The table answers with an index while handles are bound by id, so the index is turned into the
  // entry's id. A refused add, a negative index, comes back as the nil id, which the fixture's Add
  // reports.
  static GUID Add(const OrvexHostFixture& host, const Record& record) {
    COrvexLightTable& table = host.Doc().LightTable();
    const int index = table.AddLight(record);
    return index >= 0 ? table[index].ModelObjectId() : GUID();
  }
  static int Count(const OrvexHostFixture& host) { return host.Doc().LightTable().LightCount(); }
  // Looks the entry up afresh on each call and returns a reference into the table, not a copy, so
  // a test can compare addresses. The id must name an entry, because the index found is used
  // unchecked.
  static const Record& Entry(const OrvexHostFixture& host, const GUID& id) {
    const COrvexLightTable& table = host.Doc().LightTable();
    return table[table.FindLight(id)].Light();
  }
  static bool Delete(const OrvexHostFixture& host, const GUID& id) {
    COrvexLightTable& table = host.Doc().LightTable();
    return table.DeleteLight(table.FindLight(id));
  }
};

// The layer kind: handle, record and the layer table.
struct LayerKind {
  using Handle = Marlo2SDK::CMarloLayer;
  using Record = XG_Layer;
  static constexpr CMarloEntity::eEntityType kType = CMarloEntity::Layer;
  // A layer gone from the table is still named by the record it was bound to.
  static std::wstring RefusedSubject(const wchar_t* name) {
    // For the name Doomed this gives Layer "Doomed" with both quotes, whereas the light's version
    // stops after the opening quote because an id follows there.
    return std::wstring(L"Layer \"") + name + L"\"";
  }

  static Record NewRecord(const OrvexHostFixture& host, const wchar_t* name) {
    XG_Layer layer;
    // The defaults are filled in before the name is set, so that they cannot overwrite it.
    host.Doc().LayerTable().GetDefaultLayerProperties(layer);
    layer.SetName(name);
    return layer;
  }
  static GUID Add(const OrvexHostFixture& host, const Record& record) {
    COrvexLayerTable& table = host.Doc().LayerTable();
    const int index = table.AddLayer(record);
    return index >= 0 ? table[index].Id() : GUID();
  }
  static int Count(const OrvexHostFixture& host) { return host.Doc().LayerTable().LayerCount(); }
  static const Record& Entry(const OrvexHostFixture& host, const GUID& id) {
    const COrvexLayerTable& table = host.Doc().LayerTable();
    return table[table.FindLayer(id)];
  }
  static bool Delete(const OrvexHostFixture& host, const GUID& id) {
    COrvexLayerTable& table = host.Doc().LayerTable();
    return table.DeleteLayer(table.FindLayer(id));
  }
};

struct EntityDeleter {
  void operator()(CMarloEntity* entity) const { delete entity; }
};
using EntityPtr = std::unique_ptr<CMarloEntity, EntityDeleter>;

// The bodies below are written once against Kind, which supplies the handle, the record and the
// table calls. Whatever differs between lights and layers belongs in the Kind structs, not in a
// test.
template <class Kind>
class TableEntryEntityTest : public ::testing::Test {
 protected:
  using Handle = typename Kind::Handle;
  using Record = typename Kind::Record;

  using CommittingHandle = Committing<Handle>;

  // An entry of the table; with other, also carrying another application's
  // data (the id of that data comes back in otherId).
  GUID Add(const wchar_t* name, GUID* otherId = nullptr) {
    Record record = Kind::NewRecord(host, name);
    if (otherId != nullptr) {
      auto* other = new TableEntryOtherData;
      *otherId = other->UserDataId();
      // The record owns the data once it is attached, which is why nothing here deletes it and why
      // its id is read beforehand.
      EXPECT_TRUE(record.AttachUserData(other));
    }
    const GUID id = Kind::Add(host, record);
    EXPECT_NE(GUID(), id) << "not added";
    return id;
  }
  const Record& Entry(const GUID& id) const { return Kind::Entry(host, id); }
  bool Carries(const GUID& id, const GUID& dataId) const {
    return Entry(id).GetUserData(dataId) != nullptr;
  }
  bool CarriesData(const GUID& id) const { return Carries(id, CMarloEntityUserData::kUserDataId); }
  // Gives the record that the entity's wrapper works on, or null if the host object is not of this
  // kind's record class, so callers check the result first.
  static const Record* HostRecord(const CMarloEntity& entity) {
    return Record::Cast(static_cast<const XG_Object*>(entity.Wrapper()->HostObject()));
  }

  OrvexHostFixture host;
};

using Kinds = ::testing::Types<LightKind, LayerKind>;
// Each TYPED_TEST runs once per kind. Since the fixture is a template, the bodies must reach its
// members through this->.
TYPED_TEST_SUITE(TableEntryEntityTest, Kinds);

TYPED_TEST(TableEntryEntityTest, TwoHandlesShareAWrapperAndTheLastOneWritesTheTable) {
  using Handle = typename TypeParam::Handle;
  OrvexHostFixture& host = this->host;
  const GUID id = this->Add(L"Shared");
  // The entry's address is kept to show later that the first delete did not replace the entry.
  const auto* original = &this->Entry(id);
  // Adding the entry is itself a change to the document, so the flag is cleared to leave only the
  // handles' writes visible.
  host.Doc().SetModifiedFlag(false);

  // The handles are on the heap so that the test decides when each one ends, as the write depends
  // on which goes last.
  auto* first = new Handle(id);
  auto* second = new Handle(id);
  ASSERT_EQ(first->Wrapper(), second->Wrapper());
  first->Animate();
  first->Properties()->SetLoops(3);
  // Each handle sets a different property. Finding both 3 and 40 after the reread proves that the
  // edits met in one record and neither overwrote the other.
  second->Properties()->SetLoopStopTick(40);

  delete first;
  EXPECT_FALSE(host.Doc().IsModified());
  EXPECT_EQ(original, &this->Entry(id));
  EXPECT_FALSE(this->CarriesData(id));

  delete second;
  EXPECT_TRUE(host.Doc().IsModified());
  ASSERT_TRUE(this->CarriesData(id));
  // Both earlier handles are gone by now, so this one can only show what was written to the table.
  Handle reread(id);
  EXPECT_STREQ(L"Shared", reread.Name().AsWide());
  EXPECT_EQ(3, reread.Properties()->Loops());
  EXPECT_EQ(40, reread.Properties()->LoopStopTick());
}

TYPED_TEST(TableEntryEntityTest, UnknownIdsGetTemporaryEntriesOfTheirOwn) {
  using Handle = typename TypeParam::Handle;
  using Record = typename TypeParam::Record;
  OrvexHostFixture& host = this->host;
  const GUID id = this->Add(L"Kept");
  const int entries = TypeParam::Count(host);
  host.Doc().SetModifiedFlag(false);
  host.ClearPrinted();
  for (const GUID& unknown : {kUnknown, GUID()}) {
    auto* a = new Handle(unknown);
    // The cast picks the constructor that takes a record; a bare nullptr would not say which one
    // is meant.
    auto* b = new Handle(static_cast<const Record*>(nullptr));
    EXPECT_TRUE(a->IsValid());
    // Holds for kUnknown as well: the temporary entry does not take on the id that was asked for.
    EXPECT_TRUE(a->EntityId() == GUID());
    EXPECT_STREQ(L"", a->Name().AsWide());
    EXPECT_FALSE(a->IsSelected());
    const Record* record = this->HostRecord(*a);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(-1, record->TableIndex());
    // Each temporary entry has a wrapper of its own.
    EXPECT_NE(a->Wrapper(), b->Wrapper());
    a->Animate();
    a->Properties()->SetLoops(2);
    EXPECT_EQ(0, b->Properties()->Loops());
    a->SetCurrentTick(1);
    // Deleting an edited handle is the moment a write would happen. The checks after the loop show
    // that it changed no entry, added none, and printed no refusal either.
    delete a;
    delete b;
  }
  EXPECT_FALSE(host.Doc().IsModified());
  EXPECT_EQ(entries, TypeParam::Count(host));
  EXPECT_FALSE(this->CarriesData(id));
  EXPECT_EQ(L"", host.Printed());
}

TYPED_TEST(TableEntryEntityTest, ARecordOutsideTheTableNeverReachesIt) {
  using Handle = typename TypeParam::Handle;
  using Record = typename TypeParam::Record;
  const GUID id = this->Add(L"Table");
  Record outside = this->Entry(id);
  // The copy may have brought the entry's index along, and with it would pass for the entry
  // itself. An index of -1 marks it as belonging to no table.
  outside.SetTableIndex(-1);
  {
    Handle inTable(id);
    // This handle works on the record it is given, so the data lands in outside itself, which
    // therefore has to outlive the handle. The inner scope ends both handles before the checks.
    Handle detached(&outside);
    EXPECT_NE(inTable.Wrapper(), detached.Wrapper());
    detached.Animate();
    detached.Properties()->SetLoops(7);
  }
  EXPECT_NE(nullptr, outside.GetUserData(CMarloEntityUserData::kUserDataId));
  EXPECT_FALSE(this->CarriesData(id));
}

TYPED_TEST(TableEntryEntityTest, OtherApplicationsDataSurvivesACommit) {
  using Handle = typename TypeParam::Handle;
  GUID otherId;
  const GUID id = this->Add(L"Shared", &otherId);
  ASSERT_TRUE(this->Carries(id, otherId));
  {
    // The commit has to carry the foreign data over deliberately: a plain copy of the entry would
    // drop it, since its copy count is 0.
    Handle entity(id);
    entity.Animate();
  }
  EXPECT_TRUE(this->CarriesData(id));
  EXPECT_TRUE(this->Carries(id, otherId));
}

TYPED_TEST(TableEntryEntityTest, DestroyingAllAnimationTakesOnlyOurDataOff) {
  using Handle = typename TypeParam::Handle;
  OrvexHostFixture& host = this->host;
  const struct {
    const wchar_t* name;
    bool animated;
  } cases[] = {{L"Animated", true}, {L"Plain", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.animated ? "animated" : "plain");
    GUID otherId;
    const GUID id = this->Add(c.name, &otherId);
    if (c.animated) {
      // This handle ends with the if block, so the animation is already in the table when the case
      // proper begins.
      Handle entity(id);
      entity.Animate();
      entity.Properties()->SetLoops(3);
    }
    ASSERT_EQ(c.animated, this->CarriesData(id));
    host.Doc().SetModifiedFlag(false);
    {
      Handle entity(id);
      // Succeeds for the plain entry too, where there is nothing to destroy.
      EXPECT_TRUE(entity.DestroyAnimation(true));
      EXPECT_FALSE(entity.IsAnimated());
      EXPECT_EQ(0, entity.Properties()->Loops());
    }
    EXPECT_FALSE(this->CarriesData(id));
    EXPECT_TRUE(this->Carries(id, otherId));
    EXPECT_STREQ(c.name, Handle(id).Name().AsWide());
    // Nothing to take off writes nothing.
    EXPECT_EQ(c.animated, host.Doc().IsModified());
  }
}

TYPED_TEST(TableEntryEntityTest, PreModificationCopyShowsTheCommittedState) {
  using Handle = typename TypeParam::Handle;
  const GUID id = this->Add(L"Before");
  const struct {
    bool animatedBefore;
    int loopsBefore;
  } cases[] = {{false, 0}, {true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.animatedBefore ? "animated before" : "not animated before");
    {
      Handle entity(id);
      // Both cases use the same entry, and the first one ends by committing 4 loops. Clearing the
      // animation here gives the second a known start.
      entity.DestroyAnimation(true);
      if (c.animatedBefore) {
        entity.Animate();
        entity.Properties()->SetLoops(1);
      }
    }
    Handle entity(id);
    entity.Animate();
    // Stays pending while the copy is examined. In the second case the table holds 1 loop and the
    // handle 4, so the copy must say 1 and the handle still 4.
    entity.Properties()->SetLoops(4);
    // The caller owns the returned entity. Being declared after the handle, it is destroyed before
    // the handle commits.
    EntityPtr before(entity.NewPreModEntity());
    ASSERT_NE(nullptr, before);
    EXPECT_EQ(TypeParam::kType, before->Type());
    EXPECT_STREQ(L"Before", before->Name().AsWide());
    EXPECT_EQ(c.animatedBefore, before->IsAnimated());
    EXPECT_EQ(c.loopsBefore, before->Properties()->Loops());
    EXPECT_EQ(4, entity.Properties()->Loops());
    EXPECT_NE(before->Wrapper(), entity.Wrapper());
  }
  // The last pass committed 4 over the earlier 1, so the copy with the old state did not write
  // itself back.
  EXPECT_EQ(4, Handle(id).Properties()->Loops());
}

TYPED_TEST(TableEntryEntityTest, ARefusedCommitLosesTheEditAndSaysSo) {
  OrvexHostFixture& host = this->host;
  const GUID id = this->Add(L"Doomed");
  host.ClearPrinted();
  // Commits on request instead of at destruction, so that the handle can still be questioned after
  // the refusal.
  typename TestFixture::CommittingHandle entity(id);
  entity.Animate();
  entity.Properties()->SetLoops(3);
  // Deleting the entry between the edit and the commit leaves the write without a target, which is
  // what makes the table refuse it.
  ASSERT_TRUE(TypeParam::Delete(host, id));

  entity.Commit();
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"refused")) << host.Printed();
  EXPECT_NE(std::wstring::npos, host.Printed().find(TypeParam::RefusedSubject(L"Doomed")))
      << host.Printed();
  // The edit no longer counts as pending although nothing was written, so it is not held for
  // another attempt.
  EXPECT_FALSE(entity.Wrapper()->IsModified());
  // The members read the record as the table kept it, not the dropped copy.
  EXPECT_FALSE(entity.IsAnimated());
  // The 3 loops set above are gone with the dropped edit, and the value is back to that of an
  // entry never animated.
  EXPECT_EQ(0, entity.Properties()->Loops());
}

}  // namespace
