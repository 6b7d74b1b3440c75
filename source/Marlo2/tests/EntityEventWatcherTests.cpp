// The entity event watcher on a started, awake core, driven through the
// host: what the event sinks hear of views, layers, lights, objects and the
// document; copies of animated objects; undo and redo; renames followed into
// expressions; the render kit's registered properties keyed in animate
// mode; selection changes; the scene refreshed after commands; and the
// temporary switch.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexCommand.h>
#include <COrvexCommandContext.h>
#include <COrvexDoc.h>
#include <COrvexFileOptions.h>
#include <COrvexLight.h>
#include <COrvexObjectIterator.h>
#include <COrvexView.h>
#include <CQvVukContent.h>
#include <CQvVukContentFactory.h>
#include <CQvVukPersistentContentList.h>
#include <CQvVukRegisteredPropertiesManager.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <XG_Viewport.h>
#include <win32/Clock.h>
#include <win32/UserInput.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloContent.h"
#include "CMarloDocument.h"
#include "CMarloEventSink.h"
#include "CMarloSmartObject.h"
#include "CorePlugInsForTests.h"
#include "IMarloConstraint.h"
#include "IMarloDocumentProperties.h"
#include "IMarloExpression.h"
#include "IMarloExpressions.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "MotionFixture.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEntityEventWatcherTempSwitch.h"
#include "base/LocalizedStrings.h"
#include "model/CMarloArchive.h"
#include "model/CMarloConstraint.h"
#include "model/CMarloEntityCache.h"
#include "model/CMarloEntityUserData.h"
#include "model/MarloPreviewState.h"
#include "motion/CIKCache.h"
#include "motion/CMarloXformCache.h"
#include "shell/CMarloEntityEventWatcher.h"
#include "shell/CMarloMessageWnd.h"
#include "shell/CMarloTargetConstraintCache.h"
#include "shell/CMarloViewportCache.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloSmartObject;
using marlo_motion_testing::Rz;
using marlo_motion_testing::Tr;
using marlo_motion_testing::XformsNear;
namespace Ids = Marlo2SDK::MarloPropertyIds;

using Log = std::vector<std::string>;

// The outer and inner ids differ in their last byte alone, which is enough to make two commands.
// kProperty is a base value: PropertyKeysTest::SetUp overwrites its last byte with the entity
// kind, so the property for lights (kind 7) ends in 2, 7.
constexpr GUID kOuterId = {0x6B0E5C31, 0x7A22, 0x4D8F, {0x9E, 0x10, 0x4C, 0x21, 0x88, 0x3A, 1, 1}};
constexpr GUID kInnerId = {0x6B0E5C31, 0x7A22, 0x4D8F, {0x9E, 0x10, 0x4C, 0x21, 0x88, 0x3A, 1, 2}};
constexpr GUID kProperty = {0x6B0E5C31, 0x7A22, 0x4D8F, {0x9E, 0x10, 0x4C, 0x21, 0x88, 0x3A, 2, 1}};

// Null text gives an empty string, and each wide character is cut down to one char, so log lines
// compare well for plain ASCII names. An empty old name shows as nothing before the ">", as in
// "rename 2 >Front".
std::string Narrow(const wchar_t* text) {
  std::string out;
  for (const wchar_t* c = text; c != nullptr && *c != 0; ++c) out += static_cast<char>(*c);
  return out;
}

// What the sinks hear, one line an event: "add 1", "rename 4 Old>New".
class LoggingSink : public Marlo2SDK::CMarloEventSink {
 public:
  // Holds the log by reference and registers in the same step, so the log must be built before the
  // sink and outlive it. The fixture declares them in that order.
  explicit LoggingSink(Log& log) : m_log(log) { RegisterSink(true); }

  void OnAddOrvexEntity(COrvexDoc&, const UUID&, const CMarloEntity::eEntityType& type) override {
    // The kind goes in as its number: 1 object, 2 view, 4 layer, 6 document, 7 light. Expected
    // logs in the tests are written with these numbers, so renumbering eEntityType would change
    // them.
    m_log.push_back("add " + std::to_string(type));
  }
  void OnDeleteOrvexEntity(COrvexDoc&, const UUID&,
                           const CMarloEntity::eEntityType& type) override {
    m_log.push_back("delete " + std::to_string(type));
  }
  void OnRenameOrvexEntity(COrvexDoc&, const UUID&, const CMarloEntity::eEntityType& type,
                           const wchar_t* oldName, const wchar_t* newName) override {
    m_log.push_back("rename " + std::to_string(type) + " " + Narrow(oldName) + ">" +
                    Narrow(newName));
  }
  void OnEntitySelectionChanged(const CMarloEntity::eEntityType& type) override {
    m_log.push_back("select " + std::to_string(type));
    if (onSelection) onSelection();
  }
  void OnAnimatedEntityListChanged() override {
    // Counted rather than logged: a cache rebuild can fall inside many steps, and a line for it
    // would upset the tests that compare the whole log.
    ++listRebuilds;
    if (onListRebuilt) onListRebuilt();
  }

  int listRebuilds = 0;
  std::function<void()> onSelection;
  // Runs in the middle of the rebuild, which lets a test act while the core is busy. A hook that
  // captures locals by reference has to be reset before they go out of scope.
  std::function<void()> onListRebuilt;

 private:
  Log& m_log;
};

// A host command that runs what the test gives it.
class ActionCommand : public COrvexCommand {
 public:
  ActionCommand(const wchar_t* name, const GUID& id) : m_name(name), m_id(id) {}

  // Runs the body as this command, as the host runs a command.
  void Run(std::function<void()> body) {
    // The host calls the private Run with a context and no way to pass a body, so the body waits
    // in a member. It is dropped afterwards because it usually captures the test's locals by
    // reference.
    m_body = std::move(body);
    OrvexApp().RunCommand(*this, COrvexCommandContext(OrvexApp().ActiveDoc()));
    m_body = nullptr;
  }
  GUID CommandGuid() override { return m_id; }
  const wchar_t* EnglishCommandName() override { return m_name; }

 private:
  result Run(const COrvexCommandContext&) override {
    // An empty body is allowed: RunOuter({}) then gives a command that merely begins and ends,
    // which is what sets off the work done at a command's end.
    if (m_body) m_body();
    return success;
  }

  const wchar_t* m_name;
  GUID m_id;
  std::function<void()> m_body;
};

// Reads the attributes directly instead of through an entity handle, so the tests see what is
// stored on the object. The callers must reckon with null for an object without animation data.
CMarloEntityUserData* EntityData(const COrvexObject& object) {
  return CMarloEntityUserData::Cast(
      object.Attributes().GetUserData(CMarloEntityUserData::kUserDataId));
}

// The animation data as text, attributes in name order.
std::wstring DataText(const COrvexObject& object) {
  // An object without data gives an empty text, so two such objects compare equal. Tests that rely
  // on equality should also know that data exists, as the undo test does with its ASSERT_NE.
  CMarloEntityUserData* data = EntityData(object);
  return data != nullptr ? std::wstring(data->Root().WriteToString(false, false, true).AsWide())
                         : L"";
}

// The tests compare with the localized string and not with a literal, so they hold in any
// language. Here 300 begins a copy's name, 600 names the undo record of automatic keys and 601
// that of a scene refresh.
std::wstring Text(int id) { return LocalizedStrings().LookupString(id).AsWide(); }

XG_Xform AnimationXformOf(const COrvexObject& object) {
  CMarloSmartObject handle(&object);
  return handle.ObjectProperties()->AnimationXform();
}

// The box of the shape keyed at the tick; an empty box when there is none.
XG_BoundingBox KeyedShape(const COrvexObject& object, int tick) {
  // The key's value is a byte buffer holding an archive. It is read into a duplicate of the
  // object, which this function owns and frees, so the object in the document keeps its own
  // geometry. A missing key and an unreadable archive both end in the empty box.
  CMarloSmartObject handle(&object);
  CQvVukVariant value;
  if (!handle.Parameter(Ids::Geometry, tick, value)) return XG_BoundingBox();
  std::size_t count = 0;
  const void* bytes = value.AsBuffer(&count);
  std::unique_ptr<COrvexObject> shape(object.Duplicate());
  CMarloArchive archive(XG_ArchiveRead, bytes, count);
  if (!archive.ReadObjectGeometry(shape.get(), XG_Xform::IdentityTransformation)) {
    return XG_BoundingBox();
  }
  return shape->BoundingBox();
}

XG_3dPoint KeyedShapeMin(const COrvexObject& object, int tick) {
  return KeyedShape(object, tick).Min();
}

// Gives each test a newly started, awake core with a logging sink over a host document. Tests
// change the document through the host or run commands with RunOuter and RunInner, then compare
// the log, the undo records and the stored animation. Objects get replaced by edits and refreshes,
// so tests that go on after one keep ids, or take the new pointer the call returns.
class EntityWatcherTest : public ::testing::Test {
 protected:
  EntityWatcherTest() {
    orvex::ResetUserInput();
    PreviewState().count = 0;
    // State left by an earlier test would leak into this one, so the old context goes before the
    // core is started. The sink comes last, since it registers with the core that has just been
    // made.
    DeleteCoreContext();
    EXPECT_TRUE(CoreInitialise(plugIn));
    // Waking the core is what switches the watcher on; without it the host's events would pass the
    // watcher by and the logs would stay empty.
    CoreContext().SetSleeping(false);
    sink = std::make_unique<LoggingSink>(log);
  }
  ~EntityWatcherTest() override {
    // Reverse of the constructor: the sink leaves while the core it registered with still stands,
    // then the core shuts down. The host is a member, so it is destroyed after this body and the
    // core never outlives it.
    sink.reset();
    CoreShutdown();
    DeleteCoreContext();
    PreviewState().count = 0;
  }

  static CMarloEntityEventWatcher& Watcher() { return *CoreContext().EntityEventWatcher(); }
  COrvexDoc& Doc() const { return host.Doc(); }

  // Leaves the scene as it is: the current tick changes, but objects are not moved to their pose
  // at that tick until something refreshes. RefreshTest builds on this.
  static void SetMode(bool animate, int tick) {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetAnimateMode(animate);
    document.DocumentProperties()->SetCurrentTick(tick);
  }

  void RunOuter(std::function<void()> body) { outer.Run(std::move(body)); }
  void RunInner(std::function<void()> body) { inner.Run(std::move(body)); }

  // A box from (x, 0, 0) to (x + 1, 1, 1) with animation data; with a
  // rotation about Z as its animation transform and its shape keyed at
  // tick 10 when asked.
  const COrvexObject* AnimatedBox(const wchar_t* name, double x, bool shaped = false) {
    const COrvexObject* box = host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 1, 1, 1), name);
    {
      // The handle's changes are committed when it is destroyed, so the inner block must close
      // before the object is read again below.
      CMarloSmartObject handle(box);
      EXPECT_TRUE(handle.Animate());
      if (shaped) {
        // A rotation about Z does not commute with a move along X, so a rebased transform can be
        // told from an untouched one. The last argument false on the geometry key asks for no
        // extra key at tick 0.
        handle.ObjectProperties()->SetAnimationXform(Rz(30));
        CMarloArchive archive(XG_ArchiveWrite);
        EXPECT_TRUE(WriteObjectGeometry(box, archive, XG_Xform::IdentityTransformation));
        CQvVukVariant shape;
        archive.ToVariant(shape);
        handle.SetParameter(Ids::Geometry, 10, shape, false);
      }
    }
    // Reading the count makes the cache rebuild now. Otherwise the rebuild owed to this new object
    // would fall into the part of the test that counts rebuilds or watches the cache.
    CoreContext().EntityCache().Count();
    return Doc().LookupObject(box->ModelObjectId());
  }

  // The object added last.
  const COrvexObject* Newest() const {
    // Walks the whole document and keeps the last object, which is the newest as long as the
    // iterator yields objects in the order they were added. An empty document gives null.
    COrvexObjectIterator it(Doc());
    const COrvexObject* last = nullptr;
    for (const COrvexObject* object = it.First(); object != nullptr; object = it.Next()) {
      last = object;
    }
    return last;
  }

  // The core's message window ticks only as a case lets time pass.
  orvex::VirtualClockScope clock{1000};
  // Members are destroyed from the bottom up: commands and sink before the log, and the host after
  // all of them but the clock. Keep this order when adding a member that refers to another.
  orvex::testing::OrvexHostFixture host;
  marlo_testing::CoreHostPlugIn plugIn;
  Log log;
  std::unique_ptr<LoggingSink> sink;
  ActionCommand outer{L"WatcherTestOuter", kOuterId};
  ActionCommand inner{L"WatcherTestInner", kInnerId};
};

// ---- Start, sleep and end

TEST_F(EntityWatcherTest, TheCoreMakesItOffFollowsTheSleepStateAndDeletesIt) {
  // The fixture's core has already been woken, so a second one is started here to look at the
  // watcher before any call of SetSleeping.
  DeleteCoreContext();
  ASSERT_TRUE(CoreInitialise(plugIn));
  CMarloEntityEventWatcher* watcher = CoreContext().EntityEventWatcher();
  ASSERT_NE(nullptr, watcher);
  EXPECT_TRUE(watcher->IsRegistered());
  EXPECT_TRUE(watcher->SelectionWatcher().IsRegistered());
  // Registered under the core's own id, as the host's other watchers are.
  EXPECT_EQ(PlugInId(), watcher->SelectionWatcher().PlugInId());
  // Going true, false, true covers both directions and ends asleep, the state the layer check
  // below needs.
  for (bool sleep : {true, false, true}) {
    SCOPED_TRACE(sleep);
    CoreContext().SetSleeping(sleep);
    EXPECT_EQ(!sleep, watcher->IsWatcherEnabled());
    EXPECT_EQ(!sleep, watcher->IsEnabled());
    EXPECT_EQ(!sleep, watcher->SelectionWatcher().IsEnabled());
  }
  // Asleep, the host's events pass it by.
  log.clear();
  host.AddLayer(L"Unheard");
  EXPECT_EQ(Log{}, log);
  // The fixture's destructor shuts the core down again after this, so CoreShutdown has to bear a
  // second call.
  CoreShutdown();
  EXPECT_EQ(nullptr, CoreContext().EntityEventWatcher());
}

// ---- What the sinks hear

TEST_F(EntityWatcherTest, HostEventsReachTheSinksAsAddDeleteRenameAndSelection) {
  const int lightIndex = host.AddLight(XG_3dPoint(0, 0, 5), L"Lamp");
  const int layerIndex = host.AddLayer(L"Walls");
  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Box");
  COrvexView* view = nullptr;
  const orvex::testing::ScopedTempFolder temp("entity-watcher");
  const std::wstring path = temp.Wide("saved.kmf");

  // The table entry is copied, changed and handed back, since the sinks should hear of the edit
  // the host makes. An ASSERT in a lambda leaves just the lambda, so a failure here is recorded
  // while the case goes on to its log comparison.
  auto renameLayer = [&](const wchar_t* name) {
    XG_Layer layer = Doc().LayerTable()[layerIndex];
    layer.SetName(name);
    ASSERT_TRUE(Doc().LayerTable().ModifyLayer(layer, layerIndex));
  };
  auto renameLight = [&](const wchar_t* name) {
    XG_Light light = Doc().LightTable()[lightIndex].Light();
    light.SetName(name);
    ASSERT_TRUE(Doc().LightTable().ModifyLight(light, lightIndex));
  };
  auto renameObject = [&](const wchar_t* name) {
    COrvexObjectAttributes attributes = box->Attributes();
    attributes.SetName(name);
    ASSERT_TRUE(Doc().ModifyObjectAttributes(box, attributes));
  };
  // The rows run in order on one document and build on each other: the first sets the view the
  // next three use, and the layer goes from Walls to Floors to FLOORS. Closing must stay last, as
  // it takes the document away. A change of letter case alone is silent for layers and lights but
  // told for objects.
  const struct {
    const char* name;
    std::function<void()> action;
    Log heard;
  } cases[] = {
      {"new view", [&] { view = Doc().NewView(); }, {"add 2"}},
      {"view renamed", [&] { Doc().RenameView(view, L"Front"); }, {"rename 2 >Front"}},
      {"view made active", [&] { OrvexApp().SetActiveView(view); }, {"select 2"}},
      // Another view becomes the active one.
      {"view destroyed", [&] { Doc().DestroyView(view); }, {"delete 2", "select 2"}},
      {"layer added", [&] { host.AddLayer(L"Roof"); }, {"add 4"}},
      {"layer renamed", [&] { renameLayer(L"Floors"); }, {"rename 4 Walls>Floors"}},
      {"layer: case alone", [&] { renameLayer(L"FLOORS"); }, {}},
      {"current layer", [&] { Doc().LayerTable().SetCurrentLayerIndex(layerIndex); }, {"select 4"}},
      {"layer deleted",
       [&] { Doc().LayerTable().DeleteLayer(Doc().LayerTable().FindLayer(L"Roof")); },
       {"delete 4"}},
      {"light added", [&] { host.AddLight(XG_3dPoint(1, 1, 1), L"Spot"); }, {"add 7"}},
      {"light renamed", [&] { renameLight(L"Sun"); }, {"rename 7 Lamp>Sun"}},
      {"light: case alone", [&] { renameLight(L"SUN"); }, {}},
      {"light deleted", [&] { Doc().LightTable().DeleteLight(lightIndex); }, {"delete 7"}},
      {"object added", [&] { host.AddPoint(XG_3dPoint(2, 2, 2), L"Dot"); }, {"add 1"}},
      {"object renamed", [&] { renameObject(L"Crate"); }, {"rename 1 Box>Crate"}},
      {"object: case alone", [&] { renameObject(L"CRATE"); }, {"rename 1 Crate>CRATE"}},
      {"object: same name", [&] { renameObject(L"CRATE"); }, {}},
      {"object replaced",
       [&] {
         // The old pointer is no longer the document's object, so box is set again for the delete
         // in the next row. The empty log shows that a replacement does not reach the sinks as a
         // delete and an add.
         box = Doc().ReplaceObject(box, box->Geometry()->Duplicate());
         ASSERT_NE(nullptr, box);
       },
       {}},
      {"object deleted", [&] { Doc().DeleteObject(box); }, {"delete 1"}},
      {"saved",
       [&] { ASSERT_TRUE(Doc().WriteFile(path.c_str(), COrvexFileWriteOptions())); },
       {"rename 6 >" + Narrow(path.c_str())}},
      {"closed", [&] { OrvexApp().CloseDocument(&Doc()); }, {"delete 6"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops what the setup and the earlier rows logged, so each row compares its own events alone.
    log.clear();
    c.action();
    EXPECT_EQ(c.heard, log);
  }
}

// ---- Copies of animated objects

TEST_F(EntityWatcherTest, ACopyIsRebasedByTheCopyTransformNamedAndCountedOnce) {
  const struct {
    const char* name;
    const wchar_t* boxName;
    bool animateMode;
  } cases[] = {{"animate mode", L"Animating", true}, {"outside animate mode", L"Still", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both rounds share one document, and the script picks its box by name, so the two names must
    // differ or the second copy would take the first box as well.
    const COrvexObject* box = AnimatedBox(c.boxName, 0, true);
    const XG_Xform original = AnimationXformOf(*box);
    SetMode(c.animateMode, 0);
    log.clear();
    const std::wstring script = std::wstring(L"_Copy ") + c.boxName + L" _Enter 0,0,0 5,0,0";
    ASSERT_TRUE(OrvexApp().RunScript(script.c_str(), 0)) << host.Printed();
    const COrvexObject* copy = Newest();
    ASSERT_NE(box->ModelObjectId(), copy->ModelObjectId());

    // In animate mode the keys carry the move, not the animation transform.
    const XG_Xform move = Tr(5, 0, 0);
    // Move times transform times inverse move is the same rotation about the moved axis. The point
    // (5,0,0) goes to the origin, stays there under the rotation and comes back to (5,0,0), so the
    // copy turns in its new place just as the original does at the origin.
    const XG_Xform expected = c.animateMode ? original : move * original * move.Inverse();
    EXPECT_TRUE(XformsNear(expected, AnimationXformOf(*copy)));
    // The keyed shapes go where the copy went.
    EXPECT_EQ(XG_3dPoint(5, 0, 0), KeyedShapeMin(*copy, 10));
    EXPECT_EQ(XG_3dPoint(0, 0, 0), KeyedShapeMin(*box, 10));
    // A name of its own, given quietly: the sinks hear only the add.
    const std::wstring name = copy->Attributes().Name().Array();
    // A position of 0 means the name begins with the localized text; whatever follows it is left
    // open.
    EXPECT_EQ(0u, name.find(Text(300)));
    EXPECT_EQ(Log{"add 1"}, log);
    // Counted, and the cache rebuilt at the command's end.
    EXPECT_EQ(0, Watcher().AddedCopies());
    CMarloEntityCache& cache = CoreContext().EntityCache();
    // Asked before Contains, because reading the cache can itself bring it up to date and would
    // hide a rebuild that the command's end had missed.
    EXPECT_FALSE(cache.IsDirty());
    EXPECT_TRUE(cache.Contains(copy->ModelObjectId()));
  }
}

TEST_F(EntityWatcherTest, AnIdentityCopyIsOnlyRenamedAndCounted) {
  const COrvexObject* box = AnimatedBox(L"Box", 0, true);
  const XG_Xform original = AnimationXformOf(*box);
  SetMode(true, 0);
  const COrvexObject* copy = nullptr;
  // DuplicateObject copies in place, without a transform, so neither the animation transform nor
  // the keyed shape has anything to follow. Both are expected as they were, although animate mode
  // is on.
  RunOuter([&] { copy = Doc().DuplicateObject(box); });
  ASSERT_NE(nullptr, copy);
  EXPECT_TRUE(XformsNear(original, AnimationXformOf(*copy)));
  EXPECT_EQ(XG_3dPoint(0, 0, 0), KeyedShapeMin(*copy, 10));
  EXPECT_NE(L"Box", std::wstring(copy->Attributes().Name().Array()));
  EXPECT_TRUE(CoreContext().EntityCache().Contains(copy->ModelObjectId()));
}

TEST_F(EntityWatcherTest, CopiesInNestedCommandsRebuildTheEntityCacheOnceAtTheOutermostEnd) {
  const COrvexObject* first = AnimatedBox(L"First", 0);
  const COrvexObject* second = AnimatedBox(L"Second", 3);
  // Taken after both boxes are made, since making them rebuilds the cache too. The -1 below can
  // equal no real count, so the test also fails if the outer body did not run.
  const int before = sink->listRebuilds;
  int rebuildsAfterInner = -1;
  RunOuter([&] {
    RunInner([&] { Doc().DuplicateObject(first); });
    rebuildsAfterInner = sink->listRebuilds;
    Doc().DuplicateObject(second);
  });
  EXPECT_EQ(before, rebuildsAfterInner);
  EXPECT_EQ(before + 1, sink->listRebuilds);
  // Two originals and their two copies. The single rebuild at the outer end must therefore have
  // taken in the copy from the inner command as well as the later one.
  EXPECT_EQ(4, CoreContext().EntityCache().Objects().Count());
}

TEST_F(EntityWatcherTest, CopyingLeavesExpressionsThatNameTheOriginalAlone) {
  const COrvexObject* box = AnimatedBox(L"Box", 0);
  const COrvexObject* follower = AnimatedBox(L"Follower", 3);
  {
    CMarloSmartObject handle(follower);
    handle.Expressions()->AddExpression(Ids::TranslationX)->SetEquation(L"#Box.x# + 1");
  }
  // The copy starts out with the name Box and is then given another. Were that treated like a
  // user's rename, the follower's equation would move over to the copy.
  RunOuter([&] { Doc().DuplicateObject(box); });
  CMarloSmartObject handle(Doc().LookupObject(follower->ModelObjectId()));
  EXPECT_EQ(L"#Box.x# + 1",
            std::wstring(handle.Expressions()->Expression(Ids::TranslationX)->Equation()));
}

TEST_F(EntityWatcherTest, ImportedAnimatedObjectsKeepTheirNamesAndAnimation) {
  const COrvexObject* box = AnimatedBox(L"Box", 0, true);
  // Taken before the file is written, so it can be compared with both the original and the
  // imported box. Animate mode is switched on below because that is when a change to an object may
  // be keyed, which would show in this text.
  const std::wstring data = DataText(*box);
  const orvex::testing::ScopedTempFolder temp("entity-watcher");
  const std::wstring path = temp.Wide("boxes.kmf");
  ASSERT_TRUE(Doc().WriteFile(path.c_str(), COrvexFileWriteOptions()));
  SetMode(true, 0);
  RunOuter([&] { ASSERT_TRUE(Doc().ImportFile(path.c_str(), COrvexFileReadOptions())); });
  // The file's box comes in beside the first, under an id of its own, as
  // the file has it.
  XG_SimpleArray<GUID> animated;
  // The list is copied into an array of the test's own before the loop looks up objects. It should
  // hold the original and the imported box, and the checks are the same for both, so their order
  // does not matter.
  animated = CoreContext().EntityCache().Objects();
  ASSERT_EQ(2, animated.Count());
  for (int i = 0; i < animated.Count(); ++i) {
    SCOPED_TRACE(i);
    const COrvexObject* object = Doc().LookupObject(animated[i]);
    EXPECT_EQ(L"Box", std::wstring(object->Attributes().Name().Array()));
    EXPECT_EQ(data, DataText(*object));
  }
}

// ---- Undo and redo

TEST_F(EntityWatcherTest, UndoingAMoveRestoresTheObjectAsItWasAndTheSinksHearDeleteThenAdd) {
  // Just the id is kept, because moves, undo and redo put other objects in this one's place.
  const GUID id = AnimatedBox(L"Box", 0, true)->ModelObjectId();
  SetMode(false, 0);
  // Moved twice: the state the undo puts back remembers the first move.
  ASSERT_TRUE(Doc().LookupObject(id)->Select());
  ASSERT_TRUE(OrvexApp().RunScript(L"_Move 0,0,0 2,0,0", 0)) << host.Printed();
  // The comparison state is taken between the two moves. The second move adds the records to undo,
  // so undoing exactly those must lead back to this name and data.
  const int records = Doc().UndoRecordCount();
  const std::wstring name = Doc().LookupObject(id)->Attributes().Name().Array();
  const std::wstring data = DataText(*Doc().LookupObject(id));
  ASSERT_TRUE(OrvexApp().RunScript(L"_Move 0,0,0 0,3,0", 0)) << host.Printed();
  // Guards the test itself: if the second move left the data unchanged, finding the same text
  // after the undo would prove nothing.
  ASSERT_NE(data, DataText(*Doc().LookupObject(id)));
  // The move, and the refresh of the moved animated object when it changed
  // anything.
  const int steps = Doc().UndoRecordCount() - records;
  ASSERT_GE(steps, 1);

  log.clear();
  // Ends on an undo, so the record count comes back to the one noted after the first move. With
  // one step a round, the log holds three pairs of delete and add, six lines.
  for (const wchar_t* script : {L"_Undo", L"_Redo", L"_Undo"}) {
    SCOPED_TRACE(Narrow(script));
    for (int i = 0; i < steps; ++i) ASSERT_TRUE(OrvexApp().RunScript(script, 0));
  }
  ASSERT_EQ(records, Doc().UndoRecordCount());
  const COrvexObject* restored = Doc().LookupObject(id);
  EXPECT_EQ(name, std::wstring(restored->Attributes().Name().Array()));
  EXPECT_EQ(data, DataText(*restored));
  // Each step puts the object back: a real delete, then a real add.
  ASSERT_FALSE(log.empty());
  for (std::size_t i = 0; i < log.size(); ++i) {
    // Even places must be deletes and odd ones adds. The animated objects that undo adds are not
    // copies, and the counter checked next has to stay at 0 for them.
    EXPECT_EQ(i % 2 == 0 ? "delete 1" : "add 1", log[i]) << i;
  }
  EXPECT_EQ(0, Watcher().AddedCopies());
  EXPECT_FALSE(CoreContext().EntityCache().IsDirty());
  EXPECT_TRUE(CoreContext().EntityCache().Contains(id));
}

TEST_F(EntityWatcherTest, OnlyTheEndsOfUndoAndRedoEmptyTheCachesAndResetTheScrubbingPosition) {
  SetMode(false, 7);
  const GUID chain = {0x6B0E5C31, 0x7A22, 0x4D8F, {0x9E, 0x10, 0x4C, 0x21, 0x88, 0x3A, 3, 1}};
  // Covers the undo events from begin_recording through end_redo by number, so it depends on those
  // enumerators being consecutive.
  for (int type = COrvexEventWatcher::begin_recording; type <= COrvexEventWatcher::end_redo;
       ++type) {
    SCOPED_TRACE(type);
    ASSERT_TRUE(CIKCache::Process().CreateChainCache(chain, 0, 10, 2));
    CMarloXformCacheKey key;
    key.crc = 77;
    CMarloXformCache::Process().Store(key, Tr(1, 2, 3));
    CoreContext().ViewportCache().Store(chain, 1.0, OrvexApp().ActiveView()->MainViewport().VP());
    // A value no reset would give: the current tick is 7, so 7 shows a reset and -3 shows that the
    // event left the position alone. The three caches are likewise filled again in each round.
    PreviewState().scrubbingPosition = -3.0;

    // Calls the handler directly instead of performing an undo, so single event types can be tried
    // without a matching change in the document.
    Watcher().UndoEvent(static_cast<COrvexEventWatcher::undo_event>(type), Doc(), 0);
    const bool ends = type == COrvexEventWatcher::end_undo || type == COrvexEventWatcher::end_redo;
    EXPECT_EQ(ends, CIKCache::Process().ChainCount() == 0);
    EXPECT_EQ(ends, CMarloXformCache::Process().Count() == 0);
    EXPECT_EQ(ends, CoreContext().ViewportCache().Count() == 0);
    EXPECT_EQ(ends ? 7.0 : -3.0, PreviewState().scrubbingPosition);
    EXPECT_EQ(ends, Watcher().RefreshHandler().UndoFlag());
    // A command's end clears the flag.
    RunOuter({});
    EXPECT_FALSE(Watcher().RefreshHandler().UndoFlag());
  }
  // These caches are reached through Process() and not through the core context, so they are
  // emptied here lest entries from a failed round reach a later test.
  ResetIkSolutionCache();
  ClearTransformCache();
}

// ---- Renames

TEST_F(EntityWatcherTest, RenamingAnAnimatedObjectRewritesTheExpressionsThatNameIt) {
  const COrvexObject* box = AnimatedBox(L"Box", 0);
  const COrvexObject* still = host.AddBox(XG_3dPoint(5, 0, 0), XG_3dPoint(6, 1, 1), L"Still");
  const COrvexObject* follower = AnimatedBox(L"Follower", 3);
  {
    CMarloSmartObject handle(follower);
    Marlo2SDK::IMarloExpressions* expressions = handle.Expressions();
    // One equation names Box twice, to see that all mentions are rewritten. The next holds Boxer,
    // which merely begins with the same letters, and Still, which has no animation; neither may
    // change when Box is renamed.
    expressions->AddExpression(Ids::TranslationX)->SetEquation(L"#Box.x# + #Box.y#");
    expressions->AddExpression(Ids::TranslationY)->SetEquation(L"#Boxer.x# * #Still.x#");
    expressions->AddExpression(Ids::TranslationZ)->SetEquation(L"#Box.z#");
  }
  auto rename = [&](const COrvexObject* object, const wchar_t* name) {
    COrvexObjectAttributes attributes = object->Attributes();
    attributes.SetName(name);
    ASSERT_TRUE(Doc().ModifyObjectAttributes(object, attributes));
  };
  auto equation = [&](const GUID& parameter) {
    // Opens a new handle on the object found by id, so it reads the follower's stored equations as
    // the rename left them.
    CMarloSmartObject handle(Doc().LookupObject(follower->ModelObjectId()));
    return std::wstring(handle.Expressions()->Expression(parameter)->Equation());
  };
  // The rows build on each other: #Box.x# becomes #Crate.x#, then #crate.x#, and the last row
  // renames Still and expects the text of the row before. The second row shows that a change of
  // case alone is followed too.
  const struct {
    const char* name;
    const COrvexObject* object;
    const wchar_t* newName;
    std::wstring x, y, z;
  } cases[] = {
      {"animated: followed", box, L"Crate", L"#Crate.x# + #Crate.y#", L"#Boxer.x# * #Still.x#",
       L"#Crate.z#"},
      {"letter case counts", box, L"crate", L"#crate.x# + #crate.y#", L"#Boxer.x# * #Still.x#",
       L"#crate.z#"},
      {"not animated: left", still, L"Calm", L"#crate.x# + #crate.y#", L"#Boxer.x# * #Still.x#",
       L"#crate.z#"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rename(c.object, c.newName);
    EXPECT_EQ(c.x, equation(Ids::TranslationX));
    EXPECT_EQ(c.y, equation(Ids::TranslationY));
    EXPECT_EQ(c.z, equation(Ids::TranslationZ));
  }
}

// ---- Registered properties

class PropertyKeysTest : public EntityWatcherTest {
 protected:
  // Registers one property per kind, alike but for category and id. The default of 1.0 matters: it
  // is the value an unset property has, and so the one expected in the key at tick 0 when the
  // first change comes later.
  void SetUp() override {
    const std::pair<DWORD, int> kinds[] = {
        {CQvVukRegisteredProperty::catObject, CMarloEntity::Object},
        {CQvVukRegisteredProperty::catLayer, CMarloEntity::Layer},
        {CQvVukRegisteredProperty::catLight, CMarloEntity::Light},
        {CQvVukRegisteredProperty::catContent, CMarloEntity::Content},
    };
    for (const auto& [category, kind] : kinds) {
      CQvVukRegisteredPropertyInfo info;
      info.id = kProperty;
      info.id.Data4[7] = static_cast<unsigned char>(kind);
      info.category = category;
      info.valueType = CQvVukVariant::vtDouble;
      info.defaultValue = CQvVukVariant(1.0);
      info.name = L"Glow";
      ASSERT_NE(nullptr, QvVukRegisteredPropertiesManager().Register(info));
      // Noted after the registration succeeded, so TearDown unregisters just what was really
      // registered, even if a later kind fails.
      ids[kind] = info.id;
    }
  }
  void TearDown() override {
    for (const auto& [kind, id] : ids) QvVukRegisteredPropertiesManager().Unregister(id);
  }

  // A new thing of the kind; its id.
  GUID NewThing(int kind) {
    // The serial number keeps the names apart, which layers need because their names are unique in
    // the table.
    const std::wstring name = L"Glowing " + std::to_wstring(++m_things);
    switch (kind) {
      case CMarloEntity::Object:
        return host.AddPoint(XG_3dPoint(0, 0, 0), name.c_str())->ModelObjectId();
      case CMarloEntity::Layer:
        return Doc().LayerTable()[host.AddLayer(name.c_str())].Id();
      case CMarloEntity::Light:
        return Doc().LightTable()[host.AddLight(XG_3dPoint(0, 0, 0), name.c_str())].ModelObjectId();
      default: {
        auto content = std::make_unique<CQvVukContent>(uuidBasicMaterialType, L"material");
        // Read while the pointer still owns the content: release() on the next line hands it to
        // the document's list and leaves the pointer empty.
        const GUID id = content->InstanceId();
        EXPECT_TRUE(QvVukPersistentContentList(Doc(), L"material")->Add(content.release()));
        return id;
      }
    }
  }
  bool SetValue(int kind, const GUID& id, double value) {
    // The lookup gives a const property, hence the const_cast. The casts by kind below hold
    // because SetUp registered each id under the matching category; a wrong pairing would be a bad
    // downcast that the compiler cannot catch.
    const CQvVukRegisteredProperty* found =
        QvVukRegisteredPropertiesManager().FindProperty(ids[kind]);
    auto* property = const_cast<CQvVukRegisteredProperty*>(found);
    const CQvVukVariant v(value);
    switch (kind) {
      case CMarloEntity::Object:
        return static_cast<CQvVukRegisteredObjectProperty*>(property)->SetValue(Doc(), id, v);
      case CMarloEntity::Layer:
        return static_cast<CQvVukRegisteredLayerProperty*>(property)->SetValue(Doc(), id, v);
      case CMarloEntity::Light:
        return static_cast<CQvVukRegisteredLightProperty*>(property)->SetValue(Doc(), id, v);
      default:
        return static_cast<CQvVukRegisteredContentProperty*>(property)->SetValue(Doc(), id, v);
    }
  }
  // The keys of the kind's property: tick and value.
  std::map<int, double> Keys(int kind, const GUID& id) {
    // Entity returns a handle the caller must delete, so it goes straight into a unique_ptr. The
    // handle must also be gone before the next edit, or it would take part in later commits.
    std::unique_ptr<CMarloEntity> handle(
        Marlo2SDK::Entity(id, static_cast<CMarloEntity::eEntityType>(kind)));
    std::map<int, double> keys;
    XG_SimpleArray<int> ticks;
    handle->Keyframes()->KeyframeTicks(ids[kind], ticks, true);
    for (int i = 0; i < ticks.Count(); ++i) {
      CQvVukVariant value;
      // A tick whose value cannot be read is given as -1.0, which none of the tests sets, so it
      // shows up as a mismatch and is not lost.
      keys[ticks[i]] = handle->Parameter(ids[kind], ticks[i], value) ? value.AsDouble() : -1.0;
    }
    return keys;
  }

  std::map<int, GUID> ids;

 private:
  int m_things = 0;
};

TEST_F(PropertyKeysTest, AChangeInAnimateModeIsKeyedInARecordOfItsOwn) {
  enum Setup { kNothing, kKeyedBefore, kAsleep, kPreview, kNotAnimating, kProductChange };
  // Each case sets the value to 2.0. At tick 12 on an unkeyed thing that gives 1.0 at 0 and 2.0 at
  // 12, so the start keeps its old value. With a key of 7.0 at tick 5 already there, just 12 is
  // added and no key appears at 0.
  const struct {
    const char* name;
    Setup setup;
    int tick;
    std::map<int, double> keys;
  } cases[] = {
      {"at tick 0", kNothing, 0, {{0, 2.0}}},
      {"first key later: the old value at 0", kNothing, 12, {{0, 1.0}, {12, 2.0}}},
      {"keyed before: only the tick", kKeyedBefore, 12, {{5, 7.0}, {12, 2.0}}},
      {"watcher asleep", kAsleep, 12, {}},
      {"preview", kPreview, 12, {}},
      {"outside animate mode", kNotAnimating, 12, {}},
      {"the product's own change", kProductChange, 12, {}},
  };
  for (int kind :
       {CMarloEntity::Object, CMarloEntity::Layer, CMarloEntity::Light, CMarloEntity::Content}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", kind " + std::to_string(kind));
      // Only a content tells whose change it is.
      if (c.setup == kProductChange && kind != CMarloEntity::Content) continue;
      const GUID id = NewThing(kind);
      SetMode(c.setup != kNotAnimating, c.tick);
      std::map<int, double> expected = c.keys;
      if (c.setup == kKeyedBefore) {
        // The block ends the handle's life, which commits the key at tick 5 before the undo
        // records are counted and the value is changed.
        std::unique_ptr<CMarloEntity> handle(
            Marlo2SDK::Entity(id, static_cast<CMarloEntity::eEntityType>(kind)));
        handle->Animate();
        handle->SetParameter(ids[kind], 5, CQvVukVariant(7.0), false);
      }
      if (c.setup == kAsleep) CoreContext().SetSleeping(true);
      if (c.setup == kPreview)
        Marlo2SDK::CMarloDocument().DocumentProperties()->SetPreviewMode(true);
      // Counted after the preparation, so records made by the earlier key or the new thing do not
      // enter the comparison below.
      const int records = Doc().UndoRecordCount();
      if (c.setup == kProductChange) {
        Marlo2SDK::CMarloContent content(id);
        // Must come before SetSourceOfChange, which does not stick on a thing without animation
        // data. The handle stays alive while the value is set, so the watcher can find the mark
        // when the change arrives.
        content.Animate();
        content.SetSourceOfChange(4);
        ASSERT_TRUE(SetValue(kind, id, 2.0));
      } else {
        ASSERT_TRUE(SetValue(kind, id, 2.0));
      }
      // Done in all cases, before the keys are read, so a sleeping core is not carried into the
      // next round.
      CoreContext().SetSleeping(false);
      if (c.setup == kPreview)
        Marlo2SDK::CMarloDocument().DocumentProperties()->SetPreviewMode(false);
      EXPECT_EQ(expected, Keys(kind, id));
      // The undo checks apply to the two plain rows. Undoing the newest record must take away the
      // keys at 0 and 12 together, leaving no half-undone animation.
      if (c.setup != kNothing) continue;
      // Both keys go with one undo.
      EXPECT_EQ(records + 1, Doc().UndoRecordCount());
      EXPECT_EQ(Text(600), std::wstring(Doc().NewestUndoRecordName()));
      ASSERT_TRUE(Doc().Undo());
      EXPECT_EQ((std::map<int, double>{}), Keys(kind, id));
    }
  }
}

// ---- Selection

TEST_F(EntityWatcherTest, SelectionInsideACommandIsToldOnceAtItsEndObjectsBeforeLights) {
  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Box");
  const COrvexObject* dot = host.AddPoint(XG_3dPoint(3, 0, 0), L"Dot");
  const COrvexLight& lamp = Doc().LightTable()[host.AddLight(XG_3dPoint(0, 0, 5), L"Lamp")];
  log.clear();
  Log heardInside;
  RunOuter([&] {
    // The light is selected first and the box is changed twice, yet one line for objects and then
    // one for lights is expected: changes are gathered by kind, not told in the order they came.
    lamp.Select(true);
    box->Select(true);
    dot->Select(true);
    box->Select(false);
    RunInner({});
    // Copied between the inner command's end and the outer one's. The same two lines in the final
    // log show that the outer end had nothing left to tell.
    heardInside = log;
  });
  // Each command's end tells what waited, the inner one's too.
  EXPECT_EQ((Log{"select 1", "select 7"}), heardInside);
  EXPECT_EQ((Log{"select 1", "select 7"}), log);

  // Outside a command, at once.
  log.clear();
  dot->Select(false);
  EXPECT_EQ(Log{"select 1"}, log);
  lamp.Select(false);
  EXPECT_EQ((Log{"select 1", "select 7"}), log);
}

TEST_F(EntityWatcherTest, SelectionDuringASceneRefreshIsNotTold) {
  const COrvexObject* box = AnimatedBox(L"Box", 0);
  // The refresh reads the entity cache, which rebuilds first.
  sink->onListRebuilt = [&] { box->Select(true); };
  // Without this the cache might be up to date, the refresh would not rebuild it, and the hook
  // that makes the selection would not run.
  CoreContext().EntityCache().MarkDirty();
  log.clear();
  Marlo2SDK::CMarloDocument().RefreshScene();
  sink->onListRebuilt = nullptr;
  // Proves that the hook ran, since the empty log alone would also fit a selection that did not
  // happen. The last check makes sure that the change was dropped and not held back for the next
  // command's end.
  EXPECT_NE(0, box->IsSelected());
  EXPECT_EQ(Log{}, log);
  EXPECT_FALSE(Watcher().SelectionWatcher().IsPending());
}

// ---- Refresh after a command

class RefreshTest : public EntityWatcherTest {
 protected:
  // A mover, animated; and a keyed object whose pose at tick 10 is not shown
  // yet, so that a refresh changes the document.
  void SetUp() override {
    mover = AnimatedBox(L"Mover", 0);
    const COrvexObject* keyed = AnimatedBox(L"Keyed", 3);
    keyedId = keyed->ModelObjectId();
    {
      CMarloSmartObject handle(keyed);
      // Z is 0 at tick 0 and 4 at tick 10. SetMode then goes to tick 10 without a refresh, so the
      // box still stands at 0, and a lowest Z of 4 later tells that the scene was refreshed.
      handle.SetParameter(Ids::Translation, 0, CQvVukVariant(XG_3dVector(0, 0, 0)), false);
      handle.SetParameter(Ids::Translation, 10, CQvVukVariant(XG_3dVector(0, 0, 4)), false);
    }
    SetMode(false, 10);
    ASSERT_EQ(0.0, KeyedMinZ());
  }
  // Looks the object up on each call, because a refresh replaces it and a kept pointer would go
  // stale.
  double KeyedMinZ() { return Doc().LookupObject(keyedId)->BoundingBox().Min().z; }
  // Moves the mover in a record of its own, as a host command does.
  void MoveMover() {
    const unsigned int record = Doc().BeginUndoRecordEx(L"Shift");
    // TransformObject puts a new object in place of the old one, so mover is set to the result.
    // Its own record keeps the move apart from the refresh that follows at the command's end.
    mover = Doc().TransformObject(mover, Tr(0, 2, 0));
    Doc().EndUndoRecord(record);
  }

  const COrvexObject* mover = nullptr;
  GUID keyedId;
};

TEST_F(RefreshTest, ReplacingAnAnimatedObjectRefreshesTheSceneInARecordOfItsOwn) {
  const GUID moverId = mover->ModelObjectId();
  const int records = Doc().UndoRecordCount();
  RunOuter([&] { MoveMover(); });
  EXPECT_EQ(4.0, KeyedMinZ());
  // One record for the move and one for the refresh, the refresh on top. That order lets the first
  // undo drop the pose to 0 while the mover stays at y = 2.
  EXPECT_EQ(records + 2, Doc().UndoRecordCount());
  EXPECT_EQ(Text(601), std::wstring(Doc().NewestUndoRecordName()));
  EXPECT_EQ(0, Watcher().RefreshHandler().ChangeFlags());

  // The first undo takes the refresh back, the second the move.
  ASSERT_TRUE(OrvexApp().RunScript(L"_Undo", 0));
  EXPECT_EQ(0.0, KeyedMinZ());
  EXPECT_EQ(2.0, Doc().LookupObject(moverId)->BoundingBox().Min().y);
  ASSERT_TRUE(OrvexApp().RunScript(L"_Undo", 0));
  EXPECT_EQ(0.0, Doc().LookupObject(moverId)->BoundingBox().Min().y);
  // An undo refreshes nothing.
  EXPECT_EQ(0.0, KeyedMinZ());
}

TEST_F(RefreshTest, MovingAConstraintTargetOutsideAnimateModeRefreshesTheSceneAfterTheMove) {
  const COrvexObject* target = host.AddPoint(XG_3dPoint(0, 20, 0), L"Target");
  const GUID targetId = target->ModelObjectId();
  const COrvexObject* steered = AnimatedBox(L"Steered", 10);
  {
    // Drawn to the target's pivot.
    CMarloSmartObject handle(steered);
    handle.ObjectProperties()->SetTransformType(
        Marlo2SDK::IMarloObjectProperties::TransformConstrained);
    const GUID record =
        handle.ObjectConstraints()->AddConstraint(targetId, kMarloConstraintToPivot)->Id();
    handle.Keyframes()->AddKeyframe(0)->AddConstraintParameter(record)->SetWeight(100);
  }
  // The cache learns of the target at the message window's next tick.
  OrvexApp().Wait(CMarloMessageWnd::kTimerPeriod);
  ASSERT_TRUE(CoreContext().TargetConstraintCache()->IsTarget(targetId));
  // The refresh replaces the object and, outside a command, frees the one it
  // replaced: the id finds it.
  const GUID steeredId = steered->ModelObjectId();
  // Draws the steered box to the target before its place is noted, and also brings the keyed box
  // to its pose. What changes in the later refresh then comes from the moved target.
  Marlo2SDK::CMarloDocument().RefreshScene();
  auto steeredBox = [&] { return Doc().LookupObject(steeredId)->BoundingBox(); };
  const XG_BoundingBox drawn = steeredBox();

  const int records = Doc().UndoRecordCount();
  RunOuter([&] {
    const unsigned int record = Doc().BeginUndoRecordEx(L"Shift");
    // Takes the target from (0,20,0) to (30,0,0). The steered box must shift by the same vector,
    // and the first undo must bring it back while the target still stands at (30,0,0).
    target = Doc().TransformObject(target, Tr(30, -20, 0));
    Doc().EndUndoRecord(record);
  });
  ASSERT_EQ(records + 2, Doc().UndoRecordCount());
  EXPECT_EQ(Text(601), std::wstring(Doc().NewestUndoRecordName()));
  EXPECT_EQ(drawn.Min() + XG_3dVector(30, -20, 0), steeredBox().Min());
  ASSERT_TRUE(OrvexApp().RunScript(L"_Undo", 0));
  EXPECT_EQ(drawn.Min(), steeredBox().Min());
  EXPECT_EQ(XG_3dPoint(30, 0, 0), Doc().LookupObject(targetId)->BoundingBox().Min());
  ASSERT_TRUE(OrvexApp().RunScript(L"_Undo", 0));
  EXPECT_EQ(XG_3dPoint(0, 20, 0), Doc().LookupObject(targetId)->BoundingBox().Min());
}

TEST_F(RefreshTest, NestedCommandsRefreshOnceAtTheOutermostEnd) {
  // Neither -1 can be a real reading: the height is 0 or 4 here, and the flags are expected to be
  // kAnimatedReplaced. They show up if the outer body did not run.
  double zAfterInner = -1;
  int flagsAfterInner = -1;
  RunOuter([&] {
    RunInner([&] { MoveMover(); });
    zAfterInner = KeyedMinZ();
    flagsAfterInner = Watcher().RefreshHandler().ChangeFlags();
  });
  EXPECT_EQ(0.0, zAfterInner);
  // The inner command's end must leave the flag standing, for it is what tells the outer end to
  // refresh. Clearing it there would lose the refresh altogether.
  EXPECT_EQ(CMarloRefreshSceneCmdHandler::kAnimatedReplaced, flagsAfterInner);
  EXPECT_EQ(4.0, KeyedMinZ());
  EXPECT_EQ(0, Watcher().RefreshHandler().ChangeFlags());
}

TEST_F(RefreshTest, ACommandInWhichAnUndoEndedRefreshesNothing) {
  // An undo that ends inside the command (as the host tells it to the
  // watchers) outweighs what the command replaced.
  RunOuter([&] {
    MoveMover();
    // Comes after the move, so both the replacement and the undo flag are set when the command
    // ends. The end has to clear the two of them, or the next command would be judged by this one.
    Watcher().UndoEvent(COrvexEventWatcher::end_undo, Doc(), 0);
  });
  EXPECT_EQ(0.0, KeyedMinZ());
  EXPECT_FALSE(Watcher().RefreshHandler().UndoFlag());
  EXPECT_EQ(0, Watcher().RefreshHandler().ChangeFlags());
}

TEST_F(RefreshTest, InPreviewReplacementsAskForNoRefresh) {
  Marlo2SDK::CMarloDocument().DocumentProperties()->SetPreviewMode(true);
  int flags = -1;
  RunOuter([&] {
    MoveMover();
    // Read while the command is still running, since its end sets the flags back to 0 and a later
    // reading would pass without proving anything.
    flags = Watcher().RefreshHandler().ChangeFlags();
  });
  Marlo2SDK::CMarloDocument().DocumentProperties()->SetPreviewMode(false);
  EXPECT_EQ(0, flags);
}

// ---- Control points

TEST_F(EntityWatcherTest, MovingSelectedControlPointsInAnimateModeKeysTheShapes) {
  const GUID id = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Box")->ModelObjectId();
  SetMode(true, 10);
  ASSERT_TRUE(OrvexApp().RunScript(L"_ControlPointsOn Box _Enter", 0)) << host.Printed();
  log.clear();
  // The far corner.
  ASSERT_TRUE(OrvexApp().RunScript(L"_SelectControlPoints Box _Enter 7 _Enter", 0))
      << host.Printed();
  // Grips are no objects: their selection is not told.
  EXPECT_EQ(Log{}, log);
  // Moves the selected corner alone, from (1,1,1) to (1,1,3). The box had no animation before, so
  // its old shape is expected at tick 0 and the stretched one at 10, with no translation key
  // beside them.
  ASSERT_TRUE(OrvexApp().RunScript(L"_Move 0,0,0 0,0,2", 0)) << host.Printed();

  const COrvexObject* box = Doc().LookupObject(id);
  EXPECT_EQ(XG_3dPoint(1, 1, 1), KeyedShape(*box, 0).Max());
  EXPECT_EQ(XG_3dPoint(1, 1, 3), KeyedShape(*box, 10).Max());
  CMarloSmartObject handle(box);
  EXPECT_EQ(0, handle.Keyframes()->KeyframeCount(Ids::Translation));
}

TEST_F(EntityWatcherTest, WithControlPointsOnButNoneSelectedAMoveIsKeyedAsAMove) {
  const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(1, 1, 1), L"Box");
  const GUID id = box->ModelObjectId();
  SetMode(true, 10);
  ASSERT_TRUE(OrvexApp().RunScript(L"_ControlPointsOn Box _Enter", 0)) << host.Printed();
  // Selects the object itself, so the script moves the whole box although its control points are
  // shown. The move must be stored as a translation of (2,0,0) at tick 10, and no shape may be
  // keyed.
  ASSERT_TRUE(Doc().LookupObject(id)->Select());
  ASSERT_TRUE(OrvexApp().RunScript(L"_Move 0,0,0 2,0,0", 0)) << host.Printed();

  CMarloSmartObject handle(Doc().LookupObject(id));
  EXPECT_EQ(0, handle.Keyframes()->KeyframeCount(Ids::Geometry));
  CQvVukVariant moved;
  ASSERT_TRUE(handle.Parameter(Ids::Translation, 10, moved));
  EXPECT_EQ(XG_3dVector(2, 0, 0), moved.AsVector3d());
}

// ---- The temporary switch

TEST_F(EntityWatcherTest, TheTemporarySwitchSilencesTheWatcherAndOnlyTheOutermostActs) {
  auto on = [] {
    return Watcher().IsWatcherEnabled() && Watcher().IsEnabled() &&
           Watcher().SelectionWatcher().IsEnabled();
  };
  ASSERT_TRUE(on());
  {
    // The switch acts for as long as the object lives, so it needs a name: an unnamed temporary
    // would be gone at the end of its own statement.
    const CMarloEntityEventWatcherTempSwitch outerSwitch;
    EXPECT_FALSE(Watcher().IsWatcherEnabled());
    EXPECT_FALSE(Watcher().IsEnabled());
    EXPECT_FALSE(Watcher().SelectionWatcher().IsEnabled());
    { const CMarloEntityEventWatcherTempSwitch innerSwitch; }
    // The inner switch has ended by now. Had it switched the watcher on again, the rest of the
    // outer scope would be heard.
    EXPECT_FALSE(Watcher().IsWatcherEnabled());
    log.clear();
    host.AddPoint(XG_3dPoint(0, 0, 0), L"Quiet");
    EXPECT_EQ(Log{}, log);
  }
  EXPECT_TRUE(on());

  // Found off, left off.
  CoreContext().SetSleeping(true);
  { const CMarloEntityEventWatcherTempSwitch asleep; }
  // The switch puts back the state it found and does not simply switch on, so using it while the
  // core sleeps must not wake the watcher.
  EXPECT_FALSE(Watcher().IsWatcherEnabled());

  // Without a watcher it does nothing.
  CoreShutdown();
  { const CMarloEntityEventWatcherTempSwitch noWatcher; }
  EXPECT_EQ(nullptr, CoreContext().EntityEventWatcher());
}

}  // namespace
