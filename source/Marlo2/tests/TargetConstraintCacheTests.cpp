// The ids that constraints aim at, as the core's cache holds them: stale
// until a change has been followed by a tick of the core's message window
// (the virtual clock lets the ticks pass), after an open too; each target
// once; targets of objects, lights and views; dropped with their last
// constraint, and following the animation set shown.
// Also the core's own posing of host things, which the entity event watcher
// must not take for user edits: the watcher is held off meanwhile, so none
// of it is keyed, re-based, renamed, refreshed or told to the sinks.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexFileOptions.h>
#include <COrvexInstanceDefinition.h>
#include <COrvexInstanceDefinitionTable.h>
#include <COrvexInstanceObject.h>
#include <COrvexLayerTable.h>
#include <COrvexLightTable.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <CQvVukRegisteredPropertiesManager.h>
#include <CQvVukRegisteredProperty.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <XG_Xform.h>
#include <win32/Clock.h>
#include <win32/UserInput.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CMarloAnimatableProperty.h"
#include "CMarloAnimations.h"
#include "CMarloApp.h"
#include "CMarloDocument.h"
#include "CMarloEntity.h"
#include "CMarloLayer.h"
#include "CMarloSmartObject.h"
#include "IMarloConstraint.h"
#include "IMarloConstraints.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframes.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloConstraint.h"
#include "model/CMarloEntityCache.h"
#include "motion/MarloRefreshSceneObjects.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarlo2PlugIn.h"
#include "shell/CMarloEntityEventWatcher.h"
#include "shell/CMarloMessageWnd.h"
#include "shell/CMarloTargetConstraintCache.h"

namespace {

using Marlo2SDK::CMarloEntity;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// A layer property that no kit registers: the posing tests register it.
constexpr GUID kShine = {
    0x5E2A90C7, 0x4D18, 0x4B3E, {0x8F, 0x61, 0x27, 0xC0, 0x9A, 0x3D, 0x14, 0xB5}};

class TargetConstraintCacheTest : public ::testing::Test {
 protected:
  TargetConstraintCacheTest() {
    orvex::ResetUserInput();
    LoadCore();
  }
  ~TargetConstraintCacheTest() override { UnloadCore(); }

  // The core plug-in loaded as the host loads it, with a context of this
  // case alone: its window's tick runs from the start.
  void LoadCore() {
    DeleteCoreContext();
    plugIn.emplace();
    EXPECT_NE(0, plugIn->OnLoadPlugIn());
    if (CoreContext().TargetConstraintCache() == nullptr) std::abort();
  }
  void UnloadCore() {
    plugIn->OnUnloadPlugIn();
    plugIn.reset();
  }

  CMarloTargetConstraintCache& Cache() { return *CoreContext().TargetConstraintCache(); }
  // One period of the message window's timer: one tick.
  static void Tick() { OrvexApp().Wait(CMarloMessageWnd::kTimerPeriod); }

  GUID Box(double x) {
    const COrvexObject* box = host.AddBox(XG_3dPoint(x, 0, 0), XG_3dPoint(x + 1, 1, 1));
    EXPECT_NE(nullptr, box);
    return box != nullptr ? box->ModelObjectId() : GUID();
  }
  GUID Light(double x) {
    const int index = host.AddLight(XG_3dPoint(x, 0, 5));
    EXPECT_GE(index, 0);
    return host.Doc().LightTable()[index].ModelObjectId();
  }
  GUID View() {
    COrvexView* view = host.Doc().NewView();
    EXPECT_NE(nullptr, view);
    return view != nullptr ? view->MainViewport().ViewportId() : GUID();
  }

  // Animates the thing and gives it a record of the type aiming at the
  // target; the record's id. The handle commits as it goes.
  static GUID Constrain(const GUID& steered, int kind, const GUID& target, const GUID& type) {
    const std::unique_ptr<CMarloEntity> entity(
        Marlo2SDK::Entity(steered, static_cast<CMarloEntity::eEntityType>(kind)));
    EXPECT_NE(nullptr, entity);
    if (entity == nullptr) return GUID();
    EXPECT_TRUE(entity->Animate());
    Marlo2SDK::IMarloConstraint* record = entity->Constraints()->AddConstraint(target, type);
    EXPECT_NE(nullptr, record);
    return record != nullptr ? record->Id() : GUID();
  }
  static void Unconstrain(const GUID& steered, int kind, const GUID& constraintId) {
    const std::unique_ptr<CMarloEntity> entity(
        Marlo2SDK::Entity(steered, static_cast<CMarloEntity::eEntityType>(kind)));
    ASSERT_NE(nullptr, entity);
    EXPECT_TRUE(entity->Constraints()->RemoveConstraint(constraintId));
  }

  // Timers run on the clock that stands still until a case lets time pass.
  orvex::VirtualClockScope clock{1000};
  orvex::testing::OrvexHostFixture host;
  orvex::testing::ScopedTempFolder temp{"target-cache"};
  std::optional<CMarlo2PlugIn> plugIn;
};

TEST_F(TargetConstraintCacheTest, AChangeCountsOnlyFromTheNextTick) {
  const GUID target = Box(0);
  const GUID steered = Box(5);
  // Made clean and empty.
  EXPECT_FALSE(Cache().IsDirty());
  Tick();
  EXPECT_EQ(0, Cache().TargetCount());

  Constrain(steered, CMarloEntity::Object, target, kMarloConstraintLookAt);
  EXPECT_TRUE(Cache().IsDirty());
  EXPECT_FALSE(Cache().IsTarget(target));
  Tick();
  EXPECT_FALSE(Cache().IsDirty());
  EXPECT_TRUE(Cache().IsTarget(target));
  // The constrained object itself is no target.
  EXPECT_FALSE(Cache().IsTarget(steered));
  EXPECT_EQ(1, Cache().TargetCount());
}

TEST_F(TargetConstraintCacheTest, AfterAnOpenNothingIsATargetUntilTheDocumentStepAndATick) {
  const GUID target = Box(0);
  Constrain(Box(5), CMarloEntity::Object, target, kMarloConstraintToPivot);
  const std::wstring path = temp.Wide("constrained.kmf");
  CString error;
  ASSERT_TRUE(host.Doc().WriteFile(path.c_str(), COrvexFileWriteOptions(), &error))
      << error.GetString();
  // The core starts again: nothing known, nothing to rebuild.
  UnloadCore();
  LoadCore();
  ASSERT_FALSE(Cache().IsDirty());

  ASSERT_NE(nullptr, OrvexApp().OpenDocument(path.c_str(), &error)) << error.GetString();
  // The objects are there, but nothing has told the cache yet.
  EXPECT_FALSE(Cache().IsDirty());
  EXPECT_FALSE(Cache().IsTarget(target));
  // The document step, posted by the open, tells of the new document.
  OrvexApp().Wait(0);
  EXPECT_TRUE(Cache().IsDirty());
  EXPECT_FALSE(Cache().IsTarget(target));
  Tick();
  EXPECT_TRUE(Cache().IsTarget(target));
}

TEST_F(TargetConstraintCacheTest, TargetsOfObjectsLightsAndViewsEachOnce) {
  const GUID shared = Box(0);
  const GUID ofLight = Box(2);
  const GUID ofView = Box(4);
  const GUID unaimed = Box(6);
  const GUID object = Box(8);
  const GUID light = Light(10);
  const GUID view = View();
  const struct {
    const char* name;
    GUID steered;
    int kind;
    GUID target;
    GUID type;
  } records[] = {
      {"object to the shared target", object, CMarloEntity::Object, shared, kMarloConstraintLookAt},
      {"the same object to it again, another type", object, CMarloEntity::Object, shared,
       kMarloConstraintToPivot},
      {"a light to the shared target", light, CMarloEntity::Light, shared, kMarloConstraintLookAt},
      {"a light to its own target", light, CMarloEntity::Light, ofLight, kMarloConstraintToPivot},
      {"a view's camera to the shared target", view, CMarloEntity::View, shared,
       kMarloViewCameraToPivot},
      {"a view's target to its own target", view, CMarloEntity::View, ofView,
       kMarloViewTargetToPivot},
  };
  for (const auto& r : records) {
    SCOPED_TRACE(r.name);
    EXPECT_NE(GUID(), Constrain(r.steered, r.kind, r.target, r.type));
  }
  Tick();
  EXPECT_EQ(3, Cache().TargetCount());
  for (const GUID& id : {shared, ofLight, ofView}) EXPECT_TRUE(Cache().IsTarget(id));
  for (const GUID& id : {unaimed, object, light, view, GUID()}) EXPECT_FALSE(Cache().IsTarget(id));
}

TEST_F(TargetConstraintCacheTest, ATargetGoesWithItsLastConstraintAtTheNextTick) {
  const GUID target = Box(0);
  const GUID first = Box(2);
  const GUID second = Box(4);
  const GUID byFirst = Constrain(first, CMarloEntity::Object, target, kMarloConstraintLookAt);
  const GUID bySecond = Constrain(second, CMarloEntity::Object, target, kMarloConstraintToPivot);
  Tick();
  ASSERT_TRUE(Cache().IsTarget(target));

  const struct {
    const char* name;
    GUID steered;
    GUID constraint;
    bool stillTarget;
  } steps[] = {
      {"one of two constraints removed", first, byFirst, true},
      {"the last one removed", second, bySecond, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    Unconstrain(s.steered, CMarloEntity::Object, s.constraint);
    EXPECT_TRUE(Cache().IsDirty());
    // Until the tick the answer is the old one.
    EXPECT_TRUE(Cache().IsTarget(target));
    Tick();
    EXPECT_EQ(s.stillTarget, Cache().IsTarget(target));
  }
}

TEST_F(TargetConstraintCacheTest, TheTargetsAreThoseOfTheAnimationSetShown) {
  const GUID target = Box(0);
  const GUID steered = Box(2);
  GUID first, second;
  {
    Marlo2SDK::CMarloAnimations sets;
    first = sets.ActiveAnimation();
    second = sets.AddAnimation(L"Second", GUID());
  }
  ASSERT_NE(GUID(), second);
  { Marlo2SDK::CMarloAnimations().SetActiveAnimation(second); }
  Constrain(steered, CMarloEntity::Object, target, kMarloConstraintLookAt);
  Tick();
  ASSERT_TRUE(Cache().IsTarget(target));

  const struct {
    GUID shown;
    bool isTarget;
  } switches[] = {{first, false}, {second, true}};
  for (const auto& s : switches) {
    SCOPED_TRACE(s.isTarget ? "to the set with the constraint" : "to the set without it");
    { Marlo2SDK::CMarloAnimations().SetActiveAnimation(s.shown); }
    EXPECT_TRUE(Cache().IsDirty());
    Tick();
    EXPECT_EQ(s.isTarget, Cache().IsTarget(target));
  }
}

// What the entity event watcher tells the sinks of host things.
class HostThingSink : public Marlo2SDK::CMarloEventSink {
 public:
  HostThingSink() { RegisterSink(true); }
  void OnAddOrvexEntity(COrvexDoc&, const UUID&, const CMarloEntity::eEntityType&) override {
    log.push_back("add");
  }
  void OnDeleteOrvexEntity(COrvexDoc&, const UUID&, const CMarloEntity::eEntityType&) override {
    log.push_back("delete");
  }
  void OnRenameOrvexEntity(COrvexDoc&, const UUID&, const CMarloEntity::eEntityType&,
                           const wchar_t*, const wchar_t*) override {
    log.push_back("rename");
  }

  std::vector<std::string> log;
};

// An animated box and layer, in animate mode between their keys, with the
// core awake and its entity event watcher listening.
class CoreOwnPosingTest : public TargetConstraintCacheTest {
 protected:
  CoreOwnPosingTest() {
    CQvVukRegisteredPropertyInfo info;
    info.id = kShine;
    info.category = CQvVukRegisteredProperty::catLayer;
    info.valueType = CQvVukVariant::vtDouble;
    info.defaultValue = CQvVukVariant(1.0);
    info.name = L"Shine";
    shine = dynamic_cast<CQvVukRegisteredLayerProperty*>(
        QvVukRegisteredPropertiesManager().Register(info));

    box = Box(0);
    layer = host.Doc().LayerTable()[host.AddLayer(L"Glass")].Id();
    {
      Marlo2SDK::CMarloAnimations sets;
      first = sets.ActiveAnimation();
      second = sets.AddAnimation(L"Second", GUID());
    }
    // The box goes twice as far in the second set.
    Animate(10.0);
    Marlo2SDK::CMarloAnimations().SetActiveAnimation(second);
    Animate(20.0);
    Marlo2SDK::CMarloAnimations().SetActiveAnimation(first);
    {
      Marlo2SDK::CMarloDocument document;
      document.DocumentProperties()->SetAnimateMode(true);
      document.DocumentProperties()->SetCurrentTick(5);
    }
    Marlo2SDK::MarloApp().Sleep(false);
  }
  ~CoreOwnPosingTest() override { QvVukRegisteredPropertiesManager().Unregister(kShine); }

  // Keys in the set shown: the box from x 0 at tick 0 to x at tick 10, the
  // layer's shine from 2 to 6.
  void Animate(double x) {
    Marlo2SDK::CMarloSmartObject object(box);
    EXPECT_TRUE(object.Animate());
    object.SetParameter(Ids::TranslationX, 0, CQvVukVariant(0.0), false);
    object.SetParameter(Ids::TranslationX, 10, CQvVukVariant(x), false);
    Marlo2SDK::CMarloLayer glass(layer);
    EXPECT_TRUE(glass.Animate());
    glass.SetParameter(kShine, 0, CQvVukVariant(2.0), false);
    glass.SetParameter(kShine, 10, CQvVukVariant(6.0), false);
  }
  CMarloEntityEventWatcher* Watcher() { return CoreContext().EntityEventWatcher(); }
  double BoxX() { return LookupObjectById(box)->BoundingBox().Center().x; }
  double Shine() { return shine->GetValue(host.Doc(), layer).AsDouble(); }
  int Keys(CMarloEntity&& entity) { return entity.Keyframes()->KeyframeCount(GUID()); }
  int BoxKeys() { return Keys(Marlo2SDK::CMarloSmartObject(box)); }
  int LayerKeys() { return Keys(Marlo2SDK::CMarloLayer(layer)); }

  CQvVukRegisteredLayerProperty* shine = nullptr;
  GUID box, layer, first, second;
};

TEST_F(CoreOwnPosingTest, TheCoresOwnPosingIsNoUserEdit) {
  ASSERT_NE(nullptr, shine);
  ASSERT_NE(nullptr, Watcher());
  ASSERT_TRUE(Watcher()->IsWatcherEnabled());
  const auto refreshAt = [](int tick) {
    Marlo2SDK::CMarloDocument document;
    document.DocumentProperties()->SetCurrentTick(tick);
    document.RefreshScene();
  };
  const struct {
    const char* name;
    std::function<void()> pose;
  } poses[] = {
      {"the box at a tick", [&] { Marlo2SDK::CMarloSmartObject(box).SetCurrentTick(7); }},
      {"the layer at a tick", [&] { Marlo2SDK::CMarloLayer(layer).SetCurrentTick(3); }},
      {"the scene refreshed", [&] { refreshAt(8); }},
      {"the scene refreshed again", [&] { refreshAt(2); }},
      // A switch refreshes the scene at tick 0 of the set it leaves, then
      // at the tick in the set it shows.
      {"another animation set shown",
       [&] { Marlo2SDK::CMarloAnimations().SetActiveAnimation(second); }},
      {"the first set shown again",
       [&] { Marlo2SDK::CMarloAnimations().SetActiveAnimation(first); }},
  };
  HostThingSink sink;
  const std::wstring name = LookupObjectById(box)->Attributes().Name().Array();
  const int boxKeys = BoxKeys();
  const int layerKeys = LayerKeys();
  for (const auto& p : poses) {
    SCOPED_TRACE(p.name);
    const double x = BoxX();
    const double shineBefore = Shine();
    p.pose();
    // Each posing changed the host.
    EXPECT_TRUE(BoxX() != x || Shine() != shineBefore);
    EXPECT_EQ(std::vector<std::string>{}, sink.log);
    EXPECT_EQ(0, Watcher()->RefreshHandler().ChangeFlags());
    EXPECT_EQ(0, Watcher()->AddedCopies());
    EXPECT_EQ(boxKeys, BoxKeys());
    EXPECT_EQ(layerKeys, LayerKeys());
    EXPECT_EQ(name, LookupObjectById(box)->Attributes().Name().Array());
    EXPECT_TRUE(Watcher()->IsWatcherEnabled());
  }

  // The same changes made by the user are heard.
  EXPECT_TRUE(shine->SetValue(host.Doc(), layer, CQvVukVariant(9.0)));
  EXPECT_EQ(layerKeys + 1, LayerKeys());
  XG_Xform move;
  move.Translation(XG_3dVector(1, 0, 0));
  EXPECT_NE(nullptr, host.Doc().TransformObject(LookupObjectById(box), move, true, true));
  EXPECT_NE(0, Watcher()->RefreshHandler().ChangeFlags());
}

TEST_F(CoreOwnPosingTest, PosedBlockMembersAreNoUserEdit) {
  ASSERT_NE(nullptr, Watcher());
  COrvexInstanceDefinitionTable& table = host.Doc().InstanceDefinitionTable();
  XG_SimpleArray<const COrvexObject*> members;
  members.Append(LookupObjectById(box));
  const int index = table.AddInstanceDefinition(GUID(), L"keyed", members);
  ASSERT_GE(index, 0);
  XG_SimpleArray<GUID> ids;
  ids.Append(table[index]->Id());
  ASSERT_TRUE(
      host.Doc().AddObject(new COrvexInstanceObject(ids[0], XG_Xform::IdentityTransformation)));
  const auto memberX = [&] { return table[index]->Object(0)->BoundingBox().Center().x; };
  // A change of a definition has the watcher mark the entity cache.
  CMarloEntityCache& cache = CoreContext().EntityCache();
  cache.Objects();
  ASSERT_FALSE(cache.IsDirty());

  const double x = memberX();
  RefreshSceneObjects(host.Doc(), ids, 7);
  EXPECT_NE(x, memberX());
  EXPECT_FALSE(cache.IsDirty());
  EXPECT_TRUE(Watcher()->IsWatcherEnabled());

  // The same change made by the user is heard.
  XG_SimpleArray<const COrvexObject*> edited;
  edited.Append(table[index]->Object(0));
  ASSERT_TRUE(table.ModifyInstanceDefinitionGeometry(index, edited, false));
  EXPECT_TRUE(cache.IsDirty());
}

}  // namespace
