// The document handle: what it answers, the animated entities it lists, the
// generated names, the extension hook, the shared animation set; and the
// recorder that keys the document's render-kit properties in animate mode.

#include <gtest/gtest.h>

#include <COrvexDoc.h>
#include <COrvexInstanceObject.h>
#include <CQvVukRegisteredPropertiesManager.h>
#include <OrvexHostFixture.h>
#include <XG_SimpleArray.h>

#include <memory>
#include <string>
#include <vector>

#include "CMarloDocument.h"
#include "CMarloEventSink.h"
#include "CMarloLayer.h"
#include "CMarloLight.h"
#include "CMarloObject.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "IZVKQvWrapper.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentEventHandlerTempSwitch.h"
#include "model/CMarloDocumentKeyframeRecorder.h"
#include "model/CMarloEntityCache.h"
#include "model/MarloPreviewState.h"

namespace {

using Marlo2SDK::CMarloDocument;
using Marlo2SDK::CMarloEntity;

// Gives the one document data object the core context holds, by reference. The tests edit it in
// place, so what one test leaves behind would reach the next if the fixture did not reset it.
CMarloDocumentUserData& LiveData() { return *CoreContext().DocumentDataLocation().Data(); }

// Resets the shared core state on both sides of each test. The host is a member, so it exists
// before SetUp runs and is still there when TearDown does its reset.
class DocumentEntityTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // Assigns fresh data over the live object instead of exchanging the object, so code that holds
  // its address goes on reading valid data. Previews and the entity cache lie outside that object
  // and need their own calls.
  static void Reset() {
    LiveData() = CMarloDocumentUserData();
    EndAllPreviews();
    // The data have just changed without the cache being told, so it is marked as out of date
    // here.
    CoreContext().EntityCache().MarkDirty();
  }

  // Adds a unit cube with its low corner at (x, 0, 0) and animates it. The temporary handle is
  // gone at the end of its statement, so no handle to the box is open when the id is returned.
  GUID AnimatedBox(double x) {
    const COrvexObject* box = host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 1, 1, 1));
    Marlo2SDK::CMarloObject(box->ModelObjectId()).Animate();
    return box->ModelObjectId();
  }

  orvex::testing::OrvexHostFixture host;
};

TEST_F(DocumentEntityTest, AnswersAsTheDocument) {
  CMarloDocument document;
  EXPECT_EQ(CMarloEntity::Document, document.Type());
  EXPECT_STREQ(L"Document", document.TypeString().AsWide());
  EXPECT_TRUE(document.IsSelected());
  EXPECT_TRUE(document.IsValid());
  EXPECT_TRUE(document.IsAnimated());
  EXPECT_EQ(IWrapperBase::kDocumentKind, document.Wrapper()->Kind());
  // The entity id is the shown set's id; its settings are the document's.
  EXPECT_EQ(LiveData().CurrentAnimationId(), document.EntityId());
  // The cast brings both pointers to the same base type, so the comparison is about the same
  // interface of one object, whatever the class layout.
  EXPECT_EQ(static_cast<Marlo2SDK::IMarloProperties*>(document.DocumentProperties()),
            document.Properties());
  EXPECT_FALSE(document.IsRefreshingScene());
  // There is no renderer yet.
  EXPECT_FALSE(document.Render(nullptr));

  // The generic maker makes a document handle for a set id.
  std::unique_ptr<CMarloEntity> made(
      Marlo2SDK::Entity(LiveData().CurrentAnimationId(), CMarloEntity::Document));
  // Stops the test here, since the next lines dereference the pointer.
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(CMarloEntity::Document, made->Type());
  EXPECT_EQ(LiveData().CurrentAnimationId(), made->EntityId());
}

TEST_F(DocumentEntityTest, NameIsTheShownSetsOrQuestionMarks) {
  const GUID second = {0x2A11, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  ASSERT_TRUE(LiveData().AddAnimation(second, L"Walk"));
  // Differs from the second id in its first field only and is not added to the data, so a handle
  // can be made for it but finds no set to take a name from.
  const GUID missing = {0x2A12, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  const struct {
    GUID set;
    const wchar_t* expected;
  } cases[] = {{second, L"Walk"}, {missing, L"???"}};
  for (const auto& c : cases) {
    CMarloDocument document(c.set);
    EXPECT_STREQ(c.expected, document.Name().AsWide());
  }
  // The set that fresh data start with has a name of its own. The test fixes only that it is not
  // the placeholder, not how it reads.
  EXPECT_STRNE(L"???", CMarloDocument(LiveData().CurrentAnimationId()).Name().AsWide());
}

// Handles do not carry a set of their own: they share what is shown, and constructing one decides
// that for those already open. The test keeps one handle alive while others come and go to see it
// follow.
TEST_F(DocumentEntityTest, AHandleForAnotherSetSwitchesEveryLiveHandle) {
  const GUID first = LiveData().CurrentAnimationId();
  const GUID second = {0x2A21, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  ASSERT_TRUE(LiveData().AddAnimation(second, L"Run"));
  CMarloDocument earlier;
  EXPECT_EQ(first, earlier.EntityId());
  {
    // Made while the earlier handle is still open, which is what moves that handle from the first
    // set to the second.
    CMarloDocument other(second);
    EXPECT_EQ(second, earlier.EntityId());
    EXPECT_STREQ(L"Run", earlier.Name().AsWide());
    // Its keyframes are the other set's too.
    earlier.SetParameter(GUID{0x2A22, 1, 2, {3}}, 5, CQvVukVariant(1.0), false);
    // The key was written through the earlier handle and is counted through the other. A default
    // GUID does not restrict the count to one property, so the key of 0x2A22 is included.
    EXPECT_EQ(1, other.Keyframes()->KeyframeCount(GUID()));
  }
  // A new handle on the active set switches them back.
  CMarloDocument active;
  EXPECT_EQ(first, earlier.EntityId());
  // The key at tick 5 went into the second set, so the first set, shown again, still has none.
  EXPECT_EQ(0, earlier.Keyframes()->KeyframeCount(GUID()));
}

TEST_F(DocumentEntityTest, AnimatedEntitiesByKind) {
  const GUID box = AnimatedBox(0);
  const int layerIndex = host.AddLayer(L"Keyed");
  const GUID layer = host.Doc().LayerTable()[layerIndex].Id();
  Marlo2SDK::CMarloLayer(layer).Animate();
  // The light is added by index, and the table turns that index into the id which the handle and
  // the expected list use.
  const GUID light = host.Doc().LightTable()[host.AddLight(XG_3dPoint(0, 0, 5))].ModelObjectId();
  Marlo2SDK::CMarloLight(light).Animate();
  // Makes the listings below start from the box, layer and light as they are now, not from an
  // earlier scan.
  CoreContext().EntityCache().MarkDirty();

  CMarloDocument document;
  // One row for each kind asked for. The bare numbers 0, 3 and 5 stand for kinds that list nothing
  // here; they must leave the array as it was.
  const struct {
    int kind;
    std::vector<GUID> expected;
  } cases[] = {
      {CMarloEntity::Object, {box}},
      {CMarloEntity::View, {}},
      {3, {}},
      {CMarloEntity::Layer, {layer}},
      {CMarloEntity::Document, {document.EntityId()}},
      {CMarloEntity::Light, {light}},
      {CMarloEntity::Content, {}},
      {0, {}},
      {5, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    XG_SimpleArray<GUID> ids;
    const GUID before = {0xB0, 0, 0, {0}};
    ids.Append(before);  // appended to, never emptied
    document.AnimatedEntities(static_cast<CMarloEntity::eEntityType>(c.kind), ids);
    // One more than expected because of the id put in first. For Layer that makes 2: the marker at
    // index 0 and the layer at index 1.
    ASSERT_EQ(static_cast<int>(c.expected.size()) + 1, ids.Count());
    EXPECT_EQ(before, ids[0]);
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(c.expected[i], ids[i + 1]);
  }
  // Box, layer and light make 3. The document is listed when its own kind is asked for, yet it
  // does not add to this count.
  EXPECT_EQ(3u, document.AnimatedEntitiesCount());
}

TEST_F(DocumentEntityTest, NextNamesCountOnWithoutAnUndoStep) {
  // Taken before the handle opens and compared after it has closed, so an undo record made by the
  // closing handle would be noticed too.
  const int undoRecords = host.Doc().UndoRecordCount();
  {
    CMarloDocument document;
    const std::wstring objectWord = document.NextObjectName().Array();
    // The substr calls below subtract 2 from an unsigned size, which would wrap round for a
    // shorter name.
    ASSERT_GE(objectWord.size(), 2u);
    // A new document starts at 0; each call takes the next number.
    EXPECT_EQ(L" 0", objectWord.substr(objectWord.size() - 2));
    const std::wstring next = document.NextObjectName().Array();
    // Only the last digit may differ: the first name ends in 0 and the second is the same text
    // ending in 1.
    EXPECT_EQ(objectWord.substr(0, objectWord.size() - 1) + L"1", next);
    const std::wstring proxy = document.NextProxyName().Array();
    // Two object names have been taken by now, and the proxy name still starts at 0, so the two
    // counters are separate.
    EXPECT_EQ(L" 0", proxy.substr(proxy.size() - 2));
    EXPECT_NE(objectWord.substr(0, objectWord.size() - 2), proxy.substr(0, proxy.size() - 2));
    // The first proxy name's length serves as the offset. Both numbers have one digit, so the last
    // two characters start at the same place.
    EXPECT_EQ(L" 1", std::wstring(document.NextProxyName().Array()).substr(proxy.size() - 2));
  }
  EXPECT_EQ(undoRecords, host.Doc().UndoRecordCount());
}

TEST_F(DocumentEntityTest, BlocksHookAppendsTheTrackedDefinitions) {
  const GUID box = AnimatedBox(0);
  COrvexDoc& doc = host.Doc();
  XG_SimpleArray<const COrvexObject*> members;
  members.Append(doc.LookupObject(box));
  const int index = doc.InstanceDefinitionTable().AddInstanceDefinition(GUID(), L"moving", members);
  ASSERT_GE(index, 0);
  // The definition was added with a default GUID, so the id to expect is read back from the table.
  const GUID definition = doc.InstanceDefinitionTable()[index]->Id();
  ASSERT_TRUE(
      doc.AddObject(new COrvexInstanceObject(definition, XG_Xform::IdentityTransformation)));

  CMarloDocument document;
  // Switched on before the cache is marked dirty, so that the next scan already runs with this
  // setting and takes in the definition whose member is animated.
  document.DocumentProperties()->SetAnimateInsideBlocks(true);
  CoreContext().EntityCache().MarkDirty();
  XG_SimpleArray<GUID> blocks;
  // The name is compared without regard to case but as a whole, so "Block" is not enough. A
  // matching name without an array to fill gets no answer, and neither does a null name.
  const struct {
    const wchar_t* name;
    void* data;
    bool answers;
  } cases[] = {
      {L"bLoCkS", nullptr, false},
      {L"Blocks", &blocks, true},
      {L"Block", &blocks, false},
      {nullptr, &blocks, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : L"null");
    // The hook returns the document itself to say that it handled the call, and null otherwise.
    EXPECT_EQ(c.answers ? &document : nullptr, document.EVF(c.name, c.data));
  }
  // Only the second row both matched and had an array, so exactly one id was appended over the
  // four calls.
  ASSERT_EQ(1, blocks.Count());
  EXPECT_EQ(definition, blocks[0]);
  EXPECT_EQ(&document, document.EVF(L"bLoCkS", &blocks));
  // A second call appends the same definition again. The hook neither empties the caller's array
  // nor looks for duplicates, so the count goes from 1 to 2.
  EXPECT_EQ(2, blocks.Count());
}

// The steps are split into blocks because a handle commits when it closes. The key has to be
// committed before the undo records are counted, and the emptying before they are counted again.
TEST_F(DocumentEntityTest, SetToDefaultsEmptiesTheShownSetAsOneUndoStep) {
  const GUID property = {0x2A31, 1, 2, {3}};
  {
    CMarloDocument document;
    document.SetParameter(property, 5, CQvVukVariant(2.0), false);
  }
  const int undoRecords = host.Doc().UndoRecordCount();
  {
    CMarloDocument document;
    // Fetched before the animation is destroyed and used again afterwards, on purpose: the pointer
    // has to stay usable and show the new state.
    Marlo2SDK::IMarloKeyframes* keyframes = document.Keyframes();
    ASSERT_EQ(1, keyframes->KeyframeCount(GUID()));
    document.DestroyActiveAnimation();
    // Interfaces fetched before read the emptied set.
    EXPECT_EQ(0, keyframes->KeyframeCount(GUID()));
    // Emptying the set does not stop the document from being animated; it has no unanimated state
    // to fall back to here.
    EXPECT_TRUE(document.IsAnimated());
  }
  EXPECT_EQ(undoRecords + 1, host.Doc().UndoRecordCount());
  ASSERT_TRUE(host.Doc().Undo());
  // One undo brings back the key at tick 5, read through a new handle because the earlier ones are
  // closed.
  EXPECT_EQ(1, CMarloDocument().Keyframes()->KeyframeCount(GUID()));
}

// What the last handle's commit tells the sinks: "keyframes", "properties".
class CommitLog : public Marlo2SDK::CMarloEventSink {
 public:
  // Registration lasts as long as the object, so a log hears only what is committed between its
  // construction and its destruction.
  CommitLog() { RegisterSink(true); }
  ~CommitLog() override { RegisterSink(false); }
  void OnEntityPropertiesChanged(const UUID& id, const Marlo2SDK::IMarloProperties&,
                                 const Marlo2SDK::IMarloProperties&,
                                 const CMarloEntity::eEntityType& type) override {
    Add("properties", id, type);
  }
  void OnEntityKeyframesChanged(const UUID& id, const Marlo2SDK::IMarloKeyframes&,
                                const Marlo2SDK::IMarloKeyframes&,
                                const CMarloEntity::eEntityType& type) override {
    Add("keyframes", id, type);
  }
  std::vector<std::string> entries;

 private:
  // Marks an entry when the change is not for a document or its id is not the active set's. The
  // active id is read when the message arrives, not when the log was made.
  void Add(const char* what, const UUID& id, CMarloEntity::eEntityType type) {
    const bool documentSet =
        type == CMarloEntity::Document && id == LiveData().CurrentAnimationId();
    entries.push_back(std::string(what) + (documentSet ? "" : " of something else"));
  }
};

// Changes are told when the last open handle closes, by comparing the data then with the data
// before. Each row makes one edit and names the messages that this comparison should give.
TEST_F(DocumentEntityTest, TheLastHandleTellsWhatChangedAgainstTheDataBefore) {
  const struct {
    const char* name;
    void (*edit)(CMarloDocument&);
    std::vector<std::string> expected;
  } cases[] = {
      {"nothing", [](CMarloDocument& d) { d.Keyframes(); }, {}},
      {"a key",
       [](CMarloDocument& d) {
         d.SetParameter({0x2A41, 1, 2, {3}}, 5, CQvVukVariant(1.0), false);
       },
       {"keyframes"}},
      {"a setting",
       [](CMarloDocument& d) { d.DocumentProperties()->SetShowPivot(false); },
       {"properties"}},
      {"a run-time value",
       [](CMarloDocument& d) { d.DocumentProperties()->SetCurrentTick(7); },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, a key or setting from the row before would still be in the data. It comes
    // before the log so that the log covers the edit alone.
    Reset();
    CommitLog log;
    {
      CMarloDocument document;
      c.edit(document);
      // Another handle going first commits nothing.
      { CMarloDocument other; }
      // Checked while the edited handle is still open. The inner handle has closed by now, and its
      // closing must not have sent anything.
      EXPECT_TRUE(log.entries.empty());
    }
    // The outer handle was the last one, so its closing has just committed and the log is
    // complete.
    EXPECT_EQ(c.expected, log.entries);
  }
}

TEST_F(DocumentEntityTest, AHandleOnAnotherSetComparesThatSetBeforeAndAfter) {
  // The active set has a key; the other set has none. A setting changed on
  // the other set is a settings change alone, told for the other set.
  { CMarloDocument().SetParameter({0x2A51, 1, 2, {3}}, 5, CQvVukVariant(1.0), false); }
  const GUID other = {0x2A52, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  ASSERT_TRUE(LiveData().AddAnimation(other, L"Other"));
  CommitLog log;
  {
    CMarloDocument document(other);
    document.DocumentProperties()->SetShowPivot(false);
  }
  // The id told is the other set's, which the log does not recognise as the active one. Had the
  // data before been taken from the active set, its key would have shown up as a "keyframes" entry
  // as well.
  EXPECT_EQ(std::vector<std::string>{"properties of something else"}, log.entries);
}

// ---- The recorder

constexpr GUID kExposure = {0x5E1F0B01, 0x7C21, 0x4B11, {0x9A, 1, 2, 3, 4, 5, 6, 9}};
// Registered in the layer category, so that a change which is not the document's can be offered to
// the recorder.
constexpr GUID kShine = {0x5E1F0B02, 0x7C21, 0x4B11, {0x9A, 1, 2, 3, 4, 5, 6, 10}};

// Adds two registered properties and connects the recorder to their manager. A test then changes a
// property value and reads the resulting keys back as text.
class DocumentRecorderTest : public DocumentEntityTest {
 protected:
  void SetUp() override {
    DocumentEntityTest::SetUp();
    auto& manager = QvVukRegisteredPropertiesManager();
    // The category in the info decides which class the manager makes. The cast gives null for a
    // different class, which the assertions below catch.
    exposure = dynamic_cast<CQvVukRegisteredDocumentProperty*>(
        manager.Register(Info(kExposure, CQvVukRegisteredProperty::catDocument)));
    shine = dynamic_cast<CQvVukRegisteredLayerProperty*>(
        manager.Register(Info(kShine, CQvVukRegisteredProperty::catLayer)));
    ASSERT_NE(nullptr, exposure);
    ASSERT_NE(nullptr, shine);
    // The core makes its recorder at load; here the first request makes it.
    manager.AddEventSink(&CoreContext().DocumentKeyframeRecorder());
    ASSERT_TRUE(CoreContext().DocumentKeyframeRecorder().IsEnabled());
    // Tests start in animate mode at tick 0 unless they call this again.
    Settings(true, 0);
  }
  // Takes the properties out of the manager, which outlives the test, before the base class resets
  // the document data.
  void TearDown() override {
    QvVukRegisteredPropertiesManager().Unregister(kExposure);
    QvVukRegisteredPropertiesManager().Unregister(kShine);
    DocumentEntityTest::TearDown();
  }
  static CQvVukRegisteredPropertyInfo Info(const GUID& id, DWORD category) {
    CQvVukRegisteredPropertyInfo info;
    info.id = id;
    info.category = category;
    info.valueType = CQvVukVariant::vtDouble;
    // This default is the value a property has before its first change, and so the 1 in "0=1"
    // further down.
    info.defaultValue = CQvVukVariant(1.0);
    info.name = L"Exposure";
    return info;
  }
  // The handle closes on return, so mode and tick are committed before the next property change
  // reaches the recorder.
  static void Settings(bool animateMode, int tick) {
    CMarloDocument document;
    document.DocumentProperties()->SetAnimateMode(animateMode);
    document.DocumentProperties()->SetCurrentTick(tick);
  }
  // "tick=value" of every key of the property, in tick order.
  static std::string Keys() {
    CMarloDocument document;
    Marlo2SDK::IMarloKeyframes* keyframes = document.Keyframes();
    XG_SimpleArray<Marlo2SDK::IMarloKeyframe*> list;
    keyframes->KeyframeList(GUID(), list, true);
    std::string text;
    for (int i = 0; i < list.Count(); ++i) {
      Marlo2SDK::IMarloKeyframe* keyframe = list[i];
      Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->Parameter(kExposure);
      // A keyframe may hold keys of other properties only; such a tick is left out of the text.
      if (parameter == nullptr) continue;
      // The value is cut to an int to keep the text short, so tests should change the property to
      // whole numbers. A key of 3.0 at tick 10 reads "10=3".
      text += (text.empty() ? "" : " ") + std::to_string(keyframe->Tick()) + "=" +
              std::to_string(static_cast<int>(parameter->Value().AsDouble()));
    }
    return text;
  }
  void Change(double value) { ASSERT_TRUE(exposure->SetValue(host.Doc(), CQvVukVariant(value))); }

  CQvVukRegisteredDocumentProperty* exposure = nullptr;
  CQvVukRegisteredLayerProperty* shine = nullptr;
};

TEST_F(DocumentRecorderTest, AChangeAtTickZeroKeysTickZero) {
  Change(3.0);
  EXPECT_EQ("0=3", Keys());
}

TEST_F(DocumentRecorderTest, AFirstChangeLaterAlsoKeysTheValueBeforeAtZeroInOneUndoStep) {
  Settings(true, 10);
  // Counted after the settings are made, so only what the change itself records is measured.
  const int undoRecords = host.Doc().UndoRecordCount();
  Change(3.0);
  // The value goes from the default 1 to 3 at tick 10. The old value is keyed at 0, so that the
  // animation starts from it.
  EXPECT_EQ("0=1 10=3", Keys());
  EXPECT_EQ(undoRecords + 1, host.Doc().UndoRecordCount());
  // A later change at another tick keys that tick alone.
  Settings(true, 20);
  Change(5.0);
  // Tick 0 already has a key, so the change from 3 to 5 adds only the one at 20.
  EXPECT_EQ("0=1 10=3 20=5", Keys());

  ASSERT_TRUE(host.Doc().Undo());
  EXPECT_EQ("0=1 10=3", Keys());
  // This second undo reaches the first change directly, so moving the tick to 20 left no undo step
  // in between.
  ASSERT_TRUE(host.Doc().Undo());
  // Both keys of the first change went with one undo.
  EXPECT_EQ("", Keys());
}

TEST_F(DocumentRecorderTest, KeysNothingWhenItShouldNot) {
  const struct {
    const char* name;
    // Plain function pointers are enough, as these lambdas capture nothing and use only static
    // helpers of the fixture.
    void (*arrange)();
    bool layerChange;
  } cases[] = {
      {"outside animate mode", [] { Settings(false, 10); }, false},
      {"while previewing",
       [] {
         Settings(true, 10);
         CMarloDocument().DocumentProperties()->SetPreviewMode(true);
       },
       false},
      {"another category", [] { Settings(true, 10); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    c.arrange();
    if (c.layerChange) {
      const int index = host.AddLayer(L"Lit");
      ASSERT_TRUE(
          shine->SetValue(host.Doc(), host.Doc().LayerTable()[index].Id(), CQvVukVariant(4.0)));
    } else {
      Change(3.0);
    }
    EXPECT_EQ("", Keys());
    // Keys() looks at the exposure property alone. This count is not tied to a property, so it
    // would also show a key wrongly made for the layer's one.
    EXPECT_EQ(0, CMarloDocument().Keyframes()->KeyframeCount(GUID()));
    EndAllPreviews();
  }
}

// A switch turns the recorder off for its lifetime, and on leaving puts back the state it found
// instead of simply turning it on.
TEST_F(DocumentRecorderTest, SwitchesSuspendItAndNestedOnesRestoreTheOuterState) {
  CMarloDocumentKeyframeRecorder& recorder = CoreContext().DocumentKeyframeRecorder();
  {
    CMarloDocumentEventHandlerTempSwitch outer;
    EXPECT_FALSE(recorder.IsEnabled());
    {
      CMarloDocumentEventHandlerTempSwitch inner;
      Change(3.0);
    }
    // The inner switch found it off and leaves it off.
    EXPECT_FALSE(recorder.IsEnabled());
    // The inner switch is gone but the outer one is still in force, so this change must go
    // unrecorded too.
    Change(4.0);
  }
  EXPECT_TRUE(recorder.IsEnabled());
  EXPECT_EQ("", Keys());
  Change(5.0);
  // The changes to 3 and 4 are not made up for later; only the one after both switches ended is
  // keyed, at tick 0.
  EXPECT_EQ("0=5", Keys());
}

}  // namespace
