// The entity export file: what a written file holds and how it is written,
// which files an entity takes, what it holds after a read, and that every
// refused file leaves the target as it was.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexObject.h>
#include <CQvVukContent.h>
#include <CQvVukContentFactories.h>
#include <CQvVukPersistentContentList.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <XG_3dPoint.h>
#include <XG_wString.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloAnimations.h"
#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "CZVK_XMLNode.h"
#include "CorePlugInsForTests.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IZVKQvWrapper.h"
#include "ZVKHelpers.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloEntityExportFile.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::IMarloKeyframe;
using Marlo2SDK::IMarloKeyframeParameter;
using marlo_testing::Uuid;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// Added to the live document by the tests that need two sets.
const GUID kSecondSet = Uuid(L"5E7C0D21-8A43-4F96-B1E2-3C4D5E6F7081");
// Never added to a document: it is a well-formed id for which an export file holds no data.
const GUID kUnknownSet = Uuid(L"0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9");

// Returns a reference to the core's own data, so assigning to it, as the fixture does, replaces
// the document's content in place.
CMarloDocumentUserData& Live() { return *CoreContext().DocumentDataLocation().Data(); }

// Marlo2SDK::Entity hands out a plain pointer that the caller must delete. Since deleting a handle
// also commits its changes, the pointer's scope decides when data reach the entity.
struct EntityDeleter {
  void operator()(CMarloEntity* entity) const { delete entity; }
};
using EntityPtr = std::unique_ptr<CMarloEntity, EntityDeleter>;

// Each call makes a new handle. One used as a temporary, as in Handle(id,
// kind)->ReadFromFile(file), is gone at the end of that statement, so the next line already sees
// the committed result.
EntityPtr Handle(const GUID& id, CMarloEntity::eEntityType kind) {
  return EntityPtr(Marlo2SDK::Entity(id, kind));
}

// Keys at the ticks, the first with a translation, through a handle that
// commits when it goes.
void Key(const GUID& id, CMarloEntity::eEntityType kind, const std::vector<int>& ticks) {
  EntityPtr handle = Handle(id, kind);
  ASSERT_NE(nullptr, handle);
  // Animating comes before keys are added. The fatal assertions here leave only this helper, so
  // the calling test goes on after a failure.
  handle->Animate();
  for (const int tick : ticks) {
    IMarloKeyframe* keyframe = handle->Keyframes()->AddKeyframe(tick);
    ASSERT_NE(nullptr, keyframe);
    // Only the first tick gets a value. For {0, 10, 20} the key at 0 holds 2.5, which the format
    // test later looks for as "double:2.5", and the keys at 10 and 20 stay without a parameter.
    if (tick != ticks.front()) continue;
    if (IMarloKeyframeParameter* parameter = keyframe->AddParameter(Ids::TranslationX))
      parameter->SetValue(CQvVukVariant(2.5));
  }
}

// Reads through a handle of its own, so it shows what was committed and not what another open
// handle still holds. The ticks are copied before the handle goes.
std::vector<int> Ticks(const GUID& id, CMarloEntity::eEntityType kind) {
  EntityPtr handle = Handle(id, kind);
  XG_SimpleArray<int> ticks;
  handle->Keyframes()->KeyframeTicks(GUID(), ticks, true);
  return std::vector<int>(ticks.Array(), ticks.Array() + ticks.Count());
}

// The entity's whole user data as text; empty without any.
std::wstring DataText(const GUID& id, CMarloEntity::eEntityType kind) {
  // The handle is kept in a variable because the node returned belongs to data reached through it
  // and is read on the following lines. Comparing this text before and after a call shows whether
  // anything at all in the entity's data changed.
  EntityPtr handle = Handle(id, kind);
  const CZVK_XMLNode* root = CMarloEntityExportFile(*handle).EntityXml();
  return root != nullptr ? root->WriteToString(false, false, true).AsWide() : std::wstring();
}

// Opened in binary mode so that line ends and the byte-order mark come through unchanged. A file
// that cannot be opened gives an empty string, not an error.
std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// UTF-16LE with its mark, as the file is written (the tests' texts are ASCII).
std::wstring Utf16Text(const std::string& bytes) {
  std::wstring text;
  // Starts at 2 to skip the mark, without checking it, and ignores an odd last byte. The bytes FF
  // FE 41 00 give "A". The casts to unsigned char keep bytes above 7F from being sign-extended
  // into the upper half.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                        (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  return text;
}

// The reverse of Utf16Text: "A" becomes 41 00 after the mark. Only the low 16 bits of a character
// are written, which is enough for the texts used here.
std::string Utf16Bytes(const std::wstring& text) {
  std::string bytes = "\xFF\xFE";
  for (const wchar_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  return bytes;
}

// Changes the first occurrence only. The assertion matters because a pattern that is not found
// would leave the file valid, and the case would then test an unedited file.
void Replace(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  const std::size_t at = text.find(from);
  ASSERT_NE(std::wstring::npos, at) << std::string(from.begin(), from.end());
  text.replace(at, from.size(), to);
}

class ExportFileTest : public ::testing::Test {
 protected:
  // The live data are replaced before and after each test, so a set added by one test is not there
  // for the next.
  void SetUp() override { Live() = CMarloDocumentUserData(); }
  void TearDown() override { Live() = CMarloDocumentUserData(); }

  // The boxes are unit cubes along the x axis. A failure gives the nil id, which the calling test
  // then meets as an entity that is not there.
  GUID Box(double x) const {
    const COrvexObject* box = host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 1, 1, 1));
    EXPECT_NE(nullptr, box);
    return box != nullptr ? box->ModelObjectId() : GUID();
  }
  // A layer is known by its table entry's Id, while boxes and lights go by their ModelObjectId.
  // The entity handle needs the right one of these for its kind.
  GUID Layer(const wchar_t* name) const {
    return host.Doc().LayerTable()[host.AddLayer(name)].Id();
  }
  GUID Light(double x) const {
    return host.Doc().LightTable()[host.AddLight(XG_3dPoint(x, 0, 0))].ModelObjectId();
  }
  // A thing of the kind; each call makes a new one.
  GUID Make(CMarloEntity::eEntityType kind) {
    // The counter is raised first, so the first thing gets number 1. It keeps the layer names
    // distinct and sets the boxes and lights apart.
    ++m_made;
    switch (kind) {
      case CMarloEntity::Layer:
        return Layer((L"Layer " + std::to_wstring(m_made)).c_str());
      case CMarloEntity::Light:
        return Light(m_made);
      default:
        return Box(m_made);
    }
  }
  // The same file as PathOf gives, in the string type that WriteToFile and ReadFromFile take;
  // PathOf serves the checks through the standard library.
  XG_wString File(const std::string& name) const { return XG_wString(temp.Wide(name).c_str()); }
  std::filesystem::path PathOf(const std::string& name) const { return temp.Path() / name; }

  orvex::testing::OrvexHostFixture host;
  orvex::testing::ScopedTempFolder temp{"export"};
  int m_made = 0;
};

TEST_F(ExportFileTest, AnEntityTakesTheActiveSetOfAnotherOfItsKind) {
  const CMarloEntity::eEntityType kinds[] = {CMarloEntity::Object, CMarloEntity::Light,
                                             CMarloEntity::Layer};
  for (const CMarloEntity::eEntityType kind : kinds) {
    SCOPED_TRACE(kind);
    const GUID source = Make(kind);
    const GUID target = Make(kind);
    Key(source, kind, {0, 10, 20});
    // The target has a key at a tick the source lacks. After the read it must be gone, which tells
    // replacing the set from merging into it: {0, 10, 20}, not {0, 5, 10, 20}.
    Key(target, kind, {5});
    const XG_wString file = File("kind" + std::to_string(kind) + ".xml");
    ASSERT_TRUE(Handle(source, kind)->WriteToFile(file));

    // Another kind refuses the file and keeps its data.
    const CMarloEntity::eEntityType other =
        kind == CMarloEntity::Layer ? CMarloEntity::Object : CMarloEntity::Layer;
    const GUID stranger = Make(other);
    // The stranger is a layer for objects and lights, and an object for layers. It has data of its
    // own, so a refusal that still cleared or changed them would show in the text.
    Key(stranger, other, {7});
    const std::wstring strangerData = DataText(stranger, other);
    EXPECT_FALSE(Handle(stranger, other)->ReadFromFile(file));
    EXPECT_EQ(strangerData, DataText(stranger, other));

    ASSERT_TRUE(Handle(target, kind)->ReadFromFile(file));
    EXPECT_EQ((std::vector<int>{0, 10, 20}), Ticks(target, kind));
    // One set only, the document's active one.
    EntityPtr handle = Handle(target, kind);
    const CZVK_XMLNode* root = CMarloEntityExportFile(*handle).EntityXml();
    ASSERT_NE(nullptr, root);
    // NodeAtPath cannot be called on a const node, hence the cast; the test only reads through it.
    const CZVK_XMLNode* animations =
        const_cast<CZVK_XMLNode*>(root)->NodeAtPath(L"marlo_data/animations", false);
    ASSERT_NE(nullptr, animations);
    ASSERT_EQ(1, animations->ChildCount());
    EXPECT_EQ(Live().CurrentAnimationId(),
              animations->GetFirstChild()->GetNamedProperty(L"animation_id")->GetValue().AsUuid());
    // The export element describes the file, not the entity, so it must not end up in the data the
    // target keeps.
    EXPECT_EQ(nullptr, root->GetFirstChild()->GetNamedChild(L"marlo_export"));
    // The source is as it was.
    EXPECT_EQ((std::vector<int>{0, 10, 20}), Ticks(source, kind));
  }
}

TEST_F(ExportFileTest, TheFileIsUtf16WithTypedValuesAndTheDocumentsSets) {
  // With a second set in the document, though the box has no data in it, the test can tell whether
  // the file lists the document's sets or just those the entity uses.
  ASSERT_TRUE(Live().AddAnimation(kSecondSet, L"Walk"));
  const GUID box = Box(0);
  Key(box, CMarloEntity::Object, {0, 10});
  const std::wstring before = DataText(box, CMarloEntity::Object);
  ASSERT_TRUE(Handle(box, CMarloEntity::Object)->WriteToFile(File("box.xml")));

  const std::string bytes = Bytes(PathOf("box.xml"));
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ("\xFF\xFE", bytes.substr(0, 2));
  const std::wstring text = Utf16Text(bytes);
  const std::wstring active = ZVKUuidToString(Live().CurrentAnimationId()).AsWide();
  const std::wstring second = ZVKUuidToString(kSecondSet).AsWide();
  const std::wstring expected[] = {
      L"<marlo_data>",
      L"value=\"double:2.5\"",
      L"<entity_type>string:Object</entity_type>",
      L"<current_animation>uuid:" + active + L"</current_animation>",
      L"<animation animation_id=\"uuid:" + active + L"\" animation_name=\"string:",
      L"<animation animation_id=\"uuid:" + second + L"\" animation_name=\"string:Walk\"",
  };
  // Each search starts where the last piece was found, so a piece that stands earlier in the file
  // counts as missing. The entity's data with its value come first, then the type, the current set
  // and the list of sets.
  std::size_t at = 0;
  for (const std::wstring& piece : expected) {
    SCOPED_TRACE(std::string(piece.begin(), piece.end()));
    // In this order.
    const std::size_t found = text.find(piece, at);
    ASSERT_NE(std::wstring::npos, found) << std::string(text.begin(), text.end());
    at = found;
  }
  // The export element closes the top element.
  EXPECT_NE(std::wstring::npos, text.find(L"</marlo_export>\r\n\t</marlo_data>"));
  // The entity's own data do not carry it.
  EXPECT_EQ(before, DataText(box, CMarloEntity::Object));
}

TEST_F(ExportFileTest, WritingReplacesTheFileWholeOrNotAtAll) {
  // Nothing to write: no file.
  const GUID plain = Box(0);
  // A box that was never animated has no data, so the write must report failure and must not leave
  // an empty file behind.
  EXPECT_FALSE(Handle(plain, CMarloEntity::Object)->WriteToFile(File("plain.xml")));
  EXPECT_FALSE(std::filesystem::exists(PathOf("plain.xml")));

  const GUID box = Box(2);
  Key(box, CMarloEntity::Object, {0, 10});
  // An existing, longer file is replaced whole.
  std::ofstream(PathOf("box.xml")) << std::string(100000, 'x');
  ASSERT_TRUE(Handle(box, CMarloEntity::Object)->WriteToFile(File("box.xml")));
  const std::string written = Bytes(PathOf("box.xml"));
  // Looks for a run of eleven x characters, since a single x also occurs in the XML itself. Any
  // rest of the old 100000 characters would contain such a run.
  EXPECT_EQ(std::string::npos, written.find('x' + std::string(10, 'x')));
  EXPECT_EQ("\xFF\xFE", written.substr(0, 2));

  // A file that cannot be replaced keeps its content.
  std::ofstream(PathOf("locked.xml")) << "kept";
  // Read-only for everyone, so the write has to fail. The old content must survive, which rules
  // out emptying the file before the new text is ready.
  ASSERT_EQ(0, ::chmod(PathOf("locked.xml").c_str(), 0444));
  EXPECT_FALSE(Handle(box, CMarloEntity::Object)->WriteToFile(File("locked.xml")));
  EXPECT_EQ("kept", Bytes(PathOf("locked.xml")));
  // Nor is a file written into a folder that does not exist.
  EXPECT_FALSE(Handle(box, CMarloEntity::Object)->WriteToFile(File("missing/box.xml")));
  // The missing folder must not be created on the way either.
  EXPECT_FALSE(std::filesystem::exists(PathOf("missing")));

  // No temporary file stays behind.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
    names.push_back(entry.path().filename().string());
  // The order of a directory listing is not specified, so the names are sorted first. Any extra
  // name, such as a temporary file's or plain.xml, would break the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"box.xml", "locked.xml"}), names);
}

TEST_F(ExportFileTest, ARefusedFileLeavesTheTargetAsItWas) {
  const GUID source = Box(0);
  Key(source, CMarloEntity::Object, {0, 10, 20});
  ASSERT_TRUE(Handle(source, CMarloEntity::Object)->WriteToFile(File("good.xml")));
  // Each edited case starts from a copy of this good text and changes one thing, so a refusal can
  // be traced to that change.
  const std::wstring good = Utf16Text(Bytes(PathOf("good.xml")));
  const std::wstring active = ZVKUuidToString(Live().CurrentAnimationId()).AsWide();
  const std::wstring currentTag = L"<current_animation>uuid:" + active + L"</current_animation>";

  // The contents are made by functions that run in the loop below. They refer to locals of this
  // test, which are still alive at that point.
  const struct {
    const char* what;
    std::function<std::string()> file;
    bool taken;
  } cases[] = {
      {"the type in other letter case",
       [&] {
         std::wstring text = good;
         // The one case that must be taken: the type name is compared without regard to letter
         // case.
         Replace(text, L"string:Object", L"string:object");
         return Utf16Bytes(text);
       },
       true},
      {"a current set without data",
       [&] {
         std::wstring text = good;
         // The id is well formed, but the file has no animation under it, so there would be
         // nothing to give to the target.
         Replace(text, currentTag,
                 L"<current_animation>uuid:" + std::wstring(ZVKUuidToString(kUnknownSet).AsWide()) +
                     L"</current_animation>");
         return Utf16Bytes(text);
       },
       false},
      {"no current set",
       [&] {
         std::wstring text = good;
         Replace(text, currentTag, L"");
         return Utf16Bytes(text);
       },
       false},
      {"a current set that is no id",
       [&] {
         std::wstring text = good;
         Replace(text, currentTag, L"<current_animation>string:walk</current_animation>");
         return Utf16Bytes(text);
       },
       false},
      {"no type",
       [&] {
         std::wstring text = good;
         Replace(text, L"<entity_type>string:Object</entity_type>", L"");
         return Utf16Bytes(text);
       },
       false},
      {"a top element under another root",
       [&] {
         std::wstring text = good;
         // Both tags are renamed, so the file stays well-formed XML and only the root's name can
         // be the reason for the refusal.
         Replace(text, L"<xml>", L"<data>");
         Replace(text, L"</xml>", L"</data>");
         return Utf16Bytes(text);
       },
       false},
      {"a truncated file",
       [&] {
         const std::string bytes = Utf16Bytes(good);
         // The division is done before the mask, which makes the length even, so the cut falls
         // between two UTF-16 units. With 1002 bytes the half is 501 and 500 are kept.
         return bytes.substr(0, bytes.size() / 2 & ~std::size_t(1));
       },
       false},
      {"a start tag that needs repair",
       [&] {
         std::wstring text = good;
         Replace(text, L"<keyframes", L"<keyframes =");
         return Utf16Bytes(text);
       },
       false},
      {"text without a byte-order mark", [&] { return std::string(good.begin(), good.end()); },
       false},
      {"an empty file", [] { return std::string(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new target for each case, so one that took its file cannot influence the next.
    const GUID target = Box(5);
    Key(target, CMarloEntity::Object, {5});
    const std::wstring before = DataText(target, CMarloEntity::Object);
    {
      // The block closes the stream, so the whole content is on disk before it is read.
      std::ofstream out(PathOf("case.xml"), std::ios::binary | std::ios::trunc);
      out << c.file();
    }
    EntityPtr handle = Handle(target, CMarloEntity::Object);
    EXPECT_EQ(c.taken, handle->ReadFromFile(File("case.xml")));
    if (!c.taken) {
      // Checked while the handle is still open: a handle marked as modified would write its data
      // back when it goes.
      EXPECT_FALSE(handle->Wrapper()->IsModified());
      // The handle is ended before the comparison, so anything it commits on its way out would
      // show as a change.
      handle.reset();
      EXPECT_EQ(before, DataText(target, CMarloEntity::Object));
    } else {
      // The data read reach the entity when the handle goes; only then does the new handle inside
      // Ticks find them.
      handle.reset();
      EXPECT_EQ((std::vector<int>{0, 10, 20}), Ticks(target, CMarloEntity::Object));
    }
  }

  // A missing file, and a thing that was never animated stays so.
  const GUID plain = Box(8);
  EXPECT_FALSE(Handle(plain, CMarloEntity::Object)->ReadFromFile(File("missing.xml")));
  EXPECT_EQ(L"", DataText(plain, CMarloEntity::Object));
}

TEST_F(ExportFileTest, TheDocumentTakesAFileIntoItsShownSetOnly) {
  const GUID first = Live().CurrentAnimationId();
  ASSERT_TRUE(Live().AddAnimation(kSecondSet, L"Walk"));
  // The document handle is made without a set, so the key goes into whichever set is active at the
  // call. It is committed when the lambda returns.
  const auto keyDocument = [](int tick) {
    Marlo2SDK::CMarloDocument document;
    ASSERT_NE(nullptr, document.Keyframes()->AddKeyframe(tick));
  };
  keyDocument(3);
  ASSERT_TRUE(Marlo2SDK::CMarloDocument().WriteToFile(File("document.xml")));
  const std::wstring text = Utf16Text(Bytes(PathOf("document.xml")));
  EXPECT_NE(std::wstring::npos, text.find(L"<marlo_document_data>"));
  EXPECT_NE(std::wstring::npos, text.find(L"<entity_type>string:Document</entity_type>"));

  // An object's file is no document's, nor the other way round.
  const GUID box = Box(0);
  Key(box, CMarloEntity::Object, {0, 10});
  ASSERT_TRUE(Handle(box, CMarloEntity::Object)->WriteToFile(File("box.xml")));
  // The text covers the whole live tree, all sets included, so it shows a change anywhere in the
  // document and not just in the active set.
  const std::wstring before = Live().Root().WriteToString(false, false, true).AsWide();
  EXPECT_FALSE(Marlo2SDK::CMarloDocument().ReadFromFile(File("box.xml")));
  EXPECT_EQ(before, Live().Root().WriteToString(false, false, true).AsWide());
  EXPECT_FALSE(Handle(box, CMarloEntity::Object)->ReadFromFile(File("document.xml")));

  // Into the other set, which has a key of its own.
  {
    Marlo2SDK::CMarloAnimations sets;
    // From here on the active set is the one the file was not written from, so the read has to
    // carry the data from one set id to another.
    sets.SetActiveAnimation(kSecondSet);
  }
  // A key at 9 that the file does not have; if the read merged instead of replacing, both 3 and 9
  // would be found.
  keyDocument(9);
  ASSERT_TRUE(Marlo2SDK::CMarloDocument().ReadFromFile(File("document.xml")));
  // Takes the set by id, so that both sets can be read without switching the active one.
  const auto ticksOf = [](const GUID& set) {
    Marlo2SDK::CMarloDocument document(set);
    XG_SimpleArray<int> ticks;
    document.Keyframes()->KeyframeTicks(GUID(), ticks, true);
    return std::vector<int>(ticks.Array(), ticks.Array() + ticks.Count());
  };
  EXPECT_EQ((std::vector<int>{3}), ticksOf(kSecondSet));
  // Both sets stay, with their ids and names; so do the objects' data and
  // the active set.
  Marlo2SDK::CMarloAnimations sets;
  CZVKString name;
  EXPECT_TRUE(sets.AnimationName(kSecondSet, name));
  EXPECT_STREQ(L"Walk", name.AsWide());
  EXPECT_TRUE(sets.FindAnimation(first));
  EXPECT_EQ(kSecondSet, sets.ActiveAnimation());
  // The first set still has its key at 3, so the read did not touch the set that the data came
  // from.
  EXPECT_EQ((std::vector<int>{3}), ticksOf(first));
  // The file lists sets too, but reading it must neither add them a second time nor drop any: the
  // two from before remain.
  EXPECT_EQ(2, Live().Root().GetFirstChild()->GetNamedChild(L"animations")->ChildCount());
  EXPECT_EQ(nullptr, Live().Root().GetFirstChild()->GetNamedChild(L"marlo_export"));
}

// Render contents carry their data as the kit's user data.
class ContentExportTest : public ExportFileTest {
 protected:
  // The base class is built first, so the host is running before the kit starts. Contents can be
  // created only after Initialize.
  ContentExportTest() : kit(std::make_unique<marlo_testing::CoreVukPlugIn>(hostPlugIn)) {
    EXPECT_TRUE(kit->Initialize());
  }
  ~ContentExportTest() override {
    // The kit is taken down before the host application it is built on, and both before the base
    // class members are destroyed.
    kit->Uninitialize();
    OrvexApp().Shutdown();
  }

  GUID AddContent(const wchar_t* name) {
    auto content = std::make_unique<CQvVukContent>(uuidBasicMaterialType, L"material");
    content->SetInstanceName(name);
    // The id is read before release, because afterwards the list has the content and this function
    // no longer owns it.
    const GUID id = content->InstanceId();
    EXPECT_TRUE(QvVukPersistentContentList(host.Doc(), L"material")->Add(content.release()));
    return id;
  }

  // Declared before the kit, which is constructed from it, and so destroyed after it.
  marlo_testing::CoreHostPlugIn hostPlugIn;
  std::unique_ptr<marlo_testing::CoreVukPlugIn> kit;
};

TEST_F(ContentExportTest, AContentTakesAnotherContentsFile) {
  const GUID source = AddContent(L"red");
  const GUID target = AddContent(L"blue");
  Key(source, CMarloEntity::Content, {0, 6});
  Key(target, CMarloEntity::Content, {2});
  // A box with valid keys supplies a file that is sound in itself, so only its type can make the
  // content refuse it.
  const GUID box = Box(0);
  Key(box, CMarloEntity::Object, {0, 4});
  ASSERT_TRUE(Handle(box, CMarloEntity::Object)->WriteToFile(File("box.xml")));
  ASSERT_TRUE(Handle(source, CMarloEntity::Content)->WriteToFile(File("red.xml")));
  EXPECT_NE(std::wstring::npos,
            Utf16Text(Bytes(PathOf("red.xml"))).find(L"<entity_type>string:Content</entity_type>"));

  // The refusal is tried first, while the target still has its own key at 2. The same target then
  // takes the file of its kind, which shows that the refused read did not spoil it.
  const std::wstring before = DataText(target, CMarloEntity::Content);
  EXPECT_FALSE(Handle(target, CMarloEntity::Content)->ReadFromFile(File("box.xml")));
  EXPECT_EQ(before, DataText(target, CMarloEntity::Content));
  ASSERT_TRUE(Handle(target, CMarloEntity::Content)->ReadFromFile(File("red.xml")));
  // The key at 2 is gone, so contents replace their set just as objects, lights and layers do.
  EXPECT_EQ((std::vector<int>{0, 6}), Ticks(target, CMarloEntity::Content));
}

}  // namespace
