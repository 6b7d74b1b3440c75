// The cache of animated entities: lazy rebuilds, one list-change event per
// outermost change, what lands in which list, what makes it dirty, block
// definitions and preview handles (the id table is a pooled map, tested with
// the maps).

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexInstanceObject.h>
#include <COrvexPlugIn.h>
#include <CQvVukContent.h>
#include <CQvVukContentFactory.h>
#include <CQvVukPersistentContentList.h>
#include <CQvVukPlugIn.h>
#include <OrvexHostFixture.h>
#include <XG_SimpleArray.h>
#include <gtest/gtest.h>

#include <memory>

#include "CMarloContent.h"
#include "CMarloLayer.h"
#include "CMarloLight.h"
#include "CMarloObject.h"
#include "CorePlugInsForTests.h"
#include "IMarloDocumentProperties.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "model/CMarloContentUserData.h"
#include "model/CMarloDocumentDataLocation.h"
#include "model/CMarloDocumentUserData.h"
#include "model/CMarloDocumentWrapper.h"
#include "model/CMarloEntityCache.h"
#include "model/CMarloObjectWrapper.h"
#include "model/CMarloTempDocumentDataLocation.h"
#include "model/MarloPreviewState.h"

namespace {

using Marlo2SDK::CMarloEntity;
using marlo_testing::CoreHostPlugIn;
using marlo_testing::CoreVukPlugIn;

// Counts list-change events from the moment of its own construction, since the constructor
// registers it. A test that wants to see the first rebuild must therefore make the sink before it
// reads the cache.
class ListChangeSink : public Marlo2SDK::CMarloEventSink {
 public:
  ListChangeSink() { RegisterSink(true); }
  void OnAnimatedEntityListChanged() override { ++changes; }
  int changes = 0;
};

bool Listed(const XG_SimpleArray<GUID>& list, const GUID& id) {
  for (int i = 0; i < list.Count(); ++i) {
    if (list[i] == id) return true;
  }
  return false;
}

// Counts matches instead of stopping at the first, so an entity entered twice gives 2 where
// Listed() would just say true.
int TimesListed(const XG_SimpleArray<GUID>& list, const GUID& id) {
  int times = 0;
  for (int i = 0; i < list.Count(); ++i) times += list[i] == id ? 1 : 0;
  return times;
}

// The handle lives only for this call, so its edit isn't held back by a reference left open when a
// cache reads the document. A failed ASSERT leaves just this helper; the calling test goes on.
template <class Handle>
void Animate(const GUID& id) {
  Handle handle(id);
  ASSERT_TRUE(handle.Animate());
}

class EntityCacheTest : public ::testing::Test {
 protected:
  // ASSERT_* can't be used in a constructor because it returns, hence EXPECT_TRUE. The document
  // data is reached through CoreContext() and not through the fixture, so it is reset before the
  // plug-in starts as well as at the end, to keep one test's settings out of the next.
  EntityCacheTest() : kit(std::make_unique<CoreVukPlugIn>(hostPlugIn)) {
    ResetDocumentData();
    EXPECT_TRUE(kit->Initialize());
  }
  // Runs while all members are still alive: the plug-in is uninitialized first, and the
  // application shuts down only after the data is reset and the previews are ended.
  ~EntityCacheTest() override {
    kit->Uninitialize();
    ResetDocumentData();
    EndAllPreviews();
    OrvexApp().Shutdown();
  }
  static void ResetDocumentData() {
    *CoreContext().DocumentDataLocation().Data() = CMarloDocumentUserData();
  }

  // A unit cube whose low corner is at x = at: AddBox(3.0) spans x from 3 to 4. The tests pass
  // different offsets so that their boxes don't overlap.
  GUID AddBox(double at = 0.0) const {
    return host.AddBox(XG_3dPoint(at, 0, 0), XG_3dPoint(at + 1, 1, 1))->ModelObjectId();
  }
  GUID AddLight() const {
    return host.Doc().LightTable()[host.AddLight(XG_3dPoint(0, 0, 5))].ModelObjectId();
  }
  GUID AddLayer(const wchar_t* name) const {
    return host.Doc().LayerTable()[host.AddLayer(name)].Id();
  }
  // A top-level content of the document's list of that kind, with an
  // optional child; the ids of both (the child's nil without one).
  void AddContent(const wchar_t* kind, GUID& id, GUID* childId = nullptr) const {
    // Each id is read while the unique_ptr still owns the content. release() then hands the raw
    // pointer on, so neither content may be touched through its old variable afterwards. The child
    // is attached before the parent goes into the list.
    auto content = std::make_unique<CQvVukContent>(uuidBasicMaterialType, kind);
    id = content->InstanceId();
    if (childId != nullptr) {
      auto child = std::make_unique<CQvVukContent>(uuidBasicMaterialType, L"texture");
      *childId = child->InstanceId();
      ASSERT_TRUE(content->AddChild(child.release()));
    }
    ASSERT_TRUE(QvVukPersistentContentList(host.Doc(), kind)->Add(content.release()));
  }
  // Changes a copy of the attributes and applies that through the document. The object is looked
  // up by id on each call, so callers keep ids and never object pointers.
  void SetMode(const GUID& id, COrvexObjectAttributes::object_mode mode) const {
    const COrvexObject* object = host.Doc().LookupObject(id);
    ASSERT_NE(nullptr, object);
    COrvexObjectAttributes attributes = object->Attributes();
    ASSERT_TRUE(attributes.SetMode(mode));
    ASSERT_TRUE(host.Doc().ModifyObjectAttributes(object, attributes, true));
  }

  // Declaration order matters: kit is built from hostPlugIn, so it must come after it. Destruction
  // runs the other way, kit first and host last.
  orvex::testing::OrvexHostFixture host;
  CoreHostPlugIn hostPlugIn;
  std::unique_ptr<CoreVukPlugIn> kit;
};

TEST_F(EntityCacheTest, RebuildsLazilyAndTellsOncePerOutermostChange) {
  // Boxes at x = 0, 2 and 4. With the light below that makes four animated entities, all in place
  // before the sink starts counting.
  for (int i = 0; i < 3; ++i) Animate<Marlo2SDK::CMarloObject>(AddBox(2.0 * i));
  Animate<Marlo2SDK::CMarloLight>(AddLight());
  ListChangeSink sink;
  CMarloEntityCache cache;
  // A new cache starts dirty, and making it sends no event; the work waits for the first read.
  EXPECT_TRUE(cache.IsDirty());
  EXPECT_EQ(0, sink.changes);

  // The first read rebuilds, with one event for all four entities; the
  // following reads do not rebuild.
  EXPECT_EQ(3, cache.Objects().Count());
  EXPECT_FALSE(cache.IsDirty());
  EXPECT_EQ(1, sink.changes);
  EXPECT_EQ(4, cache.Count());
  EXPECT_EQ(1, cache.Lights().Count());
  EXPECT_EQ(1, sink.changes);

  // A rebuild inside an open change tells only when the outermost closes.
  {
    // The rebuild caused by Count() happens two scopes deep. Closing the inner scope brings the
    // depth from 2 to 1, so the counter stays at 1; closing the outer one brings it to 0 and sends
    // the single event that makes it 2.
    const CMarloEntityListChangeScope outer;
    {
      const CMarloEntityListChangeScope inner;
      cache.MarkDirty();
      EXPECT_EQ(4, cache.Count());
    }
    EXPECT_EQ(1, sink.changes);
    EXPECT_EQ(1, CMarloEntityListChangeScope::Depth());
  }
  EXPECT_EQ(0, CMarloEntityListChangeScope::Depth());
  EXPECT_EQ(2, sink.changes);
}

TEST_F(EntityCacheTest, AnimatedEntitiesLandInTheListOfTheirKind) {
  const GUID object = AddBox();
  const GUID light = AddLight();
  const GUID layer = AddLayer(L"moving");
  GUID material;
  GUID texture;
  GUID parentOfAnimated;
  GUID animatedChild;
  AddContent(L"material", material);
  AddContent(L"texture", texture);
  // The parent stays unanimated while its child gets animated, which shows that the cache looks
  // below top-level contents and judges each content by itself.
  AddContent(L"environment", parentOfAnimated, &animatedChild);
  Animate<Marlo2SDK::CMarloObject>(object);
  Animate<Marlo2SDK::CMarloLight>(light);
  Animate<Marlo2SDK::CMarloLayer>(layer);
  Animate<Marlo2SDK::CMarloContent>(material);
  Animate<Marlo2SDK::CMarloContent>(animatedChild);
  // Locked and hidden objects count; deleted things do not.
  const GUID locked = AddBox(6.0);
  const GUID hidden = AddBox(9.0);
  const GUID deletedObject = AddBox(12.0);
  const GUID deletedLight = AddLight();
  // The index is kept next to the id because DeleteLayer() takes an index, while the cache is
  // asked by id.
  const int deletedLayerIndex = host.AddLayer(L"gone");
  const GUID deletedLayer = host.Doc().LayerTable()[deletedLayerIndex].Id();
  // These are animated first and only then locked, hidden or deleted, so that a missing entry can
  // be put down to the deletion and not to a lack of animation.
  for (const GUID& id : {locked, hidden, deletedObject}) Animate<Marlo2SDK::CMarloObject>(id);
  Animate<Marlo2SDK::CMarloLight>(deletedLight);
  Animate<Marlo2SDK::CMarloLayer>(deletedLayer);
  SetMode(locked, COrvexObjectAttributes::locked_object);
  SetMode(hidden, COrvexObjectAttributes::hidden_object);
  ASSERT_TRUE(host.Doc().DeleteObject(host.Doc().LookupObject(deletedObject)));
  ASSERT_TRUE(host.Doc().DeleteObject(host.Doc().LookupObject(deletedLight)));
  ASSERT_TRUE(host.Doc().LayerTable().DeleteLayer(deletedLayerIndex, true));
  // Not animated: none of these is cached.
  const GUID stillObject = AddBox(3.0);
  const GUID stillLight = AddLight();
  const GUID stillLayer = AddLayer(L"still");

  CMarloEntityCache cache;
  struct Case {
    const char* name;
    GUID id;
    // A reference into the cache, not a copy. The first getter called while the cases are filled
    // in rebuilds the lists, and nothing marks the cache dirty after that, so the references stay
    // good for the whole loop.
    const XG_SimpleArray<GUID>& list;
    bool cached;
  };
  const Case cases[] = {
      {"object", object, cache.Objects(), true},
      {"light", light, cache.Lights(), true},
      {"layer", layer, cache.Layers(), true},
      {"material", material, cache.Contents(), true},
      {"child of an unanimated content", animatedChild, cache.Contents(), true},
      {"unanimated parent", parentOfAnimated, cache.Contents(), false},
      {"unanimated texture", texture, cache.Contents(), false},
      {"unanimated object", stillObject, cache.Objects(), false},
      {"unanimated light", stillLight, cache.Lights(), false},
      {"unanimated layer", stillLayer, cache.Layers(), false},
      {"locked object", locked, cache.Objects(), true},
      {"hidden object", hidden, cache.Objects(), true},
      {"deleted object", deletedObject, cache.Objects(), false},
      {"deleted light", deletedLight, cache.Lights(), false},
      {"deleted layer", deletedLayer, cache.Layers(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.cached, cache.Contains(c.id));
    // Asks for exactly one entry, so a duplicate fails as well as a missing one.
    EXPECT_EQ(c.cached ? 1 : 0, TimesListed(c.list, c.id));
  }
  // Three objects (plain, locked, hidden), one light, one layer and two contents (the material and
  // the animated child) make 7.
  EXPECT_EQ(7, cache.Count());
  EXPECT_EQ(3, cache.Objects().Count());
  EXPECT_EQ(1, cache.Lights().Count());
  EXPECT_EQ(1, cache.Layers().Count());
  EXPECT_EQ(2, cache.Contents().Count());
  // Lights are no objects, and nothing fills views or block definitions here.
  EXPECT_FALSE(Listed(cache.Objects(), light));
  EXPECT_EQ(0, cache.Views().Count());
  EXPECT_EQ(0, cache.BlockDefinitions().Count());
}

TEST_F(EntityCacheTest, EventsMakeItDirtyOnlyWhenTheAnswerCanChange) {
  const GUID animated = AddBox();
  const GUID still = AddBox(3.0);
  Animate<Marlo2SDK::CMarloObject>(animated);
  // The cases call the event machine directly, without changing the document, so each one shows
  // the cache's answer to a single event.
  CMarloEventMachine& events = CoreContext().EventMachine();
  struct Case {
    const char* name;
    // A plain function pointer is enough since the lambdas capture nothing; everything they need
    // comes in as arguments.
    void (*raise)(CMarloEventMachine&, COrvexDoc&, const GUID& animated, const GUID& still);
    bool dirty;
  };
  const Case cases[] = {
      {"unanimated object deleted",
       [](CMarloEventMachine& e, COrvexDoc& doc, const GUID&, const GUID& still) {
         e.OnDeleteOrvexEntity(doc, still, CMarloEntity::Object);
       },
       false},
      {"animated object deleted",
       [](CMarloEventMachine& e, COrvexDoc& doc, const GUID& animated, const GUID&) {
         e.OnDeleteOrvexEntity(doc, animated, CMarloEntity::Object);
       },
       true},
      {"entity animated",
       [](CMarloEventMachine& e, COrvexDoc&, const GUID&, const GUID& still) {
         e.OnEntityAnimated(still, CMarloEntity::Object);
       },
       true},
      {"entity unanimated",
       [](CMarloEventMachine& e, COrvexDoc&, const GUID& animated, const GUID&) {
         e.OnEntityUnAnimated(animated, CMarloEntity::Object);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMarloEntityCache cache;
    // This read also builds the cache. Without it the cache would still be dirty from its
    // construction, and the case that expects a clean one would fail. Each case gets its own
    // cache, so no earlier event carries over.
    ASSERT_TRUE(cache.Contains(animated));
    c.raise(events, host.Doc(), animated, still);
    EXPECT_EQ(c.dirty, cache.IsDirty());
  }

  // A real commit that takes the animation away reaches the cache as well.
  CMarloEntityCache cache;
  ASSERT_EQ(1, cache.Count());
  {
    // The block ends the handle before the cache is checked, because a live handle can hold its
    // edits back until the last reference goes.
    Marlo2SDK::CMarloObject handle(animated);
    ASSERT_TRUE(handle.DestroyAnimation(true));
  }
  EXPECT_TRUE(cache.IsDirty());
  EXPECT_EQ(0, cache.Count());
}

TEST_F(EntityCacheTest, WithoutADocumentEveryListIsEmpty) {
  Animate<Marlo2SDK::CMarloObject>(AddBox());
  Animate<Marlo2SDK::CMarloLight>(AddLight());
  CMarloEntityCache cache;
  ASSERT_EQ(2, cache.Count());
  ASSERT_TRUE(OrvexApp().CloseDocument(OrvexApp().ActiveDoc()));
  ASSERT_EQ(nullptr, OrvexApp().ActiveDoc());
  // Forces a new rebuild now that no document is open. The two entities counted before must give
  // way to empty lists. The fixture's helpers need an open document, so none of them is used from
  // here on.
  cache.MarkDirty();
  EXPECT_EQ(0, cache.Count());
  for (const XG_SimpleArray<GUID>* list :
       {&cache.Objects(), &cache.Views(), &cache.NamedViews(), &cache.Layers(), &cache.Lights(),
        &cache.Contents(), &cache.BlockDefinitions()}) {
    EXPECT_EQ(0, list->Count());
  }
  // Nothing to make handles for.
  cache.BuildPreviewHandles();
  EXPECT_EQ(0, cache.PreviewHandleCount());
}

TEST_F(EntityCacheTest, NamedViewsAreNeverCached) {
  host.AddNamedView(L"front", XG_3dPoint(0, -10, 0), XG_3dPoint(0, 0, 0));
  const GUID box = AddBox();
  Animate<Marlo2SDK::CMarloObject>(box);
  CMarloEntityCache cache;
  EXPECT_EQ(0, cache.NamedViews().Count());
  // Even the id of a cached object has no view name; like the nil id, it gives an empty string and
  // no error.
  EXPECT_TRUE(cache.NamedViewName(box).Length() == 0);
  EXPECT_TRUE(cache.NamedViewName(GUID()).Length() == 0);
}

TEST_F(EntityCacheTest, PreviewHandlesFollowTheCachedEntities) {
  const GUID object = AddBox();
  const GUID light = AddLight();
  Animate<Marlo2SDK::CMarloObject>(object);
  Animate<Marlo2SDK::CMarloLight>(light);
  {
    CMarloEntityCache cache;
    ASSERT_EQ(2, cache.Count());
    cache.BuildPreviewHandles();
    ASSERT_EQ(2, cache.PreviewHandleCount());
    // The order of the handles is not relied on. Each flag is set once some handle matches both
    // the id and the type.
    bool seenObject = false;
    bool seenLight = false;
    for (int i = 0; i < cache.PreviewHandleCount(); ++i) {
      const CMarloEntity* handle = cache.PreviewHandle(i);
      ASSERT_NE(nullptr, handle);
      seenObject |= handle->EntityId() == object && handle->Type() == CMarloEntity::Object;
      seenLight |= handle->EntityId() == light && handle->Type() == CMarloEntity::Light;
    }
    EXPECT_TRUE(seenObject);
    EXPECT_TRUE(seenLight);
    // Building again replaces them.
    cache.BuildPreviewHandles();
    EXPECT_EQ(2, cache.PreviewHandleCount());
    // After the deletion even index 0 is out of range, and PreviewHandle() answers null for it.
    cache.DeletePreviewHandles();
    EXPECT_EQ(0, cache.PreviewHandleCount());
    EXPECT_EQ(nullptr, cache.PreviewHandle(0));

    // A rebuild drops the handles of the entities it lists anew.
    cache.BuildPreviewHandles();
    cache.MarkDirty();
    // Count() does the rebuild that MarkDirty() asked for. The same two entities are listed again,
    // yet their handles are gone until BuildPreviewHandles() is called anew.
    EXPECT_EQ(2, cache.Count());
    EXPECT_EQ(0, cache.PreviewHandleCount());
    // Handles still held when the cache goes are deleted with it.
    cache.BuildPreviewHandles();
  }
  // No wrapper is left behind by the handles.
  EXPECT_EQ(nullptr, CoreContext().ObjectWrapperMap().Find(object));
}

// Needs the document's settings; kept last.
TEST_F(EntityCacheTest, BlockDefinitionsWithAnimatedObjectsOnlyWhenAnimatingInsideBlocks) {
  const GUID animated = AddBox();
  const GUID still = AddBox(3.0);
  Animate<Marlo2SDK::CMarloObject>(animated);
  COrvexDoc& doc = host.Doc();
  // Makes a block with one member and returns its id, read back from the table by index because a
  // nil id is passed in. EXPECT is used since ASSERT can't return from a lambda that gives back a
  // value.
  auto define = [&doc](const wchar_t* name, const GUID& member) {
    XG_SimpleArray<const COrvexObject*> objects;
    objects.Append(doc.LookupObject(member));
    const int index = doc.InstanceDefinitionTable().AddInstanceDefinition(GUID(), name, objects);
    EXPECT_GE(index, 0);
    return doc.InstanceDefinitionTable()[index]->Id();
  };
  auto place = [&doc](const GUID& definition) {
    EXPECT_TRUE(
        doc.AddObject(new COrvexInstanceObject(definition, XG_Xform::IdentityTransformation)));
  };
  const GUID moving = define(L"moving", animated);
  const GUID resting = define(L"resting", still);
  place(moving);
  place(moving);
  place(resting);

  CMarloEntityCache cache;
  // The moving block already has an animated member and two instances, so the empty list is due to
  // the setting alone.
  EXPECT_EQ(0, cache.BlockDefinitions().Count());
  {
    // The reference to the document's settings ends with this block, before the cache is read
    // again. GTEST_SKIP() leaves the test at once, so the null pointer is never used.
    CMarloDocumentWrapperRef document(false);
    auto* properties = dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(document->Properties());
    if (properties == nullptr) GTEST_SKIP() << "document settings are not available";
    properties->SetAnimateInsideBlocks(true);
  }
  cache.MarkDirty();
  // Each instance adds its definition once.
  EXPECT_EQ(2, TimesListed(cache.BlockDefinitions(), moving));
  EXPECT_EQ(0, TimesListed(cache.BlockDefinitions(), resting));
  // The instances themselves are not animated.
  EXPECT_EQ(1, cache.Count());
}

// Settings of two documents that differ only in animating inside blocks.
TEST_F(EntityCacheTest, ChangingAnimationInsideBlocksMakesItDirty) {
  // Two sets of settings apart from the open document's. The data is declared before the locations
  // and wrappers that refer to it, so it is destroyed after them.
  CMarloDocumentUserData beforeData;
  CMarloDocumentUserData afterData;
  CMarloTempDocumentDataLocation beforeLocation(beforeData);
  CMarloTempDocumentDataLocation afterLocation(afterData);
  CMarloDocumentWrapper before(beforeLocation);
  CMarloDocumentWrapper after(afterLocation);
  auto* oldProperties = dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(before.Properties());
  auto* newProperties = dynamic_cast<Marlo2SDK::IMarloDocumentProperties*>(after.Properties());
  if (oldProperties == nullptr || newProperties == nullptr) {
    GTEST_SKIP() << "document settings are not available";
  }
  // Set to the opposite of the old value, so the two differ whatever the default is.
  newProperties->SetAnimateInsideBlocks(!oldProperties->AnimateInsideBlocks());

  CMarloEntityCache cache;
  // Nothing is animated, so the count is 0; the read is there to leave the cache clean for the
  // checks below.
  ASSERT_EQ(0, cache.Count());
  CMarloEventMachine& events = CoreContext().EventMachine();
  // Another kind's settings are not read.
  events.OnEntityPropertiesChanged(GUID(), *oldProperties, *newProperties, CMarloEntity::Object);
  EXPECT_FALSE(cache.IsDirty());
  events.OnEntityPropertiesChanged(GUID(), *oldProperties, *oldProperties, CMarloEntity::Document);
  EXPECT_FALSE(cache.IsDirty());
  // The one call with both the document kind and a changed value. It has to come last: the two
  // checks before it need a cache that is still clean.
  events.OnEntityPropertiesChanged(GUID(), *oldProperties, *newProperties, CMarloEntity::Document);
  EXPECT_TRUE(cache.IsDirty());
}

}  // namespace
