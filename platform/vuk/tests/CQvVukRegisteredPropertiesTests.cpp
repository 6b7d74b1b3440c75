/*
 * Exercises the registered properties: described by an info record, registered with a manager, and
 * then read and written for objects, lights, layers, views, contents or whole documents. A write
 * is checked against type, limits and target, stored per document, thing and component, and then
 * told to the sinks through the overload of the property's kind, with the old value. The manager
 * is shared by all tests, so TearDown resets it, and the kit's own eight properties stand in front
 * of whatever a test registers. Much of the rest concerns order and lifetime: sinks that come, go
 * or write while being told, and properties unregistered while still in use.
 */
#include <COrvexApp.h>
#include <COrvexDisplayConduit.h>
#include <COrvexDoc.h>
#include <COrvexDocProperties.h>
#include <COrvexLayerTable.h>
#include <COrvexLightTable.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <OrvexHostFixture.h>
#include <XG_SimpleArray.h>
#include <XG_kmfView.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CQvVukPersistentContentList.h"
#include "CQvVukRegisteredPropertiesEventSink.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "QvRcmInternalPropertyIds.h"

namespace {

// Only the first field varies, so tests can compare properties by Data1 alone. Even n = 0 would
// not give the nil id, as the other fields are not zero.
GUID MakeId(std::uint32_t n) { return GUID{n, 0x1111, 0x2222, {3, 4, 5, 6, 7, 8, 9, 10}}; }

// The kit's own properties, registered before any other, in their order.
const GUID kKitObjectProperties[] = {QvRcmInternalPropertyIds::ObjectColor,
                                     QvRcmInternalPropertyIds::ObjectVisibility,
                                     QvRcmInternalPropertyIds::ObjectMaterialDiffuseColor,
                                     QvRcmInternalPropertyIds::ObjectMaterialGlossyColor,
                                     QvRcmInternalPropertyIds::ObjectMaterialTransparency,
                                     QvRcmInternalPropertyIds::ObjectMaterialGlossFinish};
// Registered after the six object properties, so an iteration over both kinds yields these two
// next.
const GUID kKitLightProperties[] = {QvRcmInternalPropertyIds::LightColor,
                                    QvRcmInternalPropertyIds::LightIntensity};
// Six object and two light properties; it has to change together with the two arrays above.
constexpr int kKitPropertyCount = 8;

// A description that the manager accepts as it stands, with 1.5 as the value of anything not yet
// written. The default is filled in for doubles only, because a default of another type than
// valueType is refused. The name and the English name differ so that a test can tell which one it
// got.
CQvVukRegisteredPropertyInfo Info(std::uint32_t n, DWORD category,
                                  CQvVukVariant::Types type = CQvVukVariant::vtDouble) {
  CQvVukRegisteredPropertyInfo info;
  info.id = MakeId(n);
  info.category = category;
  info.valueType = type;
  if (type == CQvVukVariant::vtDouble) info.defaultValue = CQvVukVariant(1.5);
  info.name = L"Glanz";
  info.englishName = L"Gloss";
  info.categoryName = L"Material";
  return info;
}

// What a sink heard: the overload (by kind), property, thing, component, the
// old value passed and the value the property held for the thing right then.
struct Heard {
  DWORD kind;
  GUID property;
  // Nil for a document property, whose overload passes no thing.
  GUID thing;
  // The component is -1 for the whole object and for the kinds that have no components.
  int component;
  CQvVukVariant oldValue;
  // Read back inside the callback, which proves that the value was stored before the sinks were
  // told.
  CQvVukVariant valueThen;
};

// Records all it is told, from construction on. The properties are noted by id, not by pointer,
// since they may be gone when the test looks.
class RecordingSink : public CQvVukRegisteredPropertiesEventSink {
 public:
  using CQvVukRegisteredPropertiesEventSinkBase::OnPropertyChanged;

  void OnPropertyRegistered(const CQvVukRegisteredProperty& property) override {
    registered.push_back(property.Id());
  }
  void OnPropertyUnregistering(const CQvVukRegisteredProperty& property) override {
    unregistering.push_back(property.Id());
    // Looks the property up while being told, and compares addresses: it must still be the
    // registered object and not merely one with the same id.
    stillFound = QvVukRegisteredPropertiesManager().FindProperty(property.Id()) == &property;
  }
  void OnPropertyChanged(const CQvVukRegisteredLightProperty& p, COrvexDoc& doc, const GUID& id,
                         const CQvVukVariant& old) override {
    heard.push_back({CQvVukRegisteredProperty::catLight, p.Id(), id, -1, old, p.GetValue(doc, id)});
  }
  void OnPropertyChanged(const CQvVukRegisteredContentProperty& p, COrvexDoc& doc, const GUID& id,
                         const CQvVukVariant& old) override {
    heard.push_back(
        {CQvVukRegisteredProperty::catContent, p.Id(), id, -1, old, p.GetValue(doc, id)});
  }
  void OnPropertyChanged(const CQvVukRegisteredLayerProperty& p, COrvexDoc& doc, const GUID& id,
                         const CQvVukVariant& old) override {
    heard.push_back({CQvVukRegisteredProperty::catLayer, p.Id(), id, -1, old, p.GetValue(doc, id)});
  }
  void OnPropertyChanged(const CQvVukRegisteredViewProperty& p, COrvexDoc& doc, const GUID& id,
                         const CQvVukVariant& old) override {
    heard.push_back({CQvVukRegisteredProperty::catView, p.Id(), id, -1, old, p.GetValue(doc, id)});
  }
  void OnPropertyChanged(const CQvVukRegisteredDocumentProperty& p, COrvexDoc& doc,
                         const CQvVukVariant& old) override {
    heard.push_back(
        {CQvVukRegisteredProperty::catDocument, p.Id(), GUID(), -1, old, p.GetValue(doc)});
  }
  // The one overload with a component. It is passed on to GetValue, as the same object can hold
  // another value for each component.
  void OnPropertyChanged(const CQvVukRegisteredObjectProperty& p, COrvexDoc& doc, const GUID& id,
                         int component, const CQvVukVariant& old) override {
    heard.push_back({CQvVukRegisteredProperty::catObject, p.Id(), id, component, old,
                     p.GetValue(doc, id, component)});
  }

  std::vector<GUID> registered;
  std::vector<GUID> unregistering;
  bool stillFound = false;
  std::vector<Heard> heard;
};

class RegisteredPropertiesTest : public testing::Test {
 protected:
  // The manager outlives a test, so without the reset the ids registered here would be in use for
  // the next one. gtest runs this before the fixture is destroyed, so the host is still there.
  void TearDown() override { QvVukRegisteredPropertiesManager().ResetForTesting(); }

  COrvexDoc& Doc() const { return host_.Doc(); }
  CQvVukRegisteredPropertiesManager& Manager() const { return QvVukRegisteredPropertiesManager(); }

  // A thing of the kind in the active document.
  GUID AddThing(DWORD kind) const {
    // Each call makes a new thing, except for views, where the first existing one serves. A
    // document needs no thing, so it gets the nil id, and Write and Read then ignore it.
    switch (kind) {
      case CQvVukRegisteredProperty::catObject:
        return host_.AddBox({0, 0, 0}, {1, 1, 1})->ModelObjectId();
      case CQvVukRegisteredProperty::catLight:
        return Doc().LightTable()[host_.AddLight({0, 0, 5})].ModelObjectId();
      case CQvVukRegisteredProperty::catLayer:
        return Doc().LayerTable()[host_.AddLayer(L"Walls")].Id();
      case CQvVukRegisteredProperty::catView: {
        XG_SimpleArray<COrvexView*> views;
        Doc().GetViewList(views);
        // Relies on the host's document having at least one view.
        return views[0]->ViewId();
      }
      case CQvVukRegisteredProperty::catContent: {
        auto* content = new CQvVukContent(MakeId(900), L"material");
        // The list becomes the owner, so the content is not freed here; its instance id is still
        // read from it afterwards.
        EXPECT_TRUE(QvVukPersistentContentList(Doc(), L"material")->Add(content));
        return content->InstanceId();
      }
      default:
        return GUID();
    }
  }

  // Writes through the kind's own SetValue.
  static bool Write(CQvVukRegisteredProperty& property, COrvexDoc& doc, const GUID& thing,
                    const CQvVukVariant& value) {
    // SetValue is declared by each kind with its own parameters, so the concrete type must be
    // found first. An object property is written without a component, which means -1, the whole
    // object.
    if (auto* p = dynamic_cast<CQvVukRegisteredObjectProperty*>(&property))
      return p->SetValue(doc, thing, value);
    if (auto* p = dynamic_cast<CQvVukRegisteredLightProperty*>(&property))
      return p->SetValue(doc, thing, value);
    if (auto* p = dynamic_cast<CQvVukRegisteredViewProperty*>(&property))
      return p->SetValue(doc, thing, value);
    if (auto* p = dynamic_cast<CQvVukRegisteredLayerProperty*>(&property))
      return p->SetValue(doc, thing, value);
    if (auto* p = dynamic_cast<CQvVukRegisteredContentProperty*>(&property))
      return p->SetValue(doc, thing, value);
    if (auto* p = dynamic_cast<CQvVukRegisteredDocumentProperty*>(&property))
      return p->SetValue(doc, value);
    // Reached only if a kind is missing from the chain, so that a new kind makes the test fail
    // instead of being passed over.
    ADD_FAILURE() << "no kind";
    return false;
  }

  // Counterpart of Write, with the same chain of kinds. A thing never written to gives the default
  // of the property.
  static CQvVukVariant Read(const CQvVukRegisteredProperty& property, const COrvexDoc& doc,
                            const GUID& thing) {
    if (auto* p = dynamic_cast<const CQvVukRegisteredObjectProperty*>(&property))
      return p->GetValue(doc, thing);
    if (auto* p = dynamic_cast<const CQvVukRegisteredLightProperty*>(&property))
      return p->GetValue(doc, thing);
    if (auto* p = dynamic_cast<const CQvVukRegisteredViewProperty*>(&property))
      return p->GetValue(doc, thing);
    if (auto* p = dynamic_cast<const CQvVukRegisteredLayerProperty*>(&property))
      return p->GetValue(doc, thing);
    if (auto* p = dynamic_cast<const CQvVukRegisteredContentProperty*>(&property))
      return p->GetValue(doc, thing);
    if (auto* p = dynamic_cast<const CQvVukRegisteredDocumentProperty*>(&property))
      return p->GetValue(doc);
    ADD_FAILURE() << "no kind";
    return CQvVukVariant();
  }

  // Each value is a single category flag, and tests also use it as the number for MakeId, which
  // gives every kind in a loop an id of its own.
  static constexpr DWORD kKinds[] = {
      CQvVukRegisteredProperty::catObject,  CQvVukRegisteredProperty::catDocument,
      CQvVukRegisteredProperty::catView,    CQvVukRegisteredProperty::catLayer,
      CQvVukRegisteredProperty::catContent, CQvVukRegisteredProperty::catLight};

  const orvex::testing::OrvexHostFixture& Host() const { return host_; }

 private:
  orvex::testing::OrvexHostFixture host_;
};

TEST_F(RegisteredPropertiesTest, WritingAValueTellsTheKindsOverloadWithTheOldValue) {
  for (const DWORD kind : kKinds) {
    SCOPED_TRACE(kind);
    // The kind serves as id and as category, so the six registrations do not collide although all
    // stay registered to the end of the test.
    CQvVukRegisteredProperty* property = Manager().Register(Info(kind, kind));
    ASSERT_NE(property, nullptr);
    ASSERT_EQ(property->Category(), kind);
    const GUID thing = AddThing(kind);
    // Created anew for each kind and after the thing was added, so it hears nothing but the writes
    // below.
    RecordingSink sink;

    EXPECT_EQ(Read(*property, Doc(), thing), CQvVukVariant(1.5)) << "the default at first";
    ASSERT_TRUE(Write(*property, Doc(), thing, CQvVukVariant(2.5)));
    ASSERT_TRUE(Write(*property, Doc(), thing, CQvVukVariant(2.5)));  // no change, no event
    ASSERT_TRUE(Write(*property, Doc(), thing, CQvVukVariant(-4.0)));
    EXPECT_EQ(Read(*property, Doc(), thing), CQvVukVariant(-4.0));

    ASSERT_EQ(sink.heard.size(), 2u);
    // Three writes, two events: 1.5 to 2.5, then 2.5 again without an event, then 2.5 to -4.0. The
    // arrays hold the old and the new value of each event.
    const double olds[] = {1.5, 2.5}, news[] = {2.5, -4.0};
    for (int i = 0; i < 2; ++i) {
      const Heard& h = sink.heard[i];
      EXPECT_EQ(h.kind, kind);
      EXPECT_EQ(h.property, property->Id());
      EXPECT_EQ(h.thing, kind == CQvVukRegisteredProperty::catDocument ? GUID() : thing);
      EXPECT_EQ(h.component, -1);
      EXPECT_EQ(h.oldValue, CQvVukVariant(olds[i]));
      EXPECT_EQ(h.valueThen, CQvVukVariant(news[i])) << "the thing holds the new value already";
    }
  }
}

TEST_F(RegisteredPropertiesTest, ValuesAreKeptPerDocumentThingAndComponent) {
  // Register returns the base class, while the writes below need the concrete kinds; a wrong kind
  // would give null and stop at the assertion that follows.
  auto* layerProperty = dynamic_cast<CQvVukRegisteredLayerProperty*>(
      Manager().Register(Info(1, CQvVukRegisteredProperty::catLayer)));
  auto* objectProperty = dynamic_cast<CQvVukRegisteredObjectProperty*>(
      Manager().Register(Info(2, CQvVukRegisteredProperty::catObject)));
  auto* docProperty = dynamic_cast<CQvVukRegisteredDocumentProperty*>(
      Manager().Register(Info(3, CQvVukRegisteredProperty::catDocument)));
  ASSERT_TRUE(layerProperty && objectProperty && docProperty);

  const GUID walls = AddThing(CQvVukRegisteredProperty::catLayer);
  const GUID roof = Doc().LayerTable()[Host().AddLayer(L"Roof")].Id();
  const GUID box = AddThing(CQvVukRegisteredProperty::catObject);
  ASSERT_TRUE(layerProperty->SetValue(Doc(), walls, CQvVukVariant(7.0)));
  // Written for component 3 only, so reading the whole object further down must still give 1.5 and
  // not 8.0.
  ASSERT_TRUE(objectProperty->SetValue(Doc(), box, CQvVukVariant(8.0), 3));
  ASSERT_TRUE(docProperty->SetValue(Doc(), CQvVukVariant(9.0)));

  EXPECT_EQ(layerProperty->GetValue(Doc(), walls), CQvVukVariant(7.0));
  EXPECT_EQ(layerProperty->GetValue(Doc(), roof), CQvVukVariant(1.5));
  EXPECT_EQ(objectProperty->GetValue(Doc(), box, 3), CQvVukVariant(8.0));
  EXPECT_EQ(objectProperty->GetValue(Doc(), box), CQvVukVariant(1.5)) << "the whole object";

  // Bound before further documents are made, so the test can keep naming the original one.
  COrvexDoc& first = Doc();
  COrvexDoc* second = OrvexApp().NewDocument();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(docProperty->GetValue(*second), CQvVukVariant(1.5));
  EXPECT_EQ(docProperty->GetValue(first), CQvVukVariant(9.0));
  // The value itself would be accepted, being a double without limits to break. What refuses the
  // write is that the layer id belongs to the other document.
  EXPECT_FALSE(layerProperty->SetValue(*second, walls, CQvVukVariant(1.0)))
      << "the layer is not in the second document";

  // Once a document closes its values go; a new document never sees them.
  ASSERT_TRUE(OrvexApp().CloseDocument(&first));
  // Gives the remaining document a value too. The third one could even take the address of the
  // closed one, and still has to read 1.5, neither the old 9.0 nor this 2.0.
  ASSERT_TRUE(docProperty->SetValue(*second, CQvVukVariant(2.0)));
  COrvexDoc* third = OrvexApp().NewDocument();
  EXPECT_EQ(docProperty->GetValue(*third), CQvVukVariant(1.5));
}

TEST_F(RegisteredPropertiesTest, RefusedWritesStoreNothingAndTellNoOne) {
  CQvVukRegisteredPropertyInfo info = Info(1, CQvVukRegisteredProperty::catLayer);
  info.minValue = CQvVukVariant(0.0);
  info.maxValue = CQvVukVariant(10.0);
  // Compare gives zero for equal names, so the answer is yes for every layer except the one called
  // "Locked".
  info.appliesTo = [](const COrvexDoc& doc, const GUID& id) {
    return doc.LayerTable()[doc.LayerTable().FindLayer(id)].Name().Compare(L"Locked") != 0;
  };
  auto* property = dynamic_cast<CQvVukRegisteredLayerProperty*>(Manager().Register(info));
  ASSERT_NE(property, nullptr);
  // Built directly and never given to the manager, so it has a description but no registration.
  CQvVukRegisteredLayerProperty unregistered(Info(2, CQvVukRegisteredProperty::catLayer));
  const GUID layer = AddThing(CQvVukRegisteredProperty::catLayer);
  const GUID locked = Doc().LayerTable()[Host().AddLayer(L"Locked")].Id();
  // Right type and within the limits, so only the mark set on the next line can be the reason for
  // refusing it.
  CQvVukVariant varies(5.0);
  varies.SetVaries();
  RecordingSink sink;

  // Each row departs in one point from a write that would succeed: the registered property, the
  // existing layer and a double from 0 to 10. The first passes the integer 5, which is not
  // converted to 5.0.
  struct Case {
    const char* label;
    CQvVukRegisteredLayerProperty* property;
    GUID layer;
    CQvVukVariant value;
  } cases[] = {
      {"another type", property, layer, CQvVukVariant(5)},
      {"null", property, layer, CQvVukVariant()},
      {"a varying value", property, layer, varies},
      {"below the minimum", property, layer, CQvVukVariant(-0.5)},
      {"above the maximum", property, layer, CQvVukVariant(10.5)},
      {"no such layer", property, MakeId(77), CQvVukVariant(5.0)},
      {"the registration's test says no", property, locked, CQvVukVariant(5.0)},
      {"not registered", &unregistered, layer, CQvVukVariant(5.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(c.property->SetValue(Doc(), c.layer, c.value));
    // Reading stays possible where writing is not: an unknown layer, a locked layer and an
    // unregistered property all give the default.
    EXPECT_EQ(c.property->GetValue(Doc(), c.layer), CQvVukVariant(1.5));
  }
  // The sink was there before the first attempt, so an empty list means that none of the eight
  // refusals was announced.
  EXPECT_TRUE(sink.heard.empty());
  // The maximum itself is accepted. It also shows that the property and the layer were fit for
  // writing all along, so the refusals above were not due to them.
  EXPECT_TRUE(property->SetValue(Doc(), layer, CQvVukVariant(10.0))) << "the limits are inclusive";
  EXPECT_TRUE(property->AppliesTo(Doc(), layer));
  EXPECT_FALSE(property->AppliesTo(Doc(), locked));
}

TEST_F(RegisteredPropertiesTest, EachKindAppliesOnlyToItsOwnThings) {
  XG_SimpleArray<COrvexView*> views;
  Doc().GetViewList(views);
  // Named views are addressed by their viewport id.
  XG_kmfView front;
  // The viewport id is set before the view is added, because the document's table is then asked
  // for the view by exactly this id.
  front.SetName(L"Front");
  const GUID namedId = MakeId(500);
  front.Viewport().SetViewportId(namedId);
  // Returns the index of the new entry; a negative one would mean that it was not added.
  ASSERT_GE(Doc().Properties().AddNamedView(front), 0);
  const GUID things[] = {AddThing(CQvVukRegisteredProperty::catObject),
                         AddThing(CQvVukRegisteredProperty::catLight),
                         AddThing(CQvVukRegisteredProperty::catLayer),
                         views[0]->ViewId(),
                         namedId,
                         AddThing(CQvVukRegisteredProperty::catContent)};
  // Runs parallel to the array of things: entry i is the one kind that applies to thing i. Views
  // appear twice, once as an open view and once as a named one.
  const DWORD owners[] = {
      CQvVukRegisteredProperty::catObject, CQvVukRegisteredProperty::catLight,
      CQvVukRegisteredProperty::catLayer,  CQvVukRegisteredProperty::catView,
      CQvVukRegisteredProperty::catView,   CQvVukRegisteredProperty::catContent};
  for (const DWORD kind : kKinds) {
    const CQvVukRegisteredProperty* property = Manager().Register(Info(kind, kind));
    ASSERT_NE(property, nullptr);
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", thing " << i);
      // Every kind is tried on every thing, 36 pairs in all. The document kind owns none of the
      // six, so it must say no each time.
      EXPECT_EQ(property->AppliesTo(Doc(), things[i]), owners[i] == kind);
    }
    // The nil id stands for the document as a whole, and the other five kinds have to refuse it.
    EXPECT_EQ(property->AppliesTo(Doc(), GUID()), kind == CQvVukRegisteredProperty::catDocument);
  }
}

TEST_F(RegisteredPropertiesTest, IterationByCategoryKeepsTheOrderOfRegistration) {
  const DWORD layer = CQvVukRegisteredProperty::catLayer;
  const DWORD object = CQvVukRegisteredProperty::catObject;
  const DWORD light = CQvVukRegisteredProperty::catLight;
  // The numbers are out of order and the kinds are mixed, so a result sorted by id or grouped by
  // kind cannot pass for the order of registration.
  for (const auto& [n, kind] : std::vector<std::pair<int, DWORD>>{
           {5, layer}, {1, object}, {3, layer}, {4, light}, {2, object}, {9, layer}}) {
    ASSERT_NE(Manager().Register(Info(n, kind)), nullptr);
  }
  // Runs an iterator to its end and collects the first id field, which is the n given to MakeId.
  const auto ids = [&](DWORD categories) {
    std::vector<std::uint32_t> found;
    auto iterator = Manager().NewIterator(categories);
    while (CQvVukRegisteredProperty* p = iterator->Next()) found.push_back(p->Id().Data1);
    return found;
  };
  EXPECT_EQ(ids(layer), (std::vector<std::uint32_t>{5, 3, 9}));
  std::vector<std::uint32_t> objects_and_lights;
  for (const GUID& id : kKitObjectProperties) objects_and_lights.push_back(id.Data1);
  for (const GUID& id : kKitLightProperties) objects_and_lights.push_back(id.Data1);
  // The expected tail is 1, 4, 2: with two categories in the mask, the light stays between the two
  // objects instead of being moved behind them.
  for (std::uint32_t n : {1, 4, 2}) objects_and_lights.push_back(n);
  EXPECT_EQ(ids(object | light), objects_and_lights) << "the kit's own come first";
  EXPECT_EQ(ids(CQvVukRegisteredProperty::catDocument), std::vector<std::uint32_t>{});
  // All bits set matches every category: the six registered above and the kit's eight make
  // fourteen.
  EXPECT_EQ(ids(0xFFFFFFFF).size(), 6u + kKitPropertyCount);
  // The walk by index sees the same order, and nothing past either end.
  std::vector<std::uint32_t> byIndex;
  for (int i = 0; i < Manager().PropertyCount(); ++i) {
    CQvVukRegisteredProperty* p = Manager().PropertyAt(i);
    ASSERT_NE(p, nullptr);
    if (p->Category() == layer) byIndex.push_back(p->Id().Data1);
  }
  EXPECT_EQ(byIndex, ids(layer));
  // One before the first and one past the last give null, so a loop that oversteps gets no stray
  // property.
  EXPECT_EQ(Manager().PropertyAt(-1), nullptr);
  EXPECT_EQ(Manager().PropertyAt(Manager().PropertyCount()), nullptr);

  // What an iterator holds stays valid when it is unregistered meanwhile.
  auto iterator = Manager().NewIterator(layer);
  ASSERT_TRUE(Manager().Unregister(MakeId(3)));
  ASSERT_EQ(iterator->Next()->Id(), MakeId(5));
  // Still delivered in its old place between 5 and 9. The object is usable but reports itself as
  // unregistered, which is what a caller holding an iterator has to check.
  CQvVukRegisteredProperty* gone = iterator->Next();
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->Id(), MakeId(3));
  EXPECT_FALSE(gone->IsRegistered());
  EXPECT_EQ(iterator->Next()->Id(), MakeId(9));
  EXPECT_EQ(iterator->Next(), nullptr);
  // A new iterator no longer sees the property that was removed.
  EXPECT_EQ(ids(layer), (std::vector<std::uint32_t>{5, 9}));
}

TEST_F(RegisteredPropertiesTest, RegistrationChecksWhatItIsGiven) {
  // Listens from the start, so that it would also hear a refused registration if one were
  // announced.
  RecordingSink sink;
  ASSERT_NE(Manager().Register(Info(1, CQvVukRegisteredProperty::catLayer)), nullptr);

  // Starts from a description that is valid and changes one thing, so each refusal has a single
  // cause. The id 2 can be used again and again because none of these attempts succeeds.
  const auto with = [](std::function<void(CQvVukRegisteredPropertyInfo&)> change) {
    CQvVukRegisteredPropertyInfo info = Info(2, CQvVukRegisteredProperty::catLayer);
    change(info);
    return info;
  };
  // A registration needs exactly one kind; a mask of several is fit for iterating only. The
  // default and the limits must match the value type exactly: for a double, neither an int nor a
  // float is converted.
  const struct {
    const char* label;
    CQvVukRegisteredPropertyInfo info;
  } refused[] = {
      {"nil id", with([](auto& i) { i.id = GUID(); })},
      {"id in use", with([](auto& i) { i.id = MakeId(1); })},
      {"no kind", with([](auto& i) { i.category = 8; })},
      {"two kinds", with([](auto& i) { i.category = 1 | 16; })},
      {"null value type", with([](auto& i) { i.valueType = CQvVukVariant::vtNull; })},
      {"unknown value type",
       with([](auto& i) { i.valueType = static_cast<CQvVukVariant::Types>(15); })},
      {"default of another type", with([](auto& i) { i.defaultValue = CQvVukVariant(1); })},
      {"minimum of another type", with([](auto& i) { i.minValue = CQvVukVariant(1.0f); })},
      {"maximum of another type", with([](auto& i) { i.maxValue = CQvVukVariant(L"9"); })},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(Manager().Register(r.info), nullptr);
  }
  // The overload that takes a finished property has to refuse an empty pointer as well.
  EXPECT_FALSE(Manager().Register(std::unique_ptr<CQvVukRegisteredProperty>()));
  // The kit's eight and the one from the start of the test: none of the refused descriptions was
  // counted.
  EXPECT_EQ(Manager().PropertyCount(), kKitPropertyCount + 1);
  EXPECT_EQ(sink.registered, std::vector<GUID>{MakeId(1)});

  // This overload takes ownership and returns a bool, so the test goes by the id from here on.
  ASSERT_TRUE(Manager().Register(std::make_unique<CQvVukRegisteredObjectProperty>(
      Info(3, CQvVukRegisteredProperty::catObject))));
  EXPECT_EQ(sink.registered.back(), MakeId(3));
  // Frees the id for another registration and ends the manager's hold on the property, so the
  // checks below use the id and not a pointer.
  EXPECT_TRUE(Manager().Unregister(MakeId(1)));
  EXPECT_EQ(sink.unregistering, std::vector<GUID>{MakeId(1)});
  EXPECT_TRUE(sink.stillFound) << "sinks hear of it while it is still registered";
  EXPECT_EQ(Manager().FindProperty(MakeId(1)), nullptr);
  EXPECT_FALSE(Manager().Unregister(MakeId(1)));

  // The kit's own properties stay, and their ids are taken.
  EXPECT_FALSE(Manager().Unregister(QvRcmInternalPropertyIds::LightColor));
  // Still found after the attempt, so the refusal did not remove it halfway.
  EXPECT_NE(Manager().FindProperty(QvRcmInternalPropertyIds::LightColor), nullptr);
  CQvVukRegisteredPropertyInfo taken = Info(4, CQvVukRegisteredProperty::catLight);
  taken.id = QvRcmInternalPropertyIds::LightColor;
  EXPECT_EQ(Manager().Register(taken), nullptr);
  // Still only the first removal: neither the unknown id nor the kit's property was announced as
  // going.
  EXPECT_EQ(sink.unregistering, std::vector<GUID>{MakeId(1)});
}

TEST_F(RegisteredPropertiesTest, DescriptionAndEnglishNameThroughTheExtensionHook) {
  CQvVukRegisteredPropertyInfo info = Info(1, CQvVukRegisteredProperty::catLight);
  info.unitKind = 6;
  info.minValue = CQvVukVariant(0.0);
  info.animatable = false;
  CQvVukRegisteredProperty* property = Manager().Register(info);
  // The getters below must return what the description held, since the property is all that a user
  // of the manager sees of it.
  ASSERT_NE(property, nullptr);
  EXPECT_EQ(property->ValueType(), CQvVukVariant::vtDouble);
  EXPECT_EQ(property->DefaultValue(), CQvVukVariant(1.5));
  EXPECT_EQ(property->MinValue(), CQvVukVariant(0.0));
  // No maximum was given, which reads as a null value, whereas the minimum of 0.0 is a real limit.
  EXPECT_TRUE(property->MaxValue().IsNull());
  EXPECT_EQ(property->UnitKind(), 6);
  EXPECT_STREQ(property->Name().GetString(), L"Glanz");
  EXPECT_STREQ(property->CategoryName().GetString(), L"Material");
  EXPECT_FALSE(property->IsAnimatable());
  EXPECT_TRUE(property->IsApplicable());
  // EVF returns an untyped pointer whose meaning depends on the name asked for, so the cast is
  // right for this name only. An unknown name gives null and must not be read.
  EXPECT_STREQ(static_cast<const wchar_t*>(property->EVF(L"GetEnglishPropertyName", nullptr)),
               L"Gloss");
  EXPECT_EQ(property->EVF(L"GetSomethingElse", nullptr), nullptr);

  // The variable is filled anew for a second registration. Nothing from the first description
  // carries over, and the id has to differ because the first property is still registered.
  info = Info(2, CQvVukRegisteredProperty::catLight);
  info.englishName = L"";
  property = Manager().Register(info);
  ASSERT_NE(property, nullptr);
  EXPECT_STREQ(static_cast<const wchar_t*>(property->EVF(L"GetEnglishPropertyName", nullptr)),
               L"Glanz")
      << "without an English name the name serves";
}

// A sink that removes another sink, or writes a value, while it is told.
class ActingSink : public CQvVukRegisteredPropertiesEventSink {
 public:
  using CQvVukRegisteredPropertiesEventSinkBase::OnPropertyChanged;
  explicit ActingSink(std::function<void()> act) : act_(std::move(act)) {}
  // Overrides the document overload alone. The using-declaration keeps the inherited ones visible,
  // which a function of the same name would otherwise hide.
  void OnPropertyChanged(const CQvVukRegisteredDocumentProperty&, COrvexDoc&,
                         const CQvVukVariant&) override {
    // Empties act_ before running the action, so it runs once even if it causes another event.
    // Without this the writer's own write would start its action again and replace the sink it has
    // just made.
    if (act_) std::exchange(act_, nullptr)();
  }

 private:
  std::function<void()> act_;
};

TEST_F(RegisteredPropertiesTest, SinksAreToldInOrderWhileTheyExist) {
  auto* property = dynamic_cast<CQvVukRegisteredDocumentProperty*>(
      Manager().Register(Info(1, CQvVukRegisteredProperty::catDocument)));
  ASSERT_NE(property, nullptr);

  // Sinks are told in the order of their construction, which here is first, killer, the doomed
  // one, writer.
  RecordingSink first;
  // Only the pointer is declared here, because the killer's action captures it. The sink itself is
  // made after the killer and so comes third in line.
  std::unique_ptr<RecordingSink> doomed;
  // Told second, it destroys the third before its turn.
  ActingSink killer([&] { doomed.reset(); });
  doomed = std::make_unique<RecordingSink>();
  std::unique_ptr<RecordingSink> late;
  // A value written while sinks are told reaches every sink, nested.
  ActingSink writer([&] {
    // Made during the event with the old value 1.5, which it must not hear; the write on the next
    // line is the first event it gets.
    late = std::make_unique<RecordingSink>();
    EXPECT_TRUE(property->SetValue(Doc(), CQvVukVariant(3.0)));
  });

  // Starts a chain. All hear of 1.5 to 2.0, the killer destroys the third sink, and the writer
  // sets 3.0, which goes out inside the first event with 2.0 as the old value. By then both
  // actions are spent, so it ends there.
  ASSERT_TRUE(property->SetValue(Doc(), CQvVukVariant(2.0)));
  // The outer event and the nested one, in this order, each with its own old value.
  ASSERT_EQ(first.heard.size(), 2u);
  EXPECT_EQ(first.heard[0].oldValue, CQvVukVariant(1.5));
  EXPECT_EQ(first.heard[1].oldValue, CQvVukVariant(2.0));
  EXPECT_EQ(doomed, nullptr);
  ASSERT_NE(late, nullptr);
  // The one event is the nested write, recognisable by its old value 2.0.
  ASSERT_EQ(late->heard.size(), 1u) << "a sink made during an event hears the next one";
  EXPECT_EQ(late->heard[0].oldValue, CQvVukVariant(2.0));

  // Destroyed outside of any event this time. The write that follows must reach the remaining
  // sinks and bring the first one to three events.
  late.reset();
  ASSERT_TRUE(property->SetValue(Doc(), CQvVukVariant(4.0)));
  EXPECT_EQ(first.heard.size(), 3u);
}

TEST_F(RegisteredPropertiesTest, APropertyUnregisteredByASinkStaysValidForTheSinksAfterIt) {
  auto* property = dynamic_cast<CQvVukRegisteredDocumentProperty*>(
      Manager().Register(Info(1, CQvVukRegisteredProperty::catDocument)));
  ASSERT_NE(property, nullptr);
  // Copied while the property is surely alive: once the sink has unregistered it, the pointer must
  // not be used to ask for the id.
  const GUID id = property->Id();

  // Made before the recording sink, so it is told first and the property is already unregistered
  // when the second one gets its turn.
  ActingSink remover([&] { EXPECT_TRUE(Manager().Unregister(id)); });
  RecordingSink after;
  // The write still counts as done although the property was taken away while it was being told.
  ASSERT_TRUE(property->SetValue(Doc(), CQvVukVariant(2.0)));
  ASSERT_EQ(after.heard.size(), 1u);
  // The recording sink read both id and value through the reference it was given, so the property
  // had to outlive its removal until the last sink was told.
  EXPECT_EQ(after.heard[0].property, id);
  EXPECT_EQ(after.heard[0].oldValue, CQvVukVariant(1.5));
  EXPECT_EQ(after.unregistering.size(), 1u);
  EXPECT_EQ(Manager().FindProperty(id), nullptr);
}

}  // namespace

TEST_F(RegisteredPropertiesTest, EachPropertyKeepsTheChannelsItIsShownIn) {
  for (const DWORD kind : kKinds) {
    CQvVukRegisteredPropertyInfo info = Info(kind, kind);
    info.supportedChannels = COrvexDisplayConduit::draw_object | COrvexDisplayConduit::overlay;
    const CQvVukRegisteredProperty* property = Manager().Register(info);
    ASSERT_NE(property, nullptr);
    // The two flags combined give 0x500; the property must hand back the mask it was registered
    // with, whatever its kind.
    EXPECT_EQ(property->SupportedChannels(), 0x500u) << kind;
  }
  // Without channels in the description the mask is zero, and the kit's own properties report the
  // same.
  EXPECT_EQ(Manager().Register(Info(77, CQvVukRegisteredProperty::catObject))->SupportedChannels(),
            0u);
  EXPECT_EQ(Manager().FindProperty(kKitObjectProperties[0])->SupportedChannels(), 0u);
}

// A display-time value is recorded for every property, and handed to the
// callback of a property registered with one; nothing is stored.
TEST_F(RegisteredPropertiesTest, DisplayValuesAreRecordedAndHandedToTheCallback) {
  XG_SimpleArray<COrvexView*> views;
  Doc().GetViewList(views);
  COrvexView* view = views[0];
  // The conduit and the pipeline are locals that the context only points to, so they must stay
  // alive through all calls of DisplayValue below.
  COrvexDisplayConduit conduit(COrvexDisplayConduit::draw_object);
  COrvexDisplayPipeline pipeline(view->MainViewport());
  CQvVukDisplayContext context;
  context.conduit = &conduit;
  context.view = view;
  context.viewport = &view->MainViewport();
  context.channelAttributes = &pipeline.ChannelAttributes();
  context.displayAttributes = &pipeline.DisplayAttributes();
  context.channel = COrvexDisplayConduit::draw_object;
  context.pipeline = &pipeline;

  // Keeps document and context as addresses, so the test can tell that the callback got the very
  // objects passed in and not copies.
  struct Handed {
    const COrvexDoc* doc;
    GUID thing;
    int component;
    const CQvVukDisplayContext* context;
    CQvVukVariant value;
  };
  std::vector<Handed> handed;
  CQvVukRegisteredPropertyInfo info = Info(1, CQvVukRegisteredProperty::catObject);
  // Captures the local vector by reference, while the registered property lives on until TearDown.
  // No display value may be sent through it after the test body ends.
  info.displayValue = [&](const COrvexDoc& doc, const GUID& thing, int component,
                          const CQvVukDisplayContext& given, const CQvVukVariant& value) {
    handed.push_back({&doc, thing, component, &given, value});
  };
  auto* withCallback = dynamic_cast<CQvVukRegisteredObjectProperty*>(Manager().Register(info));
  auto* without = dynamic_cast<CQvVukRegisteredObjectProperty*>(
      Manager().Register(Info(2, CQvVukRegisteredProperty::catObject)));
  ASSERT_NE(withCallback, nullptr);
  ASSERT_NE(without, nullptr);
  const GUID box = AddThing(CQvVukRegisteredProperty::catObject);

  // Both properties go through the same calls, so the only difference that can show is the
  // callback.
  for (CQvVukRegisteredObjectProperty* property : {withCallback, without}) {
    property->DisplayValue(Doc(), box, -1, context, CQvVukVariant(2.5));
    // The same context is changed between the two calls. The records below must still show a
    // different channel for each, so the channel has to be noted at the time of the call.
    context.channel = COrvexDisplayConduit::object_drawn;
    property->DisplayValue(Doc(), box, 3, context, CQvVukVariant(4.0));
    // Put back before the checks, and so that the second property begins with the same channel as
    // the first.
    context.channel = COrvexDisplayConduit::draw_object;
    const auto& calls = property->DisplayValueCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].thingId, box);
    EXPECT_EQ(calls[0].component, -1);
    EXPECT_EQ(calls[0].channel, COrvexDisplayConduit::draw_object);
    EXPECT_EQ(calls[0].conduit, &conduit);
    EXPECT_EQ(calls[0].view, view);
    EXPECT_EQ(calls[0].value, CQvVukVariant(2.5));
    EXPECT_EQ(calls[1].component, 3);
    EXPECT_EQ(calls[1].channel, COrvexDisplayConduit::object_drawn);
    EXPECT_EQ(calls[1].value, CQvVukVariant(4.0));
    // Shown only: the stored value stays the default.
    EXPECT_EQ(property->GetValue(Doc(), box), CQvVukVariant(1.5));
  }
  // Four calls were made, two for each property, and only those of the first reached the vector.
  ASSERT_EQ(handed.size(), 2u) << "only the registration with a callback runs one";
  EXPECT_EQ(handed[0].doc, &Doc());
  EXPECT_EQ(handed[0].thing, box);
  EXPECT_EQ(handed[0].component, -1);
  // The address matches because the context is passed through by reference; its channel has
  // changed since, so only its identity is compared.
  EXPECT_EQ(handed[0].context, &context);
  EXPECT_EQ(handed[0].value, CQvVukVariant(2.5));
  EXPECT_EQ(handed[1].component, 3);

  // Each property keeps its own record, so clearing one leaves the two calls of the other in
  // place.
  withCallback->ClearDisplayValueCalls();
  EXPECT_TRUE(withCallback->DisplayValueCalls().empty());
  EXPECT_EQ(without->DisplayValueCalls().size(), 2u);
}
