// The smart handle of objects and lights, and the switch that keeps the host
// from carrying children along while the core places objects.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexAppSettings.h>
#include <COrvexDoc.h>
#include <COrvexEventWatcher.h>
#include <COrvexLight.h>
#include <COrvexObject.h>
#include <COrvexPhantomObject.h>
#include <OrvexHostFixture.h>
#include <XG_SimpleArray.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloEventSink.h"
#include "CMarloLight.h"
#include "CMarloObject.h"
#include "CMarloSmartObject.h"
#include "IMarloObjectProperties.h"
#include "IMarloProperties.h"
#include "IZVKQvWrapper.h"
#include "base/CMarloCoreContext.h"
#include "base/CMarloEventMachine.h"
#include "model/CMarloGeneralSettingsTempSwitch.h"
#include "model/MarloSolidHandleMaker.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloLight;
using Marlo2SDK::CMarloObject;
using Marlo2SDK::CMarloSmartObject;
using Marlo2SDK::CMarloSolidEntity;
using marlo_testing::Uuid;

struct EntityDeleter {
  // Deletes through the entity base, so one deleter serves smart handles, kind handles and plain
  // entities. Destroying the last handle on a wrapper is what commits its changes, which makes
  // reset() a tested step in these tests and not mere cleanup.
  void operator()(CMarloEntity* entity) const { delete entity; }
};
using EntityPtr = std::unique_ptr<CMarloEntity, EntityDeleter>;
using SmartPtr = std::unique_ptr<CMarloSmartObject, EntityDeleter>;

// Every change the host makes to the document's objects and lights.
class DocumentEvents : public COrvexEventWatcher {
 public:
  // Counting begins with construction, so a test creates this object after adding the geometry
  // whose events should not be counted.
  DocumentEvents() {
    Register();
    Enable(true);
  }
  void OnModifyObjectAttributes(COrvexDoc&, COrvexObject&, const COrvexObjectAttributes&) override {
    ++attributeWrites;
  }
  void OnAddObject(COrvexDoc&, COrvexObject&) override { ++others; }
  void OnDeleteObject(COrvexDoc&, COrvexObject&) override { ++others; }
  void OnReplaceObject(COrvexDoc&, COrvexObject&, COrvexObject&) override { ++others; }
  // The light table reports its changes through one callback, so modifications are split off here
  // and the remaining light events, such as adding or deleting, go with the other structural
  // changes.
  void LightTableEvent(light_event event, const COrvexLightTable&, int, const XG_Light*) override {
    if (event == light_modified) {
      ++lightWrites;
    } else {
      ++others;
    }
  }
  int Total() const { return attributeWrites + lightWrites + others; }

  int attributeWrites = 0;
  int lightWrites = 0;
  int others = 0;
};

// What the commits told the sinks, in order: the event and the kind.
class CommitSink : public Marlo2SDK::CMarloEventSinkBase {
 public:
  // The event machine is given a bare pointer to this sink, so the destructor has to take it out
  // again; otherwise a later commit would call into a destroyed object.
  CommitSink() { CoreContext().EventMachine().AddSink(this); }
  ~CommitSink() override { CoreContext().EventMachine().RemoveSink(this); }
  // The type is logged as its number, so an object gives "animated 1". Tests that run for both
  // kinds build the expected text from the enumerator instead.
  void OnEntityAnimated(const UUID&, const CMarloEntity::eEntityType& type) override {
    log.push_back("animated " + std::to_string(type));
  }
  void OnEntityPropertiesChanged(const UUID&, const Marlo2SDK::IMarloProperties&,
                                 const Marlo2SDK::IMarloProperties&,
                                 const CMarloEntity::eEntityType& type) override {
    log.push_back("properties " + std::to_string(type));
  }
  std::vector<std::string> log;
};

class SmartObjectTest : public ::testing::Test {
 public:
  const COrvexObject& Box(const wchar_t* name = L"Box") const {
    const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(2, 2, 2), name);
    EXPECT_NE(nullptr, box);
    return *box;
  }
  // AddLight gives back an index into the light table, which is then used to fetch the light
  // itself.
  const COrvexLight& Light(const wchar_t* name = L"Lamp") const {
    COrvexLightTable& table = host.Doc().LightTable();
    return table[host.AddLight(XG_3dPoint(1, 2, 3), name)];
  }

  orvex::testing::OrvexHostFixture host;
};

TEST_F(SmartObjectTest, HoldsALightHandleForLightsAndAnObjectHandleOtherwise) {
  // Each row says how to make the handle and what it must report. The maker receives the fixture
  // as an argument, so the lambdas need no capture, and it runs inside the loop, so an object is
  // added just before its own check.
  struct Case {
    const char* name;
    std::function<SmartPtr(const SmartObjectTest&)> make;
    CMarloEntity::eEntityType type;
    const wchar_t* typeString;
    int wrapperKind;
    const wchar_t* entityName;  // null: not checked
    // Bound to a temporary object of its own: changes never reach the
    // document.
    bool temporary;
  };
  const Case cases[] = {
      {"light by id",
       [](const SmartObjectTest& t) {
         return SmartPtr(new CMarloSmartObject(t.Light().ModelObjectId()));
       },
       CMarloEntity::Light, L"Light", IWrapperBase::kLightKind, L"Lamp", false},
      {"light object",
       [](const SmartObjectTest& t) {
         // The static type is hidden behind an object pointer, so the handle has to find out at
         // run time that it was given a light.
         return SmartPtr(new CMarloSmartObject(static_cast<const COrvexObject*>(&t.Light())));
       },
       CMarloEntity::Light, L"Light", IWrapperBase::kLightKind, L"Lamp", false},
      {"box by id",
       [](const SmartObjectTest& t) {
         return SmartPtr(new CMarloSmartObject(t.Box().ModelObjectId()));
       },
       CMarloEntity::Object, L"Object", IWrapperBase::kObjectKind, L"Box", false},
      {"box object",
       [](const SmartObjectTest& t) { return SmartPtr(new CMarloSmartObject(&t.Box())); },
       CMarloEntity::Object, L"Object", IWrapperBase::kObjectKind, L"Box", false},
      {"nil id", [](const SmartObjectTest&) { return SmartPtr(new CMarloSmartObject(GUID())); },
       CMarloEntity::Object, L"Object", IWrapperBase::kObjectKind, L"", true},
      {"unknown id",
       [](const SmartObjectTest&) {
         return SmartPtr(new CMarloSmartObject(Uuid(L"3F6A2C81-0D4E-4B97-A5C3-E18B72D094F6")));
       },
       CMarloEntity::Object, L"Object", IWrapperBase::kObjectKind, L"", true},
      {"null object",
       [](const SmartObjectTest&) {
         // The cast selects the constructor that takes an object pointer, since a bare nullptr
         // does not say which one is meant.
         return SmartPtr(new CMarloSmartObject(static_cast<const COrvexObject*>(nullptr)));
       },
       CMarloEntity::Object, L"Object", IWrapperBase::kObjectKind, L"", true},
      {"deleted box",
       [](const SmartObjectTest& t) {
         // The name of a deleted box is left unchecked, and with temporary set to false the
         // editing step is skipped as well. What remains is that the handle is valid, is of the
         // object kind and causes no document events.
         const COrvexObject& box = t.Box();
         EXPECT_TRUE(t.host.Doc().DeleteObject(&box));
         return SmartPtr(new CMarloSmartObject(box.ModelObjectId()));
       },
       CMarloEntity::Object, L"Object", IWrapperBase::kObjectKind, nullptr, false},
      {"phantom",
       [](const SmartObjectTest& t) {
         // The phantom is in the document, yet its handle is expected to have an empty name and a
         // temporary binding, so editing it must leave the document unmodified.
         COrvexPhantomObject* phantom =
             COrvexPhantomObject::CreateByClassName("CMarloPhantomObject");
         EXPECT_TRUE(phantom != nullptr && t.host.Doc().AddObject(phantom));
         return SmartPtr(new CMarloSmartObject(phantom));
       },
       CMarloEntity::Object, L"Object", IWrapperBase::kObjectKind, L"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPtr smart = c.make(*this);
    // Created after the handle, so adding the box, light or phantom is not counted, but anything
    // written while the handle lives or dies is.
    DocumentEvents events;
    EXPECT_TRUE(smart->IsValid());
    EXPECT_EQ(c.type, smart->Type());
    EXPECT_STREQ(c.typeString, smart->TypeString().AsWide());
    ASSERT_NE(nullptr, smart->Wrapper());
    EXPECT_EQ(c.wrapperKind, smart->Wrapper()->Kind());
    if (c.entityName != nullptr) {
      EXPECT_STREQ(c.entityName, smart->Name().AsWide());
    }
    EXPECT_FALSE(smart->IsSelected());
    EXPECT_EQ(nullptr, smart->EVF(L"anything", nullptr));
    if (c.temporary) {
      // Adding objects may have set the flag, so it is cleared before the edits. It is checked
      // after the handle is gone, because that is when a commit would have reached the document.
      host.Doc().SetModifiedFlag(false);
      smart->Animate();
      smart->Properties()->SetLoops(2);
      EXPECT_TRUE(smart->IsAnimated());
    }
    smart.reset();
    EXPECT_EQ(0, events.Total());
    if (c.temporary) {
      EXPECT_FALSE(host.Doc().IsModified());
    }
  }
}

TEST_F(SmartObjectTest, ASmartObjectSharesTheKindHandlesWrapperAndMembers) {
  struct Case {
    const char* name;
    bool light;
  };
  for (const Case& c : {Case{"light", true}, Case{"box", false}}) {
    SCOPED_TRACE(c.name);
    const GUID id = c.light ? Light().ModelObjectId() : Box().ModelObjectId();
    // Both branches are cast to the shared base because the conditional operator needs one common
    // type for the two handles.
    std::unique_ptr<CMarloSolidEntity, EntityDeleter> kind(
        c.light ? static_cast<CMarloSolidEntity*>(new CMarloLight(id))
                : static_cast<CMarloSolidEntity*>(new CMarloObject(id)));
    CMarloSmartObject smart(id);
    // Both handles are open on the same id at the same time and must meet in one wrapper. That
    // sharing is why the edit made below through one of them shows up in the other before anything
    // is committed.
    EXPECT_EQ(kind->Wrapper(), smart.Wrapper());
    EXPECT_EQ(&kind->Access(), &smart.Access());
    EXPECT_TRUE(kind->EntityId() == smart.EntityId());
    EXPECT_TRUE(kind->AnimationId() == smart.AnimationId());
    const XG_3dPoint kindPivot = kind->Pivot();
    const XG_3dPoint smartPivot = smart.Pivot();
    EXPECT_EQ(kindPivot.x, smartPivot.x);
    EXPECT_EQ(kindPivot.y, smartPivot.y);
    EXPECT_EQ(kindPivot.z, smartPivot.z);

    // A change through the smart object is the kind handle's change.
    smart.SetParameter(Marlo2SDK::MarloPropertyIds::TranslationX, 4, CQvVukVariant(1.5), false);
    // Asserted before the members are compared, so that the pointers looked at belong to an
    // animated entity that both handles see with the change still pending.
    ASSERT_TRUE(kind->IsAnimated());
    EXPECT_EQ(kind->ObjectProperties(), smart.ObjectProperties());
    EXPECT_EQ(kind->Properties(), smart.Properties());
    EXPECT_EQ(kind->Keyframes(), smart.Keyframes());
    EXPECT_EQ(kind->ObjectConstraints(), smart.ObjectConstraints());
    EXPECT_EQ(kind->Constraints(), smart.Constraints());
    EXPECT_EQ(kind->Expressions(), smart.Expressions());
    CQvVukVariant value;
    EXPECT_TRUE(kind->Parameter(Marlo2SDK::MarloPropertyIds::TranslationX, 4, value));
    EXPECT_EQ(1.5, value.AsDouble());
  }
}

TEST_F(SmartObjectTest, DestroyingCommitsThePendingChangesOnceThroughTheKindsTable) {
  struct Case {
    const char* name;
    bool light;
  };
  for (const Case& c : {Case{"box", false}, Case{"light", true}}) {
    SCOPED_TRACE(c.name);
    const GUID id = c.light ? Light().ModelObjectId() : Box().ModelObjectId();
    const CMarloEntity::eEntityType type = c.light ? CMarloEntity::Light : CMarloEntity::Object;
    // The watcher and the sink start after the object exists and before the handle does. What they
    // record therefore comes from the handle's edits and its destruction.
    DocumentEvents events;
    CommitSink sink;
    SmartPtr smart(new CMarloSmartObject(id));
    smart->Animate();
    smart->Properties()->SetLoops(3);
    ASSERT_TRUE(smart->Wrapper()->IsModified());

    // The state before the change, in a detached handle of the inner kind.
    {
      // The entity from before the change is owned by the caller. It lives in a block of its own
      // so that it is gone before the smart handle is destroyed, and the event count checked after
      // the block shows that dropping it wrote nothing.
      EntityPtr before(smart->NewPreModEntity());
      ASSERT_NE(nullptr, before);
      EXPECT_EQ(type, before->Type());
      EXPECT_EQ(nullptr, dynamic_cast<CMarloSmartObject*>(before.get()));
      EXPECT_FALSE(before->IsAnimated());
    }
    EXPECT_EQ(0, events.Total());
    // Creating the object may have marked the document as modified, so the flag is cleared right
    // before the handle is destroyed. The flag found afterwards then comes from the commit.
    host.Doc().SetModifiedFlag(false);

    smart.reset();
    EXPECT_TRUE(host.Doc().IsModified());
    // The light table writes quietly, so only the attribute writes of objects
    // can be counted; the sinks hear of every commit of either kind.
    EXPECT_EQ(c.light ? 0 : 1, events.attributeWrites);
    EXPECT_EQ(0, events.lightWrites);
    EXPECT_EQ(0, events.others);
    const std::string kind = std::to_string(type);
    // Animating and setting the loops were two edits but are reported as one commit, with the
    // animated event ahead of the properties event.
    EXPECT_EQ((std::vector<std::string>{"animated " + kind, "properties " + kind}), sink.log);

    // What the smart object wrote is the kind's own data.
    EntityPtr reread(c.light ? static_cast<CMarloEntity*>(new CMarloLight(id))
                             : static_cast<CMarloEntity*>(new CMarloObject(id)));
    EXPECT_TRUE(reread->IsAnimated());
    EXPECT_EQ(3, reread->Properties()->Loops());
  }
}

TEST_F(SmartObjectTest, DestroyActiveAnimationGoesToTheInnerHandle) {
  const GUID id = Light().ModelObjectId();
  {
    // The block ends the handle and thereby commits the animation, so the second handle starts
    // from stored data and not from a pending change.
    CMarloSmartObject smart(id);
    smart.Animate();
  }
  {
    CMarloSmartObject smart(id);
    ASSERT_TRUE(smart.IsAnimated());
    // The effect is checked twice: at once through the smart handle, and after its commit through
    // a light handle opened afresh, which shows that the removal reached the light's own data.
    smart.DestroyActiveAnimation();
    EXPECT_FALSE(smart.IsAnimated());
  }
  EXPECT_FALSE(CMarloLight(id).IsAnimated());
}

TEST_F(SmartObjectTest, ChildrenLinkedByIdGetSmartHandles) {
  const COrvexObject& parent = Box(L"Parent");
  const GUID lightId = Light().ModelObjectId();
  const GUID boxId = Box(L"Child").ModelObjectId();

  for (const GUID& id : {lightId, boxId}) {
    // The maker returns a new handle that the caller must delete. The loop releases it before the
    // next id, so none of these handles is still open when the children are linked.
    std::unique_ptr<CMarloSolidEntity, EntityDeleter> handle(NewMarloSolidHandle(id));
    ASSERT_NE(nullptr, dynamic_cast<CMarloSmartObject*>(handle.get()));
    EXPECT_EQ(id == lightId ? CMarloEntity::Light : CMarloEntity::Object, handle->Type());
  }

  XG_SimpleArray<GUID> ids;
  ids.Append(lightId);
  ids.Append(boxId);
  {
    // The parent handle is closed before the links are read. The checks then use handles of the
    // matching kind, so a light child and a box child are both shown to store the parent's id in
    // their own properties.
    CMarloObject handle(&parent);
    handle.AddChildren(ids, true);
  }
  EXPECT_TRUE(CMarloLight(lightId).ObjectProperties()->ParentUuid() == parent.ModelObjectId());
  EXPECT_TRUE(CMarloObject(boxId).ObjectProperties()->ParentUuid() == parent.ModelObjectId());
}

TEST_F(SmartObjectTest, ACopySharesTheThingButHoldsAnInnerHandleOfItsOwn) {
  struct Case {
    const char* name;
    bool light;
  };
  for (const Case& c : {Case{"box", false}, Case{"light", true}}) {
    SCOPED_TRACE(c.name);
    const GUID id = c.light ? Light().ModelObjectId() : Box().ModelObjectId();
    const CMarloEntity::eEntityType type = c.light ? CMarloEntity::Light : CMarloEntity::Object;
    const std::string kind = std::to_string(type);
    CommitSink sink;
    // Source and copy are held by pointers so that the test can end them one at a time. Which of
    // them goes last decides when the shared wrapper commits.
    auto source = std::make_unique<CMarloSmartObject>(id);
    source->Animate();
    source->Properties()->SetLoops(4);

    auto copy = std::make_unique<CMarloSmartObject>(*source);
    EXPECT_EQ(type, copy->Type());
    EXPECT_TRUE(id == copy->EntityId());
    EXPECT_EQ(source->Wrapper(), copy->Wrapper());
    EXPECT_EQ(&source->Access(), &copy->Access());
    // The change the source made is pending in the shared wrapper.
    ASSERT_TRUE(copy->IsAnimated());
    EXPECT_EQ(4, copy->Properties()->Loops());

    // The source goes first: the copy still holds the wrapper, so nothing is
    // committed yet, and the copy goes on working.
    source.reset();
    EXPECT_TRUE(sink.log.empty());
    copy->Properties()->SetLoops(5);
    EXPECT_EQ(5, copy->Properties()->Loops());
    // The copy is now the last holder, so this commits what both handles changed. The log shows
    // one pair of events although the loops were set twice, and the stored value is the later 5,
    // not the source's 4.
    copy.reset();
    EXPECT_EQ((std::vector<std::string>{"animated " + kind, "properties " + kind}), sink.log);
    EntityPtr reread(c.light ? static_cast<CMarloEntity*>(new CMarloLight(id))
                             : static_cast<CMarloEntity*>(new CMarloObject(id)));
    EXPECT_EQ(5, reread->Properties()->Loops());
  }
}

TEST_F(SmartObjectTest, ACopyOfATemporaryBindingGetsATemporaryOfItsOwn) {
  struct Case {
    const char* name;
    std::function<SmartPtr()> make;
    // The kind expected of the copy. A temporary binding has no entry in the document to look it
    // up from, so the deleted light row is the one that shows the kind is taken over from the
    // source.
    CMarloEntity::eEntityType type;
  };
  const Case cases[] = {
      {"nil id", [] { return SmartPtr(new CMarloSmartObject(GUID())); }, CMarloEntity::Object},
      {"null object",
       [] { return SmartPtr(new CMarloSmartObject(static_cast<const COrvexObject*>(nullptr))); },
       CMarloEntity::Object},
      {"phantom",
       [this] {
         COrvexPhantomObject* phantom =
             COrvexPhantomObject::CreateByClassName("CMarloPhantomObject");
         EXPECT_TRUE(phantom != nullptr && host.Doc().AddObject(phantom));
         return SmartPtr(new CMarloSmartObject(phantom));
       },
       CMarloEntity::Object},
      // A light that has left the table keeps its kind in the copy.
      {"deleted light",
       [this] {
         // The id is taken while the light is still in the table, since it is needed twice
         // afterwards: to find the index to delete, and to open a handle on a light that is no
         // longer there.
         const GUID id = Light().ModelObjectId();
         COrvexLightTable& table = host.Doc().LightTable();
         EXPECT_TRUE(table.DeleteLight(table.FindLight(id, true)));
         return SmartPtr(new CMarloSmartObject(id));
       },
       CMarloEntity::Light},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPtr source = c.make();
    source->Animate();
    source->Properties()->SetLoops(2);
    // Flag and watcher are set up after the source has been made and edited, so they cover the
    // copying, the end of the source and the life of the copy.
    host.Doc().SetModifiedFlag(false);
    DocumentEvents events;

    SmartPtr copy(new CMarloSmartObject(*source));
    EXPECT_EQ(c.type, copy->Type());
    // Unlike handles on a stored object, these two do not share a wrapper. The source's pending
    // edits stay behind as well: the copy is found not animated further down, until it is animated
    // itself.
    EXPECT_NE(source->Wrapper(), copy->Wrapper());
    // The source's temporary goes with it; the copy's stays usable.
    source.reset();
    EXPECT_FALSE(copy->IsAnimated());
    copy->Animate();
    copy->Properties()->SetLoops(3);
    EXPECT_EQ(3, copy->Properties()->Loops());
    copy.reset();
    EXPECT_EQ(0, events.Total());
    EXPECT_FALSE(host.Doc().IsModified());
  }
}

TEST_F(SmartObjectTest, AssigningLetsTheOldInnerHandleGoAndTakesTheOthersKind) {
  const GUID boxId = Box().ModelObjectId();
  const GUID lightId = Light().ModelObjectId();
  // Declared ahead of the handles, so it is destroyed after them and still hears the commits made
  // when they go out of scope.
  CommitSink sink;
  const CMarloSmartObject light(lightId);
  CMarloSmartObject target(boxId);
  target.Animate();
  target.Properties()->SetLoops(6);

  // Assigning a smart object to itself keeps its handle and what is pending.
  IWrapperBase* const boxWrapper = target.Wrapper();
  // The alias makes this a self-assignment that compilers do not warn about. If the target let its
  // handle go before taking the other's, the wrapper would lose its last holder here and the loops
  // would be committed too early.
  CMarloSmartObject& same = target;
  target = same;
  EXPECT_EQ(boxWrapper, target.Wrapper());
  EXPECT_TRUE(sink.log.empty());
  EXPECT_EQ(6, target.Properties()->Loops());

  // The box handle held the last reference, so its change is committed.
  target = light;
  EXPECT_EQ((std::vector<std::string>{"animated 1", "properties 1"}), sink.log);
  // Read through a new box handle, since the target has turned to the light and no longer refers
  // to the box.
  EXPECT_EQ(6, CMarloObject(boxId).Properties()->Loops());
  EXPECT_EQ(CMarloEntity::Light, target.Type());
  EXPECT_STREQ(L"Lamp", target.Name().AsWide());
  EXPECT_EQ(light.Wrapper(), target.Wrapper());
  EXPECT_TRUE(lightId == target.EntityId());

  // Another box handle keeps the wrapper alive: no commit on assignment.
  sink.log.clear();
  // Both handles share the box's wrapper, so the 8 set through the second is pending for the first
  // as well. Reassigning the second drops one holder, and the first still sees the 8 although
  // nothing has been committed.
  CMarloSmartObject box(boxId);
  CMarloSmartObject second(boxId);
  second.Properties()->SetLoops(8);
  second = light;
  EXPECT_TRUE(sink.log.empty());
  EXPECT_EQ(8, box.Properties()->Loops());
}

// Returns the host's live settings by reference, so assigning to a member changes them for the
// whole application. That is why the tests below save a copy first and put it back at the end.
COrvexGeneralSettings& GeneralSettings() { return OrvexApp().AppSettings().GeneralSettings(); }

TEST(GeneralSettingsTempSwitchTest, TurnsTransformChildrenOffAndRestoresTheOutermostState) {
  struct Case {
    const char* name;
    bool initially;
    int depth;
  };
  const Case cases[] = {
      {"on, one switch", true, 1},
      {"on, nested switches", true, 3},
      {"off, one switch", false, 1},
      {"off, nested switches", false, 2},
  };
  orvex::testing::OrvexHostFixture host;
  const COrvexGeneralSettings saved = GeneralSettings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The starting state decides what has to be there at the end. Starting from on with three
    // switches, the first turns it off and the other two find it off already, so leaving those two
    // changes nothing and leaving the first turns it on again.
    GeneralSettings().m_transform_children = c.initially;
    // The other general settings go through the copy untouched.
    GeneralSettings().m_autosave = true;
    // The two unrelated settings get opposite values, so a switch that overwrote them with one
    // fixed value would be caught by one of the two checks at the end.
    GeneralSettings().m_redraw_while_transforming = false;
    {
      // The size has to be at least the largest depth in the table, which is 3.
      std::unique_ptr<CMarloGeneralSettingsTempSwitch> switches[3];
      for (int level = 0; level < c.depth; ++level) {
        switches[level] = std::make_unique<CMarloGeneralSettingsTempSwitch>();
        EXPECT_FALSE(GeneralSettings().m_transform_children);
      }
      // Inner switches leave in reverse order; each inner one found it off.
      for (int level = c.depth - 1; level > 0; --level) {
        // The outermost switch, level 0, is left out of this loop. It goes with the array at the
        // end of the block, and the restored state is checked after that.
        switches[level].reset();
        EXPECT_FALSE(GeneralSettings().m_transform_children);
      }
    }
    EXPECT_EQ(c.initially, GeneralSettings().m_transform_children);
    EXPECT_TRUE(GeneralSettings().m_autosave);
    EXPECT_FALSE(GeneralSettings().m_redraw_while_transforming);
  }
  // Reached even after a failed check, because this test uses EXPECT, which does not return early.
  // A later test then finds the settings as they were.
  GeneralSettings() = saved;
}

TEST(GeneralSettingsTempSwitchTest, ASettingSwitchedOnMeanwhileIsLeftOnWhenItWasOff) {
  orvex::testing::OrvexHostFixture host;
  const COrvexGeneralSettings saved = GeneralSettings();
  // Off before the switch is created, so the switch turns nothing off and has nothing to restore
  // when it leaves.
  GeneralSettings().m_transform_children = false;
  {
    CMarloGeneralSettingsTempSwitch off;
    // Someone else switches it on while the core works: not the switch's to
    // undo, since it restores nothing it did not turn off.
    GeneralSettings().m_transform_children = true;
  }
  EXPECT_TRUE(GeneralSettings().m_transform_children);
  GeneralSettings() = saved;
}

}  // namespace
