// The scoped caches. The keep-alive cache shows through the object wrapper
// map: a wrapper lives exactly as long as a handle refers to it, so a wrapper
// found after every test handle went is one the cache keeps. The loop-range
// cache shows as a child that goes on playing in a range its parent no
// longer has until the scope ends.

#include <gtest/gtest.h>

#include <COrvexDoc.h>
#include <COrvexObject.h>

#include <functional>
#include <memory>

#include "CMarloSmartObject.h"
#include "IMarloObjectProperties.h"
#include "MotionFixture.h"
#include "StoredParentLink.h"
#include "base/CMarloCoreContext.h"
#include "base/MarloStoredNames.h"
#include "base/MarloXmlElements.h"
#include "model/CMarloEntityUserData.h"
#include "model/CMarloObjectProperties.h"
#include "model/CMarloObjectWrapper.h"
#include "motion/MarloEntityCacheScope.h"

namespace {

using namespace marlo_motion_testing;
using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::IMarloObjectProperties;

// Ends what it began, however the test ends.
class Scope {
 public:
  Scope() { BeginEntityCacheScope(); }
  ~Scope() { EndEntityCacheScope(); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

class EntityCacheScopeTest : public MotionTest {
 protected:
  static bool WrapperLives(const GUID& id) {
    return CoreContext().ObjectWrapperMap().Find(id) != nullptr;
  }
  // Makes a handle of the id and lets it go.
  static void Touch(const GUID& id) { CMarloSmartObject handle(id); }

  void Loop(const GUID& id, int start, int stop) {
    Settings(id, [&](IMarloObjectProperties& p) {
      p.SetLoopEnabled(true);
      p.SetLoopStartTick(start);
      p.SetLoopStopTick(stop);
      p.SetLoops(0);
    });
  }
  static double SliderPos(const GUID& id, double tick) {
    return CMarloSmartObject(id).VirtualSliderPos(tick);
  }
  // The loop start the document holds for the object; -1 when none.
  int StoredLoopStart(const GUID& id) const {
    const CZVK_XMLNode* set =
        CMarloEntityUserData::ActiveAnimationNode(*host.Doc().LookupObject(id));
    const CZVK_XMLNode* properties =
        set != nullptr ? set->GetNamedChild(MarloStoredNames::kProperties) : nullptr;
    const CZVKVariant* start = ElementText(
        properties != nullptr ? properties->GetNamedChild(L"loop_start_tick") : nullptr);
    return start != nullptr ? start->AsInteger() : -1;
  }
};

TEST_F(EntityCacheScopeTest, NestedScopesKeepHandlesFromTheFirstBeginToTheLastEnd) {
  const GUID box = BoxAt(0, 0, 0);
  Touch(box);
  ASSERT_FALSE(WrapperLives(box)) << "outside a scope nothing is kept";
  {
    Scope outer;
    {
      Scope inner;
      Touch(box);
      Touch(box);
      EXPECT_TRUE(WrapperLives(box));
    }
    EXPECT_TRUE(WrapperLives(box)) << "an inner end keeps the handles";
  }
  EXPECT_FALSE(WrapperLives(box)) << "the outermost end lets them go";
  Touch(box);
  EXPECT_FALSE(WrapperLives(box)) << "and the cache is off again";
}

TEST_F(EntityCacheScopeTest, EveryWayOfKeepingKeepsOneHandle) {
  const GUID box = BoxAt(0, 0, 0);
  const COrvexObject* object = host.Doc().LookupObject(box);
  ASSERT_NE(nullptr, object);
  const struct {
    const char* name;
    std::function<void()> keep;
  } cases[] = {
      {"handle of an id", [&] { Touch(box); }},
      {"handle of an object", [&] { CMarloSmartObject handle(object); }},
      {"AddId", [&] { SmartObjectCache::AddId(box); }},
      {"AddObject", [&] { SmartObjectCache::AddObject(object); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      Scope scope;
      c.keep();
      c.keep();
      EXPECT_TRUE(WrapperLives(box));
    }
    EXPECT_FALSE(WrapperLives(box));
  }
  // Nothing to keep.
  Scope scope;
  KeepSmartObjectAlive(GUID());
  KeepSmartObjectAlive(static_cast<const COrvexObject*>(nullptr));
  EXPECT_FALSE(WrapperLives(GUID()));
}

TEST_F(EntityCacheScopeTest, AnEndWithoutABeginDoesNothing) {
  const GUID box = BoxAt(0, 0, 0);
  EndEntityCacheScope();
  EndEntityCacheScope();
  {
    // Still the outermost scope: a stray end must not have used it up.
    Scope scope;
    Touch(box);
    EXPECT_TRUE(WrapperLives(box));
  }
  EXPECT_FALSE(WrapperLives(box));
}

TEST_F(EntityCacheScopeTest, EditsHeldByAKeptHandleAreCommittedAtTheEnd) {
  const GUID box = BoxAt(0, 0, 0);
  auto storedLoopStart = [&] { return StoredLoopStart(box); };
  const int before = storedLoopStart();
  {
    Scope scope;
    Settings(box, [](IMarloObjectProperties& p) { p.SetLoopStartTick(7); });
    // The kept handle still refers to the wrapper, which holds the change
    // until the last reference goes.
    EXPECT_EQ(7, CMarloSmartObject(box).ObjectProperties()->LoopStartTick());
    EXPECT_EQ(before, storedLoopStart());
  }
  EXPECT_NE(before, 7);
  EXPECT_EQ(7, storedLoopStart());
}

// A held solid reads through the wrapper a live handle shares, and keeps it
// while the handles go; a handle dropped meanwhile still writes its edits
// (the held reference does not count), and the wrapper goes with the held
// reference. Without a live handle a handle of its own is made.
TEST_F(EntityCacheScopeTest, AHeldSolidKeepsTheLiveWrapperWithoutHoldingBackEdits) {
  const GUID box = BoxAt(0, 0, 0);
  const COrvexObject& object = *host.Doc().LookupObject(box);
  auto handle = std::make_unique<CMarloSmartObject>(box);
  handle->Animate();
  const CMarloObjectWrapper* live = CoreContext().ObjectWrapperMap().Find(box);
  ASSERT_NE(live, nullptr);
  {
    CMarloHeldSolid held;
    held.Bind(object);
    EXPECT_EQ(held.Side(), static_cast<const CMarloSolidEntityWrapper*>(live));
    EXPECT_TRUE(held.IsAnimated());
    handle->ObjectProperties()->SetLoopStartTick(7);
    handle.reset();
    EXPECT_EQ(7, StoredLoopStart(box));
    EXPECT_TRUE(WrapperLives(box));
    EXPECT_EQ(7, held.Side()->ObjectProperties()->LoopStartTick());
  }
  EXPECT_FALSE(WrapperLives(box));

  CMarloHeldSolid own;
  own.Bind(object);
  ASSERT_NE(own.Side(), nullptr);
  EXPECT_TRUE(own.IsAnimated());
  EXPECT_TRUE(WrapperLives(box));
  own.Release();
  EXPECT_EQ(own.Side(), nullptr);
  EXPECT_FALSE(WrapperLives(box));
}

// The object deleted while held and every handle gone: the wrapper still
// leaves the map with the held reference.
TEST_F(EntityCacheScopeTest, AHeldSolidWhoseObjectWentLetsTheWrapperGo) {
  const GUID box = BoxAt(0, 0, 0);
  auto handle = std::make_unique<CMarloSmartObject>(box);
  CMarloHeldSolid held;
  held.Bind(*host.Doc().LookupObject(box));
  handle.reset();
  ASSERT_TRUE(host.Doc().DeleteObject(host.Doc().LookupObject(box)));
  ASSERT_TRUE(host.Doc().LookupObject(box)->IsDeleted());
  EXPECT_TRUE(WrapperLives(box));
  held.Release();
  EXPECT_FALSE(WrapperLives(box));
}

// A child of a parent of a grandparent, all three inheriting by default.
class LoopRangeScopeTest : public EntityCacheScopeTest {
 protected:
  void SetUp() override {
    EntityCacheScopeTest::SetUp();
    grandparent = BoxAt(0, 0, 0);
    parent = BoxAt(5, 0, 0);
    child = BoxAt(9, 0, 0);
    Link(child, parent);
    Link(parent, grandparent);
  }
  GUID grandparent, parent, child;
};

TEST_F(LoopRangeScopeTest, InheritedRangesAreTheSameInsideAndOutsideAScope) {
  const struct {
    const char* name;
    std::function<void()> arrange;
    double expected;  // at tick 25
  } cases[] = {
      {"no ancestor loops", [] {}, 25.0},
      {"the parent's loop 0-10", [this] { Loop(parent, 0, 10); }, 5.0},
      {"the grandparent's 0-8 wins",
       [this] {
         Loop(parent, 0, 10);
         Loop(grandparent, 0, 8);
       },
       1.0},
      {"controls_looping alone",
       [this] {
         Loop(parent, 0, 10);
         Settings(child, [](IMarloObjectProperties& p) { p.SetInheritedFromParent(false); });
       },
       5.0},
      {"neither flag: unlooped",
       [this] {
         Loop(parent, 0, 10);
         Settings(child, [](IMarloObjectProperties& p) {
           p.SetInheritedFromParent(false);
           p.SetControlsLooping(false);
         });
       },
       25.0},
      {"the child's own loop first",
       [this] {
         Loop(parent, 0, 10);
         Loop(child, 0, 7);
       },
       4.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh settings for each case.
    for (const GUID& id : {grandparent, parent, child}) {
      Settings(id, [&](IMarloObjectProperties& p) {
        p.SetLoopEnabled(false);
        p.SetInheritedFromParent(true);
        p.SetControlsLooping(true);
      });
    }
    Link(child, parent);
    c.arrange();
    EXPECT_DOUBLE_EQ(c.expected, SliderPos(child, 25));
    Scope scope;
    EXPECT_DOUBLE_EQ(c.expected, SliderPos(child, 25)) << "first, walked";
    EXPECT_DOUBLE_EQ(c.expected, SliderPos(child, 25)) << "then, remembered";
  }
}

TEST_F(LoopRangeScopeTest, ARangeIsRememberedUntilTheScopeEnds) {
  Loop(parent, 0, 10);
  {
    Scope scope;
    EXPECT_DOUBLE_EQ(5.0, SliderPos(child, 25));
    Loop(parent, 0, 8);
    EXPECT_DOUBLE_EQ(5.0, SliderPos(child, 25)) << "not invalidated inside the scope";
    // An entity not asked before is walked now.
    const GUID second = BoxAt(12, 0, 0);
    Link(second, parent);
    EXPECT_DOUBLE_EQ(1.0, SliderPos(second, 25));
  }
  EXPECT_DOUBLE_EQ(1.0, SliderPos(child, 25)) << "emptied at the end";
}

TEST_F(LoopRangeScopeTest, ParentsThatNameEachOtherEndTheWalk) {
  // The child's parent and grandparent name each other; every object is
  // met once, so the last new one met (the grandparent) sets the range.
  marlo_testing::StoreParentLink(host.Doc(), grandparent, parent);
  Loop(parent, 0, 10);
  Loop(grandparent, 0, 8);
  EXPECT_DOUBLE_EQ(1.0, SliderPos(child, 25));
  // The walk starting at a member of the cycle.
  Settings(parent, [](IMarloObjectProperties& p) { p.SetLoopEnabled(false); });
  EXPECT_DOUBLE_EQ(1.0, SliderPos(parent, 25));
  Scope scope;
  EXPECT_DOUBLE_EQ(1.0, SliderPos(child, 25));
}

TEST_F(LoopRangeScopeTest, ParentLoopRangeAnswersForTheSettingsGiven) {
  Loop(parent, 0, 10);
  CMarloSmartObject handle(child);
  int start = -1, stop = -1, loops = -1;
  ASSERT_TRUE(ParentLoopRange(host.Doc(), *handle.ObjectProperties(), start, stop, loops));
  EXPECT_EQ(0, start);
  EXPECT_EQ(10, stop);
  EXPECT_EQ(0, loops);

  // A parent the document lacks ends the walk at once, outputs untouched.
  Link(child, GUID{0x1234, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}});
  start = stop = loops = -1;
  CMarloSmartObject orphan(child);
  EXPECT_FALSE(ParentLoopRange(host.Doc(), *orphan.ObjectProperties(), start, stop, loops));
  EXPECT_EQ(-1, start);
  EXPECT_FALSE(EntityLoopCache(orphan, start, stop, loops));
  EXPECT_EQ(0, start) << "the cache's outputs start at 0";
}

}  // namespace
