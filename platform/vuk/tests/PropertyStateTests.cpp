// The registered properties' values as document state: the kit's own
// properties are the host's objects, materials and lights; the values of
// plug-ins' properties are saved with the document and undone with it.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexEventWatcher.h>
#include <COrvexFileOptions.h>
#include <COrvexLightTable.h>
#include <COrvexMaterialTable.h>
#include <COrvexObject.h>
#include <COrvexPlugIn.h>
#include <COrvexPlugInManager.h>
#include <CQvVukRegisteredPropertiesEventSink.h>
#include <CQvVukRegisteredPropertiesManager.h>
#include <OrvexHostFixture.h>
#include <QvRcmInternalPropertyIds.h>
#include <ScopedTempFolder.h>
#include <XG_BinaryMemoryArchive.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace ids = QvRcmInternalPropertyIds;

// Meant for ids that belong to a registered object property. The cast gives null for a property of
// another category, which fails the test here and not somewhere later.
CQvVukRegisteredObjectProperty& ObjectProperty(const GUID& id) {
  auto* property = dynamic_cast<CQvVukRegisteredObjectProperty*>(
      QvVukRegisteredPropertiesManager().FindProperty(id));
  EXPECT_NE(property, nullptr);
  return *property;
}

CQvVukRegisteredLightProperty& LightProperty(const GUID& id) {
  auto* property = dynamic_cast<CQvVukRegisteredLightProperty*>(
      QvVukRegisteredPropertiesManager().FindProperty(id));
  EXPECT_NE(property, nullptr);
  return *property;
}

// Channels run from 0 to 1 while the host's colours have 8 bits: 0.5 becomes 127.5 and is kept as
// 128.
CQvVukVariant Color(float r, float g, float b) { return CQvVukVariant(CQvVukColor(r, g, b)); }

// The host's watchers' view of the tables: which ones were told of a change.
class TableLog : public COrvexEventWatcher {
 public:
  // Listens from the moment it is made, so a test creates it just before the write it wants to
  // watch.
  TableLog() {
    Register();
    Enable(true);
  }
  void OnModifyObjectAttributes(COrvexDoc&, COrvexObject&, const COrvexObjectAttributes&) override {
    lines.push_back(L"attributes");
  }
  // The event goes in as its number, followed by the index in the table: "material 3 0" is event 3
  // for the material at index 0.
  void MaterialTableEvent(material_event event, const COrvexMaterialTable&, int index,
                          const XG_Material*) override {
    lines.push_back(L"material " + std::to_wstring(event) + L" " + std::to_wstring(index));
  }
  void LightTableEvent(light_event event, const COrvexLightTable&, int index,
                       const XG_Light*) override {
    lines.push_back(L"light " + std::to_wstring(event) + L" " + std::to_wstring(index));
  }
  std::vector<std::wstring> lines;
};

class PropertyStateTest : public ::testing::Test {
 protected:
  // The manager is reached through a global function and outlives the fixture. Clearing it lets
  // the next test register properties under the same ids and start without old values.
  ~PropertyStateTest() override { QvVukRegisteredPropertiesManager().ResetForTesting(); }

  COrvexDoc& Doc() const { return host.Doc(); }
  std::wstring PathOf(const char* name) const { return temp.Wide(name); }
  static bool Save(COrvexDoc& doc, const std::wstring& path) {
    CString error;
    const bool saved = doc.WriteFile(path.c_str(), COrvexFileWriteOptions(), &error);
    EXPECT_TRUE(saved) << error.GetString();
    return saved;
  }
  // Closes nothing itself, so a test that opens several files gets a document for each and passes
  // the one it means to the properties.
  static COrvexDoc* Reopen(const std::wstring& path) {
    CString error;
    COrvexDoc* doc = OrvexApp().OpenDocument(path.c_str(), &error);
    EXPECT_NE(doc, nullptr) << error.GetString();
    return doc;
  }
  // Runs the change inside one undo record.
  static void Recorded(COrvexDoc& doc, const std::function<void()>& change) {
    // A record number of 0 means that no record was begun.
    const unsigned int record = doc.BeginUndoRecordEx(L"pose");
    ASSERT_NE(record, 0u);
    // A failing ASSERT inside the change leaves only that lambda, so the record is still ended on
    // the next line.
    change();
    ASSERT_TRUE(doc.EndUndoRecord(record));
  }

  orvex::testing::OrvexHostFixture host;
  orvex::testing::ScopedTempFolder temp{"vukstate"};
};

// Each of the kit's own properties writes what a render reads of the host
// (the object's attributes, the material its attributes point at, the light
// table), through the host's own calls; what the host holds is what it reads.
TEST_F(PropertyStateTest, TheKitsOwnPropertiesAreTheHostsState) {
  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"box");
  const GUID box_id = box->ModelObjectId();
  const int lamp = host.AddLight(XG_3dPoint(0, 0, 5), L"lamp");
  const GUID lamp_id = Doc().LightTable()[lamp].ModelObjectId();
  // Looks the object up by id on each call, so the checks see what the document holds now and not
  // an object from before a write.
  const auto object = [&] { return Doc().LookupObject(box_id); };
  const auto material = [&] {
    return Doc().MaterialTable().ObjectMaterial(object()->Attributes());
  };
  const auto light = [&] { return Doc().LightTable()[lamp].Light(); };

  struct Case {
    const char* name;
    GUID id;
    CQvVukVariant value;
    // What the host holds afterwards.
    std::function<bool()> holds;
    std::vector<std::wstring> told;
  };
  // The order of the cases matters. The diffuse colour finds the box without a material, so a
  // material is added and the attributes change too; the later material cases find that one and
  // report only "material 3 0". Gloss finish runs to 100, so 50 comes out as half of MaxShine.
  // 0.625 is 5/8, exact in binary, and can be compared with ==.
  const Case cases[] = {
      {"object colour",
       ids::ObjectColor,
       Color(1.0f, 0.5f, 0.0f),
       [&] { return object()->Attributes().Color() == XG_Color(255, 128, 0); },
       {L"attributes"}},
      {"visibility",
       ids::ObjectVisibility,
       CQvVukVariant(0),
       [&] { return !object()->Attributes().IsVisible() && !object()->IsVisible(); },
       {L"attributes"}},
      // The box points at no material: it gets one of its own.
      {"diffuse colour",
       ids::ObjectMaterialDiffuseColor,
       Color(0.0f, 0.0f, 1.0f),
       [&] {
         // Index 0, as the table had no material before this write.
         return object()->Attributes().MaterialIndex() == 0 &&
                material().Diffuse() == XG_Color(0, 0, 255);
       },
       {L"material 0 0", L"attributes"}},
      {"gloss colour",
       ids::ObjectMaterialGlossyColor,
       Color(0.0f, 1.0f, 0.0f),
       [&] { return material().Specular() == XG_Color(0, 255, 0); },
       {L"material 3 0"}},
      {"transparency",
       ids::ObjectMaterialTransparency,
       CQvVukVariant(0.625),
       [&] { return material().Transparency() == 0.625; },
       {L"material 3 0"}},
      {"gloss finish",
       ids::ObjectMaterialGlossFinish,
       CQvVukVariant(50),
       [&] { return material().Shine() == XG_Material::MaxShine / 2; },
       {L"material 3 0"}},
      {"light colour",
       ids::LightColor,
       Color(1.0f, 0.0f, 0.0f),
       [&] { return light().Color() == XG_Color(255, 0, 0); },
       {L"light 3 0"}},
      {"light intensity",
       ids::LightIntensity,
       CQvVukVariant(2.5),
       [&] { return light().Intensity() == 2.5; },
       {L"light 3 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CQvVukRegisteredProperty* property =
        QvVukRegisteredPropertiesManager().FindProperty(c.id);
    ASSERT_NE(property, nullptr);
    // The category decides both which class the property is cast to and whether the lamp or the
    // box is written.
    const bool of_light = property->Category() == CQvVukRegisteredProperty::catLight;
    const GUID thing = of_light ? lamp_id : box_id;
    // Each case has its own log, so it holds the notices of this write and of no earlier one.
    TableLog log;
    ASSERT_TRUE(of_light ? LightProperty(c.id).SetValue(Doc(), thing, c.value)
                         : ObjectProperty(c.id).SetValue(Doc(), thing, c.value));
    EXPECT_TRUE(c.holds());
    EXPECT_EQ(log.lines, c.told);
    const CQvVukVariant read = of_light ? LightProperty(c.id).GetValue(Doc(), thing)
                                        : ObjectProperty(c.id).GetValue(Doc(), thing);
    // A colour may lose precision in the host: 0.5 is kept as 128 and reads back as 128/255, about
    // 0.502. The other kinds must come back exactly.
    if (c.value.Type() == CQvVukVariant::vtColor) {
      EXPECT_EQ(read.AsVukColor(), c.value.AsVukColor()) << "within a step of 8-bit channels";
    } else {
      EXPECT_EQ(read, c.value);
    }
    // Writing the value it has changes nothing.
    log.lines.clear();
    // Writing the same value still counts as success, but no table may report a change. A property
    // that always wrote through would fill the log and the undo record for nothing.
    ASSERT_TRUE(of_light ? LightProperty(c.id).SetValue(Doc(), thing, c.value)
                         : ObjectProperty(c.id).SetValue(Doc(), thing, c.value));
    EXPECT_TRUE(log.lines.empty());
  }

  // What the host changes by itself is what the properties read.
  COrvexObjectAttributes attributes = object()->Attributes();
  attributes.SetColor(XG_Color(0, 0, 0));
  // Changes the colour through the host, past the property. A property that kept its own copy of
  // the value would still give the old colour below.
  ASSERT_TRUE(Doc().ModifyObjectAttributes(object(), attributes));
  EXPECT_EQ(ObjectProperty(ids::ObjectColor).GetValue(Doc(), box_id), Color(0, 0, 0));

  // A material is shared by the objects that point at it.
  const COrvexObject* other = host.AddBox(XG_3dPoint(2, 0, 0), XG_3dPoint(3, 1, 1), L"other");
  attributes = other->Attributes();
  attributes.SetMaterialIndex(object()->Attributes().MaterialIndex());
  ASSERT_TRUE(Doc().ModifyObjectAttributes(other, attributes));
  // Written through one box and read through the other: both point at index 0, and the write
  // changes that material without splitting off a new one, so the count stays at 1.
  ASSERT_TRUE(ObjectProperty(ids::ObjectMaterialTransparency)
                  .SetValue(Doc(), other->ModelObjectId(), CQvVukVariant(0.25)));
  EXPECT_EQ(ObjectProperty(ids::ObjectMaterialTransparency).GetValue(Doc(), box_id),
            CQvVukVariant(0.25));
  EXPECT_EQ(Doc().MaterialTable().MaterialCount(), 1);

  // Refused: a component (the host keeps whole objects), a light as an
  // object, values outside the limits.
  EXPECT_FALSE(ObjectProperty(ids::ObjectColor).SetValue(Doc(), box_id, Color(1, 1, 1), 2));
  // Lights have a category of their own, so an object property refuses a lamp's id even though the
  // id exists in the document.
  EXPECT_FALSE(ObjectProperty(ids::ObjectColor).SetValue(Doc(), lamp_id, Color(1, 1, 1)));
  EXPECT_FALSE(
      ObjectProperty(ids::ObjectMaterialTransparency).SetValue(Doc(), box_id, CQvVukVariant(1.5)));
  EXPECT_FALSE(ObjectProperty(ids::ObjectVisibility).SetValue(Doc(), box_id, CQvVukVariant(2)));
  EXPECT_FALSE(LightProperty(ids::LightIntensity).SetValue(Doc(), lamp_id, CQvVukVariant(-1.0)));
  // Black is what the host set above; none of the refused writes has changed it.
  EXPECT_EQ(ObjectProperty(ids::ObjectColor).GetValue(Doc(), box_id), Color(0, 0, 0));

  // The kit's own properties stay when tests clear the others away.
  QvVukRegisteredPropertiesManager().ResetForTesting();
  EXPECT_NE(QvVukRegisteredPropertiesManager().FindProperty(ids::LightColor), nullptr);
  // The same eight properties that the table of cases goes through. A new property of the kit
  // changes this number and needs a case there.
  EXPECT_EQ(QvVukRegisteredPropertiesManager().PropertyCount(), 8);
}

// Posing a light's colour and a material's transparency shows where a render
// reads them, in the saved file, and goes back and forth with undo and redo.
TEST_F(PropertyStateTest, PosedLightColourAndTransparencyAreSavedAndUndone) {
  // The pane starts with a material of its own, so the write has to change that one. The count of
  // 1 further down would show a second one.
  XG_Material glass;
  glass.SetName(L"glass");
  glass.SetTransparency(0.1);
  const int glass_index = Doc().MaterialTable().AddMaterial(glass);
  COrvexObjectAttributes attributes;
  attributes.SetName(L"pane");
  attributes.SetMaterialIndex(glass_index);
  const COrvexObject* pane = Doc().AddPointObject(XG_3dPoint(0, 0, 0), &attributes);
  ASSERT_NE(pane, nullptr);
  const GUID pane_id = pane->ModelObjectId();
  const int lamp = host.AddLight(XG_3dPoint(0, 0, 5), L"lamp");
  const GUID lamp_id = Doc().LightTable()[lamp].ModelObjectId();

  // What a render reads: the light table, and the material the pane points at.
  const auto shown = [&](const COrvexDoc& doc) {
    // Looks both things up by id in the document it is given, so it works for the open document
    // and for the ones read from files.
    const COrvexObject* object = doc.LookupObject(pane_id);
    const int index = doc.LightTable().FindLight(lamp_id);
    EXPECT_NE(object, nullptr);
    EXPECT_GE(index, 0);
    // The pair lets one comparison cover both values. Transparency is compared without tolerance,
    // so 0.7 must come through the file with its bits unchanged.
    return std::make_pair(doc.LightTable()[index].Light().Color(),
                          doc.MaterialTable().ObjectMaterial(object->Attributes()).Transparency());
  };
  const auto posed = std::make_pair(XG_Color(255, 0, 0), 0.7);
  const auto before = std::make_pair(XG_Color(255, 255, 255), 0.1);

  // Both writes share one record, so a single Undo has to take back the light and the material
  // together.
  Recorded(Doc(), [&] {
    ASSERT_TRUE(LightProperty(ids::LightColor).SetValue(Doc(), lamp_id, Color(1, 0, 0)));
    ASSERT_TRUE(ObjectProperty(ids::ObjectMaterialTransparency)
                    .SetValue(Doc(), pane_id, CQvVukVariant(0.7)));
  });
  EXPECT_EQ(shown(Doc()), posed);
  // One file is saved while posed and another after Undo, so opening them shows that a save takes
  // the current state and not the undone one.
  const std::wstring posed_path = PathOf("posed.kmf");
  ASSERT_TRUE(Save(Doc(), posed_path));

  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(shown(Doc()), before);
  EXPECT_EQ(LightProperty(ids::LightColor).GetValue(Doc(), lamp_id), Color(1, 1, 1));
  EXPECT_EQ(Doc().MaterialTable().MaterialCount(), 1) << "the pane's own material was changed";
  const std::wstring undone_path = PathOf("undone.kmf");
  ASSERT_TRUE(Save(Doc(), undone_path));
  ASSERT_TRUE(Doc().Redo());
  EXPECT_EQ(shown(Doc()), posed);

  // The properties are then read in a document other than the fixture's; the document passed to
  // GetValue decides whose value comes back.
  COrvexDoc* reopened = Reopen(posed_path);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(shown(*reopened), posed);
  EXPECT_EQ(ObjectProperty(ids::ObjectMaterialTransparency).GetValue(*reopened, pane_id),
            CQvVukVariant(0.7));
  reopened = Reopen(undone_path);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(shown(*reopened), before);
}

// A write to an object without a material adds one and points the object at
// it; undo takes both back.
TEST_F(PropertyStateTest, AMaterialGivenToAnObjectGoesWithUndo) {
  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"box");
  const GUID box_id = box->ModelObjectId();
  Recorded(Doc(), [&] {
    ASSERT_TRUE(
        ObjectProperty(ids::ObjectMaterialDiffuseColor).SetValue(Doc(), box_id, Color(0, 1, 0)));
  });
  ASSERT_EQ(Doc().LookupObject(box_id)->Attributes().MaterialIndex(), 0);
  // The material made for the box takes the box's name.
  EXPECT_STREQ(Doc().MaterialTable()[0].Name(), L"box");
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(Doc().LookupObject(box_id)->Attributes().MaterialIndex(), -1);
  // -1 means that the object points at no material. The slot stays in the table, marked as
  // deleted, so indices do not shift and Redo can use 0 again.
  EXPECT_TRUE(Doc().MaterialTable().IsDeleted(0));
  // With no material to read, the property gives the diffuse colour of a default XG_Material.
  EXPECT_EQ(ObjectProperty(ids::ObjectMaterialDiffuseColor).GetValue(Doc(), box_id),
            CQvVukVariant(CQvVukColor(XG_Material().Diffuse())));
  ASSERT_TRUE(Doc().Redo());
  EXPECT_EQ(ObjectProperty(ids::ObjectMaterialDiffuseColor).GetValue(Doc(), box_id),
            Color(0, 1, 0));
}

// What a sink hears: the property's name and the old and new value.
class ValueSink : public CQvVukRegisteredPropertiesEventSink {
 public:
  using CQvVukRegisteredPropertiesEventSinkBase::OnPropertyChanged;
  // The notice carries only the old value. The new one is read from the document, so the document
  // must already hold it when the sink is told. The component number is left out of the line.
  void OnPropertyChanged(const CQvVukRegisteredObjectProperty& p, COrvexDoc& doc, const GUID& id,
                         int, const CQvVukVariant& old) override {
    heard.push_back(Line(p, old, p.GetValue(doc, id)));
  }
  void OnPropertyChanged(const CQvVukRegisteredDocumentProperty& p, COrvexDoc& doc,
                         const CQvVukVariant& old) override {
    heard.push_back(Line(p, old, p.GetValue(doc)));
  }
  std::vector<std::wstring> heard;

 private:
  static std::wstring Line(const CQvVukRegisteredProperty& p, const CQvVukVariant& old,
                           const CQvVukVariant& now) {
    return std::wstring(p.Name().GetString()) + L" " + std::to_wstring(old.AsDouble()) + L" " +
           std::to_wstring(now.AsDouble());
  }
};

// Only n goes into the id, so 1 and 2 give different properties and a second call with 1 gives the
// same id again, which the test below needs to find stored values. The default of 1.0 is what a
// property reads before a value is set and after all its writes are undone.
CQvVukRegisteredPropertyInfo PlugInInfo(std::uint32_t n, DWORD category, const wchar_t* name) {
  CQvVukRegisteredPropertyInfo info;
  info.id = GUID{n, 0x4242, 0x4242, {4, 2, 4, 2, 4, 2, 4, 2}};
  info.category = category;
  info.valueType = CQvVukVariant::vtDouble;
  info.defaultValue = CQvVukVariant(1.0);
  info.name = name;
  return info;
}

// Values of plug-ins' properties are the document's: undone and redone with
// their sinks told, saved with it, and kept for a property that is not
// registered while the document is saved and opened.
TEST_F(PropertyStateTest, PlugInPropertyValuesAreSavedAndUndone) {
  CQvVukRegisteredPropertiesManager& manager = QvVukRegisteredPropertiesManager();
  auto* shine = dynamic_cast<CQvVukRegisteredObjectProperty*>(
      manager.Register(PlugInInfo(1, CQvVukRegisteredProperty::catObject, L"shine")));
  auto* fog = dynamic_cast<CQvVukRegisteredDocumentProperty*>(
      manager.Register(PlugInInfo(2, CQvVukRegisteredProperty::catDocument, L"fog")));
  ASSERT_TRUE(shine != nullptr && fog != nullptr);
  const GUID shine_id = shine->Id();
  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"box");
  const GUID box_id = box->ModelObjectId();

  Recorded(Doc(), [&] {
    // The two writes to the same value in one record must stay separate steps.
    ASSERT_TRUE(shine->SetValue(Doc(), box_id, CQvVukVariant(2.0)));
    ASSERT_TRUE(shine->SetValue(Doc(), box_id, CQvVukVariant(3.0)));
    ASSERT_TRUE(fog->SetValue(Doc(), CQvVukVariant(5.0)));
  });
  // Made after the writes, so it hears only undo and redo.
  ValueSink sink;
  ASSERT_TRUE(Doc().Undo());
  EXPECT_EQ(shine->GetValue(Doc(), box_id), CQvVukVariant(1.0));
  EXPECT_EQ(fog->GetValue(Doc()), CQvVukVariant(1.0));
  // Backwards and step by step: shine goes from 3 to 2 and then from 2 to 1, not straight from 3
  // to 1. Merging the writes of one record would change this list.
  const std::vector<std::wstring> undone{L"fog 5.000000 1.000000", L"shine 3.000000 2.000000",
                                         L"shine 2.000000 1.000000"};
  EXPECT_EQ(sink.heard, undone);
  sink.heard.clear();
  ASSERT_TRUE(Doc().Redo());
  EXPECT_EQ(shine->GetValue(Doc(), box_id), CQvVukVariant(3.0));
  EXPECT_EQ(fog->GetValue(Doc()), CQvVukVariant(5.0));
  const std::vector<std::wstring> redone{L"shine 1.000000 2.000000", L"shine 2.000000 3.000000",
                                         L"fog 1.000000 5.000000"};
  EXPECT_EQ(sink.heard, redone);

  // Outside a record nothing is journaled.
  ASSERT_TRUE(fog->SetValue(Doc(), CQvVukVariant(6.0)));
  // Still the one record from the start of the test, so the write of 6.0 took effect without
  // becoming an undo step.
  EXPECT_EQ(Doc().UndoRecordCount(), 1);

  const std::wstring path = PathOf("values.kmf");
  ASSERT_TRUE(Save(Doc(), path));
  COrvexDoc* reopened = Reopen(path);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(shine->GetValue(*reopened, box_id), CQvVukVariant(3.0));
  // The write made outside a record is saved like any other: 6, not the 5 that Redo had restored.
  EXPECT_EQ(fog->GetValue(*reopened), CQvVukVariant(6.0));

  // The plug-in goes away: its values stay with the document and its file.
  ASSERT_TRUE(manager.Unregister(shine_id));
  const std::wstring again = PathOf("again.kmf");
  // Shine is unregistered both during this save and while the file is opened, so its value passes
  // through without a property to describe it.
  ASSERT_TRUE(Save(*reopened, again));
  reopened = Reopen(again);
  ASSERT_NE(reopened, nullptr);
  // Registered with the same number and so under the same id. The stored 3.0 must show again, not
  // the default of 1.0.
  shine = dynamic_cast<CQvVukRegisteredObjectProperty*>(
      manager.Register(PlugInInfo(1, CQvVukRegisteredProperty::catObject, L"shine")));
  ASSERT_NE(shine, nullptr);
  EXPECT_EQ(shine->GetValue(*reopened, box_id), CQvVukVariant(3.0));
}

// The kit's plug-in that carries the values in the model file.
COrvexPlugIn* ValuesPlugIn() {
  // The values travel in a plug-in of their own, apart from the one named "Render kit" that
  // carries the contents. Gives null when it is not loaded.
  COrvexPlugInManager& plugins = OrvexApp().PlugInManager();
  for (int i = 0; i < plugins.PlugInCount(); ++i) {
    if (std::wstring(plugins.PlugIn(i)->PlugInName()) == L"Render kit properties") {
      return plugins.PlugIn(i);
    }
  }
  return nullptr;
}

// Cut anywhere, the values are refused as a whole and none is taken. Values
// of things the document does not have are not written.
TEST_F(PropertyStateTest, ShortenedValuesAreRefusedAndAddNothing) {
  auto* shine =
      dynamic_cast<CQvVukRegisteredObjectProperty*>(QvVukRegisteredPropertiesManager().Register(
          PlugInInfo(1, CQvVukRegisteredProperty::catObject, L"shine")));
  ASSERT_NE(shine, nullptr);
  const COrvexObject* kept = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"kept");
  const COrvexObject* gone = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"gone");
  const GUID kept_id = kept->ModelObjectId();
  const GUID gone_id = gone->ModelObjectId();
  ASSERT_TRUE(shine->SetValue(Doc(), kept_id, CQvVukVariant(4.0)));
  ASSERT_TRUE(shine->SetValue(Doc(), gone_id, CQvVukVariant(5.0)));
  // The value was set while the box existed, so it is the later deletion that must keep it out of
  // the written data.
  ASSERT_TRUE(Doc().DeleteObject(gone));

  COrvexPlugIn* plugin = ValuesPlugIn();
  ASSERT_NE(plugin, nullptr);
  XG_BinaryMemoryArchive written;
  ASSERT_TRUE(plugin->WriteDocumentData(Doc(), written, COrvexFileWriteOptions()));
  COrvexDoc* doc = OrvexApp().NewDocument();
  ASSERT_NE(doc, nullptr);
  COrvexFileReadOptions open;
  // The reads below ask for open mode, as when a file is opened and not merged into another
  // document.
  open.SetMode(COrvexFileReadOptions::open_mode, true);
  // Goes from an empty archive up to one byte short. The same document takes all the attempts, so
  // a half-taken value would stay in it.
  for (std::size_t size = 0; size < written.Size(); ++size) {
    XG_BinaryMemoryArchive cut(written.Buffer(), size);
    EXPECT_FALSE(plugin->ReadDocumentData(*doc, cut, open)) << size;
  }
  XG_BinaryMemoryArchive whole(written.Buffer(), written.Size());
  ASSERT_TRUE(plugin->ReadDocumentData(*doc, whole, open));
  // The new document was never given the box, so the value is kept and found by the object's id
  // alone.
  EXPECT_EQ(shine->GetValue(*doc, kept_id), CQvVukVariant(4.0));
  // A fresh archive over the same bytes, since the one above has been read to its end. The data
  // begins with a version and the number of values.
  XG_BinaryMemoryArchive count(written.Buffer(), written.Size());
  int version = 0;
  int values = 0;
  ASSERT_TRUE(count.ReadInt(version) && count.ReadInt(values));
  EXPECT_EQ(values, 1) << "the deleted box's value is not written";
}

}  // namespace
