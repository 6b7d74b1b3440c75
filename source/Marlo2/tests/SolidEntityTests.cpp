// The solid entity handle over host objects: the loop mapping of ticks,
// linking children, the pivot, taking another entity's animation in place,
// the run-time IK values, and posing registered properties at a tick.

#include <gtest/gtest.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexLightTable.h>
#include <COrvexMaterialTable.h>
#include <COrvexObject.h>
#include <OrvexHostFixture.h>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "AnimationXmlFixture.h"
#include "CMarloAnimatableProperty.h"
#include "CMarloLight.h"
#include "CMarloObject.h"
#include "CQvVukRegisteredPropertiesManager.h"
#include "IMarloConstraint.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframes.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "QvRcmInternalPropertyIds.h"
#include "StoredParentLink.h"
#include "XG_3dVector.h"
#include "model/CMarloSolidEntityWrapper.h"
#include "model/MarloRegisteredPosing.h"
#include "model/MarloSolidHandleMaker.h"

namespace {

using Marlo2SDK::CMarloObject;
using Marlo2SDK::IMarloObjectConstraints;
using Marlo2SDK::IMarloObjectProperties;
using marlo_testing::Uuid;
namespace Ids = Marlo2SDK::MarloPropertyIds;

// Stands for an object that is not in the document; the unkeyed ids of the key check test are made
// from it by raising Data1, starting with this very id.
const GUID kMissing = Uuid(L"3F2A8C41-6B0D-4E7A-9C15-D2E84B7A0F36");
const GUID kConstraintType = Uuid(L"C2A81F54-9E07-4B3D-8A6C-1D2E3F405162");
const GUID kObjectProperty = Uuid(L"8B4E1C27-5D3A-4F60-A9B2-7E0C6D1F3A84");
const GUID kLightProperty = Uuid(L"1D6F3A92-C8B4-4E07-8A5D-2B9E0F7C4613");
const GUID kNotAnimatable = Uuid(L"E5A07B38-2C91-4D6F-B3E8-90A1C4F52D67");
const GUID kNotApplicable = Uuid(L"6C93D2E1-0A4B-47F8-9E65-3B2D8A1C0F49");

// A pure translation by whole numbers, so that a transform read back can be compared for equality.
XG_Xform Moved(double x, double y, double z) {
  XG_Xform xform;
  xform.Translation(x, y, z);
  return xform;
}

// Gives each test boxes in the host document and short-lived handles to read and write them. Tests
// that check stored links end the scope of the writing handle first and then read through a new
// one, so an answer comes from the object and not from the handle that wrote it.
class SolidEntityTest : public ::testing::Test {
 protected:
  // A unit cube whose corner lies at the offset on the x axis; offsets two apart leave a gap
  // between boxes. The check is an EXPECT because an ASSERT needs a function returning void.
  const COrvexObject& Box(double offset = 0.0) {
    const COrvexObject* box = host.AddBox(XG_3dPoint(offset, 0, 0), XG_3dPoint(offset + 1, 1, 1));
    EXPECT_NE(nullptr, box);
    return *box;
  }

  // The parent link as a fresh handle reads it.
  GUID ParentOf(const COrvexObject& object) {
    CMarloObject handle(&object);
    return handle.ObjectProperties()->ParentUuid();
  }

  // Leaves the object animated as a side effect. The parent is passed by id alone and is not
  // touched, which lets a test check that an ancestor was never animated.
  void SetParent(const COrvexObject& object, const GUID& parentId) {
    CMarloObject handle(&object);
    handle.Animate();
    handle.ObjectProperties()->SetParentUuid(parentId);
  }

  bool IsAnimated(const COrvexObject& object) { return CMarloObject(&object).IsAnimated(); }

  // A handle over a copy of the object's attributes whose id names no object.
  std::unique_ptr<CMarloObject> Detached(const COrvexObject& object) {
    // The handle is given a pointer to these attributes, so they must not move. A list keeps the
    // address of its elements while others are appended, and as a fixture member it outlives the
    // handles a test holds.
    detached.push_back(object.Attributes());
    detached.back().SetObjectId(kMissing);
    auto handle = std::make_unique<CMarloObject>(&detached.back());
    EXPECT_EQ(kMissing, handle->EntityId());
    return handle;
  }

  orvex::testing::OrvexHostFixture host;
  // The attributes detached handles are bound to.
  std::list<COrvexObjectAttributes> detached;
};

TEST_F(SolidEntityTest, VirtualSliderPosMapsTicksIntoTheLoop) {
  // A tick past the stop goes back by one period, stop minus start, until it lies before the stop
  // or the loops are used up; zero loops means no limit. From 3 to 10 the period is 7, so 25
  // becomes 18, 11 and then 4. With 0 to 10 and two loops, 35 ends at 15, still past the stop.
  const struct {
    const char* name;
    bool enabled;
    int start;
    int stop;
    int loops;
    double tick;
    double expected;
  } kCases[] = {
      {"one period back", true, 0, 10, 2, 25, 5},
      {"two periods are not enough", true, 0, 10, 2, 35, 15},
      {"at most the loops", true, 0, 10, 1, 35, 25},
      {"endless loop", true, 0, 10, 0, 35, 5},
      {"exactly on a later stop", true, 0, 10, 0, 20, 0},
      {"fractional tick", true, 0, 10, 0, 35.5, 5.5},
      {"start after zero", true, 3, 10, 0, 25, 4},
      {"negative loops", true, 0, 10, -1, 35, 35},
      {"start equals stop", true, 10, 10, 0, 35, 35},
      {"at the stop", true, 0, 10, 0, 10, 10},
      {"inside the loop", true, 0, 10, 0, 7, 7},
      {"inverted range, endless", true, 10, 0, 0, 35, 35},
      {"inverted range, three loops", true, 10, 0, 3, 35, 35},
      {"huge tick", true, 0, 10, 0, 1e9 + 5, 5},
      {"loop off, no parent", false, 0, 10, 0, 35, 35},
  };
  const COrvexObject& box = Box();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The cases share one box, so each sets all four loop values before it asks; nothing stored by
    // the case before can then decide the answer.
    CMarloObject handle(&box);
    handle.Animate();
    IMarloObjectProperties* properties = handle.ObjectProperties();
    properties->SetLoopEnabled(c.enabled);
    properties->SetLoopStartTick(c.start);
    properties->SetLoopStopTick(c.stop);
    properties->SetLoops(c.loops);
    EXPECT_DOUBLE_EQ(c.expected, handle.VirtualSliderPos(c.tick));
  }
}

// The mapping stepped one period at a time, as the loop is defined; only for
// loops whose stop lies after their start.
double SteppedLoopTick(double tick, int start, int stop, int loops) {
  // A tick on the stop stays there, while a later tick that steps down onto the stop goes on to
  // the start: with 0 to 10 endless, 10 stays 10, but 20 becomes 10 and then 0. Equal start and
  // stop must return here, since a period of zero would never end the endless loop below.
  if (start == stop || tick <= stop || loops < 0) return tick;
  const double period = stop - start;
  // The step count limits the loop when loops is positive. For 35 with 0 to 10 and one loop, the
  // first step gives 25 and the second is refused.
  for (int step = 0; tick >= stop && (loops == 0 || step < loops); ++step) tick -= period;
  return tick;
}

// Over a grid of loops and ticks whose arithmetic is exact, the computed
// mapping answers what stepping answers.
TEST_F(SolidEntityTest, VirtualSliderPosEqualsSteppingOverAGrid) {
  const COrvexObject& box = Box();
  CMarloObject handle(&box);
  handle.Animate();
  IMarloObjectProperties* properties = handle.ObjectProperties();
  properties->SetLoopEnabled(true);
  // Covers starts below, at and above zero with each later stop up to 9, and loop counts from
  // refused (-1) over endless (0) to four.
  for (int start = -3; start <= 4; ++start) {
    for (int stop = start + 1; stop <= 9; ++stop) {
      for (int loops = -1; loops <= 4; ++loops) {
        properties->SetLoopStartTick(start);
        properties->SetLoopStopTick(stop);
        properties->SetLoops(loops);
        // Quarter ticks and whole periods have exact binary values, so repeated subtraction
        // gathers no rounding error and the results can be compared with plain inequality.
        for (double tick = -6; tick <= 60; tick += 0.25) {
          const double expected = SteppedLoopTick(tick, start, stop, loops);
          const double actual = handle.VirtualSliderPos(tick);
          if (actual != expected) {
            // The grid has over a hundred thousand points, so the first mismatch is reported with
            // its inputs and the test ends there instead of repeating the failure.
            ADD_FAILURE() << "start " << start << " stop " << stop << " loops " << loops << " tick "
                          << tick << ": " << actual << " instead of " << expected;
            return;
          }
        }
      }
    }
  }
}

// The parents form a chain, self below parent below grand. Taking self, parent or grand as a child
// of self would close a loop, and the missing id has no object to link, which leaves first and
// second.
TEST_F(SolidEntityTest, AddChildrenLinksOnlyObjectsThatCloseNoLoop) {
  const COrvexObject& grand = Box(0);
  const COrvexObject& parent = Box(2);
  const COrvexObject& self = Box(4);
  const COrvexObject& first = Box(6);
  const COrvexObject& second = Box(8);
  SetParent(parent, grand.ModelObjectId());
  SetParent(self, parent.ModelObjectId());

  XG_SimpleArray<GUID> ids;
  // The ids to be refused stand before the two good ones, so AddChildren has to skip a refused id
  // and go on; stopping at the first would leave both boxes unlinked.
  for (const GUID& id : {self.ModelObjectId(), kMissing, parent.ModelObjectId(),
                         grand.ModelObjectId(), first.ModelObjectId(), second.ModelObjectId()}) {
    ids.Append(id);
  }
  {
    CMarloObject handle(&self);
    handle.AddChildren(ids, true);
  }
  EXPECT_EQ(self.ModelObjectId(), ParentOf(first));
  EXPECT_EQ(self.ModelObjectId(), ParentOf(second));
  // The refused ancestors keep the links they had. A refused object is also not made animated,
  // which shows on grand, the one box here that no call has animated.
  EXPECT_EQ(parent.ModelObjectId(), ParentOf(self));
  EXPECT_EQ(grand.ModelObjectId(), ParentOf(parent));
  EXPECT_FALSE(IsAnimated(grand));
}

// In both cases nothing may be written on either side: neither the would-be parent nor the child
// becomes animated.
TEST_F(SolidEntityTest, AddChildrenDoesNothingWithoutListOrOwnObject) {
  const COrvexObject& child = Box(2);
  {
    SCOPED_TRACE("empty list");
    const COrvexObject& self = Box(0);
    CMarloObject handle(&self);
    handle.AddChildren(XG_SimpleArray<GUID>(), true);
    EXPECT_FALSE(handle.IsAnimated());
  }
  {
    SCOPED_TRACE("own object missing");
    // The handle carries the attributes of a real box, but its id finds no object in the document.
    // The list holds a valid child, so the missing own object is what stops the call.
    std::unique_ptr<CMarloObject> handle = Detached(Box(4));
    XG_SimpleArray<GUID> ids;
    ids.Append(child.ModelObjectId());
    handle->AddChildren(ids, true);
    EXPECT_FALSE(handle->IsAnimated());
  }
  EXPECT_FALSE(IsAnimated(child));
}

// Walking up from self gives a, b, a, b and so on without reaching an object that has no parent.
// The walk has to notice the repeat, or the call for child, which is not among the ancestors,
// would never return.
TEST_F(SolidEntityTest, AddChildrenEndsOnAParentCycleInTheStoredData) {
  const COrvexObject& a = Box(0);
  const COrvexObject& b = Box(2);
  const COrvexObject& self = Box(4);
  const COrvexObject& child = Box(6);
  // a and b name each other, as a file may hold it; self hangs below them.
  SetParent(a, b.ModelObjectId());
  // Gives b animation data with an empty parent first; the link that closes the cycle is then
  // stored by the test helper instead of through a handle.
  SetParent(b, GUID());
  marlo_testing::StoreParentLink(host.Doc(), b.ModelObjectId(), a.ModelObjectId());
  SetParent(self, a.ModelObjectId());

  XG_SimpleArray<GUID> ids;
  ids.Append(b.ModelObjectId());
  ids.Append(child.ModelObjectId());
  {
    CMarloObject handle(&self);
    handle.AddChildren(ids, true);
  }
  // The child is outside the cycle and is linked. The id b was also in the list, but it is an
  // ancestor of self, so it keeps a as its parent.
  EXPECT_EQ(self.ModelObjectId(), ParentOf(child));
  EXPECT_EQ(a.ModelObjectId(), ParentOf(b));
}

TEST_F(SolidEntityTest, AddChildrenNeedsAHandleMaker) {
  const COrvexObject& self = Box(0);
  const COrvexObject& child = Box(2);
  // The maker is a setting shared by the whole program, and setting it returns the one before.
  // That one is put back before the check, so the tests that follow can make handles again.
  const MarloSolidHandleMaker previous = SetMarloSolidHandleMaker(nullptr);
  XG_SimpleArray<GUID> ids;
  ids.Append(child.ModelObjectId());
  {
    CMarloObject handle(&self);
    handle.AddChildren(ids, true);
  }
  SetMarloSolidHandleMaker(previous);
  EXPECT_FALSE(IsAnimated(child));
}

// Without a placement the pivot is the middle of the bounding box: corners (1, 2, 3) and (3, 6, 9)
// give (2, 4, 6). Once an object transform is set, the pivot is where that transform puts the
// origin, here (5, 6, 7), and the box no longer counts.
TEST_F(SolidEntityTest, PivotIsTheBoxCentreOrThePlacedOrigin) {
  const COrvexObject* box = host.AddBox(XG_3dPoint(1, 2, 3), XG_3dPoint(3, 6, 9));
  ASSERT_NE(nullptr, box);
  {
    CMarloObject handle(box);
    EXPECT_EQ(XG_3dPoint(2, 4, 6), handle.Pivot());
    handle.Animate();
    handle.ObjectProperties()->SetObjectXform(Moved(5, 6, 7));
    EXPECT_EQ(XG_3dPoint(5, 6, 7), handle.Pivot());
  }
  // With no object behind the id there is no box to measure, so the pivot falls back to the origin
  // even though the copied attributes came from a real box.
  std::unique_ptr<CMarloObject> missing = Detached(Box(4));
  EXPECT_EQ(XG_3dPoint(0, 0, 0), missing->Pivot());
}

// Prepares a copy in which each thing that must not pass over is present at the source, and the
// destination has a placement of its own that a wrong copy would overwrite.
class SolidCopyTest : public SolidEntityTest {
 protected:
  // The source: a translation key and geometry keys; constraints, a global
  // target and a parent naming the destination; placed elsewhere.
  void SetUp() override {
    CMarloObject handle(&source);
    handle.Animate();
    // This key has to survive the copy; it also puts a parameter at tick 5, where a geometry key
    // is added next.
    handle.SetParameter(Ids::TranslationX, 5, CQvVukVariant(2.0), false);
    for (int tick : {5, 10}) {
      Marlo2SDK::IMarloKeyframe* keyframe = handle.Keyframes()->Keyframe(tick);
      // A keyframe may already stand at the tick because of the translation key, so it is looked
      // up first and added where there is none. Both ticks then hold geometry, which gives the
      // count of two checked at the source later.
      if (keyframe == nullptr) keyframe = handle.Keyframes()->AddKeyframe(tick);
      ASSERT_NE(nullptr, keyframe);
      ASSERT_NE(nullptr, keyframe->AddParameter(Ids::Geometry));
    }
    IMarloObjectConstraints* constraints = handle.ObjectConstraints();
    // Once copied, a constraint, a global target or a parent naming the destination would make it
    // refer to itself. The second constraint names a third box and shows that the others are kept.
    ASSERT_NE(nullptr, constraints->AddConstraint(destination.ModelObjectId(), kConstraintType));
    ASSERT_NE(nullptr, constraints->AddConstraint(other.ModelObjectId(), kConstraintType));
    constraints->SetGlobalConstraintTarget(destination.ModelObjectId());
    handle.ObjectProperties()->SetParentUuid(destination.ModelObjectId());
    // Both transforms differ from those of the destination, so a placement taken over by mistake
    // cannot pass for the kept one.
    handle.ObjectProperties()->SetObjectXform(Moved(9, 9, 9));
    handle.ObjectProperties()->SetAnimationXform(Moved(8, 8, 8));

    CMarloObject target(&destination);
    target.Animate();
    target.ObjectProperties()->SetObjectXform(kObjectXform);
    target.ObjectProperties()->SetAnimationXform(kAnimationXform);
  }

  void ExpectPlacementKept(CMarloObject& handle) {
    EXPECT_EQ(kObjectXform, handle.ObjectProperties()->ObjectXform());
    EXPECT_EQ(kAnimationXform, handle.ObjectProperties()->AnimationXform());
  }

  const XG_Xform kObjectXform = Moved(1, 2, 3);
  const XG_Xform kAnimationXform = Moved(4, 5, 6);
  // The boxes are added while the fixture is constructed. The host is a member of the base class
  // and is therefore ready before these initialisers run, and SetUp finds the boxes in place.
  const COrvexObject& source = Box(0);
  const COrvexObject& destination = Box(2);
  const COrvexObject& other = Box(4);
};

TEST_F(SolidCopyTest, CopyFromKeepsPlacementAndDropsGeometryAndSelfReferences) {
  {
    // Both handles end with this block, and the checks read the result through new ones.
    CMarloObject from(&source);
    CMarloObject handle(&destination);
    ASSERT_TRUE(handle.CopyFrom(from));
  }
  CMarloObject handle(&destination);
  ExpectPlacementKept(handle);
  EXPECT_EQ(1, handle.Keyframes()->KeyframeCount(Ids::TranslationX));
  EXPECT_EQ(0, handle.Keyframes()->KeyframeCount(Ids::Geometry));
  IMarloObjectConstraints* constraints = handle.ObjectConstraints();
  // The count has to be right before going on, since the next lines use the first constraint
  // without testing it for null.
  ASSERT_EQ(1, constraints->ConstraintCount());
  constraints->ResetConstraintEnumerator();
  EXPECT_EQ(other.ModelObjectId(), constraints->NextConstraint()->Target());
  EXPECT_EQ(GUID(), constraints->GlobalConstraintTarget());
  EXPECT_EQ(GUID(), handle.ObjectProperties()->ParentUuid());
  // The source keeps what it had.
  CMarloObject from(&source);
  EXPECT_EQ(2, from.Keyframes()->KeyframeCount(Ids::Geometry));
  EXPECT_EQ(destination.ModelObjectId(), from.ObjectProperties()->ParentUuid());
}

// A failed read must leave the handle as it was: the placement is kept, no keys appear and nothing
// is marked as modified that would later be written.
TEST_F(SolidCopyTest, ReadFromAMissingFileFailsAndKeepsPlacement) {
  CMarloObject handle(&destination);
  EXPECT_FALSE(handle.ReadFromFile(XG_wString(L"/nonexistent/animation.export")));
  ExpectPlacementKept(handle);
  EXPECT_EQ(0, handle.Keyframes()->KeyframeCount(GUID()));
  EXPECT_FALSE(handle.Wrapper()->IsModified());
  // Nor does a failed read animate a thing that was not.
  CMarloObject plain(&Box(6));
  EXPECT_FALSE(plain.ReadFromFile(XG_wString(L"/nonexistent/animation.export")));
  EXPECT_FALSE(plain.IsAnimated());
  EXPECT_FALSE(plain.Wrapper()->IsModified());
}

TEST_F(SolidEntityTest, IkValuesLiveInTheUserData) {
  using Getter = XG_3dPoint (IMarloObjectConstraints::*)() const;
  using Setter = void (IMarloObjectConstraints::*)(const XG_3dPoint&);
  const struct {
    const char* name;
    Getter get;
    Setter set;
    XG_3dPoint fresh;  // what new user data starts with
  } kCases[] = {
      {"translation", &IMarloObjectConstraints::IkTranslation,
       &IMarloObjectConstraints::SetIkTranslation, XG_3dPoint(0, 0, 0)},
      {"rotation", &IMarloObjectConstraints::IkRotation, &IMarloObjectConstraints::SetIkRotation,
       XG_3dPoint(0, 0, 0)},
      {"scaling", &IMarloObjectConstraints::IkScaling, &IMarloObjectConstraints::SetIkScaling,
       XG_3dPoint(1, 1, 1)},
  };
  // Differs in each coordinate from both (0, 0, 0) and (1, 1, 1), so it cannot be mistaken for a
  // starting value or for the answer without user data.
  const XG_3dPoint value(1.5, -2, 3);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("without user data");
      // Each part takes a new box, since user data left by another case would change what is being
      // tested.
      CMarloObject handle(&Box());
      IMarloObjectConstraints* constraints = handle.ObjectConstraints();
      (constraints->*c.set)(value);
      // The value set is dropped and not kept in the handle. Scaling answers zero here as well,
      // although new user data starts it at one.
      EXPECT_EQ(XG_3dPoint(0, 0, 0), (constraints->*c.get)());
      EXPECT_FALSE(handle.IsAnimated());
    }
    {
      SCOPED_TRACE("with user data");
      CMarloObject handle(&Box());
      handle.Animate();
      IMarloObjectConstraints* constraints = handle.ObjectConstraints();
      EXPECT_EQ(c.fresh, (constraints->*c.get)());
      (constraints->*c.set)(value);
      EXPECT_EQ(value, (constraints->*c.get)());
    }
  }
  CMarloObject plain(&Box());
  // The goal counts as reached by default, with or without user data; setting it to false takes
  // effect once there is user data to hold it.
  EXPECT_TRUE(plain.ObjectConstraints()->IkGoalReached());
  // Without user data the setters make none.
  CMarloSolidEntityWrapper::Of(plain).SetIkGoalReached(false);
  CMarloSolidEntityWrapper::Of(plain).SetForceTransform(true);
  EXPECT_TRUE(plain.ObjectConstraints()->IkGoalReached());
  EXPECT_FALSE(plain.IsAnimated());
  CMarloObject animated(&Box());
  animated.Animate();
  EXPECT_TRUE(animated.ObjectConstraints()->IkGoalReached());
  CMarloSolidEntityWrapper::Of(animated).SetIkGoalReached(false);
  EXPECT_FALSE(animated.ObjectConstraints()->IkGoalReached());
}

// Registers properties that differ in category and in the animatable and applicable flags, then
// poses handles and reads back what the kit holds for an object.
class SolidPosingTest : public SolidEntityTest {
 protected:
  void SetUp() override {
    const struct {
      GUID id;
      DWORD category;
      bool animatable;
      bool applicable;
    } kProperties[] = {
        {kObjectProperty, CQvVukRegisteredProperty::catObject, true, true},
        {kLightProperty, CQvVukRegisteredProperty::catLight, true, true},
        {kNotAnimatable, CQvVukRegisteredProperty::catObject, false, true},
        {kNotApplicable, CQvVukRegisteredProperty::catObject, true, false},
    };
    for (const auto& p : kProperties) {
      CQvVukRegisteredPropertyInfo info;
      info.id = p.id;
      info.category = p.category;
      info.valueType = CQvVukVariant::vtDouble;
      // The default lies outside the keyed values 0 to 10, so reading it back shows that posing
      // wrote nothing.
      info.defaultValue = CQvVukVariant(kUnwritten);
      info.name = L"Test property";
      info.animatable = p.animatable;
      info.applicable = p.applicable;
      ASSERT_NE(nullptr, QvVukRegisteredPropertiesManager().Register(info));
    }
  }
  // The properties manager is shared between tests; clearing it lets the next SetUp register the
  // same ids again.
  void TearDown() override { QvVukRegisteredPropertiesManager().ResetForTesting(); }

  // Keys every property with 0 at tick 0 and 10 at tick 10.
  void KeyAll(CMarloObject& handle) {
    handle.Animate();
    // The properties that must not be posed get keys too, so a value left unwritten is due to
    // their flags and not to missing keys.
    for (const GUID& id : {kObjectProperty, kLightProperty, kNotAnimatable, kNotApplicable}) {
      handle.SetParameter(id, 0, CQvVukVariant(0.0), false);
      handle.SetParameter(id, 10, CQvVukVariant(10.0), false);
    }
  }

  double KitValue(const GUID& propertyId, const COrvexObject& object) {
    // An id that is not registered, or whose property is not an object property, answers like one
    // never written.
    auto* property = dynamic_cast<CQvVukRegisteredObjectProperty*>(
        QvVukRegisteredPropertiesManager().FindProperty(propertyId));
    if (property == nullptr) return kUnwritten;
    return property->GetValue(host.Doc(), object.ModelObjectId()).AsDouble();
  }

  static constexpr double kUnwritten = -1.0;
};

TEST_F(SolidPosingTest, SetCurrentTickWritesTheTweenedRegisteredValues) {
  const COrvexObject& box = Box();
  CMarloObject handle(&box);
  KeyAll(handle);
  // The expected value comes from the handle and is merely required to lie between the keys, so
  // the test does not depend on the shape of the tween.
  const double expected = handle.CalculateValueAtTick(5, kObjectProperty).AsDouble();
  ASSERT_GT(expected, 0.0);
  ASSERT_LT(expected, 10.0);

  handle.SetCurrentTick(5);
  EXPECT_DOUBLE_EQ(expected, KitValue(kObjectProperty, box));
  EXPECT_EQ(kUnwritten, KitValue(kNotAnimatable, box));
  EXPECT_EQ(kUnwritten, KitValue(kNotApplicable, box));
  // The pending keys were committed before the kit was written.
  EXPECT_FALSE(handle.Wrapper()->IsModified());
  EXPECT_EQ(2, CMarloObject(&box).Keyframes()->KeyframeCount(kObjectProperty));
}

TEST_F(SolidPosingTest, SetCurrentTickWritesNothingWhenDisabledOrNotAnimated) {
  {
    SCOPED_TRACE("disabled");
    const COrvexObject& box = Box();
    CMarloObject handle(&box);
    KeyAll(handle);
    // The keys stay in place; switching the entity off is what keeps the kit from being written.
    handle.Properties()->SetEnabled(false);
    handle.SetCurrentTick(5);
    EXPECT_EQ(kUnwritten, KitValue(kObjectProperty, box));
  }
  {
    SCOPED_TRACE("not animated");
    const COrvexObject& box = Box(2);
    CMarloObject handle(&box);
    // Posing a thing without animation must not give it any, so the box is still not animated
    // afterwards.
    handle.SetCurrentTick(5);
    EXPECT_EQ(kUnwritten, KitValue(kObjectProperty, box));
    EXPECT_FALSE(handle.IsAnimated());
  }
}

// Posing asks nothing of the properties no keyframe holds and no expression
// is set for, and keeps what says so between poses. The kit gets the same
// values and the objects the same places with and without the kept answers:
// while a property is keyed for the first time, after that is undone, and
// in a second document.
TEST_F(SolidPosingTest, PropertiesNobodyKeyedAreAskedOnceAndPosedAlikeWithAndWithoutTheCheck) {
  // Each pose adds two values and two places, first for the keyed box and then for the moving one,
  // and one read count. Six poses give twelve values, with the moving box at the odd indices.
  struct Outcome {
    std::vector<double> values;
    std::vector<XG_3dPoint> places;
    std::vector<std::uint64_t> reads;
  };
  // Plays the same six poses with the kept answers switched on or off. Ticks rise from pose to
  // pose, and the property is first keyed on the moving box between the second and third, then
  // undone between the fourth and fifth.
  auto run = [&](bool check) -> Outcome {
    SwitchRegisteredKeyCheck(check);
    // Each run in a document of its own, the first one's answers kept from
    // the one before.
    COrvexDoc* document = OrvexApp().NewDocument();
    EXPECT_EQ(document, OrvexApp().ActiveDoc());
    // Ids are kept instead of references, and each pose looks the object up again after
    // SetCurrentTick, so the place read is the one after the move.
    const GUID keyed = Box().ModelObjectId();
    const GUID moving = Box(3).ModelObjectId();
    {
      CMarloObject a(host.Doc().LookupObject(keyed));
      a.Animate();
      a.SetParameter(kObjectProperty, 0, CQvVukVariant(0.0), false);
      a.SetParameter(kObjectProperty, 10, CQvVukVariant(10.0), false);
      // The two boxes move in opposite directions, so their places change with each tick whether
      // or not the registered property is written.
      a.SetParameter(Ids::TranslationX, 10, CQvVukVariant(5.0), false);
      CMarloObject b(host.Doc().LookupObject(moving));
      b.Animate();
      b.SetParameter(Ids::TranslationX, 10, CQvVukVariant(-5.0), false);
    }
    Outcome outcome;
    auto pose = [&](double tick) {
      for (const GUID& id : {keyed, moving}) {
        CMarloObject(host.Doc().LookupObject(id)).SetCurrentTick(tick);
        const COrvexObject* object = host.Doc().LookupObject(id);
        outcome.values.push_back(KitValue(kObjectProperty, *object));
        outcome.places.push_back(object->BoundingBox().Center());
      }
      outcome.reads.push_back(RegisteredKeyCheckReads());
    };
    pose(2);
    pose(4);
    {
      // Keyed for the first time, in a step of its own.
      const unsigned int record = host.Doc().BeginUndoRecordEx(L"key the property");
      {
        CMarloObject b(host.Doc().LookupObject(moving));
        b.SetParameter(kObjectProperty, 0, CQvVukVariant(20.0), false);
        b.SetParameter(kObjectProperty, 10, CQvVukVariant(30.0), false);
      }
      host.Doc().EndUndoRecord(record);
    }
    pose(6);
    pose(7);
    EXPECT_TRUE(host.Doc().Undo());
    pose(8);
    pose(9);
    EXPECT_TRUE(OrvexApp().CloseDocument(document));
    // Switched on again after either kind of run, so that a run without the check does not change
    // how later tests behave.
    SwitchRegisteredKeyCheck(true);
    return outcome;
  };
  // The third run repeats the first in another document, after answers from earlier runs may have
  // been kept; it must not take those for its own objects.
  const Outcome with = run(true);
  const Outcome without = run(false);
  const Outcome again = run(true);
  ASSERT_EQ(with.values.size(), without.values.size());
  ASSERT_EQ(with.values.size(), again.values.size());
  for (std::size_t i = 0; i < with.values.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(with.values[i], without.values[i]);
    EXPECT_EQ(with.places[i].x, without.places[i].x);
    EXPECT_EQ(again.values[i], without.values[i]);
    EXPECT_EQ(again.places[i].x, without.places[i].x);
  }
  // The first keys of the moving box reached the kit; their undo left the
  // kit as the last pose had it.
  EXPECT_EQ(kUnwritten, with.values[3]);
  EXPECT_GT(with.values[5], 20.0);
  EXPECT_EQ(with.values[7], with.values[9]);
  // Each pose at a new tick reads nothing again while nothing changed, and
  // reads again after the first keys and after their undo.
  ASSERT_EQ(6u, with.reads.size());
  // The count runs on across poses, so equal neighbours mean that the later pose read nothing, and
  // a rise means that it read again.
  EXPECT_EQ(with.reads[0], with.reads[1]);
  EXPECT_LT(with.reads[1], with.reads[2]);
  EXPECT_EQ(with.reads[2], with.reads[3]);
  EXPECT_LT(with.reads[3], with.reads[4]);
  EXPECT_EQ(with.reads[4], with.reads[5]);
  // Switched off, nothing is kept and everything is asked.
  EXPECT_EQ(without.reads.front(), without.reads.back());
}

// A check answers each property from the keys as they stand when it is
// asked: a key added after its first answers is seen by the next one.
TEST_F(SolidPosingTest, ACheckSeesAKeyAddedBetweenItsAnswers) {
  const COrvexObject& box = Box();
  CMarloObject handle(&box);
  handle.Animate();
  handle.SetParameter(kObjectProperty, 0, CQvVukVariant(0.0), false);
  handle.SetParameter(Ids::TranslationX, 10, CQvVukVariant(5.0), false);
  // The check is made before the last key is added, so it cannot answer from a picture of the keys
  // taken at this point.
  CMarloRegisteredKeyCheck check(handle);
  EXPECT_TRUE(check.MayBeAnimated(kObjectProperty));
  EXPECT_TRUE(check.MayBeAnimated(Ids::TranslationX));
  EXPECT_FALSE(check.MayBeAnimated(kMissing));
  handle.SetParameter(kNotApplicable, 5, CQvVukVariant(1.0), false);
  // The property is registered as not applicable and still answers true: the check looks at the
  // keys, while the flags are applied elsewhere in posing.
  EXPECT_TRUE(check.MayBeAnimated(kNotApplicable));
  EXPECT_TRUE(CMarloRegisteredKeyCheck(handle).MayBeAnimated(kNotApplicable));
}

// A check keeps answering from the keys while checks of many other entities
// fill the kept answers around it (laying them out anew), and for more
// properties than answers are kept of; a later check of the same entity
// answers alike.
TEST_F(SolidPosingTest, ACheckAnswersAlikeWhileOthersFillTheKeptAnswersAndPastTheKeptProperties) {
  SwitchRegisteredKeyCheck(true);
  const COrvexObject& box = Box();
  CMarloObject handle(&box);
  handle.Animate();
  handle.SetParameter(kObjectProperty, 0, CQvVukVariant(0.0), false);
  handle.SetParameter(Ids::TranslationX, 10, CQvVukVariant(5.0), false);
  // Ids nobody keys, more of them than answers are kept of.
  std::vector<GUID> unkeyed;
  for (int i = 0; i < CMarloRegisteredKeyCheck::kMaxKeptProperties + 8; ++i) {
    GUID id = kMissing;
    // Raising the first field gives distinct ids, none of which is keyed.
    id.Data1 += static_cast<std::uint32_t>(i);
    unkeyed.push_back(id);
  }
  auto expectAnswers = [&](CMarloRegisteredKeyCheck& check) {
    // The unkeyed ids come first, so the two keyed properties are asked after more ids than
    // answers are kept of and still have to come out true.
    for (const GUID& id : unkeyed) EXPECT_FALSE(check.MayBeAnimated(id));
    EXPECT_TRUE(check.MayBeAnimated(kObjectProperty));
    EXPECT_TRUE(check.MayBeAnimated(Ids::TranslationX));
  };
  CMarloRegisteredKeyCheck check(handle);
  // One true and one false answer are given before the other entities come in, so there is
  // something that their answers could disturb.
  EXPECT_TRUE(check.MayBeAnimated(kObjectProperty));
  EXPECT_FALSE(check.MayBeAnimated(unkeyed.front()));
  for (int i = 1; i <= 100; ++i) {
    CMarloObject other(&Box(2.0 * i));
    other.Animate();
    other.SetParameter(Ids::TranslationY, 10, CQvVukVariant(1.0), false);
    CMarloRegisteredKeyCheck otherCheck(other);
    // The opposite of what the first entity answers for the same property, so an answer mixed up
    // between entities would show.
    EXPECT_FALSE(otherCheck.MayBeAnimated(kObjectProperty));
    EXPECT_TRUE(otherCheck.MayBeAnimated(Ids::TranslationY));
  }
  {
    SCOPED_TRACE("the check made before the others");
    expectAnswers(check);
  }
  {
    SCOPED_TRACE("a check made after them");
    CMarloRegisteredKeyCheck again(handle);
    expectAnswers(again);
  }
  {
    SCOPED_TRACE("a check made after the first ones were kept");
    CMarloRegisteredKeyCheck again(handle);
    expectAnswers(again);
  }
}

// The render kit's own properties are the host's state: posing them at a tick
// changes the light in the light table and the material the object points at,
// and the entities keep their animation through the host's changes.
TEST_F(SolidEntityTest, PosingTheKitsOwnPropertiesChangesTheHostsTables) {
  namespace kit = QvRcmInternalPropertyIds;
  // The id is kept, as posing changes the object in the host; the object is looked up again before
  // its material is read.
  const GUID boxId = Box().ModelObjectId();
  double transparency = 0.0;
  {
    CMarloObject handle(host.Doc().LookupObject(boxId));
    handle.Animate();
    handle.SetParameter(kit::ObjectMaterialTransparency, 0, CQvVukVariant(0.0), false);
    handle.SetParameter(kit::ObjectMaterialTransparency, 10, CQvVukVariant(1.0), false);
    transparency = handle.CalculateValueAtTick(5, kit::ObjectMaterialTransparency).AsDouble();
    ASSERT_GT(transparency, 0.0);
    ASSERT_LT(transparency, 1.0);
    handle.SetCurrentTick(5);
  }
  const COrvexObject* box = host.Doc().LookupObject(boxId);
  ASSERT_NE(nullptr, box);
  // The host stores the value in its own material, so it is compared with a small tolerance and
  // not for equality.
  EXPECT_NEAR(transparency,
              host.Doc().MaterialTable().ObjectMaterial(box->Attributes()).Transparency(), 1e-12);
  // The material change went through the object itself, and both keys must still be there for a
  // new handle.
  EXPECT_EQ(2, CMarloObject(box).Keyframes()->KeyframeCount(kit::ObjectMaterialTransparency));

  const int lamp = host.AddLight(XG_3dPoint(0, 0, 5), L"lamp");
  // The light table is indexed by position, whereas the handle is bound to the id; the position is
  // used again below to read the changed light.
  const GUID lampId = host.Doc().LightTable()[lamp].ModelObjectId();
  double intensity = 0.0;
  {
    Marlo2SDK::CMarloLight handle(lampId);
    handle.Animate();
    handle.SetParameter(kit::LightIntensity, 0, CQvVukVariant(1.0), false);
    handle.SetParameter(kit::LightIntensity, 10, CQvVukVariant(3.0), false);
    intensity = handle.CalculateValueAtTick(5, kit::LightIntensity).AsDouble();
    ASSERT_GT(intensity, 1.0);
    ASSERT_LT(intensity, 3.0);
    handle.SetCurrentTick(5);
  }
  EXPECT_NEAR(intensity, host.Doc().LightTable()[lamp].Light().Intensity(), 1e-12);
  EXPECT_EQ(2, Marlo2SDK::CMarloLight(lampId).Keyframes()->KeyframeCount(kit::LightIntensity));
}

// A buffer belongs to the geometry property of an existing object. The first call has an animated
// object but asks for a translation; the second asks for geometry with an id that names no object.
TEST_F(SolidEntityTest, BuffersOfOtherPropertiesOrOfNoObjectAreNull) {
  CMarloObject handle(&Box());
  handle.Animate();
  EXPECT_TRUE(handle.HandleBuffer(5, Ids::TranslationX).IsNull());
  const CMarloObject detached(GUID{0x5EED0001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}});
  EXPECT_TRUE(detached.HandleBuffer(5, Ids::Geometry).IsNull());
}

}  // namespace
