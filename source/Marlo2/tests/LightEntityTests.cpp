// The light handle and its wrapper over the light table, where a light differs
// from a layer (what both share is in TableEntryEntityTests): its kind and
// selection, the set-up of a light's first animation, and a light the host
// modifies while a handle holds it.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexLight.h>
#include <OrvexHostFixture.h>
#include <XG_Light.h>

#include <string>

#include "AnimationXmlFixture.h"
#include "CMarloLight.h"
#include "IMarloObjectProperties.h"
#include "IMarloProperties.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloLightWrapper.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloLight;
using marlo_testing::Uuid;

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
