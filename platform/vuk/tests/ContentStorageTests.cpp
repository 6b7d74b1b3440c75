/*
 * Checks that a document keeps its render contents through saving and opening, merging, undo and
 * redo, and that data which cannot be read is kept or refused as a whole. The round-trip tests
 * hand contents to the document's list for their kind, save, open the file again and look the
 * contents up by instance id, as the earlier objects belong to the closed document. The test of
 * shortened data calls the kit plug-in's own read and write methods instead. User data comes back
 * as objects only while the test plug-in is initialised. The tests share the counter
 * TestUserData::live, which must be zero once the application has shut down.
 */
#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexFileOptions.h>
#include <COrvexPlugInManager.h>
#include <CQvVukContent.h>
#include <CQvVukContentFactories.h>
#include <CQvVukPersistentContentList.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <XG_3dPoint.h>
#include <XG_BinaryMemoryArchive.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

#include "VukTestPlugIn.h"

namespace {

using vuktest::TestUserData;

// The kit's own host plug-in, which carries the contents in the model file.
COrvexPlugIn* KitPlugIn() {
  // A linear search by displayed name, giving null when no plug-in has it, which is why callers
  // assert on the result. Wrapping the name in std::wstring makes this a comparison of text.
  COrvexPlugInManager& plugins = OrvexApp().PlugInManager();
  for (int i = 0; i < plugins.PlugInCount(); ++i) {
    if (std::wstring(plugins.PlugIn(i)->PlugInName()) == L"Render kit") return plugins.PlugIn(i);
  }
  return nullptr;
}

std::vector<char> ReadAll(const std::wstring& path) {
  // Binary mode keeps line-end translation from altering the bytes, and the stream buffer iterator
  // skips no white space. A file that cannot be opened gives an empty vector, not an error.
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(file), {});
}

class ContentStorageTest : public ::testing::Test {
 protected:
  ContentStorageTest() : plugin(std::make_unique<vuktest::TestVukPlugIn>(hostPlugIn)) {
    EXPECT_TRUE(plugin->Initialize());
  }
  // The body runs while the plug-in members still exist and after the test's own locals are gone.
  // User data still counted after the shutdown has therefore leaked, whichever test made it.
  ~ContentStorageTest() override {
    OrvexApp().Shutdown();
    EXPECT_EQ(TestUserData::live, 0);
  }

  static CQvVukPersistentContentList& List(COrvexDoc& doc, const wchar_t* kind) {
    return *QvVukPersistentContentList(doc, kind);
  }
  std::wstring PathOf(const char* name) const { return temp.Wide(name); }
  // Reports the host's error text but does not end the test, so callers assert on the result.
  static bool Save(COrvexDoc& doc, const std::wstring& path) {
    CString error;
    const bool saved = doc.WriteFile(path.c_str(), COrvexFileWriteOptions(), &error);
    EXPECT_TRUE(saved) << error.GetString();
    return saved;
  }
  // Closes the active document and opens the file in its place.
  static COrvexDoc* Reopen(const std::wstring& path) {
    // Closing first matters, as QvVukFindContentInstance takes only an id and no document: with
    // the old document gone, what it finds can only have come from the file. Pointers to contents
    // of the closed document must not be used afterwards.
    EXPECT_TRUE(OrvexApp().CloseDocument(OrvexApp().ActiveDoc()));
    CString error;
    COrvexDoc* doc = OrvexApp().OpenDocument(path.c_str(), &error);
    EXPECT_NE(doc, nullptr) << error.GetString();
    return doc;
  }

  // The plug-in is declared last, since it is built on hostPlugIn. It is held by a unique_ptr so
  // that a test can put another plug-in in its place.
  orvex::testing::OrvexHostFixture host;
  orvex::testing::ScopedTempFolder temp{"vuk"};
  vuktest::TestHostPlugIn hostPlugIn;
  std::unique_ptr<vuktest::TestVukPlugIn> plugin;
};

TEST_F(ContentStorageTest, ContentsAndTheirUserDataSurviveAModelFileRoundTrip) {
  struct FieldCase {
    const wchar_t* name;
    CQvVukVariant value;
  };
  CQvVukVariant varies(2.5);
  varies.SetVaries();
  XG_Xform matrix;
  // Both cells lie off the diagonal, so a matrix written or read with rows and columns swapped
  // would not compare equal: the 4.0 would land in [3][0].
  matrix.m_xform[0][3] = 4.0;
  matrix.m_xform[2][1] = -0.125;
  // Has a zero in front and bytes above 0x7F, which would show up a reader that treats the buffer
  // as text.
  const unsigned char bytes[] = {0, 1, 0xFE, 0xFF};
  // One field for each kind of value. 0.1f and 1.0 / 3.0 have no exact short decimal form, so
  // rounding on the way through the file would show. The last character of the string lies outside
  // the basic plane and takes two units where wchar_t has 16 bits. The empty buffer has a valid
  // pointer and a size of zero.
  const std::vector<FieldCase> fields = {
      {L"null", CQvVukVariant()},
      {L"bool", CQvVukVariant(true)},
      {L"integer", CQvVukVariant(-7)},
      {L"float", CQvVukVariant(0.1f)},
      {L"double", CQvVukVariant(1.0 / 3.0)},
      {L"colour", CQvVukVariant(CQvVukColor(0.2f, 0.4f, 0.6f, 0.8f))},
      {L"2d", CQvVukVariant(XG_2dVector(1.5, -2.5))},
      {L"3d", CQvVukVariant(XG_3dVector(1, 2, 3))},
      {L"string", CQvVukVariant(L"Grün \U0001F600")},
      {L"uuid", CQvVukVariant(vuktest::kDataId)},
      {L"matrix", CQvVukVariant(matrix)},
      {L"time", CQvVukVariant::FromTime(1700000000)},
      {L"buffer", CQvVukVariant(bytes, sizeof bytes)},
      {L"empty buffer", CQvVukVariant(bytes, 0)},
      {L"4d", CQvVukVariant(XG_4dPoint(1, 2, 3, 0.5))},
      {L"varies", varies},
  };

  // Held by a unique_ptr until the list takes it over, so an assertion that ends the test early
  // does not leak it.
  std::unique_ptr<CQvVukContent> red(
      QvVukContentFactories().NewContentFromType(uuidBasicMaterialType));
  red->SetInstanceName(L"red");
  for (const FieldCase& field : fields) ASSERT_TRUE(red->SetField(field.name, field.value));
  ASSERT_TRUE(red->AttachCustomUserData(new TestUserData(L"<marlo_data/>")));
  auto wood = std::make_unique<CQvVukContent>(vuktest::kTextureType, L"texture");
  wood->SetInstanceName(L"wood");
  ASSERT_TRUE(wood->AttachCustomUserData(new TestUserData(L"child data")));
  ASSERT_TRUE(red->AddChild(wood.release()));
  auto sky = std::make_unique<CQvVukContent>(vuktest::kDataId, L"environment");
  sky->SetInstanceName(L"sky");
  // The ids are taken before release() hands the contents over; they are the only way to find the
  // contents after the file is opened again.
  const GUID red_id = red->InstanceId();
  const GUID sky_id = sky->InstanceId();
  ASSERT_TRUE(List(host.Doc(), L"material").Add(red.release()));
  ASSERT_TRUE(List(host.Doc(), L"environment").Add(sky.release()));

  const std::wstring path = PathOf("contents.kmf");
  ASSERT_TRUE(Save(host.Doc(), path));
  COrvexDoc* doc = Reopen(path);
  ASSERT_NE(doc, nullptr);
  // One datum on the material and one on its child, both read from the file. Had the closed
  // document left its two behind, the count would be 4.
  EXPECT_EQ(TestUserData::live, 2);

  ASSERT_EQ(List(*doc, L"material").Count(), 1);
  ASSERT_EQ(List(*doc, L"environment").Count(), 1);
  // The texture is a child of the material, and children do not appear in the list of their own
  // kind.
  EXPECT_EQ(List(*doc, L"texture").Count(), 0);
  CQvVukContent* material = QvVukFindContentInstance(red_id);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->Document(), doc);
  EXPECT_EQ(material->InstanceName(), L"red");
  EXPECT_EQ(material->TypeId(), uuidBasicMaterialType);
  // An exact count also catches a field that was added, which the loop over the expected names
  // would miss.
  EXPECT_EQ(material->FieldCount(), static_cast<int>(fields.size()));
  for (const FieldCase& field : fields) {
    CQvVukVariant value;
    EXPECT_TRUE(material->GetField(field.name, value)) << field.name;
    EXPECT_EQ(value, field.value) << field.name;
  }
  auto* data = dynamic_cast<TestUserData*>(material->FindCustomUserData(vuktest::kDataId));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text, L"<marlo_data/>");
  ASSERT_EQ(material->ChildCount(), 1);
  const CQvVukContent* child = material->Child(0);
  EXPECT_EQ(child->Kind(), L"texture");
  EXPECT_EQ(child->TypeId(), vuktest::kTextureType);
  EXPECT_EQ(child->InstanceName(), L"wood");
  data = dynamic_cast<TestUserData*>(child->FindCustomUserData(vuktest::kDataId));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text, L"child data");
  const CQvVukContent* environment = QvVukFindContentInstance(sky_id);
  ASSERT_NE(environment, nullptr);
  EXPECT_EQ(environment->Kind(), L"environment");
  EXPECT_EQ(environment->InstanceName(), L"sky");
  // The kit read its own chunk, so nothing was left for the host to keep as unknown.
  EXPECT_TRUE(doc->UnknownPlugInChunks().empty());
}

TEST_F(ContentStorageTest, UserDataOfAnUnknownFactoryIsKeptByteForByte) {
  std::unique_ptr<CQvVukContent> red(
      QvVukContentFactories().NewContentFromType(uuidBasicMaterialType));
  red->SetInstanceName(L"red");
  ASSERT_TRUE(red->AttachCustomUserData(new TestUserData(L"animation")));
  const GUID id = red->InstanceId();
  ASSERT_TRUE(List(host.Doc(), L"material").Add(red.release()));
  const std::wstring first = PathOf("first.kmf");
  const std::wstring second = PathOf("second.kmf");
  ASSERT_TRUE(Save(host.Doc(), first));

  // The plug-in goes away: its data stays, as stored bytes.
  plugin->Uninitialize();
  // The content is still in the document, but its datum no longer exists as an object. The lookup
  // below finds nothing for the same reason.
  EXPECT_EQ(TestUserData::live, 0);
  EXPECT_EQ(QvVukFindContentInstance(id)->FindCustomUserData(vuktest::kDataId), nullptr);

  // Opened while no factory knows the data, so the stored bytes have to be carried along without
  // being understood.
  COrvexDoc* doc = Reopen(first);
  ASSERT_NE(doc, nullptr);
  CQvVukContent* content = QvVukFindContentInstance(id);
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->FindCustomUserData(vuktest::kDataId), nullptr);
  // A copy keeps the stored bytes too.
  std::unique_ptr<CQvVukContent> copy(content->MakeCopy());
  ASSERT_TRUE(Save(*doc, second));
  // The whole files are compared, not just the user data. What a save writes must therefore depend
  // on the document alone; a time stamp, for example, would break this.
  EXPECT_EQ(ReadAll(second), ReadAll(first));

  // Back again, the plug-in finds its data on the open contents and the copy.
  ASSERT_TRUE(plugin->Initialize());
  // The copy is in no document's list, yet its bytes must become an object again just as those of
  // the open content do.
  for (const CQvVukContent* carrier : std::vector<const CQvVukContent*>{content, copy.get()}) {
    auto* data = dynamic_cast<TestUserData*>(carrier->FindCustomUserData(vuktest::kDataId));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text, L"animation");
  }
}

// A material type whose factory gives each new content a child and user data of its own.
constexpr GUID kPresetType = {
    0x7C1D2E3F, 0x4A5B, 0x4C6D, {0x8E, 0x7F, 0x90, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5}};

// If reading a file went through NewContent, the child and the datum given here would turn up in
// addition to the stored ones. The test below relies on that to tell the two ways of reading
// apart.
class PresetMaterialFactory : public CQvVukContentFactory {
 public:
  GUID ContentTypeId() const override { return kPresetType; }
  const wchar_t* Kind() const override { return L"material"; }
  CQvVukContent* NewContent() const override {
    CQvVukContent* content = CQvVukContentFactory::NewContent();
    auto* child = new CQvVukContent(vuktest::kTextureType, L"texture");
    child->SetInstanceName(L"preset");
    content->AddChild(child);
    content->AttachCustomUserData(new TestUserData(L"preset"));
    return content;
  }
};

class PresetPlugIn : public vuktest::TestVukPlugIn {
 public:
  using TestVukPlugIn::TestVukPlugIn;
  void RegisterContent(CQvVukContentFactories& factories) override {
    // The base class registers its own types first; without this call they would be missing while
    // this plug-in stands in for the usual one.
    TestVukPlugIn::RegisterContent(factories);
    factories.Add(new PresetMaterialFactory());
  }
};

TEST_F(ContentStorageTest, AContentOfAFactoryTypeIsReadAsStoredWithoutTheFactoryPresets) {
  // Has to come before the assignment: make_unique builds the new plug-in while the old one still
  // exists, so the old one must have withdrawn its registrations by then.
  plugin->Uninitialize();
  plugin = std::make_unique<PresetPlugIn>(hostPlugIn);
  ASSERT_TRUE(plugin->Initialize());

  std::unique_ptr<CQvVukContent> made(QvVukContentFactories().NewContentFromType(kPresetType));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->ChildCount(), 1);
  // Takes the place of the datum from the factory, as both have the same id. After reading, the
  // text tells which of the two was kept.
  ASSERT_TRUE(made->AttachCustomUserData(new TestUserData(L"edited")));
  auto* added = new CQvVukContent(vuktest::kTextureType, L"texture");
  added->SetInstanceName(L"added");
  ASSERT_TRUE(made->AddChild(added));
  const GUID id = made->InstanceId();
  ASSERT_TRUE(List(host.Doc(), L"material").Add(made.release()));

  const std::wstring path = PathOf("preset.kmf");
  ASSERT_TRUE(Save(host.Doc(), path));
  ASSERT_NE(Reopen(path), nullptr);
  const CQvVukContent* read = QvVukFindContentInstance(id);
  ASSERT_NE(read, nullptr);
  // The preset child and the added one. Running the factory and then adding the two stored
  // children would give 3.
  ASSERT_EQ(read->ChildCount(), 2);
  EXPECT_EQ(read->Child(0)->InstanceName(), L"preset");
  EXPECT_EQ(read->Child(1)->InstanceName(), L"added");
  auto* data = dynamic_cast<TestUserData*>(read->FindCustomUserData(vuktest::kDataId));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->text, L"edited");
}

TEST_F(ContentStorageTest, AMergedFileAddsItsContentsWithIdsOfTheirOwn) {
  std::unique_ptr<CQvVukContent> red(
      QvVukContentFactories().NewContentFromType(uuidBasicMaterialType));
  red->SetInstanceName(L"red");
  const GUID id = red->InstanceId();
  ASSERT_TRUE(List(host.Doc(), L"material").Add(red.release()));
  const std::wstring path = PathOf("merge.kmf");
  ASSERT_TRUE(Save(host.Doc(), path));

  // Made after the first content was added and the file saved, so it hears only the import.
  vuktest::RecordingSink sink;
  COrvexFileReadOptions options;
  options.SetMode(COrvexFileReadOptions::import_mode, true);
  // The file is merged into the very document it was saved from, so the stored id is already in
  // use there and the new content needs another.
  ASSERT_TRUE(host.Doc().ImportFile(path.c_str(), options));
  CQvVukPersistentContentList& materials = List(host.Doc(), L"material");
  ASSERT_EQ(materials.Count(), 2);
  EXPECT_EQ(materials.Content(0)->InstanceId(), id);
  EXPECT_NE(materials.Content(1)->InstanceId(), id);
  EXPECT_EQ(materials.Content(1)->InstanceName(), L"red");
  // The content that was there before gets no notice, only the merged one.
  EXPECT_EQ(sink.events, std::vector<std::wstring>{L"added red"});
}

// Undo puts a document's contents back as they were, in place: the contents
// that stay are the very objects they were (plug-ins hold pointers to them),
// and a deleted content comes back as the same object. Redo goes forward
// again. The sinks hear of each step.
TEST_F(ContentStorageTest, UndoPutsContentsBackInPlace) {
  COrvexDoc& doc = host.Doc();
  CQvVukPersistentContentList& materials = List(doc, L"material");
  const auto make = [](const wchar_t* name) {
    auto* content = QvVukContentFactories().NewContentFromType(uuidBasicMaterialType);
    content->SetInstanceName(name);
    return content;
  };
  // The raw pointers are kept on purpose: after undo and redo they are compared with what the list
  // holds, to show that the same objects came back.
  CQvVukContent* red = make(L"red");
  red->SetField(L"gloss", CQvVukVariant(1.0));
  ASSERT_TRUE(red->AttachCustomUserData(new TestUserData(L"keys")));
  CQvVukContent* green = make(L"green");
  // Both are added before the record begins, so undoing the record must leave them in the list.
  ASSERT_TRUE(materials.Add(red));
  ASSERT_TRUE(materials.Add(green));
  const GUID green_id = green->InstanceId();
  CQvVukContent* blue = make(L"blue");
  auto* bumps = new CQvVukContent(vuktest::kTextureType, L"texture");
  bumps->SetInstanceName(L"bumps");

  vuktest::RecordingSink sink;
  const unsigned int record = doc.BeginUndoRecordEx(L"edit");
  ASSERT_NE(record, 0u);
  // A host object goes into the same record, to show that one Undo takes back the host's changes
  // and the contents' together.
  host.AddPoint(XG_3dPoint(1, 2, 3), L"point");
  red->SetInstanceName(L"crimson");
  ASSERT_TRUE(red->SetField(L"gloss", CQvVukVariant(2.0)));
  ASSERT_TRUE(red->SetField(L"new", CQvVukVariant(5)));
  ASSERT_TRUE(red->AttachCustomUserData(new TestUserData(L"other keys")));
  ASSERT_TRUE(red->AddChild(bumps));
  ASSERT_TRUE(materials.Add(blue));
  ASSERT_TRUE(materials.Delete(green_id));
  ASSERT_TRUE(doc.EndUndoRecord(record));
  // Attaching the second datum destroyed the first, leaving one object. Undo must therefore build
  // the first again from bytes, which is why data is compared by text and not by pointer.
  EXPECT_EQ(TestUserData::live, 1) << "the replaced datum is gone; the record keeps its bytes";

  // Puts the list into one line of text: name, fields, datum and number of children for each
  // content, in list order. One comparison then covers the values and also the positions. A
  // content without a datum has no data= part.
  const auto state = [&] {
    std::wstring text;
    for (int i = 0; i < materials.Count(); ++i) {
      const CQvVukContent* content = materials.Content(i);
      text += std::wstring(content->InstanceName().GetString()) + L"(";
      for (int f = 0; f < content->FieldCount(); ++f) {
        CQvVukVariant value;
        content->GetField(content->FieldName(f), value);
        // to_wstring writes a double with six decimals, so the integer 5 shows as 5.000000.
        text +=
            std::wstring(content->FieldName(f)) + L"=" + std::to_wstring(value.AsDouble()) + L" ";
      }
      const auto* data =
          dynamic_cast<const TestUserData*>(content->FindCustomUserData(vuktest::kDataId));
      if (data != nullptr) text += std::wstring(L"data=") + data->text.GetString() + L" ";
      text += L"children=" + std::to_wstring(content->ChildCount()) + L") ";
    }
    return text;
  };
  const std::wstring edited =
      L"crimson(gloss=2.000000 new=5.000000 data=other keys children=1) blue(children=0) ";
  const std::wstring original = L"red(gloss=1.000000 data=keys children=0) green(children=0) ";
  EXPECT_EQ(state(), edited);

  // The edits themselves were heard as well; the list is emptied so that the comparison sees only
  // what Undo reports.
  sink.events.clear();
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(state(), original);
  EXPECT_EQ(materials.Content(0), red);
  EXPECT_EQ(materials.Content(1), green) << "the same object as before";
  EXPECT_EQ(doc.ObjectCount(), 0) << "the host's changes went too";
  // The edits in reverse order. Both field changes are still reported under crimson, because the
  // rename was the first edit and is taken back last. Putting back the user data gives no notice.
  const std::vector<std::wstring> undone{L"added green",     L"deleting blue",   L"deleting bumps",
                                         L"changed crimson", L"changed crimson", L"renamed red"};
  EXPECT_EQ(sink.events, undone);

  sink.events.clear();
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(state(), edited);
  // Green stood at index 1 before it was deleted, so blue moves up into that place.
  EXPECT_EQ(materials.Content(1), blue);
  EXPECT_EQ(red->Child(0), bumps);
  // The order in which the edits were made. The rename comes first this time, so the field changes
  // are again reported under crimson.
  const std::vector<std::wstring> redone{L"renamed crimson", L"changed crimson", L"changed crimson",
                                         L"added bumps",     L"added blue",      L"deleting green"};
  EXPECT_EQ(sink.events, redone);

  // The contents a record keeps go when the document closes.
  ASSERT_TRUE(OrvexApp().CloseDocument(&doc));
  EXPECT_EQ(TestUserData::live, 0);
}

// The kit's chunk as the host keeps it when the kit cannot read it: the kit's
// id, a version text, and the host's data chunk holding a newer format.
COrvexUnknownPlugInChunk NewerKitChunk(const GUID& kitId, int chunkMajor, int formatVersion) {
  constexpr unsigned int kHostPlugInDataChunk = 0x4F4D0022u;  // the model file's
  XG_BinaryMemoryArchive body;
  // The order of these writes is the layout of the chunk. The chain stops at the first write that
  // fails.
  EXPECT_TRUE(body.WriteUuid(kitId) && body.WriteString(L"9.0") &&
              body.BeginWriteChunk(kHostPlugInDataChunk, 1, 0) && body.WriteInt(formatVersion) &&
              body.WriteString(L"materials of a newer kit") && body.EndWriteChunk());
  COrvexUnknownPlugInChunk chunk;
  chunk.plugin_id = kitId;
  chunk.major_version = chunkMajor;
  chunk.minor_version = 3;
  // The kit's id is in the bytes as well as in plugin_id, so both have to come from the same
  // kitId.
  chunk.bytes.assign(body.Buffer(), body.Buffer() + body.Size());
  return chunk;
}

// Finds the bytes at any depth, so it holds whether the host wrote the chunk itself or the kit
// nested it in its own data. The cast is needed where char is signed: a stored 0xFF would read as
// -1 there and never equal 255.
bool Holds(const std::vector<char>& file, const std::vector<unsigned char>& bytes) {
  return std::search(file.begin(), file.end(), bytes.begin(), bytes.end(),
                     [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; }) !=
         file.end();
}

// What a newer kit stored stays in the file whatever this kit adds or removes:
// with contents of its own, the kit writes the newer chunk inside its data.
TEST_F(ContentStorageTest, ANewerKitsDataSurvivesSavesThatAddContents) {
  COrvexPlugIn* kit = KitPlugIn();
  ASSERT_NE(kit, nullptr);
  struct Case {
    const char* what;
    int chunkMajor;
    int formatVersion;
  };
  // Each case raises just one of the two numbers, chunk version or format version, so each must be
  // enough by itself to make the kit leave the data alone.
  for (const Case& c : {Case{"newer data format", 1, 2}, Case{"newer chunk layout", 2, 1}}) {
    SCOPED_TRACE(c.what);
    const COrvexUnknownPlugInChunk newer =
        NewerKitChunk(kit->PlugInID(), c.chunkMajor, c.formatVersion);
    // Fetched anew in each pass, as the documents of the pass before have been closed and a new
    // one opened at its end.
    COrvexDoc* doc = OrvexApp().ActiveDoc();
    ASSERT_NE(doc, nullptr);
    // Placed among the host's unknown chunks, so that the host writes it to the file as if a newer
    // kit had been there.
    doc->UnknownPlugInChunks().push_back(newer);
    const std::wstring first = PathOf("first.kmf");
    ASSERT_TRUE(Save(*doc, first));
    doc = Reopen(first);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->UnknownPlugInChunks().size(), 1u) << "the kit cannot read it; the host keeps it";
    EXPECT_EQ(doc->UnknownPlugInChunks()[0].bytes, newer.bytes);

    std::unique_ptr<CQvVukContent> red(
        QvVukContentFactories().NewContentFromType(uuidBasicMaterialType));
    red->SetInstanceName(L"red");
    const GUID red_id = red->InstanceId();
    ASSERT_TRUE(List(*doc, L"material").Add(red.release()));
    const std::wstring second = PathOf("second.kmf");
    ASSERT_TRUE(Save(*doc, second));
    EXPECT_TRUE(Holds(ReadAll(second), newer.bytes)) << "saved with a content added";

    doc = Reopen(second);
    ASSERT_NE(doc, nullptr);
    // The kit can read its own data around the nested chunk, so the content is back while the
    // newer data is still carried along.
    EXPECT_EQ(List(*doc, L"material").Count(), 1);
    const std::wstring third = PathOf("third.kmf");
    ASSERT_TRUE(Save(*doc, third));
    EXPECT_TRUE(Holds(ReadAll(third), newer.bytes)) << "saved again after opening";

    ASSERT_TRUE(List(*doc, L"material").Delete(red_id));
    const std::wstring fourth = PathOf("fourth.kmf");
    ASSERT_TRUE(Save(*doc, fourth));
    // The list is empty again, but the save must not drop the kit's data on that account.
    EXPECT_TRUE(Holds(ReadAll(fourth), newer.bytes)) << "saved with no content left";
    doc = Reopen(fourth);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(List(*doc, L"material").Count(), 0);
    ASSERT_TRUE(Save(*doc, first));
    EXPECT_TRUE(Holds(ReadAll(first), newer.bytes)) << "and after opening that";

    // A merge takes the contents it can read, not another file's kept data.
    ASSERT_TRUE(OrvexApp().CloseDocument(doc));
    doc = OrvexApp().NewDocument();
    ASSERT_NE(doc, nullptr);
    COrvexFileReadOptions options;
    options.SetMode(COrvexFileReadOptions::import_mode, true);
    ASSERT_TRUE(doc->ImportFile(third.c_str(), options));
    EXPECT_EQ(List(*doc, L"material").Count(), 1);
    const std::wstring merged = PathOf("merged.kmf");
    ASSERT_TRUE(Save(*doc, merged));
    EXPECT_FALSE(Holds(ReadAll(merged), newer.bytes));
    ASSERT_TRUE(OrvexApp().CloseDocument(doc));
    // The next pass begins with the active document, so one must be open when this pass ends.
    ASSERT_NE(OrvexApp().NewDocument(), nullptr);
  }
}

// Cut anywhere, the kit's data is refused as a whole and adds nothing.
TEST_F(ContentStorageTest, ShortenedDataIsRefusedAndAddsNothing) {
  std::unique_ptr<CQvVukContent> red(
      QvVukContentFactories().NewContentFromType(uuidBasicMaterialType));
  // Text, a byte buffer, user data and a child give the written data several kinds of parts, so
  // the cuts below fall inside each of them.
  red->SetField(L"name", CQvVukVariant(L"red"));
  const unsigned char bytes[] = {1, 2, 3};
  red->SetField(L"bytes", CQvVukVariant(bytes, sizeof bytes));
  ASSERT_TRUE(red->AttachCustomUserData(new TestUserData(L"keys")));
  ASSERT_TRUE(red->AddChild(new CQvVukContent(vuktest::kTextureType, L"texture")));
  ASSERT_TRUE(List(host.Doc(), L"material").Add(red.release()));

  COrvexPlugIn* kit = KitPlugIn();
  ASSERT_NE(kit, nullptr);
  XG_BinaryMemoryArchive written;
  // Calls the plug-in directly and not through a file, so the cuts hit only the kit's data and
  // never the host's file format.
  ASSERT_TRUE(kit->WriteDocumentData(host.Doc(), written, COrvexFileWriteOptions()));
  COrvexDoc* doc = OrvexApp().NewDocument();
  ASSERT_NE(doc, nullptr);
  // Tries the prefixes from no bytes at all up to one byte short of the whole. Refusal must not
  // depend on where the cut falls.
  for (std::size_t size = 0; size < written.Size(); ++size) {
    XG_BinaryMemoryArchive cut(written.Buffer(), size);
    EXPECT_FALSE(kit->ReadDocumentData(*doc, cut, COrvexFileReadOptions())) << size;
  }
  // The same document took the failed reads one after another, so anything a read left behind
  // before failing would be counted here.
  EXPECT_EQ(List(*doc, L"material").Count(), 0);
  // The same bytes uncut are accepted, which shows that the refusals came from the missing end and
  // not from the data.
  XG_BinaryMemoryArchive whole(written.Buffer(), written.Size());
  EXPECT_TRUE(kit->ReadDocumentData(*doc, whole, COrvexFileReadOptions()));
  EXPECT_EQ(List(*doc, L"material").Count(), 1);
}

}  // namespace
