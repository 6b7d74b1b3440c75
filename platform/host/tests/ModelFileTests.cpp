/*
 * Saves documents as model files, opens or imports them again, and checks both what comes back and
 * what is refused. A test fills the host's document, saves it into a temporary folder, often edits
 * the raw bytes, and then opens the result. Equality is judged either by snapshots, which turn a
 * document into labelled archive bytes, or by comparing whole files. An event log and a test
 * plug-in record what the host told watchers and plug-ins along the way. Where view ids matter,
 * the saved document has to be closed before its file is opened, since ids are kept only while no
 * other open view has them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <OrvexHostFixture.h>
#include <OrvexSdk.h>
#include <ScopedTempFolder.h>
#include <XG_BinaryMemoryArchive.h>
#include <XG_CRC.h>
#include <XG_ClassId.h>
#include <XG_LineCurve.h>
#include <XG_Mesh.h>
#include <XG_UnknownUserData.h>
#include <XG_UserData.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../src/ModelFile.h"
#include "ModelFileBytes.h"

namespace {

using model_file_testing::Bytes;
using model_file_testing::ReadAll;
using model_file_testing::WriteAll;

// User data of a registered class, as a loaded plug-in attaches it.
class ModelTestUserData : public XG_UserData {
  XG_OBJECT_DECLARE(ModelTestUserData);

 public:
  // The id that GetUserData looks the data up by. It is a different value from the class id given
  // to XG_OBJECT_IMPLEMENT below, and the two must not be mixed up.
  static const GUID kId;
  ModelTestUserData() {
    SetUserDataId(kId);
    // With a count above zero the data goes along when its owner is copied. FillDocument sets the
    // count back to 0 on one item, to show that a save keeps that kind as well.
    SetCopyCount(1);
  }
  int number = 0;
  XG_wString text;
  bool Archive() const override { return true; }
  // Write and Read must name the same fields in the same order, the int and then the text, because
  // the archive is read back sequentially. The && stops at the first call that fails, and the
  // failure is passed on to the caller.
  bool Write(XG_BinaryArchive& archive) const override {
    return archive.WriteInt(number) && archive.WriteString(text);
  }
  bool Read(XG_BinaryArchive& archive) override {
    return archive.ReadInt(number) && archive.ReadString(text);
  }
};

}  // namespace

// Stands outside the unnamed namespace, which is closed above and opened again below. The class is
// still found by its plain name, because names in an unnamed namespace are visible in the scope
// around it.
XG_OBJECT_IMPLEMENT(ModelTestUserData, XG_UserData, "6B1E0D7A-3C52-4E8F-9A41-5D2C7B0E8F13")

namespace {

const GUID ModelTestUserData::kId = {
    0x1C2D3E4F, 0x5A6B, 0x4C7D, {0x8E, 0x9F, 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}};

// User data of a plug-in that is loaded while a file is written and absent
// when it is read: its class is registered only while Record() is set.
class TransientUserData : public XG_UserData {
 public:
  static const GUID kId;
  // Holds the class record in a function-local static and hands out a reference to the pointer, so
  // that Register() can fill it and a test can empty it with reset(). While it is empty ClassId()
  // returns null, so Register() has to run before an instance is attached to anything that will be
  // written.
  static std::unique_ptr<XG_ClassId>& Record() {
    static std::unique_ptr<XG_ClassId> record;
    return record;
  }
  static void Register() {
    Record() = std::make_unique<XG_ClassId>("TransientUserData", "XG_UserData", nullptr, nullptr,
                                            "3F9A2B1C-7D4E-4A5B-8C6D-0E1F2A3B4C5D");
  }
  TransientUserData() {
    SetUserDataId(kId);
    SetCopyCount(1);
  }
  const XG_ClassId* ClassId() const override { return Record().get(); }
  // Written by hand because the class uses none of the XG_OBJECT macros: they would tie it to a
  // record that exists for the whole run, while this one has to come and go.
  XG_Object* DuplicateObject() const override { return new TransientUserData(*this); }
  bool Archive() const override { return true; }
  // There is no matching Read. Once the record is reset the bytes are expected back as
  // XG_UnknownUserData, so the string and the double only have to survive as they were written.
  bool Write(XG_BinaryArchive& archive) const override {
    return archive.WriteString(L"kept by nobody") && archive.WriteDouble(2.5);
  }
};

const GUID TransientUserData::kId = {
    0x7A6B5C4D, 0x3E2F, 0x4A1B, {0x9C, 0x8D, 0x7E, 0x6F, 0x50, 0x41, 0x32, 0x23}};

const GUID kPlugInId = {
    0x0D1E2F3A, 0x4B5C, 0x4D6E, {0x8F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}};

// A plug-in that keeps a text of its own in the model file.
class ModelTestPlugIn : public COrvexUtilityPlugIn {
 public:
  GUID PlugInID() const override { return kPlugInId; }
  const wchar_t* PlugInName() const override { return L"Model Test"; }
  const wchar_t* PlugInVersion() const override { return L"1.2.3"; }

  // Ends in a character outside ASCII, so a text encoding that loses such characters shows up when
  // read_payload is compared with it.
  XG_wString payload = L"plug-in data \u00e9";
  // Set to false, the plug-in offers nothing to a save. A chunk that the document kept from an
  // earlier file is then the only source for this plug-in's data.
  bool should_write = true;
  // Set to false, WriteDocumentData still puts the int and the text into the archive and only then
  // reports failure. The host thus meets an error after data has already been written, not before.
  bool write_ok = true;
  // Goes up on entry to ReadDocumentData, before anything can fail, so it counts attempts and not
  // successes. Tests of refused files expect it to stay 0.
  int reads = 0;
  XG_wString read_payload;
  bool read_for_import = false;

  bool ShouldWriteDocumentData(const COrvexDoc&, const COrvexFileWriteOptions&) override {
    return should_write;
  }
  bool WriteDocumentData(const COrvexDoc&, XG_BinaryArchive& archive,
                         const COrvexFileWriteOptions&) override {
    // The 7 is the version that ReadDocumentData checks. A change to the fields written here needs
    // the same change there, as the reader takes the int first and then the text.
    return archive.WriteInt(7) && archive.WriteString(payload) && write_ok;
  }
  // Whether the last read was into the active document, found by its number.
  bool read_into_active = false;

  bool ReadDocumentData(COrvexDoc& doc, XG_BinaryArchive& archive,
                        const COrvexFileReadOptions& options) override {
    ++reads;
    read_for_import = options.Mode(COrvexFileReadOptions::import_mode);
    // Compares addresses, not contents: the document being read must be the active one, and
    // looking up its serial number must give that same object.
    read_into_active =
        OrvexApp().ActiveDoc() == &doc && OrvexApp().GetDocument(doc.RuntimeSerialNumber()) == &doc;
    int version = 0;
    // The text is read only if the version is 7, so read_payload keeps its earlier value when the
    // int is missing or has another value.
    return archive.ReadInt(version) && version == 7 && archive.ReadString(read_payload);
  }
};

// Records the document events in the order the host fires them.
class EventLog : public COrvexEventWatcher {
 public:
  // Recording starts when the log is constructed. Tests therefore create it after their setup, or
  // clear events, because the lists are compared as a whole and an earlier "add" would break the
  // match.
  EventLog() {
    Register();
    Enable(true);
  }
  std::vector<std::wstring> events;

  void OnNewDocument(COrvexDoc&) override { events.push_back(L"new"); }
  void OnBeginOpenDocument(COrvexDoc&, const wchar_t*, bool merge, bool reference) override {
    // The two flags become suffixes. A merge that is no reference gives "begin open merge", and a
    // plain open gives "begin open".
    events.push_back(std::wstring(L"begin open") + (merge ? L" merge" : L"") +
                     (reference ? L" reference" : L""));
  }
  void OnEndOpenDocument(COrvexDoc&, const wchar_t*, bool merge, bool reference) override {
    events.push_back(std::wstring(L"end open") + (merge ? L" merge" : L"") +
                     (reference ? L" reference" : L""));
  }
  void OnBeginSaveDocument(COrvexDoc&, const wchar_t*, bool) override {
    events.push_back(L"begin save");
  }
  // The flag is not recorded, so a failed save logs the same two entries as a good one.
  // AFailedSaveKeepsTheOldFile counts on that.
  void OnEndSaveDocument(COrvexDoc&, const wchar_t*, bool) override {
    events.push_back(L"end save");
  }
  void OnAddObject(COrvexDoc&, COrvexObject&) override { events.push_back(L"add"); }
};

// Copies the bytes instead of casting the pointer, since the offset need not be aligned for the
// type. The value is taken in the machine's own byte order, and the caller must make sure that
// four bytes lie at the offset. U64 does the same with eight.
std::uint32_t U32(const Bytes& bytes, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, &bytes[at], 4);
  return v;
}
std::uint64_t U64(const Bytes& bytes, std::size_t at) {
  std::uint64_t v;
  std::memcpy(&v, &bytes[at], 8);
  return v;
}

// The top-level chunks of a model file: where each header starts and its body ends.
struct Chunk {
  unsigned int typecode;
  std::size_t start;
  // One past the last byte of the body. In sections with a checksum it includes those four bytes,
  // so the checksum starts at end - 4 and the content runs from start + 16 up to there.
  std::size_t end;
};
// Steps from header to header after the signature. A header takes 16 bytes, with the type at
// offset 0 and the 64-bit body length at offset 8: a chunk at 100 with length 50 ends at 166,
// where the next one starts. The walk stops when fewer than 16 bytes remain. Lengths are believed
// as they stand, so call it while they are still good and damage the bytes afterwards.
std::vector<Chunk> TopChunks(const Bytes& file) {
  std::vector<Chunk> chunks;
  std::size_t at = sizeof kModelFileSignature;
  while (at + 16 <= file.size()) {
    const std::size_t end = at + 16 + static_cast<std::size_t>(U64(file, at + 8));
    chunks.push_back({U32(file, at), at, end});
    at = end;
  }
  return chunks;
}
// Returns a reference into the vector. Callers that pass a temporary TopChunks(...) must copy the
// Chunk or use its member within the same statement, because the vector is gone after that. If the
// type is absent, the test is marked as failed and the first chunk is returned, which needs a
// vector that is not empty.
const Chunk& FindChunk(const std::vector<Chunk>& chunks, unsigned int typecode) {
  for (const Chunk& c : chunks) {
    if (c.typecode == typecode) return c;
  }
  ADD_FAILURE() << "no chunk " << typecode;
  return chunks.front();
}

class ModelFileTest : public ::testing::Test {
 protected:
  // The members are constructed before this body runs, so the host already exists when the plug-in
  // is created.
  ModelFileTest() { plugin = std::make_unique<ModelTestPlugIn>(); }

  COrvexDoc& Doc() { return host.Doc(); }
  std::wstring PathOf(const char* name) { return folder.Wide(name); }

  // A document with something of every kind the file keeps.
  void FillDocument() {
    // The ASSERT macros in here return from this function only. The calling test goes on after a
    // failed one, with the document partly filled.
    COrvexDoc& doc = Doc();
    const int walls = host.AddLayer(L"Walls");
    // This layer gets index 2, which TablesThatDoNotFitAreRefused relies on and asserts. Adding
    // another layer before it would shift the number there.
    const int gone = host.AddLayer(L"Gone");
    ASSERT_GE(walls, 0);
    ASSERT_TRUE(doc.LayerTable().DeleteLayer(gone));
    // Works on a copy of the layer. The colour and the user data reach the document only through
    // ModifyLayer below.
    XG_Layer walls_layer = doc.LayerTable()[walls];
    walls_layer.SetColor(XG_Color(10, 20, 30));
    auto* layer_data = new ModelTestUserData;
    layer_data->number = 11;
    ASSERT_TRUE(walls_layer.AttachUserData(layer_data));
    ASSERT_TRUE(doc.LayerTable().ModifyLayer(walls_layer, walls));
    ASSERT_TRUE(doc.LayerTable().SetCurrentLayerIndex(walls));

    // A material objects point at, after a deleted one, so indices must stay.
    XG_Material unused;
    unused.SetName(L"unused");
    // Takes slot 0 and leaves it deleted, so the next material must get index 1. Had the deletion
    // closed the gap, gold would land at 0 and the check on gold_index would fail.
    ASSERT_TRUE(doc.MaterialTable().DeleteMaterial(doc.MaterialTable().AddMaterial(unused)));
    XG_Material gold;
    gold.SetName(L"gold");
    gold.SetDiffuse(XG_Color(200, 150, 0));
    gold.SetTransparency(0.25);
    auto* material_data = new ModelTestUserData;
    material_data->number = 12;
    ASSERT_TRUE(gold.AttachUserData(material_data));
    const int gold_index = doc.MaterialTable().AddMaterial(gold);
    ASSERT_EQ(gold_index, 1);

    const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 2, 3), L"box");
    ASSERT_NE(box, nullptr);
    // User data on the geometry, the attributes and the object itself.
    auto* geometry_copy = box->Geometry()->Duplicate();
    auto* on_geometry = new ModelTestUserData;
    on_geometry->number = 1;
    on_geometry->text = L"geometry";
    on_geometry->SetCopyCount(0);  // kept although copies leave it behind
    ASSERT_TRUE(geometry_copy->AttachUserData(on_geometry));
    // The data is attached to the very copy that is handed over here. As its copy count is 0, one
    // more Duplicate in between would lose it. From here on the code works with the returned
    // object and no longer with box.
    const COrvexObject* replaced = doc.ReplaceObject(box, geometry_copy);
    ASSERT_NE(replaced, nullptr);
    COrvexObjectAttributes attributes = replaced->Attributes();
    auto* on_attributes = new ModelTestUserData;
    on_attributes->number = 2;
    ASSERT_TRUE(attributes.AttachUserData(on_attributes));
    attributes.SetColor(XG_Color(200, 100, 50));
    attributes.SetMaterialIndex(gold_index);
    ASSERT_TRUE(doc.ModifyObjectAttributes(replaced, attributes));

    const COrvexObject* curve = host.AddCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(5, 5, 0), L"curve");
    ASSERT_NE(curve, nullptr);
    COrvexObjectAttributes hidden = curve->Attributes();
    // A hidden object still counts as undeleted, so it is saved, and AllObjects lists it.
    ASSERT_TRUE(hidden.SetMode(COrvexObjectAttributes::hidden_object));
    ASSERT_TRUE(doc.ModifyObjectAttributes(curve, hidden));
    // User data on the host object itself.
    auto* point = new COrvexPointObject(XG_3dPoint(4, 5, 6));
    auto* on_object = new ModelTestUserData;
    on_object->number = 5;
    ASSERT_TRUE(point->AttachUserData(on_object));
    ASSERT_TRUE(doc.AddObject(point));
    // Deleted again at once, yet its id is used below as a group member. The group thus names an
    // object that the file will not hold.
    const COrvexObject* deleted = host.AddPoint(XG_3dPoint(9, 9, 9), L"deleted");
    ASSERT_TRUE(doc.DeleteObject(deleted));

    XG_Light light;
    light.SetStyle(XG_SpotLight);
    light.SetLocation(XG_3dPoint(1, 1, 10));
    light.SetDirection(XG_3dVector(0, 0, -1));
    light.SetName(L"spot");
    auto* on_light = new ModelTestUserData;
    on_light->number = 3;
    ASSERT_TRUE(light.AttachUserData(on_light));
    const int spot = doc.LightTable().AddLight(light);
    ASSERT_GE(spot, 0);

    // Groups: one of objects and the light in an order of their own, with a
    // member deleted since, after a deleted group.
    XG_Group gone_group;
    gone_group.SetName(L"gone");
    ASSERT_TRUE(doc.GroupTable().DeleteGroup(doc.GroupTable().AddGroup(gone_group)));
    XG_Group group;
    group.SetName(L"set");
    // The order differs from that in which the objects were added, and the light comes first. A
    // reader that rebuilt the members in object order would give other bytes in the snapshot.
    const COrvexObject* const members_in_order[] = {&doc.LightTable()[spot], deleted, curve,
                                                    replaced};
    for (const COrvexObject* member : members_in_order) {
      ASSERT_TRUE(group.AddMember(member->ModelObjectId()));
    }
    auto* group_data = new ModelTestUserData;
    group_data->number = 13;
    ASSERT_TRUE(group.AttachUserData(group_data));
    // The deleted group holds slot 0, so this one must get 1, just as with the materials.
    ASSERT_EQ(doc.GroupTable().AddGroup(group), 1);

    // A block definition and an instance of it.
    COrvexPointObject member(XG_3dPoint(1, 0, 0));
    XG_SimpleArray<const COrvexObject*> members;
    members.Append(&member);
    const int definition =
        doc.InstanceDefinitionTable().AddInstanceDefinition(GUID(), L"block", members);
    ASSERT_GE(definition, 0);
    XG_Xform move;
    move.Translation(10, 0, 0);
    // The instance refers to its definition by id, which is read back from the table because an
    // empty GUID was passed in when the definition was added. The definition's point lies at x = 1
    // and the move adds 10, which places it at x = 11.
    ASSERT_TRUE(doc.AddObject(
        new COrvexInstanceObject(doc.InstanceDefinitionTable()[definition]->Id(), move)));

    ASSERT_GE(host.AddNamedView(L"front", XG_3dPoint(0, -50, 0), XG_3dPoint(0, 0, 0)), 0);
    COrvexView* page = doc.NewView(true, nullptr);
    ASSERT_NE(page, nullptr);
    auto* on_viewport = new ModelTestUserData;
    on_viewport->number = 4;
    // Attached to the page's viewport. The snapshot writes that viewport as an object, so the data
    // becomes part of the comparison.
    ASSERT_TRUE(page->MainViewport().ModifiableVP().AttachUserData(on_viewport));

    XG_kmfRenderSettings settings;
    settings.SetCustomImageSize(true);
    ASSERT_TRUE(settings.SetImageSize(1920, 1080));
    doc.Properties().SetRenderSettings(settings);
    ASSERT_TRUE(doc.SetAbsoluteTolerance(0.01));
  }

  bool Save(COrvexDoc& doc, const std::wstring& path, CString* error = nullptr) {
    return doc.WriteFile(path.c_str(), COrvexFileWriteOptions(), error);
  }

  // Members are destroyed in reverse order, so the plug-in goes first, while the host and the
  // folder still exist. Keep the host declared before the plug-in.
  orvex::testing::OrvexHostFixture host;
  orvex::testing::ScopedTempFolder folder{"modelfile"};
  std::unique_ptr<ModelTestPlugIn> plugin;
};

// Lists the objects in the iterator's order, and the tests index into that order. After
// FillDocument it holds the box at 0, the hidden curve at 1, the point with user data at 2 and the
// block instance at 3. The light and the objects inside a block definition are not in it.
std::vector<const COrvexObject*> AllObjects(const COrvexDoc& doc) {
  COrvexObjectIterator it(doc, COrvexObjectIterator::undeleted_objects);
  it.IncludePhantoms(true);
  std::vector<const COrvexObject*> objects;
  for (const COrvexObject* o = it.First(); o != nullptr; o = it.Next()) objects.push_back(o);
  return objects;
}

// Everything the file keeps of a document, as labelled archive forms: equal
// bytes mean equal data, user data included.
using Snapshot = std::vector<std::pair<std::string, Bytes>>;

// Builds the entries in a fixed sequence, so two snapshots can be compared position by position
// once their sizes match. The label tells which part differs. Anything new that the file is to
// keep has to be added here, or its loss goes unnoticed.
Snapshot TakeSnapshot(const COrvexDoc& doc) {
  Snapshot shot;
  // Gives each entry an archive of its own, so a difference in one entry does not shift the bytes
  // of the next. A write that fails marks the test as failed but does not stop it, and the bytes
  // written so far are still stored.
  const auto add = [&](const std::string& label, const auto& write) {
    XG_BinaryMemoryArchive a;
    EXPECT_TRUE(write(a)) << label;
    shot.emplace_back(label, Bytes(a.Buffer(), a.Buffer() + a.Size()));
  };
  // Used both for the document's objects and for the members of block definitions. Geometry is
  // left out where there is none. For an instance the result also turns false if its definition
  // cannot be found, so a reference that leads nowhere fails the test even when its id was kept.
  const auto object_form = [](XG_BinaryArchive& a, const COrvexObject& o) {
    bool ok = a.WriteString(o.ClassId()->ClassName()) &&
              a.WriteInt(static_cast<int>(o.Attributes().Mode())) && a.WriteBool(o.IsReference()) &&
              a.WriteObject(o.Attributes()) && a.WriteObjectUserData(o);
    if (o.Geometry() != nullptr) ok = ok && a.WriteObject(*o.Geometry());
    if (const auto* instance = COrvexInstanceObject::Cast(&o)) {
      ok = ok && a.WriteUuid(instance->InstanceDefinitionId()) &&
           a.WriteXform(instance->InstanceXform()) && instance->InstanceDefinition() != nullptr;
    }
    return ok;
  };
  const auto objects = AllObjects(doc);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    add("object " + std::to_string(i),
        [&](XG_BinaryArchive& a) { return object_form(a, *objects[i]); });
  }
  const COrvexLayerTable& layers = doc.LayerTable();
  add("current layer", [&](XG_BinaryArchive& a) { return a.WriteInt(layers.CurrentLayerIndex()); });
  for (int i = 0; i < layers.LayerCount(); ++i) {
    add("layer " + std::to_string(i), [&](XG_BinaryArchive& a) {
      return a.WriteObject(layers[i]) && a.WriteBool(layers.IsDeleted(i));
    });
  }
  // Covers the lights by index with their attributes, but writes no deletion flag for them, unlike
  // the layers, materials and groups. LightsKeepTheirIndicesAcrossASaveAndAnOpen checks that flag.
  for (int i = 0; i < doc.LightTable().LightCount(); ++i) {
    const COrvexLight& light = doc.LightTable()[i];
    add("light " + std::to_string(i), [&](XG_BinaryArchive& a) {
      return a.WriteObject(light.Light()) && a.WriteObject(light.Attributes());
    });
  }
  const COrvexMaterialTable& materials = doc.MaterialTable();
  for (int i = 0; i < materials.MaterialCount(); ++i) {
    add("material " + std::to_string(i), [&](XG_BinaryArchive& a) {
      return a.WriteObject(materials[i]) && a.WriteBool(materials.IsDeleted(i));
    });
  }
  // A group by its name, user data, deletion and live members.
  const COrvexGroupTable& groups = doc.GroupTable();
  for (int i = 0; i < groups.GroupCount(); ++i) {
    add("group " + std::to_string(i), [&](XG_BinaryArchive& a) {
      // Empties a copy of the group and refills it with the live members in the group's order. In
      // the saved document the group still names the deleted point, so it lists four ids, while
      // the opened one can list only the three that are in the file. Written as it stands, the
      // entry would differ although nothing was lost.
      XG_Group listed = groups[i];
      listed.RemoveAllMembers();
      XG_SimpleArray<const COrvexObject*> members;
      groups.GroupMembers(i, members);
      for (int m = 0; m < members.Count(); ++m) listed.AddMember(members[m]->ModelObjectId());
      return a.WriteObject(listed) && a.WriteBool(groups.IsDeleted(i));
    });
  }
  const COrvexInstanceDefinitionTable& definitions = doc.InstanceDefinitionTable();
  for (int i = 0; i < definitions.InstanceDefinitionCount(); ++i) {
    add("block definition " + std::to_string(i), [&](XG_BinaryArchive& a) {
      bool ok = a.WriteUuid(definitions[i]->Id()) && a.WriteString(definitions[i]->Name());
      for (int m = 0; m < definitions[i]->ObjectCount(); ++m) {
        ok = ok && object_form(a, *definitions[i]->Object(m));
      }
      return ok;
    });
  }
  for (int i = 0; i < doc.Properties().NamedViewCount(); ++i) {
    add("named view " + std::to_string(i),
        [&](XG_BinaryArchive& a) { return doc.Properties().NamedView(i)->Write(a); });
  }
  XG_SimpleArray<COrvexView*> views;
  doc.GetViewList(views, true, true);
  for (int i = 0; i < views.Count(); ++i) {
    add("view " + std::to_string(i), [&](XG_BinaryArchive& a) {
      return a.WriteBool(views[i]->IsPageView()) && a.WriteObject(views[i]->MainViewport().VP());
    });
  }
  add("properties", [&](XG_BinaryArchive& a) {
    return doc.Properties().RenderSettings().Write(a) && a.WriteDouble(doc.AbsoluteTolerance());
  });
  return shot;
}

TEST_F(ModelFileTest, SaveThenOpenBringsBackEverything) {
  FillDocument();
  COrvexDoc& original = Doc();
  const std::wstring path = PathOf("model.kmf");
  EventLog log;
  CString error;
  ASSERT_TRUE(Save(original, path, &error)) << std::wstring(error.GetString());
  // The whole list is compared, so a save may fire nothing else, such as an "add". The log was
  // created after FillDocument for this reason.
  EXPECT_EQ(log.events, (std::vector<std::wstring>{L"begin save", L"end save"}));
  EXPECT_EQ(original.GetPathName(), CString(path.c_str()));
  EXPECT_FALSE(original.IsModified());
  // Taken while the original is still open, since the document is closed before its file is read
  // back.
  const Snapshot saved = TakeSnapshot(original);
  // The four are the box, the hidden curve, the point with user data and the block instance.
  ASSERT_EQ(AllObjects(original).size(), 4u) << "the deleted point is not part of the model";
  // Views keep their ids only while no other open view has them.
  ASSERT_TRUE(OrvexApp().CloseDocument(&original));
  log.events.clear();

  COrvexDoc* opened = OrvexApp().OpenDocument(path.c_str(), &error);
  ASSERT_NE(opened, nullptr) << std::wstring(error.GetString());
  EXPECT_EQ(OrvexApp().ActiveDoc(), opened);
  EXPECT_EQ(opened->GetPathName(), CString(path.c_str()));
  EXPECT_EQ(opened->GetTitle(), CString(L"model"));
  EXPECT_FALSE(opened->IsModified());
  // Needs to be an ASSERT, as front() and back() below are undefined on an empty vector.
  ASSERT_GE(log.events.size(), 2u);
  EXPECT_EQ(log.events.front(), L"begin open");
  EXPECT_EQ(log.events.back(), L"end open");

  const Snapshot back = TakeSnapshot(*opened);
  // Stops the test if the numbers of entries differ, because the loop below uses one index for
  // both lists.
  ASSERT_EQ(back.size(), saved.size());
  for (std::size_t i = 0; i < saved.size(); ++i) {
    EXPECT_EQ(back[i].first, saved[i].first);
    EXPECT_EQ(back[i].second, saved[i].second) << saved[i].first;
  }
  // User data that copies leave behind is kept too.
  const COrvexObject* box = AllObjects(*opened)[0];
  const auto* geometry_data =
      ModelTestUserData::Cast(box->Geometry()->GetUserData(ModelTestUserData::kId));
  ASSERT_NE(geometry_data, nullptr);
  EXPECT_EQ(geometry_data->CopyCount(), 0);
  EXPECT_EQ(geometry_data->text, XG_wString(L"geometry"));
  EXPECT_NE(AllObjects(*opened)[2]->GetUserData(ModelTestUserData::kId), nullptr);

  // One read only, although the host builds the tables once out of sight before it closes the open
  // document. The plug-in takes no part in that trial.
  EXPECT_EQ(plugin->reads, 1);
  EXPECT_EQ(plugin->read_payload, plugin->payload);
  EXPECT_FALSE(plugin->read_for_import);
  EXPECT_TRUE(opened->UnknownPlugInChunks().empty());
}

// A chunk of a plug-in that is not loaded and user data of a class nobody
// registered are kept, and a second save writes the very same file.
TEST_F(ModelFileTest, DataOfAbsentPlugInsSurvivesASecondSaveByteForByte) {
  FillDocument();
  // Has to come before the data is attached and saved, because ClassId() takes its answer from
  // this record.
  TransientUserData::Register();
  {
    const COrvexObject* point = host.AddPoint(XG_3dPoint(7, 7, 7), L"carrier");
    COrvexObjectAttributes attributes = point->Attributes();
    ASSERT_TRUE(attributes.AttachUserData(new TransientUserData));
    ASSERT_TRUE(Doc().ModifyObjectAttributes(point, attributes));
  }
  const std::wstring first = PathOf("first.kmf");
  const std::wstring second = PathOf("second.kmf");
  ASSERT_TRUE(Save(Doc(), first));
  // The plug-in and the user data's class go away.
  plugin.reset();
  // Reset after the save and before the open. The reader then finds no class for the stored user
  // data and has to keep it as unknown data.
  TransientUserData::Record().reset();
  // Views keep their ids only while no other open view has them.
  ASSERT_TRUE(OrvexApp().CloseDocument(&Doc()));

  CString error;
  COrvexDoc* opened = OrvexApp().OpenDocument(first.c_str(), &error);
  ASSERT_NE(opened, nullptr) << error.GetString();
  ASSERT_EQ(opened->UnknownPlugInChunks().size(), 1u);
  EXPECT_EQ(opened->UnknownPlugInChunks()[0].plugin_id, kPlugInId);
  const auto objects = AllObjects(*opened);
  // The carrier was added after everything FillDocument creates, so it is the last object.
  const COrvexObject* carrier = objects.back();
  EXPECT_NE(XG_UnknownUserData::Cast(carrier->Attributes().GetUserData(TransientUserData::kId)),
            nullptr);

  ASSERT_TRUE(Save(*opened, second, &error)) << error.GetString();
  // Equality of the whole files also means that a save may put in nothing that varies from run to
  // run, such as a time or a newly made id.
  EXPECT_EQ(ReadAll(second), ReadAll(first));

  // Loaded again, the plug-in finds its data as it wrote it.
  plugin = std::make_unique<ModelTestPlugIn>();
  ASSERT_TRUE(OrvexApp().CloseDocument(opened));
  ASSERT_NE(OrvexApp().OpenDocument(second.c_str(), &error), nullptr) << error.GetString();
  EXPECT_EQ(plugin->read_payload, plugin->payload);
  EXPECT_TRUE(OrvexApp().ActiveDoc()->UnknownPlugInChunks().empty());
}

// A plug-in that cannot read its chunk keeps it in the document; with nothing
// new to write, the next save puts it back.
TEST_F(ModelFileTest, AChunkItsPlugInCannotReadIsKept) {
  plugin->payload = L"newer data";
  const std::wstring first = PathOf("first.kmf");
  const std::wstring second = PathOf("second.kmf");
  ASSERT_TRUE(Save(Doc(), first));
  // Has the same plug-in id as its base class, so the host finds an owner for the chunk. It
  // refuses without reading a byte, which is another path than that of an absent plug-in, but the
  // chunk must end up in the same list.
  struct Refusing : ModelTestPlugIn {
    bool ReadDocumentData(COrvexDoc&, XG_BinaryArchive&, const COrvexFileReadOptions&) override {
      return false;
    }
  };
  plugin = std::make_unique<Refusing>();
  // Otherwise the plug-in would write fresh data with its default payload, and the second file
  // could not equal the first.
  plugin->should_write = false;
  ASSERT_TRUE(OrvexApp().CloseDocument(&Doc()));
  COrvexDoc* opened = OrvexApp().OpenDocument(first.c_str());
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->UnknownPlugInChunks().size(), 1u);
  ASSERT_TRUE(Save(*opened, second));
  EXPECT_EQ(ReadAll(second), ReadAll(first));
}

struct DamageCase {
  const char* name;
  // Changes the bytes of a good file.
  void (*damage)(Bytes& file);
  // Text the error must hold.
  const wchar_t* expected;
};

// Patches a section's content and gives it a fitting checksum again, so only
// the reader's own checks can find the damage.
void PatchWithChecksum(Bytes& file, unsigned int section, std::size_t offset, std::uint32_t value) {
  // FindChunk's result is copied here, because the vector it points into ends with this statement.
  // The offset counts from the start of the section's content, after the 16-byte header: 0 is the
  // count in the layer and object sections, and 4 in the layer section is the current layer's
  // index.
  const Chunk c = FindChunk(TopChunks(file), section);
  const std::size_t body = c.start + 16;
  std::memcpy(&file[body + offset], &value, 4);
  // Covers the content without its last four bytes, which hold the checksum itself. The patch has
  // to be in place before this runs. For a section of 16 + 104 bytes the sum runs over 100 bytes
  // and goes into the last 4.
  const std::uint32_t crc = XG_CRC32(0, c.end - 4 - body, &file[body]);
  std::memcpy(&file[c.end - 4], &crc, 4);
}

// Each function gets a fresh copy of a good file, so chunks can be looked up before the damage is
// done. The lambdas capture nothing, as they have to convert to plain function pointers. The
// expected texts also fix which check speaks first: a section cut short must be reported as
// truncated and not as a wrong checksum.
const DamageCase kDamageCases[] = {
    {"empty file", [](Bytes& f) { f.clear(); }, L"is not a model file"},
    {"another kind of file", [](Bytes& f) { f[0] = 'P'; }, L"is not a model file"},
    {"cut inside the signature", [](Bytes& f) { f.resize(9); }, L"truncated in the file header"},
    {"cut inside the header chunk", [](Bytes& f) { f.resize(24); },
     L"truncated in the file header"},
    {"cut before the layers",
     [](Bytes& f) { f.resize(FindChunk(TopChunks(f), kModelChunkLayers).start); },
     L"truncated in the layer table section"},
    {"cut inside the objects",
     [](Bytes& f) {
       const Chunk c = FindChunk(TopChunks(f), kModelChunkObjects);
       // The middle between the header's start and the section's end, so the header is whole but
       // the body stops early.
       f.resize((c.start + c.end) / 2);
     },
     L"truncated in the objects section"},
    {"cut before the end mark",
     [](Bytes& f) { f.resize(FindChunk(TopChunks(f), kModelChunkEnd).start); },
     L"truncated in the end mark"},
    {"last byte missing", [](Bytes& f) { f.pop_back(); }, L"truncated in the end mark"},
    {"flipped byte in the objects",
     [](Bytes& f) {
       const Chunk c = FindChunk(TopChunks(f), kModelChunkObjects);
       // An XOR with a mask that is not zero changes the byte whatever its value was, and a CRC-32
       // catches any change of a single bit.
       f[(c.start + c.end) / 2] ^= 0x10;
     },
     L"objects section does not match its checksum"},
    {"flipped byte in the named views",
     [](Bytes& f) { f[FindChunk(TopChunks(f), kModelChunkNamedViews).start + 20] ^= 0x01; },
     L"named views section does not match its checksum"},
    {"flipped checksum of the views",
     [](Bytes& f) { f[FindChunk(TopChunks(f), kModelChunkViews).end - 1] ^= 0x80; },
     L"views section does not match its checksum"},
    {"flipped type of the light section",
     [](Bytes& f) { f[FindChunk(TopChunks(f), kModelChunkLights).start] ^= 0x04; },
     L"expected the light table"},
    {"section length beyond the file",
     [](Bytes& f) { f[FindChunk(TopChunks(f), kModelChunkObjects).start + 14] = 0x40; },
     L"truncated in the objects section"},
    {"impossible section length",
     [](Bytes& f) {
       const std::size_t at = FindChunk(TopChunks(f), kModelChunkObjects).start;
       // Sets all eight bytes of the length, which gives 2^64 - 1, or -1 if taken as signed. The
       // case before this one only sets byte 6 of the length to 0x40, which adds 2^54 on a
       // little-endian machine: too long for the file, but still a possible length. The two must
       // give different messages.
       std::memset(&f[at + 8], 0xFF, 8);
     },
     L"objects chunk has an impossible length"},
    {"object count beyond the section",
     [](Bytes& f) { PatchWithChecksum(f, kModelChunkObjects, 0, 0x7FFFFFFF); },
     L"the objects section cannot be read"},
    {"negative layer count",
     [](Bytes& f) { PatchWithChecksum(f, kModelChunkLayers, 0, 0xFFFFFFFF); },
     L"the layer table section cannot be read"},
    // 2^32 - 1: a length that a 32-bit reader would take for -1.
    {"header chunk longer than the file",
     [](Bytes& f) {
       const std::uint64_t length = 0xFFFFFFFFu;
       std::memcpy(&f[sizeof kModelFileSignature + 8], &length, 8);
     },
     L"truncated in the file header"},
    {"end mark longer than the file",
     [](Bytes& f) {
       // Larger than 32 bits can hold as a signed number, but positive in the 64-bit field, so the
       // end mark must be called truncated and not impossible.
       const std::uint64_t length = 0xFFFFFFFFu;
       std::memcpy(&f[FindChunk(TopChunks(f), kModelChunkEnd).start + 8], &length, 8);
     },
     L"truncated in the end mark"},
    {"data after the end mark", [](Bytes& f) { f.push_back(0); }, L"data follows the end mark"},
    {"newer format version",
     [](Bytes& f) {
       // The expected text spells out versions 4 and 3, so it has to change together with
       // kModelFileFormatVersion. The version is the first value in the header chunk's body and is
       // changed here without mending any checksum. The version 1 and 2 tests below do the same
       // and their files open.
       const std::uint32_t newer = kModelFileFormatVersion + 1;
       std::memcpy(&f[sizeof kModelFileSignature + 16], &newer, 4);
     },
     L"has format version 4, newer than this host reads (up to version 3)"},
};

// What a refused open must leave alone: the open document, active, with what
// it held, its views and its undo steps.
struct OpenDocumentState {
  unsigned int serial = 0;
  int objects = 0;
  int layers = 0;
  int lights = 0;
  std::wstring path;
  bool modified = false;
  int undo_records = 0;
  const COrvexView* active_view = nullptr;
  int documents = 0;

  // Without an active document all fields keep their defaults, including the document count. Such
  // a state differs from that of an open document, so a refused open that closed the document is
  // noticed.
  static OpenDocumentState Now() {
    OpenDocumentState state;
    const COrvexDoc* doc = OrvexApp().ActiveDoc();
    if (doc == nullptr) return state;
    state.serial = doc->RuntimeSerialNumber();
    state.objects = doc->ObjectCount();
    state.layers = doc->LayerTable().LayerCount();
    state.lights = doc->LightTable().LightCount();
    state.path = doc->GetPathName().GetString();
    state.modified = doc->IsModified();
    state.undo_records = doc->UndoRecordCount();
    // Kept only to compare the address. The view is never looked into, so a pointer to one closed
    // since then does no harm here.
    state.active_view = OrvexApp().ActiveView();
    state.documents = OrvexApp().DocumentCount();
    return state;
  }
  // Compares all members, so a field added to the struct joins the check once Now() fills it in.
  bool operator==(const OpenDocumentState&) const = default;
};

// GoogleTest finds this function through the namespace of its argument when a comparison fails, so
// it must stay next to the struct. The path is narrowed character by character, which is enough
// for ASCII names. The active view is not printed: two states that differ only there look the same
// in the message.
void PrintTo(const OpenDocumentState& s, std::ostream* out) {
  *out << "document " << s.serial << " of " << s.documents << ": " << s.objects << " objects, "
       << s.layers << " layers, " << s.lights << " lights, path \""
       << std::string(s.path.begin(), s.path.end()) << "\"" << (s.modified ? ", modified" : "")
       << ", " << s.undo_records << " undo records";
}

// A damaged or newer file is refused with an error naming the problem. The
// open document stays open as it was: nobody is told of an open, and no file
// is written.
TEST_F(ModelFileTest, DamagedAndNewerFilesAreRefusedLeavingTheOpenDocumentAsItWas) {
  FillDocument();
  const std::wstring good_path = PathOf("good.kmf");
  ASSERT_TRUE(Save(Doc(), good_path));
  const Bytes good = ReadAll(good_path);
  // A change that is in no file.
  host.AddPoint(XG_3dPoint(7, 8, 9));
  // Taken after the extra point, so the state holds an unsaved change and its undo record. An open
  // that reloaded the document or cleared its modified flag would then show.
  const OpenDocumentState before = OpenDocumentState::Now();
  ASSERT_GT(before.objects, 0);
  ASSERT_TRUE(before.modified);

  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.name);
    // Starts from the good bytes again, so the damage of one case does not add to that of the
    // next, even though they all write to the same path.
    Bytes bytes = good;
    c.damage(bytes);
    const std::wstring path = PathOf("damaged.kmf");
    WriteAll(path, bytes);
    EventLog log;
    // Set back for each case, so a read is blamed on the file that caused it.
    plugin->reads = 0;
    CString error;
    EXPECT_EQ(OrvexApp().OpenDocument(path.c_str(), &error), nullptr);
    EXPECT_NE(std::wstring(error.GetString()).find(c.expected), std::wstring::npos)
        << "error: " << std::wstring(error.GetString());
    EXPECT_EQ(OpenDocumentState::Now(), before);
    EXPECT_EQ(log.events, std::vector<std::wstring>());
    EXPECT_EQ(plugin->reads, 0);
    // The refused file itself must also be left alone, without repair or rewriting.
    EXPECT_EQ(ReadAll(path), bytes);
  }
  EXPECT_EQ(ReadAll(good_path), good);

  CString error;
  EXPECT_EQ(OrvexApp().OpenDocument(PathOf("missing.kmf").c_str(), &error), nullptr);
  EXPECT_NE(std::wstring(error.GetString()).find(L"Cannot open the model file"),
            std::wstring::npos);
  EXPECT_EQ(OpenDocumentState::Now(), before);
  EXPECT_FALSE(std::filesystem::exists(PathOf("missing.kmf")));
}

// A file that reads well but whose tables contradict each other (here the
// current layer is a deleted one) is refused too, before the open document
// closes: it is built once where nobody sees it.
TEST_F(ModelFileTest, TablesThatDoNotFitAreRefused) {
  FillDocument();
  const std::wstring path = PathOf("model.kmf");
  ASSERT_TRUE(Save(Doc(), path));
  const int deleted = 2;
  ASSERT_TRUE(Doc().LayerTable().IsDeleted(deleted));
  Bytes bytes = ReadAll(path);
  // The layer section starts with an int32 count, followed by the current layer's index at offset
  // 4. That becomes 2, the deleted layer. The checksum is made to fit again, so the section reads
  // well and only rebuilding the table can object.
  PatchWithChecksum(bytes, kModelChunkLayers, 4, deleted);
  WriteAll(path, bytes);

  const OpenDocumentState before = OpenDocumentState::Now();
  EventLog log;
  CString error;
  EXPECT_EQ(OrvexApp().OpenDocument(path.c_str(), &error), nullptr);
  EXPECT_NE(std::wstring(error.GetString()).find(L"the layer table cannot be rebuilt"),
            std::wstring::npos)
      << std::wstring(error.GetString());
  EXPECT_EQ(OpenDocumentState::Now(), before);
  EXPECT_EQ(log.events, std::vector<std::wstring>());
  EXPECT_EQ(plugin->reads, 0);
  EXPECT_EQ(ReadAll(path), bytes);
}

TEST_F(ModelFileTest, EveryShortenedFileIsRefused) {
  host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1));
  const std::wstring good_path = PathOf("good.kmf");
  ASSERT_TRUE(Save(Doc(), good_path));
  const Bytes good = ReadAll(good_path);
  const std::wstring path = PathOf("short.kmf");
  // Tries the lengths from 0 up to one byte short of the whole file. The bytes written grow with
  // the square of the file size, so a larger model here would slow the test down considerably.
  for (std::size_t length = 0; length < good.size(); ++length) {
    WriteAll(path, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)));
    EXPECT_EQ(OrvexApp().OpenDocument(path.c_str()), nullptr) << length;
  }
  // None of the refused files may leave a half-built document behind or close the one that is
  // open.
  EXPECT_EQ(OrvexApp().DocumentCount(), 1);
}

// A save that fails leaves the file that was there untouched and no
// temporary file behind.
TEST_F(ModelFileTest, AFailedSaveKeepsTheOldFile) {
  host.AddPoint(XG_3dPoint(1, 2, 3));
  const std::wstring path = PathOf("model.kmf");
  ASSERT_TRUE(Save(Doc(), path));
  const Bytes before = ReadAll(path);
  // A folder with the name of a model file: the temporary can be written next to it, but a file
  // cannot be renamed over a folder.
  std::filesystem::create_directory(folder.Path() / "folder.kmf");

  struct Case {
    const char* name;
    std::wstring target;
    bool plugin_fails;
    const wchar_t* expected;
  } cases[] = {
      {"plug-in fails", path, true, L"the plug-in \"Model Test\" could not write its data"},
      {"target is a folder", PathOf("folder.kmf"), false, L"it cannot be replaced"},
      {"missing folder", PathOf("no/such/model.kmf"), false, L"no temporary file"},
  };
  // Makes the document differ from the saved file. Without it, a save that wrongly replaced the
  // file might write the same bytes, and the comparison with before would not notice.
  host.AddPoint(XG_3dPoint(4, 5, 6));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plugin->write_ok = !c.plugin_fails;
    EventLog log;
    CString error;
    EXPECT_FALSE(Save(Doc(), c.target, &error));
    EXPECT_NE(std::wstring(error.GetString()).find(c.expected), std::wstring::npos)
        << std::wstring(error.GetString());
    // The end event comes after a failure too, so a watcher that prepares something at the begin
    // event can count on its partner.
    EXPECT_EQ(log.events, (std::vector<std::wstring>{L"begin save", L"end save"}));
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(Doc().GetPathName(), CString(path.c_str()));
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      (void)entry;
      ++entries;
    }
    // They are model.kmf and folder.kmf. A temporary left behind, or a folder "no" created for the
    // third case, would make it three.
    EXPECT_EQ(entries, 2u) << "the model and the folder only";
  }
}

// Something that is no regular file where the model file should be is refused
// at once with a message, by an open and an import alike: a FIFO is not
// waited on until something writes to it.
TEST_F(ModelFileTest, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  const std::filesystem::path fifo = folder.Path() / "fifo.kmf";
  // Opening a FIFO for reading normally blocks until somebody opens it for writing. Nobody does so
  // here, so a host that opened it before checking its kind would hang this test instead of
  // failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(folder.Path() / "folder.kmf");
  const OpenDocumentState before = OpenDocumentState::Now();
  for (const char* name : {"fifo.kmf", "folder.kmf"}) {
    SCOPED_TRACE(name);
    CString error;
    EXPECT_EQ(OrvexApp().OpenDocument(PathOf(name).c_str(), &error), nullptr);
    EXPECT_NE(std::wstring(error.GetString()).find(L"is not a regular file"), std::wstring::npos)
        << std::wstring(error.GetString());
    CString import_error;
    EXPECT_FALSE(Doc().ImportFile(PathOf(name).c_str(), COrvexFileReadOptions(), &import_error));
    // Open and import must give the same text, so a change to the message has to reach both.
    EXPECT_EQ(import_error, error);
    EXPECT_EQ(OpenDocumentState::Now(), before);
  }
}

// A model opened through a symbolic link is saved into the file the link
// finally names, the links stay links, and the file keeps its permissions:
// a private model stays private. No temporary is left in either folder.
TEST_F(ModelFileTest, ASaveWritesThroughSymbolicLinksAndKeepsThePermissions) {
  namespace fs = std::filesystem;
  fs::create_directory(folder.Path() / "store");
  const fs::path file = folder.Path() / "store" / "model.kmf";
  struct Case {
    const char* name;
    // The links from the name saved to, towards the file: link name, target.
    std::vector<std::pair<std::string, std::string>> links;
    const char* saved;
    fs::perms mode;
  } cases[] = {
      {"no link", {}, "store/model.kmf", fs::perms::owner_read | fs::perms::owner_write},
      {"relative link",
       {{"near.kmf", "store/model.kmf"}},
       "near.kmf",
       fs::perms::owner_read | fs::perms::owner_write},
      {"absolute link",
       {{"far.kmf", file.string()}},
       "far.kmf",
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read},
      {"link to a link",
       {{"first.kmf", "second.kmf"}, {"second.kmf", "store/model.kmf"}},
       "first.kmf",
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.AddPoint(XG_3dPoint(1, 2, 3));
    ASSERT_TRUE(Save(Doc(), file.wstring()));
    // Set after the first save and before the second, so the second save has to carry the mode
    // over to the file it puts in place. The cases use modes 0600, 0640 and 0604, so one fixed
    // mode applied to all of them would not pass.
    fs::permissions(file, c.mode);
    // A relative target is resolved from the folder in which the link lies: near.kmf leads to
    // store/model.kmf below the same folder, and first.kmf gets there by way of second.kmf.
    for (const auto& [link, target] : c.links) fs::create_symlink(target, folder.Path() / link);
    const std::wstring saved = PathOf(c.saved);

    COrvexDoc* opened = OrvexApp().OpenDocument(saved.c_str());
    ASSERT_NE(opened, nullptr);
    // Counted before the next point is added. Reading the real file later must give one more,
    // which shows that the save went through the link and not next to it.
    const int objects = opened->ObjectCount();
    host.AddPoint(XG_3dPoint(4, 5, 6));
    CString error;
    ASSERT_TRUE(Save(*opened, saved, &error)) << std::wstring(error.GetString());
    EXPECT_EQ(opened->GetPathName(), CString(saved.c_str()));

    for (const auto& [link, target] : c.links) {
      EXPECT_TRUE(fs::is_symlink(folder.Path() / link)) << link;
      EXPECT_EQ(fs::read_symlink(folder.Path() / link), fs::path(target)) << link;
    }
    // Uses symlink_status, which does not follow links. The plain status would also call a link to
    // a regular file regular.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(fs::status(file).permissions(), c.mode);
    COrvexDoc* again = OrvexApp().OpenDocument(file.wstring().c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ObjectCount(), objects + 1);
    std::vector<std::string> left;
    // Looks in the folder of the links and in that of the file, as a temporary could have been
    // made beside either of them.
    for (const fs::path& place : {folder.Path(), folder.Path() / "store"}) {
      for (const auto& entry : fs::directory_iterator(place)) {
        if (entry.path().filename().string().find(".saving-") != std::string::npos)
          left.push_back(entry.path().string());
      }
    }
    EXPECT_EQ(left, std::vector<std::string>());
    // Removes the link itself and not the file it points to, which the next case saves over.
    for (const auto& [link, target] : c.links) fs::remove(folder.Path() / link);
  }
}

// A save that died between making its temporary and renaming it leaves the
// temporary; the next save of that file removes those of processes that no
// longer run, and only those.
TEST_F(ModelFileTest, ASaveRemovesTemporariesThatDeadSavesOfTheFileLeft) {
  host.AddPoint(XG_3dPoint(1, 2, 3));
  // No process has this id: it is above the largest the kernel hands out.
  const std::string gone = std::to_string(4194304 + 1);
  // The parent of the test process is another process that is certain to be running, so a
  // temporary with its id may belong to a save still under way.
  const std::string running = std::to_string(::getppid());
  // The names are the model's file name, ".saving-", a process id and a number. Two numbers for
  // the same dead process show that all its leftovers go, not just the first.
  const std::vector<std::string> stale = {"model.kmf.saving-" + gone + "-0",
                                          "model.kmf.saving-" + gone + "-17"};
  // One name for each reason to keep a file: the first has the right model but a living process,
  // the second a dead process but another model.
  const std::vector<std::string> kept = {"model.kmf.saving-" + running + "-0",
                                         "other.kmf.saving-" + gone + "-0"};
  // The stream is a temporary object, so the file is flushed and closed at the end of the
  // statement, before the save looks at the folder.
  for (const std::string& name : stale) std::ofstream(folder.Path() / name) << "half a model";
  for (const std::string& name : kept) std::ofstream(folder.Path() / name) << "keep";

  ASSERT_TRUE(Save(Doc(), PathOf("model.kmf")));
  for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(folder.Path() / name));
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(folder.Path() / name));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "model.kmf"));
}

// Importing merges into the open document: layers by name, objects with new
// ids where theirs are taken, the plug-in told it is an import.
// An object whose geometry class nobody registered here (its plug-in is not
// loaded) does not make the model unreadable: the other objects open, and the
// object's record is kept and written back untouched.
TEST_F(ModelFileTest, ObjectsOfUnregisteredClassesAreKeptAndWrittenBack) {
  host.AddPoint(XG_3dPoint(1, 2, 3), L"plug-in geometry");
  host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"box");
  const std::wstring first = PathOf("first.kmf");
  ASSERT_TRUE(Save(Doc(), first));
  // Give the point's geometry a class id that no class here has.
  Bytes file = ReadAll(first);
  XG_BinaryMemoryArchive uuid;
  // Written through an archive to get the id's bytes in the form they have in the file, instead of
  // relying on the layout of a GUID in memory.
  ASSERT_TRUE(uuid.WriteUuid(XG_CLASS_ID(XG_Point)->Uuid()));
  Bytes needle(uuid.Buffer(), uuid.Buffer() + uuid.Size());
  const Chunk objects = FindChunk(TopChunks(file), kModelChunkObjects);
  const auto at = std::search(file.begin() + static_cast<std::ptrdiff_t>(objects.start),
                              file.begin() + static_cast<std::ptrdiff_t>(objects.end),
                              needle.begin(), needle.end());
  ASSERT_NE(at, file.begin() + static_cast<std::ptrdiff_t>(objects.end));
  *at ^= 0x55;
  // The same change as in the file, so from here on the needle finds the unknown id and no longer
  // that of XG_Point.
  needle[0] ^= 0x55;
  const std::size_t body = objects.start + 16;
  // Without a fitting checksum the section would be refused as damaged before any class id was
  // looked up.
  const std::uint32_t crc = XG_CRC32(0, objects.end - 4 - body, &file[body]);
  std::memcpy(&file[objects.end - 4], &crc, 4);
  WriteAll(first, file);

  CString error;
  COrvexDoc* opened = OrvexApp().OpenDocument(first.c_str(), &error);
  ASSERT_NE(opened, nullptr) << std::wstring(error.GetString());
  // Only the box is listed. The object with the unknown class is kept beside the objects and is
  // not one of them.
  ASSERT_EQ(AllObjects(*opened).size(), 1u);
  EXPECT_STREQ(AllObjects(*opened)[0]->Attributes().Name(), L"box");
  const std::wstring second = PathOf("second.kmf");
  ASSERT_TRUE(Save(*opened, second));
  const Bytes saved = ReadAll(second);
  // Finding the changed id shows that the record was written back, though no object in the
  // document stands for it.
  EXPECT_NE(std::search(saved.begin(), saved.end(), needle.begin(), needle.end()), saved.end());
  // Views keep their ids only while no other open view has them.
  ASSERT_TRUE(OrvexApp().CloseDocument(opened));
  opened = OrvexApp().OpenDocument(second.c_str(), &error);
  ASSERT_NE(opened, nullptr) << std::wstring(error.GetString());
  const std::wstring third = PathOf("third.kmf");
  ASSERT_TRUE(Save(*opened, third));
  // Compares the second save with the third. The second file came from a host without the class,
  // so the kept record has to pass through another open and save without a single byte changing.
  EXPECT_EQ(ReadAll(third), saved);

  // A merge cannot take such an object, and says so.
  EXPECT_FALSE(Doc().ImportFile(first.c_str(), COrvexFileReadOptions(), &error));
  EXPECT_NE(std::wstring(error.GetString()).find(L"could be merged"), std::wstring::npos);
}

TEST_F(ModelFileTest, ImportMergesIntoTheOpenDocument) {
  host.AddLayer(L"Walls");
  // Done before the box is added, so the box lies on this layer. After the import the merged box
  // must be on the layer of that name.
  ASSERT_TRUE(Doc().LayerTable().SetCurrentLayerIndex(Doc().LayerTable().FindLayer(L"Walls")));
  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"box");
  const GUID box_id = box->ModelObjectId();
  // A material the document keeps (shared by id) after one it drops.
  XG_Material dropped;
  ASSERT_TRUE(Doc().MaterialTable().DeleteMaterial(Doc().MaterialTable().AddMaterial(dropped)));
  const int steel = Doc().MaterialTable().AddMaterial(XG_Material());
  COrvexObjectAttributes attributes = box->Attributes();
  attributes.SetMaterialIndex(steel);
  ASSERT_TRUE(Doc().ModifyObjectAttributes(box, attributes));
  XG_Group group;
  group.SetName(L"boxes");
  group.AddMember(box_id);
  ASSERT_EQ(Doc().GroupTable().AddGroup(group), 0);
  const std::wstring path = PathOf("part.kmf");
  // The document will import its own file, so the ids in the file are already taken. This decides
  // what follows: layers and materials are shared, while the box and the group must come in as new
  // ones.
  ASSERT_TRUE(Save(Doc(), path));

  const int layers = Doc().LayerTable().LayerCount();
  EventLog log;
  COrvexFileReadOptions options;
  options.SetMode(COrvexFileReadOptions::import_mode, true);
  CString error;
  ASSERT_TRUE(Doc().ImportFile(path.c_str(), options, &error)) << error.GetString();
  // One "add" for the one box. The shared layer and material fire nothing that the log records.
  EXPECT_EQ(log.events,
            (std::vector<std::wstring>{L"begin open merge", L"add", L"end open merge"}));
  EXPECT_EQ(Doc().LayerTable().LayerCount(), layers) << "layers of the same name are shared";
  const auto objects = AllObjects(Doc());
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_NE(objects[1]->ModelObjectId(), box_id);
  EXPECT_EQ(objects[1]->Attributes().LayerIndex(), Doc().LayerTable().FindLayer(L"Walls"));
  // The two are the deleted material in slot 0 and the one in use in slot 1. A merge that copied
  // the material would make it three.
  EXPECT_EQ(Doc().MaterialTable().MaterialCount(), 2) << "materials of the same id are shared";
  EXPECT_EQ(objects[1]->Attributes().MaterialIndex(), steel);
  // The group comes under a name of its own, with the merged box.
  ASSERT_EQ(Doc().GroupTable().GroupCount(), 2);
  EXPECT_STREQ(Doc().GroupTable()[1].Name(), L"Group 2");
  ASSERT_EQ(Doc().GroupTable()[1].MemberCount(), 1);
  // The member's id has to follow the box to its new id. Copied as it stood in the file, it would
  // put the old box into the new group.
  EXPECT_EQ(Doc().GroupTable()[1].MemberId(0), objects[1]->ModelObjectId());
  EXPECT_TRUE(plugin->read_for_import);
  EXPECT_TRUE(Doc().IsModified());
}

// The document being opened is the active document from its begin-open event
// on, and the application finds it by its number: watchers and plug-ins that
// act on the active document act on it. The previous document closed before.
// An import reads into the open document, which stays active.
TEST_F(ModelFileTest, TheDocumentBeingOpenedIsActiveWhileItIsRead) {
  host.AddPoint(XG_3dPoint(1, 2, 3), L"point");
  const std::wstring path = PathOf("model.kmf");
  ASSERT_TRUE(Save(Doc(), path));

  // Each event with whether its document is the active one, found by number.
  struct ActiveLog : COrvexEventWatcher {
    ActiveLog() {
      Register();
      Enable(true);
    }
    std::vector<std::wstring> events;
    // A view may come without a document, so null is accepted and logged as not active. Otherwise
    // the document must be the active one and must also be found by its serial number.
    void Log(const wchar_t* event, COrvexDoc* doc) {
      const bool active = doc != nullptr && OrvexApp().ActiveDoc() == doc &&
                          OrvexApp().GetDocument(doc->RuntimeSerialNumber()) == doc;
      events.push_back(std::wstring(event) + (active ? L" active" : L" not active"));
    }
    void OnCloseDocument(COrvexDoc& doc) override { Log(L"close", &doc); }
    void OnBeginOpenDocument(COrvexDoc& doc, const wchar_t*, bool merge, bool) override {
      Log(merge ? L"begin import" : L"begin open", &doc);
    }
    void OnEndOpenDocument(COrvexDoc& doc, const wchar_t*, bool merge, bool) override {
      Log(merge ? L"end import" : L"end open", &doc);
    }
    void OnAddObject(COrvexDoc& doc, COrvexObject&) override { Log(L"add", &doc); }
    void OnCreateView(COrvexView* view) override { Log(L"create view", view->Document()); }
  } log;

  COrvexDoc* opened = OrvexApp().OpenDocument(path.c_str());
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(OrvexApp().ActiveDoc(), opened);
  EXPECT_EQ(OrvexApp().DocumentCount(), 1);
  // The order matters as much as the word "active": the old document closes before the begin event
  // of the new one, and the views come after the objects. There is one "add" for the point and one
  // view.
  const std::vector<std::wstring> on_open{L"close active", L"begin open active", L"add active",
                                          L"create view active", L"end open active"};
  EXPECT_EQ(log.events, on_open);
  EXPECT_EQ(plugin->reads, 1);
  EXPECT_TRUE(plugin->read_into_active);

  log.events.clear();
  // Left true by the open, it would let the check after the import pass even if the plug-in had
  // not been called again.
  plugin->read_into_active = false;
  // The options are the defaults, without import_mode set. The begin and end events still have to
  // report a merge.
  ASSERT_TRUE(opened->ImportFile(path.c_str(), COrvexFileReadOptions()));
  EXPECT_EQ(OrvexApp().ActiveDoc(), opened);
  const std::vector<std::wstring> on_import{L"begin import active", L"add active",
                                            L"end import active"};
  EXPECT_EQ(log.events, on_import);
  EXPECT_TRUE(plugin->read_into_active);
}

// Deleted lights stay in the light table of the file, as deleted layers do,
// so every light keeps its index and its id.
TEST_F(ModelFileTest, LightsKeepTheirIndicesAcrossASaveAndAnOpen) {
  const int a = host.AddLight(XG_3dPoint(0, 0, 1), L"a");
  const int b = host.AddLight(XG_3dPoint(0, 0, 2), L"b");
  const int c = host.AddLight(XG_3dPoint(0, 0, 3), L"c");
  // Deletes the middle one, so a table that dropped it would move "c" from index 2 to 1.
  ASSERT_TRUE(Doc().LightTable().DeleteLight(b));
  std::vector<GUID> ids;
  for (int i : {a, b, c}) ids.push_back(Doc().LightTable()[i].ModelObjectId());
  const std::wstring path = PathOf("lights.kmf");
  ASSERT_TRUE(Save(Doc(), path));

  CString error;
  COrvexDoc* opened = OrvexApp().OpenDocument(path.c_str(), &error);
  ASSERT_NE(opened, nullptr) << std::wstring(error.GetString());
  const COrvexLightTable& lights = opened->LightTable();
  ASSERT_EQ(lights.LightCount(), 3);
  const wchar_t* names[] = {L"a", L"b", L"c"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(lights[i].ModelObjectId() == ids[static_cast<std::size_t>(i)]);
    EXPECT_STREQ(lights[i].Light().Name(), names[i]);
    // The lights were placed at heights 1, 2 and 3 for the indices 0, 1 and 2, so index 2 must
    // give 3.0.
    EXPECT_DOUBLE_EQ(lights[i].Light().Location().z, i + 1.0);
    EXPECT_EQ(lights[i].IsDeleted(), i == b);
    // With false as the second argument a deleted light is found as well. The call after the loop
    // leaves it out and must get -1 for the same id.
    EXPECT_EQ(lights.FindLight(ids[static_cast<std::size_t>(i)], false), i);
  }
  EXPECT_EQ(lights.FindLight(ids[1]), -1);
  ASSERT_NE(opened->LookupObject(ids[1]), nullptr);
  EXPECT_TRUE(opened->LookupObject(ids[1])->IsDeleted());
  EXPECT_FALSE(opened->IsModified());
}

// Materials and groups keep their indices across a save and an open, deleted
// entries included; a group keeps the members the file holds, in its order.
TEST_F(ModelFileTest, MaterialsAndGroupsKeepTheirIndicesAcrossASaveAndAnOpen) {
  COrvexMaterialTable& materials = Doc().MaterialTable();
  XG_Material first;
  first.SetName(L"first");
  ASSERT_EQ(materials.AddMaterial(first), 0);
  XG_Material glass;
  glass.SetName(L"glass");
  glass.SetTransparency(0.8);
  ASSERT_EQ(materials.AddMaterial(glass), 1);
  // Deleted only after glass was added at index 1, which the box then uses. Glass has to stay at 1
  // with an empty place before it.
  ASSERT_TRUE(materials.DeleteMaterial(0));
  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"box");
  COrvexObjectAttributes attributes = box->Attributes();
  attributes.SetMaterialIndex(1);
  ASSERT_TRUE(Doc().ModifyObjectAttributes(box, attributes));
  const COrvexObject* a = host.AddPoint(XG_3dPoint(1, 0, 0), L"a");
  const COrvexObject* b = host.AddPoint(XG_3dPoint(2, 0, 0), L"b");
  const GUID box_id = box->ModelObjectId();
  const GUID a_id = a->ModelObjectId();
  const GUID b_id = b->ModelObjectId();
  XG_Group group;
  group.SetName(L"first name");
  // The order is b, box, a, which differs from the order in which they were added. Once a is
  // deleted, b and then the box must remain.
  for (const GUID& id : {b_id, box_id, a_id}) group.AddMember(id);
  ASSERT_EQ(Doc().GroupTable().AddGroup(group), 0);
  XG_Group old_group;
  old_group.SetName(L"same");
  ASSERT_EQ(Doc().GroupTable().AddGroup(old_group), 1);
  ASSERT_TRUE(Doc().GroupTable().DeleteGroup(1));
  // The live group takes the deleted one's name, but for case.
  group = Doc().GroupTable()[0];
  group.SetName(L"Same");
  ASSERT_TRUE(Doc().GroupTable().ModifyGroup(group, 0));
  ASSERT_TRUE(Doc().DeleteObject(a));
  const std::wstring path = PathOf("tables.kmf");
  ASSERT_TRUE(Save(Doc(), path));

  CString error;
  COrvexDoc* opened = OrvexApp().OpenDocument(path.c_str(), &error);
  ASSERT_NE(opened, nullptr) << std::wstring(error.GetString());
  const COrvexMaterialTable& read = opened->MaterialTable();
  ASSERT_EQ(read.MaterialCount(), 2);
  EXPECT_TRUE(read.IsDeleted(0));
  EXPECT_STREQ(read[1].Name(), L"glass");
  const COrvexObject* opened_box = opened->LookupObject(box_id);
  ASSERT_NE(opened_box, nullptr);
  EXPECT_DOUBLE_EQ(read.ObjectMaterial(opened_box->Attributes()).Transparency(), 0.8);

  const COrvexGroupTable& groups = opened->GroupTable();
  ASSERT_EQ(groups.GroupCount(), 2);
  EXPECT_FALSE(groups.IsDeleted(0));
  EXPECT_TRUE(groups.IsDeleted(1));
  EXPECT_STREQ(groups[0].Name(), L"Same");
  // Group names are looked up without regard to case, and the deleted group is called "same". The
  // answer must be 0, the live group, and not 1.
  EXPECT_EQ(groups.FindGroup(L"same"), 0);
  ASSERT_EQ(groups[0].MemberCount(), 2) << "the deleted point is not in the file";
  EXPECT_EQ(groups[0].MemberId(0), b_id);
  EXPECT_EQ(groups[0].MemberId(1), box_id);
  EXPECT_EQ(groups.TopGroupIndex(box_id), 0);
  EXPECT_FALSE(opened->IsModified());
}

// A file of format version 2 had no material or group section; it reads
// with empty tables.
TEST_F(ModelFileTest, Version2FilesReadWithoutMaterialsAndGroups) {
  host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"box");
  const std::wstring path = PathOf("version2.kmf");
  ASSERT_TRUE(Save(Doc(), path));
  Bytes file = ReadAll(path);
  for (unsigned int later : {kModelChunkMaterials, kModelChunkGroups}) {
    // The chunks are listed anew on each pass, because the erase moves the bytes behind it and the
    // earlier offsets no longer hold. The whole chunk goes, header included, so that the next one
    // follows without a gap.
    const Chunk chunk = FindChunk(TopChunks(file), later);
    file.erase(file.begin() + static_cast<std::ptrdiff_t>(chunk.start),
               file.begin() + static_cast<std::ptrdiff_t>(chunk.end));
  }
  const std::int32_t version = 2;
  std::memcpy(&file[FindChunk(TopChunks(file), kModelChunkHeader).start + 16], &version, 4);
  WriteAll(path, file);
  CString error;
  COrvexDoc* opened = OrvexApp().OpenDocument(path.c_str(), &error);
  ASSERT_NE(opened, nullptr) << std::wstring(error.GetString());
  EXPECT_EQ(opened->ObjectCount(), 1);
  EXPECT_EQ(opened->MaterialTable().MaterialCount(), 0);
  EXPECT_EQ(opened->GroupTable().GroupCount(), 0);

  // The same file claiming version 3 lacks its material section.
  const std::int32_t three = 3;
  // Changes nothing but the version, so the version alone decides whether the reader expects a
  // material section at that place.
  std::memcpy(&file[FindChunk(TopChunks(file), kModelChunkHeader).start + 16], &three, 4);
  WriteAll(path, file);
  EXPECT_EQ(OrvexApp().OpenDocument(path.c_str(), &error), nullptr);
  EXPECT_NE(std::wstring(error.GetString()).find(L"expected the material table"),
            std::wstring::npos)
      << std::wstring(error.GetString());
}

// A file of format version 1 held only live lights and no deleted flags; it
// reads as it always did.
TEST_F(ModelFileTest, Version1LightsWithoutDeletedFlagsStillRead) {
  host.AddLight(XG_3dPoint(0, 0, 1), L"a");
  host.AddLight(XG_3dPoint(0, 0, 2), L"b");
  const std::wstring path = PathOf("version1.kmf");
  ASSERT_TRUE(Save(Doc(), path));

  // Back to version 1: drop the sections of later versions and each light's
  // flag byte, then fix the light section's length and checksum and the
  // header's version.
  Bytes file = ReadAll(path);
  for (unsigned int later : {kModelChunkMaterials, kModelChunkGroups}) {
    const Chunk chunk = FindChunk(TopChunks(file), later);
    file.erase(file.begin() + static_cast<std::ptrdiff_t>(chunk.start),
               file.begin() + static_cast<std::ptrdiff_t>(chunk.end));
  }
  // Looked up after the other two chunks are gone, since removing them may move this one.
  const Chunk lights = FindChunk(TopChunks(file), kModelChunkLights);
  const std::size_t body = lights.start + 16;
  // Skips the int32 count at the start of the section. A light is then a chunk followed by one
  // flag byte: with a chunk length of 200, the first flag lies at body + 4 + 16 + 200 = body +
  // 220, and the next light starts at body + 221.
  std::size_t at = body + 4;
  std::vector<std::size_t> flags;
  for (int i = 0; i < 2; ++i) {
    at += 16 + static_cast<std::size_t>(U64(file, at + 8));
    flags.push_back(at);
    at += 1;
  }
  // Goes from the back, so that erasing one flag does not move those still to be erased. The check
  // for 0 makes sure that the byte is the flag of a live light, because version 1 could hold no
  // others.
  for (auto it = flags.rbegin(); it != flags.rend(); ++it) {
    ASSERT_EQ(file[*it], 0);
    file.erase(file.begin() + static_cast<std::ptrdiff_t>(*it));
  }
  // The header lies before the erased bytes and so has not moved, but its length still counts the
  // two flags.
  const std::uint64_t length = U64(file, lights.start + 8) - flags.size();
  std::memcpy(&file[lights.start + 8], &length, 8);
  const std::size_t end = lights.end - flags.size();
  // Uses the new end, two bytes earlier. The order matters: the flags go first, then the sum is
  // taken over the shorter content and stored in the last four bytes.
  const std::uint32_t crc = XG_CRC32(0, end - 4 - body, &file[body]);
  std::memcpy(&file[end - 4], &crc, 4);
  const Chunk header = FindChunk(TopChunks(file), kModelChunkHeader);
  const std::int32_t version = 1;
  std::memcpy(&file[header.start + 16], &version, 4);
  WriteAll(path, file);

  CString error;
  COrvexDoc* opened = OrvexApp().OpenDocument(path.c_str(), &error);
  ASSERT_NE(opened, nullptr) << std::wstring(error.GetString());
  ASSERT_EQ(opened->LightTable().LightCount(), 2);
  EXPECT_STREQ(opened->LightTable()[0].Light().Name(), L"a");
  EXPECT_STREQ(opened->LightTable()[1].Light().Name(), L"b");
  EXPECT_FALSE(opened->LightTable()[1].IsDeleted());
}

}  // namespace
