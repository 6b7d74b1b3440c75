// The light handle and its wrapper over the light table: the set-up of a
// light's first animation, sharing one wrapper and writing the table once,
// temporary lights for ids the table does not know, the state before a
// pending change, a commit the table refuses, and a light the host modifies
// while a handle holds it.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexLight.h>
#include <OrvexHostFixture.h>
#include <XG_Light.h>
#include <XG_UserData.h>

#include <memory>
#include <string>

#include "AnimationXmlFixture.h"
#include "CMarloLight.h"
#include "IMarloObjectProperties.h"
#include "IMarloProperties.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloLightWrapper.h"

// Another application's data on a light, which copies of the light leave
// behind (copy count 0).
class LightTestOtherData : public XG_UserData {
  XG_OBJECT_DECLARE(LightTestOtherData);

 public:
  LightTestOtherData() {
    SetUserDataId(marlo_testing::Uuid(L"2E8B4F16-D05A-4C73-91B8-6A3D0E5F7C29"));
  }
};

XG_OBJECT_IMPLEMENT(LightTestOtherData, XG_UserData, "{B1C6E803-4F2A-4D95-8E17-C05A9D3B62F4}")

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloLight;
using marlo_testing::Uuid;

const GUID kUnknown = Uuid(L"5C1E7A30-9B42-4D8F-A6E1-03F7B2C94D58");

// A light handle whose commit a test can run while it lives.
class CommittingLight : public CMarloLight {
 public:
  using CMarloLight::CMarloLight;
  void Commit() { CommitChanges(); }
};

struct EntityDeleter {
  void operator()(CMarloEntity* entity) const { delete entity; }
};
using EntityPtr = std::unique_ptr<CMarloEntity, EntityDeleter>;

class LightEntityTest : public ::testing::Test {
 protected:
  // A light of the table; unnamed when name is null.
  GUID AddLight(const XG_3dPoint& location, const wchar_t* name = nullptr) {
    const int index = host.AddLight(location, name);
    EXPECT_GE(index, 0);
    return Table()[index].ModelObjectId();
  }
  COrvexLightTable& Table() const { return host.Doc().LightTable(); }
  const COrvexLight& Entry(const GUID& id) const { return Table()[Table().FindLight(id)]; }
  bool CarriesData(const GUID& id) const {
    return Entry(id).Light().GetUserData(CMarloEntityUserData::kUserDataId) != nullptr;
  }
  int Loops(const GUID& id) const {
    CMarloLight light(id);
    return light.Properties()->Loops();
  }

  orvex::testing::OrvexHostFixture host;
};

TEST_F(LightEntityTest, ReportsItsKind) {
  const GUID id = AddLight(XG_3dPoint(0, 0, 0), L"Sun");
  CMarloLight light(id);
  EXPECT_EQ(CMarloEntity::Light, light.Type());
  EXPECT_STREQ(L"Light", light.TypeString().AsWide());
  EXPECT_STREQ(L"Sun", light.Name().AsWide());
  EXPECT_EQ(IWrapperBase::kLightKind, light.Wrapper()->Kind());
  EXPECT_TRUE(light.ConstraintsAllowed());
  EXPECT_TRUE(light.IsValid());
  EXPECT_TRUE(light.EntityId() == id);
  // Selection is the host light's own.
  EXPECT_FALSE(light.IsSelected());
  ASSERT_TRUE(Entry(id).Select());
  EXPECT_TRUE(light.IsSelected());
  // The host light and the record give the same handle.
  CMarloLight fromHost(&Entry(id));
  EXPECT_EQ(light.Wrapper(), fromHost.Wrapper());
}

TEST_F(LightEntityTest, FirstAnimationPutsThePivotAtTheLightAndNamesAnUnnamedLight) {
  const struct {
    const wchar_t* name;
    XG_3dPoint location;
  } cases[] = {
      {nullptr, XG_3dPoint(3, -4, 5)},
      {L"Spot", XG_3dPoint(-1, 2, 0)},
  };
  const CZVKString word = LocalizedStrings().LookupString(300);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : L"unnamed");
    const GUID id = AddLight(c.location, c.name);
    {
      CMarloLight light(id);
      ASSERT_FALSE(light.IsAnimated());
      light.Animate();
      EXPECT_TRUE(light.IsAnimated());
    }
    ASSERT_TRUE(CarriesData(id));
    const std::wstring name = Entry(id).Attributes().Name().Array();
    if (c.name != nullptr) {
      EXPECT_EQ(c.name, name);
    } else {
      EXPECT_EQ(0u, name.rfind(word.AsWide(), 0)) << name;
      EXPECT_GT(name.size(), wcslen(word.AsWide()));
    }

    CMarloLight reread(id);
    EXPECT_STREQ(name.c_str(), reread.Name().AsWide());
    Marlo2SDK::IMarloObjectProperties* properties = reread.ObjectProperties();
    XG_Xform pivot;
    pivot.Translation(c.location.x, c.location.y, c.location.z);
    EXPECT_TRUE(pivot == properties->ObjectXform());
    EXPECT_TRUE(properties->AnimationXform().IsIdentity());
    EXPECT_TRUE(properties->LockedToPivot());
  }
}

TEST_F(LightEntityTest, TwoHandlesShareAWrapperAndTheLastOneWritesTheTable) {
  const GUID id = AddLight(XG_3dPoint(1, 1, 1), L"Lamp");
  const XG_Light* original = &Entry(id).Light();
  host.Doc().SetModifiedFlag(false);

  auto* first = new CMarloLight(id);
  auto* second = new CMarloLight(id);
  ASSERT_EQ(first->Wrapper(), second->Wrapper());
  first->Animate();
  first->Properties()->SetLoops(3);
  second->Properties()->SetLoopStopTick(40);

  delete first;
  EXPECT_FALSE(host.Doc().IsModified());
  EXPECT_EQ(original, &Entry(id).Light());
  EXPECT_FALSE(CarriesData(id));

  delete second;
  EXPECT_TRUE(host.Doc().IsModified());
  ASSERT_TRUE(CarriesData(id));
  CMarloLight reread(id);
  EXPECT_EQ(3, reread.Properties()->Loops());
  EXPECT_EQ(40, reread.Properties()->LoopStopTick());
}

TEST_F(LightEntityTest, UnknownIdsGetTemporaryLightsOfTheirOwn) {
  const GUID id = AddLight(XG_3dPoint(0, 0, 0), L"Kept");
  host.Doc().SetModifiedFlag(false);
  host.ClearPrinted();
  for (const GUID& unknown : {kUnknown, GUID()}) {
    auto* a = new CMarloLight(unknown);
    auto* b = new CMarloLight(static_cast<const XG_Light*>(nullptr));
    EXPECT_TRUE(a->IsValid());
    EXPECT_TRUE(a->EntityId() == GUID());
    EXPECT_STREQ(L"", a->Name().AsWide());
    EXPECT_FALSE(a->IsSelected());
    // Each temporary light has a wrapper of its own.
    EXPECT_NE(a->Wrapper(), b->Wrapper());
    a->Animate();
    a->Properties()->SetLoops(2);
    EXPECT_EQ(0, b->Properties()->Loops());
    delete a;
    delete b;
  }
  EXPECT_FALSE(host.Doc().IsModified());
  EXPECT_EQ(1, Table().LightCount());
  EXPECT_FALSE(CarriesData(id));
  EXPECT_EQ(L"", host.Printed());
}

TEST_F(LightEntityTest, ARecordOutsideTheTableNeverReachesIt) {
  const GUID id = AddLight(XG_3dPoint(0, 0, 0), L"Table");
  XG_Light outside = Entry(id).Light();
  outside.SetTableIndex(-1);
  {
    CMarloLight inTable(id);
    CMarloLight detached(&outside);
    EXPECT_NE(inTable.Wrapper(), detached.Wrapper());
    detached.Animate();
    detached.Properties()->SetLoops(7);
  }
  EXPECT_NE(nullptr, outside.GetUserData(CMarloEntityUserData::kUserDataId));
  EXPECT_FALSE(CarriesData(id));
}

TEST_F(LightEntityTest, OtherApplicationsDataSurvivesACommit) {
  XG_Light record;
  record.SetName(L"Shared");
  auto* other = new LightTestOtherData;
  const GUID otherId = other->UserDataId();
  ASSERT_TRUE(record.AttachUserData(other));
  const GUID id = Table()[Table().AddLight(record)].ModelObjectId();
  ASSERT_NE(nullptr, Entry(id).Light().GetUserData(otherId));
  {
    CMarloLight light(id);
    light.Animate();
  }
  EXPECT_TRUE(CarriesData(id));
  EXPECT_NE(nullptr, Entry(id).Light().GetUserData(otherId));
}

TEST_F(LightEntityTest, DestroyingAllAnimationTakesOnlyOurDataOffTheLight) {
  const struct {
    const wchar_t* name;
    bool animated;
  } cases[] = {{L"Animated", true}, {L"Plain", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XG_Light record;
    record.SetName(c.name);
    auto* other = new LightTestOtherData;
    const GUID otherId = other->UserDataId();
    ASSERT_TRUE(record.AttachUserData(other));
    const GUID id = Table()[Table().AddLight(record)].ModelObjectId();
    if (c.animated) {
      CMarloLight light(id);
      light.Animate();
      light.Properties()->SetLoops(3);
    }
    ASSERT_EQ(c.animated, CarriesData(id));
    host.Doc().SetModifiedFlag(false);
    {
      CMarloLight light(id);
      EXPECT_TRUE(light.DestroyAnimation(true));
      EXPECT_FALSE(light.IsAnimated());
      EXPECT_EQ(0, light.Properties()->Loops());
    }
    EXPECT_FALSE(CarriesData(id));
    EXPECT_NE(nullptr, Entry(id).Light().GetUserData(otherId));
    // Nothing to take off writes nothing.
    EXPECT_EQ(c.animated, host.Doc().IsModified());
  }
}

TEST_F(LightEntityTest, PreModificationCopyShowsTheCommittedState) {
  const GUID id = AddLight(XG_3dPoint(0, 0, 0), L"Lamp");
  const struct {
    bool animatedBefore;
    int loopsBefore;
  } cases[] = {{false, 0}, {true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.animatedBefore);
    {
      CMarloLight light(id);
      light.DestroyAnimation(true);
      if (c.animatedBefore) {
        light.Animate();
        light.Properties()->SetLoops(1);
      }
    }
    CMarloLight light(id);
    light.Animate();
    light.Properties()->SetLoops(4);
    EntityPtr before(light.NewPreModEntity());
    ASSERT_NE(nullptr, before);
    EXPECT_EQ(CMarloEntity::Light, before->Type());
    EXPECT_EQ(c.animatedBefore, before->IsAnimated());
    EXPECT_EQ(c.loopsBefore, before->Properties()->Loops());
    EXPECT_EQ(4, light.Properties()->Loops());
    EXPECT_NE(before->Wrapper(), light.Wrapper());
  }
  EXPECT_EQ(4, Loops(id));
}

TEST_F(LightEntityTest, ARefusedCommitLosesTheEditAndSaysSo) {
  const GUID id = AddLight(XG_3dPoint(0, 0, 0), L"Doomed");
  host.ClearPrinted();
  CommittingLight light(id);
  light.Animate();
  light.Properties()->SetLoops(3);
  ASSERT_TRUE(Table().DeleteLight(Table().FindLight(id)));

  light.Commit();
  EXPECT_NE(std::wstring::npos, host.Printed().find(L"refused")) << host.Printed();
  EXPECT_FALSE(light.Wrapper()->IsModified());
  // The members read the record as the table kept it, not the dropped copy.
  EXPECT_FALSE(light.IsAnimated());
  EXPECT_EQ(0, light.Properties()->Loops());
}

TEST_F(LightEntityTest, AHandleFollowsTheRecordTheHostReplaces) {
  const GUID id = AddLight(XG_3dPoint(0, 0, 0), L"Moved");
  {
    CMarloLight light(id);
    EXPECT_FALSE(light.IsAnimated());
    // The host gives the light a new record while the handle lives.
    XG_Light changed = Entry(id).Light();
    changed.SetIntensity(3.0);
    ASSERT_TRUE(Table().ModifyLight(changed, Table().FindLight(id)));

    light.Animate();
    light.Properties()->SetLoops(5);
    EXPECT_TRUE(light.IsValid());
  }
  // The working copy was taken from the new record, so the host's change
  // survives the commit.
  EXPECT_DOUBLE_EQ(3.0, Entry(id).Light().Intensity());
  EXPECT_EQ(5, Loops(id));
}

}  // namespace
