/*
 * Exercises the kit's content objects against a live host document: how they are made, listed,
 * nested, copied, given user data, selected and freed. A content starts out free and owned by the
 * caller; a list or a parent takes it over when it accepts it, which is why the tests pass raw
 * pointers and give up their unique_ptr around the call. The fixture sets up host, owning plug-in
 * and kit plug-in before each body, and its destructor shuts the application down and checks that
 * no user data is left. Sinks listen from construction to destruction, so where a test creates one
 * decides which events it records.
 */
#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <CQvVukContent.h>
#include <CQvVukContentFactories.h>
#include <CQvVukPersistentContentList.h>
#include <CQvVukSdkContentSelector.h>
#include <OrvexHostFixture.h>
#include <gtest/gtest.h>

#include <memory>

#include "VukTestPlugIn.h"

namespace {

using vuktest::RecordingSink;
using vuktest::TestUserData;

// Differs from vuktest::kDataId, so one content can carry two data side by side.
constexpr GUID kOtherDataId = {
    0x3D4E5F60, 0x1A2B, 0x4C3D, {0x8E, 0x9F, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};

// Changes nothing but the id, so attaching it must add to what is there instead of replacing the
// datum under vuktest::kDataId.
class OtherUserData : public TestUserData {
 public:
  GUID DataId() const override { return kOtherDataId; }
};

class ContentTest : public ::testing::Test {
 protected:
  // EXPECT and not ASSERT, because the fatal gtest assertions return from the function and cannot
  // be used in a constructor.
  ContentTest() : plugin(hostPlugIn) { EXPECT_TRUE(plugin.Initialize()); }
  // This body runs before the members are destroyed. Without the explicit shutdown the count would
  // be read while the fixture's document could still hold contents with data attached.
  ~ContentTest() override {
    // Every datum is gone once the documents are.
    OrvexApp().Shutdown();
    EXPECT_EQ(TestUserData::live, 0);
  }

  COrvexDoc& Doc() const { return host.Doc(); }
  // Dereferenced unchecked: the lookup returns null for a kind without a list, as the test with
  // "sound" shows, but "material" has one.
  CQvVukPersistentContentList& Materials() const {
    return *QvVukPersistentContentList(Doc(), L"material");
  }
  // Returns a free content made by the registered factory; it is in no document until a list or a
  // parent accepts it.
  static std::unique_ptr<CQvVukContent> Material(const wchar_t* name) {
    std::unique_ptr<CQvVukContent> content(
        QvVukContentFactories().NewContentFromType(uuidBasicMaterialType));
    content->SetInstanceName(name);
    return content;
  }
  // Built directly and not through a factory, with the test's own type id and the kind "texture",
  // so the materials list has something to refuse.
  static std::unique_ptr<CQvVukContent> Texture(const wchar_t* name) {
    auto content = std::make_unique<CQvVukContent>(vuktest::kTextureType, L"texture");
    content->SetInstanceName(name);
    return content;
  }
  // Adds to the document's materials; the list owns it.
  CQvVukContent* AddMaterial(const wchar_t* name) const {
    std::unique_ptr<CQvVukContent> content = Material(name);
    // The list gets the raw pointer and becomes its owner. The release that follows stops the
    // unique_ptr from freeing it a second time, and callers get a borrowed pointer that ends with
    // the list's entry.
    EXPECT_TRUE(Materials().Add(content.get()));
    return content.release();
  }

  // The order of these members matters. The plug-in is constructed from hostPlugIn and so must
  // come after it, and the host comes first so that it is destroyed last.
  orvex::testing::OrvexHostFixture host;
  vuktest::TestHostPlugIn hostPlugIn;
  vuktest::TestVukPlugIn plugin;
};

TEST_F(ContentTest, FactoriesMakeTheBasicMaterialAndRefuseWhatDoesNotFit) {
  std::unique_ptr<CQvVukContent> material(
      QvVukContentFactories().NewContentFromType(uuidBasicMaterialType));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->Kind(), L"material");
  EXPECT_EQ(material->TypeId(), uuidBasicMaterialType);
  EXPECT_EQ(material->Document(), nullptr);
  // A plug-in's id is no content type that a factory knows, so the result is null and there is
  // nothing to free.
  EXPECT_EQ(QvVukContentFactories().NewContentFromType(vuktest::kPlugInId), nullptr);

  // Lets each attempt below choose its type id and kind, so that just one of them is wrong at a
  // time.
  struct Factory : CQvVukContentFactory {
    Factory(const GUID& type, const wchar_t* kind) : type(type), kind(kind) {}
    GUID ContentTypeId() const override { return type; }
    const wchar_t* Kind() const override { return kind; }
    GUID type;
    const wchar_t* kind;
  };
  // Taken as a baseline instead of a fixed number, so the test does not depend on how many
  // factories are registered already.
  const int count = QvVukContentFactories().Count();
  // Each is freed by the list that refuses it.
  EXPECT_FALSE(QvVukContentFactories().Add(nullptr));
  // Three grounds for refusal in turn: a nil type id, a kind that does not exist, and a type id
  // that already has a factory although its kind is right.
  EXPECT_FALSE(QvVukContentFactories().Add(new Factory(GUID(), L"material")));
  EXPECT_FALSE(QvVukContentFactories().Add(new Factory(vuktest::kDataId, L"sound")));
  EXPECT_FALSE(QvVukContentFactories().Add(new Factory(uuidBasicMaterialType, L"material")));
  EXPECT_EQ(QvVukContentFactories().Count(), count);
}

TEST_F(ContentTest, ListsTakeFreeContentsOfTheirKindOnly) {
  EXPECT_EQ(QvVukPersistentContentList(Doc(), L"sound"), nullptr);
  std::unique_ptr<CQvVukContent> texture = Texture(L"wood");
  // A refusal leaves ownership with the caller, so the same texture can be used again as a child
  // below.
  EXPECT_FALSE(Materials().Add(texture.get()));
  EXPECT_FALSE(Materials().Add(nullptr));

  CQvVukContent* red = AddMaterial(L"red");
  EXPECT_EQ(red->Document(), &Doc());
  // Already in a document, so it is no longer free; a second entry would give it two owners.
  EXPECT_FALSE(Materials().Add(red));
  // A child of a document's content belongs to the document too.
  ASSERT_TRUE(red->AddChild(texture.get()));
  // The parent owns the texture from here on, so the unique_ptr has to let go and only the raw
  // pointer remains for the checks.
  CQvVukContent* wood = texture.release();
  EXPECT_EQ(wood->Document(), &Doc());
  // The lookup by instance id reaches children too, not just the contents that stand in a list
  // themselves.
  EXPECT_EQ(QvVukFindContentInstance(wood->InstanceId()), wood);
  // It has a parent already, even though that is the same one.
  EXPECT_FALSE(red->AddChild(wood));
  // No content becomes a child of its own descendant.
  EXPECT_FALSE(wood->AddChild(red));

  // Copied out first, because Delete frees the content and red and wood dangle afterwards. The
  // second Delete needs the id to show that an unknown one is refused.
  const GUID id = red->InstanceId();
  ASSERT_TRUE(Materials().Delete(id));
  EXPECT_EQ(Materials().Count(), 0);
  EXPECT_FALSE(Materials().Delete(id));
}

TEST_F(ContentTest, AttachedUserDataIsFoundReplacedAndDetachedWithItsOwnership) {
  CQvVukContent* content = AddMaterial(L"red");
  auto* first = new TestUserData(L"first");
  // On success the content owns the datum, so the test keeps only a raw pointer for comparing.
  ASSERT_TRUE(content->AttachCustomUserData(first));
  EXPECT_EQ(content->FindCustomUserData(vuktest::kDataId), first);
  EXPECT_EQ(content->FindCustomUserData(kOtherDataId), nullptr);

  // Refused data stays the caller's.
  struct NilId : TestUserData {
    GUID DataId() const override { return GUID(); }
  } nil;
  // The object with the nil id lives on the stack, which works only because a refused datum is not
  // taken over; an owner would try to delete it.
  EXPECT_FALSE(content->AttachCustomUserData(nullptr));
  EXPECT_FALSE(content->AttachCustomUserData(&nil));
  EXPECT_FALSE(content->AttachCustomUserData(first));
  std::unique_ptr<CQvVukContent> other = Material(L"other");
  // The datum belongs to another content already, and accepting it here would lead to it being
  // freed twice.
  EXPECT_FALSE(other->AttachCustomUserData(first));

  // A second datum of the id takes the place of the first, which is freed.
  auto* second = new TestUserData(L"second");
  // Read after the second datum exists, so both are counted. A drop by exactly one then means that
  // the first was freed and the second kept.
  const int before = TestUserData::live;
  ASSERT_TRUE(content->AttachCustomUserData(second));
  EXPECT_EQ(TestUserData::live, before - 1);
  EXPECT_EQ(content->FindCustomUserData(vuktest::kDataId), second);
  ASSERT_TRUE(content->AttachCustomUserData(new OtherUserData()));

  // Detaching hands ownership back, so the result goes straight into a unique_ptr. Afterwards both
  // finding and detaching that id yield null, while the datum under the other id stays.
  std::unique_ptr<CQvVukContent::ICustomUserData> detached(
      content->DetachCustomUserData(vuktest::kDataId));
  EXPECT_EQ(detached.get(), second);
  EXPECT_EQ(content->FindCustomUserData(vuktest::kDataId), nullptr);
  EXPECT_EQ(content->DetachCustomUserData(vuktest::kDataId), nullptr);
  EXPECT_NE(content->FindCustomUserData(kOtherDataId), nullptr);
  // What stays attached goes with the content.
  ASSERT_TRUE(Materials().Delete(content->InstanceId()));
}

TEST_F(ContentTest, ACopyIsFreeWithNewIdsAndItsOwnData) {
  CQvVukContent* content = AddMaterial(L"red");
  content->SetField(L"diffuse", CQvVukVariant(CQvVukColor(1.0f, 0.0f, 0.0f)));
  ASSERT_TRUE(content->AttachCustomUserData(new TestUserData(L"keys")));
  std::unique_ptr<CQvVukContent> texture = Texture(L"wood");
  ASSERT_TRUE(content->AddChild(texture.release()));

  // The caller owns the copy, which dies at the end of the body, before the fixture counts the
  // remaining data.
  std::unique_ptr<CQvVukContent> copy(content->MakeCopy());
  EXPECT_EQ(copy->Document(), nullptr);
  EXPECT_NE(copy->InstanceId(), content->InstanceId());
  EXPECT_EQ(copy->TypeId(), content->TypeId());
  EXPECT_EQ(copy->InstanceName(), L"red");
  CQvVukVariant diffuse;
  ASSERT_TRUE(copy->GetField(L"diffuse", diffuse));
  EXPECT_EQ(diffuse.AsVukColor(), CQvVukColor(1.0f, 0.0f, 0.0f));
  // The copy must hold a datum of its own with the same text. Sharing the pointer would leave two
  // contents owning one object.
  auto* data = dynamic_cast<TestUserData*>(copy->FindCustomUserData(vuktest::kDataId));
  ASSERT_NE(data, nullptr);
  EXPECT_NE(data, content->FindCustomUserData(vuktest::kDataId));
  EXPECT_EQ(data->text, L"keys");
  ASSERT_EQ(copy->ChildCount(), 1);
  EXPECT_EQ(copy->Child(0)->InstanceName(), L"wood");
  EXPECT_EQ(copy->Child(0)->Parent(), copy.get());
  EXPECT_NE(copy->Child(0)->InstanceId(), content->Child(0)->InstanceId());
  // The copy is nobody's content until it joins a list.
  EXPECT_EQ(QvVukFindContentInstance(copy->InstanceId()), nullptr);
}

TEST_F(ContentTest, SinksHearOfDocumentContentsOnly) {
  // No registration call is needed; constructing the sink is enough.
  RecordingSink sink;
  std::unique_ptr<CQvVukContent> free_content = Material(L"free");
  free_content->SetInstanceName(L"still free");
  free_content->SetField(L"gloss", CQvVukVariant(0.5));
  EXPECT_TRUE(sink.events.empty());

  std::unique_ptr<CQvVukContent> red = Material(L"red");
  // The child joins while the parent is still free, so this tells nobody. Adding the parent to the
  // list then reports both, parent first.
  ASSERT_TRUE(red->AddChild(Texture(L"wood").release()));
  // Kept as a plain pointer because the list takes ownership on the next line.
  CQvVukContent* content = red.get();
  ASSERT_TRUE(Materials().Add(red.release()));
  content->SetInstanceName(L"crimson");
  // Setting the name it already has is no change, so only one rename is expected below.
  content->SetInstanceName(L"crimson");
  // Gives the first "changed crimson". The same value again on the next line is silent, and the
  // explicit Changed call gives the second, although no field differs.
  content->SetField(L"gloss", CQvVukVariant(0.5), CQvVukContent::ccUI);
  content->SetField(L"gloss", CQvVukVariant(0.5));
  content->Changed(CQvVukContent::ccProgram);
  ASSERT_TRUE(Materials().Delete(content->InstanceId()));

  const std::vector<std::wstring> expected = {
      L"added red",       L"added wood",       L"renamed crimson", L"changed crimson",
      L"changed crimson", L"deleting crimson", L"deleting wood"};
  EXPECT_EQ(sink.events, expected);
  // Two contexts for seven events: the sink records a context for the changes, not for adding,
  // renaming or deleting.
  const std::vector<CQvVukContent::eChangeContext> contexts = {CQvVukContent::ccUI,
                                                               CQvVukContent::ccProgram};
  EXPECT_EQ(sink.contexts, contexts);
}

TEST_F(ContentTest, SelectorsKeepTheSelectionOfTheirEditorAndTellWhenItChanges) {
  RecordingSink sink;
  CQvVukContent* red = AddMaterial(L"red");
  CQvVukContent* blue = AddMaterial(L"blue");
  std::unique_ptr<CQvVukContent> texture = Texture(L"wood");
  CQvVukContent* wood = texture.get();
  ASSERT_TRUE(QvVukPersistentContentList(Doc(), L"texture")->Add(texture.release()));
  // Drops the three "added" events, so the expected list starts with the first selection.
  sink.events.clear();

  CQvVukSdkContentSelector materials(uuidMaterialEditor, Doc());
  CQvVukSdkContentSelector textures(uuidTexturePalette, Doc());
  // The order given is the order returned, here blue before red. The event recorded for these two
  // ids names just blue.
  ASSERT_TRUE(materials.SetSelection({blue->InstanceId(), red->InstanceId()}));
  EXPECT_EQ(materials.GetSelection(), (std::vector<GUID>{blue->InstanceId(), red->InstanceId()}));
  EXPECT_TRUE(textures.GetSelection().empty());
  // The same selection again is no change.
  ASSERT_TRUE(materials.SetSelection({blue->InstanceId(), red->InstanceId()}));
  // An id of another editor's kind, or of no content, changes nothing.
  EXPECT_FALSE(materials.SetSelection({wood->InstanceId()}));
  EXPECT_FALSE(materials.SetSelection({vuktest::kDataId}));
  // An unknown editor id makes even the empty selection fail, which a known editor accepts further
  // down.
  EXPECT_FALSE(CQvVukSdkContentSelector(vuktest::kDataId, Doc()).SetSelection({}));
  ASSERT_TRUE(textures.SetSelection({wood->InstanceId()}));
  // A deleted content leaves the selection.
  ASSERT_TRUE(Materials().Delete(blue->InstanceId()));
  // Blue left without a call to SetSelection, and the sink heard "deleting blue" but no selection
  // event for it.
  EXPECT_EQ(materials.GetSelection(), std::vector<GUID>{red->InstanceId()});
  ASSERT_TRUE(materials.SetSelection({}));

  const std::vector<std::wstring> expected = {L"selected blue", L"selected wood", L"deleting blue",
                                              L"selected -"};
  EXPECT_EQ(sink.events, expected);
  // One editor for each of the three selection events: blue, wood and the final empty one. The
  // deletion adds none.
  const std::vector<GUID> editors = {uuidMaterialEditor, uuidTexturePalette, uuidMaterialEditor};
  EXPECT_EQ(sink.editors, editors);
}

TEST_F(ContentTest, ASinkThatGoesAwayHearsNothingMore) {
  // Held by pointer so that it can be destroyed between the two additions; its destructor is what
  // ends the listening.
  auto sink = std::make_unique<RecordingSink>();
  RecordingSink stays;
  AddMaterial(L"red");
  sink.reset();
  AddMaterial(L"blue");
  EXPECT_EQ(stays.events, (std::vector<std::wstring>{L"added red", L"added blue"}));
}

TEST_F(ContentTest, ClosingADocumentFreesItsContents) {
  CQvVukContent* content = AddMaterial(L"red");
  ASSERT_TRUE(content->AttachCustomUserData(new TestUserData(L"keys")));
  // The content is freed by the close, so its id has to be copied beforehand.
  const GUID id = content->InstanceId();
  // Created after the material was added, so the list of events starts empty and anything in it
  // would come from closing.
  RecordingSink sink;
  ASSERT_TRUE(OrvexApp().CloseDocument(&Doc()));
  EXPECT_EQ(TestUserData::live, 0);
  EXPECT_EQ(QvVukFindContentInstance(id), nullptr);
  // Closing tells no sink: the document and everything in it simply go.
  EXPECT_TRUE(sink.events.empty());
}

}  // namespace
