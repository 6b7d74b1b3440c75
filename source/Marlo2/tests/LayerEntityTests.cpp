// The layer handle and its wrapper over the layer table, where a layer differs
// from a light (what both share is in TableEntryEntityTests): its kind and
// selection, the table defaults of temporary layers, and posing the
// registered layer properties at a tick.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>
#include <XG_Layer.h>

#include <string>

#include "AnimationXmlFixture.h"
#include "CMarloLayer.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "IMarloKeyframes.h"
#include "IMarloProperties.h"
#include "model/CMarloLayerWrapper.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloLayer;
using marlo_testing::Uuid;

// No layer added by these tests has this id, so a handle made from it finds nothing in the layer
// table and stands for a temporary layer.
const GUID kUnknown = Uuid(L"9A3E51C7-2D84-4B6F-8E09-C1F5A7D2B346");
const GUID kShine = Uuid(L"47D0B2E9-6A15-4C83-9F2E-0B8D5C3A1E76");

class LayerEntityTest : public ::testing::Test {
 protected:
  // Returns the id, since handles are made from ids and indices belong to the table. The check is
  // an EXPECT because the ASSERT macros return without a value and cannot stand in a function that
  // returns one.
  GUID AddLayer(const wchar_t* name) {
    const int index = host.AddLayer(name);
    EXPECT_GE(index, 0) << name;
    return Table()[index].Id();
  }
  COrvexLayerTable& Table() const { return host.Doc().LayerTable(); }

  orvex::testing::OrvexHostFixture host;
};

TEST_F(LayerEntityTest, ReportsItsKindAndOnlyTheCurrentLayerIsSelected) {
  const GUID walls = AddLayer(L"Walls");
  const GUID glass = AddLayer(L"Glass");
  // Glass is made current and walls is not, so the selected state in the cases below can only come
  // from the current layer.
  ASSERT_TRUE(Table().SetCurrentLayerIndex(Table().FindLayer(glass)));
  // An object of the other layer, selected, does not select its layer.
  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
  ASSERT_NE(nullptr, box);
  // The document hands out const objects, so the attributes are copied, changed and given back
  // through the document.
  COrvexObjectAttributes attributes = box->Attributes();
  attributes.SetLayerIndex(Table().FindLayer(walls));
  ASSERT_TRUE(host.Doc().ModifyObjectAttributes(box, attributes));
  // The object is looked up again by its id, because the box pointer was taken before the
  // modification.
  ASSERT_TRUE(host.Doc().LookupObject(box->ModelObjectId())->Select());

  // The unknown id is in the table to show that a temporary layer reports the same kind and type
  // as a registered one, but is not selected.
  const struct {
    GUID id;
    bool selected;
  } cases[] = {{walls, false}, {glass, true}, {kUnknown, false}};
  for (const auto& c : cases) {
    CMarloLayer layer(c.id);
    EXPECT_EQ(c.selected, layer.IsSelected());
    EXPECT_EQ(CMarloEntity::Layer, layer.Type());
    EXPECT_STREQ(L"Layer", layer.TypeString().AsWide());
    EXPECT_EQ(IWrapperBase::kLayerKind, layer.Wrapper()->Kind());
    EXPECT_FALSE(layer.ConstraintsAllowed());
  }
  EXPECT_STREQ(L"Glass", CMarloLayer(glass).Name().AsWide());
}

TEST_F(LayerEntityTest, TemporaryLayersTakeTheTableDefaults) {
  for (const GUID& unknown : {kUnknown, GUID()}) {
    CMarloLayer byId(unknown);
    // The cast gives the null pointer a type, which picks the constructor that takes a layer
    // record.
    CMarloLayer byRecord(static_cast<const XG_Layer*>(nullptr));
    for (const CMarloLayer* layer : {&byId, &byRecord}) {
      const auto* record = static_cast<const XG_Layer*>(layer->Wrapper()->HostObject());
      ASSERT_NE(nullptr, record);
      EXPECT_TRUE(record->IsVisible());
      EXPECT_FALSE(record->IsLocked());
      // An index of -1 says that the record has no place in the layer table.
      EXPECT_EQ(-1, record->TableIndex());
    }
  }
}

class LayerPosingTest : public LayerEntityTest {
 protected:
  void SetUp() override {
    CQvVukRegisteredPropertyInfo info;
    info.id = kShine;
    info.category = CQvVukRegisteredProperty::catLayer;
    info.valueType = CQvVukVariant::vtDouble;
    info.defaultValue = CQvVukVariant(kUnwritten);
    info.name = L"Shine";
    // Register hands back the general property type; the cast gives null if the category did not
    // lead to a layer property, and the assertion then stops the test.
    property = dynamic_cast<CQvVukRegisteredLayerProperty*>(
        QvVukRegisteredPropertiesManager().Register(info));
    ASSERT_NE(nullptr, property);
  }
  // The manager is reached through a global function and outlives the test, so the property has to
  // be taken out again before another test registers the same id.
  void TearDown() override { QvVukRegisteredPropertiesManager().Unregister(kShine); }

  // Reads the value from the document through the property itself, not through the handle, so it
  // shows what posing wrote.
  double KitValue(const GUID& layerId) const {
    return property->GetValue(host.Doc(), layerId).AsDouble();
  }

  // The default for layers without a value. It lies outside the keyed range of 2 to 6, so a
  // tweened value cannot be mistaken for it.
  static constexpr double kUnwritten = -1.0;
  CQvVukRegisteredLayerProperty* property = nullptr;
};

TEST_F(LayerPosingTest, SetCurrentTickWritesTheTweenedValue) {
  const GUID id = AddLayer(L"Posed");
  {
    // This handle is gone before the next one is made, so the second can only see keyframes that
    // were kept outside the handle.
    CMarloLayer layer(id);
    layer.Animate();
    layer.SetParameter(kShine, 0, CQvVukVariant(2.0), false);
    layer.SetParameter(kShine, 10, CQvVukVariant(6.0), false);
  }
  CMarloLayer layer(id);
  // The value at tick 5 is taken from the handle and only has to lie strictly between the two
  // keys, which leaves the shape of the tween open.
  const double between = layer.CalculateValueAtTick(5, kShine).AsDouble();
  ASSERT_GT(between, 2.0);
  ASSERT_LT(between, 6.0);
  // Neighbouring cases expect different values, so a tick that writes nothing is noticed. The last
  // one steps back from 10 to 5.
  const struct {
    double tick;
    double expected;
  } cases[] = {{0, 2.0}, {10, 6.0}, {5, between}};
  for (const auto& c : cases) {
    layer.SetCurrentTick(c.tick);
    EXPECT_DOUBLE_EQ(c.expected, KitValue(id)) << c.tick;
  }
  // Posing writes the property's value but does not count as a modification of the layer.
  EXPECT_FALSE(layer.Wrapper()->IsModified());
}

TEST_F(LayerPosingTest, SetCurrentTickWritesNothingWithoutAnimationOrWhenDisabled) {
  // The last two cases each lack one condition for posing: keyframes, or being enabled. The first
  // has neither animation nor keyframes.
  const struct {
    const wchar_t* name;
    bool animate;
    bool key;
    bool enabled;
  } cases[] = {
      {L"Not animated", false, false, true},
      {L"No keyframes", true, false, true},
      {L"Disabled", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GUID id = AddLayer(c.name);
    CMarloLayer layer(id);
    if (c.animate) layer.Animate();
    if (c.key) {
      layer.SetParameter(kShine, 0, CQvVukVariant(2.0), false);
      layer.SetParameter(kShine, 10, CQvVukVariant(6.0), false);
    }
    if (!c.enabled) layer.Properties()->SetEnabled(false);
    // Tick 5 lies between the keys at 0 and 10, so the disabled layer would get a value between 2
    // and 6 if it were posed.
    layer.SetCurrentTick(5);
    EXPECT_EQ(kUnwritten, KitValue(id));
  }
}

}  // namespace
