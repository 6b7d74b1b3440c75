// The core's side of the render kit: what it answers the kit, the content
// user-data factory it registers (render contents keep their animation through
// the model file), and the kit's content events turned into the core's entity
// events.

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexFileOptions.h>
#include <CQvVukContent.h>
#include <CQvVukContentFactories.h>
#include <CQvVukPersistentContentList.h>
#include <CQvVukSdkContentSelector.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <XG_UUID.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CMarloContent.h"
#include "CMarloEventSink.h"
#include "CorePlugInsForTests.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloContentUserData.h"
#include "shell/CMarloVukPlugIn.h"

namespace {

using Marlo2SDK::CMarloEntity;
using marlo_testing::CoreHostPlugIn;

// Which id this is does not matter to the tests. SetParameter and KeyAt only have to use the same
// one to reach the same keys.
constexpr GUID kAnimated = {
    0x6F1D2C3B, 0x4A59, 0x4E68, {0x97, 0x86, 0x75, 0x64, 0x53, 0x42, 0x31, 0x20}};

// The braced text form of a GUID has 38 characters, and the 39th place holds the terminating null.
// StringFromGUID2 writes nothing useful into a smaller buffer.
std::wstring Text(const GUID& id) {
  wchar_t text[39];
  StringFromGUID2(id, text, 39);
  return text;
}

// The core's entity events, each as one line; the document each names.
class EntityEventLog : public Marlo2SDK::CMarloEventSink {
 public:
  // Recording starts with construction, so a test creates the log before it causes the events it
  // wants to see.
  EntityEventLog() { RegisterSink(true); }

  void OnAddOrvexEntity(COrvexDoc& doc, const UUID& id,
                        const CMarloEntity::eEntityType& type) override {
    Note(doc, L"add " + Text(id) + L" " + std::to_wstring(type));
  }
  void OnDeleteOrvexEntity(COrvexDoc& doc, const UUID& id,
                           const CMarloEntity::eEntityType& type) override {
    Note(doc, L"delete " + Text(id) + L" " + std::to_wstring(type));
  }
  void OnRenameOrvexEntity(COrvexDoc& doc, const UUID& id, const CMarloEntity::eEntityType& type,
                           const wchar_t* oldName, const wchar_t* newName) override {
    Note(doc, L"rename " + Text(id) + L" " + std::to_wstring(type) + L" '" + oldName + L"' '" +
                  newName + L"'");
  }
  // This event names no document, so it adds a line but no entry to docs. The two lists therefore
  // can differ in length and must not be paired by index.
  void OnEntitySelectionChanged(const CMarloEntity::eEntityType& type) override {
    lines.push_back(L"select " + std::to_wstring(type));
  }

  std::vector<std::wstring> lines;
  std::vector<const COrvexDoc*> docs;

 private:
  void Note(COrvexDoc& doc, std::wstring line) {
    lines.push_back(std::move(line));
    docs.push_back(&doc);
  }
};

class RenderKitPlugInTest : public ::testing::Test {
 protected:
  // The kit is given the fixture's own hostPlugIn, which is declared before it and so already
  // exists here and outlives it.
  RenderKitPlugInTest() : kit(new CMarloVukPlugIn(hostPlugIn)) {}
  ~RenderKitPlugInTest() override {
    // Members are destroyed only after this body ends, so without the explicit reset the kit would
    // still exist during Shutdown.
    kit.reset();
    OrvexApp().Shutdown();
  }

  // Looked up afresh on each call, because SaveCloseAndOpen replaces the active document. There
  // must be an active document, since both pointers are dereferenced unchecked.
  static CQvVukPersistentContentList& Materials() {
    return *QvVukPersistentContentList(*OrvexApp().ActiveDoc(), L"material");
  }
  // A new material of the active document; its instance id.
  static GUID AddMaterial(const wchar_t* name) {
    auto content = std::make_unique<CQvVukContent>(uuidBasicMaterialType, L"material");
    content->SetInstanceName(name);
    // The id is read before release() empties the unique_ptr; afterwards content is null and could
    // not be asked.
    const GUID id = content->InstanceId();
    EXPECT_TRUE(Materials().Add(content.release()));
    return id;
  }
  // The core's data on the content, when it is live (its factory registered).
  static CMarloContentUserData* Attached(const GUID& id) {
    // Null has two meanings here: no content has this id, or the content carries no data of the
    // live type. A test that expects null has to check separately that the content exists.
    const CQvVukContent* content = QvVukFindContentInstance(id);
    if (content == nullptr) return nullptr;
    return dynamic_cast<CMarloContentUserData*>(
        content->FindCustomUserData(CMarloContentUserData::kDataId));
  }
  // Answers -1.0 when no value is found, which cannot be mistaken for the 4.0 the test keys.
  static double KeyAt(const GUID& id, int tick) {
    Marlo2SDK::CMarloContent handle(id);
    CQvVukVariant value;
    return handle.Parameter(kAnimated, tick, value) ? value.AsDouble() : -1.0;
  }
  // A failed ASSERT leaves only this helper and the calling test runs on, so callers check the
  // reopened content themselves. They find it again by id, not through pointers from before the
  // close.
  void SaveCloseAndOpen(const std::wstring& path) {
    CString error;
    ASSERT_TRUE(OrvexApp().ActiveDoc()->WriteFile(path.c_str(), COrvexFileWriteOptions(), &error))
        << error.GetString();
    ASSERT_TRUE(OrvexApp().CloseDocument(OrvexApp().ActiveDoc()));
    ASSERT_NE(nullptr, OrvexApp().OpenDocument(path.c_str(), &error)) << error.GetString();
  }

  orvex::testing::OrvexHostFixture host;
  orvex::testing::ScopedTempFolder temp{"kit"};
  CoreHostPlugIn hostPlugIn;
  std::unique_ptr<CMarloVukPlugIn> kit;
};

TEST_F(RenderKitPlugInTest, AnswersAsTheCoreAndRegistersTheContentDataFactory) {
  int version[3] = {0, 0, 0};
  kit->VersionTriple(version[0], version[1], version[2]);
  EXPECT_EQ((std::vector<int>{4, 50, 1}), std::vector<int>(version, version + 3));
  EXPECT_EQ(PlugInId(), kit->PlugInId());
  // Compares addresses: the kit must refer to the very plug-in object it was constructed with, not
  // to a copy.
  EXPECT_EQ(&hostPlugIn, &kit->OrvexPlugIn());

  // Empty before Initialize, so the single factory found afterwards can only come from that call
  // and not from the kit's constructor.
  EXPECT_TRUE(QvVukCustomPlugIns(uuidCustomUserDataFactoryInterface).empty());
  ASSERT_TRUE(kit->Initialize());
  const std::vector<IQvVukCustomPlugIn*> customs =
      QvVukCustomPlugIns(uuidCustomUserDataFactoryInterface);
  ASSERT_EQ(1u, customs.size());
  const auto* factory = dynamic_cast<const CQvVukContent::CCustomUserDataFactory*>(customs[0]);
  ASSERT_NE(nullptr, factory);
  EXPECT_EQ(PlugInId(), factory->PlugInId());
  EXPECT_EQ(CMarloContentUserData::kDataId, factory->DataId());
  // The caller owns what the factory makes, hence the unique_ptr. The object lives until the test
  // ends, longer than the factory's registration.
  const std::unique_ptr<CQvVukContent::ICustomUserData> made(factory->NewCustomUserData());
  EXPECT_NE(nullptr, dynamic_cast<CMarloContentUserData*>(made.get()));

  // Uninitialising takes the factory away; the kit frees it.
  kit->Uninitialize();
  EXPECT_TRUE(QvVukCustomPlugIns(uuidCustomUserDataFactoryInterface).empty());
}

TEST_F(RenderKitPlugInTest, ContentAnimationSurvivesSaveAndOpenAndWaitsForTheCore) {
  ASSERT_TRUE(kit->Initialize());
  const GUID id = AddMaterial(L"red");
  {
    Marlo2SDK::CMarloContent handle(id);
    ASSERT_TRUE(handle.Animate());
    handle.SetParameter(kAnimated, 10, CQvVukVariant(4.0), false);
  }
  ASSERT_NE(nullptr, Attached(id));

  SaveCloseAndOpen(temp.Wide("saved.kmf"));
  ASSERT_NE(nullptr, Attached(id));
  EXPECT_EQ(4.0, KeyAt(id, 10));

  // Read while the core's side of the kit is not there, the data is kept as
  // it was stored and comes alive when the core initialises again.
  kit->Uninitialize();
  // The factory is absent for the writing as well as for the reading, so the key has to get
  // through both without it.
  SaveCloseAndOpen(temp.Wide("without.kmf"));
  // Shows that the content itself came back, so the null on the next check is about its data
  // alone.
  ASSERT_NE(nullptr, QvVukFindContentInstance(id));
  EXPECT_EQ(nullptr, Attached(id));
  ASSERT_TRUE(kit->Initialize());
  // The document is not opened again in between: Initialize alone has to bring the data of
  // contents already loaded to life.
  ASSERT_NE(nullptr, Attached(id));
  EXPECT_EQ(4.0, KeyAt(id, 10));
}

TEST_F(RenderKitPlugInTest, ContentEventsRaiseTheEntityEventsOfKindContent) {
  EntityEventLog log;
  const CQvVukContent* content = nullptr;
  GUID id = {};
  struct Step {
    const char* name;
    std::function<void()> act;
    // A function rather than a ready list, because id is still zero when the table is built and is
    // filled in by the first step. The steps share that content and so depend on their order.
    std::function<std::vector<std::wstring>()> expected;
  };
  const std::wstring kind = std::to_wstring(CMarloEntity::Content);
  const Step steps[] = {
      {"added",
       [&] {
         id = AddMaterial(L"red");
         content = QvVukFindContentInstance(id);
       },
       [&] { return std::vector<std::wstring>{L"add " + Text(id) + L" " + kind}; }},
      // The kit does not tell the old name.
      {"renamed", [&] { QvVukFindContentInstance(id)->SetInstanceName(L"blue"); },
       [&] {
         return std::vector<std::wstring>{L"rename " + Text(id) + L" " + kind + L" '' 'blue'"};
       }},
      {"selected",
       [&] {
         // A failed ASSERT in a lambda ends only the lambda. The comparison after the step still
         // runs.
         ASSERT_TRUE(CQvVukSdkContentSelector(uuidMaterialEditor, host.Doc()).SetSelection({id}));
       },
       [&] { return std::vector<std::wstring>{L"select " + kind}; }},
      {"deleting", [&] { ASSERT_TRUE(Materials().Delete(id)); },
       [&] { return std::vector<std::wstring>{L"delete " + Text(id) + L" " + kind}; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Cleared for each step, so the comparison covers exactly what that step raised, and a surplus
    // event fails as much as a missing one.
    log.lines.clear();
    log.docs.clear();
    step.act();
    EXPECT_EQ(step.expected(), log.lines);
    for (const COrvexDoc* doc : log.docs) EXPECT_EQ(&host.Doc(), doc);
  }
  EXPECT_NE(nullptr, content);
}

TEST_F(RenderKitPlugInTest, NothingIsRaisedWithoutContentOrActiveDocument) {
  EntityEventLog log;
  // Belongs to no document, so nothing is raised on its behalf by a content list; the handlers are
  // called directly instead.
  CQvVukContent free(uuidBasicMaterialType, L"material");
  free.SetInstanceName(L"loose");
  const auto tellAll = [&](const CQvVukContent* content) {
    kit->OnContentAdded(content);
    kit->OnContentRenamed(content);
    kit->OnContentSelected(content, uuidMaterialEditor);
    kit->OnContentDeleting(content);
  };

  // A document is active here, so the missing content is the only reason for silence.
  tellAll(nullptr);
  EXPECT_TRUE(log.lines.empty());
  // The same calls with a content do raise, while a document is active.
  tellAll(&free);
  // One line for each of the four handlers. It also proves that the log is listening, without
  // which the empty results would mean nothing.
  EXPECT_EQ(4u, log.lines.size());

  // Drops the four lines just counted; otherwise the last check would find them.
  log.lines.clear();
  ASSERT_TRUE(OrvexApp().CloseDocument(OrvexApp().ActiveDoc()));
  // Makes sure that closing left no other document active, as the final check depends on that.
  ASSERT_EQ(nullptr, OrvexApp().ActiveDoc());
  tellAll(&free);
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
