// The ids that constraints aim at, as the core's cache holds them: stale
// until a change has been followed by a tick of the core's message window
// (the virtual clock lets the ticks pass), after an open too; each target
// once; targets of objects, lights and views; dropped with their last
// constraint, and following the animation set shown.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexFileOptions.h>
#include <COrvexLightTable.h>
#include <COrvexObject.h>
#include <COrvexView.h>
#include <OrvexHostFixture.h>
#include <ScopedTempFolder.h>
#include <win32/Clock.h>
#include <win32/UserInput.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CMarloAnimations.h"
#include "CMarloEntity.h"
#include "IMarloConstraint.h"
#include "IMarloConstraints.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloConstraint.h"
#include "shell/CMarlo2PlugIn.h"
#include "shell/CMarloMessageWnd.h"
#include "shell/CMarloTargetConstraintCache.h"

namespace {

using Marlo2SDK::CMarloEntity;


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
  const std::wstring path = temp.Wide("constrained.ovx");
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

}  // namespace
