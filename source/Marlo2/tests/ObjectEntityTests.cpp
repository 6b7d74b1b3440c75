// The object handle and its wrapper over host objects: the starting
// placement of a newly animated object, one wrapper and one write for all
// handles of an object, the temporary objects of ids that do not resolve,
// the state before a change, removal of the data, refused commits, the
// core's phantom classes, and the geometry keyed at tick 0.

#include <gtest/gtest.h>

#include <COrvexDoc.h>
#include <COrvexEventWatcher.h>
#include <COrvexInstanceDefinitionTable.h>
#include <COrvexInstanceObject.h>
#include <COrvexObject.h>
#include <COrvexPhantomObject.h>
#include <COrvexPointObject.h>
#include <OrvexHostFixture.h>
#include <XG_3dVector.h>
#include <XG_BinaryMemoryArchive.h>
#include <XG_ClassId.h>
#include <XG_Curve.h>
#include <XG_LineCurve.h>
#include <XG_NurbsCurve.h>
#include <XG_SimpleArray.h>
#include <XG_Xform.h>

#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloObject.h"
#include "CommittingHandle.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectProperties.h"
#include "SerialisedGeometry.h"
#include "ZVKNumbers.h"
#include "base/CMarloCoreContext.h"
#include "model/CMarloArchive.h"
#include "model/CMarloObjectWrapper.h"
#include "model/CMarloPhantomObject.h"
#include "model/MarloDocumentState.h"

namespace {

using Marlo2SDK::CMarloEntity;
using Marlo2SDK::CMarloObject;
using marlo_testing::Uuid;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// Every change the host makes to the document's objects.
class ObjectEvents : public COrvexEventWatcher {
 public:
  // Counting starts with construction. Attribute changes are counted apart from adding, deleting
  // and replacing, because a commit should show as a single attribute change and nothing else.
  ObjectEvents() {
    Register();
    Enable(true);
  }
  void OnModifyObjectAttributes(COrvexDoc&, COrvexObject&, const COrvexObjectAttributes&) override {
    ++attributeWrites;
  }
  void OnAddObject(COrvexDoc&, COrvexObject&) override { ++others; }
  void OnDeleteObject(COrvexDoc&, COrvexObject&) override { ++others; }
  void OnReplaceObject(COrvexDoc&, COrvexObject&, COrvexObject&) override { ++others; }

  int attributeWrites = 0;
  int others = 0;
};

using CommittingObject = Committing<CMarloObject>;

// Answers -1 for a tick without a value. The cases key positive numbers only, so -1 cannot be
// mistaken for a stored key.
double KeyValue(const CMarloEntity& entity, int tick) {
  CQvVukVariant value;
  if (!entity.Parameter(Ids::TranslationX, tick, value)) return -1.0;
  return value.AsDouble();
}

// The number a generated name ends with; -1 when it ends with none.
int TrailingNumber(const std::wstring& name) {
  std::size_t start = name.size();
  while (start > 0 && std::iswdigit(name[start - 1])) --start;
  return start == name.size() ? -1 : std::stoi(name.substr(start));
}

// The counterpart of TrailingNumber: "Box12" splits into "Box" and 12. A name without trailing
// digits comes back whole.
std::wstring Prefix(const std::wstring& name) {
  std::size_t start = name.size();
  while (start > 0 && std::iswdigit(name[start - 1])) --start;
  return name.substr(0, start);
}

XG_Xform Translation(double x, double y, double z) {
  XG_Xform xform;
  xform.Translation(x, y, z);
  return xform;
}

// The angle is half of pi in radians, turning the x axis onto the y axis about the origin.
XG_Xform QuarterTurnAboutZ() {
  XG_Xform xform;
  xform.Rotation(1.5707963267948966, XG_3dVector(0, 0, 1), XG_3dPoint(0, 0, 0));
  return xform;
}

class ObjectEntityTest : public ::testing::Test {
 protected:
  const COrvexObject& Box(const wchar_t* name = nullptr) {
    // The sides 2, 4 and 6 put the centre at (1, 2, 3), different on each axis, so a mixed-up
    // coordinate shows in the pivot frame.
    const COrvexObject* box = host.AddBox(XG_3dPoint(0, 0, 0), XG_3dPoint(2, 4, 6), name);
    EXPECT_NE(nullptr, box);
    return *box;
  }

  // An instance, placed by the transform, of a block holding one point.
  const COrvexObject& Instance(const XG_Xform& xform) {
    COrvexPointObject member(XG_3dPoint(1, 1, 1));
    XG_SimpleArray<const COrvexObject*> members;
    members.Append(&member);
    // The instance refers to its block by id, so the definition has to be in the table first. The
    // table answers an index, from which the id is read.
    const int index =
        host.Doc().InstanceDefinitionTable().AddInstanceDefinition(GUID(), L"Block", members);
    EXPECT_GE(index, 0);
    const COrvexInstanceDefinition* definition = host.Doc().InstanceDefinitionTable()[index];
    auto* instance = new COrvexInstanceObject(definition->Id(), xform);
    EXPECT_TRUE(host.Doc().AddObject(instance));
    return *instance;
  }

  // An object whose animation (translation X 2 at tick 5) is committed; the
  // event counts start afresh.
  const COrvexObject& AnimatedBox(const wchar_t* name = L"Crate") {
    const COrvexObject& box = Box(name);
    {
      // The edits are written when this handle goes, so the block must close before the counters
      // are cleared; otherwise the setup's own write would be counted in the case.
      CMarloObject handle(&box);
      handle.Animate();
      handle.SetParameter(Ids::TranslationX, 5, CQvVukVariant(2.0), false);
    }
    events.attributeWrites = 0;
    events.others = 0;
    host.ClearPrinted();
    return box;
  }

  void TearDown() override {
    // Every handle of the case is gone with it.
    EXPECT_EQ(wrappersBefore, CoreContext().ObjectWrapperMap().Count());
  }

  // The host comes first so that it outlives the watcher. The wrapper count below is taken before
  // the case runs, which gives TearDown its baseline.
  orvex::testing::OrvexHostFixture host;
  ObjectEvents events;
  const int wrappersBefore = CoreContext().ObjectWrapperMap().Count();
};

TEST_F(ObjectEntityTest, ANewlyAnimatedObjectStartsAtItsPivotFrame) {
  // The rotation is applied first and the move second, so the frame sits at (5, 6, 7) turned by a
  // quarter. In the other order the position would be turned as well.
  const XG_Xform placed = Translation(5, 6, 7) * QuarterTurnAboutZ();
  struct Case {
    const char* what;
    bool instance;
    const wchar_t* name;
    XG_Xform pivotFrame;
  };
  const Case cases[] = {
      {"unnamed box: centre of its box, a generated name", false, nullptr, Translation(1, 2, 3)},
      {"named box keeps its name", false, L"Crate", Translation(1, 2, 3)},
      {"block instance: its instance transform", true, nullptr, placed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const COrvexObject& object = c.instance ? Instance(placed) : Box(c.name);
    // Adding the object is not what is measured, so the count starts again just before the handle.
    events.attributeWrites = 0;
    {
      CMarloObject handle(&object);
      EXPECT_FALSE(handle.IsAnimated());
      handle.Animate();
    }
    EXPECT_EQ(1, events.attributeWrites);

    // A second handle, found by id after the first has gone, reads what was committed and not a
    // leftover working copy.
    CMarloObject handle(object.ModelObjectId());
    ASSERT_TRUE(handle.IsAnimated());
    Marlo2SDK::IMarloObjectProperties* properties = handle.ObjectProperties();
    EXPECT_TRUE(XformsEqualWithinTolerance(c.pivotFrame, properties->ObjectXform()));
    // The starting frame goes into the object transform alone. The animation transform stays the
    // identity, so animating an object does not move it.
    EXPECT_TRUE(
        XformsEqualWithinTolerance(XG_Xform::IdentityTransformation, properties->AnimationXform()));
    EXPECT_TRUE(properties->LockedToPivot());

    const std::wstring name = handle.Name().AsWide();
    if (c.name != nullptr) {
      EXPECT_EQ(std::wstring(c.name), name);
    } else {
      // The name came from the document's counter, which has moved on by one.
      const int number = TrailingNumber(name);
      ASSERT_GE(number, 0) << name;
      // Asking for the next name shows where the counter stands: if the object's name ends in 4,
      // this one must end in 5 with the same prefix.
      const std::wstring next = MarloNextObjectName().Array();
      EXPECT_EQ(Prefix(name), Prefix(next));
      EXPECT_EQ(number + 1, TrailingNumber(next));
    }
  }
}

TEST_F(ObjectEntityTest, AnimatingAgainKeepsThePlacementItHas) {
  const COrvexObject& box = AnimatedBox();
  {
    CMarloObject handle(&box);
    // Moves the placement away from the box centre (1, 2, 3), so a starting frame computed a
    // second time would be noticed when the next key is set.
    handle.ObjectProperties()->SetObjectXform(Translation(9, 9, 9));
  }
  CMarloObject handle(&box);
  handle.SetParameter(Ids::TranslationX, 8, CQvVukVariant(1.0), false);
  EXPECT_TRUE(
      XformsEqualWithinTolerance(Translation(9, 9, 9), handle.ObjectProperties()->ObjectXform()));
}

TEST_F(ObjectEntityTest, HandlesOfOneObjectShareOneWrapperAndWriteOnce) {
  const COrvexObject& box = AnimatedBox();
  // An object, its id and its attributes are three ways to the same host object, and all must lead
  // to one shared wrapper.
  auto byObject = std::make_unique<CMarloObject>(&box);
  auto byId = std::make_unique<CMarloObject>(box.ModelObjectId());
  auto byAttributes = std::make_unique<CMarloObject>(&box.Attributes());
  ASSERT_EQ(byObject->Wrapper(), byId->Wrapper());
  ASSERT_EQ(byObject->Wrapper(), byAttributes->Wrapper());

  byObject->SetParameter(Ids::TranslationX, 7, CQvVukVariant(3.0), false);
  byId->SetParameter(Ids::TranslationX, 9, CQvVukVariant(4.0), false);
  // Letting go of a handle does not write while another still holds the wrapper. Both edits stay
  // pending in the shared copy until the last handle goes, and then reach the document in one
  // write.
  byObject.reset();
  byId.reset();
  EXPECT_EQ(0, events.attributeWrites);
  EXPECT_TRUE(byAttributes->Wrapper()->IsModified());

  byAttributes.reset();
  EXPECT_EQ(1, events.attributeWrites);
  EXPECT_EQ(0, events.others);

  CMarloObject handle(&box);
  EXPECT_EQ(2.0, KeyValue(handle, 5));
  EXPECT_EQ(3.0, KeyValue(handle, 7));
  EXPECT_EQ(4.0, KeyValue(handle, 9));
}

TEST_F(ObjectEntityTest, EachModeChangesAndWritesBackItsOwnThing) {
  struct Case {
    const char* what;
    int mode;
  };
  const Case cases[] = {
      {"geometry", CMarloObjectWrapper::kGeometryMode},
      {"attributes", CMarloObjectWrapper::kAttributesMode},
      {"whole object", CMarloObjectWrapper::kObjectMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the id is kept, because a commit may put another object, geometry or attributes in
    // place of the current one; each check looks the object up again.
    const GUID id = Box(L"Crate").ModelObjectId();
    // Answers the address the wrapper should be bound to in each mode. Comparing it with
    // HostObject tells the document's own thing from a working copy.
    auto thingOf = [&c](const COrvexObject* object) -> const void* {
      if (object == nullptr) return nullptr;
      if (c.mode == CMarloObjectWrapper::kGeometryMode) return object->Geometry();
      if (c.mode == CMarloObjectWrapper::kAttributesMode) return &object->Attributes();
      return object;
    };
    CMarloObjectWrapper wrapper(host.Doc().LookupObject(id), c.mode);
    EXPECT_EQ(thingOf(host.Doc().LookupObject(id)), wrapper.HostObject());
    // Reading creates nothing. The data first comes into being with the modifiable call below,
    // which also makes the working copy.
    EXPECT_EQ(nullptr, wrapper.UserData(true));

    ASSERT_NE(nullptr, wrapper.ModifiableUserData());
    EXPECT_TRUE(wrapper.IsModified());
    EXPECT_NE(thingOf(host.Doc().LookupObject(id)), wrapper.HostObject());

    EXPECT_TRUE(wrapper.Commit());
    EXPECT_FALSE(wrapper.IsModified());
    // Bound again to what the document holds now, which carries the data.
    EXPECT_EQ(thingOf(host.Doc().LookupObject(id)), wrapper.HostObject());
    EXPECT_NE(nullptr, wrapper.UserData(true));
  }
}

TEST_F(ObjectEntityTest, EditsKeepReachingTheCopyOnceItBecomesAWholeObject) {
  const GUID id = AnimatedBox().ModelObjectId();
  {
    CMarloObject handle(id);
    handle.SetParameter(Ids::TranslationX, 7, CQvVukVariant(3.0), false);
    auto* wrapper = dynamic_cast<CMarloObjectWrapper*>(handle.Wrapper());
    ASSERT_NE(nullptr, wrapper);
    // Asks for the whole object after an edit has already been made. The key at tick 7 has to be
    // carried over, a second request must answer the same copy, and the later key at tick 9 must
    // land in it too.
    COrvexObject* whole = wrapper->ModifiableObject();
    ASSERT_NE(nullptr, whole);
    EXPECT_EQ(whole, wrapper->ModifiableObject());
    handle.SetParameter(Ids::TranslationX, 9, CQvVukVariant(4.0), false);
  }
  // Even with a whole object as the working copy, the commit shows as one attribute change.
  EXPECT_EQ(1, events.attributeWrites);
  CMarloObject handle(id);
  EXPECT_EQ(2.0, KeyValue(handle, 5));
  EXPECT_EQ(3.0, KeyValue(handle, 7));
  EXPECT_EQ(4.0, KeyValue(handle, 9));
}

TEST_F(ObjectEntityTest, IdsThatDoNotResolveGetTemporaryObjectsOfTheirOwn) {
  AnimatedBox();
  const int objects = host.Doc().ObjectCount();
  const int wrappers = CoreContext().ObjectWrapperMap().Count();
  {
    // Alive at once: each keeps its own temporary object and wrapper.
    CMarloObject nilId{GUID()};
    CMarloObject unknownId(Uuid(L"5D0C4B1E-2A3F-4E6D-9C8B-7A6F5E4D3C2B"));
    CMarloObject nothing(static_cast<const COrvexObject*>(nullptr));
    CMarloObject noAttributes(static_cast<const COrvexObjectAttributes*>(nullptr));
    CMarloEntity* handles[] = {&nilId, &unknownId, &nothing, &noAttributes};
    // Each handle gets its own number, 1 to 4, at the same tick. If two shared a temporary object,
    // the later write would replace the earlier one and the second loop would fail.
    double value = 1.0;
    for (CMarloEntity* handle : handles) {
      EXPECT_TRUE(handle->IsValid());
      EXPECT_EQ(GUID(), handle->EntityId());
      EXPECT_EQ(std::wstring(), handle->Name().AsWide());
      EXPECT_FALSE(handle->IsSelected());
      handle->Animate();
      handle->SetParameter(Ids::TranslationX, 5, CQvVukVariant(value), false);
      value += 1.0;
    }
    value = 1.0;
    for (CMarloEntity* handle : handles) {
      EXPECT_EQ(value, KeyValue(*handle, 5));
      value += 1.0;
      for (CMarloEntity* other : handles) {
        if (other == handle) continue;
        EXPECT_NE(handle->Wrapper(), other->Wrapper());
        EXPECT_NE(handle->Wrapper()->HostObject(), other->Wrapper()->HostObject());
      }
    }
    // The temporary objects' wrappers are not entered in the shared map, so they cannot be found
    // or reused by another handle.
    EXPECT_EQ(wrappers, CoreContext().ObjectWrapperMap().Count());
  }
  // Checked after the handles are gone: their edits are dropped without a write, an added object
  // or a message.
  EXPECT_EQ(objects, host.Doc().ObjectCount());
  EXPECT_EQ(0, events.attributeWrites);
  EXPECT_EQ(0, events.others);
  EXPECT_EQ(std::wstring(), host.Printed());
}

TEST_F(ObjectEntityTest, APhantomGetsATemporaryPoint) {
  // Created by class name, so the test also depends on the phantom class being registered with the
  // host.
  COrvexPhantomObject* phantom = COrvexPhantomObject::CreateByClassName("CMarloPhantomObject");
  ASSERT_NE(nullptr, phantom);
  ASSERT_TRUE(host.Doc().AddObject(phantom));
  events.others = 0;
  {
    CMarloObject handle(phantom);
    EXPECT_EQ(GUID(), handle.EntityId());
    const auto* bound = static_cast<const COrvexObjectAttributes*>(handle.Wrapper()->HostObject());
    ASSERT_NE(nullptr, bound);
    EXPECT_NE(&phantom->Attributes(), bound);
    handle.Animate();
  }
  EXPECT_EQ(0, events.attributeWrites);
  EXPECT_EQ(0, events.others);
  EXPECT_EQ(nullptr, CMarloEntityUserData::Cast(
                         phantom->Attributes().GetUserData(CMarloEntityUserData::kUserDataId)));
}

TEST_F(ObjectEntityTest, PhantomClassesAreRegisteredAndCopyTheirOwnPoint) {
  struct Case {
    const char* name;
    const char* base;
    const wchar_t* id;
  };
  const Case cases[] = {
      {"CMarloPhantomGeometry", "XG_Point", L"5B52FFF0-CB44-4c85-88FD-2218F5731CB0"},
      {"CMarloPhantomObject", "COrvexPhantomObject", L"124F4E7B-F108-4c31-888D-9EBCB6E71856"},
  };
  EXPECT_TRUE(MarloPhantomClassesRegistered());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record found by name and the one found by id must be the same, since the host can look a
    // class up either way.
    const XG_ClassId* record = XG_ClassId::ClassId(c.name);
    ASSERT_NE(nullptr, record);
    EXPECT_STREQ(c.base, record->BaseClassName());
    EXPECT_EQ(record, XG_ClassId::ClassId(Uuid(c.id)));
  }

  // The mark is a static shared by all objects, so it is cleared before one phantom is built and
  // must then stand at exactly 1.
  COrvexObject::m_no_show_mark = 0;
  auto phantom = std::make_unique<CMarloPhantomObject>();
  EXPECT_EQ(1, COrvexObject::m_no_show_mark);
  EXPECT_EQ(&phantom->PhantomGeometry(), phantom->Geometry());
  EXPECT_TRUE(XG_3dPoint(0, 0, 0) == phantom->PhantomGeometry().Point());

  // Each copy hands the host its own member point, never the source's.
  std::unique_ptr<CMarloPhantomObject> duplicate(phantom->Duplicate());
  ASSERT_NE(nullptr, duplicate);
  EXPECT_EQ(&duplicate->PhantomGeometry(), duplicate->Geometry());
  // Assignment is checked apart from duplication: a copied geometry pointer would still lead to
  // the source's member and dangle once the source is gone.
  CMarloPhantomObject assigned;
  assigned = *duplicate;
  EXPECT_EQ(&assigned.PhantomGeometry(), assigned.Geometry());
  EXPECT_NE(nullptr, CMarloPhantomGeometry::Cast(assigned.Geometry()));
}

TEST_F(ObjectEntityTest, ThePreModificationCopyShowsTheStateBefore) {
  const COrvexObject& box = AnimatedBox();
  CMarloObject handle(&box);
  handle.SetParameter(Ids::TranslationX, 5, CQvVukVariant(6.0), false);
  handle.SetParameter(Ids::TranslationX, 9, CQvVukVariant(7.0), false);

  // The caller owns the returned entity. It shows tick 5 as 2, the committed value, and nothing at
  // tick 9, while the handle still reads its pending 6.
  std::unique_ptr<CMarloEntity> before(handle.NewPreModEntity());
  ASSERT_NE(nullptr, before);
  EXPECT_EQ(CMarloEntity::Object, before->Type());
  EXPECT_EQ(box.ModelObjectId(), before->EntityId());
  EXPECT_EQ(2.0, KeyValue(*before, 5));
  EXPECT_EQ(-1.0, KeyValue(*before, 9));
  EXPECT_EQ(6.0, KeyValue(handle, 5));
  EXPECT_NE(before->Wrapper(), handle.Wrapper());
  // Released while the handle is still alive, so a write seen now could only come from the copy.
  // The handle's own edits follow later, when it goes out of scope.
  before.reset();
  // Reading the copy wrote nothing.
  EXPECT_EQ(0, events.attributeWrites);
}

TEST_F(ObjectEntityTest, RemovedDataStaysRemovedAfterTheCommit) {
  {
    // Nothing to remove: no working copy either.
    CMarloObject handle(&Box());
    // Removing data that is not there counts as success and leaves the wrapper unmodified, so no
    // write follows.
    EXPECT_TRUE(handle.Wrapper()->RemoveUserData());
    EXPECT_FALSE(handle.Wrapper()->IsModified());
  }
  EXPECT_EQ(0, events.attributeWrites);

  struct Case {
    const char* what;
    bool all;
  };
  for (const Case& c : {Case{"the active set", false}, Case{"all data", true}}) {
    SCOPED_TRACE(c.what);
    const COrvexObject& box = AnimatedBox();
    {
      CMarloObject handle(&box);
      EXPECT_TRUE(handle.DestroyAnimation(c.all));
    }
    EXPECT_EQ(1, events.attributeWrites);
    CMarloObject handle(&box);
    EXPECT_FALSE(handle.IsAnimated());
    // Removing the active set leaves the user data in place without animation; removing everything
    // takes the user data away as well.
    EXPECT_EQ(!c.all, handle.Wrapper()->HasUserData());
  }
}

TEST_F(ObjectEntityTest, ARefusedCommitLosesTheEditAndSaysSo) {
  const COrvexObject& box = AnimatedBox(L"Crate");
  CommittingObject handle(&box);
  handle.SetParameter(Ids::TranslationX, 5, CQvVukVariant(6.0), false);
  handle.Keyframes()->AddKeyframe(9);
  // Deletes the object while edits are pending, so the commit has nothing in the document to write
  // to. The deletion counts as an event itself, which is why the counter is cleared next.
  ASSERT_TRUE(host.Doc().DeleteObject(&box));
  events.others = 0;

  handle.Commit();
  EXPECT_EQ(0, events.attributeWrites);
  EXPECT_EQ(0, events.others);
  EXPECT_FALSE(handle.Wrapper()->IsModified());
  EXPECT_TRUE(marlo_testing::TextHolds(host.Printed().c_str(), L"\"Crate\""));
  // The members read the data the object still carries, not the dropped copy.
  EXPECT_EQ(2.0, KeyValue(handle, 5));
  // The keyframe added at tick 9 went with the dropped copy, leaving the one at tick 5 from the
  // setup.
  EXPECT_EQ(1, handle.Keyframes()->KeyframeCount(GUID()));
}

// Keying the geometry at a later tick keys tick 0 with the shape the object
// has without its animation: the snapshot is taken through the inverse of
// the animation transform, so reading it back through that transform gives
// the object as the document holds it.
TEST_F(ObjectEntityTest, KeyingTheGeometryLaterKeysTheOriginalShapeAtTickZero) {
  const struct {
    const char* what;
    XG_Xform animation;
  } cases[] = {
      {"no animation transform", XG_Xform::IdentityTransformation},
      {"moved by its animation", Translation(1, 2, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const COrvexObject* curve = host.AddCurve(XG_3dPoint(0, 0, 0), XG_3dPoint(4, 2, 0), L"Wire");
    ASSERT_NE(nullptr, curve);
    const Bytes before = Serialised(curve->Geometry());
    // Snapshots keep curves in their NURBS form.
    const std::unique_ptr<XG_NurbsCurve> original(XG_Curve::Cast(curve->Geometry())->NurbsCurve());
    CMarloObject handle(curve);
    // With the move by (1, 2, 3), the curve's start (0, 0, 0) goes into the snapshot as (-1, -2,
    // -3), and reading it back through the same transform returns it to (0, 0, 0).
    handle.ObjectProperties()->SetAnimationXform(c.animation);

    // Tick 10 just needs some content of its own; what is examined is the key that setting it
    // creates at tick 0.
    const unsigned char later[] = {1, 2, 3};
    handle.SetParameter(Ids::Geometry, 10, CQvVukVariant(later, sizeof later), true);
    CQvVukVariant first;
    ASSERT_TRUE(handle.Parameter(Ids::Geometry, 0, first));
    ASSERT_EQ(CQvVukVariant::vtBuffer, first.Type());
    std::size_t count = 0;
    const void* bytes = first.AsBuffer(&count);
    ASSERT_NE(nullptr, bytes);

    // Read into a curve of another shape, so that only the snapshot can give
    // it the original one.
    COrvexObject target(new XG_LineCurve(XG_3dPoint(9, 9, 9), XG_3dPoint(10, 0, 0)));
    // Reads from the bytes held by the variant, so the variant has to stay alive and unchanged
    // until the geometry has been read.
    CMarloArchive snapshot(XG_ArchiveRead, bytes, count);
    ASSERT_TRUE(snapshot.ReadObjectGeometry(&target, c.animation));
    EXPECT_EQ(Serialised(original.get()), Serialised(target.Geometry()));
    // Taking the snapshot leaves the object alone.
    EXPECT_EQ(before, Serialised(curve->Geometry()));
  }
}

}  // namespace
